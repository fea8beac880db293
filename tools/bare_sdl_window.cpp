// The start-up floor: the least an SDL program (on the SDL the build chose) does to show one filled
// window and wait until it is closed.
#if TK_SDL_MAJOR == 3
#include <SDL3/SDL.h>
#else
#include <SDL.h>
#endif
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long PeakKib() {
  long kib = 0;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    std::fclose(f);
  }
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  // --creation-cost: what SDL_CreateWindow alone costs here, as "CPU_MS PEAK_KIB_ADDED" on standard
  // output, then end. On Wayland SDL 2.26 sets up EGL in it for every window, GL or not.
  const bool creationCost = argc == 2 && std::strcmp(argv[1], "--creation-cost") == 0;
  const int width = argc > 1 && !creationCost ? std::atoi(argv[1]) : 270;
  const int height = argc > 2 ? std::atoi(argv[2]) : 261;
  if (width < 1 || height < 1) {
    std::fprintf(stderr, "usage: %s [width height | --creation-cost]\n", argv[0]);
    return 2;
  }
  // Same hints as the toolkit, so the floor measures the same kind of window. (On Wayland, where SDL
  // draws only through GL, bench/wayland_startup.sh turns the framebuffer acceleration on as the
  // toolkit does.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#if TK_SDL_MAJOR == 3
  if (!SDL_Init(SDL_INIT_VIDEO)) {
#else
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
#endif
    std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  const double cpu0 = CpuMs();
  const long kib0 = PeakKib();
#if TK_SDL_MAJOR == 3
  SDL_Window* window = SDL_CreateWindow("bare_sdl_window", width, height, SDL_WINDOW_HIDDEN);
#else
  SDL_Window* window = SDL_CreateWindow("bare_sdl_window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        width, height, SDL_WINDOW_HIDDEN);
#endif
  if (creationCost && window != nullptr) {
    std::printf("%.1f %ld\n", CpuMs() - cpu0, PeakKib() - kib0);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
  }
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
#if TK_SDL_MAJOR == 3
  SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGB(surface, 0xD4, 0xD0, 0xC8));
#else
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xD4, 0xD0, 0xC8));
#endif
  SDL_UpdateWindowSurface(window);
  SDL_ShowWindow(window);
  // A Wayland surface takes its first picture only once shown (the toolkit does the same).
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) SDL_UpdateWindowSurface(window);
  for (SDL_Event e; SDL_WaitEvent(&e);) {
#if TK_SDL_MAJOR == 3
    if (e.type == SDL_EVENT_QUIT) break;
    if (e.type == SDL_EVENT_WINDOW_EXPOSED) SDL_UpdateWindowSurface(window);
#else
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
      SDL_UpdateWindowSurface(window);
#endif
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
