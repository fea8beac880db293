// Text: two-colour glyphs in a 13-pixel cell, measured and clipped, from any UTF-8.
#include "text/font.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "paths.h"
#include "raster/surface.h"
#include "text/font_lookup.h"
#include "text/sans_face.h"
#include "text/utf8.h"

namespace tk {
namespace {

constexpr Pixel kPaper = 0x00123456;
constexpr Pixel kInk = 0x000000FF;
constexpr Pixel kBrush = 0x0000FF00;

struct Ink {
  Rect box;  // bounding box of the ink pixels
  int count = 0;
};

Ink InkOf(const Surface& s, Pixel ink) {
  Ink found;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (*s.pixel(x, y) == ink) {
        found.box = Union(found.box, MakeRect(x, y, 1, 1));
        ++found.count;
      }
  return found;
}

class FontTest : public ::testing::Test {
 protected:
  std::shared_ptr<Font> font = Font::get({});
};

TEST_F(FontTest, DefaultRequestHasTheClassicCell) {
  EXPECT_EQ(font->lineHeight(), 13);
  EXPECT_EQ(font->ascent(), 11);
}

TEST_F(FontTest, GetSharesFontsPerRequest) {
  EXPECT_EQ(Font::get({}), font);
  EXPECT_EQ(Font::get({"MS Sans Serif", 0, false}), font) << "height 0 is the default";
  const auto bold = Font::get({"MS Sans Serif", -11, true});
  EXPECT_NE(bold, font);
  EXPECT_EQ(Font::get({"MS Sans Serif", -11, true}), bold);
}

TEST_F(FontTest, PositiveHeightIsTheCellHeight) {
  for (const int height : {13, 16, 20}) {
    const auto f = Font::get({"MS Sans Serif", height, false});
    EXPECT_EQ(f->lineHeight(), height);
    EXPECT_LT(f->ascent(), height);
  }
}

// Only the two colours in the cell, nothing touched outside it, and ink there to see.
TEST_F(FontTest, OpaqueTextPaintsOnlyForegroundAndBackgroundInsideItsCell) {
  const std::string texts[] = {
      "0123456789",
      "Button1",
      "Žltý kôň úpel ďábelské ódy",
      "fish\xFF\xFE.bmp",              // bytes that are not UTF-8
      "a\xF4\x8F\xBF\xBFz",            // U+10FFFF: no face has it
      "\xE4\xB8\x80\xF0\x9F\x98\x80",  // CJK and emoji: from a fallback face or the missing-glyph box
  };
  for (const auto& text : texts) {
    Surface s(220, 20, kPaper);
    const Point at{3, 4};
    const Rect cell = MakeRect(at.x, at.y, font->textWidth(text), font->lineHeight());
    const Rect changed = font->drawText(s, at, text, kInk, true, kBrush);
    EXPECT_EQ(changed, cell) << text;
    std::set<Pixel> inCell;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) {
        if (cell.contains({x, y}))
          inCell.insert(*s.pixel(x, y));
        else
          ASSERT_EQ(*s.pixel(x, y), kPaper)
              << text << ": touched (" << x << ", " << y << ") outside the cell";
      }
    EXPECT_EQ(inCell, (std::set<Pixel>{kInk, kBrush})) << text;
  }
}

TEST_F(FontTest, TransparentTextLeavesTheBackground) {
  Surface s(60, 20, kPaper);
  const Rect changed = font->drawText(s, {2, 2}, "15", kInk, false, kBrush);
  const Ink ink = InkOf(s, kInk);
  EXPECT_GT(ink.count, 10);
  EXPECT_EQ(ink.count + InkOf(s, kPaper).count, 60 * 20) << "only ink was added";
  EXPECT_EQ(Intersect(changed, ink.box), ink.box) << "the changed rectangle holds all the ink";
}

// The tiles show "1".."15": each digit must be its own legible shape of classic 8-point size.
TEST_F(FontTest, DigitsAreDistinctAndOfClassicSize) {
  std::set<std::vector<Pixel>> shapes;
  for (char digit = '0'; digit <= '9'; ++digit) {
    Surface s(20, 20, kPaper);
    font->drawText(s, {2, 2}, std::string(1, digit), kInk, false, 0);
    const Ink ink = InkOf(s, kInk);
    EXPECT_EQ(ink.box.height(), 8) << digit;
    EXPECT_EQ(ink.box.bottom, 2 + font->ascent()) << digit << " sits on the baseline";
    EXPECT_GE(ink.box.width(), 4) << digit;
    EXPECT_LE(ink.box.width(), 6) << digit;
    shapes.emplace(s.data(), s.data() + s.pixelCount());
  }
  EXPECT_EQ(shapes.size(), 10u);

  Surface capital(20, 20, kPaper);
  font->drawText(capital, {2, 2}, "H", kInk, false, 0);
  EXPECT_EQ(InkOf(capital, kInk).box.height(), 8);
}

TEST_F(FontTest, TextBeginsAtTheGivenPoint) {
  // "1" and "15" centred on a tile must line up: the ink starts at the same offset from the point.
  for (const Point at : {Point{0, 0}, Point{17, 5}}) {
    int firstColumn = -1;
    for (const char* text : {"1", "15", "10"}) {
      Surface s(60, 30, kPaper);
      font->drawText(s, at, text, kInk, false, 0);
      const Ink ink = InkOf(s, kInk);
      ASSERT_GT(ink.count, 0) << text;
      EXPECT_GE(ink.box.top, at.y) << text;
      EXPECT_LE(ink.box.bottom, at.y + font->lineHeight()) << text;
      if (firstColumn < 0) firstColumn = ink.box.left - at.x;
      EXPECT_EQ(ink.box.left - at.x, firstColumn) << text;
    }
    EXPECT_GE(firstColumn, 0);
    EXPECT_LE(firstColumn, 2);
  }
}

TEST_F(FontTest, WidthIsTheSumOfAdvances) {
  EXPECT_EQ(font->textWidth(""), 0);
  EXPECT_GT(font->textWidth("1"), 0);
  EXPECT_GT(font->textWidth("15"), font->textWidth("1"));
  EXPECT_EQ(font->textWidth("15"), font->textWidth("1") + font->textWidth("5"));
  EXPECT_EQ(font->textWidth("\xFF"), font->textWidth("\xEF\xBF\xBD")) << "a bad byte measures as U+FFFD";
  EXPECT_GT(font->textWidth("\xF4\x8F\xBF\xBF"), 0) << "a missing character still takes room";
}

// Drawing near or past the edges shows exactly the part of the text a larger surface would.
TEST_F(FontTest, ClipsAtEveryEdge) {
  const std::string text = "Gratulujem.";
  constexpr int kWidth = 30, kHeight = 9, kMargin = 80;
  const int w = font->textWidth(text), h = font->lineHeight();
  const Point points[] = {{-5, -4},         {-w + 3, 2}, {kWidth - 4, -h + 2}, {kWidth - 3, kHeight - 2},
                          {2, kHeight - 1}, {-w, 0},     {kWidth, 0},          {0, -h},
                          {0, kHeight}};
  for (const bool opaque : {false, true}) {
    for (const Point at : points) {
      Surface whole(kWidth + 2 * kMargin, kHeight + 2 * kMargin, kPaper);
      font->drawText(whole, {at.x + kMargin, at.y + kMargin}, text, kInk, opaque, kBrush);
      Surface clipped(kWidth, kHeight, kPaper);
      const Rect changed = font->drawText(clipped, at, text, kInk, opaque, kBrush);
      Surface expected(kWidth, kHeight, kPaper);
      expected.copyFrom(whole, MakeRect(kMargin, kMargin, kWidth, kHeight), {0, 0});
      const std::string where = "at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
      ASSERT_TRUE(std::equal(clipped.data(), clipped.data() + clipped.pixelCount(), expected.data()))
          << where;
      EXPECT_EQ(Intersect(changed, clipped.bounds()), changed) << where;
      if (opaque) {
        EXPECT_EQ(changed, Intersect(MakeRect(at.x, at.y, w, h), clipped.bounds())) << where;
      }
    }
  }
}

TEST_F(FontTest, FarAwayPositionsChangeNothing) {
  const Point points[] = {
      {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 3, 0}, {INT_MIN + 1, 0}, {0, INT_MAX}};
  for (const Point at : points) {
    Surface s(10, 10, kPaper);
    EXPECT_TRUE(font->drawText(s, at, "Button1", kInk, true, kBrush).empty()) << at.x << ", " << at.y;
    EXPECT_EQ(InkOf(s, kPaper).count, 100);
  }
}

TEST_F(FontTest, BoldIsHeavierAndStillTwoColours) {
  const auto bold = Font::get({"MS Sans Serif", -11, true});
  EXPECT_EQ(bold->lineHeight(), font->lineHeight());
  EXPECT_GT(bold->textWidth("Button1"), font->textWidth("Button1"));
  Surface regular(80, 15, kPaper), heavy(80, 15, kPaper);
  font->drawText(regular, {0, 0}, "Button1", kInk, true, kBrush);
  bold->drawText(heavy, {0, 0}, "Button1", kInk, true, kBrush);
  EXPECT_GT(InkOf(heavy, kInk).count, InkOf(regular, kInk).count);
  const Rect cell = MakeRect(0, 0, bold->textWidth("Button1"), bold->lineHeight());
  EXPECT_EQ(InkOf(heavy, kInk).count + InkOf(heavy, kBrush).count, cell.width() * cell.height());
}

// The sans face is found by its path rather than through fontconfig; it must be the very file
// fontconfig would choose for the same request, or every window would draw other glyphs.
TEST(SansFace, IsTheFileFontconfigMatches) {
  const FontSpec cases[] = {
      {}, {"MS Sans Serif", -11, true}, {"sans-serif", 20, false}, {"DejaVu Sans", -11, true}};
  for (const FontSpec& wanted : cases) {
    const auto known = KnownSansFace(wanted);
    ASSERT_TRUE(known) << wanted.name << (wanted.bold ? " bold" : "");
    const FontFile matched = MatchFont(*RequestPattern(wanted, 11));
    EXPECT_EQ(known->path, matched.path) << wanted.name << (wanted.bold ? " bold" : "");
    EXPECT_EQ(known->index, matched.index);
    EXPECT_EQ(known->embolden, matched.embolden);
  }
  EXPECT_FALSE(KnownSansFace({"DejaVu Serif", -11, false}));
}

TEST(Utf8, MalformedSequencesBecomeOneReplacementEach) {
  constexpr char32_t R = kReplacementCharacter;
  const std::pair<std::string, std::u32string> cases[] = {
      {"", U""},
      {"abc", U"abc"},
      {"\xC3\xA1\xC4\x8D", U"\u00E1\u010D"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"\x80x", {R, U'x'}},                // stray continuation
      {"\xC0\xAF", {R, R}},                // overlong '/'
      {"\xE0\x80\xAF", {R, R, R}},         // overlong, three bytes
      {"\xED\xA0\x80", {R, R, R}},         // surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},  // past U+10FFFF
      {"\xF5\x80", {R, R}},
      {"\xE2\x82", {R}},                         // truncated at the end
      {"\xE2\x82x", {R, U'x'}},                  // truncated before ASCII
      {"\xF0\x9F\x98\xC3\xA1", {R, U'\u00E1'}},  // truncated before another sequence
      {"\xFF\xFE", {R, R}},
  };
  for (const auto& [bytes, expected] : cases)
    EXPECT_EQ(DecodeUtf8(bytes), expected) << bytes.size() << " bytes";
}

// fontconfig reads its configuration once per process, so tests that need it to know no fonts at all
// run in a fresh child that takes this empty configuration before anything asks for a font.
class EmptyFontConfiguration {
 public:
  EmptyFontConfiguration() : file_(tk_test::TempDir() / "empty-fonts.conf") {
    std::ofstream(file_) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  }
  void UseInThisProcess() const {
    setenv("FONTCONFIG_FILE", file_.c_str(), 1);
    setenv("XDG_CACHE_HOME", file_.parent_path().c_str(), 1);
  }

