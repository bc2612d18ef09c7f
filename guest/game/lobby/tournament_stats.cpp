// A tournament's statistics, written for its champion when the active user's player wins it: the time, the
// bracket's player ids and position keys, the fighters and second bytes of the positions, and the names.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_tournament_stats_detail {

// The 6-byte records of the bracket's positions: fighter id at +0, a second byte at +4.
constexpr uint32_t PositionFighterRecords = 0x83C23570u, kPositionSize = 6, kPositionSecond = 4;
// The packed words below cover 16 places, two words of eight bytes, so place 15 needs a filler:
// 0xFF in the fighters' word and 0 in the second bytes' word.
constexpr uint32_t kPositions = 15;  // position 15 is past the bracket
constexpr uint32_t kEntries = 8, kNameSize = 16;

// Each id is the first of a run that the loops count up from: 8 player ids, 2 key words, 2 fighter
// words, 2 second-byte words and 16 name halves, which with the stamp and the count make 32. A
// longer run would spill into the next one: the fighters end at 0x20000091 and the seconds begin
// at 0x20000092.
constexpr uint32_t kStampId = 0x2000000Cu, kCountId = 0x10000042u, kPlayerIdsId = 0x20000022u, kKeysId = 0x20000043u,
                   kFightersId = 0x20000090u, kSecondsId = 0x20000092u, kNamesId = 0x20000094u;

// The kernel's time fields: year, month, day, hour, minute, second, milliseconds, weekday (16 bits each).
constexpr uint32_t kTimeFieldsSize = 16;

// Packs the fields from the largest unit down, so a later moment gives a larger number. The fields
// 2009, 3, 5, 14, 30, 15, 250 give 0x0203050E1E0F00FA. The weekday is left out.
uint64_t Stamp(const uint8_t* base, uint32_t fields) {
  const auto field = [&](uint32_t i) { return uint64_t(vela::Load16(base, fields + 2 * i)); };
  // A clock set before 2007 counts as year 0; without the test 2006 would wrap to 0xFF and sort as
  // the latest year.
  const uint64_t year = field(0) >= 2007 ? (field(0) - 2007) & 0xFFu : 0;
  return year << 56 | (field(1) & 0xFFu) << 48 | (field(2) & 0xFFu) << 40 | (field(3) & 0xFFu) << 32 |
         (field(4) & 0xFFu) << 24 | (field(5) & 0xFFu) << 16 | (field(6) & 0xFFFFu);
}

}  // namespace game_lobby_tournament_stats_detail

PPC_FUNC(TournamentStats_WriteForLocalChampion) {
  namespace l = game_lobby;
  Caller call(ctx, base, addr::TournamentStats_WriteForLocalChampion);
  StackFrame<0x50> frame(ctx, base);
  // The result is used as a player reference, not as text: 0 means nobody stands at position 0,
  // and the statistics go on only when that player is local.
  const uint32_t player = call(addr::LobbyPlayerRef_GetName, {GA(l::ListedSessionRef), 0});
  if (player == 0 || !l::LobbyCalls(call).Local(player)) return;
  const uint32_t rule_set = guest_values::Word(base, l::SessionRuleSet);
  // Rule set 0 writes view 6 and rule set 1 writes view 5; any other rule set writes nothing.
  if (rule_set == 0) call(addr::TournamentStats_Write, {6});
  if (rule_set == 1) call(addr::TournamentStats_Write, {5});
}

