// The CPU player's own jump sub-states: take-off, the airborne step with its landing, and for fighters 5 and
// 11 the wall cling and the jump off the wall; and the per-fighter routines of the air-attack decision.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/arcade/player_helpers/landing.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_cpu_air_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

// Two of these timers hand over between routines: `Cpu_AirStep` loads kClingLeft and
// `Cpu_WallJump` counts it down, while `Cpu_WallJump` loads kWallClingWait and `Cpu_AirStep`
// counts it down.
constexpr uint32_t kLandingTimer = 0x1A, kWallClingWait = 0x126, kClingLeft = 0x12D, kAirAttackWait = 0x14E;
constexpr uint32_t kAirAttackRequest = 0x22B, kFlag255 = 0x255;
constexpr uint32_t kFighterAirAttacks = 0x83A250D0u, kFighterRoutinesB = 0x83A25118u;
constexpr uint8_t kAirborneSubState = 2, kLandingSubState = 4, kClingSubState = 6;
constexpr uint8_t kClingerA = 5, kClingerB = 11;
// Compared with the whole part of the 16.16 height, so a fall below 104 no longer catches the
// wall.
constexpr uint16_t kLowestCling = 0x68;
constexpr uint16_t kLandingAnimation = 10;

uint8_t Get(const uint8_t* base, uint32_t at) { return vela::Load8(base, at); }
void Set(uint8_t* base, uint32_t at, uint8_t v) { vela::Store8(base, at, v); }

void Animate(Caller& call, uint8_t* base, uint16_t animation) {
  Arc(base).SetDW(1, animation);
  call(addr::Player_SetAnimationFirst);
}

// The per-fighter routine of `table` (4-byte code addresses by fighter, the extra fighter at 16).
void RunFighterRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t table) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // The table index is read back as a signed word, so D0 must be cleared before the fighter byte
  // goes in; leftover upper bits would pick a wrong entry. Fighter 11 gives byte offset 44, the
  // extra fighter 64.
  arc.SetDL(0, 0);
  arc.SetDB(0, cpu::FighterIndex(base, player));
  arcade::DispatchAt(call, base, table, int32_t(arc.DWs(0)) * 4);
}

}  // namespace arcade_cpu_air_detail

PPC_FUNC(Cpu_JumpTakeOff) {
  using namespace arcade_cpu_air_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_JumpTakeOff);
  const uint32_t player = Arc(base).A(6);
  call(addr::CurObj_StepAnimation);
  // The animation steps first, so the low byte of the image word it has just reached decides;
  // while that is non-zero, the take-off goes on and the player is not yet marked airborne.
  if (Get(base, player + wr::object::kImage + 1) != 0) return;
  arcade::NextState(base, player + wr::object::kSubState);
  Set(base, player + wr::player::kAirborne, 1);
  Set(base, player + kFlag255, 0);
  Set(base, player + wr::player::kLandingB, 0);
}

