// A finished match added to the slot records of the two positions that fought: wins and losses overall and
// per fighter, the all-fighters achievement of the local player, the match statistics, the names, and the
// record copies the results screens read.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_match_results_detail {

// Achievement id handed to Achievement_Award once the local player's record has a win with every
// fighter.
constexpr uint32_t kAllFightersWon = 6;

// The sum is unsigned 32-bit, so a total past 0xFFFFFFFF wraps to zero.
void AddWord(uint8_t* base, uint32_t address, uint32_t value) {
  vela::Store32(base, address, vela::Load32(base, address) + value);
}

// Unsigned comparison; an equal value leaves the word as it is.
void KeepLarger(uint8_t* base, uint32_t address, uint32_t value) {
  if (value > vela::Load32(base, address)) vela::Store32(base, address, value);
}

// One win word per fighter, 4 bytes apart; the first zero word ends the search.
bool WonWithEveryFighter(const uint8_t* base, uint32_t record) {
  for (uint32_t f = 0; f < game_lobby::kFighters; ++f) {
    if (vela::Load32(base, record + game_lobby::kRecFighterWins + 4 * f) == 0) return false;
  }
  return true;
}

// The arcade program's statistics of one position added to its record and to the fighter it played.
void AddStatistics(uint8_t* base, uint32_t record, uint32_t position, uint32_t fighter) {
  namespace l = game_lobby;
  // The first index picks the statistic, the second the position. Statistics 1, 2 and 4 are summed
  // over matches, while 3 is kept as a maximum.
  const uint32_t stat1 = guest_values::Word(base, l::SideMatchStats[0][position]);
  const uint32_t stat2 = guest_values::Word(base, l::SideMatchStats[1][position]);
  const uint32_t stat3 = guest_values::Word(base, l::SideMatchStats[2][position]);
  const uint32_t stat4 = guest_values::Word(base, l::SideMatchStats[3][position]);
  AddWord(base, record + l::kRecTotal1, stat1);
  AddWord(base, record + l::kRecTotal2, stat2);
  AddWord(base, record + l::kRecTotal4, stat4);
  KeepLarger(base, record + l::kRecBest3, stat3);
  // Byte offset into the per-fighter word tables: fighter 5 gives 20.
  const uint32_t at = 4 * fighter;
  AddWord(base, record + l::kRecFighterStat1 + at, stat1);
  AddWord(base, record + l::kRecFighterStat2 + at, stat2);
  AddWord(base, record + l::kRecFighterStat4 + at, stat4);
  KeepLarger(base, record + l::kRecFighterBest3 + at, stat3);
}

// The zero byte is copied too, and it alone ends the loop, so the source must be terminated.
void CopyName(uint8_t* base, uint32_t to, uint32_t from) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, from + i);
    vela::Store8(base, to + i, c);
    if (c == 0) return;
  }
}

}  // namespace game_lobby_match_results_detail

void slot_records::MatchResults_Record(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& layout) {
  namespace d = game_lobby_match_results_detail;
  namespace l = game_lobby;
  // GameLobby_DeclareWinner sets this byte when a departure decides the match, and such a match
  // adds nothing to the records.
  if (guest_values::Byte(base, l::WinnerDeclaredByte) != 0) return;
  Caller call(ctx, base, addr::MatchResults_Record);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  // Outside a lobby the positions use the side records, and 0 and 1 double as the indices of their
  // lobby record copies.
  int32_t slots[2] = {0, 1};
  uint32_t records[2] = {layout.SideRecord(0), layout.SideRecord(1)};
  if (call(addr::GameLobby_InLobby) != 0) {
    if (l::Listed(base)) return;
    // Both slots are checked before the first write, so a bad second position leaves the first
    // player's record untouched too.
    for (uint32_t p = 0; p < 2; ++p) {
      slots[p] = lobby.Slot(call(addr::SessionRef_GetIndexed, {GA(l::PlayerSessionRef), p}));
      // A position without a valid player records nothing.
      if (slots[p] < 0 || uint32_t(slots[p]) >= l::kLobbyRecords) return;
      records[p] = layout.SlotRecord(uint32_t(slots[p]));
    }
  }
  const uint32_t fighters[2] = {guest_values::Word(base, l::SideFighterWords[0]),
                                guest_values::Word(base, l::SideFighterWords[1])};
  // Read as signed: any value but 0 or 1 skips the wins and losses, yet the last fighter,
  // statistics and copies below are still written.
  const int32_t winner = guest_values::SignedWord(base, l::MatchWinnerIndex);
  if (winner == 0 || winner == 1) {
    // Winner 1 gives lost 0, and winner 0 gives lost 1.
    const uint32_t w = uint32_t(winner), lost = 1 - w;
    d::AddWord(base, records[w] + l::kRecWins, 1);
    d::AddWord(base, records[lost] + l::kRecLosses, 1);
    d::AddWord(base, records[w] + l::kRecFighterWins + 4 * fighters[w], 1);
    d::AddWord(base, records[lost] + l::kRecFighterLosses + 4 * fighters[lost], 1);
  }
  // Tested after the win was added, so the match that completes the set counts. A local slot
  // matching neither position leaves tested at 0 and awards nothing.
  const int32_t local = int32_t(call(addr::LocalUser_LobbySlot));
  const uint32_t tested = local == slots[0] ? records[0] : local == slots[1] ? records[1] : 0;
  if (tested && d::WonWithEveryFighter(base, tested)) call(addr::Achievement_Award, {d::kAllFightersWon});
  for (uint32_t p = 0; p < 2; ++p) vela::Store32(base, records[p] + l::kRecLastFighter, fighters[p]);
  for (uint32_t p = 0; p < 2; ++p) d::AddStatistics(base, records[p], p, fighters[p]);
  // The name goes from the lobby copy into the live record first; otherwise the whole-record copy
  // below would replace it with the live record's older name.
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t copy = layout.LobbyRecord(uint32_t(slots[p]));
    d::CopyName(base, records[p] + layout.name, copy + layout.name);
  }
  // Last step, so that the copies carry the new totals, last fighter and name.
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t copy = layout.LobbyRecord(uint32_t(slots[p]));
    call(addr::Console_memcpy, {copy, records[p], layout.size});
  }
}

PPC_FUNC(MatchResults_Record) { slot_records::MatchResults_Record(ctx, base, game_lobby::kReleaseSlotRecords); }

}  // namespace guest
