// What tests reach behind the programs' names: a fresh application, the boxes shown so far, the
// bitmaps alive, drawing resources that run out. Only tests, benchmarks and tools include this.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/backend.h"

struct TShownMessage {
  std::string Caption;
  std::string Text;
};

namespace tk::testing {

// A fresh application on `backend` (none when null): no forms, no boxes shown, not terminated.
void ResetApplication(std::unique_ptr<Backend> backend);
// Every box shown since the last reset, oldest first.
const std::vector<TShownMessage>& ShownMessages();
void ForgetShownMessages();

// Bitmaps alive now: lets tests see that everything made was released.
int LiveBitmaps();
// Makes bitmap size changes fail with EOutOfResources once `count` more have succeeded, as drawing
// resources running out would; a negative count turns this off.
void FailBitmapSizeChangesAfter(int count);

}  // namespace tk::testing
