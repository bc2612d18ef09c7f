// The script-driven player's set-up at the start of a fight, the reset of its requests with the dispatch
// by a byte of its current script channel, and the planned air attack of airborne sub-state 0.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace set_up_detail {

using namespace arcade::player_script;

constexpr uint32_t kStep = 0x02, kSubState = 0x04, kThird = 0x05, kY = 0x0C, kMovement = 0x11;
constexpr uint32_t kVelocityY = 0x3E, kFrozen = 0x47, kStandMovement = 0x57, kAttacking = 0x18B;
constexpr uint32_t kSpecial = 0x1B2, kChannel = 0x200, kStepA = 0x201, kStepB = 0x202, kWanted = 0x211;
constexpr uint32_t kLimit228 = 0x228, kLimit238 = 0x238, kLimit23A = 0x23A, kHeight23C = 0x23C;
constexpr uint32_t kPlanned = 0x22B, kByte273 = 0x273, kRepeat4 = 0x198, kByte1AC = 0x1AC;
constexpr uint32_t kDist182 = 0x182, kDist184 = 0x184, kFlag146 = 0x146, kFlag14D = 0x14D, kKind186 = 0x186;
constexpr uint32_t kFighter = 0x39D, kExtraFighter = 0x3C1;
// One of these is +0x22B, the planned air attack, so Player_ResetStateFields also cancels the
// plan. CheckAir then returns Step until the byte is set again.
constexpr uint32_t kClearedRequests[] = {0x270, 0x271, 0x272, 0x147, 0x213, 0x22B, 0x215, 0x255, 0x161};
constexpr uint32_t kChannelFields = 0x83A25178u, kLowRoutines = 0x83A2516Cu, kHighRoutines = 0x83A2515Cu;
constexpr uint32_t kFighterLimits = 0x83B3D2DCu, kEntryChances = 0x83B3D168u;
constexpr uint16_t kHighOpponent = 0x38;
constexpr uint8_t kFighter13 = 13, kFighter7 = 7;

// A fighter routine has taken over the air attack.
void TakenOver(Caller& call, uint8_t* base) {
  // The sub-state goes back to 0 because the fighter's own routine now drives the attack. A frozen
  // player keeps the new state but neither moves nor animates on this frame.
  const Player me(base);
  me.Set8(kAttacking, 1);
  me.Set8(kSpecial, 1);
  me.Set8(kSubState, 0);
  me.Set8(kThird, 0);
  if (me.U8(kFrozen) != 0) return;
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
}

// Fighter routines report through the flag result, in two conventions: some take over with a
// negative result, others with any nonzero one. The caller must pass the convention that belongs
// to the routine.
bool Takes(Caller& call, uint8_t* base, uint32_t routine, bool negative) {
  call(routine);
  return negative ? Arc(base).FR() < 0 : Arc(base).FR() != 0;
}

// Step and Later both end in the plain air step unless a fighter routine takes over. Later means
// that an attack is planned but its conditions do not hold yet, and it alone gives fighter 7 its
// chance.
enum class Air { Step, Attack, TakenOver, Later };

// Runs fighter start routines while it decides, so a second call in the same frame could start an
// attack twice. The fighter cases come before the general height and distance tests.
Air CheckAir(Caller& call, uint8_t* base) {
  const Player me(base);
  if (me.U8(kPlanned) == 0) return Air::Step;
  // If the extra fighter's routine declines, the checks below still apply. For fighter 13 with
  // +0x14D set, the routine's answer is final.
  if (me.U8(kExtraFighter) != 0 && me.U8(kFlag14D) != 0 && me.U8(kKind186) == 0 &&
      Takes(call, base, addr::ExtraFighter_AirAttackStart, false))
    return Air::TakenOver;
  if (me.U8(kFighter) == kFighter13 && me.U8(kFlag14D) != 0)
    return Takes(call, base, addr::Fighter13_AirAttackStart, false) ? Air::TakenOver : Air::Step;
  const Player opponent = me.Opponent();
  Arc(base).SetA(0, opponent.at());
  // Against an opponent at height 0x38 or above only one distance counts, and the limit itself is
  // still in range: with a limit of 0x40, a distance of 0x40 attacks and 0x41 waits.
  if (opponent.U16(kY) >= kHighOpponent) return me.U16(kLimit228) < me.U16(kDist182) ? Air::Later : Air::Attack;
  // For a lower opponent the player must be moving with negative vertical velocity or have reached
  // the fighter's height +0x23C. Both distances must then lie within their limits.
  const bool reached = me.S16(kVelocityY) < 0 || me.U16(kHeight23C) <= me.U16(kY);
  if (!reached) return Air::Later;
  if (me.U16(kLimit238) < me.U16(kDist182) || me.U16(kLimit23A) < me.U16(kDist184)) return Air::Later;
  return Air::Attack;
}

}  // namespace set_up_detail

