// The combiner block's stream form through the synthetic stream writers: how long it is for each set of
// counts, and item by item what it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/render_blocks_fixture.h"

namespace {

using namespace render_blocks_test;

class RenderBlocksCombinerStreamTest : public RenderBlocksCombinerTest {
 protected:
  uint32_t Written() { return U32(kCursor) - kStream; }
  // Writes the block from the start of the stream area; returns the stream's length.
  uint32_t Write() {
    PutU32(kCursor, kStream);
    Call(addr::CombinerBlock_Write, {kBlock, kCursor});
    return Written();
  }
};

TEST_F(RenderBlocksCombinerStreamTest, TheStreamHoldsTheRecordsTheCountsPutInUse) {
  const struct {
    int32_t channels, generators, stages, indirects;
    uint32_t length;
  } cases[] = {
      {0, 0, 0, 0, 504},
      {1, 0, 0, 0, 504 + 56},
      {0, 0, 1, 0, 504 + 280},
      {0, 0, 0, 3, 504 + 64},
      {2, 8, 16, 4, 3432},
      {-1, -5, -2, -1, 504},
      {0, 3, 5, 1, 504 + 3 * 64 + 6 * 140 + 2 * 16},
      // Counts above the records the block has are held to them.
      {3, 9, 40, 0x7FFFFFFF, 3432},
  };
  for (const auto& c : cases) {
    PutWords(kBlock + 4, {uint32_t(c.channels), uint32_t(c.generators), uint32_t(c.stages), uint32_t(c.indirects)});
    PutBytes(kStream, std::vector<uint8_t>(4096, 0xEE));
    const auto before = Snapshot();
    EXPECT_EQ(Write(), c.length) << c.channels << " " << c.generators << " " << c.stages << " " << c.indirects;
    EXPECT_EQ(U8(kStream + c.length), 0xEEu);
    EXPECT_TRUE(before.ChangesOutside({{kStream, c.length}, {kCursor, 4}}).empty());
  }
  // The counts as the records written: held above the range, stored as they are otherwise.
  EXPECT_EQ(Words(kStream, 4), (std::vector<uint32_t>{2, 8, 16, 4}));
  PutWords(kBlock + 4, {0xFFFFFFFFu, 1, 0, 0});
  Write();
  EXPECT_EQ(Words(kStream, 4), (std::vector<uint32_t>{0xFFFFFFFFu, 1, 0, 0}));
}

TEST_F(RenderBlocksCombinerStreamTest, TheStreamLayoutFollowsTheRecordsItemByItem) {
  // Counts 1, 1, 1, 1: a unit, a generator, two stages with their stage-indirect records, two indirect records.
  PutWords(kBlock + 4, {1, 1, 1, 1});
  PutU32(kBlock + 24, 0x11223344u);
  PutU32(kBlock + 32, 0x55667788u);
  PutBytes(kBlock + 36, {9, 0xA5});  // control 0: flag 9 is written as 1, the mask byte as stored
  PutU32(kBlock + 76 + 4, 0xDEADBEEFu);  // unit 1 is not in use
  const uint32_t s1 = kBlock + comb::kSamplers + 36;
  PutU8(s1 + 20, 0x80);
  PutU8(s1 + 28, 5);
  PutU32(s1 + 32, 0x12345603u);
  PutU16(kBlock + comb::kGenerators + 2, 0xBEEF);
  PutU8(kBlock + comb::kGenerators + 13, 7);
  PutFloat(kBlock + comb::kVectors + 4, -2.5f);
  PutU32(kBlock + comb::kVectors + 20 * 6 + 16, 0x7F800001u);  // a signalling NaN reaches the writer unchanged
  PutU8(kBlock + comb::kStages + 104 + 56, 3);
  PutU32(kBlock + comb::kIndirects + 16 + 12, 6);
  PutU8(kBlock + comb::kStageIndirects + 32 + 25, 2);
  PutFloat(kBlock + 3280, 0.75f);
  PutU8(kBlock + 3313, 4);
  ASSERT_EQ(Write(), 504u + 56 + 64 + 280 + 32);
  uint32_t at = kStream;
  EXPECT_EQ(Words(at, 4), (std::vector<uint32_t>{1, 1, 1, 1}));
  at += 16;
  EXPECT_EQ(Words(at, 8), (std::vector<uint32_t>{0x11223344u, 0x55667788u, 1, 0xA5, 0, 1, 0, 2}));
  EXPECT_EQ(Words(at + 32, 6), (std::vector<uint32_t>{0, 0x0F, 0, 1, 0, 2}));
  at += 56;
  // Sampler 1: five words, the word +24, then the bias byte, the switch as 0 or 1, the low byte of +32, a 0.
  EXPECT_EQ(Words(at + 28, 6), (std::vector<uint32_t>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(Bytes(at + 28 + 24, 4), (std::vector<uint8_t>{0x80, 1, 0x03, 0}));
  at += 8 * 28;
  // The generator: its none switch, two 16-bit items, the index, four bit switches...
  EXPECT_EQ(Words(at, 1), (std::vector<uint32_t>{0}));
  EXPECT_EQ(Bytes(at + 4, 4), (std::vector<uint8_t>{0xBE, 0xEF, 0, 1}));
  EXPECT_EQ(Words(at + 8, 5), (std::vector<uint32_t>{0, 0, 1, 0, 0}));
  EXPECT_EQ(Words(at + 56, 2), (std::vector<uint32_t>{0, 61}));
  at += 64;
  EXPECT_EQ(Words(at, 5), (std::vector<uint32_t>{1, Bits(-2.5f), Bits(1.0f), Bits(1.0f), Bits(1.0f)}));
  EXPECT_EQ(U32(at + 20 * 6 + 16), 0x7F800001u);
  at += 7 * 20;
  EXPECT_EQ(Words(at, 4), (std::vector<uint32_t>{0, 1, 2, 3}));
  at += 64;
  // Stage 1's second switch (+56) holds 3 and is written as 1.
  EXPECT_EQ(U32(at + 104 + 56), 1u);
  EXPECT_EQ(Words(at + 104, 3), (std::vector<uint32_t>{1, 1, 1}));
  at += 2 * 104;
  EXPECT_EQ(Words(at + 16, 4), (std::vector<uint32_t>{0, 0, 0, 6}));
  at += 2 * 16;
  EXPECT_EQ(Words(at + 36 + 24, 2), (std::vector<uint32_t>{0, 1}));
  at += 2 * 36;
  EXPECT_EQ(Words(at, 15), (std::vector<uint32_t>{Bits(0.75f), 7, 0, 1, 0, 0, 0, 4, 5, 1, 1, 1, 3, 2, 0}));
  EXPECT_EQ(at + 60, kStream + Written());
  // Every item went through the writers with the cursor word's address.
  for (const auto& call : Calls()) {
    if (call.target >= kWriters && call.target < kWriters + 0x30) EXPECT_EQ(call.r3(), kCursor);
  }
}

}  // namespace
