/*
 * Turns a header and one message into packet bytes and back. Encoding checks the message's limits,
 * then writes header and payload through a Writer that reports overflow only at the end. Decoding
 * goes from the outside in: total length, magic, version, kind, exact payload length, and only
 * then the fields, whose limits decide whether the packet is valid. The kind number ties the parts
 * together, so the variant's order, the length tables and the read offsets have to change
 * together.
 */
#include "src/netplay/rollback_packet.h"

#include <algorithm>
#include <type_traits>

#include "src/netplay/wire_bytes.h"

namespace pugil::netplay {

namespace {

using wire::Load16;
using wire::Load32;

// Writes fields one after the other; a write that would pass the capacity marks the whole packet failed.
class Writer {
 public:
  Writer(uint8_t* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  void U8(uint8_t v) {
    if (Room(1)) buffer_[at_] = v;
    // The position moves on even when nothing was written. Once past the capacity it stays past
    // it, so later smaller writes are skipped too and Length returns 0.
    at_ += 1;
  }
  void U16(uint16_t v) {
    if (Room(2)) wire::Store16(buffer_ + at_, v);
    at_ += 2;
  }
  void U32(uint32_t v) {
    if (Room(4)) wire::Store32(buffer_ + at_, v);
    at_ += 4;
  }
  size_t Length() const { return at_ <= capacity_ ? at_ : 0; }

 private:
  bool Room(size_t n) const { return at_ + n <= capacity_; }
  uint8_t* buffer_;
  size_t capacity_;
  size_t at_ = 0;
};

// Counts travel in one byte, so an unchecked list of 300 inputs would announce 44. The limits also
// keep packets under the 256-byte maximum: the largest, 48 block hashes, takes 16 + 8 + 192 = 216
// bytes.
bool WithinLimits(const RollbackMessage& message) {
  return std::visit(
      [](const auto& m) -> bool {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, HelloMessage>) {
          return m.protocol_version == 1 || m.protocol_version == 2;
        } else if constexpr (std::is_same_v<T, HelloReplyMessage>) {
          return m.status <= 3 && m.reply <= 1;
        } else if constexpr (std::is_same_v<T, InputsMessage>) {
          // An empty list is allowed here, as the message still carries the acknowledged frame.
          return m.inputs.size() <= kMaxInputsPerPacket;
        } else if constexpr (std::is_same_v<T, LeaveMessage>) {
          return m.reason <= 2;
        } else if constexpr (std::is_same_v<T, FrameZeroSetup>) {
          return m.setup_words.size() <= kMaxSetupWords && m.round <= 1;
        } else if constexpr (std::is_same_v<T, FrameZeroBlockHashes>) {
          // The block number is 32 bits wide in the message but 16 on the wire, so larger values
          // are refused instead of cut.
          return !m.hashes.empty() && m.hashes.size() <= kMaxBlockHashesPerMessage && m.round <= 1 &&
                 m.first_block <= 0xFFFF;
        } else if constexpr (std::is_same_v<T, FrameZeroBlockBytes>) {
          return !m.bytes.empty() && m.bytes.size() <= kMaxBlockBytesPerMessage && m.round <= 1;
        } else {
          return true;
        }
      },
      message);
}

// The order and widths written here must match the offsets DecodePayload reads and the lengths in
// RequiredPayload.
void WritePayload(Writer& w, const RollbackMessage& message) {
  std::visit(
      [&w](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, HelloMessage>) {
          w.U8(m.protocol_version);
          // A filler byte that puts the revision at offset 2 and the nonce at 4; decoding does not
          // look at it.
          w.U8(0);
          w.U16(m.revision);
          w.U32(m.nonce);
        } else if constexpr (std::is_same_v<T, HelloReplyMessage>) {
          w.U8(m.status);
          w.U8(m.reply);
          w.U8(m.delay);
          w.U8(0);
          w.U32(m.nonce);
          w.U32(0);
        } else if constexpr (std::is_same_v<T, InputsMessage>) {
          w.U32(m.acknowledged_frame);
          w.U32(m.first_frame);
          w.U8(static_cast<uint8_t>(m.inputs.size()));
          w.U8(0);
          for (const uint16_t input : m.inputs) w.U16(input);
        } else if constexpr (std::is_same_v<T, StateChecksumMessage>) {
          w.U32(m.frame);
          w.U32(m.checksum);
        } else if constexpr (std::is_same_v<T, LeaveMessage>) {
          w.U8(m.reason);
        } else if constexpr (std::is_same_v<T, StatusMessage>) {
          w.U8(m.fight_active ? 1 : 0);
          w.U8(m.start_decided ? 1 : 0);
          w.U32(m.start_frame);
        } else if constexpr (std::is_same_v<T, FrameZeroSetup>) {
          w.U32(m.fight);
          w.U8(m.round);
          w.U8(static_cast<uint8_t>(m.setup_words.size()));
          // The setup words are read from offset 34: 6 bytes of fields plus 28 for the region
          // hashes, which is room for seven. Another number of hashes would need a new offset and
          // new length entries.
          for (const uint32_t hash : m.region_hashes.hashes) w.U32(hash);
          for (const uint32_t word : m.setup_words) w.U32(word);
        } else if constexpr (std::is_same_v<T, FrameZeroBlockHashes>) {
          w.U32(m.fight);
          w.U16(static_cast<uint16_t>(m.first_block));
          w.U8(static_cast<uint8_t>(m.hashes.size()));
          w.U8(m.round);
          for (const uint32_t hash : m.hashes) w.U32(hash);
        } else {
          w.U32(m.fight);
          w.U32(m.offset);
          w.U8(static_cast<uint8_t>(m.bytes.size()));
          w.U8(m.round);
          for (const uint8_t b : m.bytes) w.U8(b);
        }
      },
      message);
}

// The payload length a kind requires, from its fixed part and its count byte; 0 for an unknown kind.
size_t RequiredPayload(uint8_t kind, const uint8_t* payload, size_t available) {
  // A count byte beyond the payload reads as 0 instead of touching memory past the packet.
  auto count_at = [&](size_t at) -> size_t { return at < available ? payload[at] : 0; };
  switch (kind) {
    case 1: return 8;
    case 2: return 12;
    // Five inputs need 10 + 2 * 5 = 20 bytes.
    case 3: return 10 + 2 * count_at(8);
    case 4: return 8;
    case 5: return 1;
    case 6: return 6;
    case 7: return 34 + 4 * count_at(5);
    case 8: return 8 + 4 * count_at(6);
    case 9: return 10 + count_at(8);
    default: return 0;
  }
}

// The payload's fixed part must be there before its count byte is read.
size_t FixedPayload(uint8_t kind) {
  // Indexed directly by kind, so the caller must have checked that it is 1 to 9.
  static constexpr size_t kFixed[10] = {0, 8, 12, 10, 8, 1, 6, 34, 8, 10};
  return kFixed[kind];
}

// Reads without bounds checks and relies on the caller having matched the payload length to the
// kind and its count byte. The result tells whether the field limits hold; out is filled even when
// it is false.
bool DecodePayload(uint8_t kind, const uint8_t* p, RollbackMessage& out) {
  switch (kind) {
    case 1: {
      HelloMessage m{p[0], Load16(p + 2), Load32(p + 4)};
      out = m;
      return m.protocol_version == 1 || m.protocol_version == 2;
    }
    case 2: {
      HelloReplyMessage m{p[0], p[1], p[2], Load32(p + 4)};
      out = m;
      return m.status <= 3 && m.reply <= 1;
    }
    case 3: {
      InputsMessage m{Load32(p), Load32(p + 4), {}};
      const size_t n = p[8];
      // The count may exceed the limit tested below, but the exact length check ensures that this
      // many inputs are present.
      for (size_t i = 0; i < n; ++i) m.inputs.push_back(Load16(p + 10 + 2 * i));
      out = std::move(m);
      return n <= kMaxInputsPerPacket;
    }
    case 4:
      out = StateChecksumMessage{Load32(p), Load32(p + 4)};
      return true;
    case 5:
      out = LeaveMessage{p[0]};
      return p[0] <= 2;
    case 6:
      out = StatusMessage{p[0] != 0, p[1] != 0, Load32(p + 2)};
      // The encoder writes flags as 0 or 1, so any other value makes the packet invalid.
      return p[0] <= 1 && p[1] <= 1;
    case 7: {
      FrameZeroSetup m;
      m.fight = Load32(p);
      m.round = p[4];
      const size_t n = p[5];
      for (size_t i = 0; i < StateRegionHashes::kCount; ++i) m.region_hashes.hashes[i] = Load32(p + 6 + 4 * i);
      for (size_t i = 0; i < n; ++i) m.setup_words.push_back(Load32(p + 34 + 4 * i));
      out = std::move(m);
      return p[4] <= 1 && n <= kMaxSetupWords;
    }
    case 8: {
      FrameZeroBlockHashes m;
      m.fight = Load32(p);
      m.first_block = Load16(p + 4);
      const size_t n = p[6];
      m.round = p[7];
      for (size_t i = 0; i < n; ++i) m.hashes.push_back(Load32(p + 8 + 4 * i));
      out = std::move(m);
      return n >= 1 && n <= kMaxBlockHashesPerMessage && m.round <= 1;
    }
    // Only kind 9 arrives here, since the caller refuses kinds outside 1 to 9.
    default: {
      FrameZeroBlockBytes m;
      m.fight = Load32(p);
      m.offset = Load32(p + 4);
      const size_t n = p[8];
      m.round = p[9];
      m.bytes.assign(p + 10, p + 10 + n);
      out = std::move(m);
      return n >= 1 && n <= kMaxBlockBytesPerMessage && m.round <= 1;
    }
  }
}

}  // namespace

