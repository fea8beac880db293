// bmpshow's window through the headless back end: what a press draws, the error box for a file that
// cannot be shown, and memory over many presses.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmpshow_fixture.h"
#include "bmpshow_window.h"
#include "codec/bmp.h"
#include "headless_app.h"
#include "paths.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BMPSHOW_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BMPSHOW_TEST_ASAN 1
#endif
#ifdef BMPSHOW_TEST_ASAN
// From the sanitizer runtime; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

using bmpshow_test::Pattern;
using bmpshow_test::Window;

constexpr tk::Pixel kWhite = tk::kWhitePixel;
const tk::Pixel kWindowColour = tk::ToPixel(clBtnFace);

// What the 137 x 129 image area should show after `picture` is drawn at (1, 1) over `before`,
// worked out pixel by pixel rather than with the toolkit's own copy.
tk::Surface DrawnOver(const tk::Surface& before, const tk::Surface& picture) {
  tk::Surface after = before;
  for (int y = 1; y < after.height(); ++y)
    for (int x = 1; x < after.width(); ++x)
      if (x - 1 < picture.width() && y - 1 < picture.height()) after.row(y)[x] = picture.row(y - 1)[x - 1];
  return after;
}

tk::Surface WhiteArea() { return tk::Surface(137, 129, kWhite); }
tk::Surface EmptyArea() { return tk::Surface(137, 129, kWindowColour); }

// Bytes currently allocated from the heap (the sanitizer's allocator replaces malloc's under ASan).
std::size_t HeapInUse() {
#ifdef BMPSHOW_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

class BmpShow : public ::testing::Test {
 protected:
  Window w;
};

TEST_F(BmpShow, OpensWhereTheLayoutSaysWithAnEmptyImageArea) {
  EXPECT_EQ(Form1->Left, 200);
  EXPECT_EQ(Form1->Top, 108);
  EXPECT_EQ(w.app.Screen(Form1).size(), (tk::Size{688, 453})) << "the outer 696 x 480 less the frame";
  EXPECT_EQ(Form1->Image1->BoundsRect(), Rect(40, 56, 177, 185));
  EXPECT_EQ(Form1->Button1->BoundsRect(), Rect(264, 64, 345, 137));
  EXPECT_EQ(Form1->ActiveControl(), Form1->Button1) << "Enter and Space must reach the button";
  EXPECT_FALSE(Form1->Image1->HasCanvas());
  EXPECT_TRUE(tk_test::SameSurface(EmptyArea(), w.Shown()));
  EXPECT_EQ(loadedPicture, nullptr);
}

TEST_F(BmpShow, MouseSpaceAndEnterEachDrawThePicture) {
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"mouse", [&] { w.Press(); }},
      {"Space", [&] { w.app.Key(Form1, tk::Key::Space); }},
      {"Enter", [&] { w.app.Key(Form1, tk::Key::Enter); }},
  };
  tk::Pixel tint = 0x20;
  for (const auto& [name, press] : ways) {
    SCOPED_TRACE(name);
    // A new picture of the same size each time, so only this press can have drawn what shows.
    const tk::Surface picture = Pattern(60, 50, tint += 0x30);
    w.Write(picture);
    press();
    EXPECT_TRUE(w.app.Messages().empty());
    EXPECT_TRUE(tk_test::SameSurface(DrawnOver(WhiteArea(), picture), w.Shown()));
    ASSERT_NE(loadedPicture, nullptr);
    EXPECT_EQ(loadedPicture->Width(), 60);
    EXPECT_FALSE(Form1->Button1->Pressed());
  }
}

TEST_F(BmpShow, LargePictureIsCutAtTheRightAndBottomAndTheFirstRowAndColumnStayWhite) {
  const tk::Surface picture = Pattern(200, 160, 0x40);
  w.Write(picture);
  w.Press();
  EXPECT_TRUE(tk_test::SameSurface(DrawnOver(WhiteArea(), picture), w.Shown()));
  const TImage* image = Form1->Image1;
  EXPECT_EQ(w.app.ShownAt(image, 0, 0), clWhite);
  EXPECT_EQ(w.app.ShownAt(image, 0, 128), clWhite);
  EXPECT_EQ(w.app.ShownAt(image, 136, 0), clWhite);
  EXPECT_EQ(w.app.ShownAt(image, 1, 1), tk::ToColor(picture.row(0)[0]));
  EXPECT_EQ(w.app.ShownAt(image, 136, 128), tk::ToColor(picture.row(127)[135]));
  // The rest of the picture goes nowhere: the form around the image keeps its colour.
  EXPECT_EQ(w.app.ShownAt(image, 137, 60), clBtnFace);
  EXPECT_EQ(w.app.ShownAt(image, 60, 129), clBtnFace);
}

