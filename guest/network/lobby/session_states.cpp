// The console session's creation (request 2) and the completions that take a console into the session and
// through a match: the local join, the connections to the session's players, the start, the end and the
// arbitration registration.
#include <algorithm>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_calls.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_session_states {

// The player limit caps both the pending list walk and the start packet, whose largest size is 2 +
// 8 * 80 = 642 bytes.
inline constexpr uint32_t kRecordSize = 80, kMostPlayers = 8;
inline constexpr uint32_t kContextGameMode = 0x800B, kContextGameType = 0x800A;
inline constexpr uint32_t kPropertySet = 0x847F6DE0u, kPendingCount = 0x847F7264u, kPendingPlayers = 0x847F7268u;
inline constexpr uint32_t kEarlyBuffer = 0x847F73EBu, kEarlyUsed = 0x847F7BECu;
// The ranked and standard sets differ only in bit 0x10; with the host bit they become 0x3F and
// 0x2F.
inline constexpr uint32_t kFlagsRanked = 0x3E, kFlagsStandard = 0x2E, kFlagHost = 0x01, kFlagsThirdKind = 0x706,
                          kNoJoinInProgress = 0x400;
inline constexpr uint32_t kRankedDenied = 0x8015B106u, kUnspecified = 0x80004005u;


}  // namespace lobby_session_states

PPC_FUNC(Lobby_CmdCreateSession) {
  using namespace lobby_state;
  using namespace lobby_session_states;
  Caller call(ctx, base, addr::Lobby_CmdCreateSession);
  // An existing session ends the request here without touching the lobby state.
  if (LobbyFlagSet(base, kFlagSession)) return;
  const uint32_t session = GA(kSession), user = LobbyWord(base, kCurrentUser);
  // Each failure after this point abandons the join with code 21 and returns the lobby to state 0,
  // so no request is left pending.
  const auto fail = [&]() {
    lobby_calls::AbandonJoin(call, base, 21);
    SetLobbyState(base, 0);
  };
  const uint32_t record = call(addr::LocalUser_GetRecord, {user});
  if (record == 0) {
    fail();
    return;
  }
  // The contexts and properties are set on the user before XSessionCreate, which takes the
  // session's game mode and game type from them.
  call(addr::Sdk_SetUserContext, {user, kContextGameMode, vela::Load32(base, session + 220)});
  call(addr::Sdk_SetUserContext, {user, kContextGameType, vela::Load32(base, session + 224)});
  const uint32_t set = GA(kPropertySet);
  // The set holds its entry count in the byte at +8 and a pointer to 24-byte entries at +4, so
  // entry 2 lies 48 bytes in.
  for (uint32_t i = 0; i < vela::Load8(base, set + 8); ++i) {
    call(addr::Live_SetUserProperty, {user, vela::Load32(base, set + 4) + 24 * i});
  }
  // Game type 0 is ranked. It is the same word that was just published as the game type context.
  const bool ranked = vela::Load32(base, session + 224) == 0;
  uint32_t flags;
  switch (vela::Load32(base, session + kSessionRole)) {
    case 0:
      // The creating side names the session and gives it an id from the local user's record.
      call(addr::LobbySession_SetName, {session, record + 60});
      call(addr::LobbySession_SetId, {session, vela::Load64(base, record + 8)});
      flags = kFlagHost | (ranked ? kFlagsRanked : kFlagsStandard);
      break;
    case 1:
      // A joining console keeps the flags already stored in the session but drops the host bit:
      // 0x2F becomes 0x2E for a standard game.
      flags = (vela::Load32(base, session + 8) & ~kFlagHost) | (ranked ? kFlagsRanked : kFlagsStandard);
      break;
    case 2:
      // This role uses a fixed set, whatever the game type; it already contains the 0x400 bit.
      flags = kFlagsThirdKind;
      break;
    default:
      fail();
      return;
  }
  vela::Store32(base, session + 8, flags);
  // When the word at +16 is zero the hosting flag is dropped and 0x400 is added, so 0x2F becomes
  // 0x42F. The result must be stored, because the create call reads its flags back from session +
  // 8.
  if (vela::Load32(base, session + 16) == 0) {
    lobby_state::ClearLobbyFlags(base, kFlagHosting);
    vela::Store32(base, session + 8, flags | kNoJoinInProgress);
  }
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  // The call is overlapped, so pending is the only result taken as success; any other result, even
  // 0, goes to the failure path. The session handle is written to the first word of the session.
  if (call(addr::Console_XSessionCreate,
           {vela::Load32(base, session + 8), user, vela::Load32(base, session + 80), vela::Load32(base, session + 84),
            session + kSessionNonce, session + kSessionInfo, overlapped, session}) == kIoPending) {
    SetLobbyState(base, 2);
    return;
  }
  fail();
}

PPC_FUNC(Lobby_OnLocalJoinDone) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnLocalJoinDone);
  // The state returns to 0 on both outcomes; an extended error also abandons the join.
  SetLobbyState(base, 0);
  if (LobbyWord(base, kExtendedError) != 0) lobby_calls::AbandonJoin(call, base, 21);
}

