// The base of the stage props' tests: the area's routines installed, a synthetic work RAM in A5 with the
// current object (A6) in its first pool, recording stubs for the services the props call, a random byte
// generator fed from the test, and a free list of synthetic records.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/objects/props/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace props_test {

namespace addr = guest::addr;

inline constexpr uint32_t kRam = 0x40030000u;
inline constexpr uint32_t kObject = kRam + 0x2500u;
inline constexpr uint32_t kObjectSize = 192;
inline constexpr uint32_t kSpare = kRam + 0x2500u + 192u;  // the records the allocator hands out

class PropsTest : public pugil::testing::CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_props);
    PutU32(guest::arcade::work_ram::kBaseWord, kRam);
    arc().SetA(5, kRam);
    arc().SetA(6, kObject);
    StubAll({addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
             addr::CurObj_StartAnimationFromList, addr::CurObj_StartAnimationFromListEx,
             addr::CurObj_StepAnimationEx, addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch,
             addr::CurObj_WriteCellBlockAt, addr::CurObj_StartFrame, addr::CurObj_StartFrameEx,
             addr::CurObj_DispatchByte22, addr::CurObj_CullAndDispatchThunk, addr::VideoRam_WriteFromList,
             addr::CurObj_StepAnimation});
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) {
      ++draws_;
      uint8_t next = 0;
      if (!random_.empty()) {
        next = random_.front();
        random_.pop_front();
      }
      arc().SetDB(0, next);
    });
    // The allocator: the next free record in A4 with D0 = FR = 1, or D0 = FR = 0 when none is left.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFA(0);
      if (free_ == 0) {
        arc().SetDL(0, 0);
        arc().SetFR(0);
        return;
      }
      arc().SetA(4, kSpare + kObjectSize * allocated_++);
      --free_;
      arc().SetDL(0, 1);
      arc().SetFR(1);
    });
  }

  void Random(std::initializer_list<uint8_t> bytes) { random_.assign(bytes.begin(), bytes.end()); }

  // Nothing written outside the current object and the arcade registers.
  void ExpectOnlyObjectWrote(const pugil::testing::MemorySnapshot& before) {
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }

  std::deque<uint8_t> random_;
  int draws_ = 0;
  uint32_t free_ = 0, allocated_ = 0;
};

}  // namespace props_test
