// The skill ratings of a rated match: the two ratings of the session's rule set updated when the match ends
// and every player's statistics written, and the local slot's ratings exchanged with the other players as
// rating messages (kind 3: slot, kind, mean and deviation, big-endian and unaligned).
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/stats_rows.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_skill_ratings_detail {

constexpr uint32_t kMessageKind = 3, kMessageSize = 11, kMessageSlot = 1, kMessageRatingKind = 2, kMessageMean = 3,
                   kMessageDeviation = 7;
constexpr uint32_t kKinds = 4;

// The shown rating of a mean and a deviation: the lobby layer's scaled difference floored at zero, then the
// game's scale.
int32_t Shown(Caller& call, double mean, double deviation) {
  call.FloatsOnly(addr::Float_SubScaledFloorZero, {mean, deviation});
  return int32_t(call.FloatsOnly(addr::Rating_ToShown, {call.F1()}));
}

// A four-byte float read from or written to a message through a cursor word in the frame.
double GetFloat(Caller& call, uint8_t* base, uint32_t cursor, uint32_t at) {
  vela::Store32(base, cursor, at);
  call(addr::ByteCursor_GetFloat, {cursor});
  return call.F1();
}

void PutFloat(Caller& call, uint8_t* base, uint32_t cursor, uint32_t at, double value) {
  vela::Store32(base, cursor, at);
  call(addr::ByteCursor_PutFloat, {cursor}, {value});
}

// The rating record of a slot and kind in the running image's table.
uint32_t Rating(const stats_rows::RatedStatsLayout& layout, uint32_t slot, uint32_t kind) {
  return GA(layout.ratings) + layout.rating_slot_stride * slot + layout.rating_size * kind;
}

}  // namespace game_lobby_skill_ratings_detail

// r3 = the winner's slot. The two rating kinds of the session's rule set are updated, then each player's
// statistics are written.
PPC_FUNC(SkillRating_RateMatch) {
  namespace l = game_lobby;
  const uint32_t winner = ctx.r3.u32;
  if (guest_values::Word(base, l::RatedMatchFlag) != 1) return;
  if (guest_values::Word(base, l::SessionRuleSet) > 1) return;
  Caller call(ctx, base, addr::SkillRating_RateMatch);
  StackFrame<0x50> frame(ctx, base);
  call(addr::SkillRating_Update, {guest_values::Word(base, l::SessionRuleSet), winner});
  const uint32_t rule_set = guest_values::Word(base, l::SessionRuleSet);
  if (rule_set > 1) return;
  call(addr::SkillRating_Update, {rule_set + 2, winner});
  call(addr::SessionRef_ForEachEntry, {GA(l::PlayerSessionRef), GA(addr::RatedMatch_WritePlayerStats), winner});
  call(addr::SessionRef_ClearWord32, {GA(l::PlayerSessionRef)});
}

namespace stats_rows {

void UpdateRatings(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout) {
  namespace d = game_lobby_skill_ratings_detail;
  namespace l = game_lobby;
  const uint32_t kind = ctx.r3.u32, winner = ctx.r4.u32;
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t means = frame.Local(0), deviations = frame.Local(8);
  const auto rating = [&](uint32_t slot) {
    return GA(layout.ratings) + layout.rating_slot_stride * slot + layout.rating_size * kind;
  };
  uint32_t slots[2] = {0, 0}, count = 0, winner_position = 0;
  for (uint32_t s = 0; s < l::kLobbyRecords && (layout.update_needs_exactly_two || count < 2); ++s) {
    const uint32_t record = rating(s);
    if (vela::Load32(base, record + l::kRatingValid) == 0) continue;
    // Ratings past the pair are counted only.
    if (count < 2) {
      vela::Store32(base, means + 4 * count, vela::Load32(base, record + l::kRatingMean));
      vela::Store32(base, deviations + 4 * count, vela::Load32(base, record + l::kRatingDeviation));
      if (s == winner) winner_position = count;
      slots[count] = s;
    }
    ++count;
  }
  if (count < 2 || (layout.update_needs_exactly_two && count != 2)) return;
  call(addr::SkillRating_TwoPlayerUpdate, {means, deviations, winner_position});
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t record = rating(slots[p]);
    const float mean = vela::LoadFloat(base, means + 4 * p), deviation = vela::LoadFloat(base, deviations + 4 * p);
    vela::StoreFloat(base, record + l::kRatingMean, mean);
    vela::StoreFloat(base, record + l::kRatingDeviation, deviation);
    vela::Store32(base, record + l::kRatingShown, uint32_t(d::Shown(call, mean, deviation)));
  }
}

}  // namespace stats_rows

// r3 = rating kind, r4 = the winner's slot. The two valid records of the kind, in slot order, take the
// two-player update; a kind with fewer than two valid records is left as it is, and only the first two of
// more take part.
PPC_FUNC(SkillRating_Update) {
  Caller call(ctx, base, addr::SkillRating_Update);
  stats_rows::UpdateRatings(call, ctx, base, stats_rows::kReleaseRatedStats);
}

