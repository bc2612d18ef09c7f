// The players' interaction step, first of the fight's object phase: the position history, the two players
// run in an order drawn at random each step (a catch runs both again, the catching player first, and keeps
// that order while the catch lasts), then the relation measures and the body push.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/fight_frame.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace fight_frame_interaction {

namespace ff = arcade::fight_frame;
namespace f = ff::field;

constexpr uint32_t kEvenDraws = 0x55555555u;  // bit n set for every even n
// Keeps the draw in 0 to 31, a valid bit number for the 32-bit mask above.
constexpr uint32_t kDrawMask = 0x1F;
constexpr uint8_t kPlayerOneFirst = 1, kPlayerTwoFirst = 2;
constexpr uint8_t kOpponentRose = 0xFF, kOpponentSank = 1;
// Two words and a long, as Player_SelectFrameRecord reads them.
constexpr uint32_t kRecordSize = 8;
constexpr uint8_t kNoRecord = 0xFF;

// The opponent's vertical direction over the previous step, from the mover's two y longs.
void StoreVertical(uint8_t* base, uint32_t mover, uint32_t opponent) {
  // Cleared first, so a mover whose y did not change leaves 0.
  vela::Store8(base, opponent + f::kOpponentVertical, 0);
  const uint32_t now = vela::Load32(base, mover + f::kStepY), before = vela::Load32(base, mover + f::kLastStepY);
  // A smaller y counts as rising: from 0x00A80000 to 0x00A00000 stores 0xFF. The longs are
  // compared as unsigned.
  if (now != before) vela::Store8(base, opponent + f::kOpponentVertical, now < before ? kOpponentRose : kOpponentSank);
}

// The run-order words hold the low 16 bits of a player's address. Adding the work RAM address
// gives the player back because that address has its own low 16 bits clear; a work RAM block
// placed elsewhere would break this.
uint32_t PlayerAt(uint8_t* base, uint32_t ram, uint32_t word) { return ram + vela::Load16(base, GA(word)); }

void Run(Caller& call, Arc& arc, uint32_t player) {
  // Player_RunFrame finds its player through A6, and Caught reads the same register afterwards.
  arc.SetA(6, player);
  call(addr::Player_RunFrame);
}

// A catch in this step: the catching player runs again, then the other, and the order is kept.
// `catcher` and `other` are the run-order words that hold the two players.
void RunCatch(Caller& call, Arc& arc, uint8_t* base, uint32_t ram, uint32_t catcher, uint32_t other) {
  const uint32_t first = PlayerAt(base, ram, catcher);
  // Saved so that later steps, while the catch lasts, can run the players in this order without a
  // draw.
  vela::Store16(base, GA(ff::kCatchFirst), uint16_t(first));
  Run(call, arc, first);
  const uint32_t second = PlayerAt(base, ram, other);
  vela::Store16(base, GA(ff::kCatchSecond), uint16_t(second));
  Run(call, arc, second);
}

bool Caught(Arc& arc, uint8_t* base) {
  // Relies on A6 still pointing to the player that has just run, so call it straight after Run.
  const uint8_t caught = vela::Load8(base, arc.A(6) + f::kCatch);
  arcade::SetResultFlags(arc, caught, arcade::Size::Byte);
  return caught != 0;
}

}  // namespace fight_frame_interaction

PPC_FUNC(Fight_PlayerInteractionStep) {
  namespace d = fight_frame_interaction;
  namespace ff = arcade::fight_frame;
  namespace f = ff::field;
  namespace r = ff::ram;
  Caller call(ctx, base, addr::Fight_PlayerInteractionStep);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint32_t one = ram + arcade::work_ram::kPlayerSide0, two = ram + arcade::work_ram::kPlayerSide1;
  // The old y has to move to the last-step field before the loop below overwrites it with the
  // current one. The two fields then hold the y values that StoreVertical compares.
  vela::Store32(base, one + f::kLastStepY, vela::Load32(base, one + f::kStepY));
  vela::Store32(base, two + f::kLastStepY, vela::Load32(base, two + f::kStepY));
  for (const uint32_t player : {one, two}) {
    vela::Store32(base, player + f::kStepX, vela::Load32(base, player + f::kX));
    vela::Store32(base, player + f::kStepY, vela::Load32(base, player + f::kY));
  }
  // Both players' histories must be complete by now. Each call reads one player's and writes the
  // result to the other.
  d::StoreVertical(base, one, two);
  d::StoreVertical(base, two, one);
  call(addr::Players_UpdateIdleTimers);
  ff::CountDownByte(base, one + f::kCountdown191);
  ff::CountDownByte(base, two + f::kCountdown191);

  // While a catch lasts the saved order is used again: there is no draw, and the body contact,
  // hold count and measures below are not touched.
  if (vela::Load8(base, ram + r::kCatchInProgress) != 0) {
    d::Run(call, arc, d::PlayerAt(base, ram, ff::kCatchFirst));
    d::Run(call, arc, d::PlayerAt(base, ram, ff::kCatchSecond));
    return;
  }

  arc.SetA(0, one);
  arc.SetA(1, two);
  vela::Store8(base, ram + r::kFirstRunner, d::kPlayerOneFirst);
  call(addr::Arcade_RandomByte);
  const uint32_t n = arc.DL(0) & d::kDrawMask;
  arc.SetDW(0, uint16_t(n));
  arcade::SetBitTestFlags(arc, d::kEvenDraws, n);
  // Even draws swap the players: 6 finds its bit set and puts player two first, 7 finds it clear
  // and leaves player one first. Sixteen of the 32 values are even, so the split is equal.
  if (((d::kEvenDraws >> n) & 1u) != 0) {
    const uint32_t a0 = arc.A(0);
    arc.SetA(0, arc.A(1));
    arc.SetA(1, a0);
    vela::Store8(base, ram + r::kFirstRunner, d::kPlayerTwoFirst);
  }
  // The order is stored in guest memory and read back for each run, not kept in A0 and A1, which
  // the player code may change.
  vela::Store16(base, GA(ff::kRunFirst), uint16_t(arc.A(0)));
  vela::Store16(base, GA(ff::kRunSecond), uint16_t(arc.A(1)));

  d::Run(call, arc, d::PlayerAt(base, ram, ff::kRunFirst));
  // The second player has not run yet here, so the catcher runs twice in this step and the other
  // once. In the case further down both have run, and each runs twice.
  if (d::Caught(arc, base)) {
    d::RunCatch(call, arc, base, ram, ff::kRunFirst, ff::kRunSecond);
    return;
  }
  d::Run(call, arc, d::PlayerAt(base, ram, ff::kRunSecond));
  if (d::Caught(arc, base)) {
    d::RunCatch(call, arc, base, ram, ff::kRunSecond, ff::kRunFirst);
    return;
  }

  // Cleared ahead of the hold test, so a held step leaves no body contact from an earlier one.
  vela::Store16(base, ram + r::kBodyContact, 0);
  const uint8_t hold = vela::Load8(base, ram + r::kMeasureHold);
  // A hold of 2 skips the measures and the push in two steps that get this far, and the third does
  // them again. Steps that end in a catch return earlier and don't count.
  if (hold != 0) {
    vela::Store8(base, ram + r::kMeasureHold, uint8_t(hold - 1));
    arcade::SetCounterFlags(arc, hold, uint8_t(hold - 1), arcade::Size::Byte, false);
    return;
  }
  call(addr::Players_UpdateDrawOrder);
  call(addr::Players_UpdateSides);
  call(addr::Players_MeasureDisplacement);
  // The push comes before the distances, so those are worked out from the players as the push
  // leaves them.
  call(addr::Players_PushApart);
  call(addr::Players_UpdateDistances);
}

