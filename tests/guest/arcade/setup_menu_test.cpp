// The set-up menu screen: its entry, its dispatchers, the online mode step, the cancel check and the
// cursor sprite, on a synthetic work RAM and synthetic tables with the neighbours stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/setup/routines.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// kStates has twelve 4-byte entries and ends exactly where kSubStates begins, which the dispatcher
// test relies on.
constexpr uint32_t kSkip = 0x83CD5184u, kStates = 0x83A2DE64u, kSubStates = 0x83A2DE94u;
constexpr uint32_t kSpritePtr = 0x83C19C24u, kGrid = 0x41000000u;
constexpr uint32_t kStateRoutine = 0x82259000u;  // a routine the tables name, stubbed

// Runs the real set-up menu routines on work RAM, where +0x08 is the state word and +0x0C the
// sub-state word that the dispatchers use as indices. Drawing, tasks and native services are stubs
// whose calls are recorded.
class SetupMenuTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_setup);
    StubAll({addr::ObjSystem_Reset, addr::Arcade_ClearVideoRam, addr::Menu_ResetScrollPlanes,
             addr::NativeSvc_SetupGridTables, addr::Menu_DrawMaskCells, addr::Task_Request,
             addr::NativeSvc_CallTranslated, addr::NativeSvc_ResetWindows, addr::NativeSvc_RegisterCallback,
             addr::Menu_StartDisplayTask, addr::FighterArt_ApplyState, addr::Fight_ApplyGlobal49A,
             addr::BackgroundPlanes_Update21, addr::Match_SumWord49A});
    // The answer is read at call time, so a test can press and release cancel between calls.
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    // The sprite list is written through this pointer and begins 0x200 bytes into the grid.
    PutU32(0x83E09CC4u, kGrid);
  }
  uint32_t cancel_ = 0;
};

// Entering clears three 32-bit words, +0x0C to +0x14, and must stop before +0x18. The order of the
// calls is fixed too, with the task request last, after the frame is drawn.
TEST_F(SetupMenuTest, EnteringGoesToStateOneAndDrawsTheFrame) {
  PutU32(kRam + 0x0C, 0x11111111u);
  PutU32(kRam + 0x10, 0x22222222u);
  PutU32(kRam + 0x14, 0x33333333u);
  PutU32(kRam + 0x18, 0x44444444u);
  Call(addr::SetupMenu_Enter);
  EXPECT_EQ(U16(kRam + 0x08), 1u);
  EXPECT_EQ(U32(kRam + 0x0C), 0u);
  EXPECT_EQ(U32(kRam + 0x10), 0u);
  EXPECT_EQ(U32(kRam + 0x14), 0u);
  EXPECT_EQ(U32(kRam + 0x18), 0x44444444u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::ObjSystem_Reset, addr::Arcade_ClearVideoRam,
                                             addr::Menu_ResetScrollPlanes, addr::NativeSvc_SetupGridTables,
                                             addr::Menu_DrawMaskCells, addr::Task_Request}));
  EXPECT_EQ(Calls().back().d[0] & 0xFFFF, 2u);
  EXPECT_EQ(Calls().back().d[1] & 0xFFFF, 3u);
}

// With -1 stored, the menu goes straight to state 2 and does not draw the mask cells; the other
// steps stay in the same order.
TEST_F(SetupMenuTest, AStoredMinusOneSkipsStateOne) {
  PutU32(kSkip, 0xFFFFFFFFu);
  PutU32(kRam + 0x10, 5);
  Call(addr::SetupMenu_Enter);
  EXPECT_EQ(U16(kRam + 0x08), 2u);
  EXPECT_EQ(U32(kRam + 0x10), 0u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::ObjSystem_Reset, addr::Arcade_ClearVideoRam,
                                             addr::Menu_ResetScrollPlanes, addr::NativeSvc_SetupGridTables,
                                             addr::Task_Request}));
}

// Both dispatchers call the table entry at four times their index word. The sub-state dispatcher
// also passes an address to its routine in r3.
TEST_F(SetupMenuTest, TheDispatchersIndexTheirTables) {
  Stub(kStateRoutine);
  PutU32(kStates + 4 * 3, kStateRoutine);
  PutU16(kRam + 0x08, 3);
  Call(addr::SetupMenu_Run);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kStateRoutine});
  PutU32(kSubStates + 4 * 5, kStateRoutine);
  PutU16(kRam + 0x0C, 5);
  Call(addr::SetupMenu_RunSubState);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kStateRoutine});
  EXPECT_EQ(Calls()[0].r3(), 0x83CD5158u);
  // A state past the table's twelve takes the next table's word (here the sub-state table's first entry).
  PutU16(kRam + 0x08, 12);
  // Entry 12 is at 0x83A2DE64 + 48 = 0x83A2DE94, the first sub-state entry. The state is not
  // checked against the table's length, so a value of 12 calls whatever that word names.
  PutU32(kStates + 4 * 12, kStateRoutine);
  Call(addr::SetupMenu_Run);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kStateRoutine});
}

