// The rollback takeover of one game image: in place of each logic step of an online or developer fight it lets
// the netplay session decide whether and how often the game advances, and logs the session's transitions.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/vela/ppc/context.h"
#include "src/netplay_hook/code_check.h"
#include "src/netplay_hook/frame_zero.h"
#include "src/netplay_hook/hook_helpers.h"
#include "src/netplay_hook/session_port.h"
#include "src/online/fight_reports.h"

namespace pugil::netplay {

struct TakeoverImage {
  FrameZeroImage frame_zero;
  FightStateImage fight_state;
  NetplayImage code_image;
  uint32_t online_match_flag;
  uint32_t mode_handler;
  uint32_t fight_control;
  uint32_t live_arena_pointer;
  uint32_t active_user;
  uint32_t input_table;
  uint32_t user_input_table;
  uint32_t fight_frame_flag_return;
  uint32_t ui_input_pointer;
};

template <class Traits>
constexpr TakeoverImage TakeoverImageOf() {
  return {FrameZeroImageOf<Traits>(),
          FightStateImageOf<Traits>(),
          Traits::kImageId == 1 ? NetplayImage::Base013 : NetplayImage::TitleUpdate023,
          Traits::kOnlineMatchFlag,
          Traits::kModeHandler,
          Traits::kFightControl,
          Traits::kLiveArenaPointer,
          Traits::kActiveUser,
          Traits::kInputTable,
          Traits::kUserInputTable,
          Traits::kFightFrameFlagReturn,
          Traits::kUiInputPointer};
}

// The secret capabilities locked for the running online fight, shared by both images: while `locked` is set the
// extra fighters' capability query answers from `bits` (bit 0 Gorrath, bit 1 Dark Tavor, bit 2 Savage Dask).
struct SecretLock {
  std::atomic<bool> locked{false};
  std::atomic<uint8_t> bits{0};
};
SecretLock& ProcessSecretLock();

// The display name of a fighter id ("Tavor" .. "Savage Dask"); the empty text above 18.
const char* FighterDisplayName(int32_t id);
// "p1", "p2", "draw"; the empty text for anything else.
const char* WinnerText(int32_t winner);

// The pre-fight state of the arcade work RAM: four state words, the timer and the request byte.
struct PreFightState {
  uint16_t words[4] = {};
  uint16_t timer = 0;
  uint8_t request = 0;
  // The presentation before the fight is over: word 1 is 4 and word 2 above 5.
  bool PresentationComplete() const { return words[1] == 4 && words[2] > 5; }
};
// All zero when the work-RAM register holds less than 0x10000.
PreFightState ReadPreFightState(const uint8_t* base, uint32_t arcade_a5);

class FightRuntime {
 public:
  explicit FightRuntime(const TakeoverImage& image) : image_(image), begin_(image.frame_zero) {}

  // What the rest of the runtime supplies: whether a match is wanted (a session exists or one resolves), the
  // start of the session for this frame (true when it may be used), and the determinism test's offer.
  std::function<bool()> match_wanted;
  std::function<bool(uint64_t now_ms)> ensure_started;
  std::function<void(vela::PPCContext&, uint8_t*, vela::PPCFunc* step_body)> offer_to_determinism_test;
  std::function<uint64_t()> now_ms;
  // Ends the match (the session is torn down by its owner).
  std::function<void(uint64_t now_ms, const char* reason)> shutdown;
  // The online service's effective secret-capability mask, its end of the match, and the release of the match
  // input owner with a reason.
  std::function<uint32_t()> secret_mask;
  std::function<void()> leave_match;
  std::function<void(const char* reason)> end_match_input;
  // The controller state record (16 bytes, the console's byte order) of a local user for the input log; false
  // when it cannot be read. The runtime's input system when empty.
  std::function<bool(uint32_t user, uint8_t (&state)[16])> read_controller;

  // The session of the current match, or none; `online` when the online service handed the match over.
  void AttachSession(hook::SessionPort* session, bool online, uint32_t generation);

