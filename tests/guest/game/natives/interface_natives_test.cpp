// The interface switches, the message box, the session array binding, track 72 and the ending view, with the
// screen stack, string table, views and sound routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// Runs guest routines against stubbed collaborators, then checks the recorded calls, their
// argument registers and the guest words left behind. InterfaceTest stubs the shared
// collaborators, and a test adds a handler where the code under test needs an answer. Script and
// Run each start a fresh call record, so an assertion sees what the latest run did, while guest
// memory carries over from run to run within a test. EndingTest adds a display, a game state and a
// slot record whose view word opening fills and closing reads.
constexpr uint32_t kCountA = 0x83A379A4u, kCountB = 0x83A379A8u;
// An expected event is the guest address of its name with the top bit flipped, so the name at
// 0x82008E90 gives 0x02008E90. This is the value the tests find in the kept hash words after
// HashName has run.
constexpr uint32_t kOnA = 0x82008E90u ^ 0x80000000u, kOffA = 0x82008E80u ^ 0x80000000u;
constexpr uint32_t kOnB = 0x82008EACu ^ 0x80000000u, kOffB = 0x82008EA0u ^ 0x80000000u;

class InterfaceTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    // These stubs have no handler and serve to record the calls and their arguments. Tests that
    // need an answer install a stub with a handler.
    for (uint32_t a :
         {addr::ScreenStack_Broadcast, addr::MessageBox_ShowText, addr::SoundBank_Free, addr::SoundCmd_StartSound,
          addr::StatusObject_SetValue, addr::StatusObject_Clear, addr::LoadingFrames_SetRoutine, addr::ActiveSlot_Set,
          addr::View_TagElements, addr::NamedEntryTable_RenewHandle, addr::Display_SetViewEntry,
          addr::View_SelectTarget, addr::UiPendingFlag_Set, addr::View_RunEntry, addr::Display_ReleaseView})
      Stub(a);
  }
  std::vector<uint32_t> Broadcasts() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::ScreenStack_Broadcast)) out.push_back(c.r3());
    return out;
  }
  void SetCount(uint32_t word, int32_t v) { PutU32(word, uint32_t(v)); }
  // The count is read as signed because a pop at 0 takes it to -1, which guest memory holds as
  // 0xFFFFFFFF.
  int32_t Count(uint32_t word) const { return int32_t(U32(word)); }
};

// A push sends the on event when it reaches 1, and a pop sends the off event when it reaches 0.
// Climbing from -1 to 0 is therefore silent, and so are 1 to 2 and 2 to 1. Setting the count
// directly sends on for 0 to 5 and off for 3 to 0.
TEST_F(InterfaceTest, SwitchASendsItsEventsOnlyAtOneAndZero) {
  SetCount(kCountA, 0);
  Script(0x820099B4u);  // pop at 0: -1, no event
  EXPECT_EQ(Count(kCountA), -1);
  EXPECT_TRUE(Broadcasts().empty());
  Run(addr::UiToggleA_Push);  // back to 0, no event
  EXPECT_EQ(Count(kCountA), 0);
  EXPECT_TRUE(Broadcasts().empty());
  Run(addr::UiToggleA_Push);
  EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{kOnA}));
  EXPECT_EQ(Count(kCountA), 1);
  Run(addr::UiToggleA_Push);
  EXPECT_TRUE(Broadcasts().empty());
  Script(0x820099B4u);
  EXPECT_TRUE(Broadcasts().empty());
  Script(0x820099B4u);
  EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{kOffA}));
  EXPECT_EQ(Count(kCountA), 0);

  // Both events have been sent by now, so their hashes are already kept and the set may change
  // just the count, the Script argument block and cell, and the stack.
  const auto before = Snapshot();
  Script(0x820099A0u, {5});
  EXPECT_TRUE(
      before.ChangesOutside({{kCountA, 4}, {kBlock, 8}, {kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{kOnA}));
  EXPECT_EQ(Count(kCountA), 5);
  SetCount(kCountA, 3);
  Script(0x820099A0u, {0});
  EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{kOffA}));
  EXPECT_EQ(Count(kCountA), 0);
}

// Switch B turns on when the count arrives at 1 from above and off when a push takes it from 1 to
// 2. Dropping from 1 to 0 sends nothing, and neither does going from 2 to 3. Setting 1 while the
// count is 3 sends on again.
TEST_F(InterfaceTest, SwitchBIsOnWithOneHolderAndOffFromTwo) {
  SetCount(kCountB, 1);
  Script(0x82009978u);
  EXPECT_EQ(Count(kCountB), 0);
  EXPECT_TRUE(Broadcasts().empty());
  SetCount(kCountB, 2);
  Script(0x82009978u);
  EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{kOnB}));
  EXPECT_EQ(Count(kCountB), 1);
  Run(addr::UiToggleB_Push);
  EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{kOffB}));
  EXPECT_EQ(Count(kCountB), 2);
  Run(addr::UiToggleB_Push);
  EXPECT_TRUE(Broadcasts().empty());
  EXPECT_EQ(Count(kCountB), 3);
  Script(0x82009968u, {1});
  EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{kOnB}));
}

