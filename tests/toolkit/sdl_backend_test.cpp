// The SDL back end under SDL's dummy video driver, on the SDL the build has: event translation,
// presenting, scale and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdl_common/sdl_include.h"
#include "backend/sdl_common/sdl_native.h"
#include "core/error.h"
#include "surface_pattern.h"
#include "ui/backend.h"

namespace {

using tk::Event;
using tk::Key;
using tk::MouseButton;
using tk_test::Pattern;

// The back end's name, as the registry knows it: sdl2 or sdl3.
const std::string kName = "sdl" + std::to_string(SDL_MAJOR_VERSION);

// A position in SDL's units, as SDL's mouse events carry it: a whole number on SDL 2, a float on SDL 3.
using Coord = decltype(SDL_MouseMotionEvent{}.x);

// What a window event the tests push says of its window.
enum class Change { Moved, Close, Exposed, Resized, FocusLost, PointerEntered, PointerLeft };

// What SDL 2 and SDL 3 spell apart, for the events the tests push and the surfaces they read.
#if TK_SDL_MAJOR == 3
constexpr Uint32 kMotion = SDL_EVENT_MOUSE_MOTION;
constexpr Uint32 kQuit = SDL_EVENT_QUIT;
constexpr SDL_Keymod kNoMods = SDL_KMOD_NONE, kLShift = SDL_KMOD_LSHIFT, kLCtrl = SDL_KMOD_LCTRL,
                     kRCtrl = SDL_KMOD_RCTRL, kLAlt = SDL_KMOD_LALT, kNum = SDL_KMOD_NUM,
                     kCaps = SDL_KMOD_CAPS;

void Push(SDL_Event e) { ASSERT_TRUE(SDL_PushEvent(&e)) << SDL_GetError(); }

void SetButton(SDL_Event& e, bool down) {
  e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
  e.button.down = down;
}

void SetKey(SDL_Event& e, bool down, SDL_Keycode sym, SDL_Keymod mods, bool repeat) {
  e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  e.key.down = down;
  e.key.key = sym;
  e.key.mod = mods;
  e.key.repeat = repeat;
}

void SetWindowChange(SDL_Event& e, Change what) {
  constexpr SDL_EventType types[] = {SDL_EVENT_WINDOW_MOVED,      SDL_EVENT_WINDOW_CLOSE_REQUESTED,
                                     SDL_EVENT_WINDOW_EXPOSED,    SDL_EVENT_WINDOW_RESIZED,
                                     SDL_EVENT_WINDOW_FOCUS_LOST, SDL_EVENT_WINDOW_MOUSE_ENTER,
                                     SDL_EVENT_WINDOW_MOUSE_LEAVE};
  e.type = types[static_cast<int>(what)];
}

// A surface's pixel format, and one of its pixels as 0x00RRGGBB whatever the format.
SDL_PixelFormat FormatOf(const SDL_Surface* s) { return s->format; }
tk::Pixel Shown(SDL_Surface* s, int x, int y) {
  Uint8 r = 0, g = 0, b = 0;
  SDL_ReadSurfacePixel(s, x, y, &r, &g, &b, nullptr);
  return (tk::Pixel{r} << 16) | (tk::Pixel{g} << 8) | b;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};
SDL_Surface* NewSurface(int width, int height, SDL_PixelFormat format) {
  return SDL_CreateSurface(width, height, format);
}
#else
constexpr Uint32 kMotion = SDL_MOUSEMOTION;
constexpr Uint32 kQuit = SDL_QUIT;
constexpr SDL_Keymod kNoMods = KMOD_NONE, kLShift = KMOD_LSHIFT, kLCtrl = KMOD_LCTRL, kRCtrl = KMOD_RCTRL,
                     kLAlt = KMOD_LALT, kNum = KMOD_NUM, kCaps = KMOD_CAPS;

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void SetButton(SDL_Event& e, bool down) {
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
}

void SetKey(SDL_Event& e, bool down, SDL_Keycode sym, SDL_Keymod mods, bool repeat) {
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mods;
  e.key.repeat = repeat ? 1 : 0;
}

void SetWindowChange(SDL_Event& e, Change what) {
  constexpr SDL_WindowEventID events[] = {SDL_WINDOWEVENT_MOVED,      SDL_WINDOWEVENT_CLOSE,
                                          SDL_WINDOWEVENT_EXPOSED,    SDL_WINDOWEVENT_SIZE_CHANGED,
                                          SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_ENTER,
                                          SDL_WINDOWEVENT_LEAVE};
  e.type = SDL_WINDOWEVENT;
  e.window.event = events[static_cast<int>(what)];
}

Uint32 FormatOf(const SDL_Surface* s) { return s->format->format; }
tk::Pixel Shown(SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 raw = 0;
  SDL_memcpy(&raw, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return (tk::Pixel{r} << 16) | (tk::Pixel{g} << 8) | b;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
SDL_Surface* NewSurface(int width, int height, Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
}
#endif
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::unique_ptr<tk::Backend> OpenDummy(int scale = 1) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (scale == 1) {
    unsetenv("TK_SCALE");
  } else {
    setenv("TK_SCALE", std::to_string(scale).c_str(), 1);
  }
  return tk::CreateBackend(kName);
}

// The grey a form paints its window with.
constexpr tk::Pixel kBackground = 0x00D4D0C8;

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

SDL_Window* WindowOf(tk::WindowId id) { return SDL_GetWindowFromID(static_cast<Uint32>(id)); }

// A press or release of `button` at (x, y) of window `w` (0 for none), in SDL's units.
SDL_Event Button(bool down, tk::WindowId w, Coord x, Coord y, Uint8 button, Uint8 clicks = 1) {
  SDL_Event e{};
  SetButton(e, down);
  e.button.windowID = static_cast<Uint32>(w);
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// A move to (x, y) of window `w` with `buttons` (SDL's mask) held.
SDL_Event Motion(tk::WindowId w, Coord x, Coord y, Uint32 buttons) {
  SDL_Event e{};
  e.type = kMotion;
  e.motion.windowID = static_cast<Uint32>(w);
  e.motion.state = buttons;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event KeyEvent(bool down, tk::WindowId w, SDL_Keycode sym, bool repeat = false,
                   SDL_Keymod mods = kNoMods) {
  SDL_Event e{};
  SetKey(e, down, sym, mods, repeat);
  e.key.windowID = static_cast<Uint32>(w);
  return e;
}

SDL_Event WindowEvent(tk::WindowId w, Change what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  SetWindowChange(e, what);
  e.window.windowID = static_cast<Uint32>(w);
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// The same mouse event for window `w`: SDL 3 numbers windows on from one session to the next.
SDL_Event For(SDL_Event e, tk::WindowId w) {
  if (e.type == kMotion) {
    e.motion.windowID = static_cast<Uint32>(w);
  } else {
    e.button.windowID = static_cast<Uint32>(w);
  }
  return e;
}

SDL_Surface* WindowSurface(tk::WindowId id) {
  SDL_Window* w = WindowOf(id);
  return w == nullptr ? nullptr : SDL_GetWindowSurface(w);
}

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

TEST(SdlBackend, MouseReportsArriveInLogicalCoordinatesWithShiftBits) {
  std::vector<MouseCase> cases = {
      {"left press", 1, Button(true, 0, 10, 20, SDL_BUTTON_LEFT), kNoMods, Event::Type::MouseDown, 10, 20,
       MouseButton::Left, tk::kLeftHeld},
      {"shifted double click", 1, Button(true, 0, 3, 4, SDL_BUTTON_LEFT, 2), kLShift, Event::Type::MouseDown,
       3, 4, MouseButton::Left, tk::kLeftHeld | tk::kShift | tk::kDouble},
      {"ctrl+alt right press", 1, Button(true, 0, 5, 6, SDL_BUTTON_RIGHT),
       static_cast<SDL_Keymod>(kRCtrl | kLAlt), Event::Type::MouseDown, 5, 6, MouseButton::Right,
       tk::kRightHeld | tk::kCtrl | tk::kAlt},
      {"middle press", 1, Button(true, 0, 0, 0, SDL_BUTTON_MIDDLE), kNoMods, Event::Type::MouseDown, 0, 0,
       MouseButton::Middle, tk::kMiddleHeld},
      {"release outside, double-click count ignored", 1, Button(false, 0, -5, 300, SDL_BUTTON_LEFT, 2),
       kNoMods, Event::Type::MouseUp, -5, 300, MouseButton::Left, 0},
      {"move with left held", 1, Motion(0, 7, 8, SDL_BUTTON_LMASK), kNoMods, Event::Type::MouseMove, 7, 8,
       MouseButton::Left, tk::kLeftHeld},
      {"move with nothing held", 1, Motion(0, 39, 29, 0), kNoMods, Event::Type::MouseMove, 39, 29,
       MouseButton::Left, 0},
      {"doubled press", 2, Button(true, 0, 21, 41, SDL_BUTTON_LEFT), kNoMods, Event::Type::MouseDown, 10, 20,
       MouseButton::Left, tk::kLeftHeld},
      {"doubled move left of and above the window", 2, Motion(0, -3, -1, 0), kNoMods, Event::Type::MouseMove,
       -2, -1, MouseButton::Left, 0},
      {"doubled release far right", 2, Button(false, 0, 101, 7, SDL_BUTTON_RIGHT), kNoMods,
       Event::Type::MouseUp, 50, 3, MouseButton::Right, 0},
  };
#if TK_SDL_MAJOR == 3
  // SDL 3 gives positions as floats; a pixel is the one the pointer is in, left of and above the window
  // too, where truncating towards zero would put -0.5 in pixel 0 and -59.5 in -59.
  cases.insert(cases.end(),
               {
                   {"press inside, floored", 1, Button(true, 0, 10.75f, 20.25f, SDL_BUTTON_LEFT), kNoMods,
                    Event::Type::MouseDown, 10, 20, MouseButton::Left, tk::kLeftHeld},
                   {"half a pixel left of and above", 1, Motion(0, -0.5f, -0.25f, 0), kNoMods,
                    Event::Type::MouseMove, -1, -1, MouseButton::Left, 0},
                   {"sixty pixels left", 1, Motion(0, -59.5f, 3.0f, SDL_BUTTON_LMASK), kNoMods,
                    Event::Type::MouseMove, -60, 3, MouseButton::Left, tk::kLeftHeld},
                   {"release outside, floored", 1, Button(false, 0, -60.0f, 300.9f, SDL_BUTTON_RIGHT),
                    kNoMods, Event::Type::MouseUp, -60, 300, MouseButton::Right, 0},
                   {"doubled, floored", 2, Button(true, 0, 21.5f, 41.0f, SDL_BUTTON_LEFT, 2), kNoMods,
                    Event::Type::MouseDown, 10, 20, MouseButton::Left, tk::kLeftHeld | tk::kDouble},
                   {"doubled, left of and above", 2, Motion(0, -0.5f, -2.5f, 0), kNoMods,
                    Event::Type::MouseMove, -1, -2, MouseButton::Left, 0},
               });
#endif
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = OpenDummy(c.scale);
    const tk::WindowId id = OpenWindow(*b);
    SDL_SetModState(c.mods);
    Push(For(c.sdl, id));
    const auto e = b->waitEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->window, id);
    EXPECT_EQ(e->x, c.x);
    EXPECT_EQ(e->y, c.y);
    if (c.type != Event::Type::MouseMove) {
      EXPECT_EQ(e->button, c.button);
    }
    EXPECT_EQ(e->shift, c.shift);
    EXPECT_FALSE(b->pollEvent());
  }
}

TEST(SdlBackend, HeldButtonsFollowPressesAndReleases) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  Push(Button(true, w, 1, 1, SDL_BUTTON_LEFT));
  Push(Button(true, w, 1, 1, SDL_BUTTON_RIGHT));
  Push(Button(false, w, 1, 1, SDL_BUTTON_LEFT));
  Push(Button(false, w, 1, 1, SDL_BUTTON_RIGHT));
  const unsigned expected[] = {tk::kLeftHeld, tk::kLeftHeld | tk::kRightHeld, tk::kRightHeld, 0};
  for (unsigned shift : expected) {
    const auto e = b->pollEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->shift, shift);
  }
}

TEST(SdlBackend, KeysMapToToolkitKeysWithRepeatsAndTheirShiftCtrlAndAlt) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  // Each key's repeats are further presses. The letters by their codes, which SDL 2 names SDLK_n and
  // SDL 3 SDLK_N.
  const struct {
    SDL_Keycode sym;
    Key key;
  } keys[] = {{SDLK_RETURN, Key::Enter},
              {SDLK_KP_ENTER, Key::Enter},
              {SDLK_SPACE, Key::Space},
              {SDLK_ESCAPE, Key::Escape},
              {SDLK_TAB, Key::Tab},
              {SDLK_F2, Key::F2},
              {'n', Key::N},
              {'y', Key::Y},
              {'z', Key::Z},
              {'a', Key::Other},
              {SDLK_F1, Key::Other},
              {SDLK_LSHIFT, Key::Other}};
  for (const auto& k : keys) {
    SCOPED_TRACE(SDL_GetKeyName(k.sym));
    Push(KeyEvent(true, w, k.sym));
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

  // A key carries the Shift, Ctrl and Alt held with it, from the key event's own modifiers: Ctrl+Z
  // undoes, Ctrl+Shift+Z redoes.
  const struct {
    SDL_Keymod mods;
    unsigned shift;
  } cases[] = {{kNoMods, 0},
               {kLCtrl, tk::kCtrl},
               {static_cast<SDL_Keymod>(kRCtrl | kLShift), tk::kCtrl | tk::kShift},
               {kLAlt, tk::kAlt},
               {static_cast<SDL_Keymod>(kNum | kCaps), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mods);
    Push(KeyEvent(true, w, 'z', false, c.mods));
    const auto e = b->pollEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->key, Key::Z);
    EXPECT_EQ(e->shift, c.shift);
    EXPECT_FALSE(b->pollEvent());
  }
}

