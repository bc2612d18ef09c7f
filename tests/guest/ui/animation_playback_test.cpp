// UI animation playback: creation and accessors, the time step at both ends with and without a loop,
// the track and event calls, seeking, the carry-over of key values and the binding of script events.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/animation/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace animation_playback_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

// Fixed guest addresses of the blocks the tests lay out by hand. The digit in a track or list name
// is its slot: track slot i sits at offset 8 + 4 * i of the animation and event list slot i at 28
// + 4 * i.
constexpr uint32_t kAnim = 0x40010000u, kTrack0 = 0x40020000u, kTrack3 = 0x40021000u, kList0 = 0x40030000u;
constexpr uint32_t kList2 = 0x40031000u, kKeys = 0x40040000u, kObject = 0x40050000u;
// Byte offsets of the flag word and the three floats inside the animation block.
constexpr uint32_t kFlags = 40, kDuration = 44, kTime = 48, kRate = 52;

// Runs the real animation routines against stubbed helpers, so a test sees both the memory they
// change and the calls they make.
class AnimationPlaybackTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_animation);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::Mem_DeleteObject, addr::UIAnimTrack_Apply,
                             addr::UIAnimEventList_Fire, addr::KeyFrame_SetVector, addr::KeyFrame_SetScriptHandle}) {
      Stub(a);
    }
    // Each successful allocation answers the same block, so a test can fill or inspect kAnim
    // without asking where the animation went.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_ ? 0 : kAnim; });
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = NameHash(String(c.r3.u32)); });
    // The count does not depend on which track or list is asked about: count_ applies to all of
    // them.
    Stub(addr::ScriptValue_ArrayCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = count_; });
    // Key i lies at kKeys + 0x40 * i whatever array is passed, so all tracks and lists share one
    // set of keys.
    Stub(addr::ScriptValue_GetArrayEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kKeys + 0x40 * c.r4.u32; });
    // A request for 0x04000002 fails with 0; any other handle comes back with bit 0x100 added,
    // which lets a test tell the bound handle from the requested one.
    Stub(addr::NamedEntryTable_Request, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r5.u32 == 0x04000002u ? 0 : c.r5.u32 | 0x100;
    });
    // The routines read their constants 0 and 1 from these guest addresses, so both must be in
    // place before a call.
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
  }
  // Fills only track slots 0 and 3 and list slots 0 and 2. The empty slots between them make a
  // step prove that it skips null entries and still reaches the later ones.
  void Anim(float duration, float time, float rate, uint32_t flags) {
    PutFloat(kAnim + kDuration, duration);
    PutFloat(kAnim + kTime, time);
    PutFloat(kAnim + kRate, rate);
    PutU32(kAnim + kFlags, flags);
    PutU32(kAnim + 8, kTrack0);
    PutU32(kAnim + 20, kTrack3);
    PutU32(kAnim + 28, kList0);
    PutU32(kAnim + 36, kList2);
  }
  // The result is 1 when the step ran past an end without a loop, otherwise 0.
  uint32_t Advance(double dt) { return Call(guest::UIAnim_Advance, {kAnim}, {dt}); }
  float Time() const { return Float(kAnim + kTime); }
  // Set to make the allocation stub answer 0.
  bool refuse_ = false;
  uint32_t count_ = 0;
};

