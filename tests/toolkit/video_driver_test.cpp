// Which SDL video driver the programs open, and the check that a Wayland compositor is there.
#include "backend/native/video_driver.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/error.h"

namespace {

using tk::native::ChooseVideoDriver;
using tk::native::VideoEnvironment;

TEST(VideoDriver, ChoiceFollowsTheSessionAndTheOverrides) {
  const struct {
    const char* what;
    VideoEnvironment env;
    const char* driver;
    bool ours;
  } cases[] = {
      {"Wayland session", {nullptr, nullptr, ":0", "wayland-0", true}, "wayland", true},
      {"X11 only", {nullptr, nullptr, ":0", nullptr, false}, "x11", true},
      {"dead compositor, X11 beside it", {nullptr, nullptr, ":0", "wayland-0", false}, "x11", true},
      {"TK_VIDEO beats the session", {"x11", nullptr, ":0", "wayland-0", true}, "x11", true},
      {"TK_VIDEO beats SDL_VIDEODRIVER", {"wayland", "x11", nullptr, nullptr, false}, "wayland", true},
      {"SDL_VIDEODRIVER goes to SDL as it is", {nullptr, "dummy", nullptr, nullptr, false}, "dummy", false},
      {"empty settings count as unset", {"", "", ":0", "", false}, "x11", true},
      {"compositor with no seat, X11 beside it",
       {nullptr, nullptr, ":0", "wayland-0", true, false},
       "x11",
       true},
      {"TK_VIDEO=x11 past a compositor with no seat",
       {"x11", nullptr, ":0", "wayland-0", true, false},
       "x11",
       true},
  };
  for (const auto& c : cases) {
    const auto choice = ChooseVideoDriver(c.env);
    EXPECT_EQ(choice.name, c.driver) << c.what;
    EXPECT_EQ(choice.ours, c.ours) << c.what;
  }
}

TEST(VideoDriver, NoDisplayOrAnUnknownSettingIsAnErrorThatSaysSo) {
  const struct {
    VideoEnvironment env;
    const char* mentions;
  } cases[] = {
      {{nullptr, nullptr, nullptr, nullptr, false}, "no display is set"},
      {{nullptr, nullptr, "", "wayland-7", false}, "\"wayland-7\" does not answer"},
      {{"gdi", nullptr, ":0", nullptr, false}, "TK_VIDEO must be x11 or wayland"},
      {{nullptr, nullptr, nullptr, "wayland-3", true, false}, "\"wayland-3\" offers no seat"},
      {{"wayland", nullptr, ":0", "wayland-3", true, false}, "offers no seat (no wl_seat"},
      {{nullptr, "wayland", ":0", "wayland-3", true, false}, "(SDL_VIDEODRIVER=wayland)"},
  };
  for (const auto& c : cases) {
    try {
      ChooseVideoDriver(c.env);
      ADD_FAILURE() << "no error; expected one mentioning " << c.mentions;
    } catch (const tk::Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

// A socket in a folder of its own, listening or not.
class SocketFolder {
 public:
  SocketFolder() {
    char tmpl[] = "/tmp/tk-video-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  ~SocketFolder() {
    if (fd_ >= 0) close(fd_);
    std::filesystem::remove_all(dir_);
  }
  SocketFolder(const SocketFolder&) = delete;
  SocketFolder& operator=(const SocketFolder&) = delete;

  // Binds "name" in the folder; a socket that stops listening leaves its file behind, as a crashed
  // compositor does.
  void bind(const char* name, bool listening) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = dir_ + "/" + name;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(fd_, 1), 0);
    if (!listening) {
      close(fd_);
      fd_ = -1;
    }
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  int fd_ = -1;
};

TEST(VideoDriver, AWaylandDisplayAnswersOnlyWhileItsCompositorListens) {
  SocketFolder live, dead;
  live.bind("wayland-5", true);
  dead.bind("wayland-5", false);
  const std::string absolute = live.dir() + "/wayland-5";
  const struct {
    const char* what;
    const char* runtime;
    const char* display;
    bool answers;
  } cases[] = {
      {"listening", live.dir().c_str(), "wayland-5", true},
      {"by its full path", nullptr, absolute.c_str(), true},
      {"stale socket file", dead.dir().c_str(), "wayland-5", false},
      {"no such socket", live.dir().c_str(), "wayland-9", false},
      {"no runtime folder", nullptr, "wayland-5", false},
      {"unset", live.dir().c_str(), nullptr, false},
  };
  unsetenv("WAYLAND_SOCKET");
  for (const auto& c : cases) {
    c.runtime ? setenv("XDG_RUNTIME_DIR", c.runtime, 1) : unsetenv("XDG_RUNTIME_DIR");
    c.display ? setenv("WAYLAND_DISPLAY", c.display, 1) : unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(tk::native::WaylandAnswers(), c.answers) << c.what;
  }
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