PPC_FUNC(Player_InitFightState) {
  using namespace set_up_detail;
  Caller call(ctx, base, addr::Player_InitFightState);
  StackFrame<0x60> frame(ctx, base);
  // CurObj_DispatchByte02 selects by this byte, so adding 2 here means the following dispatch
  // picks another routine.
  Player(base).Set8(kStep, uint8_t(Player(base).U8(kStep) + 2));
  call(addr::Player_InitFromFighterData);
  call(addr::Obj_SpawnType8F);
  call(addr::Cpu_LoadReactionBox);
  Player(base).Set8(kByte273, 2);
  call(addr::Cpu_EnterSituation);
  {
    const Player me(base);
    Arc(base).SetDL(0, 2);
    me.Set8(kMovement, 2);
    me.Set8(kStandMovement, 2);
  }
  call(addr::Cpu_UpdateMatchPointFlag);
  const Player me(base);
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, me.U8(kFighter));
  arc.SetDW(0, uint16_t(arc.DW(0) * 4));
  // Each fighter has four bytes, two words: the second distance limit, then the attack height,
  // both read by CheckAir. Fighter 13 reads them at offsets 52 and 54.
  const uint32_t limits = arcade::flow::Global32(base, kFighterLimits) + arc.DW(0);
  arc.SetA(0, limits);
  me.Set16(kLimit23A, vela::Load16(base, limits));
  me.Set16(kHeight23C, vela::Load16(base, limits + 2));
  arc.SetDW(1, 2);
  call(addr::Player_SetAnimationFirst);
}

PPC_FUNC(Player_ResetStateFields) {
  using namespace set_up_detail;
  Caller call(ctx, base, addr::Player_ResetStateFields);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc arc(base);
  // Clearing the whole long matters, because only the low byte is filled before D0.w serves as a
  // table index.
  arc.SetDL(0, 0);
  for (const uint32_t f : kClearedRequests) me.Set8(f, 0);
  me.Set8(kWanted, uint8_t(me.U8(kWanted) | 2));
  arc.SetDB(0, me.U8(kChannel));
  // The channel number is already a byte offset into this table of words. The word found is the
  // signed offset, within the player, of the byte to dispatch on.
  arc.SetDW(1, vela::Load16(base, GA(kChannelFields) + arc.DW(0)));
  arc.SetDB(0, vela::Load8(base, me.at() + uint32_t(int32_t(int16_t(arc.DW(1))))));
  // D6 keeps the full byte for Player_ScriptDispatchHigh, while D0 is cut to the low nibble for
  // the dispatch here. A byte of 0x42 gives low selector 2 now and high selector 4 later, so D6.b
  // must survive until then.
  arc.SetDB(6, arc.DB(0));
  arc.SetDW(0, arc.DW(0) & 0x000F);
  arcade::DispatchAt(call, base, kLowRoutines, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(Player_ScriptRandomEntry) {
  using namespace set_up_detail;
  Caller call(ctx, base, addr::Player_ScriptRandomEntry);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetA(0, arcade::flow::Global32(base, kEntryChances));
  call(addr::Player_ScriptRandomBit);
  // A zero result continues with the high nibble still held in D6, and a nonzero one ends the
  // steps instead.
  call(Arc(base).FR() == 0 ? addr::Player_ScriptDispatchHigh : addr::Cpu_ClearStepsAfterSituation);
}

PPC_FUNC(Player_ScriptDispatchHigh) {
  using namespace set_up_detail;
  Caller call(ctx, base, addr::Player_ScriptDispatchHigh);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  // Both steps are cleared before the channel is looked at, so this holds on every path, even
  // where nothing else happens.
  me.Set8(kStepA, 0);
  me.Set8(kStepB, 0);
  const uint8_t channel = me.U8(kChannel);
  if (channel == 6) {
    call(addr::Cpu_ReturnToBaseLevelQuiet);
    return;
  }
  if (channel == 4) {
    // Channel 4 stays where it is only while both bytes are set; LoadScript sets the repeat byte
    // when bit 0 of the script's second byte is set.
    if (me.U8(kByte1AC) == 0 || me.U8(kRepeat4) == 0) call(addr::Cpu_ReturnToBaseLevelQuiet);
    return;
  }
  Arc arc(base);
  // Bits 4 to 7 of the byte saved by Player_ResetStateFields become the selector, and each
  // selector is two bytes of table offset: 0x42 gives 4, hence offset 8.
  arc.SetDW(6, uint16_t((arc.DW(6) & 0x00F0) >> 4));
  arcade::DispatchAt(call, base, kHighRoutines, 2 * int32_t(int16_t(arc.DW(6))));
}

PPC_FUNC(Player_AirAttackCheck) {
  using namespace set_up_detail;
  Caller call(ctx, base, addr::Player_AirAttackCheck);
  StackFrame<0x60> frame(ctx, base);
  switch (CheckAir(call, base)) {
    case Air::Step:
      call(addr::Cpu_AirStep);
      return;
    case Air::TakenOver:
      TakenOver(call, base);
      return;
    case Air::Attack:
      // Only a negative result means the fighter's routine took the attack. Otherwise the general
      // attack begins in sub-state 8 and goes through Cpu_AirStep on the same frame.
      if (Takes(call, base, addr::Cpu_RunFighterAirAttack, true)) {
        TakenOver(call, base);
        return;
      }
      Player(base).Set8(kAttacking, 1);
      Player(base).Set8(kSpecial, 1);
      Player(base).Set8(kSubState, 8);
      call(addr::Cpu_AirStep);
      return;
    case Air::Later:
      // Fighter 7 may start its own attack although the height or distance tests failed, but only
      // with an attack planned and +0x146 set.
      if (Player(base).U8(kFighter) == kFighter7 && Player(base).U8(kFlag146) != 0 &&
          Takes(call, base, addr::Fighter7_AirAttackStart, true)) {
        TakenOver(call, base);
        return;
      }
      call(addr::Cpu_AirStep);
      return;
  }
}

}  // namespace guest
