// The SDL2 back end under SDL's dummy video driver: event translation, presenting, scale and failures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "backend/sdl2/sdl2_native.h"
#include "backend/sdl2/sdl_handles.h"
#include "core/error.h"

namespace {

using tk::Event;
using tk::Key;
using tk::MouseButton;

std::unique_ptr<tk::Backend> OpenDummy(int scale = 1) {
  // Both variables belong to the whole process and are set before the back end is created. Scale 1
  // removes TK_SCALE, which an earlier test may have left behind; other values, 0 included, are
  // passed on as they are.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (scale == 1) {
    unsetenv("TK_SCALE");
  } else {
    setenv("TK_SCALE", std::to_string(scale).c_str(), 1);
  }
  return tk::CreateBackend("sdl2");
}

// The grey a form paints its window with.
constexpr tk::Pixel kBackground = 0x00D4D0C8;

tk::WindowOptions Options(int width, int height) {
  tk::WindowOptions options;
  options.background = kBackground;
  options.title = "test";
  // The placement tests below work out their expected positions from this corner, (100, 50), so
  // changing it changes them too.
  options.left = 100;
  options.top = 50;
  options.client = {width, height};
  return options;
}

// A window shown and with SDL's own start-up events drained, so each test sees only what it pushes.
tk::WindowId OpenWindow(tk::Backend& b, int width = 40, int height = 30) {
  const tk::WindowId id = b.createWindow(Options(width, height));
  b.showWindow(id);
  // An empty result means that nothing is waiting, so the loop ends once the queue has been
  // emptied.
  while (b.pollEvent()) {
  }
  return id;
}

// SDL copies the event into its queue, so the parameter may end with this call. A result other
// than 1 means it was not queued. The assertion leaves this helper alone; the calling test goes
// on.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// The position is in screen pixels, as SDL gives it, so on a doubled screen it is twice the
// logical one. A click count of 2 marks the second press of a double click.
SDL_Event MouseButtonEvent(Uint32 type, tk::WindowId w, int x, int y, Uint8 button, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = static_cast<Uint32>(w);
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The buttons are a mask, such as SDL_BUTTON_LMASK, and not the button number that a press or
// release carries.
SDL_Event MotionEvent(tk::WindowId w, int x, int y, Uint32 buttons) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = static_cast<Uint32>(w);
  e.motion.state = buttons;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, tk::WindowId w, SDL_Keycode sym, bool repeat = false, Uint16 mods = KMOD_NONE) {
  SDL_Event e{};
  // A key event carries its own modifiers. SDL's mouse events have no such field, so the mouse
  // test sets them with SDL_SetModState instead.
  e.key.keysym.mod = mods;
  e.type = type;
  e.key.windowID = static_cast<Uint32>(w);
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  return e;
}

