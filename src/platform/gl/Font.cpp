/*
 * Loads a font file through stb_truetype and turns a fixed set of characters into distance images.
 * Load reads the bytes, sets the scale and the line metrics, runs Rasterise for each character,
 * and sizes the kerning table last, because that table is indexed by glyph position and needs the
 * final count. Drawing code then asks GlyphFor for a glyph and Kerning for the gap between two of
 * them. Both lean on the glyph vector keeping its order once Load has returned.
 */
#include "platform/gl/Font.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <stb_truetype.h>
#include <stdexcept>

namespace tarvelle::platform {

namespace {

// Beyond Latin-1: the punctuation menus and texts use.
constexpr char32_t ExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                                        0x2022, 0x2026, 0x2190, 0x2192, 0x2605, 0x00D7};

} // namespace

// The stb state points into bytes instead of copying them, so bytes must stay unchanged for as
// long as font is used.
struct Font::Info {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo font{};
};

Font::Font(Key /*key*/) {}
// Defined here, where Info is a complete type; unique_ptr could not delete it from the header.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(
            "The font '" + file.string() +
            "' cannot be read. Build the program again so the font is copied next to it.");
    }
    auto font = std::make_unique<Font>(Key{});
    font->_info = std::make_unique<Info>();
    font->_info->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->_name = file.filename().string();
    const unsigned char* data = font->_info->bytes.data();
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (font->_info->bytes.empty() || offset < 0 || stbtt_InitFont(&font->_info->font, data, offset) == 0) {
        throw std::runtime_error("The file '" + file.string() + "' is not a TrueType font.");
    }
    stbtt_fontinfo& info = font->_info->font;
    // Rasterise multiplies by this scale, so it has to be set before the first glyph is made.
    font->_scale = stbtt_ScaleForPixelHeight(&info, RasterSize);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->_ascent = static_cast<float>(ascent) * font->_scale;
    font->_descent = static_cast<float>(descent) * font->_scale;
    // The font's descent is negative, so subtracting it adds: 800, -200 and a gap of 100 make 1100
    // font units.
    font->_lineHeight = static_cast<float>(ascent - descent + lineGap) * font->_scale;

    // The fallback goes first; the loop below meets '?' again and Rasterise skips it, as it does
    // 0x00D7 from the extra list.
    font->Rasterise(U'?');
    for (char32_t c = 32; c < 127; ++c) {
        font->Rasterise(c);
    }
    for (char32_t c = 160; c < 256; ++c) {
        font->Rasterise(c);
    }
    for (const char32_t c : ExtraCodepoints) {
        font->Rasterise(c);
    }
    font->_fallback = font->_latinIndex[U'?'] - 1;
    const std::size_t glyphs = font->_glyphs.size();
    font->_kerning.assign(glyphs * glyphs, std::numeric_limits<float>::quiet_NaN());
    return font;
}

void Font::Rasterise(char32_t codepoint) {
    stbtt_fontinfo& info = _info->font;
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    // Space and '?' are kept even when the font lacks them, so the fallback index taken in Load
    // always names a real glyph.
    if (index == 0 && codepoint != U' ' && codepoint != U'?') {
        return; // not in the font: drawn as '?'
    }
    if (codepoint < 256 && _latinIndex[codepoint] != 0) {
        return;
    }
    Glyph glyph;
    glyph.codepoint = codepoint;
    glyph.fontGlyphIndex = index;
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * _scale;
    int width = 0;
    int height = 0;
    int xoff = 0;
    int yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, _scale, index, Padding, EdgeValue, ValuesPerPixel, &width,
                                           &height, &xoff, &yoff);
    // A glyph without an outline, such as a space, gets no image but is still stored for its
    // advance.
    if (sdf != nullptr) {
        glyph.imageWidth = width;
        glyph.imageHeight = height;
        glyph.left = static_cast<float>(xoff);
        glyph.right = static_cast<float>(xoff + width);
        // stb counts y downwards from the baseline: yoff -40 and height 50 give top 40 and bottom
        // -10.
        glyph.top = static_cast<float>(-yoff);
        glyph.bottom = static_cast<float>(-(yoff + height));
        glyph.distances.resize(static_cast<std::size_t>(width) * height);
        // stb writes rows from the top; the atlas keeps them from the bottom.
        for (int y = 0; y < height; ++y) {
            std::copy_n(sdf + static_cast<std::size_t>(height - 1 - y) * width, width,
                        glyph.distances.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        stbtt_FreeSDF(sdf, nullptr);
    }
    _glyphs.push_back(std::move(glyph));
    if (codepoint < 256) {
        // The size after the push is the index plus one, leaving 0 to mean none.
        _latinIndex[codepoint] = static_cast<int>(_glyphs.size());
    }
}

const Glyph& Font::GlyphFor(char32_t codepoint) const {
    if (codepoint < 256) {
        const int index = _latinIndex[codepoint];
        return _glyphs[static_cast<std::size_t>(index > 0 ? index - 1 : _fallback)];
    }
    for (const Glyph& glyph : _glyphs) {
        if (glyph.codepoint == codepoint) {
            return glyph;
        }
    }
    return _glyphs[static_cast<std::size_t>(_fallback)];
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
    // Glyphs are the font's own (GlyphFor gives them); the font's table answers any other.
    const std::size_t count = _glyphs.size();
    const Glyph* first = _glyphs.data();
    // std::less orders pointers even into unrelated objects, where a plain < gives no dependable
    // answer.
    const std::less<const Glyph*> before;
    const auto own = [&](const Glyph& glyph) { return !before(&glyph, first) && before(&glyph, first + count); };
    if (_kerning.size() != count * count || !own(left) || !own(right)) {
        return LookUpKerning(left, right);
    }
    const auto place = [&](const Glyph& glyph) { return static_cast<std::size_t>(&glyph - first); };
    float& known = _kerning[place(left) * count + place(right)];
    // NaN marks a pair not met yet, since 0 is an ordinary kerning value.
    if (std::isnan(known)) {
        known = LookUpKerning(left, right);
    }
    return known;
}

float Font::LookUpKerning(const Glyph& left, const Glyph& right) const {
    return static_cast<float>(
               stbtt_GetGlyphKernAdvance(&_info->font, left.fontGlyphIndex, right.fontGlyphIndex)) *
           _scale;
}

} // namespace tarvelle::platform
