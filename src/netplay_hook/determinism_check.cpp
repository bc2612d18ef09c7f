/*
 * Runs one fight frame three times from the same saved state and logs where the results part.
 * WantsSample decides from guest memory and the process-wide sampler whether a frame is tested,
 * and RunDeterminismSample does the work and updates that sampler. The first two passes go through
 * GuestSimulation, and the third calls the step body directly after a last restore, so the game
 * moves on by one frame. Saved states are compared for the verdict, while copies of a wider guest
 * memory range are compared for the log only.
 */
#include "src/netplay_hook/determinism_check.h"

#include <cstdio>

#include <fmt/format.h>

#include "runtime/vela/ppc/memory.h"
#include "src/netplay_hook/netplay_log.h"
#include "src/netplay_hook/thread_flags.h"

namespace pugil::netplay {

namespace {

constexpr const char* kLog = "(anonymous namespace)::Log";
constexpr const char* kSample = "(anonymous namespace)::RunDeterminismSample";

std::vector<uint8_t> CopyMemory(const uint8_t* base) {
  // Covers 0x83BE0000 up to 0x83E40000, so an index into the copy plus kMemoryCopyStart is a guest
  // address.
  std::vector<uint8_t> copy(kMemoryCopySize);
  vela::GuestRead(base, kMemoryCopyStart, copy.data(), kMemoryCopySize);
  return copy;
}

uint32_t StateWord(const std::vector<uint8_t>& state, size_t offset) {
  // A short or empty state reads as 0 instead of running past its end.
  if (offset + 4 > state.size()) return 0;
  return uint32_t(state[offset]) << 24 | uint32_t(state[offset + 1]) << 16 | uint32_t(state[offset + 2]) << 8 |
         state[offset + 3];
}

void LogInputState(uint32_t frame, const std::vector<uint8_t>& state) {
  for (uint32_t record = 0; record < 2; ++record) {
    // The two input records lie 156 bytes apart, the same stride RunDeterminismSample uses in live
    // guest memory.
    const size_t at = kStateRegions[2].offset + 156 * record;
    LogLine("(anonymous namespace)::LogInputState",
            fmt::format("netplay frame={} table{} state={} cur={:04X} prev={:04X} pressed={:04X} released={:04X}",
                        frame, record, StateWord(state, at), StateWord(state, at + 8), StateWord(state, at + 12),
                        StateWord(state, at + 16), StateWord(state, at + 20)));
  }
}

void LogTrace(uint32_t frame, const char* pass, const FrameTrace& trace) {
  std::string lr;
  char word[16];
  // At most six lr entries are listed, though rand= prints the full count: nine calls give rand=9
  // and six values.
  for (uint32_t i = 0; i < trace.rand && i < 6; ++i) {
    std::snprintf(word, sizeof word, "%s%08X", i == 0 ? "" : ",", trace.lr[i]);
    lr += word;
  }
  LogLine("(anonymous namespace)::LogTrace",
          fmt::format("netplay frame={} pass={} rand={} side_setup={} gate={} lr={}", frame, pass, trace.rand,
                      trace.side_setup, trace.gate, lr));
}

uint8_t ArenaByte(const std::vector<uint8_t>& state) { return state.size() > 0x3F0 ? state[0x3F0] : 0; }

}  // namespace

DeterminismSampler& ProcessSampler() {
  // One sampler for the process, so the sample limit and the spacing hold across fights.
  static DeterminismSampler sampler;
  return sampler;
}

bool WantsSample(const uint8_t* base, const DeterminismImage& image, bool developer, bool flag) {
  // The code check stands last, so no guest code is compared while developer mode or the flag is
  // off.
  if (!developer || !flag || !CodeMatches(base, image.code_image)) return false;
  // The fight must be offline, the mode handler must be the fight control, and the arena pointer
  // must reach the lowest valid arena address.
  if (vela::Load8(base, image.online_match_flag) != 0 ||
      vela::Load32(base, image.mode_handler) != image.fight_control ||
      vela::Load32(base, image.live_arena_pointer) < kLowestArena) {
    return false;
  }
  const DeterminismSampler& sampler = ProcessSampler();
  if (!sampler.enabled || sampler.samples >= 8) return false;
  const uint32_t frame = vela::Load32(base, image.fight_frame_counter);
  // The signed difference makes frame 119 give -1 and wait, while frame 120 gives 0 and passes.
  if (sampler.warm_up && int32_t(frame - 120u) < 0) return false;
  // After a sample at frame 120, frame 419 is refused and frame 420 accepted.
  if (sampler.sampled && sampler.spacing && int32_t(frame - sampler.last_frame) < 300) return false;
  return true;
}

void LogMemoryDiff(uint32_t frame, const char* name, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                   const DeterminismImage& image, StateDiagnostics& diagnostics) {
  // Byte ranges within the memory copy whose differences are counted rather than listed.
  struct Class {
    size_t start, size;
    int count;
  } classes[] = {{image.rng_offset, 132, 0}, {image.side_offset, 16, 0}, {image.pace_offset, 4, 0},
                 {image.draw_offset, 0x2E00, 0}};
  std::vector<StateDiagnostics::Run> others;
  size_t other_count = 0;
  for (const StateDiagnostics::Run& run : diagnostics.DiffRuns(a, b)) {
    bool classed = false;
    for (Class& c : classes) {
      // A run belongs to the class that holds its first byte: one starting at rng_offset + 131
      // counts as rng, one starting just before rng_offset as other, even if it reaches in.
      if (run.offset >= c.start && run.offset < c.start + c.size) {
        ++c.count;
        classed = true;
        break;
      }
    }
    if (classed) continue;
    ++other_count;
    // Sixteen runs are kept for the line, but other_count goes on counting.
    if (others.size() < 16) others.push_back(run);
  }
  const std::string label = fmt::format("{}(rng={} side={} pace={} draw={}) other", name, classes[0].count,
                                        classes[1].count, classes[2].count, classes[3].count);
  (void)frame;
  LogLine(kLog, diagnostics.DiffRunsText(label, kMemoryCopyStart, others, other_count));
}

void RunDeterminismSample(vela::PPCContext& ctx, uint8_t* base, const DeterminismImage& image,
                          vela::PPCFunc* callback, vela::PPCFunc* step_body, StateDiagnostics& diagnostics) {
  DeterminismSampler& sampler = ProcessSampler();
  const uint32_t frame = vela::Load32(base, image.fight_frame_counter);
  const uint32_t record1 = image.input_table + 156;
  // Read before any step runs, so that the passes get the same inputs; the cast keeps the low 16
  // bits of each word.
  const uint16_t previous[2] = {uint16_t(vela::Load32(base, image.input_table + 12)),
                                uint16_t(vela::Load32(base, record1 + 12))};
  const uint16_t inputs[2] = {uint16_t(vela::Load32(base, image.input_table + 8)),
                              uint16_t(vela::Load32(base, record1 + 8))};
  GuestSimulation sim(ctx, base, image.simulation, callback, step_body, 0);
  sim.set_prev_input(previous[0], previous[1]);

  // Must be read before the count goes up, or it would be false for every sample.
  const bool first_sample = sampler.samples == 0;
  // Counted before the save, so a failed save also uses up one of the eight samples and starts the
  // spacing.
  ++sampler.samples;
  sampler.sampled = true;
  sampler.last_frame = frame;

  std::vector<uint8_t> a, b1, a2, b2, b0;
  if (!sim.SaveState(a)) {
    LogLine(kLog, "netplay determinism save failed");
    // The frame still needs its real step, so it is run as a plain one without the test.
    CurrentThreadFlags().resimulating = false;
    step_body(ctx, base);
    return;
  }
  const std::vector<uint8_t> m0 = CopyMemory(base);
  FrameTrace trace_b1, trace_b2, trace_b0;
  {
    const TraceScope scope(&trace_b1);
    sim.AdvanceFrame(inputs, true);
  }
  sim.SaveState(b1);
  const uint32_t checksum1 = sim.Query();
  const std::vector<uint8_t> m1 = CopyMemory(base);
  sim.LoadState(a);  // skipped silently when the arena is gone or the size is unexpected
  // Saving straight after the load, with no step between, shows whether save and load alone
  // preserve the state.
  sim.SaveState(a2);
  const StateDiagnostics::Comparison roundtrip = diagnostics.CompareStates("roundtrip", a, a2, 0);
  // Memory after the restore; set against m0 it shows what the first step changed and the load did
  // not put back.
  const std::vector<uint8_t> m2 = CopyMemory(base);
  {
    const TraceScope scope(&trace_b2);
    sim.AdvanceFrame(inputs, false);
  }
  sim.SaveState(b2);
  const uint32_t checksum2 = sim.Query();
  const StateDiagnostics::Comparison resim = diagnostics.CompareStates("resim", b1, b2, 0);
  const std::vector<uint8_t> m3 = CopyMemory(base);
  // Without this restore the real step would advance the game from the end of the second pass, one
  // frame too far.
  sim.LoadState(a);
  sim.set_prev_input(previous[0], previous[1]);
  {
    const TraceScope scope(&trace_b0);
    CurrentThreadFlags().resimulating = false;
    step_body(ctx, base);
  }
  sim.SaveState(b0);
  // Only the first kGuestRegionsSize bytes are compared, which leaves the rest of the saved state
  // out.
  const StateDiagnostics::Comparison native = diagnostics.CompareStates("native", b2, b0, kGuestRegionsSize);

  // The native comparison does not count as a failure; a difference there only brings the longer
  // log below.
  const bool ok = roundtrip.equal && resim.equal && checksum1 == checksum2;
  if (!ok) ++sampler.failures;
  for (const StateDiagnostics::Comparison* result : {&roundtrip, &resim, &native}) {
    for (const std::string& line : result->lines) LogLine(kLog, line);
  }
  LogLine(kSample, fmt::format("netplay frame={} checksum={:08X}/{:08X} inputs={:04X},{:04X}", frame, checksum1,
                               checksum2, inputs[0], inputs[1]));
  // The first sample logs the details even when everything agrees, which gives later differences
  // something to be read against.
  if (!(ok && native.equal) || first_sample) {
    LogLine(kSample, fmt::format("netplay frame={} arena3F0 A={:02X} B1={:02X} A2={:02X} B2={:02X} B0={:02X}", frame,
                                 ArenaByte(a), ArenaByte(b1), ArenaByte(a2), ArenaByte(b2), ArenaByte(b0)));
    LogInputState(frame, a);
    LogTrace(frame, "B1", trace_b1);
    LogTrace(frame, "B2", trace_b2);
    LogTrace(frame, "B0", trace_b0);
    LogMemoryDiff(frame, "leak", m0, m2, image, diagnostics);
    // Both copies were taken right after a simulated step, so this lists where the first run and
    // the re-run ended differently.
    LogMemoryDiff(frame, "post", m1, m3, image, diagnostics);
  }
  // WantsSample refuses further frames once eight are counted, so this total closes the test.
  if (sampler.samples >= 8) {
    LogLine(kSample, fmt::format("netplay determinism samples={} failures={}", sampler.samples, sampler.failures));
  }
}

}  // namespace pugil::netplay
