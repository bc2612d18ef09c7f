// The end of an online match cut short by an error, in a player session and in a tournament, and the winner
// notices that carry a tournament match's winner to the first player and from it to everyone.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_end_detail {

namespace m = game_match;

// Ends a match that broke off, along one of two paths chosen by whether the match is listed. The
// unlisted path reports the outcome, keeps the players' slot records, resets the lobby's match
// state and, when a winner is known, tells the other players and rearranges the session. The
// listed path marks the match over and passes the winner's entry and slot to the first player,
// which sends them to the remote players and applies them itself. Both paths read the same winner
// word. The pending-notice words link a report to the notice that later answers it.
constexpr uint32_t kBracketEntry = 0x83A37928u, kReportedWinner = 0x83C22223u;
constexpr uint32_t kNameSize = 28;
// Marks the winner word as empty; any other value is used as an index into the session's players.
constexpr uint32_t kNoWinner = 0xFFFFFFFFu;

// The winner of an abandoned match (kind 7) to every lobby player that follows the match messages; false when
// the lobby list has no valid first player.
bool SendMatchResult(Caller& call, uint8_t* base, uint32_t message, uint8_t winner_byte) {
  m::MatchCalls match(call);
  // Clearing the whole block first means that everything after the two bytes written below goes
  // out as zero.
  vela::GuestFill(base, message, 0, m::kNoticeSize);
  vela::Store8(base, message, m::kMatchResult);
  vela::Store8(base, message + 1, winner_byte);
  uint32_t player = call(addr::Lobby_FirstPlayer);
  // This check separates a missing list from a list in which nobody takes part: the second case
  // sends nothing and still returns true.
  if (!match.Valid(player)) return false;
  for (; match.Valid(player); player = call(addr::Lobby_NextPlayer, {player})) {
    if (vela::Load8(base, player + m::kPlayerTakesPart) != 0) match.SendTo(player, message, m::kNoticeSize);
  }
  return true;
}

// The slot records of the session's players kept for the results screens, with the session order.
void KeepSlotRecords(Caller& call, uint8_t* base, const game_lobby::SlotRecordLayout& records) {
  m::MatchCalls match(call);
  // The count is built up in guest memory one player at a time, so it has to start from zero.
  guest_values::SetWord(base, m::kSessionOrderCount, 0);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t player = match.Indexed(i);
    if (!match.Valid(player)) {
      // Gaps stay in place and are not closed up. With valid players at positions 0 and 2 in slots
      // 5 and 1, the order reads 5, 0xFFFFFFFF, 1 and the count is 2.
      guest_values::SetWord(base, m::kSessionOrder + 4 * i, 0xFFFFFFFFu);
      continue;
    }
    const uint32_t slot = uint32_t(match.Slot(player));
    // This table is indexed by slot, while the session order is indexed by position. Slots that no
    // valid player holds keep their earlier word.
    guest_values::SetWord(base, m::kSlotPlayers + 4 * slot, player);
    const uint32_t copy = records.LobbyRecord(slot);
    // The whole record is copied before the name is written, as the copy would otherwise overwrite
    // the name.
    vela::GuestCopy(base, copy, records.SlotRecord(slot), records.size);
    guest_values::SetWord(base, m::kSessionOrder + 4 * i, slot);
    guest_values::SetWord(base, m::kSessionOrderCount, guest_values::Word(base, m::kSessionOrderCount) + 1);
    // The name comes from another console: it is kept to its field, terminated.
    const uint32_t name = call(addr::LobbyPlayer_Field60, {player});
    // At most 27 characters are taken; at k = 27 a zero is stored without reading the source. A
    // shorter name stops at its own zero, and the bytes behind it stay as the record copy left
    // them.
    for (uint32_t k = 0; k < kNameSize; ++k) {
      const uint8_t c = k + 1 == kNameSize ? 0 : vela::Load8(base, name + k);
      vela::Store8(base, copy + records.name + k, c);
      if (c == 0) break;
    }
  }
}

}  // namespace match_end_detail