TEST(SdlBackend, WindowEventsReachTheirWindowAndTheRestAreSkipped) {
  auto b = OpenDummy();
  const tk::WindowId first = OpenWindow(*b);
  const tk::WindowId second = OpenWindow(*b);
  // Interleaved with events the toolkit has no use for, which waitEvent must pass over.
  Push(WindowEvent(first, Change::Moved, 10, 10));
  Push(WindowEvent(second, Change::Close));
  Push(Button(true, first, 1, 1, SDL_BUTTON_X1));
  Push(WindowEvent(first, Change::Exposed));
  Push(WindowEvent(first, Change::Resized, 40, 30));  // the size it already has
  Push(WindowEvent(first, Change::Resized, 200, 100));
  Push(WindowEvent(second, Change::FocusLost));
  Push(WindowEvent(second + 999, Change::Close));
  Push(KeyEvent(true, second + 999, SDLK_RETURN));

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
  EXPECT_FALSE(b->pollEvent());
}

TEST(SdlBackend, ResizedReportsTheLogicalSizeOnADoubledScreen) {
  auto b = OpenDummy(2);
  const tk::WindowId w = OpenWindow(*b);
  Push(WindowEvent(w, Change::Resized, 81, 60));  // 40.5 x 30 logical: no change
  Push(WindowEvent(w, Change::Resized, 300, 201));
  const auto e = b->waitEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::Resized);
  EXPECT_EQ(e->width, 150);
  EXPECT_EQ(e->height, 100);
}

