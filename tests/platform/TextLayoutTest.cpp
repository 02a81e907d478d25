/*
 * Checks TextLayout's measuring, wrapping, alignment and UTF-8 decoding against the font's own
 * metrics. Expected widths come from Advances, which adds up glyph advances and kerning without
 * using the layout code, and expected heights come from the font's line height. Both are scaled by
 * the pixel size over Font::RasterSize, the size at which the font's metrics are given. The font
 * belongs to the render assets shared by the platform tests and is only read here.
 */
#include "platform/gl/TextLayout.h"

#include "PlatformTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::platform {
namespace {

using testing::SharedRenderAssets;

class TextLayoutTest : public ::testing::Test {
protected:
    const Font& font = SharedRenderAssets().GetFont();

    // Each glyph adds its advance, and every glyph after the first also adds the kerning with the
    // one before it. The text is taken as a single line: a line break gets no special treatment,
    // and an empty text gives 0.
    [[nodiscard]] float Advances(std::u32string_view text, float pixelSize) const {
        const float scale = pixelSize / Font::RasterSize;
        float width = 0.0f;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i > 0) {
                width += font.Kerning(font.GlyphFor(text[i - 1]), font.GlyphFor(text[i])) * scale;
            }
            width += font.GlyphFor(text[i]).advance * scale;
        }
        return width;
    }
    // A wrap width of 0 leaves lines unwrapped. Alignment runs from 0 for left through 0.5 for
    // centred to 1 for right.
    static TextStyle Style(float size, float spacing = 1.0f, float wrap = 0.0f, float alignment = 0.0f) {
        TextStyle style;
        style.pixelSize = size;
        style.lineSpacing = spacing;
        style.wrapWidth = wrap;
        style.alignment = alignment;
        return style;
    }
};

TEST_F(TextLayoutTest, AWordIsAsWideAsItsAdvancesAndKerningAtAnySize) {
    for (const float size : {10.0f, 14.0f, 48.0f, 96.0f}) {
        SCOPED_TRACE(size);
        const float expected = Advances(U"Tarvelle AV", size);
        EXPECT_NEAR(TextLayout::Measure(font, "Tarvelle AV", Style(size)).x, expected, 1e-3f);
        EXPECT_NEAR(TextLayout::Measure(font, "Tarvelle AV", Style(size)).y,
                    font.LineHeight() * size / Font::RasterSize, 1e-3f);
    }
    // The font kerns this pair: a layout that ignored kerning would be wider.
    EXPECT_LT(font.Kerning(font.GlyphFor(U'A'), font.GlyphFor(U'V')), 0.0f);
    // Three letters each, so a layout that gave all glyphs the same width would fail here.
    EXPECT_GT(TextLayout::Measure(font, "WWW", Style(20)).x, TextLayout::Measure(font, "iii", Style(20)).x);
    EXPECT_EQ(TextLayout::Measure(font, "", Style(20)).x, 0.0f);
}

TEST_F(TextLayoutTest, LinesStackByTheLineSpacingAndTheWidestLineSetsTheWidth) {
    struct Case {
        const char* text;
        float spacing;
        int lines;
    };
    // The line count includes empty lines, also the one after a trailing break, so two breaks
    // alone make three lines.
    const std::vector<Case> cases = {
        {"short\nmuch longer line\nmid", 1.0f, 3},
        {"one\ntwo", 1.5f, 2},
        {"ends with a break\n", 1.0f, 2},
        {"\n\n", 0.8f, 3},
    };
    const float size = 24.0f;
    const float line = font.LineHeight() * size / Font::RasterSize;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::Vector2 block = TextLayout::Measure(font, c.text, Style(size, c.spacing));
        // Spacing scales only the steps between lines, not the first line's own height: two lines
        // at 1.5 are 1 + 1.5 = 2.5 line heights, and three at 0.8 are 1 + 2 * 0.8 = 2.6.
        EXPECT_NEAR(block.y, line + static_cast<float>(c.lines - 1) * line * c.spacing, 1e-3f);
    }
    EXPECT_NEAR(TextLayout::Measure(font, "short\nmuch longer line\nmid", Style(size)).x,
                Advances(U"much longer line", size), 1e-3f);
    EXPECT_EQ(TextLayout::Measure(font, "\n\n", Style(size)).x, 0.0f);
}

