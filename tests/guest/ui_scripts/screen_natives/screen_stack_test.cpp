// The screen stack of the UI root and the natives that push, pop, test, switch and broadcast to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs the screen stack natives against the stack record of the fixture, with the engine's push
// and pop installed and the element routines stubbed. The stack is a count and 16 screen pointers,
// entry 0 at the bottom. The natives reach it through the UI root's word at 136, so a test clears
// that word or the count to take the stack or its screens away. Results are read from r3, the
// entries, the flag words and the recorded calls, whose counts add up until ClearCalls. Lookups by
// id go through the fixture's map, which also knows closed screens.
constexpr uint32_t kEvent = 0xE7E7E7E7u;

// The failures share one result, a null r3, and differ in the log: a count of 0, a negative count
// and a missing stack go to DebugLogPrintA, a null top entry to DebugLogChannelPrint. Nothing is
// cleared in between, hence the counts 1, 2 and 3.
TEST_F(ScreenNativesTest, TheTopIsTheLastOpenScreenAndEachWayOfHavingNoneIsLogged) {
  OpenScreens(3);
  Run(guest::ScreenStack_GetTop);
  EXPECT_EQ(ctx().r3.u32, ScreenAt(2));
  EXPECT_EQ(Logs(), 0u);

  PutU32(kStack + sn::kCount, 0);
  Run(guest::ScreenStack_GetTop);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "no open screen";

  PutU32(kStack + sn::kCount, 0xFFFFFFFFu);
  Run(guest::ScreenStack_GetTop);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u) << "a negative count";

  PutU32(kStack + sn::kCount, 3);
  // With three screens open the top is entry 2, 8 bytes into the entries.
  PutU32(kStack + sn::kEntries + 8, 0);
  Run(guest::ScreenStack_GetTop);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u) << "a null top entry";

  PutU32(kRoot + 136, 0);
  Run(guest::ScreenStack_GetTop);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 3u) << "no screen stack";
}

TEST_F(ScreenNativesTest, SixteenPushesFillTheStackAndASeventeenthLeavesItIntact) {
  // The seventeenth screen is in the map too, so its push can fail only for lack of room and not
  // for an unknown id.
  for (uint32_t i = 0; i < 17; ++i) MakeScreen(i);
  for (uint32_t i = 0; i < 16; ++i) {
    RunWith(guest::ScreenStack_PushById, {ScreenId(i)});
    EXPECT_EQ(Count(), int32_t(i + 1));
  }
  std::vector<uint32_t> full;
  for (uint32_t i = 0; i < 16; ++i) full.push_back(ScreenAt(i));
  EXPECT_EQ(Entries(), full);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U32(ScreenAt(i) + sn::kElementFlags) & 3u, 3u) << i;

  // Entry 16 would lie 64 bytes into the entries, on the count word, so a push without a limit
  // would overwrite the count with a screen pointer. The calls are cleared so that activations
  // from the earlier pushes are not counted.
  const auto before = Snapshot();
  ClearCalls();
  RunWith(guest::ScreenStack_PushById, {ScreenId(16)});
  EXPECT_EQ(Count(), 16);
  EXPECT_EQ(Entries(), full);
  EXPECT_EQ(U32(ScreenAt(16) + sn::kElementFlags), 0u) << "the refused screen is not marked open";
  EXPECT_EQ(CallsTo(addr::UIScreen_Activate).size(), 0u);
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << pugil::testing::DescribeChanges(WrittenBeyondStack(before));

  // The full stack still answers for every screen, the bottom one included, and pops back down.
  RunWith(guest::ScreenStack_Contains, {ScreenId(0)});
  EXPECT_EQ(ctx().r3.u32, 1u);
  RunWith(guest::ScreenStack_Contains, {ScreenId(16)});
  EXPECT_EQ(ctx().r3.u32, 0u);
  Run(guest::ScreenStack_GetTop);
  EXPECT_EQ(ctx().r3.u32, ScreenAt(15));
  // Popping has to accept a count of exactly 16; only a larger one, as in the test with 17, is
  // left as it is.
  Run(guest::ScreenStack_CloseAll);
  EXPECT_EQ(Count(), 0);
}

