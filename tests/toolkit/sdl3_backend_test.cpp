// The SDL3 back end under SDL's dummy video driver: event translation (SDL 3's float positions
// floored), presenting, scale and failures.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "ui/backend.h"

namespace {

using tk::Event;
using tk::MouseButton;

// The environment is set before CreateBackend because the driver and scale are taken up as the
// back end opens. It also outlasts a test, so scale 1 has to clear the TK_SCALE an earlier test
// left behind. Any other value is passed on unchecked, which lets the failure test ask for 0.
std::unique_ptr<tk::Backend> OpenDummy(int scale = 1) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (scale == 1) {
    unsetenv("TK_SCALE");
  } else {
    setenv("TK_SCALE", std::to_string(scale).c_str(), 1);
  }
  return tk::CreateBackend("sdl3");
}

// Laid out as 0x00RRGGBB, the same layout Shown returns.
constexpr tk::Pixel kBackground = 0x00D4D0C8;

// `left` and `top` place the outer corner of the classic frame, not the client area, and `client`
// is in logical units, before TK_SCALE is applied.
tk::WindowOptions Options(int width, int height) {
  tk::WindowOptions options;
  options.background = kBackground;
  options.title = "test";
  options.left = 100;
  options.top = 50;
  options.client = {width, height};
  return options;
}

// A window shown and with SDL's own start-up events drained, so each test sees only what it pushes.
tk::WindowId OpenWindow(tk::Backend& b, int width = 40, int height = 30) {
  const tk::WindowId id = b.createWindow(Options(width, height));
  b.showWindow(id);
  while (b.pollEvent()) {
  }
  return id;
}

// The ASSERT leaves only this function: a failed push marks the test as failed, but the caller
// carries on.
void Push(SDL_Event e) { ASSERT_TRUE(SDL_PushEvent(&e)) << SDL_GetError(); }

// `button` is an index such as SDL_BUTTON_LEFT, not a mask. A `w` of 0 stands for no window, as in
// the windowless press test. `type` and `down` both tell press from release and have to agree.
SDL_Event Button(bool down, tk::WindowId w, float x, float y, Uint8 button, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
  e.button.windowID = static_cast<SDL_WindowID>(w);
  e.button.button = button;
  e.button.down = down;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// `buttons` is a mask, unlike the index Button takes: SDL_BUTTON_RIGHT is 3, which as a mask would
// read as left and middle held, while SDL_BUTTON_RMASK is 4.
SDL_Event Motion(tk::WindowId w, float x, float y, SDL_MouseButtonFlags buttons) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.windowID = static_cast<SDL_WindowID>(w);
  e.motion.state = buttons;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// The modifiers travel in the event itself, since pushing an event does not change SDL's own
// keyboard state.
SDL_Event KeyEvent(bool down, tk::WindowId w, SDL_Keycode key, bool repeat = false, SDL_Keymod mods = SDL_KMOD_NONE) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  e.key.windowID = static_cast<SDL_WindowID>(w);
  e.key.down = down;
  e.key.repeat = repeat;
  e.key.key = key;
  e.key.mod = mods;
  return e;
}

