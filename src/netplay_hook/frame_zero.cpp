/*
 * Brings both PCs to one identical starting state before a rollback fight runs. The takeover calls
 * Run in place of a logic step, and the phase carries progress from one call to the next: idle or
 * barrier leads to an offer, agreement waits for the session's verdict, and rollback means the
 * session drives the simulation. Offer and Adopt both work on the one simulation held here, which
 * Finish destroys. TakeBack loads the state kept at the begin and returns to the barrier, so a
 * later Run offers again.
 */
#include "src/netplay_hook/frame_zero.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "runtime/vela/ppc/memory.h"
#include "src/netplay_hook/netplay_log.h"

namespace pugil::netplay {

const char* PhaseText(uint32_t phase) {
  switch (phase) {
    case kPhaseBarrier: return "barrier";
    case kPhaseAgreement: return "agreement";
    case kPhaseRefused: return "refused";
    case kPhaseRollback: return "rollback";
    default: return "idle";
  }
}

const char* RefusalText(int reason) {
  switch (reason) {
    case 1: return "setup_mismatch";
    case 2: return "frame0_mismatch";
    case 3: return "frame0_too_different";
    default: return "none";
  }
}

// The record is read from guest memory at the moment of the call, so Offer and the log after the
// begin each see the values of their own time.
FightSetupRecord ReadFrameZeroSetup(const uint8_t* base, const FrameZeroImage& image, uint32_t capability_bits) {
  FightSetupRecord setup;
  setup.mode = vela::Load8(base, image.game_mode_byte);
  const uint32_t work_ram = vela::Load32(base, image.arcade_a5);
  if (work_ram >= 0x10000u) {
    // The four words lie 4 bytes apart, at offsets 0, 4, 8 and 12, and only the first two bytes of
    // each slot are read.
    for (uint32_t i = 0; i < 4; ++i) setup.prefight[i] = vela::Load16(base, work_ram + 4 * i);
  }
  setup.stage = vela::Load32(base, image.stage_word);
  // A selector of zero takes both sides from source_x, any other value from source_y; the two are
  // not mixed.
  const uint32_t* source = vela::Load8(base, image.setup_selector) == 0 ? image.source_x : image.source_y;
  vela::GuestRead(base, source[0], setup.side1, 6);
  vela::GuestRead(base, source[1], setup.side2, 6);
  setup.capability_bits = capability_bits;
  return setup;
}

// Entering the current phase again does nothing, so the log holds one line per real change.
void FrameZeroBegin::EnterPhase(uint32_t phase) {
  if (phase == phase_) return;
  LogLine("pugil::netplay::FightRuntime::EnterPhase",
          fmt::format("netplay fight phase={} was={} generation={} fight={} guest={}", PhaseText(phase),
                      PhaseText(phase_), generation_, fight_, image_.name));
  phase_ = phase;
}

// References handed out by EnsureSimulation end here. Clearing the begin state keeps a later
// TakeBack from loading the state of a fight that is over.
void FrameZeroBegin::Finish() {
  EnterPhase(kPhaseIdle);
  simulation_.reset();
  begin_state_.clear();
}

// With no begin state, or when loading it fails, the game stays where it is and the log says
// "kept". The phase drops to the barrier either way, which is below agreement, so the next Run
// makes a new offer.
void FrameZeroBegin::TakeBack(const Step& step) {
  GuestSimulation& simulation = EnsureSimulation(step);
  const bool loaded = !begin_state_.empty() && simulation.LoadState(begin_state_);
  LogLine("pugil::netplay::FightRuntime::TakeBack",
          fmt::format("netplay takeover taken back state={} generation={} fight={} guest={}",
                      loaded ? "frame0" : "kept", generation_, fight_, image_.name));
  EnterPhase(kPhaseBarrier);
}

// An existing simulation is returned as it is; the step's arguments count only when one has to be
// made.
GuestSimulation& FrameZeroBegin::EnsureSimulation(const Step& step) {
  if (!simulation_) {
    simulation_ = std::make_unique<GuestSimulation>(step.ctx, step.base, image_.simulation, step.callback,
                                                    step.step_body, 1);
  }
  return *simulation_;
}

void FrameZeroBegin::Offer(hook::SessionPort& session, const Step& step) {
  EnterPhase(kPhaseAgreement);
  simulation_ = std::make_unique<GuestSimulation>(step.ctx, step.base, image_.simulation, step.callback,
                                                  step.step_body, 1);
  simulation_->ClearInputs();
  std::vector<uint8_t> state;
  simulation_->SaveState(state);  // a failed save offers an empty state, which never agrees
  const std::vector<SetupWord> words = PackSetupWords(ReadFrameZeroSetup(step.base, image_, capability_bits_));
  LogLine("pugil::netplay::FightRuntime::OfferFrameZero",
          fmt::format("netplay fight start frame=0 generation={} fight={} state {}", generation_, fight_,
                      session.DescribeState(state)));
  LogLine("pugil::netplay::FightRuntime::LogSetupWords",
          fmt::format("netplay setup local fight={} generation={} guest={}{}", fight_, generation_, image_.name,
                      SetupWordsText(words)));
  std::vector<uint32_t> values;
  for (const SetupWord& word : words) values.push_back(word.value);
  // The state is moved away here, so the log line that describes it has to come first.
  session.OfferFrameZero(std::move(state), image_.simulation.globals_block, std::move(values));
}

// An early return leaves the phase at agreement, so Run tries again on the next step. Guest memory
// is untouched until LoadState.
void FrameZeroBegin::Adopt(hook::SessionPort& session) {
  hook::FrameZeroCheckPort* check = session.FrameZeroCheck();
  if (!check || !simulation_ || !check->ReadyToAdopt()) return;
  std::vector<uint8_t> state;
  if (!simulation_->SaveState(state)) return;
  // Kept because ApplyHostBlocks works on the state in place and the local extension bytes may
  // have to be put back.
  const std::vector<uint8_t> local = state;
  const hook::AppliedBlocks applied = check->ApplyHostBlocks(state);
  if (!applied.valid || state.size() != local.size()) return;
  // The host's bytes reach only the saved state's own regions, which LoadState writes back to their guest
  // places. The extension block is the other PC's module state: it is taken only when the module accepts it.
  const SnapshotExtension& extension = SnapshotExtensionSlot();
  if (state.size() > kBaseStateSize &&
      !std::equal(state.begin() + kBaseStateSize, state.end(), local.begin() + kBaseStateSize) &&
      !(extension.valid && extension.valid(state.data() + kBaseStateSize))) {
    std::copy(local.begin() + kBaseStateSize, local.end(), state.begin() + kBaseStateSize);
  }
  if (!simulation_->LoadState(state)) return;
  std::vector<uint8_t> adopted;
  // Saved again so that the new offer describes what the simulation holds after the load, not the
  // patched buffer.
  simulation_->SaveState(adopted);
  LogLine("pugil::netplay::FightRuntime::AdoptHostFrameZero",
          fmt::format("netplay agree adopted=host blocks={} bytes={} generation={} fight={} state {}", applied.blocks,
                      applied.bytes, generation_, fight_, session.DescribeState(adopted)));
  FlushAgreementLog(check->TakePendingLog());
  // The offer replaces the session's check: the new one's lines are taken from the session again.
  session.OfferAdoptedFrameZero(std::move(adopted));
  if (hook::FrameZeroCheckPort* offered = session.FrameZeroCheck()) FlushAgreementLog(offered->TakePendingLog());
}

// False holds the game at its frame zero, since the caller then skips the logic step; true comes
// only from a failed begin.
bool FrameZeroBegin::Run(hook::SessionPort& session, const Step& step) {
  fight_ = session.FightCounter();
  // Idle (0) and barrier (1) lie below agreement (2), so an offer already made is not repeated on
  // each waiting step.
  if (phase_ < kPhaseAgreement) Offer(session, step);
  if (hook::FrameZeroCheckPort* check = session.FrameZeroCheck()) FlushAgreementLog(check->TakePendingLog());
  if (phase_ == kPhaseAgreement) Adopt(session);

  // Read after Adopt, which may have just replaced the offer this status is about.
  const int status = session.FrameZeroStatus();
  // A refusal may pass (the peer's setup is replaced by a later one); the session ends the match on one that
  // stands.
  if (phase_ == kPhaseRefused && status != hook::kRefused) EnterPhase(kPhaseAgreement);
  // The phase change makes a standing refusal log once. If the status goes from refused to agreed,
  // the line above restores agreement and the fight begins in this same call.
  if (status == hook::kRefused && phase_ == kPhaseAgreement) {
    EnterPhase(kPhaseRefused);
    LogLine("pugil::netplay::FightRuntime::BeginWhenBothReady",
            fmt::format("netplay takeover refused reason={} generation={} fight={} guest={}",
                        RefusalText(session.FrameZeroRefusal()), generation_, fight_, image_.name));
    return false;
  }
  if (phase_ != kPhaseAgreement || status != hook::kAgreed) return false;

  std::vector<uint8_t> begin_state;  // stays empty when the save fails: the run is then never taken back
  if (simulation_) simulation_->SaveState(begin_state);
  if (!simulation_ || !session.BeginRollback(*simulation_, step.now_ms)) {
    Finish();
    LogLine("pugil::netplay::FightRuntime::BeginWhenBothReady", "netplay takeover stopped reason=begin_fight_failed");
    return true;
  }
  EnterPhase(kPhaseRollback);
  // Stored only after the session accepted the run; a failed begin has already gone through Finish
  // and leaves it empty.
  begin_state_ = std::move(begin_state);
  const FightSetupRecord setup = ReadFrameZeroSetup(step.base, image_, capability_bits_);
  LogLine("pugil::netplay::FightRuntime::BeginWhenBothReady",
          fmt::format("netplay takeover begin state={:X}/{:X}/{:X}/{:X} generation={} fight={} guest={}",
                      setup.prefight[0], setup.prefight[1], setup.prefight[2], setup.prefight[3], generation_, fight_,
                      image_.name));
  if (online_) {
    LogLine("pugil::netplay::FightRuntime::BeginWhenBothReady",
            fmt::format("player_match rollback takeover guest={}", image_.name));
  }
  return false;
}

}  // namespace pugil::netplay