// With no stack the native stops before the lookup. An id the map does not know and a screen that
// is already open both leave the stack as it was, so the same screen is not entered twice.
TEST_F(ScreenNativesTest, PushByIdPushesTheMappedScreenAndRefusesAMissingOrOpenOne) {
  MakeScreen(0);
  RunWith(guest::ScreenStack_PushById, {ScreenId(0)});
  EXPECT_EQ(Entries(), std::vector<uint32_t>{ScreenAt(0)});
  ASSERT_EQ(CallsTo(addr::FormatIntTemp).size(), 1u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), ScreenId(0)) << "the id is logged";

  const auto before = Snapshot();
  RunWith(guest::ScreenStack_PushById, {0x12345678u});
  RunWith(guest::ScreenStack_PushById, {ScreenId(0)});
  EXPECT_EQ(Entries(), std::vector<uint32_t>{ScreenAt(0)});
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << pugil::testing::DescribeChanges(WrittenBeyondStack(before));

  PutU32(kRoot + 136, 0);
  ClearCalls();
  RunWith(guest::ScreenStack_PushById, {ScreenId(0)});
  EXPECT_EQ(CallsTo(addr::UIScript_LookupOrWarnD).size(), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

// The stack is opened with this many screens, one entry may be made null, and expected is the
// answer in r3.
struct ContainsCase {
  const char* what;
  uint32_t open;
  uint32_t null_entry;  // entry index made null, or 99 for none
  uint32_t id;
  uint32_t expected;
};

// The walk goes from the last entry down, and a null entry ends it with a log line and the answer
// 0. With entry 1 null, screen 0 is not found although it is still in entry 0; with entry 0 null,
// screen 2 is found before the gap is met.
TEST_F(ScreenNativesTest, ContainsSearchesFromTheTopAndStopsAtANullEntry) {
  const ContainsCase cases[] = {
      {"the bottom screen of three", 3, 99, ScreenId(0), 1},   {"the top screen", 3, 99, ScreenId(2), 1},
      {"a screen that is not open", 3, 99, ScreenId(7), 0},    {"an empty stack", 0, 99, ScreenId(0), 0},
      {"a null entry above the screen", 3, 1, ScreenId(0), 0}, {"a null entry below the screen", 3, 0, ScreenId(2), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the screens anew rewrites the entries, so a null from the case before does not carry
    // over.
    OpenScreens(c.open);
    if (c.null_entry != 99) PutU32(kStack + sn::kEntries + 4 * c.null_entry, 0);
    ClearCalls();
    RunWith(guest::ScreenStack_Contains, {c.id});
    EXPECT_EQ(ctx().r3.u32, c.expected);
    // A line is due only if the walk ran into the null entry, that is, if one was set and the
    // screen was not found before it.
    EXPECT_EQ(Logs(), c.null_entry != 99 && c.expected == 0 ? 1u : 0u);
  }
  PutU32(kRoot + 136, 0);
  RunWith(guest::ScreenStack_Contains, {ScreenId(0)});
  EXPECT_EQ(ctx().r3.u32, 0u) << "no screen stack";
}

// An id that is not open closes nothing, so a wrong id cannot empty the stack. With three screens
// open and screen 0 sought, two pops run. Each pop hands its screen to UIObject_ResetWord396,
// which is how the order can be read.
TEST_F(ScreenNativesTest, PopUntilClosesTheScreensAboveTheOneWithTheId) {
  OpenScreens(3);
  RunWith(guest::ScreenStack_PopUntil, {ScreenId(9)});
  EXPECT_EQ(Count(), 3) << "an id that is not open";
  RunWith(guest::ScreenStack_PopUntil, {ScreenId(2)});
  EXPECT_EQ(Count(), 3) << "the top screen's id";
  EXPECT_EQ(CallsTo(addr::UIObject_ResetWord396).size(), 0u);

  RunWith(guest::ScreenStack_PopUntil, {ScreenId(0)});
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Entries(), std::vector<uint32_t>{ScreenAt(0)});
  EXPECT_EQ(FirstArguments(addr::UIObject_ResetWord396), (std::vector<uint32_t>{ScreenAt(2), ScreenAt(1)}))
      << "closed from the top down";
}

// A loop that waited only for the sought screen to reach the top would never end here, because the
// pop changes nothing. Returning at all is the main check. Screen 0 really is in entry 0, so the
// id is not simply turned away as one that is not open.
TEST_F(ScreenNativesTest, PopUntilEndsWhenAPopCannotLowerTheCount) {
  // A count the stack cannot hold: the engine's pop leaves it, and the top is never the screen sought.
  OpenScreens(16);
  PutU32(kStack + sn::kCount, 17);
  // Sixteen entries of 4 bytes take 64 bytes, so the top is read as the number 17 and not as a
  // screen.
  PutU32(kStack + sn::kEntries + 64,
         17);  // the count word itself, read as entry 16
  RunWith(guest::ScreenStack_PopUntil, {ScreenId(0)});
  EXPECT_EQ(Count(), 17);
}

TEST_F(ScreenNativesTest, PopTopAndCloseAllPopThroughTheEngine) {
  Run(guest::ScreenStack_CloseAll);
  EXPECT_EQ(CallsTo(addr::UIObject_SetFlagAdjust136).size(), 0u) << "nothing to pop";
  // The count must stay at 0; if it dropped to -1, later calls would meet a negative count.
  Run(guest::ScreenStack_PopTop);
  EXPECT_EQ(Count(), 0);

  OpenScreens(3);
  Run(guest::ScreenStack_PopTop);
  EXPECT_EQ(Count(), 2);
  Run(guest::ScreenStack_CloseAll);
  EXPECT_EQ(Count(), 0);
  // PopTop closed screen 2 and CloseAll the other two, from the top down. No ClearCalls lies
  // before this, so the list also shows that the calls on the empty stack reset nothing.
  EXPECT_EQ(FirstArguments(addr::UIObject_ResetWord396),
            (std::vector<uint32_t>{ScreenAt(2), ScreenAt(1), ScreenAt(0)}));

  PutU32(kRoot + 136, 0);
  ClearCalls();
  Run(guest::ScreenStack_PopTop);
  Run(guest::ScreenStack_CloseAll);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
  EXPECT_EQ(CallsTo(addr::UIObject_ResetWord396).size(), 0u);
}

TEST_F(ScreenNativesTest, SetScreensActiveHandsEveryOpenScreenTheSwitch) {
  OpenScreens(2);
  // The switch is passed on as 0 or 1, so 7 arrives as 1. The second 0 is sent again, so a
  // repeated state is not filtered out: 3 runs over 2 screens make 6 calls.
  for (const uint32_t on : {0u, 0u, 7u}) RunWith(guest::ScreenStack_SetScreensActive, {on});
  const auto calls = CallsTo(addr::UIObject_SetFlagAdjust136);
  ASSERT_EQ(calls.size(), 6u);
  const uint32_t expected[][2] = {{ScreenAt(0), 0}, {ScreenAt(1), 0}, {ScreenAt(0), 0},
                                  {ScreenAt(1), 0}, {ScreenAt(0), 1}, {ScreenAt(1), 1}};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].r3(), expected[i][0]) << i;
    EXPECT_EQ(calls[i].r4(), expected[i][1]) << i;
  }
  PutU32(kRoot + 136, 0);
  ClearCalls();
  RunWith(guest::ScreenStack_SetScreensActive, {1});
  EXPECT_EQ(CallsTo(addr::UIObject_SetFlagAdjust136).size(), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "no screen stack";
}

