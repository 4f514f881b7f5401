/*
 * Checks the bookkeeping that tells which parts of a window must be drawn again. Each frame is
 * described as keyed rectangles plus one frame-wide value, and Finish() returns the areas that
 * differ from the frame before. The tests therefore feed at least two frames to the same
 * FrameDamage: the first sets what the next is compared with. The key test stands apart and checks
 * DrawKey values alone.
 */
#include "platform/render/frame_damage.h"

#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace engine {

// Kept in the namespace of PixelRect, where GoogleTest finds it by argument-dependent lookup. The
// brackets show that X1 and Y1 lie just outside the rectangle.
void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "[" << rect.X0 << "," << rect.Y0 << " to " << rect.X1 << "," << rect.Y1 << ")";
}

namespace {

constexpr int Width = 540, Height = 960;

// The key stands for what is drawn and the bounds for where, so a piece that looks different needs
// a new key even at the same place.
struct Piece {
  std::uint64_t key;
  PixelRect bounds;
};

// One frame of a 540 x 960 window: its pieces and the frame-wide value.
std::vector<PixelRect> Frame(FrameDamage& damage, const std::vector<Piece>& pieces, int frameValue = 0) {
  // Begin() opens the frame with its size, the keys go in between, and Finish() closes it and
  // gives the damage.
  damage.Begin(Width, Height);
  damage.FrameKey().Add(frameValue);
  for (const auto& piece : pieces) damage.Add(piece.key, piece.bounds);
  return damage.Finish();
}

const PixelRect WholeFrame{0, 0, Width, Height};
const Piece Label{1, {10, 900, 130, 940}};
const Piece Button{2, {450, 880, 530, 950}};
const Piece Ball{3, {200, 300, 240, 340}};
const Piece BallMoved{4, {210, 300, 250, 340}};

// The first frame is built with frame value 0, so a frameValueAfter other than 0 means a change
// that belongs to no single piece.
struct DamageCase {
  const char* name;
  std::vector<Piece> before, after;
  std::vector<PixelRect> expected;
  int frameValueAfter = 0;
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class FrameDamageCases : public ProcessFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(FrameDamageCases, SecondFrameRedrawsWhatChanged) {
  const auto& c = GetParam();
  FrameDamage damage;
  ASSERT_EQ(Frame(damage, c.before), std::vector<PixelRect>{WholeFrame}) << "nothing is kept before a first frame";
  // Vectors compare in order, so the expected rectangles must be listed in the order Finish()
  // returns them.
  EXPECT_EQ(Frame(damage, c.after, c.frameValueAfter), c.expected);
}

// The first case also reverses the pieces, so the order of adding makes no damage. Equal pieces
// are counted, not merged: two balls becoming one is a change. In the large case 600 of 960 rows
// change, 62.5 % of the window, and the whole frame is expected instead of that part.
INSTANTIATE_TEST_SUITE_P(
    Pieces, FrameDamageCases,
    ::testing::Values(
        DamageCase{"nothing changed", {Label, Button, Ball}, {Ball, Button, Label}, {}},
        // Moved a little: old and new places joined, as one pass costs more than
        // the few pixels between them.
        DamageCase{"a piece moved", {Label, Ball}, {Label, BallMoved}, {{200, 300, 250, 340}}},
        DamageCase{"a piece went", {Label, Button}, {Label}, {Button.bounds}},
        DamageCase{"a piece came", {Label}, {Label, Button}, {Button.bounds}},
        // Far apart: two passes rather than one over the space between.
        DamageCase{"two pieces changed far apart",
                   {Label, Ball},
                   {{11, Label.bounds}, BallMoved},
                   {{10, 900, 130, 940}, {200, 300, 250, 340}}},
        DamageCase{"one of two equal pieces went", {Ball, Ball}, {Ball}, {Ball.bounds}},
        DamageCase{"the view changed", {Label}, {Label}, {WholeFrame}, 1},
        DamageCase{"most of the frame changed", {{5, {0, 0, 540, 500}}}, {{6, {0, 0, 540, 600}}}, {WholeFrame}},
        DamageCase{"a piece off screen changed", {{7, {-90, -90, -10, -10}}}, {}, {}},
        DamageCase{"a piece reaching off screen is clipped", {}, {{8, {500, 900, 700, 1100}}}, {{500, 900, 540, 960}}}),
    CaseName());

class FrameDamageTest : public ProcessFixture {};

TEST_F(FrameDamageTest, NewSizeOrLostPixelsRedrawTheWholeFrame) {
  FrameDamage damage;
  Frame(damage, {Label});
  // Written out because Frame() has a fixed size. The piece is unchanged, so the one extra column
  // alone causes the full redraw.
  damage.Begin(Width + 1, Height);
  damage.Add(Label.key, Label.bounds);
  EXPECT_EQ(damage.Finish(), std::vector<PixelRect>{(PixelRect{0, 0, Width + 1, Height})});
  // Going back to the old width is a size change too; this frame sets the state that Invalidate()
  // then drops.
  Frame(damage, {Label});
  damage.Invalidate();
  EXPECT_EQ(Frame(damage, {Label}), std::vector<PixelRect>{WholeFrame});
  // One full redraw is enough: the same frame again has no damage.
  EXPECT_TRUE(Frame(damage, {Label}).empty());
}

// However the changes fall, the rectangles are few, disjoint and cover every changed pixel.
TEST_F(FrameDamageTest, ManyScatteredChangesGiveFewDisjointRectanglesCoveringThem) {
  FrameDamage damage;
  std::vector<Piece> before, after;
  for (int i = 0; i < 12; ++i) {
    // The remainders keep each 30 x 30 spot inside the window: X1 is at most 529 and Y1 at most
    // 929, so nothing is clipped and the coverage check can use the bounds as they are.
    PixelRect spot{(i * 137) % 500, (i * 311) % 900, (i * 137) % 500 + 30, (i * 311) % 900 + 30};
    before.push_back({static_cast<std::uint64_t>(100 + i), spot});
    after.push_back({static_cast<std::uint64_t>(200 + i), spot});
  }
  Frame(damage, before);
  std::vector<PixelRect> areas = Frame(damage, after);
  ASSERT_FALSE(areas.empty());
  EXPECT_LE(static_cast<int>(areas.size()), FrameDamage::MaxRects);
  for (size_t i = 0; i < areas.size(); ++i) {
    for (size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(areas[i].Intersects(areas[j]));
  }
  for (const auto& piece : after) {
    bool covered = false;
    // The union equals the area only if the piece lies wholly inside it, so being covered by two
    // areas together does not count.
    for (const auto& area : areas) covered |= area.Union(piece.bounds) == area;
    EXPECT_TRUE(covered) << "a changed piece is not inside the damage";
  }
}

TEST_F(FrameDamageTest, KeysTellValuesAndTextApart) {
  // Keys built separately from equal values must match, as they are compared across frames.
  EXPECT_EQ(DrawKey().Add(1.0f).Add(std::string("ab")).Value(), DrawKey().Add(1.0f).Add(std::string("ab")).Value());
  EXPECT_NE(DrawKey().Add(1.0f).Value(), DrawKey().Add(-1.0f).Value());
  // A length goes in before the text, so where one string ends and the next begins counts.
  EXPECT_NE(DrawKey().Add(std::string("ab")).Add(std::string("c")).Value(),
            DrawKey().Add(std::string("a")).Add(std::string("bc")).Value());
}

}  // namespace
}  // namespace engine
