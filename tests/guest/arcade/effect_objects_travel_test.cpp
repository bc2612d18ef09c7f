// The travelling objects' main routine of modules E12 and E13 (hold, move with the distance word, step
// routine of the selector, node feed, ends) and the closing and release routines that choose their burst
// effect by the variant flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_fixture.h"

namespace effect_objects_travel_test {

using namespace effect_objects_fixture;  // NOLINT: the fixture's names
namespace addr = guest::addr;

struct Travel {
  const char* name;
  uint32_t routine;
  uint32_t dispatcher_table;  // the byte +0x4F dispatcher's table
  uint32_t step_table;
  uint32_t x_offset;
  uint32_t slot_word;
};
const Travel kTravels[] = {
    {"E12", addr::EffectObjE12_Travel, 0x83A34F24u, 0x83A34F48u, 0x83A34F44u, 0x83C19ED4u},
    {"E13", addr::EffectObjE13_Travel, 0x83A34F68u, 0x83A34F8Cu, 0x83A34F88u, 0x83C19EE8u},
};
constexpr uint32_t StepRoutine(uint32_t k) { return 0x82F00000u + 0x10 * k; }
constexpr uint32_t kFourFRoutine = 0x82F00100u;

class EffectTravelTest : public EffectObjectTest {
 protected:
  void Tables(const Travel& t) {
    for (uint32_t k = 0; k < 3; ++k) {
      PutU32(t.step_table + 4 * k, StepRoutine(k));
      Stub(StepRoutine(k));
      PutU32(t.dispatcher_table + 4 * k, kFourFRoutine);
    }
    Stub(kFourFRoutine);
    PutFloat(t.x_offset, -4.0f);
  }
};

// A running object moves (the distance word adds old minus new x), runs the step routine of its selector,
// animates, feeds its node and is culled.
TEST_F(EffectTravelTest, RunsTheStepOfItsSelector) {
  for (const Travel& t : kTravels) {
    for (const uint8_t selector : {uint8_t(0), uint8_t(2), uint8_t(4)}) {
      for (const uint8_t facing : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(::testing::Message() << t.name << " selector " << int(selector) << " facing " << int(facing));
        ClearCalls();
        Tables(t);
        Place(2, 50, 120, facing, 0x100, 1);
        PutU8(kObject + 0x21, selector);
        PutU16(kObject + 0x80, 0x7FFE);
        PutU32(kNodeTable + 4 * kSlot, kSlotNode);
        move_dx_ = facing == 0 ? -5 : 5;
        const auto snapshot = Snapshot();
        CallGuest(t.routine);
        EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::CurObj_MoveByOwnTable, StepRoutine(selector / 2u),
                                                    addr::CurObj_StepAnimation, addr::HdEffect_Update,
                                                    addr::CurObj_CullAndDispatch}));
        EXPECT_EQ(U16(kObject + 0x80), uint16_t(0x7FFE - move_dx_));  // 16-bit wrap-around
        const auto update = CallsTo(addr::HdEffect_Update).at(0);
        const double x = 50.0 + move_dx_;
        EXPECT_EQ(update.f[0], facing == 0 ? x - 4.0 : x);
        EXPECT_EQ(update.f[1], 96.0);
        EXPECT_EQ(update.r6(), kSlotNode);
        EXPECT_EQ(U32(t.slot_word), kSlot);
        const auto changes =
            snapshot.ChangesOutside({kRegisters, kStack, {t.slot_word, 4}, {kObject + 0x08, 2}, {kObject + 0x80, 2}});
        EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
      }
    }
  }
}

