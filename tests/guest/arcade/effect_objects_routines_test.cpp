// The effect modules' shared main, closing and release routines and the node detach: the calls in their
// order and their arguments, the state they move to, the hit object, the owning player's word, the presentation
// gate and the node table; and the byte +0x4F dispatchers, the setters and the single-call state routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_fixture.h"

namespace effect_objects_routines_test {

using namespace effect_objects_fixture;  // NOLINT: the fixture's names
namespace addr = guest::addr;

struct MainMember {
  const char* name;
  uint32_t routine;
  uint32_t slot_word;
  uint32_t x_offset;
  uint8_t hit_byte;
};

const MainMember kTemplateMains[] = {
    {"E1", addr::EffectObjE1_Run, 0x83C19E10u, 0x83A34DDCu, 4},
    {"E2", addr::EffectObjE2_Run, 0x83C19E24u, 0x83A34DF0u, 5},
    {"E4", addr::EffectObjE4_Run, 0x83C19E54u, 0x83A34E30u, 4},
    {"E8", addr::EffectObjE8_Run, 0x83C19EA4u, 0x83A34EACu, 4},
};

class EffectRoutinesTest : public EffectObjectTest {};

// A running object moves, feeds the slot's node at its position, animates and is culled; the x offset of the
// module applies while it faces 0.
TEST_F(EffectRoutinesTest, MainRoutinesFeedTheSlotNode) {
  for (const MainMember& m : kTemplateMains) {
    for (const uint8_t facing : {uint8_t(0), uint8_t(0x80)}) {
      SCOPED_TRACE(::testing::Message() << m.name << " facing " << int(facing));
      ClearCalls();
      Place(2, -26, 100, facing, 0x100, 1);
      PutFloat(m.x_offset, 12.5f);
      PutU32(kNodeTable + 4 * kSlot, kSlotNode);
      const auto snapshot = Snapshot();
      CallGuest(m.routine);
      const std::vector<uint32_t> expected =
          m.routine == addr::EffectObjE8_Run
              ? std::vector<uint32_t>{addr::CurObj_MoveByOwnTable, addr::CurObj_StepAnimation, addr::HdEffect_Update,
                                      addr::CurObj_CullAndDispatch}
              : std::vector<uint32_t>{addr::CurObj_MoveByOwnTable, addr::HdEffect_Update, addr::CurObj_StepAnimation,
                                      addr::CurObj_CullAndDispatch};
      EXPECT_EQ(Targets(), expected);
      const auto update = CallsTo(addr::HdEffect_Update).at(0);
      EXPECT_EQ(update.f[0], facing == 0 ? -20.0 + 12.5 : -20.0);
      EXPECT_EQ(update.f[1], 76.0);
      EXPECT_EQ(update.r[2], facing == 0 ? 0u : 0xFFFFFFFFFFFFFF80u);
      EXPECT_EQ(update.r6(), kSlotNode);
      EXPECT_EQ(U32(m.slot_word), kSlot);
      EXPECT_EQ(U8(kObject + 0x02), 2);
      const auto changes = snapshot.ChangesOutside({kRegisters, kStack, {m.slot_word, 4}, {kObject + 0x08, 2}});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    }
  }
}

// The ends of a run: a result word of -1 (visible or not) leaves a hit object and goes to state 6; any other
// negative word, or an object that was off screen, goes to state 4.
TEST_F(EffectRoutinesTest, MainRoutinesEndByHitOrOffScreen) {
  struct Case {
    int16_t result;
    uint8_t visible;
    bool free;
    uint8_t state;
    bool hit_object;
  };
  const Case cases[] = {
      {-1, 1, true, 6, true}, {-1, 0, true, 6, true}, {-1, 1, false, 6, false},
      {-2, 1, true, 4, false}, {0, 0, true, 4, false}, {0x7FFF, 0, true, 4, false},
  };
  for (const MainMember& m : kTemplateMains) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << m.name << " result " << c.result << " visible " << int(c.visible)
                                        << " free " << c.free);
      ClearCalls();
      Place(2, 40, 90, 1, c.result, c.visible);
      PutU16(kOwner + 0x1D4, uint16_t(kObject));
      PutU8(kHitObject + 0x21, 0);
      SetHitFree(c.free);
      const auto snapshot = Snapshot();
      CallGuest(m.routine);
      EXPECT_EQ(U8(kObject + 0x02), c.state);
      EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), c.result == -1 ? 1u : 0u);
      EXPECT_TRUE(CallsTo(addr::HdEffect_Update).empty());
      if (c.hit_object) {
        EXPECT_EQ(U8(kHitObject + 0x00), 1);
        EXPECT_EQ(U8(kHitObject + 0x20), 0x20);
        EXPECT_EQ(U16(kHitObject + 0x08), 40);
        EXPECT_EQ(U16(kHitObject + 0x0C), 90);
        EXPECT_EQ(U8(kHitObject + 0x12), 1);
        EXPECT_EQ(U8(kHitObject + 0x21), m.hit_byte);
        EXPECT_EQ(U16(kOwner + 0x1D4), 0);
        EXPECT_EQ(arc().A(4), kOwner);
        const auto changes = snapshot.ChangesOutside(
            {kRegisters, kStack, {kObject + 0x02, 1}, {kHitObject, 0x22}, {kOwner + 0x1D4, 2}});
        EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
      } else {
        EXPECT_EQ(U16(kOwner + 0x1D4), uint16_t(kObject));
        const auto changes = snapshot.ChangesOutside({kRegisters, kStack, {kObject + 0x02, 1}});
        EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
      }
      SetHitFree(true);
    }
  }
}