 private:
  std::filesystem::path file_;
};

// Without any font the font layer must say so rather than draw nothing.
TEST(FontDeathTest, NoFontsAtAllIsAClearError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const EmptyFontConfiguration empty;
  EXPECT_EXIT(
      {
        empty.UseInThisProcess();
        try {
          Font::get({"No Such Face", -11, false});
        } catch (const Exception& e) {
          std::fprintf(stderr, "%s\n", e.what());
          std::exit(0);  // exit, not _Exit, so the child removes its scratch folder
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "No font found");
}

// The programs' face is drawn without fontconfig's configuration: with an empty one, the default
// request still gets its classic cell, and a character it lacks shows the missing-glyph box.
TEST(FontDeathTest, DefaultFaceNeedsNoFontConfiguration) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const EmptyFontConfiguration empty;
  EXPECT_EXIT(
      {
        empty.UseInThisProcess();
        const auto font = Font::get({});
        Surface s(40, 15, kPaper);
        font->drawText(s, {0, 0}, "A\xE4\xB8\x80", kInk, false, kPaper);
        const bool drawn = font->lineHeight() == 13 && InkOf(s, kInk).count > 0;
        std::fprintf(stderr, drawn ? "drawn\n" : "not drawn\n");
        std::exit(drawn ? 0 : 1);  // exit, not _Exit, so the child removes its scratch folder
      },
      ::testing::ExitedWithCode(0), "drawn");
}

}  // namespace
}  // namespace tk
