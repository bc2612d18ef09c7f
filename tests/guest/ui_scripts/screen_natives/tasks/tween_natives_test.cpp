// The tween natives on a game record whose tween lists the test lays out, with the slot check, the script
// value's kind, the object reference, the name hash and the task list routines as stubs.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/runtime/script_runtime.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "tests/guest/ui_scripts/screen_natives/tasks/tasks_support.h"

namespace {

namespace addr = guest::addr;
namespace st = guest::script_tasks;

// Runs the natives that start and stop tweens against guest memory laid out in SetUp, where word
// 8012 of the game record points at an array of 16-byte task lists. A start checks its target and
// slot, hashes the target's name into a key and hands a task template to TaskList_AddBack; a stop
// searches a list for that key and kills what it finds. The stubs copy the arguments and template
// fields into the fixture while the call is still running, because the native builds them on its
// own stack frame. The tests then compare those copies.
constexpr uint32_t kGameRecord = 0x42000000u, kLists = 0x42010000u;
constexpr uint32_t kBound = 0x42020000u, kNode = 0x42021000u, kRecord = 0x42022000u, kName = 0x42023000u;
constexpr uint32_t kObject = 0x42024000u, kPool = 0x42025000u, kTask = 0x42026000u;
constexpr float kShortest = 0.25f;

// One TaskList_AddBack call: the addresses from r3, r4 and r5, then words read from the template
// that r6 points at.
struct Added {
  uint32_t handle_address, list, user, key, callback, bound, node;
  // Kept by raw offset because the meaning depends on the builder: a pulse has its speed at 8, a
  // move has its first two floats at 8 and 12.
  float word8, word12;
};

class TweenNativesTest : public tasks_test::TasksTest {
 protected:
  void SetUp() override {
    TasksTest::SetUp();
    // The natives reach the lists through two loads, the game record pointer and then its word
    // 8012, so both must be set before a native runs.
    PutU32(guest::script_runtime::GameRecordPtr, kGameRecord);
    PutU32(kGameRecord + 8012, kLists);
    PutFloat(st::kTweenMinPeriod, kShortest);
    PutString(kBound + st::kBoundName, "named");
    PutU32(kNode + st::kNodeRecord, kRecord);
    PutU32(kRecord + st::kRecordName, kName);
    PutString(kName, "node");
    // A value of kind 1 names the object whose pool record keeps slot 3.
    PutU32(kObject + guest::script_runtime::kObjectPoolRecord, kPool);
    PutU8(kPool + 53, 3);
    // Kind 1 for whatever value is passed, so a pulse takes its slot from the object's pool record
    // and not from the value's bits.
    Stub(addr::ScriptValue_Kind, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::ScriptVM_CheckFlags, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kObject; });
    // Reads the member at call time, which lets a test refuse the slot after SetUp has run.
    Stub(addr::ReturnTrueStoreArg, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = slot_passes_ ? 1 : 0; });
    // The hash is 0x1000 plus the name's length, so a key tells which name was used: "named" gives
    // 0x1005 and "node" gives 0x1004.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = 0x1000u + uint32_t(vela::LoadCString(b, c.r3.u32).size());
    });
    Stub(addr::TaskList_AddBack, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t t = c.r6.u32;
      added_.push_back({c.r3.u32, c.r4.u32, c.r5.u32, U32(t + st::kTaskKey), U32(t + st::kTaskCallback),
                        U32(t + st::kTweenBound), U32(t + st::kTweenNode), Float(t + 8), Float(t + 12)});
    });
    Stub(addr::HandleTable112_FindInChain, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTask; });
    // r4 is the address of a 16-bit handle, not the handle itself, so the value is read here,
    // before the native's frame is reused.
    Stub(addr::TaskList_Kill, [this](vela::PPCContext& c, uint8_t*) { killed_handle_ = U16(c.r4.u32); });
    PutU16(kTask + 108, 0x1234);
  }
  // Puts the value in r3, the target in r4 and the floats in f1 onwards. Float registers without
  // an argument keep what they held before.
  void Native(vela::PPCFunc* native, uint32_t value, uint32_t target, std::vector<double> floats = {}) {
    ctx().r3.u64 = value;
    ctx().r4.u64 = target;
    for (size_t i = 0; i < floats.size(); ++i) ctx().fpr(int(i) + 1).f64 = floats[i];
    Run(native);
  }
  bool slot_passes_ = true;
  std::vector<Added> added_;
  uint32_t killed_handle_ = 0;
};

TEST_F(TweenNativesTest, APulseRunsAtOneOverItsPeriodAndNeverFasterThanTheShortest) {
  // The rate is 1 / max(period, 0.25): 0.5 gives 2, while 0.1, 0 and -1 are all raised to 0.25 and
  // give 4. The lower bound also keeps a zero period from being divided by.
  struct Case {
    const char* what;
    double period;
    float rate;
  };
  const Case cases[] = {
      {"longer than the shortest", 0.5, 2.0f}, {"the shortest itself", 0.25, 4.0f}, {"shorter", 0.1, 4.0f},
      {"zero", 0.0, 4.0f},                     {"negative", -1.0, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    added_.clear();
    const auto snap = Snapshot();
    Native(guest::Tween_PulseBound, 0x77, kBound, {c.period, 0.0, 1.0});
    ASSERT_EQ(added_.size(), 1u);
    // Slot 3 from the value's object: the fourth 16-byte cell.
    EXPECT_EQ(added_[0].list, kLists + 3 * 16);
    EXPECT_EQ(added_[0].user, 0u);
    EXPECT_EQ(added_[0].bound, kBound);
    // With levels 0 and 1 a rise and a fall cover a distance of 2, so a speed of 2 / period makes
    // one full pulse last one period; a period of 0.5 gives speed 4.
    EXPECT_EQ(added_[0].key, 0x1000u + 5);
    // The pulse builder keeps the rate at twice the speed factor's 1 over the period.
    EXPECT_FLOAT_EQ(added_[0].word8, 2.0f * c.rate);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x400, 0x400}}).empty());
  }
}