TEST_F(BmpShow, EachPressReadsTheFileAgainAndDrawsOverWhatWasThere) {
  const tk::Surface large = Pattern(200, 160, 0x40);
  w.Write(large);
  w.Press();
  const tk::Surface small = Pattern(50, 40, 0x90);
  w.Write(small);
  w.Press();
  EXPECT_TRUE(tk_test::SameSurface(DrawnOver(DrawnOver(WhiteArea(), large), small), w.Shown()))
      << "a smaller picture leaves the larger one's pixels around it";
  const tk::Surface changed = Pattern(200, 160, 0xC0);
  w.Write(changed);
  w.Press();
  EXPECT_TRUE(tk_test::SameSurface(DrawnOver(WhiteArea(), changed), w.Shown()));
  EXPECT_TRUE(w.app.Messages().empty());
}

TEST_F(BmpShow, ZeroLengthFileGivesTheWhiteSurfaceAndDrawsNothing) {
  w.Write(std::vector<std::uint8_t>{});
  w.Press();
  EXPECT_TRUE(w.app.Messages().empty());
  EXPECT_TRUE(Form1->Image1->HasCanvas());
  EXPECT_TRUE(tk_test::SameSurface(WhiteArea(), w.Shown()));

  const tk::Surface picture = Pattern(80, 70, 0x40);
  w.Write(picture);
  w.Press();
  w.Write(std::vector<std::uint8_t>{});
  w.Press();
  EXPECT_TRUE(w.app.Messages().empty());
  EXPECT_TRUE(tk_test::SameSurface(DrawnOver(WhiteArea(), picture), w.Shown()));
}

TEST(BmpShowSample, TheShippedPictureIsShownCut) {
  // With no DRIVE_ROOT the program reads the sample drives of the source tree.
  tk_test::HeadlessApp app;
  unsetenv("DRIVE_ROOT");
  app.Create(Form1);
  app.Click(Form1->Button1, 40, 36);
  ASSERT_TRUE(app.Messages().empty()) << app.Messages()[0].Text;
  const auto decoded =
      tk::bmp::Decode(tk_test::ReadFile(tk_test::SourceDir() / "drives" / "c" / "bitmap3.bmp"));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_GT(decoded.picture.width(), 136) << "the sample should show the cut at the right";
  EXPECT_GT(decoded.picture.height(), 128) << "the sample should show the cut at the bottom";
  EXPECT_TRUE(tk_test::SameSurface(DrawnOver(WhiteArea(), decoded.picture), app.ShownControl(Form1->Image1)));
}

// A file that cannot be shown: the error box names the file and the cause, nothing is drawn, and the
// next press tries again. Each case runs on a fresh window (the image still empty), then after a
// picture has been drawn (which must stay as it was).
struct FailureCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
  std::string textStart;  // the box's text starts so
  std::string reason;     // and, for a refused picture, holds this reason
  bool needsNonRoot = false;
};

std::vector<std::uint8_t> Encoded(int width, int height) {
  return tk::bmp::Encode(Pattern(width, height, 0x30));
}

void Save(const fs::path& file, const std::vector<std::uint8_t>& bytes) { tk_test::WriteFile(file, bytes); }

