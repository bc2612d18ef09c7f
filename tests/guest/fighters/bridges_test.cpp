// The native bridges, the online random seeding and the high-score table on synthetic guest memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Tests place values in guest memory and registers, call a routine by address, then read back
// memory, results and the recorded stub calls. The stubs read the members below when they run, so
// assigning a member changes an answer without a new stub.
class BridgeTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::Task_EndCurrent, addr::Task_ResetAll, addr::Task_CancelRecord, addr::NativeObj_Dispatch2048,
             addr::ArcadeRandom_Seed});
    Stub(addr::Stub_Return65, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = converted_; });
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (rules_ >> c.r3.u32) & 1; });
    // Counts up from next_, so the value of a draw tells how many draws came before it.
    Stub(addr::ArcadeRandom_NextByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next_++; });
    // With lobby_ false the stub leaves the target word alone, and the routine has to work with
    // what it already held.
    Stub(addr::Lobby_GetSessionWord, [this](vela::PPCContext& c, uint8_t* b) {
      if (lobby_) vela::Store32(b, c.r3.u32, 0x00015EED);
    });
  }
  uint32_t converted_ = 0x41;
  uint64_t rules_ = 0;
  uint32_t next_ = 0;
  bool lobby_ = true;
};

TEST_F(BridgeTest, TheFloatTableAndTheTaskBridges) {
  PutFloat(0x83A28398u, 1.5f);
  ctx().r3.u64 = 2;
  Call(addr::ArcadeFloatTable_Get);
  EXPECT_EQ(ctx().f1.f64, 1.5);
  // 0x3FC00000 is 1.5 in single precision. The value is exact in both widths, so plain equality
  // holds.
  EXPECT_EQ(U32(0x83BEDB0Cu), 0x3FC00000u);

  Call(addr::Task_EndCurrentThunk);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Task_EndCurrent});
  Call(addr::Arcade_RunNativeRoutine);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Task_ResetAll});
  arc().SetDL(0, 0x0000FFFEu);
  Call(addr::Task_StopFromD0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Task_CancelRecord});
  // The low word 0xFFFE reaches r3 sign-extended: -2 becomes 0xFFFFFFFE.
  EXPECT_EQ(Calls()[0].r3(), 0xFFFFFFFEu);
}

TEST_F(BridgeTest, ThePictureRecord) {
  PutU32(0x83BEDB10u, 0x41000000u);
  PutU32(0x83A28370u, 12);
  PutU32(0x83A28380u, 10);
  PutU32(0x83E09D70u, 0x50000000u);
  ctx().r3.u64 = 0x7777;
  // A nonzero r4 must end the routine before it writes or calls anything; the second pass with r4
  // = 0 does the work.
  ctx().r4.u64 = 1;
  const auto before = Snapshot();
  Call(addr::Arcade_SetupPictureRecord);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {});
  ctx().r3.u64 = 0x7777;
  ctx().r4.u64 = 0;
  Call(addr::Arcade_SetupPictureRecord);
  EXPECT_EQ(U32(0x41001344u), 12u);
  EXPECT_EQ(U32(0x41001348u), 10u);
  EXPECT_EQ(U32(0x4100134Cu), 136u);
  EXPECT_EQ(U32(0x41001350u), 0x7777u);
  const auto kinds = CallsTo(addr::NativeObj_Dispatch2048);
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].r3(), 13u);
  EXPECT_EQ(kinds[0].r4(), 0x7777u);
  EXPECT_EQ(kinds[1].r3(), 14u);
  EXPECT_EQ(kinds[1].r4(), 0x50131000u);
  EXPECT_EQ(kinds[1].r5(), 1u);
}

TEST_F(BridgeTest, TheCharacterCellIndex) {
  // The index is (high byte - 0x21) * 94 + (low byte - 0x21): 0x2221 gives 94, and 0x7E7E gives 93
  // * 94 + 93 = 8835. There is no range check, so 0x41 gives -33 * 94 + 32 = -3070.
  const struct {
    uint32_t converted;
    int16_t index;
  } cases[] = {{0x2121, 0}, {0x2221, 94}, {0x7E7E, 8835}, {0x41, -3070}};
  for (const auto& c : cases) {
    converted_ = c.converted;
    ctx().r3.u64 = 0xABCD;
    Call(addr::Text_JisCellIndex);
    EXPECT_EQ(int16_t(ctx().r3.u32), c.index) << c.converted;
    EXPECT_EQ(CallsTo(addr::Stub_Return65)[0].r3(), 0xABCDu);
  }
}

