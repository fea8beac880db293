// A compositor for the end-to-end tests with no seat (only wl_shm), on which SDL 2.26 cannot start.
#include <stdio.h>
#include <wayland-server.h>

// usage: wl_noseat SOCKET_NAME (under XDG_RUNTIME_DIR); prints "ready" once it takes connections.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s SOCKET_NAME\n", argv[0]);
    return 2;
  }
  struct wl_display* display = wl_display_create();
  if (display == NULL || wl_display_add_socket(display, argv[1]) != 0 || wl_display_init_shm(display) != 0) {
    fprintf(stderr, "%s: cannot listen on %s\n", argv[0], argv[1]);
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  wl_display_run(display);
  wl_display_destroy(display);
  return 0;
}
