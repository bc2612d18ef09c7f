// The lobby's life cycle: its initialisation once the network layer runs, the reset of every session field,
// the close of the current lobby, the choice of the lobby's local users and current user, the routine the
// blocking wait runs, and the reset of one lobby player record.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_lifecycle {

inline constexpr uint32_t kNetContext = 0x847D2408u, kStarted = 2;
inline constexpr uint32_t kWaitRoutine = 0x847D45F4u, kListener = 0x847D49A0u;
// Lobby_Init sets these words to 0, in contrast to the listener, the current user and kNoneWord,
// where -1 stands for no value.
inline constexpr uint32_t kZeroWords[] = {0x847D4630u, 0x847D49A8u, 0x847D49A4u, 0x847D49B4u, 0x847D8D38u, 0x847D4D28u};
inline constexpr uint32_t kNoneWord = 0x847D49B8u;
inline constexpr uint32_t kConfigWords = 0x847F7E38u, kConfigTimes = 0x847F7E48u;
inline constexpr uint32_t kAchievementsKnown = 0x847D49F0u, kFriendsHandle = 0x847D49FCu, kFriendsBuffer = 0x847D4A04u;
inline constexpr uint32_t kListenerAreas = 0xEF;
inline constexpr uint32_t kTagNameRoutine = 0x847F89F8u;
inline constexpr uint32_t kBufferAddress = 0x847E4308u, kBufferSize = 0x847E430Cu, kAcceptedInvite = 0x847F6DF8u;
// Each array has room for 16 records of 1288 bytes, as their distance of 20608 bytes shows.
inline constexpr uint32_t kMessageArrays[] = {0x847E4310u, 0x847E9390u, 0x847EE410u};
inline constexpr uint32_t kMessageSize = 1288;
inline constexpr uint32_t kSearchCount = 0x847F3490u, kSearchResults = 0x847F3498u, kSearchSets = 0x847F6B98u;
inline constexpr uint32_t kSearchProperties = 0x847F5C98u;

// The address is translated here, so callers pass the plain constant and not one that has already
// been through GA.
void Zero(uint8_t* base, uint32_t address, uint32_t size) { vela::GuestFill(base, GA(address), 0, size); }

}  // namespace lobby_lifecycle

// Empties a 12-byte property set. The word at offset 4 is its pointer to the entries; the entries
// themselves are not touched, which is why Lobby_Reset zeroes them separately.
PPC_FUNC(PropertySet_Clear) {
  const uint32_t set = ctx.r3.u32;
  vela::Store8(base, set, 0);
  vela::Store32(base, set + 4, 0);
  vela::Store8(base, set + 8, 0);
}

// Empties a player record. With `keep` at 0, a record in the current user's slot also takes the
// slot away from that user's own local record; otherwise the local record stays as it is.
PPC_FUNC(LobbyPlayer_Reset) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::LobbyPlayer_Reset);
  const uint32_t record = ctx.r3.u32, keep = ctx.r4.u32;
  if (keep == 0) {
    // The slot has to be read before the record's first byte is overwritten below.
    const uint32_t slot = vela::Load8(base, record);
    if (slot <= 7 && call(addr::Lobby_IsCurrentUserSlot, {slot}) != 0) {
      const uint32_t local = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
      vela::Store8(base, local, 0xFF);
    }
  }
  // 0xFF marks a record without a slot and fails the checks for slots 0 to 7.
  vela::Store8(base, record, 0xFF);
  // The fills leave gaps: bytes 8 to 51 and 53 to 56 are cleared, but byte 52, which holds the NAT
  // type in a join request, keeps its value.
  vela::GuestFill(base, record + 8, 0, 44);
  vela::GuestFill(base, record + 53, 0, 4);
  vela::Store16(base, record + 58, 0);
  vela::GuestFill(base, record + 60, 0, 16);
}

PPC_FUNC(Lobby_SetCurrentUser) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_SetCurrentUser);
  const int32_t user = int32_t(ctx.r3.u32);
  // A negative user is ignored, so the word cannot be put back to -1 through this routine;
  // Lobby_Init writes it directly.
  if (user < 0) return;
  const int32_t current = int32_t(LobbyWord(base, kCurrentUser));
  // Voice is switched off while the word still names the old user. Choosing the same user again,
  // or the first user after -1, skips this.
  if (user != current && current >= 0) call(addr::Lobby_SetLocalVoiceActive, {0});
  SetLobbyWord(base, kCurrentUser, uint32_t(user));
}

PPC_FUNC(Lobby_SelectUser) {
  Caller call(ctx, base, addr::Lobby_SelectUser);
  const uint32_t user = ctx.r3.u32;
  // The comparison is unsigned, so a negative index is refused with 8 as well.
  if (user > 3) {
    ctx.r3.u64 = 8;
    return;
  }
  call(addr::Lobby_SetCurrentUser, {user});
  ctx.r3.u64 = 0;
}

