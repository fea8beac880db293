// The narrow interface between the toolkit and a window system: windows, pixels, events, capture.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/geometry.h"
#include "raster/surface.h"

namespace tk {

using WindowId = int;

enum class MouseButton { Left, Right, Middle };
enum class Key { Other, Enter, Space, Escape, Tab };

// Shift-state bits, as the handlers receive them.
enum ShiftBits : unsigned {
  kShift = 1u << 0,
  kAlt = 1u << 1,
  kCtrl = 1u << 2,
  kLeftHeld = 1u << 3,
  kRightHeld = 1u << 4,
  kMiddleHeld = 1u << 5,
  kDouble = 1u << 6,
};

struct Event {
  enum class Type {
    MouseDown,
    MouseUp,
    MouseMove,
    KeyDown,
    KeyUp,
    CloseRequest,  // the user asked the window to close
    Resized,       // client area changed to width x height (logical pixels)
    Expose,        // the window system lost the window's pixels: present everything again
    FocusLost,
  };
  Type type = Type::MouseMove;
  WindowId window = 0;
  // Pointer position in the window's client area, in logical pixels; may lie outside it.
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::Left;
  unsigned shift = 0;  // ShiftBits held at the time of the event
  Key key = Key::Other;
  int width = 0;
  int height = 0;
};

struct WindowOptions {
  std::string title;
  // Outer frame position on the screen; ignored when `centred`.
  int left = 0;
  int top = 0;
  bool centred = false;
  Size client;  // logical client size
  bool resizable = true;
  bool modal = false;  // a modal box: the backend keeps it above its owner
  WindowId owner = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;

  virtual WindowId createWindow(const WindowOptions& options) = 0;
  virtual void destroyWindow(WindowId id) = 0;
  // Makes the window visible (once its first picture has been presented).
  virtual void showWindow(WindowId id) = 0;
  // `client` is the window's whole logical client area; only `dirty` needs to reach the screen.
  virtual void present(WindowId id, const Surface& client, const Rect& dirty) = 0;

  // Waits for the next event (no polling). Returns nothing when there will be no more events: the
  // window system went away, or a headless queue ran dry.
  virtual std::optional<Event> waitEvent() = 0;
  // The next event if one is pending, without waiting.
  virtual std::optional<Event> pollEvent() = 0;

  virtual Size screenSize() = 0;
  // Takes or releases the window system's pointer capture for a window, so that pointer reports
  // keep arriving while the pointer is outside it.
  virtual void setCapture(WindowId id, bool on) = 0;
};

// "sdl2" or "headless" ("web" and "headless" in the browser build); anything else throws
// tk::Exception (never a silent fallback).
std::unique_ptr<Backend> CreateBackend(const std::string& name);
std::unique_ptr<Backend> CreateSdl2Backend();
std::unique_ptr<Backend> CreateHeadlessBackend();
std::unique_ptr<Backend> CreateWebBackend();

}  // namespace tk
