// The UI object transition: the group with its vector tween, watcher and optional rotation tween, the stop
// of the last transition, and the script native that starts one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guest/ui/behaviours/routines.h"
#include "guest/ui/script_objects/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace behaviours_transition_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

// kRecord is reached through the word at kObject + 16. The table at kTable holds 112-byte records,
// so slot n starts at kTable + 112 * n.
constexpr uint32_t kObject = 0x40001000u, kRecord = 0x40002000u, kTable = 0x40100000u, kOld = 0x40003000u;
constexpr uint32_t kTargetIn = 0x40004000u, kRotationIn = 0x40004010u, kRefIn = 0x40004020u;
constexpr uint32_t kGroupType = 0x7EB9DC41u;

// One insert into a chain. The record bytes are copied during the call, so the checks still see
// what was passed even if the guest reuses that memory afterwards.
struct Added {
  uint32_t target, chain, owner;
  std::vector<uint8_t> record;
};

class TransitionTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_behaviours);
    InstallTable(guest::routine_lists::ui_script_objects);
    PutU32(0x8484B694u, kTable);
    // These three words come back as distinct arguments: 21 as the vector tween's apply native, 22
    // as the rotation's, and 23 as the native that the script entry point hands on.
    PutWords(0x8484B5D4u, {21, 22, 23});
    PutU32(0x8484B6CCu, 0x600D);
    PutU32(0x8484B5ECu, 1);  // the group type hash is cached
    PutU32(0x8484B5E8u, 0x12345678u);
    PutU32(kObject + 16, kRecord);
    // The record's floats 1 to 4 are the current vector and 5 to 8 the current rotation, so the
    // first float behind a pointer tells which of the two it refers to.
    for (uint32_t i = 0; i < 8; ++i) PutFloat(kRecord + 4 * i, float(i + 1));
    // Each source has its own number range: 10 to 13 for the target, 20 to 23 for the rotation,
    // and -1 for the default vector used when no target is given.
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kTargetIn + 4 * i, float(10 + i));
      PutFloat(kRotationIn + 4 * i, float(20 + i));
      PutFloat(0x8200DAF0u + 4 * i, -1.0f);
    }
    PutBytes(kRefIn, {0xAB, 0xCD, 0x12, 0x34});
    // Both insert routines share one stub. The captured address a is what later tells a head
    // insert from a tail insert.
    for (uint32_t a : {addr::BehaviourChain_AddTail, addr::BehaviourChain_AddHead}) {
      Stub(a, [this, a](vela::PPCContext& c, uint8_t* m) {
        added_.push_back({a, c.r4.u32, c.r5.u32, pugil::testing::GuestTest::Bytes(c.r6.u32, 112)});
        // With no handles left the stub returns 0xFFFF. Its low nine bits are 511, an index the
        // handle check below refuses, so the caller sees a failed insert.
        const uint16_t handle = handles_.empty() ? 0xFFFF : handles_.front();
        vela::Store16(m, c.r3.u32, handle);
        // The record placed under a live handle keeps that handle.
        if (!handles_.empty()) {
          // The slot is the low nine bits of the handle: 0x0203 gives slot 3, whose handle field
          // is at kTable + 336 + 0x6C. Without this write the handle check would reject the new
          // record.
          vela::Store16(m, kTable + 112 * (handle & 0x1FF) + 0x6C, handle);
          handles_.erase(handles_.begin());
        }
      });
    }
    // The table's check as the script runtime makes it.
    Stub(addr::HandleTable112_CheckHandle, [](vela::PPCContext& c, uint8_t* m) {
      // r4 points at the handle. It passes when its index is not 511, its bits above the index are
      // not all zero (0x0203 passes, 0x0003 does not) and the slot still stores the same handle,
      // so a handle to a reused slot fails.
      const uint32_t handle = vela::Load16(m, c.r4.u32), index = handle & 0x1FF;
      c.r3.u64 = index != 511 && handle >= 512 && vela::Load16(m, c.r3.u32 + 112 * index + 0x6C) == handle;
    });
    // last_ is the record address the search returns. Zero, the default, means that no earlier
    // transition is running.
    Stub(addr::HandleTable112_FindInChain, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = last_; });
    Stub(addr::BehaviourChain_Remove);
    // The result is written through r3, so 0xF00D in a later record shows that the value came from
    // this call.
    Stub(addr::ScriptVM_CallFunction, [](vela::PPCContext& c, uint8_t* m) { vela::Store32(m, c.r3.u32, 0xF00D); });
    Stub(addr::VectorTween_Setup);
    Stub(addr::RotationTween_Setup);
    // An arbitrary length that no test passes in itself, so 2.5 seen in the rotation set-up can
    // only have come from here.
    Stub(addr::VectorTween_Duration, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 2.5; });
  }
  // Joins four bytes with the highest first, the guest's byte order, because the record was copied
  // as raw bytes.
  static uint32_t Word(const std::vector<uint8_t>& r, uint32_t at) {
    return uint32_t(r[at]) << 24 | uint32_t(r[at + 1]) << 16 | uint32_t(r[at + 2]) << 8 | r[at + 3];
  }
  // The fixed 9 is the native index expected in the watcher's record, and kRefIn points at the
  // four reference bytes copied there.
  void Start(uint32_t target, uint32_t rotation, uint32_t rate_mode, double amount) {
    Call(guest::UIObject_StartTransition, {kObject, target, rotation, 0, rate_mode, kRefIn, 9}, {amount});
  }
  std::vector<Added> added_;
  // Handed out in order of insertion: the group takes 0x0203 (slot 3), then the vector tween, the
  // watcher and the rotation take the next three.
  std::vector<uint16_t> handles_ = {0x0203, 0x0210, 0x0211, 0x0212};
  uint32_t last_ = 0;
};