// Neither Lobby_Init nor Lobby_Reset writes this word in its own body, so a routine set before
// them stays in place.
PPC_FUNC(Lobby_SetWaitCallback) { lobby_state::SetLobbyWord(base, lobby_lifecycle::kWaitRoutine, ctx.r3.u32); }

// Accepts the pairs (0, 0) and (1, 1) and turns other pairs into (1, 1). The result is 1 when the
// request was changed: (2, 2) and (0, 1) both become (1, 1), while (0, 0) passes with result 0.
PPC_FUNC(Lobby_ConfigureUsers) {
  Caller call(ctx, base, addr::Lobby_ConfigureUsers);
  uint32_t required = ctx.r3.u32, second = ctx.r4.u32;
  const uint32_t live = ctx.r5.u32;
  uint32_t changed = 0;
  if (required > 1 || required != second) {
    required = second = 1;
    changed = 1;
  }
  call(addr::LocalUsers_Configure, {required, second, live, second});
  ctx.r3.u64 = changed;
}

PPC_FUNC(Lobby_Reset) {
  using namespace lobby_state;
  using namespace lobby_lifecycle;
  Caller call(ctx, base, addr::Lobby_Reset);
  // The low twelve bits are cleared and the rest kept, so the 0x1000 flag that Lobby_Init sets
  // just before calling this survives.
  SetLobbyWord(base, kFlags, LobbyFlags(base) & ~0xFFFu);
  SetLobbyWord(base, kPayloadRoutine, 0);
  call(addr::PlayerList_Reset, {GA(kSession)});
  // The block behind this address is released in Lobby_Close, not here.
  SetLobbyWord(base, kBufferAddress, 0);
  SetLobbyWord(base, kBufferSize, 0);
  // Records 0 to 7 of each array are marked unused with -1. For a joiner, Lobby_OnClientPoolEvent
  // sets up a peer's records, up to number 15, when it connects.
  for (uint32_t k = 0; k < 8; ++k) {
    for (uint32_t a = 0; a < 3; ++a) {
      const uint32_t record = GA(kMessageArrays[a]) + kMessageSize * k;
      vela::Store32(base, record, uint32_t(-1));
      vela::Store32(base, record + 4, a < 2 ? 1 : 0);
      vela::StoreFloat(base, record + 8, LobbyFloat(base, kClock));
      vela::GuestFill(base, record + 16, 0, 631);
      vela::Store32(base, record + 648, 0);
      vela::Store32(base, record + 12, 0);
      vela::Store32(base, record + 1284, 0);
    }
  }
  Zero(base, 0x847F6C60u, 384);
  call(addr::PropertySet_Clear, {GA(0x847F6DE0u)});
  SetLobbyWord(base, kSearchCount, 0);
  // There are ten search results of 912 bytes, each with a 12-byte property set. Their entries
  // take 384 bytes per result, the 3840 bytes zeroed after the loop.
  for (uint32_t i = 0; i < 10; ++i) {
    call(addr::PlayerList_Reset, {GA(kSearchResults) + 912 * i});
    call(addr::PropertySet_Clear, {GA(kSearchSets) + 12 * i});
  }
  Zero(base, kSearchProperties, 3840);
  const uint32_t local = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
  // Lobby_Init calls this with the current user at -1, so a missing local record is skipped.
  if (local != 0) call(addr::LobbyPlayer_Reset, {local, 0});
  SetLobbyWord(base, 0x847F7264u, 0);
  SetLobbyFloat(base, kQuickDeadline, LobbyFloat(base, kZero));
  Zero(base, 0x847F7268u, 32);
  for (const uint32_t byte : {kSessionReady, kMigrationByte, kAccepted}) SetLobbyByte(base, byte, 0);
  // This is the buffer for early game packets. Its fill count at 0x847F7BEC is in the list below,
  // and the two must be reset together.
  Zero(base, 0x847F73EBu, 2048);
  for (const uint32_t word : {0x847F7BECu, 0x847F6DF0u, 0x847F6DECu, 0x847F6DF4u}) SetLobbyWord(base, word, 0);
  Zero(base, 0x847F6E04u, 60);
  Zero(base, 0x847F6E40u, 15 * 8);
  // The word at 0x847F6EB8 is the lookup pointer that Lobby_OnHostDataLookup tests; 0 means that
  // there is none.
  for (const uint32_t word : {0x847F6EBCu, 0x847F6EB8u, 0x847F6EC0u, 0x847F6EC4u}) SetLobbyWord(base, word, 0);
  Zero(base, 0x847F6EC8u, 384);
  call(addr::PropertySet_Clear, {GA(0x847F7048u)});
  for (const uint32_t word : {0x847F7060u, 0x847F7058u, 0x847F705Cu}) SetLobbyWord(base, word, 0);
  Zero(base, 0x847F7064u, 32);
  SetLobbyWord(base, 0x847F7084u, 0);
  Zero(base, 0x847F7088u, 32);
  SetLobbyWord(base, 0x847F70A8u, 0);
  SetLobbyWord(base, 0x847F70ACu, 0);
  Zero(base, 0x847F70B0u, 384);
  call(addr::PropertySet_Clear, {GA(0x847F7230u)});
  Zero(base, 0x847F723Cu, 32);
  SetLobbyWord(base, 0x847F725Cu, 0);
  SetLobbyWord(base, 0x847F7260u, 0);
  // Clears the 60 bytes of migration info, and then the 288 bytes of peer addresses (8 * 36).
  Zero(base, 0x847F728Cu, 60);
  Zero(base, 0x847F72C9u, 288);
}

