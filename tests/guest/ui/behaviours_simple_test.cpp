// The simple behaviours: initialisers, lazily computed type hashes, the group, watcher, pulse, timed value
// and wait updates, and the task table's record look-up.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/behaviours/routines.h"
#include "guest/ui/script_objects/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace behaviours_simple_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

// The tests drive behaviour records of 112 bytes in guest memory, each with its kind's own data
// first and the common fields from +84 on. Initialisers fill a record; the tests then set the
// state byte at +111 and, where needed, the elapsed time at +96, and call an update once per step.
// Updates that change a value reach their target through the owner's vtable. An update's result
// tells whether the behaviour goes on (1 or 2), has ended (3) or is in a state it does not handle
// (0).
constexpr uint32_t kRecord = 0x40001000u, kOwner = 0x40002000u, kVtable = 0x40002100u, kTarget = 0x40003000u;
constexpr uint32_t kTargetSlot = 0x82F00000u, kNativeRoutine = 0x82F00010u, kNatives = 0x8480BD88u;
constexpr uint32_t kObject = 0x40004000u, kHandleIn = 0x40005000u, kRefIn = 0x40005010u;
// Each state is a single bit of the byte at +111, and the tests set one at a time.
constexpr uint8_t kLinked = 8, kNew = 16, kRunning = 32, kStopping = 64;

class BehaviourTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_behaviours);
    InstallTable(guest::routine_lists::ui_script_objects);
    // The table's check as the script runtime makes it.
    Stub(addr::HandleTable112_CheckHandle, [](vela::PPCContext& c, uint8_t* m) {
      // The low 9 bits of a handle are the record index, and the record must hold the whole handle
      // at +0x6C. Handle 0x0205 names index 5 and fails if that record now keeps 0x0405.
      const uint32_t handle = vela::Load16(m, c.r4.u32), index = handle & 0x1FF;
      c.r3.u64 = index != 511 && handle >= 512 && vela::Load16(m, c.r3.u32 + 112 * index + 0x6C) == handle;
    });
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AE0u, 2.0f);
    // The made-up hash carries the low half of the name's address, so 0x82027EDC gives 0xA0007EDC
    // and an expected type shows which name was hashed.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xA0000000u | (c.r3.u32 & 0xFFFF); });
    Stub(addr::TimerTask_TypeHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x7777; });
    Stub(addr::ReturnThree, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
    for (uint32_t a : {addr::BehaviourChain_Start, addr::BehaviourChain_Run, addr::BehaviourChain_Stop,
                       addr::BehaviourChain_Remove}) {
      Stub(a);
    }
    // The owner's first word leads to the vtable, and the routine in the slot at +4 returns the
    // target. Without this chain, the pulse and timed value updates would have no object to
    // change.
    PutU32(kOwner, kVtable);
    PutU32(kVtable + 4, kTargetSlot);
    Stub(kTargetSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTarget; });
  }
  void SetState(uint8_t state) { PutU8(kRecord + 111, state); }
  uint32_t Update(vela::PPCFunc* fn, double dt = 0.0) { return Call(fn, {kRecord, kOwner}, {dt}); }
  float Value() const { return Float(kTarget + 68); }
};

TEST_F(BehaviourTest, TypeHashesAreComputedOnceAndCached) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t name, guard, cache;
  };
  for (const Case& c : {Case{guest::CachedNameHash_Get1, 0x82027EDCu, 0x8484B5ECu, 0x8484B5E8u},
                        Case{guest::CachedNameHash_Get2, 0x82027EECu, 0x8484B5F4u, 0x8484B5F0u},
                        Case{guest::CachedNameHash_Get3, 0x82027F04u, 0x8484B5FCu, 0x8484B5F8u},
                        Case{guest::CachedNameHash_Get4, 0x82027F1Cu, 0x8484B62Cu, 0x8484B628u}}) {
    ClearCalls();
    // Bit 0 of the guard marks the hash as computed. The other bit set here has to survive, hence
    // 0x11 afterwards and not 1.
    PutU32(c.guard, 0x10);
    EXPECT_EQ(Call(c.fn, {}), 0xA0000000u | (c.name & 0xFFFF));
    ASSERT_EQ(CallsTo(addr::HashName).size(), 1u);
    EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), c.name);
    EXPECT_EQ(U32(c.guard), 0x11u);
    // A value that no hash could give is planted in the cache, so getting it back proves that the
    // second call reads the cache.
    PutU32(c.cache, 0x1234);
    EXPECT_EQ(Call(c.fn, {}), 0x1234u);
    EXPECT_EQ(CallsTo(addr::HashName).size(), 1u);
  }
}