// The count is 3 when the walk begins, so entry 3, filled while screen 0 is handled, is not
// visited. The null in entry 1 is logged and passed over, and screen 2 still gets the event; in
// ScreenStack_Contains a null entry ends the walk.
TEST_F(ScreenNativesTest, BroadcastReachesEveryOpenTreeBottomFirstOverTheCountReadOnce) {
  OpenScreens(3);
  PutU32(kStack + sn::kEntries + 4, 0);
  MakeScreen(3);
  // The bottom screen's handler opens another screen during the walk.
  Stub(addr::UIElement_BroadcastToTree, [this](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r4.u32, kEvent);
    if (c.r3.u32 == ScreenAt(0)) {
      PutU32(kStack + sn::kEntries + 12, ScreenAt(3));
      PutU32(kStack + sn::kCount, 4);
    }
  });
  RunWith(guest::ScreenStack_Broadcast, {kEvent});
  EXPECT_EQ(FirstArguments(addr::UIElement_BroadcastToTree), (std::vector<uint32_t>{ScreenAt(0), ScreenAt(2)}));
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u) << "the null entry";

  PutU32(sn::kUiRootPtr, 0);
  ClearCalls();
  RunWith(guest::ScreenStack_Broadcast, {kEvent});
  EXPECT_TRUE(Calls().empty()) << "no root: nothing, not even a log line";
}

