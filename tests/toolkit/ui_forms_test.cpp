// Forms through the headless back end: mouse routing and capture, the button, modal and error boxes,
// the image canvas, scroll bars, keys heard first by the form, drops.
#include <gtest/gtest.h>
#include <tk/application.h>
#include <tk/message_box.h>

#include <optional>
#include <stdexcept>

#include "headless_app.h"

using tk::MouseButton;

namespace {

// One mouse event as the image's handlers heard it. The defaulted comparison lets a whole vector
// be checked at once, so a missing, extra or misordered report fails a test as surely as a wrong
// coordinate.
struct Report {
  std::string what;  // "down", "move", "up"
  int button;        // -1 for moves
  // Relative to the image's top left corner, so values can be negative or past the image's size
  // while the mouse is captured.
  int x, y;
  friend bool operator==(const Report&, const Report&) = default;
};

// GoogleTest prints a Report through this operator when a comparison fails, for example "move(-1
// @-50,-30)". It has to stay in the same namespace as Report to be found by argument-dependent
// lookup.
std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << r.what << "(" << r.button << " @" << r.x << "," << r.y << ")";
}

// The form under test. kLayout names its controls and handlers through pointers to members, so
// renaming one or changing a handler's signature means changing the layout too.
class TTestForm : public TForm {
 public:
  explicit TTestForm(TApplication* owner);
  // Both control pointers are null only until the constructor's body runs; LoadLayout then fills
  // them through the layout's .Field entries.
  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;
  std::vector<Report> reports;
  int clicks = 0;
  bool throwOnClick = false;
  void Image1MouseDown(TObject*, TMouseButton b, TShiftState, int x, int y) {
    reports.push_back({"down", b, x, y});
  }
  void Image1MouseMove(TObject*, TShiftState, int x, int y) { reports.push_back({"move", -1, x, y}); }
  void Image1MouseUp(TObject*, TMouseButton b, TShiftState, int x, int y) {
    reports.push_back({"up", b, x, y});
  }
  void Button1Click(TObject*) {
    // Counted before the throw, so a click whose handler fails still counts.
    ++clicks;
    if (throwOnClick) throw tk::Exception("Something broke");
  }
};

// The tests depend on these numbers. The outer size less the client area leaves 8 x 27 for the
// frame; the image covers x 10 to 109 and y 20 to 99 of the client area, the button x 200 to 280
// and y 20 to 92. Together they reach 281 x 100, which decides when scroll bars appear and how far
// they scroll.
const TFormLayout<TTestForm> kLayout = {
    .Name = "Form1",
    .Left = 100,
    .Top = 100,
    .Width = 308,
    .Height = 227,  // client 300 x 200
    .Caption = "Form1",
    .Children = {TImageLayout<TTestForm>{.Field = &TTestForm::Image1,
                                         .Name = "Image1",
                                         .Left = 10,
                                         .Top = 20,
                                         .Width = 100,
                                         .Height = 80,
                                         .OnMouseDown = &TTestForm::Image1MouseDown,
                                         .OnMouseMove = &TTestForm::Image1MouseMove,
                                         .OnMouseUp = &TTestForm::Image1MouseUp},
                 TButtonLayout<TTestForm>{.Field = &TTestForm::Button1,
                                          .Name = "Button1",
                                          .Left = 200,
                                          .Top = 20,
                                          .Width = 81,
                                          .Height = 73,
                                          .Caption = "Button1",
                                          .TabOrder = 0,
                                          .OnClick = &TTestForm::Button1Click}},
};

// Default member initialisers run before this body, so the nulls cannot overwrite the pointers
// that LoadLayout stores.
TTestForm::TTestForm(TApplication* owner) : TForm(owner) { LoadLayout(this, kLayout); }

// GoogleTest builds a new fixture object for each test, so reports, clicks, window size and
// responders do not carry over from one test to the next.
class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Create(form); }
  tk_test::HeadlessApp app;
  TTestForm* form = nullptr;
};

TEST_F(FormsTest, ClientAreaIsOuterSizeLessTheClassicFrame) {
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  const auto* w = app.backend().window(form->Window());
  // The assertion ends the test on null, which keeps the dereferences below from crashing the
  // whole run.
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->options.client, (tk::Size{300, 200}));
  EXPECT_EQ(w->options.left, 100);
  EXPECT_TRUE(w->options.resizable);
  EXPECT_TRUE(w->visible);
}