// Airborne: the air-attack countdown, the move, the landing when falling, and for the two fighters that can,
// a wall cling while the command allows it.
PPC_FUNC(Cpu_AirStep) {
  using namespace arcade_cpu_air_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_AirStep);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t wait = Get(base, player + kAirAttackWait);
  // Zero means no countdown is running, which also keeps the byte from wrapping to 255. A wait of
  // 3 raises the request on the third airborne step.
  if (wait != 0) {
    Set(base, player + kAirAttackWait, uint8_t(wait - 1));
    if (wait == 1) Set(base, player + kAirAttackRequest, 1);
  }
  call(addr::CurObj_AccelerateAndMove);
  // The speed is signed 8.8 and is tested after the move. Rising, or exactly 0 at the top, ends
  // here; 0xFFC0 (-0.25) is falling and goes on to the landing and cling tests.
  if (int16_t(vela::Load16(base, player + wr::object::kVelocityY)) >= 0) {
    call.Tail(addr::CurObj_StepAnimation);
    return;
  }
  // Landing is tested before the cling, so a step that could do both lands.
  if (arcade::Landed(call, base)) {
    call(addr::Player_ClearByte1B2);
    Set(base, player + wr::object::kSubState, kLandingSubState);
    Set(base, player + kLandingTimer, 7);
    Set(base, player + wr::player::kAirborne, 0);
    Set(base, player + cpu::kFlag213, 0);
    call(addr::SoundCmd_PlayCommonSound);
    Animate(call, base, kLandingAnimation);
    return;
  }
  const uint8_t fighter = Get(base, player + wr::player::kFighter);
  if (Get(base, player + cpu::kFlag217) == 0 || (fighter != kClingerA && fighter != kClingerB)) {
    call.Tail(addr::CurObj_StepAnimation);
    return;
  }
  const uint8_t cling_wait = Get(base, player + kWallClingWait);
  // Only falling steps with the command flag set get here, so rising does not use up the wait. The
  // step that takes it from 1 to 0 still does not cling.
  if (cling_wait != 0) {
    Set(base, player + kWallClingWait, uint8_t(cling_wait - 1));
    call.Tail(addr::CurObj_StepAnimation);
    return;
  }
  // A jump with no sideways speed never clings.
  if (vela::Load16(base, player + wr::object::kY) < kLowestCling ||
      vela::Load16(base, player + wr::object::kVelocityX) == 0) {
    call.Tail(addr::CurObj_StepAnimation);
    return;
  }
  // Block contact takes precedence over wall contact. Either byte is 0 for none, otherwise the
  // facing plus one: 1 stores facing 0, 2 stores facing 1.
  uint8_t wall = Get(base, player + wr::player::kBlockContact);
  if (wall == 0) wall = Get(base, player + wr::player::kWallContact);
  arc.SetDB(0, wall);
  if (wall == 0) {
    call.Tail(addr::CurObj_StepAnimation);
    return;
  }
  Set(base, player + wr::object::kFacing, uint8_t(wall - 1));
  Set(base, player + wr::object::kSubState, kClingSubState);
  Set(base, player + kClingLeft, 6);
  call(addr::Player_ClearHitFlags);
  call(addr::SoundCmd_PlayCommonSound);
  Animate(call, base, fighter == kClingerA ? 0x4C : 0x50);
}

PPC_FUNC(Cpu_AirStepUnlessPaused) {
  const uint32_t player = Arc(base).A(6);
  const uint8_t pause = vela::Load8(base, player + arcade::work_ram::player::kAirPause);
  // A pause holds back the whole step, air-attack countdown included: with 3 here, three calls
  // only count and the fourth moves the player.
  if (pause != 0) {
    vela::Store8(base, player + arcade::work_ram::player::kAirPause, uint8_t(pause - 1));
    return;
  }
  TailA(ctx, base, addr::Cpu_AirStep);
}

// Off the wall after six frames, turned round, and no cling again for nine airborne frames.
PPC_FUNC(Cpu_WallJump) {
  using namespace arcade_cpu_air_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WallJump);
  const uint32_t player = Arc(base).A(6);
  // Counts before testing, so the 6 stored at the cling releases on the sixth call. It relies on
  // that store, since a 0 would wrap to 255.
  const uint8_t left = uint8_t(Get(base, player + kClingLeft) - 1);
  Set(base, player + kClingLeft, left);
  if (left != 0) return;
  Set(base, player + wr::object::kSubState, kAirborneSubState);
  // In 8.8 these are a speed of 4.0 and an acceleration of 5/256, signed for facing 1.
  uint16_t vx = 0x400, ax = 5;
  vela::Store16(base, player + wr::object::kVelocityY, 0x600);
  vela::Store16(base, player + wr::object::kAccelerationY, 0x48);
  Set(base, player + kWallClingWait, 9);
  const uint8_t facing = Get(base, player + wr::object::kFacing) ^ 1u;
  Set(base, player + wr::object::kFacing, facing);
  // Speed and acceleration change sign together. Contact byte 2 gave facing 1 at the cling, which
  // flips to 0 here, so the speed becomes 0xFC00 (-4.0).
  if (facing == 0) {
    vx = uint16_t(-vx);
    ax = uint16_t(-ax);
  }
  vela::Store16(base, player + wr::object::kVelocityX, vx);
  vela::Store16(base, player + wr::object::kAccelerationX, ax);
  // Each fighter's jump animation is its cling animation plus 2.
  Animate(call, base, Get(base, player + wr::player::kFighter) == kClingerA ? 0x4E : 0x52);
}

PPC_FUNC(Cpu_RunFighterAirAttack) {
  arcade_cpu_air_detail::RunFighterRoutine(ctx, base, addr::Cpu_RunFighterAirAttack,
                                           arcade_cpu_air_detail::kFighterAirAttacks);
}

PPC_FUNC(Cpu_RunFighterRoutineB) {
  arcade_cpu_air_detail::RunFighterRoutine(ctx, base, addr::Cpu_RunFighterRoutineB,
                                           arcade_cpu_air_detail::kFighterRoutinesB);
}

}  // namespace guest
