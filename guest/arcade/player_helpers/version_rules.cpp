// The rules of the newer version of a fighter: the check chain a move of the newer version passes before it
// starts, the check of the moves that need a full super meter, the test of the second version flag, the
// reach check unless the player's refusal byte is set, and the state-8 entry chosen by the sub-state.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace version_rules_detail {

constexpr uint32_t kMeterMode = 0x83C19F92u, kReportOnly = 0x83C19F93u;  // bytes

// Player fields.
constexpr uint32_t kState = 0x03, kSubState = 0x04, kVitality = 0x2C, kVitalitySecond = 0x2E, kGate49 = 0x49;
constexpr uint32_t kAirborne = 0x181, kPermission = 0x195, kMeterPermission = 0x2B0, kMeter = 0x2B4;
constexpr uint32_t kRefusal = 0x2BE, kVersion = 0x382, kSecondVersion = 0x3B6;
// Work RAM gates: every move checked here is refused while one is set.
constexpr uint32_t kGates[] = {0x3A5, 0x584, 0x590};

constexpr uint8_t kStateSpecial = 12, kStateHeld = 14, kStateHit = 20, kStateAttack = 10;
constexpr uint8_t kStateGround = 4, kSubStateGroundMove = 6, kFullMeter = 48;

enum class Answer { Allowed, Refused, RefusedAndMarked };

uint8_t U8(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }

bool Gated(uint8_t* base) {
  const uint32_t ram = Arc(base).A(5);
  for (uint32_t gate : kGates)
    if (vela::Load8(base, ram + gate) != 0) return true;
  return false;
}

// The tests both checks make of the player's state, meter and vitality.
Answer StateAnswer(uint8_t state) {
  if (state == kStateSpecial) return Answer::Refused;
  if (state == kStateHeld || state == kStateHit) return Answer::RefusedAndMarked;
  return Answer::Allowed;
}
bool InPlay(uint8_t* base, uint32_t player) {
  return vela::Load16(base, player + kVitality) == vela::Load16(base, player + kVitalitySecond) &&
         U8(base, player, kGate49) == 0;
}

void End(Caller& call, uint8_t* base, Answer answer) {
  Arc arc(base);
  switch (answer) {
    case Answer::Refused: call.Tail(addr::Arcade_SetD1True); return;
    case Answer::RefusedAndMarked: call.Tail(addr::Player_PassAndMark169); return;
    case Answer::Allowed: arcade::ReturnAnswer(arc, 1, 0); return;
  }
}

Answer Chain(uint8_t* base, uint32_t player) {
  if (Gated(base)) return Answer::Refused;
  const uint8_t state = U8(base, player, kState);
  if (const Answer a = StateAnswer(state); a != Answer::Allowed) return a;
  const bool meter_mode = vela::Load8(base, GA(kMeterMode)) != 0;
  const bool move_state =
      state == kStateAttack || (state == kStateGround && U8(base, player, kSubState) == kSubStateGroundMove);
  if (U8(base, player, kVersion) != 0 && move_state &&
      U8(base, player, meter_mode ? kMeterPermission : kPermission) == 0) {
    return Answer::Refused;
  }
  if (meter_mode && U8(base, player, kMeter) != kFullMeter) return Answer::Refused;
  return InPlay(base, player) ? Answer::Allowed : Answer::Refused;
}

Answer FullMeter(uint8_t* base, uint32_t player) {
  if (U8(base, player, kVersion) == 0) return Answer::Refused;
  const uint8_t state = U8(base, player, kState);
  if (U8(base, player, kAirborne) != 0) return state == kStateHeld ? Answer::RefusedAndMarked : Answer::Refused;
  if (Gated(base)) return Answer::Refused;
  if (const Answer a = StateAnswer(state); a != Answer::Allowed) return a;
  if (U8(base, player, kMeter) != kFullMeter) return Answer::Refused;
  return InPlay(base, player) ? Answer::Allowed : Answer::Refused;
}

}  // namespace version_rules_detail

PPC_FUNC(Player_HasFlag3B6) {
  Arc arc(base);
  arcade::ReturnCondition(arc, 0, vela::Load8(base, arc.A(6) + version_rules_detail::kSecondVersion) != 0);
}

PPC_FUNC(Player_FullMeterRuleCheck) {
  namespace d = version_rules_detail;
  Caller call(ctx, base, addr::Player_FullMeterRuleCheck);
  Arc(base).SetFA(0);
  d::End(call, base, d::FullMeter(base, Arc(base).A(6)));
}

PPC_FUNC(Player_VersionRuleChain) {
  namespace d = version_rules_detail;
  Caller call(ctx, base, addr::Player_VersionRuleChain);
  Arc(base).SetFA(0);
  d::End(call, base, d::Chain(base, Arc(base).A(6)));
}

PPC_FUNC(Player_StateToState8) {
  namespace d = version_rules_detail;
  Caller call(ctx, base, addr::Player_StateToState8);
  Arc arc(base);
  arc.SetFA(0);
  call.Tail(d::U8(base, arc.A(6), d::kSubState) == 0 ? addr::Player_EnterState8Sub4 : addr::Player_EnterState8);
}

PPC_FUNC(Player_ReachCheckUnless2BE) {
  namespace d = version_rules_detail;
  Caller call(ctx, base, addr::Player_ReachCheckUnless2BE);
  Arc arc(base);
  arc.SetFA(0);
  if (d::U8(base, arc.A(6), d::kRefusal) != 0) {
    call.Tail(addr::Arcade_ClearD0);
    return;
  }
  vela::Store8(base, GA(d::kReportOnly), 0);
  call.Tail(addr::Player_ReachCheck);
}

}  // namespace guest
