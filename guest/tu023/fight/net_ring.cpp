// The Title Update's ring of the game's own net-match synchronisation: 80-byte entries that keep each index's
// input of the preceding frame, with the present bytes behind them. The routines run the release ring
// engine on that layout; the rollback pass takes a frame's previous input from its own entry, and the reset
// also starts the first entry from all-zero previous inputs, lets the frame advantage fall back and takes
// one latency sample.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/sync/sync.h"
#include "guest/tu023/fight/net_ring.h"
#include "guest/tu023/fight/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::tu023 {

namespace {

namespace nsync = net_sync;

void AfterGeneration(Caller& call, uint8_t* base) {
  vela::GuestFill(base, vela::Load32(base, GA(nsync::kRingBase)) + kNetRingPreviousInputs, 0, 4 * nsync::kSyncIndexes);
  call.At(addr_b::NetSync_ResetAdvantage);
  call.At(addr_b::NetSync_ProbeLatency);
  vela::Store32(base, GA(nsync::kAverageRoundTrip), vela::Load32(base, GA(nsync::kLastRoundTrip)));
}

}  // namespace

PPC_FUNC(NetSyncRing_ResetEntry) { nsync::ClearSlot(base, ctx.r3.u32, kNetRing); }

PPC_FUNC(NetSyncRing_EntryComplete) {
  Caller call(ctx, base, addr::NetSyncFrame_HasAllInputs);
  ctx.r3.u64 = nsync::HasAllInputs(call, base, ctx.r3.u32, kNetRing);
}

PPC_FUNC(NetSyncRing_RetireOldest) {
  Caller call(ctx, base, addr::NetSync_AdvanceFrame);
  nsync::AdvanceFrame(call, base, kNetRing);
}

PPC_FUNC(NetSync_StoreInput) {
  Caller call(ctx, base, addr::NetSync_StoreInput);
  ctx.r3.u64 = nsync::StoreInput(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, kNetRing);
}

PPC_FUNC(NetSync_RunFrames) {
  Caller call(ctx, base, addr::NetSync_Resimulate);
  StackFrame<0x50> frame(ctx, base, 64);
  nsync::Resimulate(ctx, call, base, frame.Local(0), kNetRing);
}

PPC_FUNC(NetSync_Reset) {
  Caller call(ctx, base, addr::NetSync_Reset);
  nsync::Reset(call, base, kNetRing, AfterGeneration);
}

}  // namespace guest::tu023

namespace guest::tu023 {

// The match start: the release start on the 80-byte entries; the threshold is left to the reset it ends with.
PPC_FUNC(NetSync_InitMatch) {
  Caller call(ctx, base, addr::NetSync_Start);
  nsync::Start(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, kNetRing, false);
}

}  // namespace guest::tu023