#if TK_SDL_MAJOR == 3
TEST(SdlBackend, WindowEventsBecomeTheToolkitsInLogicalUnits) {
  auto b = OpenDummy(2);
  const tk::WindowId id = OpenWindow(*b);
  const auto sdl3 = [](tk::WindowId w, SDL_EventType what, int data1 = 0, int data2 = 0) {
    SDL_Event e = WindowEvent(w, Change::Moved, data1, data2);
    e.type = what;
    return e;
  };
  const struct {
    SDL_Event sdl;
    std::optional<Event::Type> type;
    int width, height;
  } cases[] = {
      {sdl3(id, SDL_EVENT_WINDOW_CLOSE_REQUESTED), Event::Type::CloseRequest, 0, 0},
      {sdl3(id, SDL_EVENT_WINDOW_RESIZED, 120, 81), Event::Type::Resized, 60, 40},
      {sdl3(id, SDL_EVENT_WINDOW_RESIZED, 121, 80), std::nullopt, 0, 0},  // within one scaled pixel
      {sdl3(id, SDL_EVENT_WINDOW_EXPOSED), Event::Type::Expose, 0, 0},
      {sdl3(id, SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, 240, 160), Event::Type::Expose, 0, 0},
      {sdl3(id, SDL_EVENT_WINDOW_FOCUS_LOST), Event::Type::FocusLost, 0, 0},
      {sdl3(id + 7, SDL_EVENT_WINDOW_CLOSE_REQUESTED), std::nullopt, 0, 0},  // no such window
  };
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
#endif

TEST(SdlBackend, QuitEndsTheEventsOnlyOnceNoWindowIsOpen) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  SDL_Event quit{};
  quit.type = kQuit;
  Push(quit);
  EXPECT_FALSE(b->pollEvent()) << "a quit is no event of the toolkit's";
  Push(quit);
  Push(KeyEvent(true, w, SDLK_SPACE));
  const auto e = b->waitEvent();
  ASSERT_TRUE(e) << "a quit with a window open ends nothing";
  EXPECT_EQ(e->type, Event::Type::KeyDown);

  b->destroyWindow(w);
  Push(quit);
  EXPECT_FALSE(b->waitEvent());
  EXPECT_FALSE(b->waitEvent());  // and stays ended rather than blocking
}