TEST_F(AnimationPlaybackTest, NewFillsTheDefaults) {
  // The pattern makes sure that the zeros checked below were written by the call and were not
  // there before.
  for (uint32_t i = 0; i < 60; i += 4) PutU32(kAnim + i, 0xDDDDDDDDu);
  EXPECT_EQ(Call(guest::UIAnim_New, {}), kAnim);
  EXPECT_EQ(U32(kAnim), 0x82026F20u);
  EXPECT_EQ(Float(kAnim + kRate), 1.0f);
  EXPECT_EQ(Float(kAnim + kDuration), 0.0f);
  for (const uint32_t w : {4u, 8u, 24u, 28u, 36u, 40u, 56u}) EXPECT_EQ(U32(kAnim + w), 0u) << w;
  // 60 bytes is the whole block: its last word, the link hash, starts at 56.
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 60u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r6(), 79u);
  refuse_ = true;
  // With no memory the result is null and one message is logged; the constructor must not write
  // through the null block.
  EXPECT_EQ(Call(guest::UIAnim_New, {}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

TEST_F(AnimationPlaybackTest, AccessorsAndDestroy) {
  Call(guest::UIAnim_SetTime, {kAnim}, {2.5});
  EXPECT_EQ(Float(kAnim + kTime), 2.5f);
  // The getters return a float in f1, so the value is read from the context and not from the
  // result of Call.
  Call(guest::UIAnim_GetTime, {kAnim});
  EXPECT_EQ(ctx().f1.f64, 2.5);
  PutFloat(kAnim + kRate, -0.5f);
  Call(guest::UIAnim_GetRate, {kAnim});
  EXPECT_EQ(ctx().f1.f64, -0.5);
  Call(guest::UIAnim_SetLinkHash, {kAnim, 0x1234});
  EXPECT_EQ(U32(kAnim + 56), 0x1234u);
  Call(guest::UIAnimTrack_SetDefaultMask, {3, 0x7});
  // The default masks are one byte per track kind, so kind 3 lies three bytes after the base.
  EXPECT_EQ(U8(0x8483387Cu + 3), 0x7u);
  EXPECT_EQ(Call(guest::UIAnimTrack_DefaultMask, {3}), 0x7u);
  // Slot 2 is at 8 + 4 * 2 = 16.
  PutU32(kAnim + 16, kTrack3);
  EXPECT_EQ(Call(guest::UIAnim_TrackAt, {kAnim, 2}), kTrack3);
  // Index 5 is past the last slot, which is at offset 24. The call answers null and logs the bad
  // index; reading on would return the first event list at 28 as a track.
  EXPECT_EQ(Call(guest::UIAnim_TrackAt, {kAnim, 5}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), 5u);
  // The first word is cleared to show that destruction writes it again. The second argument
  // decides about the memory: 0 leaves the block to its owner, 1 also frees it.
  PutU32(kAnim, 0);
  EXPECT_EQ(Call(guest::UIAnim_DestroyAnimation, {kAnim, 0}), kAnim);
  EXPECT_EQ(U32(kAnim), 0x82026F20u);
  EXPECT_TRUE(CallsTo(addr::Mem_DeleteObject).empty());
  Call(guest::UIAnim_DestroyAnimation, {kAnim, 1});
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObject)[0].r3(), kAnim);
}

TEST_F(AnimationPlaybackTest, TrackKindsByTagName) {
  const char* names[] = {"pos", "size", "rot", "color", "pivot"};
  // The look-up compares hashes with a table in guest memory, and the position in that table is
  // the track kind. The table has to be filled first.
  for (uint32_t i = 0; i < 5; ++i) PutU32(0x83A4F0E4u + 4 * i, NameHash(names[i]));
  for (uint32_t i = 0; i < 5; ++i) {
    PutString(0x40060000u, names[i]);
    EXPECT_EQ(Call(guest::UIAnimTrack_IndexFromTagName, {0x40060000u}), i);
  }
  PutString(0x40060000u, "other");
  // Call returns an unsigned word, so the cast is needed to compare with -1.
  EXPECT_EQ(int32_t(Call(guest::UIAnimTrack_IndexFromTagName, {0x40060000u})), -1);
}

TEST_F(AnimationPlaybackTest, AStepAppliesTracksAndFiresEvents) {
  Anim(2.0f, 0.5f, 2.0f, 0);
  // The new time is 0.5 + 0.25 * 2.0 = 1.0: the step is scaled by the rate.
  EXPECT_EQ(Advance(0.25), 0u);
  EXPECT_EQ(Time(), 1.0f);
  const auto apply = CallsTo(addr::UIAnimTrack_Apply);
  ASSERT_EQ(apply.size(), 2u);
  EXPECT_EQ(apply[0].r3(), kTrack0);
  EXPECT_EQ(apply[1].r3(), kTrack3);
  // Tracks are applied at the new time, after the step has been added.
  EXPECT_EQ(apply[0].f[0], 1.0);
  // These two arguments report a wrap, forwards in r5 and backwards in r6; the loop test below
  // sees each of them set.
  EXPECT_EQ(apply[0].r5(), 0u);
  EXPECT_EQ(apply[0].r6(), 0u);
  const auto fire = CallsTo(addr::UIAnimEventList_Fire);
  ASSERT_EQ(fire.size(), 2u);
  EXPECT_EQ(fire[0].r3(), kList0);
  EXPECT_EQ(fire[1].r3(), kList2);
  // Events get the old and the new time, so a list can fire what lies between 0.5 and 1.0.
  EXPECT_EQ(fire[0].f[0], 0.5);
  EXPECT_EQ(fire[0].f[1], 1.0);
}