// One input sequence per row, in image coordinates (window = image + (10, 20)); the reports the
// image's handlers must get, and whether the back end's capture is held at the end.
struct RoutingCase {
  const char* name;
  std::vector<tk::Event> input;
  std::vector<Report> expected;
  bool capturedAfter;
};

// Takes image coordinates and adds the image's Left and Top from kLayout, so Down(5, 5) is sent to
// (15, 25) in the window. The event's window is left for the test loop to set; moving Image1 in
// the layout means changing the offsets here and in Move.
tk::Event Down(int x, int y, MouseButton b = MouseButton::Left) {
  tk::Event e;
  e.type = tk::Event::Type::MouseDown;
  e.x = x + 10, e.y = y + 20, e.button = b;
  return e;
}
tk::Event Up(int x, int y, MouseButton b = MouseButton::Left) {
  // Built from Down so that a press and its release share the same offset and button; only the
  // type differs.
  tk::Event e = Down(x, y, b);
  e.type = tk::Event::Type::MouseUp;
  return e;
}
tk::Event Move(int x, int y) {
  tk::Event e;
  e.type = tk::Event::Type::MouseMove;
  e.x = x + 10, e.y = y + 20;
  return e;
}

// Rows run on one form in order, so each has to begin with no reports and no capture. The image is
// 100 x 80, which makes (99, 79) its last pixel and (100, 79) a miss. In the right drag, (150, 50)
// is still inside the window but off the image, so without a capture it is not reported.
TEST_F(FormsTest, MouseRoutingAndCapture) {
  const std::vector<RoutingCase> cases = {
      {"left press captures: moves, other buttons and releases outside reach the image",
       {Down(5, 5), Move(-50, -30), Move(500, 400), Down(-40, 300, MouseButton::Right),
        Up(-40, 300, MouseButton::Right), Up(600, -10)},
       {{"down", mbLeft, 5, 5},
        {"move", -1, -50, -30},
        {"move", -1, 500, 400},
        {"down", mbRight, -40, 300},
        {"up", mbRight, -40, 300},
        {"up", mbLeft, 600, -10}},
       false},
      {"after the left release, moves outside no longer arrive",
       {Down(5, 5), Up(5, 5), Move(-5, 5), Move(6, 6)},
       {{"down", mbLeft, 5, 5}, {"up", mbLeft, 5, 5}, {"move", -1, 6, 6}},
       false},
      {"right drag takes no capture; a release outside the window is not reported",
       {Down(5, 5, MouseButton::Right), Move(50, 50), Move(150, 50), Up(-30, -40, MouseButton::Right),
        Move(7, 7)},
       {{"down", mbRight, 5, 5}, {"move", -1, 50, 50}, {"move", -1, 7, 7}},
       false},
      {"middle press takes no capture either",
       {Down(1, 1, MouseButton::Middle), Up(300, 1, MouseButton::Middle)},
       {{"down", mbMiddle, 1, 1}},
       false},
      {"moves with no button held are reported over the image only",
       {Move(0, 0), Move(99, 79), Move(100, 79), Move(-1, 0)},
       {{"move", -1, 0, 0}, {"move", -1, 99, 79}},
       false},
      {"a left press on the form's background captures for the form: the image hears nothing",
       {Down(-5, -5), Move(10, 10), Up(10, 10), Move(11, 11)},
       {{"move", -1, 11, 11}},
       false},
      {"capture is held while the left button is down",
       {Down(3, 4), Move(200, 4)},
       {{"down", mbLeft, 3, 4}, {"move", -1, 200, 4}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->reports.clear();
    // Copied, not referenced, because the rows are const and the window id is known only once the
    // form exists.
    for (auto e : c.input) {
      e.window = form->Window();
      app.backend().push(e);
    }
    // The whole row is queued first and handled here in one go, in the order it was pushed.
    app.Process();
    EXPECT_EQ(form->reports, c.expected);
    // Has to be read before the clean-up release below, which would end the capture that the last
    // row expects to find.
    EXPECT_EQ(app.backend().captured(form->Window()), c.capturedAfter);
    // End any capture the row left behind.
    app.backend().push([&] {
      // In rows that hold no capture this release lands on the image and may be reported itself;
      // the clear at the top of the next row discards that.
      tk::Event e = Up(0, 0);
      e.window = form->Window();
      return e;
    }());
    app.Process();
  }
}

TEST_F(FormsTest, ButtonClicksByMouseSpaceAndEnter) {
  EXPECT_EQ(form->ActiveControl(), form->Button1) << "the first control in tab order has the focus";
  // The button is 81 x 73, so (40, 36) is its middle.
  app.Click(form->Button1, 40, 36);
  EXPECT_EQ(form->clicks, 1);
  app.Key(form, tk::Key::Space);
  EXPECT_EQ(form->clicks, 2);
  app.Key(form, tk::Key::Enter);
  EXPECT_EQ(form->clicks, 3);
  // A press that leaves the button before the release does not click, and the look comes back up.
  app.Press(form->Button1, 40, 36);
  EXPECT_TRUE(form->Button1->Pressed());
  // x 200 is well past the button's 81 pixels and even past the window's 300-pixel client area, so
  // the button learns of this move only because the press captured the mouse.
  app.Move(form->Button1, 200, 36, tk::kLeftHeld);
  EXPECT_FALSE(form->Button1->Pressed());
  app.Release(form->Button1, 200, 36);
  EXPECT_EQ(form->clicks, 3);
  // Only the left button clicks.
  app.Press(form->Button1, 40, 36, MouseButton::Right);
  app.Release(form->Button1, 40, 36, MouseButton::Right);
  EXPECT_EQ(form->clicks, 3);
}

TEST_F(FormsTest, PressedButtonLooksDifferent) {
  // Taken before the press and used twice: the pressed look must differ from it, and the look
  // after the release must match it again.
  const tk::Surface up = app.ShownControl(form->Button1);
  app.Press(form->Button1, 40, 36);
  const tk::Surface down = app.ShownControl(form->Button1);
  app.Release(form->Button1, 40, 36);
  EXPECT_FALSE(tk_test::SameSurface(up, down));
  EXPECT_TRUE(tk_test::SameSurface(up, app.ShownControl(form->Button1)));
}

TEST_F(FormsTest, ModalBoxKeepsMouseReportsFromItsOwner) {
  tk::WindowId box = 0;
  // The responder is called while ShowMessage is still waiting, which makes it the place to queue
  // input that has to arrive under an open box.
  app.backend().setModalResponder([&](tk::HeadlessBackend& b, tk::WindowId id) {
    if (box != 0) return;  // answered already: queue nothing more
    box = id;
    // Window point (15, 25) is image point (5, 5), so without the box the press, move and release
    // would each be reported.
    b.mouseDown(form->Window(), 15, 25);
    b.mouseMove(form->Window(), 16, 26);
    b.mouseUp(form->Window(), 16, 26);
    b.requestClose(form->Window());
    // Queued last, so the owner's input is dealt with while the box is still open. With Escape
    // first, the box could close and the same events would reach the form normally.
    b.key(id, tk::Key::Escape);
  });
  ShowMessage("Hello there");
  // Shows that the responder really ran; otherwise the checks below could pass without any input
  // having been sent.
  ASSERT_NE(box, 0);
  EXPECT_TRUE(form->reports.empty());
  EXPECT_FALSE(form->Closed()) << "the owner's close control is blocked too";
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_EQ(app.Messages()[0].Caption, Application->Title);
  EXPECT_EQ(app.Messages()[0].Text, "Hello there");
  EXPECT_EQ(app.backend().window(box), nullptr) << "the box is gone once answered";
  // After the box, the owner hears the mouse again.
  app.Move(form->Image1, 1, 1);
  // Exactly one: the new move is heard, and nothing blocked during the box was kept back and
  // delivered late.
  EXPECT_EQ(form->reports.size(), 1u);
}

TEST_F(FormsTest, ModalBoxIsCentredWithItsTextAndOneButton) {
  app.backend().setScreenSize({1000, 700});
  tk::HeadlessBackend::Window shown;
  app.backend().setModalResponder([&](tk::HeadlessBackend& b, tk::WindowId id) {
    // A copy, because the box's window no longer exists once ShowMessage returns and a kept
    // pointer would dangle.
    shown = *b.window(id);
    b.key(id, tk::Key::Space);
  });
  ShowMessage("Gratulujem.");
  EXPECT_TRUE(shown.options.centred);
  EXPECT_TRUE(shown.options.modal);
  EXPECT_EQ(shown.options.title, Application->Title);
  // Only the box's grey, black text and the button's edges: no icon colours.
  int black = 0;
  // Each comparison with 0, the value of black, adds 0 or 1. Only a lower bound is checked
  // afterwards, so the exact shapes of the letters do not matter.
  for (int y = 0; y < shown.pixels.height(); ++y)
    for (int x = 0; x < shown.pixels.width(); ++x) black += shown.pixels.row(y)[x] == 0;
  EXPECT_GT(black, 20);
}

TEST_F(FormsTest, EveryWayToCloseTheBox) {
  const std::vector<std::pair<const char*, std::function<void(tk::HeadlessBackend&, tk::WindowId)>>> ways = {
      {"Enter", [](auto& b, auto id) { b.key(id, tk::Key::Enter); }},
      {"Space", [](auto& b, auto id) { b.key(id, tk::Key::Space); }},
      {"Escape", [](auto& b, auto id) { b.key(id, tk::Key::Escape); }},
      {"close control", [](auto& b, auto id) { b.requestClose(id); }},
      {"OK clicked",
       [](auto& b, auto id) {
         // The button's rows run from height - 35 to height - 13, so a click at height - 23 falls
         // near its middle, and half the width does the same across.
         const auto& px = b.window(id)->pixels;
         // The OK button is centred at the bottom: 23 high with a 12-pixel margin.
         b.mouseDown(id, px.width() / 2, px.height() - 12 - 11);
         b.mouseUp(id, px.width() / 2, px.height() - 12 - 11);
       }},
  };
  for (const auto& [name, answer] : ways) {
    SCOPED_TRACE(name);
    int asked = 0;
    // The init-capture gives the responder its own copy of the function. The counter is held by
    // reference and lives for one pass of the loop, so the next pass must install a new responder
    // before it opens a box, as it does here.
    app.backend().setModalResponder([&, answer = answer](tk::HeadlessBackend& b, tk::WindowId id) {
      // Answers only the first call. A count of 1 afterwards means that this single answer closed
      // the box and it did not have to ask again.
      if (asked++ == 0) answer(b, id);
    });
    ShowMessage("x");
    EXPECT_EQ(asked, 1);
  }
}

TEST_F(FormsTest, ExceptionInHandlerBecomesErrorBoxAndTheLoopGoesOn) {
  form->throwOnClick = true;
  app.Click(form->Button1, 10, 10);
  ASSERT_EQ(app.Messages().size(), 1u);
  // The exception's text has no full stop; the error box adds one.
  EXPECT_EQ(app.Messages()[0].Text, "Something broke.");
  EXPECT_EQ(app.Messages()[0].Caption, Application->Title);
  form->throwOnClick = false;
  app.Click(form->Button1, 10, 10);
  // Two, because the click that threw was counted as well.
  EXPECT_EQ(form->clicks, 2);
  app.Move(form->Image1, 2, 2);
  EXPECT_EQ(form->reports.size(), 1u);
}

// A control on no form has no handler boundary: its handler runs, and what it throws reaches the
// code that made the control report the event, not an error box.
TEST(ControlOnNoForm, RunsItsHandlerDirectlyAndPassesItsErrorOn) {
  tk_test::HeadlessApp app;
  TButton button;
  int clicks = 0;
  button.OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, &button);
    // The first click returns normally and the second throws, so one handler covers both halves of
    // the test.
    if (++clicks == 2) throw tk::EInOutError("no form to catch this");
  };
  button.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_THROW(button.Click(), tk::EInOutError);
  EXPECT_TRUE(app.Messages().empty());
}

