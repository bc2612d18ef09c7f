// The small netplay guest hooks. Each stands in the function table in place of one guest routine and, outside
// netplay fights and determinism samples, runs the replaced routine unchanged; `replaced` is that routine's
// translated body.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "src/netplay_hook/code_check.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/thread_flags.h"

namespace pugil::netplay {

// In front of the presentation gate, the query behind sound requests and effect feeding: a re-simulated frame
// answers 0 without asking the gate, so the gated work does not run twice.
inline void NetplayResimSkip(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  if (g_current_trace) ++g_current_trace->gate;
  if (CurrentThreadFlags().resimulating) {
    ctx.r3.u64 = 0;
    return;
  }
  replaced(ctx, base);
}

// In front of the frame pump: counts its nesting on this thread; the pump's r3 passes through.
inline void FightLoopNesting(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  ThreadFlags& flags = CurrentThreadFlags();
  ++flags.fight_loop_depth;
  struct Leave {
    ThreadFlags& flags;
    ~Leave() { --flags.fight_loop_depth; }
  } leave{flags};
  replaced(ctx, base);
}

// In front of the arcade program's random routine: a traced step counts its calls and keeps the return
// addresses of the first six.
inline void NetplayTraceCaller(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  if (FrameTrace* trace = g_current_trace) {
    if (trace->rand <= 5) trace->lr[trace->rand] = static_cast<uint32_t>(ctx.lr);
    ++trace->rand;
  }
  replaced(ctx, base);
}

// In front of the side set-up routine: a traced step counts its calls.
inline void NetplayTraceCount(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  if (g_current_trace) ++g_current_trace->side_setup;
  replaced(ctx, base);
}

// The table entries of the hooks whose replaced routines the program carries.
PPC_FUNC(NetplayTraceCallerHook_base013);
PPC_FUNC(NetplayTraceCallerHook_tu023);

// The fight runtime of one image, made on first use and kept for the process.
FightRuntime& FightRuntimeOf(NetplayImage image);

// Places the netplay hooks of `image` in the running function table, each in front of the routine that stood at
// its address: the logic-step takeover, the presentation gate's re-simulation skip, the frame-tail override on
// the online-match flag getter, the frame pump's nesting count, the side set-up's trace count and the net-sync
// start. The random routine's trace hook is already in the generated tables.
void RegisterNetplayHooks(uint8_t* base, NetplayImage image);

}  // namespace pugil::netplay
