// The small helpers of nearly every move: the super meter with its cap, landing, the players' opponent
// sides, the move-end resets to state 0 or 2, and the helpers of the version-rule checks, the animation
// starters and the random timers.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace player_moves_detail {

// Updates single fields of a player or object in guest memory, taking operands from guest
// registers and leaving answers in a data register and the flags. The resets form a chain: the
// frame-flag reset reads the current animation frame, then hands on either to the state 2 reset or
// to one of two state 0 paths. Where the version byte is 0, the two bytes at +0x147 and +0x14A are
// cleared before the next state is entered; otherwise they are left alone.
constexpr uint32_t kWorkRamBase = 0x83E09CC0u;
constexpr uint32_t kY = 0x0C, kAnimFrame = 0x1C, kLandingRequest = 0x72, kLandingTaken = 0x73;
constexpr uint32_t kCountdown = 0x7C;
constexpr uint32_t kMoveByte147 = 0x147, kMoveByte14A = 0x14A, kMark169 = 0x169;
constexpr uint32_t kInputWord1D4 = 0x1D4, kInputWord2AE = 0x2AE;
constexpr uint32_t kSuperMeter = 0x2B4, kVersion = 0x382, kSecondVersion = 0x3B6;
constexpr uint32_t kFrameReturnsToState2 = 0x12;  // byte of the AnimFrame
constexpr uint32_t kGroundLevel = 0x48E, kForcedEntry = 0x496;
constexpr uint32_t kPlayer1X = 0x708, kPlayer2X = 0xB08, kPlayer1Side = 0x8BE, kPlayer2Side = 0xCBE;
constexpr uint8_t kMeterCap = 48;
constexpr uint16_t kSideDeadBand = 24;

void ClearMoveBytes(uint8_t* base, uint32_t player) {
  vela::Store8(base, player + kMoveByte147, 0);
  vela::Store8(base, player + kMoveByte14A, 0);
}

}  // namespace player_moves_detail

// Adds D0.b to the meter of the player in A6, unless the byte at +0x3B6 is set. The sum is stored
// first and then cut back: 40 + 10 stores 50, sets the flags from 50 - 49 = 1, then stores 48. The
// flags therefore describe the uncapped sum, not the final meter.
PPC_FUNC(Player_AddSuperMeter) {
  namespace d = player_moves_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  if (vela::Load8(base, player + d::kSecondVersion) != 0) return;
  const uint8_t meter = uint8_t(vela::Load8(base, player + d::kSuperMeter) + arc.DB(0));
  vela::Store8(base, player + d::kSuperMeter, meter);
  arc.SetFA(int8_t(meter));
  arc.SetFR(int8_t(uint8_t(meter - (d::kMeterCap + 1))));
  if (meter > d::kMeterCap) vela::Store8(base, player + d::kSuperMeter, d::kMeterCap);
}

// Gives the two players opposite side bytes from their X distance, unless the byte at +0x496 is
// set.
PPC_FUNC(Arcade_TestGlobal496) {
  namespace d = player_moves_detail;
  Arc arc(base);
  arc.SetFA(0);
  if (vela::Load8(base, arc.A(5) + d::kForcedEntry) != 0) return;
  const uint32_t ram = vela::Load32(base, GA(d::kWorkRamBase));
  const uint16_t apart = uint16_t(vela::Load16(base, ram + d::kPlayer2X) - vela::Load16(base, ram + d::kPlayer1X));
  const bool player2_left = int16_t(apart) < 0;
  arc.SetDL(2, player2_left ? 1u : 0u);
  // Adding 24 turns the range -24 to 24 into 0 to 48, so one unsigned comparison covers both
  // signs. A distance of 10 gives 34 and keeps the old sides, which stops them flickering as
  // players cross; -30 wraps to 65530 and goes on to set player 1's byte to 0 and player 2's to 1.
  arc.SetDW(0, uint16_t(apart + d::kSideDeadBand));
  if (arc.DW(0) <= 2 * d::kSideDeadBand) return;
  vela::Store8(base, ram + d::kPlayer1Side, player2_left ? 0 : 1);
  vela::Store8(base, ram + d::kPlayer2Side, player2_left ? 1 : 0);
}

