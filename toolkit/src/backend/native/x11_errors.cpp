// The X11 error and I/O error handlers of the SDL back ends (see x11_errors.h).
#include "backend/native/x11_errors.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef TK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XInput2.h>
#endif

namespace tk::native {

namespace {

struct WatchedWindow {
  unsigned long xid = 0;
  bool ours = false;  // still open on our side; false once we destroyed it ourselves
  bool gone = false;  // destroyed by someone else
  bool lost = false;  // gone, and not yet reported
};

// Plain arrays, so they outlive every exit-time destructor: SDL_Quit, which reads the last errors as it
// closes the display, runs in one. Xlib may call the error handler from whichever thread made the request.
constexpr int kWatchedMax = 64;
std::mutex watchedMutex;
std::array<WatchedWindow, kWatchedMax> watched;

WatchedWindow* FindWatched(unsigned long xid) {
  for (WatchedWindow& w : watched)
    if (w.xid == xid) return &w;
  return nullptr;
}

// An unused slot, or else one of a window we closed long ago (dozens of windows later).
WatchedWindow* FindFree() {
  if (WatchedWindow* w = FindWatched(0)) return w;
  const auto it =
      std::find_if(watched.begin(), watched.end(), [](const WatchedWindow& w) { return !w.ours; });
  return it == watched.end() ? nullptr : &*it;
}

}  // namespace

void WatchXWindow(unsigned long xid) {
  if (xid == 0) return;
  std::lock_guard lock(watchedMutex);
  WatchedWindow* slot = FindWatched(xid);  // the server may reuse the id of a window of ours long gone
  if (slot == nullptr) slot = FindFree();
  if (slot != nullptr) *slot = {xid, true, false, false};
}

void NoteXWindowDestroyed(unsigned long xid) {
  std::lock_guard lock(watchedMutex);
  if (WatchedWindow* w = FindWatched(xid); w != nullptr && w->ours && !w->gone) w->gone = w->lost = true;
}

bool TakeXWindowLoss(unsigned long xid) {
  std::lock_guard lock(watchedMutex);
  WatchedWindow* w = FindWatched(xid);
  if (w == nullptr || !w->lost) return false;
  w->lost = false;
  return true;
}

void EndProgramOnDestroyedWindow() {
  const char* name = std::getenv("DISPLAY");
  std::fflush(stdout);
  std::fprintf(stderr, "%s: another client destroyed the window on the X display \"%s\"\n",
               program_invocation_short_name, name != nullptr ? name : "");
  // Not exit(): its exit-time destructors would close the window SDL cannot close.
  _exit(1);
}

void ForgetXWindow(unsigned long xid) {
  std::lock_guard lock(watchedMutex);
  // Stays known while the slot is not needed: requests we made on it may still be on the way, and a
  // window that someone destroyed just as we did answers them with errors.
  if (WatchedWindow* w = FindWatched(xid); w != nullptr && xid != 0) w->ours = w->lost = false;
}

#ifdef TK_HAVE_X11
namespace {

bool installed = false;
XErrorHandler replaced = nullptr;

// Whether an error names a window of ours (open, or destroyed by us with requests still on the way).
// Our window ids are never BadWindow or BadDrawable while the window exists, so such an error means
// someone else destroyed it.
bool DropWindowGone(const XErrorEvent& error) {
  if (error.error_code != BadWindow && error.error_code != BadDrawable) return false;
  std::lock_guard lock(watchedMutex);
  WatchedWindow* w = error.resourceid != 0 ? FindWatched(error.resourceid) : nullptr;
  if (w == nullptr) return false;
  if (w->ours && !w->gone) w->gone = w->lost = true;
  return true;
}

int FilterErrors(Display* display, XErrorEvent* error) {
  // The toolkit sends no X events itself, and SDL sends them only to its own windows and the root, which
  // never goes away: a BadWindow here is a wake-up that reached a window already destroyed.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  if (DropWindowGone(*error)) return 0;
  return replaced ? replaced(display, error) : 0;
}

[[noreturn]] int EndOnLostDisplay(Display* display) {
  const int cause = errno;
  const char* name = display != nullptr ? DisplayString(display) : "";
  std::fflush(stdout);
  // EPIPE, ECONNRESET or end of file (errno untouched, often 0 or EAGAIN): the server closed our connection.
  if (cause == EPIPE || cause == ECONNRESET || cause == 0 || cause == EAGAIN) {
    std::fprintf(stderr, "%s: the X display \"%s\" went away (the X server ended or closed the connection)\n",
                 program_invocation_short_name, name);
  } else {
    std::fprintf(stderr, "%s: lost the connection to the X display \"%s\": %s\n",
                 program_invocation_short_name, name, std::strerror(cause));
  }
  // Not exit(): its exit-time destructors would close windows over the dead connection.
  _exit(1);
}

}  // namespace

void InstallXErrorFilters() {
  if (installed) return;
  replaced = XSetErrorHandler(FilterErrors);
  installed = true;
}

void RestoreDefaultXErrors() {
  if (!installed) return;
  XSetErrorHandler(replaced);
  installed = false;
}

void EndProgramOnLostDisplay() { XSetIOErrorHandler(EndOnLostDisplay); }

namespace {
std::optional<XPress> lastPress;
}  // namespace

void NoteXPress(const void* xevent) {
  const auto* x = static_cast<const XEvent*>(xevent);
  if (x == nullptr) return;
  if (x->type == ButtonPress) {
    lastPress = XPress{x->xbutton.window, x->xbutton.x, x->xbutton.y, static_cast<int>(x->xbutton.button)};
  } else if (x->type == GenericEvent && x->xcookie.evtype == XI_ButtonPress && x->xcookie.data != nullptr) {
    const auto* d = static_cast<const XIDeviceEvent*>(x->xcookie.data);
    lastPress = XPress{d->event, static_cast<int>(std::floor(d->event_x)), static_cast<int>(std::floor(d->event_y)), d->detail};
  }
}

std::optional<XPress> TakeXPress(int button) {
  std::optional<XPress> out;
  if (lastPress && lastPress->button == button) out = lastPress;
  lastPress.reset();
  return out;
}

unsigned long DestroyedXWindow(const void* xevent) {
  const auto* x = static_cast<const XEvent*>(xevent);
  return x != nullptr && x->type == DestroyNotify ? x->xdestroywindow.window : 0;
}
#else
void InstallXErrorFilters() {}
void RestoreDefaultXErrors() {}
void EndProgramOnLostDisplay() {}
unsigned long DestroyedXWindow(const void*) { return 0; }
void NoteXPress(const void*) {}
std::optional<XPress> TakeXPress(int) { return std::nullopt; }
#endif

}  // namespace tk::native
