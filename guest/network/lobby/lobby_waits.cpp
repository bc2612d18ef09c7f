// The waits of the lobby's states for the other consoles (6, 27, 29, 30, 32), requests 17 and 18 that clear
// the session flags and queue the teardown, the profile and gamer-picture request and the all-ready test.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_waits {

// Starts, tests and ends the lobby's waits through the shared state word, deadline and arrival
// words. A start enters its state with a deadline taken from the lobby clock and clears the
// arrival words it will watch; an abort or a finish puts the state back to 0. Teardown and profile
// requests do not run here: they are only put on the request queue, in the order given.
inline constexpr uint32_t kNonceSize = 8, kAnswerRequestSize = 9, kAnswerRequestType = 12;
// Started, teardown, host lost, leaving, Live lost, joining and searching together; one of them is
// enough to make the ready test answer 0.
inline constexpr uint32_t kReadyFlags = 0x57C;

}  // namespace lobby_waits

// A result of 1 does not tell an answer from a time-out; for that, kAccepted itself has to be
// read.
PPC_FUNC(Lobby_WaitState6Done) {
  Caller call(ctx, base, addr::Lobby_WaitState6Done);
  if (lobby_state::LobbyByte(base, lobby_state::kAccepted) != 0) {
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = call(addr::Lobby_DeadlinePassed);
}

PPC_FUNC(Lobby_StartPeerAnswerWait) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_StartPeerAnswerWait);
  StackFrame<0x60> frame(ctx, base, 16);
  if (LobbyByte(base, kOpen) == 0) return;
  const uint32_t packet = frame.Local(0);
  vela::Store8(base, packet, lobby_waits::kAnswerRequestType);
  // The nonce follows the type byte without padding, so the packet is 1 + 8 = 9 bytes.
  vela::GuestCopy(base, packet + 1, GA(kSession) + kSessionNonce, lobby_waits::kNonceSize);
  call(addr::NetConnPool_SendAll, {GA(kConnectionTable), packet, lobby_waits::kAnswerRequestSize, 1});
  // Answers kept from an earlier round would otherwise count towards this one.
  ClearPeerWords(base, kAllAnswered, kAnswers);
  SetDeadlineAfter(base, kPeerWaitTimeOut);
  SetLobbyState(base, 27);
}

PPC_FUNC(Lobby_StartPlayerRecordsWait) {
  using namespace lobby_state;
  if (LobbyByte(base, kOpen) == 0) return;
  SetLobbyState(base, 30);
  SetDeadlineAfter(base, kPeerWaitTimeOut);
  SetLobbyWord(base, kPlayerRecordsIn, 0);
}

PPC_FUNC(Lobby_AbortState29) { lobby_state::EndWait(base, lobby_state::kAllAcknowledged); }

// Unlike the abort, this leaves kAllAcknowledged as it stands.
PPC_FUNC(Lobby_FinishState29) { lobby_state::SetLobbyState(base, 0); }

PPC_FUNC(Lobby_AbortState30) { lobby_state::EndWait(base, lobby_state::kPlayerRecordsIn); }

PPC_FUNC(Lobby_FinishState32) { lobby_state::SetLobbyState(base, 0); }

PPC_FUNC(Lobby_ClearSessionFlags) {
  using namespace lobby_state;
  // This must come before the loop, which clears the session bit tested here: flags 0x03 become
  // 0x0B, then 0x08 after the loop.
  if (LobbyFlagSet(base, kFlagSession)) SetLobbyWord(base, kFlags, LobbyFlags(base) | kFlagTearDown);
  SetLobbyByte(base, kMigrationByte, 0);
  SetLobbyWord(base, kQuickMatch, 0);
  for (const uint32_t bit : {kFlagHostLost, kFlagJoining, kFlagSession, kFlagHosting, kFlag512}) {
    SetLobbyWord(base, kFlags, LobbyFlags(base) & ~bit);
  }
  SetLobbyState(base, 0);
}

// Leave the session locally, delete it, close the lobby's connections, then finish the leave.
PPC_FUNC(Lobby_QueueSessionTeardown) {
  Caller call(ctx, base, addr::Lobby_QueueSessionTeardown);
  for (const uint32_t request : {12u, 14u, 15u, 19u}) call(addr::LobbyMsg_PutTag, {GA(lobby_state::kQueue), request});
}

PPC_FUNC(Lobby_PutTags32And33) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_PutTags32And33);
  StackFrame<0x60> frame(ctx, base, 16);
  if (!LobbyFlagSet(base, kFlagSession)) {
    ctx.r3.u64 = 8;
    return;
  }
  // The arguments are copied out first because the queue calls below reuse the same registers.
  const uint32_t queue = GA(kQueue), picture = ctx.r3.u32, profile = ctx.r4.u32;
  const uint8_t value = uint8_t(ctx.r5.u32);
  vela::Store32(base, frame.Local(0), profile);
  vela::Store32(base, frame.Local(4), picture);
  vela::Store8(base, frame.Local(8), value);
  call(addr::LobbyMsg_PutTag, {queue, 32});
  // Blobs are passed by guest address, hence the frame copies. Tag 32 carries one word, tag 33 a
  // word and then a byte, and a reader has to take them in that order.
  call(addr::LobbyMsg_PutBlob, {queue, frame.Local(0), 4});
  call(addr::LobbyMsg_PutTag, {queue, 33});
  call(addr::LobbyMsg_PutBlob, {queue, frame.Local(4), 4});
  call(addr::LobbyMsg_PutBlob, {queue, frame.Local(8), 1});
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_AllPlayersReady) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_AllPlayersReady);
  uint32_t ready = 1;
  if (LobbyWord(base, kReadyCheck) != 0) {
    // One player with a zero byte at +55 settles the answer; an empty list leaves it at 1.
    for (uint32_t p = call(addr::Lobby_FirstPlayer); p != 0; p = call(addr::Lobby_NextPlayer, {p})) {
      if (vela::Load8(base, p + 55) == 0) {
        ready = 0;
        break;
      }
    }
  }
  ctx.r3.u64 = LobbyFlagSet(base, lobby_waits::kReadyFlags) ? 0 : ready;
}

}  // namespace guest
