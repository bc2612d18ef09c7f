// The cost of the image address choice: a guest call through the function table that picks its target for
// the running image, against a direct C++ call, and a global access on image B against image A.
//
// The table calls are measured against BM_DirectCallSameLeaf: the same leaf called directly, in this file next
// to them, in a loop body of its own shaped as theirs (lr set, the call, its result kept), which the build
// starts on a 64-byte line of code of its own (bench/CMakeLists.txt). A loop of a few instructions that
// straddles two lines takes longer, and an anchor slowed so would make the ratios look better than they are.
// The shared BM_DirectCall stays for comparison with the other benchmark programs.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "guest/console/kernel/routines.h"
#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using bench_support::BenchMemory;
using bench_support::Leaf;

// A routine both images have, at different addresses, and a routine that calls it.
constexpr uint32_t kTarget = guest::addr::Console_memcpy;
constexpr uint32_t kTargetB = guest::addr_b::Console_memcpy;
constexpr uint32_t kCaller = guest::addr::Console_XInputGetState;
// A global of the game's data.
constexpr uint32_t kGlobal = 0x83CD52CCu;

guest::Image ImageOf(const benchmark::State& state) {
  return state.range(0) == 0 ? guest::Image::Base013 : guest::Image::TitleUpdate023;
}

// The leaf called directly, with the return address a guest call leaves in lr.
void BM_DirectCallSameLeaf(benchmark::State& state) {
  vela::PPCContext ctx{};
  uint8_t* base = BenchMemory().virtual_membase();
  for (auto _ : state) {
    ctx.lr = kCaller + 4;
    Leaf(ctx, base);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
}
BENCHMARK(BM_DirectCallSameLeaf);

// A call by image A address, as guest routines make them: address choice, return address, table lookup.
void BM_GuestCall(benchmark::State& state) {
  vela::PPCContext ctx{};
  uint8_t* base = BenchMemory().virtual_membase();
  vela::RegisterHook(base, kTarget, &Leaf);
  vela::RegisterHook(base, kTargetB, &Leaf);
  guest::SetActiveImage(ImageOf(state));
  for (auto _ : state) {
    guest::CallA(ctx, base, kTarget, kCaller);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
  guest::SetActiveImage(guest::Image::Base013);
}
BENCHMARK(BM_GuestCall)->Arg(0)->Arg(1)->ArgName("image_b");

// The same with the target address hidden from the compiler, as for an address read from a table.
void BM_GuestCallOpaqueTarget(benchmark::State& state) {
  vela::PPCContext ctx{};
  uint8_t* base = BenchMemory().virtual_membase();
  vela::RegisterHook(base, kTarget, &Leaf);
  vela::RegisterHook(base, kTargetB, &Leaf);
  guest::SetActiveImage(ImageOf(state));
  uint32_t target = kTarget;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    guest::CallA(ctx, base, target, kCaller);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
  guest::SetActiveImage(guest::Image::Base013);
}
BENCHMARK(BM_GuestCallOpaqueTarget)->Arg(0)->Arg(1)->ArgName("image_b");

// A global read through the address chooser.
void BM_GlobalLoad(benchmark::State& state) {
  uint8_t* base = BenchMemory().virtual_membase();
  guest::SetActiveImage(ImageOf(state));
  uint32_t sum = 0;
  for (auto _ : state) {
    sum += vela::Load32(base, guest::GA(kGlobal));
    benchmark::DoNotOptimize(sum);
  }
  guest::SetActiveImage(guest::Image::Base013);
}
BENCHMARK(BM_GlobalLoad)->Arg(0)->Arg(1)->ArgName("image_b");

void BM_GlobalLoadOpaqueAddress(benchmark::State& state) {
  uint8_t* base = BenchMemory().virtual_membase();
  guest::SetActiveImage(ImageOf(state));
  uint32_t address = kGlobal;
  uint32_t sum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(address);
    sum += vela::Load32(base, guest::GA(address));
    benchmark::DoNotOptimize(sum);
  }
  guest::SetActiveImage(guest::Image::Base013);
}
BENCHMARK(BM_GlobalLoadOpaqueAddress)->Arg(0)->Arg(1)->ArgName("image_b");

}  // namespace

BENCHMARK_MAIN();