size_t EncodeRollbackPacket(const RollbackHeader& header, const RollbackMessage& message, uint8_t* buffer,
                            size_t capacity) {
  if (!WithinLimits(message)) {
    return 0;
  }
  Writer w(buffer, capacity);
  for (const char c : {'P', 'G', 'R', 'T'}) w.U8(static_cast<uint8_t>(c));
  w.U8(kRollbackFormatVersion);
  w.U8(static_cast<uint8_t>(RollbackKind(message)));
  w.U16(header.fight);
  w.U32(header.tag);
  w.U16(header.sequence);
  w.U16(header.acknowledged);
  WritePayload(w, message);
  // When the capacity was too small this is 0, although the buffer may already hold the start of
  // the packet.
  return w.Length();
}

DecodedRollbackPacket DecodeRollbackPacket(const uint8_t* data, size_t length) {
  DecodedRollbackPacket packet;
  if (length < kRollbackHeaderBytes || length > kRollbackMaxPacket) {
    return packet;
  }
  if (data[0] != 'P' || data[1] != 'G' || data[2] != 'R' || data[3] != 'T' || data[4] != kRollbackFormatVersion) {
    return packet;
  }
  const uint8_t kind = data[5];
  if (kind < 1 || kind > 9) {
    return packet;
  }
  const uint8_t* payload = data + kRollbackHeaderBytes;
  const size_t available = length - kRollbackHeaderBytes;
  // The first test has to come first, as the second depends on the count byte. Extra bytes are
  // refused as well as missing ones: a leave packet is exactly 16 + 1 = 17 bytes.
  if (available < FixedPayload(kind) || available != RequiredPayload(kind, payload, available)) {
    return packet;
  }
  packet.header = {Load16(data + 6), Load32(data + 8), Load16(data + 12), Load16(data + 14)};
  // Header and message may be filled while valid is false, so callers must test valid before using
  // either.
  packet.valid = DecodePayload(kind, payload, packet.message);
  return packet;
}

}  // namespace pugil::netplay
