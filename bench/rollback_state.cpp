// The cost of the rollback saved state: saving and loading it through the guest simulation, against a plain
// copy of the same number of bytes, and an 8-frame rollback (one load, then eight re-simulated steps, each
// saving its state into the slot of its frame) of a stand-in fight. A frame lasts 16.7 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "runtime/vela/ppc/memory.h"
#include "src/netplay_hook/guest_simulation.h"
#include "src/netplay_hook/netplay_traits.h"

namespace {

using Traits = pugil::netplay::Base013Netplay;
using pugil::netplay::GuestSimulation;
constexpr uint32_t kLiveArena = 0x40000000u;
constexpr uint32_t kSnapshotArena = 0x40100000u;

// The game's callback as far as the state goes: the arena copies of save and load, the input records, and a
// logic step that rolls a hash of both inputs through the arena.
void StandInCallback(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t arg = ctx.r4.u32;
  switch (ctx.r3.u32) {
    case 0:
      vela::GuestCopy(base, kSnapshotArena, kLiveArena, 0x10000);
      break;
    case 1:
      vela::GuestCopy(base, kLiveArena, kSnapshotArena, 0x10000);
      break;
    case 2: {
      const uint32_t record = Traits::kInputTable + vela::Load32(base, arg) * 156;
      vela::Store32(base, record + 8, vela::Load32(base, arg + 4));
      vela::Store32(base, record + 12, vela::Load32(base, arg + 8));
      break;
    }
    case 5: {
      const uint32_t in = vela::Load32(base, Traits::kInputTable + 8) ^ vela::Load32(base, Traits::kInputTable + 164);
      for (uint32_t i = 0; i < 64; ++i) {
        const uint32_t at = kLiveArena + 4 * i;
        vela::Store32(base, at, vela::Load32(base, at) * 31u + in + i);
      }
      break;
    }
    default:
      break;
  }
}

struct Fixture {
  vela::PPCContext ctx{};
  uint8_t* base = bench_support::BenchMemory().virtual_membase();
  GuestSimulation sim{ctx, base, pugil::netplay::SimulationImageOf<Traits>(), &StandInCallback, &StandInCallback, 1};
  Fixture() {
    ctx.r1.u64 = 0x70000000u;
    vela::Store32(base, Traits::kSnapshotArenaPointer, kSnapshotArena);
    vela::Store32(base, Traits::kLiveArenaPointer, kLiveArena);
  }
};

void BM_SaveState(benchmark::State& state) {
  Fixture f;
  std::vector<uint8_t> out;
  f.sim.SaveState(out);
  for (auto _ : state) {
    f.sim.SaveState(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_SaveState);

void BM_LoadState(benchmark::State& state) {
  Fixture f;
  std::vector<uint8_t> saved;
  f.sim.SaveState(saved);
  for (auto _ : state) {
    f.sim.LoadState(saved);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(saved.size()));
}
BENCHMARK(BM_LoadState);

// A plain copy of the saved state's bytes, what save and load are measured against.
void BM_MemcpyOfTheState(benchmark::State& state) {
  std::vector<uint8_t> from(pugil::netplay::kBaseStateSize, 1), to(pugil::netplay::kBaseStateSize);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyOfTheState);

// One load and eight re-simulated frames, each saving into the slot of its frame as the engine does.
void BM_EightFrameRollback(benchmark::State& state) {
  Fixture f;
  std::array<std::vector<uint8_t>, 10> slots;
  for (auto& slot : slots) f.sim.SaveState(slot);
  uint16_t inputs[2] = {0x0016, 0x0100};
  for (auto _ : state) {
    f.sim.LoadState(slots[0]);
    for (size_t frame = 1; frame <= 8; ++frame) {
      inputs[1] = uint16_t(inputs[1] ^ frame);
      f.sim.AdvanceFrame(inputs, true);
      f.sim.SaveState(slots[frame]);
    }
    benchmark::DoNotOptimize(slots[8].data());
  }
}
BENCHMARK(BM_EightFrameRollback);

}  // namespace

BENCHMARK_MAIN();
