// What the lobby tests share: a bump heap behind the engine allocator (with a switch that refuses), and ten
// synthetic lobby players with the lobby's player queries stubbed over them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace lobby_test {

// Player n: byte +0 its slot n, byte +1 local (1), byte +56 out of the sync barrier (0), id 0x1000 + n at +8,
// name "Pn" at +60.
constexpr uint32_t Player(uint32_t n) { return 0x41000000u + 0x100 * n; }

class LobbyTest : public pugil::testing::GuestTest {
 protected:
  static constexpr uint32_t kHeap = 0x50000000u, kCallback = 0x82300000u;

  void SetUp() override {
    GuestTest::SetUp();
    namespace addr = guest::addr;
    InstallTable(guest::routine_lists::network_lobby);
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      if (refuse_ > 0) {
        --refuse_;
        c.r3.u64 = 0;
        return;
      }
      const uint32_t size = c.r3.u32;
      // Fresh blocks hold a pattern, so a routine that relies on zeroed memory shows it.
      for (uint32_t i = 0; i < size; ++i) PutU8(next_ + i, 0xA5);
      c.r3.u64 = next_;
      next_ += (size + 15u) & ~15u;
    });
    Stub(addr::Mem_Free);
    Stub(addr::LobbyPlayer_GetSlot, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U8(c.r3.u32); });
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 ? 1 : 0; });
    Stub(addr::LobbyPlayer_IsLocal, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U8(c.r3.u32 + 1); });
    Stub(addr::LobbyPlayer_Byte56, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U8(c.r3.u32 + 56); });
    Stub(addr::LobbyPlayer_IdPtr, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 8; });
    Stub(addr::LobbyPlayer_Field60, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 60; });
    Stub(addr::Lobby_GetPlayerBySlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 < 10 ? Player(c.r3.u32) : 0; });
    for (uint32_t n = 0; n < 10; ++n) {
      PutU8(Player(n), uint8_t(n));
      PutU8(Player(n) + 1, 1);
      PutU64(Player(n) + 8, 0x1000 + n);
      const std::string name = "P" + std::to_string(n);
      PutString(Player(n) + 60, name);
      PutU8(Player(n) + 60 + uint32_t(name.size()), 0);
    }
    caller_.emplace(ctx(), base(), addr::SessionRef_CountPlayers);
  }

  guest::Caller& Calls() { return *caller_; }
  // Refuses the next n allocations.
  void Refuse(int n) { refuse_ = n; }

  std::optional<guest::Caller> caller_;
  uint32_t next_ = kHeap;
  int refuse_ = 0;
};

}  // namespace lobby_test
