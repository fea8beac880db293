// Finding a registered back end by name.
#include "ui/window_system.h"

#include "core/error.h"

namespace tk {

const BackendEntry& FindBackend(std::string_view name) {
  std::string known;
  for (const BackendEntry& entry : RegisteredBackends()) {
    if (entry.name == name) return entry;
    known += (known.empty() ? "" : ", ") + std::string(entry.name);
  }
  throw Exception("Unknown window back end \"" + std::string(name) + "\" (known: " + known + ")");
}

const BackendEntry& DefaultBackend() {
  for (const BackendEntry& entry : RegisteredBackends())
    if (entry.isDefault) return entry;
  throw Exception("No default window back end is registered");
}

std::unique_ptr<Backend> CreateBackend(std::string_view name) { return FindBackend(name).create(); }

}  // namespace tk