TEST_F(TweenNativesTest, EachStartTakesItsBuilderAndItsSlot) {
  Native(guest::Tween_PulseNode, 0x77, kNode, {0.5, 0.0, 1.0});
  // 0x0500 has 5 in bits 8 to 15, and 0xAB0200 below has 2 there. The 0xAB above it must not leak
  // into the slot.
  Native(guest::Tween_MoveBound, 0x0500, kBound, {0.75, 2.0});
  Native(guest::Tween_MoveNode, 0xAB0200, kNode, {0.5, 4.0});
  ASSERT_EQ(added_.size(), 3u);
  EXPECT_EQ(added_[0].node, kNode);
  EXPECT_EQ(added_[0].list, kLists + 3 * 16);
  EXPECT_EQ(added_[0].key, 0x1000u + 4);
  // A move's slot is byte 2 of the value as stored.
  EXPECT_EQ(added_[1].bound, kBound);
  EXPECT_EQ(added_[1].list, kLists + 5 * 16);
  EXPECT_FLOAT_EQ(added_[1].word8, 0.75f);
  EXPECT_FLOAT_EQ(added_[1].word12, 2.0f);
  EXPECT_EQ(added_[2].node, kNode);
  EXPECT_EQ(added_[2].list, kLists + 2 * 16);
  // The handle goes to a word of the native's own frame.
  for (const Added& a : added_) EXPECT_LT(a.handle_address, uint32_t(kStackTop));
}

TEST_F(TweenNativesTest, NoTargetOrAFailedSlotCheckStartsAndStopsNothing) {
  struct Case {
    const char* what;
    vela::PPCFunc* native;
    uint32_t target;
    bool passes;
  };
  const Case cases[] = {
      {"pulse bound, no object", guest::Tween_PulseBound, 0, true},
      {"pulse node, no node", guest::Tween_PulseNode, 0, true},
      {"move bound, no object", guest::Tween_MoveBound, 0, true},
      {"move node, no node", guest::Tween_MoveNode, 0, true},
      {"stop bound, no object", guest::Tween_StopBound, 0, true},
      {"stop node, no node", guest::Tween_StopNode, 0, true},
      {"pulse, slot refused", guest::Tween_PulseBound, kBound, false},
      {"move, slot refused", guest::Tween_MoveNode, kNode, false},
      {"stop, slot refused", guest::Tween_StopBound, kBound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The checks below look at every call recorded so far, so the previous case has to be
    // forgotten first.
    ClearCalls();
    slot_passes_ = c.passes;
    const auto snap = Snapshot();
    Native(c.native, 0x0100, c.target, {1.0, 0.0, 1.0});
    EXPECT_TRUE(CallsTo(addr::TaskList_AddBack).empty());
    EXPECT_TRUE(CallsTo(addr::TaskList_Kill).empty());
    // No hash call means the native gave up before it began to build a key.
    EXPECT_TRUE(CallsTo(addr::HashName).empty());
    EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x400, 0x400}}).empty());
  }
}

TEST_F(TweenNativesTest, AStopKillsTheFirstLiveTaskWithTheNamesKey) {
  // Slot 4 comes from bits 8 to 15 of the value, as it does for a move.
  Native(guest::Tween_StopBound, 0x0400, kBound);
  const auto finds = CallsTo(addr::HandleTable112_FindInChain);
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].r3(), kLists + 4 * 16);
  EXPECT_EQ(finds[0].r4(), 0x1000u + 5);
  EXPECT_EQ(finds[0].r5(), 0xF8u);
  const auto kills = CallsTo(addr::TaskList_Kill);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0].r3(), kLists + 4 * 16);
  // The task's own handle, copied to the native's frame.
  EXPECT_EQ(killed_handle_, 0x1234u);
  EXPECT_LT(kills[0].r4(), uint32_t(kStackTop));

  ClearCalls();
  Native(guest::Tween_StopNode, 0x0600, kNode);
  ASSERT_EQ(CallsTo(addr::HandleTable112_FindInChain).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleTable112_FindInChain)[0].r4(), 0x1000u + 4);
  EXPECT_EQ(CallsTo(addr::TaskList_Kill).size(), 1u);
}

TEST_F(TweenNativesTest, AStopThatFindsNothingOrANodeWithoutANameKillsNothing) {
  // Replaces the fixture's stub, which finds kTask for any key, with one that finds nothing.
  Stub(addr::HandleTable112_FindInChain, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Native(guest::Tween_StopBound, 0x0400, kBound);
  EXPECT_EQ(CallsTo(addr::HandleTable112_FindInChain).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::TaskList_Kill).empty());

  ClearCalls();
  // The chain node, record, name is cut first at the name and then at the record. The calls are
  // not cleared in between, so the two empty lists at the end cover both stops.
  PutU32(kRecord + st::kRecordName, 0);
  Native(guest::Tween_StopNode, 0x0400, kNode);
  PutU32(kNode + st::kNodeRecord, 0);
  Native(guest::Tween_StopNode, 0x0400, kNode);
  EXPECT_TRUE(CallsTo(addr::HashName).empty());
  EXPECT_TRUE(CallsTo(addr::HandleTable112_FindInChain).empty());
}

}  // namespace
