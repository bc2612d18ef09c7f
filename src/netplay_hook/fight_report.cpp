// The fight-scoped parts of the rollback runtime: the secret capabilities both PCs lock at the game's net-sync
// start, the check that nobody plays a fighter they do not allow, the fight's telemetry, the end of a fight's
// report, the frame-tail override and the per-present logs of the game's state around a fight.
#include <algorithm>

#include <fmt/format.h>

#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_selection.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/netplay_log.h"
#include "src/netplay_hook/thread_flags.h"

namespace pugil::netplay {

namespace {

// Fixed log tags: renaming a method does not change its tag.
constexpr const char* kNetSyncStart = "pugil::netplay::FightRuntime::NetSyncStart";
constexpr const char* kLockSecrets = "pugil::netplay::FightRuntime::LockSecrets";
constexpr const char* kSelection = "pugil::netplay::FightRuntime::RejectInvalidSelection";
constexpr const char* kTelemetryReady = "pugil::netplay::FightRuntime::FightTelemetryReady";
constexpr const char* kFinish = "pugil::netplay::FightRuntime::FinishFightReport";
constexpr const char* kFrameTail = "pugil::netplay::LogFrameTail";
constexpr const char* kGameState = "pugil::netplay::FightRuntime::LogGameState";
constexpr const char* kPreFight = "pugil::netplay::FightRuntime::LogPreFight";

// These ids follow the sixteen base fighters, 0 to 15. The game state itself can hold 16, while 17
// and 18 are put in by UpdateTelemetry for reports.
constexpr int32_t kGorrath = 16;
constexpr int32_t kDarkTavor = 17;
constexpr int32_t kSavageDask = 18;

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// The numbers are those RejectInvalidSelection uses for both its variant and its reject value.
const char* VariantName(int variant) {
  switch (variant) {
    case 1: return "Gorrath";
    case 2: return "DarkTavor";
    case 3: return "SavageDask";
    default: return "none";
  }
}

}  // namespace

SecretLock& ProcessSecretLock() {
  // Shared by the whole process, so the lock can be read without a FightRuntime at hand.
  static SecretLock lock;
  return lock;
}

const char* FighterDisplayName(int32_t id) {
  static constexpr const char* kNames[] = {"Tavor",  "Mabu",   "Vorgo",  "Hatch",   "Dask",  "Selka",  "Krasko",
                                           "Ashwen", "Draxel", "Kumbar", "Tusker",  "Lisard", "Wren",  "Quillan",
                                           "Suzo",   "Marlo",  "Gorrath", "Dark Tavor", "Savage Dask"};
  // The table must keep one name for each id from 0 to kSavageDask; an id outside that range gives
  // an empty name.
  return id >= 0 && id <= kSavageDask ? kNames[id] : "";
}

const char* WinnerText(int32_t winner) {
  switch (winner) {
    case 1: return "p1";
    case 2: return "p2";
    case 3: return "draw";
    // Any other result, such as 0, leaves the winner blank in the report line.
    default: return "";
  }
}

PreFightState ReadPreFightState(const uint8_t* base, uint32_t arcade_a5) {
  PreFightState state;
  const uint32_t work_ram = vela::Load32(base, arcade_a5);
  // The address holds a pointer to the work RAM. A value below the lowest arena address means
  // there is nothing to read yet, and the default state is returned.
  if (work_ram < kLowestArena) return state;
  // The four 16-bit words lie at offsets 0, 4, 8 and 12; the timer at 14 is the half-word right
  // after the last of them.
  for (uint32_t i = 0; i < 4; ++i) state.words[i] = vela::Load16(base, work_ram + 4 * i);
  state.timer = vela::Load16(base, work_ram + 14);
  state.request = vela::Load8(base, work_ram + 0x667);
  return state;
}

uint32_t FightRuntime::FightIndex() const {
  if (!session_) return 0;
  const uint32_t counter = session_->FightCounter();
  // While running, the counter already includes the current fight: 3 gives index 2. Otherwise 3
  // stays 3, and the test for 0 keeps the unsigned value from wrapping.
  return session_->State() == hook::kRunning && counter > 0 ? counter - 1 : counter;
}

void FightRuntime::NetSyncStart(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  // Without an online session in game mode 3 the guest's own net sync runs unchanged.
  if (!session_ || !online_ || vela::Load8(base, image_.frame_zero.game_mode_byte) != 3) {
    replaced(ctx, base);
    return;
  }
  // The first call leaves the idle phase and locks the secrets. Later calls in the same fight only
  // log, so the capabilities do not change under a fight that has begun.
  if (begin_.phase() == kPhaseIdle) {
    begin_.EnterPhase(kPhaseBarrier);
    LockSecrets();
  }
  LogLine(kNetSyncStart, fmt::format("player_match original netsync suppressed guest={}", image_.frame_zero.name));
}

void FightRuntime::LockSecrets() {
  // With no callback set the mask is 0 and every extra fighter is refused.
  const uint32_t mask = secret_mask ? secret_mask() : 0;
  // Bit 1 allows Gorrath, 2 Dark Tavor and 4 Savage Dask: a mask of 5 allows Gorrath and Savage
  // Dask. The same three bits go to begin_ and to the process-wide lock, and the three copies must
  // agree.
  gorrath_cap_ = mask & 1;
  dark_tavor_cap_ = mask & 2;
  savage_dask_cap_ = mask & 4;
  // New capabilities call for a new check of the chosen fighters.
  selection_checked_ = false;
  begin_.set_capability_bits(mask & 7);
  SecretLock& lock = ProcessSecretLock();
  lock.bits = uint8_t(mask & 7);
  lock.locked = true;
  ResetVezovSelection();
  LogLine(kLockSecrets, fmt::format("online secret-cap locked gorrath={} dark={} generation={} fight={} guest={}",
                                    int(gorrath_cap_), int(dark_tavor_cap_), generation_, FightIndex(),
                                    image_.frame_zero.name));
}

bool FightRuntime::RejectInvalidSelection(const uint8_t* base, uint64_t now) {
  // False here means too early, while false further down means both fighters are allowed;
  // selection_checked_ tells the two apart.
  if (!ReadPreFightState(base, image_.frame_zero.arcade_a5).PresentationComplete()) return false;
  selection_checked_ = true;
  const FightReportState state = ReadFightReportState(base, image_.fight_state);
  bool rejected = false;
  for (int side = 0; side < 2; ++side) {
    const int32_t id = state.fighter[side];
    const uint8_t code = VezovVariantCode(side);
    int reject = 0;
    // Gorrath has an id of his own, but the other two appear as base fighters 0 and 4 and are
    // recognised only together with their variant code.
    if (id == kGorrath && !gorrath_cap_) {
      reject = 1;
    } else if (id == 0 && code == kVariantDarkTavor && !dark_tavor_cap_) {
      reject = 2;
    } else if (id == 4 && code == kVariantSavageDask && !savage_dask_cap_) {
      reject = 3;
    }
    // Worked out for the log line. A refused Dark Tavor is shown as variant none and then named by
    // the reject line, whereas Gorrath is named in both.
    int variant = 0;
    if (id == 0 && code == kVariantDarkTavor && dark_tavor_cap_) {
      variant = 2;
    } else if (id == 4 && code == kVariantSavageDask && savage_dask_cap_) {
      variant = 3;
    } else if (id == kGorrath) {
      variant = 1;
    }
    LogLine(kSelection, fmt::format("online fighter side={} base={} variant={}", side + 1, FighterDisplayName(id),
                                    VariantName(variant)));
    // The loop goes on after a rejection, so both sides are logged before the match is ended once.
    if (reject != 0) {
      rejected = true;
      LogLine(kSelection, fmt::format("online fighter reject side={} variant={} reason=capability-disabled",
                                      side + 1, VariantName(reject)));
    }
  }
  if (!rejected) return false;
  // Each callback may be unset; the caller gets true in any case.
  if (leave_match) leave_match();
  if (end_match_input) end_match_input("invalid_selection");
  if (shutdown) shutdown(now, "invalid_selection");
  return true;
}

void FightRuntime::FightTelemetryReady(const uint8_t* base) {
  // 0 is unknown, 1 matches, 2 differs. The answer is kept, so later fights neither compare the
  // code nor log the difference again.
  if (telemetry_ready_ == 0) {
    telemetry_ready_ = TelemetryCodeMatches(base, image_.fight_state) ? 1 : 2;
    if (telemetry_ready_ == 2) {
      LogLine(kTelemetryReady, fmt::format("fight telemetry off reason=code_differs guest={}", image_.frame_zero.name));
    }
  }
  if (telemetry_ready_ != 1) return;
  // Cleared before the new fight begins, or the latch in UpdateTelemetry would carry over the last
  // fight's value.
  presentation_complete_ = false;
  telemetry_.BeginFight(int32_t(generation_), int32_t(FightIndex()));
}

// Built from the copy UpdateTelemetry made last, not from guest memory, so FinishFightReport can
// still use it when the game has moved on.
online::FightObservation FightRuntime::Observation() const {
  online::FightObservation observation;
  observation.valid = report_state_.valid;
  observation.p1_fighter = report_state_.fighter[0];
  observation.p2_fighter = report_state_.fighter[1];
  observation.p1_wins = report_state_.wins[0];
  observation.p2_wins = report_state_.wins[1];
  observation.wins_to_beat = report_state_.win_threshold;
  return observation;
}

void FightRuntime::UpdateTelemetry(const uint8_t* base) {
  // This overwrites the ids changed below with the game's own, so the change must be made again on
  // each call.
  report_state_ = ReadFightReportState(base, image_.fight_state);
  // The extra fighters play on their base fighters; the reports name them by their own ids.
  for (int side = 0; side < 2; ++side) {
    const uint8_t code = VezovVariantCode(side);
    int32_t& fighter = report_state_.fighter[side];
    // Base id 0 with the Dark Tavor code becomes 17; without the capability it stays 0 and is
    // reported as Tavor.
    if (fighter == 0 && code == kVariantDarkTavor && dark_tavor_cap_) {
      fighter = kDarkTavor;
    } else if (fighter == 4 && code == kVariantSavageDask && savage_dask_cap_) {
      fighter = kSavageDask;
    }
  }
  // Once true it stays true through later frames, even when the work RAM no longer shows the
  // finished presentation.
  presentation_complete_ =
      presentation_complete_ || ReadPreFightState(base, image_.frame_zero.arcade_a5).PresentationComplete();
  hook::EngineReport engine;
  // Without a session or an engine report both frame numbers are passed as 0.
  const bool has_engine = session_ && session_->Engine(engine);
  telemetry_.ObserveFight(Observation(), presentation_complete_, has_engine ? engine.current_frame : 0,
                          has_engine ? engine.confirmed_frame : 0);
}

void FightRuntime::FinishFightReport() {
  begin_.Finish();
  // Clearing these does not disturb the report below, because report_state_ already holds the
  // changed fighter ids.
  gorrath_cap_ = dark_tavor_cap_ = savage_dask_cap_ = false;
  selection_checked_ = false;
  begin_.set_capability_bits(0);
  // The lock's bits keep their old values; only the locked mark is taken away.
  ProcessSecretLock().locked = false;
  if (telemetry_.active) {
    // FinishFight gives no result here, so a change in the number of ends shows whether this fight
    // was counted as completed.
    const int32_t ends = telemetry_.ends;
    // Needs presentation_complete_ as it stood in the fight, which is why the flag is cleared
    // after the call.
    telemetry_.FinishFight(Observation(), presentation_complete_);
    presentation_complete_ = false;
    const bool completed = telemetry_.ends != ends;
    LogLine(kFinish, fmt::format("fight telemetry end started={} completed={} winner={} wins={}:{} guest={}",
                                 TrueFalse(telemetry_.started), TrueFalse(completed),
                                 WinnerText(telemetry_.reported_result), report_state_.wins[0], report_state_.wins[1],
                                 image_.frame_zero.name));
  }
  // Reset even when no telemetry was active, so that the next fight writes its one-time log lines
  // again.
  prefight_complete_ = false;
  frame_tail_logged_[0] = frame_tail_logged_[1] = false;
  last_prefight_ = {};
}

void FightRuntime::FrameTail(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  // The return address in lr picks out the one call made by the fight frame; other callers get the
  // guest's own answer, as does everyone when the guest code differs.
  if (uint32_t(ctx.lr) != image_.fight_frame_flag_return || !CodeMatches(base, image_.code_image)) {
    replaced(ctx, base);
    return;
  }
  // An offline session needs no game mode 3, but either way the fight must have left the idle
  // phase or the session must be running.
  const bool applies = session_ && InFight(base) &&
                       (!online_ || vela::Load8(base, image_.frame_zero.game_mode_byte) == 3) &&
                       (begin_.phase() != kPhaseIdle || session_->State() == hook::kRunning);
  if (!applies) {
    replaced(ctx, base);
    return;
  }
  // Depth 0 is taken as the fight loop, 1 or more as the frame pump.
  const bool from_fight_loop = CurrentThreadFlags().fight_loop_depth < 1;
  // One mark per kind of caller, so a fight logs each of them at most once although the call comes
  // back every frame.
  bool& logged = frame_tail_logged_[from_fight_loop ? 0 : 1];
  if (!logged) {
    logged = true;
    LogLine(kFrameTail, fmt::format("netplay frame_tail net_active_override={} caller={} generation={} guest={}",
                                    TrueFalse(from_fight_loop), from_fight_loop ? "fight_loop" : "frame_pump",
                                    generation_, image_.frame_zero.name));
  }
  if (!from_fight_loop) {
    replaced(ctx, base);
    return;
  }
  // r3 carries a PowerPC function's return value, so the caller sees the flag as set without the
  // replaced getter being run.
  ctx.r3.u64 = 1;
}

void FightRuntime::LogGameState(const uint8_t* base) {
  if (!session_ || !online_) return;
  const uint32_t word = vela::Load32(base, image_.mode_handler);
  // Called repeatedly but logs only changes; the old word is kept until after the line that prints
  // it.
  if (word == last_mode_word_) return;
  const char* name = word == image_.fight_control ? "fight_loop" : word == 0 ? "frontend" : "other";
  LogLine(kGameState, fmt::format("post_fight state={:08X} name={} was={:08X} generation={} guest={}", word, name,
                                  last_mode_word_, generation_, image_.frame_zero.name));
  last_mode_word_ = word;
}

void FightRuntime::LogPreFight(const uint8_t* base) {
  // After a completed presentation this stays silent until FinishFightReport clears the mark.
  if (!session_ || !online_ || prefight_complete_ || !GuestInFight(base)) return;
  const PreFightState state = ReadPreFightState(base, image_.frame_zero.arcade_a5);
  // Only the four words count as a change. A timer that ticks alone logs nothing, and neither does
  // a state still equal to the cleared one.
  if (std::equal(state.words, state.words + 4, last_prefight_.words)) return;
  last_prefight_ = state;
  const uint16_t* w = state.words;
  LogLine(kPreFight, fmt::format("pre_fight state={:X}/{:X}/{:X}/{:X} timer={} request={} generation={} guest={}",
                                 w[0], w[1], w[2], w[3], state.timer, state.request, generation_,
                                 image_.frame_zero.name));
  // The state that completes the presentation is logged twice, first as a change and then as the
  // end.
  if (!state.PresentationComplete()) return;
  prefight_complete_ = true;
  LogLine(kPreFight, fmt::format("pre_fight presentation complete state={:X}/{:X}/{:X}/{:X} generation={} guest={}",
                                 w[0], w[1], w[2], w[3], generation_, image_.frame_zero.name));
}

}  // namespace pugil::netplay
