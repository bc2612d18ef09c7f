// The colour-record loader, the grid text entries, the select-art slot index, the palette block load and
// the animated cell blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select/routines.h"
#include "guest/arcade/services/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Feeds the palette, text and cell-block routines with small tables built at scratch guest
// addresses and checks which record they pick. The routines reach the tables through pointers held
// in guest memory, so a test writes the pointers, the tables and the selecting registers or cells
// before it runs one. The copy and grid routines are stubs, and the registers they were called
// with show the choice. The cell-block fixture builds on the palette one and adds an object with a
// frame list.
constexpr uint32_t kData = 0x40400000u;

class PaletteTextTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select);
    InstallTable(guest::routine_lists::arcade_services);
    StubAll({addr::VideoRam_FillBlock, addr::Arcade_CopySwappedBlock, addr::Arcade_CopySwappedWords,
             addr::Grid_WriteTextRecord, addr::Grid_UpdateCells, addr::Grid_UpdateCellsB, addr::BgAnim_SpawnEffect31,
             addr::BgAnim_ReloadTimer, addr::BgAnim_DrawFinalBlock});
    Stub(addr::VideoRam_CellAddress, [this](vela::PPCContext&, uint8_t*) { arc().SetA(0, 0x40500000u); });
  }
};

TEST_F(PaletteTextTest, ColourRecordsFromTheSetTablesOrTheSingleRecord) {
  // Set tables: entry 1 of the table at kData leads to the record at kData + 0x20.
  PutU32(0x83B3EEBCu, kData);
  PutU32(0x83B3EEC0u, kData + 0x100);
  // Entry numbers start at 1: entry 1 reads the first word, and 0x20 is an offset from the table's
  // own start.
  PutWords(kData, {0x00000020u});
  // A record opens with three halfwords, here 3, 4 and 5, which go to D3, D4 and D2; the data to
  // copy starts 6 bytes in.
  PutWords(kData + 0x20, {0x00030004u, 0x00050000u});
  PutWords(kData + 0x100, {0x00000040u});
  PutWords(kData + 0x140, {0x000A000Bu, 0x000C0000u});
  PutU32(0x83B3EEC4u, kData + 0x200);
  PutU32(0x83B3EEC8u, kData + 0x300);
  PutWords(kData + 0x200, {0x00110012u, 0x00130000u});
  PutWords(kData + 0x300, {0x00210022u, 0x00230000u});
  // D1 chooses between the two pointers of a pair, 1 for the first. Sets 0 and 9 go through the
  // tables, while 10 and 0x80 use the single record and the other copier, so 0x80 is not compared
  // as -128.
  const struct {
    uint8_t d1, set, entry;
    uint32_t copier, record;
    uint16_t d3, d4, d2;
  } cases[] = {
      {1, 9, 1, addr::Arcade_CopySwappedBlock, kData + 0x20, 3, 4, 5},
      {0, 0, 1, addr::Arcade_CopySwappedBlock, kData + 0x140, 10, 11, 12},
      {1, 10, 1, addr::Arcade_CopySwappedWords, kData + 0x200, 0x11, 0x12, 0x13},
      {0, 0x80, 1, addr::Arcade_CopySwappedWords, kData + 0x300, 0x21, 0x22, 0x23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.set));
    ClearCalls();
    arc().SetDB(1, c.d1);
    arc().SetDB(2, c.set);
    arc().SetDB(3, c.entry);
    Run(addr::Palette_LoadRecord);
    // The set number is stored sign-extended, so 0x80 becomes 0xFF80.
    EXPECT_EQ(U16(0x83C1338Cu), uint16_t(int16_t(int8_t(c.set))));
    ASSERT_EQ(Count(addr::VideoRam_FillBlock), 1u);
    EXPECT_EQ(CallsTo(addr::VideoRam_FillBlock)[0].d[3] & 0xFFFF, c.entry);
    ASSERT_EQ(Count(c.copier), 1u);
    const auto copy = CallsTo(c.copier)[0];
    EXPECT_EQ(copy.a[1], c.record + 6);
    EXPECT_EQ(copy.d[3] & 0xFFFF, c.d3);
    EXPECT_EQ(copy.d[4] & 0xFFFF, c.d4);
    EXPECT_EQ(copy.d[2] & 0xFFFF, c.d2);
  }
}

TEST_F(PaletteTextTest, TextEntries) {
  PutU32(0x83B3EE1Cu, kData);
  PutU32(0x83B3EE20u, kData + 0x1000);
  PutU32(0x83B3EE24u, kData + 0x2000);
  // Records are 16 bytes, so entry 2 lies at 0x20. The entry is a signed byte: 0xFF is -1 and
  // reaches the record before the table.
  const struct {
    uint16_t selector;
    uint8_t entry;
    uint32_t record;
  } cases[] = {{0, 0, kData}, {0, 1, kData + 16}, {1, 2, kData + 0x1020}, {0, 0xFF, kData - 16}};
  for (const auto& c : cases) {
    ClearCalls();
    SetW(0x380, c.selector);
    arc().SetDB(3, c.entry);
    Run(addr::Grid_WriteIndexedText);
    EXPECT_EQ(CallsTo(addr::Grid_WriteTextRecord)[0].a[1], c.record);
  }
  ClearCalls();
  Run(addr::Grid_WriteFixedText);
  EXPECT_EQ(CallsTo(addr::Grid_WriteTextRecord)[0].a[1], kData + 0x2000);
}

