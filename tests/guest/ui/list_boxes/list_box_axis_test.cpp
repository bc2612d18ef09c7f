// A list box axis: cursor and window moves with clamping and the two kinds of wrapping, the positions just
// outside the window, the per-distance scale, colour and offset vectors, and the reading of its properties.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "tests/guest/ui/list_boxes/list_box_test_support.h"

namespace list_box_axis_test {

namespace addr = guest::addr;
namespace lb = guest::list_box;
using list_box_test::ListBoxTest;

// Guest memory where the vector routines leave their result. It is passed as the first argument,
// ahead of the axis.
constexpr uint32_t kOut = 0x40500000u;

// Works on axis 0 of the list box that the base fixture provides. A test sets the axis fields,
// calls one routine and reads the fields or the output vector back.
class ListBoxAxisTest : public ListBoxTest {
 protected:
  uint32_t axis() const { return Axis(0); }
  // The delta is widened with its sign before it becomes a register value, so -2 arrives as a
  // negative number and not as a large positive one.
  void Move(int32_t delta) { CallWith(addr::UIListBoxAxis_Move, {axis(), uint64_t(int64_t(delta))}); }
  // Read as signed, because the first position can be negative, as the property test shows with
  // -2.
  int32_t First() const { return int32_t(U32(axis() + lb::kAxisFirst)); }
  int32_t Cursor() const { return int32_t(U32(axis() + lb::kAxisCursor)); }
};

// One move: the axis before it, the delta, and the cursor and first visible position expected
// afterwards.
struct MoveCase {
  const char* what;
  int32_t total, visible, first, cursor;
  uint32_t flags;
  int32_t delta, want_cursor, want_first;
};

TEST_F(ListBoxAxisTest, MovesClampOrWrapTheCursorAndShiftTheWindow) {
  // The cursor moves first and the window then shifts just far enough. With three visible, cursor
  // 3 past the window 0 to 2 gives first = 3 - 3 + 1 = 1, while cursor 3 before a window starting
  // at 4 gives first = 3. Wrapping takes the position modulo the total: 1 - 3 = -2 becomes 8 of
  // 10. With a total of 0 there is nothing to wrap by, so both values stay at 0.
  const std::vector<MoveCase> cases = {
      {"blocked at the end", 10, 3, 7, 9, 0, 1, 9, 7},
      {"wrapping cursor lands before the window", 10, 3, 7, 9, lb::kWrapCursor, 1, 0, 0},
      {"wrapping window keeps 8, 9, 0 in view", 10, 3, 8, 9, lb::kWrapWindow, 1, 0, 8},
      {"one past the window", 10, 3, 0, 2, 0, 1, 3, 1},
      {"inside the window", 10, 3, 2, 2, 0, 1, 3, 2},
      {"back before the window", 10, 3, 4, 5, 0, -2, 3, 3},
      {"following window clamped", 10, 3, 8, 8, lb::kWindowFollows, 5, 9, 9},
      {"following window wraps", 10, 3, 8, 8, lb::kWindowFollows | lb::kWrapWindow, 5, 3, 3},
      {"wrapping backwards", 10, 3, 0, 1, lb::kWrapCursor, -3, 8, 6},
      {"clamped below 0", 10, 3, 1, 1, 0, -4, 0, 0},
      {"wrapping axis without positions stays", 0, 1, 0, 0, lb::kWrapWindow, 1, 0, 0},
  };
  for (const MoveCase& c : cases) {
    // All fields are set again for each case, since the previous move changed the window and the
    // cursor.
    SetAxis(0, c.total, c.visible, c.first, c.cursor, c.flags);
    Move(c.delta);
    EXPECT_EQ(Cursor(), c.want_cursor) << c.what;
    EXPECT_EQ(First(), c.want_first) << c.what;
  }
}

TEST_F(ListBoxAxisTest, AMoveWritesOnlyTheWindowAndTheCursor) {
  SetAxis(0, 10, 3, 0, 2);
  const auto before = Snapshot();
  // This routine takes the target position itself, not a delta. Cursor 6 with three visible puts
  // the window at 6 - 3 + 1 = 4.
  CallWith(addr::UIListBoxAxis_MoveTo, {axis(), 6});
  EXPECT_EQ(Cursor(), 6);
  EXPECT_EQ(First(), 4);
  // The window start and the cursor are neighbouring words, so 8 bytes from the first field cover
  // both.
  EXPECT_TRUE(before.ChangesOutside({{axis() + lb::kAxisFirst, 8}}).empty());
}

TEST_F(ListBoxAxisTest, JustOutsideTheWindowWrapsWithTheWindow) {
  SetAxis(0, 10, 3, 0, 0, lb::kWrapWindow);
  for (uint32_t i = 0; i < 10; ++i) {
    // The window shows 0 to 2. Its neighbours are 3 and, because the window wraps, 9.
    const bool want = i == 9 || i == 3;
    EXPECT_EQ(CallWith(addr::UIListBoxAxis_IsJustOutside, {axis(), i}), want ? 1u : 0u) << i;
  }
}

// The exponent is the distance without its sign, so three positions before the cursor count like
// three after it. A factor of -1 gives -1 at distance 3 and 1 at distance 4. The factors are
// powers of two, so exact comparison works.
TEST_F(ListBoxAxisTest, ScaleIsTheFactorToThePowerOfTheDistance) {
  SetAxis(0, 10, 10, 0, 5);
  PutVector(axis() + lb::kAxisScaleFactor, 0.5f, 2.0f, 1.0f, -1.0f);
  CallWith(addr::UIListBoxAxis_ScaleForIndex, {kOut, axis(), 2});
  EXPECT_EQ(Vector(kOut), (std::vector<float>{0.125f, 8.0f, 1.0f, -1.0f})) << "distance -3";
  CallWith(addr::UIListBoxAxis_ScaleForIndex, {kOut, axis(), 5});
  EXPECT_EQ(Vector(kOut), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f})) << "distance 0";
  CallWith(addr::UIListBoxAxis_ScaleForIndex, {kOut, axis(), 9});
  EXPECT_EQ(Vector(kOut), (std::vector<float>{0.0625f, 16.0f, 1.0f, 1.0f})) << "distance 4";
}

