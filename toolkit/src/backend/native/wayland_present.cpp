// wl_shm buffers of our own on SDL's wl_surface (see wayland_present.h), and the compositor's loss.
#include "backend/native/wayland_present.h"

#ifdef TK_HAVE_WAYLAND
#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/native/pixel_blit.h"
#include "core/error.h"
#endif

namespace tk::native {

#ifdef TK_HAVE_WAYLAND
namespace {

struct Buffer {
  wl_buffer* buffer = nullptr;
  void* memory = MAP_FAILED;
  std::size_t bytes = 0;
  Size size;
  bool busy = false;  // attached, and not yet released by the compositor
  // Client pixels drawn into the other buffer since this one was last drawn: what it lacks.
  Rect stale;
};

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {OnRelease};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_shm_interface.name) == 0)
    *static_cast<wl_shm**>(data) =
        static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

// libwayland's own report of a fatal error, kept for our one line instead of a second one.
char lastLogLine[256];
void KeepLogLine(const char* format, va_list args) {
  std::vsnprintf(lastLogLine, sizeof lastLogLine, format, args);
  if (const std::size_t n = std::strlen(lastLogLine); n > 0 && lastLogLine[n - 1] == '\n')
    lastLogLine[n - 1] = '\0';
}

}  // namespace

struct WaylandPresenter::State {
  SizesOf sizes;
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;  // SDL's
  // Our buffers' events (their releases) come on a queue of our own, so waiting for one never runs
  // SDL's handlers in the middle of a present; SDL's reads fill it as they fill SDL's own.
  wl_event_queue* queue = nullptr;
  wl_shm* shm = nullptr;
  Pixel background = 0;
  int scale = 1;
  std::array<Buffer, 2> buffers;
  Buffer* latest = nullptr;  // the last one drawn
  bool shown = false;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    for (Buffer& b : buffers) drop(b);
    if (shm != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shm));
    if (queue != nullptr) wl_event_queue_destroy(queue);
  }

  Size pixels() const { return sizes().pixels; }

  // Handles the releases already read; ends the program when the connection has failed.
  void takeReleases() {
    if (wl_display_dispatch_queue_pending(display, queue) < 0) EndProgramIfCompositorLost(display);
  }

  Buffer& freeBuffer() {
    takeReleases();
    for (;;) {
      for (Buffer& b : buffers)
        if (!b.busy) return b;
      // Both are with the compositor, which gives the older one back once it has the newer.
      if (wl_display_dispatch_queue(display, queue) < 0) {
        EndProgramIfCompositorLost(display);
        throw Exception("Cannot draw in the window: the compositor gives back no buffer");
      }
    }
  }

  void drop(Buffer& b) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    if (b.memory != MAP_FAILED) munmap(b.memory, b.bytes);
    b = Buffer{};
  }

  // A fresh buffer of `size`, all background.
  void allocate(Buffer& b, Size size) {
    if (latest == &b) latest = nullptr;
    drop(b);
    const int stride = size.width * static_cast<int>(sizeof(Pixel));
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height);
    const int fd = memfd_create("tk-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
      const int cause = errno;
      if (fd >= 0) close(fd);
      throw Exception("Cannot draw in the window: " + std::string(std::strerror(cause)));
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
      const int cause = errno;
      close(fd);
      throw Exception("Cannot draw in the window: " + std::string(std::strerror(cause)));
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    b.buffer = wl_shm_pool_create_buffer(pool, 0, size.width, size.height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the pool and our descriptor have done their part.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    b.memory = memory;
    b.bytes = bytes;
    b.size = size;
    std::fill_n(static_cast<Pixel*>(memory), bytes / sizeof(Pixel), background);
  }

  void attach(Buffer& b, const Rect& damage) {
    wl_surface_attach(surface, b.buffer, 0, 0);
    // SDL may bind a wl_compositor older than damage in buffer pixels.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
      wl_surface_damage_buffer(surface, damage.left, damage.top, damage.width(), damage.height());
    } else {
      wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    wl_surface_commit(surface);
    b.busy = true;
    // A failed flush shows as the connection's error at the next read.
    wl_display_flush(display);
  }
};

std::unique_ptr<WaylandPresenter> WaylandPresenter::For(void* display, void* surface, SizesOf sizes,
                                                        Pixel background, int scale) {
  if (display == nullptr || surface == nullptr) return nullptr;
  auto state = std::make_unique<State>();
  state->sizes = std::move(sizes);
  state->display = static_cast<wl_display*>(display);
  state->surface = static_cast<wl_surface*>(surface);
  state->background = background;
  state->scale = scale;
  state->queue = wl_display_create_queue(state->display);
  if (state->queue == nullptr) return nullptr;
  // wl_shm is found through a registry of our own on our queue, so its pools and buffers are there too.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(state->display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), state->queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, &state->shm);
  const int answered = wl_display_roundtrip_queue(state->display, state->queue);
  wl_registry_destroy(registry);
  if (answered < 0) EndProgramIfCompositorLost(state->display);
  if (answered < 0 || state->shm == nullptr) return nullptr;
  return std::make_unique<WaylandPresenter>(std::move(state));
}

