// The ten-row, seven-row and two-side settings pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/menus/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kSettings = 0x83CD5158u;

// Runs the three settings pages with scripted input. The row is dictated by row_, values always
// step right, and the side tests answer only for the side named in side_confirm_ or side_cancel_;
// 9 matches neither side.
class SettingsPagesTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_menus);
    StubAll({addr::HighScore_InitTable, addr::SetupRecord_Init, addr::Menu_ReturnToMainMenu,
             addr::NativeSvc_ResetWindows, addr::NativeSvc_RegisterCallback, addr::ArcadeFloatTable_Get,
             addr::ArcadeText_Draw, addr::ButtonConfig_RunSide, addr::Menu_DrawTwoSidePage});
    Stub(addr::Menu_StepCursor, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = row_; });
    Stub(addr::Menu_StepByteValue, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u64 + 1 == c.r4.u64 ? 0 : c.r3.u64 + 1;  // right, wrapping
    });
    Stub(addr::Menu_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    Stub(addr::Menu_SideConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u64 == side_confirm_; });
    Stub(addr::Menu_SideCancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u64 == side_cancel_; });
  }
  uint64_t row_ = 0, confirm_ = 0, cancel_ = 0, side_confirm_ = 9, side_cancel_ = 9;
};

TEST_F(SettingsPagesTest, TenRowPage) {
  // Each row's byte offset in the settings and its number of values. Starting from the last value,
  // one step right must wrap to 0: row 2 goes from 15 to 0 because its count is 16.
  const uint32_t fields[] = {0x1E, 0x1F, 0x15, 0x27, 0x28, 0x20, 0x29};
  const uint32_t counts[] = {3, 3, 16, 2, 2, 2, 2};
  for (uint64_t row = 0; row < 7; ++row) {
    ClearCalls();
    row_ = row;
    PutU8(kSettings + fields[row], uint8_t(counts[row] - 1));
    Run(addr::Menu_RunTenRowPage);
    EXPECT_EQ(U8(kSettings + fields[row]), 0) << row;
    EXPECT_EQ(CallsTo(addr::Menu_StepByteValue)[0].r4(), counts[row]);
    EXPECT_EQ(CallsTo(addr::Menu_StepByteValue)[0].r5(), 3u);
  }
  confirm_ = 1;
  // Rows 7 and 8 are actions rather than values, so they run on confirm.
  for (const auto& [row, target] : {std::pair{7u, addr::HighScore_InitTable}, std::pair{8u, addr::SetupRecord_Init}}) {
    ClearCalls();
    row_ = row;
    Run(addr::Menu_RunTenRowPage);
    EXPECT_EQ(Count(target), 1u);
  }
  row_ = 9;
  Run(addr::Menu_RunTenRowPage);
  EXPECT_EQ(W(0x08), 3);
  SetW(0x08, 1);
  confirm_ = 0;
  cancel_ = 1;
  // Row 7 would reset the high scores on confirm, which makes it the row to show that cancel does
  // not trigger the action.
  row_ = 7;
  ClearCalls();
  Run(addr::Menu_RunTenRowPage);  // cancel leaves from any row
  EXPECT_EQ(W(0x08), 3);
  EXPECT_EQ(Count(addr::HighScore_InitTable), 0u);
}

TEST_F(SettingsPagesTest, SevenRowPageKeepsTheRecordWhenApplying) {
  PutBytes(kSettings, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  PutU8(kSettings + 0x16, 0x16);
  // Overwrites the first 0x17 bytes, as a reset that wipes the settings would. The page has to
  // save bytes 0 to 15 and byte 0x16 before the call and restore them after, or the player's
  // choices would come back as 0xEE.
  Stub(addr::Arcade_ResetMatchBytes3F7, [this](vela::PPCContext&, uint8_t*) {
    PutBytes(kSettings, std::vector<uint8_t>(0x17, 0xEE));
  });
  row_ = 5;
  confirm_ = 1;
  ctx().r3.u64 = kSettings;
  Run(addr::Menu_RunSevenRowPage);
  EXPECT_EQ(Bytes(kSettings, 16), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(U8(kSettings + 0x16), 0x16);
  // The sixteen bytes also remain in the copy at 0x83C19C14.
  EXPECT_EQ(Bytes(0x83C19C14u, 16), Bytes(kSettings, 16));
  EXPECT_EQ(W(0x0E), 1);
  EXPECT_EQ(Count(addr::NativeSvc_RegisterCallback), 1u);
}

TEST_F(SettingsPagesTest, SevenRowPageDrawsEveryFrame) {
  // The bar has one mark more than the value: 7 gives eight marks, and 0 still gives one.
  PutU8(kSettings + 0x10, 7);
  PutU8(kSettings + 0x17, 1);
  // Even the frame that leaves through cancel draws the full page, 21 texts in all.
  cancel_ = 1;
  ctx().r3.u64 = kSettings;
  Run(addr::Menu_RunSevenRowPage);
  EXPECT_EQ(Count(addr::Menu_ReturnToMainMenu), 1u);
  EXPECT_EQ(Count(addr::ArcadeText_Draw), 1u + 7 + 8 + 5);  // title, labels, eight bar marks, values
  EXPECT_EQ(U8(0x83CA6C9Eu), 1);
  ClearCalls();
  PutU8(kSettings + 0x10, 0);
  cancel_ = 0;
  row_ = 3;
  Run(addr::Menu_RunSevenRowPage);
  EXPECT_EQ(Count(addr::ArcadeText_Draw), 1u + 7 + 1 + 5);
}

TEST_F(SettingsPagesTest, TwoSidePage) {
  PutU8(0x83C19BF8u, 8);
  PutU8(0x83C19BF9u, 3);
  side_confirm_ = 1;  // side 1 confirms, but only side 0 stands on the exit row
  Run(addr::Menu_TwoSideInputStep);
  EXPECT_EQ(ctx().r3.u64, 0u);
  // As nobody leaves, the button setup runs once for each side.
  EXPECT_EQ(Count(addr::ButtonConfig_RunSide), 2u);
  ClearCalls();
  side_confirm_ = 0;
  Run(addr::Menu_TwoSideInputStep);
  EXPECT_EQ(ctx().r3.u64, 1u);
  // Leaving resets both cursors, including that of the side that did not confirm, and skips the
  // button setup.
  EXPECT_EQ(U8(0x83C19BF8u), 0);
  EXPECT_EQ(U8(0x83C19BF9u), 0);
  EXPECT_EQ(Count(addr::ButtonConfig_RunSide), 0u);
  ClearCalls();
  side_confirm_ = 9;
  side_cancel_ = 1;
  PutU8(0x83C19BF9u, 0xFE);
  Run(addr::Menu_RunTwoSidePage);
  EXPECT_EQ(Count(addr::Menu_ReturnToMainMenu), 1u);
  EXPECT_EQ(W(0x12), 0);
  side_cancel_ = 9;
  // Written again because the frame above left the page, which resets the cursors.
  PutU8(0x83C19BF9u, 0xFE);
  Run(addr::Menu_RunTwoSidePage);
  // The cursor byte is widened with its sign, so 0xFE becomes 0xFFFE and not 0x00FE.
  EXPECT_EQ(W(0x16), 0xFFFE);
  // Both frames draw, the one that leaves included.
  EXPECT_EQ(Count(addr::Menu_DrawTwoSidePage), 2u);
}

}  // namespace
