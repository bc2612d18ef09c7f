// The scroll layout's navigation: which directions win, which button set is read, the change and accept
// messages in their order, the step value handed to the entries, and the four one-step moves.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/scroll_layouts/routines.h"
#include "guest/ui/scroll_layouts/scroll_layout.h"
#include "tests/support/guest_fixture.h"

namespace scroll_navigation_test {

namespace addr = guest::addr;
namespace sl = guest::scroll_layout;
using pugil::testing::GuestTest;

constexpr uint32_t kLayout = 0x40010000u, kInput = 0x40050000u;
constexpr uint32_t kEntries = 0x40020000u, kEntryData = 0x40030000u, kEntryBytes = 0x100;
constexpr uint32_t kElements = 0x40100000u;

// Runs the real input handler over a 2 by 2 grid with stubs on both sides of it: the button tests
// answer from held_a_ and held_b_, and the cursor moves, messages and entry steps are recorded.
// The cursor stub really changes the axis, because the handler must see another current entry
// before it sends change messages.
class ScrollNavigationTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    InstallTable(guest::routine_lists::ui_scroll_layouts);
    // The input object is reached through a global pointer. Its contents are left unset, since the
    // button tests are stubbed.
    PutU32(sl::kUIInputPtr, kInput);
    PutFloat(sl::kScrollAnimStart, 0.0f);
    PutU32(kLayout + sl::kEntries, kEntries);
    PutWords(kEntries, {4, 4, kEntryBytes, kEntryData});
    for (uint32_t i = 0; i < 4; ++i) PutU32(kEntryData + kEntryBytes * i + sl::kEntryElement, kElements + 0x100 * i);
    PutU32(kLayout + sl::kAxisX + sl::kCount, 2);
    PutU32(kLayout + sl::kAxisY + sl::kCount, 2);
    // A button test that answers from the buttons held in its set.
    auto press = [](const uint32_t& held) {
      // The set is captured by reference, so a test can change the held buttons between calls
      // without stubbing again. One shared bit with the asked mask is enough for a yes.
      return [&held](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (held & c.r4.u32) != 0 ? 1 : 0; };
    };
    Stub(addr::UIInput_TestButtonsA, press(held_a_));
    Stub(addr::UIInput_TestButtonsB, press(held_b_));
    // The cursor move as the layout's own: one step on the axis, the current entry refreshed.
    Stub(addr::UIScrollLayout_MoveCursor, [](vela::PPCContext& c, uint8_t* m) {
      // Axis 0 is the column axis and any other value the row axis. The step is signed.
      const uint32_t axis = c.r3.u32 + (c.r4.u32 == 0 ? sl::kAxisX : sl::kAxisY);
      const int32_t count = int32_t(vela::Load32(m, axis + sl::kCount));
      const int32_t next = int32_t(vela::Load32(m, axis + sl::kCurrent)) + c.r5.s32;
      // The position is clamped and does not wrap: with a count of 2, a step of 1 from 1 gives 2
      // and is held at 1.
      vela::Store32(m, axis + sl::kCurrent, uint32_t(next < 0 ? 0 : next >= count ? count - 1 : next));
      // Clearing the flag marks the stored current entry as out of date after a move, so that it
      // is looked up again.
      vela::Store32(m, c.r3.u32 + sl::kElementFlags, vela::Load32(m, c.r3.u32 + sl::kElementFlags) & ~sl::kFlagCurrentEntry);
    });
    Stub(addr::UIElement_SendMessage);
    Stub(addr::ScrollEntry_FinishTransition);
  }
  // The handler must return 0 whether or not a button was held.
  void Handle() { EXPECT_EQ(CallWith(addr::UIScrollLayout_HandleInput, {kLayout}), 0u); }
  // Each message is reduced to its target, its code and its argument.
  std::vector<std::vector<uint32_t>> Messages() const {
    std::vector<std::vector<uint32_t>> out;
    for (const auto& c : CallsTo(addr::UIElement_SendMessage)) out.push_back({c.r3(), c.r4(), c.r5()});
    return out;
  }
  // Each move is reduced to axis and step, so {1, 0xFFFFFFFF} is one row up.
  std::vector<std::vector<uint32_t>> Moves() const {
    std::vector<std::vector<uint32_t>> out;
    for (const auto& c : CallsTo(addr::UIScrollLayout_MoveCursor)) out.push_back({c.r4(), c.r5()});
    return out;
  }
  static uint32_t Element(uint32_t i) { return kElements + 0x100 * i; }

  uint32_t held_a_ = 0, held_b_ = 0;
};

// On each axis the negative direction wins and the other one is dropped. The two axes do not
// exclude each other, so up with right gives two moves, the row first. Pad and stick count alike.
// The cursor carries over between the cases, which is harmless because the requested steps are
// compared, not the position reached.
TEST_F(ScrollNavigationTest, UpBeatsDownLeftBeatsRightAndVerticalComesFirst) {
  struct Case {
    uint32_t held;
    std::vector<std::vector<uint32_t>> moves;
  } const cases[] = {
      {sl::kPadUp | sl::kPadDown, {{1, 0xFFFFFFFFu}}},
      {sl::kStickLeft | sl::kPadRight, {{0, 0xFFFFFFFFu}}},
      {sl::kStickUp | sl::kPadRight, {{1, 0xFFFFFFFFu}, {0, 1}}},
      {sl::kStickDown, {{1, 1}}},
      {0, {}},
  };
  for (const auto& c : cases) {
    ClearCalls();
    held_b_ = c.held;
    Handle();
    EXPECT_EQ(Moves(), c.moves) << c.held;
  }
}

