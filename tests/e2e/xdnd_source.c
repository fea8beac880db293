/* Drops files or text on the window under a screen point by XDND, as a file manager's drag would. */
/* Usage: xdnd_source X Y FILE...      offers the files as text/uri-list (file:// URIs)
 *        xdnd_source --text TEXT X Y  offers TEXT as text/plain;charset=utf-8 and text/plain
 * Exit status: 0 the target took the drop, 1 it refused or did not answer in time (or an X error),
 * 2 usage, or no window that takes drops lies under (X, Y). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

/* The newest protocol version we speak. */
#define XDND_VERSION 5
/* How long each answer of the target may take: long enough for a loaded test machine. */
#define ANSWER_SECONDS 5

static Display* dpy;
static Window source;
static Window target;
static Atom aAware, aEnter, aPosition, aStatus, aLeave, aDrop, aFinished, aSelection, aTypeList, aActionCopy,
    aTargets;
static Atom types[3];
static int typeCount;
static const char* payload;
static size_t payloadLength;

static void die(int status, const char* message) {
  fprintf(stderr, "xdnd_source: %s\n", message);
  exit(status);
}

/* A window that vanishes halfway is a failed drop, not a crash. */
static int onXError(Display* d, XErrorEvent* e) {
  char text[256];
  XGetErrorText(d, e->error_code, text, sizeof text);
  fprintf(stderr, "xdnd_source: X error: %s (request %d)\n", text, e->request_code);
  exit(1);
}

/* RFC 3986 unreserved characters and the path separator stay as they are; every other byte is
 * escaped, so spaces, '%', '#' and non-ASCII names survive the trip. */
static void appendUri(char** out, size_t* length, size_t* room, const char* path) {
  static const char hex[] = "0123456789ABCDEF";
  const size_t need = strlen("file://") + 3 * strlen(path) + 3;
  if (*length + need > *room) {
    *room = (*length + need) * 2;
    *out = realloc(*out, *room);
    if (!*out) die(1, "out of memory");
  }
  *length += (size_t)sprintf(*out + *length, "file://");
  for (const unsigned char* p = (const unsigned char*)path; *p; ++p) {
    const int plain = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
                      strchr("-._~/", *p) != NULL;
    if (plain) {
      (*out)[(*length)++] = (char)*p;
    } else {
      (*out)[(*length)++] = '%';
      (*out)[(*length)++] = hex[*p >> 4];
      (*out)[(*length)++] = hex[*p & 15];
    }
  }
  /* text/uri-list lines end in CR LF. */
  (*out)[(*length)++] = '\r';
  (*out)[(*length)++] = '\n';
  (*out)[*length] = '\0';
}

/* The list the target will get: each file as an absolute path, without resolving links, as a file
 * manager shows it. */
static void buildUriList(int count, char** files) {
  char* out = NULL;
  size_t length = 0, room = 0;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) die(1, "cannot read the current folder");
  for (int i = 0; i < count; ++i) {
    if (files[i][0] == '/') {
      appendUri(&out, &length, &room, files[i]);
    } else {
      char* full = malloc(strlen(cwd) + strlen(files[i]) + 2);
      if (!full) die(1, "out of memory");
      sprintf(full, "%s/%s", cwd, files[i]);
      appendUri(&out, &length, &room, full);
      free(full);
    }
  }
  payload = out;
  payloadLength = length;
}

static int parseCoordinate(const char* text, int* value) {
  char* end;
  errno = 0;
  const long v = strtol(text, &end, 10);
  if (errno || *end || end == text || v < 0 || v > 32767) return 0;
  *value = (int)v;
  return 1;
}

/* A server timestamp: the time of a property change on our own window. Selection ownership and the
 * target's request for the data are both judged by it, so CurrentTime would invite races. */
static Time serverTime(void) {
  unsigned char nothing = 0;
  XEvent e;
  XChangeProperty(dpy, source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
  XWindowEvent(dpy, source, PropertyChangeMask, &e);
  return e.xproperty.time;
}

/* The XDND version a window announces, or -1 when it takes no drops. */
static int awareVersion(Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  int version = -1;
  if (XGetWindowProperty(dpy, w, aAware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_ATOM && format == 32 && count == 1)
    version = (int)((Atom*)data)[0];
  if (data) XFree(data);
  return version;
}

/* From the root down through the windows that hold the point, the first one that takes drops: the
 * top level, perhaps below a window manager's frame. */
static Window findTarget(int x, int y, int* version) {
  const Window root = DefaultRootWindow(dpy);
  Window w = root;
  for (;;) {
    int cx, cy;
    Window child = None;
    if (!XTranslateCoordinates(dpy, root, w, x, y, &cx, &cy, &child) || child == None) return None;
    w = child;
    if ((*version = awareVersion(w)) >= 0) return w;
  }
}

static void sendToTarget(Atom type, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)source;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &e);
  XFlush(dpy);
}

/* Hands the data over in the form asked for; anything else is declined with property None. */
static void serveRequest(const XSelectionRequestEvent* r) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = dpy;
  reply.xselection.requestor = r->requestor;
  reply.xselection.selection = r->selection;
  reply.xselection.target = r->target;
  reply.xselection.time = r->time;
  reply.xselection.property = None;
  /* Clients older than ICCCM 2 name no property: the target's name is used for it. */
  const Atom property = r->property != None ? r->property : r->target;
  int offered = 0;
  for (int i = 0; i < typeCount; ++i) offered |= r->target == types[i];
  if (r->selection == aSelection && r->target == aTargets) {
    Atom list[4] = {aTargets, types[0], types[1], types[2]};
    XChangeProperty(dpy, r->requestor, property, XA_ATOM, 32, PropModeReplace, (unsigned char*)list,
                    1 + typeCount);
    reply.xselection.property = property;
  } else if (r->selection == aSelection && offered) {
    XChangeProperty(dpy, r->requestor, property, r->target, 8, PropModeReplace, (const unsigned char*)payload,
                    (int)payloadLength);
    reply.xselection.property = property;
  }
  XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
  XFlush(dpy);
}

