// The cost of one fight logic step of the game's own routines, in each image, on the memory that the
// first-frames run leaves: synthetic guest memory with the run's stand-ins, after the C runtime's start-up
// and as many frames as the run got (in the release image the start-up with every builder, up to the first
// game file, which this memory does not have, and five game ticks of the disc-read error's loop; in the Title
// Update image only the initialisers, as its main has no routine there). No fight has been set up, so the
// step runs the arcade program's logic over the state the start-up left.
//
// The step is the game's netplay callback with command 5, the call the port's rollback engine makes once per
// frame and once per re-simulated frame: the arcade program's logic step, the side routines and delay timers
// behind the presentation gate, the task queue and the two frame pumps, and the sound commands. Calls that
// find no routine on this memory go the unresolved-call path as they do in the run, and count in the time.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_support.h"
#include "guest/core/image.h"
#include "guest/startup/netplay/routines.h"
#include "runtime/vela/ppc/call.h"
#include "tests/guest/first_frames/first_frames_run.h"

namespace {

using first_frames::FirstFramesRun;

constexpr uint32_t kRunLogicStep = 5;

void BM_FightLogicStep(benchmark::State& state) {
  const guest::Image image = state.range(0) == 0 ? guest::Image::Base013 : guest::Image::TitleUpdate023;
  vela::memory::Memory& memory = bench_support::BenchMemory();
  memory.Reset();
  FirstFramesRun run(memory, image);
  run.Run(5, 50'000'000);
  run.Uncount();
  const uint32_t callback = guest::GACode(guest::addr::NetplayCallback);
  vela::PPCContext& ctx = run.ctx();
  vela::ResetUnresolvedCallStats();
  for (auto _ : state) {
    ctx.r1.u64 = FirstFramesRun::kStackTop;
    ctx.r3.u64 = kRunLogicStep;
    ctx.r4.u64 = 0;
    vela::Call(ctx, run.base(), callback, FirstFramesRun::kReturn);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
  // Calls per step that found no routine.
  state.counters["misses"] = benchmark::Counter(double(vela::GetUnresolvedCallStats().count),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FightLogicStep)->Arg(0)->Arg(1)->ArgName("image_b");

}  // namespace

BENCHMARK_MAIN();