// Answers in D0 whether the object in A6 has landed. A pending request counts as a landing at once
// and leaves Y as it is; otherwise Y must be below the ground level.
PPC_FUNC(CurObj_CheckLanding) {
  namespace d = player_moves_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t request = vela::Load8(base, object + d::kLandingRequest);
  arcade::SetResultFlags(arc, request, arcade::Size::Byte);
  bool landed = false;
  if (request != 0) {
    vela::Store8(base, object + d::kLandingTaken, 1);
    landed = true;
  } else {
    const uint16_t ground = vela::Load16(base, arc.A(5) + d::kGroundLevel);
    const uint16_t above = uint16_t(vela::Load16(base, object + d::kY) - ground);
    arc.SetDW(1, above);
    arc.SetFR(int16_t(above));
    // The test is strict, so an object exactly on the ground has not landed. With ground 40 and Y
    // 37 the difference is -3, and Y is put back to 40.
    if (int16_t(above) < 0) {
      vela::Store16(base, object + d::kY, ground);
      landed = true;
    }
  }
  arcade::ReturnCondition(arc, 0, landed);
}

PPC_FUNC(Player_ResetToState2) {
  namespace d = player_moves_detail;
  Caller call(ctx, base, addr::Player_ResetToState2);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arc.SetFA(0);
  if (vela::Load8(base, player + d::kVersion) != 0) {
    // The path for a set version byte leaves the two move bytes uncleared.
    call.Tail(addr::Player_EnterState2WithPending);
    return;
  }
  d::ClearMoveBytes(base, player);
  call.Tail(addr::Player_EnterState2);
}

PPC_FUNC(Player_RunStarterForSelector) {
  Caller call(ctx, base, addr::Player_RunStarterForSelector);
  Arc arc(base);
  // The selector becomes a byte offset into a table of four-byte entries, so 3 gives 12. It must
  // be in D6 before the routine in A4 runs.
  arc.SetDW(6, uint16_t(int16_t(arc.DBs(6)) * 4));
  call.At(arc.A(4));
}

// Loads the countdown of the object in A4 with the signed base in D0.b plus a random signed entry
// of the 32-byte table at A3. A base of 20 and an entry of -3 give 17.
PPC_FUNC(Obj_PickRandomFromTable) {
  namespace d = player_moves_detail;
  Caller call(ctx, base, addr::Obj_PickRandomFromTable);
  Arc arc(base);
  const uint32_t object = arc.A(4);
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0))));
  // The base is parked in the countdown because the random call returns its byte in D0.
  vela::Store16(base, object + d::kCountdown, arc.DW(0));
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x001F));
  arc.SetDB(0, vela::Load8(base, arc.A(3) + arc.DW(0)));
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0))));
  vela::Store16(base, object + d::kCountdown, uint16_t(vela::Load16(base, object + d::kCountdown) + arc.DW(0)));
}

PPC_FUNC(Player_FirstWord1D4Or2AE) {
  namespace d = player_moves_detail;
  Caller call(ctx, base, addr::Player_FirstWord1D4Or2AE);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arc.SetFA(0);
  if (arc.DB(1) != 0) {
    call.Tail(addr::Arcade_ClearD0);
    return;
  }
  for (const uint32_t word : {d::kInputWord1D4, d::kInputWord2AE}) {
    const uint16_t value = vela::Load16(base, player + word);
    arc.SetDW(0, value);
    if (value != 0) {
      arcade::SetResultFlags(arc, value, arcade::Size::Word);
      return;
    }
  }
  arcade::ReturnAnswer(arc, 0, 0);
}

PPC_FUNC(Player_ResetByFrameFlag) {
  namespace d = player_moves_detail;
  Caller call(ctx, base, addr::Player_ResetByFrameFlag);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint32_t frame = vela::Load32(base, player + d::kAnimFrame);
  arc.SetA(0, frame);
  arc.SetFA(0);
  // The frame's flag is tested before the version byte, so it wins when both are set.
  if (vela::Load8(base, frame + d::kFrameReturnsToState2) != 0) {
    call.Tail(addr::Player_ResetToState2);
  } else if (vela::Load8(base, player + d::kVersion) != 0) {
    call.Tail(addr::Player_EnterState0);
  } else {
    d::ClearMoveBytes(base, player);
    call.Tail(addr::Player_ResetMoveState);
  }
}

PPC_FUNC(Player_PassAndMark169) {
  namespace d = player_moves_detail;
  Caller call(ctx, base, addr::Player_PassAndMark169);
  vela::Store8(base, Arc(base).A(6) + d::kMark169, 1);
  call.Tail(addr::Arcade_SetD1True);
}

PPC_FUNC(Arcade_SetD1True) {
  Arc arc(base);
  arcade::ReturnAnswer(arc, 1, 1);
}

}  // namespace guest