// Every listed player that is still a player has a connected slot, or the deadline passed.
PPC_FUNC(Lobby_PendingPeersConnected) {
  using namespace lobby_state;
  using namespace lobby_session_states;
  Caller call(ctx, base, addr::Lobby_PendingPeersConnected);
  bool all = true;
  // The count is capped at 8 before the list is indexed. An empty list leaves the answer at 1.
  for (uint32_t i = 0; i < std::min(LobbyWord(base, kPendingCount), kMostPlayers); ++i) {
    const uint32_t player = LobbyWord(base, kPendingPlayers + 4 * i);
    // A player that is no longer valid is skipped, so someone who left does not hold up the wait.
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0) continue;
    const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {player});
    if (slot == 0 || vela::Load32(base, slot + kSlotState) != kSlotConnected) {
      all = false;
      break;
    }
  }
  // The deadline is asked only when someone is still missing. A 1 therefore does not tell success
  // from timeout, which is why Lobby_OnPeersConnected and Lobby_OnPeersWaitDone ask for the
  // deadline themselves.
  ctx.r3.u64 = all ? 1 : (call(addr::Lobby_DeadlinePassed) != 0 ? 1 : 0);
}

PPC_FUNC(Lobby_OnPeersConnected) {
  using namespace lobby_state;
  using namespace lobby_session_states;
  Caller call(ctx, base, addr::Lobby_OnPeersConnected);
  StackFrame<0x60> frame(ctx, base, 176);
  SetLobbyState(base, 0);
  if (call(addr::Lobby_DeadlinePassed) != 0) {
    lobby_calls::AbandonJoin(call, base, 22);
    return;
  }
  // The 176-byte frame is split into 128 bytes for the description and 48 for the 38-byte talker
  // packet.
  const uint32_t description = frame.Local(0), talkers = frame.Local(128);
  call(addr::Lobby_DescribeSearchResult, {GA(kSession), description});
  lobby_state::ClearLobbyFlags(base, kFlagJoining);
  call(addr::Lobby_PostEvent, {1, description});
  SetLobbyByte(base, kSessionReady, 1);
  // Event 3 is posted for each player after event 1 and before the early payload is delivered. The
  // walk ends at the first player that is not valid.
  for (uint32_t p = call(addr::Lobby_FirstPlayer); call(addr::LobbyPlayer_IsValid, {p}) != 0;
       p = call(addr::Lobby_NextPlayer, {p})) {
    call(addr::Lobby_PostEvent, {3, p});
  }
  call(addr::Lobby_DeliverGamePayload, {GA(kEarlyBuffer), LobbyWord(base, kEarlyUsed)});
  // Resetting the used count keeps the same early bytes from being delivered again.
  SetLobbyWord(base, kEarlyUsed, 0);
  if (vela::Load32(base, GA(kSession) + 12) != 0) {
    // Byte 0 holds the message tag, and the two outputs of Lobby_ListLocalXuids start at 1 and 33.
    // The fill makes whatever that call leaves unwritten go out as zero instead of old stack
    // contents.
    vela::GuestFill(base, talkers, 0, 38);
    vela::Store8(base, talkers, 17);
    call(addr::Lobby_ListLocalXuids, {talkers + 1, talkers + 33, 0});
    call(addr::NetConnPool_SendAll, {GA(kConnectionTable), talkers, 38, 1});
  }
}

PPC_FUNC(Lobby_OnPeersWaitDone) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnPeersWaitDone);
  // After a timeout the session is left with an error; the state returns to 0 either way.
  if (call(addr::Lobby_DeadlinePassed) != 0) call(addr::Lobby_LeaveOnError, {S(-2000)});
  SetLobbyState(base, 0);
}

PPC_FUNC(Lobby_OnSessionStarted) {
  using namespace lobby_state;
  using namespace lobby_session_states;
  Caller call(ctx, base, addr::Lobby_OnSessionStarted);
  // The frame holds the largest packet, 2 + 640 bytes, and 14 more round it up to 656, a multiple
  // of 16.
  StackFrame<0x60> frame(ctx, base, 2 + kMostPlayers * kRecordSize + 14);
  // The started flag is set before the error check, so it is also set when the start failed.
  lobby_state::SetLobbyFlags(base, kFlagStarted);
  const uint32_t session = GA(kSession);
  if (LobbyWord(base, kExtendedError) != 0) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
  } else if (vela::Load32(base, session + kSessionRole) == 0) {
    const uint32_t packet = frame.Local(0);
    vela::Store8(base, packet, 8);
    vela::Store8(base, packet + 1, uint8_t(vela::Load32(base, session + kSessionCount)));
    uint32_t n = 0;
    uint32_t p = call(addr::PlayerList_First, {session});
    // A host without any listed player has nothing to announce and leaves with an error.
    if (p == 0) {
      call(addr::Lobby_LeaveOnError, {S(-2000)});
    } else {
      for (; p != 0 && n < kMostPlayers; p = call(addr::PlayerList_Next, {session, p})) {
        // Records follow the two header bytes, at +2, +82, +162 and so on. Each is copied before
        // byte 55 of the live record is cleared, so the packet carries the value from before the
        // clearing.
        vela::GuestCopy(base, packet + 2 + kRecordSize * n++, p, kRecordSize);
        vela::Store8(base, p + 55, 0);
      }
      // The length covers only the records copied: three players make 2 + 240 = 242 bytes.
      call(addr::NetConnPool_SendAll, {GA(kConnectionTable), packet, 2 + kRecordSize * n, 1});
      call(addr::Lobby_PostEvent, {6, 0});
    }
  }
  SetLobbyState(base, 0);
}

