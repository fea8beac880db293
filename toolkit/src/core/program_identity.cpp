// The one registered program identity.
#include "core/program_identity.h"

namespace tk {

namespace {
// Constant-initialised, so a registration from another unit's static initialiser always finds it ready.
ProgramIdentity registered;
}  // namespace

void RegisterProgramIdentity(const ProgramIdentity& identity) { registered = identity; }

const ProgramIdentity& RegisteredProgramIdentity() { return registered; }

}  // namespace tk
