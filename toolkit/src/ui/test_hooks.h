// What tests reach behind the programs' names, in one header: a fresh application, and the toolkit's
// records (the boxes shown so far, the bitmaps alive, drawing resources that run out). Only tests,
// benchmarks and tools include this.
#pragma once
#include <memory>

#include "ui/backend.h"
#include "ui/test_probes.h"

namespace tk::testing {

// A fresh application on `backend` (none when null): no forms, no boxes shown, not terminated.
void ResetApplication(std::unique_ptr<Backend> backend);

}  // namespace tk::testing
