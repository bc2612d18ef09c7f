// The stage objects on a synthetic work RAM: the stage list's routines installed, the work RAM base in its
// pointer and in A5, the object under test in a slot of the main pool (A6), recording stubs for every routine
// the stage objects call, and a random source the test feeds.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/stage/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace pugil::testing::objects_stage {

inline constexpr uint32_t kWorkRam = 0x40030000u;
inline constexpr uint32_t kWorkRamBaseWord = 0x83E09CC0u;
inline constexpr uint32_t kObject = kWorkRam + 0x2500;
inline constexpr uint32_t kObjectSize = 0xC0;
// The places every handler may write: its own object and the arcade registers.
inline constexpr std::pair<uint32_t, uint32_t> kOwnObject{kObject, kObjectSize};
inline constexpr std::pair<uint32_t, uint32_t> kRegisters{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize};

class StageObjectTest : public CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_stage);
    PutU32(kWorkRamBaseWord, kWorkRam);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kObject);
    Stub(guest::addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) {
      uint8_t v = 0;
      if (!random_.empty()) {
        v = random_.front();
        random_.pop_front();
      }
      ++draws_;
      arc().SetDB(0, v);
    });
  }
  void FeedRandom(const std::vector<uint8_t>& values) { random_.assign(values.begin(), values.end()); }
  uint8_t Obj8(uint32_t field) { return U8(kObject + field); }
  uint16_t Obj16(uint32_t field) { return U16(kObject + field); }
  void SetObj8(uint32_t field, uint8_t v) { PutU8(kObject + field, v); }
  void SetObj16(uint32_t field, uint16_t v) { PutU16(kObject + field, v); }

  std::deque<uint8_t> random_;
  int draws_ = 0;
};

}  // namespace pugil::testing::objects_stage