TEST_F(ScreenNativesTest, SendToTopRunsTheTopScreensOwnHandlersTwice) {
  // No event is loaded into r3 here, because with an empty stack there is no screen to send it to.
  Run(guest::ScreenStack_SendToTop);
  RunWith(guest::TopScreen_SendToListSelections, {kEvent});
  EXPECT_EQ(Logs(), 0u) << "an empty stack is not logged";
  EXPECT_EQ(CallsTo(addr::UIElement_HandleEvent).size(), 0u);

  OpenScreens(2);
  // UIElement_HandleEvent gets the event by address and UIElement_BroadcastToTree gets it by
  // value, so this stub reads the word through r4 while the call is running.
  Stub(addr::UIElement_HandleEvent, [this](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, ScreenAt(1));
    EXPECT_EQ(U32(c.r4.u32), kEvent) << "the handler gets the event's address";
  });
  RunWith(guest::ScreenStack_SendToTop, {kEvent});
  EXPECT_EQ(CallsTo(addr::UIElement_HandleEvent).size(), 1u);
  ASSERT_EQ(CallsTo(addr::UIElement_BroadcastToTree).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_BroadcastToTree)[0].r3(), ScreenAt(1));
  EXPECT_EQ(CallsTo(addr::UIElement_BroadcastToTree)[0].r4(), kEvent);
  // The top screen's own handlers run before the tree walk.
  const auto& all = Calls();
  // The size of the list stands for not found, and only the first call to each target is kept. If
  // the handler call were missing, handle would stay at the size and the comparison would fail.
  size_t handle = all.size(), tree = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].target == addr::UIElement_HandleEvent && handle == all.size()) handle = i;
    if (all[i].target == addr::UIElement_BroadcastToTree && tree == all.size()) tree = i;
  }
  EXPECT_LT(handle, tree);

  PutU32(kRoot + 136, 0);
  ClearCalls();
  RunWith(guest::ScreenStack_SendToTop, {kEvent});
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u) << "no screen stack";
}