// A hold counter stops the object (only culled) until it runs out; then the byte +0x4F dispatcher runs once
// and the object moves and animates in the same frame. Held frames add nothing to the distance.
TEST_F(EffectTravelTest, HoldsAndThenDispatchesOnce) {
  for (const Travel& t : kTravels) {
    SCOPED_TRACE(t.name);
    ClearCalls();
    Tables(t);
    Place(2, 50, 120, 1, 0x100, 1);
    PutU16(kObject + 0x80, 0);
    PutU8(kObject + 0x47, 2);
    PutU8(kObject + 0x4F, 1);
    CallGuest(t.routine);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::CurObj_CullAndDispatch});
    EXPECT_EQ(U16(kObject + 0x80), 0);
    ClearCalls();
    CallGuest(t.routine);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{kFourFRoutine, addr::CurObj_MoveByOwnTable, StepRoutine(0),
                                                addr::CurObj_StepAnimation, addr::HdEffect_Update,
                                                addr::CurObj_CullAndDispatch}));
    ClearCalls();
    CallGuest(t.routine);
    EXPECT_TRUE(CallsTo(kFourFRoutine).empty());
    EXPECT_EQ(U16(kObject + 0x80), uint16_t(-12));
  }
}

// The ends: -1 (also off screen) makes the hit object (variant kept; +0x21 = 7 for a negative flag) and goes
// to state 6; -2, or off screen with a result of 0 or more, goes to state 4; no free object still goes to 6
// and leaves the owner's word.
TEST_F(EffectTravelTest, EndsByHitOrOffScreen) {
  struct Case {
    int16_t result;
    uint8_t visible, variant;
    bool free;
    uint8_t state;
  };
  const Case cases[] = {
      {-1, 1, 0x00, true, 6}, {-1, 0, 0x80, true, 6}, {-1, 1, 0x01, true, 6}, {-1, 1, 0, false, 6},
      {-2, 1, 0, true, 4},    {0, 0, 0, true, 4},
  };
  for (const Travel& t : kTravels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << t.name << " result " << c.result << " visible " << int(c.visible));
      ClearCalls();
      Place(2, -3, 44, 1, c.result, c.visible);
      PutU8(kObject + 0x46, c.variant);
      PutU16(kOwner + 0x1D4, uint16_t(kObject));
      PutBytes(kHitObject, std::vector<uint8_t>(0x48, 0));
      SetHitFree(c.free);
      CallGuest(t.routine);
      EXPECT_EQ(U8(kObject + 0x02), c.state);
      const bool made = c.result == -1 && c.free;
      EXPECT_EQ(U8(kHitObject + 0x00), made ? 1 : 0);
      if (made) {
        EXPECT_EQ(U8(kHitObject + 0x20), 0x20);
        EXPECT_EQ(U16(kHitObject + 0x08), uint16_t(-3));
        EXPECT_EQ(U16(kHitObject + 0x0C), 44);
        EXPECT_EQ(U8(kHitObject + 0x46), c.variant);
        EXPECT_EQ(U8(kHitObject + 0x21), c.variant & 0x80 ? 7 : 4);
      }
      EXPECT_EQ(U16(kOwner + 0x1D4), made ? 0 : uint16_t(kObject));
      EXPECT_TRUE(CallsTo(addr::HdEffect_Update).empty());
      SetHitFree(true);
    }
  }
}

struct VariantBurst {
  const char* name;
  uint32_t routine;
  uint32_t slot_word;
  uint32_t normal, alternate;
  uint32_t offset;
  bool closing;
  bool (*alternate_when)(uint8_t);
};
bool EqualsFF(uint8_t v) { return v == 0xFF; }
bool NonZero(uint8_t v) { return v != 0; }
bool Negative(uint8_t v) { return (v & 0x80) != 0; }
const VariantBurst kVariantBursts[] = {
    {"E6 release", addr::EffectObjE6_BurstAndFree, 0x83C19E7Cu, 0x820070A0u, 0x820070B4u, 32, false, EqualsFF},
    {"E12 closing", addr::EffectObjE12_BurstAndAdvance, 0x83C19ED4u, 0x82007130u, 0x82007144u, 0, true, NonZero},
    {"E12 release", addr::EffectObjE12_BurstAndFree, 0x83C19ED4u, 0x82007130u, 0x82007144u, 0, false, NonZero},
    {"E13 closing", addr::EffectObjE13_BurstAndAdvance, 0x83C19EE8u, 0x8200715Cu, 0x82007174u, 0, true, Negative},
    {"E13 release", addr::EffectObjE13_BurstAndFree, 0x83C19EE8u, 0x8200715Cu, 0x82007174u, 0, false, Negative},
};

