// The natives on engine objects named by the hash of their names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "guest/ui_scripts/playback/routines.h"
#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace screen_natives_test;
using ui_scripts_test::Targets;

// Tests the natives that look up an engine object by hash and then change it, ask about it or
// drive its player. The fixture builds the object system in guest memory: a system pointer, a list
// of two nodes, and a player on the second object whose operations are stubs. A native walks the
// list to the object, touches its fields and calls the player through its table, so the tests
// check fields and recorded calls side by side. ObjectHostTest adds an element that holds an
// object, for the natives that start from the element. Recorded calls pile up until ClearCalls.
constexpr uint32_t kSystemPtr = 0x8484BBD4u, kSystem = 0x50000000u;
constexpr uint32_t kNodeA = 0x50001000u, kNodeB = 0x50002000u;
// An object starts 8 bytes into its list node, so the node's hash is also the object's first word
// and the flags at object + 4 are the node's fourth word.
constexpr uint32_t kObject = kNodeB + 8, kPlayer = 0x50003000u, kOps = 0x50004000u;
constexpr uint32_t kHashA = 0xAAAA0000u, kHashB = 0xBBBB0000u;
constexpr uint32_t kOpBase = 0x82FF1000u;  // slot n of the player at kOpBase + 4n
constexpr uint32_t kRecordTable = 0x8484B6D0u, kFloat408Copy = 0x83B73948u, kCallWords = 0x84BD21C0u;
constexpr uint32_t kTextAt = 0x50005000u;

class EngineObjectsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // The natives run the playback record operations themselves.
    InstallTable(guest::routine_lists::ui_scripts_playback);
    PutU32(kSystemPtr, kSystem);
    // The list head sits at system + 20. In a node, the word at 4 is the next node and the word at
    // 8 the hash; a next of 0 ends the list.
    PutU32(kSystem + 20, kNodeA);
    PutWords(kNodeA, {0, kNodeB, kHashA});
    PutWords(kNodeB, {0, 0, kHashB});
    PutU32(kObject + 416, kPlayer);
    PutU32(kPlayer, kOps);
    // The player's first word points to this table. Its 18 slots are stubbed alike, so a call to
    // an unexpected slot is recorded too and can be counted.
    for (uint32_t slot = 0; slot < 18; ++slot) {
      PutU32(kOps + 4 * slot, kOpBase + 4 * slot);
      Stub(kOpBase + 4 * slot);
    }
    PutFloat(sn::kZeroFloat, 0.0f);
    PutFloat(sn::kOneFloat, 1.0f);
    // Starts non-zero so that a native which clears the two words leaves a visible trace.
    PutWords(kCallWords, {5, 6});
    // Text 7 exists and any other id yields 0, which is how the tests ask for a missing text.
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 7 ? kTextAt : 0; });
  }
  // Counts since the last ClearCalls, or since the start of the test if there was none.
  size_t OpCalls(uint32_t slot) const { return CallsTo(kOpBase + 4 * slot).size(); }
  uint32_t ObjectFlags() const { return U32(kObject + 4); }
};

