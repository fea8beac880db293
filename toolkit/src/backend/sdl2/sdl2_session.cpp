// What opening SDL 2's video subsystem takes of SDL 2's own (see backend/sdl_common/sdl_session.h).
#include <cstring>

#include "backend/sdl_common/sdl_include.h"
#include "backend/sdl_common/sdl_session.h"

namespace tk::sdl {

bool version::StartVideo(const native::VideoDriverChoice& driver) {
  // Our own choice beats SDL_VIDEODRIVER, so TK_VIDEO can override a session's setting.
  if (driver.ours) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.name.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  // A window destroyed by another client is seen by its DestroyNotify, which SDL itself ignores: SDL is
  // asked to pass on the X events it reads (as SDL_SYSWMEVENT), when its video driver is X11.
  const char* current = SDL_GetCurrentVideoDriver();
  if (current != nullptr && std::strcmp(current, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

void version::StopVideo() { SDL_Quit(); }

}  // namespace tk::sdl
