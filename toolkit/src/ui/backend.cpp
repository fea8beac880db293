// Finding a registered back end by name.
#include "ui/backend.h"

#include "core/error.h"
#include "core/translation.h"

namespace tk {

const BackendEntry& FindBackend(std::string_view name) {
  std::string known;
  for (const BackendEntry& entry : RegisteredBackends()) {
    if (entry.name == name) return entry;
    known += (known.empty() ? "" : ", ") + std::string(entry.name);
  }
  throw Exception(Format(Tr("Unknown window back end \"{1}\" (known: {2})"), {name, known}));
}

const BackendEntry& DefaultBackend() {
  for (const BackendEntry& entry : RegisteredBackends())
    if (entry.isDefault) return entry;
  throw Exception(Tr("No default window back end is registered"));
}

std::unique_ptr<Backend> CreateBackend(std::string_view name) { return FindBackend(name).create(); }

}  // namespace tk
