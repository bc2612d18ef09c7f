// The Title Update's fight control: the release loop, and an online pass whose input is blocked or whose
// online storage is busy lets the frame advantage fall back to its start before the fight frame.
#include "guest/arcade/fight/control.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/tu023/fight/routines.h"

namespace guest::tu023 {

namespace {

void ResetAdvantage(Caller& call, uint8_t*) { call.At(addr_b::NetSync_ResetAdvantage); }

}  // namespace

PPC_FUNC(FightControl_Run) {
  Caller call(ctx, base, addr::FightControl_Run);
  StackFrame<0x60> frame(ctx, base);
  arcade::fight::RunFightControl(call, base, ResetAdvantage);
}

}  // namespace guest::tu023
