// The scene and stage objects on a synthetic work RAM: the folder's routines installed, the work RAM base in
// its long and in A5, the current object in pool 1 in A6, recording stubs for the common routines, and an
// allocator stub that hands out the records a test gives it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/scene/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace pugil::testing::scene_objects {

namespace addr = guest::addr;

inline constexpr uint32_t kWorkRam = 0x40030000u;
inline constexpr uint32_t kWorkRamBaseLong = 0x83E09CC0u;
inline constexpr uint32_t kSelf = kWorkRam + 0x2500;        // the current object: pool 1, slot 0
inline constexpr uint32_t kRecordSize = 0xC0;
inline constexpr uint32_t Slot(int n) { return kWorkRam + 0x2500 + kRecordSize * uint32_t(n); }
inline constexpr uint32_t kSceneEvent = kWorkRam + 0x593;
inline constexpr uint32_t kCameraX = kWorkRam + 0xF88, kCameraY = kWorkRam + 0xF8C;
inline constexpr uint32_t kStepCounter = kWorkRam + 0x1C;

class SceneObjectTest : public CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_scene);
    PutU32(kWorkRamBaseLong, kWorkRam);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kSelf);
    PutU8(kSelf, 1);
    StubAll({addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
             addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch,
             addr::CurObj_StartAnimationFromListEx, addr::CurObj_StartFrameEx, addr::CurObj_StepAnimationEx,
             addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight, addr::SoundCmd_PlayObjectSound,
             addr::CurObj_LeaveWhenOffScreen, addr::CurObj_MoveByOwnTable, addr::CurObj_StartAnimationFromList,
             addr::CurObj_DispatchByte22, addr::Obj_Free, addr::CurObj_MoveTowardsTarget,
             addr::CurObj_WriteCellBlockIfVisible, addr::CurObj_AccelerateAndMove,
             addr::CurObj_StartAnimationByFacing, addr::CurObj_FreeSelf});
    // The random generator gives the bytes a test queues, then 0; only D0.b changes.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) {
      uint8_t next = 0;
      if (!random_.empty()) {
        next = random_.front();
        random_.pop_front();
      }
      arc().SetDB(0, next);
    });
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) { HandOut(free_); });
    Stub(addr::WorkRam_NextListEntry, [this](vela::PPCContext&, uint8_t*) { HandOut(listed_); });
  }
  // The records the prepared-object list hands out, in order.
  void ListedRecords(const std::vector<uint32_t>& records) { listed_.assign(records.begin(), records.end()); }
  // A state dispatcher on the current object: each state value 0, 2 .. below `room` entries calls the
  // routine its table entry names (synthetic stubs), and the value just past the room the routine the next
  // datum names; `after` is what follows the dispatch every time.
  void ExpectDispatchesWithin(uint32_t dispatcher, uint32_t table, uint32_t byte, uint32_t room,
                              const std::vector<uint32_t>& after = {}) {
    constexpr uint32_t kStates = 0x82F38000u;  // synthetic state routines
    for (uint32_t i = 0; i <= room; ++i) {
      PutU32(table + 4 * i, kStates + 4 * i);
      Stub(kStates + 4 * i);
    }
    for (uint32_t i = 0; i <= room; ++i) {
      PutU8(kSelf + byte, uint8_t(2 * i));
      arc().SetDL(0, 0);
      std::vector<uint32_t> expected;
      expected.push_back(kStates + 4 * i);
      expected.insert(expected.end(), after.begin(), after.end());
      EXPECT_EQ(RunOnSelf(dispatcher), expected) << "state " << 2 * i;
    }
  }
  // The bytes the random generator gives, in order.
  void RandomBytes(const std::vector<uint8_t>& bytes) { random_.assign(bytes.begin(), bytes.end()); }
  // The records the allocator hands out, in order.
  void FreeRecords(const std::vector<uint32_t>& records) { free_.assign(records.begin(), records.end()); }
  // Nothing changed since `before` outside the listed ranges, the arcade registers and the stack.
  void ExpectWroteOnly(const MemorySnapshot& before, std::initializer_list<std::pair<uint32_t, uint32_t>> allowed) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges(allowed);
    ranges.push_back({guest::kArcRegisterBlock, guest::kArcRegisterBlockSize});
    ranges.push_back({kStackTop - kStackSize, kStackSize});
    std::vector<ByteChange> outside;
    for (const auto& c : before.Changes()) {
      bool inside = false;
      for (const auto& [start, size] : ranges) inside = inside || (c.address - start < size);
      if (!inside) outside.push_back(c);
    }
    EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  }
  // The arcade registers a stub saw at each call to `target`.
  std::vector<StubCall> Seen(uint32_t target) const { return CallsTo(target); }
  // Runs `routine` on the current object and returns the routines it called, in order.
  std::vector<uint32_t> RunOnSelf(uint32_t routine) {
    arc().SetA(6, kSelf);
    Call(routine);
    return Called();
  }

 private:
  // An allocator's answer: A4 = the next record with D0 = FR = 1, or D0 = FR = 0 when none is left.
  void HandOut(std::deque<uint32_t>& records) {
    arc().SetFA(0);
    if (records.empty()) {
      arc().SetDL(0, 0);
      arc().SetFR(0);
      return;
    }
    arc().SetA(4, records.front());
    records.pop_front();
    arc().SetDL(0, 1);
    arc().SetFR(1);
  }
  std::deque<uint32_t> free_, listed_;
  std::deque<uint8_t> random_;
};

}  // namespace pugil::testing::scene_objects