// The end test leaves the flags of a compare with -1.
TEST_F(EffectRoutinesTest, EndTestLeavesTheCompareFlags) {
  Place(2, 0, 0, 0, -2, 1);
  CallGuest(addr::EffectObjE1_Run);
  EXPECT_EQ(arc().FR(), -1);
  EXPECT_EQ(arc().FA(), -1);
  Place(2, 0, 0, 0, 5, 0);
  CallGuest(addr::EffectObjE1_Run);
  EXPECT_EQ(arc().FR(), 6);
  EXPECT_EQ(arc().FA(), -1);
  Place(2, 0, 0, 0, -0x8000, 1);
  CallGuest(addr::EffectObjE1_Run);
  EXPECT_EQ(arc().FR(), -0x7FFF);
  EXPECT_EQ(arc().FA(), -1);
}

// E6 counts the distance moved (old minus new x) and runs its step routine for +0x21; its hit object keeps the
// variant flag and takes +0x21 = 7 for a negative one.
TEST_F(EffectRoutinesTest, E6CountsDistanceAndRunsItsStepRoutine) {
  constexpr uint32_t kStepTable = 0x83A34E74u;
  const uint32_t steps[] = {0x82F00000u, 0x82F00010u, 0x82F00020u};
  for (uint32_t k = 0; k < 3; ++k) {
    PutU32(kStepTable + 4 * k, steps[k]);
    Stub(steps[k]);
  }
  Place(2, 100, 50, 1, 0x100, 1);
  PutU8(kObject + 0x21, 4);
  PutU16(kObject + 0x80, 0xFFF0);
  move_dx_ = -9;
  arc().SetDL(0, 0);
  CallGuest(addr::EffectObjE6_Run);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::CurObj_MoveByOwnTable, steps[2], addr::HdEffect_Update,
                                              addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(U16(kObject + 0x80), uint16_t(0xFFF0 + 9));
  EXPECT_EQ(arc().DW(6), 9);
  EXPECT_EQ(U32(0x83C19E7Cu), kSlot);

  for (const uint8_t variant : {uint8_t(0x80), uint8_t(0x7F), uint8_t(0)}) {
    SCOPED_TRACE(int(variant));
    Place(2, 10, 20, 0, -1, 1);
    PutU8(kObject + 0x46, variant);
    SetHitFree(true);
    CallGuest(addr::EffectObjE6_Run);
    EXPECT_EQ(U8(kObject + 0x02), 6);
    EXPECT_EQ(U8(kHitObject + 0x46), variant);
    EXPECT_EQ(U8(kHitObject + 0x21), variant & 0x80 ? 7 : 4);
    EXPECT_EQ(U16(kOwner + 0x1D4), 0);
  }
}

