// How the generators in tools/ write what they make: the whole file or nothing they report as done.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tools {

// Writes `bytes` to `path`, replacing the file. The bytes go to a temporary file beside it first, which is
// renamed over `path` only when every byte is written and flushed, so a failed run never leaves a
// half-written file where a good one was. Returns an empty string, or the reason the file could not be
// written ("cannot write out/x.png: No such file or directory").
std::string WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);
std::string WriteOutputFile(const std::string& path, std::string_view text);

// The generators' common main(): checks there is exactly one argument (the output path or folder), runs
// `make` with it and reports a failure. `make` returns an empty string or the reason it failed, and may
// throw. Exit status: 0 when done, 1 when something could not be made or written, 2 for a bad command line.
int RunGenerator(int argc, char** argv, const char* usage, std::string (*make)(const std::string& out));

}  // namespace tools