/* Waits for the target's client message of the given type, serving requests for the data meanwhile.
 * Returns 0 on timeout. */
static int waitForMessage(Atom type, XClientMessageEvent* out) {
  struct timeval deadline, now;
  gettimeofday(&deadline, NULL);
  deadline.tv_sec += ANSWER_SECONDS;
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == SelectionRequest) {
        serveRequest(&e.xselectionrequest);
      } else if (e.type == ClientMessage && e.xclient.message_type == type &&
                 (Window)e.xclient.data.l[0] == target) {
        *out = e.xclient;
        return 1;
      }
    }
    gettimeofday(&now, NULL);
    if (!timercmp(&now, &deadline, <)) return 0;
    struct timeval left;
    timersub(&deadline, &now, &left);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(dpy), &fds);
    select(ConnectionNumber(dpy) + 1, &fds, NULL, NULL, &left);
  }
}

static void usage(void) {
  fprintf(stderr, "usage: xdnd_source X Y FILE...\n       xdnd_source --text TEXT X Y\n");
  exit(2);
}

int main(int argc, char** argv) {
  int x, y;
  const int text = argc >= 2 && strcmp(argv[1], "--text") == 0;
  if (text) {
    if (argc != 5 || !parseCoordinate(argv[3], &x) || !parseCoordinate(argv[4], &y)) usage();
  } else if (argc < 4 || !parseCoordinate(argv[1], &x) || !parseCoordinate(argv[2], &y)) {
    usage();
  }

  dpy = XOpenDisplay(NULL);
  if (!dpy) die(1, "cannot open the display");
  XSetErrorHandler(onXError);
  aAware = XInternAtom(dpy, "XdndAware", False);
  aEnter = XInternAtom(dpy, "XdndEnter", False);
  aPosition = XInternAtom(dpy, "XdndPosition", False);
  aStatus = XInternAtom(dpy, "XdndStatus", False);
  aLeave = XInternAtom(dpy, "XdndLeave", False);
  aDrop = XInternAtom(dpy, "XdndDrop", False);
  aFinished = XInternAtom(dpy, "XdndFinished", False);
  aSelection = XInternAtom(dpy, "XdndSelection", False);
  aTypeList = XInternAtom(dpy, "XdndTypeList", False);
  aActionCopy = XInternAtom(dpy, "XdndActionCopy", False);
  aTargets = XInternAtom(dpy, "TARGETS", False);
  if (text) {
    types[typeCount++] = XInternAtom(dpy, "text/plain;charset=utf-8", False);
    types[typeCount++] = XInternAtom(dpy, "text/plain", False);
    payload = argv[2];
    payloadLength = strlen(argv[2]);
  } else {
    types[typeCount++] = XInternAtom(dpy, "text/uri-list", False);
    buildUriList(argc - 3, argv + 3);
  }

  /* The drag's own window: never shown, but the one the selection and the target's answers belong to. */
  XSetWindowAttributes attributes;
  attributes.event_mask = PropertyChangeMask;
  source = XCreateWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                         CopyFromParent, CWEventMask, &attributes);
  /* Targets that read the list whatever the count find it too. */
  XChangeProperty(dpy, source, aTypeList, XA_ATOM, 32, PropModeReplace, (unsigned char*)types, typeCount);
  const Time time = serverTime();
  XSetSelectionOwner(dpy, aSelection, source, time);
  if (XGetSelectionOwner(dpy, aSelection) != source) die(1, "could not take the XdndSelection");

  int theirs = -1;
  target = findTarget(x, y, &theirs);
  if (target == None) {
    fprintf(stderr, "xdnd_source: no window at (%d, %d) takes drops (none there carries XdndAware)\n", x, y);
    return 2;
  }
  const int version = theirs < XDND_VERSION ? theirs : XDND_VERSION;

  sendToTarget(aEnter, ((long)version << 24) | (typeCount > 3 ? 1 : 0), (long)types[0],
               typeCount > 1 ? (long)types[1] : None, typeCount > 2 ? (long)types[2] : None);
  sendToTarget(aPosition, 0, ((long)x << 16) | y, (long)time, (long)aActionCopy);
  XClientMessageEvent answer;
  if (!waitForMessage(aStatus, &answer)) {
    sendToTarget(aLeave, 0, 0, 0, 0);
    fprintf(stderr, "xdnd_source: window 0x%lx did not answer the drag within %d s\n", target,
            ANSWER_SECONDS);
    return 1;
  }
  if (!(answer.data.l[1] & 1)) {
    sendToTarget(aLeave, 0, 0, 0, 0);
    fprintf(stderr, "xdnd_source: window 0x%lx refused the drop\n", target);
    return 1;
  }

  sendToTarget(aDrop, 0, (long)time, 0, 0);
  if (!waitForMessage(aFinished, &answer)) {
    fprintf(stderr, "xdnd_source: window 0x%lx did not finish the drop within %d s\n", target,
            ANSWER_SECONDS);
    return 1;
  }
  /* Before version 5 the target cannot say it failed. */
  if (version >= 5 && !(answer.data.l[1] & 1)) {
    fprintf(stderr, "xdnd_source: window 0x%lx says the drop failed\n", target);
    return 1;
  }
  XDestroyWindow(dpy, source);
  XCloseDisplay(dpy);
  return 0;
}
