// Presenting straight from the toolkit's client surface to an X11 window at scale 1.
#pragma once
#include <memory>

#include "core/geometry.h"
#include "raster/surface.h"

namespace tk::native {

// SDL's window framebuffer would be a second copy of every window's pixels (an XShm segment as large
// as the window, filled from the client surface at each present). On X11 our 0x00RRGGBB pixels are
// already what a 24-bit window of the usual visual takes, so at scale 1 they go to the server directly and
// SDL never makes a framebuffer.
class X11Presenter {
 public:
  // For the X window `window` on `display` (an Xlib Display, SDL's connection). Nothing when either is
  // missing or the window's visual does not hold our pixel format; the caller then draws through SDL's
  // framebuffer. `background` fills what the client surface does not cover (the server paints it as
  // the window grows).
  static std::unique_ptr<X11Presenter> For(void* display, unsigned long window, Pixel background);

  // Xlib's handles, kept opaque so that X11's headers stay out of the back end's other files.
  X11Presenter(void* display, unsigned long window, void* visual, void* gc)
      : display_(display), window_(window), visual_(visual), gc_(gc) {}
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Sends `area` of `client` to the same place in the window.
  void put(const Surface& client, const Rect& area);

 private:
  void* display_;
  unsigned long window_;
  void* visual_;
  void* gc_;
};

// Gives the X window `window` on `display` the keyboard focus, when it is viewable (else the server
// would refuse with an error).
void FocusXWindow(void* display, unsigned long window);

}  // namespace tk::native
