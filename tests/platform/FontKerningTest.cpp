#include "platform/gl/Font.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace tarvelle::platform {
namespace {

using testing::SharedRenderAssets;

// The font remembers each pair of its own glyphs once looked up; a glyph that is not the font's
// own (a copy) is always looked up in the font's tables. Both must give the same answer, pair by
// pair and in the pair's order, the first time and every time after.
TEST(FontKerningTest, RememberedPairsAnswerAsTheFontsTablesDoInTheirOrder) {
    const Font& font = SharedRenderAssets().GetFont();
    const char32_t pairs[][2] = {{U'A', U'V'}, {U'V', U'A'}, {U'T', U'o'}, {U'o', U'T'}, {U'L', U'T'},
                                 {U'a', U'b'}, {U'?', U'A'}, {0x2014, U'A'}, {U'\u00e9', U'T'}};
    bool someDiffer = false;
    for (const auto& pair : pairs) {
        const Glyph& left = font.GlyphFor(pair[0]);
        const Glyph& right = font.GlyphFor(pair[1]);
        const Glyph leftCopy = left;
        const Glyph rightCopy = right;
        const float fromTables = font.Kerning(leftCopy, rightCopy);
        EXPECT_EQ(font.Kerning(left, right), fromTables) << static_cast<int>(pair[0]) << " " << static_cast<int>(pair[1]);
        EXPECT_EQ(font.Kerning(left, right), fromTables) << "asked again: " << static_cast<int>(pair[0]);
        EXPECT_EQ(font.Kerning(leftCopy, right), fromTables);
        someDiffer = someDiffer || fromTables != font.Kerning(rightCopy, leftCopy);
    }
    EXPECT_LT(font.Kerning(font.GlyphFor(U'T'), font.GlyphFor(U'o')), 0.0f);
    EXPECT_TRUE(someDiffer) << "the cases must tell a pair from its reverse";
}

} // namespace
} // namespace tarvelle::platform