// Both directions of the notice share this layout and differ only in the kind: kind in byte 0,
// zeros in bytes 1 to 3, entry at 4, slot at 8. The message must have room for kNoticeSize bytes.
void game_match::BuildWinnerNotice(uint8_t* base, uint32_t message, uint8_t kind, uint32_t entry, uint32_t slot) {
  vela::GuestFill(base, message, 0, kNoticeSize);
  vela::Store8(base, message, kind);
  vela::Store32(base, message + 4, entry);
  vela::Store32(base, message + 8, slot);
}

void slot_records::GameLobby_EndMatchOnError(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  namespace d = match_end_detail;
  namespace m = game_match;
  // Listed matches are left to GameLobby_EndListedMatchOnError, which makes the opposite test, so
  // one of the two acts on a given match.
  if (m::Listed(base)) return;
  Caller call(ctx, base, addr::GameLobby_EndMatchOnError);
  StackFrame<0x60> frame(ctx, base, 0x10);
  m::MatchCalls match(call);
  // The winner and its player are taken up front, so the steps after Lobby_ResetMatchState do not
  // depend on what it leaves in memory.
  const uint32_t winner = guest_values::Word(base, m::kMatchWinner);
  const uint32_t w = match.Indexed(winner);
  if (guest_values::Word(base, m::kRatedMatch) == 1) {
    call(addr::GameLobby_ReportDeparture, {w});
  } else {
    call(addr::MatchResults_Record);
  }
  // With no players left in the session there is nothing to keep, reset or announce; just the
  // local player's presence is checked.
  if (call(addr::SessionRef_CountPlayers, {GA(m::kSessionRefA)}) == 0) {
    call(addr::GameLobby_CheckLocalPlayerPresent, {0});
    return;
  }
  // The records are kept before the match state is reset, while the slots can still be read as the
  // match left them.
  d::KeepSlotRecords(call, base, records);
  call(addr::Lobby_ResetMatchState);
  if (winner != d::kNoWinner) {
    // Winner 0 gives 1 and any other winner gives 0. The same byte goes into the message and into
    // the rearrangement, so the two agree.
    const uint8_t b = winner == 0 ? 1 : 0;
    // The console on which the winner is local does the sending; the others skip it and go
    // straight to the rearrangement. A failed send raises the error and leaves out all the
    // remaining steps.
    if (match.Local(w) && !d::SendMatchResult(call, base, frame.Local(0), b)) {
      match.Error(1, m::kLevelFailure);
      return;
    }
    call(addr::PlayerSessionRef_Rearrange, {GA(m::kSessionRefA), b, 0});
  }
  call(addr::GameLobby_FillSlotValues);
  call(addr::GameLobby_UpdateLocalRole);
  call(addr::GameLobby_WalkSessionPlayers);
  call(addr::GameLobby_CheckLocalPlayerPresent, {0});
}

PPC_FUNC(GameLobby_EndMatchOnError) {
  slot_records::GameLobby_EndMatchOnError(ctx, base, game_lobby::kReleaseSlotRecords);
}

PPC_FUNC(GameLobby_EndListedMatchOnError) {
  namespace m = game_match;
  if (!m::Listed(base)) return;
  Caller call(ctx, base, addr::GameLobby_EndListedMatchOnError);
  StackFrame<0x50> frame(ctx, base);
  // Without a winner the match is simply marked over. With one, GameLobby_ReportListedWinner makes
  // that same call itself, so it is not repeated here.
  if (guest_values::Word(base, m::kMatchWinner) == match_end_detail::kNoWinner) {
    call(addr::GameLobby_MatchOver, {1});
  } else {
    call(addr::GameLobby_ReportListedWinner);
  }
}

