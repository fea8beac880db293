// The SDL 3 back end: real windows on X11 or Wayland, drawn with our own pixels where the window
// system takes them (XPutImage, wl_shm: the native parts shared with the SDL2 back end) and through
// SDL's window surfaces elsewhere.
#pragma once
#include <SDL3/SDL.h>

#include <map>
#include <memory>

#include "backend/atspi/atspi_bridge.h"
#include "backend/native/wayland_present.h"
#include "backend/native/window_table.h"
#include "backend/native/x11_present.h"
#include "backend/sdl3/sdl3_events.h"
#include "backend/sdl3/sdl3_session.h"
#include "ui/backend.h"

namespace tk::sdl3 {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// Our WindowId is SDL's own window id, so events need no second lookup table and a test can reach
// the SDL_Window behind a WindowId with SDL_GetWindowFromID.
//
// Sizes: on Wayland a window is made with SDL's high pixel density, so that its size stays in the
// output's logical units at every output scale while its buffers have the output's pixels (SDL tells
// of a new scale with SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, and the next picture fills them anew). On
// X11 sizes are pixels and our own whole factor (TK_SCALE, Xft.dpi) enlarges the window, as on SDL 2.
//
// How SDL's events become the toolkit's is the event reader's business (sdl3_events.h).
//
// Screen readers hear the windows through the AT-SPI bridge (backend/atspi), started when the session
// has one listening: the back end is its host, serving it from the event wait.
class Sdl3Backend final : public Backend, private atspi::BridgeHost {
 public:
  Sdl3Backend();
  ~Sdl3Backend() override;
  Sdl3Backend(const Sdl3Backend&) = delete;
  Sdl3Backend& operator=(const Sdl3Backend&) = delete;

  const char* name() const override { return "sdl3"; }
  WindowId createWindow(const WindowOptions& options) override;
  void destroyWindow(WindowId id) override;
  void showWindow(WindowId id) override;
  void present(WindowId id, const Surface& client, const Rect& dirty) override;
  std::optional<Event> waitEvent() override { return events_.wait(); }
  std::optional<Event> pollEvent() override { return events_.poll(); }
  Size screenSize() override;
  void setCapture(WindowId id, bool on) override;
  void describe(WindowId id, const std::vector<AccessiblePart>& parts) override;
  void announce(WindowId id, const std::string& text) override;

  // Our own factor (TK_SCALE, Xft.dpi on X11) of device units per logical pixel, each way.
  int scale() const { return scale_; }

 private:
  struct Window {
    WindowPtr handle;
    WindowOptions options;
    Size logical;  // the client size the toolkit last heard of
    // SDL frees and rebuilds a window's surface when the window changes size; the new one holds
    // nothing of ours, so the next present must cover all of it.
    bool surfaceStale = true;
    Size surfaceSize;
    unsigned long xid = 0;   // the X window behind it, 0 on other video drivers
    bool lost = false;       // destroyed by another client
    bool closeSent = false;  // the CloseRequest standing for that went out
    // At scale 1 on X11, what presents in place of SDL's framebuffer (see native/x11_present.h).
    std::unique_ptr<native::X11Presenter> direct;
    // On Wayland, what presents in place of SDL's framebuffer (see native/wayland_present.h).
    std::unique_ptr<native::WaylandPresenter> onWayland;
    bool waylandShown = false;  // what the presenter was last told: the window is mapped
  };

  friend class EventReader;
  Window* find(WindowId id);
  // atspi::BridgeHost
  void wake() override;
  void activate(WindowId id, const std::string& control) override;
  Rect clientOnScreen(WindowId id) override;
  int pixelScale() override;
  void takeSystemCapture();
  void mapped(Window& w);
  static bool SDLCALL watchEvents(void* self, SDL_Event* e);

  VideoSession session_;  // declared first: opened before any window and closed after the last
  std::map<WindowId, Window> windows_;
  int scale_ = 1;
  WindowId captured_ = 0;       // the window the toolkit holds the pointer for
  bool systemCapture_ = false;  // whether SDL agreed: it only captures for the focused window
  // SDL's wl_display on Wayland, watched for the compositor's loss.
  void* waylandDisplay_ = nullptr;
  EventReader events_{*this};
  // The screen readers' bridge, or none; declared after the windows, so it goes first.
  std::unique_ptr<atspi::Bridge> a11y_;
  Uint32 a11yWake_ = 0;            // the event type its wake() pushes
  native::PressQueue presses_;  // screen readers' presses, not yet handed to the toolkit
};

}  // namespace tk::sdl3
