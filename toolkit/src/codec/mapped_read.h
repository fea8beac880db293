// Reading from a file mapping that survives the file being cut short meanwhile.
#pragma once
#include <cstdint>
#include <functional>
#include <span>

namespace tk {

// Runs `read(bytes)`, where `bytes` is (part of) a read-only mapping of a file. Should the file be cut
// short meanwhile, reads past its new end see zeros instead of ending the process with SIGBUS, and
// ReadMapped returns false: whatever `read` made of the bytes is then to be thrown away. Returns true
// when every byte read was the file's. Exceptions from `read` pass through.
bool ReadMapped(std::span<const std::uint8_t> bytes,
                const std::function<void(std::span<const std::uint8_t>)>& read);

}  // namespace tk