// What the two numbers mean depends on the event: the new width and height for a size change, the
// new position for a move.
SDL_Event WindowEvent(tk::WindowId w, Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = static_cast<Uint32>(w);
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// The surface belongs to SDL and becomes invalid when the window is resized, so it has to be
// fetched again after that. An unknown id gives null.
SDL_Surface* WindowSurface(tk::WindowId id) {
  SDL_Window* w = SDL_GetWindowFromID(static_cast<Uint32>(id));
  return w == nullptr ? nullptr : SDL_GetWindowSurface(w);
}

// The window surface as 0x00RRGGBB, whatever its format.
tk::Pixel Shown(SDL_Surface* s, int x, int y) {
  // Rows are stepped by pitch, in bytes, because a row may be longer than its pixels need.
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  // Starts at zero because a format of three bytes a pixel fills just part of these four.
  Uint32 raw = 0;
  SDL_memcpy(&raw, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return (tk::Pixel{r} << 16) | (tk::Pixel{g} << 8) | b;
}

// A client picture in which every pixel differs from its neighbours.
tk::Surface Pattern(int width, int height, tk::Pixel salt = 0) {
  // The column goes into the red byte and the row into the green, so pixel (3, 2) is 0x03025A and
  // a failed comparison shows where a pixel came from. This holds for sizes up to 256.
  tk::Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      s.setPixel(x, y, (static_cast<tk::Pixel>(x) << 16 | y << 8 | 0x5A) ^ salt);
  return s;
}

// The SDL event holds screen pixels, while x and y are the logical position expected from it. The
// modifiers stand apart because they are set in SDL and not in the event.
struct MouseCase {
  const char* name;
  int scale;
  SDL_Event sdl;
  SDL_Keymod mods;
  Event::Type type;
  int x, y;
  MouseButton button;
  unsigned shift;
};

// Scaled positions round down, also below zero: at scale 2, -3 becomes -2 and -1 becomes -1, where
// plain integer division would give -1 and 0. Above zero, 101 becomes 50 and 7 becomes 3.
TEST(Sdl2Backend, MouseReportsArriveInLogicalCoordinatesWithShiftBits) {
  // Window id 1 is the first window each fresh SDL session opens; checked below.
  const std::vector<MouseCase> cases = {
      {"left press", 1, MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 10, 20, SDL_BUTTON_LEFT), KMOD_NONE,
       Event::Type::MouseDown, 10, 20, MouseButton::Left, tk::kLeftHeld},
      {"shifted double click", 1, MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 3, 4, SDL_BUTTON_LEFT, 2),
       KMOD_LSHIFT, Event::Type::MouseDown, 3, 4, MouseButton::Left,
       tk::kLeftHeld | tk::kShift | tk::kDouble},
      {"ctrl+alt right press", 1, MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 5, 6, SDL_BUTTON_RIGHT),
       static_cast<SDL_Keymod>(KMOD_RCTRL | KMOD_LALT), Event::Type::MouseDown, 5, 6, MouseButton::Right,
       tk::kRightHeld | tk::kCtrl | tk::kAlt},
      {"middle press", 1, MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 0, 0, SDL_BUTTON_MIDDLE), KMOD_NONE,
       Event::Type::MouseDown, 0, 0, MouseButton::Middle, tk::kMiddleHeld},
      {"release outside, double-click count ignored", 1,
       MouseButtonEvent(SDL_MOUSEBUTTONUP, 1, -5, 300, SDL_BUTTON_LEFT, 2), KMOD_NONE, Event::Type::MouseUp,
       -5, 300, MouseButton::Left, 0},
      {"move with left held", 1, MotionEvent(1, 7, 8, SDL_BUTTON_LMASK), KMOD_NONE, Event::Type::MouseMove, 7,
       8, MouseButton::Left, tk::kLeftHeld},
      {"move with nothing held", 1, MotionEvent(1, 39, 29, 0), KMOD_NONE, Event::Type::MouseMove, 39, 29,
       MouseButton::Left, 0},
      {"doubled press", 2, MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 21, 41, SDL_BUTTON_LEFT), KMOD_NONE,
       Event::Type::MouseDown, 10, 20, MouseButton::Left, tk::kLeftHeld},
      {"doubled move left of and above the window", 2, MotionEvent(1, -3, -1, 0), KMOD_NONE,
       Event::Type::MouseMove, -2, -1, MouseButton::Left, 0},
      {"doubled release far right", 2, MouseButtonEvent(SDL_MOUSEBUTTONUP, 1, 101, 7, SDL_BUTTON_RIGHT),
       KMOD_NONE, Event::Type::MouseUp, 50, 3, MouseButton::Right, 0},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The back end ends with each turn of the loop. The next one could not open otherwise, since a
    // second session is refused while the first is alive, and the window ids start at 1 again.
    auto b = OpenDummy(c.scale);
    ASSERT_EQ(OpenWindow(*b), 1);
    // This comes before waitEvent, because the modifiers have to be in place when the event is
    // translated.
    SDL_SetModState(c.mods);
    Push(c.sdl);
    const auto e = b->waitEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->window, 1);
    EXPECT_EQ(e->x, c.x);
    EXPECT_EQ(e->y, c.y);
    // A move has no button of its own; the Left in its rows just fills the field.
    if (c.type != Event::Type::MouseMove) {
      EXPECT_EQ(e->button, c.button);
    }
    EXPECT_EQ(e->shift, c.shift);
    EXPECT_FALSE(b->pollEvent());
  }
}