// Runs a full start and reads the four inserts in order. The rotation is added last but at the
// head, so it stands before the vector tween and the watcher in the group's chain.
TEST_F(TransitionTest, TheGroupHoldsTheRotationTheVectorTweenAndTheWatcher) {
  Start(kTargetIn, kRotationIn, 1, 4.0);
  ASSERT_EQ(added_.size(), 4u);
  // Slot 3 follows from the first handle, 0x0203. The children are chained to the group's record
  // in the table, not to the copy that was passed to the insert.
  const uint32_t group = kTable + 112 * 3;
  EXPECT_EQ(added_[0].target, addr::BehaviourChain_AddTail);
  EXPECT_EQ(added_[0].chain, kObject + 336);
  EXPECT_EQ(added_[0].owner, kObject);
  EXPECT_EQ(Word(added_[0].record, 84), kGroupType);
  EXPECT_EQ(Word(added_[0].record, 92), addr::BehaviourGroup_Update);
  EXPECT_EQ(Word(added_[1].record, 84), 0x79E5C42Fu);
  EXPECT_EQ(Word(added_[1].record, 92), addr::VectorTween_Update);
  EXPECT_EQ(Word(added_[2].record, 92), addr::BehaviourWatcher_Update);
  EXPECT_EQ(Word(added_[2].record, 84), 0u);
  EXPECT_EQ(added_[3].target, addr::BehaviourChain_AddHead);
  EXPECT_EQ(Word(added_[3].record, 84), 0x8EA26297u);
  EXPECT_EQ(Word(added_[3].record, 92), addr::RotationTween_Update);
  for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(added_[i].chain, group) << i;
  // The watcher removes the group, with the value the script call left, its native and reference.
  const auto& w = added_[2].record;
  // The watcher stores the handle of the group rather than its address, in the first two bytes.
  EXPECT_EQ(uint32_t(w[0]) << 8 | w[1], 0x0203u);
  EXPECT_EQ(Word(w, 4), 0xF00Du);
  EXPECT_EQ(std::vector<uint8_t>(w.begin() + 8, w.begin() + 12), (std::vector<uint8_t>{0xAB, 0xCD, 0x12, 0x34}));
  EXPECT_EQ(Word(w, 12), 9u);
  // Read after the run, when the stub has already replaced the word behind r3 with its result.
  EXPECT_EQ(U32(CallsTo(addr::ScriptVM_CallFunction)[0].r3()), 0xF00Du);
  EXPECT_EQ(CallsTo(addr::ScriptVM_CallFunction)[0].r4(), kObject);
  // The vector tween moves from the current vector to the target by speed, blocking, without easing.
  const auto setup = CallsTo(addr::VectorTween_Setup)[0];
  EXPECT_EQ(setup.r5(), 1u);
  EXPECT_EQ(uint32_t(setup.r[4]), 21u);
  EXPECT_EQ(uint32_t(setup.r[5]), 1u);
  EXPECT_EQ(uint32_t(setup.r[6]), 1u);
  // The value for no easing native.
  EXPECT_EQ(uint32_t(setup.r[7]), 0xFFFFFFFFu);
  EXPECT_EQ(setup.f[0], 4.0);
  EXPECT_EQ(setup.f[1], 0.0);
  // r4 points at an array of point pointers: entry 0 is the start, entry 1 the target and entry 2
  // is null. The target's fourth float is 10 + 3 = 13.
  const uint32_t points = setup.r4();
  EXPECT_EQ(Float(U32(points)), 1.0f);
  EXPECT_EQ(Float(U32(points + 4) + 12), 13.0f);
  EXPECT_EQ(U32(points + 8), 0u);
  // The rotation lasts as long as the move.
  const auto turn = CallsTo(addr::RotationTween_Setup)[0];
  EXPECT_EQ(turn.r5(), 2u);
  EXPECT_EQ(uint32_t(turn.r[4]), 22u);
  EXPECT_EQ(uint32_t(turn.r[5]), 0xFFFFFFFFu);
  EXPECT_EQ(turn.f[0], 2.5);
  EXPECT_EQ(Float(U32(turn.r4())), 5.0f) << "the record's rotation";
  EXPECT_EQ(Float(U32(turn.r4() + 4) + 12), 23.0f);
  EXPECT_TRUE(CallsTo(addr::BehaviourChain_Remove).empty());
}