TEST(SdlBackend, WindowsArePlacedInsideTheClassicFrameAndScaled) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    auto b = OpenDummy(scale);
    const tk::WindowId id = b->createWindow(Options(40, 30));
    SDL_Window* w = WindowOf(id);
    ASSERT_NE(w, nullptr);
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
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

TEST(SdlBackend, PresentCopiesOnlyTheDirtyRectangleAtTheScale) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    auto b = OpenDummy(scale);
    const tk::WindowId id = OpenWindow(*b, 40, 30);
    tk::Surface client = Pattern(40, 30);
    b->present(id, client, client.bounds());
    SDL_Surface* s = WindowSurface(id);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FormatOf(s), SDL_PIXELFORMAT_XRGB8888) << "the dummy driver should give our own layout";
    ASSERT_EQ(s->w, 40 * scale);
    ASSERT_EQ(s->h, 30 * scale);
    // Each logical pixel a block of the scale.
    for (int y = 0; y < 30 * scale; ++y)
      for (int x = 0; x < 40 * scale; ++x)
        ASSERT_EQ(Shown(s, x, y), *client.pixel(x / scale, y / scale)) << x << "," << y;

    // Two changes, one of them outside the dirty rectangle, which must not reach the window.
    const tk::Rect dirty = tk::MakeRect(5, 6, 10, 4);
    client.fill(tk::MakeRect(0, 0, 40, 30), 0x123456);
    b->present(id, client, dirty);
    for (int y = 0; y < 30 * scale; ++y)
      for (int x = 0; x < 40 * scale; ++x) {
        const tk::Pixel want =
            dirty.contains({x / scale, y / scale}) ? 0x123456 : *Pattern(40, 30).pixel(x / scale, y / scale);
        ASSERT_EQ(Shown(s, x, y), want) << x << "," << y;
      }

    // A dirty rectangle reaching past every edge is clipped, not trusted.
    client.fill(client.bounds(), 0xABCDEF);
    b->present(id, client, {-50, -50, 500, 500});
    EXPECT_EQ(Shown(s, 0, 0), 0xABCDEFu);
    EXPECT_EQ(Shown(s, 40 * scale - 1, 30 * scale - 1), 0xABCDEFu);
  }
}

