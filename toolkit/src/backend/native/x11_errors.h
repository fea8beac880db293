// How the SDL back ends meet trouble on an X11 connection: harmless errors SDL can raise, windows
// destroyed by another client, and the display going away. Xlib's side only; each back end finds its
// windows' ids and SDL's X events its own way.
#pragma once
#include <optional>

namespace tk::native {

// Installs an X error handler that drops two kinds of error and passes every other to the handler it
// replaces. Call before SDL_Init, because SDL puts back the handler it found there before it closes
// its connections. Without Xlib these do nothing.
//
// - SDL's X11 driver wakes its event wait by sending an event to one of our windows over a second
//   connection. When that window is destroyed on the main connection just then, the server may handle
//   the destruction first and answer the wake-up with BadWindow, which Xlib's default handler turns
//   into exit(1) (a few closes in a hundred under Xvfb).
// - A window of ours destroyed by another client (`xdotool windowclose`, a crashed window manager's
//   kill) turns every later request SDL makes on it into BadWindow or BadDrawable. Those are dropped
//   and the window is marked lost, so the back end can close it the way the user's close would.
void InstallXErrorFilters();
// Puts back the handler InstallXErrorFilters replaced; call after SDL_Quit.
void RestoreDefaultXErrors();

// From now on a lost display connection (the X server ended or was killed) ends the program at once
// with status 1 and one line on standard error naming the display and the cause. Xlib's own handler
// would call exit(), whose exit-time destructors then call into SDL on the dead connection and can
// spin or report the loss twice. Call after SDL_Init: SDL may set its own handler there.
void EndProgramOnLostDisplay();

// Ends the program with status 1 and one line, as on the display's loss, saying that another client
// destroyed a window of ours: for an SDL that would wait forever on such a window as it closes it.
[[noreturn]] void EndProgramOnDestroyedWindow();

// The X window ids of our windows. Errors about a window that is not ours are never dropped.
void WatchXWindow(unsigned long xid);
// Marks a watched window as destroyed by someone else (SDL passed on its DestroyNotify).
void NoteXWindowDestroyed(unsigned long xid);
// Whether a watched window was destroyed by someone else since the last call; reports each loss once.
bool TakeXWindowLoss(unsigned long xid);
// Stops watching a window we destroyed ourselves; errors about it that are still on the way stay dropped.
void ForgetXWindow(unsigned long xid);

// A button press as the X server reported it: the window it was in and the place there, in pixels.
struct XPress {
  unsigned long window = 0;
  int x = 0;
  int y = 0;
  int button = 0;
};
// Notes the press an X event (an XEvent: a core ButtonPress, or XInput 2's with its data read) reports;
// other events change nothing. For a window system library that hands on a press without its window.
void NoteXPress(const void* xevent);
// The last press noted, when it was of `button` (1 left, 2 middle, 3 right); each is given out once.
std::optional<XPress> TakeXPress(int button);

// The window an X event (an XEvent) reports destroyed (its DestroyNotify), or 0 for any other event.
unsigned long DestroyedXWindow(const void* xevent);

}  // namespace tk::native
