// Screen readers on the desktop: a back end's windows on the session's accessibility bus (AT-SPI),
// through ATK and its AT-SPI bridge, loaded only when a screen reader may listen.
//
// The bridge lives in a module of its own (tk_atspi.so, beside the program in a build, installed in
// lib/desktop-trio/<program>/), so that a program run without a screen reader loads none of ATK, GLib
// or the bridge: Open asks the session bus first and loads the module only when the accessibility bus
// is enabled.
//
// A back end hooks it in at six points, all on its own thread:
//   1. Open() once, after its video is up; keep the pointer (nullptr: no screen reader, do nothing more).
//   2. windowCreated / windowDestroyed / windowFocused as its windows come, go and take the keyboard.
//   3. Backend::tellScreenReaders passed on as it comes.
//   4. beforeWait() just before it sleeps for input; and when its BridgeHost::wake() is answered (an
//      event of its own in its queue), dispatch() on its thread.
//   5. BridgeHost::activate: a screen reader's press, to be returned as an Event::Activate.
//   6. key() for each key pressed or released, before the toolkit sees it.
// The bus is served from the back end's own wait: a thread of the bridge sleeps on the bus's file
// descriptors and only calls wake() when one is readable, so an idle program wakes no more than before.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "ui/backend.h"

namespace tk::atspi {

// A key pressed or released in one of the back end's windows, as screen readers take it: an X keysym,
// the keyboard's own code for the key (0 where the window system does not say), X's modifier bits
// (1 Shift, 2 Lock, 4 Control, 8 Alt, 16 Num Lock, 64 Super), what it types or else its keysym's name,
// and when, in milliseconds.
struct KeyReport {
  bool press = true;
  unsigned keysym = 0;
  unsigned keycode = 0;
  unsigned modifiers = 0;
  std::string text;
  unsigned time = 0;
};

// What the bridge asks of the back end.
class BridgeHost {
 public:
  virtual ~BridgeHost() = default;
  // Called from the bridge's own thread: make the back end's wait return soon and call
  // Bridge::dispatch on the back end's thread (SDL_PushEvent of an event type of its own).
  virtual void wake() = 0;
  // A screen reader pressed `control` of window `id`: an Event::Activate to hand to the toolkit.
  virtual void activate(WindowId id, const std::string& control) = 0;
  // The window's client area on the screen in physical pixels (its place is 0, 0 where the window
  // system does not say, as on Wayland), and physical pixels per logical pixel.
  virtual Rect clientOnScreen(WindowId id) = 0;
  virtual int pixelScale() = 0;
};

class Bridge {
 public:
  // The bridge, started, when a screen reader may listen; nullptr otherwise, with nothing loaded.
  // NO_AT_BRIDGE=1 or TK_ATSPI=0 turn it off, TK_ATSPI=1 turns it on whenever an accessibility bus
  // can be reached; otherwise it starts when the session bus's org.a11y.Bus says IsEnabled or
  // ScreenReaderEnabled. `program` names the application on the bus.
  static std::unique_ptr<Bridge> Open(BridgeHost& host, const std::string& program);

  virtual ~Bridge() = default;
  // A window made (a modal box is an alert) and gone; whether it has the keyboard focus.
  virtual void windowCreated(WindowId id, const std::string& title, bool modal) = 0;
  virtual void windowDestroyed(WindowId id) = 0;
  virtual void windowFocused(WindowId id, bool focused) = 0;
  // Backend::tellScreenReaders: what changed, as the window's screen-reader model worked it out.
  virtual void tell(WindowId id, const ReaderUpdate& update) = 0;
  // A key, before the toolkit sees it: screen readers hear it (their key echo, their own commands), and
  // true says one took it for itself, so that the window never sees it.
  virtual bool key(const KeyReport& key) = 0;
  // Before the back end sleeps: serves what is ready and hands the bus's descriptors to the watch.
  virtual void beforeWait() = 0;
  // After BridgeHost::wake(): serves the bus (method calls of screen readers, timeouts).
  virtual void dispatch() = 0;
  // Whether the accessibility bus went away: the back end then lets the bridge go and watches for a
  // screen reader again, which opens a new one on the bus there is then.
  virtual bool lost() const = 0;
};

// The watch for a screen reader that starts while the program runs (or comes back after its bus was
// lost): `wanted` is called, once, on the watch's own thread, when the session says one may listen;
// the back end then opens the bridge. Nothing (nullptr) where no session bus answers or screen readers
// are turned off (NO_AT_BRIDGE=1, TK_ATSPI=0).
class ReaderWatch {
 public:
  static std::unique_ptr<ReaderWatch> Start(std::function<void()> wanted);
  virtual ~ReaderWatch() = default;
};

// What the module exports: makes the started bridge, or nullptr when no accessibility bus answers.
using CreateBridgeFunction = Bridge* (*)(BridgeHost& host, const char* program);
inline constexpr const char* kCreateBridgeSymbol = "tk_atspi_create_bridge";
inline constexpr const char* kModuleFile = "tk_atspi.so";

}  // namespace tk::atspi
