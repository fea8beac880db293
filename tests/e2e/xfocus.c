/* Gives each new top-level window the keyboard focus, and the window mapped before it the focus back
 * when it goes, as a window manager would: for the screen-reader tests, where no window manager runs
 * and a window that never gets the focus is never active. Prints "ready" once it watches the root. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

enum { MAX_WINDOWS = 256 };
static Window mapped[MAX_WINDOWS];
static int count;

/* A window may go between its event and our request: that is no error here. */
static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static void forget(Window w) {
  for (int i = 0; i < count; i++) {
    if (mapped[i] == w) {
      for (int j = i + 1; j < count; j++) mapped[j - 1] = mapped[j];
      count--;
      return;
    }
  }
}

static void focus(Display* d, Window w) {
  XRaiseWindow(d, w);
  XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  XFlush(d);
}

int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xfocus: cannot open display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
      forget(e.xmap.window);
      if (count < MAX_WINDOWS) mapped[count++] = e.xmap.window;
      focus(d, e.xmap.window);
    } else if ((e.type == UnmapNotify && e.xunmap.event == root) ||
               (e.type == DestroyNotify && e.xdestroywindow.event == root)) {
      Window gone = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
      const int was_top = count > 0 && mapped[count - 1] == gone;
      forget(gone);
      if (was_top && count > 0) focus(d, mapped[count - 1]);
    }
  }
}
