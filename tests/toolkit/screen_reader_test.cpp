// What forms tell screen readers through the back end: their controls described (buttons and
// labels by the toolkit, a picture by its program), announcements in order, message boxes with their
// text and OK, and a screen reader's press of a button doing what a click does.
#include <gtest/gtest.h>
#include <tk/accessibility.h>
#include <tk/application.h>
#include <tk/message_box.h>

#include <string>
#include <vector>

#include "backend/headless/headless_backend.h"
#include "backend/headless/headless_script.h"
#include "core/error.h"
#include "headless_app.h"

using Role = tk::AccessiblePart::Role;

namespace {

TEST(Spoken, ArgumentsTakeTheirPlaces) {
  struct Case {
    const char* text;
    const char* expected;  // with the arguments "7" and "{1}"
  };
  const Case cases[] = {
      {"Tile {1} slid left.", "Tile 7 slid left."},
      {"{2} before {1}, {1} again", "{1} before 7, 7 again"},  // an argument is not read again
      {"{3} has no argument; {0} is none", "{3} has no argument; {0} is none"},
      {"braces {x}, {12} and a last {", "braces {x}, {12} and a last {"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Spoken(c.text, {"7", "{1}"}), c.expected) << c.text;
  EXPECT_EQ(Spoken("Board"), "Board");
}

class TWordsForm : public TForm {
 public:
  explicit TWordsForm(TApplication* owner);
  TLabel* Label1 = nullptr;
  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  std::vector<std::string> clicked;
  void Button1Click(TObject*) { clicked.push_back("Button1"); }
  void Button2Click(TObject*) { clicked.push_back("Button2"); }
};

const TFormLayout<TWordsForm> kLayout = {
    .Name = "Form1",
    .Width = 308,
    .Height = 227,
    .Caption = "Form1",
    .Children = {TLabelLayout<TWordsForm>{.Field = &TWordsForm::Label1,
                                          .Name = "Label1",
                                          .Left = 10,
                                          .Top = 5,
                                          .Width = 100,
                                          .Height = 30,
                                          .Caption = "two\nlines"},
                 TImageLayout<TWordsForm>{.Field = &TWordsForm::Image1,
                                          .Name = "Image1",
                                          .Left = 10,
                                          .Top = 40,
                                          .Width = 100,
                                          .Height = 80},
                 TButtonLayout<TWordsForm>{.Field = &TWordsForm::Button1,
                                           .Name = "Button1",
                                           .Left = 200,
                                           .Top = 20,
                                           .Width = 81,
                                           .Height = 30,
                                           .Caption = "First",
                                           .TabOrder = 0,
                                           .OnClick = &TWordsForm::Button1Click},
                 TButtonLayout<TWordsForm>{.Field = &TWordsForm::Button2,
                                           .Name = "Button2",
                                           .Left = 200,
                                           .Top = 60,
                                           .Width = 81,
                                           .Height = 30,
                                           .Caption = "Second",
                                           .TabOrder = 1,
                                           .OnClick = &TWordsForm::Button2Click}},
};

TWordsForm::TWordsForm(TApplication* owner) : TForm(owner) { LoadLayout(this, kLayout); }

class ScreenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Create(form); }

  std::vector<tk::AccessiblePart> Described(int window) {
    const auto* parts = app.backend().description(window);
    return parts ? *parts : std::vector<tk::AccessiblePart>{};
  }
  std::vector<std::string> Announced() {
    std::vector<std::string> texts;
    for (const auto& a : app.backend().announcements()) texts.push_back(a.text);
    return texts;
  }

  tk_test::HeadlessApp app;
  TWordsForm* form = nullptr;
};

tk::AccessiblePart Part(Role role, std::string control, std::string name, std::vector<std::string> items,
                        int columns, bool focused, tk::Rect bounds) {
  return {.role = role,
          .control = std::move(control),
          .name = std::move(name),
          .items = std::move(items),
          .columns = columns,
          .focused = focused,
          .bounds = bounds};
}

