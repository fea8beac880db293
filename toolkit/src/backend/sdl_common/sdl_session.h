// SDL's video subsystem, held open with the hints a desktop program of ours wants.
#pragma once
#include "backend/native/video_driver.h"

namespace tk::sdl {

// Holds SDL's video subsystem open for its lifetime, with the X11 and Wayland watches of the shared
// native parts (backend/native) in place. SDL_Quit rather than SDL_QuitSubSystem, because the hints we
// set and the event watch belong to the whole library, not to the subsystem.
class VideoSession {
 public:
  VideoSession();  // throws tk::Exception naming SDL's reason when there is no display
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;

  // Whether SDL drives a Wayland compositor, where windows present through our own wl_shm buffers
  // (or SDL's framebuffer) and take their first picture only once shown.
  bool wayland() const { return wayland_; }
  // Whether SDL drives an X server.
  bool x11() const { return x11_; }

 private:
  bool wayland_ = false;
  bool x11_ = false;
};

// Each SDL's own (sdl2/sdl2_session.cpp, sdl3/sdl3_session.cpp).
namespace version {
// Hands SDL the video driver, has the X events the native parts watch (x11_errors.h) passed to them,
// and starts SDL's video; false, with SDL_GetError saying why, when it cannot.
bool StartVideo(const native::VideoDriverChoice& driver);
// SDL_Quit, and takes back what StartVideo set up.
void StopVideo();
}  // namespace version

}  // namespace tk::sdl