TEST_F(ScreenNativesTest, ListSelectionsGetTheEventInSlotOrderAndAnEmptyCellIsSkipped) {
  OpenScreens(1);
  const uint32_t top = ScreenAt(0);
  // Lists in slots 0, 2 and 3: slot 0 selects row 1 column 0, slot 2 row 0 column 1, slot 3 an empty cell.
  const uint32_t lists[] = {0x42000000u, 0, 0x42001000u, 0x42002000u};
  // Slot 1 gets a null list, which is passed over without a log line; the one line expected at the
  // end belongs to slot 3.
  for (uint32_t k = 0; k < 4; ++k) PutU32(top + sn::kScreenLists + 4 * k, lists[k]);
  // Builds a list of 2 rows and 2 columns in which only the selected cell can exist. With an
  // element of 0 the cell pointer stays null, so the list is whole but its selection leads
  // nowhere. The parts end before list + 0x500, which keeps lists 0x1000 apart from overlapping.
  auto put_list = [this](uint32_t list, uint32_t row, uint32_t column, uint32_t element) {
    const uint32_t rows = list + 0x100, row0 = list + 0x200, row1 = list + 0x300, cell = list + 0x400;
    PutWords(list, {0, rows, 2, row, column});
    PutWords(rows, {2, row0, row1});
    PutWords(row0, {2, 0, 0});
    PutWords(row1, {2, 0, 0});
    PutWords(cell, {element, 0});
    if (element != 0) PutU32((row == 0 ? row0 : row1) + 4 + 4 * column, cell);
  };
  put_list(lists[0], 1, 0, 0x43000000u);
  put_list(lists[2], 0, 1, 0x43000100u);
  put_list(lists[3], 0, 0, 0);
  RunWith(guest::TopScreen_SendToListSelections, {kEvent});
  const auto sent = CallsTo(addr::UIElement_SendEvent);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].r3(), 0x43000000u);
  EXPECT_EQ(sent[1].r3(), 0x43000100u);
  for (const auto& s : sent) {
    EXPECT_EQ(s.r4(), kEvent);
    EXPECT_EQ(s.r5(), 1u) << "with the descendants";
  }
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "the missing cell";
}

// ScreenList_CellAt answers with the address of the cell and ScreenList_SelectedElement with the
// element word inside it. Despite its name the second takes the row and column as arguments and
// does not read the list's own selection. The one row has two places, of which only column 1 is
// filled.
TEST_F(ScreenNativesTest, ListCellsAreFoundByRowAndColumn) {
  const uint32_t list = 0x42000000u, rows = 0x42000100u, row0 = 0x42000200u, cell = 0x42000300u;
  PutWords(list, {0, rows, 2});
  PutWords(rows, {1, row0});
  PutWords(row0, {2, 0, cell});
  PutWords(cell, {0x43000000u, 5});
  struct {
    uint32_t list, row, column, cell, element, logs;
  } const cases[] = {
      {list, 0, 1, cell, 0x43000000u, 0},
      {list, 0, 0, 0, 0, 1},         // no cell
      {list, 1, 0, 0, 0, 1},         // past the row count
      {0x42001000u, 0, 0, 0, 0, 1},  // no rows array
  };
  for (const auto& c : cases) {
    ClearCalls();
    RunWith(guest::ScreenList_CellAt, {c.list, c.row, c.column});
    EXPECT_EQ(ctx().r3.u32, c.cell);
    RunWith(guest::ScreenList_SelectedElement, {c.list, c.row, c.column});
    EXPECT_EQ(ctx().r3.u32, c.element);
    // Both natives ran since ClearCalls and each reports the failure once, hence twice the number.
    EXPECT_EQ(Logs(), 2 * c.logs);
  }
}

// Screen 4 is made but not opened, so the answer cannot come from the entries. The stack is still
// needed, since the fixture's lookup stub expects it as the first argument.
TEST_F(ScreenNativesTest, ScreensAreFoundByIdOpenOrNot) {
  MakeScreen(4);
  RunWith(guest::ScreenStack_FindScreen, {ScreenId(4)});
  EXPECT_EQ(ctx().r3.u32, ScreenAt(4));
  EXPECT_EQ(Logs(), 0u);
  RunWith(guest::ScreenStack_FindScreen, {0x99u});
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), kIntText) << "with the formatted id";
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 0x99u);

  // The event is the first argument and the id the second, the reverse of what the native's name
  // suggests.
  RunWith(guest::Screen_BroadcastById, {kEvent, ScreenId(4)});
  ASSERT_EQ(CallsTo(addr::UIElement_BroadcastToTree).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_BroadcastToTree)[0].r3(), ScreenAt(4));
  EXPECT_EQ(CallsTo(addr::UIElement_BroadcastToTree)[0].r4(), kEvent);
  RunWith(guest::Screen_BroadcastById, {kEvent, 0x99u});
  EXPECT_EQ(CallsTo(addr::UIElement_BroadcastToTree).size(), 1u) << "a missing screen gets nothing";
}

