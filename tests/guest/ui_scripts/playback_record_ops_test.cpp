// The small operations on playback records behind the script natives.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"
#include "tests/support/guest_fixture.h"

namespace playback_record_ops_test {

namespace addr = guest::addr;
namespace pb = guest::playback;

// Runs the record routines one at a time on a hand-built guest record and checks what they leave
// in its flags, text and object word and in the global words. The fixture gives the object an
// operation table that points to stubs, so an operation shows up as a recorded call with its
// arguments. A record starts without an object, and a test that expects an object call attaches it
// first. Tests that run a routine several times clear the recorded calls where they count them
// afresh.
constexpr uint32_t kRecord = 0x50000000u, kObject = 0x50001000u, kOps = 0x50002000u;
// Slot 17, for example, is stubbed at 0x82FF1000 + 68 = 0x82FF1044, so the address of a call tells
// which operation was used.
constexpr uint32_t kOpBase = 0x82FF1000u;  // operation slot n of the object at kOpBase + 4n
constexpr uint32_t kPool = 0x50003000u;

class PlaybackRecordOpsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_playback);
    PutU32(kObject, kOps);
    // Each table word holds the address of its own stub. The highest slot the tests look up is 17,
    // so 20 entries leave room.
    for (uint32_t slot = 0; slot < 20; ++slot) {
      PutU32(kOps + 4 * slot, kOpBase + 4 * slot);
      Stub(kOpBase + 4 * slot);
    }
    Stub(addr::Object_InvokeSlot3);
    Stub(addr::IntrusiveList_Remove);
    // The reset text is two bytes, shorter than the text put in the record below. That lets the
    // detach test tell a two-byte copy from a full overwrite.
    PutBytes(pb::data::kResetText, {'-', 0});
    PutFloat(pb::data::kZero, 0.0f);
    PutFloat(pb::data::kOne, 1.0f);
    // Non-zero start values make the clearing by a play request visible.
    PutWords(pb::global::kManagerWords, {5, 6});
    PutString(kRecord + pb::record::kCurrentText, "playing now");
  }
  uint32_t Flags() const { return U32(kRecord + pb::record::kFlags); }
  void SetFlags(uint32_t f) { PutU32(kRecord + pb::record::kFlags, f); }
  void Attach() { PutU32(kRecord + pb::record::kObject, kObject); }
  std::vector<pugil::testing::StubCall> Op(uint32_t slot) const { return CallsTo(kOpBase + 4 * slot); }
  // The list carries integer arguments only. A routine that takes a float gets it from f1, which
  // the test sets before the call.
  uint32_t Call1(uint32_t address, std::vector<uint64_t> args) { return CallWith(address, args); }
};

TEST_F(PlaybackRecordOpsTest, AddressesOfTheTexts) {
  EXPECT_EQ(Call1(addr::AddTwelve, {kRecord}), kRecord + 12);
  EXPECT_EQ(Call1(addr::PlaybackRecord_EntryText, {kRecord}), kRecord + 268);
}

TEST_F(PlaybackRecordOpsTest, DetachReleasesTheObjectAndResetsTheText) {
  Attach();
  // A non-zero token is what brings in flag 0x20 below; the next test leaves the token unset and
  // gets 0x80 alone.
  PutU32(kRecord + pb::record::kToken, 77);
  // Bit 0x1 is set beforehand to show that detaching adds its bits and keeps this one.
  SetFlags(0x1);
  const auto snap = Snapshot();
  Call1(addr::PlaybackRecord_DetachObject, {kRecord});
  ASSERT_EQ(CallsTo(addr::Object_InvokeSlot3).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Object_InvokeSlot3)[0].r3(), kObject);
  EXPECT_EQ(U32(kRecord + pb::record::kObject), 0u);
  EXPECT_EQ(Flags(), 0x1u | 0x80u | 0x20u);
  EXPECT_EQ(String(kRecord + pb::record::kCurrentText), "-");
  EXPECT_EQ(U8(kRecord + pb::record::kCurrentText + 2), 'a') << "only two bytes are copied";
  // Takes the whole record as the permitted area, so a write to a global word or to the object
  // would fail here.
  EXPECT_TRUE(snap.ChangesOutside({{kRecord, pb::record::kSize}}).empty())
      << pugil::testing::DescribeChanges(snap.ChangesOutside({{kRecord, pb::record::kSize}}));
}

TEST_F(PlaybackRecordOpsTest, DetachWithoutObjectStillResetsTheText) {
  Call1(addr::PlaybackRecord_DetachObject, {kRecord});
  EXPECT_TRUE(CallsTo(addr::Object_InvokeSlot3).empty());
  EXPECT_EQ(Flags(), 0x80u) << "no token: not idle";
  EXPECT_EQ(String(kRecord + pb::record::kCurrentText), "-");
}

