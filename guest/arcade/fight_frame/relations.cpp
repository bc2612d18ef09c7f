// The relation fields that the interaction step keeps in both players for the move programs: the idle
// countdown on the ground line, the movement over the step, the opponent's side, the draw order, the vertical
// distance and the horizontal gaps (to the opponent, or to the stage marks of the stages with their own rule),
// and the range test of the guard routines.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/fight_frame.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace fight_frame_relations {

namespace ff = arcade::fight_frame;
namespace f = ff::field;

// Compared for exact equality with the word of a player's y, so one pixel off this line already
// counts as off the ground for the idle countdown.
constexpr uint16_t kGroundLine = 0x28;
constexpr uint16_t kStickMask = 0x000F, kStickDown = 0x0004, kStickUp = 0x0008;
constexpr uint8_t kStickBit1 = 0x02, kStickBit0 = 0x01;
constexpr uint32_t kIdleReloads = 0x83A320BCu;  // 16 bytes of game data
// Keeps the random index within 0 to 15, the extent of the reload table.
constexpr uint32_t kIdleReloadMask = 0x0F;
// The second value is twice the first, so adding 0x18 and making one unsigned compare with 0x30
// tests both ends of -0x18 to 0x18.
constexpr uint16_t kSideDeadZone = 0x18, kSideDeadZoneWidth = 0x30;
constexpr uint8_t kPlainFighterOnTop = 3;
constexpr uint16_t kMarkSplit = 0xB0, kLeftMark = 0x90, kRightMark = 0xF0;

// A5 holds the work RAM base here, so it must be intact whenever a player address is formed.
uint32_t PlayerOne(const Arc& arc) { return arc.A(5) + arcade::work_ram::kPlayerSide0; }
uint32_t PlayerTwo(const Arc& arc) { return arc.A(5) + arcade::work_ram::kPlayerSide1; }

void ResetIdle(uint8_t* base, uint32_t player) {
  vela::Store8(base, player + f::kIdleFlag, 0);
  vela::Store8(base, player + f::kIdleCountdown, 0);
}

// A word of 0x8000 has no positive counterpart and comes back as 0x8000, still negative when read
// as signed.
uint16_t Magnitude(uint16_t v) { return int16_t(v) < 0 ? uint16_t(0u - v) : v; }

// |mark - x| less the half-width, never negative, into the player's gap word.
void StoreGap(Arc& arc, uint8_t* base, uint32_t player, uint16_t distance, uint16_t half_width) {
  uint16_t gap = uint16_t(distance - half_width);
  // The flags describe the difference before it is clamped: distance 0x20 less half-width 0x30
  // sets them from 0xFFF0, while the stored gap is 0.
  arcade::SetResultFlags(arc, gap, arcade::Size::Word);
  if (int16_t(gap) < 0) gap = 0;
  vela::Store16(base, player + f::kGap, gap);
}

// A routine run for player 1 and then player 2, each in address register `reg`.
void ForBothPlayers(vela::PPCContext& ctx, uint8_t* base, uint32_t self, int reg, uint32_t routine) {
  // Player 2's address is formed from A5 after the first call, so the routine run must leave A5
  // unchanged.
  Caller call(ctx, base, self);
  Arc arc(base);
  arc.SetA(reg, PlayerOne(arc));
  call(routine);
  arc.SetA(reg, PlayerTwo(arc));
  call(routine);
}

// Shared by the failing paths of the range test. The passing paths leave D3 alone and report
// through the result flags instead.
void No(Arc& arc) {
  arc.SetDL(3, 0);
  arc.SetFA(0);
  arc.SetFR(0);
}

}  // namespace fight_frame_relations

