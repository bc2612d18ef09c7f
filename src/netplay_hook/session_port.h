// What the fight runtime asks of the netplay session and its frame-zero check. The session lives in the netplay
// library; the runtime reaches it only through these operations, so either side can be replaced by a stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/netplay_hook/guest_simulation.h"

namespace pugil::netplay::hook {

// Session states the runtime reacts to.
enum SessionState : uint32_t {
  kWaitingForPeer = 1,
  kConnecting = 2,
  kConnected = 3,
  kRunning = 4,
  kRejected = 5,
  kTimedOut = 6,
  kClosed = 7,
  kFault = 8,
};

// Answers of the frame-zero comparison.
enum FrameZeroStatusCode : int { kNotReady = 0, kDiffersAdoptable = 1, kAgreed = 2, kRefused = 3 };

struct AppliedBlocks {
  uint32_t blocks = 0;
  uint32_t bytes = 0;
  bool valid = false;
};

class FrameZeroCheckPort {
 public:
  virtual ~FrameZeroCheckPort() = default;
  // The joiner may take the host's bytes: the set-up words agree and every differing block has arrived.
  virtual bool ReadyToAdopt() = 0;
  // Writes the host's bytes of the differing blocks into `state`.
  virtual AppliedBlocks ApplyHostBlocks(std::vector<uint8_t>& state) = 0;
  // The diagnostic lines waiting for the game thread's log; the list is left empty.
  virtual std::vector<std::string> TakePendingLog() = 0;
};

// The rollback engine's counters and first checksum mismatch, as the runtime logs them.
struct EngineReport {
  uint32_t current_frame = 0;
  uint32_t confirmed_frame = 0;
  uint32_t stats[7] = {};  // frames advanced, rollbacks, re-simulated, deepest, stalls, checksums, mismatches
  bool desync = false;
  uint32_t desync_frame = 0, local_checksum = 0, remote_checksum = 0;
};

class SessionPort {
 public:
  virtual ~SessionPort() = default;
  virtual uint32_t State() const = 0;
  virtual uint32_t FightCounter() const = 0;
  // 0 on the hosting side, 1 on the joining side.
  virtual uint32_t LocalSide() const = 0;
  // Both sides are inside the fight and the start is agreed.
  virtual bool FightArmed() const = 0;
  virtual bool LocalReady() const = 0;
  virtual bool RemoteReady() const = 0;
  virtual void SetLocalFightActive(bool active) = 0;
  // The run ended before either side confirmed an input of the other, under a game still in its fight: the game
  // goes back to its frame zero and offers it again.
  virtual bool RunTakenBack() const = 0;
  // The match ended because the two games did not agree on the fight's start.
  virtual bool StartRefused() const = 0;
  // The match ended because the two games stood at the fight's start without beginning it.
  virtual bool StartTimedOut() const = 0;
  // One fight frame with the local input word: 0 advanced, 1 waiting or stalled, 2 failed.
  virtual int Step(uint16_t local_input, uint64_t now_ms) = 0;
  // The engine's figures while a rollback run exists.
  virtual bool Engine(EngineReport& report) const = 0;
  // The local frame-zero state with the guest address its arena came from and the set-up words.
  virtual void OfferFrameZero(std::vector<uint8_t> state, uint32_t block_base, std::vector<uint32_t> setup_words) = 0;
  virtual void OfferAdoptedFrameZero(std::vector<uint8_t> state) = 0;
  virtual int FrameZeroStatus() = 0;
  virtual int FrameZeroRefusal() = 0;
  // The current frame-zero check, or null.
  virtual FrameZeroCheckPort* FrameZeroCheck() = 0;
  virtual bool BeginRollback(Simulation& simulation, uint64_t now_ms) = 0;
  // The state's short description for the log.
  virtual std::string DescribeState(const std::vector<uint8_t>& state) = 0;
};

}  // namespace pugil::netplay::hook
