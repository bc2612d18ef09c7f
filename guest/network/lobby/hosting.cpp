// Starting a match: the creation of the lobby's own session from the game's settings record, the quick-match
// search the lobby repeats until it finds a session or its time runs out, and the host's set-up once its
// session exists; with the reset of a session player list.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_hosting {

inline constexpr uint32_t kMultiplayerPrivilege = 254;
// One mask for the test and for the run that follows, so the lobby is run until the same flags are
// clear.
inline constexpr uint32_t kRestFlags = lobby_state::kFlagSession | lobby_state::kFlagTearDown | lobby_state::kFlagLeaving;
inline constexpr uint32_t kOverFull = 0x847E4304u;
inline constexpr uint32_t kPropertyList = 0x847F6DE0u, kPropertyEntries = 0x847F6C60u;
inline constexpr uint32_t kSearchEntries = 0x847F6EC8u;
inline constexpr uint32_t kAcceptedInvite = 0x847F6DF8u, kInvitedUser = 0x847F6E00u;
inline constexpr uint32_t kNetContext = 0x847D2408u, kTitleAddress = 384;
// Session record fields set from the settings record.
inline constexpr uint32_t kWord12 = 12, kWord16 = 16, kWord20 = 20, kPublic = 80, kPrivate = 84, kCleared = 88,
                          kPropertyWord = 96, kMode = 220, kType = 224;


// A lobby not open answers 5; one in a session or leaving is run until it rests, 5 when it does not.
uint32_t BringToRest(Caller& call, const uint8_t* base) {
  using namespace lobby_state;
  if (LobbyByte(base, kOpen) == 0) return 5;
  if (LobbyFlagSet(base, kRestFlags) && call(addr::Lobby_RunUntilFlagsClear, {kRestFlags}) != 0) return 5;
  return 0;
}

}  // namespace lobby_hosting

// Puts a session record into its empty form. Callers fill in their own fields afterwards, as
// anything stored earlier may be lost.
PPC_FUNC(PlayerList_Reset) {
  Caller call(ctx, base, addr::PlayerList_Reset);
  const uint32_t list = ctx.r3.u32;
  vela::Store32(base, list + 4, 2);
  for (const uint32_t word : {8u, 12u, 16u, 20u, 60u, 96u, 904u}) vela::Store32(base, list + word, 0);
  // Each 64-bit store clears two words: the one at 80 takes both slot counts, public at 80 and
  // private at 84.
  for (const uint32_t pair : {64u, 72u, 80u, 88u}) vela::Store64(base, list + pair, 0);
  // Eight players. Their 80-byte records run from 264 to 903, right up to the word at 904; the
  // words per player lie at 28 to 59 and at 228 to 259.
  for (uint32_t i = 0; i < 8; ++i) {
    call(addr::LobbyPlayer_Reset, {list + 264 + 80 * i, 0});
    vela::Store32(base, list + 228 + 4 * i, uint32_t(-1));
    vela::Store32(base, list + 28 + 4 * i, 0);
  }
  // The -1 in the first word is what Lobby_StepStateMachine reads as having no session.
  vela::Store32(base, list, uint32_t(-1));
  vela::Store64(base, list + 104, 0);
  vela::Store32(base, list + 220, uint32_t(-1));
  vela::Store32(base, list + 224, uint32_t(-1));
  vela::Store32(base, list + 216, 0);
}

