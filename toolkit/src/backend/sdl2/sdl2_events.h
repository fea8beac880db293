// Turning SDL's events into the toolkit's for the SDL2 back end: logical coordinates, shift bits,
// and only what the toolkit uses.
#pragma once
#include <SDL.h>

#include <optional>

#include "ui/backend.h"

namespace tk::sdl {

class Sdl2Backend;

// The event decisions: a held key's auto-repeats arrive as further KeyDowns (as the handlers expect from
// a held key) and its release as one KeyUp. Closing a window gives that window a CloseRequest and
// nothing else; SDL_QUIT only means "no more events" once no window is open. Mouse reports are passed
// on as they come, outside the window too (X11's release that ends an implicit grab included):
// routing and capture rules live in the toolkit. Only what SDL invents is held back or corrected:
// moves clamped to the edge of a window the pointer has left, and reports it could not give a window.
class EventReader {
 public:
  // Reads events for `windows`, whose windows, scale and capture it consults.
  explicit EventReader(Sdl2Backend& windows);

  // Backend::waitEvent and Backend::pollEvent.
  std::optional<Event> wait();
  std::optional<Event> poll();

 private:
  std::optional<Event> translate(const SDL_Event& e);
  std::optional<Event> lostWindow();
  std::optional<Event> activation();
  std::optional<Event> translateWindowEvent(const SDL_WindowEvent& e);
  std::optional<Event> translateDrop(const SDL_DropEvent& e);
  unsigned shiftBits(Uint16 mods) const;
  bool isClampedMove(const SDL_Event& e);
  std::optional<Event> placeForCapture(Event e);

  Sdl2Backend& backend_;
  Uint32 held_ = 0;             // SDL button mask as of the last mouse event translated
  WindowId clampedWindow_ = 0;  // where SDL last clamped a move that left a window, and to what point
  Point clampedAt_;
  bool gone_ = false;  // SDL_QUIT arrived with no window open
  // The drop being read: SDL gives its files one event each, between a begin and a complete.
  std::optional<Event> drop_;
};

}  // namespace tk::sdl