TEST_F(BridgeTest, TheOnlineSeeding) {
  for (uint32_t i = 0; i < 64; ++i) {
    PutU8(0x83A28250u + i, uint8_t(i + 1));
    PutU8(0x83A28290u + i, uint8_t(0x80 + i));
  }
  const struct {
    const char* name;
    int8_t byte_counter;
    int16_t word_counter;
    // The low five bits of the counters' sum: 33 gives 1 and -1 gives 31. One further draw follows
    // and is the one used.
    uint32_t discarded;
    uint8_t stage_enable;
  } cases[] = {{"no counters", 0, 0, 0, 0}, {"a sum of 33", 0, 33, 1, 1}, {"a sum of -1", -1, 0, 31, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    next_ = 5;
    PutBytes(0x83CA0A84u, {uint8_t(c.byte_counter), 0, 0, 0, 0, 0});
    PutU16(0x83C9FF28u, uint16_t(c.word_counter));
    PutU8(kRam + 0x473, c.stage_enable);
    PutU8(kRam + 0x383, 0x42);
    PutU32(0x83C3393Cu, 0x1234ABCDu);
    PutU16(kRam + 0x480, 9);
    Call(addr::Match_SeedRandomOnline);
    const auto seed = CallsTo(addr::ArcadeRandom_Seed);
    ASSERT_EQ(seed.size(), 1u);
    // The low half of the lobby's word 0x00015EED.
    EXPECT_EQ(seed[0].r3(), 0x5EEDu);
    EXPECT_EQ(seed[0].r4(), 0x82004F4Cu);
    EXPECT_EQ(seed[0].r5(), 632u);
    const auto draws = CallsTo(addr::ArcadeRandom_NextByte);
    ASSERT_EQ(draws.size(), c.discarded + 1);
    EXPECT_EQ(draws.back().r4(), 642u);
    // For the sum of 33 the last draw is 5 + 1 = 6, and entry 6 of the first table holds 7, hence
    // pick + 1.
    const uint8_t pick = uint8_t(5 + c.discarded) & 0x3F;
    EXPECT_EQ(U16(kRam + 0x5E20), pick + 1u);
    EXPECT_EQ(U16(kRam + 0x5C20), pick + 1u);
    EXPECT_EQ(U16(0x83BEA670u), 0xABCDu);
    EXPECT_EQ(U16(kRam + 0x480), 0u);
    EXPECT_EQ(U8(kRam + 0x4C9), c.stage_enable);
    // 0x82 is entry 2 of the second table. Read as signed it is -126, plus 29 is -97, stored as
    // 0xFF9F.
    EXPECT_EQ(U16(kRam + 0x4CA), c.stage_enable ? uint16_t(int8_t(0x82) + 29) : 0u);
  }
  lobby_ = false;
  PutU32(0x83C33938u, 0x00000777u);
  Call(addr::Match_SeedRandomOnline);
  EXPECT_EQ(CallsTo(addr::ArcadeRandom_Seed)[0].r3(), 0x777u);
}

TEST_F(BridgeTest, TheHighScoreTable) {
  for (uint32_t i = 0; i < 48; ++i) {
    PutU8(0x83A27EE0u + i, uint8_t(i));
    PutU8(0x83A27F28u + i, uint8_t(0x80 + i));
  }
  for (uint64_t rules : {uint64_t(0), uint64_t(1) << 27}) {
    rules_ = rules;
    Call(addr::HighScore_InitTable);
    // The link points 40 bytes into the block that starts at 0x83C98358.
    EXPECT_EQ(U32(0x83C983A8u + 20), 0x83C98380u);
    EXPECT_EQ(Bytes(0x83C98358u, 48), Bytes(rules ? 0x83A27F28u : 0x83A27EE0u, 48));
    EXPECT_EQ(U32(0x83C98424u), U32(0x83C98358u));
  }
  // A marker no table holds, so a reset that was skipped for rule bit 26 can be told from one that
  // ran.
  PutU32(0x83C98424u, 0x99999999u);
  rules_ = uint64_t(1) << 26;
  Call(addr::HighScore_ResetTop);
  EXPECT_EQ(U32(0x83C98424u), 0x99999999u);
  rules_ = 0;
  Call(addr::HighScore_ResetTop);
  EXPECT_EQ(U32(0x83C98424u), U32(0x83C98358u));
}

}  // namespace