TEST_F(FormsTest, ImageCanvasIsMadeOnFirstUse) {
  EXPECT_FALSE(form->Image1->HasCanvas());
  // Looking at the screen does not create the canvas: until something uses it, the form's own
  // colour shows through.
  EXPECT_EQ(app.ShownAt(form->Image1, 50, 40), clBtnFace);
  // Merely reading a pixel through Canvas is a use: it creates the bitmap, filled with white. The
  // checks above therefore have to come first.
  EXPECT_EQ(form->Image1->Canvas->Pixels[50][40], clWhite);
  app.Process();
  EXPECT_TRUE(form->Image1->HasCanvas());
  EXPECT_EQ(app.ShownAt(form->Image1, 0, 0), clWhite);
  EXPECT_EQ(app.ShownAt(form->Image1, 99, 79), clWhite);
  EXPECT_EQ(app.ShownAt(form->Image1, 100, 79), clBtnFace);
  // Column 100 is one past the last, and reading it gives clInvalid instead of failing.
  EXPECT_EQ(form->Image1->Canvas->Pixels[100][0], tk::clInvalid);
  form->Image1->Canvas->Brush.Color = clAqua;
  form->Image1->Canvas->FillRect(Rect(10, 10, 20, 20));
  app.Process();
  EXPECT_EQ(app.ShownAt(form->Image1, 10, 10), clAqua);
  // The rectangle's right and bottom edges are exclusive: it paints 10 to 19 both ways and leaves
  // (20, 20) white.
  EXPECT_EQ(app.ShownAt(form->Image1, 20, 20), clWhite);
}