// E9's hold counter: while it counts down the object is only culled; the frame it runs out, the byte +0x4F
// dispatcher runs and the object moves, animates and feeds its node in that same frame.
TEST_F(EffectRoutinesTest, E9HoldsThenDispatchesAndMoves) {
  constexpr uint32_t kStepTable = 0x83A34EC0u;
  PutU32(kStepTable + 4 * 4, 0x82F00040u);
  Stub(0x82F00040u);
  Place(2, 0, 0, 1, 0x100, 1);
  PutU8(kObject + 0x47, 3);
  PutU8(kObject + 0x4F, 4);
  for (int frame = 0; frame < 2; ++frame) {
    ClearCalls();
    CallGuest(addr::EffectObjE9_Run);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::CurObj_CullAndDispatch});
  }
  EXPECT_EQ(U8(kObject + 0x47), 1);
  ClearCalls();
  CallGuest(addr::EffectObjE9_Run);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{0x82F00040u, addr::CurObj_MoveByOwnTable, addr::CurObj_StepAnimation,
                                              addr::HdEffect_Update, addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(U8(kObject + 0x47), 0);
  EXPECT_EQ(U32(0x83C19EB8u), kSlot);
  // With the counter at 0 nothing is held.
  ClearCalls();
  CallGuest(addr::EffectObjE9_Run);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::CurObj_MoveByOwnTable, addr::CurObj_StepAnimation,
                                              addr::HdEffect_Update, addr::CurObj_CullAndDispatch}));
}

// E9 releases its object in the frame it ends: the owner's word is cleared in every case, the state moves on
// by 2 only for a hit, and both release routines show their burst.
TEST_F(EffectRoutinesTest, E9EndsThroughItsReleaseRoutines) {
  struct Case {
    int16_t result;
    bool free;
    uint8_t state;
  };
  for (const Case& c : {Case{-1, true, 4}, Case{-1, false, 4}, Case{-3, true, 2}}) {
    SCOPED_TRACE(c.result);
    ClearCalls();
    Place(2, 30, 60, 0, c.result, 1);
    PutU16(kOwner + 0x1D4, uint16_t(kObject));
    PutU32(kNodeTable + 4 * kSlot, kSlotNode);
    SetHitFree(c.free);
    CallGuest(addr::EffectObjE9_Run);
    EXPECT_EQ(U8(kObject + 0x02), c.state);
    EXPECT_EQ(U16(kOwner + 0x1D4), 0);
    EXPECT_EQ(CallsTo(addr::HdEffect_Spawn).size(), 2u);
    EXPECT_EQ(CallsTo(addr::EmitterGroup_Stop).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Obj_FreeToList5C3).size(), 1u);
    EXPECT_EQ(U32(kNodeTable + 4 * kSlot), 0u);
    if (c.result == -1 && c.free) EXPECT_EQ(U8(kHitObject + 0x21), 4);
    SetHitFree(true);
  }
}

// E11 below the ground level ends as by a hit (hit object +0x21 = 8, the owner-word routine); at the ground
// level it runs on.
TEST_F(EffectRoutinesTest, E11EndsBelowTheGround) {
  PutU16(kWorkRam + 0x48E, 200);
  Place(2, 10, 199, 1, 0x100, 1);
  move_dx_ = 0;
  CallGuest(addr::EffectObjE11_Run);
  EXPECT_EQ(U8(kObject + 0x02), 6);
  EXPECT_EQ(U8(kHitObject + 0x21), 8);
  EXPECT_EQ(U16(kHitObject + 0x0C), 199);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::CurObj_MoveByOwnTable, addr::Obj_Alloc,
                                              addr::EffectObjE11_ClearOwnerWord}));
  EXPECT_EQ(arc().DW(1), 0xFFFF);

  ClearCalls();
  Place(2, 10, 200, 1, 0x100, 1);
  CallGuest(addr::EffectObjE11_Run);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::CurObj_MoveByOwnTable, addr::CurObj_StepAnimation,
                                              addr::HdEffect_Update, addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(U32(0x83C19EC0u), kSlot);

  // No free object: no owner-word routine.
  ClearCalls();
  SetHitFree(false);
  Place(2, 10, 150, 1, -1, 1);
  CallGuest(addr::EffectObjE11_Run);
  EXPECT_EQ(U8(kObject + 0x02), 6);
  EXPECT_TRUE(CallsTo(addr::EffectObjE11_ClearOwnerWord).empty());
}

