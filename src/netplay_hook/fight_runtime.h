// The rollback takeover of one game image: in place of each logic step of an online or developer fight it lets
// the netplay session decide whether and how often the game advances, and logs the session's transitions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/vela/ppc/context.h"
#include "src/netplay_hook/code_check.h"
#include "src/netplay_hook/frame_zero.h"
#include "src/netplay_hook/session_port.h"

namespace pugil::netplay {

struct TakeoverImage {
  FrameZeroImage frame_zero;
  NetplayImage code_image;
  uint32_t online_match_flag;
  uint32_t mode_handler;
  uint32_t fight_control;
  uint32_t live_arena_pointer;
  uint32_t active_user;
  uint32_t input_table;
  uint32_t user_input_table;
};

template <class Traits>
constexpr TakeoverImage TakeoverImageOf() {
  return {FrameZeroImageOf<Traits>(),
          Traits::kImageId == 1 ? NetplayImage::Base013 : NetplayImage::TitleUpdate023,
          Traits::kOnlineMatchFlag,
          Traits::kModeHandler,
          Traits::kFightControl,
          Traits::kLiveArenaPointer,
          Traits::kActiveUser,
          Traits::kInputTable,
          Traits::kUserInputTable};
}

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

  // The session of the current match, or none; `online` when the online service handed the match over.
  void AttachSession(hook::SessionPort* session, bool online, uint32_t generation);

  // In place of one logic step.
  void Takeover(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* step_body, vela::PPCFunc* callback);
  void LogTransitions();
  // The fight is left or over: back to idle, the simulation goes.
  void FinishFightReport();

  // The guest is inside a fight the session takes part in: for an online match, once the game starts its net sync.
  bool GuestInFight(const uint8_t* base) const;

  FrameZeroBegin& begin() { return begin_; }
  const uint32_t* engine_stats() const { return engine_stats_; }

 private:
  bool InFight(const uint8_t* base) const;
  uint16_t LocalInput(const uint8_t* base) const;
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
};

}  // namespace pugil::netplay
