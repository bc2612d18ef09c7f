// The per-frame step of the playback records and the playback events.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"
#include "tests/support/guest_fixture.h"

namespace playback_frame_step_test {

namespace addr = guest::addr;
namespace pb = guest::playback;
using pugil::testing::StubCall;

// A record starts 8 bytes after its list link, so kRec is 0x50001008. The pool's list head holds
// the link's address, while the record routines take the record's address; mixing the two shifts
// each field by 8.
constexpr uint32_t kPool = 0x50000000u, kLinkA = 0x50001000u, kRec = kLinkA + 8;
constexpr uint32_t kObject = 0x50003000u, kOps = 0x50004000u, kObject2 = 0x50005000u;
// Slot n of an object's operation table points at kOpBase + 4 * n, so each operation has a guest
// address of its own and its calls can be counted apart. Slot 7, for example, is 0x82FF101C.
constexpr uint32_t kOpBase = 0x82FF1000u;
constexpr uint32_t kText = 0x50006000u;

// HashName answers the name's address plus one, so each announcement can be told by its name.
constexpr uint32_t Hash(uint32_t name) { return name + 1; }

// Sets up a pool with a single record that already holds kObject. The object's operations are all
// stubs, so its state moves only when a test writes it or when the play stub does, and whatever
// else changes in guest memory comes from the routine under test.
class PlaybackFrameStepTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_playback);
    // Both objects share one operation table, so Op() counts calls made on either; r3 of a call
    // tells which object it was for.
    for (const uint32_t obj : {kObject, kObject2}) PutU32(obj, kOps);
    for (uint32_t slot = 0; slot < 20; ++slot) {
      PutU32(kOps + 4 * slot, kOpBase + 4 * slot);
      Stub(kOpBase + 4 * slot);
    }
    // Installed after the loop so that it takes the place of the plain stub in that slot. It reads
    // text_ when called, which lets a test change the text between two frames.
    Stub(kOpBase + 4 * pb::object::kOpCurrentText, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = text_; });
    // Stands in for the object's own progress: a play call leaves kObject in whatever state the
    // test has chosen, and that state decides whether the start counts as done.
    Stub(kOpBase + 4 * pb::object::kOpPlay, [this](vela::PPCContext&, uint8_t*) {
      PutU32(kObject + pb::object::kState, state_after_play_);
    });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Hash(c.r3.u32); });
    Stub(addr::ScreenStack_Broadcast);
    Stub(addr::CallRegisteredHook);
    PutBytes(pb::data::kResetText, {'-', 0});
    // The marker is two characters, a backslash and an n, not a line feed.
    PutString(pb::data::kMarkerText, "\\n");
    PutU32(pb::global::kPool, kPool);
    PutU32(kPool + pb::pool::kListHead, kLinkA);
    PutU32(kRec + pb::record::kObject, kObject);
    PutU32(pb::global::kSelector, 0xFFFFFFFFu);
  }
  uint32_t Flags() const { return U32(kRec + pb::record::kFlags); }
  void SetFlags(uint32_t f) { PutU32(kRec + pb::record::kFlags, f); }
  void SetState(uint32_t s) { PutU32(kObject + pb::object::kState, s); }
  std::vector<StubCall> Op(uint32_t slot) const { return CallsTo(kOpBase + 4 * slot); }
  // Gives r3 of each call in call order. Since the HashName stub adds one to the name's address,
  // an announcement of a name shows up here as Hash(name).
  std::vector<uint32_t> Announced(uint32_t target) const {
    std::vector<uint32_t> out;
    for (const StubCall& c : CallsTo(target)) out.push_back(c.r3());
    return out;
  }
  void Step() { CallWith(addr::PlaybackPool_UpdateAll, {}); }
  void Event(uint32_t object, uint32_t code) { CallWith(addr::PlaybackRecord_OnEvent, {object, kRec, code}); }

  uint32_t text_ = 0;
  // With 7 a play call does not complete the start; a test sets 9 to let it succeed.
  uint32_t state_after_play_ = 7;
};

