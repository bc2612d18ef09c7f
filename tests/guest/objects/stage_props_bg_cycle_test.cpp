// The background cycle animator on a synthetic work RAM and colour memory: the variant its set-up picks, the
// word cycle's seven pairs and the tile cycle's seventeen frames with their pause and two cell sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kStartWaits = 0x83A34218u, kStartPositions = 0x83A3421Cu;
constexpr uint32_t kWordsA = 0x83A341CCu, kWordsB = 0x83A341BCu, kFrames = 0x83A341DCu, kPauses = 0x83A34200u;
constexpr uint32_t kVideo = 0x40080000u, kCells = kVideo + 0xE60;
constexpr uint32_t kSource = 0x40090000u, kSourceRule = 0x400A0000u;

class StagePropsBgCycleTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A34220u, {addr::BgCycle_Init, addr::CurObj_DispatchByte3_4210});
    LayJumpTable(0x83A34210u, {addr::BgCycle_WordCycle, addr::BgCycle_TileCycle});
    PutU16(kStartWaits, 3);
    PutU16(kStartWaits + 2, 5);
    PutU16(kStartPositions, 4);
    PutU16(kStartPositions + 2, 30);
    for (uint32_t i = 0; i < 7; ++i) {
      PutU16(kWordsA + 2 * i, uint16_t(0xA00 + i));
      PutU16(kWordsB + 2 * i, uint16_t(0xB00 + i));
    }
    for (uint32_t i = 0; i < 17; ++i) PutU16(kFrames + 2 * i, uint16_t(16 - i));  // frame 16 first
    for (uint32_t i = 0; i < 8; ++i) PutU16(kPauses + 2 * i, uint16_t(50 + i));
    PutU32(0x83E09CE8u, kVideo + 0x11);
    PutU32(0x83B3C8FCu, kSource);
    PutU32(0x83B3C900u, kSourceRule);
    // Frame f of a source: cell words f * 0x40 + i; the rule's source has bit 14 set as well.
    for (uint32_t f = 0; f < 17; ++f) {
      for (uint32_t i = 0; i < 16; ++i) {
        PutU16(kSource + 0xA000 + 32 * f + 2 * i, uint16_t(f * 0x40 + i));
        PutU16(kSourceRule + 32 * f + 2 * i, uint16_t(0x4000 | (f * 0x40 + i)));
      }
    }
    for (uint32_t i = 0; i < 16; ++i) PutU16(kCells + 2 * i, i % 2 == 0 ? 0x8000 : 0x7FFF);
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& ctx, uint8_t*) {
      EXPECT_EQ(uint32_t(ctx.r3.u64), 16u);
      ctx.r3.u64 = rule16_ ? 1 : 0;
    });
  }
  void Step() { RunRoot(addr::CurObj_DispatchByte2_4220); }
  // The frame in the cells (checking every word and the kept flags), or -1 for the cells as laid out.
  int CellFrame(bool rule) {
    if (U16(kCells + 2) == 0x7FFF) return -1;
    const int frame = (U16(kCells) & 0x3FFF) >> 6;
    for (uint32_t i = 0; i < 16; ++i) {
      const uint16_t expected = uint16_t((i % 2 == 0 ? 0x8000 : 0) | (rule ? 0x4000 : 0) | (frame * 0x40 + i));
      EXPECT_EQ(U16(kCells + 2 * i), expected) << "word " << i;
    }
    return frame;
  }
  uint8_t random_ = 0;
  bool rule16_ = false;
};

TEST_F(StagePropsBgCycleTest, TheSetUpPicksTheVariantAtRandomUnlessTheCreatorByteIsSet) {
  const struct {
    uint8_t random, creator, variant;
    uint16_t position, wait;
  } cases[] = {{0x02, 0, 2, 30, 5}, {0xFD, 0, 0, 4, 3}, {0x02, 1, 0, 4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.random) << " creator " << int(c.creator));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, c.creator);
    PutU32(kRam + 0x38, 0);
    random_ = c.random;
    const auto before = Snapshot();
    Step();
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x03), c.variant);
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 1u);
    // The variant ran once in the set-up step: its countdown moved and it wrote the background words.
    EXPECT_EQ(U16(kObject + 0x1A), c.wait - 1);
    EXPECT_EQ(U16(kObject + 0x18), c.position);
    EXPECT_EQ(U16(kRam + 0x38), c.variant == 0 ? 0xA02 : 0x600);
    EXPECT_EQ(U16(kRam + 0x3A), c.variant == 0 ? 0xB02 : 0x400);
    ExpectOnlyWrote(before, {{kObject, 192}, {kRam + 0x38, 4}, {guest::kArcRegisterBlock, 84}});
  }
}

TEST_F(StagePropsBgCycleTest, TheWordCycleStepsThroughSevenPairsEverySixSteps) {
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x1A, 1);
  PutU16(kObject + 0x18, 10);
  std::vector<uint16_t> pairs;
  for (int step = 0; step < 49; ++step) {
    Step();
    if (step % 6 == 0) pairs.push_back(U16(kRam + 0x38));
    EXPECT_EQ(U16(kRam + 0x3A), U16(kRam + 0x38) + 0x100);
  }
  EXPECT_EQ(pairs, (std::vector<uint16_t>{0xA06, 0xA00, 0xA01, 0xA02, 0xA03, 0xA04, 0xA05, 0xA06, 0xA00}));
}

TEST_F(StagePropsBgCycleTest, TheTileCyclePlaysSeventeenFramesThenPausesAtRandom) {
  for (bool rule : {false, true}) {
    SCOPED_TRACE(rule);
    rule16_ = rule;
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x03, 2);
    PutU16(kObject + 0x1A, 1);
    PutU16(kObject + 0x18, 28);
    random_ = 0x05;  // pause word 2
    std::vector<int> frames;
    for (int step = 0; step < 6; ++step) {
      Step();
      frames.push_back(CellFrame(rule));
    }
    // Positions 30, 32 and then 0 at the start of the pause: frames 1, 0 and 16.
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 0, 0, 16, 16}));
    EXPECT_EQ(U16(kObject + 0x18), 0);
    EXPECT_EQ(U16(kObject + 0x1A), 52 - 1);
    EXPECT_EQ(U16(kRam + 0x38), 0x600);
    EXPECT_EQ(U16(kRam + 0x3A), 0x400);
    for (uint32_t i = 0; i < 16; ++i) PutU16(kCells + 2 * i, i % 2 == 0 ? 0x8000 : 0x7FFF);
  }
}

TEST_F(StagePropsBgCycleTest, TheTileCycleStandsStillWhileTheSceneStepByteIsSet) {
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x03, 2);
  PutU16(kObject + 0x1A, 1);
  PutU8(kRam + 0x497, 2);
  for (int step = 0; step < 5; ++step) Step();
  EXPECT_EQ(U16(kObject + 0x1A), 1);
  EXPECT_EQ(CellFrame(false), -1);
  EXPECT_EQ(U16(kRam + 0x38), 0x600);
  PutU8(kRam + 0x497, 0);
  Step();
  EXPECT_EQ(CellFrame(false), 15);
}

TEST_F(StagePropsBgCycleTest, APositionPastTheTablesReadsTheDataThere) {
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x1A, 9);
  PutU16(kObject + 0x18, 0x8000);  // a start value far outside the word tables
  PutU16(0x83A341CCu + 0x8000, 0xAAAA);
  PutU16(0x83A341BCu + 0x8000, 0xBBBB);
  PutU32(kRam + 0x38, 0x12345678);
  Step();
  EXPECT_EQ(U32(kRam + 0x38), 0xAAAABBBBu);
}

}  // namespace