TEST(Sdl2Backend, HeldButtonsFollowPressesAndReleases) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  Push(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, w, 1, 1, SDL_BUTTON_LEFT));
  Push(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, w, 1, 1, SDL_BUTTON_RIGHT));
  Push(MouseButtonEvent(SDL_MOUSEBUTTONUP, w, 1, 1, SDL_BUTTON_LEFT));
  Push(MouseButtonEvent(SDL_MOUSEBUTTONUP, w, 1, 1, SDL_BUTTON_RIGHT));
  // A press counts its own button as held and a release no longer does. All four events are queued
  // before the first poll, so the bits must follow the events one by one and not the final state.
  const unsigned expected[] = {tk::kLeftHeld, tk::kLeftHeld | tk::kRightHeld, tk::kRightHeld, 0};
  for (unsigned shift : expected) {
    const auto e = b->pollEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->shift, shift);
  }
}

TEST(Sdl2Backend, KeysMapToToolkitKeysAndRepeatsAreFurtherPresses) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  const struct {
    SDL_Keycode sym;
    // Keys the toolkit does not name arrive as Other and are not dropped. Both Enter keys give the
    // same value.
    Key key;
  } keys[] = {{SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter}, {SDLK_SPACE, Key::Space},
              {SDLK_ESCAPE, Key::Escape}, {SDLK_TAB, Key::Tab},        {SDLK_F2, Key::F2},
              {SDLK_n, Key::N},           {SDLK_y, Key::Y},            {SDLK_z, Key::Z},
              {SDLK_a, Key::Other},       {SDLK_F1, Key::Other},       {SDLK_LSHIFT, Key::Other}};
  for (const auto& k : keys) {
    SCOPED_TRACE(SDL_GetKeyName(k.sym));
    Push(KeyEvent(SDL_KEYDOWN, w, k.sym));
    Push(KeyEvent(SDL_KEYDOWN, w, k.sym, /*repeat=*/true));
    Push(KeyEvent(SDL_KEYUP, w, k.sym));
    // The repeat arrives as a second KeyDown, so holding a key gives several presses and one
    // release.
    for (Event::Type type : {Event::Type::KeyDown, Event::Type::KeyDown, Event::Type::KeyUp}) {
      const auto e = b->pollEvent();
      ASSERT_TRUE(e);
      EXPECT_EQ(e->type, type);
      EXPECT_EQ(e->window, w);
      EXPECT_EQ(e->key, k.key);
    }
    EXPECT_FALSE(b->pollEvent());
  }
}

// A key carries the Shift, Ctrl and Alt held with it, from the key event's own modifiers: Ctrl+Z
// undoes, Ctrl+Shift+Z redoes.
TEST(Sdl2Backend, KeysCarryTheirShiftCtrlAndAlt) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  // The left and right keys give the same bit, and Num Lock and Caps Lock give none.
  const struct {
    Uint16 mods;
    unsigned shift;
  } cases[] = {{KMOD_NONE, 0},
               {KMOD_LCTRL, tk::kCtrl},
               {KMOD_RCTRL | KMOD_LSHIFT, tk::kCtrl | tk::kShift},
               {KMOD_LALT, tk::kAlt},
               {KMOD_NUM | KMOD_CAPS, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mods);
    Push(KeyEvent(SDL_KEYDOWN, w, SDLK_z, false, c.mods));
    const auto e = b->pollEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->key, Key::Z);
    EXPECT_EQ(e->shift, c.shift);
    EXPECT_FALSE(b->pollEvent());
  }
}

