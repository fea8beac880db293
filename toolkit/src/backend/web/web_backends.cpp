// The back-end registry of the browser build: the page's canvases, and headless for the tests.
#include "backend/headless/headless_entry.h"
#include "backend/web/web_backend.h"
#include "ui/backend.h"

namespace tk {

namespace {

std::unique_ptr<Backend> OpenWeb() { return std::make_unique<web::WebBackend>(); }

constexpr BackendEntry kBackends[] = {
    {.name = "web", .create = OpenWeb, .isDefault = true},
    kHeadlessEntry,
};

}  // namespace

std::span<const BackendEntry> RegisteredBackends() { return kBackends; }

}  // namespace tk
