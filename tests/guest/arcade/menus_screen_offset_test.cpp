// The screen offset page.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/menus/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// The page's record, then two buffers that SetUp publishes through the layer pointers, so the
// drawn pattern can be read back at known addresses.
constexpr uint32_t kRecord = 0x83CD5158u, kLayer = 0x41600000u, kWords = 0x41610000u;

// Runs the page one frame at a time. Word 0x0E picks the step: 0 draws the pattern, 1 is the menu
// and 2 adjusts the offsets, so tests enter a step by setting it.
class ScreenOffsetTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_menus);
    StubAll({addr::Arcade_ClearVideoRam, addr::MenuBackdrop_Reset, addr::Menu_ReturnToMainMenu, addr::SoundCmd_Send68,
             addr::NativeSvc_ResetWindows, addr::NativeSvc_RegisterCallback, addr::FighterPresentation_Setup,
             addr::ArcadeFloatTable_Get, addr::ArcadeText_Draw});
    // Records the format string's address and the number, which is enough to tell how the sign is
    // handled without building any text.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) { formats_.push_back({c.r4.u32, c.r5.u32}); });
    // Returns the row outright, not a step from the current one.
    Stub(addr::Menu_StepCursor, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = row_; });
    Stub(addr::Menu_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    PutU32(0x83E09E80u, kLayer);
    PutU32(0x83E09E98u, kWords);
  }
  void Frame() {
    ctx().r3.u64 = kRecord;
    Run(addr::Menu_RunScreenOffsetPage);
  }
  // The offsets are signed bytes; read unsigned, -4 would appear as 252.
  int8_t H() const { return int8_t(U8(kRecord + 0x19)); }
  int8_t V() const { return int8_t(U8(kRecord + 0x1A)); }
  uint64_t row_ = 0, confirm_ = 0, cancel_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> formats_;
};

TEST_F(ScreenOffsetTest, FirstFrameDrawsThePattern) {
  Frame();
  EXPECT_EQ(W(0x0E), 1);
  EXPECT_EQ(W(0x36), 3);
  EXPECT_EQ(U32(kLayer), 0x07010004u);
  EXPECT_EQ(U32(kLayer + 14 * 256 + 4 * 23), 0x07010004u);
  // Cells are 4 bytes and rows 256, so 0x204 is row 2, column 1. This cell is row 13, column 22,
  // one in from the outer cell checked above at row 14, column 23, and has a different tile value.
  EXPECT_EQ(U32(kLayer + 0x204 + 11 * 256 + 4 * 21), 0x07010005u);
  EXPECT_EQ(U16(kWords + 0x82), 0xFC00);
  EXPECT_EQ(Count(addr::FighterPresentation_Setup), 1u);
}

TEST_F(ScreenOffsetTest, AdjustingClampsAndSounds) {
  SetW(0x0E, 2);
  const struct {
    uint32_t directions;
    int8_t h0, v0, h, v;
  } cases[] = {{1, 15, 0, 15, 0}, {3, 4, 0, 4, 0}, {2, -15, 0, -15, 0}, {8, 0, -3, 0, -4}, {4, 0, 3, 0, 4}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(0x83C13428u, c.directions);
    PutU8(kRecord + 0x19, uint8_t(c.h0));
    PutU8(kRecord + 0x1A, uint8_t(c.v0));
    Frame();
    EXPECT_EQ(H(), c.h);
    EXPECT_EQ(V(), c.v);
    EXPECT_EQ(Count(addr::SoundCmd_Send68), 1u);
    // The new offset is passed on in the same frame, sign-extended, so -15 must arrive as -15.
    EXPECT_EQ(int32_t(CallsTo(addr::FighterPresentation_Setup)[0].r3()), c.h);
  }
  cancel_ = 1;
  Frame();
  EXPECT_EQ(W(0x0E), 1);
}

TEST_F(ScreenOffsetTest, MenuRowsAndTheNumbers) {
  SetW(0x0E, 1);
  PutU8(kRecord + 0x19, uint8_t(-7));
  PutU8(kRecord + 0x1A, 5);
  Frame();
  ASSERT_EQ(formats_.size(), 2u);
  // A negative offset is printed as its size, 7, with a different format string from the one used
  // for 5.
  EXPECT_EQ(formats_[0], (std::pair<uint32_t, uint32_t>{0x82006DECu, 7}));
  EXPECT_EQ(formats_[1], (std::pair<uint32_t, uint32_t>{0x82006DE4u, 5}));
  confirm_ = 1;
  row_ = 1;
  // Row 1 zeroes both offsets and stays in the menu, whereas row 0 moves on to adjusting.
  Frame();
  EXPECT_EQ(H(), 0);
  EXPECT_EQ(V(), 0);
  EXPECT_EQ(W(0x0E), 1);
  row_ = 0;
  SetW(0x10, 9);
  Frame();
  EXPECT_EQ(W(0x0E), 2);
  EXPECT_EQ(W(0x10), 0);
  SetW(0x0E, 1);
  row_ = 2;
  Frame();
  EXPECT_EQ(Count(addr::Menu_ReturnToMainMenu), 1u);
}

}  // namespace
