/*
 * Runs one side of a fight frame by frame, guessing remote inputs that have not arrived and
 * repairing wrong guesses later. A received input that differs from the one used only marks a
 * frame; the next Step loads that frame's state and simulates up to the current frame again. Rings
 * and state slots are indexed by frame modulo their size, so entries carry their frame number to
 * show whose they are. SaveStartState belongs before the first Step, and a failed save, load or
 * advance stops the engine for good.
 */
#include "src/netplay/rollback_engine.h"

#include <algorithm>
#include <cstdint>

namespace pugil::netplay {

namespace {

// Frames 256 apart share a ring entry: 44 and 300 both land in entry 44. The stored number tells
// whether it still belongs to the asked frame.
bool Holds(const InputEntry& entry, uint32_t frame) { return entry.valid != 0 && entry.frame == frame; }

void AppendLimited(std::vector<FrameChecksum>& list, FrameChecksum entry, size_t limit) {
  if (list.size() >= limit) {
    list.erase(list.begin());
  }
  list.push_back(entry);
}

}  // namespace

// The default window of 8 gives 10 state slots. Between Steps the current frame is at most 8 past
// the confirmed one, so the 9 states from confirmed to current stay available for a rollback.
RollbackEngine::RollbackEngine(Simulation& simulation, const RollbackEngineConfig& config)
    : simulation_(simulation),
      local_side_(config.local_side == 0 ? 0 : 1),
      delay_(config.input_delay),
      window_(std::max<uint32_t>(config.window, 1)),
      interval_(config.checksum_interval),
      start_(config.start_frame),
      current_(config.start_frame),
      confirmed_(config.start_frame),
      next_local_(config.start_frame + config.input_delay),
      next_remote_(config.start_frame + config.input_delay),
      acknowledged_local_(config.start_frame + config.input_delay),
      local_ring_(kRingSize),
      remote_ring_(kRingSize),
      used_ring_(kRingSize),
      slots_(window_ + 2) {
  // The first delay frames run with neutral input on both sides.
  for (uint32_t i = 0; i < delay_; ++i) {
    const uint32_t frame = start_ + i;
    // Without these entries the frames before the first delayed input could never be confirmed.
    local_ring_[frame % kRingSize] = {frame, 1, 0};
    remote_ring_[frame % kRingSize] = {frame, 1, 0};
  }
}

bool RollbackEngine::SaveStartState() {
  StateSlot& slot = SlotFor(start_);
  slot.valid = false;
  if (!simulation_.SaveState(slot.state)) {
    failed_ = true;
    return false;
  }
  slot.frame = start_;
  slot.valid = true;
  slot.has_checksum = false;
  return true;
}

uint16_t RollbackEngine::LocalInput(uint32_t frame) const {
  const InputEntry& entry = local_ring_[frame % kRingSize];
  return Holds(entry, frame) ? entry.input : 0;
}

uint16_t RollbackEngine::RemoteInputFor(uint32_t frame) const {
  const InputEntry& entry = remote_ring_[frame % kRingSize];
  if (Holds(entry, frame)) {
    return entry.input;
  }
  // The prediction: the last input received without a gap.
  const uint32_t last = next_remote_ - 1;
  const InputEntry& previous = remote_ring_[last % kRingSize];
  // With a delay of 0 and nothing received yet, the last frame would lie before the start, so the
  // prediction is neutral.
  if (FrameDiff(next_remote_, start_) > 0 && Holds(previous, last)) {
    return previous.input;
  }
  return 0;
}

bool RollbackEngine::Simulate(uint32_t frame, bool resimulating) {
  const uint16_t local = LocalInput(frame);
  const uint16_t remote = RemoteInputFor(frame);
  used_ring_[frame % kRingSize] = {frame, 1, remote};
  uint16_t inputs[2];
  inputs[local_side_] = local;
  inputs[1 - local_side_] = remote;
  if (!simulation_.AdvanceFrame(inputs, resimulating)) {
    failed_ = true;
    return false;
  }
  const uint32_t next = frame + 1;
  StateSlot& slot = SlotFor(next);
  slot.valid = false;
  slot.has_checksum = false;
  if (!simulation_.SaveState(slot.state)) {
    failed_ = true;
    return false;
  }
  slot.frame = next;
  slot.valid = true;
  // With an interval of 30, simulating frame 29 checksums the state at the start of frame 30. That
  // state may rest on a prediction, so UpdateConfirmed reports it only once it is confirmed.
  if (interval_ != 0 && next != start_ && next % interval_ == 0) {
    slot.checksum = simulation_.Query();
    slot.has_checksum = true;
  }
  return true;
}

int RollbackEngine::Step(uint16_t local_input) {
  if (failed_) {
    return kStepFailed;
  }
  // The rollback runs before the stall test because corrected frames can raise the confirmed frame
  // and lift the stall.
  if (rollback_pending_) {
    rollback_pending_ = false;
    const uint32_t target = pending_rollback_;
    StateSlot& slot = SlotFor(target);
    if (!slot.valid || slot.frame != target || !simulation_.LoadState(slot.state)) {
      failed_ = true;
      return kStepFailed;
    }
    const uint32_t depth = current_ - target;
    ++counters_.rollbacks;
    counters_.frames_resimulated += depth;
    counters_.deepest_rollback = std::max(counters_.deepest_rollback, depth);
    // With current frame 105 and target 102, frames 102, 103 and 104 run again and the current
    // frame stays 105.
    for (uint32_t frame = target; FrameDiff(current_, frame) > 0; ++frame) {
      if (!Simulate(frame, true)) {
        return kStepFailed;
      }
    }
    UpdateConfirmed();
  }
  // A stalled Step does not store local_input. With 31 inputs unacknowledged a Step still passes
  // and its own input makes 32, the most one inputs packet carries; at 32 it stalls.
  if (current_ - confirmed_ >= window_ || FrameDiff(next_local_, acknowledged_local_) > int32_t(kMaxUnacknowledged)) {
    ++counters_.stalls;
    return kStepStalled;
  }
  // Stored before simulating, since with a delay of 0 the frame about to run reads this very
  // entry.
  local_ring_[next_local_ % kRingSize] = {next_local_, 1, local_input};
  ++next_local_;
  if (!Simulate(current_, false)) {
    return kStepFailed;
  }
  ++current_;
  ++counters_.frames_advanced;
  UpdateConfirmed();
  return kStepAdvanced;
}

void RollbackEngine::ReceiveRemoteInputs(uint32_t first_frame, const uint16_t* inputs, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t frame = first_frame + static_cast<uint32_t>(i);
    // Frames of the ring's reach before the next remote frame are known already: the peer resends every input
    // it has no acknowledgement for.
    if (next_remote_ - frame - 1 < kRingSize) {
      continue;
    }
    // Any other frame is placed by its distance past the next remote frame, counted without wrapping, so that
    // a frame about 2^31 away is never taken for a near one. Past the window this input and the rest of the
    // packet are dropped.
    const int64_t past_current = int64_t{frame - next_remote_} + FrameDiff(next_remote_, current_);
    if (past_current > int64_t{kMaxInputsAhead}) {
      counters_.remote_inputs_dropped += static_cast<uint32_t>(count - i);
      break;
    }
    InputEntry& entry = remote_ring_[frame % kRingSize];
    // Received earlier, beyond a gap. The first value stays, so an input cannot change after a
    // frame has used it.
    if (Holds(entry, frame)) {
      continue;
    }
    entry = {frame, 1, inputs[i]};
    const InputEntry& used = used_ring_[frame % kRingSize];
    if (FrameDiff(frame, current_) < 0 && Holds(used, frame) && used.input != inputs[i]) {
      // The earliest disagreeing frame wins.
      if (!rollback_pending_ || FrameDiff(frame, pending_rollback_) < 0) {
        pending_rollback_ = frame;
        rollback_pending_ = true;
      }
    }
  }
  // Holding 50 and 52, the next remote frame waits at 51; once 51 arrives it moves to 53.
  while (Holds(remote_ring_[next_remote_ % kRingSize], next_remote_)) {
    ++next_remote_;
  }
  UpdateConfirmed();
}

