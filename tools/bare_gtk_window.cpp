// A start-up floor of another toolkit: the least a GTK 3 program does to show one window of a given client
// size, filled with one colour, and wait until it is closed. Built only where GTK 3's development files
// are installed; bench/wayland_startup.sh measures the programs against it.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

gboolean Fill(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_source_rgb(cr, 0xD4 / 255.0, 0xD0 / 255.0, 0xC8 / 255.0);
  cairo_paint(cr);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 1 ? std::atoi(argv[1]) : 270;
  const int height = argc > 2 ? std::atoi(argv[2]) : 261;
  if (argc > 3 || width < 1 || height < 1) {
    std::fprintf(stderr, "usage: %s [width height]\n", argv[0]);
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Cannot open a window: GTK found no display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare_gtk_window");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, width, height);
  g_signal_connect(area, "draw", G_CALLBACK(Fill), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
