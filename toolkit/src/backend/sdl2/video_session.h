// SDL's video subsystem, held open with the hints a desktop program of ours wants.
#pragma once

namespace tk::sdl {

// Holds SDL's video subsystem open for its lifetime. SDL_Quit rather than SDL_QuitSubSystem, because
// the hints we set and the event watch belong to the whole library, not to the subsystem.
class VideoSession {
 public:
  VideoSession();  // throws tk::Exception naming SDL's reason when there is no display
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;

  // Whether SDL drives a Wayland compositor, where windows present through our own wl_shm buffers
  // (or SDL's GL framebuffer) and take their first picture only once shown.
  bool wayland() const { return wayland_; }
  // Whether SDL drives an X server.
  bool x11() const { return x11_; }

 private:
  bool wayland_ = false;
  bool x11_ = false;
};

}  // namespace tk::sdl
