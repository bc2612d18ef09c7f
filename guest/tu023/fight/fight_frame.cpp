// The Title Update's fight frame: the release frame at the Title Update's addresses; the network layer's
// hook tells its two match tests apart by return addresses at the Title Update's distances.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/frame/fight_frame.h"
#include "guest/tu023/fight/routines.h"

namespace guest::tu023 {

namespace {

constexpr fight_frame::CallSites kCallSites{addr_b::FightFrame, 0x178, 0x46C};

}  // namespace

PPC_FUNC(FightFrame) {
  Caller call(ctx, base, addr::FightFrame);
  StackFrame<0x70> frame(ctx, base);
  fight_frame::RunFightFrame(ctx, call, base, kCallSites);
}

}  // namespace guest::tu023
