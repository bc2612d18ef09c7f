// Stand-ins for the game's netplay callback, and for the netplay session and its frame-zero check, which answer
// as the test sets them and record what the fight runtime asked.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/vela/ppc/memory.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/session_port.h"

namespace pugil::netplay::testing_support {

// These pieces let a test drive the fight runtime with no peer and no game. The callback acts on
// guest memory alone, while the session and its check answer from public fields that a test may
// change between calls. Arguments handed to the session are kept in other fields for the test to
// inspect afterwards. The defaults describe a connected, armed session whose frame zero is not
// ready and whose rollback will begin when asked.
inline constexpr uint32_t kLiveArena = 0x40000000u;
// The arenas start 1 MiB apart, so copying 64 KiB between them cannot overlap.
inline constexpr uint32_t kSnapshotArena = 0x40100000u;

// The callback as far as the saved state goes (image A's places): save and load copy the 64 KiB arena, set-input
// fills the side's record, and the checksum is the arena's first word.
inline void StandInCallback(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t arg = ctx.r4.u32;
  // r3 selects the command and r4 carries its argument, a guest address for commands 2 and 4.
  switch (ctx.r3.u32) {
    case 0: vela::GuestCopy(base, kSnapshotArena, kLiveArena, kArenaSize); break;
    case 1: vela::GuestCopy(base, kLiveArena, kSnapshotArena, kArenaSize); break;
    case 2: {
      // The argument holds the side, then two words for offsets 8 and 12 of that side's 156-byte
      // record. Side 1 is therefore written at 164 and 168 from the table's start.
      const uint32_t record = Base013Netplay::kInputTable + vela::Load32(base, arg) * 156;
      vela::Store32(base, record + 8, vela::Load32(base, arg + 4));
      vela::Store32(base, record + 12, vela::Load32(base, arg + 8));
      break;
    }
    // Only the first word counts, so a test that wants another checksum must change that word.
    case 4: vela::Store32(base, arg, vela::Load32(base, kLiveArena)); break;
    default: break;
  }
}

class StandInCheck : public hook::FrameZeroCheckPort {
 public:
  bool ReadyToAdopt() override { return ready; }
  hook::AppliedBlocks ApplyHostBlocks(std::vector<uint8_t>& state) override {
    ++applied_calls;
    hook::AppliedBlocks result;
    for (const auto& [offset, byte] : host_bytes) {
      // Entries past the end of the state are skipped and not counted.
      if (offset >= state.size()) continue;
      // Counts real changes only: writing 9 and 1 over two bytes that hold 1 gives a count of 1.
      if (state[offset] != byte) ++result.bytes;
      state[offset] = byte;
    }
    // The block count is whatever the test set; it is not worked out from the bytes.
    result.blocks = blocks;
    result.valid = true;
    return result;
  }
  // Hands the lines over and leaves the list empty, so each is taken once.
  std::vector<std::string> TakePendingLog() override { return std::exchange(pending, {}); }

  bool ready = false;
  uint32_t blocks = 0;
  std::vector<std::pair<size_t, uint8_t>> host_bytes;
  std::vector<std::string> pending;
  int applied_calls = 0;
};

class StandInSession : public hook::SessionPort {
 public:
  uint32_t State() const override { return state; }
  uint32_t FightCounter() const override { return fight_counter; }
  uint32_t LocalSide() const override { return side; }
  bool FightArmed() const override { return armed; }
  bool LocalReady() const override { return local_active; }
  bool RemoteReady() const override { return remote_ready; }
  void SetLocalFightActive(bool active) override { local_active = active; }
  bool RunTakenBack() const override { return taken_back; }
  bool StartRefused() const override { return start_refused; }
  bool StartTimedOut() const override { return start_timed_out; }
  int Step(uint16_t input, uint64_t) override {
    steps.push_back(input);
    // Runs after the input is recorded and before the result is read, so the hook can see this
    // step and still choose its result.
    if (on_step) on_step();
    return step_result;
  }
  bool Engine(hook::EngineReport& out) const override {
    // Without an engine the caller's report is left untouched.
    if (!has_engine) return false;
    out = engine;
    return true;
  }
  void OfferFrameZero(std::vector<uint8_t> state, uint32_t block_base, std::vector<uint32_t> words) override {
    offered = std::move(state);
    offered_base = block_base;
    setup_words = std::move(words);
    // Later offers replace the stored state, base and words; this count shows how many came.
    ++offers;
  }
  void OfferAdoptedFrameZero(std::vector<uint8_t> state) override { adopted.push_back(std::move(state)); }
  int FrameZeroStatus() override { return status; }
  int FrameZeroRefusal() override { return refusal; }
  // The pointer leads into this object, so it must not outlive the session.
  hook::FrameZeroCheckPort* FrameZeroCheck() override { return has_check ? &check : nullptr; }
  bool BeginRollback(hook::Simulation& simulation, uint64_t) override {
    // Recorded even when the begin is refused, so a test can tell that it was attempted. The
    // simulation is not owned.
    begun_with = &simulation;
    if (begin_result) state = hook::kRunning;  // as the session's run begins
    return begin_result;
  }
  std::string DescribeState(const std::vector<uint8_t>& state) override {
    // The parameter hides the member of the same name. Only the size is described, so states of
    // equal length read alike.
    return "bytes=" + std::to_string(state.size());
  }

  uint32_t state = hook::kConnected;
  uint32_t fight_counter = 2;
  uint32_t side = 0;
  bool armed = true, local_active = false, remote_ready = false;
  bool taken_back = false, start_refused = false, start_timed_out = false;
  std::vector<uint16_t> steps;
  std::function<void()> on_step;
  int step_result = 0;
  bool has_engine = false;
  hook::EngineReport engine;
  StandInCheck check;
  bool has_check = true;
  int status = hook::kNotReady, refusal = 0;
  bool begin_result = true;
  std::vector<uint8_t> offered;
  uint32_t offered_base = 0;
  std::vector<uint32_t> setup_words;
  std::vector<std::vector<uint8_t>> adopted;
  int offers = 0;
  hook::Simulation* begun_with = nullptr;
};

}  // namespace pugil::netplay::testing_support
