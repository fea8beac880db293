// SDL 3's events as the shared event reader reads them (see backend/sdl_common/sdl_events.h).
#include "backend/sdl_common/sdl_events.h"

namespace tk::sdl {

namespace {

Report::Change ChangeOf(Uint32 type) {
  switch (type) {
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
      return Report::Change::Close;
    case SDL_EVENT_WINDOW_RESIZED:
      return Report::Change::Resized;
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
      return Report::Change::PixelsChanged;
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
      return Report::Change::ScaleChanged;
    case SDL_EVENT_WINDOW_EXPOSED:
      return Report::Change::Exposed;
    case SDL_EVENT_WINDOW_SHOWN:
      return Report::Change::Shown;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
      return Report::Change::FocusGained;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      return Report::Change::FocusLost;
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
      return Report::Change::PointerLeft;
    default:
      return Report::Change::Other;
  }
}

}  // namespace

namespace version {

void EnableDropEvents() {
  for (Uint32 type :
       {SDL_EVENT_DROP_BEGIN, SDL_EVENT_DROP_FILE, SDL_EVENT_DROP_TEXT, SDL_EVENT_DROP_COMPLETE})
    SDL_SetEventEnabled(type, true);
}

bool WaitEvent(SDL_Event& e) { return SDL_WaitEvent(&e); }

// SDL 3 ends each round of polling at a mark it queues as it pumps: an event queued after that mark
// (pushed since) is read by the next round, started here once.
bool PollEvent(SDL_Event& e) {
  return SDL_PollEvent(&e) || (SDL_HasEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST) && SDL_PollEvent(&e));
}

// Positions are floats in the window's units.
Report Read(const SDL_Event& e) {
  Report r;
  if (e.type >= SDL_EVENT_WINDOW_FIRST && e.type <= SDL_EVENT_WINDOW_LAST)
    return ReadWindow(e.window, ChangeOf(e.type));
  switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION:
      return ReadMove(e.motion);
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
      return ReadButton(e.button, e.button.down);
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
      return ReadKey(e.key, e.key.down, e.key.key, e.key.mod);
    case SDL_EVENT_DROP_BEGIN:
      return ReadDrop(e.drop, Report::Kind::DropBegin, nullptr);
    case SDL_EVENT_DROP_FILE:
      return ReadDrop(e.drop, Report::Kind::DropFile, e.drop.data);
    case SDL_EVENT_DROP_TEXT:
      return ReadDrop(e.drop, Report::Kind::DropText, e.drop.data);
    case SDL_EVENT_DROP_COMPLETE:
      return ReadDrop(e.drop, Report::Kind::DropComplete, nullptr);
    case SDL_EVENT_QUIT:
      r.kind = Report::Kind::Quit;
      break;
    default:
      break;
  }
  r.type = e.type;
  return r;
}

// SDL 3 keeps what it hands over with an event (a drop's text): it is valid until the next event is read.
Report Take(SDL_Event& e) { return Read(e); }

std::pair<Uint32, Uint32> EventTypes(bool moves) {
  return moves ? std::pair<Uint32, Uint32>{SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_MOTION}
               : std::pair<Uint32, Uint32>{SDL_EVENT_FIRST, SDL_EVENT_LAST};
}

ModifierBits Modifiers() { return {SDL_KMOD_SHIFT, SDL_KMOD_ALT, SDL_KMOD_CTRL}; }

}  // namespace version

}  // namespace tk::sdl