// The first use hashes both names of a switch, whichever event it sends, and leaves 3 in that
// switch's state word. The second use finds that word and calls HashName no more. Switch B keeps a
// separate state word and pair of hashes.
TEST_F(InterfaceTest, EventNamesAreHashedOnceAndKept) {
  Script(0x820099A0u, {1});
  EXPECT_EQ(CallsTo(addr::HashName).size(), 2u);
  EXPECT_EQ(U32(0x83C27A08u), 3u);
  EXPECT_EQ(U32(0x83C27A04u), kOnA);
  EXPECT_EQ(U32(0x83C27A00u), kOffA);
  Script(0x820099A0u, {0});
  EXPECT_TRUE(CallsTo(addr::HashName).empty());
  Script(0x82009968u, {0});
  EXPECT_EQ(U32(0x83C27A14u), 3u);
  EXPECT_EQ(U32(0x83C27A10u), kOnB);
  EXPECT_EQ(U32(0x83C27A0Cu), kOffB);
}

TEST_F(InterfaceTest, TheMessageBoxShowsTheTextOfTheId) {
  // The text address is built from the id, 0x44 giving 0x41100044, so the second call proves that
  // the looked-up text is what reaches the message box.
  Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41100000u + c.r3.u32; });
  EXPECT_EQ(Script(0x8200AF9Cu, {0x44}), kHeld);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::StringTable_GetText, addr::MessageBox_ShowText}));
  EXPECT_EQ(Calls()[0].r3(), 0x44u);
  EXPECT_EQ(Calls()[1].r3(), 0x41100044u);
}

TEST_F(InterfaceTest, TheSessionArrayIsBoundOnceAndGivesTheDefaultPicture) {
  constexpr uint32_t kView = 0x41200000u, kObject = 0x41210000u, kArray = 0x41220000u, kElement = 0x41230000u;
  Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41240000u; });
  Stub(addr::UIObject_GetField136, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kView; });
  // The handlers capture found and element by reference, so changing either variable changes the
  // answer of the next run without a new stub.
  uint32_t found = 0;
  Stub(addr::UIScript_LookupOrWarnA, [&](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, kView);
    EXPECT_EQ(c.r4.u32, 0xABCDu);
    c.r3.u64 = found;
  });
  uint32_t element = 0;
  Stub(addr::DynArray_At, [&](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, kArray);
    EXPECT_EQ(c.r4.u32, 0u);
    c.r3.u64 = element;
  });
  PutU32(kObject + 4, kArray);
  PutU32(kElement, 0x5151u);
  PutU32(0x83C2356Cu, 0x77);
  Script(0x8200AAA0u, {0xABCD});  // not found: stays unbound, a later call tries again
  EXPECT_EQ(U32(0x83C24DD0u), 0u);
  found = kObject;
  Script(0x8200AAA0u, {0xABCD});  // an empty array leaves the default picture
  EXPECT_EQ(U32(0x83C24DD0u), kObject);
  EXPECT_EQ(U32(0x83C2356Cu), 0x77u);
  // Clearing the bound word lets the lookup run again, this time with a first element whose word,
  // 0x5151, becomes the default picture.
  PutU32(0x83C24DD0u, 0);
  element = kElement;
  Script(0x8200AAA0u, {0xABCD});
  EXPECT_EQ(U32(0x83C2356Cu), 0x5151u);
  found = 0x41250000u;
  // With an object bound, a different name and a different lookup answer have no effect: the
  // native returns before it calls anything.
  Script(0x8200AAA0u, {0x1234});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(0x83C24DD0u), kObject);
}

TEST_F(InterfaceTest, Track72TakesThePlaceOfTrack60) {
  Script(0x8200AB58u);
  // The order matters here: the bank is freed before the new track is started.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundBank_Free, addr::SoundCmd_StartSound}));
  EXPECT_EQ(Calls()[0].r3(), 0x83C2AD78u);
  EXPECT_EQ(Calls()[1].r3(), 72u);
}

class EndingTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    PutU32(0x847FAF4Cu, kDisplay);
    PutU32(0x83C1A8B8u, kGameState);
    PutU32(0x84819E14u, 0x99u);
    Stub(addr::GameState_SlotRecord, [](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kGameState + 7976);
      EXPECT_EQ(c.r4.u32, 1u);
      c.r3.u64 = kRecord;
    });
    // The handler reads loaded_ through this at call time, so a test can make the load fail by
    // setting it to 0 after SetUp.
    Stub(addr::View_LoadNamed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = loaded_; });
  }
  static constexpr uint32_t kDisplay = 0x41300000u, kGameState = 0x41310000u, kRecord = 0x41320000u;
  uint32_t loaded_ = 0x41330000u;
};

// The status object is set first and cleared last, and the loading routine is installed before the
// load and removed after the entry has run. The loaded view goes to the record at +348, and the
// word 0x99 from 0x84819E14 goes to +304.
TEST_F(EndingTest, OpeningLoadsTheViewIntoSlotOneAndRunsItsEntry) {
  const auto before = Snapshot();
  Run(addr::EndingView_Open, {0x82105000u, 0x7777u, 1});
  EXPECT_TRUE(
      before.ChangesOutside({{kRecord + 304, 4}, {kRecord + 348, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::StatusObject_SetValue, addr::LoadingFrames_SetRoutine, addr::ActiveSlot_Set,
                                   addr::View_LoadNamed, addr::GameState_SlotRecord, addr::View_TagElements,
                                   addr::NamedEntryTable_RenewHandle, addr::Display_SetViewEntry,
                                   addr::View_SelectTarget, addr::UiPendingFlag_Set, addr::View_RunEntry,
                                   addr::LoadingFrames_SetRoutine, addr::StatusObject_Clear}));
  const auto& c = Calls();
  EXPECT_EQ(c[0].r3(), 0x83E38260u);
  EXPECT_EQ(c[0].r4(), 1u);
  EXPECT_EQ(c[1].r3(), addr::TickFrame_Run);
  EXPECT_EQ(c[2].r3(), 1u);
  EXPECT_EQ(c[3].r3(), kDisplay);
  EXPECT_EQ(c[3].r4(), 0x82105000u);
  EXPECT_EQ(c[3].r5(), 0u);
  EXPECT_EQ(c[3].r6(), 254u);
  EXPECT_EQ(c[5].r3(), loaded_);
  EXPECT_EQ(c[5].r4(), 254u);
  EXPECT_EQ(c[7].r3(), kDisplay);
  EXPECT_EQ(c[7].r4(), 1u);
  EXPECT_EQ(c[7].r5(), loaded_);
  EXPECT_EQ(c[8].r4(), 1u);
  EXPECT_EQ(c[9].r3(), 0u);
  EXPECT_EQ(c[10].r3(), 0x7777u);
  EXPECT_EQ(c[11].r3(), 0u);
  EXPECT_EQ(c[12].r3(), 0x83E38260u);
  EXPECT_EQ(U32(kRecord + 348), loaded_);
  EXPECT_EQ(U32(kRecord + 304), 0x99u);
}

// A load answer of 0 skips the tagging alone. The 0 is still stored in the record and passed to
// the display, and the entry and the final status clear still run, so the status does not stay
// set.
TEST_F(EndingTest, AViewThatDoesNotLoadIsNotTaggedButTheRestRuns) {
  loaded_ = 0;
  Run(addr::EndingView_Open, {0x82105000u, 0x7777u, 1});
  EXPECT_TRUE(CallsTo(addr::View_TagElements).empty());
  EXPECT_EQ(U32(kRecord + 348), 0u);
  EXPECT_EQ(CallsTo(addr::Display_SetViewEntry)[0].r5(), 0u);
  EXPECT_EQ(CallsTo(addr::View_RunEntry).size(), 1u);
  EXPECT_EQ(CallsTo(addr::StatusObject_Clear).size(), 1u);
}

// The second close makes no release call, which shows that the first one cleared the record's view
// word. The status is set and cleared both times.
TEST_F(EndingTest, ClosingReleasesTheViewOnce) {
  PutU32(kRecord + 348, 0x41340000u);
  Script(0x8200AB04u);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::StatusObject_SetValue, addr::GameState_SlotRecord, addr::Display_ReleaseView,
                                   addr::View_SelectTarget, addr::StatusObject_Clear}));
  EXPECT_EQ(Calls()[2].r3(), kDisplay);
  EXPECT_EQ(Calls()[2].r4(), 0x41340000u);
  EXPECT_EQ(Calls()[3].r4(), 0u);
  Script(0x8200AB04u);  // no open view: only view entry 0 made current
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::StatusObject_SetValue, addr::GameState_SlotRecord,
                                                     addr::View_SelectTarget, addr::StatusObject_Clear}));
}

}  // namespace
