// The cost of rollback against the 16.7 ms of a frame: saving and loading a saved state of the guest's size,
// against a plain copy of the same bytes, and an 8-frame rollback (one load, 8 re-simulated frames and the
// newest one, with their saves and the engine's bookkeeping) of a stand-in simulation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "src/netplay/rollback_engine.h"
#include "src/netplay/state_compare.h"

namespace {

using pugil::netplay::kSavedStateBytes;

// A game whose whole state is one block of the saved state's size; a frame mixes both inputs into a few words
// spread over the block.
class BlockSimulation : public pugil::netplay::Simulation {
 public:
  BlockSimulation() : block_(kSavedStateBytes, 0x5A) {}
  bool SaveState(std::vector<uint8_t>& state) override {
    state.resize(block_.size());
    std::memcpy(state.data(), block_.data(), block_.size());
    return true;
  }
  bool LoadState(const std::vector<uint8_t>& state) override {
    if (state.size() != block_.size()) return false;
    std::memcpy(block_.data(), state.data(), state.size());
    return true;
  }
  bool AdvanceFrame(const uint16_t inputs[2], bool) override {
    uint32_t mix = (uint32_t{inputs[0]} << 16) | inputs[1];
    for (size_t at = 0; at + 4 <= block_.size(); at += 4096) {
      uint32_t word;
      std::memcpy(&word, block_.data() + at, 4);
      word = (word ^ mix) * 16777619u;
      mix = word;
      std::memcpy(block_.data() + at, &word, 4);
    }
    return true;
  }
  uint32_t Query() override { return pugil::netplay::FoldHash(pugil::netplay::Fnv1a64(block_)); }

 private:
  std::vector<uint8_t> block_;
};

void BM_PlainCopyOfTheState(benchmark::State& state) {
  std::vector<uint8_t> from(kSavedStateBytes, 1), to(kSavedStateBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSavedStateBytes));
}
BENCHMARK(BM_PlainCopyOfTheState);

void BM_SaveState(benchmark::State& state) {
  BlockSimulation sim;
  std::vector<uint8_t> saved;
  for (auto _ : state) {
    sim.SaveState(saved);
    benchmark::DoNotOptimize(saved.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSavedStateBytes));
}
BENCHMARK(BM_SaveState);

void BM_LoadState(benchmark::State& state) {
  BlockSimulation sim;
  std::vector<uint8_t> saved;
  sim.SaveState(saved);
  for (auto _ : state) {
    sim.LoadState(saved);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSavedStateBytes));
}
BENCHMARK(BM_LoadState);

// Each iteration delivers the remote input of the oldest unconfirmed frame, different from the prediction that
// was used for it, and steps once: the engine loads the state 8 frames back and re-simulates up to the present.
void BM_EightFrameRollback(benchmark::State& state) {
  BlockSimulation sim;
  pugil::netplay::RollbackEngine engine(sim, {0, 1, 8, 30, 0});
  engine.SaveStartState();
  uint16_t remote = 1;
  while (engine.current_frame() - engine.confirmed_frame() < 8) {
    engine.Step(7);
  }
  for (auto _ : state) {
    ++remote;
    engine.ReceiveRemoteInputs(engine.next_remote_frame(), &remote, 1);
    engine.OnInputsAcknowledged(engine.next_local_frame());
    if (engine.Step(7) != pugil::netplay::kStepAdvanced) {
      state.SkipWithError("the engine stalled or failed");
      break;
    }
  }
  const pugil::netplay::RollbackCounters& c = engine.counters();
  state.counters["rollbacks"] = c.rollbacks;
  state.counters["deepest"] = c.deepest_rollback;
  state.counters["resim_per_rollback"] = c.rollbacks ? double(c.frames_resimulated) / c.rollbacks : 0;
}
BENCHMARK(BM_EightFrameRollback);

}  // namespace

BENCHMARK_MAIN();
