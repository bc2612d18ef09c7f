// The per-fighter bytes, the reaction animations by the opponent's frame, the byte +0x280, the match
// statistics records and a native effect record's first run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs the guest's per-fighter helpers against hand-filled guest memory and compares the bytes,
// registers and calls they leave behind. SetUp points A6 at the first side, gives both sides an
// animation frame, stubs the animation start and the rule lookup, and fills three byte tables so
// that a value read back tells its table and offset. The tests then set their inputs, run one
// helper and read the results.
class PlayerMatchHelpersTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1, kOpponent = kSide2;
  static constexpr uint32_t kOwnFrame = 0x40010000u, kOpponentFrame = 0x40010100u;
  uint32_t rule32 = 0;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    PutU16(kPlayer + 0x39E, 0xB00);
    PutU32(kPlayer + 0x1C, kOwnFrame);
    PutU32(kOpponent + 0x1C, kOpponentFrame);
    Stub(addr::Player_SetAnimationFirst);
    // r3 carries the rule number in and the answer out. Numbers other than 32 answer 0, so a
    // lookup of the wrong number fails the rule 32 case.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 32 ? rule32 : 0; });
    // Each table holds 18 byte pairs: fighter 3 reads offsets 6 and 7, so 0x16 and 0x17 from the
    // first or 0x56 and 0x57 from the second.
    for (uint32_t k = 0; k < 36; ++k) {
      PutU8(0x83A360A0u + k, uint8_t(0x10 + k));
      PutU8(0x83A360C4u + k, uint8_t(0x50 + k));
    }
    for (uint32_t k = 0; k < 18; ++k) PutU8(0x83A360E8u + k, uint8_t(0x90 + k));
  }
};

TEST_F(PlayerMatchHelpersTest, FighterBytesByVersionAndRuleSet) {
  const struct {
    const char* name;
    uint8_t fighter, extra, version, second, rules;
    uint32_t rule32;
    uint8_t b195, b2b0;
  } cases[] = {
      {"classic", 3, 0, 0, 0, 0, 0, 0x16, 0x17},
      {"Neoform", 3, 0, 0, 0, 1, 0, 0x56, 0x57},
      {"extra fighter reads row 16", 3, 1, 0, 0, 0, 0, 0x30, 0x31},
      {"one version byte takes the pair", 3, 0, 1, 0, 0, 0, 0x16, 0x17},
      {"both version bytes", 3, 0, 1, 1, 0, 0, 0x93, 0xEE},
      {"both version bytes and rule 32", 3, 0, 1, 1, 0, 1, 5, 0xEE},
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kPlayer + 0x3C1, c.extra);
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x3B6, c.second);
    PutU8(0x83A3876Du, c.rules);
    // With both version bytes set, +0x195 comes from the single-byte table (0x90 + 3 = 0x93) or is
    // 5 under rule 32, and this 0xEE must survive.
    PutU8(kPlayer + 0x2B0, 0xEE);
    rule32 = c.rule32;
    Run(addr::Player_LoadFighterBytes195);
    EXPECT_EQ(U8(kPlayer + 0x195), c.b195) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x2B0), c.b2b0) << c.name;
  }
}

// The own frame's flag decides which classes count: 6 and 65 start animation 30 when it is set, 4
// and 56 start 32 when it is clear.
TEST_F(PlayerMatchHelpersTest, ReactionByTheOpponentsAttackClass) {
  const struct {
    uint8_t flag, attack_class;
    int animation;  // -1: none
  } cases[] = {{1, 6, 30}, {1, 65, 30}, {1, 4, -1}, {0, 4, 32}, {0, 56, 32}, {0, 6, -1}, {1, 7, -1}, {0, 0, -1}};
  for (const auto& c : cases) {
    PutU8(kOwnFrame + 0x12, c.flag);
    PutU8(kOpponentFrame + 0x17, c.attack_class);
    ClearCalls();
    Run(addr::Player_ReactToOpponentFrame);
    const auto starts = CallsTo(addr::Player_SetAnimationFirst);
    ASSERT_EQ(starts.size(), c.animation < 0 ? 0u : 1u) << int(c.flag) << " " << int(c.attack_class);
    if (c.animation >= 0) EXPECT_EQ(uint16_t(starts[0].d[1]), c.animation);
    EXPECT_EQ(arc().A(0), kOpponentFrame);
  }
}

TEST_F(PlayerMatchHelpersTest, Byte280) {
  const auto before = Snapshot();
  Run(addr::Player_SetByte280);
  EXPECT_EQ(U8(kPlayer + 0x280), 3);
  EXPECT_TRUE(before.ChangesOutside({{kPlayer + 0x280, 1}}).empty());
}

// Two records of 131 bytes lie back to back (0x83CD5198 + 0x83 = 0x83CD521B). Byte 130 of each
// keeps its fill, and the 0x55 behind them shows an overrun.
TEST_F(PlayerMatchHelpersTest, MatchStatisticsReset) {
  PutBytes(0x83CD5198u, std::vector<uint8_t>(262, 0x44));
  PutU8(0x83CD5198u + 262, 0x55);
  Run(addr::MatchStats_Reset);
  for (const uint32_t record : {0x83CD5198u, 0x83CD521Bu}) {
    for (uint32_t k = 0; k < 129; ++k) EXPECT_EQ(U8(record + k), 0) << k;
    EXPECT_EQ(U8(record + 129), 3);
    EXPECT_EQ(U8(record + 130), 0x44);
  }
  EXPECT_EQ(U8(0x83CD5198u + 262), 0x55);
}

TEST_F(PlayerMatchHelpersTest, NativeRecordImageOnItsFirstRun) {
  constexpr uint32_t kRecord = 0x40012000u;
  const struct {
    uint8_t index;
    uint16_t word12, image;
  } cases[] = {{0, 1, 0x8B}, {0, 0, 0x8C}, {2, 0, 0x8F}, {3, 1, 0x90}};
  for (const auto& c : cases) {
    // A zero in byte +4 marks the record as not yet run. Without this the second case would keep
    // the first one's image.
    PutU8(kRecord + 4, 0);
    PutU8(kRecord + 2, 0);
    PutU8(kRecord + 0x60, c.index);
    SetW(0x12, c.word12);
    ctx().r3.u64 = kRecord;
    CallGuest(addr::NativeRecord_InitImage);
    EXPECT_EQ(U16(kRecord + 0x1E), c.image) << int(c.index);
    EXPECT_EQ(U8(kRecord + 4), 1);
    EXPECT_EQ(U8(kRecord + 2), 1);
  }
  // Byte +4 is still 1 from the loop, so this call is not a first run.
  PutU16(kRecord + 0x1E, 0x1234);
  ctx().r3.u64 = kRecord;
  CallGuest(addr::NativeRecord_InitImage);
  EXPECT_EQ(U16(kRecord + 0x1E), 0x1234);  // later runs change nothing
}

}  // namespace