TEST_F(PaletteTextTest, ArtSlotIndex) {
  // The byte index is twice the slot plus 3 and the halfword index is the slot plus 1: slot 1
  // reads byte 5 and halfword 2, while the cleared slot, -1, reads byte 1 and halfword 0. Both
  // results come back sign-extended to 64 bits.
  PutBytes(0x83A2CD48u, {0x10, 0x81, 0x12, 0x13, 0x14, 0xF5});
  PutWords(0x83A2CD58u, {0x8001A002u, 0x00030004u});
  PutU16(0x83C13340u, 1);
  Run(addr::Select_ArtSlotByte);
  EXPECT_EQ(ctx().r3.u64, 0xFFFFFFFFFFFFFFF5ull);
  Run(addr::Select_ArtSlotWord);
  EXPECT_EQ(ctx().r3.u64, 0x0003u);
  Run(addr::Select_ClearArtSlot);
  EXPECT_EQ(U16(0x83C13340u), 0xFFFF);
  Run(addr::Select_ArtSlotByte);
  EXPECT_EQ(ctx().r3.u64, 0xFFFFFFFFFFFFFF81ull);
  Run(addr::Select_ArtSlotWord);
  EXPECT_EQ(ctx().r3.u64, 0xFFFFFFFFFFFF8001ull);
}

TEST_F(PaletteTextTest, PaletteBlockKeepsBitFifteenOfTheScreen) {
  constexpr uint32_t kVideo = 0x40600000u, kSets = 0x40610000u, kFixed = 0x40620000u;
  // The low byte 0x5A must be dropped from the pointer, because the block is expected at kVideo +
  // 0x20.
  PutU32(0x83E09CE8u, kVideo | 0x5A);
  PutU32(0x83B3D3BCu, kSets);
  PutU32(0x83B3D43Cu, kFixed);
  // A set takes 128 bytes and a variant 1280, so set 2 with variant 1 starts at 256 + 1280. Sets
  // 10 and 0xFF read the fixed block, and variant 3 does not move it.
  const struct {
    uint8_t set, variant;
    uint32_t source;
  } cases[] = {{9, 0, kSets + 1152}, {2, 1, kSets + 256 + 1280}, {10, 3, kFixed}, {0xFF, 0, kFixed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.set));
    // The top bit of each word is set only on the screen and the other bits only in the source, so
    // 0x80018000 + i shows the screen's bit kept and the source's bits copied.
    std::vector<uint32_t> screen(64, 0x80000000u), source(64);
    for (uint32_t i = 0; i < 64; ++i) source[i] = 0x00018000u + i;
    PutWords(kVideo + 0x20, screen);
    PutWords(c.source, source);
    PutU32(kVideo + 0x20 + 256, 0x77777777u);
    arc().SetDB(2, c.set);
    arc().SetDB(3, c.variant);
    Run(addr::VideoRam_LoadPaletteBlock20);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(U32(kVideo + 0x20 + 4 * i), 0x80018000u + i) << i;
    EXPECT_EQ(U32(kVideo + 0x20 + 256), 0x77777777u);
  }
}

class CellBlockTest : public PaletteTextTest {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2500, kLists = 0x40700000u;
  void SetUp() override {
    PaletteTextTest::SetUp();
    PutU32(0x83B3D450u, kLists);
    PutU32(0x83B3D454u, kLists + 0x100);
    PutU32(0x83B3D4D8u, 0x40710000u);
    SetB(0x4B1, 1);
    SetB(0x49D, 1);
    PutWords(kLists, {0x00000010u});  // fighter 1's list at +0x10
    // The list holds frame pointers ended by a zero, which sends the frame counter back to the
    // start.
    PutWords(kLists + 0x10, {0x40720000u, 0x40720010u, 0x40720020u, 0});
    PutWords(0x40720000u, {0x00010002u, 0x00030000u});
    arc().SetA(6, kObject);
  }
  // Takes off the 6-byte header skip to give the record's address. At least one block copy must
  // have been recorded, since it reads the last.
  uint32_t Shown() const { return CallsTo(addr::Arcade_CopySwappedBlock).back().a[1] - 6; }
};