struct BurstMember {
  const char* name;
  uint32_t routine;
  uint32_t slot_word;
  uint32_t effect_name;
  uint32_t offset;
  bool closing;
};

const BurstMember kBursts[] = {
    {"E1 close", addr::EffectObjE1_Close, 0x83C19E10u, 0x82007040u, 16, true},
    {"E2 close", addr::EffectObjE2_Close, 0x83C19E24u, 0x82007054u, 0, true},
    {"E4 close", addr::EffectObjE4_Close, 0x83C19E54u, 0x8200707Cu, 0, true},
    {"E5 close", addr::EffectObjE5_Close, 0x83C19E68u, 0x82007090u, 0, true},
    {"E8 close", addr::EffectObjE8_Close, 0x83C19EA4u, 0x820070E0u, 0, true},
    {"E10 close", addr::EffectObjE10_Close, 0x83C19EBCu, 0x8200711Cu, 0, true},
    {"E1 release", addr::EffectObjE1_Release, 0x83C19E10u, 0x82007040u, 16, false},
    {"E2 release", addr::EffectObjE2_Release, 0x83C19E24u, 0x82007054u, 0, false},
    {"E4 release", addr::EffectObjE4_Release, 0x83C19E54u, 0x8200707Cu, 0, false},
    {"E5 release", addr::EffectObjE5_Release, 0x83C19E68u, 0x82007090u, 0, false},
    {"E7 release", addr::EffectObjE7_Release, 0x83C19E90u, 0x820070CCu, 0, false},
    {"E8 release", addr::EffectObjE8_Release, 0x83C19EA4u, 0x820070E0u, 0, false},
    {"E9 release", addr::EffectObjE9_Release, 0x83C19EB8u, 0x820070F4u, 16, false},
    {"E10 release", addr::EffectObjE10_Release, 0x83C19EBCu, 0x8200711Cu, 0, false},
};

// A closing routine shows its burst at the object (detached from its cell), removes the slot's node, moves the
// state from 4 to 6 and clears the owner's word; a release routine does the same and frees the object.
TEST_F(EffectRoutinesTest, ClosingAndReleaseShowTheBurstAndRemoveTheNode) {
  for (const BurstMember& m : kBursts) {
    SCOPED_TRACE(m.name);
    ClearCalls();
    Place(m.closing ? 4 : 6, -20, 100, 1, 0x100, 1);
    PutU16(kOwner + 0x1D4, uint16_t(kObject));
    PutU32(kNodeTable + 4 * kSlot, kSlotNode);
    PutU32(kBurstNode, 0);
    const auto snapshot = Snapshot();
    CallGuest(m.routine);
    const std::vector<uint32_t> expected{addr::NetMatch_PresentationGate, addr::HashName, addr::HdEffect_Spawn,
                                         addr::EmitterGroup_Stop};
    std::vector<uint32_t> got = Targets();
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(std::vector<uint32_t>(got.begin(), got.begin() + 4), expected);
    const auto spawn = CallsTo(addr::HdEffect_Spawn).at(0);
    EXPECT_EQ(CallsTo(addr::HashName).at(0).r3(), m.effect_name);
    EXPECT_EQ(uint32_t(spawn.r[4]), HashOf(m.effect_name));
    EXPECT_EQ(spawn.r[3], 1u);
    EXPECT_EQ(uint32_t(spawn.r[5]), m.offset);
    EXPECT_EQ(spawn.f[0], -20.0);
    EXPECT_EQ(spawn.f[1], 76.0);
    EXPECT_EQ(U32(spawn.r3()), 0u);  // the cell
    EXPECT_EQ(U32(kBurstNode), 0u);  // detached
    const auto remove = CallsTo(addr::EmitterGroup_Stop).at(0);
    EXPECT_EQ(remove.r3(), kSceneTree);
    EXPECT_EQ(remove.r4(), kSlotNode);
    EXPECT_EQ(U32(kNodeTable + 4 * kSlot), 0u);
    EXPECT_EQ(U32(m.slot_word), kSlot);
    if (m.closing) {
      EXPECT_EQ(got.size(), 4u);
      EXPECT_EQ(U8(kObject + 0x02), 6);
      EXPECT_EQ(U16(kOwner + 0x1D4), 0);
      const auto changes = snapshot.ChangesOutside({kRegisters, kStack, {m.slot_word, 4}, {kNodeTable + 4 * kSlot, 4},
                                                    {kObject + 0x02, 1}, {kOwner + 0x1D4, 2}});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    } else {
      EXPECT_EQ(got, (std::vector<uint32_t>{addr::NetMatch_PresentationGate, addr::HashName, addr::HdEffect_Spawn,
                                            addr::EmitterGroup_Stop, addr::Obj_FreeToList5C3}));
      EXPECT_EQ(U8(kObject + 0x02), 6);
      EXPECT_EQ(U16(kOwner + 0x1D4), uint16_t(kObject));
      const auto changes =
          snapshot.ChangesOutside({kRegisters, kStack, {m.slot_word, 4}, {kNodeTable + 4 * kSlot, 4}});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    }
  }
}

