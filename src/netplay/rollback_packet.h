// The rollback packets the two PCs of an online fight exchange: a 16-byte header ("PGRT", version 1, kind,
// fight number, session tag, sequence, acknowledged sequence) and the payload of one of nine message kinds,
// big-endian, decoded only at the exact length the kind requires.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "src/netplay/state_compare.h"

namespace pugil::netplay {

inline constexpr size_t kRollbackHeaderBytes = 16;
inline constexpr size_t kRollbackMaxPacket = 256;
inline constexpr uint8_t kRollbackFormatVersion = 1;
inline constexpr size_t kMaxInputsPerPacket = 32;
inline constexpr size_t kMaxSetupWords = 16;
inline constexpr size_t kMaxBlockHashesPerMessage = 48;
inline constexpr size_t kMaxBlockBytesPerMessage = 128;

struct RollbackHeader {
  uint16_t fight = 0;
  uint32_t tag = 0;
  uint16_t sequence = 0;
  uint16_t acknowledged = 0;
  friend bool operator==(const RollbackHeader&, const RollbackHeader&) = default;
};

// Kind 1, sent by the joining side.
struct HelloMessage {
  uint8_t protocol_version = 1;
  uint16_t revision = 3;
  uint32_t nonce = 0;
  friend bool operator==(const HelloMessage&, const HelloMessage&) = default;
};

// Kind 2: status 0 accepted, 1 protocol version differs, 2 revision differs, 3 the host has another peer.
struct HelloReplyMessage {
  uint8_t status = 0;
  uint8_t reply = 1;
  uint8_t delay = 0;
  uint32_t nonce = 0;
  friend bool operator==(const HelloReplyMessage&, const HelloReplyMessage&) = default;
};

// Kind 3: the sender's inputs for frames first, first + 1, ..., and the first frame it still lacks of ours.
struct InputsMessage {
  uint32_t acknowledged_frame = 0;
  uint32_t first_frame = 0;
  std::vector<uint16_t> inputs;
  friend bool operator==(const InputsMessage&, const InputsMessage&) = default;
};

// Kind 4: the checksum of the state at the start of a frame.
struct StateChecksumMessage {
  uint32_t frame = 0;
  uint32_t checksum = 0;
  friend bool operator==(const StateChecksumMessage&, const StateChecksumMessage&) = default;
};

// Kind 5.
struct LeaveMessage {
  uint8_t reason = 0;
  friend bool operator==(const LeaveMessage&, const LeaveMessage&) = default;
};

// Kind 6.
struct StatusMessage {
  bool fight_active = false;
  bool start_decided = false;
  uint32_t start_frame = 0;
  friend bool operator==(const StatusMessage&, const StatusMessage&) = default;
};

// Kind 7: a side's frame zero in short: its region hashes and the words that describe the fight.
struct FrameZeroSetup {
  uint32_t fight = 0;
  StateRegionHashes region_hashes;
  std::vector<uint32_t> setup_words;
  uint8_t round = 0;
  friend bool operator==(const FrameZeroSetup&, const FrameZeroSetup&) = default;
};

// Kind 8: hashes of consecutive 256-byte blocks of the frame-zero state.
struct FrameZeroBlockHashes {
  uint32_t fight = 0;
  uint32_t first_block = 0;
  std::vector<uint32_t> hashes;
  uint8_t round = 0;
  friend bool operator==(const FrameZeroBlockHashes&, const FrameZeroBlockHashes&) = default;
};

// Kind 9: a chunk of the frame-zero state's bytes at a byte offset.
struct FrameZeroBlockBytes {
  uint32_t fight = 0;
  uint32_t offset = 0;
  std::vector<uint8_t> bytes;
  uint8_t round = 0;
  friend bool operator==(const FrameZeroBlockBytes&, const FrameZeroBlockBytes&) = default;
};

// The alternative's index plus one is the kind number.
using RollbackMessage = std::variant<HelloMessage, HelloReplyMessage, InputsMessage, StateChecksumMessage,
                                     LeaveMessage, StatusMessage, FrameZeroSetup, FrameZeroBlockHashes,
                                     FrameZeroBlockBytes>;

inline int RollbackKind(const RollbackMessage& message) { return static_cast<int>(message.index()) + 1; }

struct DecodedRollbackPacket {
  RollbackHeader header;
  RollbackMessage message;
  bool valid = false;
};

// The packet's length, or 0 when a field breaks its limits or the buffer is too small.
size_t EncodeRollbackPacket(const RollbackHeader& header, const RollbackMessage& message, uint8_t* buffer,
                            size_t capacity);
DecodedRollbackPacket DecodeRollbackPacket(const uint8_t* data, size_t length);

}  // namespace pugil::netplay