TEST_F(BehaviourTest, EveryInitialiserClearsTheCommonFieldsAndSetsItsKind) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t update, type;
  };
  for (const Case& c : {Case{guest::HandleTable112Record_InitA, addr::BehaviourGroup_Update, 0xA0007EDCu},
                        Case{guest::Behaviour_InitWatcher, addr::BehaviourWatcher_Update, 0},
                        Case{guest::Behaviour_InitPulse, addr::BehaviourPulse_Branch, 0xA0007EECu},
                        Case{guest::Behaviour_InitTimedValue, addr::BehaviourTimedValue_Update, 0xA0007F04u},
                        Case{guest::Behaviour_InitWait, addr::BehaviourWait_Update, 0x7777u}}) {
    // The fill makes a field that an initialiser forgot stand out, since none of the expected
    // values consists of 0x5A bytes.
    for (uint32_t i = 0; i < 112; ++i) PutU8(kRecord + i, 0x5A);
    // The guards are cleared so that the type hashes are computed again for this case instead of
    // coming from an earlier one.
    for (uint32_t w : {0x8484B5ECu, 0x8484B5F4u, 0x8484B5FCu, 0x8484B62Cu}) PutU32(w, 0);
    const auto before = Snapshot();
    Call(c.fn, {kRecord, 0, 0, 0}, {0.0, 0.0});
    EXPECT_EQ(U32(kRecord + 84), c.type);
    EXPECT_EQ(U32(kRecord + 88), 0u);
    EXPECT_EQ(U32(kRecord + 92), c.update);
    EXPECT_EQ(U32(kRecord + 96), 0u);
    EXPECT_EQ(U32(kRecord + 100), 0u);
    for (uint32_t f : {104u, 106u, 108u}) EXPECT_EQ(U16(kRecord + f), 0xFFFFu);
    EXPECT_EQ(U16(kRecord + 110), 0u);
    // Writes are allowed in the record, in the range holding the hash caches with their guards,
    // and on the stack.
    const auto outside = before.ChangesOutside({{kRecord, 112}, {0x8484B5E8u, 0x48}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
  // Group and watcher keep nothing of their own in the first 84 bytes.
  Call(guest::HandleTable112Record_InitA, {kRecord});
  // The record held the wait's tag and result before this call, so zeros here come from the
  // group's initialiser.
  for (uint32_t i = 0; i < 84; i += 4) EXPECT_EQ(U32(kRecord + i), 0u);
}

TEST_F(BehaviourTest, KindFieldsOfThePulseTimedValueAndWait) {
  Call(guest::Behaviour_InitPulse, {kRecord, 0, 7}, {0.25});
  EXPECT_EQ(Float(kRecord), 0.5f) << "rate times the reflection base";
  EXPECT_EQ(U32(kRecord + 16), 7u);
  struct Timed {
    uint32_t mode;
    double duration;
    float rate;
    uint32_t result;
  };
  // The rate is 1 divided by the duration, 0.5 for 2.0, and becomes 0 for a zero or negative
  // duration instead of dividing. Mode 0 stores 2 and the other modes tried store 1, the value the
  // update later returns while it runs.
  for (const Timed& t : {Timed{0, 2.0, 0.5f, 2}, Timed{1, 0.0, 0.0f, 1}, Timed{5, -1.0, 0.0f, 1}}) {
    Call(guest::Behaviour_InitTimedValue, {kRecord, 0, 0, t.mode}, {3.0, t.duration});
    EXPECT_EQ(Float(kRecord), 3.0f);
    EXPECT_EQ(Float(kRecord + 4), float(t.duration));
    EXPECT_EQ(Float(kRecord + 8), t.rate);
    EXPECT_EQ(U32(kRecord + 16), t.result);
  }
  // Clearing the guard forces the default tag to be hashed now, so the expected value does not
  // depend on a cache filled earlier.
  PutU32(0x8484B62Cu, 0);
  Call(guest::Behaviour_InitWait, {kRecord, 0, 0, 0}, {1.5});
  EXPECT_EQ(U32(kRecord), 0xA0007F1Cu) << "tag 0 takes the default tag";
  EXPECT_EQ(Float(kRecord + 4), 1.5f);
  EXPECT_EQ(U32(kRecord + 8), 2u);
  Call(guest::Behaviour_InitWait, {kRecord, 0, 0xBEEF, 1}, {1.5});
  EXPECT_EQ(U32(kRecord), 0xBEEFu);
  EXPECT_EQ(U32(kRecord + 8), 1u);
}

TEST_F(BehaviourTest, WatcherSetCopiesTheHandleObjectReferenceAndNative) {
  PutU16(kHandleIn, 0x0213);
  PutBytes(kRefIn, {0x12, 0x34, 0x56, 0x78});
  const auto before = Snapshot();
  // The handle and the reference are passed by address and copied out, while the object word and
  // the native index are passed as values.
  Call(guest::BehaviourWatcher_Set, {kRecord, kHandleIn, 0xCAFE, 4, kRefIn});
  EXPECT_EQ(U16(kRecord), 0x0213u);
  EXPECT_EQ(U32(kRecord + 4), 0xCAFEu);
  EXPECT_EQ(Bytes(kRecord + 8, 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(U32(kRecord + 12), 4u);
  const auto outside = before.ChangesOutside({{kRecord, 16}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(BehaviourTest, TableLookUpRefusesHandlesThatNameNoRecord) {
  struct Case {
    uint16_t handle;
    uint32_t want;
  };
  // A record answers only to the handle it keeps at +108.
  PutU16(0x50000000u + 112 * 5 + 108, 0x0205);
  PutU16(0x50000000u + 108, 0x0200);
  PutU16(0x50000000u + 112 * 7 + 108, 0x0407);
  // 0x0205 and 0x0200 match their records. 0x01FF, 0x03FF and 0xFFFF have the reserved index 511,
  // 0x0105 is below 512, and 0x0207 points at record 7, which keeps 0x0407 and so belongs to a
  // different handle.
  for (const Case& c : {Case{0x0205, 0x50000000u + 112 * 5}, Case{0x0200, 0x50000000u}, Case{0x01FF, 0},
                        Case{0x03FF, 0}, Case{0x0105, 0}, Case{0xFFFF, 0}, Case{0x0207, 0}}) {
    PutU16(kHandleIn, c.handle);
    EXPECT_EQ(Call(guest::HandleTable112_Get, {0x50000000u, kHandleIn}), c.want) << std::hex << c.handle;
  }
}

TEST_F(BehaviourTest, TheGroupRunsItsChainByState) {
  struct Case {
    uint8_t state;
    uint32_t want, call;
  };
  // The linked, running and stopping states each hand the record to one chain routine. The new
  // state calls nothing but still returns 2, and a state without a branch returns 0.
  for (const Case& c : {Case{kLinked, 2, addr::BehaviourChain_Start}, Case{kNew, 2, 0},
                        Case{kRunning, 2, addr::BehaviourChain_Run}, Case{kStopping, 3, addr::BehaviourChain_Stop},
                        Case{1, 0, 0}, Case{128, 0, 0}}) {
    ClearCalls();
    SetState(c.state);
    EXPECT_EQ(Update(guest::BehaviourGroup_Update), c.want) << int(c.state);
    if (c.call == 0) {
      EXPECT_TRUE(Calls().empty());
    } else {
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].target, c.call);
      EXPECT_EQ(Calls()[0].r3(), kRecord);
    }
  }
}

TEST_F(BehaviourTest, TheWatcherRunsItsFunctionCallsItsNativeAndRemovesItsBehaviour) {
  uint32_t resolved = kObject, result = 0x99;
  Stub(addr::ScriptVM_CheckFlags, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = resolved; });
  Stub(addr::ScriptVM_RunFunctionById, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = result; });
  Stub(kNativeRoutine);
  // The native table has 12-byte entries with the routine's address in the second word. Index 3 in
  // the record selects this one.
  PutWords(kNatives + 12 * 3, {86, kNativeRoutine, 0});
  PutU16(kRecord, 0x0207);
  PutU32(kRecord + 4, 0x5555);
  PutBytes(kRecord + 8, {0xA1, 0xB2, 0xC3, 0xD4});
  PutU32(kRecord + 12, 3);
  SetState(kNew);
  EXPECT_EQ(Update(guest::BehaviourWatcher_Update), 1u);
  EXPECT_TRUE(Calls().empty());
  SetState(kRunning);
  EXPECT_EQ(Update(guest::BehaviourWatcher_Update), 3u);
  // The order matters: the object is resolved first, the function's result is then passed to the
  // native together with the object, and the behaviour is removed from the object's chain last.
  EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{addr::ScriptVM_CheckFlags, addr::ScriptVM_RunFunctionById,
                                                     kNativeRoutine, addr::BehaviourChain_Remove}));
  EXPECT_EQ(CallsTo(addr::ScriptVM_CheckFlags)[0].r4(), 0u);
  const auto run = CallsTo(addr::ScriptVM_RunFunctionById)[0];
  const auto native = CallsTo(kNativeRoutine)[0];
  EXPECT_EQ(native.r3(), 0x99u);
  EXPECT_EQ(native.r4(), kObject);
  EXPECT_EQ(native.r5(), kRecord);
  const auto remove = CallsTo(addr::BehaviourChain_Remove)[0];
  EXPECT_EQ(remove.r3(), kObject + 336);
  // The locals the callees got: the value word, the packed reference and the handle.
  EXPECT_EQ(U32(CallsTo(addr::ScriptVM_CheckFlags)[0].r3()), 0x5555u);
  // These arguments point at locals on the guest stack, and they are read after the update has
  // returned. That works only until another guest call reuses the stack, so the checks must stay
  // ahead of the next update.
  EXPECT_EQ(U32(run.r3()), 0xA1B2C3D4u);
  EXPECT_EQ(U16(remove.r4()), 0x0207u);
  // A function result of 0 or a native index of -1 calls no native; an object that no longer resolves ends
  // the watcher before its function runs.
  for (const auto& [r, index] : {std::pair<uint32_t, uint32_t>{0, 3}, {0x99, 0xFFFFFFFFu}}) {
    ClearCalls();
    result = r;
    PutU32(kRecord + 12, index);
    // The watcher still ends and removes its behaviour; only the native call in between is
    // skipped.
    EXPECT_EQ(Update(guest::BehaviourWatcher_Update), 3u);
    EXPECT_TRUE(CallsTo(kNativeRoutine).empty());
    EXPECT_EQ(CallsTo(addr::BehaviourChain_Remove).size(), 1u);
  }
  ClearCalls();
  resolved = 0;
  EXPECT_EQ(Update(guest::BehaviourWatcher_Update), 3u);
  // With no object there is no chain to remove anything from, so the resolve is the only call.
  EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{addr::ScriptVM_CheckFlags}));
}