TEST_F(FormsTest, ScrollBarsAppearWhenTheWindowIsSmallerThanItsControls) {
  EXPECT_FALSE(form->HorzScrollBarVisible());
  EXPECT_FALSE(form->VertScrollBarVisible());
  // 150 is less than the 281 pixels the controls need across, so the horizontal bar appears. The
  // height left above that bar is still more than the 100 they need, so the vertical one does not.
  app.backend().resize(form->Window(), 150, 200);
  app.Process();
  EXPECT_TRUE(form->HorzScrollBarVisible());
  EXPECT_FALSE(form->VertScrollBarVisible());
  EXPECT_EQ(app.Screen(form).width(), 150);
  // Controls keep place and size.
  EXPECT_EQ(form->Button1->Left, 200);
  EXPECT_EQ(form->Image1->Width, 100);
  app.backend().resize(form->Window(), 150, 60);
  app.Process();
  EXPECT_TRUE(form->VertScrollBarVisible());
  // Scrolling moves what is shown, and the mouse follows it.
  form->ScrollTo(120, 0);
  app.Process();
  // 120 is within reach: with both bars shown the view is 134 wide, and 281 - 134 allows scrolling
  // up to 147.
  EXPECT_EQ(form->ScrollPos().x, 120);
  form->reports.clear();
  app.Move(form->Image1, -100, 5);  // left of the image: nothing
  // Scrolled by 120, the button's point (10, 10) is shown at x 200 + 10 - 120 = 90, inside the
  // view. The click counts only if the form adds the scroll position back when it looks for the
  // control.
  app.Click(form->Button1, 10, 10);
  EXPECT_EQ(form->clicks, 1);
  app.backend().resize(form->Window(), 400, 300);
  app.Process();
  EXPECT_FALSE(form->HorzScrollBarVisible());
  EXPECT_FALSE(form->VertScrollBarVisible());
  // Once everything fits again the position returns to zero; otherwise the controls would stay
  // shifted with no bar to bring them back.
  EXPECT_EQ(form->ScrollPos(), (tk::Point{0, 0}));
}