TEST_F(ScrollNavigationTest, TheLayoutFlagChoosesTheButtonSet) {
  // Down is held only in set A, so nothing may move until the layout's flag selects that set.
  held_a_ = sl::kPadDown;
  Handle();
  EXPECT_TRUE(Moves().empty()) << "set B by default";
  PutU32(kLayout + sl::kElementFlags, sl::kFlagButtonSetA);
  Handle();
  EXPECT_EQ(Moves(), (std::vector<std::vector<uint32_t>>{{1, 1}}));
}

TEST_F(ScrollNavigationTest, AChangeTellsTheOldEntryTheNewEntryAndTheLayoutInOrder) {
  // From cell 0 one step right leads to cell 1. The old element hears of it first, then the new
  // one, both with argument 1, and the layout comes last with argument 0.
  held_b_ = sl::kPadRight;
  Handle();
  const std::vector<std::vector<uint32_t>> expected = {{Element(0), sl::kMsgLeftEntry, 1},
                                                       {Element(1), sl::kMsgEnteredEntry, 1},
                                                       {kLayout, sl::kMsgEnteredEntry, 0}};
  EXPECT_EQ(Messages(), expected);
  ClearCalls();
  // Right is still held, but the cursor is clamped at the last column. A requested move without a
  // new entry sends nothing.
  Handle();
  EXPECT_TRUE(Messages().empty()) << "already at the last column: the same entry";
  held_b_ = 0;
  // Accept is read from set A although this layout takes its directions from set B. The current
  // element is told before the layout.
  held_a_ = sl::kPadAccept;
  ClearCalls();
  Handle();
  EXPECT_EQ(Messages(), (std::vector<std::vector<uint32_t>>{{Element(1), sl::kMsgAccepted, 1},
                                                            {kLayout, sl::kMsgAccepted, 0}}));
}

TEST_F(ScrollNavigationTest, TheStepValueGoesToEveryEntryOnceAMoveBegins) {
  PutFloat(kLayout + sl::kStepValue, 0.5f);
  // Without a direction the value is neither handed on nor cleared, so it waits for the first
  // move.
  Handle();
  EXPECT_TRUE(CallsTo(addr::ScrollEntry_FinishTransition).empty()) << "no direction";
  EXPECT_EQ(Float(kLayout + sl::kStepValue), 0.5f);
  held_b_ = sl::kPadDown;
  // Each of the four entries gets the same 0.5, and the value is then set to zero, so the next
  // move cannot hand it on again.
  Handle();
  const auto steps = CallsTo(addr::ScrollEntry_FinishTransition);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[3].r3(), kEntryData + 3 * kEntryBytes);
  EXPECT_DOUBLE_EQ(steps[0].f[0], 0.5);
  EXPECT_EQ(Float(kLayout + sl::kStepValue), 0.0f);
  ClearCalls();
  // A negative value is discarded: no entry sees it, but it is still set to zero. The cursor is
  // already in the last row here, so the held direction alone is enough for this.
  PutFloat(kLayout + sl::kStepValue, -1.0f);
  Handle();
  EXPECT_TRUE(CallsTo(addr::ScrollEntry_FinishTransition).empty()) << "below zero: not handed on";
  EXPECT_EQ(Float(kLayout + sl::kStepValue), 0.0f);
}

TEST_F(ScrollNavigationTest, OneStepMovesAndTheColumnOverflow) {
  struct Case {
    // The steps are unsigned words, so 0xFFFFFFFF stands for -1, up or left.
    uint32_t routine, axis, step;
  } const cases[] = {{addr::UIScrollLayout_MoveUp, 1, 0xFFFFFFFFu}, {addr::UIScrollLayout_MoveDown, 1, 1},
                     {addr::UIScrollLayout_MoveLeft, 0, 0xFFFFFFFFu}, {addr::UIScrollLayout_MoveRight, 0, 1}};
  for (const auto& c : cases) {
    ClearCalls();
    CallWith(c.routine, {kLayout});
    EXPECT_EQ(Moves(), (std::vector<std::vector<uint32_t>>{{c.axis, c.step}}));
  }
  Stub(addr::UIScrollLayout_CountEnabledColumns, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
  // The count of 3 is compared with the row axis's window length. Equal is not over, so length 3
  // gives 0 and length 2 gives 1.
  PutU32(kLayout + sl::kAxisY + sl::kWindowLength, 3);
  EXPECT_EQ(CallWith(addr::UIScrollLayout_ColumnsExceedWindow, {kLayout}), 0u);
  PutU32(kLayout + sl::kAxisY + sl::kWindowLength, 2);
  EXPECT_EQ(CallWith(addr::UIScrollLayout_ColumnsExceedWindow, {kLayout}), 1u);
}

}  // namespace scroll_navigation_test
