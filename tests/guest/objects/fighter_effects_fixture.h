// The fighter effects on a synthetic work RAM: the area's routines installed, the work RAM base in its
// pointer and in A5, a creating player and a pool object in A6, and an `Obj_Alloc` stand-in that hands out
// one slot or finds the pool empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/fighter_effects/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace pugil::testing::fighter_effects {

inline constexpr uint32_t kWorkRam = 0x40030000u;
inline constexpr uint32_t kWorkRamBaseWord = 0x83E09CC0u;
inline constexpr uint32_t kPlayer = kWorkRam + 0x700;
inline constexpr uint32_t kObject = kWorkRam + 0x2500;  // the slot the allocator hands out
inline constexpr uint32_t kObjectSize = 192;

class FighterEffectsTest : public CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_fighter_effects);
    PutU32(kWorkRamBaseWord, kWorkRam);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kObject);
    Stub(guest::addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      ++allocations_;
      if (pool_empty_) {
        arc().SetDL(0, 0);
        arc().SetFR(0);
        return;
      }
      uint32_t slot = kObject;
      if (!slots_.empty()) {
        if (next_slot_ >= slots_.size()) {
          arc().SetDL(0, 0);
          arc().SetFR(0);
          return;
        }
        slot = slots_[next_slot_++];
      }
      arc().SetA(4, slot);
      arc().SetDL(0, 1);
      arc().SetFR(1);
    });
    Stub(guest::addr::Obj_Free);
  }
  // The allocator's slot as a previous user left it: every byte 0xEE but those `Obj_Free` clears.
  void LeftByPreviousUser(uint32_t object = kObject) {
    for (uint32_t i = 0; i < kObjectSize; ++i) PutU8(object + i, 0xEE);
    PutU32(object + 0x00, 0);
    PutU32(object + 0x10, 0);
    for (const uint32_t w : {0x04u, 0x06u, 0x20u, 0x24u, 0x50u, 0x5Au}) PutU16(object + w, 0);
    PutU8(object + 0x46, 0);
  }
  // A type routine as the pool runner calls it: D0 to D6 cleared first.
  void RunObject(uint32_t routine) {
    for (int d = 0; d <= 6; ++d) arc().SetDL(d, 0);
    Call(routine);
  }
  bool pool_empty_ = false;
  std::vector<uint32_t> slots_;  // when set, the slots handed out in turn, then none
  size_t next_slot_ = 0;
  int allocations_ = 0;
};

}  // namespace pugil::testing::fighter_effects
