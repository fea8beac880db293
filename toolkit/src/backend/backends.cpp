// The back-end registry: every window system this build can open, by name.
#include "backend/headless/headless.h"
#include "backend/sdl2/sdl2_backend.h"
#include "ui/window_system.h"

namespace tk {

namespace {

std::unique_ptr<Backend> OpenSdl2() { return std::make_unique<sdl::Sdl2Backend>(); }
std::unique_ptr<Backend> OpenHeadless() { return std::make_unique<HeadlessBackend>(); }

constexpr BackendEntry kBackends[] = {
    {.name = "sdl2", .create = OpenSdl2},
    // No screen: a program run here answers its boxes itself, so their text goes to standard error.
    {.name = "headless", .create = OpenHeadless, .echoesBoxes = true},
};

}  // namespace

std::span<const BackendEntry> RegisteredBackends() { return kBackends; }

}  // namespace tk
