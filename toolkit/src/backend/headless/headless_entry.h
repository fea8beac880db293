// The headless back end as both builds' registries list it.
#pragma once
#include <memory>

#include "backend/headless/headless_backend.h"
#include "core/translation.h"

namespace tk {

inline std::unique_ptr<Backend> OpenHeadless() { return std::make_unique<HeadlessBackend>(); }

// No screen: a program run here answers its boxes itself, so their text goes to standard error.
inline constexpr BackendEntry kHeadlessEntry{
    .name = "headless", .create = OpenHeadless, .help = TrNoop("no window, for scripts"), .echoesBoxes = true};

}  // namespace tk