TEST_F(FormsTest, CloseRunsTheCloseHandlerAndEndsTheProgram) {
  bool closed = false;
  // The action arrives already set to caHide, and by reference, so a handler can change what
  // closing does. This one leaves it alone, and closing the form then ends the program.
  form->OnClose = [&](TObject* sender, TCloseAction& action) {
    EXPECT_EQ(sender, form);
    EXPECT_EQ(action, caHide);
    closed = true;
  };
  app.backend().requestClose(form->Window());
  app.Process();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(Application->Terminated());
}

// The directory is removed first, then everything from the first dot, not the last: "a.b.c" gives
// "a". The order matters for "./my.prog.v2", whose leading dot would otherwise leave nothing.
// Mixed or upper case becomes one capital and small letters, while an all-lower-case name keeps
// its small first letter.
TEST(ApplicationTitle, FollowsTheProgramFileName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/usr/bin/tileslide", "tileslide"},
      {"build/bin/PicJigsaw", "Picjigsaw"},
      {"BMPSHOW.EXE", "Bmpshow"},
      {"a.b.c", "a"},
      {"./my.prog.v2", "my"},
  };
  for (const auto& [file, title] : cases) EXPECT_EQ(TitleFromProgramName(file), title) << file;
}

TEST(FormCreate, AFailingCreateHandlerStillOpensTheForm) {
  tk_test::HeadlessApp app;
  class TFailing : public TForm {
   public:
    explicit TFailing(TApplication* a) : TForm(a) {
      SetBounds(0, 0, 200, 100);
      // Set in the constructor because Create raises the event before it returns, so the test has
      // no later chance to attach a handler.
      OnCreate = [](TObject*) {
        throw tk::EInOutError("Cannot open file \"d:\\x.bmp\": No such file or directory");
      };
    }
  };
  TFailing* f = nullptr;
  app.Create(f);
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_EQ(app.Messages()[0].Text, "Cannot open file \"d:\\x.bmp\": No such file or directory.");
  // The form pointer is filled in and the window shown even though the handler threw; the error
  // costs only its message box.
  EXPECT_TRUE(f->Visible());
}

}  // namespace

