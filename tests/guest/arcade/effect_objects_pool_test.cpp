// The effect-object pool's runner: every active slot in slot order through its type's entry routine, with
// A0 = the entry's address and D0 = 0; and its registers afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/shots/routines.h"
#include "tests/guest/arcade/effect_objects_fixture.h"

namespace effect_objects_pool_test {

using namespace effect_objects_fixture;  // NOLINT: the fixture's names
namespace addr = guest::addr;

constexpr uint32_t kTypeTable = 0x83A34DA4u;
constexpr uint32_t Slot(uint32_t k) { return kWorkRam + 0x1300 + 192 * k; }
constexpr uint32_t TypeRoutine(uint32_t type) { return 0x82F00000u + 0x20 * type; }

struct Entry {
  uint32_t a6, a0, d0;
};

class EffectPoolTest : public EffectObjectTest {
 protected:
  void SetUp() override {
    EffectObjectTest::SetUp();
    for (uint32_t t = 0; t < 14; ++t) {
      PutU32(kTypeTable + 4 * t, TypeRoutine(t));
      Stub(TypeRoutine(t), [this](vela::PPCContext&, uint8_t*) {
        entries_.push_back({arc().A(6), arc().A(0), arc().DL(0)});
        if (on_entry_) on_entry_();
      });
    }
  }
  std::vector<Entry> entries_;
  std::function<void()> on_entry_;
};

TEST_F(EffectPoolTest, NoActiveObject) {
  arc().SetDL(7, 0x12340000u);
  const auto snapshot = Snapshot();
  CallGuest(addr::EffectObjPool_Run);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::DebugOutputSink});
  EXPECT_EQ(CallsTo(addr::DebugOutputSink).at(0).d[0], 8u);
  EXPECT_EQ(arc().DL(0), 8u);
  EXPECT_EQ(arc().A(6), kWorkRam + 0x1900);
  EXPECT_EQ(arc().DW(7), 0xFFFF);
  EXPECT_EQ(arc().DL(7), 0x1234FFFFu);
  const auto changes = snapshot.ChangesOutside({kRegisters, kStack});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Any non-zero active byte runs the object; slots run in order; two of one type run lower slot first.
TEST_F(EffectPoolTest, RunsActiveSlotsInOrderThroughTheTypeTable) {
  PutU8(Slot(0), 0);
  PutU8(Slot(1), 1);
  PutU8(Slot(1) + 0x20, 13);
  PutU8(Slot(4), 0x80);
  PutU8(Slot(4) + 0x20, 5);
  PutU8(Slot(6), 2);
  PutU8(Slot(6) + 0x20, 5);
  PutU8(Slot(7), 0xFF);
  PutU8(Slot(7) + 0x20, 0);
  PutU8(Slot(2) + 0x20, 3);  // inactive
  arc().SetDL(0, 0x55555555u);
  CallGuest(addr::EffectObjPool_Run);
  ASSERT_EQ(entries_.size(), 4u);
  const uint32_t slots[] = {1, 4, 6, 7};
  const uint32_t types[] = {13, 5, 5, 0};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries_[i].a6, Slot(slots[i]));
    EXPECT_EQ(entries_[i].a0, TypeRoutine(types[i]));
    EXPECT_EQ(entries_[i].d0, 0u);
  }
}

// An object that frees itself during the pass is not run again; the runner goes on with the next slot.
TEST_F(EffectPoolTest, AnObjectFreedDuringThePassIsNotRunAgain) {
  PutU8(Slot(2), 1);
  PutU8(Slot(3), 1);
  PutU8(Slot(3) + 0x20, 1);
  on_entry_ = [this] {
    const uint32_t object = arc().A(6);
    PutU32(object, 0);
    arc().SetDL(0, 0x99);
  };
  CallGuest(addr::EffectObjPool_Run);
  ASSERT_EQ(entries_.size(), 2u);
  EXPECT_EQ(entries_[0].a6, Slot(2));
  EXPECT_EQ(entries_[1].a6, Slot(3));
  EXPECT_EQ(entries_[1].a0, TypeRoutine(1));
  EXPECT_EQ(U8(Slot(2)), 0);
  entries_.clear();
  CallGuest(addr::EffectObjPool_Run);
  EXPECT_TRUE(entries_.empty());
}

}  // namespace effect_objects_pool_test


