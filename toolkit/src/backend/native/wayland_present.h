// Presenting the toolkit's client surface through wl_shm buffers of our own on SDL's Wayland surface.
#pragma once
#include <functional>
#include <memory>

#include "core/geometry.h"
#include "raster/surface.h"

namespace tk::native {

// SDL draws on a Wayland window only through GL (SDL 2.26) or a renderer (SDL 3): a GL context, Mesa's
// renderer and a texture as large as the window, for a window that only ever shows a bitmap. SDL
// attaches no buffer of its own to the window's wl_surface (SDL 3 a null one as it first commits), so
// we attach ours, as the X11 path puts the client area with XPutImage on SDL's window; SDL keeps the
// window, its decorations, input and events. Both SDL back ends use this one presenter.
//
// SDL owns the surface's scale: it sets the buffer scale (or, at a fractional output scale, a viewport
// whose source is the window's size in pixels) and we follow the window's size in pixels exactly, as
// SDL reports it, since a buffer of another size is a protocol error. At a whole device factor each logical pixel is a whole
// block; at a fractional one (1.5) each device pixel shows the client pixel under its centre, so
// every logical pixel is a block of one or two device pixels each way, never a blend: what SDL's GL
// framebuffer shows with its nearest-pixel stretching.
class WaylandPresenter {
 public:
  // The window's size as SDL has it: in pixels, which our buffers must match, and in the units its
  // sizes and pointer positions are given in (the output's logical units).
  struct Sizes {
    Size pixels;
    Size units;
  };
  using SizesOf = std::function<Sizes()>;

  // For SDL's `surface` (a wl_surface) on `display` (its wl_display); `sizes` reads the window's
  // current sizes. Nothing when either is missing or the compositor offers no wl_shm; the caller then
  // draws through SDL's framebuffer. `scale` is the toolkit's own factor (TK_SCALE) and `background`
  // fills what the client surface does not cover.
  static std::unique_ptr<WaylandPresenter> For(void* display, void* surface, SizesOf sizes, Pixel background,
                                               int scale);

  struct State;  // the Wayland objects, kept out of this header with the protocol's
  explicit WaylandPresenter(std::unique_ptr<State> state);
  ~WaylandPresenter();
  WaylandPresenter(const WaylandPresenter&) = delete;
  WaylandPresenter& operator=(const WaylandPresenter&) = delete;

  // Draws `area` of `client` (with whatever the buffer drawn into missed since it was last used) and,
  // while the window is shown, attaches and commits it. Waits for the compositor to release a buffer
  // when all are in use.
  void put(const Surface& client, const Rect& area);

  // SDL attaches no buffer on hide and show (libdecor's re-map included): while hidden nothing is
  // attached; shown again, the last picture drawn goes to the surface when it still fits the window.
  void setShown(bool shown);

  // Commits the surface with the buffer it already has, so that what SDL and libdecor have set on it
  // since (an acknowledged configure, the decorations' subsurfaces and their new pictures) takes
  // effect: all of it waits for a commit of this surface, and SDL makes none of its own.
  void commitState();

  // Whether the window's size in pixels is no longer what the last picture was drawn at (the output's
  // scale changed, or the window moved to an output of another scale): it needs a whole new picture.
  bool outgrown() const;

 private:
  std::unique_ptr<State> state_;
};

// From now on libwayland's own report of a lost connection is kept for the line below rather than
// printed beside it. Call once SDL has opened its Wayland connection.
void EndProgramOnLostCompositor();

// Ends the program with status 1 and one line naming the Wayland display when `display` (a
// wl_display) has lost its connection: the compositor ended, or closed the connection over an error.
// Does nothing while the connection is sound or `display` is null.
void EndProgramIfCompositorLost(void* display);

}  // namespace tk::native
