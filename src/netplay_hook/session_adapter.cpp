/*
 * Translates between the fight runtime's ports and the netplay library. Frame-zero states are
 * masked before they are offered to the session or described, so both peers compare the same form.
 * The frame-zero check is reached through an adapter held as a member, while engine figures are
 * copied out into a plain report. The determinism test's comparisons go through the library too,
 * each text line stamped with one fight frame.
 */
#include "src/netplay_hook/session_adapter.h"

#include <utility>

#include "runtime/vela/ppc/memory.h"
#include "src/netplay/rollback_engine.h"
#include "src/netplay/state_compare.h"

namespace pugil::netplay {

namespace {

constexpr size_t kDiffRunGap = 16;
constexpr size_t kDiffRunsKept = 256;

}  // namespace

bool FrameZeroCheckAdapter::ReadyToAdopt() { return check_ && check_->ReadyToAdopt(); }

// Without a check the result is value-initialized, so `valid` is false and `state` stays as it
// was.
hook::AppliedBlocks FrameZeroCheckAdapter::ApplyHostBlocks(std::vector<uint8_t>& state) {
  if (!check_) return {};
  const HostBlockAdoption adoption = check_->ApplyHostBlocks(state);
  return {static_cast<uint32_t>(adoption.blocks_changed), static_cast<uint32_t>(adoption.bytes_changed),
          adoption.valid};
}

std::vector<std::string> FrameZeroCheckAdapter::TakePendingLog() {
  if (!check_) return {};
  // Moves the lines out and leaves an empty list, so each line is handed over once.
  return std::exchange(check_->lines, {});
}

// Holds only while the session is in Connected; in any other state it is false even if the start
// was decided.
bool SessionAdapter::FightArmed() const {
  return session_.state() == NetplaySessionState::Connected && session_.start_decided();
}

// Returns false before touching `report` when there is no engine.
bool SessionAdapter::Engine(hook::EngineReport& report) const {
  const RollbackEngine* engine = session_.engine();
  if (!engine) return false;
  const RollbackCounters& c = engine->counters();
  report = {};
  report.current_frame = engine->current_frame();
  report.confirmed_frame = engine->confirmed_frame();
  // The order must match the one documented at EngineReport::stats, since readers know the figures
  // by index alone.
  const uint32_t stats[7] = {c.frames_advanced,  c.rollbacks,          c.frames_resimulated, c.deepest_rollback,
                             c.stalls,           c.checksums_compared, c.checksum_mismatches};
  std::copy(stats, stats + 7, report.stats);
  const ChecksumMismatch& mismatch = engine->first_mismatch();
  report.desync = mismatch.recorded;
  report.desync_frame = mismatch.frame;
  report.local_checksum = mismatch.local;
  report.remote_checksum = mismatch.remote;
  return true;
}

void SessionAdapter::OfferFrameZero(std::vector<uint8_t> state, uint32_t block_base,
                                    std::vector<uint32_t> setup_words) {
  session_.OfferFrameZero(MaskStateForComparison(state), block_base, std::move(setup_words));
}

void SessionAdapter::OfferAdoptedFrameZero(std::vector<uint8_t> state) {
  session_.OfferAdoptedFrameZero(MaskStateForComparison(state));
}

hook::FrameZeroCheckPort* SessionAdapter::FrameZeroCheck() {
  // The qualifier is needed because this method's name hides the class of the same name.
  netplay::FrameZeroCheck* check = session_.frame_zero_check();
  if (!check) return nullptr;
  // Repeated on each call because the session's check can differ from the last one; the port
  // returned is always the same member object.
  check_.Attach(check);
  return &check_;
}

std::string SessionAdapter::DescribeState(const std::vector<uint8_t>& state) {
  return RegionHashSummary(MaskStateForComparison(state));
}

StateDiagnostics::Comparison LibraryStateDiagnostics::CompareStates(const char* name, const std::vector<uint8_t>& a,
                                                                    const std::vector<uint8_t>& b, size_t limit) {
  const StateComparison comparison = CompareStateBytes(a, b, limit);
  return {comparison.equal, {ComparisonLine(frame_, name, comparison)}};
}

std::vector<StateDiagnostics::Run> LibraryStateDiagnostics::DiffRuns(const std::vector<uint8_t>& a,
                                                                     const std::vector<uint8_t>& b) {
  std::vector<Run> runs;
  // Qualified to reach the library's function; the bare name would find this method.
  for (const DiffRun& run : netplay::DiffRuns(a, b, kDiffRunGap, kDiffRunsKept).runs) {
    runs.push_back({run.offset, run.length});
  }
  return runs;
}

std::string LibraryStateDiagnostics::DiffRunsText(const std::string& label, uint32_t base_address,
                                                  const std::vector<Run>& runs, size_t count) {
  DiffRunList list;
  for (const Run& run : runs) list.runs.push_back({run.offset, run.length});
  // The total comes from the caller and may differ from the number of runs listed.
  list.total = count;
  return DiffRunsLine(frame_, label, base_address, list);
}

void RunDeterminismSample(vela::PPCContext& ctx, uint8_t* base, const DeterminismImage& image,
                          vela::PPCFunc* callback, vela::PPCFunc* step_body) {
  // The counter is read before the sample runs, so all its lines carry the frame it started on.
  LibraryStateDiagnostics diagnostics(vela::Load32(base, image.fight_frame_counter));
  RunDeterminismSample(ctx, base, image, callback, step_body, diagnostics);
}

}  // namespace pugil::netplay