TEST(Sdl2Backend, WindowEventsReachTheirWindowAndTheRestAreSkipped) {
  auto b = OpenDummy();
  const tk::WindowId first = OpenWindow(*b);
  const tk::WindowId second = OpenWindow(*b);
  // Interleaved with events the toolkit has no use for, which waitEvent must pass over.
  Push(WindowEvent(first, SDL_WINDOWEVENT_MOVED, 10, 10));
  // Of the nine events queued here four come through. The move, the extra mouse button, the
  // unchanged size and the two for window 999 are passed over.
  Push(WindowEvent(second, SDL_WINDOWEVENT_CLOSE));
  Push(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, first, 1, 1, SDL_BUTTON_X1));
  Push(WindowEvent(first, SDL_WINDOWEVENT_EXPOSED));
  Push(WindowEvent(first, SDL_WINDOWEVENT_SIZE_CHANGED, 40, 30));  // the size it already has
  Push(WindowEvent(first, SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100));
  Push(WindowEvent(second, SDL_WINDOWEVENT_FOCUS_LOST));
  Push(WindowEvent(999, SDL_WINDOWEVENT_CLOSE));
  Push(KeyEvent(SDL_KEYDOWN, 999, SDLK_RETURN));

  const struct {
    Event::Type type;
    tk::WindowId window;
  } expected[] = {{Event::Type::CloseRequest, second},
                  {Event::Type::Expose, first},
                  {Event::Type::Resized, first},
                  {Event::Type::FocusLost, second}};
  for (const auto& x : expected) {
    const auto e = b->waitEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, x.type);
    EXPECT_EQ(e->window, x.window);
    if (x.type == Event::Type::Resized) {
      EXPECT_EQ(e->width, 200);
      EXPECT_EQ(e->height, 100);
    }
  }
  // The two events for window 999 are still queued at this point, and polling has to discard them
  // without reporting anything.
  EXPECT_FALSE(b->pollEvent());
}

TEST(Sdl2Backend, ResizedReportsTheLogicalSizeOnADoubledScreen) {
  auto b = OpenDummy(2);
  const tk::WindowId w = OpenWindow(*b);
  Push(WindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, 81, 60));  // 40.5 x 30 logical: no change
  // Halves are dropped: 300 by 201 screen pixels are 150 by 100 logical ones.
  Push(WindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, 300, 201));
  const auto e = b->waitEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::Resized);
  EXPECT_EQ(e->width, 150);
  EXPECT_EQ(e->height, 100);
}

TEST(Sdl2Backend, QuitEndsTheEventsOnlyOnceNoWindowIsOpen) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // The key gives waitEvent something to return once it has passed over the quit; with an empty
  // queue it would block.
  Push(KeyEvent(SDL_KEYDOWN, w, SDLK_SPACE));
  const auto e = b->waitEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::KeyDown);

  // With its last window gone the back end treats the next quit as the end, which waitEvent shows
  // by an empty result.
  b->destroyWindow(w);
  Push(quit);
  EXPECT_FALSE(b->waitEvent());
  EXPECT_FALSE(b->waitEvent());  // and stays ended rather than blocking
}

TEST(Sdl2Backend, WindowsArePlacedInsideTheClassicFrameAndScaled) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    auto b = OpenDummy(scale);
    const tk::WindowId id = b->createWindow(Options(40, 30));
    SDL_Window* w = SDL_GetWindowFromID(static_cast<Uint32>(id));
    ASSERT_NE(w, nullptr);
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    // The client area begins 4 to the right of and 23 below the laid-out corner (100, 50). The
    // scale applies to the sum, so at 2 the window stands at (208, 146).
    EXPECT_EQ(x, 104 * scale);
    EXPECT_EQ(y, 73 * scale);
    EXPECT_EQ(width, 40 * scale);
    EXPECT_EQ(height, 30 * scale);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) << "shown only once it has a picture";
    b->showWindow(id);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN);
    // The dummy display is 1024 x 768.
    EXPECT_EQ(b->screenSize(), (tk::Size{1024 / scale, 768 / scale}));
  }
}