// Screen 0 is open below screen 1 and still gives 0, so being open is not enough to match. The
// handle is cleared for the top screen alone.
TEST_F(ScreenNativesTest, TheTopScreensIdIsTestedAndItsHandleCleared) {
  RunWith(guest::TopScreen_IdIs, {ScreenId(0)});
  EXPECT_EQ(ctx().r3.u32, 0u) << "an empty stack";
  Run(guest::TopScreen_ClearHandle);
  EXPECT_EQ(CallsTo(addr::UIObject_ResetWord396).size(), 0u);

  OpenScreens(2);
  RunWith(guest::TopScreen_IdIs, {ScreenId(1)});
  EXPECT_EQ(ctx().r3.u32, 1u);
  RunWith(guest::TopScreen_IdIs, {ScreenId(0)});
  EXPECT_EQ(ctx().r3.u32, 0u);
  Run(guest::TopScreen_ClearHandle);
  EXPECT_EQ(FirstArguments(addr::UIObject_ResetWord396), std::vector<uint32_t>{ScreenAt(1)});
}

// The flag word before and after one run of fn with the given switch.
struct FlagCase {
  const char* what;
  vela::PPCFunc* fn;
  uint32_t on;
  uint32_t before;
  uint32_t after;
};

// Any nonzero switch sets the bit: 5 turns 0xF0000002 into 0xF0000003, and bit 2 of the 5 does not
// leak into the flags. The high bits show that the rest of the word is kept.
TEST_F(ScreenNativesTest, FlagBitsOfAKnownScreenChangeOneAtATime) {
  const FlagCase cases[] = {
      {"bit 0 on with the switch 5", guest::Screen_SetFlagBit0, 5, 0xF0000002u, 0xF0000003u},
      {"bit 0 off", guest::Screen_SetFlagBit0, 0, 0xF0000003u, 0xF0000002u},
      {"bit 1 off with the switch 0", guest::Screen_SetFlagBit1, 0, 0xF0000003u, 0xF0000001u},
      {"bit 1 on", guest::Screen_SetFlagBit1, 1, 0x00001000u, 0x00001002u},
  };
  const uint32_t screen = MakeScreen(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(screen + sn::kElementFlags, c.before);
    RunWith(c.fn, {ScreenId(5), c.on});
    EXPECT_EQ(U32(screen + sn::kElementFlags), c.after);
  }
  const auto before = Snapshot();
  ClearCalls();
  RunWith(guest::Screen_SetFlagBit0, {0x77u, 1});
  RunWith(guest::Screen_SetFlagBit1, {0x77u, 1});
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << "a missing id changes nothing";
  // One line comes from each of the two natives, on top of the line the finder logs for each.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 2u) << "the finder's own line";
}

// Runs one native under each guest image, with guest::GA giving the address that holds in the
// current one.
TEST_F(ScreenNativesTest, ContainsRunsInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // SetUp installed the routines and wrote the root pointer before this scope was entered, so
    // the second image needs its own routines and its own root pointer.
    Install(guest::addr_b::UIObject_GetField136, &guest::UIObject_GetField136);
    Install(guest::addr_b::ScreenStack_Contains, &guest::ScreenStack_Contains);
    PutU32(guest::GA(sn::kUiRootPtr), kRoot);
    OpenScreens(3);
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = ScreenId(0);
    // The call goes through the installed address, while the other tests hand Run the function
    // itself.
    CallGuest(guest::GA(addr::ScreenStack_Contains));
    EXPECT_EQ(ctx().r3.u32, 1u);
    ctx().r3.u64 = ScreenId(5);
    CallGuest(guest::GA(addr::ScreenStack_Contains));
    EXPECT_EQ(ctx().r3.u32, 0u);
  }
}

}  // namespace
