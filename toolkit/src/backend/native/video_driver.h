// Which of SDL's video drivers a program opens: Wayland in a Wayland session, X11 where there is only
// X11, and never one of SDL's invisible fallbacks when no display answers.
#pragma once
#include <string>

namespace tk::native {

// What the choice depends on; each string is an environment variable's value, nullptr when unset.
struct VideoEnvironment {
  const char* tkVideo = nullptr;         // TK_VIDEO: "x11" or "wayland", our own override
  const char* sdlVideoDriver = nullptr;  // SDL_VIDEODRIVER: handed to SDL as it is
  const char* display = nullptr;         // DISPLAY
  const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
  bool waylandAnswers = false;           // whether a compositor accepts a connection there
  // Whether that compositor offers a seat (wl_seat): SDL 2.26 crashes in SDL_Init on one without, and SDL 3 is not asked to try.
  bool waylandSeat = true;
};

struct VideoDriverChoice {
  std::string name;  // SDL's name for the driver
  // Whether the name is ours to insist on (TK_VIDEO or the automatic choice) rather than SDL_VIDEODRIVER's.
  bool ours = true;
};

// Throws tk::Exception for a TK_VIDEO we do not know, when no display is set or answers, and when the
// Wayland driver would meet a compositor with no seat (the automatic choice takes X11 then, if set).
VideoDriverChoice ChooseVideoDriver(const VideoEnvironment& env);

// Why a driver we chose could not open, in the user's terms: "the X11 display \":1\" does not answer",
// "WAYLAND_DISPLAY is not set"; empty for a driver that is neither X11 nor Wayland.
std::string DescribeDisplay(const std::string& driver);

// The environment as this process sees it, the compositor asked whether it takes connections and
// offers a seat when the Wayland driver may be chosen.
VideoEnvironment ReadVideoEnvironment();

// Whether the compositor named by WAYLAND_DISPLAY (a socket name under XDG_RUNTIME_DIR, or a path)
// accepts a connection; a socket handed down in WAYLAND_SOCKET counts as answering.
bool WaylandAnswers();

// Whether the compositor WAYLAND_DISPLAY names lists a wl_seat among its globals; also true when it
// cannot be asked (SDL then reports why it cannot connect) or when its socket was handed down in
// WAYLAND_SOCKET, which only SDL may take.
bool WaylandOffersSeat();

}  // namespace tk::native