TEST_F(EngineObjectsTest, ObjectsAreFoundByNameOverTheLiveList) {
  RunWith(guest::EngineObject_FindById, {kHashB});
  EXPECT_EQ(ctx().r3.u32, kObject);
  // Hash A is at the head of the list, while hash B above could be reached only by following a
  // next link.
  RunWith(guest::EngineObject_FindById, {kHashA});
  EXPECT_EQ(ctx().r3.u32, kNodeA + 8);
  EXPECT_EQ(Logs(), 0u);
  RunWith(guest::EngineObject_FindById, {0x1234u});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 0x1234u);
  // The natives of the playback records reach the finder at its own address.
  ClearCalls();
  EXPECT_EQ(CallWith(addr::PlaybackRecord_FindLogged, {kHashB}), kObject);
  EXPECT_EQ(CallWith(addr::PlaybackRecord_FindLogged, {0x1234u}), 0u);
  EXPECT_EQ(Logs(), 1u);
  // The pointer stays null for the rest of this test, so hash B, still in the list, counts as
  // missing in the calls below.
  PutU32(kSystemPtr, 0);
  RunWith(guest::EngineObjects_FindByHash, {0, kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u) << "no system";

  ClearCalls();
  RunWith(guest::EngineObjectNative_TestFlag2, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(Logs(), 2u) << "the finder and the native";
  ClearCalls();
  RunWith(guest::EngineObjectNative_TestFlag128, {kHashB});
  EXPECT_EQ(Logs(), 1u) << "this one logs once";
  // Loaded with 5.0 first, so the 0.0 below must have been written by the native as its answer for
  // a missing object.
  ctx().f1.f64 = 5.0;
  RunWith(guest::EngineObjectNative_GetFloat396, {kHashB});
  EXPECT_EQ(ctx().f1.f64, 0.0);
}

TEST_F(EngineObjectsTest, FlagsFieldsAndAddresses) {
  // 0x87 is 128 + 4 + 2 + 1, so each tested bit is set. The tests return the masked bit and not 1:
  // 0x87 & 128 gives 128.
  PutU32(kObject + 4, 0x87);
  struct {
    vela::PPCFunc* fn;
    uint32_t expected;
  } const cases[] = {
      {guest::EngineObjectNative_TestFlag1, 1},
      {guest::EngineObjectNative_TestFlag2, 2},
      {guest::EngineObjectNative_TestFlag4, 4},
      {guest::EngineObjectNative_TestFlag128, 128},
      {guest::EngineObjectNative_GetTextAddress, kObject + 12},
      {guest::EngineObjectNative_GetField140Address, kObject + 140},
      {guest::EngineObjectNative_GetField268Address, kObject + 268},
  };
  for (const auto& c : cases) {
    RunWith(c.fn, {kHashB});
    EXPECT_EQ(ctx().r3.u32, c.expected);
  }
  RunWith(guest::EngineObjectNative_SetWord400, {kHashB, 0x400});
  EXPECT_EQ(U32(kObject + 400), 0x400u);
  ctx().f1.f64 = 0.75;
  RunWith(guest::EngineObjectNative_SetFloat396, {kHashB});
  EXPECT_EQ(Float(kObject + 396), 0.75f);
  RunWith(guest::EngineObjectNative_GetFloat396, {kHashB});
  EXPECT_EQ(ctx().f1.f64, 0.75);
}

// A level outside the range is stored as its top (below the bottom as well); the player hears the level the
// native was given.
TEST_F(EngineObjectsTest, TheLevelIsBoundedCopiedAndHandedToThePlayer) {
  for (const auto& [value, stored] : {std::pair{1.5, 1.0f}, std::pair{-2.0, 1.0f}, std::pair{0.5, 0.5f}}) {
    ctx().f1.f64 = value;
    RunWith(guest::EngineObjectNative_SetFloat408, {kHashB});
    EXPECT_EQ(Float(kObject + 408), stored);
    EXPECT_EQ(Float(kFloat408Copy), stored);
    // Offset 44 is slot 11. The calls of earlier rounds are still recorded, so the last one
    // belongs to this round; for 1.5 it carries 1.5 although 1.0 was stored.
    EXPECT_EQ(CallsTo(kOpBase + 44).back().f[0], value);
  }
  EXPECT_EQ(OpCalls(11), 3u);
}

TEST_F(EngineObjectsTest, StateAndFlagFourGoThroughThePlayer) {
  RunWith(guest::EngineObjectNative_SetState2, {kHashB, 1});
  EXPECT_EQ(OpCalls(7), 1u);
  EXPECT_EQ(ObjectFlags(), 0x100u) << "pending until the player reaches state 9";
  EXPECT_EQ(U32(kCallWords), 0u);
  EXPECT_EQ(U32(kCallWords + 4), 0u);
  // Slot 7 now writes 9 to the player's state word at once, so the next call sets bit 0x2 directly
  // and drops the pending 0x100.
  Stub(kOpBase + 28, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32 + 4, 9); });
  RunWith(guest::EngineObjectNative_SetState2, {kHashB, 1});
  EXPECT_EQ(ObjectFlags(), 0x2u);
  // The bit is set at this point, so the toggle takes the off path, which calls slot 9 instead of
  // slot 7.
  RunWith(guest::EngineObjectNative_ToggleState2, {kHashB});
  EXPECT_EQ(ObjectFlags(), 0u);
  EXPECT_EQ(OpCalls(9), 1u);

  // Starting from a set bit, the first toggle clears it and hands the player 0, the second sets it
  // and hands over 1. Offset 56 is slot 14.
  PutU32(kObject + 4, 0x4);
  RunWith(guest::EngineObjectNative_ToggleFlag4, {kHashB});
  RunWith(guest::EngineObjectNative_ToggleFlag4, {kHashB});
  EXPECT_EQ(ObjectFlags(), 0x4u) << "twice leaves the bit as it was";
  ASSERT_EQ(OpCalls(14), 2u);
  EXPECT_EQ(CallsTo(kOpBase + 56)[0].r4(), 0u);
  EXPECT_EQ(CallsTo(kOpBase + 56)[1].r4(), 1u);
  RunWith(guest::EngineObjectNative_SetFlag4, {kHashB, 0});
  EXPECT_EQ(ObjectFlags(), 0u);

  // The state changes above zeroed these words, so they are filled again to show that the player
  // operations clear them as well.
  PutWords(kCallWords, {5, 6});
  RunWith(guest::EngineObjectNative_PlayerOp12, {kHashB});
  RunWith(guest::EngineObjectNative_PlayerOp13, {kHashB});
  EXPECT_EQ(OpCalls(12), 1u);
  EXPECT_EQ(OpCalls(13), 1u);
  EXPECT_EQ(U32(kCallWords), 0u);

  // Without a player the state change and operation 12 leave the flags alone, but flag 4 is still
  // stored in the object. The flags were 0 before, so the 0x4 below comes from that last call
  // alone.
  PutU32(kObject + 416, 0);
  ClearCalls();
  RunWith(guest::EngineObjectNative_SetState2, {kHashB, 1});
  RunWith(guest::EngineObjectNative_PlayerOp12, {kHashB});
  RunWith(guest::EngineObjectNative_SetFlag4, {kHashB, 1});
  EXPECT_EQ(ObjectFlags(), 0x4u);
  for (uint32_t slot = 0; slot < 18; ++slot) EXPECT_EQ(OpCalls(slot), 0u) << "no player";
}