namespace {

TEST_F(FormsTest, AModalLoopThatFailsStillLeavesTheWindowUsable) {
  // The first box gets no answer at all, so its loop fails; so does the error box about that.
  app.backend().setModalResponder([](tk::HeadlessBackend&, tk::WindowId) {});
  app.Click(form->Button1, 10, 10);
  EXPECT_EQ(Application->ModalForm(), nullptr);
  EXPECT_EQ(form->clicks, 1);
  app.backend().setModalResponder({});
  form->reports.clear();
  app.Move(form->Image1, 3, 3);
  EXPECT_EQ(form->reports.size(), 1u) << "the window takes input again";
  ShowMessage("still works");
  EXPECT_EQ(app.Messages().back().Text, "still works");
}

// The key-down is pushed by hand because app.Key sends a complete key press, which would click the
// button at once. With only the down, the button stays pressed until the box opens.
TEST_F(FormsTest, AModalBoxEndsAPressedButtonAndAHeldKey) {
  // Space held on the button, then a box opens; Space is released while the box is up.
  app.backend().push([&] {
    tk::Event e;
    e.type = tk::Event::Type::KeyDown;
    e.key = tk::Key::Space;
    e.window = form->Window();
    return e;
  }());
  app.Process();
  ASSERT_TRUE(form->Button1->Pressed());
  ShowMessage("box");
  EXPECT_FALSE(form->Button1->Pressed());
  app.Key(form, tk::Key::Other);
  EXPECT_EQ(form->clicks, 0) << "the old Space does not click later";
}

// A key with its Shift, Ctrl and Alt as one value; the held buttons and a double click are no part of it.
static_assert(ShortCut(VK_F2, TShiftState()) == VK_F2);
// These are checked at compile time, so ShortCut has to remain usable in constant expressions.
static_assert(ShortCut('Z', TShiftState(tk::kCtrl)) == (scCtrl | 'Z'));
static_assert(ShortCut('Z', TShiftState(tk::kCtrl | tk::kShift | tk::kLeftHeld)) == (scCtrl | scShift | 'Z'));
static_assert(ShortCut('Y', TShiftState(tk::kCtrl | tk::kAlt | tk::kDouble)) == (scCtrl | scAlt | 'Y'));

// With KeyPreview the form hears each key it knows before its controls; a key its handler uses
// (sets to 0) goes no further.
TEST_F(FormsTest, KeyPreviewHearsKeysFirstAndAUsedKeyGoesNoFurther) {
  std::vector<std::pair<WORD, bool>> heard;  // the key and whether Shift was held
  bool use = false;
  // The key comes by reference: writing 0 to it tells the form that the key is used up and must
  // not go on to the focused control.
  form->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState shift) {
    EXPECT_EQ(sender, form);
    heard.emplace_back(key, shift.Contains(ssShift));
    if (use) key = 0;
  };
  app.Key(form, tk::Key::Enter);
  EXPECT_TRUE(heard.empty()) << "without KeyPreview the form's handler hears nothing";
  EXPECT_EQ(form->clicks, 1);