TEST_F(AnimationPlaybackTest, PausedChangesNothing) {
  // Flag 0x2 is the pause. It ends the step before the time, the tracks or the events are touched.
  Anim(2.0f, 0.5f, 1.0f, 0x2);
  const auto before = Snapshot();
  EXPECT_EQ(Advance(1.0), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{0x6FE00000u, 0x100000u}}).empty());
}

// The time stands still at rate 0, but the tracks are still applied, so their values reach the
// screen; there is no span of time for events to lie in.
TEST_F(AnimationPlaybackTest, RateZeroAppliesButFiresNothing) {
  Anim(2.0f, 0.5f, 0.0f, 0);
  EXPECT_EQ(Advance(1.0), 0u);
  EXPECT_EQ(CallsTo(addr::UIAnimTrack_Apply).size(), 2u);
  EXPECT_TRUE(CallsTo(addr::UIAnimEventList_Fire).empty());
}

TEST_F(AnimationPlaybackTest, TheEndsWithoutALoop) {
  // An end counts as finished only when the step goes beyond it. From 1.5 a step of 1.0 gives 2.5,
  // which is held at 2.0 and answers 1; from 1.0 it lands exactly on 2.0 and answers 0. The same
  // holds at zero with a negative rate: 0.5 - 1.0 is held at 0 and finishes, 1.0 - 1.0 does not.
  const struct {
    float time, rate;
    double dt;
    float end;
    uint32_t finished;
  } cases[] = {{1.5f, 1.0f, 1.0, 2.0f, 1}, {0.5f, -1.0f, 1.0, 0.0f, 1}, {1.0f, 1.0f, 1.0, 2.0f, 0},
               {1.0f, -1.0f, 1.0, 0.0f, 0}, {2.0f, 1.0f, 0.5, 2.0f, 1}};
  for (const auto& k : cases) {
    Anim(2.0f, k.time, k.rate, 0);
    EXPECT_EQ(Advance(k.dt), k.finished) << k.time << " " << k.rate;
    EXPECT_EQ(Time(), k.end) << k.time << " " << k.rate;
  }
  // At the end, a further step finishes again and fires nothing.
  ClearCalls();
  // 2.0 + 0.5 is held at 2.0 again, so the old and the new time are equal.
  Anim(2.0f, 2.0f, 1.0f, 0);
  EXPECT_EQ(Advance(0.5), 1u);
  EXPECT_TRUE(CallsTo(addr::UIAnimEventList_Fire).empty());
}

TEST_F(AnimationPlaybackTest, ALoopWrapsOnceAndResetsTheCursors) {
  // Flag 0x1 is the loop. 1.5 + 5.0 = 6.5, less one duration of 2.0, leaves 4.5, which is still
  // past the end; a caller with long steps cannot rely on the time being below the duration.
  Anim(2.0f, 1.5f, 1.0f, 0x1);
  // The two cursors of a track are at offsets 12 and 16. They start non-zero so that the reset on
  // the wrap shows.
  PutWords(kTrack0 + 12, {5, 6});
  EXPECT_EQ(Advance(5.0), 0u);
  EXPECT_EQ(Time(), 4.5f);  // one wrap, not a modulo
  EXPECT_EQ(U32(kTrack0 + 12), 0u);
  EXPECT_EQ(U32(kTrack0 + 16), 0u);
  EXPECT_EQ(CallsTo(addr::UIAnimTrack_Apply)[0].r5(), 1u);
  // Backwards, 0.5 - 1.0 = -0.5 and one duration is added, giving 1.5.
  Anim(2.0f, 0.5f, -1.0f, 0x1);
  Advance(1.0);
  EXPECT_EQ(Time(), 1.5f);
  EXPECT_EQ(CallsTo(addr::UIAnimTrack_Apply).back().r6(), 1u);
  // r[0] is r3, so r[4] is r7; the event lists are told of the backward wrap as well.
  EXPECT_EQ(uint32_t(CallsTo(addr::UIAnimEventList_Fire).back().r[4]), 1u);
  EXPECT_TRUE(CallsTo(addr::ScriptValue_ArrayCount).empty());  // no carry-over without its flag
}