TEST_F(CellBlockTest, FramesFollowTheListAndWrap) {
  // The counter steps before the frame is drawn, so 0xFFFF wraps to 0 and the first call shows
  // frame 0.
  PutU16(kObject + 0x82, 0xFFFF);
  std::vector<uint32_t> shown;
  for (int i = 0; i < 5; ++i) {
    Run(addr::CurObj_DrawBlockFrame);
    shown.push_back(Shown());
  }
  EXPECT_EQ(shown, (std::vector<uint32_t>{0x40720000u, 0x40720010u, 0x40720020u, 0x40720000u, 0x40720010u}));
  const auto cell = CallsTo(addr::VideoRam_CellAddress)[0];
  EXPECT_EQ(cell.d[0] & 0xFFFF, 48u);
  EXPECT_EQ(cell.d[1] & 0xFFFF, 176u);
  const auto copy = CallsTo(addr::Arcade_CopySwappedBlock)[0];
  EXPECT_EQ(copy.d[1], 0u);
  EXPECT_EQ(copy.d[3] & 0xFFFF, 1u);
  EXPECT_EQ(copy.d[4] & 0xFFFF, 2u);
  EXPECT_EQ(copy.d[2] & 0xFFFF, 3u);
}

TEST_F(CellBlockTest, StillPictureAndAnEmptyList) {
  PutU8(kObject + 0x8A, 10);
  Run(addr::CurObj_DrawBlockFrame);
  ASSERT_EQ(Count(addr::Arcade_CopySwappedWords), 1u);
  EXPECT_EQ(CallsTo(addr::Arcade_CopySwappedWords)[0].a[1], 0x40710006u);
  ClearCalls();
  PutU8(kObject + 0x8A, 0);
  PutU32(kLists + 0x10, 0);  // no frame at all
  // The step to 3 meets the list's end and frame 0 is empty as well, so the routine must stop with
  // the counter at 0 and draw nothing.
  PutU16(kObject + 0x82, 2);
  Run(addr::CurObj_DrawBlockFrame);
  EXPECT_EQ(Count(addr::Arcade_CopySwappedBlock), 0u);
  EXPECT_EQ(U16(kObject + 0x82), 0);
}

TEST_F(CellBlockTest, StartsShowTheFirstFrame) {
  // The two grid variants also update a pair of neighbouring grid entries, the lower one through
  // Grid_UpdateCellsB; the plain start updates neither.
  const struct {
    uint32_t routine;
    std::vector<uint32_t> grid_b, grid;
  } cases[] = {{addr::CurObj_StartBlockAnim, {}, {}},
               {addr::CurObj_StartBlockAnimGrid29, {29}, {30}},
               {addr::CurObj_StartBlockAnimGrid54, {54}, {55}}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kObject + 0x02, 2);
    PutU16(kObject + 0x82, 7);
    Run(c.routine);
    EXPECT_EQ(U8(kObject + 0x02), 4);
    EXPECT_EQ(U16(kObject + 0x82), 0);
    EXPECT_EQ(Shown(), 0x40720000u);
    EXPECT_EQ(Count(addr::BgAnim_ReloadTimer), 1u);
    std::vector<uint32_t> grid_b, grid;
    for (const auto& call : CallsTo(addr::Grid_UpdateCellsB)) grid_b.push_back(call.d[0] & 0xFFFF);
    for (const auto& call : CallsTo(addr::Grid_UpdateCells)) grid.push_back(call.d[0] & 0xFFFF);
    EXPECT_EQ(grid_b, c.grid_b);
    EXPECT_EQ(grid, c.grid);
  }
}

TEST_F(CellBlockTest, StepWaitsForTheAwaitedPlayer) {
  PutWords(0x83A25AE4u, {0x00050006u});
  PutU16(kObject + 0x88, 0xB00);
  PutU8(kObject + 0x1A, 3);
  PutU8(kObject + 0x03, 2);
  Run(addr::CurObj_StepBlockAnimUntil3A9);
  EXPECT_EQ(U8(kObject + 0x1A), 2);
  EXPECT_TRUE(Calls().empty());
  PutU8(kSide2 + 0x3A9, 1);
  Run(addr::CurObj_StepBlockAnimUntil3A9);
  EXPECT_EQ(U8(kObject + 0x03), 4);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::BgAnim_SpawnEffect31, addr::BgAnim_DrawFinalBlock,
                                              addr::Grid_UpdateCells}));
  EXPECT_EQ(CallsTo(addr::Grid_UpdateCells)[0].d[0] & 0xFFFF, 17u);
  ClearCalls();
  // The byte at 0x3A9 is still 1, but +0x03 is now 4, so the call animates instead of ending
  // again: the count runs out, frame 0 becomes 1, and halfword 1 of the table gives 6.
  PutU8(kObject + 0x1A, 1);
  PutU16(kObject + 0x82, 0);
  Run(addr::CurObj_StepBlockAnimUntil3A9);
  EXPECT_EQ(U16(kObject + 0x82), 1);
  EXPECT_EQ(CallsTo(addr::Grid_UpdateCells)[0].d[0] & 0xFFFF, 6u);  // the step of frame 1
}

}  // namespace