namespace effect_objects_pool_test {

// With the arcade program's own reset, allocation and release: after a reset the first three objects taken are
// slots 7, 6 and 5; a freed slot is the next one taken; and the runner then runs exactly the taken ones.
TEST_F(EffectPoolTest, ResetAllocationAndReleaseOrder) {
  InstallTable(guest::routine_lists::arcade_core);
  Stub(addr::NetMatch_PresentationGate, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  for (uint32_t k = 0; k < 8; ++k) PutU8(Slot(k), 1);
  CallGuest(addr::ObjSystem_Reset);
  EXPECT_EQ(U8(kWorkRam + 0x5C3), 8);
  for (uint32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(U8(Slot(k)), 0) << k;
    EXPECT_EQ(U8(Slot(k) + 0x22), 4) << k;
  }
  arc().SetA(6, kOwner);
  std::vector<uint32_t> taken;
  for (int i = 0; i < 3; ++i) {
    CallGuest(addr::Obj_AllocFromList5C3);
    ASSERT_EQ(arc().DL(0), 1u);
    taken.push_back(arc().A(4));
    PutU8(arc().A(4), 1);
    PutU8(arc().A(4) + 0x20, uint8_t(i));
  }
  EXPECT_EQ(taken, (std::vector<uint32_t>{Slot(7), Slot(6), Slot(5)}));
  EXPECT_EQ(U8(kWorkRam + 0x5C3), 5);

  entries_.clear();
  CallGuest(addr::EffectObjPool_Run);
  ASSERT_EQ(entries_.size(), 3u);
  EXPECT_EQ(entries_[0].a6, Slot(5));
  EXPECT_EQ(entries_[0].a0, TypeRoutine(2));
  EXPECT_EQ(entries_[2].a6, Slot(7));

  arc().SetA(6, Slot(6));
  CallGuest(addr::Obj_FreeToList5C3);
  EXPECT_EQ(U8(Slot(6)), 0);
  arc().SetA(6, kOwner);
  CallGuest(addr::Obj_AllocFromList5C3);
  EXPECT_EQ(arc().A(4), Slot(6));
}

}  // namespace effect_objects_pool_test


namespace effect_objects_pool_test {

// One effect object's whole life through the runner, with the arcade program's own pool, start routine, state
// stub, movement and release: created, started, moved every step while on screen, closed when it leaves it,
// released a step later, and its slot back on the free stack.
TEST_F(EffectPoolTest, AnObjectLivesFromCreationToRelease) {
  InstallTable(guest::routine_lists::arcade_core);
  InstallTable(guest::routine_lists::arcade_shots);
  InstallTable(guest::routine_lists::arcade_effect_objects);
  Stub(addr::NetMatch_PresentationGate, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::CurObj_StartAnimationFromList);
  Stub(addr::CurObj_StepAnimation);
  Stub(addr::SoundCmd_PlaySideVariantA2);
  // The cull: visible while the x word is below 300.
  Stub(addr::CurObj_CullAndDispatch, [this](vela::PPCContext&, uint8_t*) {
    const uint32_t object = arc().A(6);
    PutU8(object + 0x01, int16_t(U16(object + 0x08)) < 300 ? 1 : 0);
  });
  // Type 0 enters through module E1's state stub, whose table names its start, main, closing and release.
  PutU32(kTypeTable, addr::CurObj_StateStubE1);
  PutWords(0x83A34DE0u, {addr::Item0Shot_Start, addr::EffectObjE1_Run, addr::EffectObjE1_Close,
                         addr::EffectObjE1_Release});
  // The move-table records: record 0's table steps 16 pixels a step to the right for direction entry 0.
  constexpr uint32_t kMoveTable = 0x83B40000u;
  PutU32(0x83B3E818u, kMoveTable);
  PutU16(kMoveTable, 0x1000);
  PutU16(kMoveTable + 2, 0);

  CallGuest(addr::ObjSystem_Reset);
  arc().SetA(6, kOwner);
  CallGuest(addr::Obj_AllocFromList5C3);
  const uint32_t object = arc().A(4);
  ASSERT_EQ(object, Slot(7));
  PutU8(object + 0x00, 1);
  PutU8(object + 0x20, 0);
  PutU16(object + 0x08, 100);
  PutU16(object + 0x0C, 200);
  PutU8(object + 0x12, 1);
  PutU8(object + 0x21, 0);
  PutU16(object + 0x28, uint16_t(kOwnerOffset));
  PutU16(kOwner + 0x1D4, uint16_t(object));
  EXPECT_EQ(U8(kWorkRam + 0x5C3), 7);

  std::vector<int16_t> xs;
  for (int step = 0; step < 40 && U8(object) != 0; ++step) {
    CallGuest(addr::EffectObjPool_Run);
    xs.push_back(int16_t(U16(object + 0x08)));
  }
  // Step 1 starts it 0x50 in front of its owner; each run step moves it 16 until the cull finds it off screen
  // at 308; the next run step ends it (state 4), the closing step follows, then the release.
  ASSERT_GE(xs.size(), 3u);
  EXPECT_EQ(xs[0], 100 + 0x50);
  EXPECT_EQ(xs[1], 100 + 0x50 + 16);
  EXPECT_EQ(U8(object), 0);
  EXPECT_EQ(U8(kWorkRam + 0x5C3), 8);
  EXPECT_EQ(U32(0x83C19E10u), 7u);
  EXPECT_EQ(CallsTo(addr::HdEffect_Spawn).size(), 2u);  // closing and release bursts
  EXPECT_EQ(U16(kOwner + 0x1D4), 0);
  const size_t moves = (308 - (100 + 0x50)) / 16;
  ASSERT_EQ(xs.size(), 1 + moves + 3);
  for (size_t i = moves; i < xs.size(); ++i) EXPECT_EQ(xs[i], 308) << i;
}

}  // namespace effect_objects_pool_test
