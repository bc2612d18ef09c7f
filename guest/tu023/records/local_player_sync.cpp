// The Title Update's step that keeps the local player's lobby record and remembered rows in step with the
// session. The local lobby record (directly before the slot records) takes each section its slot record offers
// once and is then copied over the slot record; a remembered row of a kind is handed out, or replaced, only
// for rows that carry the local player's id.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/tu023/lobby/stats_tables.h"
#include "guest/tu023/records/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::tu023 {

namespace records_local_sync_detail {

namespace l = game_lobby;

// The sections the local record takes from the slot record, each once, with the byte that marks it taken
// (the same byte in both records): A, B, C2, then C3 with C0.
constexpr uint32_t kSectionSize = 4 * l::kFighters;
struct Section {
  uint32_t received;
  uint32_t offsets[2];
  uint32_t count;
};
constexpr Section kSections[] = {
    {0x1BC, {l::kRecFighterWins, 0}, 1},
    {0x1BD, {l::kRecFighterLosses, 0}, 1},
    {0x1BF, {l::kRecFighterStat4, 0}, 1},
    {0x1BE, {l::kRecFighterBest3, l::kRecFighterStat1}, 2},
};

// A remembered row of a kind: +0 set once it holds a row, +8 its owner's id, +16 the row.
constexpr uint32_t kEntryHeld = 0, kEntryId = 8;

bool Owns(const uint8_t* base, uint32_t at, uint64_t id) { return vela::Load64(base, at) == id; }

void CopyRow(uint8_t* base, uint32_t to, uint32_t from) {
  for (uint32_t i = 0; i < kRatingSize; i += 8) vela::Store64(base, to + i, vela::Load64(base, from + i));
}

}  // namespace records_local_sync_detail

// r3 = kind (0 to 3), r4 = the row just built for the player, r5 = lobby player. Nothing for a player that is
// not a valid local one.
PPC_FUNC(StatsRow_SyncLocalPlayer) {
  namespace d = records_local_sync_detail;
  namespace l = game_lobby;
  const uint32_t kind = ctx.r3.u32, row = ctx.r4.u32, player = ctx.r5.u32;
  Caller call(ctx, base, addr::RatingCache_Exchange);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  if (!lobby.Valid(player) || !lobby.Local(player)) return;
  const uint32_t slot = uint32_t(lobby.Slot(player));
  const uint32_t local = LocalSlotStats(), record = SlotStatsRecord(slot);
  const uint64_t id = vela::Load64(base, call(addr::LobbyPlayer_IdPtr, {player}));
  if (d::Owns(base, local + kSlotStatsRecordId, id) && vela::Load8(base, local + l::kRecStatsLoaded) != 0) {
    for (const d::Section& s : d::kSections) {
      if (vela::Load8(base, local + s.received) != 0 || vela::Load8(base, record + s.received) == 0) continue;
      for (uint32_t i = 0; i < s.count; ++i) {
        vela::GuestCopy(base, local + s.offsets[i], record + s.offsets[i], d::kSectionSize);
      }
      vela::Store8(base, local + s.received, 1);
    }
    vela::GuestCopy(base, record, local, kSlotStatsRecordSize);
  } else if (d::Owns(base, record + kSlotStatsRecordId, id) && vela::Load8(base, record + l::kRecStatsLoaded) != 0) {
    vela::GuestCopy(base, local, record, kSlotStatsRecordSize);
  }
  const uint32_t entry = GA(kLocalViewRecords) + kLocalViewRecordSize * kind;
  if (vela::Load32(base, entry + d::kEntryHeld) != 0 && d::Owns(base, entry + d::kEntryId, id)) {
    d::CopyRow(base, row, entry + kLocalViewRating);
  } else if (vela::Load32(base, row) != 0 && d::Owns(base, row + kRatingId, id)) {
    d::CopyRow(base, entry + kLocalViewRating, row);
    vela::Store32(base, entry + d::kEntryHeld, 1);
    vela::Store64(base, entry + d::kEntryId, id);
  }
}

}  // namespace guest::tu023