// With the gate closed no burst is shown and the node stays, but the slot word, the state and the owner's word
// change and the object is freed as usual.
TEST_F(EffectRoutinesTest, ClosedGateSkipsTheEffectWorkOnly) {
  gate_ = 0x100;  // only the low byte counts
  Place(4, 5, 5, 0, 0x100, 1);
  PutU32(kNodeTable + 4 * kSlot, kSlotNode);
  CallGuest(addr::EffectObjE2_Close);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::NetMatch_PresentationGate});
  EXPECT_EQ(U8(kObject + 0x02), 6);
  EXPECT_EQ(U16(kOwner + 0x1D4), 0);
  EXPECT_EQ(U32(kNodeTable + 4 * kSlot), kSlotNode);
  EXPECT_EQ(U32(0x83C19E24u), kSlot);
  ClearCalls();
  CallGuest(addr::EffectObjE2_Release);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::NetMatch_PresentationGate, addr::Obj_FreeToList5C3}));
  EXPECT_EQ(U32(kNodeTable + 4 * kSlot), kSlotNode);
}

// No burst created (input blocked): nothing is detached; an empty node entry removes nothing.
TEST_F(EffectRoutinesTest, NoBurstAndNoNode) {
  spawn_node_ = 0;
  Place(4, 5, 5, 0, 0x100, 1);
  PutU32(kNodeTable + 4 * kSlot, 0);
  CallGuest(addr::EffectObjE4_Close);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::NetMatch_PresentationGate, addr::HashName, addr::HdEffect_Spawn}));
  EXPECT_EQ(U8(kObject + 0x02), 6);
}

// E9's first release shows its burst and runs the second, which shows it again and frees the object.
TEST_F(EffectRoutinesTest, E9FirstReleaseRunsTheSecond) {
  Place(6, 5, 5, 0, 0x100, 1);
  PutU32(kNodeTable + 4 * kSlot, kSlotNode);
  CallGuest(addr::EffectObjE9_ReleaseFirst);
  EXPECT_EQ(CallsTo(addr::HdEffect_Spawn).size(), 2u);
  EXPECT_EQ(CallsTo(addr::EmitterGroup_Stop).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Obj_FreeToList5C3).size(), 1u);
  for (const auto& spawn : CallsTo(addr::HdEffect_Spawn)) EXPECT_EQ(uint32_t(spawn.r[5]), 16u);
}

TEST_F(EffectRoutinesTest, NodeDetachClearsTheOwnerCell) {
  constexpr uint32_t kCell = 0x47000010u, kNode = 0x47000100u;
  PutU32(kNode, kCell);
  PutU32(kCell, kNode);
  CallWith(addr::EffectNode_Detach, {kNode});
  EXPECT_EQ(U32(kNode), 0u);
  EXPECT_EQ(U32(kCell), 0u);
  // A node already detached: nothing is written.
  PutU32(kCell, 0x1234);
  const auto snapshot = Snapshot();
  CallWith(addr::EffectNode_Detach, {kNode});
  EXPECT_TRUE(snapshot.Changes().empty());
}