// Checks the stored results first, then the calls in order. The state goes from 4 to 5 and the
// sub-state back to 0.
TEST_F(SetupMenuTest, TheOnlineModeStep) {
  PutU16(kRam + 0x08, 4);
  PutU16(kRam + 0x0C, 9);
  // Three different values, so that the callback's three float arguments cannot be swapped
  // unnoticed.
  PutFloat(0x82004B10u, 1.0f);
  PutFloat(0x82000AD4u, 2.0f);
  PutFloat(0x82004A5Cu, 3.0f);
  PutU8(0x83C19BFFu, 7);
  Call(addr::SetupMenu_StartOnlineMode);
  EXPECT_EQ(U8(0x83C19BFEu), 0xFFu);
  EXPECT_EQ(U8(0x83C19BFFu), 0u);
  EXPECT_EQ(U8(0x83CA294Fu), 3u);
  EXPECT_EQ(U16(kRam + 0x08), 5u);
  EXPECT_EQ(U16(kRam + 0x0C), 0u);
  EXPECT_EQ(U16(kRam + 0x0E), 1u);
  EXPECT_EQ(U16(kRam + 0x4E), 0x12CFu);  // the backdrop reset ran
  const auto called = Called();
  // Stops the test before the fixed indices below could read past the end of a shorter list. Calls
  // between the display task and the final request are left unchecked.
  ASSERT_GE(called.size(), 6u);
  EXPECT_EQ(called[0], addr::NativeSvc_CallTranslated);
  EXPECT_EQ(called[1], addr::Arcade_ClearVideoRam);
  EXPECT_EQ(called[2], addr::NativeSvc_ResetWindows);
  EXPECT_EQ(called[3], addr::NativeSvc_RegisterCallback);
  EXPECT_EQ(Calls()[3].f[0], 1.0);
  EXPECT_EQ(Calls()[3].f[1], 2.0);
  EXPECT_EQ(Calls()[3].f[2], 3.0);
  EXPECT_EQ(called[4], addr::Menu_StartDisplayTask);
  EXPECT_EQ(Calls()[4].r3(), 3u);
  EXPECT_EQ(called.back(), addr::Task_Request);
}

TEST_F(SetupMenuTest, CancelWaitsForTheScreenEffect) {
  cancel_ = 1;
  // While +0x680 is non-zero the button is not even polled, so a press during the effect has no
  // result.
  PutU16(kRam + 0x680, 1);
  PutU16(kRam + 0x08, 2);
  Call(addr::SetupMenu_CheckCancel);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U16(kRam + 0x08), 2u);
  PutU16(kRam + 0x680, 0);
  cancel_ = 0;
  Call(addr::SetupMenu_CheckCancel);
  EXPECT_EQ(U16(kRam + 0x08), 2u);
  // Now the button is polled, with 1 as its argument, but without a press the state stays at 2.
  EXPECT_EQ(Calls()[0].r3(), 1u);
  cancel_ = 1;
  PutU32(kRam + 0x10, 9);
  Call(addr::SetupMenu_CheckCancel);
  EXPECT_EQ(U16(kRam + 0x08), 3u);
  EXPECT_EQ(U32(kRam + 0x10), 0u);
  EXPECT_EQ(U8(0x83CA6C9Bu), 1u);
}

// Makes four draw calls with different states and sub-states and expects just two sprites, so the
// list also shows which calls add nothing.
TEST_F(SetupMenuTest, TheCursorSpriteByList) {
  PutWords(0x83A2DF00u, {0x00200030u, 0x00400050u});  // first list 0x20, 0x30; second 0x40, 0x50
  Call(addr::SpriteList_Begin);
  EXPECT_EQ(U32(kSpritePtr), kGrid + 0x200);
  PutU16(kRam + 0x08, 2);
  PutU16(kRam + 0x0E, 1);
  PutU16(kRam + 0x12, 1);
  Call(addr::SetupMenu_DrawCursor);
  PutU16(kRam + 0x0C, 2);
  Call(addr::SetupMenu_DrawCursor);
  PutU16(kRam + 0x0C, 3);
  Call(addr::SetupMenu_DrawCursor);
  PutU16(kRam + 0x0C, 0);
  PutU16(kRam + 0x08, 1);
  Call(addr::SetupMenu_DrawCursor);
  Call(addr::SpriteList_Terminate);
  const uint16_t expected[] = {80 | 0xE000, 0x40 | 0x6000, 0x0446, 0x110C, 136 | 0xE000, 0x60 | 0x6000,
                               0x0446,      0x110C,        0x8000, 0x8000};
  // Two sprites of four words and two closing 0x8000 words make ten words, so the pointer ends 20
  // bytes past the list's start.
  EXPECT_EQ(U32(kSpritePtr), kGrid + 0x200 + 2 * 10);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U16(kGrid + 0x200 + 2 * i), expected[i]) << i;
  EXPECT_TRUE(Called().empty());
}

}  // namespace