// Each member's own test of the variant flag chooses the burst's name; the closing members move the state to 6
// and clear the owner's word, the release members free the object.
TEST_F(EffectTravelTest, VariantBurstsChooseTheirName) {
  for (const VariantBurst& m : kVariantBursts) {
    for (const uint8_t variant : {uint8_t(0), uint8_t(1), uint8_t(0x80), uint8_t(0xFF)}) {
      for (const uint8_t facing : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(::testing::Message() << m.name << " variant " << int(variant) << " facing " << int(facing));
        ClearCalls();
        Place(m.closing ? 4 : 6, 70, 30, facing, 0x100, 1);
        PutU8(kObject + 0x46, variant);
        PutU16(kOwner + 0x1D4, uint16_t(kObject));
        PutU32(kNodeTable + 4 * kSlot, kSlotNode);
        const auto snapshot = Snapshot();
        CallGuest(m.routine);
        const uint32_t name = m.alternate_when(variant) ? m.alternate : m.normal;
        EXPECT_EQ(CallsTo(addr::HashName).at(0).r3(), name);
        const auto spawn = CallsTo(addr::HdEffect_Spawn).at(0);
        EXPECT_EQ(uint32_t(spawn.r[4]), HashOf(name));
        EXPECT_EQ(uint32_t(spawn.r[5]), m.offset);
        EXPECT_EQ(spawn.r[3], facing);
        EXPECT_EQ(spawn.f[0], 70.0);
        EXPECT_EQ(spawn.f[1], 6.0);
        EXPECT_EQ(U32(kBurstNode), 0u);  // detached from the frame's cell
        EXPECT_EQ(CallsTo(addr::EmitterGroup_Stop).at(0).r4(), kSlotNode);
        EXPECT_EQ(U32(kNodeTable + 4 * kSlot), 0u);
        EXPECT_EQ(U32(m.slot_word), kSlot);
        EXPECT_EQ(CallsTo(addr::Obj_FreeToList5C3).size(), m.closing ? 0u : 1u);
        EXPECT_EQ(U8(kObject + 0x02), 6);
        EXPECT_EQ(U16(kOwner + 0x1D4), m.closing ? 0 : uint16_t(kObject));
        const auto changes = snapshot.ChangesOutside({kRegisters, kStack, {m.slot_word, 4}, {kNodeTable + 4 * kSlot, 4},
                                                      {kObject + 0x02, 1}, {kOwner + 0x1D4, 2}});
        EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
      }
    }
  }
}

// With the gate closed: no burst and the node stays, but the closing member still clears the owner's word and
// moves the state from 4 to 6.
TEST_F(EffectTravelTest, VariantBurstsWithTheGateClosed) {
  gate_ = 0;
  for (const VariantBurst& m : kVariantBursts) {
    SCOPED_TRACE(m.name);
    ClearCalls();
    Place(m.closing ? 4 : 6, 70, 30, 0, 0x100, 1);
    PutU16(kOwner + 0x1D4, uint16_t(kObject));
    PutU32(kNodeTable + 4 * kSlot, kSlotNode);
    PutU32(m.slot_word, 7);
    CallGuest(m.routine);
    EXPECT_TRUE(CallsTo(addr::HdEffect_Spawn).empty());
    EXPECT_EQ(U32(kNodeTable + 4 * kSlot), kSlotNode);
    EXPECT_EQ(U32(m.slot_word), kSlot);
    EXPECT_EQ(U8(kObject + 0x02), 6);
    EXPECT_EQ(U16(kOwner + 0x1D4), m.closing ? 0 : uint16_t(kObject));
    EXPECT_EQ(CallsTo(addr::Obj_FreeToList5C3).size(), m.closing ? 0u : 1u);
  }
}

}  // namespace effect_objects_travel_test
