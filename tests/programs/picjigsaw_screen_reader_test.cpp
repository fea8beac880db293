// What picjigsaw tells screen readers: how many pieces are home and which piece the keys move, and a
// piece let go home, by the mouse or by keys, once each time it gets there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picjigsaw_fixture.h"

namespace jigsaw_test {
namespace {

class ScreenReaderTest : public PicjigsawTest {
 protected:
  std::vector<std::string> DescribedLines() {
    const auto* parts = app.backend().description(Form1->Window());
    if (!parts) return {};
    for (const auto& p : *parts) {
      if (p.control != "Image1") continue;
      EXPECT_EQ(p.role, tk::AccessiblePart::Role::Text);
      EXPECT_EQ(p.name, "Jigsaw");
      return p.items;
    }
    return {};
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
  EXPECT_EQ(DescribedLines(), (std::vector<std::string>{"0 of 25 pieces home."}));

  DragPiece(1, 3, 2);  // near enough: it snaps home
  EXPECT_EQ(Announced(), (std::vector<std::string>{"Piece 1 is home; 1 of 25."}));
  EXPECT_EQ(DescribedLines(), (std::vector<std::string>{"1 of 25 pieces home."}));

  DragPiece(1, 1, 1);  // home again from home: nothing new to say
  EXPECT_EQ(Announced().size(), 1u);

  DragPiece(1, 200, 100);  // away, then back
  EXPECT_EQ(DescribedLines(), (std::vector<std::string>{"0 of 25 pieces home."}));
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
  EXPECT_EQ(DescribedLines(),
            (std::vector<std::string>{"0 of 25 pieces home.",
                                      "Piece 1 is picked, 20 across and 2 down from home."}));
  Press(tk::Key::Left, tk::kShift);
  Press(tk::Key::Left, tk::kShift);
  Press(tk::Key::Left);
  EXPECT_EQ(DescribedLines()[1], "Piece 1 is picked, -1 across and 2 down from home.");
  Press(tk::Key::Enter);  // let go within 4 pixels: home
  EXPECT_EQ(Announced().back(), "Piece 1 is home; 1 of 25.");
  EXPECT_EQ(DescribedLines(),
            (std::vector<std::string>{"1 of 25 pieces home.", "Piece 1 is picked; it is home."}));

  Press(tk::Key::Tab, tk::kShift);
  EXPECT_EQ(Announced().back(), "Piece 25 picked.");
  EXPECT_EQ(DescribedLines()[1].rfind("Piece 25 is picked, ", 0), 0u) << DescribedLines()[1];
}

}  // namespace
}  // namespace jigsaw_test