// Flag 0x100 marks a start that is still pending. While it is set each frame calls the play
// operation again, and only when the object is in state 9 afterwards does the flag give way to 0x2
// and the start get broadcast.
TEST_F(PlaybackFrameStepTest, PendingStartIsRetriedUntilStateNine) {
  SetState(7);
  SetFlags(0x100);
  Step();
  Step();
  EXPECT_EQ(Op(pb::object::kOpPlay).size(), 2u);
  EXPECT_EQ(Flags(), 0x100u);
  EXPECT_TRUE(CallsTo(addr::ScreenStack_Broadcast).empty());
  state_after_play_ = 9;
  Step();
  // The mask covers the pending bit 0x100 and the playing bit 0x2, so a result of 0x2 means that
  // one was cleared and the other set. Other bits are not judged here.
  EXPECT_EQ(Flags() & 0x102u, 0x2u);
  EXPECT_EQ(Announced(addr::ScreenStack_Broadcast), std::vector<uint32_t>{Hash(pb::data::kEventStarted)});
  Step();
  // Two failed tries and the one that worked make three; the fourth frame adds no play call and no
  // second broadcast.
  EXPECT_EQ(Op(pb::object::kOpPlay).size(), 3u) << "no longer pending";
  EXPECT_EQ(CallsTo(addr::ScreenStack_Broadcast).size(), 1u);
}

// Flag 0x80 tells readers that the record's copy of the text changed in this frame. It has to drop
// again on the next frame with the same text, or one change would be seen many times.
TEST_F(PlaybackFrameStepTest, TextChangesPulseTheFlag) {
  SetState(9);
  text_ = kText;
  // The guest text holds a backslash and an n here. The step turns these two characters into a
  // space and a line feed, so the text keeps its length and can be rewritten in place.
  PutString(kText, "first line\\nsecond");
  Step();
  EXPECT_EQ(Flags(), 0x80u);
  EXPECT_EQ(String(kRec + pb::record::kCurrentText), "first line \nsecond");
  EXPECT_EQ(String(kText), "first line \nsecond") << "the marker is replaced in the object's own text";
  Step();
  EXPECT_EQ(Flags(), 0u) << "same text the next frame";
  // For an empty text the record stores the reset text "-" instead of an empty string. The flag
  // then comes up on the following frame too, although the object's text has not changed.
  PutString(kText, "");
  Step();
  EXPECT_EQ(Flags(), 0x80u);
  EXPECT_EQ(String(kRec + pb::record::kCurrentText), "-");
  Step();
  EXPECT_EQ(Flags(), 0x80u) << "an empty text keeps it set";
  // No text at all is a different case from an empty one: the flag goes down.
  text_ = 0;
  Step();
  EXPECT_EQ(Flags(), 0u);
}

TEST_F(PlaybackFrameStepTest, LongTextsAreCutAt127) {
  SetState(9);
  text_ = kText;
  PutString(kText, std::string(200, 'x'));
  Step();
  EXPECT_EQ(String(kRec + pb::record::kCurrentText), std::string(127, 'x'));
}

// State 6 alone is not enough to run the object; the record's play request, flag 0x1, must be set
// as well. The selector stored globally is handed to the object in the same frame.
TEST_F(PlaybackFrameStepTest, PreparedObjectIsRunWhenPlayIsRequested) {
  SetState(6);
  Step();
  EXPECT_TRUE(Op(pb::object::kOpRun).empty());
  SetFlags(0x1);
  PutU32(pb::global::kSelector, 4);
  Step();
  ASSERT_EQ(Op(pb::object::kOpSetSelector).size(), 1u);
  EXPECT_EQ(Op(pb::object::kOpSetSelector)[0].r4(), 4u);
  EXPECT_EQ(Op(pb::object::kOpRun).size(), 1u);
  // In state 10 the step makes no call at all, not even to ask for the current text.
  SetState(10);
  ClearCalls();
  Step();
  EXPECT_TRUE(Calls().empty());
}

// The step also goes through the entry table and zeroes the live object of an entry whose object
// has reached state 0. Without this a later bind would share an object that is already gone.
TEST_F(PlaybackFrameStepTest, ReleasedEntryObjectsAreForgotten) {
  PutU32(pb::global::kEntryCount, 2);
  PutU32(pb::global::kEntryTable + pb::entry::kLiveObject, kObject);
  PutU32(pb::global::kEntryTable + pb::entry::kSize + pb::entry::kLiveObject, kObject2);
  SetState(10);
  PutU32(kObject2 + pb::object::kState, 0);
  Step();
  EXPECT_EQ(U32(pb::global::kEntryTable + pb::entry::kLiveObject), kObject);
  EXPECT_EQ(U32(pb::global::kEntryTable + pb::entry::kSize + pb::entry::kLiveObject), 0u);
  // Entry 0 now points at the object in state 0, which the sweep would clear, so its survival
  // shows that the sweep is skipped when there is no pool.
  PutU32(pb::global::kPool, 0);
  PutU32(pb::global::kEntryTable + pb::entry::kLiveObject, kObject2);
  Step();
  EXPECT_EQ(U32(pb::global::kEntryTable + pb::entry::kLiveObject), kObject2) << "no pool: nothing";
}