TEST_F(AnimationPlaybackTest, ALoopWithCarryOverCopiesTheLastKeys) {
  // 0x5 is the loop 0x1 together with the carry-over 0x4. The step goes from 1.5 to 2.5 and wraps,
  // which triggers the copy.
  Anim(2.0f, 1.5f, 1.0f, 0x5);
  count_ = 3;
  Advance(1.0);
  const auto set = CallsTo(addr::KeyFrame_SetVector);
  ASSERT_EQ(set.size(), 2u);  // the two tracks
  EXPECT_EQ(set[0].r3(), kKeys);
  // With three keys the last is index 2, at kKeys + 0x80, and its value starts 16 bytes in. The
  // target is key 0, so the next round starts from where the last one ended.
  EXPECT_EQ(set[0].r4(), kKeys + 0x80 + 16);
}

TEST_F(AnimationPlaybackTest, CarryOverSkipsEmptyTracksAndCopiesASingleKeyOntoItself) {
  PutU32(kAnim + 8, kTrack0);
  // With no keys there is no last index, so nothing may be fetched or copied.
  count_ = 0;
  Call(guest::UIAnim_CarryOverKeys, {kAnim});
  EXPECT_TRUE(CallsTo(addr::KeyFrame_SetVector).empty());
  // With one key the first and the last are the same, so the source is the value of key 0 itself.
  count_ = 1;
  Call(guest::UIAnim_CarryOverKeys, {kAnim});
  ASSERT_EQ(CallsTo(addr::KeyFrame_SetVector).size(), 1u);
  EXPECT_EQ(CallsTo(addr::KeyFrame_SetVector)[0].r4(), kKeys + 16);
}

TEST_F(AnimationPlaybackTest, SeekResetsEveryCursor) {
  Anim(2.0f, 1.5f, 1.0f, 0);
  PutWords(kTrack0 + 12, {5, 6});
  PutWords(kTrack3 + 12, {5, 6});
  // The cursor of an event list is at offset 8. It goes back to -1, while track cursors go back to
  // 0.
  PutU32(kList0 + 8, 3);
  PutU32(kList2 + 8, 4);
  EXPECT_EQ(Call(guest::AnimInstance_Rewind, {kAnim}, {0.25}), 0u);
  EXPECT_EQ(Time(), 0.25f);
  EXPECT_EQ(U32(kTrack0 + 12), 0u);
  EXPECT_EQ(U32(kTrack3 + 16), 0u);
  EXPECT_EQ(U32(kList0 + 8), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kList2 + 8), 0xFFFFFFFFu);
}

TEST_F(AnimationPlaybackTest, ScriptEventsAreBoundToTheObject) {
  Anim(2.0f, 0.0f, 1.0f, 0);
  // Both lists would answer four keys, yet only two requests are made in all: the binding walks
  // kList0 alone and leaves kList2 out.
  count_ = 4;
  // Key 0: a bindable handler; key 1: a name-hash event; key 2: a handler the object cannot bind; key 3: none.
  PutU32(kKeys + 36, 1);
  // The word at 36 of a key is its event kind and the word at 16 its value. Only kind 1 holds a
  // handler that has to be requested from the object.
  PutU32(kKeys + 16, 0x04000001u);
  PutU32(kKeys + 0x40 + 36, 2);
  PutU32(kKeys + 0x40 + 16, 0x04000005u);
  PutU32(kKeys + 0x80 + 36, 1);
  PutU32(kKeys + 0x80 + 16, 0x04000002u);
  PutU32(kKeys + 0xC0 + 36, 1);
  PutU32(kKeys + 0xC0 + 16, 0x0003FFFFu);
  EXPECT_EQ(Call(guest::UIAnim_BindScriptEvents, {kAnim, kObject}), 0u);
  EXPECT_EQ(CallsTo(addr::ScriptValue_ArrayCount)[0].r3(), kList0);
  const auto requests = CallsTo(addr::NamedEntryTable_Request);
  // Keys 0 and 2 are requested. Key 1 is of the other kind and key 3 holds no handler, so neither
  // reaches the table.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].r3(), kObject);
  EXPECT_EQ(requests[0].r4(), 0u);
  EXPECT_EQ(requests[0].r5(), 0x04000001u);
  const auto set = CallsTo(addr::KeyFrame_SetScriptHandle);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].r3(), kKeys);
  // The handle from the table, 0x04000001 | 0x100, replaces the one in the key. The failed request
  // for key 2 answers 0, which is not written.
  EXPECT_EQ(set[0].r4(), 0x04000101u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

}  // namespace animation_playback_test
