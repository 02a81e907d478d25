/*
 * Loads the font, moves its glyph images into the atlas and then adds five painted shapes under
 * their names, all in the constructor. A glyph that finds no place ends construction with an
 * exception, whereas a shape that finds none falls back to the atlas's white region. Afterwards
 * the object only hands out the filled atlas and the font.
 */
#include "platform/gl/RenderAssets.h"

#include "engine/TexturePainter.h"
#include "platform/gl/FrameBuilder.h"

#include <stdexcept>

namespace tarvelle::platform {

RenderAssets::RenderAssets(const std::filesystem::path& fontFile, int atlasSide, TextureAtlas::Uploader upload)
    : _atlas(atlasSide, std::move(upload)), _font(Font::Load(fontFile)) {
    for (Glyph& glyph : _font->Glyphs()) {
        // A glyph without an image takes no room; TextLayout::Layout does not place it either.
        if (glyph.imageWidth == 0) {
            continue;
        }
        const auto region = _atlas.AddAlpha(glyph.imageWidth, glyph.imageHeight, glyph.distances);
        if (!region) {
            throw std::runtime_error("The glyphs of '" + _font->Name() + "' do not fit in a " +
                                     std::to_string(atlasSide) + " pixel atlas.");
        }
        glyph.region = *region;
        // The atlas has them now; the layout needs only the metrics.
        glyph.distances.clear();
        // clear() alone would keep the capacity.
        glyph.distances.shrink_to_fit();
    }
    _atlas.AddNamed("Square", std::make_shared<engine::Texture>(8, 8, engine::Color32{255, 255, 255, 255}));
    _atlas.AddNamed("Circle", engine::TexturePainter::Disc(128));
    _atlas.AddNamed("Ring", engine::TexturePainter::Ring(128, 12.0f));
    _atlas.AddNamed("Glow", engine::TexturePainter::Glow(128, 2.0f));
    _atlas.AddNamed(FrameBuilder::DefaultParticleName, engine::TexturePainter::Glow(32, 1.5f));
}

std::filesystem::path RenderAssets::DefaultFontFile(const std::filesystem::path& assetsRoot) {
    return assetsRoot / "fonts" / "DejaVuSans.ttf";
}

} // namespace tarvelle::platform