// r3 = statistics view: the 32 tournament properties written for the player at position 0.
PPC_FUNC(TournamentStats_Write) {
  namespace d = game_lobby_tournament_stats_detail;
  namespace l = game_lobby;
  const uint32_t view = ctx.r3.u32;
  Caller call(ctx, base, addr::TournamentStats_Write);
  // The frame's locals lie back to back: 8 bytes of system time, 16 of time fields, 16 of name and
  // then one property record. The offsets on the next lines must add up to this size.
  StackFrame<0x50> frame(ctx, base, 8 + d::kTimeFieldsSize + d::kNameSize + l::kPropertySize);
  const uint32_t time = frame.Local(0), fields = time + 8, name = fields + d::kTimeFieldsSize,
                 property = name + d::kNameSize;
  const uint32_t listed = GA(l::ListedSessionRef);
  const uint32_t player = call(addr::LobbyPlayerRef_GetName, {listed, 0});
  if (!l::LobbyCalls(call).Valid(player)) return;
  call(addr::KeQuerySystemTime, {time});
  call(addr::RtlTimeToTimeFields, {time, fields});
  const uint64_t stamp = d::Stamp(base, fields);
  // A nonzero result ends the routine before any property is queued.
  if (call(addr::Lobby_BeginPlayerStatsWrite, {player, view}) != 0) return;
  // One property record in the frame serves all 32 properties, so each value is stored and queued
  // before the next one overwrites it.
  const auto queue = [&](uint32_t id, uint8_t type, uint64_t value) {
    l::StoreProperty(base, property, id, type, value);
    call(addr::Lobby_QueueStatsRecord, {property});
  };
  queue(d::kStampId, l::kTypeInt64, stamp);
  queue(d::kCountId, l::kTypeInt32, call(addr::SessionRef_GetWord12, {listed}));
  for (uint32_t i = 0; i < d::kEntries; ++i) {
    uint64_t id = 0;
    // Entries at or past the session's count still get a property, with id 0, so a shorter list
    // leaves no id of the run unwritten.
    if (i < call(addr::SessionRef_Forward40, {listed})) {
      call(addr::SessionRef_EntryPlayerId, {listed, i});
      // The id is 64 bits wide, so it is taken from the whole register; the value the call returns
      // is used elsewhere as 32 bits.
      id = ctx.r3.u64;
    }
    queue(d::kPlayerIdsId + i, l::kTypeInt64, id);
  }
  for (uint32_t j = 0; j < 2; ++j) {
    uint64_t keys = 0;
    for (uint32_t k = 0; k < 8; ++k) {
      // Position 8j + k goes to byte k counted from the low end, so position 10 sits in bits 16 to
      // 23 of the second word. Position 15 is asked for here as well.
      keys |= uint64_t(call(addr::LobbyPlayerRef_GetNameChecked, {listed, 8 * j + k}) & 0xFFu) << (8 * k);
    }
    queue(d::kKeysId + j, l::kTypeInt64, keys);
  }
  const auto position = [&](uint32_t p, uint32_t field) {
    return uint64_t(vela::Load8(base, GA(d::PositionFighterRecords) + d::kPositionSize * p + field));
  };
  for (uint32_t j = 0; j < 2; ++j) {
    uint64_t fighters = 0;
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t p = 8 * j + k;
      // The position reader returns 64 bits, which makes the whole choice 64 bits wide; a 32-bit
      // value could not be shifted by up to 56.
      fighters |= (p < d::kPositions ? position(p, 0) : 0xFFu) << (8 * k);
    }
    queue(d::kFightersId + j, l::kTypeInt64, fighters);
  }
  for (uint32_t j = 0; j < 2; ++j) {
    uint64_t seconds = 0;
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t p = 8 * j + k;
      if (p >= d::kPositions) continue;
      // A flagged entry shows 0xFF in place of its record's second byte.
      const bool flagged = call(addr::LobbyPlayerRef_EntryFlag, {listed, p}) != 0;
      seconds |= (flagged ? 0xFFu : position(p, d::kPositionSecond)) << (8 * k);
    }
    queue(d::kSecondsId + j, l::kTypeInt64, seconds);
  }
  for (uint32_t i = 0; i < d::kEntries; ++i) {
    const uint32_t text = call(addr::SessionRef_EntryName, {listed, i});
    if (text != 0) {
      // All 16 bytes are copied whatever the text's length, as the two name properties carry them
      // as two raw 8-byte halves.
      call(addr::Console_memcpy, {name, text, d::kNameSize});
    } else {
      // The buffer still holds the previous entry's name, which would be written again for an
      // entry without one.
      vela::GuestFill(base, name, 0, d::kNameSize);
    }
    queue(d::kNamesId + 2 * i, l::kTypeInt64, vela::Load64(base, name));
    queue(d::kNamesId + 2 * i + 1, l::kTypeInt64, vela::Load64(base, name + 8));
  }
  call(addr::Lobby_WriteSessionStats);
}

}  // namespace guest
