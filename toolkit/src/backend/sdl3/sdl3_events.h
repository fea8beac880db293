// Turning SDL 3's events into the toolkit's for the SDL3 back end: logical coordinates, shift bits,
// and only what the toolkit uses.
#pragma once
#include <SDL3/SDL.h>

#include <optional>

#include "ui/backend.h"

namespace tk::sdl3 {

class Sdl3Backend;

// The event decisions, as on SDL 2: a held key's auto-repeats arrive as further KeyDowns and its
// release as one KeyUp. Closing a window gives that window a CloseRequest and nothing else;
// SDL_EVENT_QUIT only means "no more events" once no window is open. Mouse reports are passed on as
// they come, outside the window too: routing and capture rules live in the toolkit. Positions are
// SDL 3's floats in the window's units, floored: a pixel is the one the pointer is in, left of and
// above the window too (-0.5 is -1). Only what SDL invents is held back or corrected: moves clamped
// to the edge of a window the pointer has left, and reports it could not give a window.
//
// `wait` is where the program sleeps; anything else that must be served while it does (a second
// connection, a screen reader's bus) is hooked in there.
class EventReader {
 public:
  explicit EventReader(Sdl3Backend& windows);

  // Backend::waitEvent and Backend::pollEvent.
  std::optional<Event> wait();
  std::optional<Event> poll();

 private:
  std::optional<Event> translate(const SDL_Event& e);
  std::optional<Event> lostWindow();
  std::optional<Event> activation();
  std::optional<Event> translateWindowEvent(const SDL_WindowEvent& e);
  std::optional<Event> translateDrop(const SDL_DropEvent& e);
  unsigned shiftBits(SDL_Keymod mods) const;
  bool isClampedMove(const SDL_Event& e);
  std::optional<Event> placeWindowless(Event e, bool press);
  Point logical(float x, float y) const;

  Sdl3Backend& backend_;
  SDL_MouseButtonFlags held_ = 0;  // SDL button mask as of the last mouse event translated
  WindowId clampedWindow_ = 0;     // where SDL last clamped a move that left a window, and to what point
  Point clampedAt_;
  bool gone_ = false;  // SDL_EVENT_QUIT arrived with no window open
  // The drop being read: SDL gives its files one event each, between a begin and a complete.
  std::optional<Event> drop_;
};

}  // namespace tk::sdl3