TEST_F(TextLayoutTest, WrappingBreaksBetweenWordsAndKeepsLinesInsideTheWidth) {
    const float size = 20.0f;
    // The wider of the two expected lines sets the limit, so both fit with a pixel to spare.
    const float twoWords = std::max(Advances(U"alpha beta", size), Advances(U"gamma delta", size));
    const auto style = Style(size, 1.0f, twoWords + 1.0f);
    // Guards the setup: if three words fitted, the expected break after "beta" would be wrong.
    EXPECT_GT(Advances(U"alpha beta gamma", size), style.wrapWidth);
    const engine::Vector2 block = TextLayout::Measure(font, "alpha beta gamma delta", style);
    const float line = font.LineHeight() * size / Font::RasterSize;
    EXPECT_NEAR(block.y, 2.0f * line, 1e-3f) << "'alpha beta' / 'gamma delta'";
    EXPECT_LE(block.x, style.wrapWidth);
    // A single word longer than the width stays whole on its line.
    const engine::Vector2 word = TextLayout::Measure(font, "unbreakable", Style(size, 1.0f, 10.0f));
    EXPECT_NEAR(word.y, line, 1e-3f);
    EXPECT_NEAR(word.x, Advances(U"unbreakable", size), 1e-3f);
}

// Layout hands each glyph to the callback with its pen position on the baseline, and the test
// rebuilds the line ends from those calls.
TEST_F(TextLayoutTest, LaidOutGlyphsFollowTheMeasureAndTheAlignment) {
    const float size = 30.0f;
    const std::string text = "left\nlonger line";
    for (const float alignment : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(alignment);
        const auto style = Style(size, 1.0f, 0.0f, alignment);
        const float width = TextLayout::Measure(font, text, style).x;
        std::vector<std::pair<float, float>> lineEnds; // baseline, right end of the last glyph's advance
        TextLayout::Layout(font, text, style, [&](const Glyph& glyph, engine::Vector2 pen, float scale) {
            EXPECT_NEAR(scale, size / Font::RasterSize, 1e-6f);
            // A changed baseline starts a new line. The exact comparison works only if all glyphs
            // of a line get the identical y, and the size check below would catch extra entries.
            if (lineEnds.empty() || lineEnds.back().first != pen.y) {
                lineEnds.emplace_back(pen.y, 0.0f);
            }
            // Overwritten by each glyph, so the last one in the line leaves its right end here.
            lineEnds.back().second = pen.x + glyph.advance * scale;
        });
        ASSERT_EQ(lineEnds.size(), 2u);
        // The block's top is at y = 0 and y grows upwards, so the first baseline lies one ascent
        // below zero.
        EXPECT_NEAR(lineEnds[0].first, -font.Ascent() * size / Font::RasterSize, 1e-3f);
        EXPECT_NEAR(lineEnds[0].first - lineEnds[1].first, font.LineHeight() * size / Font::RasterSize,
                    1e-3f);
        const float shortWidth = Advances(U"left", size);
        EXPECT_NEAR(lineEnds[0].second, (width - shortWidth) * alignment + shortWidth, 1e-2f);
        EXPECT_NEAR(lineEnds[1].second, width, 1e-2f);
    }
}

TEST_F(TextLayoutTest, Utf8DecodesAndUncoveredOrBrokenCharactersShowAsAQuestionMark) {
    std::size_t i = 0;
    const std::string accented = "\xC3\xA9";
    // The bytes C3 A9 carry the bits 3 and 29 hex, which join to E9, and the index moves past
    // both.
    EXPECT_EQ(TextLayout::DecodeUtf8(accented, i), U'\u00E9');
    EXPECT_EQ(i, 2u);
    i = 0;
    const std::string dash = "\xE2\x80\x94";
    EXPECT_EQ(TextLayout::DecodeUtf8(dash, i), U'\u2014');
    EXPECT_EQ(&font.GlyphFor(U'\u2014'), &font.GlyphFor(U'\u2014'));
    // Shows that the font has its own glyph for the dash, so the fallback is not what is being
    // returned.
    EXPECT_NE(font.GlyphFor(U'\u2014').codepoint, U'?');
    i = 0;
    // C3 announces a second byte, but "(" is not a continuation byte.
    const std::string broken = "\xC3(";
    EXPECT_EQ(TextLayout::DecodeUtf8(broken, i), U'\uFFFD');
    EXPECT_EQ(i, 1u) << "one byte at a time, so the next character survives";
    EXPECT_EQ(font.GlyphFor(U'\u4E2D').codepoint, U'?');
    // Three bytes make one uncovered character, so the width is that of one question mark, not
    // three.
    EXPECT_NEAR(TextLayout::Measure(font, "\xE4\xB8\xAD", {}).x, TextLayout::Measure(font, "?", {}).x, 1e-4f);
}

} // namespace
} // namespace tarvelle::platform
