// What the game lobby's and the online match's fixtures share: synthetic lobby players (the slot byte at +0
// and the name at +60) in a lobby list in join order, the local ones and those found by user, with the
// lobby's player queries stubbed over them, and stubs that answer from a member the test sets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace lobby_players_test_support {

inline uint32_t PlayerAt(uint32_t i) { return 0x40000000u + 0x100u * i; }

class LobbyPlayersTest : public pugil::testing::GuestTest {
 protected:
  // The lobby's queries over the list: a player's slot, the first and next in join order, the player in a
  // slot (the last listed wins), the local player of a user, a player's name field.
  void StubLobbyPlayerList() {
    namespace addr = guest::addr;
    Stub(addr::LobbyPlayer_GetSlot, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.s64 = c.r3.u32 ? int8_t(vela::Load8(b, c.r3.u32)) : -1;
    });
    Stub(addr::LobbyPlayer_Field60, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ? c.r3.u32 + 60 : 0; });
    for (const uint32_t first : {addr::Lobby_FirstPlayer, addr::Lobby_FirstPlayerThunk}) {
      Stub(first, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = list_.empty() ? 0 : list_[0]; });
    }
    Stub(addr::Lobby_NextPlayer, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = std::find(list_.begin(), list_.end(), c.r3.u32);
      c.r3.u64 = it == list_.end() || it + 1 == list_.end() ? 0 : *(it + 1);
    });
    Stub(addr::Lobby_GetPlayerBySlot, [this](vela::PPCContext& c, uint8_t* b) {
      uint32_t found = 0;
      for (const uint32_t p : list_) {
        if (vela::Load8(b, p) == c.r3.u32) found = p;
      }
      c.r3.u64 = found;
    });
    Stub(addr::Lobby_FindLocalPlayerByUser, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = user_players_.find(c.r3.s32);
      c.r3.u64 = it == user_players_.end() ? 0 : it->second;
    });
  }

  // A stub that answers r3 from a member the test sets.
  template <typename T>
  void Answer(uint32_t address, T& value) {
    Stub(address, [&value](vela::PPCContext& c, uint8_t*) { c.r3.s64 = int64_t(value); });
  }

  // Lists player `i` in slot `slot` with its name, optionally local and the local player of user `user`.
  uint32_t ListPlayer(uint32_t i, uint8_t slot, bool local, int32_t user) {
    const uint32_t p = PlayerAt(i);
    PutU8(p, slot);
    PutString(p + 60, "player" + std::to_string(i));
    list_.push_back(p);
    if (local) locals_.insert(p);
    if (user >= 0) user_players_[user] = p;
    return p;
  }

  std::vector<uint32_t> list_;
  std::set<uint32_t> locals_;
  std::map<int32_t, uint32_t> user_players_;
};

}  // namespace lobby_players_test_support
