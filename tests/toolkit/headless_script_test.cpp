// The headless back end's scripted input, which lets a program run without a display be driven.
#include <gtest/gtest.h>

#include "backend/headless/headless_backend.h"
#include "backend/headless/headless_script.h"
#include "core/error.h"

using tk::Event;
using T = tk::Event::Type;

TEST(HeadlessScript, StepsBecomeEvents) {
  const auto events = tk::ParseHeadlessScript(" click 10 20 right; move -3 4;key space ; close;", 7);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].type, T::MouseDown);
  EXPECT_EQ(events[0].button, tk::MouseButton::Right);
  EXPECT_EQ(events[1].type, T::MouseUp);
  EXPECT_EQ(events[1].x, 10);
  EXPECT_EQ(events[1].y, 20);
  EXPECT_EQ(events[0].window, 7);
  EXPECT_EQ(events[2].type, T::MouseMove);
  EXPECT_EQ(events[2].x, -3);
  EXPECT_EQ(events[3].type, T::KeyDown);
  EXPECT_EQ(events[3].key, tk::Key::Space);
  EXPECT_EQ(events[3].window, tk::HeadlessBackend::kActiveWindow);
  EXPECT_EQ(events[4].type, T::KeyUp);
  EXPECT_EQ(events[5].type, T::CloseRequest);
}

TEST(HeadlessScript, ArrowsShiftAndDrops) {
  const auto events = tk::ParseHeadlessScript(
      "key shift+tab; key down; key shift+left; drop /p/a.bmp b.bmp; droptext file:///x y.bmp", 4);
  ASSERT_EQ(events.size(), 8u);
  const std::pair<tk::Key, unsigned> keys[] = {
      {tk::Key::Tab, tk::kShift}, {tk::Key::Down, 0}, {tk::Key::Left, tk::kShift}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[2 * i].type, T::KeyDown);
    EXPECT_EQ(events[2 * i + 1].type, T::KeyUp);
    EXPECT_EQ(events[2 * i].key, keys[i].first);
    EXPECT_EQ(events[2 * i].shift, keys[i].second);
  }
  EXPECT_EQ(events[6].type, T::Drop);
  EXPECT_EQ(events[6].window, 4) << "a drop lands on the first window, not on a box";
  EXPECT_FALSE(events[6].droppedText);
  EXPECT_EQ(events[6].dropped, (std::vector<std::string>{"/p/a.bmp", "b.bmp"}));
  EXPECT_EQ(events[7].type, T::Drop);
  EXPECT_TRUE(events[7].droppedText);
  EXPECT_EQ(events[7].dropped, (std::vector<std::string>{"file:///x y.bmp"}));
}

// Shift, Ctrl and Alt before a key's name, in any order, for the games' F2, Ctrl+N, Ctrl+Z, Ctrl+Y.
TEST(HeadlessScript, KeysWithCtrlAndAlt) {
  const auto events =
      tk::ParseHeadlessScript("key f2; key ctrl+n; key ctrl+z; key ctrl+shift+z; key shift+ctrl+z; key alt+y", 1);
  ASSERT_EQ(events.size(), 12u);
  const std::pair<tk::Key, unsigned> keys[] = {{tk::Key::F2, 0},
                                               {tk::Key::N, tk::kCtrl},
                                               {tk::Key::Z, tk::kCtrl},
                                               {tk::Key::Z, tk::kCtrl | tk::kShift},
                                               {tk::Key::Z, tk::kCtrl | tk::kShift},
                                               {tk::Key::Y, tk::kAlt}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[2 * i].type, T::KeyDown);
    EXPECT_EQ(events[2 * i].key, keys[i].first);
    EXPECT_EQ(events[2 * i].shift, keys[i].second);
    EXPECT_EQ(events[2 * i + 1].type, T::KeyUp);
  }
}

// A finger: the left button's press, move and release, each with the touch bit (a move also holds the
// button, as a finger moves only while it touches); the mouse's steps carry no touch bit.
TEST(HeadlessScript, TouchStepsCarryTheTouchBit) {
  const auto events = tk::ParseHeadlessScript("down 5 6 touch; move 7 8 touch; up 7 8 touch; click 1 1; move 2 2", 1);
  ASSERT_EQ(events.size(), 6u);
  const std::pair<T, unsigned> expected[] = {{T::MouseDown, tk::kTouch}, {T::MouseMove, tk::kTouch | tk::kLeftHeld},
                                             {T::MouseUp, tk::kTouch}, {T::MouseDown, 0u}, {T::MouseUp, 0u},
                                             {T::MouseMove, 0u}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(events[i].type, expected[i].first) << i;
    EXPECT_EQ(events[i].shift, expected[i].second) << i;
    EXPECT_EQ(events[i].button, tk::MouseButton::Left) << i;
  }
}

TEST(HeadlessScript, BadStepsAreRefused) {
  for (const char* bad : {"jump 1 2", "click 1", "down 1 2 sideways", "key f1", "key shift+", "key ctrl+",
                          "key ctrl+a", "key meta+z", "drop", "droptext  ", "move 1 2 left"})
    EXPECT_THROW(tk::ParseHeadlessScript(bad, 1), tk::Exception) << bad;
}

TEST(HeadlessScript, KeysGoToTheNewestModalBox) {
  tk::HeadlessBackend b;
  const auto main = b.createWindow({.title = "main", .client = {10, 10}});
  const auto box = b.createWindow({.title = "box", .client = {10, 10}, .modal = true});
  Event e;
  e.window = tk::HeadlessBackend::kActiveWindow;
  b.push(e);
  EXPECT_EQ(b.pollEvent()->window, box);
  b.destroyWindow(box);
  b.push(e);
  EXPECT_EQ(b.pollEvent()->window, main);
}