TEST(Sdl2Backend, PresentCopiesOnlyTheDirtyRectangle) {
  auto b = OpenDummy();
  const tk::WindowId id = OpenWindow(*b, 40, 30);
  tk::Surface client = Pattern(40, 30);
  b->present(id, client, client.bounds());
  SDL_Surface* s = WindowSurface(id);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_XRGB8888) << "the dummy driver should give our own layout";
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Shown(s, x, y), *client.pixel(x, y)) << x << "," << y;

  // Two changes, one of them outside the dirty rectangle, which must not reach the window.
  const tk::Rect dirty = tk::MakeRect(5, 6, 10, 4);
  // The whole client picture changes, but the dirty rectangle covers just columns 5 to 14 and rows
  // 6 to 9.
  client.fill(tk::MakeRect(0, 0, 40, 30), 0x123456);
  b->present(id, client, dirty);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // The old picture is built afresh for the comparison, since the client surface has been
      // painted over.
      const tk::Pixel want = dirty.contains({x, y}) ? 0x123456 : *Pattern(40, 30).pixel(x, y);
      ASSERT_EQ(Shown(s, x, y), want) << x << "," << y;
    }

  // A dirty rectangle reaching past every edge is clipped, not trusted.
  client.fill(client.bounds(), 0xABCDEF);
  b->present(id, client, {-50, -50, 500, 500});
  EXPECT_EQ(Shown(s, 0, 0), 0xABCDEFu);
  EXPECT_EQ(Shown(s, 39, 29), 0xABCDEFu);
}

TEST(Sdl2Backend, PresentOnADoubledScreenReplicatesPixels) {
  auto b = OpenDummy(2);
  const tk::WindowId id = OpenWindow(*b, 20, 10);
  const tk::Surface client = Pattern(20, 10);
  b->present(id, client, client.bounds());
  SDL_Surface* s = WindowSurface(id);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->w, 40);
  ASSERT_EQ(s->h, 20);
  // Each client pixel fills a 2 by 2 block: pixel (3, 1) appears at columns 6 and 7 of rows 2 and
  // 3.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Shown(s, x, y), *client.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(Sdl2Backend, PresentAfterAResizeRedrawsTheWholeNewSurface) {
  auto b = OpenDummy();
  const tk::WindowId id = OpenWindow(*b, 40, 30);
  const tk::Surface client = Pattern(40, 30);
  b->present(id, client, client.bounds());
  // SDL drops the old window surface here and queues a size change, so the next present draws on a
  // new surface that holds no picture yet.
  SDL_SetWindowSize(SDL_GetWindowFromID(static_cast<Uint32>(id)), 60, 50);
  // The toolkit has not seen the Resized event yet and presents a small change at the old size.
  b->present(id, client, tk::MakeRect(0, 0, 1, 1));
  // Fetched after the resize, because a pointer taken before it would no longer be valid.
  SDL_Surface* s = WindowSurface(id);
  ASSERT_EQ(s->w, 60);
  // One pixel was marked dirty, yet all of the old picture must be there; copying that pixel alone
  // would leave the rest of the new surface undrawn.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Shown(s, x, y), *client.pixel(x, y)) << x << "," << y;
  const tk::Pixel face = kBackground;
  // Beyond the 40 by 30 client picture the window shows the background colour from its options.
  EXPECT_EQ(Shown(s, 59, 0), face);
  EXPECT_EQ(Shown(s, 0, 49), face);
  EXPECT_EQ(Shown(s, 59, 49), face);
  // Noticing the new size while presenting must not use up the event: the toolkit still has to be
  // told.
  const auto e = b->pollEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::Resized);
}