// Expects the player in A0. The countdown advances only on the ground line with an acceptable
// stick; any other case clears both flag and countdown, so idling starts over. Once set, the flag
// stays set through later reloads until such a reset.
PPC_FUNC(Player_UpdateIdleTimer) {
  namespace d = fight_frame_relations;
  namespace f = arcade::fight_frame::field;
  Caller call(ctx, base, addr::Player_UpdateIdleTimer);
  Arc arc(base);
  const uint32_t player = arc.A(0);
  if (vela::Load16(base, player + f::kY) != d::kGroundLine) {
    d::ResetIdle(base, player);
    return;
  }
  const uint16_t stick = vela::Load16(base, player + f::kInput) & d::kStickMask;
  // Down is enough whatever else is held, so a stick of 0x0C, down with up, still runs the
  // countdown.
  bool runs = stick == 0 || (stick & d::kStickDown) != 0;
  if (!runs) {
    // What remains here is up, which always resets, or a sideways push, which counts as idle only
    // while block or wall contact keeps its byte nonzero.
    if ((stick & d::kStickUp) == 0)
      runs = (vela::Load8(base, player + f::kBlockContact) | vela::Load8(base, player + f::kWallContact)) != 0;
  }
  if (!runs) {
    d::ResetIdle(base, player);
    return;
  }
  const uint8_t count = vela::Load8(base, player + f::kIdleCountdown);
  // A zero count means no countdown is under way, so it is loaded without raising the flag. A
  // count of 1 drops to 0, raises the flag and then draws a new reload; a count of 5 just becomes
  // 4.
  if (count != 0) {
    const uint8_t left = uint8_t(count - 1);
    vela::Store8(base, player + f::kIdleCountdown, left);
    arcade::SetCounterFlags(arc, count, left, arcade::Size::Byte, false);
    if (left != 0) return;
    vela::Store8(base, player + f::kIdleFlag, 1);
  }
  call(addr::Arcade_RandomByte);
  vela::Store8(base, player + f::kIdleCountdown,
               vela::Load8(base, GA(d::kIdleReloads) + (arc.DL(0) & d::kIdleReloadMask)));
}

PPC_FUNC(Players_UpdateIdleTimers) {
  fight_frame_relations::ForBothPlayers(ctx, base, addr::Players_UpdateIdleTimers, 0, addr::Player_UpdateIdleTimer);
}

// Expects the player in A6. Whole longs are subtracted, so the low halves that the side and gap
// routines leave out are kept. The result is signed by wrap-around, and the final flags reflect
// the y movement alone.
PPC_FUNC(CurObj_MeasureDisplacement) {
  namespace f = arcade::fight_frame::field;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint32_t dx = vela::Load32(base, player + f::kX) - vela::Load32(base, player + f::kStepX);
  vela::Store32(base, player + f::kMoveX, dx);
  const uint32_t dy = vela::Load32(base, player + f::kY) - vela::Load32(base, player + f::kStepY);
  vela::Store32(base, player + f::kMoveY, dy);
  arcade::SetResultFlags(arc, dy, arcade::Size::Long);
}

PPC_FUNC(Players_MeasureDisplacement) {
  fight_frame_relations::ForBothPlayers(ctx, base, addr::Players_MeasureDisplacement, 6, addr::CurObj_MeasureDisplacement);
}

// Expects the player in A6. Bit 1 is tested first and wins if both bits are set; with neither set
// the previous side stays.
PPC_FUNC(Player_SideFromStick) {
  namespace d = fight_frame_relations;
  namespace f = arcade::fight_frame::field;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t no_stick = vela::Load8(base, player + f::kNoStickSides);
  arcade::SetResultFlags(arc, no_stick, arcade::Size::Byte);
  if (no_stick != 0) return;
  // The low byte of the big-endian input word, which holds the same stick bits that the idle timer
  // masks.
  const uint8_t stick = vela::Load8(base, player + f::kInput + 1);
  if ((stick & d::kStickBit1) != 0) {
    vela::Store8(base, player + f::kOpponentSide, 0);
    arcade::SetResultFlags(arc, 0, arcade::Size::Byte);
  } else if ((stick & d::kStickBit0) != 0) {
    vela::Store8(base, player + f::kOpponentSide, 1);
    arcade::SetResultFlags(arc, 1, arcade::Size::Byte);
  } else {
    arcade::SetBitTestFlags(arc, stick, 0);
  }
}

