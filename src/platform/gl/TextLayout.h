// Lays out text in a font at a pixel size: lines broken at '\n' and, given a width, between words;
// each line aligned left, centred or right. Measuring and laying out allocate nothing.
//
// Positions are pixels from the top left corner of the text block, x right and y up (so lines go
// to negative y). The block is as high as its lines: the first one line height, each further one
// line height times the line spacing.
#pragma once

#include "engine/Math.h"
#include "platform/gl/Font.h"

#include <string_view>

namespace tarvelle::platform {

struct TextStyle {
    float pixelSize = 16.0f;
    float lineSpacing = 1.0f;
    // Lines longer than this break between words; 0 never breaks.
    float wrapWidth = 0.0f;
    // Where each line sits in the block's width: 0 left, 0.5 centre, 1 right.
    float alignment = 0.0f;
};

class TextLayout {
public:
    // Width of the widest line and height of the block.
    [[nodiscard]] static engine::Vector2 Measure(const Font& font, std::string_view text,
                                                 const TextStyle& style);

    // Calls place(const Glyph&, engine::Vector2 penOnBaseline, float scale) for every glyph with an
    // image; scale turns the glyph's raster pixels into the style's pixels.
    template <typename Place>
    static void Layout(const Font& font, std::string_view text, const TextStyle& style, Place&& place) {
        Layout(font, text, style, Measure(font, text, style), place);
    }
    // The same, for a block already measured (Measure's answer for the same text and style).
    template <typename Place>
    static void Layout(const Font& font, std::string_view text, const TextStyle& style, engine::Vector2 block,
                       Place&& place) {
        const float scale = style.pixelSize / Font::RasterSize;
        const float blockWidth = block.x;
        float baseline = -font.Ascent() * scale;
        std::size_t start = 0;
        while (true) {
            const Line line = NextLine(font, text, start, style);
            float pen = (blockWidth - line.width) * style.alignment;
            const Glyph* previous = nullptr;
            for (std::size_t i = line.begin; i < line.end;) {
                const Glyph& glyph = font.GlyphFor(DecodeUtf8(text, i));
                if (previous != nullptr) {
                    pen += font.Kerning(*previous, glyph) * scale;
                }
                if (glyph.imageWidth > 0) {
                    place(glyph, engine::Vector2{pen, baseline}, scale);
                }
                pen += glyph.advance * scale;
                previous = &glyph;
            }
            if (line.next >= text.size() && !line.endsWithBreak) {
                break;
            }
            start = line.next;
            baseline -= font.LineHeight() * scale * style.lineSpacing;
        }
    }

    // The code point at text[i], moving i past it; malformed bytes read as U+FFFD one at a time.
    [[nodiscard]] static char32_t DecodeUtf8(std::string_view text, std::size_t& i);

private:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;  // past the last character drawn on the line
        std::size_t next = 0; // where the next line starts
        float width = 0.0f;
        bool endsWithBreak = false; // ended by '\n' (so another line follows, perhaps empty)
    };
    [[nodiscard]] static Line NextLine(const Font& font, std::string_view text, std::size_t start,
                                       const TextStyle& style);
    [[nodiscard]] static float Width(const Font& font, std::string_view text, std::size_t begin,
                                     std::size_t end, float scale);
};

} // namespace tarvelle::platform
