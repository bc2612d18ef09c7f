// The CPU player's conditional script commands: each reads its operands, tests the player and its opponent,
// and goes on reading or skips forward to its own marker byte; the reach conditions that step over the next
// command; the threat distance tests; and the walk target placed relative to the opponent.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_cpu_conditions_detail {

namespace wr = arcade::work_ram;

// Player fields.
constexpr uint32_t kGap = wr::player::kGap;  // w
constexpr uint32_t kDistance184 = 0x184;     // w
constexpr uint32_t kSign197 = 0x197, kFlag192 = 0x192;
constexpr uint32_t kAirborne = wr::player::kAirborne;
constexpr uint32_t kMeter = wr::player::kSuperMeter;
constexpr uint32_t kOpponentSide = wr::player::kOpponentSide, kHalfWidth = 0x1C2;
constexpr uint32_t kTarget = 0x222, kTargetOffset = 0x226;  // w
constexpr uint8_t kFullMeter = 48;

constexpr uint32_t kTests = 0x83A25324u;  // 11 entries before the control routines' table
constexpr uint8_t kTwoOperandTest = 8;
constexpr uint8_t kShortCommand = 12;
constexpr uint16_t kShortCommandBytes = 3, kLongCommandBytes = 5;

enum class Test : uint8_t {
  Airborne184Below, GapAbove, Airborne184Above, Selector, Never, OpponentFlag192, GapBelowOrAirborne184Below,
  MeterFull, Above184,
};

uint8_t Fetch(Caller& call, uint8_t* base) {
  call(addr::Cpu_FetchScriptByte);
  return uint8_t(Arc(base).DL(0));
}

uint32_t Opponent(const uint8_t* base, const Arc& arc) { return wr::Opponent(base, arc.A(5), arc.A(6)); }

// The opponent in the air, the player's +0x197 of the wanted sign, and +0x184 against n.
bool Airborne184(const uint8_t* base, const Arc& arc, bool negative, bool below, uint16_t n) {
  const uint32_t player = arc.A(6);
  if (vela::Load8(base, Opponent(base, arc) + kAirborne) == 0) return false;
  if ((int8_t(vela::Load8(base, player + kSign197)) < 0) != negative) return false;
  const uint16_t d = vela::Load16(base, player + kDistance184);
  return below ? d < n : d > n;
}

// The command reads its operands, tests, and skips to its marker when the test fails; reading goes on.
void Conditional(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint8_t marker, Test test) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  bool holds = false;
  switch (test) {
    case Test::Airborne184Below: holds = Airborne184(base, arc, true, true, Fetch(call, base)); break;
    case Test::GapAbove: holds = vela::Load16(base, player + kGap) > Fetch(call, base); break;
    case Test::Airborne184Above: holds = Airborne184(base, arc, false, false, Fetch(call, base)); break;
    case Test::Selector: {
      const uint8_t selector = Fetch(call, base);
      const uint8_t n = Fetch(call, base);
      arc.SetDW(2, selector);
      if (selector == kTwoOperandTest) {
        arc.SetDW(4, n);
        arc.SetDL(0, Fetch(call, base));
      } else {
        arc.SetDL(0, n);
      }
      arc.SetFR(0);
      // The test at table + 2 x selector; one past the table takes the word of the data after it.
      arcade::DispatchAt(call, base, kTests, 2 * int32_t(selector));
      holds = arc.FR() != 0;
      break;
    }
    case Test::Never: break;
    case Test::OpponentFlag192: holds = vela::Load8(base, Opponent(base, arc) + kFlag192) != 0; break;
    case Test::GapBelowOrAirborne184Below: {
      const uint8_t a = Fetch(call, base), b = Fetch(call, base);
      holds = vela::Load16(base, player + kGap) < a || Airborne184(base, arc, true, true, b);
      break;
    }
    case Test::MeterFull: holds = vela::Load8(base, player + kMeter) == kFullMeter; break;
    case Test::Above184: holds = vela::Load16(base, player + kDistance184) > Fetch(call, base); break;
  }
  if (!holds) {
    arc.SetDB(3, marker);
    call(addr::Cpu_SkipToMarker);
  }
  call.Tail(addr::Cpu_NextCommand);
}

// Moves the current level's read position by `delta`; A1 holds the position word since the last fetch.
void MovePc(uint8_t* base, int32_t delta) {
  const uint32_t pc = Arc(base).A(1);
  vela::Store16(base, pc, uint16_t(vela::Load16(base, pc) + uint32_t(delta)));
}

}  // namespace arcade_cpu_conditions_detail

using arcade_cpu_conditions_detail::Test;