TEST_F(EngineObjectsTest, TheTableEntryIsBusyWhenItsWordsDiffer) {
  // Index 2 in the object selects the entry 80 bytes into the table. The words at 8 and 12 of that
  // entry are compared: 3 and 3 is not busy, 3 and 4 is.
  PutU32(kObject + 8, 2);
  PutWords(kRecordTable + 80 + 8, {3, 3});
  RunWith(guest::EngineObjectNative_TableEntryBusy, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u);
  PutU32(kRecordTable + 80 + 12, 4);
  RunWith(guest::EngineObjectNative_TableEntryBusy, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 1u);
  // The words still differ, so the 0 below is due to the missing player.
  PutU32(kObject + 416, 0);
  RunWith(guest::EngineObjectNative_TableEntryBusy, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u) << "no player";
}

TEST_F(EngineObjectsTest, TextsAreCopiedUpToTheBuffer) {
  const std::string longer(200, 'x');
  PutString(kTextAt, longer);
  RunWith(guest::EngineObjectNative_SetText, {kHashB, 7});
  // The text buffer runs from 12 to 139: 127 characters and a closing zero. Reading up to 200
  // characters would reveal a copy that ran on into the field at 140.
  EXPECT_EQ(String(kObject + 12, 200), std::string(127, 'x'));
  EXPECT_EQ(U8(kObject + 139), 0);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "a long text is logged";

  PutString(kTextAt, "ok");
  ClearCalls();
  RunWith(guest::EngineObjectNative_SetText, {kHashB, 7});
  EXPECT_EQ(String(kObject + 12), "ok");
  // This byte held an x from the long text, so a copy of just the two letters and their zero would
  // leave it behind.
  EXPECT_EQ(U8(kObject + 12 + 100), 0) << "the rest of the buffer is cleared";
  EXPECT_EQ(Logs(), 0u);

  RunWith(guest::EngineObjectNative_SetText, {kHashB, 8});
  PutString(kTextAt, "");
  // Taken after the missing text was tried, so it covers the empty one only; the missing one is
  // covered by the text still reading ok at the end.
  const auto after_missing = Snapshot();
  RunWith(guest::EngineObjectNative_SetText, {kHashB, 7});
  EXPECT_TRUE(after_missing.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << "an empty text";
  EXPECT_EQ(String(kObject + 12), "ok") << "a missing text changes nothing";
}

TEST_F(EngineObjectsTest, ObjectsAttachOnlyToObjectHostElements) {
  constexpr uint32_t kHostElement = 0x50006000u, kTextElement = 0x50007000u;
  // The word at 20 is the element's kind. Only kind 3 may hold an object, and the text element has
  // kind 1.
  PutU32(kHostElement + 20, 3);
  PutU32(kTextElement + 20, 1);
  Stub(addr::UI_FindElementLogged, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 == 1 ? kHostElement : c.r3.u32 == 2 ? kTextElement : 0;
  });
  Stub(addr::EngineObject_SetWord424);
  RunWith(guest::EngineObjectNative_AttachToElement, {kHashB, 1});
  // The link runs both ways: the element stores the object at 528, and the object is told its
  // element through the second argument of the call below.
  EXPECT_EQ(U32(kHostElement + 528), kObject);
  ASSERT_EQ(CallsTo(addr::EngineObject_SetWord424).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EngineObject_SetWord424)[0].r3(), kObject);
  EXPECT_EQ(CallsTo(addr::EngineObject_SetWord424)[0].r4(), kHostElement);

  RunWith(guest::EngineObjectNative_AttachToElement, {kHashB, 2});
  EXPECT_EQ(U32(kTextElement + 528), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).back().r4(), kHashB) << "logs the object's hash";
  // The kind is still 3, so the sub-kind at 368 alone must turn the call down. Hash A is used
  // because a wrong link would then replace the stored object B.
  PutU32(kHostElement + 368, 1);
  RunWith(guest::EngineObjectNative_AttachToElement, {kHashA, 1});
  EXPECT_EQ(U32(kHostElement + 528), kObject) << "another sub-kind is not linked";
  EXPECT_EQ(CallsTo(addr::EngineObject_SetWord424).size(), 1u);
}

