// The animation record: copy, key and event insertion, the flags and the time accessors.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/anim/routines.h"
#include "guest/ui/anim/ui_anim.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace anim_ui_anim_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ua = guest::ui_anim;

// Runs the guest routines of an animation record on synthetic memory, with the container and
// logging routines they call replaced by stubs. The stubs' recorded arguments show which array or
// message a call reached, and reads of guest memory show what the record itself received. The
// member created_ decides what the two creation stubs return, so a test can make creation fail.
// Several tests take a snapshot before a call and afterwards allow changes in named ranges only,
// which catches stray writes.
constexpr uint32_t kAnim = 0x40010000u, kOther = 0x40011000u, kKey = 0x40020000u, kNewArray = 0x40030000u;
constexpr uint32_t kArray = 0x40040000u;

class UIAnimTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_anim);
    Stub(addr::DebugLogChannelPrint);
    Stub(addr::KeyframeTrack_CopyView);
    Stub(addr::ScriptArray_CopyShared);
    // The stub reads created_ when it is called, not when it is installed, so a test may set it to
    // 0 after SetUp.
    Stub(addr::KeyframeTrack_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = created_; });
    Stub(addr::ScriptArray_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = created_; });
    // The value 7 differs from the plain success result 0, so a 7 in r3 shows that the insertion's
    // own result was passed on.
    Stub(addr::ScriptArray_InsertOrdered, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
    // A different byte for each of the five tracks shows which table entry was used: track 3 must
    // yield 0x33.
    for (uint32_t i = 0; i < 5; ++i) PutU8(ua::kTrackValueTypes + i, uint8_t(0x30 + i));
  }
  int32_t Result() { return ctx().r3.s32; }
  uint32_t created_ = kNewArray;
};

TEST_F(UIAnimTest, CopyTakesTheFieldsAndOnlyTheSetSlots) {
  // One track (index 2) and one event list (index 1) are set in the source; the null slots around
  // them must cause no copy call.
  PutWords(kOther + ua::kTracks, {0, 0, 0x41000000u, 0, 0});
  PutWords(kOther + ua::kEventLists, {0, 0x42000000u, 0});
  // The words are the flags, total time 2.0, time 1.0, rate 0.5 and the copied word, five in a
  // row.
  PutWords(kOther + ua::kFlags, {3, 0x40000000u, 0x3F800000u, 0x3F000000u, 0xABCDu});
  // The eight words run through the five track slots into the three event list slots. The values
  // only mark their slots, as the stubbed copies never follow them: 0x53 is track 2 and 0x62 is
  // event list 1.
  PutWords(kAnim + ua::kTracks, {0x51u, 0x52u, 0x53u, 0x54u, 0x55u, 0x61u, 0x62u, 0x63u});
  const auto before = Snapshot();
  Call(guest::UIAnim_Copy, {kAnim, kOther});
  EXPECT_EQ(Result(), 0);
  EXPECT_EQ(U32(kAnim + ua::kFlags), 3u);
  EXPECT_EQ(Float(kAnim + ua::kTotalTime), 2.0f);
  EXPECT_EQ(Float(kAnim + ua::kTime), 1.0f);
  EXPECT_EQ(Float(kAnim + ua::kRate), 0.5f);
  EXPECT_EQ(U32(kAnim + ua::kCopiedWord), 0xABCDu);
  const auto keys = CallsTo(addr::KeyframeTrack_CopyView);
  ASSERT_EQ(keys.size(), 1u);
  // The destination's existing array is the target and the source's array is the second argument;
  // the pointer itself is not taken over.
  EXPECT_EQ(keys[0].r3(), 0x53u);
  EXPECT_EQ(keys[0].r4(), 0x41000000u);
  const auto events = CallsTo(addr::ScriptArray_CopyShared);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].r3(), 0x62u);
  EXPECT_EQ(events[0].r4(), 0x42000000u);
  // The slots stay the destination's own.
  EXPECT_TRUE(before.ChangesOutside({{kAnim + ua::kFlags, 0x14}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(UIAnimTest, FirstTrackKeyCreatesTheTrackWithItsValueType) {
  Call(guest::UIAnim_AddTrackKey, {kAnim, 3, kKey});
  EXPECT_EQ(Result(), 7);
  // Track 3 lies 3 * 4 = 12 bytes into the slots, and the new array must be stored there before
  // later keys can find it.
  EXPECT_EQ(U32(kAnim + ua::kTracks + 12), kNewArray);
  EXPECT_EQ(U8(kNewArray + ua::kKeyArrayValueType), 0x33u);
  const auto inserts = CallsTo(addr::ScriptArray_InsertOrdered);
  ASSERT_EQ(inserts.size(), 1u);
  EXPECT_EQ(inserts[0].r3(), kNewArray);
  EXPECT_EQ(inserts[0].r4(), kKey);
  EXPECT_EQ(inserts[0].r5(), 1u);
}

TEST_F(UIAnimTest, LaterTrackKeysGoIntoTheStandingTrack) {
  PutU32(kAnim + ua::kTracks, kArray);
  Call(guest::UIAnim_AddTrackKey, {kAnim, 0, kKey});
  EXPECT_EQ(Result(), 7);
  EXPECT_TRUE(CallsTo(addr::KeyframeTrack_Create).empty());
  ASSERT_EQ(CallsTo(addr::ScriptArray_InsertOrdered).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ScriptArray_InsertOrdered)[0].r3(), kArray);
}

TEST_F(UIAnimTest, TrackKeyWithoutAnArrayIsRefused) {
  // Creation now returns null: the slot must stay null and no insertion may follow, since there is
  // no array to insert into.
  created_ = 0;
  Call(guest::UIAnim_AddTrackKey, {kAnim, 1, kKey});
  EXPECT_EQ(Result(), ua::kNoArray);
  EXPECT_EQ(U32(kAnim + ua::kTracks + 4), 0u);
  EXPECT_TRUE(CallsTo(addr::ScriptArray_InsertOrdered).empty());
}

// One refused call: which routine it goes to, the index, and the guest address of the message
// expected in the log.
struct BadIndex {
  bool track;
  int32_t index;
  uint32_t message;
};

TEST_F(UIAnimTest, IndexesOutOfRangeAreRefused) {
  // With five tracks and three event lists, 5 and 3 are the first indexes past the end, and -1
  // covers the lower bound.
  const BadIndex cases[] = {{true, 5, 0x82026E90u}, {true, -1, 0x82026E90u}, {false, 3, 0x82026EC0u},
                            {false, -1, 0x82026EC0u}};
  for (const BadIndex& b : cases) {
    ClearCalls();
    const auto before = Snapshot();
    // The index is widened with its sign, so -1 fills the 64-bit argument register with ones.
    Call(b.track ? guest::UIAnim_AddTrackKey : guest::UIAnim_AddEventKey, {kAnim, uint64_t(int64_t(b.index)), kKey});
    EXPECT_EQ(Result(), ua::kBadIndex) << b.index;
    const auto logs = CallsTo(addr::DebugLogChannelPrint);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].r3(), b.message);
    if (b.track) EXPECT_EQ(int32_t(logs[0].r4()), b.index);
    EXPECT_TRUE(CallsTo(addr::ScriptArray_InsertOrdered).empty());
    // The stack range is exempt because the routine may save registers there; a refused index must
    // leave the rest of memory as it was.
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(UIAnimTest, FirstEventCreatesTheList) {
  Call(guest::UIAnim_AddEventKey, {kAnim, 2, kKey});
  EXPECT_EQ(Result(), 7);
  // Event list 2 lies 2 * 4 = 8 bytes into its slots.
  EXPECT_EQ(U32(kAnim + ua::kEventLists + 8), kNewArray);
  ASSERT_EQ(CallsTo(addr::ScriptArray_InsertOrdered).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ScriptArray_InsertOrdered)[0].r3(), kNewArray);
  EXPECT_EQ(CallsTo(addr::ScriptArray_InsertOrdered)[0].r5(), 1u);
}

TEST_F(UIAnimTest, EventWithoutAListIsRefusedWithAMessage) {
  created_ = 0;
  PutU32(kAnim + ua::kEventLists, 0);
  Call(guest::UIAnim_AddEventKey, {kAnim, 0, kKey});
  EXPECT_EQ(Result(), ua::kNoArray);
  EXPECT_EQ(U32(kAnim + ua::kEventLists), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), 0x82026EF0u);
}

