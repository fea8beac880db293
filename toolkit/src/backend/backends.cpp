// The back-end registry of the desktop build: every back end it can open, by name.
#include "backend/headless/headless_entry.h"
#if TK_SDL_MAJOR == 3
#include "backend/sdl3/sdl3_backend.h"
#else
#include "backend/sdl2/sdl2_backend.h"
#endif
#include "core/translation.h"
#include "ui/backend.h"

namespace tk {

namespace {

// The build has one SDL back end, on the SDL it was built with (TK_SDL in CMake).
#if TK_SDL_MAJOR == 3
std::unique_ptr<Backend> OpenSdl3() { return std::make_unique<sdl3::Sdl3Backend>(); }

constexpr BackendEntry kBackends[] = {
    {.name = "sdl3",
     .create = OpenSdl3,
     .isDefault = true,
     .settings = TrNoop(
         "  TK_VIDEO    the display sdl3 uses: x11 or wayland (default: Wayland in a Wayland session)\n"
         "  TK_ATSPI    1 or 0: the screen readers' bridge always or never (default: while one runs)\n")},
    kHeadlessEntry,
};
#else
std::unique_ptr<Backend> OpenSdl2() { return std::make_unique<sdl::Sdl2Backend>(); }

constexpr BackendEntry kBackends[] = {
    {.name = "sdl2",
     .create = OpenSdl2,
     .isDefault = true,
     .settings = TrNoop(
         "  TK_VIDEO    the display sdl2 uses: x11 or wayland (default: Wayland in a Wayland session)\n"
         "  TK_ATSPI    1 or 0: the screen readers' bridge always or never (default: while one runs)\n")},
    kHeadlessEntry,
};
#endif

}  // namespace

std::span<const BackendEntry> RegisteredBackends() { return kBackends; }

}  // namespace tk
