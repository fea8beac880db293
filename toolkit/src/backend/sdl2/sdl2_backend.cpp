// Placeholder until the SDL2 back end lands.
#include "backend/backend.h"
#include "core/error.h"

namespace tk {
std::unique_ptr<Backend> CreateSdl2Backend() { throw Exception("SDL2 back end not built"); }
}  // namespace tk
