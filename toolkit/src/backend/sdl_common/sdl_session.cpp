// Opening SDL's video subsystem with the hints a desktop program of ours wants.
#include "backend/sdl_common/sdl_session.h"

#include <string>

#include "backend/native/wayland_present.h"
#include "backend/native/x11_errors.h"
#include "backend/sdl_common/sdl_include.h"
#include "core/error.h"
#include "core/translation.h"

namespace tk::sdl {

namespace {
// SDL_Quit tears down the whole library, so two sessions alive at once would pull it from under each other.
bool open = false;
}  // namespace

VideoSession::VideoSession() {
  if (open)
    throw Exception("The SDL " + std::to_string(SDL_MAJOR_VERSION) +
                    " back end is already open in this program");
  const native::VideoDriverChoice driver = native::ChooseVideoDriver(native::ReadVideoEnvironment());
  // Plain SDL_SetHint here (the driver is StartVideo's): an SDL_* environment variable of the same name
  // still wins, for experiments. Software window surfaces where the driver has them (X11): the
  // accelerated framebuffer loads GL and LLVM for a window that only ever shows a bitmap (about 10x
  // the memory and twice the start-up time). SDL's Wayland driver has no software surface, so there
  // SDL's framebuffer is the accelerated one, used only where our own wl_shm buffers are not
  // (TK_SDL_FRAMEBUFFER=1, no wl_shm).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, driver.name == "wayland" ? "1" : "0");
  // The toolkit applies its own capture rules; SDL's automatic capture would leak reports past them.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Ctrl+C and SIGTERM must end the program, not become a quit event that the windows ignore.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Each window's close control is a request to that window; the last one closing is no special case.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Desktop windows, not games: leave the screensaver and the compositor alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Before SDL_Init: SDL keeps the handler it finds and puts it back as it closes its displays, which
  // is when the stale wake-up's error arrives.
  native::InstallXErrorFilters();
  if (!version::StartVideo(driver)) {
    const std::string reason = SDL_GetError();
    version::StopVideo();
    native::RestoreDefaultXErrors();
    const std::string display = driver.ours ? native::DescribeDisplay(driver.name) : "";
    throw Exception(
        Format(Tr("Cannot open a window: {1}"), {display.empty() ? reason : display + " (" + reason + ")"}));
  }
  native::EndProgramOnLostDisplay();
  open = true;
  const char* current = SDL_GetCurrentVideoDriver();
  wayland_ = current != nullptr && std::string(current) == "wayland";
  x11_ = current != nullptr && std::string(current) == "x11";
  if (wayland_) native::EndProgramOnLostCompositor();
}

VideoSession::~VideoSession() {
  version::StopVideo();
  native::RestoreDefaultXErrors();
  open = false;
}

}  // namespace tk::sdl