TEST(Sdl2Backend, BlitConvertsToOtherWindowSurfaceFormats) {
  const tk::Surface client = Pattern(6, 5);
  for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    for (int scale : {1, 3}) {
      tk::sdl::SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 6 * scale, 5 * scale, 32, format));
      ASSERT_TRUE(target) << SDL_GetError();
      const tk::Rect changed =
          tk::native::BlitScaled(client, tk::MakeRect(1, 1, 4, 3), scale, tk::sdl::TargetOf(target.get()));
      // The returned rectangle is in target pixels: at scale 3, a left edge of 1 becomes 3 and a
      // width of 4 becomes 12.
      EXPECT_EQ(changed.left, scale);
      EXPECT_EQ(changed.width(), 4 * scale);
      for (int y = 0; y < 5 * scale; ++y)
        for (int x = 0; x < 6 * scale; ++x) {
          // Outside the blitted part the target keeps the zeros SDL created it with, so a pixel
          // written too far in either direction is found.
          const bool inside = x >= scale && x < 5 * scale && y >= scale && y < 4 * scale;
          ASSERT_EQ(Shown(target.get(), x, y), inside ? *client.pixel(x / scale, y / scale) : 0u)
              << "scale " << scale << " at " << x << "," << y;
        }
    }
  }
}

TEST(Sdl2Backend, CaptureCanBeTakenAndReleasedAndDiesWithItsWindow) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  b->setCapture(w, true);
  b->setCapture(w, false);
  b->setCapture(w, true);
  // The window is destroyed while it holds the capture. The calls after it name a window that is
  // gone and one that never was; the test passes if they return without an exception or a crash.
  b->destroyWindow(w);
  b->setCapture(w, false);
  b->setCapture(12345, true);
}

TEST(Sdl2Backend, AReleaseWithNoWindowReachesOnlyAWindowHoldingTheCapture) {
  // What SDL gives for X11's release outside every window after the pointer left without a system capture.
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  // Window id 0 means that SDL names no window. Without a capture there is nobody to give the
  // release to, so it is dropped.
  Push(MouseButtonEvent(SDL_MOUSEBUTTONUP, 0, 0, 0, SDL_BUTTON_RIGHT));
  EXPECT_FALSE(b->pollEvent());

  b->setCapture(w, true);
  Push(MouseButtonEvent(SDL_MOUSEBUTTONUP, 0, 0, 0, SDL_BUTTON_LEFT));
  const auto e = b->pollEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::MouseUp);
  EXPECT_EQ(e->window, w);
  EXPECT_EQ(e->button, MouseButton::Left);
}

TEST(Sdl2Backend, AWindowlessPressGoesWhereTheQueuedMoveSays) {
  // sdl2-compat after a drag released outside: the next press with no window and a stale position,
  // before the move that took the pointer there ("down 3 at 0 70 win 0").
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  Push(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, 0, 70, SDL_BUTTON_RIGHT));
  // The press takes its window and its position, (12, 9), from this move, which is read ahead of
  // its turn and still delivered afterwards.
  Push(MotionEvent(w, 12, 9, SDL_BUTTON_RMASK));
  auto e = b->pollEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::MouseDown);
  EXPECT_EQ(e->window, w);
  EXPECT_EQ(e->x, 12);
  EXPECT_EQ(e->y, 9);
  EXPECT_TRUE(b->pollEvent());  // the move itself
  // With no move of ours after it the press is over no window of ours.
  Push(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, 0, 70, SDL_BUTTON_RIGHT));
  EXPECT_FALSE(b->pollEvent());
}

