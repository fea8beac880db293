// Opening SDL 3's video subsystem with the hints a desktop program of ours wants.
#include "backend/sdl3/sdl3_session.h"

#include <SDL3/SDL.h>

#include <string>

#include "backend/native/video_driver.h"
#include "backend/native/wayland_present.h"
#include "backend/native/x11_errors.h"
#include "core/error.h"
#include "core/translation.h"

namespace tk::sdl3 {

namespace {

// SDL_Quit tears down the whole library, so two sessions alive at once would pull it from under each other.
bool open = false;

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

VideoSession::VideoSession() {
  if (open) throw Exception("The SDL 3 back end is already open in this program");
  const native::VideoDriverChoice driver = native::ChooseVideoDriver(native::ReadVideoEnvironment());
  // Our own choice beats SDL_VIDEO_DRIVER, so TK_VIDEO can override a session's setting; SDL 2's
  // SDL_VIDEODRIVER, which SDL 3 no longer reads, is passed on as a plain hint.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, driver.name.c_str(),
                          driver.ours ? SDL_HINT_OVERRIDE : SDL_HINT_NORMAL);
  // Plain SDL_SetHint from here on: an SDL_* environment variable of the same name still wins, for
  // experiments. Software window surfaces where the driver has them (X11): the accelerated
  // framebuffer loads GL for a window that only ever shows a bitmap. On Wayland our own wl_shm buffers
  // take the place of SDL's framebuffer, which is used only with TK_SDL_FRAMEBUFFER=1 or no wl_shm.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, driver.name == "wayland" ? "1" : "0");
  // The toolkit applies its own capture rules; SDL's automatic capture would leak reports past them.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Ctrl+C and SIGTERM must end the program, not become an SDL_EVENT_QUIT that the windows ignore.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Each window's close control is a request to that window; the last one closing is no special case.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Desktop windows, not games: leave the screensaver and the compositor alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetLogOutputFunction(Quiet, nullptr);
  // Before SDL_Init: SDL keeps the handler it finds and puts it back as it closes its displays.
  native::InstallXErrorFilters();
  SDL_SetX11EventHook(WatchXEvent, nullptr);
  if (!SDL_Init(SDL_INIT_VIDEO)) {
    const std::string reason = SDL_GetError();
    SDL_Quit();
    SDL_SetX11EventHook(nullptr, nullptr);
    native::RestoreDefaultXErrors();
    const std::string display = driver.ours ? native::DescribeDisplay(driver.name) : "";
    throw Exception(Format(Tr("Cannot open a window: {1}"), {display.empty() ? reason : display + " (" + reason + ")"}));
  }
  native::EndProgramOnLostDisplay();
  open = true;
  const char* current = SDL_GetCurrentVideoDriver();
  wayland_ = current != nullptr && std::string(current) == "wayland";
  x11_ = current != nullptr && std::string(current) == "x11";
  if (wayland_) native::EndProgramOnLostCompositor();
}

VideoSession::~VideoSession() {
  SDL_Quit();
  SDL_SetX11EventHook(nullptr, nullptr);
  native::RestoreDefaultXErrors();
  SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
  open = false;
}

}  // namespace tk::sdl3
