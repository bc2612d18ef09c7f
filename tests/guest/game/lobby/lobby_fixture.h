// The game lobby's test fixture: synthetic lobby players (80-byte records with their slot byte at +0, the
// player id at +8 and the name at +60), a lobby list in join order, local players, and every lobby routine
// the game lobby calls stubbed with that behaviour.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/game/lobby/routines.h"
#include "tests/guest/game/lobby_players_test_support.h"
#include "tests/support/guest_fixture.h"

namespace game_lobby_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

inline constexpr uint32_t kMatchType = 0x83C24DACu, kRefA = 0x8481A240u, kRefB = 0x8481A264u;
inline constexpr uint32_t kRanked = 0x83C31F68u, kRankedMode = 0x83C31F6Cu, kLocalSide = 0x83C9FFE7u;
inline constexpr uint32_t kActiveUser = 0x83A38770u;
inline constexpr uint32_t kLobbyTable = 0x83C22248u, kLocalTable = 0x83C235D0u, kSlotTable = 0x83C23A90u;
inline constexpr uint32_t kRecord = 608;
inline constexpr uint32_t kStackLow = GuestTest::kStackTop - 0x1000u;

// A signed argument as a register holds it.
inline uint64_t S(int32_t v) { return uint64_t(int64_t(v)); }

using lobby_players_test_support::PlayerAt;
inline uint32_t SlotRecord(uint32_t slot) { return kSlotTable + kRecord * slot; }

using pugil::testing::Targets;

class LobbyTest : public lobby_players_test_support::LobbyPlayersTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_lobby);
    StubLobbyPlayerList();
    for (const uint32_t callee :
         {addr::SetError, addr::LobbyPlayer_SetSlotWord, addr::SessionRef_ForEachPlayer, addr::Lobby_RequestLeave,
          addr::NetMatch_ClearRunning, addr::NetAddrRecord_Set, addr::LobbyPlayerRef_Reset, addr::SessionRef_Reset,
          addr::GameLobby_RefreshQos, addr::GameLobby_OnEntryLeft, addr::GameLobby_RefreshSessionArray,
          addr::PlayerTableEntry_Fill, addr::PlayerTable_Finish, addr::RankedBoard_WriteRow,
          addr::RankedBoard_SendRating, addr::Results_UpdateSelectState, addr::ReportOnlineUserEvent,
          addr::Text_FormatShared, addr::Lobby_PutTags32And33, addr::Lobby_SendToRemotePlayers,
          addr::SessionRef_UpdateEntry, addr::SessionRef_RemovePlayer, addr::Lobby_RequestStatsRead,
          addr::SessionRef_ClearPendingResults, addr::SessionRef_ForEachResult, addr::Lobby_QueueStatsRecord,
          addr::Lobby_WriteSessionStats}) {
      Stub(callee);
    }
    Answer(addr::GameLobbyInLobby, in_lobby_);
    Answer(addr::GameLobby_LocalPlayer, local_entry_);
    Answer(addr::SessionRef_Forward40, forward40_);
    Answer(addr::SessionRef_CountPlayers, count_);
    Answer(addr::Lobby_SetLocalReady, ready_result_);
    Answer(addr::LobbyPlayerRef_FindPlayer, find_b_);
    Answer(addr::SessionRef_FindInBothLists, find_both_);
    Answer(addr::SessionRef_FindPlayerEntry, find_entry_);
    Answer(addr::SessionRef_AddPlayer, add_result_);
    Answer(addr::SessionRef_FindAndCall, find_a_);
    Answer(addr::LobbyPlayerRef_GetEntryAt, entry_at_);
    Answer(addr::LobbyPlayerRef_QueryIndexed, query_indexed_);
    Answer(addr::LobbyPlayerRef_GetEntry, ref_entry_);
    Answer(addr::SessionRef_PendingResults, pending_);
    Answer(addr::Net_GetSendAllowance, allowance_);
    Answer(addr::Lobby_BeginStatsView, view_result_);
    Stub(addr::Lobby_TestFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; });
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = c.r3.u32 && vela::Load8(b, c.r3.u32) < 8 ? 1 : 0;
    });
    Stub(addr::LobbyPlayer_IsLocal, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = locals_.count(c.r3.u32); });
    Stub(addr::LobbyPlayer_IdPtr, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ? c.r3.u32 + 8 : 0; });
    Stub(addr::LobbyPlayer_Flag55,
         [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load8(b, c.r3.u32 + 55) ? 1 : 0; });
    Stub(addr::LobbyPlayer_Byte56, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load8(b, c.r3.u32 + 56); });
    Stub(addr::SessionRef_GetIndexed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 < indexed_.size() ? indexed_[c.r4.u32] : 0;
    });
    Stub(addr::LobbyPlayerRef_Query, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 + 1; });
    // The session's picture array: nine elements of 4 bytes.
    Stub(addr::DynArray_At,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 < 9 ? 0x41000000u + 4 * c.r4.u32 : 0; });
    Stub(addr::Lobby_SendToPlayer, [this](vela::PPCContext& c, uint8_t*) {
      sent_.push_back({c.r3.u32, Bytes(c.r4.u32, c.r5.u32), c.r6.u32, c.r7.u32});
    });
    PutU32(kActiveUser, 0xFFFFFFFFu);
  }

  // A lobby player in slot `slot`, listed in join order, optionally local to the active user `user`.
  uint32_t AddPlayer(uint32_t i, uint8_t slot, uint64_t id, bool local = false, int32_t user = -1) {
    const uint32_t p = ListPlayer(i, slot, local, user);
    PutU64(p + 8, id);
    return p;
  }

  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    ClearCalls();
    sent_.clear();
    ctx().r1.u64 = kStackTop;
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }

  std::vector<StubCall> Errors() const { return CallsTo(addr::SetError); }

  struct Sent {
    uint32_t player;
    std::vector<uint8_t> bytes;
    uint32_t reliable, array_flag;
  };

  uint32_t in_lobby_ = 0, local_entry_ = 0, forward40_ = 0, count_ = 0, ready_result_ = 0;
  int32_t find_b_ = 0, find_both_ = -1, find_entry_ = 0, add_result_ = 0, find_a_ = -1, entry_at_ = -1;
  int32_t query_indexed_ = 0;
  uint32_t ref_entry_ = 0, pending_ = 0, allowance_ = 8192, view_result_ = 0, flags_ = 0;
  std::vector<uint32_t> indexed_;
  std::vector<Sent> sent_;
};

}  // namespace game_lobby_test
