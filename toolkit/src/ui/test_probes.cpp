// The records tests read: the boxes shown, the bitmaps alive, the failure switch.
#include "ui/test_probes.h"

namespace tk::testing {

namespace {

std::vector<TShownMessage> shownMessages;  // oldest first
int liveBitmaps = 0;
int sizeChangesLeft = -1;  // below zero: no size change fails

}  // namespace

const std::vector<TShownMessage>& ShownMessages() { return shownMessages; }
void ForgetShownMessages() { shownMessages.clear(); }
void NoteShownMessage(const std::string& caption, const std::string& text) { shownMessages.push_back({caption, text}); }

int LiveBitmaps() { return liveBitmaps; }
void NoteBitmapMade() { ++liveBitmaps; }
void NoteBitmapGone() { --liveBitmaps; }

void FailBitmapSizeChangesAfter(int count) { sizeChangesLeft = count; }
bool BitmapSizeChangeFails() {
  if (sizeChangesLeft == 0) return true;
  if (sizeChangesLeft > 0) --sizeChangesLeft;
  return false;
}

}  // namespace tk::testing