TEST_F(EngineObjectsTest, TheModeGoesToEveryPlayerAndAModePastTenIsNone) {
  constexpr uint32_t kPlayerA = 0x50008000u;
  // Gives the first object a player as well. Both players share one table, so slot 17 is called
  // twice and the first argument tells them apart.
  PutU32(kNodeA + 8 + 416, kPlayerA);
  PutU32(kPlayerA, kOps);
  // The first player unlinks its own object: the walk has taken the next node already.
  Stub(kOpBase + 68, [](vela::PPCContext& c, uint8_t* b) {
    if (c.r3.u32 == 0x50008000u) vela::Store32(b, kNodeA + 4, 0);
  });
  RunWith(guest::EngineObjectModeNative_Set, {10});
  EXPECT_EQ(U32(0x83A4F2C8u), 10u);
  const auto calls = CallsTo(kOpBase + 68);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r3(), kPlayerA);
  EXPECT_EQ(calls[1].r3(), kPlayer);
  EXPECT_EQ(calls[1].r4(), 10u);

  ClearCalls();
  // 10 is the last mode accepted. 11 is stored as 0xFFFFFFFF, which the getter returns as -1, and
  // no player is told.
  RunWith(guest::EngineObjectModeNative_Set, {11});
  EXPECT_EQ(U32(0x83A4F2C8u), 0xFFFFFFFFu);
  EXPECT_EQ(OpCalls(17), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  RunWith(guest::EngineObjectModeNative_Get, {});
  EXPECT_EQ(ctx().r3.s32, -1);
}

}  // namespace