// Buttons and labels are described by the toolkit from the moment the window shows; a picture only
// once its program has said what it shows, and again at each change; the focus moves with Tab.
TEST_F(ScreenReaderTest, ControlsAreDescribedAndKeptInStep) {
  const auto label = Part(Role::Text, "Label1", "", {"two", "lines"}, 0, false, {10, 5, 110, 35});
  auto first = Part(Role::Button, "Button1", "First", {}, 0, true, {200, 20, 281, 50});
  auto second = Part(Role::Button, "Button2", "Second", {}, 0, false, {200, 60, 281, 90});
  EXPECT_EQ(Described(form->Window()), (std::vector{label, first, second}));

  form->Image1->DescribeCells("Board", 2, {"1", "2", "3", "blank"});
  app.Process();
  const auto grid =
      Part(Role::Grid, "Image1", "Board", {"1", "2", "3", "blank"}, 2, false, {10, 40, 110, 120});
  EXPECT_EQ(Described(form->Window()), (std::vector{label, grid, first, second}));

  form->Image1->DescribeLines("Picture", {"a.bmp, 2 by 2 pixels."});
  app.Key(form, tk::Key::Tab);
  const auto lines =
      Part(Role::Text, "Image1", "Picture", {"a.bmp, 2 by 2 pixels."}, 0, false, {10, 40, 110, 120});
  first.focused = false;
  second.focused = true;
  EXPECT_EQ(Described(form->Window()), (std::vector{label, lines, first, second}));
}

// Announcements reach the back end in the order they were made, each once, including those a
// form made before its window was shown.
TEST_F(ScreenReaderTest, AnnouncementsArriveInOrderOnce) {
  form->Image1->Announce("one");
  form->Button2->Announce("two");
  app.Process();
  form->Image1->Announce("three");
  app.Process();
  app.Process();
  EXPECT_EQ(Announced(), (std::vector<std::string>{"one", "two", "three"}));
  for (const auto& a : app.backend().announcements()) EXPECT_EQ(a.window, form->Window());

  TWordsForm* early = nullptr;
  Application->CreateForm(early);
  early->Image1->Announce("before the window");
  app.Process();
  EXPECT_EQ(Announced().size(), 3u);
  early->Show();
  app.Process();
  EXPECT_EQ(Announced().back(), "before the window");
  EXPECT_EQ(app.backend().announcements().back().window, early->Window());
}

// A screen reader's press of a button does what a click does: the handler runs and the button takes
// the focus. A name that is no button's presses nothing.
TEST_F(ScreenReaderTest, ActivatingAButtonClicksIt) {
  app.backend().activate(form->Window(), "Button2");
  app.backend().activate(form->Window(), "Label1");
  app.backend().activate(form->Window(), "Nothing");
  app.Process();
  EXPECT_EQ(form->clicked, (std::vector<std::string>{"Button2"}));
  EXPECT_EQ(form->ActiveControl(), form->Button2);
}

// A box is described by its text and its focused OK; pressing that OK closes it as a click would,
// and while it is open the window beneath takes no press.
TEST_F(ScreenReaderTest, MessageBoxIsItsTextAndOK) {
  std::vector<tk::AccessiblePart> box;
  int asked = 0;
  app.backend().setModalResponder([&](tk::HeadlessBackend& b, tk::WindowId id) {
    if (asked++ > 0) return;  // answered already: queue nothing more
    box = Described(id);
    b.activate(form->Window(), "Button1");
    b.activate(id, "OK");
  });
  ShowMessage("Something happened.");
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(box[0].role, Role::Text);
  EXPECT_EQ(box[0].items, (std::vector<std::string>{"Something happened."}));
  EXPECT_EQ(box[1].role, Role::Button);
  EXPECT_EQ(box[1].name, "OK");
  EXPECT_TRUE(box[1].focused);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(app.backend().windows(), (std::vector<tk::WindowId>{form->Window()}));
  EXPECT_TRUE(form->clicked.empty());
}

TEST(HeadlessScript, ActivateNamesAControlOfTheActiveWindow) {
  const auto events = tk::ParseHeadlessScript("activate Button1", 3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, tk::Event::Type::Activate);
  EXPECT_EQ(events[0].target, "Button1");
  EXPECT_EQ(events[0].window, tk::HeadlessBackend::kActiveWindow);
  EXPECT_THROW(tk::ParseHeadlessScript("activate", 3), tk::Exception);
}

}  // namespace
