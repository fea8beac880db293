// Owning wrappers for the SDL objects the back end holds, so every exit path gives them back.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

namespace tk::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Holds SDL's video subsystem open for its lifetime. SDL_Quit rather than SDL_QuitSubSystem, because
// the hints we set and the event watch belong to the whole library, not to the subsystem.
class VideoSession {
 public:
  VideoSession();  // throws tk::Exception naming SDL's reason when there is no display
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;

  // Whether SDL drives a Wayland compositor, where windows draw through SDL's GL framebuffer and only
  // a window already shown can be given its first picture.
  bool wayland() const { return wayland_; }

 private:
  bool wayland_ = false;
};

}  // namespace tk::sdl