TEST(SdlBackend, PresentAfterAResizeRedrawsTheWholeNewSurface) {
  auto b = OpenDummy();
  const tk::WindowId id = OpenWindow(*b, 40, 30);
  const tk::Surface client = Pattern(40, 30);
  b->present(id, client, client.bounds());
  SDL_SetWindowSize(WindowOf(id), 60, 50);
  // The toolkit has not seen the Resized event yet and presents a small change at the old size.
  b->present(id, client, tk::MakeRect(0, 0, 1, 1));
  SDL_Surface* s = WindowSurface(id);
  ASSERT_EQ(s->w, 60);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Shown(s, x, y), *client.pixel(x, y)) << x << "," << y;
  const tk::Pixel face = kBackground;
  EXPECT_EQ(Shown(s, 59, 0), face);
  EXPECT_EQ(Shown(s, 0, 49), face);
  EXPECT_EQ(Shown(s, 59, 49), face);
  const auto e = b->pollEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::Resized);
}

TEST(SdlBackend, BlitConvertsToOtherWindowSurfaceFormats) {
  const tk::Surface client = Pattern(6, 5);
  for (auto format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_XBGR8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    for (int scale : {1, 3}) {
      SurfacePtr target(NewSurface(6 * scale, 5 * scale, format));
      ASSERT_TRUE(target) << SDL_GetError();
      const tk::Rect changed =
          tk::native::BlitScaled(client, tk::MakeRect(1, 1, 4, 3), scale, tk::sdl::TargetOf(target.get()));
      EXPECT_EQ(changed.left, scale);
      EXPECT_EQ(changed.width(), 4 * scale);
      for (int y = 0; y < 5 * scale; ++y)
        for (int x = 0; x < 6 * scale; ++x) {
          const bool inside = x >= scale && x < 5 * scale && y >= scale && y < 4 * scale;
          ASSERT_EQ(Shown(target.get(), x, y), inside ? *client.pixel(x / scale, y / scale) : 0u)
              << "scale " << scale << " at " << x << "," << y;
        }
    }
  }
}

