// The cost of a guest call through the indirect-call lookup against a direct C++ call, and of the big-endian
// memory helpers.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using bench_support::BenchMemory;
using bench_support::Leaf;

// The guest benchmarks share one BenchMemory, and each puts the hook or word it needs there before
// its timed loop, so one can run alone or after another. Targets, addresses and pointers go
// through DoNotOptimize in each iteration; otherwise the compiler could treat them as constants
// and shorten the work being timed.
constexpr uint32_t kLeaf = 0x82400000u;

void BM_TableCall(benchmark::State& state) {
  vela::PPCContext ctx{};
  uint8_t* base = BenchMemory().virtual_membase();
  vela::RegisterHook(base, kLeaf, &Leaf);
  uint32_t target = kLeaf;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    vela::Call(ctx, base, target, 0x82000004u);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
}
BENCHMARK(BM_TableCall);

void BM_Load32(benchmark::State& state) {
  uint8_t* base = BenchMemory().virtual_membase();
  // An odd address, so the four bytes are read unaligned.
  uint32_t address = 0x82001001u;
  vela::Store32(base, address, 0x01020304u);
  uint32_t sum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(address);
    sum += vela::Load32(base, address);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Load32);

void BM_Store32(benchmark::State& state) {
  uint8_t* base = BenchMemory().virtual_membase();
  uint32_t address = 0x82001001u;
  uint32_t value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(address);
    vela::Store32(base, address, ++value);
    // Makes the compiler carry out each store instead of keeping only the last.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Store32);

void BM_NativeLoad32(benchmark::State& state) {
  alignas(8) static uint8_t buffer[16] = {0, 1, 2, 3, 4, 5};
  // One byte past an 8-byte boundary, as misaligned as the guest address; memcpy keeps such a read
  // well defined.
  uint8_t* p = buffer + 1;
  uint32_t sum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    uint32_t v;
    std::memcpy(&v, p, 4);
    sum += v;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NativeLoad32);

}  // namespace

BENCHMARK_MAIN();