// For a resize `data1` and `data2` are the new width and height in SDL's units, before division by
// the scale.
SDL_Event WindowEvent(tk::WindowId w, SDL_EventType what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = what;
  e.window.windowID = static_cast<SDL_WindowID>(w);
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// SDL converts from the surface's own format, so the result compares directly with a toolkit
// pixel. Each channel is widened to tk::Pixel before its shift.
tk::Pixel Shown(SDL_Surface* s, int x, int y) {
  Uint8 r = 0, g = 0, b = 0;
  SDL_ReadSurfacePixel(s, x, y, &r, &g, &b, nullptr);
  return (tk::Pixel{r} << 16) | (tk::Pixel{g} << 8) | b;
}

// Each pixel spells its own position, x in red and y in green, so (3, 7) is 0x0003075A and a copy
// that is shifted or wrongly scaled shows up. Positions stay distinct up to 256 in each direction;
// the constant blue keeps (0, 0) from being black.
tk::Surface Pattern(int width, int height) {
  tk::Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.setPixel(x, y, static_cast<tk::Pixel>(x) << 16 | y << 8 | 0x5A);
  return s;
}

TEST(Sdl3Backend, PositionsAreFlooredToThePixelThePointerIsIn) {
  // SDL 3 gives positions as floats; a pixel is the one the pointer is in, left of and above the window
  // too, where truncating towards zero would put -0.5 in pixel 0 and -59.5 in -59.
  const struct {
    const char* what;
    int scale;
    // The window number 1 in the table only fills the field; the loop puts in the real one.
    SDL_Event sdl;
    Event::Type type;
    // The expected logical pixel, rounded down after scaling too: (-0.5, -2.5) at scale 2 is
    // (-0.25, -1.25), which lies in pixel (-1, -2).
    int x, y;
    unsigned shift;
  } cases[] = {
      {"press inside", 1, Button(true, 1, 10.75f, 20.25f, SDL_BUTTON_LEFT), Event::Type::MouseDown, 10, 20,
       tk::kLeftHeld},
      {"half a pixel left of and above", 1, Motion(1, -0.5f, -0.25f, 0), Event::Type::MouseMove, -1, -1, 0},
      {"sixty pixels left", 1, Motion(1, -59.5f, 3.0f, SDL_BUTTON_LMASK), Event::Type::MouseMove, -60, 3,
       tk::kLeftHeld},
      {"release outside", 1, Button(false, 1, -60.0f, 300.9f, SDL_BUTTON_RIGHT), Event::Type::MouseUp, -60, 300, 0},
      {"doubled", 2, Button(true, 1, 21.5f, 41.0f, SDL_BUTTON_LEFT, 2), Event::Type::MouseDown, 10, 20,
       tk::kLeftHeld | tk::kDouble},
      {"doubled, left of and above", 2, Motion(1, -0.5f, -2.5f, 0), Event::Type::MouseMove, -1, -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own session for its scale. The previous one is closed at the end of its
    // iteration, as a second open session is refused.
    auto b = OpenDummy(c.scale);
    const tk::WindowId id = OpenWindow(*b);
    SDL_Event sdl = c.sdl;
    // SDL 3 numbers windows on from one session to the next.
    if (sdl.type == SDL_EVENT_MOUSE_MOTION) {
      sdl.motion.windowID = static_cast<SDL_WindowID>(id);
    } else {
      sdl.button.windowID = static_cast<SDL_WindowID>(id);
    }
    Push(sdl);
    const auto e = b->waitEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->window, id);
    EXPECT_EQ(e->x, c.x);
    EXPECT_EQ(e->y, c.y);
    EXPECT_EQ(e->shift, c.shift);
    EXPECT_FALSE(b->pollEvent());
  }
}

TEST(Sdl3Backend, AWindowlessPressGoesWhereTheQueuedMoveSaysAndOtherwiseNowhere) {
  // X11 after a drag released outside: SDL reports the next press with no window and its last
  // position, before the move that took the pointer there.
  auto b = OpenDummy();
  const tk::WindowId id = OpenWindow(*b);
  // The order of these two pushes is the point: the press must take its window and position from
  // the move still queued behind it, not its own (0, 70).
  Push(Button(true, 0, 0.0f, 70.0f, SDL_BUTTON_RIGHT));
  Push(Motion(id, 12.0f, 9.0f, SDL_BUTTON_RMASK));
  auto e = b->waitEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::MouseDown);
  EXPECT_EQ(e->button, MouseButton::Right);
  EXPECT_EQ(e->window, id);
  EXPECT_EQ(e->x, 12);
  EXPECT_EQ(e->y, 9);
  // Looking ahead must not use up the move, which still arrives in its turn.
  e = b->waitEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::MouseMove);
  // A windowless release, or a press with no move of ours after it, goes nowhere without a capture.
  Push(Button(false, 0, 0.0f, 70.0f, SDL_BUTTON_RIGHT));
  Push(Button(true, 0, 0.0f, 70.0f, SDL_BUTTON_LEFT));
  EXPECT_FALSE(b->pollEvent());
}

