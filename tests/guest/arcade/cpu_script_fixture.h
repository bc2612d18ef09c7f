// A CPU player on a synthetic work RAM with one synthetic script for every level, read through the level table
// the fixture lays out.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/arcade/cpu/routines.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

class CpuScriptTest : public GuestTest {
 protected:
  static constexpr uint32_t kRam = 0x40030000u;
  static constexpr uint32_t kPlayer = kRam + 0x700, kOpponent = kRam + 0xB00;
  static constexpr uint32_t kScript = 0x40100000u;
  static constexpr uint32_t kChannels = 0x83A2522Cu;

  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_cpu);
    PutWords(kChannels, {0x01300138u, 0x0134013Au, 0x022C0230u, 0x01E801ECu});
    for (uint32_t pointer : {0x130u, 0x134u, 0x22Cu, 0x1E8u}) PutU32(kPlayer + pointer, kScript);
    PutU16(kPlayer + 0x39E, 0xB00);
    PutU16(kOpponent + 0x39E, 0x700);
    arc().SetA(5, kRam);
    arc().SetA(6, kPlayer);
    ctx().r1.u64 = kStackTop;
  }
  // The level's script, read from position 1.
  void Script(uint8_t level, const std::vector<uint8_t>& bytes) {
    PutU8(kPlayer + 0x200, level);
    PutBytes(kScript, bytes);
    PutU16(kPlayer + Pc(level), 1);
  }
  uint16_t Pc() const { return U16(kPlayer + Pc(U8(kPlayer + 0x200))); }
  static uint32_t Pc(uint8_t level) { return level == 0 ? 0x138 : level == 2 ? 0x13A : level == 4 ? 0x230 : 0x1EC; }
};

}  // namespace pugil::testing
