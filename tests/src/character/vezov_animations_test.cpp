#include "src/character/vezov_animations.h"

#include <gtest/gtest.h>

#include "tests/support/guest_fixture.h"

namespace {

namespace c = pugil::character;

constexpr uint32_t kDirectory = 0x40000000u;
constexpr uint32_t kTable = kDirectory + 0x60;  // every animation byte's second level
constexpr uint32_t kBuffer = 0x40100000u;
constexpr uint32_t kFrames = 6;

// A directory whose animation bytes 0 to 94 all lead to one table of ten sequences; sequence k sits at
// kTable + 0x40 + 0x100 k, six frames of duration 4 whose byte 8 is 0x10 + k, the last one marked, looping back
// to its own second frame.
class VezovAnimationsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    for (uint32_t o = 0; o < 0x60; o += 2) PutU16(kDirectory + o, 0x60);
    for (uint32_t k = 0; k < 10; ++k) {
      PutU16(kTable + 2 * k, uint16_t(0x40 + 0x100 * k));
      const uint32_t s = Sequence(k);
      for (uint32_t f = 0; f < kFrames; ++f) {
        PutU16(s + 24 * f, 4);
        PutU16(s + 24 * f + 2, f == kFrames - 1 ? 0x8000 : 0);
        PutU8(s + 24 * f + 8, uint8_t(0x10 + k));
      }
      PutU32(s + 24 * kFrames, s + 24);
    }
  }
  static uint32_t Sequence(uint32_t k) { return kTable + 0x40 + 0x100 * k; }
  static const c::AnimTableEntry* Find(const c::AnimTableEntry* entries, uint32_t count, uint8_t a, uint8_t s) {
    for (uint32_t i = 0; i < count; ++i) {
      if (entries[i].animation == a && entries[i].sub_index == s) return &entries[i];
    }
    return nullptr;
  }
};

TEST_F(VezovAnimationsTest, DarkTavorsBuiltInSequencesAndPatchedCopies) {
  c::DarkTavorAnimTable table;
  ASSERT_TRUE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 0x4000));
  EXPECT_EQ(table.directory, kDirectory);
  EXPECT_EQ(table.first_sequence, kBuffer);
  // The first spec: source (76, 0) frame 2, duration 2, second word 2, byte 14 = 221, mark tag 2.
  EXPECT_EQ(U16(kBuffer), 2);
  EXPECT_EQ(U16(kBuffer + 2), 2);
  EXPECT_EQ(U8(kBuffer + 14), 221);
  EXPECT_EQ(U8(kBuffer + 8), 0);
  EXPECT_EQ(table.marked[0].frame, kBuffer);
  EXPECT_EQ(table.marked[0].tag, 2);
  EXPECT_EQ(table.ranges[0].source, Sequence(0) + 48);
  EXPECT_EQ(U16(kBuffer + 24 * 9 + 2), 0x8000);  // the last frame's end bit
  EXPECT_EQ(U32(kBuffer + 24 * 10), kBuffer + 24 * 9);
  // Twelve built-in entries, then nine copies; six copy specs expect values this data does not hold.
  EXPECT_EQ(table.failures, 6u);
  EXPECT_EQ(table.entry_count, 12u + 9u);
  const c::AnimTableEntry* last_built = Find(table.entries.data(), table.entry_count, 80, 0);
  ASSERT_NE(last_built, nullptr);
  EXPECT_EQ(last_built->variant, 1);
  const c::AnimTableEntry* copy = Find(table.entries.data(), table.entry_count, 66, 4);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(U16(copy->sequence + 24), 2);  // frame 1's duration 4 became 2
  EXPECT_EQ(U16(copy->sequence), 4);
  EXPECT_EQ(U32(copy->sequence + 24 * kFrames), copy->sequence + 24);  // the loop rebased into the copy
  EXPECT_EQ(Find(table.entries.data(), table.entry_count, 66, 5), nullptr);
}

