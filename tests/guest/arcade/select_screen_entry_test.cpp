// The character select screen's entry, its roster cells and the select stage's sub-state dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select/routines.h"
#include "guest/tu023/fight/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Checks the entry to the select screen, the drawing of its roster cells and the choice of a
// sub-state handler. The entry runs with its callees stubbed, so the tests look at the defaults it
// writes, the arguments it passes on and what the settings, the demonstration flag and the game
// mode change. Roster drawing is stubbed there too and put back only for its own test, which
// inspects the copied bytes.
constexpr uint32_t kGameMode = 0x83CA294Fu, kSettings = 0x83CA6C74u;
constexpr uint32_t kVideo = 0x40900000u, kGraphics = 0x40910000u, kCells = 0x40920000u;

class ScreenEntryTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select);
    StubAll({addr::LobbyScreen_UpdatePlayerGauges, addr::NativeObj_Reset, addr::NetSync_Begin,
             addr::ObjSystem_RebuildLists, addr::SoundCmd_SendFF00, addr::FighterArt_ApplyState, addr::Match_SumWord49A,
             addr::VideoRam_WriteCells, addr::Fight_ApplyGlobal49A, addr::BackgroundPlanes_Update21,
             addr::SoundCmd_PlayVoice5000, addr::TaskQueue_Push, addr::Stage_SpawnObjectsFromList,
             addr::Arcade_CheckAttackButtons, addr::Select_DrawRosterCells});
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = online_running_; });
  }
  uint64_t online_running_ = 0;
};

TEST_F(ScreenEntryTest, EntryResetsTheSelect) {
  PutU8(0x83CD6288u, 3);
  PutU8(0x83CD6289u, 4);
  PutU8(kSettings, 1);
  SetB(0x5C61, 2);
  SetB(0x700 + 0x3AC, 9);
  SetB(0xB00 + 0xA3, 2);
  Run(addr::Select_EnterScreen);
  EXPECT_EQ(B(0x5C61), 4);
  EXPECT_EQ(B(0x3A8), 1);
  EXPECT_EQ(B(0x5C6C), 30);
  EXPECT_EQ(B(0x5C65), 15);
  EXPECT_EQ(B(0x5C64), 60);
  EXPECT_EQ(B(0x700 + 0x3AC), 0);
  EXPECT_EQ(B(0xB00 + 0xA3), 0xFF);
  EXPECT_EQ(W(0x4E), 0x06C1);
  EXPECT_EQ(W(0x49A), 0x0010);
  EXPECT_EQ(W(0x100C), 0x0010);
  EXPECT_EQ(U32(0x83A21374u), 0xFFFFFFFFu);
  EXPECT_EQ(U8(0x83CA290Eu), 1);
  EXPECT_EQ(U8(0x83C133BCu), 3);
  EXPECT_EQ(U8(0x83C133BDu), 4);
  EXPECT_EQ(U16(0x83C133B4u), 300);
  EXPECT_EQ(U8(0x83C133ADu), 1);
  EXPECT_EQ(U16(0x83C19DE0u), 0xA000);
  EXPECT_EQ(CallsTo(addr::FighterArt_ApplyState)[0].r3(), 1u);
  EXPECT_EQ(W(0x498), 0x0049);
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, 0x1C28u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0x34u);
  // Game mode 3 is not set here, so the entry must not even ask whether an online match runs.
  EXPECT_EQ(Count(addr::NetMatch_IsRunning), 0u);
}

TEST_F(ScreenEntryTest, VoiceTaskAndSpawnListBySetting) {
  // Byte 6 of the settings picks the voice, and byte 0 picks both the task and the list: the first
  // two rows differ only in the lobby byte and share voice 0xD3.
  const struct {
    uint8_t lobby, limits;
    uint16_t voice, task, list;
  } cases[] = {{0, 1, 0xD3, 0x1C16, 0x0001}, {1, 1, 0xD3, 0x1C28, 0x0049}, {0, 0, 0x34, 0x1C16, 0x0001}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kSettings, c.lobby);
    PutU8(kSettings + 6, c.limits);
    Run(addr::Select_EnterScreen);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, c.voice);
    EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, c.task);
    EXPECT_EQ(W(0x498), c.list);
  }
}

TEST_F(ScreenEntryTest, DemonstrationAndOnlineEntries) {
  PutU8(kSettings, 1);
  // The reset test expects 1 at 0x83CA290E with the same lobby setting; the demonstration flag
  // makes it 0.
  SetB(0x398, 1);
  Run(addr::Select_EnterScreen);
  EXPECT_EQ(U8(0x83CA290Eu), 0);
  SetB(0x398, 0);
  PutU8(kGameMode, 3);
  // In mode 3 this byte and its copy at 0x83C133BC both end at 0, whereas the reset test sees the
  // 3 copied across.
  PutU8(0x83CD6288u, 3);
  PutU8(0x83C133D4u, 1);
  PutU32(0x83E09CD0u, 0x12345678u);
  // Arrives at 0xBC with its low byte cleared, 0x9ABCDEF0 becoming 0x9ABCDE00, while the word
  // above goes to 0x320 whole.
  PutU32(0x83E09CC8u, 0x9ABCDEF0u);
  Run(addr::Select_EnterScreen);
  EXPECT_EQ(U8(0x83CD6288u), 0);
  EXPECT_EQ(U8(0x83C133BCu), 0);
  EXPECT_EQ(U8(0x83C133D4u), 0);
  EXPECT_EQ(Count(addr::NetSync_Begin), 1u);
  EXPECT_EQ(U32(kRam + 0x320), 0x12345678u);
  EXPECT_EQ(U32(kRam + 0xBC), 0x9ABCDE00u);
  EXPECT_EQ(B(0x3F0), 1);
  // While the online match already runs, the online set-up is skipped.
  ClearCalls();
  online_running_ = 1;
  // Set again because the run above cleared it; a 1 that survives shows the online set-up did not
  // run.
  PutU8(0x83C133D4u, 1);
  Run(addr::Select_EnterScreen);
  EXPECT_EQ(U8(0x83C133D4u), 1);
  EXPECT_EQ(Count(addr::NetSync_Begin), 0u);
}