PPC_FUNC(GameLobby_ReportListedWinner) {
  namespace d = match_end_detail;
  namespace m = game_match;
  const uint32_t winner = guest_values::Word(base, m::kMatchWinner);
  if (winner == d::kNoWinner) return;
  Caller call(ctx, base, addr::GameLobby_ReportListedWinner);
  StackFrame<0x60> frame(ctx, base, 0x10);
  m::MatchCalls match(call);
  const uint32_t w = call(addr::SessionRef_ListQueryA, {GA(m::kSessionRefB), winner});
  // A winner who is no longer a valid player still ends the match, but no notice is sent and
  // nothing is left pending.
  if (!match.Valid(w)) {
    call(addr::GameLobby_MatchOver, {1});
    return;
  }
  const uint32_t entry = guest_values::Word(base, d::kBracketEntry);
  // Set before any notice goes out, because on the first player GameLobby_ApplyWinnerNotice runs
  // within this very call and reads the byte.
  m::SetByte(base, d::kReportedWinner, 1);
  call(addr::GameLobby_MatchOver, {1});
  match.Presence(m::ActiveUser(base), m::kPresenceTournament);
  const uint32_t slot = uint32_t(match.Slot(w));
  // The first player has nobody to report to and starts the distribution directly.
  if (match.LocalIsFirst()) {
    call(addr::GameLobby_SendWinnerNotice, {entry, slot});
    return;
  }
  // The report is noted before it is sent. If there is no first player it stays pending, and it is
  // cleared when a notice with the same entry and slot is applied.
  m::SetByte(base, m::kPendingNotice, 1);
  guest_values::SetWord(base, m::kPendingEntry, entry);
  guest_values::SetWord(base, m::kPendingSlot, slot);
  const uint32_t first = call(addr::Lobby_FirstPlayerThunk);
  if (first == 0) return;
  m::BuildWinnerNotice(base, frame.Local(0), m::kWinnerToHost, entry, slot);
  match.SendTo(first, frame.Local(0), m::kNoticeSize);
}

PPC_FUNC(GameLobby_SendWinnerNotice) {
  namespace m = game_match;
  const uint32_t entry = ctx.r3.u32, slot = ctx.r4.u32;
  Caller call(ctx, base, addr::GameLobby_SendWinnerNotice);
  StackFrame<0x60> frame(ctx, base, 0x10);
  m::MatchCalls match(call);
  // A non-zero result for the entry drops the notice: it is neither sent nor applied here.
  if (call(addr::LobbyPlayerRef_GetName, {GA(m::kSessionRefB), entry}) != 0) return;
  m::BuildWinnerNotice(base, frame.Local(0), m::kWinnerFromHost, entry, slot);
  match.SendToRemotes(frame.Local(0), m::kNoticeSize);
  // The sender applies the notice through a direct call, the remote players through the message.
  call(addr::GameLobby_ApplyWinnerNotice, {entry, slot});
}

PPC_FUNC(GameLobby_ApplyWinnerNotice) {
  namespace d = match_end_detail;
  namespace m = game_match;
  const uint32_t entry = ctx.r3.u32, slot = ctx.r4.u32;
  Caller call(ctx, base, addr::GameLobby_ApplyWinnerNotice);
  StackFrame<0x50> frame(ctx, base);
  m::MatchCalls match(call);
  if (call(addr::LobbyPlayerRef_GetName, {GA(m::kSessionRefB), entry}) != 0) return;
  // Entry and slot must both match. With entry 2 and slot 5 pending, a notice for entry 2 and slot
  // 3 leaves the pending one standing, yet its winner is still placed below.
  if (guest_values::Byte(base, m::kPendingNotice) != 0 && guest_values::Word(base, m::kPendingEntry) == entry &&
      guest_values::Word(base, m::kPendingSlot) == slot) {
    m::SetByte(base, m::kPendingNotice, 0);
    guest_values::SetWord(base, m::kPendingEntry, 0);
    guest_values::SetWord(base, m::kPendingSlot, 0);
  }
  call(addr::ListedSession_PlaceWinner, {entry, slot});
  // Only a notice for entry 0 that names the local player's own slot goes on to the champion's
  // statistics.
  if (entry != 0 || uint32_t(match.Slot(match.ActiveLocalPlayer(base))) != slot) return;
  // The statistics are written if this console itself reported a listed winner; a champion's
  // notice without such a report is a fatal error.
  if (guest_values::Byte(base, d::kReportedWinner) != 0) {
    call(addr::TournamentStats_WriteForLocalChampion);
  } else {
    match.Error(1, m::kLevelFatal);
  }
}

}  // namespace guest
