// What picjigsaw tells screen readers: each piece and where it lies, how many are home, the piece the
// keys move as the focus, and a piece let go home, by the mouse or by keys, once each time it gets there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picjigsaw_fixture.h"

namespace jigsaw_test {
namespace {

class ScreenReaderTest : public PicjigsawTest {
 protected:
  // The pieces as the window last described them, and the count of pieces home.
  const tk::AccessiblePart& Described() {
    static const tk::AccessiblePart none;
    const auto* parts = app.backend().description(Form1->Window());
    if (!parts) return none;
    for (const auto& p : *parts) {
      if (p.control != "Image1") continue;
      EXPECT_EQ(p.role, tk::AccessiblePart::Role::List);
      EXPECT_EQ(p.name, "Jigsaw");
      EXPECT_EQ(p.items.size(), 25u);
      return p;
    }
    return none;
  }
  std::string HomeCount() { return Described().description; }
  std::string PieceSaid(int i) { return Described().items.at(static_cast<size_t>(i - 1)); }
  // The piece that has the screen reader's focus: the window's only focus, on the list's item.
  int FocusedPiece() {
    const auto [control, item] = app.backend().readerFocus(Form1->Window());
    EXPECT_EQ(control, "Image1");
    return item + 1;
  }
  std::vector<std::string> Announced() {
    std::vector<std::string> texts;
    for (const auto& a : app.backend().announcements()) texts.push_back(a.text);
    return texts;
  }
  int Home() const {
    int n = 0;
    for (int i = 1; i <= 25; ++i) n += Piece(i).x == HomeX(i) && Piece(i).y == HomeY(i);
    return n;
  }
  void Press(tk::Key key, unsigned shift = 0) {
    app.backend().key(Form1->Window(), key, shift);
    app.Process();
  }
};

TEST_F(ScreenReaderTest, APieceLetGoHomeIsAnnouncedOnce) {
  Start();
  ASSERT_EQ(Home(), 0) << "the scatter put a piece home";
  EXPECT_EQ(HomeCount(), "0 of 25 pieces home.");
  EXPECT_EQ(FocusedPiece(), 1) << "the focus is on piece 1 before any key";

  DragPiece(1, 3, 2);  // near enough: it snaps home
  EXPECT_EQ(Announced(), (std::vector<std::string>{"Piece 1 is home; 1 of 25."}));
  EXPECT_EQ(HomeCount(), "1 of 25 pieces home.");
  EXPECT_EQ(PieceSaid(1), "Piece 1, home.");

  DragPiece(1, 1, 1);  // home again from home: nothing new to say
  EXPECT_EQ(Announced().size(), 1u);

  DragPiece(1, 200, 100);  // away, then back
  EXPECT_EQ(HomeCount(), "0 of 25 pieces home.");
  EXPECT_EQ(PieceSaid(1), "Piece 1, 200 across and 100 down from home.");
  DragPiece(1, -2, 0);
  EXPECT_EQ(Announced(),
            (std::vector<std::string>{"Piece 1 is home; 1 of 25.", "Piece 1 is home; 1 of 25."}));
}

TEST_F(ScreenReaderTest, ThePieceTheKeysMoveIsNamedWithWhereItLies) {
  Start();
  DragPiece(1, 20, 2);  // too far to snap
  ASSERT_EQ(Piece(1).x, 20);
  EXPECT_TRUE(Announced().empty());

  Press(tk::Key::Tab);
  EXPECT_EQ(Announced(), (std::vector<std::string>{"Piece 1 picked."}));
  EXPECT_EQ(FocusedPiece(), 1);
  EXPECT_EQ(PieceSaid(1), "Piece 1, 20 across and 2 down from home.");
  Press(tk::Key::Left, tk::kShift);
  Press(tk::Key::Left, tk::kShift);
  Press(tk::Key::Left);
  EXPECT_EQ(PieceSaid(1), "Piece 1, -1 across and 2 down from home.");
  Press(tk::Key::Enter);  // let go within 4 pixels: home
  EXPECT_EQ(Announced().back(), "Piece 1 is home; 1 of 25.");
  EXPECT_EQ(PieceSaid(1), "Piece 1, home.");
  EXPECT_EQ(HomeCount(), "1 of 25 pieces home.");

  // The focus moves from piece to piece; the pieces stay the same objects, only their words change.
  const int partBefore = app.backend().readerUpdate(Form1->Window())->focus.part;
  Press(tk::Key::Tab, tk::kShift);
  EXPECT_EQ(Announced().back(), "Piece 25 picked.");
  EXPECT_EQ(FocusedPiece(), 25);
  EXPECT_EQ(PieceSaid(25).rfind("Piece 25, ", 0), 0u) << PieceSaid(25);
  const tk::ReaderUpdate* u = app.backend().readerUpdate(Form1->Window());
  EXPECT_EQ(u->focus.part, partBefore);
  EXPECT_TRUE(u->gone.empty());
  EXPECT_FALSE(u->parts.at(0).made);
}

}  // namespace
}  // namespace jigsaw_test
