// What the guest-call benchmarks share: one guest memory for the program, a leaf routine to call, and the
// direct C++ call that table calls are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/context.h"

namespace bench_support {

inline vela::memory::Memory& BenchMemory() {
  static vela::memory::Memory* m = [] {
    auto* memory = new vela::memory::Memory();
    memory->Initialize();
    return memory;
  }();
  return *m;
}

__attribute__((noinline)) inline void Leaf(vela::PPCContext& ctx, uint8_t* base) {
  (void)base;
  ctx.r3.u64 += 1;
}

inline void BM_DirectCall(benchmark::State& state) {
  vela::PPCContext ctx{};
  uint8_t* base = BenchMemory().virtual_membase();
  for (auto _ : state) {
    ctx.lr = 0x82000004u;
    Leaf(ctx, base);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
}
BENCHMARK(BM_DirectCall);

}  // namespace bench_support
