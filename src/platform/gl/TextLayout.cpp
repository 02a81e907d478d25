/*
 * Measures text and splits it into lines by walking its UTF-8 bytes glyph by glyph, adding up
 * advances and kerning. NextLine finds one line at a time, and its callers pass each line's next
 * back in as the following start. Nothing is kept between calls, so measuring and laying out the
 * same text in the same style break it at the same places.
 */
#include "platform/gl/TextLayout.h"

#include <algorithm>

namespace tarvelle::platform {

// Needs i below text.size(). The lead byte gives the length and the top bits, and each further
// byte adds six: C3 A9 gives 3, then 3 * 64 + 41 = 233. A bad or cut-off sequence moves i by just
// one byte, so decoding tries again at the next.
char32_t TextLayout::DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return code;
}

float TextLayout::Width(const Font& font, std::string_view text, std::size_t begin, std::size_t end,
                        float scale) {
    float width = 0.0f;
    const Glyph* previous = nullptr;
    for (std::size_t i = begin; i < end;) {
        const Glyph& glyph = font.GlyphFor(DecodeUtf8(text, i));
        if (previous != nullptr) {
            width += font.Kerning(*previous, glyph) * scale;
        }
        width += glyph.advance * scale;
        previous = &glyph;
    }
    return width;
}

TextLayout::Line TextLayout::NextLine(const Font& font, std::string_view text, std::size_t start,
                                      const TextStyle& style) {
    const float scale = style.pixelSize / Font::RasterSize;
    Line line;
    line.begin = start;
    float pen = 0.0f;
    const Glyph* previous = nullptr;
    std::size_t lastSpace = std::string_view::npos;
    std::size_t i = start;
    while (i < text.size()) {
        if (text[i] == '\n') {
            line.end = i;
            line.next = i + 1;
            line.width = pen;
            line.endsWithBreak = true;
            return line;
        }
        const std::size_t at = i;
        const Glyph& glyph = font.GlyphFor(DecodeUtf8(text, i));
        float next = pen + glyph.advance * scale;
        if (previous != nullptr) {
            next += font.Kerning(*previous, glyph) * scale;
        }
        // A space may hang past the width, and a word with no space before it on the line stays
        // whole. With glyphs 10 wide, no kerning and a wrapWidth of 35, "ab cd" reaches 40 at 'c',
        // so this line is "ab" and the next starts at 'c'.
        if (style.wrapWidth > 0.0f && next > style.wrapWidth && text[at] != ' ' &&
            lastSpace != std::string_view::npos) {
            line.end = lastSpace;
            line.next = lastSpace + 1;
            // The pen has already passed the space and perhaps part of the next word, so the kept
            // part is measured again.
            line.width = Width(font, text, start, lastSpace, scale);
            return line;
        }
        if (text[at] == ' ') {
            lastSpace = at;
        }
        pen = next;
        previous = &glyph;
    }
    line.end = text.size();
    line.next = text.size();
    line.width = pen;
    return line;
}

engine::Vector2 TextLayout::Measure(const Font& font, std::string_view text, const TextStyle& style) {
    const float scale = style.pixelSize / Font::RasterSize;
    float width = 0.0f;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const Line line = NextLine(font, text, start, style);
        width = std::max(width, line.width);
        ++lines;
        // A '\n' at the very end still opens an empty line, so "a\n" counts two lines and empty
        // text one.
        if (line.next >= text.size() && !line.endsWithBreak) {
            break;
        }
        start = line.next;
    }
    const float lineHeight = font.LineHeight() * scale;
    return {width, lineHeight + static_cast<float>(lines - 1) * lineHeight * style.lineSpacing};
}

} // namespace tarvelle::platform
