/* The end-to-end tests' input on a wlroots compositor: one virtual pointer and one virtual keyboard,
 * driven by commands read from standard input, one a line:
 *   move X Y     pointer to pixel (X, Y) of the output layout
 *   down B       press button B (1 left, 2 middle, 3 right, as xdotool counts them)
 *   up B         release button B
 *   key K        press and release the key whose keysym is named K ("Left", "Return", "Tab", "z",
 *                "F2"), with "shift+", "ctrl+" or "alt+" before it (in any order) those held around it
 * The keyboard reads its keys with the standard US keymap (compiled by libxkbcommon), as a real
 * keyboard's would be read. It is made at start, so a program started later finds it in the seat.
 * Each command ends a frame and waits until the compositor has handled it, then prints "ok" (or
 * "error: ..." for a line it cannot read). Usage: wl_input WIDTH HEIGHT, the layout's size. */
#define _GNU_SOURCE /* memfd_create */
#include <errno.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-v1-client-protocol.h"
#include "virtual-pointer-v1-client-protocol.h"

enum { kBtnLeft = 0x110, kBtnRight = 0x111, kBtnMiddle = 0x112 };

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;
static struct zwp_virtual_keyboard_manager_v1* keyboards;
static struct xkb_keymap* keymap;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
  (void)data;
  if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface,
                               version < 2 ? version : 2);
  } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    keyboards = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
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

/* The keymap's key (a Linux input code) whose first level gives the keysym named `name`, or -1. */
static int key_code(const char* name) {
  const xkb_keysym_t wanted = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
  if (wanted == XKB_KEY_NoSymbol) return -1;
  for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap); k <= xkb_keymap_max_keycode(keymap); ++k) {
    const xkb_keysym_t* syms = NULL;
    if (xkb_keymap_key_get_syms_by_level(keymap, k, 0, 0, &syms) == 1 && syms[0] == wanted) return (int)k - 8;
  }
  return -1;
}

/* Hands the keymap to the compositor through a shared file, as a real keyboard's driver would. */
static bool send_keymap(struct zwp_virtual_keyboard_v1* keyboard) {
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  if (text == NULL) return false;
  const size_t size = strlen(text) + 1;
  const int fd = memfd_create("wl_input-keymap", MFD_CLOEXEC);
  bool ok = fd >= 0 && write(fd, text, size) == (ssize_t)size;
  if (ok) zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
  if (fd >= 0) close(fd);
  free(text);
  return ok;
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
    fprintf(stderr, "wl_input: cannot connect to the Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (manager == NULL) {
    fprintf(stderr, "wl_input: the compositor offers no virtual pointers\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "wl_input: the compositor refused the virtual pointer\n");
    return 1;
  }

  /* The keyboard: the US layout as the system's xkb data describes it. */
  struct zwp_virtual_keyboard_v1* keyboard = NULL;
  if (keyboards != NULL) {
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (keymap == NULL) {
      fprintf(stderr, "wl_input: cannot compile the US keymap\n");
      return 1;
    }
    keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    if (!send_keymap(keyboard) || wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "wl_input: the compositor refused the virtual keyboard\n");
      return 1;
    }
  }
  /* The modifiers a key may be pressed with, each its key and its bit in the keymap. */
  struct modifier {
    const char* prefix;
    int code;
    xkb_mod_mask_t mask;
  } modifiers[] = {{"shift+", -1, 0}, {"ctrl+", -1, 0}, {"alt+", -1, 0}};
  if (keymap) {
    const char* keys[] = {"Shift_L", "Control_L", "Alt_L"};
    const char* names[] = {XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CTRL, XKB_MOD_NAME_ALT};
    for (int m = 0; m < 3; ++m) {
      modifiers[m].code = key_code(keys[m]);
      modifiers[m].mask = 1u << xkb_keymap_mod_get_index(keymap, names[m]);
    }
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
    } else if (strcmp(verb, "key") == 0 && keyboard != NULL) {
      rest[strcspn(rest, " \n")] = '\0';
      /* The modifiers named before the key, in any order, are held around it. */
      bool held[3] = {false, false, false};
      for (bool more = true; more;) {
        more = false;
        for (int m = 0; m < 3; ++m)
          if (strncmp(rest, modifiers[m].prefix, strlen(modifiers[m].prefix)) == 0) {
            held[m] = true;
            rest += strlen(modifiers[m].prefix);
            more = true;
          }
      }
      const int code = key_code(rest);
      if (code < 0) {
        printf("error: no key \"%s\"\n", rest);
        continue;
      }
      xkb_mod_mask_t mask = 0;
      for (int m = 0; m < 3; ++m)
        if (held[m]) {
          zwp_virtual_keyboard_v1_key(keyboard, now_ms(), (uint32_t)modifiers[m].code, WL_KEYBOARD_KEY_STATE_PRESSED);
          mask |= modifiers[m].mask;
        }
      if (mask) zwp_virtual_keyboard_v1_modifiers(keyboard, mask, 0, 0, 0);
      zwp_virtual_keyboard_v1_key(keyboard, now_ms(), (uint32_t)code, WL_KEYBOARD_KEY_STATE_PRESSED);
      zwp_virtual_keyboard_v1_key(keyboard, now_ms(), (uint32_t)code, WL_KEYBOARD_KEY_STATE_RELEASED);
      for (int m = 0; m < 3; ++m)
        if (held[m]) zwp_virtual_keyboard_v1_key(keyboard, now_ms(), (uint32_t)modifiers[m].code, WL_KEYBOARD_KEY_STATE_RELEASED);
      if (mask) zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
      if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "wl_input: lost the Wayland display\n");
        return 1;
      }
      printf("ok\n");
      continue;
    } else {
      printf("error: cannot read \"%.*s\"\n", (int)strcspn(line, "\n"), line);
      continue;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "wl_input: lost the Wayland display\n");
      return 1;
    }
    printf("ok\n");
  }
  if (keyboard != NULL) zwp_virtual_keyboard_v1_destroy(keyboard);
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