// The Title Update's entry at its own place keeps no confirm latches: its online set-up starts the net sync
// and leaves the bytes where the release latches would move alone.
TEST_F(ScreenEntryTest, TheTitleUpdatesEntryClearsNoLatches) {
  constexpr uint32_t kEntryB = 0x822461E8u, kNetRunningB = 0x8241D2E0u, kNetSyncStartB = 0x8241E618u;
  constexpr uint32_t kGameModeB = 0x83CA2E67u, kLatchPlaceB = 0x83C13454u;
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  Install(kEntryB, &guest::tu023::CharSelect_Setup);
  ASSERT_EQ(guest::GA(0x83C133D4u), kLatchPlaceB);
  Stub(kNetRunningB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(kNetSyncStartB);
  arc().SetA(5, kRam);
  PutU8(kGameModeB, 3);
  // Two different marks, neither 0 nor 1, so clearing or setting either byte would show.
  PutU8(kLatchPlaceB, 0x5A);
  PutU8(kLatchPlaceB + 1, 0xA5);
  ClearCalls();
  ctx().r1.u64 = kStackTop;
  CallGuest(kEntryB);
  EXPECT_EQ(CallsTo(kNetSyncStartB).size(), 1u);
  EXPECT_EQ(Count(addr::NetSync_Begin), 0u) << "nothing at the image A place";
  EXPECT_EQ(B(0x3F0), 1);
  EXPECT_EQ(U8(kLatchPlaceB), 0x5Au);
  EXPECT_EQ(U8(kLatchPlaceB + 1), 0xA5u);
}

TEST_F(ScreenEntryTest, RosterCells) {
  // SetUp stubbed Select_DrawRosterCells; installing the table again puts the real routine back
  // for this test.
  InstallTable(guest::routine_lists::arcade_select);
  int cell = 0;
  // Gives each cell number in D0 its own 4-byte slot, so cell 3 can be read at kCells + 12, and
  // counts the cells drawn.
  Stub(addr::VideoRam_CellAddressB, [&](vela::PPCContext&, uint8_t*) {
    arc().SetA(0, kCells + 4 * uint32_t(arc().DW(0)));
    ++cell;
  });
  PutU32(0x83E09CE8u, kVideo | 0x33);
  PutU32(0x83B3EF4Cu, kGraphics);
  std::vector<uint8_t> graphics(18 * 32);
  for (size_t i = 0; i < graphics.size(); ++i) graphics[i] = uint8_t(i);
  PutBytes(kGraphics, graphics);
  for (uint32_t n = 0; n < 18; ++n) {
    PutWords(0x83A2D060u + 8 * n, {n << 16, 0x1122u << 16 | 0x3344u});
    PutWords(0x83A2D0E0u + 8 * n, {n << 16, 0x5566u << 16 | 0x7788u});
  }
  for (const uint8_t lobby : {0, 1}) {
    SCOPED_TRACE(int(lobby));
    cell = 0;
    PutU8(kSettings, lobby);
    // The 4 spare bytes past 18 cells stay 0xEE, so the check just after the last cell works for
    // both counts, 16 without the lobby setting and 18 with it.
    PutBytes(kVideo + 0xD00, std::vector<uint8_t>(18 * 32 + 4, 0xEE));
    Run(addr::Select_DrawRosterCells);
    const int cells = lobby ? 18 : 16;
    EXPECT_EQ(cell, cells);
    EXPECT_EQ(Bytes(kVideo + 0xD00, 32u * cells), std::vector<uint8_t>(graphics.begin(), graphics.begin() + 32 * cells));
    EXPECT_EQ(U8(kVideo + 0xD00 + 32 * cells), 0xEE);
    EXPECT_EQ(U16(kCells + 4 * 3), lobby ? 0x8877 : 0x4433);  // the fourth word first, byte-swapped
    EXPECT_EQ(U16(kCells + 4 * 3 + 2), lobby ? 0x6655 : 0x2211);
  }
}

TEST_F(ScreenEntryTest, SubStateDispatch) {
  // Sub-states count in twos: 2 picks the second 4-byte entry. The attack buttons are checked
  // before the handler runs.
  PutWords(0x83A2D524u, {0, 0x82680000u});
  Stub(0x82680000u);
  SetW(0x0C, 2);
  Run(addr::Select_DispatchSubState);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_CheckAttackButtons, 0x82680000u}));
}

}  // namespace