WaylandPresenter::WaylandPresenter(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandPresenter::~WaylandPresenter() = default;

void WaylandPresenter::put(const Surface& client, const Rect& area) {
  State& s = *state_;
  const auto [pixels, units] = s.sizes();
  if (pixels.width <= 0 || pixels.height <= 0) return;
  const Rect changed = Intersect(area, client.bounds());
  if (changed.empty() && !outgrown()) return;
  Buffer& b = s.freeBuffer();
  const bool fresh = b.buffer == nullptr || b.size != pixels;
  if (fresh) {
    s.allocate(b, pixels);
    b.stale = client.bounds();
  }
  const Rect todo = Union(b.stale, changed);
  b.stale = {};
  for (Buffer& other : s.buffers)
    if (&other != &b) other.stale = Union(other.stale, changed);

  PixelTarget target;
  target.pixels = b.memory;
  target.width = pixels.width;
  target.height = pixels.height;
  target.pitch = pixels.width * static_cast<int>(sizeof(Pixel));
  Rect drawn;
  const bool whole = units.width > 0 && units.height > 0 && pixels.width % units.width == 0 &&
                     pixels.height % units.height == 0 &&
                     pixels.width / units.width == pixels.height / units.height;
  if (whole) {
    drawn = BlitScaled(client, todo, s.scale * (pixels.width / units.width), target);
  } else {
    drawn = BlitStretched(client, todo, s.scale, units, target);
  }
  s.latest = &b;
  if (!s.shown) return;
  s.attach(b, fresh ? MakeRect(0, 0, pixels.width, pixels.height) : drawn);
}

void WaylandPresenter::setShown(bool shown) {
  State& s = *state_;
  s.shown = shown;
  if (!shown || s.latest == nullptr) return;
  s.takeReleases();
  // A buffer still held from before a hide waits for the redraw the toolkit is asked for.
  if (!s.latest->busy && !outgrown())
    s.attach(*s.latest, MakeRect(0, 0, s.latest->size.width, s.latest->size.height));
}

void WaylandPresenter::commitState() {
  State& s = *state_;
  if (!s.shown || s.latest == nullptr) return;
  wl_surface_commit(s.surface);
  wl_display_flush(s.display);
}

bool WaylandPresenter::outgrown() const {
  const State& s = *state_;
  return s.latest == nullptr || s.latest->size != s.pixels();
}

void EndProgramOnLostCompositor() { wl_log_set_handler_client(KeepLogLine); }

void EndProgramIfCompositorLost(void* display) {
  auto* d = static_cast<wl_display*>(display);
  if (d == nullptr) return;
  const int cause = wl_display_get_error(d);
  if (cause == 0) return;
  const char* set = std::getenv("WAYLAND_DISPLAY");
  const char* name = set != nullptr && *set != '\0' ? set : "wayland-0";
  std::fflush(stdout);
  if (cause == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(d, &interface, &id);
    std::fprintf(
        stderr,
        "%s: the Wayland display \"%s\" closed the connection over a protocol error (%s@%u, error %u%s%s)\n",
        program_invocation_short_name, name, interface != nullptr ? interface->name : "?", id, code,
        lastLogLine[0] != '\0' ? ": " : "", lastLogLine);
  } else if (cause == EPIPE || cause == ECONNRESET) {
    std::fprintf(stderr,
                 "%s: the Wayland display \"%s\" went away (the compositor ended or closed the connection)\n",
                 program_invocation_short_name, name);
  } else {
    std::fprintf(stderr, "%s: lost the connection to the Wayland display \"%s\": %s\n",
                 program_invocation_short_name, name, std::strerror(cause));
  }
  // Not exit(): its exit-time destructors would tear SDL down over the dead connection.
  _exit(1);
}

#else
struct WaylandPresenter::State {};
std::unique_ptr<WaylandPresenter> WaylandPresenter::For(void*, void*, SizesOf, Pixel, int) { return nullptr; }
WaylandPresenter::WaylandPresenter(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandPresenter::~WaylandPresenter() = default;
void WaylandPresenter::put(const Surface&, const Rect&) {}
void WaylandPresenter::setShown(bool) {}
void WaylandPresenter::commitState() {}
bool WaylandPresenter::outgrown() const { return false; }
void EndProgramOnLostCompositor() {}
void EndProgramIfCompositorLost(void*) {}
#endif

}  // namespace tk::native