  form->KeyPreview = true;
  // Some keys are sent with Shift and some without, so the test also notices a Shift state that is
  // lost or stuck between keys.
  const std::tuple<tk::Key, unsigned, WORD> keys[] = {
      {tk::Key::Enter, 0, VK_RETURN},  {tk::Key::Space, 0, VK_SPACE},
      {tk::Key::Escape, 0, VK_ESCAPE}, {tk::Key::Tab, tk::kShift, VK_TAB},
      {tk::Key::Left, 0, VK_LEFT},     {tk::Key::Right, tk::kShift, VK_RIGHT},
      {tk::Key::Up, 0, VK_UP},         {tk::Key::Down, tk::kShift, VK_DOWN},
      {tk::Key::F2, 0, VK_F2},         {tk::Key::N, tk::kShift, 'N'},
      {tk::Key::Y, 0, 'Y'},            {tk::Key::Z, tk::kShift, 'Z'},
  };
  for (const auto& [key, shift, vk] : keys) {
    heard.clear();
    app.backend().key(form->Window(), key, shift);
    app.Process();
    // Exactly one entry per key: the release that follows the press does not reach OnKeyDown.
    ASSERT_EQ(heard.size(), 1u) << int(vk);
    EXPECT_EQ(heard[0].first, vk);
    EXPECT_EQ(heard[0].second, shift != 0) << int(vk);
  }
  // One click from before KeyPreview was set, plus one each for Enter and Space in the table.
  EXPECT_EQ(form->clicks, 3) << "Enter and Space, not used, still reached the button";
  heard.clear();
  app.Key(form, tk::Key::Other);
  EXPECT_TRUE(heard.empty()) << "a key the toolkit does not know is not handed on";

  use = true;
  app.Key(form, tk::Key::Enter);
  app.Key(form, tk::Key::Space);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(form->clicks, 3) << "a used key does not reach the button";
  EXPECT_FALSE(form->Button1->Pressed());
}

// A drop reaches OnDropFile as one file; what names no one file becomes an error box; a form without
// the handler, or under an open box, takes no drop.
TEST_F(FormsTest, DropsReachTheHandlerAsOneFileOrAreRefused) {
  // Has to come before OnDropFile is assigned, as this checks the form without a handler.
  app.backend().drop(form->Window(), {"/tmp/a.bmp"});
  app.Process();
  EXPECT_TRUE(app.Messages().empty()) << "without a handler a drop is ignored";

  std::vector<std::string> files;
  form->OnDropFile = [&](TObject* sender, const std::string& file) {
    EXPECT_EQ(sender, form);
    files.push_back(file);
  };
  app.backend().drop(form->Window(), {"/tmp/a.bmp"});
  app.Process();
  EXPECT_EQ(files, std::vector<std::string>{"/tmp/a.bmp"});
  EXPECT_TRUE(app.Messages().empty());

  app.backend().drop(form->Window(), {"/tmp/a.bmp", "/tmp/b.bmp"});
  app.Process();
  app.backend().drop(form->Window(), {"no file here"}, true);
  app.Process();
  EXPECT_EQ(files.size(), 1u);
  // Each refused drop opens its own box, and neither adds to the files; the one file listed is
  // from the earlier good drop.
  ASSERT_EQ(app.Messages().size(), 2u);
  EXPECT_EQ(app.Messages()[0].Text, "Drop one file at a time; 2 files were dropped.");
  EXPECT_EQ(app.Messages()[0].Caption, Application->Title);
  EXPECT_NE(app.Messages()[1].Text.find("\"no file here\""), std::string::npos) << app.Messages()[1].Text;

  bool asked = false;
  app.backend().setModalResponder([&](tk::HeadlessBackend& b, tk::WindowId id) {
    if (asked) return;
    asked = true;
    // Queued ahead of Enter, so the drop arrives while the box is still open.
    b.drop(form->Window(), {"/tmp/c.bmp"});
    b.key(id, tk::Key::Enter);
  });
  ShowMessage("box");
  // Runs whatever is still queued after the box has closed, so the count below shows that the drop
  // was discarded and not merely delayed.
  app.Process();
  EXPECT_TRUE(asked);
  EXPECT_EQ(files.size(), 1u) << "a drop under an open box is not taken";
}

TEST_F(FormsTest, APressOnAScrollBarKeepsTheMouseUntilItsRelease) {
  app.backend().resize(form->Window(), 150, 200);
  app.Process();
  ASSERT_TRUE(form->HorzScrollBarVisible());
  form->reports.clear();
  const tk::WindowId w = form->Window();
  app.backend().mouseDown(w, 140, 190);  // the right arrow
  // Window point (30, 40) would lie on the image both before and after the arrow's scroll, so the
  // empty report list is due to the bar's hold on the mouse.
  app.backend().mouseMove(w, 30, 40);    // over the image, button still held
  app.backend().mouseUp(w, 30, 40);
  app.Process();
  EXPECT_TRUE(form->reports.empty());
  EXPECT_GT(form->ScrollPos().x, 0);
  EXPECT_FALSE(app.backend().captured(w));
}

