/* The end-to-end tests' pointer on a wlroots compositor: one virtual pointer device, driven by commands
 * read from standard input, one a line:
 *   move X Y     pointer to pixel (X, Y) of the output layout
 *   down B       press button B (1 left, 2 middle, 3 right, as xdotool counts them)
 *   up B         release button B
 * Each command ends a pointer frame and waits until the compositor has handled it, then prints "ok"
 * (or "error: ..." for a line it cannot read). Usage: wl_pointer WIDTH HEIGHT, the layout's size. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "virtual-pointer-v1-client-protocol.h"

enum { kBtnLeft = 0x110, kBtnRight = 0x111, kBtnMiddle = 0x112 };

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
  (void)data;
  if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface,
                               version < 2 ? version : 2);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int linux_button(long b) {
  switch (b) {
    case 1:
      return kBtnLeft;
    case 2:
      return kBtnMiddle;
    case 3:
      return kBtnRight;
    default:
      return -1;
  }
}

/* Reads a whole number from *s, moving past it; fails on anything else. */
static int read_number(char** s, long* out) {
  char* end = NULL;
  errno = 0;
  long v = strtol(*s, &end, 10);
  if (end == *s || errno != 0) return 0;
  *s = end;
  *out = v;
  return 1;
}

int main(int argc, char** argv) {
  long width = 0, height = 0;
  char* a = argc == 3 ? argv[1] : NULL;
  char* b = argc == 3 ? argv[2] : NULL;
  if (a == NULL || !read_number(&a, &width) || !read_number(&b, &height) || width < 1 || height < 1) {
    fprintf(stderr, "usage: %s WIDTH HEIGHT (the output layout's size), commands on standard input\n",
            argv[0]);
    return 2;
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "wl_pointer: cannot connect to the Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (manager == NULL) {
    fprintf(stderr, "wl_pointer: the compositor offers no virtual pointers\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "wl_pointer: the compositor refused the virtual pointer\n");
    return 1;
  }

  char line[256];
  setvbuf(stdout, NULL, _IOLBF, 0);
  while (fgets(line, sizeof line, stdin) != NULL) {
    char verb[16];
    int used = 0;
    if (sscanf(line, "%15s %n", verb, &used) != 1) continue;
    char* rest = line + used;
    long x = 0, y = 0, button = 0;
    if (strcmp(verb, "move") == 0 && read_number(&rest, &x) && read_number(&rest, &y) && x >= 0 && y >= 0 &&
        x < width && y < height) {
      /* The middle of pixel (x, y), in half pixels: the compositor's arithmetic in floating point would
       * put x itself a hair to its left, in the pixel before. */
      zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)(2 * x + 1), (uint32_t)(2 * y + 1),
                                              (uint32_t)(2 * width), (uint32_t)(2 * height));
    } else if ((strcmp(verb, "down") == 0 || strcmp(verb, "up") == 0) && read_number(&rest, &button) &&
               linux_button(button) > 0) {
      zwlr_virtual_pointer_v1_button(
          pointer, now_ms(), (uint32_t)linux_button(button),
          strcmp(verb, "down") == 0 ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      printf("error: cannot read \"%.*s\"\n", (int)strcspn(line, "\n"), line);
      continue;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "wl_pointer: lost the Wayland display\n");
      return 1;
    }
    printf("ok\n");
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
