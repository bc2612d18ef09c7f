// The online match's test fixture: synthetic lobby players (records with their slot byte at +0, the local
// user at +53, the flag bytes +55 and +56 and the name at +60), a lobby list in join order, the player
// session's positions, and every routine the match calls stubbed with that behaviour.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/game/match/routines.h"
#include "tests/guest/game/lobby_players_test_support.h"
#include "tests/support/guest_fixture.h"

namespace match_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// The stubs below answer for positions in the player session under kRefA and for lookups in the
// listed session under kRefB. A call that passes the wrong reference gets 0, so a routine that
// mixes them up finds no player.
inline constexpr uint32_t kListed = 0x83C24DACu, kRefA = 0x8481A240u, kRefB = 0x8481A264u;
inline constexpr uint32_t kActiveUser = 0x83A38770u, kModeHandler = 0x83C1A820u;
inline constexpr uint32_t kSlotTable = 0x83C23A90u, kRecord = 608;
// Lower end of the stack area that snapshot comparisons leave out, because guest routines write
// their frames there.
inline constexpr uint32_t kStackLow = GuestTest::kStackTop - 0x2000u;
inline constexpr uint32_t kHashBit = 0x10000000u;  // the stubbed name hash: the name's address with this bit

using lobby_players_test_support::PlayerAt;
// Slot 5 gives 0x83C23A90 + 3040 = 0x83C24670. The slot is not range-checked; callers keep it
// below 8.
inline uint32_t SlotRecord(uint32_t slot) { return kSlotTable + kRecord * slot; }
// XOR is its own inverse, so applying this to a hash gives the name's address back. It must stay
// in step with the HashName stub in SetUp.
inline uint32_t Hash(uint32_t name) { return name ^ kHashBit; }

using pugil::testing::Targets;

