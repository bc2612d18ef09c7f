// A focused grid's controller input and its accept: which moves the buttons make, the activate and accept
// events to the cells and the move events to the grid, and nothing while a scroll runs.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/support/guest_fixture.h"

namespace grid_input_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using Words = std::vector<uint32_t>;
using pugil::testing::GuestTest;

// The two cells are bare addresses: the selection and events are stubbed, so nothing needs to be
// laid out behind them.
constexpr uint32_t kGrid = 0x40010000u, kInput = 0x40020000u, kCellA = 0x40030000u, kCellB = 0x40031000u;

class GridInputTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    PutU32(ug::kUIInputObject, kInput);
    PutFloat(ug::kScrollAnimStart, 0.0f);
    // Below the start value of 0, which means that no scroll is running and input is accepted.
    PutFloat(kGrid + ug::kScrollProgress, -1.0f);
    for (uint32_t slot : {addr::UIObject_SelectSlotA, addr::UIObject_SelectSlotB}) {
      Stub(slot, [this, slot](vela::PPCContext& c, uint8_t*) {
        // Answers whether at least one of the buttons asked for in r4 is held, with the two input
        // sets kept apart.
        const uint32_t held = slot == addr::UIObject_SelectSlotA ? held_a_ : held_b_;
        c.r3.u64 = (held & c.r4.u32) != 0 ? 1 : 0;
      });
    }
    // Hands out the queued cells one per call and repeats the last. {kCellA, kCellB} therefore
    // gives A before the moves and B after; an empty queue means no selected cell.
    Stub(addr::UIGrid_SelectedCell, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = selections_.empty() ? 0 : selections_.front();
      if (selections_.size() > 1) selections_.erase(selections_.begin());
    });
    // The moves do nothing here, so a change of selection comes from selections_ alone.
    for (uint32_t s : {addr::UIGrid_MoveUp, addr::UIGrid_MoveDown, addr::UIGrid_MoveLeft, addr::UIGrid_MoveRight,
                       addr::UIGrid_UpdateCellVisibility, addr::UIElement_SendEvent}) {
      Stub(s);
    }
  }
  // The calls after the button reads, as (target) and the events as (receiver, hash) pairs.
  Words Actions() const {
    // Drops the reads and keeps what has an effect, in call order, so tests do not depend on how
    // often buttons or the selection are read.
    Words out;
    for (uint32_t t : pugil::testing::Targets(Calls())) {
      if (t != addr::UIObject_SelectSlotA && t != addr::UIObject_SelectSlotB && t != addr::UIGrid_SelectedCell) {
        out.push_back(t);
      }
    }
    return out;
  }
  // Events in sending order, receiver first. It also checks that they are sent with the flag for
  // descendants.
  Words Events() const {
    Words out;
    for (const auto& c : CallsTo(addr::UIElement_SendEvent)) {
      out.push_back(c.r3());
      out.push_back(c.r4());
      EXPECT_EQ(c.r5(), ug::kToDescendants);
    }
    return out;
  }

  uint32_t held_a_ = 0, held_b_ = 0;
  Words selections_;
};