TEST(SdlBackend, CaptureCanBeTakenAndReleasedAndDiesWithItsWindow) {
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  b->setCapture(w, true);
  b->setCapture(w, false);
  b->setCapture(w, true);
  b->destroyWindow(w);
  b->setCapture(w, false);
  b->setCapture(12345, true);
}

TEST(SdlBackend, AReleaseWithNoWindowReachesOnlyAWindowHoldingTheCapture) {
  // What SDL gives for X11's release outside every window after the pointer left without a system capture.
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  Push(Button(false, 0, 0, 0, SDL_BUTTON_RIGHT));
  EXPECT_FALSE(b->pollEvent());

  b->setCapture(w, true);
  Push(Button(false, 0, 0, 0, SDL_BUTTON_LEFT));
  const auto e = b->pollEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::MouseUp);
  EXPECT_EQ(e->window, w);
  EXPECT_EQ(e->button, MouseButton::Left);
}

TEST(SdlBackend, AWindowlessPressGoesWhereTheQueuedMoveSaysAndOtherwiseNowhere) {
  // X11 after a drag released outside (SDL 3, and SDL 2's interface on it, sdl2-compat): the next press
  // with no window and a stale position, before the move that took the pointer there ("down 3 at 0 70 win
  // 0").
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b);
  Push(Button(true, 0, 0, 70, SDL_BUTTON_RIGHT));
  Push(Motion(w, 12, 9, SDL_BUTTON_RMASK));
  auto e = b->pollEvent();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::MouseDown);
  EXPECT_EQ(e->button, MouseButton::Right);
  EXPECT_EQ(e->window, w);
  EXPECT_EQ(e->x, 12);
  EXPECT_EQ(e->y, 9);
  e = b->pollEvent();  // the move itself
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Event::Type::MouseMove);
  // A windowless release, or a press with no move of ours after it, goes nowhere without a capture.
  Push(Button(false, 0, 0, 70, SDL_BUTTON_RIGHT));
  Push(Button(true, 0, 0, 70, SDL_BUTTON_LEFT));
  EXPECT_FALSE(b->pollEvent());
}