// Sets up an older group for the search to find, then starts with no target and no rotation, which
// covers the defaults in the same run.
TEST_F(TransitionTest, ANewTransitionStopsTheLastOne) {
  last_ = kOld;
  // Offset 108 is the record's handle field, the 0x6C used by the handle check. The removal
  // receives a pointer to a handle with this value.
  PutU16(kOld + 108, 0x0222);
  Start(0, 0, 0, 1.0);
  const auto find = CallsTo(addr::HandleTable112_FindInChain);
  ASSERT_EQ(find.size(), 1u);
  EXPECT_EQ(find[0].r3(), kObject + 336);
  EXPECT_EQ(find[0].r4(), kGroupType);
  EXPECT_EQ(find[0].r5(), 0xF8u);
  const auto remove = CallsTo(addr::BehaviourChain_Remove);
  ASSERT_EQ(remove.size(), 1u);
  EXPECT_EQ(remove[0].r3(), kObject + 336);
  EXPECT_EQ(U16(remove[0].r4()), 0x0222u);
  // The old group has to leave before the new one joins, since both sit in the same chain under
  // the same type word.
  const Words order = pugil::testing::Targets(Calls());
  EXPECT_LT(std::find(order.begin(), order.end(), addr::BehaviourChain_Remove) - order.begin(),
            std::find(order.begin(), order.end(), addr::BehaviourChain_AddTail) - order.begin());
  // No target: the default vector; no rotation: the group holds the tween and the watcher only.
  EXPECT_EQ(added_.size(), 3u);
  EXPECT_TRUE(CallsTo(addr::RotationTween_Setup).empty());
  const auto setup = CallsTo(addr::VectorTween_Setup)[0];
  EXPECT_EQ(Float(U32(setup.r4() + 4)), -1.0f);
  EXPECT_EQ(uint32_t(setup.r[5]), 0u) << "rate mode 0: a duration";
}

// The children need the group's slot as their chain, so a refused group must end the start early.
// The one recorded insert is the refused attempt itself.
TEST_F(TransitionTest, AGroupThatFindsNoSlotPlacesNothingElse) {
  handles_.clear();
  Start(kTargetIn, kRotationIn, 1, 1.0);
  EXPECT_EQ(added_.size(), 1u);
  EXPECT_TRUE(CallsTo(addr::VectorTween_Setup).empty());
  EXPECT_TRUE(CallsTo(addr::ScriptVM_CallFunction).empty());
}

// StartTransition is stubbed here, so the test sees just the arguments the native prepares from
// the script values.
TEST_F(TransitionTest, TheNativeMovesBySpeedWithTheValuesFunction) {
  Stub(addr::UIObject_StartTransition);
  // Captured by reference, so the second half can change the kind without a new stub.
  uint32_t kind = 2;
  Stub(addr::ScriptValue_Kind, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kind; });
  Stub(addr::ScriptValue_EvalVector, [](vela::PPCContext& c, uint8_t* m) { vela::StoreFloat(m, c.r3.u32, 7.0f); });
  Stub(addr::ScriptValue_EvalPacked4, [](vela::PPCContext& c, uint8_t* m) {
    vela::Store32(m, c.r3.u32, 0x11223344u);
  });
  Stub(addr::ScriptValue_EvalFloat, [](vela::PPCContext& c, uint8_t* m) { vela::StoreFloat(m, c.r3.u32, 3.0f); });
  PutBytes(0x83A4F2C4u, {0x55, 0x66, 0x77, 0x88});
  Call(guest::Native_UIObjectTransition, {kObject, 0xCAFE, 0, 0}, {6.0});
  auto start = CallsTo(addr::UIObject_StartTransition);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].r3(), kObject);
  EXPECT_EQ(Float(start[0].r4()), 7.0f);
  EXPECT_EQ(Float(start[0].r5()), 3.0f);
  EXPECT_EQ(uint32_t(start[0].r[4]), 1u) << "always by speed";
  EXPECT_EQ(U32(uint32_t(start[0].r[5])), 0x11223344u);
  // The third of the words stored at 0x8484B5D4 by SetUp.
  EXPECT_EQ(uint32_t(start[0].r[6]), 23u);
  EXPECT_EQ(start[0].f[0], 6.0);
  EXPECT_EQ(U32(CallsTo(addr::ScriptValue_Kind)[0].r3()), 0xCAFEu);
  // Another kind of value keeps the default reference and no native; the flag drops the rotation.
  ClearCalls();
  kind = 1;
  Call(guest::Native_UIObjectTransition, {kObject, 0xCAFE, 0, 1}, {6.0});
  start = CallsTo(addr::UIObject_StartTransition);
  // With the flag set the rotation pointer is null, and the rotation value is not evaluated at
  // all.
  EXPECT_EQ(start[0].r5(), 0u);
  EXPECT_EQ(U32(uint32_t(start[0].r[5])), 0x55667788u);
  EXPECT_EQ(uint32_t(start[0].r[6]), 0xFFFFFFFFu);
  EXPECT_TRUE(CallsTo(addr::ScriptValue_EvalFloat).empty());
  EXPECT_TRUE(CallsTo(addr::ScriptValue_EvalPacked4).empty());
}

}  // namespace behaviours_transition_test