PPC_FUNC(Cpu_IfAirborne184Below) {
  arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_IfAirborne184Below, 0xA4, Test::Airborne184Below);
}
PPC_FUNC(Cpu_IfGapAbove) { arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_IfGapAbove, 0xA8, Test::GapAbove); }
PPC_FUNC(Cpu_IfAirborne184Above) {
  arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_IfAirborne184Above, 0xAC, Test::Airborne184Above);
}
PPC_FUNC(Cpu_IfTest) { arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_IfTest, 0xB0, Test::Selector); }
PPC_FUNC(Cpu_SkipToB2) { arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_SkipToB2, 0xB2, Test::Never); }
PPC_FUNC(Cpu_IfOpponentFlag192) {
  arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_IfOpponentFlag192, 0xB8, Test::OpponentFlag192);
}
PPC_FUNC(Cpu_IfGapBelowOrAirborne184Below) {
  arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_IfGapBelowOrAirborne184Below, 0xBC,
                                            Test::GapBelowOrAirborne184Below);
}
PPC_FUNC(Cpu_IfMeterFull) { arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_IfMeterFull, 0xCC, Test::MeterFull); }
PPC_FUNC(Cpu_If184Above) { arcade_cpu_conditions_detail::Conditional(ctx, base, addr::Cpu_If184Above, 0xD0, Test::Above184); }

// D1.w = the distance to the nearest threat: the gap, or at level 4 for a kind that watches projectiles, the
// opponent's projectile when it is nearer.
PPC_FUNC(Cpu_ThreatDistance) {
  using namespace arcade_cpu_conditions_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_ThreatDistance);
  Arc arc(base);
  const uint16_t gap = vela::Load16(base, arc.A(6) + kGap);
  call(addr::Player_TestChannel4Entry);
  if (arc.FR() == 0) {
    arc.SetDW(1, gap);
    return;
  }
  call(addr::Player_OpponentObjectDistance);
  if (arc.FR() != 0) {  // no projectile
    arc.SetDW(1, gap);
    return;
  }
  if (gap < arc.DW(1)) arc.SetDW(1, gap);
}

// D0 = FR = 1 when the threat is nearer than D0.w.
PPC_FUNC(Cpu_TestThreatNear) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_TestThreatNear);
  Arc arc(base);
  const uint16_t n = arc.DW(0);
  call(addr::Cpu_ThreatDistance);
  arcade::ReturnCondition(arc, 0, arc.DW(1) < n);
}

// D4.w = n, D0.w = m: the threat nearer than n, or the opponent in the air with +0x184 below m.
PPC_FUNC(Cpu_TestThreatOrAirborne184) {
  using namespace arcade_cpu_conditions_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_TestThreatOrAirborne184);
  Arc arc(base);
  const auto exchange = [&arc] {
    const uint32_t d0 = arc.DL(0);
    arc.SetDL(0, arc.DL(4));
    arc.SetDL(4, d0);
  };
  exchange();
  const uint16_t n = arc.DW(0);
  call(addr::Cpu_ThreatDistance);
  const bool near = arc.DW(1) < n;
  exchange();
  const bool holds = near || Airborne184(base, arc, true, true, arc.DW(0));
  arcade::ReturnCondition(arc, 0, holds);
}

// r = a reach-box record: when the opponent is outside it, the next 5 script bytes are dropped.
PPC_FUNC(Cpu_IfReachElseSkip5) {
  using namespace arcade_cpu_conditions_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_IfReachElseSkip5);
  Arc arc(base);
  arc.SetDB(0, Fetch(call, base));
  call(addr::Cpu_ReachTestOpponent);
  if (arc.DL(0) == 0)
    for (uint16_t i = 0; i < kLongCommandBytes; ++i) Fetch(call, base);
  call.Tail(addr::Cpu_NextCommand);
}

// The following command's type and opcode choose a reach box of the fighter's table; the command runs only when
// the opponent is inside it, and is stepped over otherwise.
PPC_FUNC(Cpu_IfNextCommandReaches) {
  using namespace arcade_cpu_conditions_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_IfNextCommandReaches);
  Arc arc(base);
  const uint8_t type = Fetch(call, base);
  arc.SetDB(2, type);
  const uint8_t opcode = Fetch(call, base);
  arc.SetDW(1, opcode);
  MovePc(base, -2);
  call(addr::Player_RunBoxTestByFighter);
  if (arc.FR() == 0) MovePc(base, type == kShortCommand ? kShortCommandBytes : kLongCommandBytes);
  call.Tail(addr::Cpu_NextCommand);
}

// Word +0x222 = the opponent's x, its half width and the player's offset +0x226 toward the opponent's side;
// D0 = 1 when that target is at or right of the player.
PPC_FUNC(Cpu_AimAtOpponentSpot) {
  using namespace arcade_cpu_conditions_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_AimAtOpponentSpot);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  if (vela::Load8(base, arc.A(5) + wr::global::kCpuDistanceTest) != 0) call(addr::Arcade_TestGlobal496);
  const uint32_t opponent = Opponent(base, arc);
  arc.SetA(0, opponent);
  const uint8_t side = vela::Load8(base, opponent + kOpponentSide);
  arc.SetDB(2, side);
  uint16_t half = vela::Load16(base, opponent + kHalfWidth);
  uint16_t offset = vela::Load16(base, player + kTargetOffset);
  if (side == 0) {
    half = uint16_t(-half);
    offset = uint16_t(-offset);
  }
  const uint16_t edge = uint16_t(half + vela::Load16(base, opponent + wr::object::kX));
  arc.SetDW(0, edge);
  const uint16_t target = uint16_t(edge + offset);
  arc.SetDW(1, target);
  vela::Store16(base, player + kTarget, target);
  arc.SetDL(0, target >= vela::Load16(base, player + wr::object::kX) ? 1u : 0u);
}

}  // namespace guest
