// The headless back end's scripted input, which lets a program run without a display be driven.
#include <gtest/gtest.h>

#include "backend/headless/headless.h"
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

TEST(HeadlessScript, BadStepsAreRefused) {
  for (const char* bad : {"jump 1 2", "click 1", "down 1 2 sideways", "key f1"})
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