PPC_FUNC(Player_RunFrame) {
  namespace ff = arcade::fight_frame;
  namespace f = ff::field;
  Caller call(ctx, base, addr::Player_RunFrame);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // Tested ahead of the freeze byte, so a player with this byte set runs its alternative dispatch
  // even during a freeze.
  if (vela::Load8(base, player + f::kVersion) != 0) {
    arc.SetDL(0, 0);
    call(addr::Player_DispatchByState2Alt);
  } else if (vela::Load8(base, arc.A(5) + ff::ram::kFreeze) != 0) {
    vela::Store8(base, player + f::kFrozen, 1);
  } else {
    call(addr::Player_PrepareFrame);
    arc.SetDL(0, 0);
    call(addr::Player_DispatchByState2);
  }
  // All three paths meet here, so a frozen player is still clamped and still has its frame record
  // chosen.
  call(addr::Player_ClampToScreen);
  call.Tail(addr::Player_SelectFrameRecord);
}

PPC_FUNC(Player_PrepareFrame) {
  namespace ff = arcade::fight_frame;
  Caller call(ctx, base, addr::Player_PrepareFrame);
  Arc arc(base);
  // Copied before Player_FrameUpdate runs, so the update finds this step's column in the player.
  vela::Store16(base, arc.A(6) + ff::field::kColumn, vela::Load16(base, arc.A(5) + ff::ram::kColumn));
  call.Tail(addr::Player_FrameUpdate);
}

PPC_FUNC(Player_SelectFrameRecord) {
  namespace d = fight_frame_interaction;
  namespace ff = arcade::fight_frame;
  namespace f = ff::field;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // Cleared before the tests, so each early return leaves 0. The record fields keep their old
  // values then, which makes this byte the sign of whether they are current.
  vela::Store8(base, player + f::kRecordCopied, 0);
  const uint8_t active = vela::Load8(base, player + f::kActive);
  arcade::SetResultFlags(arc, active, arcade::Size::Byte);
  if (active == 0) return;
  const uint8_t enabled = vela::Load8(base, player + f::kFrameRecordEnable);
  arcade::SetResultFlags(arc, enabled, arcade::Size::Byte);
  if (enabled == 0) return;
  const uint32_t frame = vela::Load32(base, player + f::kFrame);
  arc.SetA(0, frame);
  const uint8_t number = vela::Load8(base, frame + ff::kFrameRecordNumber);
  arcade::SetResultFlags(arc, number, arcade::Size::Byte);
  // Both 0 and 0xFF mean that the frame has no record, so the table's first entry is never used.
  if (number == 0 || number == d::kNoRecord) return;
  vela::Store8(base, player + f::kRecordCopied, 1);
  // Records are 8 bytes apart: number 3 is read at table + 24, with words at +0 and +2 and the
  // long at +4.
  const uint32_t record = vela::Load32(base, player + f::kRecordTable) + d::kRecordSize * number;
  vela::Store16(base, player + f::kRecordWord0, vela::Load16(base, record));
  vela::Store16(base, player + f::kRecordWord1, vela::Load16(base, record + 2));
  const uint32_t value = vela::Load32(base, record + 4);
  vela::Store32(base, player + f::kRecordLong, value);
  // The long is tested last, so on this path the flags left to the caller tell whether it is zero.
  arcade::SetResultFlags(arc, value, arcade::Size::Long);
}

}  // namespace guest
