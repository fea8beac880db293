// What bmpshow tells screen readers: its button, which a screen reader can press as a click does, and
// each picture drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmpshow_fixture.h"

namespace bmpshow_test {
namespace {

using Role = tk::AccessiblePart::Role;

std::vector<std::string> Announced(tk_test::HeadlessApp& app) {
  std::vector<std::string> texts;
  for (const auto& a : app.backend().announcements()) texts.push_back(a.text);
  return texts;
}

TEST(BmpshowScreenReader, TheButtonIsDescribedAndAPictureDrawnIsAnnounced) {
  Window w;
  const auto* parts = w.app.backend().description(Form1->Window());
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts->size(), 1u) << "the image says nothing before a picture is drawn";
  EXPECT_EQ((*parts)[0].role, Role::Button);
  EXPECT_EQ((*parts)[0].control, "Button1");
  EXPECT_EQ((*parts)[0].name, "Button1");
  EXPECT_TRUE((*parts)[0].focused);

  w.Write(Pattern(30, 20, 0x10));
  w.Press();
  EXPECT_EQ(Announced(w.app), (std::vector<std::string>{"Picture drawn: 30 by 20 pixels."}));
  parts = w.app.backend().description(Form1->Window());
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].control, "Image1");
  EXPECT_EQ((*parts)[0].name, "Picture");
  EXPECT_EQ((*parts)[0].items, (std::vector<std::string>{"c:\\bitmap3.bmp, 30 by 20 pixels."}));
}

// What a press leaves: the window's picture, the words said and the boxes' texts.
struct Outcome {
  tk::Surface screen;
  std::vector<std::string> said;
  std::vector<std::string> boxes;
};

Outcome PressOnce(bool byScreenReader, const std::vector<std::uint8_t>& file) {
  Window w;
  w.Write(file);
  if (byScreenReader) {
    w.app.backend().activate(Form1->Window(), "Button1");
    w.app.Process();
  } else {
    w.Press();
  }
  Outcome out{w.app.Screen(Form1), Announced(w.app), {}};
  for (const auto& m : w.app.Messages()) out.boxes.push_back(m.Text);
  return out;
}

// Pressing the described button does what a click does: the same picture and words, or, for a file
// that cannot be read, the same error box.
TEST(BmpshowScreenReader, ActivatingTheButtonIsAClick) {
  const std::vector<std::vector<std::uint8_t>> files = {tk::bmp::Encode(Pattern(40, 30, 0x20)), {'B', 'M'}};
  for (const auto& file : files) {
    const Outcome clicked = PressOnce(false, file);
    const Outcome activated = PressOnce(true, file);
    EXPECT_TRUE(tk_test::SameSurface(clicked.screen, activated.screen));
    EXPECT_EQ(activated.said, clicked.said);
    EXPECT_EQ(activated.boxes, clicked.boxes);
    EXPECT_EQ(clicked.boxes.size() + clicked.said.size(), 1u);
  }
}

}  // namespace
}  // namespace bmpshow_test
