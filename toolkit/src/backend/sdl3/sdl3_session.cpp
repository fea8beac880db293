// What opening SDL 3's video subsystem takes of SDL 3's own (see backend/sdl_common/sdl_session.h).
#include "backend/native/x11_errors.h"
#include "backend/sdl_common/sdl_include.h"
#include "backend/sdl_common/sdl_session.h"

namespace tk::sdl {

namespace {

// SDL's own log says, among other things, that a display went away, beside our one line about it; what
// SDL has to say about a failure reaches us through SDL_GetError.
void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

// A window of ours destroyed by another client is seen by its DestroyNotify, which SDL passes by:
// noted before SDL reads the event, so the window is closed as the user's close would. Button presses
// are noted with the window and place the server gave them, which SDL may not pass on (x11_errors.h).
bool SDLCALL WatchXEvent(void*, XEvent* event) {
  native::NoteXPress(event);
  if (const unsigned long xid = native::DestroyedXWindow(event)) native::NoteXWindowDestroyed(xid);
  return true;
}

}  // namespace

bool version::StartVideo(const native::VideoDriverChoice& driver) {
  // Our own choice beats SDL_VIDEO_DRIVER, so TK_VIDEO can override a session's setting; SDL 2's
  // SDL_VIDEODRIVER, which SDL 3 no longer reads, is passed on as a plain hint.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, driver.name.c_str(),
                          driver.ours ? SDL_HINT_OVERRIDE : SDL_HINT_NORMAL);
  SDL_SetLogOutputFunction(Quiet, nullptr);
  SDL_SetX11EventHook(WatchXEvent, nullptr);
  return SDL_Init(SDL_INIT_VIDEO);
}

void version::StopVideo() {
  SDL_Quit();
  SDL_SetX11EventHook(nullptr, nullptr);
  SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
}

}  // namespace tk::sdl
