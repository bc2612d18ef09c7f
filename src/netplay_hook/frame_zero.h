// The begin of a rollback fight: both PCs offer their frame-zero state and set-up, the joiner takes over the
// host's bytes where the two states differ in a few blocks, and the rollback fight begins once they agree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/ppc/context.h"
#include "src/netplay_hook/guest_simulation.h"
#include "src/netplay_hook/hook_helpers.h"
#include "src/netplay_hook/session_port.h"

namespace pugil::netplay {

enum TakeoverPhase : uint32_t {
  kPhaseIdle = 0,
  kPhaseBarrier = 1,
  kPhaseAgreement = 2,
  kPhaseRefused = 3,
  kPhaseRollback = 4,
};
const char* PhaseText(uint32_t phase);
const char* RefusalText(int reason);

// Where one image keeps the frame-zero set-up.
struct FrameZeroImage {
  const char* name;
  SimulationImage simulation;
  uint32_t game_mode_byte;
  uint32_t arcade_a5;
  uint32_t stage_word;
  uint32_t setup_selector;
  uint32_t source_x[2];
  uint32_t source_y[2];
};

template <class Traits>
constexpr FrameZeroImage FrameZeroImageOf() {
  return {Traits::kName,
          SimulationImageOf<Traits>(),
          Traits::kGameModeByte,
          Traits::kArcadeA5,
          Traits::kStageWord,
          Traits::kSetupSelector,
          {Traits::kSetupSourceX[0], Traits::kSetupSourceX[1]},
          {Traits::kSetupSourceY[0], Traits::kSetupSourceY[1]}};
}

FightSetupRecord ReadFrameZeroSetup(const uint8_t* base, const FrameZeroImage& image, uint32_t capability_bits);

// The part of a fight runtime that runs while the session is connected and the fight armed.
class FrameZeroBegin {
 public:
  explicit FrameZeroBegin(const FrameZeroImage& image) : image_(image) {}

  struct Step {
    vela::PPCContext& ctx;
    uint8_t* base;
    vela::PPCFunc* callback;
    vela::PPCFunc* step_body;
    uint64_t now_ms;
  };
  // One logic step; true when the logic step is to run as usual.
  bool Run(hook::SessionPort& session, const Step& step);

  void EnterPhase(uint32_t phase);
  uint32_t phase() const { return phase_; }
  GuestSimulation* simulation() { return simulation_.get(); }
  // The simulation of the running fight, made when none exists (step mode 1).
  GuestSimulation& EnsureSimulation(const Step& step);
  void set_generation(uint32_t generation) { generation_ = generation; }
  void set_online(bool online) { online_ = online; }
  void set_capability_bits(uint32_t bits) { capability_bits_ = bits; }
  // The fight's report is finished: back to idle, the simulation goes.
  void Finish();
  // The run was taken back: the game goes back to the state it began from, and its frame zero is offered again
  // once the fight is armed.
  void TakeBack(const Step& step);
  const std::vector<uint8_t>& begin_state() const { return begin_state_; }

 private:
  void Offer(hook::SessionPort& session, const Step& step);
  void Adopt(hook::SessionPort& session);

  FrameZeroImage image_;
  uint32_t phase_ = kPhaseIdle;
  uint32_t generation_ = 0;
  uint32_t fight_ = 0;
  bool online_ = false;
  uint32_t capability_bits_ = 0;
  std::unique_ptr<GuestSimulation> simulation_;
  // The game's state when its run began.
  std::vector<uint8_t> begin_state_;
};

}  // namespace pugil::netplay