namespace {

// The natives that hand the object to the engine object layer's own routines.
TEST_F(EngineObjectsTest, ReleaseSourceStopPlayerAndStartGoToThePlaybackRecords) {
  // Each native must find the object and pass it on as the first argument. The targets are
  // stubbed, so only this hand-over is tested and not what the routines do.
  const struct {
    vela::PPCFunc* native;
    uint32_t target;
  } cases[] = {
      {guest::EngineObjectNative_Release, addr::EngineObject_Detach},
      {guest::EngineObjectNative_SetSource, addr::PlaybackRecord_Bind},
      {guest::EngineObjectNative_StopPlayer, addr::PlaybackRecord_DetachObject},
      {guest::EngineObjectNative_Start, addr::PlaybackRecord_RequestPlay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ClearCalls();
    Stub(c.target);
    RunWith(c.native, {kHashB, 7});
    // Exactly one call also means that nothing was logged on success.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.target);
    EXPECT_EQ(Calls()[0].r3(), kObject);
    if (c.target == addr::PlaybackRecord_Bind) EXPECT_EQ(Calls()[0].r4(), 7u);
    ClearCalls();
    RunWith(c.native, {0x1234u});
    EXPECT_TRUE(CallsTo(c.target).empty());
    // One line from the finder and one from the native.
    EXPECT_EQ(Logs(), 2u);
  }
}

TEST_F(EngineObjectsTest, StoppingStopsThePlayerAndClearsTheStartedBit) {
  Stub(addr::PlaybackRecord_DetachObject);
  // 0x83 is 0x80 + 0x2 + 0x1. Stopping clears the lowest bit only, which leaves 0x82.
  PutU32(kObject + 4, 0x83);
  RunWith(guest::EngineObjectNative_Stop, {kHashB});
  ASSERT_EQ(CallsTo(addr::PlaybackRecord_DetachObject).size(), 1u);
  EXPECT_EQ(CallsTo(addr::PlaybackRecord_DetachObject)[0].r3(), kObject);
  EXPECT_EQ(ObjectFlags(), 0x82u);
  EXPECT_EQ(U32(kCallWords), 0u);
  EXPECT_EQ(U32(kCallWords + 4), 0u);
  // Without a player: the bit stays, the call words are still cleared.
  PutU32(kObject + 416, 0);
  PutU32(kObject + 4, 0x83);
  PutWords(kCallWords, {5, 6});
  ClearCalls();
  RunWith(guest::EngineObjectNative_Stop, {kHashB});
  EXPECT_TRUE(CallsTo(addr::PlaybackRecord_DetachObject).empty());
  EXPECT_EQ(ObjectFlags(), 0x83u);
  EXPECT_EQ(U32(kCallWords), 0u);
}

TEST_F(EngineObjectsTest, ACreateThatFindsNoRoomIsLogged) {
  // Captured by reference, so setting it to 0 later makes the same stub report that no record
  // could be made.
  uint32_t made = kObject;
  Stub(addr::PlaybackRecord_Create, [&made](vela::PPCContext& c, uint8_t*) { c.r3.u64 = made; });
  RunWith(guest::EngineObjectNative_Create, {kHashA});
  EXPECT_EQ(CallsTo(addr::PlaybackRecord_Create)[0].r3(), kHashA);
  EXPECT_EQ(Logs(), 0u);
  made = 0;
  RunWith(guest::EngineObjectNative_Create, {kHashA});
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820235C8u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), kHashA);
}

TEST_F(EngineObjectsTest, ARecordIsIdleForATextWithoutAPlayerOrWithAStoppedOne) {
  constexpr uint32_t kRecordPlayer = 0x50006000u;
  PutU8(kTextAt, 'a');
  // Captured by reference as well, so the test can change which entry the lookup reports without a
  // new stub.
  uint32_t entry = 2;
  Stub(addr::PlaybackEntry_IndexOf, [&entry](vela::PPCContext& c, uint8_t*) { c.r3.u64 = entry; });
  // The entry's first word must match the text id that is asked for. When the lookup answers 0
  // further down, that entry does not hold 7 and the request fails.
  PutU32(kRecordTable + 80, 7);
  struct Case {
    // The word at 4 of the player is its state: 0 counts as stopped, while 9 is the state that the
    // play operation reached in the tests above.
    uint32_t player, state, idle;
  } cases[] = {{0, 0, 1}, {kRecordPlayer, 0, 1}, {kRecordPlayer, 9, 0}};
  for (const Case& c : cases) {
    PutU32(kRecordTable + 80 + 36, c.player);
    PutU32(kRecordPlayer + 4, c.state);
    RunWith(guest::EngineObjectRecordNative_IsIdleForText, {7});
    EXPECT_EQ(ctx().r3.u32, c.idle);
  }
  EXPECT_EQ(CallsTo(addr::PlaybackEntry_IndexOf)[0].r3(), 7u);
  // No entry carries the index (the lookup falls back to entry 0): logged, 0.
  ClearCalls();
  entry = 0;
  RunWith(guest::EngineObjectRecordNative_IsIdleForText, {7});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(Logs(), 1u);
  entry = 2;
  // No text, or an empty one: logged, 0, and no record is looked at.
  ClearCalls();
  // Without a player this record would count as idle, so the 0 answers below come from the text
  // check and not from the record.
  PutU32(kRecordTable + 80 + 36, 0);
  RunWith(guest::EngineObjectRecordNative_IsIdleForText, {8});
  EXPECT_EQ(ctx().r3.u32, 0u);
  PutU8(kTextAt, 0);
  RunWith(guest::EngineObjectRecordNative_IsIdleForText, {7});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(Logs(), 2u);
  EXPECT_TRUE(CallsTo(addr::PlaybackEntry_IndexOf).empty());
}