// A 150 x 60 client area shows both bars (the controls reach 281 x 100): a view of 134 x 44, the
// horizontal bar below it and the vertical one to its right, the corner between them. Each row
// starts scrolled to (10, 10): the horizontal thumb then covers x 19 to 66 of its track (16 to 117),
// the vertical one y 16 to 23 of its track (16 to 27). Arrows scroll 8 pixels, the track a page (the
// view less 8), a dragged thumb follows the pointer along its own axis only.
TEST_F(FormsTest, ScrollBarPartsScrollAlongTheirOwnAxis) {
  // One press on a bar. Without moveTo the button is released where it went down; scrolled is the
  // position expected after the release.
  struct Case {
    const char* name;
    tk::Point press;
    std::optional<tk::Point> moveTo;  // with the button still held
    tk::Point scrolled;
  };
  // A page is 134 - 8 = 126 across and 44 - 8 = 36 down, so from 10 the track gives 136, 0
  // (stopped at the start) and 46. For the horizontal drag the 48-pixel thumb starts 3 pixels
  // along and has 54 of travel for a range of 147: moved by 30, it gives 33 * 147 / 54 = 89. The
  // vertical thumb has 4 pixels of travel for 56, so moving 3 gives 42.
  const Case cases[] = {
      {"left arrow", {5, 52}, {}, {2, 10}},
      {"right arrow", {130, 52}, {}, {18, 10}},
      {"track before the thumb: a page back", {17, 52}, {}, {0, 10}},
      {"track after the thumb: a page on", {100, 52}, {}, {136, 10}},
      {"thumb dragged, the pointer over the image", {30, 52}, tk::Point{60, 10}, {89, 10}},
      {"up arrow", {142, 5}, {}, {10, 2}},
      {"down arrow", {142, 40}, {}, {10, 18}},
      {"vertical track after the thumb", {142, 25}, {}, {10, 46}},
      {"vertical thumb dragged", {142, 18}, tk::Point{10, 21}, {10, 42}},
      {"the corner between the bars", {142, 52}, {}, {10, 10}},
  };
  app.backend().resize(form->Window(), 150, 60);
  app.Process();
  ASSERT_TRUE(form->HorzScrollBarVisible() && form->VertScrollBarVisible());
  const tk::WindowId w = form->Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each row from the same place, since the expected positions are absolute and the row
    // before has scrolled.
    form->ScrollTo(10, 10);
    form->reports.clear();
    const tk::Point end = c.moveTo.value_or(c.press);
    app.backend().mouseDown(w, c.press.x, c.press.y);
    if (c.moveTo) app.backend().mouseMove(w, end.x, end.y, tk::kLeftHeld);
    app.backend().mouseUp(w, end.x, end.y);
    app.Process();
    EXPECT_EQ(form->ScrollPos(), c.scrolled);
    EXPECT_TRUE(form->reports.empty()) << "a bar's press reaches no control";
    EXPECT_FALSE(app.backend().captured(w));
  }
}

TEST_F(FormsTest, AnImageWhoseCanvasCannotBeMadeStillShowsTheWindowColour) {
  // Makes the next bitmap size change fail, so the canvas cannot be created on its first use.
  tk::testing::FailBitmapSizeChangesAfter(0);
  EXPECT_THROW(form->Image1->Canvas->Pixels[0][0], tk::EOutOfResources);
  // Turns the failure off again. EXPECT_THROW does not end the test when it fails, so this line is
  // reached either way and later bitmaps are not affected.
  tk::testing::FailBitmapSizeChangesAfter(-1);
  EXPECT_FALSE(form->Image1->HasCanvas());
  // Forces a repaint with no canvas present: painting must neither throw nor create one, and shows
  // the form's colour.
  form->InvalidateAll();
  app.Process();
  EXPECT_EQ(app.ShownAt(form->Image1, 5, 5), clBtnFace);
  // The failed attempt leaves nothing behind, so this use creates the canvas as if it were the
  // first.
  EXPECT_EQ(form->Image1->Canvas->Pixels[5][5], clWhite) << "the next use makes it";
}

}  // namespace
