// XPutImage from the client surface's own memory (see x11_present.h).
#include "backend/native/x11_present.h"

#include <bit>

#ifdef TK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace tk::native {

#ifdef TK_HAVE_X11
std::unique_ptr<X11Presenter> X11Presenter::For(void* connection, unsigned long window, Pixel background) {
  auto* display = static_cast<Display*>(connection);
  if (display == nullptr || window == 0) return nullptr;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return nullptr;
  const Visual* v = attributes.visual;
  // 24 bits, red in the high byte, in the byte order of this machine: our pixels exactly. (Xvfb's
  // default visual is DirectColor; its colormap then applies to these pixels as to SDL's.)
  const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (attributes.depth != 24 || (v->c_class != TrueColor && v->c_class != DirectColor) ||
      v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF ||
      ImageByteOrder(display) != hostOrder)
    return nullptr;
  GC gc = XCreateGC(display, window, 0, nullptr);
  if (gc == nullptr) return nullptr;
  XSetWindowBackground(display, window, background);
  return std::make_unique<X11Presenter>(display, window, attributes.visual, gc);
}

X11Presenter::~X11Presenter() { XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_)); }

void X11Presenter::put(const Surface& client, const Rect& area) {
  const Rect a = Intersect(area, client.bounds());
  if (a.empty()) return;
  auto* display = static_cast<Display*>(display_);
  // The image only lends the surface's memory to XPutImage, which has sent it by the time it returns.
  XImage* image = XCreateImage(display, static_cast<Visual*>(visual_), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<Pixel*>(client.data())), client.width(),
                               client.height(), 32, client.width() * static_cast<int>(sizeof(Pixel)));
  if (image == nullptr) return;
  if (image->bits_per_pixel == 32)
    XPutImage(display, window_, static_cast<GC>(gc_), image, a.left, a.top, a.left, a.top, a.width(),
              a.height());
  image->data = nullptr;
  XDestroyImage(image);
  XFlush(display);
}

void FocusXWindow(void* connection, unsigned long window) {
  auto* display = static_cast<Display*>(connection);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XFlush(display);
}
#else
void FocusXWindow(void*, unsigned long) {}
std::unique_ptr<X11Presenter> X11Presenter::For(void*, unsigned long, Pixel) { return nullptr; }
X11Presenter::~X11Presenter() = default;
void X11Presenter::put(const Surface&, const Rect&) {}
#endif

}  // namespace tk::native