// Directions answer to more than one button bit: down takes 0x0004 or 0x10000, right takes 0x0010
// or 0x40000. With opposites held, up wins over down and left over right, while the two axes are
// independent.
TEST_F(GridInputTest, ButtonsMoveOneWayPerAxisAndTellTheGrid) {
  struct Case {
    const char* what;
    uint32_t held;
    Words moves;
    Words grid_events;
  } const cases[] = {
      {"up", 0x8000, {addr::UIGrid_MoveUp}, {ug::kEventMovedUp}},
      {"down", 0x0004, {addr::UIGrid_MoveDown}, {ug::kEventMovedDown}},
      {"up and down move up only", 0x0002 | 0x10000, {addr::UIGrid_MoveUp}, {ug::kEventMovedUp}},
      {"left and right move left only", 0x0008 | 0x0010, {addr::UIGrid_MoveLeft}, {ug::kEventMovedLeft}},
      {"right", 0x40000, {addr::UIGrid_MoveRight}, {ug::kEventMovedRight}},
      {"down and right", 0x0004 | 0x0010, {addr::UIGrid_MoveDown, addr::UIGrid_MoveRight},
       {ug::kEventMovedDown, ug::kEventMovedRight}},
  };
  for (const auto& c : cases) {
    held_a_ = c.held;
    // With a single entry the selection is the same before and after the move, so no activate
    // event is due.
    selections_ = {kCellA};
    ClearCalls();
    EXPECT_EQ(CallWith(addr::UIGrid_HandleInput, {kGrid}), 0u);
    Words expected = c.moves;
    // The visibility update comes once, after the moves on both axes and before the events.
    expected.push_back(addr::UIGrid_UpdateCellVisibility);
    for (size_t i = 0; i < c.grid_events.size(); ++i) expected.push_back(addr::UIElement_SendEvent);
    EXPECT_EQ(Actions(), expected) << c.what;
    Words events;
    for (uint32_t e : c.grid_events) events.insert(events.end(), {kGrid, e});
    EXPECT_EQ(Events(), events) << c.what << ": the same cell stays selected, so no activate";
  }
}

// The selection is read before and after the move: A then B differ, so B is activated. Accept uses
// the new cell, not the one that was selected when the button was pressed, and the grid hears of
// the move last.
TEST_F(GridInputTest, ANewlySelectedCellIsActivatedAndAcceptGoesToIt) {
  held_a_ = 0x0002 | ug::kButtonAccept;
  selections_ = {kCellA, kCellB};
  EXPECT_EQ(CallWith(addr::UIGrid_HandleInput, {kGrid}), 0u);
  EXPECT_EQ(Events(), (Words{kCellB, ug::kEventActivate, kCellB, ug::kEventAccept, kGrid, ug::kEventMovedUp}));
}

TEST_F(GridInputTest, TheSecondInputSetReadsDirectionsButNotAccept) {
  // The flag switches the direction reads to the second set; accept stays on the first whether or
  // not it is set, as the second half shows.
  PutU32(kGrid + ug::kElementFlags, ug::kFlagSecondInputSet);
  held_b_ = 0x0008 | ug::kButtonAccept;
  selections_ = {kCellA};
  CallWith(addr::UIGrid_HandleInput, {kGrid});
  EXPECT_EQ(Events(), (Words{kGrid, ug::kEventMovedLeft})) << "accept is read from the first set only";
  held_a_ = ug::kButtonAccept;
  held_b_ = 0;
  ClearCalls();
  CallWith(addr::UIGrid_HandleInput, {kGrid});
  EXPECT_EQ(Events(), (Words{kCellA, ug::kEventAccept}));
  EXPECT_TRUE(CallsTo(addr::UIGrid_UpdateCellVisibility).empty()) << "no direction, no visibility update";
}

TEST_F(GridInputTest, NothingWhileAScrollRuns) {
  // Progress equal to the start value already counts as running, so input is blocked from the
  // moment a scroll is set up.
  PutFloat(kGrid + ug::kScrollProgress, 0.0f);
  held_a_ = 0x0002 | ug::kButtonAccept;
  selections_ = {kCellA};
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::UIGrid_HandleInput, {kGrid}), 0u);
  EXPECT_EQ(CallWith(addr::UIGrid_Accept, {kGrid}), 0u);
  // Even the buttons are not read, so the scroll test comes before anything else in both routines.
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
}

// The cell gets the event before the grid does. Without a selected cell the grid is still told,
// and no event goes to address 0.
TEST_F(GridInputTest, AcceptGoesToTheSelectedCellThenTheGrid) {
  selections_ = {kCellA};
  EXPECT_EQ(CallWith(addr::UIGrid_Accept, {kGrid}), 0u);
  EXPECT_EQ(Events(), (Words{kCellA, ug::kEventAccept, kGrid, ug::kEventAccept}));
  selections_ = {0};
  ClearCalls();
  CallWith(addr::UIGrid_Accept, {kGrid});
  EXPECT_EQ(Events(), (Words{kGrid, ug::kEventAccept})) << "no selected cell";
}

}  // namespace grid_input_test
