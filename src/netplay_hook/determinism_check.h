// The developer determinism test: at a few frames of an offline fight it saves the game, steps the frame as a
// re-simulation and as a plain frame, puts the state back between, and logs whether the states, checksums and
// guest memory agree. Its last step is the frame's real logic step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vela/ppc/context.h"
#include "src/netplay_hook/code_check.h"
#include "src/netplay_hook/guest_simulation.h"

namespace pugil::netplay {

struct DeterminismSampler {
  bool enabled = true;
  bool warm_up = true;
  bool spacing = true;
  uint32_t samples = 0;
  bool sampled = false;
  uint32_t last_frame = 0;
  uint32_t failures = 0;
};
DeterminismSampler& ProcessSampler();

// The state comparison of the netplay library, as the test uses it.
class StateDiagnostics {
 public:
  virtual ~StateDiagnostics() = default;
  struct Comparison {
    bool equal = false;
    std::vector<std::string> lines;  // the comparison's log lines under its name
  };
  // Compares the first `limit` bytes (all when limit is 0).
  virtual Comparison CompareStates(const char* name, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                   size_t limit) = 0;
  struct Run {
    size_t offset = 0;
    size_t length = 0;
  };
  // Runs of differing bytes, joined across gaps of up to 16 bytes, at most 256 kept.
  virtual std::vector<Run> DiffRuns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) = 0;
  // The line that lists `runs` (of `count` in all) from `base_address` after `label`.
  virtual std::string DiffRunsText(const std::string& label, uint32_t base_address, const std::vector<Run>& runs,
                                   size_t count) = 0;
};

struct DeterminismImage {
  NetplayImage code_image;
  SimulationImage simulation;
  uint32_t online_match_flag;
  uint32_t mode_handler;
  uint32_t fight_control;
  uint32_t live_arena_pointer;
  uint32_t fight_frame_counter;
  uint32_t input_table;
  // Offsets from the memory copy's start of the rng, side, pace and draw classes.
  size_t rng_offset, side_offset, pace_offset, draw_offset;
};

template <class Traits>
constexpr DeterminismImage DeterminismImageOf() {
  const bool b = Traits::kImageId == 2;
  return {b ? NetplayImage::TitleUpdate023 : NetplayImage::Base013,
          SimulationImageOf<Traits>(),
          Traits::kOnlineMatchFlag,
          Traits::kModeHandler,
          Traits::kFightControl,
          Traits::kLiveArenaPointer,
          Traits::kFightFrameCounter,
          Traits::kInputTable,
          b ? 0x53E54u : 0x5393Cu,
          b ? 0x39CCCu : 0x39C4Cu,
          b ? 0x258474u : 0x257F5Cu,
          b ? 0x2F00u : 0x2E80u};
}

inline constexpr uint32_t kMemoryCopyStart = 0x83BE0000u;
inline constexpr uint32_t kMemoryCopySize = 0x260000u;

// Whether this frame becomes a sample: developer mode, the flag, the code check, an offline fight, and the
// sampler's warm-up and spacing.
bool WantsSample(const uint8_t* base, const DeterminismImage& image, bool developer, bool flag);

// One sample at the fight frame counter's frame; the frame's real logic step is its last step.
void RunDeterminismSample(vela::PPCContext& ctx, uint8_t* base, const DeterminismImage& image,
                          vela::PPCFunc* callback, vela::PPCFunc* step_body, StateDiagnostics& diagnostics);

// The class counts and "other" runs of one memory comparison, as one log line.
void LogMemoryDiff(uint32_t frame, const char* name, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                   const DeterminismImage& image, StateDiagnostics& diagnostics);

}  // namespace pugil::netplay