TEST_F(BehaviourTest, ThePulseTurnsBackAtZeroAndAtTheUnitValue) {
  struct Case {
    float value, speed;
    uint32_t direction;
    double dt;
    float want;
    uint32_t want_direction;
  };
  // The value moves by speed times dt and is mirrored at the limits. 0.9 + 0.5 x 0.4 = 1.1 comes
  // back as 0.9 going down, and 0.1 - 0.3 = -0.2 comes back as 0.2 going up. Landing exactly on
  // 1.0 also turns the direction.
  for (const Case& c : {Case{0.9f, 0.5f, 1, 0.4, 0.9f, 0}, Case{0.1f, 0.3f, 0, 1.0, 0.2f, 1},
                        Case{0.5f, 0.25f, 1, 1.0, 0.75f, 1}, Case{0.5f, 0.25f, 0, 1.0, 0.25f, 0},
                        Case{0.5f, 0.5f, 1, 1.0, 1.0f, 0}}) {
    PutFloat(kTarget + 68, c.value);
    PutFloat(kRecord, c.speed);
    PutU32(kRecord + 16, c.direction);
    SetState(kRunning);
    EXPECT_EQ(Update(guest::BehaviourPulse_Update, c.dt), 2u);
    EXPECT_NEAR(Value(), c.want, 1e-6) << c.value << " " << c.direction;
    EXPECT_EQ(U32(kRecord + 16), c.want_direction);
  }
  ClearCalls();
  SetState(kNew);
  const auto before = Snapshot();
  EXPECT_EQ(Update(guest::BehaviourPulse_Update, 1.0), 2u);
  EXPECT_TRUE(Calls().empty());
  // Before it runs, the pulse may not touch its value or direction, even with a non-zero time
  // step.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  // The branch stored as the pulse's update continues in the update.
  SetState(kRunning);
  PutFloat(kTarget + 68, 0.5f);
  PutFloat(kRecord, 0.25f);
  PutU32(kRecord + 16, 1);
  EXPECT_EQ(Update(guest::ScriptTask_Kind32UpdateThunk, 1.0), 2u);
  EXPECT_EQ(Value(), 0.75f);
}