TEST_F(UIAnimTest, PlayClearsOnlyTheStoppedFlag) {
  PutU32(kAnim + ua::kFlags, 3);
  Call(guest::UIAnim_Play, {kAnim});
  EXPECT_EQ(Result(), 0);
  // Flags 3 become 1, so bit 0x2 is the one that Play clears.
  EXPECT_EQ(U32(kAnim + ua::kFlags), 1u);
  PutU32(kAnim + ua::kFlags, 0xFFu);
  // The argument is a mask of bits to remove: 0xFF without 0x81 leaves 0x7E.
  Call(guest::UIAnim_ClearFlags, {kAnim, 0x81});
  EXPECT_EQ(U32(kAnim + ua::kFlags), 0x7Eu);
}

TEST_F(UIAnimTest, TimeAccessors) {
  const auto before = Snapshot();
  // 2.5 and -0.25 are exact in single precision, so the values survive the store and the exact
  // comparisons hold.
  Call(guest::UIAnim_SetTotalTime, {kAnim}, {2.5});
  EXPECT_EQ(Result(), 0);
  Call(guest::UIAnim_SetRate, {kAnim}, {-0.25});
  EXPECT_EQ(Result(), 0);
  EXPECT_EQ(Float(kAnim + ua::kTotalTime), 2.5f);
  EXPECT_EQ(Float(kAnim + ua::kRate), -0.25f);
  Call(guest::UIAnim_GetTotalTime, {kAnim});
  EXPECT_EQ(ctx().f1.f64, 2.5);
  // Here the stack is not exempt: the two setters and the getter may change nothing but the two
  // stored floats.
  EXPECT_TRUE(before.ChangesOutside({{kAnim + ua::kTotalTime, 4}, {kAnim + ua::kRate, 4}}).empty());
}

}  // namespace anim_ui_anim_test