constexpr uint32_t kHostElement = 0x50007000u, kManagerPtr = 0x8481899Cu;

// Adds a host element of kind 3 that carries hash A at 16, and replaces the routines behind attach
// and detach with stubs, so that their order and arguments can be checked without their effects.
class ObjectHostTest : public EngineObjectsTest {
 protected:
  void SetUp() override {
    EngineObjectsTest::SetUp();
    PutU32(kHostElement + 16, kHashA);
    PutU32(kHostElement + 20, 3);
    PutU32(kManagerPtr, 0x51000000u);
    for (const uint32_t r : {addr::PlaybackRecord_Bind, addr::PlaybackRecord_RequestPlay, addr::EngineObject_SetWord424,
                             addr::PlaybackRecord_DetachObject, addr::EngineObject_Detach}) {
      Stub(r);
    }
    // Reads made_ at the time of the call, so a test can set it to 0 after SetUp to make creation
    // fail.
    Stub(addr::PlaybackRecord_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = made_; });
  }
  uint32_t made_ = kObject;
};

TEST_F(ObjectHostTest, AttachingMakesLinksSetsUpAndStartsTheObject) {
  PutU32(kHostElement + 528, 0x52000000u);  // an earlier object is replaced, not stopped
  RunWith(guest::UIObjectHostNative_Attach, {kHostElement, 7});
  // The order matters: the object must exist before it is bound to its source, and it is linked to
  // the element before play is requested.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::PlaybackRecord_Create, addr::PlaybackRecord_Bind,
                                                     addr::EngineObject_SetWord424, addr::PlaybackRecord_RequestPlay}));
  EXPECT_EQ(Calls()[0].r3(), kHashA);
  EXPECT_EQ(Calls()[1].r3(), kObject);
  EXPECT_EQ(Calls()[1].r4(), 7u);
  EXPECT_EQ(Calls()[2].r4(), kHostElement);
  EXPECT_EQ(U32(kHostElement + 528), kObject);
  // An object that gets no player is linked but neither linked back nor started; no object, nothing.
  PutU32(kObject + 416, 0);
  ClearCalls();
  RunWith(guest::UIObjectHostNative_Attach, {kHostElement, 7});
  EXPECT_TRUE(CallsTo(addr::PlaybackRecord_RequestPlay).empty());
  EXPECT_TRUE(CallsTo(addr::EngineObject_SetWord424).empty());
  EXPECT_EQ(Logs(), 1u);
  made_ = 0;
  // Emptied first, so that a link written despite the failed creation would show.
  PutU32(kHostElement + 528, 0);
  ClearCalls();
  RunWith(guest::UIObjectHostNative_Attach, {kHostElement, 7});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::PlaybackRecord_Create}));
  EXPECT_EQ(U32(kHostElement + 528), 0u);
}

