// Opening SDL's video subsystem with the hints a desktop program of ours wants.
#include "backend/sdl2/video_session.h"

#include <SDL.h>

#include "backend/native/video_driver.h"
#include "backend/native/wayland_present.h"
#include "backend/native/x11_errors.h"
#include "backend/sdl2/sdl2_native.h"
#include "core/error.h"
#include "core/translation.h"

namespace tk::sdl {

namespace {
using native::ChooseVideoDriver;
using native::DescribeDisplay;
using native::EndProgramOnLostCompositor;
using native::EndProgramOnLostDisplay;
using native::InstallXErrorFilters;
using native::ReadVideoEnvironment;
using native::RestoreDefaultXErrors;
using native::VideoDriverChoice;
// SDL_Quit tears down the whole library, so two sessions alive at once would pull it from under each other.
bool open = false;
}  // namespace

VideoSession::VideoSession() {
  if (open) throw Exception("The SDL 2 back end is already open in this program");
  const VideoDriverChoice driver = ChooseVideoDriver(ReadVideoEnvironment());
  // Our own choice beats SDL_VIDEODRIVER, so TK_VIDEO can override a session's setting.
  if (driver.ours) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.name.c_str(), SDL_HINT_OVERRIDE);
  // Plain SDL_SetHint from here on: an SDL_* environment variable of the same name still wins, for
  // experiments. Software window surfaces where the driver has them: the accelerated framebuffer loads
  // GL and LLVM for a window that only ever shows a bitmap (about 10x the memory and twice the
  // start-up time). SDL's Wayland driver has no software surface, so there SDL's framebuffer is the GL
  // one, used only where our own wl_shm buffers are not (TK_SDL_FRAMEBUFFER=1, no wl_shm).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, driver.name == "wayland" ? "1" : "0");
  // The toolkit applies its own capture rules; SDL's automatic capture would leak reports past them.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Ctrl+C and SIGTERM must end the program, not become an SDL_QUIT that the windows ignore.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Each window's close control is a request to that window; the last one closing is no special case.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Desktop windows, not games: leave the screensaver and the compositor alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Before SDL_Init: SDL keeps the handler it finds and puts it back as it closes its displays, which
  // is when the stale wake-up's error arrives.
  InstallXErrorFilters();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const std::string reason = SDL_GetError();
    SDL_Quit();
    RestoreDefaultXErrors();
    const std::string display = driver.ours ? DescribeDisplay(driver.name) : "";
    throw Exception(Format(Tr("Cannot open a window: {1}"), {display.empty() ? reason : display + " (" + reason + ")"}));
  }
  EndProgramOnLostDisplay();
  // A window destroyed by another client is seen by its DestroyNotify, which SDL itself ignores.
  ReceiveXEvents();
  open = true;
  const char* current = SDL_GetCurrentVideoDriver();
  wayland_ = current != nullptr && std::string(current) == "wayland";
  x11_ = current != nullptr && std::string(current) == "x11";
  if (wayland_) EndProgramOnLostCompositor();
}

VideoSession::~VideoSession() {
  SDL_Quit();
  RestoreDefaultXErrors();
  open = false;
}

}  // namespace tk::sdl