void RollbackEngine::OnInputsAcknowledged(uint32_t frame) {
  // The argument is the first frame the peer still lacks. Late packets cannot move the mark back,
  // and a frame beyond the recorded inputs is ignored.
  if (FrameDiff(frame, next_local_) <= 0 && FrameDiff(frame, acknowledged_local_) > 0) {
    acknowledged_local_ = frame;
  }
}

// Stops at the first frame whose remote input is absent or differs from the one used, so the
// confirmed frame never passes a pending rollback target.
void RollbackEngine::UpdateConfirmed() {
  const uint32_t old = confirmed_;
  while (FrameDiff(current_, confirmed_) > 0) {
    const InputEntry& remote = remote_ring_[confirmed_ % kRingSize];
    const InputEntry& used = used_ring_[confirmed_ % kRingSize];
    if (!Holds(remote, confirmed_) || !Holds(used, confirmed_) || remote.input != used.input) {
      break;
    }
    ++confirmed_;
  }
  if (interval_ != 0) {
    // The state at the start of the confirmed frame depends only on earlier frames, so that frame
    // is included. Moving from 28 to 31 with interval 30 visits 29, 30 and 31 and reports 30 once.
    for (uint32_t frame = old + 1; FrameDiff(frame, confirmed_) <= 0; ++frame) {
      if (frame % interval_ != 0) {
        continue;
      }
      const StateSlot& slot = SlotFor(frame);
      if (slot.valid && slot.frame == frame && slot.has_checksum) {
        AppendLimited(local_checksums_, {frame, slot.checksum}, kChecksumListLimit);
        outgoing_.push_back({frame, slot.checksum});
      }
    }
  }
  CompareChecksums();
}

// Either side's checksum may come first, so both wait in lists until their frames match; a
// compared pair leaves both lists and is counted once.
void RollbackEngine::CompareChecksums() {
  for (auto local = local_checksums_.begin(); local != local_checksums_.end();) {
    const auto remote = std::find_if(remote_checksums_.begin(), remote_checksums_.end(),
                                     [&](const FrameChecksum& r) { return r.first == local->first; });
    if (remote == remote_checksums_.end()) {
      ++local;
      continue;
    }
    ++counters_.checksums_compared;
    if (remote->second != local->second) {
      ++counters_.checksum_mismatches;
      if (!first_mismatch_.recorded) {
        first_mismatch_ = {local->first, local->second, remote->second, true};
      }
    }
    remote_checksums_.erase(remote);
    local = local_checksums_.erase(local);
  }
}

void RollbackEngine::ReceiveRemoteChecksum(uint32_t frame, uint32_t checksum) {
  if (std::any_of(remote_checksums_.begin(), remote_checksums_.end(),
                  [&](const FrameChecksum& r) { return r.first == frame; })) {
    return;
  }
  AppendLimited(remote_checksums_, {frame, checksum}, kChecksumListLimit);
  CompareChecksums();
}

std::vector<FrameChecksum> RollbackEngine::TakeOutgoingChecksums() { return std::exchange(outgoing_, {}); }

}  // namespace pugil::netplay
