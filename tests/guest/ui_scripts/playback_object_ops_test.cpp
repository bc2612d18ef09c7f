// The playback operations the natives run on a record: stop, the decoder operations, naming from a
// string-table text, the stream's idle query and the level.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"
#include "tests/support/guest_fixture.h"

namespace playback_object_ops_test {

namespace addr = guest::addr;
namespace pb = guest::playback;

// The operations here take a record address directly, so no pool, link or list is set up around
// kRec.
constexpr uint32_t kRec = 0x50000008u, kObject = 0x50003000u, kOps = 0x50004000u, kOpBase = 0x82FF1000u;
constexpr uint32_t kText = 0x50006000u, kTextId = 0x1111u;

// Gives a bare record and one object whose twenty operations are stubs. The manager's words start
// out non-zero, so that an operation clearing them can be told from one that leaves them alone.
class PlaybackObjectOpsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_playback);
    PutU32(kObject, kOps);
    for (uint32_t slot = 0; slot < 20; ++slot) {
      PutU32(kOps + 4 * slot, kOpBase + 4 * slot);
      Stub(kOpBase + 4 * slot);
    }
    Stub(addr::DebugLogPrintA);
    Stub(addr::Object_InvokeSlot3);
    // Only kTextId has a text; any other id answers 0, which is how the tests stand for a missing
    // string.
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kTextId ? kText : 0; });
    PutU16(pb::data::kResetText, 0x2D00);  // "-" and its terminator
    PutWords(pb::global::kManagerWords, {5, 6});
  }
  void ExpectManagerWordsCleared() {
    EXPECT_EQ(U32(pb::global::kManagerWords), 0u);
    EXPECT_EQ(U32(pb::global::kManagerWords + 4), 0u);
  }
  // The pb:: operations are called as C++ functions and reach guest code through a Caller, unlike
  // the routines run by guest address with CallWith.
  guest::Caller Caller() { return guest::Caller(ctx(), base(), addr::PlaybackRecord_Release); }
};

// Stopping resets the shown text, drops the play flag and detaches the object. The flags go from
// 0x3 to 0x82: 0x1 is cleared, 0x2 stays, and 0x80 is added because the text changed.
TEST_F(PlaybackObjectOpsTest, StopHaltsAnAttachedObject) {
  PutU32(kRec + pb::record::kObject, kObject);
  PutU32(kRec + pb::record::kFlags, 0x3);
  PutString(kRec + pb::record::kCurrentText, "playing");
  auto call = Caller();
  pb::PlaybackObject_Stop(call, base(), kRec);
  EXPECT_EQ(String(kRec + pb::record::kCurrentText), "-");
  EXPECT_EQ(U32(kRec + pb::record::kFlags), 0x2u | 0x80u) << "play flag cleared, text changed";
  EXPECT_EQ(U32(kRec + pb::record::kObject), 0u) << "the object released and detached";
  ExpectManagerWordsCleared();

  // Without an object: flags and texts stay, only the manager's words are cleared.
  PutWords(pb::global::kManagerWords, {5, 6});
  PutU32(kRec + pb::record::kFlags, 0x3);
  PutString(kRec + pb::record::kCurrentText, "idle");
  pb::PlaybackObject_Stop(call, base(), kRec);
  EXPECT_EQ(U32(kRec + pb::record::kFlags), 0x3u);
  EXPECT_EQ(String(kRec + pb::record::kCurrentText), "idle");
  ExpectManagerWordsCleared();
}

