// The game's console session calls (the XSession wrappers), with the lobby service's side of a player match
// added while Live is active: a hosted session hosts a player match with the game's match options, a joining
// session joins the service session it names (the hand-over of an accepted invite included), deleting the
// session cancels the own match and ends the online match, and leaving it is answered at once. Every call is
// logged; apart from the leave calls the console's wrapper always runs.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "src/player_match_hook/session_bookkeeping.h"
#include "src/player_match_hook/session_records.h"

namespace pugil::player_match {

// Where one image keeps what the session hooks read.
struct SessionImage {
  uint32_t match_options;  // ten words
  uint32_t game_mode;      // byte, 3 in online play
};
inline constexpr SessionImage kSessionBase013 = {kMatchOptionsBase013, 0x83CA294Fu};
inline constexpr SessionImage kSessionTu023 = {kMatchOptionsTu023, 0x83CA2E67u};

// The console message both leave wrappers send.
inline constexpr uint32_t kSessionLeaveMessage = 0x000B0013u;

// XSessionCreate: r3 flags (bit 0 hosting), r4 user, r5 public and r6 private slots, r8 the session information.
void SessionCreate(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                   const SessionImage& session, vela::PPCFunc* replaced);
// The calls that only log around the console's wrapper (XSessionStart adds its start line, XSessionDelete ends
// the online match): r3 the session handle, r4 the call's second argument.
void SessionDeleteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                       vela::PPCFunc* replaced);
void SessionJoinLocalHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                          vela::PPCFunc* replaced);
void SessionJoinRemoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           vela::PPCFunc* replaced);
void SessionStart(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);
void SessionEndHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);
void SessionMigrateHostHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                            vela::PPCFunc* replaced);
// XSessionLeaveLocal and XSessionLeaveRemote: r3 handle, r4 count, r6 the overlapped record.
void SessionLeaveLocalHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           vela::PPCFunc* replaced);
void SessionLeaveRemoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                            vela::PPCFunc* replaced);
// XSessionArbitrationRegister and XSessionWriteStats, which only ranked matches reach.
void SessionArbitrationHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                            const SessionImage& session, vela::PPCFunc* replaced);
void SessionWriteStatsHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           const SessionImage& session, vela::PPCFunc* replaced);

}  // namespace pugil::player_match