PPC_FUNC(Players_UpdateSides) {
  namespace d = fight_frame_relations;
  namespace f = arcade::fight_frame::field;
  namespace r = arcade::fight_frame::ram;
  Caller call(ctx, base, addr::Players_UpdateSides);
  Arc arc(base);
  const uint32_t ram = arc.A(5), one = d::PlayerOne(arc), two = d::PlayerTwo(arc);
  // During a freeze positions are ignored: either the sides are held as they are, or each player's
  // own stick picks its side.
  if (vela::Load8(base, ram + r::kFreeze) != 0) {
    const uint8_t held = vela::Load8(base, ram + r::kFreezeSides);
    arcade::SetResultFlags(arc, held, arcade::Size::Byte);
    if (held != 0) return;
    arc.SetA(6, one);
    call(addr::Player_SideFromStick);
    arc.SetA(6, two);
    call(addr::Player_SideFromStick);
    return;
  }
  const uint16_t dx = uint16_t(vela::Load16(base, two + f::kX) - vela::Load16(base, one + f::kX));
  // The sign is taken before the dead zone is added, since the shifted value no longer tells which
  // player is further left.
  const bool left = int16_t(dx) < 0;
  const uint16_t shifted = uint16_t(dx + d::kSideDeadZone);
  arcade::SetCompareFlags(arc, shifted, d::kSideDeadZoneWidth, arcade::Size::Word, true);
  // Within the dead zone both sides keep their old values, which stops flicker as the players
  // cross. A dx of 0x18 shifts to 0x30 and is ignored; -0x19 wraps to 0xFFFF and goes on.
  if (shifted <= d::kSideDeadZoneWidth) return;
  // Side 1 means the opponent is at the higher x, so the two players get opposite values.
  vela::Store8(base, one + f::kOpponentSide, left ? 0 : 1);
  vela::Store8(base, two + f::kOpponentSide, left ? 1 : 0);
}

PPC_FUNC(Players_UpdateDrawOrder) {
  namespace d = fight_frame_relations;
  namespace ff = arcade::fight_frame;
  namespace f = ff::field;
  namespace r = ff::ram;
  Arc arc(base);
  const uint32_t ram = arc.A(5), one = d::PlayerOne(arc), two = d::PlayerTwo(arc);
  // Zero is the default, and the paths below write 1 only where it is needed.
  vela::Store8(base, ram + r::kDrawOrder, 0);
  // The override looks at player 1's fighter alone and returns without touching the remembered
  // order, so a later tie falls back on the order from before it.
  if (vela::Load8(base, ram + r::kDrawOrderOverride) != 0) {
    const uint8_t fighter = vela::Load8(base, one + f::kFighter);
    arcade::SetCompareFlags(arc, fighter, d::kPlainFighterOnTop, arcade::Size::Byte, false);
    if (fighter != d::kPlainFighterOnTop) vela::Store8(base, ram + r::kDrawOrder, 1);
    return;
  }
  // The frame pointers are followed only when both players are active. Otherwise order 0 stands
  // and is also remembered.
  if (vela::Load8(base, one + f::kActive) != 0 && vela::Load8(base, two + f::kActive) != 0) {
    const uint8_t b1 = vela::Load8(base, vela::Load32(base, one + f::kFrame) + ff::kFrameDrawOrder);
    const uint8_t b2 = vela::Load8(base, vela::Load32(base, two + f::kFrame) + ff::kFrameDrawOrder);
    arcade::SetCompareFlags(arc, b1, b2, arcade::Size::Byte, true);
    // Equal priorities reuse the last remembered order, so the players do not swap layers on a
    // tie. With bytes 2 and 5 the order becomes 1, with 5 and 2 it is 0.
    if (b1 == b2) {
      const uint8_t previous = vela::Load8(base, ram + r::kPreviousDrawOrder);
      vela::Store8(base, ram + r::kDrawOrder, previous);
      arcade::SetResultFlags(arc, previous, arcade::Size::Byte);
      return;
    }
    if (b1 < b2) vela::Store8(base, ram + r::kDrawOrder, 1);
  }
  const uint8_t order = vela::Load8(base, ram + r::kDrawOrder);
  vela::Store8(base, ram + r::kPreviousDrawOrder, order);
  arcade::SetResultFlags(arc, order, arcade::Size::Byte);
}

// Measures from the player in A0 to the near edge of the opponent in A1, using the opponent's
// half-width. With x at 0x60 and 0xA0 and a half-width of 0x18, the gap is 0x28.
PPC_FUNC(Player_GapToOpponent) {
  namespace d = fight_frame_relations;
  namespace f = arcade::fight_frame::field;
  Arc arc(base);
  const uint32_t player = arc.A(0), opponent = arc.A(1);
  const uint16_t dx = uint16_t(vela::Load16(base, opponent + f::kX) - vela::Load16(base, player + f::kX));
  d::StoreGap(arc, base, player, d::Magnitude(dx), vela::Load16(base, opponent + f::kHalfWidth));
}

