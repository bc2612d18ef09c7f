// The rollback engine of one online fight: it advances the game every displayed frame with the local input and
// a prediction of the remote one, rolls back to a saved state and re-simulates when a late remote input differs
// from what was used, stalls when too far ahead of the confirmed frame or of the peer's acknowledgements, and
// compares checksums of confirmed states with the peer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "src/netplay/simulation.h"

namespace pugil::netplay {

struct RollbackEngineConfig {
  int local_side = 0;  // 0 player 1 (the host), 1 player 2
  uint32_t input_delay = 1;
  uint32_t window = 8;
  uint32_t checksum_interval = 30;  // 0: no checksums
  uint32_t start_frame = 0;
};

struct InputEntry {
  uint32_t frame = 0;
  uint8_t valid = 0;
  uint16_t input = 0;
};

struct StateSlot {
  uint32_t frame = 0;
  bool valid = false;
  bool has_checksum = false;
  uint32_t checksum = 0;
  std::vector<uint8_t> state;
};

struct RollbackCounters {
  uint32_t frames_advanced = 0;
  uint32_t rollbacks = 0;
  uint32_t frames_resimulated = 0;
  uint32_t deepest_rollback = 0;
  uint32_t stalls = 0;
  uint32_t checksums_compared = 0;
  uint32_t checksum_mismatches = 0;
  // Remote inputs not taken because their frame lies outside what the engine can hold: more than 64 frames past
  // the current frame, or further back than the ring's 256 frames before the next remote frame. Inputs of
  // those 256 frames are the peer's ordinary resends and are not counted.
  uint32_t remote_inputs_dropped = 0;
};

struct ChecksumMismatch {
  uint32_t frame = 0;
  uint32_t local = 0;
  uint32_t remote = 0;
  bool recorded = false;
};

using FrameChecksum = std::pair<uint32_t, uint32_t>;  // (frame, checksum)

// Results of RollbackEngine::Step.
inline constexpr int kStepAdvanced = 0;
inline constexpr int kStepStalled = 1;
inline constexpr int kStepFailed = 2;

class RollbackEngine {
 public:
  static constexpr size_t kRingSize = 256;
  static constexpr size_t kChecksumListLimit = 64;
  static constexpr uint32_t kMaxInputsAhead = 64;
  static constexpr uint32_t kMaxUnacknowledged = 31;

  RollbackEngine(Simulation& simulation, const RollbackEngineConfig& config);

  // Saves the start frame's state into its slot; false (and the engine failed) when the save fails.
  bool SaveStartState();
  int Step(uint16_t local_input);
  void ReceiveRemoteInputs(uint32_t first_frame, const uint16_t* inputs, size_t count);
  void ReceiveRemoteChecksum(uint32_t frame, uint32_t checksum);
  void OnInputsAcknowledged(uint32_t frame);
  std::vector<FrameChecksum> TakeOutgoingChecksums();

  uint32_t acknowledged_local_frame() const { return acknowledged_local_; }
  uint32_t next_local_frame() const { return next_local_; }
  uint32_t next_remote_frame() const { return next_remote_; }
  uint32_t current_frame() const { return current_; }
  uint32_t confirmed_frame() const { return confirmed_; }
  uint32_t start_frame() const { return start_; }
  uint32_t input_delay() const { return delay_; }
  uint16_t LocalInput(uint32_t frame) const;
  const RollbackCounters& counters() const { return counters_; }
  const ChecksumMismatch& first_mismatch() const { return first_mismatch_; }
  bool failed() const { return failed_; }
  void MarkFailed() { failed_ = true; }

 private:
  uint16_t RemoteInputFor(uint32_t frame) const;
  bool Simulate(uint32_t frame, bool resimulating);
  void UpdateConfirmed();
  void CompareChecksums();
  StateSlot& SlotFor(uint32_t frame) { return slots_[frame % slots_.size()]; }

  Simulation& simulation_;
  int local_side_;
  uint32_t delay_;
  uint32_t window_;
  uint32_t interval_;
  uint32_t start_;
  uint32_t current_;
  uint32_t confirmed_;
  uint32_t next_local_;
  uint32_t next_remote_;
  uint32_t acknowledged_local_;
  uint32_t pending_rollback_ = 0;
  bool rollback_pending_ = false;
  std::vector<InputEntry> local_ring_;
  std::vector<InputEntry> remote_ring_;
  std::vector<InputEntry> used_ring_;
  std::vector<StateSlot> slots_;
  std::vector<FrameChecksum> outgoing_;
  std::vector<FrameChecksum> local_checksums_;
  std::vector<FrameChecksum> remote_checksums_;
  ChecksumMismatch first_mismatch_;
  RollbackCounters counters_;
  bool failed_ = false;
};

// Frame numbers wrap around: they are ordered by the sign of their difference.
inline int32_t FrameDiff(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

}  // namespace pugil::netplay
