// The console's user services as the lobby follows them: local users signing in and out (told to the other
// consoles), the Live connection status as the lobby's error codes, the gamer card and the player review,
// user properties, the accepted invite, the mute lists sent to the other consoles, the voice questions about a
// lobby player, and the local users' ids and slot.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace live_users {

inline constexpr uint32_t kLiveStatus = 0x847D49A4u;
inline constexpr uint32_t kCurrentUser = 0x847D49ACu;
inline constexpr uint32_t kAchievementsKnown = 0x847D49F0u;  // + user
inline constexpr uint32_t kPresentMask = 0x847F8B4Cu, kLiveMask = 0x847F8B54u;
inline constexpr uint32_t kVoiceSwitch = 0x847D8D5Cu;
inline constexpr uint32_t kLobbySessionId = 0x847D8DCCu;  // the lobby list's session id (8 bytes)
inline constexpr uint32_t kInvitePending = 0x847F6DF8u, kInviteFromGame = 0x847F6DFCu, kInviteUser = 0x847F6E00u,
                          kInviteSession = 0x847F6E04u;
inline constexpr uint32_t kConnectionTable = 0x847D90E0u;
inline constexpr uint32_t kChannel = 0x847D4D30u;  // the lobby's request queue
inline constexpr uint32_t kUsers = 4;
inline constexpr uint32_t kFlagSession = 0x01, kFlagLiveLost = 0x40;
inline constexpr uint32_t kReadAchievements = 22, kEventLiveLost = 28, kEventOwnInvite = 14;
inline constexpr uint32_t kGuestAccount = 0x2;
// Talker packet (16) and mute-list packet (18).
inline constexpr uint32_t kTalkerPacket = 16, kTalkerPacketSize = 38, kMutePacket = 18, kMutePacketSize = 294;
inline constexpr uint32_t kMutedRoom = 8;
inline constexpr uint32_t kInviteSize = 84, kSessionInfoSize = 60;

inline uint32_t Word(const uint8_t* base, uint32_t a) { return vela::Load32(base, GA(a)); }
inline int32_t CurrentUser(const uint8_t* base) { return int32_t(Word(base, kCurrentUser)); }
inline bool BothMasks(const uint8_t* base, uint32_t user) {
  return ((Word(base, kPresentMask) & Word(base, kLiveMask)) >> user & 1u) != 0;
}
inline bool InSession(Caller& call) { return call(addr::Lobby_TestFlag, {kFlagSession}) != 0; }
// A voice question about a lobby player for the current user: 0 outside a session or without a current user.
inline uint32_t AskTalkers(Caller& call, const uint8_t* base, uint32_t question, uint32_t player) {
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || !InSession(call) || CurrentUser(base) < 0) return 0;
  return call(question, {Word(base, kCurrentUser), vela::Load64(base, player + 8)});
}

}  // namespace live_users

PPC_FUNC(Live_CheckConnectionStatus) {
  Caller call(ctx, base, addr::Live_CheckConnectionStatus);
  namespace lu = live_users;
  const uint32_t error_word = ctx.r3.u32;
  const bool report = uint8_t(ctx.r5.u32) != 0;
  vela::Store32(base, error_word, 0);
  const uint32_t status = lu::Word(base, lu::kLiveStatus);
  int32_t error = -1987;
  bool event = true;
  switch (status) {
    case 0:
      ctx.r3.u64 = 0;
      return;
    case 0x001510F0u:
      call(addr::Lobby_ClearFlag, {lu::kFlagLiveLost});
      ctx.r3.u64 = 0;
      return;
    case 0x001510F1u:
      error = -1999;
      break;
    case 0x80151000u:
      error = -1989;
      break;
    case 0x80151001u:
    case 0x80151003u:
      error = -1994, event = false;
      break;
    case 0x80151002u:
      vela::Store32(base, error_word, uint32_t(-1988));
      ctx.r3.u64 = 1;
      return;
    case 0x80151005u:
      error = -1990;
      break;
    case 0x80151006u:
      error = -1991, event = false;
      break;
    default:
      break;
  }
  if (report) {
    if (event) call(addr::Lobby_PostEvent, {lu::kEventLiveLost, 0});
    vela::Store32(base, error_word, uint32_t(error));
  }
  ctx.r3.u64 = 1;
}