  // In place of one logic step.
  void Takeover(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* step_body, vela::PPCFunc* callback);
  void LogTransitions();
  // The fight is left or over: back to idle, the simulation goes, the capabilities unlock and the fight's
  // telemetry is finished.
  void FinishFightReport();

  // In place of the game's own net-sync start: an online match locks the secret capabilities instead.
  void NetSyncStart(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced);
  void LockSecrets();
  // In place of the online-match flag getter: the fight frame, called straight from the fight loop of a
  // taken-over fight, is told that an online match runs.
  void FrameTail(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced);

  // Per-present logs of an online match: the mode handler word as it changes and the pre-fight states until the
  // presentation before the fight is over.
  void LogGameState(const uint8_t* base);
  void LogPreFight(const uint8_t* base);
  // Forgets the logged mode handler word (the match ended).
  void ForgetGameState() { last_mode_word_ = 0; }

  // The fight reports go to `telemetry().sink`.
  online::FightReportTracker& telemetry() { return telemetry_; }
  uint32_t telemetry_ready() const { return telemetry_ready_; }
  bool selection_checked() const { return selection_checked_; }
  bool prefight_complete() const { return prefight_complete_; }

  // The guest is inside a fight the session takes part in: for an online match, once the game starts its net sync.
  bool GuestInFight(const uint8_t* base) const;

  FrameZeroBegin& begin() { return begin_; }
  const uint32_t* engine_stats() const { return engine_stats_; }

 private:
  bool InFight(const uint8_t* base) const;
  // The local user whose input an online match plays, and that user's input word (developer fights: the input
  // table record of the session's side).
  uint32_t OnlineUser(const uint8_t* base) const;
  uint16_t LocalInput(const uint8_t* base) const;
  // The first 120 frames of an online fight: the local controller and input word, whenever they change.
  void LogInput(uint32_t user, uint16_t word);
  // The route of the local input at the begin of an online fight; the input log starts over.
  void LogInputRoute(const uint8_t* base);
  // True when a side plays a fighter the locked capabilities do not allow; the match is then over.
  bool RejectInvalidSelection(const uint8_t* base, uint64_t now);
  void FightTelemetryReady(const uint8_t* base);
  void UpdateTelemetry(const uint8_t* base);
  online::FightObservation Observation() const;
  // The session's fight counter, less one while a fight runs: the index of the current fight.
  uint32_t FightIndex() const;
  void RunningStep(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* step_body, vela::PPCFunc* callback,
                   uint64_t now);

  TakeoverImage image_;
  FrameZeroBegin begin_;
  hook::SessionPort* session_ = nullptr;
  bool online_ = false;
  uint32_t generation_ = 0;
  bool reachable_logged_ = false;
  uint32_t engine_stats_[7] = {};
  bool desync_logged_ = false;
  uint32_t last_confirmed_logged_ = 0;
  uint32_t last_state_logged_ = 0;
  bool local_ready_logged_ = false, remote_ready_logged_ = false;
  bool was_connected_ = false;

  bool gorrath_cap_ = false, dark_tavor_cap_ = false, savage_dask_cap_ = false;
  bool selection_checked_ = false;
  uint32_t telemetry_ready_ = 0;  // 0 not decided, 1 on, 2 off
  FightReportState report_state_;
  bool presentation_complete_ = false;
  online::FightReportTracker telemetry_;
  uint32_t last_mode_word_ = 0;
  PreFightState last_prefight_;
  bool prefight_complete_ = false;
  bool frame_tail_logged_[2] = {};  // "fight_loop", "frame_pump"
  bool input_log_valid_ = false;
  uint16_t last_buttons_ = 0;
  int8_t last_stick_x_ = 0, last_stick_y_ = 0;
  uint16_t last_word_ = 0;
  uint32_t input_log_frames_ = 120;  // 120: the log is off
};

}  // namespace pugil::netplay
