// The running round's frame: a player's button may call a named user-interface hook, a side's request is
// taken, the round step runs, and then either the fight's frame or, once the round has ended, one last
// object phase; and the fight object phase, the fixed order in which the fight-frame systems and the
// object pools run.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace round_frame_detail {

using namespace arcade::fight;

inline constexpr uint32_t kHookButton = 130;
inline constexpr uint32_t kButtonsPerPort = 16;
inline constexpr uint32_t kActiveUserPort = 0x83A38770u;
inline constexpr uint32_t kHookName = 0x820064DCu;

inline uint64_t HookButton(uint32_t port) { return uint64_t(port) * kButtonsPerPort + kHookButton; }

}  // namespace round_frame_detail

PPC_FUNC(Fight_RunRoundFrame) {
  using namespace round_frame_detail;
  Caller call(ctx, base, addr::Fight_RunRoundFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (call(addr::Input_IsBlocked) != 0) return;
  if (ram.U8(ram::kRoundResult) == 0) {
    bool requested = false;
    if (GameMode(base) == kModeOnline) {
      requested = call(addr::Input_WasPressed, {HookButton(vela::Load32(base, GA(kActiveUserPort)))}) != 0;
    } else {
      const uint8_t mode = ram.U8(ram::kControlMode);
      for (int side = 0; side < 2 && !requested; ++side) {
        if ((mode & (1u << side)) == 0) continue;
        const uint32_t port = vela::Load32(base, GA(kSidePorts[side]));
        if (call(addr::Input_WasPressed, {HookButton(port)}) != 0) {
          call(addr::ActiveUser_Set, {uint64_t(port) + 1});
          requested = true;
        }
      }
    }
    if (requested) {
      const uint32_t hash = call(addr::HashName, {GA(kHookName)});
      call(addr::CallRegisteredHook, {hash, 0, 0});
    }
  }
  call(addr::NetMatch_IsRunning);
  if (GameMode(base) == kModeOnePad) {
    call(addr::Mode2_UpdateSideInput);
    call(addr::Fight_ObjectPassWithSlowMotion);
    return;
  }
  call(addr::Fight_CheckSideRequest);
  if (arc.FR() != 0) {
    ram.Set8(ram::kSpeedEnable, 0);
    call(addr::Match_SetFlags416);
    return;
  }
  call(addr::Round_FrameCounter4BE);
  call(addr::Fight_RoundStep);
  if (ram.U8(ram::kRoundEnded) != 0) {
    ram.Set16(ram::kSubState, uint16_t(ram.U16(ram::kSubState) + 2));
    ram.Set16(ram::kRoundsPlayed, uint16_t(ram.U16(ram::kRoundsPlayed) + 1));
    ram.Set8(ram::kSpeedEnable, 0);
    call(addr::Fight_RunObjectPhase);
    call(addr::Match_RunFrameHelpers);
    return;
  }
  call(addr::Fight_ObjectPassWithSlowMotion);
}

PPC_FUNC(Fight_RunObjectPhase) {
  Caller call(ctx, base, addr::Fight_RunObjectPhase);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t routine : {addr::Fight_UpdatePlayerInteraction, addr::Fight_RunCompanions, addr::ObjPool_Run8At1300,
                           addr::ObjPool_Run16At1900, addr::ObjPool_Run, addr::ArcadeRunObjectList20,
                           addr::Fight_RunFixedObjects}) {
    call(routine);
  }
}

}  // namespace guest
