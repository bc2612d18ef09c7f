// The arcade program's mode steps, its text page and the input word mapping, on synthetic tables with
// the neighbours stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/setup/routines.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// A non-zero byte at kChooseMode8 makes entering pick mode 8 instead of mode 1.
constexpr uint32_t kMode = 0x83CA6D44u, kModeOneWord = 0x83CA6D50u, kChooseMode8 = 0x83CA2973u;
constexpr uint32_t kPage = 0x83A2D7D8u;

// Runs the real mode routines against stubbed neighbours, so a test sees the mode word and the
// order of the outgoing calls. Text drawing has its own stub that keeps the arguments.
class ProgramModeTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_setup);
    StubAll({addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows, addr::NativeSvc_ResetPresentation,
             addr::ArcadeText_SetupOnce, addr::NativeSvc_RunSlotScreen, addr::Task_SetContinuation,
             addr::ArcadeFloatTable_Get, addr::ArcadeData_Initialize});
    // The text address and colour arrive in r7 and r6, the position in f1 and f2, and the scale in
    // f3.
    Stub(addr::ArcadeText_Draw, [this](vela::PPCContext& c, uint8_t*) {
      texts_.push_back({c.r7.u32, c.r6.u32, c.f1.f64, c.f2.f64, c.f3.f64});
    });
  }
  struct Text {
    uint32_t text, colour;
    double x, y, scale;
  };
  std::vector<Text> texts_;
};

TEST_F(ProgramModeTest, EnteringChoosesModeOneWithTheSetUpOrModeEight) {
  PutU16(kModeOneWord, 7);
  // The mode 8 path makes only the two clearing calls and leaves the other word at 7.
  PutU8(kChooseMode8, 1);
  Call(addr::ArcadeMode_Enter);
  EXPECT_EQ(U16(kMode), 8u);
  EXPECT_EQ(U16(kModeOneWord), 7u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows}));
  PutU8(kChooseMode8, 0);
  Call(addr::ArcadeMode_Enter);
  EXPECT_EQ(U16(kMode), 1u);
  EXPECT_EQ(U16(kModeOneWord), 1u);
  // The mode 1 path makes the same two calls first and then adds the presentation reset and text
  // set-up. The list holds four calls, not six, so it covers the latest routine only.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows,
                                             addr::NativeSvc_ResetPresentation, addr::ArcadeText_SetupOnce}));
}

TEST_F(ProgramModeTest, TheModeSteps) {
  const auto before = Snapshot();
  Call(addr::ArcadeMode_Set6);
  EXPECT_EQ(U16(kMode), 6u);
  Call(addr::ArcadeMode_Set7);
  EXPECT_EQ(U16(kMode), 7u);
  Call(addr::ArcadeMode_Advance);
  EXPECT_EQ(U16(kMode), 8u);
  EXPECT_TRUE(Called().empty());
  // Three steps ran since the snapshot, and together they may write only the two bytes of the mode
  // word.
  ExpectOnlyWrote(before, {{kMode, 2}});
  // The mode is a 16-bit word, so advancing from 0xFFFF wraps to 0.
  PutU16(kMode, 0xFFFF);
  Call(addr::ArcadeMode_Advance);
  EXPECT_EQ(U16(kMode), 0u);
  PutU16(kMode, 5);
  Call(addr::ArcadeMode_Restart);
  EXPECT_EQ(U16(kMode), 0u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Task_SetContinuation});
  // Restarting also hands the task the boot routine as its continuation, besides setting mode 0.
  EXPECT_EQ(Calls()[0].r3(), addr::ArcadeBoot_Run);
  Call(addr::ArcadeMode_RunNativeStep);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::NativeSvc_RunSlotScreen});
}

TEST_F(ProgramModeTest, TheTextPageIsDrawnInTableOrder) {
  PutFloat(0x82006844u, 1.5f);
  // Twelve records are written but eleven draws are expected, so the last one would reveal a loop
  // that runs too far. Positions are signed words: record 0 has x -30, and record 3 has x 0 and y
  // -15.
  for (uint32_t i = 0; i < 12; ++i) {
    const uint32_t r = kPage + 12 * i;
    PutU16(r + 0, uint16_t(int16_t(10 * i - 30)));
    PutU16(r + 2, uint16_t(int16_t(-5 * int32_t(i))));
    PutU16(r + 4, uint16_t(0x100 + i));
    PutU16(r + 6, 0xFFFF);
    PutU32(r + 8, 0x50000000u + i);
  }
  Call(addr::ArcadeMode_DrawTextPage);
  ASSERT_EQ(texts_.size(), 11u);
  for (uint32_t i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts_[i].text, 0x50000000u + i);
    EXPECT_EQ(texts_[i].colour, 0x100u + i);
    EXPECT_EQ(texts_[i].x, 10.0 * i - 30.0);
    EXPECT_EQ(texts_[i].y, -5.0 * i);
    EXPECT_EQ(texts_[i].scale, 1.5);
  }
  const auto called = Called();
  EXPECT_EQ(called.front(), addr::ArcadeFloatTable_Get);
  // The float table is fetched before the first draw and again after the last, and the data set-up
  // closes the page.
  EXPECT_EQ(called[called.size() - 2], addr::ArcadeFloatTable_Get);
  EXPECT_EQ(called.back(), addr::ArcadeData_Initialize);
  EXPECT_EQ(Calls().front().r3(), 0u);
}