PPC_FUNC(Player_GapToStageMark) {
  namespace d = fight_frame_relations;
  namespace f = arcade::fight_frame::field;
  Arc arc(base);
  const uint32_t player = arc.A(0);
  const uint16_t x = vela::Load16(base, player + f::kX);
  // At x 0xAF the left mark applies, at distance 0x1F; at 0xB0 the right one does, at distance
  // 0x40. The player's own half-width is then taken off, unlike in the opponent gap.
  const uint16_t mark = x < d::kMarkSplit ? d::kLeftMark : d::kRightMark;
  d::StoreGap(arc, base, player, d::Magnitude(uint16_t(mark - x)), vela::Load16(base, player + f::kHalfWidth));
}

PPC_FUNC(Players_GapToStageMarks) {
  fight_frame_relations::ForBothPlayers(ctx, base, addr::Players_GapToStageMarks, 0, addr::Player_GapToStageMark);
}

PPC_FUNC(Players_UpdateDistances) {
  namespace d = fight_frame_relations;
  namespace ff = arcade::fight_frame;
  namespace f = ff::field;
  namespace r = ff::ram;
  Caller call(ctx, base, addr::Players_UpdateDistances);
  Arc arc(base);
  const uint32_t ram = arc.A(5), one = d::PlayerOne(arc), two = d::PlayerTwo(arc);
  // The vertical gap is symmetric, so one value serves both players and is stored whatever the
  // stage.
  const uint16_t dy = d::Magnitude(uint16_t(vela::Load16(base, two + f::kY) - vela::Load16(base, one + f::kY)));
  vela::Store16(base, one + f::kVerticalGap, dy);
  vela::Store16(base, two + f::kVerticalGap, dy);
  const uint16_t stage = vela::Load16(base, ram + r::kStage);
  if (stage == ff::kStageFixedGaps) {
    call(addr::Players_SetWord182);
  } else if (stage == ff::kStageMarks) {
    call(addr::Players_GapToStageMarks);
  } else if (stage == ff::kStageEffectGaps) {
    const uint8_t gate = vela::Load8(base, ram + r::kStage1EGaps);
    arcade::SetResultFlags(arc, gate, arcade::Size::Byte);
    // With the gate clear, nothing here writes the horizontal gaps, and both keep their last
    // values.
    if (gate != 0) call(addr::EffectObjE14_SetPlayerGaps);
  } else {
    // Each call writes only the gap of the player in A0, so the pair is run again with the
    // registers swapped. The two gaps can differ, since each uses the other's half-width.
    arc.SetA(0, one);
    arc.SetA(1, two);
    call(addr::Player_GapToOpponent);
    arc.SetA(0, two);
    arc.SetA(1, one);
    call(addr::Player_GapToOpponent);
  }
}

// Takes the player in A6, the opponent in A0 and the input word in D1. Passing the range is not
// yet a yes: the flags then tell whether the stick bit for that side is held.
PPC_FUNC(Player_TestOpponentInRange) {
  namespace d = fight_frame_relations;
  namespace f = arcade::fight_frame::field;
  Arc arc(base);
  const uint32_t player = arc.A(6), opponent = arc.A(0);
  const uint16_t dx = uint16_t(vela::Load16(base, opponent + f::kX) - vela::Load16(base, player + f::kX));
  const uint16_t input = arc.DW(1);
  if (vela::Load8(base, opponent + f::kFacing) != 0) {
    // The reach compare is unsigned, so the sign test must come first to reject negative
    // distances. With a reach of 0x40, distances 0 to 0x3F pass and 0x40 fails.
    if (int16_t(dx) >= 0 && dx < vela::Load16(base, opponent + f::kRangeReach)) {
      arcade::SetResultFlags(arc, input & d::kStickBit0, arcade::Size::Word);
      return;
    }
    d::No(arc);
    return;
  }
  // Facing clear: only a negative distance whose negation stays negative (-0x8000) goes on.
  if (int16_t(dx) < 0 && int16_t(uint16_t(0u - dx)) < 0) {
    arcade::SetResultFlags(arc, input & d::kStickBit1, arcade::Size::Word);
    return;
  }
  d::No(arc);
}

}  // namespace guest
