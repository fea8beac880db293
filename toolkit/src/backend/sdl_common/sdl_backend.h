// The SDL back end: real windows on X11 or Wayland, drawn with our own pixels where the window system
// takes them (XPutImage, wl_shm: the native parts in backend/native) and through SDL's window surfaces
// elsewhere. One code for SDL 2 and SDL 3; what each SDL does its own way is in its folder (sdl2/, sdl3/).
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/atspi/atspi_bridge.h"
#include "backend/native/display_scale.h"
#include "backend/native/wayland_present.h"
#include "backend/native/window_table.h"
#include "backend/native/x11_present.h"
#include "backend/sdl_common/sdl_events.h"
#include "backend/sdl_common/sdl_include.h"
#include "backend/sdl_common/sdl_session.h"
#include "core/program_identity.h"
#include "ui/backend.h"

namespace tk::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// Our WindowId is SDL's own window id, so events need no second lookup table and a test can reach
// the SDL_Window behind a WindowId with SDL_GetWindowFromID.
//
// Sizes: on Wayland a window is made with SDL's high pixel density, so that its size stays in the
// output's logical units at every output scale while its buffers have the output's pixels. On X11
// sizes are pixels and our own whole factor (TK_SCALE, Xft.dpi) enlarges the window.
//
// How SDL's events become the toolkit's is the event reader's business (sdl_events.h).
//
// Screen readers hear the windows through the AT-SPI bridge (backend/atspi), started when the session
// has one listening: the back end is its host, serving it from the event wait.
class SdlBackend final : public Backend, private atspi::BridgeHost {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  const char* name() const override;  // "sdl2" or "sdl3"
  WindowId createWindow(const WindowOptions& options) override;
  void destroyWindow(WindowId id) override;
  void showWindow(WindowId id) override;
  void present(WindowId id, const Surface& client, const Rect& dirty) override;
  std::optional<Event> waitEvent() override { return events_.wait(); }
  std::optional<Event> pollEvent() override { return events_.poll(); }
  Size screenSize() override;
  void setCapture(WindowId id, bool on) override;
  void tellScreenReaders(WindowId id, const ReaderUpdate& update) override;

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
    bool waylandShown = false;  // SDL 3: what the presenter was last told, that the window is mapped
  };

  friend class EventReader;
  Window* find(WindowId id);
  // atspi::BridgeHost
  void wake() override;
  void activate(WindowId id, const std::string& control) override;
  Rect clientOnScreen(WindowId id) override;
  int pixelScale() override;
  void takeSystemCapture();
  void watchForScreenReaders();
  void openBridgeLate();
  void bridgeLost();

  // Each SDL's own (sdl2/sdl2_backend.cpp, sdl3/sdl3_backend.cpp), beside name() and pixelScale().
  //
  // Starts (or stops) watching the window events SDL sends as it pumps, before the toolkit reads them.
  void watchWindows(bool on);
  // Tells a shown window's Wayland presenter that the window is mapped, once SDL has finished mapping
  // it: as SDL reports it shown (the event) and as the back end shows it.
  void mapped(Window& w);

  VideoSession session_;  // declared first: opened before any window and closed after the last
  std::map<WindowId, Window> windows_;
  int scale_ = 1;
  WindowId captured_ = 0;       // the window the toolkit holds the pointer for
  bool systemCapture_ = false;  // whether SDL agreed: it only captures for the focused window
  // SDL's wl_display on Wayland, watched for the compositor's loss.
  void* waylandDisplay_ = nullptr;
  // SDL's X display on X11, which names the keys' codes for screen readers.
  void* xDisplay_ = nullptr;
  EventReader events_{*this};
  // The screen readers' bridge, or none; declared after the windows, so it goes first.
  std::unique_ptr<atspi::Bridge> a11y_;
  Uint32 a11yWake_ = 0;         // the event type its wake() pushes
  // With no bridge, the watch for a screen reader that starts later, and the event type it pushes.
  std::unique_ptr<atspi::ReaderWatch> readerWatch_;
  Uint32 a11yWanted_ = 0;
  std::map<WindowId, ReaderUpdate> readerState_;  // each window's latest, for a bridge opened later
  WindowId keyboardFocus_ = 0;                    // the window that has the keyboard
  native::PressQueue presses_;  // screen readers' presses, not yet handed to the toolkit
};

// Each SDL's own calls for its windows (sdl2/sdl2_backend.cpp, sdl3/sdl3_backend.cpp).
namespace version {

// What SDL and the window system say about the desktop's pixel density.
native::DesktopDensity AskDesktop(bool x11);
// SDL_CaptureMouse, true when SDL agreed.
bool CaptureMouse(bool on);
// A new event type of our own, or 0 when SDL has none left.
Uint32 RegisterEvent();
// The screen less panels where the window system says, else the whole screen; nothing when SDL cannot tell.
std::optional<Rect> UsableScreen();

// A hidden window of `size` with its client area at `at` (or SDL's centred position), resizable or
// not, and of SDL's high pixel density when `highDensity`; null with SDL_GetError saying why.
SDL_Window* CreateWindow(const std::string& title, Point at, Size size, bool resizable, bool highDensity);
// Puts the program's icon on the window (_NET_WM_ICON on X11), for task bars and switchers.
void SetIcon(SDL_Window* window, const ProgramIcon& icon);
// Keeps `box` above `owner` and modal to it, where the video driver knows how.
void SetModalFor(SDL_Window* box, SDL_Window* owner);
// Gives a shown window the keyboard focus.
void FocusWindow(SDL_Window* window);
// SDL_UpdateWindowSurface, true when it succeeded.
bool UpdateWindowSurface(SDL_Window* window);
// Paints a window surface's background (a colour in our own format) where a new picture will not cover
// it: the picture covers `covered` from the top-left corner.
void PaintBackground(SDL_Surface* target, Size covered, Pixel background);
// Whether SDL would wait forever for the server's word on a window another client destroyed, as it
// destroys it.
bool WaitsOnLostWindows();

}  // namespace version

}  // namespace tk::sdl
