// Choosing SDL's video driver from the environment, and asking a Wayland compositor whether it is there.
#include "backend/sdl2/video_driver.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/error.h"

namespace tk::sdl {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

VideoDriverChoice ChooseVideoDriver(const VideoEnvironment& env) {
  if (Set(env.tkVideo)) {
    const std::string name = env.tkVideo;
    if (name != "x11" && name != "wayland")
      throw Exception("TK_VIDEO must be x11 or wayland, not \"" + name + "\"");
    return {name, true};
  }
  if (Set(env.sdlVideoDriver)) return {env.sdlVideoDriver, false};
  if (env.waylandAnswers) return {"wayland", true};
  if (Set(env.display)) return {"x11", true};
  // Left to itself SDL would fall back to an off-screen driver here: windows nobody can see, and a
  // program that seems to hang.
  if (Set(env.waylandDisplay))
    throw Exception("Cannot open a window: the Wayland display \"" + std::string(env.waylandDisplay) +
                    "\" does not answer and no X11 display (DISPLAY) is set");
  throw Exception(
      "Cannot open a window: no display is set (neither DISPLAY for X11 nor WAYLAND_DISPLAY for Wayland)");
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

VideoEnvironment ReadVideoEnvironment() {
  VideoEnvironment env;
  env.tkVideo = std::getenv("TK_VIDEO");
  env.sdlVideoDriver = std::getenv("SDL_VIDEODRIVER");
  env.display = std::getenv("DISPLAY");
  env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  // Only asked when the answer can matter.
  env.waylandAnswers = !Set(env.tkVideo) && !Set(env.sdlVideoDriver) && WaylandAnswers();
  return env;
}

}  // namespace tk::sdl