TEST(Sdl3Backend, KeysMapToToolkitKeysWithTheirShiftCtrlAndAlt) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  const struct {
    SDL_Keycode sym;
    // A key the toolkit has no name for still gives its events, as Key::Other.
    tk::Key key;
  } keys[] = {{SDLK_RETURN, tk::Key::Enter},  {SDLK_KP_ENTER, tk::Key::Enter}, {SDLK_SPACE, tk::Key::Space},
              {SDLK_ESCAPE, tk::Key::Escape}, {SDLK_TAB, tk::Key::Tab},        {SDLK_F2, tk::Key::F2},
              {SDLK_N, tk::Key::N},           {SDLK_Y, tk::Key::Y},            {SDLK_Z, tk::Key::Z},
              {SDLK_A, tk::Key::Other},       {SDLK_F1, tk::Key::Other},       {SDLK_LSHIFT, tk::Key::Other}};
  for (const auto& k : keys) {
    SCOPED_TRACE(SDL_GetKeyName(k.sym));
    Push(KeyEvent(true, w, k.sym));
    // A repeat is expected as a further KeyDown, hence two presses before the KeyUp below.
    Push(KeyEvent(true, w, k.sym, /*repeat=*/true));
    Push(KeyEvent(false, w, k.sym));
    for (Event::Type type : {Event::Type::KeyDown, Event::Type::KeyDown, Event::Type::KeyUp}) {
      const auto e = b->pollEvent();
      ASSERT_TRUE(e);
      EXPECT_EQ(e->type, type);
      EXPECT_EQ(e->window, w);
      EXPECT_EQ(e->key, k.key);
    }
    EXPECT_FALSE(b->pollEvent());
  }
  const struct {
    // Left and right modifiers give the same bit, and Num Lock and Caps Lock give none, so a
    // shortcut works whatever the locks are.
    SDL_Keymod mods;
    unsigned shift;
  } cases[] = {{SDL_KMOD_NONE, 0},
               {SDL_KMOD_LCTRL, tk::kCtrl},
               {static_cast<SDL_Keymod>(SDL_KMOD_RCTRL | SDL_KMOD_LSHIFT), tk::kCtrl | tk::kShift},
               {SDL_KMOD_LALT, tk::kAlt},
               {static_cast<SDL_Keymod>(SDL_KMOD_NUM | SDL_KMOD_CAPS), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mods);
    Push(KeyEvent(true, w, SDLK_Z, false, c.mods));
    const auto e = b->pollEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->key, tk::Key::Z);
    EXPECT_EQ(e->shift, c.shift);
    EXPECT_FALSE(b->pollEvent());
  }
}

TEST(Sdl3Backend, WindowEventsBecomeTheToolkitsInLogicalUnits) {
  auto b = OpenDummy(2);
  const tk::WindowId id = OpenWindow(*b);
  const struct {
    SDL_Event sdl;
    std::optional<Event::Type> type;
    // Logical sizes, rounded down: 120 x 81 at scale 2 is 60 x 40. They stay 0 for events other
    // than a resize.
    int width, height;
  } cases[] = {
      {WindowEvent(id, SDL_EVENT_WINDOW_CLOSE_REQUESTED), Event::Type::CloseRequest, 0, 0},
      {WindowEvent(id, SDL_EVENT_WINDOW_RESIZED, 120, 81), Event::Type::Resized, 60, 40},
      {WindowEvent(id, SDL_EVENT_WINDOW_RESIZED, 121, 80), std::nullopt, 0, 0},  // within one scaled pixel
      {WindowEvent(id, SDL_EVENT_WINDOW_EXPOSED), Event::Type::Expose, 0, 0},
      {WindowEvent(id, SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, 240, 160), Event::Type::Expose, 0, 0},
      {WindowEvent(id, SDL_EVENT_WINDOW_FOCUS_LOST), Event::Type::FocusLost, 0, 0},
      {WindowEvent(id + 7, SDL_EVENT_WINDOW_CLOSE_REQUESTED), std::nullopt, 0, 0},  // no such window
  };
  // The cases share one window, so their order matters: 121 x 80 is also 60 x 40 and gives no
  // event only because the row before it already set that size.
  for (const auto& c : cases) {
    Push(c.sdl);
    const auto e = b->pollEvent();
    ASSERT_EQ(e.has_value(), c.type.has_value()) << c.sdl.type;
    if (!e) continue;
    EXPECT_EQ(e->type, *c.type);
    EXPECT_EQ(e->window, id);
    EXPECT_EQ(e->width, c.width);
    EXPECT_EQ(e->height, c.height);
  }
}