namespace live_users {

// A system screen about a player (r3 its id; 0 the current user himself) for the current user: 8 when the
// current user has no record, else 0.
void ShowPlayerScreen(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t screen) {
  Caller call(ctx, base, self);
  uint64_t xuid = ctx.r3.u64;
  const uint32_t user = Word(base, kCurrentUser);
  const uint32_t record = call(addr::LocalUser_GetRecord, {user});
  if (record == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  if (xuid == 0) xuid = vela::Load64(base, record + 8);
  call(screen, {user, xuid});
  ctx.r3.u64 = 0;
}

}  // namespace live_users

PPC_FUNC(Live_ShowGamerCard) {
  live_users::ShowPlayerScreen(ctx, base, addr::Live_ShowGamerCard, addr::Console_XamShowGamerCardUI);
}

PPC_FUNC(Live_ShowPlayerReview) {
  live_users::ShowPlayerScreen(ctx, base, addr::Live_ShowPlayerReview, addr::Console_XamShowPlayerReviewUI);
}

PPC_FUNC(Lobby_GetWord6E00) {
  Caller call(ctx, base, addr::Lobby_GetWord6E00);
  ctx.r3.u64 =
      call(addr::Lobby_IsStarted) != 0 ? live_users::Word(base, live_users::kInviteUser) : 0xFFFFFFFFFFFFFFFFull;
}

PPC_FUNC(Lobby_DiscardAcceptedInvite) {
  namespace lu = live_users;
  if (lu::Word(base, lu::kInvitePending) == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  vela::Store32(base, GA(lu::kInvitePending), 0);
  ctx.r3.u64 = 0;
}

PPC_FUNC(LobbyPlayer_IsTalking) {
  Caller call(ctx, base, addr::LobbyPlayer_IsTalking);
  ctx.r3.u64 = live_users::AskTalkers(call, base, addr::Talker_IsTalking, ctx.r3.u32);
}

PPC_FUNC(LobbyPlayer_IsMuted) {
  Caller call(ctx, base, addr::LobbyPlayer_IsMuted);
  ctx.r3.u64 = live_users::AskTalkers(call, base, addr::Talker_IsMutedByUser, ctx.r3.u32);
}

PPC_FUNC(Lobby_SetLocalVoiceActive) {
  Caller call(ctx, base, addr::Lobby_SetLocalVoiceActive);
  namespace lu = live_users;
  const uint32_t value = ctx.r3.u32;
  if (!lu::InSession(call) || lu::CurrentUser(base) < 0) return;
  call(addr::Talker_SetLocalVoice, {lu::Word(base, lu::kCurrentUser), value});
}

// Types 1 and 5 pass 4 bytes of the value, 2 and 3 eight, 4 and 6 the 4 bytes its pointer word names.
PPC_FUNC(Live_SetUserProperty) {
  Caller call(ctx, base, addr::Live_SetUserProperty);
  const uint32_t user = ctx.r3.u32, property = ctx.r4.u32;
  uint32_t size = 0, data = 0;
  switch (vela::Load8(base, property + 8)) {
    case 1:
    case 5:
      size = 4, data = property + 16;
      break;
    case 2:
    case 3:
      size = 8, data = property + 16;
      break;
    case 4:
    case 6:
      size = 4, data = vela::Load32(base, property + 20);
      break;
    default:
      return;
  }
  if (data == 0) return;
  call(addr::Console_XUserSetProperty, {user, vela::Load32(base, property), size, data});
}

PPC_FUNC(Lobby_OnInviteAccepted) {
  Caller call(ctx, base, addr::Lobby_OnInviteAccepted);
  namespace lu = live_users;
  StackFrame<0x60> frame(ctx, base, lu::kInviteSize + 12);
  const uint32_t user = ctx.r3.u32, info = frame.Local(0), id = frame.Local(lu::kInviteSize + 4) & ~7u;
  vela::Store32(base, GA(lu::kInviteUser), user);
  if (call(addr::Console_XInviteGetAcceptedInfo, {user, info}) != 0) return;
  bool keep = true;
  if (lu::InSession(call) && vela::Load64(base, info + 20) == vela::Load64(base, GA(lu::kLobbySessionId)))
    keep = false;  // already in that session
  for (uint32_t k = 0; k < lu::kUsers; ++k) {
    if (call(addr::Console_XamUserGetSigninState, {k}) == 0) continue;
    if (call(addr::Console_XamUserGetXUID, {k, id}) != 0) continue;
    if (vela::Load64(base, id) == vela::Load64(base, info + 8)) {
      keep = false;
      call(addr::Lobby_PostEvent, {lu::kEventOwnInvite, 0});
      break;
    }
  }
  if (!keep) return;
  vela::Store32(base, GA(lu::kInvitePending), 1);
  vela::GuestCopy(base, GA(lu::kInviteSession), info + 20, lu::kSessionInfoSize);
  vela::Store32(base, GA(lu::kInviteFromGame), vela::Load32(base, info + 80));
}

// A local user who signed in or out since the present mask was last refreshed: a sign-in reads the user's
// achievements (not for a guest account), a sign-out forgets them, and in a session the other consoles are
// told to add or remove the user's talker.
PPC_FUNC(Live_PollSigninChanges) {
  Caller call(ctx, base, addr::Live_PollSigninChanges);
  namespace lu = live_users;
  StackFrame<0x60> frame(ctx, base, 48 + 16 + lu::kTalkerPacketSize + 10);
  const uint32_t info = frame.Local(0), word = frame.Local(48), xuid = frame.Local(56), packet = frame.Local(64);
  for (uint32_t u = 0; u < lu::kUsers; ++u) {
    const bool signed_in = call(addr::Console_XamUserGetSigninState, {u}) != 0;
    const bool present = (lu::Word(base, lu::kPresentMask) >> u & 1u) != 0;
    if (signed_in == present) continue;
    const uint32_t known = GA(lu::kAchievementsKnown) + u;
    if (!signed_in) {
      vela::Store8(base, known, 0);
    } else if (vela::Load8(base, known) == 0) {
      call(addr::Console_XamUserGetSigninInfo, {u, 0, info});
      if ((vela::Load32(base, info + 8) & lu::kGuestAccount) == 0) {
        const uint32_t channel = GA(lu::kChannel);
        vela::Store32(base, word, u);
        call(addr::LobbyMsg_PutTag, {channel, lu::kReadAchievements});
        call(addr::LobbyMsg_PutBlob, {channel, word, 4});
      }
    }
    if (!lu::InSession(call) || lu::Word(base, lu::kVoiceSwitch) == 0) continue;
    uint64_t id = 0;
    if (signed_in) {
      call(addr::Console_XamUserGetXUID, {u, xuid});
      id = vela::Load64(base, xuid);
    } else {
      const uint32_t record = call(addr::LocalUser_GetRecord, {u});
      if (record != 0) id = vela::Load64(base, record + 8);
    }
    vela::GuestFill(base, packet, 0, lu::kTalkerPacketSize);
    vela::Store8(base, packet, uint8_t(lu::kTalkerPacket));
    vela::Store64(base, packet + 1, id);
    vela::Store8(base, packet + 33, 1);
    vela::Store32(base, packet + 34, signed_in ? 0 : 1);
    call(addr::NetConnPool_SendAll, {GA(lu::kConnectionTable), packet, lu::kTalkerPacketSize, 1});
  }
}

// The ids each local user on Live has muted, to every connected console (the packet's unused bytes are 0).
PPC_FUNC(Lobby_SendMuteLists) {
  Caller call(ctx, base, addr::Lobby_SendMuteLists);
  namespace lu = live_users;
  StackFrame<0x60> frame(ctx, base, lu::kMutePacketSize + 10);
  const uint32_t packet = frame.Local(0);
  if (!lu::InSession(call)) return;
  vela::GuestFill(base, packet, 0, lu::kMutePacketSize);
  vela::Store8(base, packet, uint8_t(lu::kMutePacket));
  uint32_t n = 0;
  for (uint32_t u = 0; u < lu::kUsers; ++u) {
    if (!lu::BothMasks(base, u)) continue;
    const uint32_t record = call(addr::LocalUser_GetRecord, {u});
    vela::Store64(base, packet + 6 + 8 * n, vela::Load64(base, record + 8));
    vela::Store8(base, packet + 2 + n, uint8_t(lu::kMutedRoom));
    call(addr::RemoteTalker_CollectFor, {u, packet + 38 + 64 * n, packet + 2 + n});
    ++n;
    vela::Store8(base, packet + 1, uint8_t(n));
  }
  call(addr::NetConnPool_SendAll, {GA(lu::kConnectionTable), packet, lu::kMutePacketSize, 1});
}

PPC_FUNC(LocalUser_CollectXuids) {
  Caller call(ctx, base, addr::LocalUser_CollectXuids);
  namespace lu = live_users;
  uint32_t out = ctx.r3.u32;
  const uint32_t count = ctx.r4.u32;
  const bool only_live = ctx.r5.u32 != 0;
  uint8_t n = 0;
  for (uint32_t k = 0; k < lu::kUsers; ++k) {
    if ((lu::Word(base, lu::kPresentMask) >> k & 1u) == 0) continue;
    if (only_live && (lu::Word(base, lu::kLiveMask) >> k & 1u) == 0) continue;
    vela::Store64(base, out, vela::Load64(base, call(addr::LocalUser_GetRecord, {k}) + 8));
    out += 8;
    ++n;
  }
  vela::Store8(base, count, n);
}

PPC_FUNC(Lobby_LocalUserSlot) {
  Caller call(ctx, base, addr::Lobby_LocalUserSlot);
  const uint32_t record = call(addr::LocalUser_GetRecord, {live_users::Word(base, live_users::kCurrentUser)});
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {record}) != 0 ? S(int8_t(vela::Load8(base, record))) : S(-1);
}

}  // namespace guest