TEST_F(VezovAnimationsTest, DarkTavorFailsWithoutRoomForHisBuiltInSequences) {
  c::DarkTavorAnimTable table;
  EXPECT_FALSE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 24 * 10 + 3));
  EXPECT_EQ(table.first_sequence, 0u);
}

TEST_F(VezovAnimationsTest, ALongCarrierSequenceIsNotCopiedAndALinkOutsideStaysAsItIs) {
  // Sub-index 3 (the copies of (0, 3) and (8, 3)) leads to a sequence of 65 frames.
  const uint32_t s = kTable + 0x2000;
  PutU16(kTable + 2 * 3, 0x2000);
  for (uint32_t f = 0; f < 65; ++f) PutU16(s + 24 * f, 4);
  PutU16(s + 24 * 64 + 2, 0x8000);
  c::DarkTavorAnimTable table;
  ASSERT_TRUE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 0x4000));
  EXPECT_EQ(table.failures, 8u);
  EXPECT_EQ(Find(table.entries.data(), table.entry_count, 8, 3), nullptr);
  PutU32(Sequence(2) + 24 * kFrames, 0x12345678u);
  ASSERT_TRUE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 0x4000));
  const c::AnimTableEntry* copy = Find(table.entries.data(), table.entry_count, 0, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(U32(copy->sequence + 24 * kFrames), 0x12345678u);
}

TEST_F(VezovAnimationsTest, SavageDaskBuildsHisFileSequencesAndPatchesKeysNotBuilt) {
  pugil::GameplayData gameplay;
  pugil::AnimSequence sequence;
  sequence.key = {8, 1};
  std::array<uint8_t, 14> frame{};
  frame[0] = 7;     // duration
  frame[4] = 0x30;  // source: the frame-data base (sequence 0) + 0x30, its third frame
  frame[6] = 0xAA;  // byte 8
  frame[12] = 0xBB;  // byte 15
  frame[13] = 1;
  sequence.frames = {frame, frame};
  gameplay.sequences.push_back(sequence);
  gameplay.patches.push_back({8, 1, 0, 0, 4, 9});  // the key is built already: not applied
  gameplay.patches.push_back({0, 2, 0, 0, 4, 9});  // duration of frame 0 of (0, 2)
  gameplay.patches.push_back({0, 2, 1, 1, 0x12, 0x55});
  gameplay.patches.push_back({2, 5, 0, 0, 5, 9});  // expects 5: fails
  c::SavageDaskAnimTable& table = c::SavageDaskAnimTables()[0];
  ASSERT_TRUE(c::BuildSavageDaskAnimations(table, base(), kDirectory, kBuffer, 0x8000, gameplay));
  EXPECT_EQ(U16(kBuffer), 7);
  EXPECT_EQ(U8(kBuffer + 8), 0xAA);
  EXPECT_EQ(U8(kBuffer + 15), 0xBB);
  EXPECT_EQ(U16(kBuffer + 24 + 2), 0x8000);
  EXPECT_EQ(table.ranges[0].source, Sequence(0) + 0x30);
  EXPECT_TRUE(c::IsMarkedVezovFrame(kBuffer + 24));
  EXPECT_FALSE(c::IsMarkedVezovFrame(kBuffer + 4));
  EXPECT_EQ(table.failures, 1u);
  ASSERT_EQ(table.entry_count, 2u);
  const uint32_t copy = table.entries[1].sequence;
  EXPECT_EQ(U16(copy), 9);
  EXPECT_EQ(U8(copy + 24 + 8), 0x55);
  table = {};
}

TEST_F(VezovAnimationsTest, SavageDaskFailsWithoutRoomForASequence) {
  pugil::GameplayData gameplay;
  gameplay.sequences.push_back({{8, 1}, std::vector<std::array<uint8_t, 14>>(3)});
  c::SavageDaskAnimTable table;
  EXPECT_FALSE(c::BuildSavageDaskAnimations(table, base(), kDirectory, kBuffer, 24 * 3 + 3, gameplay));
}

}  // namespace
