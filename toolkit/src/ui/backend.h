// The back-end interface the ui layer drives: windows, pixels, events, capture. Back ends
// implement it and are listed in the back-end registry (backend/backends.cpp), where the
// application finds them by name.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "raster/surface.h"
#include "ui/reader_update.h"
#include "ui/keys.h"  // tk::Key

namespace tk {

using WindowId = int;

enum class MouseButton { Left, Right, Middle };

// Shift-state bits, as the handlers receive them.
enum ShiftBits : unsigned {
  kShift = 1u << 0,
  kAlt = 1u << 1,
  kCtrl = 1u << 2,
  kLeftHeld = 1u << 3,
  kRightHeld = 1u << 4,
  kMiddleHeld = 1u << 5,
  kDouble = 1u << 6,
  kTouch = 1u << 7,  // the pointer is a finger or a pen on a touch screen (the browser's pointer type)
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
    Expose,        // the display lost the window's pixels: present everything again
    FocusLost,
    Drop,      // files (or text) were dropped on the window: `dropped`, `droppedText`
    Activate,  // a screen reader pressed the control named `target` (a button)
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
  // A drop: the local paths of the files dropped, or, when `droppedText`, the one text dropped.
  std::vector<std::string> dropped;
  bool droppedText = false;
  // An activation: the name of the control pressed, as the window's description gave it.
  std::string target;
};

// The classic sizeable frame a form's outer geometry counts: 4 pixels each side and a 19-pixel
// caption above the client area.
inline constexpr int kFrameSide = 4;
inline constexpr int kCaptionHeight = 19;

struct WindowOptions {
  std::string title;
  // Outer frame position on the screen (the client area lies kFrameSide and kFrameSide +
  // kCaptionHeight inside it); ignored when `centred`.
  int left = 0;
  int top = 0;
  bool centred = false;
  Size client;  // logical client size
  bool resizable = true;
  bool modal = false;  // a modal box: the backend keeps it above its owner
  WindowId owner = 0;
  // What the window shows where no client pixels have been presented yet (after a resize).
  Pixel background = kWhitePixel;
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
  // display went away, or a headless queue ran dry.
  virtual std::optional<Event> waitEvent() = 0;
  // The next event if one is pending, without waiting.
  virtual std::optional<Event> pollEvent() = 0;

  virtual Size screenSize() = 0;
  // Takes or releases the display's pointer capture for a window, so that pointer reports
  // keep arriving while the pointer is outside it.
  virtual void setCapture(WindowId id, bool on) = 0;

  // What changed in the window for screen readers, as its screen-reader model worked it out: the
  // parts, the focus and what to announce, after whatever is being said now. A back end that serves
  // no screen reader ignores it.
  virtual void tellScreenReaders(WindowId, const ReaderUpdate&) {}
};

// One back end as the registry lists it: everything the toolkit knows a back end by.
struct BackendEntry {
  const char* name;
  std::unique_ptr<Backend> (*create)();
  // The one opened when TK_BACKEND is unset; a registry has exactly one.
  bool isDefault = false;
  // What --help says of it after its name, in brackets (none for the default, which says so).
  const char* help = nullptr;
  // Whether message boxes also write their text to standard error (no screen shows them).
  bool echoesBoxes = false;
  // The lines --help adds for the settings only this back end reads, or none.
  const char* settings = nullptr;
};

// Every back end built in, in the order an error and --help name them. The back-end layer defines
// the list (backend/backends.cpp, or backend/web/web_backends.cpp in the browser build); a new back
// end adds its entry there and nowhere else.
std::span<const BackendEntry> RegisteredBackends();

// The registered back end called `name`; anything else throws tk::Exception (never a silent fallback).
const BackendEntry& FindBackend(std::string_view name);
const BackendEntry& DefaultBackend();
std::unique_ptr<Backend> CreateBackend(std::string_view name);

}  // namespace tk
