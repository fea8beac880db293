// What the toolkit records as it runs for tests to read: the boxes shown, the bitmaps alive, and the
// switch that makes drawing resources run out. The toolkit only reports here; tests reach these
// through ui/test_hooks.h.
#pragma once
#include <string>
#include <vector>

struct TShownMessage {
  std::string Caption;
  std::string Text;
};

namespace tk::testing {

// Every box shown since the last reset, oldest first.
const std::vector<TShownMessage>& ShownMessages();
void ForgetShownMessages();

// Bitmaps alive now: lets tests see that everything made was released.
int LiveBitmaps();
// Makes bitmap size changes fail with EOutOfResources once `count` more have succeeded, as drawing
// resources running out would; a negative count turns this off.
void FailBitmapSizeChangesAfter(int count);

// --- what the toolkit reports ---

void NoteShownMessage(const std::string& caption, const std::string& text);
void NoteBitmapMade();
void NoteBitmapGone();
// Whether the next bitmap size change is to fail (each change allowed uses one up).
bool BitmapSizeChangeFails();

}  // namespace tk::testing