TEST(Sdl2Backend, MovesClampedToTheEdgeAsThePointerLeavesAreDropped) {
  // What SDL sends, without a system capture, when the pointer leaves across the left edge and, after
  // a release outside, when it re-enters at the clamped point to leave again.
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b, 40, 30);
  // Taken alone this is an ordinary move. The leave queued right behind it is what marks it as
  // clamped to the edge.
  Push(MotionEvent(w, 0, 5, SDL_BUTTON_RMASK));
  Push(WindowEvent(w, SDL_WINDOWEVENT_LEAVE));
  Push(WindowEvent(w, SDL_WINDOWEVENT_ENTER));
  // The pointer comes back at the very point where it left, so this move is dropped as well. The
  // next one, at column 12, is the first to be delivered.
  Push(MotionEvent(w, 0, 5, 0));
  Push(MotionEvent(w, 12, 5, 0));
  Push(MotionEvent(w, 0, 5, 0));  // a real move to the edge, no longer following a clamp
  const tk::Point expected[] = {{12, 5}, {0, 5}};
  for (tk::Point p : expected) {
    const auto e = b->pollEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, Event::Type::MouseMove);
    EXPECT_EQ((tk::Point{e->x, e->y}), p);
  }
  EXPECT_FALSE(b->pollEvent());
}

TEST(Sdl2Backend, ModalBoxOpensAndClosesOverItsOwner) {
  auto b = OpenDummy();
  const tk::WindowId owner = OpenWindow(*b);
  tk::WindowOptions options = Options(120, 60);
  // Centring replaces the corner set by Options, and no frame offset is added: the box stands at
  // (452, 354).
  options.centred = true;
  options.modal = true;
  options.owner = owner;
  const tk::WindowId box = b->createWindow(options);
  b->showWindow(box);
  int x = 0, y = 0;
  SDL_GetWindowPosition(SDL_GetWindowFromID(static_cast<Uint32>(box)), &x, &y);
  EXPECT_EQ(x, (1024 - 120) / 2);
  EXPECT_EQ(y, (768 - 60) / 2);
  b->destroyWindow(box);
  EXPECT_EQ(SDL_GetWindowFromID(static_cast<Uint32>(box)), nullptr);
  EXPECT_NE(SDL_GetWindowFromID(static_cast<Uint32>(owner)), nullptr);
}

TEST(Sdl2Backend, FailuresToOpenAreExceptionsWithTheReason) {
  EXPECT_THROW(tk::CreateBackend("gdi"), tk::Exception);

  // The back end is created directly here, because OpenDummy would set the driver back to the
  // dummy one.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  unsetenv("TK_SCALE");
  try {
    tk::CreateBackend("sdl2");
    FAIL() << "opened a back end that does not exist";
  } catch (const tk::Exception& e) {
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the prefix.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open a window: ", 0), 0u) << e.what();
    EXPECT_GT(std::string(e.what()).size(), std::string("Cannot open a window: ").size())
        << "no reason given";
  }

  // Opening succeeds after the failed attempt, so that failure must leave SDL fit for use. This
  // back end has to stay alive while the second one is refused.
  auto open = OpenDummy();
  EXPECT_THROW(tk::CreateBackend("sdl2"), tk::Exception) << "a second session would share SDL with the first";
}

TEST(Sdl2Backend, ABadTkScaleIsAnExceptionAsTheBackEndOpens) {
  EXPECT_THROW(OpenDummy(0), tk::Exception) << "TK_SCALE=0";
}

TEST(Sdl2Backend, ScaledWindowsStayOnTheScreen) {
  // The dummy display is 1024 x 768; at 3x a 300 x 200 window laid out at (100, 50) would reach
  // (1212, 819) plus its size.
  auto b = OpenDummy(3);
  const tk::WindowId id = b->createWindow(Options(300, 200));
  int x = 0, y = 0;
  SDL_GetWindowPosition(SDL_GetWindowFromID(static_cast<Uint32>(id)), &x, &y);
  // At scale 3 the window is 900 by 600 screen pixels. It is moved back to (120, 164), which
  // leaves 4 pixels free at the right and at the bottom, and those 4 are not scaled.
  EXPECT_EQ(x, 1024 - 4 - 900);
  EXPECT_EQ(y, 768 - 4 - 600);
}

}  // namespace
