// SDL 2's events as the shared event reader reads them (see backend/sdl_common/sdl_events.h).
#include "backend/native/x11_errors.h"
#include "backend/sdl_common/sdl_events.h"

// Last: with X11's own headers come macros (None, KeyPress) that would meet the toolkit's names.
#include <SDL_syswm.h>

namespace tk::sdl {

namespace {

Report::Change ChangeOf(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_CLOSE:
      return Report::Change::Close;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return Report::Change::Resized;
    case SDL_WINDOWEVENT_EXPOSED:
      return Report::Change::Exposed;
    case SDL_WINDOWEVENT_SHOWN:
      return Report::Change::Shown;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return Report::Change::FocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return Report::Change::FocusLost;
    case SDL_WINDOWEVENT_LEAVE:
      return Report::Change::PointerLeft;
    default:
      return Report::Change::Other;
  }
}

// The window an SDL_SYSWMEVENT reports destroyed, or 0 for any other event.
unsigned long DestroyedXWindow(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TK_HAVE_X11)
  if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  return native::DestroyedXWindow(&e.syswm.msg->msg.x11.event);
#else
  (void)e;
  return 0;
#endif
}

}  // namespace

namespace version {

void EnableDropEvents() {
  // SDL 2 sends text only when asked.
  for (Uint32 type : {SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPCOMPLETE})
    SDL_EventState(type, SDL_ENABLE);
}

// SDL_WaitEvent fails with 0 or, from SDL's Wayland driver, -1.
bool WaitEvent(SDL_Event& e) { return SDL_WaitEvent(&e) > 0; }

bool PollEvent(SDL_Event& e) { return SDL_PollEvent(&e) > 0; }

Report Read(const SDL_Event& e) {
  Report r;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      return ReadMove(e.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return ReadButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return ReadKey(e.key, e.type == SDL_KEYDOWN, e.key.keysym.sym, e.key.keysym.mod);
    case SDL_WINDOWEVENT:
      r = ReadWindow(e.window, ChangeOf(e.window.event));
      // SDL 2 tells of a window's new pixels (a new output scale) only with a size change.
      r.pixelsToo = true;
      return r;
    case SDL_DROPBEGIN:
      return ReadDrop(e.drop, Report::Kind::DropBegin, nullptr);
    case SDL_DROPFILE:
      return ReadDrop(e.drop, Report::Kind::DropFile, e.drop.file);
    case SDL_DROPTEXT:
      return ReadDrop(e.drop, Report::Kind::DropText, e.drop.file);
    case SDL_DROPCOMPLETE:
      return ReadDrop(e.drop, Report::Kind::DropComplete, nullptr);
    case SDL_SYSWMEVENT:
      r.xWindow = DestroyedXWindow(e);
      if (r.xWindow != 0) r.kind = Report::Kind::XWindowDestroyed;
      break;
    case SDL_QUIT:
      r.kind = Report::Kind::Quit;
      break;
    default:
      break;
  }
  r.type = e.type;
  return r;
}

Report Take(SDL_Event& e) {
  Report r = Read(e);
  // SDL hands over the text it allocated for a drop; it is ours to free.
  if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) SDL_free(e.drop.file);
  return r;
}

std::pair<Uint32, Uint32> EventTypes(bool moves) {
  return moves ? std::pair<Uint32, Uint32>{SDL_MOUSEMOTION, SDL_MOUSEMOTION}
               : std::pair<Uint32, Uint32>{SDL_FIRSTEVENT, SDL_LASTEVENT};
}

ModifierBits Modifiers() { return {KMOD_SHIFT, KMOD_ALT, KMOD_CTRL}; }

}  // namespace version

}  // namespace tk::sdl