TEST_F(PlaybackRecordOpsTest, ElementLinkSetsAndClearsItsFlag) {
  // Bit 0x4 belongs to looping and has to survive both calls: 0x4 becomes 0x14 with a link and 0x4
  // again without one.
  SetFlags(0x4);
  Call1(addr::EngineObject_SetWord424, {kRecord, 0x60000000u});
  EXPECT_EQ(U32(kRecord + pb::record::kElement), 0x60000000u);
  EXPECT_EQ(Flags(), 0x14u);
  // A zero link is the way to clear: the same routine then drops bit 0x10.
  Call1(addr::EngineObject_SetWord424, {kRecord, 0});
  EXPECT_EQ(U32(kRecord + pb::record::kElement), 0u);
  EXPECT_EQ(Flags(), 0x4u);
}

TEST_F(PlaybackRecordOpsTest, RequestPlayPassesTheSelectorAndClearsTheManagerWords) {
  Attach();
  // The selector reaches operation 17 as its second argument, unchanged.
  PutU32(pb::global::kSelector, 3);
  Call1(addr::PlaybackRecord_RequestPlay, {kRecord});
  ASSERT_EQ(Op(17).size(), 1u);
  EXPECT_EQ(Op(17)[0].r3(), kObject);
  EXPECT_EQ(Op(17)[0].r4(), 3u);
  // 0x80 marks the changed text and 0x1 the request. Both are set whether or not the object is
  // called, as the next test shows.
  EXPECT_EQ(Flags(), 0x81u);
  EXPECT_EQ(String(kRecord + pb::record::kCurrentText), "-");
  EXPECT_EQ(U32(pb::global::kManagerWords), 0u);
  EXPECT_EQ(U32(pb::global::kManagerWords + 4), 0u);
}

TEST_F(PlaybackRecordOpsTest, RequestPlayWithoutSelectorCallsNoObject) {
  Attach();
  // All bits set stands for no selection. The object is attached, so the missing call can come
  // only from the selector.
  PutU32(pb::global::kSelector, 0xFFFFFFFFu);
  Call1(addr::PlaybackRecord_RequestPlay, {kRecord});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Flags(), 0x81u);
}

TEST_F(PlaybackRecordOpsTest, ParameterOutsideTheBoundsBecomesTheUpperBound) {
  struct Case {
    double in;
    float stored;
  };
  // Both bounds are inclusive: 0.0 and 1.0 are stored as they are. A value below the range does
  // not go to the nearer bound, so -0.5 is stored as 1.0, just like 3.0.
  for (const Case c : {Case{-0.5, 1.0f}, Case{0.25, 0.25f}, Case{0.0, 0.0f}, Case{1.0, 1.0f}, Case{3.0, 1.0f}}) {
    ClearCalls();
    Attach();
    ctx().f1.f64 = c.in;
    Call1(addr::PlaybackRecord_SetParameter, {kRecord});
    EXPECT_EQ(Float(kRecord + pb::record::kStartParameter), c.stored) << c.in;
    EXPECT_EQ(Float(pb::global::kParameterCopy), c.stored) << c.in;
    ASSERT_EQ(Op(11).size(), 1u);
    EXPECT_EQ(Op(11)[0].f[0], c.in) << "the object gets the value as passed in";
  }
  // Without an object the value is still stored in the record; the operation call is what drops
  // out.
  PutU32(kRecord + pb::record::kObject, 0);
  ClearCalls();
  ctx().f1.f64 = 0.5;
  Call1(addr::PlaybackRecord_SetParameter, {kRecord});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Float(kRecord + pb::record::kStartParameter), 0.5f);
}