TEST_F(ListBoxAxisTest, ColourIsTheFactorToThePowerWithTinyProductsFlushed) {
  SetAxis(0, 10, 10, 0, 0);
  // At distance 2, 0.5 becomes 0.25 and 3 becomes 9. The square of 1e-20 is too small for a normal
  // float and comes out as 0.
  PutVector(axis() + lb::kAxisColourFactor, 0.5f, 1e-20f, 3.0f, 1.0f);
  CallWith(addr::UIListBoxAxis_ColorForIndex, {kOut, axis(), 2});
  EXPECT_EQ(Vector(kOut), (std::vector<float>{0.25f, 0.0f, 9.0f, 1.0f})) << "1e-40 is below the normal floats";
}

TEST_F(ListBoxAxisTest, OffsetIsTheStepTimesTheSignedDistance) {
  SetAxis(0, 10, 10, 0, 4);
  PutVector(axis() + lb::kAxisOffsetStep, 2.0f, -1.0f, 0.5f, 0.0f);
  CallWith(addr::UIListBoxAxis_OffsetForIndex, {kOut, axis(), 1});
  // Here the sign counts: 1 - 4 = -3, so a step of 2 gives -6 and a step of -1 gives 3. Float
  // comparison treats -0 and 0 as equal.
  EXPECT_EQ(Vector(kOut), (std::vector<float>{-6.0f, 3.0f, -1.5f, -0.0f}));
  // From 8 straight to 1 is -7, but round the end it is 1 + 10 - 8 = 3, and 2 * 3 = 6.
  SetAxis(0, 10, 10, 0, 8, lb::kWrapWindow);
  CallWith(addr::UIListBoxAxis_OffsetForIndex, {kOut, axis(), 1});
  EXPECT_EQ(Vector(kOut)[0], 6.0f) << "the way round the end is nearer: distance 3";
}