// Answers 5 when the lobby is closed or does not come to rest, 4 without the multiplayer
// privilege, and 0 once the creation is queued. The session itself is created later by request 2.
PPC_FUNC(Lobby_CreateSession) {
  using namespace lobby_state;
  using namespace lobby_hosting;
  Caller call(ctx, base, addr::Lobby_CreateSession);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t settings = ctx.r3.u32;
  if (const uint32_t rest = BringToRest(call, base); rest != 0) {
    ctx.r3.u64 = rest;
    return;
  }
  SetLobbyWord(base, kOverFull, 0);
  uint32_t private_flag = 0;
  // Adds a slot for the local user, public if the game asked for public slots, otherwise private.
  // Public 3, private 0 becomes 4 and 0 with flag 0; public 0, private 3 becomes 0 and 4 with flag
  // 1. The new counts go into the caller's record and are read from there below.
  if (vela::Load32(base, settings) != 0) {
    vela::Store32(base, settings, vela::Load32(base, settings) + 1);
  } else {
    vela::Store32(base, settings + 4, vela::Load32(base, settings + 4) + 1);
    private_flag = 1;
  }
  // Checked before the session record is touched, so a refusal leaves that record as it was.
  if (call(addr::Lobby_CheckPrivilege, {LobbyWord(base, kCurrentUser), kMultiplayerPrivilege}) == 0) {
    ctx.r3.u64 = 4;
    return;
  }
  const uint32_t session = GA(kSession);
  call(addr::PlayerList_Reset, {session});
  vela::Store32(base, session + kCleared, 0);
  vela::Store32(base, session + kCleared + 4, 0);
  // The game's word at 32 decides: 0 gives role 2, anything else role 0. Role 1 is left to the two
  // join operations.
  vela::Store32(base, session + kSessionRole, vela::Load32(base, settings + 32) == 0 ? 2 : 0);
  vela::Store32(base, session + kPublic, vela::Load32(base, settings));
  vela::Store32(base, session + kPrivate, vela::Load32(base, settings + 4));
  vela::Store32(base, session + kMode, vela::Load32(base, settings + 8));
  vela::Store32(base, session + kType, call(addr::Lobby_IsNotOne, {vela::Load32(base, settings + 12)}));
  vela::Store32(base, session + kWord12, vela::Load32(base, settings + 28));
  vela::Store32(base, session + kWord16, vela::Load32(base, settings + 36));
  vela::Store32(base, session + kWord20, vela::Load32(base, settings + 40));
  // The properties are copied into the lobby's own list, up to which Lobby_SetUpHost later points
  // the session record.
  call(addr::PropertyList_Copy, {GA(kPropertyList), GA(kPropertyEntries), 16, settings + 16});
  SetLobbyWord(base, kAcceptedInvite, 0);
  SetLobbyWord(base, kInvitedUser, uint32_t(-1));
  const uint32_t record = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
  if (record != 0) vela::Store8(base, record + 54, uint8_t(private_flag));
  SetLobbyWord(base, kFlags, LobbyFlags(base) | kFlagJoining);
  const uint32_t queue = GA(kQueue), blob = frame.Local(0);
  // The same sequence as QueueJoin without the probe: create the session, then join the local
  // user, whose slot flag follows as the blob of tag 4.
  call(addr::LobbyMsg_PutTag, {queue, 2});
  call(addr::LobbyMsg_PutTag, {queue, 4});
  vela::Store32(base, blob, private_flag);
  call(addr::LobbyMsg_PutBlob, {queue, blob, 4});
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_StartSearch) {
  using namespace lobby_state;
  using namespace lobby_hosting;
  Caller call(ctx, base, addr::Lobby_StartSearch);
  // The arguments are saved before BringToRest, whose guest calls use the same registers.
  const uint32_t mode = ctx.r3.u32, type = ctx.r4.u32, properties = ctx.r5.u32;
  const double time = ctx.f1.f64;
  if (const uint32_t rest = BringToRest(call, base); rest != 0) {
    ctx.r3.u64 = rest;
    return;
  }
  if (properties == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  // The deadline is a point on the lobby's clock, not a duration: with the clock at 120 and a time
  // of 30 it is 150.
  SetLobbyFloat(base, kQuickDeadline, float(double(LobbyFloat(base, kClock)) + time));
  // List, mode and type are kept in lobby memory because the search may be repeated after this
  // call has returned.
  call(addr::PropertyList_Copy, {GA(kQuickSearchList), GA(kSearchEntries), 16, properties});
  SetLobbyWord(base, kQuickSearchA, mode);
  SetLobbyWord(base, kQuickSearchB, type);
  const uint32_t queued = call(addr::Lobby_SearchSessions, {mode, type, GA(kQuickSearchList)});
  // Quick-match mode begins only if the first search was queued. Otherwise the joining flag is
  // cleared and the search's own code is the answer.
  if (queued == 0) {
    SetLobbyWord(base, kQuickMatch, 1);
  } else {
    lobby_state::ClearLobbyFlags(base, kFlagJoining);
  }
  ctx.r3.u64 = queued;
}

// Prepares the connection table first, then enters the local user as the first player. Without a
// local user record the session is given up.
PPC_FUNC(Lobby_SetUpHost) {
  using namespace lobby_state;
  using namespace lobby_hosting;
  Caller call(ctx, base, addr::Lobby_SetUpHost);
  StackFrame<0x60> frame(ctx, base, 128);
  const uint32_t session = GA(kSession), pool = GA(kConnectionTable);
  const int32_t slots = int32_t(vela::Load32(base, session + kPublic) + vela::Load32(base, session + kPrivate));
  // The host needs no connection to itself: 4 slots in all, public and private together, make 3
  // connections.
  call(addr::NetHost_SetSlotCount, {pool, S(slots - 1)});
  call(addr::NetHost_SetEventHandler, {pool, GACode(addr::Lobby_OnConnectionEvent), 0});
  call(addr::NetHost_SetOtherHandler, {pool, GACode(addr::Lobby_HandlePacket), 0});
  vela::Store32(base, session + kSessionWord, call(addr::Random_Next));
  vela::Store32(base, session + kPropertyWord, GA(kPropertyList));
  const uint32_t description = frame.Local(0);
  // Built before the name, id and host slot are stored further down, so the description does not
  // draw on those new values.
  call(addr::Lobby_DescribeSearchResult, {session, description});
  // Cleared before the record is looked up, so the failure path also ends the joining.
  lobby_state::ClearLobbyFlags(base, kFlagJoining);
  const uint32_t record = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
  if (record == 0) {
    call(addr::Lobby_PostEvent, {21, 0});
    call(addr::Lobby_LeaveOrClear);
    return;
  }
  call(addr::Lobby_PostEvent, {1, description});
  SetLobbyByte(base, kSessionReady, 1);
  call(addr::LobbySession_SetName, {session, record + 60});
  call(addr::LobbySession_SetId, {session, vela::Load64(base, record + 8)});
  // No host slot until Lobby_AddPlayer returns one.
  vela::Store32(base, session + kSessionHostSlot, uint32_t(-1));
  // 0xFF marks the record as having no player number yet. The address (bytes 16 to 51) and the NAT
  // type (byte 52) must be in place before the record is passed to Lobby_AddPlayer.
  vela::Store8(base, record, 0xFF);
  vela::GuestCopy(base, record + 16, LobbyWord(base, kNetContext) + kTitleAddress, 36);
  vela::Store8(base, record + 52, uint8_t(call(addr::Console_NatTypeQuery)));
  vela::Store32(base, session + kSessionHostSlot, call(addr::Lobby_AddPlayer, {record, S(-1)}));
  // Comes last, when the host is already in the player list.
  call(addr::Lobby_UpdateQosListen, {0, 0});
}

}  // namespace guest