TEST(Sdl3Backend, QuitEndsTheEventsOnlyOnceNoWindowIsOpen) {
  auto b = OpenDummy();
  const tk::WindowId id = OpenWindow(*b);
  SDL_Event quit{};
  quit.type = SDL_EVENT_QUIT;
  Push(quit);
  EXPECT_FALSE(b->pollEvent());
  Push(Motion(id, 1, 1, 0));
  EXPECT_TRUE(b->pollEvent()) << "a quit with a window open ends nothing";
  b->destroyWindow(id);
  Push(quit);
  // An empty result from waitEvent means the events have ended, where from pollEvent it only means
  // that none is ready.
  EXPECT_FALSE(b->waitEvent());
}

TEST(Sdl3Backend, PresentCopiesTheDirtyRectangleAtTheScale) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    auto b = OpenDummy(scale);
    const tk::WindowId id = OpenWindow(*b, 40, 30);
    tk::Surface client = Pattern(40, 30);
    b->present(id, client, client.bounds());
    // The surface belongs to SDL and is not freed here. It is read again after the second present,
    // which works because the window keeps its size.
    SDL_Surface* s = SDL_GetWindowSurface(SDL_GetWindowFromID(static_cast<SDL_WindowID>(id)));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 40 * scale);
    // Each logical pixel fills a block: at scale 2, columns 10 and 11 both show logical column 5.
    for (int y = 0; y < 30 * scale; ++y)
      for (int x = 0; x < 40 * scale; ++x) ASSERT_EQ(Shown(s, x, y), *client.pixel(x / scale, y / scale));
    // Columns 5 to 14 and rows 6 to 9; at scale 2, surface columns 10 to 29 and rows 12 to 19.
    const tk::Rect dirty = tk::MakeRect(5, 6, 10, 4);
    // The whole client changes but only `dirty` is presented, so outside it the window must still
    // show the first pattern.
    client.fill(client.bounds(), 0x123456);
    b->present(id, client, dirty);
    for (int y = 0; y < 30 * scale; ++y)
      for (int x = 0; x < 40 * scale; ++x)
        ASSERT_EQ(Shown(s, x, y),
                  dirty.contains({x / scale, y / scale}) ? 0x123456u : *Pattern(40, 30).pixel(x / scale, y / scale));
  }
}

TEST(Sdl3Backend, WindowsArePlacedInsideTheClassicFrameAndBoxesOpenOverTheirOwner) {
  auto b = OpenDummy();
  const tk::WindowId owner = OpenWindow(*b);
  SDL_Window* w = SDL_GetWindowFromID(static_cast<SDL_WindowID>(owner));
  int x = 0, y = 0;
  SDL_GetWindowPosition(w, &x, &y);
  // The client area sits inside the frame's left side, and below its top side and caption: (100,
  // 50) becomes (104, 73).
  EXPECT_EQ(x, 100 + tk::kFrameSide);
  EXPECT_EQ(y, 50 + tk::kFrameSide + tk::kCaptionHeight);
  // The dummy driver knows no parents: a box opens and closes over its owner all the same (its place
  // above the owner is the end-to-end tests' business).
  tk::WindowOptions box = Options(20, 10);
  box.modal = true;
  box.owner = owner;
  const tk::WindowId boxId = b->createWindow(box);
  b->showWindow(boxId);
  EXPECT_FALSE(SDL_GetWindowFlags(SDL_GetWindowFromID(static_cast<SDL_WindowID>(boxId))) & SDL_WINDOW_HIDDEN);
  b->destroyWindow(boxId);
  // SDL no longer finds the number once the window is really destroyed.
  EXPECT_EQ(SDL_GetWindowFromID(static_cast<SDL_WindowID>(boxId)), nullptr);
  EXPECT_EQ(b->screenSize(), (tk::Size{1024, 768}));
}

TEST(Sdl3Backend, FailuresToOpenAreExceptionsWithTheReason) {
  setenv("SDL_VIDEODRIVER", "nonesuch", 1);
  // With no scale set, the unknown driver is the only reason left for opening to fail.
  unsetenv("TK_SCALE");
  EXPECT_THROW(tk::CreateBackend("sdl3"), tk::Exception);
  // OpenDummy puts the dummy driver back, so here only the scale is wrong.
  EXPECT_THROW(OpenDummy(0), tk::Exception) << "TK_SCALE=0";
  // This must succeed after the failed attempts, and `open` has to stay alive for the next line to
  // meet a session in use.
  auto open = OpenDummy();
  EXPECT_THROW(tk::CreateBackend("sdl3"), tk::Exception) << "a second session would share SDL with the first";
}

}  // namespace