// The token is read from the object passed with the event, not from the one the record holds: only
// kObject2 carries 55. The idle flag 0x20 is exchanged for the play request 0x1.
TEST_F(PlaybackFrameStepTest, EventZeroTakesTheTokenAndAnnounces) {
  SetFlags(0x20);
  PutU32(kObject2 + pb::object::kToken, 55);
  Event(kObject2, 0);
  EXPECT_EQ(U32(kRec + pb::record::kToken), 55u);
  EXPECT_EQ(Flags(), 0x1u);
  EXPECT_EQ(Announced(addr::CallRegisteredHook),
            (std::vector<uint32_t>{Hash(pb::data::kEventAccepted), Hash(pb::data::kEventAcceptedAfter)}));
  EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r4(), 0u);
  EXPECT_EQ(Announced(addr::ScreenStack_Broadcast), std::vector<uint32_t>{Hash(pb::data::kEventAccepted)});
}

TEST_F(PlaybackFrameStepTest, EventZeroWhilePendingChangesNothing) {
  PutU8(pb::global::kStarterPending, 1);
  PutU32(kObject2 + pb::object::kToken, 55);
  SetFlags(0x20);
  const auto snap = Snapshot();
  Event(kObject2, 0);
  EXPECT_TRUE(snap.Changes().empty()) << pugil::testing::DescribeChanges(snap.Changes());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PlaybackFrameStepTest, LoopEventIsHookedOnlyWhileLooping) {
  Event(kObject, 1);
  EXPECT_TRUE(CallsTo(addr::CallRegisteredHook).empty());
  SetFlags(0x4);
  Event(kObject, 1);
  EXPECT_EQ(Announced(addr::CallRegisteredHook), std::vector<uint32_t>{Hash(pb::data::kEventLooped)});
}

// The entry, found through the record's index, asks for looping to be switched off. That call
// needs the object, so it must come before the record lets go of it. A record that had a token
// ends up idle with 0x20.
TEST_F(PlaybackFrameStepTest, EndEventsSwitchLoopingOffFirstThenDetach) {
  PutU32(kRec + pb::record::kEntryIndex, 1);
  PutU32(pb::global::kEntryTable + pb::entry::kSize + pb::entry::kNoLoopingOnEvent, 1);
  PutU32(kRec + pb::record::kToken, 9);
  SetFlags(0x5);
  Event(kObject, 2);
  ASSERT_EQ(Op(pb::object::kOpSetLooping).size(), 1u);
  EXPECT_EQ(Op(pb::object::kOpSetLooping)[0].r4(), 0u);
  EXPECT_EQ(Announced(addr::CallRegisteredHook), std::vector<uint32_t>{Hash(pb::data::kEventEnded2)});
  EXPECT_EQ(U32(kRec + pb::record::kToken), 0u);
  EXPECT_EQ(U32(kRec + pb::record::kObject), 0u);
  EXPECT_EQ(Flags(), 0x20u);

  ClearCalls();
  // A pending starter silences the hook, but the detach still happens. The token is already 0 from
  // the first event, so 0x20 is not set this time.
  PutU8(pb::global::kStarterPending, 1);
  PutU32(kRec + pb::record::kObject, kObject);
  SetFlags(0x1);
  Event(kObject, 3);
  EXPECT_TRUE(CallsTo(addr::CallRegisteredHook).empty()) << "pending: not announced";
  EXPECT_EQ(U32(kRec + pb::record::kObject), 0u);
  EXPECT_EQ(Flags(), 0u) << "no token: not idle";
}

TEST_F(PlaybackFrameStepTest, AttachEventReplacesTheObjectAndOthersDoNothing) {
  Event(kObject2, 4);
  EXPECT_EQ(U32(kRec + pb::record::kObject), kObject2);
  const auto snap = Snapshot();
  Event(kObject, 5);
  Event(kObject, 99);
  // A null record is ignored even for code 4, which would otherwise store the object.
  CallWith(addr::PlaybackRecord_OnEvent, {kObject, 0, 4});
  EXPECT_TRUE(snap.Changes().empty());
  EXPECT_TRUE(Calls().empty());
}

}  // namespace playback_frame_step_test
