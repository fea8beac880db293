// Choosing SDL's video driver from the environment, and asking a Wayland compositor whether it is there
// and offers a seat.
#include "backend/native/video_driver.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/translation.h"

#ifdef TK_HAVE_WAYLAND
#include <wayland-client.h>
#endif

namespace tk::native {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// SDL would crash rather than fail: said before it starts.
[[noreturn]] void NoSeat(const VideoEnvironment& env, const std::string& why) {
  throw Exception(
      "Cannot open a window: the Wayland display \"" +
      std::string(Set(env.waylandDisplay) ? env.waylandDisplay : "wayland-0") +
      "\" offers no seat (no wl_seat: no pointer, no keyboard), which SDL cannot start without" + why);
}

}  // namespace

VideoDriverChoice ChooseVideoDriver(const VideoEnvironment& env) {
  const bool seatless = env.waylandAnswers && !env.waylandSeat;
  if (Set(env.tkVideo)) {
    const std::string name = env.tkVideo;
    if (name != "x11" && name != "wayland")
      throw Exception(Format(Tr("TK_VIDEO must be x11 or wayland, not \"{1}\""), {name}));
    if (name == "wayland" && seatless) NoSeat(env, " (TK_VIDEO=wayland)");
    return {name, true};
  }
  if (Set(env.sdlVideoDriver)) {
    if (std::string(env.sdlVideoDriver) == "wayland" && seatless) NoSeat(env, " (SDL_VIDEODRIVER=wayland)");
    return {env.sdlVideoDriver, false};
  }
  if (env.waylandAnswers && env.waylandSeat) return {"wayland", true};
  if (Set(env.display)) return {"x11", true};
  if (seatless) NoSeat(env, ", and no X11 display (DISPLAY) is set");
  // Left to itself SDL would fall back to an off-screen driver here: windows nobody can see, and a
  // program that seems to hang.
  if (Set(env.waylandDisplay))
    throw Exception(Format(
        Tr("Cannot open a window: the Wayland display \"{1}\" does not answer and no X11 display (DISPLAY) is set"),
        {env.waylandDisplay}));
  throw Exception(
      Tr("Cannot open a window: no display is set (neither DISPLAY for X11 nor WAYLAND_DISPLAY for Wayland)"));
}

std::string DescribeDisplay(const std::string& driver) {
  const bool x11 = driver == "x11";
  if (!x11 && driver != "wayland") return "";
  const char* variable = x11 ? "DISPLAY" : "WAYLAND_DISPLAY";
  const char* value = std::getenv(variable);
  if (!Set(value)) return std::string(variable) + " is not set";
  return std::string(x11 ? "the X11 display \"" : "the Wayland display \"") + value + "\" does not answer";
}

bool WaylandAnswers() {
  if (Set(std::getenv("WAYLAND_SOCKET"))) return true;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!Set(name)) return false;
  std::string path = name;
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!Set(runtime)) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A listening compositor accepts at once; a stale socket file refuses at once.
  const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

#ifdef TK_HAVE_WAYLAND
namespace {
void OnGlobal(void* seat, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(seat) = true;
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kSeatListener = {OnGlobal, OnGlobalRemoved};
}  // namespace

bool WaylandOffersSeat() {
  if (Set(std::getenv("WAYLAND_SOCKET"))) return true;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return true;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kSeatListener, &seat);
  // The globals come in answer to the registry's creation, all of them before the round trip's end.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return seat || !answered;
}
#else
bool WaylandOffersSeat() { return true; }
#endif

VideoEnvironment ReadVideoEnvironment() {
  VideoEnvironment env;
  env.tkVideo = std::getenv("TK_VIDEO");
  env.sdlVideoDriver = std::getenv("SDL_VIDEODRIVER");
  env.display = std::getenv("DISPLAY");
  env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  // Only asked when the Wayland driver may be chosen.
  const auto is = [](const char* value, const char* name) {
    return Set(value) && std::strcmp(value, name) == 0;
  };
  const bool mayBeWayland = Set(env.tkVideo) ? is(env.tkVideo, "wayland")
                                             : !Set(env.sdlVideoDriver) || is(env.sdlVideoDriver, "wayland");
  env.waylandAnswers = mayBeWayland && WaylandAnswers();
  env.waylandSeat = !env.waylandAnswers || WaylandOffersSeat();
  return env;
}

}  // namespace tk::native
