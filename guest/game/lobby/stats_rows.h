// The rated leaderboards' records: a read result of one player's row decoded into the player's rating record
// of the view and the slot record, a rated match's row written back, the two-player rating update and the
// readers of a position's record. One engine for both images; a member record gives each image's
// tables, their strides and the rules its routines keep.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::stats_rows {

struct RatedStatsLayout {
  // The rating records: 8 slots of 4 kinds, at their image A place (GA gives the running image's).
  uint32_t ratings;
  uint32_t rating_slot_stride;
  uint32_t rating_size;
  // The slot records, at their image A place, and their size.
  uint32_t slot_records;
  uint32_t slot_record_size;
  // A rating counts as valid only when its deviation is above the floor constant (else always).
  bool valid_needs_deviation;
  // The read result's byte +28 asks for a fresh rating and slot record holding the player's id in place of
  // the row; the id's offsets in the rating and in the slot record.
  bool fresh_on_flag;
  uint32_t rating_id;
  uint32_t slot_record_id;
  // A row is written only for a valid rating with a deviation above the floor and, once the rating has a
  // win, a positive shown rating.
  bool write_guard;
  // The two-player rating update runs only when exactly two ratings of the kind are valid (else on the first
  // two valid ones of two or more).
  bool update_needs_exactly_two;
  // The lobby entries' records (read in a game lobby) and the sides' records (outside), image A places.
  uint32_t lobby_records;
  uint32_t side_records;
};

// The release image's tables and rules.
extern const RatedStatsLayout kReleaseRatedStats;

// r3 = rating record, r4 = row, r5 = lobby slot; run with the caller of the routine that holds it.
void LoadStatsRow(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout);
// r3 = the read result; the row goes to the running image's row decoder.
void StoreResult(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout);
// r3 = the player's id, r4 = view, r5 = rating record, r6 = winner slot, r7 = own slot.
void WriteRow(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout);
// r3 = rating kind, r4 = the winner's slot: the two-player update of the kind's ratings.
void UpdateRatings(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout);
// r3 = the player's id, r4 = own slot, r5 = winner slot: one session entry's skill-view properties and the rows
// of the rule set's two boards; r3 = 1. With `rows_checked_first` nothing is written unless the rule set is 0
// or 1 and its first board's rating is set with a deviation above the floor, and the second board is taken
// from the rule set read again after the first row.
void WriteSessionRows(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout,
                      bool rows_checked_first);
// r3 = rating kind: the local slot's rating of that kind sent to every remote player.
void SendRating(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout);
// r3 = a received rating message: the sender's rating of the kind takes its mean, deviation and shown rating.
void ReceiveRating(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout);
// r3 = position: the word at `offset` of the record the position selects (lobby entry or side), `refused`
// for a position outside the table.
void PositionWord(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout,
                  uint32_t offset, uint32_t refused);

}  // namespace guest::stats_rows
