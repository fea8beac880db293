// The back-end registry of the desktop build: every back end it can open, by name.
#include "backend/headless/headless_entry.h"
#include "backend/sdl_common/sdl_backend.h"
#include "core/translation.h"
#include "ui/backend.h"

namespace tk {

namespace {

// The build has one SDL back end, on the SDL it was built with (TK_SDL in CMake): sdl3 or sdl2.
std::unique_ptr<Backend> OpenSdl() { return std::make_unique<sdl::SdlBackend>(); }

#if TK_SDL_MAJOR == 3
constexpr const char* kSdlName = "sdl3";
constexpr const char* kSdlSettings = TrNoop(
    "  TK_VIDEO    the display sdl3 uses: x11 or wayland (default: Wayland in a Wayland session)\n"
    "  TK_ATSPI    1 or 0: the screen readers' bridge always or never (default: while one runs)\n");
#else
constexpr const char* kSdlName = "sdl2";
constexpr const char* kSdlSettings = TrNoop(
    "  TK_VIDEO    the display sdl2 uses: x11 or wayland (default: Wayland in a Wayland session)\n"
    "  TK_ATSPI    1 or 0: the screen readers' bridge always or never (default: while one runs)\n");
#endif

constexpr BackendEntry kBackends[] = {
    {.name = kSdlName, .create = OpenSdl, .isDefault = true, .settings = kSdlSettings},
    kHeadlessEntry,
};

}  // namespace

std::span<const BackendEntry> RegisteredBackends() { return kBackends; }

}  // namespace tk
