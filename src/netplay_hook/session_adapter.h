// The fight runtime's view of the netplay library: the session and its frame-zero check behind the runtime's
// ports, and the state comparison behind the determinism test's diagnostics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/netplay/frame_zero_check.h"
#include "src/netplay/netplay_session.h"
#include "src/netplay_hook/determinism_check.h"
#include "src/netplay_hook/session_port.h"

namespace pugil::netplay {

class FrameZeroCheckAdapter : public hook::FrameZeroCheckPort {
 public:
  void Attach(FrameZeroCheck* check) { check_ = check; }
  bool ReadyToAdopt() override;
  hook::AppliedBlocks ApplyHostBlocks(std::vector<uint8_t>& state) override;
  std::vector<std::string> TakePendingLog() override;

 private:
  FrameZeroCheck* check_ = nullptr;
};

class SessionAdapter : public hook::SessionPort {
 public:
  explicit SessionAdapter(NetplaySession& session) : session_(session) {}

  uint32_t State() const override { return static_cast<uint32_t>(session_.state()); }
  uint32_t FightCounter() const override { return session_.fight_counter(); }
  uint32_t LocalSide() const override { return static_cast<uint32_t>(session_.local_side()); }
  bool FightArmed() const override;
  bool LocalReady() const override { return session_.local_fight_active(); }
  bool RemoteReady() const override { return session_.remote_fight_active(); }
  void SetLocalFightActive(bool active) override { session_.SetLocalFightActive(active); }
  bool RunTakenBack() const override { return session_.run_taken_back(); }
  bool StartRefused() const override { return session_.start_refused(); }
  bool StartTimedOut() const override { return session_.start_timed_out(); }
  int Step(uint16_t local_input, uint64_t now_ms) override { return session_.Step(local_input, now_ms); }
  bool Engine(hook::EngineReport& report) const override;
  // Both peers compare the comparable form of their states: the guest blocks, and of the input table only the
  // words both hold alike.
  void OfferFrameZero(std::vector<uint8_t> state, uint32_t block_base, std::vector<uint32_t> setup_words) override;
  void OfferAdoptedFrameZero(std::vector<uint8_t> state) override;
  int FrameZeroStatus() override { return session_.FrameZeroStatus(); }
  int FrameZeroRefusal() override { return session_.FrameZeroRefusal(); }
  hook::FrameZeroCheckPort* FrameZeroCheck() override;
  bool BeginRollback(hook::Simulation& simulation, uint64_t now_ms) override {
    return session_.BeginRollback(simulation, now_ms);
  }
  std::string DescribeState(const std::vector<uint8_t>& state) override;

  NetplaySession& session() { return session_; }

 private:
  NetplaySession& session_;
  FrameZeroCheckAdapter check_;
};

// The determinism test's comparisons, made by the netplay library's state comparison for one fight frame.
class LibraryStateDiagnostics : public StateDiagnostics {
 public:
  explicit LibraryStateDiagnostics(uint32_t frame) : frame_(frame) {}
  Comparison CompareStates(const char* name, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                           size_t limit) override;
  std::vector<Run> DiffRuns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) override;
  std::string DiffRunsText(const std::string& label, uint32_t base_address, const std::vector<Run>& runs,
                           size_t count) override;

 private:
  uint32_t frame_;
};

// A determinism sample whose comparisons are the library's.
void RunDeterminismSample(vela::PPCContext& ctx, uint8_t* base, const DeterminismImage& image,
                          vela::PPCFunc* callback, vela::PPCFunc* step_body);

}  // namespace pugil::netplay
