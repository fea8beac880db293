// Turning SDL's events into the toolkit's: logical coordinates, shift bits, and only what the toolkit
// uses. One code for SDL 2 and SDL 3, on SDL's events as each SDL reads its own (sdl2/, sdl3/).
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "backend/sdl_common/sdl_include.h"
#include "ui/backend.h"

namespace tk::sdl {

class SdlBackend;

// One SDL event in the terms SDL 2 and SDL 3 share: what the event reader decides on.
struct Report {
  enum class Kind {
    Other,
    MouseMove,
    MouseButton,
    Key,
    Window,
    DropBegin,
    DropFile,
    DropText,
    DropComplete,
    Quit,
    XWindowDestroyed
  };
  // What a window event says of its window.
  enum class Change {
    Other,
    Close,
    Resized,
    PixelsChanged,
    ScaleChanged,
    Exposed,
    Shown,
    FocusGained,
    FocusLost,
    PointerLeft
  };

  Kind kind = Kind::Other;
  Uint32 type = 0;      // SDL's own event type, for the events the back end registers itself
  WindowId window = 0;  // the window it is for; 0 for none
  // Mouse: the pixel the pointer is in, in the window's units (SDL 3's float positions floored); for a
  // move the mask of the buttons held, for a press or release its own button's mask beside the button
  // (SDL_BUTTON_LEFT...) and the clicks it makes.
  Point at;
  Uint32 buttons = 0;
  Uint8 button = 0;
  int clicks = 0;
  bool down = false;  // a press, or a key going down (its repeats too)
  // Key: SDL's key code and SDL's modifier bits held with it.
  SDL_Keycode sym = 0;
  unsigned mods = 0;
  // Window: what changed, and for a resize the new size in the window's units. SDL 2 has no event of
  // its own for a window's new pixels (a new output scale): its resize stands for that too.
  Change change = Change::Other;
  int width = 0;
  int height = 0;
  bool pixelsToo = false;
  std::string item;           // DropFile, DropText: the file's path or the text
  unsigned long xWindow = 0;  // XWindowDestroyed: the X window another client destroyed (SDL 2)
};

// The event decisions: a held key's auto-repeats arrive as further KeyDowns (as the handlers expect from
// a held key) and its release as one KeyUp. Closing a window gives that window a CloseRequest and
// nothing else; SDL's quit event only means "no more events" once no window is open. Mouse reports are
// passed on as they come, outside the window too (X11's release that ends an implicit grab included):
// routing and capture rules live in the toolkit. Positions are in the window's units, floored (SDL 3's
// floats): a pixel is the one the pointer is in, left of and above the window too (-0.5 is -1). Only
// what SDL invents is held back or corrected: moves clamped to the edge of a window the pointer has
// left, and reports it could not give a window.
//
// `wait` is where the program sleeps; anything else that must be served while it does (a second
// connection, a screen reader's bus) is hooked in there.
class EventReader {
 public:
  // Reads events for `windows`, whose windows, scale and capture it consults.
  explicit EventReader(SdlBackend& windows);

  // Backend::waitEvent and Backend::pollEvent.
  std::optional<Event> wait();
  std::optional<Event> poll();

 private:
  std::optional<Event> translate(const Report& e);
  std::optional<Event> lostWindow();
  std::optional<Event> activation();
  std::optional<Event> translateWindowEvent(const Report& e);
  std::optional<Event> translateDrop(const Report& e);
  unsigned shiftBits(unsigned mods) const;
  bool isClampedMove(const Report& e);
  std::optional<Event> placeWindowless(Event e, bool press);
  Point logical(Point units) const;

  SdlBackend& backend_;
  Uint32 held_ = 0;             // SDL button mask as of the last mouse event translated
  WindowId clampedWindow_ = 0;  // where SDL last clamped a move that left a window, and to what point
  Point clampedAt_;
  bool gone_ = false;  // SDL's quit event arrived with no window open
  // The drop being read: SDL gives its files one event each, between a begin and a complete.
  std::optional<Event> drop_;
};

// SDL's events as far as SDL 2 and SDL 3 lay them out alike, for each SDL's own Read below: what
// the two name apart comes as arguments.
Report ReadMove(const SDL_MouseMotionEvent& e);
Report ReadButton(const SDL_MouseButtonEvent& e, bool down);
Report ReadKey(const SDL_KeyboardEvent& e, bool down, SDL_Keycode sym, unsigned mods);
Report ReadWindow(const SDL_WindowEvent& e, Report::Change change);
// `item` is the file's path or the text of a DropFile or DropText, null for the others.
Report ReadDrop(const SDL_DropEvent& e, Report::Kind kind, const char* item);

// Each SDL's own reading of its events (sdl2/sdl2_events.cpp, sdl3/sdl3_events.cpp).
namespace version {

// Has SDL send the drop events: files or text, between a begin and a complete.
void EnableDropEvents();
// SDL_WaitEvent and SDL_PollEvent: true when they gave an event, which is then read with Take.
bool WaitEvent(SDL_Event& e);
bool PollEvent(SDL_Event& e);
// Reads an event: the event types and the fields each SDL names its own way.
Report Read(const SDL_Event& e);
// Reads an event taken from SDL's queue, and gives back what SDL handed over with it.
Report Take(SDL_Event& e);
// The first and last of SDL's event types: of all of them, or of the moves.
std::pair<Uint32, Uint32> EventTypes(bool moves);
// SDL's modifier bits for Shift, Alt and Ctrl.
struct ModifierBits {
  unsigned shift = 0;
  unsigned alt = 0;
  unsigned ctrl = 0;
};
ModifierBits Modifiers();

}  // namespace version

}  // namespace tk::sdl