TEST_F(BehaviourTest, TheTimedValueMovesToItsTargetAndEndsWithItsDuration) {
  Call(guest::Behaviour_InitTimedValue, {kRecord, 0, 0, 1}, {1.0, 2.0});
  PutFloat(kTarget + 68, 0.0f);
  SetState(kLinked);
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update), 1u);
  SetState(kNew);
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update), 1u);
  // The first update stores the distance to cover, 1.0 - 0.0. Later steps scale this fixed
  // distance, so the speed does not fall as the value nears its target.
  EXPECT_EQ(Float(kRecord + 12), 1.0f);
  SetState(kRunning);
  PutFloat(kRecord + 96, 0.5f);
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update, 0.5), 1u);
  // The step is distance x rate x dt = 1.0 x 0.5 x 0.5 = 0.25.
  EXPECT_EQ(Value(), 0.25f);
  // Ten seconds would add 5.0, so the value stops at the target. The end is decided by the elapsed
  // time at +96, still 0.5 of 2.0, and not by reaching the target.
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update, 10.0), 1u) << "clamped, still running";
  EXPECT_EQ(Value(), 1.0f);
  PutFloat(kTarget + 68, 0.5f);
  PutFloat(kRecord + 96, 2.0f);
  // Once the elapsed time reaches the duration, the value is set to the target outright; a normal
  // step from 0.5 would have given only 0.55.
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update, 0.1), 3u);
  EXPECT_EQ(Value(), 1.0f);
  SetState(kStopping);
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update), 3u);
  EXPECT_EQ(CallsTo(addr::ReturnThree).size(), 1u);
  SetState(2);
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update), 0u);
  // Starting at the target ends it at once; a falling value clamps at the target from above.
  SetState(kNew);
  PutFloat(kTarget + 68, 1.0f);
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update), 3u);
  Call(guest::Behaviour_InitTimedValue, {kRecord, 0, 0, 0}, {-1.0, 1.0});
  SetState(kNew);
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update), 2u);
  // The distance is signed: from 1.0 to -1.0 it is -2.0, and the sign tells the clamp from which
  // side the target is approached.
  EXPECT_EQ(Float(kRecord + 12), -2.0f);
  SetState(kRunning);
  // The initialiser reset the elapsed time, so this step is not the last. It would reach 1.0 -
  // 10.0 = -9.0 and is held at -1.0.
  EXPECT_EQ(Update(guest::BehaviourTimedValue_Update, 5.0), 2u);
  EXPECT_EQ(Value(), -1.0f);
}

TEST_F(BehaviourTest, TheWaitEndsWhenItsDurationHasPassed) {
  PutFloat(kRecord + 4, 1.0f);
  PutU32(kRecord + 8, 1);
  struct Case {
    uint8_t state;
    float elapsed;
    uint32_t want;
  };
  // The comparison includes equality, so 1.0 elapsed of 1.0 ends the wait. Only the running state
  // looks at the time: a new wait with 3.0 elapsed and a stopping one both return the stored
  // result, 1.
  for (const Case& c : {Case{kRunning, 0.5f, 1}, Case{kRunning, 1.0f, 3}, Case{kRunning, 3.0f, 3},
                        Case{kNew, 3.0f, 1}, Case{kStopping, 0.0f, 1}}) {
    SetState(c.state);
    // The test supplies the elapsed time itself, since the update is called with a time step of 0
    // and only has to compare.
    PutFloat(kRecord + 96, c.elapsed);
    EXPECT_EQ(Update(guest::BehaviourWait_Update), c.want) << int(c.state) << " " << c.elapsed;
  }
}

}  // namespace behaviours_simple_test