TEST(BmpShowFailures, ErrorBoxNamesFileAndCauseAndTheWindowGoesOn) {
  const std::string invalid = "File \"c:\\bitmap3.bmp\" is not a valid bitmap: ";
  const std::vector<FailureCase> cases = {
      {"missing", [](const fs::path&) {}, "Cannot open file \"c:\\bitmap3.bmp\": No such file or directory.",
       ""},
      {"a directory", [](const fs::path& f) { fs::create_directory(f); },
       "Cannot open file \"c:\\bitmap3.bmp\": Is a directory.", ""},
      {"no read permission",
       [](const fs::path& f) {
         Save(f, Encoded(20, 20));
         fs::permissions(f, fs::perms::none);
       },
       "Cannot open file \"c:\\bitmap3.bmp\": Permission denied.", "", true},
      {"not a Windows bitmap",
       [](const fs::path& f) {
         std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
         gif.resize(200, 0);
         Save(f, gif);
       },
       invalid, "signature"},
      {"truncated pixel data",
       [](const fs::path& f) {
         auto bytes = Encoded(60, 50);
         bytes.resize(bytes.size() / 2);
         Save(f, bytes);
       },
       invalid, "cut short"},
      {"truncated header",
       [](const fs::path& f) {
         auto bytes = Encoded(60, 50);
         bytes.resize(30);
         Save(f, bytes);
       },
       invalid, ""},
      {"a variant the codec refuses (embedded JPEG)",
       [](const fs::path& f) {
         auto bytes = Encoded(60, 50);
         bytes[30] = 4;  // the compression field: BI_JPEG
         Save(f, bytes);
       },
       invalid, "JPEG"},
  };
  const tk::Surface good = Pattern(90, 70, 0x50);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) {
      std::printf("skipped \"%s\": root reads a file without read permission\n", c.name);
      continue;
    }
    Window w;
    c.make(w.File());
    w.Press();
    ASSERT_EQ(w.app.Messages().size(), 1u);
    EXPECT_EQ(w.app.Messages()[0].Caption, Application->Title);
    const std::string text = w.app.Messages()[0].Text;
    EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_GT(text.size(), invalid.size()) << "a reason follows the file name";
    EXPECT_FALSE(Form1->Image1->HasCanvas()) << "a failed press leaves the image empty";
    EXPECT_TRUE(tk_test::SameSurface(EmptyArea(), w.Shown()));
    EXPECT_FALSE(Form1->Button1->Pressed()) << "the button comes back up after the box";
    EXPECT_TRUE(w.app.backend().windows().size() == 1u) << "the box is gone";

    // The window goes on: a readable file now draws.
    fs::remove_all(w.File());
    w.Write(good);
    w.Press();
    EXPECT_EQ(w.app.Messages().size(), 1u);
    const tk::Surface drawn = DrawnOver(WhiteArea(), good);
    EXPECT_TRUE(tk_test::SameSurface(drawn, w.Shown()));

    // The same fault over a picture: the box again, and the picture stays as it was.
    fs::remove_all(w.File());
    c.make(w.File());
    w.Press();
    ASSERT_EQ(w.app.Messages().size(), 2u);
    EXPECT_EQ(w.app.Messages()[1].Text, text);
    EXPECT_TRUE(tk_test::SameSurface(drawn, w.Shown()));
    if (fs::exists(w.File())) fs::permissions(w.File(), fs::perms::owner_all);
  }
}

TEST(BmpShowMemory, StaysFlatOverAThousandPressesOfALargePicture) {
  const int before = tk::testing::LiveBitmaps();
  {
    Window w;
    const tk::Surface picture = Pattern(800, 600, 0x40);
    w.Write(picture);
    // The first presses make what lives on (the image's surface, caches, the allocator's arenas).
    for (int i = 0; i < 10; ++i) w.Press();
    const std::size_t heap = HeapInUse();
    for (int i = 10; i < 1000; ++i) w.Press();
    EXPECT_TRUE(w.app.Messages().empty());
    EXPECT_EQ(tk::testing::LiveBitmaps(), before + 2) << "the image's own surface and the newest picture only";
    const std::size_t growth = HeapInUse() > heap ? HeapInUse() - heap : 0;
    EXPECT_LT(growth, picture.pixelCount() * sizeof(tk::Pixel)) << "not even one picture's worth may pile up";

    w.app.backend().requestClose(Form1->Window());
    w.app.Process();
    EXPECT_TRUE(Application->Terminated());
  }
  EXPECT_EQ(tk::testing::LiveBitmaps(), before) << "the last picture goes with the window";
}

}  // namespace