TEST_F(PlaybackObjectOpsTest, DecoderOperationsAndQueries) {
  auto call = Caller();
  PutU32(kRec + pb::record::kObject, kObject);
  pb::PlaybackObject_DecoderOp12(call, base(), kRec);
  pb::PlaybackObject_DecoderOp13(call, base(), kRec);
  // Offsets into the stub range are four times the slot number, so 48 is slot 12 and 52 is slot
  // 13.
  EXPECT_EQ(CallsTo(kOpBase + 48).size(), 1u);
  EXPECT_EQ(CallsTo(kOpBase + 52).size(), 1u);
  EXPECT_EQ(CallsTo(kOpBase + 48)[0].r3(), kObject);
  ExpectManagerWordsCleared();
  // Without an object the operation is not called, yet the manager's words are still cleared; that
  // part does not depend on the object.
  PutU32(kRec + pb::record::kObject, 0);
  PutWords(pb::global::kManagerWords, {5, 6});
  ClearCalls();
  pb::PlaybackObject_DecoderOp12(call, base(), kRec);
  EXPECT_TRUE(CallsTo(kOpBase + 48).empty());
  ExpectManagerWordsCleared();

  // Both queries answer the masked flag bit rather than 0 or 1. IsPaused gives 0x2 here, so a
  // caller must test for non-zero and not compare with 1.
  PutU32(kRec + pb::record::kFlags, 0x7);
  EXPECT_EQ(pb::PlaybackObject_IsPlaying(base(), kRec), 0x1u);
  EXPECT_EQ(pb::PlaybackObject_IsPaused(base(), kRec), 0x2u);
  EXPECT_EQ(pb::PlaybackObject_StatusText(kRec), kRec + 140);
  // 0.625 is exact in single precision, so the level can be compared without a tolerance after it
  // is widened to a double in f1.
  PutFloat(kRec + 396, 0.625f);
  CallWith(addr::PlaybackObject_GetLevel, {kRec});
  EXPECT_EQ(ctx().f1.f64, 0.625);
}

// 127 characters are kept whole; 128 are cut to 127 without a message; 129 are cut with one.
TEST_F(PlaybackObjectOpsTest, NamesAreCutTo127Characters) {
  auto call = Caller();
  for (const auto& [length, logs] : {std::pair{127u, 0u}, std::pair{128u, 0u}, std::pair{129u, 1u}}) {
    ClearCalls();
    PutString(kText, std::string(length, 'n'));
    // Filled with a non-zero byte first, so that the zero found later proves the terminator was
    // written. It is the last byte before the status text at +140, which a longer name would run
    // into.
    PutU8(kRec + 139, 0xEE);
    pb::PlaybackObject_SetNameFromText(call, base(), kRec, kTextId);
    EXPECT_EQ(String(kRec + pb::record::kName), std::string(127, 'n')) << length;
    EXPECT_EQ(U8(kRec + 139), 0u);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), logs) << length;
  }
  // A missing or empty text is logged and leaves the name.
  ClearCalls();
  PutString(kRec + pb::record::kName, "kept");
  // Two ways to have no usable text: 0x9999 makes the lookup answer 0, and then kText is given a
  // zero first byte so that the lookup finds an empty string. Each logs once.
  pb::PlaybackObject_SetNameFromText(call, base(), kRec, 0x9999u);
  PutU8(kText, 0);
  pb::PlaybackObject_SetNameFromText(call, base(), kRec, kTextId);
  EXPECT_EQ(String(kRec + pb::record::kName), "kept");
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
}

// The stream is found by comparing its text id with the first word of each entry. The match sits
// in the last of three entries, so the search has to pass two others and honour the entry count.
TEST_F(PlaybackObjectOpsTest, StreamIdleByItsEntry) {
  auto call = Caller();
  PutString(kText, "intro");
  PutU32(pb::global::kEntryCount, 3);
  const uint32_t entry2 = pb::global::kEntryTable + 2 * pb::entry::kSize;
  PutU32(pb::global::kEntryTable, 0x2222u);
  PutU32(entry2, kTextId);
  EXPECT_EQ(pb::PlaybackStream_IsIdle(call, base(), kTextId), 1u) << "never opened";
  PutU32(entry2 + pb::entry::kLiveObject, kObject);
  // The word at +4 of the live object decides: 9 means busy, 0 means idle. An entry with no live
  // object counts as idle as well.
  PutU32(kObject + 4, 9);
  EXPECT_EQ(pb::PlaybackStream_IsIdle(call, base(), kTextId), 0u);
  PutU32(kObject + 4, 0);
  EXPECT_EQ(pb::PlaybackStream_IsIdle(call, base(), kTextId), 1u);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  // With its id overwritten no entry matches. The answer is 0, the same as for a busy stream, so
  // only the logged message tells an unknown stream from one in use.
  PutU32(entry2, 0x3333u);
  EXPECT_EQ(pb::PlaybackStream_IsIdle(call, base(), kTextId), 0u) << "no entry carries it";
  EXPECT_EQ(pb::PlaybackStream_IsIdle(call, base(), 0x9999u), 0u) << "no text";
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
}

}  // namespace playback_object_ops_test
