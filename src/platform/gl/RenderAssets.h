// What every frame is drawn from: the atlas, holding the font's glyphs and the renderer's own
// images for sprites without pixels ("Square", "Circle", "Ring", "Glow", "Default-Particle").
#pragma once

#include "platform/gl/Font.h"
#include "platform/gl/TextureAtlas.h"

#include <filesystem>
#include <memory>

namespace tarvelle::platform {

class RenderAssets {
public:
    static constexpr int AtlasSide = 2048;

    // Throws std::runtime_error when the font cannot be loaded or does not fit. The atlas's
    // blocks go to `upload` as they are placed.
    explicit RenderAssets(const std::filesystem::path& fontFile, int atlasSide = AtlasSide,
                          TextureAtlas::Uploader upload = {});

    // The font shipped with the game, in the assets folder next to the program.
    [[nodiscard]] static std::filesystem::path DefaultFontFile(const std::filesystem::path& assetsRoot);

    [[nodiscard]] TextureAtlas& Atlas() { return _atlas; }
    [[nodiscard]] Font& GetFont() { return *_font; }

private:
    TextureAtlas _atlas;
    std::unique_ptr<Font> _font;
};

} // namespace tarvelle::platform