// Prepares the lobby once and returns 0, or 2 if the network context is missing or not started, or
// 8 if the notification listener cannot be created. On these failures kInitialised is not set and
// Lobby_Reset has not run.
PPC_FUNC(Lobby_Init) {
  using namespace lobby_state;
  using namespace lobby_lifecycle;
  Caller call(ctx, base, addr::Lobby_Init);
  // The nine arguments are taken from the registers before the calls below can overwrite them.
  const uint32_t words[] = {ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32};
  const double times[] = {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64, ctx.f5.f64};
  const uint32_t context = LobbyWord(base, kNetContext);
  if (context == 0 || vela::Load32(base, context + 172) != kStarted) {
    ctx.r3.u64 = 2;
    return;
  }
  // The clock is zeroed ahead of Lobby_Reset, which stamps the message records with it.
  SetLobbyFloat(base, kClock, LobbyFloat(base, kZero));
  SetLobbyWord(base, kListener, uint32_t(-1));
  for (const uint32_t word : kZeroWords) SetLobbyWord(base, word, 0);
  SetLobbyWord(base, kCurrentUser, uint32_t(-1));
  SetLobbyWord(base, kNoneWord, uint32_t(-1));
  for (uint32_t i = 0; i < 4; ++i) SetLobbyWord(base, kConfigWords + 4 * i, words[i]);
  // The times arrive as doubles and are stored as 32-bit floats. The fifth is the waiting time for
  // the player list.
  for (uint32_t i = 0; i < 5; ++i) SetLobbyFloat(base, kConfigTimes + 4 * i, float(times[i]));
  Zero(base, kAchievementsKnown, 4);
  SetLobbyWord(base, kFriendsHandle, uint32_t(-1));
  SetLobbyWord(base, kFriendsBuffer, 0);
  const uint32_t listener = call(addr::Console_XNotifyCreateListener, {kListenerAreas});
  SetLobbyWord(base, kListener, listener);
  if (listener == 0 || listener == uint32_t(-1)) {
    ctx.r3.u64 = 8;
    return;
  }
  call(addr::Lobby_SetFlag, {0x1000});
  SetLobbyByte(base, kInitialised, 1);
  SetLobbyWord(base, kRequest + kReqCallback, GACode(addr::Lobby_NetLogCallback));
  SetLobbyWord(base, kTagNameRoutine, GACode(addr::LobbyRequest_Name));
  call(addr::Lobby_Reset);
  SetLobbyByte(base, kFirstStep, 0);
  SetLobbyByte(base, kOpen, 0);
  SetLobbyByte(base, kStatsEnabled, 0);
  for (const uint32_t word : {kAcceptedInvite, kBufferAddress, kBufferSize}) SetLobbyWord(base, word, 0);
  ctx.r3.u64 = 0;
}

// Closes an open lobby and returns 0, or returns 5 if none is open.
PPC_FUNC(Lobby_Close) {
  using namespace lobby_state;
  using namespace lobby_lifecycle;
  Caller call(ctx, base, addr::Lobby_Close);
  if (LobbyByte(base, kOpen) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  if (LobbyFlagSet(base, kFlagSession)) {
    // Event 7 goes out just for a started session and comes before event 2. Both are posted while
    // the flags are still set.
    if (LobbyFlagSet(base, kFlagStarted)) call(addr::Lobby_PostEvent, {7, 0});
    call(addr::Lobby_PostEvent, {2, 0});
  }
  // The whole word is cleared, including the 0x1000 bit that Lobby_Reset keeps.
  SetLobbyWord(base, kFlags, 0);
  call(addr::PlayerList_Reset, {GA(kSession)});
  call(addr::NetHost_Close, {GA(kConnectionTable)});
  call(addr::Console_free, {LobbyWord(base, kBufferAddress)});
  // The block is gone after the free, so its address and size are cleared to leave no stale
  // pointer.
  SetLobbyWord(base, kBufferAddress, 0);
  SetLobbyWord(base, kBufferSize, 0);
  SetLobbyByte(base, kOpen, 0);
  ctx.r3.u64 = 0;
}

}  // namespace guest
