// SDL 3's video subsystem, held open with the hints a desktop program of ours wants.
#pragma once

namespace tk::sdl3 {

// Holds SDL's video subsystem open for its lifetime, with the X11 and Wayland watches of the shared
// native parts (backend/native) in place.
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

}  // namespace tk::sdl3
