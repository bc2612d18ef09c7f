/*
 * Wraps the game's session calls: each hook logs its registers, and apart from a leave under Live
 * the console's wrapper then runs. The create hook works in two halves, taking what it needs from
 * the registers and guest memory before the wrapper and talking to the match service after it.
 * Delete and local leave finish in EndOnlineMatch, which gets EndMatchInput to release the input
 * owner. The invite transition is advanced along the way: creating a session moves it to joining,
 * while leaving or deleting under Live notes a teardown.
 */
#include "src/player_match_hook/session_hooks.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_hook/session_records.h"

namespace pugil::player_match {
namespace {

constexpr const char* kSource = "src/player_match_hook";
// Bit 0 of the create flags. It alone decides whether the call hosts a match or joins one.
constexpr uint32_t kHostFlag = 1;
// The Win32 code ERROR_IO_PENDING, which an asynchronous call returns when its outcome is
// delivered through the overlapped record.
constexpr uint32_t kIoPending = 997;

enum class SessionCallKind { kPlain, kStart, kDelete };

// Logs the call, runs the console's wrapper and adds the start line or the end of the online match.
void SessionCall(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, const char* name,
                 SessionCallKind kind, vela::PPCFunc* replaced) {
  // Logged before the wrapper runs, because r3 then carries the return value and r4 need not
  // survive the call.
  HookLog(kSource, image.hooks_name, "SessionCall", __LINE__, "{} handle={:08X} arg={:08X}", name, ctx.r3.u32,
          ctx.r4.u32);
  replaced(ctx, base);
  if (kind == SessionCallKind::kStart && CurrentLive().active) {
    HookLog(kSource, image.hooks_name, "SessionStart", __LINE__, "player_match start");
  }
  // Under Live the teardown is noted before the service match is cancelled. EndOnlineMatch stands
  // outside the Live check, so the match input is released even if Live went away during the
  // match.
  if (kind == SessionCallKind::kDelete) {
    if (CurrentLive().active) {
      NoteInviteTeardown("session_deleted");
      if (PlayerMatchService* service = CurrentPlayerMatchService()) service->CancelPlayerMatch();
    }
    EndOnlineMatch("session_deleted", &EndMatchInput);
  }
}

// Under Live the leave is answered without the console: the request completes at once.
void SessionLeave(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, const char* name,
                  bool ends_match, vela::PPCFunc* replaced) {
  const uint32_t overlapped = ctx.r6.u32;
  HookLog(kSource, image.hooks_name, "SessionLeave", __LINE__, "{} handle={:08X} users={} overlapped={:08X}", name,
          ctx.r3.u32, ctx.r4.u32, overlapped);
  // Without Live the console's wrapper handles the whole leave, and neither the invite transition
  // nor the online match is touched.
  if (!CurrentLive().active) {
    replaced(ctx, base);
    return;
  }
  NoteInviteTeardown("lobby_leave");
  vela::system::KernelState* kernel = vela::system::kernel_state();
  // With an overlapped record the request is completed at once with result 0, and the caller gets
  // 997 as it would for a real asynchronous call. Without a record, or without a kernel state, r3
  // is 0, which reads as immediate success.
  if (overlapped != 0 && kernel != nullptr) {
    kernel->CompleteOverlappedImmediate(overlapped, 0);
    ctx.r3.u64 = kIoPending;
  } else {
    ctx.r3.u64 = 0;
  }
  HookLog(kSource, image.hooks_name, "SessionLeave", __LINE__, "{} completed xgi={:08X} result={}", name,
          kSessionLeaveMessage, ctx.r3.u32);
  // Set for the local leave only: when a remote player leaves, the local player's online match is
  // not ended here.
  if (ends_match) EndOnlineMatch("lobby_left", &EndMatchInput);
}

void RankedOnly(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, const SessionImage& session,
                const char* name, vela::PPCFunc* replaced) {
  HookLog(kSource, image.hooks_name, "RankedOnly", __LINE__, "{} reached game_mode={}", name,
          uint32_t(vela::Load8(base, session.game_mode)));
  replaced(ctx, base);
}

}  // namespace

void SessionCreate(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                   const SessionImage& session, vela::PPCFunc* replaced) {
  // Copied up front because the wrapper may overwrite the argument registers, while the hosting
  // decision is still needed after it.
  const uint32_t flags = ctx.r3.u32;
  const uint32_t information = ctx.r8.u32;
  const bool hosting = (flags & kHostFlag) != 0;
  HookLog(kSource, image.hooks_name, "SessionCreate", __LINE__, "XSessionCreate flags={:08X} user={} public={} "
          "private={}", flags, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32);
  // Sampled once, so the halves before and after the wrapper agree even if Live changes during the
  // call.
  const bool live = CurrentLive().active;
  std::optional<std::string> joined_session;
  if (live) {
    // The first lobby packets of the new session are logged again.
    LobbyPacketCounter().exchange(0);
    // Only a joining call names an existing session here. The key is the first eight bytes of the
    // session information, the place where WriteSessionInfo puts it, so the text that comes out is
    // the service's session id in lower-case hex.
    if (information != 0 && !hosting) {
      SessionKey key;
      std::memcpy(key.data(), vela::GuestPtr(base, information), key.size());
      joined_session = SessionIdToText(key);
    }
  }
  replaced(ctx, base);
  PlayerMatchService* service = CurrentPlayerMatchService();
  // From here on only the service's side is left; the wrapper's result in r3 stays as it is for
  // the game.
  if (!live || service == nullptr) return;
  if (hosting) {
    std::array<uint32_t, kMatchOptionsWords> options{};
    // The options are ten consecutive 32-bit words, so word 6 is read at match_options + 24.
    for (uint32_t i = 0; i < kMatchOptionsWords; ++i) options[i] = vela::Load32(base, session.match_options + 4 * i);
    service->HostPlayerMatch(MatchRulesFromGuest(options));
    return;
  }
  // Empty when a joining call passed no session information: there is no service session to join
  // then.
  if (!joined_session) return;
  // Must come before the join, so that the transition is already in its joining phase when the
  // service is asked. A session found by search yields no generation here and is still joined
  // below.
  const std::optional<uint32_t> invite_generation = NoteInviteSessionCreated(*joined_session);
  if (invite_generation) {
    HookLog(kSource, image.hooks_name, "SessionCreate", __LINE__, "invite transition joining generation={} "
            "session={}", *invite_generation, *joined_session);
  }
  const bool accepted = service->JoinPlayerMatch(*joined_session);
  // A refused join is only logged at this point, and only for an invite; the game's session has
  // been created by then.
  if (invite_generation && !accepted) {
    HookLog(kSource, image.hooks_name, "SessionCreate", __LINE__, "invite transition failed generation={} "
            "reason=join_refused", *invite_generation);
  }
}

void SessionDeleteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                       vela::PPCFunc* replaced) {
  SessionCall(ctx, base, image, "XSessionDelete", SessionCallKind::kDelete, replaced);
}

void SessionJoinLocalHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                          vela::PPCFunc* replaced) {
  SessionCall(ctx, base, image, "XSessionJoinLocal", SessionCallKind::kPlain, replaced);
}

void SessionJoinRemoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           vela::PPCFunc* replaced) {
  SessionCall(ctx, base, image, "XSessionJoinRemote", SessionCallKind::kPlain, replaced);
}

void SessionStart(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  SessionCall(ctx, base, image, "XSessionStart", SessionCallKind::kStart, replaced);
}

void SessionEndHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  SessionCall(ctx, base, image, "XSessionEnd", SessionCallKind::kPlain, replaced);
}

void SessionMigrateHostHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                            vela::PPCFunc* replaced) {
  SessionCall(ctx, base, image, "XSessionMigrateHost", SessionCallKind::kPlain, replaced);
}

void SessionLeaveLocalHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           vela::PPCFunc* replaced) {
  // A local leave is the player's own, so it also ends the online match.
  SessionLeave(ctx, base, image, "XSessionLeaveLocal", true, replaced);
}

void SessionLeaveRemoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                            vela::PPCFunc* replaced) {
  SessionLeave(ctx, base, image, "XSessionLeaveRemote", false, replaced);
}

void SessionArbitrationHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                            const SessionImage& session, vela::PPCFunc* replaced) {
  RankedOnly(ctx, base, image, session, "XSessionArbitrationRegister", replaced);
}

void SessionWriteStatsHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           const SessionImage& session, vela::PPCFunc* replaced) {
  RankedOnly(ctx, base, image, session, "XSessionWriteStats", replaced);
}

}  // namespace pugil::player_match
