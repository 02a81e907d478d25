// A TrueType font turned into signed-distance glyph images, one size for every size drawn: the
// shader turns distances into edges, so text stays sharp at any scale and pixel density.
// Metrics are in pixels of the raster size; a layout scales them to the size it draws at.
#pragma once

#include "platform/gl/TextureAtlas.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvelle::platform {

struct Glyph {
    char32_t codepoint = 0;
    float advance = 0.0f;
    // The image's box around the pen on the baseline, y up.
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint8_t> distances; // imageWidth × imageHeight, bottom row first; empty once packed
    AtlasRegion region;                  // where the atlas put the image
    int fontGlyphIndex = 0;
};

class Font {
public:
    // The pixel height glyphs are rasterised at.
    static constexpr float RasterSize = 48.0f;
    // Distance value of the outline, and how many values one raster pixel spans.
    static constexpr int EdgeValue = 128;
    static constexpr int Padding = 6;
    static constexpr float ValuesPerPixel = static_cast<float>(EdgeValue) / Padding;

    // Reads and rasterises the font file; throws std::runtime_error naming the file when it is
    // missing or not a font.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph for a code point; the glyph of '?' for one the font does not cover.
    [[nodiscard]] const Glyph& GlyphFor(char32_t codepoint) const;
    // Extra advance between two glyphs, in raster pixels (usually negative or zero). Each pair of
    // the font's glyphs is looked up in the font's tables once and remembered.
    [[nodiscard]] float Kerning(const Glyph& left, const Glyph& right) const;
    [[nodiscard]] float Ascent() const { return _ascent; }
    [[nodiscard]] float Descent() const { return _descent; } // negative: below the baseline
    // Baseline to baseline.
    [[nodiscard]] float LineHeight() const { return _lineHeight; }

    [[nodiscard]] std::vector<Glyph>& Glyphs() { return _glyphs; }
    [[nodiscard]] const std::string& Name() const { return _name; }

    // Only Load makes fonts; the key keeps the constructor out of other hands.
    class Key {
        friend class Font;
        Key() = default;
    };
    explicit Font(Key key);

private:
    void Rasterise(char32_t codepoint);
    [[nodiscard]] float LookUpKerning(const Glyph& left, const Glyph& right) const;

    struct Info;
    std::unique_ptr<Info> _info;
    std::string _name;
    std::vector<Glyph> _glyphs;
    std::array<int, 256> _latinIndex{}; // glyph index + 1 for code points below 256; 0 for none
    // Kerning by left glyph × glyph count + right glyph, filled as pairs are met (NaN: not yet).
    mutable std::vector<float> _kerning;
    float _scale = 1.0f;
    float _ascent = 0.0f;
    float _descent = 0.0f;
    float _lineHeight = 0.0f;
    int _fallback = 0;
};

} // namespace tarvelle::platform
