// Choosing a back end by name.
#include "backend/backend.h"

#include "backend/headless/headless.h"
#include "core/error.h"

namespace tk {

// Turns a back end's name into a new object that the caller owns. The preprocessor decides which
// pair of names exists, and the match is exact, so "SDL2" reaches the throw just as a misspelt
// name does.
std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

#ifdef __EMSCRIPTEN__
std::unique_ptr<Backend> CreateBackend(const std::string& name) {
  if (name == "web") return CreateWebBackend();
  if (name == "headless") return CreateHeadlessBackend();
  throw Exception("Unknown window back end \"" + name + "\" (known: web, headless)");
}
#else
std::unique_ptr<Backend> CreateBackend(const std::string& name) {
  if (name == "sdl2") return CreateSdl2Backend();
  if (name == "headless") return CreateHeadlessBackend();
  throw Exception("Unknown window back end \"" + name + "\" (known: sdl2, headless)");
}
#endif

}  // namespace tk
