// The effect-object tests on synthetic work RAM. `EffectObjectsTest` installs the area's routines and answers
// the callees of other areas that the pool and the modules share, each with one stand-in: the presentation
// gate, the name hash, the effect spawn, the object's move and the object allocation. `EffectObjectTest`
// adds an object in slot 3 owned by the player at +0x700 and the pool's other callees (the effect update, the
// node removal, the object's animation and cull, the release).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/effect_objects/routines.h"
#include "guest/core/arc.h"
#include "tests/support/guest_fixture.h"

namespace effect_objects_fixture {

inline constexpr uint32_t kWorkRam = 0x40000000u;
inline constexpr uint32_t kSlot = 3;
inline constexpr uint32_t kObject = kWorkRam + 0x1300 + kSlot * 192;
inline constexpr uint32_t kOwnerOffset = 0x700, kOwner = kWorkRam + kOwnerOffset;
inline constexpr uint32_t kHitObject = kWorkRam + 0x2500 + 5 * 192;
inline constexpr uint32_t kNodeTable = 0x83B852B0u;
inline constexpr uint32_t kSceneTree = 0x847FAFB8u;
// Native effect nodes the spawn stub and the node table hand out.
inline constexpr uint32_t kBurstNode = 0x48000000u, kSlotNode = 0x48001000u;
// The hash stub answers the name's address with its top bit flipped.
inline constexpr uint32_t HashOf(uint32_t name) { return name ^ 0x80000000u; }

class EffectObjectsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_effect_objects);
    PutU32(guest::arcade::work_ram::kBaseWord, kWorkRam);
    arc().SetA(5, kWorkRam);
    Stub(guest::addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    Stub(guest::addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = HashOf(c.r3.u32); });
    // The spawn stores `spawn_node_` in the cell r3 names; a node points back to its cell.
    Stub(guest::addr::HdEffect_Spawn, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t cell = c.r3.u32;
      PutU32(cell, spawn_node_);
      if (spawn_node_ != 0) PutU32(spawn_node_, cell);
    });
    // The move shifts the object A6 names by `move_dx_` pixels.
    Stub(guest::addr::CurObj_MoveByOwnTable, [this](vela::PPCContext&, uint8_t*) {
      const uint32_t object = arc().A(6);
      PutU16(object + 0x08, uint16_t(U16(object + 0x08) + uint16_t(move_dx_)));
    });
    Stub(guest::addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) { Allocate(pool60_); });
  }

  // An allocation from the free objects `free`: A4 = the first (taken), D0.l = FR = 1; none left, D0.l = FR
  // = 0. FA = 0 either way.
  void Allocate(std::deque<uint32_t>& free) {
    arc().SetFA(0);
    if (free.empty()) {
      arc().SetDL(0, 0);
      arc().SetFR(0);
      return;
    }
    arc().SetA(4, free.front());
    free.pop_front();
    arc().SetDL(0, 1);
    arc().SetFR(1);
  }

  uint64_t gate_ = 1;
  uint32_t spawn_node_ = 0;
  int16_t move_dx_ = 0;
  std::deque<uint32_t> pool60_;  // the objects Obj_Alloc hands out
};

class EffectObjectTest : public EffectObjectsTest {
 protected:
  void SetUp() override {
    EffectObjectsTest::SetUp();
    arc().SetA(6, kObject);
    PutU16(kObject + 0x28, uint16_t(kOwnerOffset));
    PutU16(kOwner + 0x1D4, uint16_t(kObject));
    spawn_node_ = kBurstNode;
    move_dx_ = 6;
    SetHitFree(true);
    Stub(guest::addr::HdEffect_Update);
    Stub(guest::addr::EmitterGroup_Stop);
    Stub(guest::addr::CurObj_StepAnimation);
    Stub(guest::addr::CurObj_CullAndDispatch);
    Stub(guest::addr::Obj_FreeToList5C3);
    Stub(guest::addr::EffectObjE11_ClearOwnerWord);
    Stub(guest::addr::DebugOutputSink);
  }

  // Whether the hit object is free for the next allocation.
  void SetHitFree(bool free) {
    pool60_.clear();
    if (free) pool60_.push_back(kHitObject);
  }

  // An object in `state` at (x, y) facing `facing`, result word `result`, visible byte `visible`.
  void Place(uint8_t state, int16_t x, int16_t y, uint8_t facing, int16_t result, uint8_t visible) {
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x01, visible);
    PutU8(kObject + 0x02, state);
    PutU16(kObject + 0x08, uint16_t(x));
    PutU16(kObject + 0x0C, uint16_t(y));
    PutU8(kObject + 0x12, facing);
    PutU16(kObject + 0x2C, uint16_t(result));
  }

  std::vector<uint32_t> Targets() const { return pugil::testing::Targets(Calls()); }
  // The ranges a routine of the pool may write besides those a test names: the arcade registers and the stack.
  static constexpr std::pair<uint32_t, uint32_t> kRegisters{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize};
  static constexpr std::pair<uint32_t, uint32_t> kStack{kStackTop - kStackSize, kStackSize};
};

}  // namespace effect_objects_fixture