TEST_F(ObjectHostTest, DetachingStopsUnlinksAndReleasesTheObject) {
  PutU32(kHostElement + 528, kObject);
  PutU32(kObject + 4, 0x1);
  RunWith(guest::UIObjectHostNative_Detach, {kHostElement});
  // The player is stopped first, then the object's link to the element is cleared with a 0, and
  // the object is released last, so no step works on an object already given up.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::PlaybackRecord_DetachObject, addr::EngineObject_SetWord424,
                                                     addr::EngineObject_Detach}));
  EXPECT_EQ(Calls()[1].r4(), 0u);
  EXPECT_EQ(Calls()[2].r3(), kObject);
  EXPECT_EQ(U32(kHostElement + 528), 0u);
  EXPECT_EQ(ObjectFlags(), 0x80u) << "the play flag cleared; the stop's text reset is a change of text";
  // Without an object nothing happens.
  ClearCalls();
  const auto snap = Snapshot();
  RunWith(guest::UIObjectHostNative_Detach, {kHostElement});
  EXPECT_TRUE(Calls().empty());
  // Only the top 0x100 bytes of the stack may change, so even the empty case may not write to the
  // element or to the object.
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x100, 0x100}}).empty());
}

TEST_F(ObjectHostTest, TheHostNativesNeedKindThreeSubKindZero) {
  // The first pair fails on the kind alone, the second on the sub-kind alone.
  for (const auto& [kind, sub] : {std::pair{1u, 0u}, std::pair{3u, 1u}}) {
    PutU32(kHostElement + 20, kind);
    PutU32(kHostElement + 368, sub);
    PutU32(kHostElement + 528, kObject);
    ClearCalls();
    RunWith(guest::UIObjectHostNative_Attach, {kHostElement, 7});
    RunWith(guest::UIObjectHostNative_Detach, {kHostElement});
    EXPECT_EQ(Logs(), 2u);
    EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), kHostElement + 28) << "the element's name";
    // Two calls for two natives: each logs once and calls nothing else, so the object stays linked
    // and keeps playing.
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(U32(kHostElement + 528), kObject);
  }
}

}  // namespace

namespace {

TEST_F(ObjectHostTest, ACueIsArmedInThePlayerAndItsCallbackRunsTheHandler) {
  PutU32(kHostElement + 528, kObject);
  ctx().f1.f64 = 2.5;
  // The handler word stays in the element at 420, while the player gets the time from f1 at 560
  // and the element at 564.
  RunWith(guest::UIObjectHostNative_SetCue, {kHostElement, 0x0800AAAAu});
  EXPECT_EQ(U32(kHostElement + 420), 0x0800AAAAu);
  EXPECT_EQ(Float(kPlayer + 560), 2.5f);
  EXPECT_EQ(U32(kPlayer + 564), kHostElement);
  EXPECT_EQ(U32(kPlayer + 556), 0u) << "the callback is not placed yet";
  // Without a player, or without an object, nothing is armed.
  PutU32(kHostElement + 420, 0x3FFFF);
  PutU32(kObject + 416, 0);
  // One snapshot spans both refused calls. The word at 528 is exempt because the test itself
  // clears it between them.
  auto snap = Snapshot();
  RunWith(guest::UIObjectHostNative_SetCue, {kHostElement, 0x0800BBBBu});
  PutU32(kHostElement + 528, 0);
  RunWith(guest::UIObjectHostNative_SetCue, {kHostElement, 0x0800BBBBu});
  EXPECT_TRUE(snap.ChangesOutside({{kHostElement + 528, 4}, {kStackTop - 0x100, 0x100}}).empty());
  // The callback: the element twice, each tagged 45, and the element's handler word.
  std::vector<uint32_t> record;
  // The record is passed by address, so its four words are copied while the call is running and
  // compared afterwards.
  Stub(addr::HandlerRef_Invoke, [&record](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 4; ++i) record.push_back(vela::Load32(b, c.r4.u32 + 4 * i));
    c.r3.u64 = 7;
  });
  RunWith(guest::UIObjectHost_CueCallback, {kHostElement});
  ASSERT_EQ(CallsTo(addr::HandlerRef_Invoke).size(), 1u);
  // The handler is passed as the address of the element's word at 420, not as its value.
  EXPECT_EQ(CallsTo(addr::HandlerRef_Invoke)[0].r3(), kHostElement + 420);
  EXPECT_EQ(record, (std::vector<uint32_t>{kHostElement, 45, kHostElement, 45}));
}

}  // namespace