TEST_F(PlaybackRecordOpsTest, LoopingIsSetToggledAndTold) {
  Attach();
  Call1(addr::PlaybackRecord_ToggleLooping, {kRecord});
  EXPECT_EQ(Flags(), 0x4u);
  // The answer is the flag bit itself, 4 and not 1, so a caller may test it for non-zero but not
  // compare it with 1.
  EXPECT_EQ(Call1(addr::PlaybackRecord_IsLooping, {kRecord}), 4u);
  Call1(addr::PlaybackRecord_ToggleLooping, {kRecord});
  EXPECT_EQ(Flags(), 0u);
  EXPECT_EQ(Call1(addr::PlaybackRecord_IsLooping, {kRecord}), 0u);
  // The object is told the new state as 1 or 0, not as the flag bit.
  ASSERT_EQ(Op(14).size(), 2u);
  EXPECT_EQ(Op(14)[0].r4(), 1u);
  EXPECT_EQ(Op(14)[1].r4(), 0u);
  PutU32(kRecord + pb::record::kObject, 0);
  ClearCalls();
  // A non-zero argument counts as on: 9 sets bit 0x4 and does not leak into other flags.
  Call1(addr::PlaybackRecord_SetLooping, {kRecord, 9});
  EXPECT_EQ(Flags(), 0x4u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PlaybackRecordOpsTest, WordsAndFlagQueries) {
  // Looping and text-changed are both set, so the result 0x80 shows that the query masks out the
  // other bit.
  SetFlags(0x84);
  EXPECT_EQ(Call1(addr::PlaybackRecord_TextChanged, {kRecord}), 0x80u);
  Call1(addr::PlaybackRecord_SetWord400, {kRecord, 0xABCDu});
  EXPECT_EQ(U32(kRecord + pb::record::kWord400), 0xABCDu);
  // The register holds a double and the field a float, so the stored value is 0.1 rounded to
  // single precision.
  ctx().f1.f64 = 0.1;
  Call1(addr::PlaybackRecord_SetFloat396, {kRecord});
  EXPECT_EQ(Float(kRecord + pb::record::kFloat396), 0.1f);
  PutU32(pb::global::kSelector, 7);
  EXPECT_EQ(Call1(addr::Playback_GetSelector, {}), 7u);
  EXPECT_EQ(Call1(addr::Playback_SetGlobalWord, {0x1234u}), 0x1234u);
  EXPECT_EQ(U32(pb::global::kSetWord), 0x1234u);
  PutU32(pb::global::kPoolWord8, 0x55u);
  EXPECT_EQ(Call1(addr::PlaybackPool_GetWord8, {}), 0x55u);
  // The playing bit alone, of any block that keeps its flags word at +4.
  for (const auto& [flags, playing] : {std::pair{0xFFFFFFFDu, 0u}, std::pair{0x2u, 2u}, std::pair{0x87u, 2u}}) {
    // The first value has every bit but 0x2 set and must give 0; the other two contain 0x2 and
    // must give exactly 2.
    SetFlags(flags);
    const auto before = Snapshot();
    EXPECT_EQ(Call1(addr::TrackSet_IsPlaying, {kRecord}), playing) << flags;
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(PlaybackRecordOpsTest, EntryArgumentsCompareTheBoundEntry) {
  // The record refers to its entry by index, so the words go into slot 2 of the table.
  PutU32(kRecord + pb::record::kEntryIndex, 2);
  const uint32_t at = pb::global::kEntryTable + 2 * pb::entry::kSize;
  PutWords(at + pb::entry::kStartArg9, {4, 5});
  // The words 4 and 5 are already in place, yet the answer is 0 until an object is attached.
  EXPECT_EQ(Call1(addr::PlaybackRecord_EntryArgsDiffer, {kRecord}), 0u) << "no object";
  Attach();
  EXPECT_EQ(Call1(addr::PlaybackRecord_EntryArgsDiffer, {kRecord}), 1u);
  // Changing the first word from 4 to 5 is enough to turn the answer from 1 to 0.
  PutWords(at + pb::entry::kStartArg9, {5, 5});
  EXPECT_EQ(Call1(addr::PlaybackRecord_EntryArgsDiffer, {kRecord}), 0u);
}

TEST_F(PlaybackRecordOpsTest, FreeUnlinksFromThePool) {
  // The global holds a pointer to the pool, and the pointed-to address is what the list removal
  // receives.
  PutU32(pb::global::kPool, kPool);
  EXPECT_EQ(Call1(addr::PlaybackRecord_Free, {kRecord}), 0u);
  ASSERT_EQ(CallsTo(addr::IntrusiveList_Remove).size(), 1u);
  EXPECT_EQ(CallsTo(addr::IntrusiveList_Remove)[0].r3(), kPool);
  EXPECT_EQ(CallsTo(addr::IntrusiveList_Remove)[0].r4(), kRecord);
}

TEST_F(PlaybackRecordOpsTest, EntryIndexOfAnswersZeroWhenNoEntryHasTheKey) {
  // The key is the first word of an entry, so entries 0 to 4 have keys 100 to 104 and key 103 is
  // at index 3.
  for (uint32_t i = 0; i < 5; ++i) PutU32(pb::global::kEntryTable + i * pb::entry::kSize, 100 + i);
  PutU32(pb::global::kEntryTable + 5 * pb::entry::kSize, 999);  // past the count
  PutU32(pb::global::kEntryCount, 5);
  EXPECT_EQ(Call1(addr::PlaybackEntry_IndexOf, {103}), 3u);
  // Index 0 is also a real result, so a caller cannot tell a match in the first entry from a miss.
  EXPECT_EQ(Call1(addr::PlaybackEntry_IndexOf, {100}), 0u);
  EXPECT_EQ(Call1(addr::PlaybackEntry_IndexOf, {777}), 0u);
  EXPECT_EQ(Call1(addr::PlaybackEntry_IndexOf, {999}), 0u);
  PutU32(pb::global::kEntryCount, 0);
  EXPECT_EQ(Call1(addr::PlaybackEntry_IndexOf, {103}), 0u);
  // The count is read as signed: taken as -1 it ends the search at once, although key 103 is still
  // in the table.
  PutU32(pb::global::kEntryCount, 0xFFFFFFFFu);
  EXPECT_EQ(Call1(addr::PlaybackEntry_IndexOf, {103}), 0u);
}

}  // namespace playback_record_ops_test
