// What a program built on the toolkit says about itself: a one-line summary for --help and its window
// icon. Each program's build links in a generated unit that registers them before main runs.
#pragma once
#include <cstdint>

namespace tk {

struct ProgramIcon {
  int width = 0;
  int height = 0;
  const std::uint32_t* argb = nullptr;  // width x height pixels, 0xAARRGGBB, rows top to bottom
};

struct ProgramIdentity {
  const char* summary = nullptr;  // what the program does, one sentence
  ProgramIcon icon;
};

// Keeps `identity` (its strings and pixels must live for the whole program: static data).
void RegisterProgramIdentity(const ProgramIdentity& identity);
// What was registered; empty (no summary, no icon) for a program that registered nothing.
const ProgramIdentity& RegisteredProgramIdentity();

}  // namespace tk