TEST_F(ListBoxAxisTest, PropertiesAreReadFromTheChildren) {
  StubXml();
  // The flag and vector parsers are only recorded, so this test checks which text, target and mask
  // they receive and not what they would store.
  Stub(addr::Text_ParseBoolIntoFlags);
  Stub(addr::Text_ParseVector3);
  Stub(addr::Text_ParseVector4);
  SetAxis(0, 1, 1, 0, 0);
  const uint32_t root = Node(0, 0);
  Node(root, lb::kTagTotal, "12");
  // The numbers are read leniently: leading blanks are skipped, and reading stops at the first
  // character that is no digit, so " 4" gives 4 and "-2x" gives -2.
  Node(root, lb::kTagVisible, " 4");
  Node(root, lb::kTagFirst, "-2x");
  Node(root, lb::kTagCursor, "");
  const uint32_t wrap = Node(root, lb::kTagWrapWindow, "true");
  const uint32_t follow = Node(root, lb::kTagWindowFollows, "0");
  // An unknown tag between the known ones must not disturb the rest.
  Node(root, 0x12345678u, "99");
  // The vectors hang one level deeper, under a node of their own.
  const uint32_t vectors = Node(root, lb::kTagVectors);
  const uint32_t base_vector = Node(vectors, lb::kTagBase, "1 2 3");
  Node(vectors, lb::kTagOffsetStep, "4 5 6");
  Node(vectors, lb::kTagScaleFactor, "1 1 1");
  const uint32_t colour = Node(vectors, lb::kTagColourFactor, "1 1 1 1");
  // SetAxis left the cursor at 0, so it is set to 7 to show that the empty text really writes a 0.
  PutU32(axis() + lb::kAxisCursor, 7);
  CallWith(addr::UIListBoxAxis_ReadXml, {axis(), root});
  EXPECT_EQ(int32_t(U32(axis() + lb::kAxisTotal)), 12);
  EXPECT_EQ(int32_t(U32(axis() + lb::kAxisVisible)), 4);
  EXPECT_EQ(int32_t(U32(axis() + lb::kAxisFirst)), -2);
  EXPECT_EQ(Cursor(), 0) << "an empty text reads as 0";
  const auto flags = CallsTo(addr::Text_ParseBoolIntoFlags);
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0].r3(), TextOf(wrap));
  EXPECT_EQ(flags[0].r4(), axis() + lb::kAxisFlags);
  EXPECT_EQ(flags[0].r5(), lb::kWrapWindow);
  EXPECT_EQ(flags[1].r3(), TextOf(follow));
  EXPECT_EQ(flags[1].r5(), lb::kWindowFollows);
  const auto v3 = CallsTo(addr::Text_ParseVector3);
  // The calls come in the order of the nodes, so the index tells which vector is meant. The colour
  // has four components and goes to the other parser.
  ASSERT_EQ(v3.size(), 3u);
  EXPECT_EQ(v3[0].r3(), TextOf(base_vector));
  EXPECT_EQ(v3[0].r4(), axis() + lb::kAxisBase);
  EXPECT_EQ(v3[1].r4(), axis() + lb::kAxisOffsetStep);
  EXPECT_EQ(v3[2].r4(), axis() + lb::kAxisScaleFactor);
  const auto v4 = CallsTo(addr::Text_ParseVector4);
  ASSERT_EQ(v4.size(), 1u);
  EXPECT_EQ(v4[0].r3(), TextOf(colour));
  EXPECT_EQ(v4[0].r4(), axis() + lb::kAxisColourFactor);
}

}  // namespace list_box_axis_test