PPC_FUNC(Lobby_OnSessionEnded) {
  using namespace lobby_state;
  using namespace lobby_session_states;
  Caller call(ctx, base, addr::Lobby_OnSessionEnded);
  StackFrame<0x60> frame(ctx, base, 16);
  SetLobbyState(base, 0);
  lobby_state::ClearLobbyFlags(base, kFlagStarted);
  lobby_state::SetLobbyFlags(base, kFlagHosting | kFlag512);
  const uint32_t session = GA(kSession);
  // The word is replaced by the CRC of its own four bytes. Consoles that held the same value
  // before the match ended therefore reach the same new value without exchanging it.
  vela::GuestCopy(base, frame.Local(0), session + kSessionWord, 4);
  vela::Store32(base, session + kSessionWord, call(addr::Crc32, {0, frame.Local(0), 4}));
  // Event 7 goes out before the error is examined, so it is posted for a failed end as well.
  call(addr::Lobby_PostEvent, {7, 0});
  const uint32_t error = LobbyWord(base, kExtendedError);
  // An error counts only if the session handle is not -1, the code is not the unspecified one, and
  // bits 8 to 23 are not 0x15B0. So 0x8015B012 is ignored, while 0x8015B106 yields 0x15B1 and
  // counts.
  const bool failed = vela::Load32(base, session) != uint32_t(-1) && error != 0 && error != kUnspecified &&
                      ((error >> 8) & 0xFFFF) != 0x15B0;
  if (failed) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
  } else if (!LobbyFlagSet(base, kFlagLeaving)) {
    call(addr::Lobby_UpdateQosListen, {0});
  }
}

// On the host only arbitrated players stay; a joined console acknowledges to the host and waits.
PPC_FUNC(Lobby_OnArbitrationDone) {
  using namespace lobby_state;
  using namespace lobby_session_states;
  Caller call(ctx, base, addr::Lobby_OnArbitrationDone);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t error = LobbyWord(base, kExtendedError), session = GA(kSession);
  const uint32_t results = LobbyWord(base, kArbitrationResults);
  const uint32_t role = vela::Load32(base, session + kSessionRole);
  if (error != 0) {
    // Only this error leaves the session; others go straight to the cleanup at the end.
    if (error == kRankedDenied) call(addr::Lobby_LeaveOnError, {S(-2000)});
  } else if (role == 0) {
    // The results start with the number of registrants, then a pointer to their 24-byte entries.
    const uint32_t registrants = vela::Load32(base, results), entries = vela::Load32(base, results + 4);
    uint32_t p = call(addr::PlayerList_First, {session});
    while (p != 0) {
      // The next player is fetched first, because dropping p may take it out of the list being
      // walked.
      const uint32_t next = call(addr::PlayerList_Next, {session, p});
      const uint64_t id = vela::Load64(base, p + 8);
      bool listed = false;
      for (uint32_t r = 0; r < registrants && !listed; ++r) {
        const uint32_t entry = entries + 24 * r;
        // Each registrant has its user count at +12 and a pointer to 8-byte ids at +16. Both loops
        // stop at the first id that matches the player.
        const uint32_t users = vela::Load32(base, entry + 12), ids = vela::Load32(base, entry + 16);
        for (uint32_t u = 0; u < users && !listed; ++u) listed = vela::Load64(base, ids + 8 * u) == id;
      }
      if (!listed) call(addr::Lobby_DropPlayer, {p, 1});
      p = next;
    }
  } else if (role == 1) {
    const uint32_t host = call(addr::PlayerList_First, {session});
    // The first listed player is taken as the host, and its leading byte must be 0 to 7; otherwise
    // the session is left.
    if (host == 0 || vela::Load8(base, host) > 7) {
      call(addr::Lobby_LeaveOnError, {S(-2000)});
    } else {
      const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {host});
      if (slot != 0) {
        // The acknowledgement is two bytes, 13 and then 1. It is sent only when the host has a
        // slot.
        vela::Store8(base, frame.Local(0), 13);
        vela::Store8(base, frame.Local(1), 1);
        call(addr::NetHostSlot_Send, {slot, frame.Local(0), 2, 1});
        call(addr::LobbyMsg_PutTag, {GA(kQueue), 30});
      }
    }
  }
  // The results are released on every path, including the error paths, and the stored pointer is
  // zeroed below so that the freed block is not used again.
  call(addr::Console_free, {results});
  SetLobbyState(base, 0);
  SetLobbyWord(base, kArbitrationResults, 0);
}

}  // namespace guest
