/*
 * Pins the wire format of the rollback packets: byte offsets, exact lengths, field limits, and
 * what the encoder and decoder refuse. Encode turns a message into a packet sized to what
 * EncodeRollbackPacket returned, so a refused message shows up as an empty vector. The tests pass
 * such packets to DecodeRollbackPacket as they are, then with bytes or lengths altered. Offsets
 * written as plain numbers count from the start of the packet, where a 16-byte header comes before
 * the payload.
 */
#include "src/netplay/rollback_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pugil::netplay {
namespace rollback_packet_test {

// The default header has a different value in each field, so a swapped or dropped field fails the
// round trip.
std::vector<uint8_t> Encode(const RollbackMessage& message, RollbackHeader header = {7, 0xA1B2C3D4, 9, 8}) {
  std::vector<uint8_t> out(kRollbackMaxPacket);
  out.resize(EncodeRollbackPacket(header, message, out.data(), out.size()));
  return out;
}

struct KindCase {
  const char* name;
  RollbackMessage message;
  // Whole packet length, header included. An inputs packet has 26 fixed bytes and 2 for each
  // input, so 32 inputs give 90.
  size_t length;
};

// One message of each kind at a length its count or length byte allows.
std::vector<KindCase> KindCases() {
  // A setup has 50 fixed bytes and 4 for each list entry, so these three entries make 62. The
  // seven region hashes get different values so that the round trip shows one lost or out of
  // place.
  FrameZeroSetup setup{3, {}, {1, 2, 3}, 1};
  setup.region_hashes.hashes = {1, 2, 3, 4, 5, 6, 7};
  return {
      {"hello", HelloMessage{1, 3, 0x01020304}, 24},
      {"hello_reply", HelloReplyMessage{0, 1, 2, 0x01020304}, 28},
      {"inputs_none", InputsMessage{5, 6, {}}, 26},
      {"inputs_full", InputsMessage{5, 6, std::vector<uint16_t>(32, 0xBEEF)}, 90},
      {"checksum", StateChecksumMessage{30, 0xCAFEF00D}, 24},
      {"leave", LeaveMessage{2}, 17},
      {"status", StatusMessage{true, true, 0x100}, 22},
      {"setup_none", FrameZeroSetup{}, 50},
      {"setup", setup, 62},
      {"setup_full", FrameZeroSetup{1, {}, std::vector<uint32_t>(16, 9), 0}, 114},
      {"block_hashes", FrameZeroBlockHashes{1, 48, {0x11}, 0}, 28},
      {"block_hashes_full", FrameZeroBlockHashes{1, 0, std::vector<uint32_t>(48, 5), 1}, 216},
      {"block_bytes", FrameZeroBlockBytes{1, 0x10000, {0xAA}, 0}, 27},
      {"block_bytes_full", FrameZeroBlockBytes{1, 128, std::vector<uint8_t>(128, 0x5A), 1}, 154},
  };
}

TEST(RollbackPacket, EachKindRoundTripsAtItsExactLengthOnly) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> packet = Encode(c.message);
    // Must stop the test on a mismatch: with an empty packet, the indexing and the size() - 1
    // below would run out of bounds.
    ASSERT_EQ(packet.size(), c.length);
    EXPECT_EQ(std::string(packet.begin(), packet.begin() + 4), "PGRT");
    EXPECT_EQ(packet[4], 1);
    EXPECT_EQ(packet[5], RollbackKind(c.message));
    const DecodedRollbackPacket decoded = DecodeRollbackPacket(packet.data(), packet.size());
    ASSERT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.header, (RollbackHeader{7, 0xA1B2C3D4, 9, 8}));
    EXPECT_EQ(decoded.message, c.message);

    // One byte short and one byte long are both refused.
    EXPECT_FALSE(DecodeRollbackPacket(packet.data(), packet.size() - 1).valid);
    std::vector<uint8_t> longer = packet;
    longer.push_back(0);
    EXPECT_FALSE(DecodeRollbackPacket(longer.data(), longer.size()).valid);

    // Each header check starts from a fresh copy of the good packet, so an earlier edit cannot be
    // what causes the refusal.
    std::vector<uint8_t> bad = packet;
    bad[3] = 'X';
    EXPECT_FALSE(DecodeRollbackPacket(bad.data(), bad.size()).valid) << "magic";
    bad = packet;
    bad[4] = 2;
    EXPECT_FALSE(DecodeRollbackPacket(bad.data(), bad.size()).valid) << "format version";
    bad = packet;
    bad[5] = 0;
    EXPECT_FALSE(DecodeRollbackPacket(bad.data(), bad.size()).valid) << "kind";
  }
}

