// The fight's object types on a synthetic work RAM: the folder's routines installed, the work RAM base in its
// pointer and in A5, a free list that hands out the slots a test names, a scripted random sequence, and
// recording stubs for every other routine the types call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/fight/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace pugil::testing::objects_fight {

inline constexpr uint32_t kWorkRam = 0x40030000u;
inline constexpr uint32_t kWorkRamBase = 0x83E09CC0u;
inline constexpr uint32_t kPlayer1 = kWorkRam + 0x700, kPlayer2 = kWorkRam + 0xB00;
inline constexpr uint32_t kObject = kWorkRam + 0x2500;  // the object under test, A6
inline constexpr uint32_t kSlot = 192;
// Slots the free list hands out, after the object under test.
inline constexpr uint32_t Slot(uint32_t n) { return kObject + kSlot * (n + 1); }

class FightObjectsTest : public CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_fight);
    PutU32(kWorkRamBase, kWorkRam);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kObject);
    StubAllocator(guest::addr::Obj_Alloc, free_);
    Stub(guest::addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDB(0, random_.empty() ? 0 : random_.front());
      if (!random_.empty()) random_.pop_front();
      ++draws_;
    });
  }
  // An allocator stub: A4 = the next slot of `list`, D0 = FR = 1; with the list empty D0 = FR = 0.
  void StubAllocator(uint32_t routine, std::deque<uint32_t>& list) {
    Stub(routine, [&list](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetFA(0);
      if (list.empty()) {
        a.SetDL(0, 0);
        a.SetFR(0);
        return;
      }
      a.SetA(4, list.front());
      list.pop_front();
      a.SetDL(0, 1);
      a.SetFR(1);
    });
  }
  void Free(std::initializer_list<uint32_t> slots) { free_.assign(slots); }
  void FreeSlots(uint32_t n) {
    free_.clear();
    for (uint32_t i = 0; i < n; ++i) free_.push_back(Slot(i));
  }
  // Consecutive big-endian 16-bit words, as the game's word tables hold them.
  void PutWords16(uint32_t at, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  void Random(std::initializer_list<uint8_t> bytes) { random_.assign(bytes); }
  // Runs a routine with A6 = `object` and D0 = 0, as the pool runner enters a type.
  std::vector<uint32_t> RunOn(uint32_t routine, uint32_t object = kObject, uint8_t slot_counter = 0) {
    arc().SetA(6, object);
    arc().SetDL(0, 0);
    arc().SetDB(7, slot_counter);
    Call(routine);
    return Called();
  }
  std::deque<uint32_t> free_;
  std::deque<uint8_t> random_;
  int draws_ = 0;
};

}  // namespace pugil::testing::objects_fight
