// The back-end registry of the browser build: the page's canvases, and headless for the tests.
#include "backend/headless/headless.h"
#include "backend/web/web_backend.h"
#include "ui/window_system.h"

namespace tk {

namespace {

std::unique_ptr<Backend> OpenWeb() { return std::make_unique<web::WebBackend>(); }
std::unique_ptr<Backend> OpenHeadless() { return std::make_unique<HeadlessBackend>(); }

constexpr BackendEntry kBackends[] = {
    {.name = "web", .create = OpenWeb},
    // No screen: a program run here answers its boxes itself, so their text goes to standard error.
    {.name = "headless", .create = OpenHeadless, .echoesBoxes = true},
};

}  // namespace

std::span<const BackendEntry> RegisteredBackends() { return kBackends; }

}  // namespace tk
