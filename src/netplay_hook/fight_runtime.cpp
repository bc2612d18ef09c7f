#include "src/netplay_hook/fight_runtime.h"

#include <algorithm>

#include <fmt/format.h>

#include "runtime/vela/input/input.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/ppc/memory.h"
#include "src/netplay/wire_bytes.h"
#include "src/netplay_hook/match_start.h"
#include "src/netplay_hook/netplay_log.h"
#include "src/netplay_hook/thread_flags.h"
#include "src/player_match_hook/match_input_owner.h"

namespace pugil::netplay {

namespace {

constexpr const char* kTakeover = "pugil::netplay::FightRuntime::Takeover";
constexpr const char* kTransitions = "pugil::netplay::FightRuntime::LogTransitions";
constexpr uint32_t kInputRecordSize = 156;

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

}  // namespace

void FightRuntime::AttachSession(hook::SessionPort* session, bool online, uint32_t generation) {
  session_ = session;
  online_ = session && online;
  generation_ = session ? generation : 0;
  begin_.set_online(online_);
  begin_.set_generation(generation_);
  if (!session) {
    reachable_logged_ = false;
    last_state_logged_ = 0;
    local_ready_logged_ = remote_ready_logged_ = was_connected_ = false;
    last_mode_word_ = 0;
    input_log_frames_ = 120;
  }
}

bool FightRuntime::InFight(const uint8_t* base) const {
  return vela::Load8(base, image_.online_match_flag) == 0 &&
         vela::Load32(base, image_.mode_handler) == image_.fight_control &&
         vela::Load32(base, image_.live_arena_pointer) >= kLowestArena;
}

bool FightRuntime::GuestInFight(const uint8_t* base) const {
  return InFight(base) && (!online_ || vela::Load8(base, image_.frame_zero.game_mode_byte) == 3);
}

uint32_t FightRuntime::OnlineUser(const uint8_t* base) const {
  // The match input owner plays; without one the game's active user, when it is a local user.
  return uint32_t(MatchInputUser(vela::Load32(base, image_.active_user)));
}

uint16_t FightRuntime::LocalInput(const uint8_t* base) const {
  if (online_) {
    return uint16_t(vela::Load32(base, image_.user_input_table + OnlineUser(base) * kInputRecordSize + 8));
  }
  return uint16_t(vela::Load32(base, image_.input_table + session_->LocalSide() * kInputRecordSize + 8));
}

void FightRuntime::Takeover(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* step_body, vela::PPCFunc* callback) {
  if (CurrentThreadFlags().in_netplay_step) {
    step_body(ctx, base);
    return;
  }
  const bool code_matches = CodeMatches(base, image_.code_image);
  if (!code_matches || !(session_ || (match_wanted && match_wanted()))) {
    if (offer_to_determinism_test) {
      offer_to_determinism_test(ctx, base, step_body);
    } else {
      step_body(ctx, base);
    }
    return;
  }
  const uint64_t now = now_ms ? now_ms() : SteadyMillis();
  const bool usable = ensure_started ? ensure_started(now) : session_ != nullptr;
  if (!usable || !session_) {
    step_body(ctx, base);
    return;
  }
  if (!InFight(base)) {
    session_->SetLocalFightActive(false);
    LogTransitions();
    FinishFightReport();
    step_body(ctx, base);
    return;
  }
  if (online_) {
    const bool ready = vela::Load8(base, image_.frame_zero.game_mode_byte) == 3;
    if (ready && !reachable_logged_) {
      reachable_logged_ = true;
      LogLine(kTakeover, fmt::format("player_match rollback takeover reachable guest={}", image_.frame_zero.name));
    }
    session_->SetLocalFightActive(ready);
    LogTransitions();
    if (!ready) {
      FinishFightReport();
      step_body(ctx, base);
      return;
    }
  } else {
    session_->SetLocalFightActive(true);
    LogTransitions();
  }
  const uint32_t state = session_->State();
  // A fight that the session ended in a fault between two fight steps (on a packet its tick received), at its
  // frame zero or in its run, ends the match as a run that fails inside a step does.
  if (state == hook::kRunning || (state == hook::kFault && begin_.phase() >= kPhaseAgreement)) {
    RunningStep(ctx, base, step_body, callback, now);
    return;
  }
  // The run ended under a game still in its fight: the peer left that fight (its end came there first, or its
  // player left). A run the two sides never played together (no input of either was confirmed) is taken back:
  // the game goes back to its frame zero and offers it again, where the peer comes back to. Otherwise nothing of
  // the peer comes for the fight any more, so the game plays it out on its own until it leaves it; the next
  // fight starts from its own frame zero.
  if (state == hook::kConnected && begin_.phase() == kPhaseRollback) {
    if (session_->RunTakenBack()) {
      begin_.TakeBack({ctx, base, callback, step_body, now});
      return;
    }
    step_body(ctx, base);
    return;
  }
  if (online_ && begin_.phase() == kPhaseIdle) {
    step_body(ctx, base);
    return;
  }
  if (state == hook::kConnected && session_->FightArmed()) {
    const uint32_t phase_before = begin_.phase();
    const bool run_step = begin_.Run(*session_, {ctx, base, callback, step_body, now});
    if (phase_before != kPhaseRollback && begin_.phase() == kPhaseRollback) {
      std::fill(engine_stats_, engine_stats_ + 7, 0u);  // a new rollback run counts from zero
      if (online_) {
        LogInputRoute(base);
        if (vela::Load8(base, image_.frame_zero.game_mode_byte) == 3) FightTelemetryReady(base);
      }
    }
    if (run_step) {
      // The begin failed: the fight's report is closed and the logic step runs.
      FinishFightReport();
      step_body(ctx, base);
    }
    return;
  }
  if (state == hook::kWaitingForPeer || state == hook::kConnecting || state == hook::kConnected) return;
  step_body(ctx, base);
}

void FightRuntime::RunningStep(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* step_body,
                               vela::PPCFunc* callback, uint64_t now) {
  begin_.EnsureSimulation({ctx, base, callback, step_body, now});
  const uint16_t word = LocalInput(base);
  if (online_ && input_log_frames_ < 120) LogInput(OnlineUser(base), word);
  hook::EngineReport before;
  const uint32_t rollbacks = session_->Engine(before) ? before.stats[1] : 0;
  const int result = session_->Step(word, now);
  hook::EngineReport after;
  const bool has_engine = session_->Engine(after);
  if (has_engine) {
    std::copy(after.stats, after.stats + 7, engine_stats_);
    if (after.stats[1] != rollbacks) {
      LogLine(kTakeover, fmt::format("netplay rollback to={} depth={}", after.confirmed_frame, after.stats[3]));
    }
  }
  if (telemetry_.active && telemetry_ready_ == 1) UpdateTelemetry(base);
  if (online_ && begin_.phase() == kPhaseRollback && !selection_checked_ && RejectInvalidSelection(base, now)) {
    step_body(ctx, base);
    return;
  }
  LogTransitions();
  if (result == 2) {
    LogLine(kTakeover, fmt::format("netplay fault frame={}", has_engine ? after.current_frame : 0));
    if (shutdown) shutdown(now, "fault");
    step_body(ctx, base);
  }
}

namespace {

bool ReadRuntimeController(uint32_t user, uint8_t (&state)[16]) {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  const std::shared_ptr<vela::input::InputSystem> input = kernel ? kernel->input_system() : nullptr;
  return input && input->GetState(user, state) == vela::input::kErrorSuccess;
}

// A stick axis as the input log shows it: 1 past 7849, -1 at -7850 and below.
int8_t StickDirection(int16_t value) { return value > 7849 ? 1 : value <= -7850 ? -1 : 0; }

}  // namespace

void FightRuntime::LogInput(uint32_t user, uint16_t word) {
  uint8_t state[16] = {};
  const bool read = read_controller ? read_controller(user, state) : ReadRuntimeController(user, state);
  if (!read) std::fill(state, state + 16, uint8_t(0));
  const uint16_t buttons = wire::Load16(state + 4);
  const int8_t x = StickDirection(int16_t(wire::Load16(state + 8)));
  const int8_t y = StickDirection(int16_t(wire::Load16(state + 10)));
  if (!input_log_valid_ || buttons != last_buttons_ || x != last_stick_x_ || y != last_stick_y_ || word != last_word_) {
    input_log_valid_ = true;
    last_buttons_ = buttons;
    last_stick_x_ = x;
    last_stick_y_ = y;
    last_word_ = word;
    LogLine(kTakeover, fmt::format("netplay input frame={} user={} buttons={:04X} stick={},{} word={:04X} fight={}",
                                   input_log_frames_, user, buttons, x, y, word, InputWordText(word)));
  }
  ++input_log_frames_;
}

void FightRuntime::LogInputRoute(const uint8_t* base) {
  const uint32_t active = vela::Load32(base, image_.active_user);
  const uint32_t ui_input = vela::Load32(base, image_.ui_input_pointer);
  const uint32_t mask = ui_input >= kLowestArena ? vela::Load32(base, ui_input + 8) : 0;
  const uint32_t side = session_ ? session_->LocalSide() : 0;
  LogLine("pugil::netplay::FightRuntime::LogInputRoute",
          fmt::format("netplay input route active_user={} match_input_user={} live_user={} controller_mask={:#x} "
                      "local_input_slot={} rollback_player={} fighter_slot={} guest={}",
                      int32_t(active), MatchInputOwnerUser(), active < 4 ? active : 0, mask,
                      MatchInputUser(active), side, side, image_.frame_zero.name));
  input_log_valid_ = false;
  input_log_frames_ = 0;
}

void FightRuntime::LogTransitions() {
  if (!session_) return;
  const uint32_t state = session_->State();
  if (state == hook::kConnected || state == hook::kRunning) was_connected_ = true;
  if (state != last_state_logged_) {
    if (state == hook::kConnected && last_state_logged_ != hook::kRunning) {
      const uint32_t player = session_->LocalSide();
      LogLine(kTransitions, fmt::format("netplay connected role={} guest={} player={}", player == 0 ? "host" : "join",
                                        image_.frame_zero.name, player));
    } else if (state == hook::kRunning) {
      LogLine(kTransitions, fmt::format("netplay takeover started player={}", session_->LocalSide()));
    } else if (state == hook::kConnected) {
      LogLine(kTransitions, fmt::format("netplay takeover stopped reason=fight_ended checksums={} mismatches={}",
                                        engine_stats_[5], engine_stats_[6]));
    } else if (state >= hook::kRejected && state <= hook::kClosed) {
      static constexpr const char* kReasons[] = {"rejected", "timeout", "closed"};
      // A match that ended on the fight's start says so on both sides: the side that ended it timed out, the
      // other was told by its Leave.
      const bool ended_at_start = state == hook::kTimedOut || state == hook::kClosed;
      const char* reason = kReasons[state - hook::kRejected];
      if (ended_at_start && session_->StartRefused()) {
        reason = "start_refused";
      } else if (ended_at_start && session_->StartTimedOut()) {
        reason = "start_timeout";
      }
      LogLine(kTransitions, fmt::format("netplay disconnect reason={}", reason));
    }
    last_state_logged_ = state;
  }
  if (session_->LocalReady() != local_ready_logged_) {
    local_ready_logged_ = session_->LocalReady();
    LogLine(kTransitions, fmt::format("netplay local ready={}", TrueFalse(local_ready_logged_)));
  }
  if (session_->RemoteReady() != remote_ready_logged_) {
    remote_ready_logged_ = session_->RemoteReady();
    LogLine(kTransitions, fmt::format("netplay remote ready={}", TrueFalse(remote_ready_logged_)));
  }
  hook::EngineReport engine;
  if (session_->Engine(engine)) {
    if (engine.desync && !desync_logged_) {
      desync_logged_ = true;
      LogLine(kTransitions, fmt::format("netplay desync frame={} local={:08X} remote={:08X}", engine.desync_frame,
                                        engine.local_checksum, engine.remote_checksum));
    }
    if (engine.confirmed_frame / 300 != last_confirmed_logged_ / 300) {
      LogLine(kTransitions, fmt::format("netplay confirmed frame={}", engine.confirmed_frame));
    }
    last_confirmed_logged_ = engine.confirmed_frame;
  } else {
    desync_logged_ = false;
    last_confirmed_logged_ = 0;
  }
}

}  // namespace pugil::netplay