TEST(RollbackPacket, HeaderAndPayloadAreBigEndian) {
  // The header fields take 2, 4, 2 and 2 bytes from offset 6. Their bytes all differ, so a
  // little-endian write or a swapped field is visible: 0x1122 must come out as 0x11, 0x22.
  const std::vector<uint8_t> packet = Encode(StateChecksumMessage{0x01020304, 0x05060708}, {0x1122, 0x33445566, 0x7788, 0x99AA});
  const std::vector<uint8_t> expected{'P', 'G', 'R', 'T', 1, 4, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                      0x77, 0x88, 0x99, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(packet, expected);
}

// Payload edits that break a field limit; the length stays what the kind requires unless said.
struct FieldCase {
  const char* name;
  RollbackMessage message;
  size_t at;  // offset in the packet
  uint8_t value;
  bool valid;
};

// Limits are tried from both sides where it matters: hello protocol passes at 2 and fails at 0 and
// 3, reply status passes at 3 and fails at 4. A reply delay of 9 decodes, so code that uses the
// delay cannot count on the decoder to have kept it lower.
TEST(RollbackPacket, FieldLimitsDecideAcceptance) {
  const std::vector<FieldCase> cases{
      {"hello protocol 0", HelloMessage{}, 16, 0, false},
      {"hello protocol 2", HelloMessage{}, 16, 2, true},
      {"hello protocol 3", HelloMessage{}, 16, 3, false},
      {"hello reserved ignored", HelloMessage{}, 17, 0xFF, true},
      {"reply status 3", HelloReplyMessage{}, 16, 3, true},
      {"reply status 4", HelloReplyMessage{}, 16, 4, false},
      {"reply flag 2", HelloReplyMessage{}, 17, 2, false},
      {"reply delay 9 decodes", HelloReplyMessage{}, 18, 9, true},
      {"leave reason 3", LeaveMessage{}, 16, 3, false},
      {"status active 2", StatusMessage{}, 16, 2, false},
      {"status decided 2", StatusMessage{}, 17, 2, false},
      {"setup round 2", FrameZeroSetup{}, 20, 2, false},
      {"block hashes round 2", FrameZeroBlockHashes{1, 0, {1}, 0}, 23, 2, false},
      {"block bytes round 2", FrameZeroBlockBytes{1, 0, {1}, 0}, 25, 2, false},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> packet = Encode(c.message);
    // Guards the write below: a refused message would be empty, and the edit would land outside
    // the vector.
    ASSERT_GT(packet.size(), c.at);
    packet[c.at] = c.value;
    EXPECT_EQ(DecodeRollbackPacket(packet.data(), packet.size()).valid, c.valid);
  }
}

// In each case the length is made to agree with the altered count, so the count limit has to do
// the refusing. For 33 inputs that is 26 + 33 * 2 = 92 bytes.
TEST(RollbackPacket, CountsBeyondTheirLimitAreRefusedEvenWhenTheBytesFollow) {
  // 33 inputs announced and present.
  std::vector<uint8_t> inputs = Encode(InputsMessage{0, 0, std::vector<uint16_t>(32, 1)});
  inputs[24] = 33;
  inputs.push_back(0);
  inputs.push_back(1);
  EXPECT_FALSE(DecodeRollbackPacket(inputs.data(), inputs.size()).valid);

  std::vector<uint8_t> setup = Encode(FrameZeroSetup{0, {}, std::vector<uint32_t>(16, 1), 0});
  // One more 4-byte entry follows below, giving 50 + 17 * 4 = 118 bytes, which is what 17 entries
  // would take.
  setup[21] = 17;
  setup.insert(setup.end(), 4, 0);
  EXPECT_FALSE(DecodeRollbackPacket(setup.data(), setup.size()).valid);

  std::vector<uint8_t> hashes = Encode(FrameZeroBlockHashes{0, 0, {1}, 0});
  // The lower limit: with the single hash cut off, the 24 fixed bytes agree with a count of 0.
  hashes[22] = 0;
  hashes.resize(24);
  EXPECT_FALSE(DecodeRollbackPacket(hashes.data(), hashes.size()).valid) << "no hashes";

  std::vector<uint8_t> bytes = Encode(FrameZeroBlockBytes{0, 0, std::vector<uint8_t>(128, 1), 0});
  bytes[24] = 129;
  bytes.push_back(1);
  EXPECT_FALSE(DecodeRollbackPacket(bytes.data(), bytes.size()).valid) << "129 bytes";
  std::vector<uint8_t> empty = Encode(FrameZeroBlockBytes{0, 0, {1}, 0});
  empty[24] = 0;
  empty.pop_back();
  EXPECT_FALSE(DecodeRollbackPacket(empty.data(), empty.size()).valid) << "0 bytes";
}

TEST(RollbackPacket, LengthsOutsideTheFrameAreRefusedBeforeTheMagic) {
  std::vector<uint8_t> big(257, 0);
  EXPECT_FALSE(DecodeRollbackPacket(big.data(), big.size()).valid);
  const std::vector<uint8_t> header = Encode(LeaveMessage{});
  // The reason byte of a leave message is its 17th byte, so 15 cuts into the header and 16 leaves
  // a header with no payload.
  EXPECT_FALSE(DecodeRollbackPacket(header.data(), 15).valid);
  EXPECT_FALSE(DecodeRollbackPacket(header.data(), 16).valid);
}

// A sender gets length 0 instead of a packet that the peer would refuse. The 0x10000 in the block
// hashes is one more than 16 bits can hold, while block bytes accept that number in the same
// position.
TEST(RollbackPacket, TheEncoderRefusesRatherThanTruncates) {
  const std::vector<RollbackMessage> refused{
      FrameZeroBlockHashes{0, 0, std::vector<uint32_t>(49, 1), 0},
      FrameZeroBlockHashes{0, 0, {}, 0},
      FrameZeroBlockHashes{0, 0x10000, {1}, 0},
      InputsMessage{0, 0, std::vector<uint16_t>(33, 1)},
      FrameZeroSetup{0, {}, std::vector<uint32_t>(17, 1), 0},
      FrameZeroSetup{0, {}, {}, 2},
      FrameZeroBlockBytes{0, 0, std::vector<uint8_t>(129, 1), 0},
      FrameZeroBlockBytes{0, 0, {}, 0},
      HelloMessage{0, 3, 0},
      LeaveMessage{3},
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_TRUE(Encode(refused[i]).empty()) << i;
  }
  // A hello needs 24 bytes, so 23 is one short and 16 has room for the header alone.
  uint8_t small[23];
  EXPECT_EQ(EncodeRollbackPacket({}, HelloMessage{}, small, sizeof(small)), 0u);
  EXPECT_EQ(EncodeRollbackPacket({}, HelloMessage{}, small, 16), 0u);
}

}  // namespace rollback_packet_test
}  // namespace pugil::netplay