// Fills three lookup tables: one output word for each of 16 input bits, here in reversed bit
// order, then six button masks from 0x10 to 0x200, and eight output words from 0x100 to 0x8000
// picked by assignment value.
class InputMapTest : public FightTest {
 protected:
  static constexpr uint32_t kWord = kRam + 0x88;
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_setup);
    for (uint32_t i = 0; i < 16; ++i) PutU16(0x83A2D8E0u + 2 * i, uint16_t(1u << (15 - i)));
    for (uint32_t j = 0; j < 6; ++j) PutU16(0x83A2D910u + 2 * j, uint16_t(0x10u << j));
    for (uint32_t v = 0; v < 8; ++v) PutU16(0x83A2D900u + 2 * v, uint16_t(0x100u << v));
  }
  void Map(uint32_t mask) {
    ctx().r3.u64 = kWord;
    ctx().r4.u64 = mask;
    Call(addr::Input_MapButtonBits);
  }
  void Side(uint32_t mask, uint32_t side) {
    ctx().r3.u64 = kWord;
    ctx().r4.u64 = mask;
    ctx().r5.u64 = side;
    Call(addr::Input_MapSideButtons);
  }
};

// The result replaces the old word, so a mask of 0 clears 0x1234. In 0x10003, bits 0 and 1 give
// 0x8000 and 0x4000, and bit 16 has no table entry and is ignored.
TEST_F(InputMapTest, TheBitTableTranslatesEachSetBit) {
  PutU16(kWord, 0x1234);
  Map(0);
  EXPECT_EQ(U16(kWord), 0u);
  Map(0x10003);
  EXPECT_EQ(U16(kWord), 0xC000u);
  // An entry may hold several bits, and the entries are merged with OR: bit 4 gives 0xC001, and
  // bit 0 adds 0x8000, which is already set.
  PutU16(0x83A2D8E0u + 2 * 4, 0xC001);
  Map(0x0011);
  EXPECT_EQ(U16(kWord), 0xC001u | 0x8000u);
}

// The low four bits of the word survive and the rest is rebuilt. For side 0, button 0x10 has value
// 0 and gives 0x100, and 0x40 has value 2 and gives 0x400.
TEST_F(InputMapTest, TheAssignmentReplacesTheAttackBits) {
  PutBytes(0x83CD5158u, {0, 1, 2, 3, 4, 5, 0, 0, 7, 7, 6, 6, 5, 5});
  PutU16(kWord, 0xFFF5);
  Side(0, 0);
  EXPECT_EQ(U16(kWord), 0x0005u);
  PutU16(kWord, 0xFFF5);
  Side(0x10 | 0x40, 0);
  EXPECT_EQ(U16(kWord), 0x0005u | 0x100u | 0x400u);
  // Side 2 reads the record eight bytes on; two buttons on one value set the same bits.
  PutU16(kWord, 0x0003);
  // Both buttons have value 7, hence the single bit 0x8000. Mask bit 0x8 is outside the six
  // buttons and adds nothing.
  Side(0x10 | 0x20 | 0x8, 1);
  EXPECT_EQ(U16(kWord), 0x0003u | 0x8000u);
}

// A non-zero byte at 0x83CA6D66 switches to the second set of records. Side 1 starts at byte 10,
// where values 2 to 7 give 0x400 to 0x8000. Side 0 has value 1 throughout, so all six buttons fall
// on 0x200.
TEST_F(InputMapTest, TheAlternativeAssignmentIsTenBytesPerSide) {
  PutU8(0x83CA6D66u, 1);
  PutBytes(0x83CA6D2Cu, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 2, 3, 4, 5, 6, 7});
  PutU16(kWord, 0);
  Side(0x3F0, 1);
  EXPECT_EQ(U16(kWord), 0x400u | 0x800u | 0x1000u | 0x2000u | 0x4000u | 0x8000u);
  Side(0x3F0, 0);
  EXPECT_EQ(U16(kWord), 0x200u);
}

}  // namespace