namespace stats_rows {

void SendRating(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout) {
  namespace d = game_lobby_skill_ratings_detail;
  namespace l = game_lobby;
  const uint32_t kind = ctx.r3.u32;
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t message = frame.Local(0);
  const uint8_t slot = guest_values::Byte(base, l::LocalSlotByte);
  vela::GuestFill(base, message, 0, 12);
  vela::Store8(base, message, d::kMessageKind);
  vela::Store8(base, message + d::kMessageSlot, slot);
  vela::Store8(base, message + d::kMessageRatingKind, uint8_t(kind));
  const uint32_t record = d::Rating(layout, uint32_t(int32_t(int8_t(slot))), kind);
  call(addr::SkillRating_PutMeanAndDeviation, {message, record});
  call(addr::Lobby_SendToRemotePlayers, {message, d::kMessageSize, 1, 1});
}

// The rating stays as valid as it was. A message naming a slot or kind the table does not hold is dropped.
void ReceiveRating(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout) {
  namespace d = game_lobby_skill_ratings_detail;
  namespace l = game_lobby;
  const uint32_t message = ctx.r3.u32;
  StackFrame<0x50> frame(ctx, base, layout.rating_size + 4);
  const uint32_t decoded = frame.Local(0);
  call(addr::SkillRating_Decode, {decoded, message});
  const int32_t slot = int8_t(vela::Load8(base, message + d::kMessageSlot));
  const uint32_t kind = vela::Load8(base, message + d::kMessageRatingKind);
  if (slot < 0 || uint32_t(slot) >= l::kLobbyRecords || kind >= d::kKinds) return;
  const uint32_t record = d::Rating(layout, uint32_t(slot), kind);
  for (const uint32_t field : {l::kRatingMean, l::kRatingDeviation, l::kRatingShown}) {
    vela::Store32(base, record + field, vela::Load32(base, decoded + field));
  }
}

}  // namespace stats_rows

// r3 = rating kind: the local slot's rating of that kind sent to every remote player.
PPC_FUNC(SkillRating_Send) {
  Caller call(ctx, base, addr::SkillRating_Send);
  stats_rows::SendRating(call, ctx, base, stats_rows::kReleaseRatedStats);
}

// r3 = a received rating message: the sender's record of the kind takes its mean, deviation and shown
// rating, and stays as valid as it was. A message naming a slot or kind the table does not hold is dropped.
PPC_FUNC(SkillRating_Receive) {
  Caller call(ctx, base, addr::SkillRating_Receive);
  stats_rows::ReceiveRating(call, ctx, base, stats_rows::kReleaseRatedStats);
}

// r3 = a 28-byte rating record, r4 = a rating message.
PPC_FUNC(SkillRating_Decode) {
  namespace d = game_lobby_skill_ratings_detail;
  namespace l = game_lobby;
  const uint32_t record = ctx.r3.u32, message = ctx.r4.u32;
  Caller call(ctx, base, addr::SkillRating_Decode);
  StackFrame<0x50> frame(ctx, base, 8);
  const uint32_t cursor = frame.Local(0);
  const double mean = d::GetFloat(call, base, cursor, message + d::kMessageMean);
  vela::StoreFloat(base, record + l::kRatingMean, float(mean));
  const double deviation = d::GetFloat(call, base, cursor, message + d::kMessageDeviation);
  vela::StoreFloat(base, record + l::kRatingDeviation, float(deviation));
  vela::Store32(base, record + l::kRatingShown, uint32_t(d::Shown(call, mean, deviation)));
  vela::Store32(base, record + l::kRatingValid, 1);
}

// r3 = a rating message, r4 = a rating record: its mean at byte 3 and its deviation at byte 7.
PPC_FUNC(SkillRating_PutMeanAndDeviation) {
  namespace d = game_lobby_skill_ratings_detail;
  namespace l = game_lobby;
  const uint32_t message = ctx.r3.u32, record = ctx.r4.u32;
  Caller call(ctx, base, addr::SkillRating_PutMeanAndDeviation);
  StackFrame<0x50> frame(ctx, base, 8);
  const uint32_t cursor = frame.Local(0);
  d::PutFloat(call, base, cursor, message + d::kMessageMean, vela::LoadFloat(base, record + l::kRatingMean));
  d::PutFloat(call, base, cursor, message + d::kMessageDeviation,
              vela::LoadFloat(base, record + l::kRatingDeviation));
}

// r3 = a cursor word holding a guest address, f1 = value: the value's four single-precision bytes written
// there most significant first, and the cursor moved past them.
PPC_FUNC(ByteCursor_PutFloat) {
  const uint32_t cursor = ctx.r3.u32;
  const uint32_t bits = std::bit_cast<uint32_t>(float(ctx.f1.f64));
  const uint32_t at = vela::Load32(base, cursor);
  for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, at + i, uint8_t(bits >> (24 - 8 * i)));
  vela::Store32(base, cursor, at + 4);
}

}  // namespace guest