TEST(SdlBackend, MovesClampedToTheEdgeAsThePointerLeavesAreDropped) {
  // What SDL sends, without a system capture, when the pointer leaves across the left edge and, after
  // a release outside, when it re-enters at the clamped point to leave again.
  auto b = OpenDummy();
  const tk::WindowId w = OpenWindow(*b, 40, 30);
  Push(Motion(w, 0, 5, SDL_BUTTON_RMASK));
  Push(WindowEvent(w, Change::PointerLeft));
  Push(WindowEvent(w, Change::PointerEntered));
  Push(Motion(w, 0, 5, 0));
  Push(Motion(w, 12, 5, 0));
  Push(Motion(w, 0, 5, 0));  // a real move to the edge, no longer following a clamp
  const tk::Point expected[] = {{12, 5}, {0, 5}};
  for (tk::Point p : expected) {
    const auto e = b->pollEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, Event::Type::MouseMove);
    EXPECT_EQ((tk::Point{e->x, e->y}), p);
  }
  EXPECT_FALSE(b->pollEvent());
}

TEST(SdlBackend, ModalBoxOpensAndClosesOverItsOwner) {
  // The dummy driver knows no parents: a box opens and closes over its owner all the same (its place
  // above the owner is the end-to-end tests' business).
  auto b = OpenDummy();
  const tk::WindowId owner = OpenWindow(*b);
  tk::WindowOptions options = Options(120, 60);
  options.centred = true;
  options.modal = true;
  options.owner = owner;
  const tk::WindowId box = b->createWindow(options);
  b->showWindow(box);
  EXPECT_FALSE(SDL_GetWindowFlags(WindowOf(box)) & SDL_WINDOW_HIDDEN);
  int x = 0, y = 0;
  SDL_GetWindowPosition(WindowOf(box), &x, &y);
  EXPECT_EQ(x, (1024 - 120) / 2);
  EXPECT_EQ(y, (768 - 60) / 2);
  b->destroyWindow(box);
  EXPECT_EQ(WindowOf(box), nullptr);
  EXPECT_NE(WindowOf(owner), nullptr);
}

TEST(SdlBackend, FailuresToOpenAreExceptionsWithTheReason) {
  EXPECT_THROW(tk::CreateBackend("gdi"), tk::Exception);

  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  unsetenv("TK_SCALE");
  try {
    tk::CreateBackend(kName);
    FAIL() << "opened a back end that does not exist";
  } catch (const tk::Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open a window: ", 0), 0u) << e.what();
    EXPECT_GT(std::string(e.what()).size(), std::string("Cannot open a window: ").size())
        << "no reason given";
  }

  auto open = OpenDummy();
  EXPECT_THROW(tk::CreateBackend(kName), tk::Exception) << "a second session would share SDL with the first";
}

TEST(SdlBackend, ABadTkScaleIsAnExceptionAsTheBackEndOpens) {
  EXPECT_THROW(OpenDummy(0), tk::Exception) << "TK_SCALE=0";
}

TEST(SdlBackend, ScaledWindowsStayOnTheScreen) {
  // The dummy display is 1024 x 768; at 3x a 300 x 200 window laid out at (100, 50) would reach
  // (1212, 819) plus its size.
  auto b = OpenDummy(3);
  const tk::WindowId id = b->createWindow(Options(300, 200));
  int x = 0, y = 0;
  SDL_GetWindowPosition(WindowOf(id), &x, &y);
  EXPECT_EQ(x, 1024 - 4 - 900);
  EXPECT_EQ(y, 768 - 4 - 600);
}

}  // namespace
