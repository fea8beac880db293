// The pages' font cut (web/font_cut.py) against the full font it is cut from, through the text layer's
// FreeType face: every glyph the cut keeps comes out pixel for pixel as from the full font, regular and
// emboldened, at the sizes layouts ask for; the characters Western and Central European text needs are
// kept; a character outside the cut draws the full font's missing-glyph box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/freetype_face.h"

namespace {

// Font heights as layouts give them: the programs' own (-11) and a spread of character (negative)
// and cell (positive) heights around it.
constexpr int kHeights[] = {-11, -8, -10, -13, -16, -20, -32, 13};

std::string Describe(const tk::Glyph& g) {
  std::string out = "left " + std::to_string(g.left) + " top " + std::to_string(g.top) + " advance " +
                    std::to_string(g.advance) + "\n";
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.width; ++x) out += g.inked(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

void ExpectSameGlyph(const tk::Glyph& cut, const tk::Glyph& full, char32_t cp) {
  const bool same = cut.left == full.left && cut.top == full.top && cut.width == full.width &&
                    cut.rows == full.rows && cut.advance == full.advance && cut.ink == full.ink;
  EXPECT_TRUE(same) << "U+" << std::hex << static_cast<unsigned>(cp) << " differs; cut:\n"
                    << Describe(cut) << "full font:\n"
                    << Describe(full);
}

TEST(FontCut, EveryKeptGlyphDrawsAsInTheFullFont) {
  for (const bool bold : {false, true}) {
    for (const int height : kHeights) {
      SCOPED_TRACE(std::string(bold ? "emboldened" : "regular") + ", height " + std::to_string(height));
      const tk::FreeTypeFace cut({TK_CUT_FONT, 0, bold}, height);
      const tk::FreeTypeFace full({TK_FULL_FONT, 0, bold}, height);
      EXPECT_EQ(cut.pixelSize(), full.pixelSize());
      EXPECT_EQ(cut.metrics().ascent, full.metrics().ascent);
      EXPECT_EQ(cut.metrics().lineHeight, full.metrics().lineHeight);
      int kept = 0;
      for (char32_t cp = 0x20; cp < 0x30000; ++cp) {
        if (!cut.has(cp)) continue;
        ++kept;
        ASSERT_TRUE(full.has(cp)) << "U+" << std::hex << static_cast<unsigned>(cp);
        ExpectSameGlyph(cut.render(cp), full.render(cp), cp);
        if (HasFailure()) return;
      }
      EXPECT_GT(kept, 0x17F - 0xA0 + 0x7F - 0x20);
    }
  }
}

TEST(FontCut, KeepsLatin1AndLatinExtendedA) {
  const tk::FreeTypeFace cut({TK_CUT_FONT, 0, false}, -11);
  struct Range {
    char32_t first, last;
    const char* what;
  };
  const Range ranges[] = {{0x20, 0x7E, "ASCII"}, {0xA0, 0xFF, "Latin-1"}, {0x100, 0x17F, "Latin Extended-A"},
                          {0x201E, 0x201E, "the low double quote"}, {0x2013, 0x2014, "the dashes"},
                          {0x20AC, 0x20AC, "the euro sign"}, {0xFFFD, 0xFFFD, "the replacement character"}};
  for (const Range& r : ranges) {
    for (char32_t cp = r.first; cp <= r.last; ++cp)
      EXPECT_TRUE(cut.has(cp)) << r.what << ": U+" << std::hex << static_cast<unsigned>(cp) << " is cut";
  }
}

TEST(FontCut, ACharacterOutsideTheCutDrawsTheMissingGlyphBox) {
  // Cyrillic Zhe, Greek Omega, a box-drawing corner: in the full font, not in the cut.
  const char32_t outside[] = {0x416, 0x3A9, 0x2510};
  // A character neither font has: the full font's own missing-glyph box.
  const char32_t nowhere = 0x10FFFD;
  for (const int height : kHeights) {
    SCOPED_TRACE("height " + std::to_string(height));
    const tk::FreeTypeFace cut({TK_CUT_FONT, 0, false}, height);
    const tk::FreeTypeFace full({TK_FULL_FONT, 0, false}, height);
    ASSERT_FALSE(full.has(nowhere));
    const tk::Glyph box = full.render(nowhere);
    ASSERT_TRUE(std::find(box.ink.begin(), box.ink.end(), 1) != box.ink.end()) << "the box has no ink";
    for (const char32_t cp : outside) {
      ASSERT_TRUE(full.has(cp));
      EXPECT_FALSE(cut.has(cp));
      ExpectSameGlyph(cut.render(cp), box, cp);
    }
  }
}

}  // namespace
