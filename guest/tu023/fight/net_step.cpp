// The Title Update's local-input step and its handler of the other console's messages: the release routines,
// run on the 80-byte entries; the match-running, hold and latch bytes they test sit one lower, and the step's
// extra test byte right behind the latch (the image's data rules place them).
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/sync/sync.h"
#include "guest/tu023/fight/net_ring.h"
#include "guest/tu023/fight/routines.h"

namespace guest::tu023 {

PPC_FUNC(NetSync_LocalInputStep) {
  Caller call(ctx, base, addr::NetSync_LocalStep);
  StackFrame<0x50> frame(ctx, base, 16);
  net_sync::LocalStep(ctx, call, base, frame.Local(0), kNetRing);
}

// r3 a received message, r4 its length in bytes.
PPC_FUNC(NetSync_HandleMessage) {
  Caller call(ctx, base, addr::NetSync_OnPacket);
  net_sync::HandleMessage(call, base, ctx.r3.u32, ctx.r4.u32);
}

}  // namespace guest::tu023