// Base of the match tests. A test fills the member variables and guest memory, calls a guest
// routine through Run, then reads the recorded calls, the messages in sent_ and the changed
// memory. The stubs consult the members when they are called, so a test may change them between
// two runs without stubbing again.
class MatchTest : public lobby_players_test_support::LobbyPlayersTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_match);
    StubLobbyPlayerList();
    // The plain zero answers go in first, so that a stub set later for the same callee, here or in
    // a derived fixture, takes its place.
    for (const uint32_t callee : kQuiet) Zero(callee);
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ kHashBit; });
    Answer(addr::GameLobby_LocalPlayerIsFirst, local_first_);
    Answer(addr::GameLobby_InLobby, in_lobby_);
    Answer(addr::SessionRef_CountPlayers, count_);
    Answer(addr::SessionRef_Forward40, forward40_);
    // Answers 1 when at least one of the asked bits is set in flags_, not just when all of them
    // are.
    Stub(addr::Lobby_TestFlagThunk, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; });
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = IsValid(b, c.r3.u32); });
    // A player must be valid as well as listed in locals_. Giving a local player a slot byte of 8
    // or more therefore also makes it non-local.
    Stub(addr::LobbyPlayer_IsLocal,
         [this](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = IsValid(b, c.r3.u32) && locals_.count(c.r3.u32); });
    Stub(addr::LobbyPlayer_Byte56,
         [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = c.r3.u32 ? vela::Load8(b, c.r3.u32 + 56) : 0; });
    Stub(addr::LobbyPlayer_Flag55,
         [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = c.r3.u32 && vela::Load8(b, c.r3.u32 + 55) ? 1 : 0; });
    // A position past the end of indexed_ answers 0, the same as a hole, so a routine can probe
    // further than the test has filled.
    Stub(addr::SessionRef_GetIndexed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == kRefA && c.r4.u32 < indexed_.size() ? indexed_[c.r4.u32] : 0;
    });
    Stub(addr::SessionRef_Lookup, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == kRefB && c.r4.u32 < listed_.size() ? listed_[c.r4.u32] : 0;
    });
    // The reverse of the position lookup. With positions {host, guest, 0, watcher} the watcher
    // gives 3. Player 0 gives -1 and not 2, because the null check comes before the hole could
    // match. The -1 is written as a signed 64-bit value to fill the whole register.
    Stub(addr::SessionRef_FindAndCall, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = std::find(indexed_.begin(), indexed_.end(), c.r4.u32);
      c.r3.s64 = c.r4.u32 == 0 || it == indexed_.end() ? -1 : int64_t(it - indexed_.begin());
    });
    Stub(addr::Lobby_SendToPlayer, [this](vela::PPCContext& c, uint8_t*) {
      // The message bytes are copied out during the call, since the buffer may be on the guest
      // stack and be reused before the test looks at it.
      sent_.push_back({addr::Lobby_SendToPlayer, c.r3.u32, Bytes(c.r4.u32, c.r5.u32), c.r6.u32, c.r7.u32});
      c.r3.u64 = send_result_;
    });
    // Without a player argument the buffer, length and flags each sit one register lower than in
    // the single-player send, and the recorded player is 0.
    Stub(addr::GameLobby_SendToMatchPlayers, [this](vela::PPCContext& c, uint8_t*) {
      sent_.push_back({addr::GameLobby_SendToMatchPlayers, 0, Bytes(c.r3.u32, c.r4.u32), c.r5.u32, c.r6.u32});
    });
    Stub(addr::Lobby_SendToRemotePlayers, [this](vela::PPCContext& c, uint8_t*) {
      sent_.push_back({addr::Lobby_SendToRemotePlayers, 0, Bytes(c.r3.u32, c.r4.u32), c.r5.u32, c.r6.u32});
      c.r3.u64 = 0;
    });
    // Neutral starting values. A derived fixture that needs others must write them after calling
    // this SetUp, as the tournament tests do with user 1.
    PutU32(kActiveUser, 0xFFFFFFFFu);
    PutU32(kModeHandler, 0);
  }

  // The slot byte at +0 must be below 8, so 0xFF marks a player as gone. The null check has to
  // come first, as the byte is read through the pointer.
  static uint64_t IsValid(const uint8_t* b, uint32_t p) { return p != 0 && vela::Load8(b, p) < 8 ? 1 : 0; }

  // A stub that answers 0.
  void Zero(uint32_t address) {
    Stub(address, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  }
  // A lobby player in slot `slot`, listed in join order, optionally local to the user `user`.
  uint32_t AddPlayer(uint32_t i, uint8_t slot, bool local = false, int32_t user = -1) {
    const uint32_t p = ListPlayer(i, slot, local, user);
    // A negative user leaves byte +53 as ListPlayer set it.
    if (user >= 0) PutU8(p + 53, uint8_t(user));
    return p;
  }

  // Drops the recorded calls and messages, resets the stack pointer, loads the arguments into r3
  // upwards and returns r3. Run(routine, {5, 6}) enters with r3 = 5 and r4 = 6. Guest memory
  // carries over from one run to the next, and argument registers that are not given are not
  // cleared. Results of an earlier run must be read before the next one.
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    ClearCalls();
    sent_.clear();
    ctx().r1.u64 = kStackTop;
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }

  // The tests read the error code from r4 of these calls.
  std::vector<StubCall> Errors() const { return CallsTo(addr::SetError); }
  // The names of the UI events posted, in order (the stubbed hashes turned back into name addresses).
  std::vector<uint32_t> Events() const {
    std::vector<uint32_t> out;
    for (const StubCall& c : CallsTo(addr::CallRegisteredHook)) out.push_back(c.r3() ^ kHashBit);
    return out;
  }

  // One message as the guest handed it over. The via field holds the address of the send routine,
  // which tells the three apart, and player is 0 for the two that address a group.
  struct Sent {
    uint32_t via, player;
    std::vector<uint8_t> bytes;
    uint32_t flag_a, flag_b;
  };

  // The callees that only record their calls and answer 0.
  static inline const uint32_t kQuiet[] = {
      addr::SetError, addr::CallRegisteredHook, addr::ScreenStack_Contains, addr::ScreenStack_Broadcast,
      addr::LobbyPlayerRef_GetName, addr::LobbyPlayerRef_GetEntry, addr::LobbyPlayerRef_GetNameOfFirst,
      addr::SessionRef_UpdateEntry, addr::SessionRef_AddPlayer, addr::SessionRef_FindPlayerEntry,
      addr::SessionRef_GetWord4, addr::SessionRef_FirstListFull, addr::PlayerSessionRef_Rearrange,
      addr::SessionRef_ListQueryA, addr::DynArray_At, addr::NetAddrRecord_Set, addr::DeferredSend_Queue,
      addr::DeferredSend_RunNext, addr::TaskList_Init, addr::Mem_Alloc, addr::Mem_Free, addr::Console_XUserSetContext,
      addr::XamUserGetSigninState, addr::Lobby_GetWord90D8, addr::Lobby_LocalUserIsFirstPlayer,
      addr::GameLobby_RemovePlayer, addr::GameLobby_LeaveSession, addr::GameLobby_ReportDeparture,
      addr::GameLobby_CheckLocalPlayerPresent, addr::GameLobby_ReportResultCode, addr::ArcadeOnlineBridge_Update,
      addr::GameLobby_StoreSideBytes, addr::GameLobby_UpdateLocalRole, addr::GameLobby_WalkSessionPlayers,
      addr::GameLobby_ApplySlotStatus, addr::SkillRating_SendAll, addr::MatchResults_Record,
      addr::GameLobby_FillSlotValues, addr::GameLobby_RefreshQosListener, addr::GameLobby_MatchOver,
      addr::StatusSend_IsDue, addr::StatsRead_StoreResult, addr::GameLobby_CheckSessionProperties,
      addr::SkillRating_Receive, addr::ListedSession_PlaceWinner, addr::TournamentStats_WriteForLocalChampion,
      addr::GameLobby_SetRuleSet, addr::ListTableA_Instance, addr::ListTableB_Instance, addr::ListTableB_Update,
      addr::ListTableA_HandleRecord, addr::EntryTable_HandleRecord, addr::ListTableB_TakeChangedFlag,
      addr::EntryTable_Instance, addr::EntryTable_Read, addr::ErrorPopup_Show, addr::ErrorPopup_Update,
      addr::NetMatch_ReceiveData, addr::ByteRing_Write, addr::Lobby_GetCapacity, addr::ListedMatch_Begin,
      addr::ListedMatch_Prepare, addr::LobbyNative_ProcessPlayers, addr::NetSockets_Startup,
      addr::NetManager_Create, addr::Lobby_SetEventHandler, addr::Lobby_Setup, addr::Lobby_SetFrameCallback,
      addr::Texture_Create, addr::Net_FrameStep, addr::Record_GetWord48, addr::Record_GetWord36,
      addr::GameLobby_PumpLobby, addr::Lobby_Service, addr::LobbyHud_Reset, addr::LobbyScreen_Refresh,
      addr::LobbyRing_At, addr::LobbyRing_PopFront, addr::Lobby_CurrentLocalPlayer, addr::Lobby_SetLocalFlag55,
      addr::StringTable_FindId, addr::StringTable_GetText, addr::Timer_Start, addr::Timer_ElapsedSeconds,
      addr::Timer_LapSeconds, addr::Lobby_GetSessionWord, addr::ArcadeRandom_Seed, addr::SoundVoice_Release,
      addr::ThreadLocal_FlagGate, addr::SceneTree_SyncWithUIThread, addr::RuleFlags_Select,
      addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine, addr::Match_PrepareRound, addr::Match_PrepareFightA,
      addr::Match_PrepareFightB, addr::SoundCmd_StartSound, addr::Task_SetContinuation, addr::NetMatch_Begin,
      addr::Lobby_PutTags32And33, addr::GameLobby_BeginOnlineFight, addr::Lobby_ResetMatchState,
  };

  // Answers of the stubs, starting at 0: not the first player, not in a lobby, no players. The
  // count is independent of indexed_, so a test that needs both must set both.
  uint32_t local_first_ = 0, in_lobby_ = 0, count_ = 0, forward40_ = 0, flags_ = 0, send_result_ = 0;
  // The index in each vector is the session position, and an entry of 0 is an empty position.
  std::vector<uint32_t> indexed_, listed_;
  std::vector<Sent> sent_;
};

}  // namespace match_test