// ---- The byte +0x4F dispatchers, the setters and the single-call state routines ----

struct Dispatcher {
  const char* name;
  uint32_t routine;
  uint32_t table;
  uint32_t entries;
};
const Dispatcher kDispatchers[] = {
    {"E9", addr::EffectObjE9_DispatchByte4F, 0x83A34EC0u, 5},
    {"E12", addr::EffectObjE12_DispatchByte4F, 0x83A34F24u, 3},
    {"E13", addr::EffectObjE13_DispatchByte4F, 0x83A34F68u, 3},
};

TEST_F(EffectRoutinesTest, DispatchersRunTheRoutineOfByte4F) {
  std::vector<uint32_t> d0;
  for (uint32_t k = 0; k < 5; ++k) {
    Stub(0x82F00000u + 0x10 * k, [this, &d0](vela::PPCContext&, uint8_t*) { d0.push_back(arc().DL(0)); });
  }
  for (const Dispatcher& d : kDispatchers) {
    for (uint32_t k = 0; k < d.entries; ++k) {
      SCOPED_TRACE(::testing::Message() << d.name << " byte " << k);
      PutU32(d.table + 4 * k, 0x82F00000u + 0x10 * k);
      ClearCalls();
      d0.clear();
      PutU8(kObject + 0x4F, uint8_t(k));
      arc().SetDL(0, 0xABCD1234u);
      CallGuest(d.routine);
      EXPECT_EQ(Targets(), std::vector<uint32_t>{0x82F00000u + 0x10 * k});
      EXPECT_EQ(d0.at(0), 2 * k);
    }
    for (const uint8_t negative : {uint8_t(0x80), uint8_t(0xFF)}) {
      SCOPED_TRACE(::testing::Message() << d.name << " byte " << int(negative));
      ClearCalls();
      PutU8(kObject + 0x4F, negative);
      arc().SetDL(0, 0xABCD1234u);
      CallGuest(d.routine);
      EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::DebugOutputSink});
      EXPECT_EQ(arc().DL(0), negative);
      EXPECT_EQ(arc().FR(), int32_t(int8_t(negative)));
      EXPECT_EQ(arc().FA(), 0);
    }
  }
}

TEST_F(EffectRoutinesTest, SettersWriteTheirBytesOnly) {
  arc().SetDL(0, 0x11);
  arc().SetFR(3);
  const auto registers = Bytes(guest::kArcRegisterBlock, guest::kArcRegisterBlockSize);
  {
    const auto snapshot = Snapshot();
    CallGuest(addr::Players_SetWord182);
    EXPECT_EQ(U8(kWorkRam + 0x882), 0x02);
    EXPECT_EQ(U8(kWorkRam + 0x883), 0x00);
    EXPECT_EQ(U16(kWorkRam + 0xC82), 0x0200);
    const auto changes = snapshot.ChangesOutside({{kWorkRam + 0x882, 2}, {kWorkRam + 0xC82, 2}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
  for (const auto& [routine, frames] : {std::pair{addr::EffectObjE9_SetTimer4E, 60}, std::pair{addr::EffectObjE12_SetTimer4E, 58}}) {
    SCOPED_TRACE(frames);
    PutU8(kObject + 0x4F, 0x33);
    const auto snapshot = Snapshot();
    CallGuest(routine);
    EXPECT_EQ(U8(kObject + 0x4D), 1);
    EXPECT_EQ(U8(kObject + 0x4E), frames);
    const auto changes = snapshot.ChangesOutside({{kObject + 0x4D, 2}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
  EXPECT_EQ(Bytes(guest::kArcRegisterBlock, guest::kArcRegisterBlockSize), registers);
}

TEST_F(EffectRoutinesTest, SingleCallStateRoutines) {
  Stub(addr::TextCard_SetStateByte2);
  CallGuest(addr::EffectObjE14_Free);
  CallGuest(addr::TextCard_GoToState2);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Obj_FreeToList5C3, addr::TextCard_SetStateByte2}));
}

}  // namespace effect_objects_routines_test
