// The cell list writer, the palette picture writer and the side name plates on a synthetic video memory,
// synthetic picture tables and stubbed copy services.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select_screen/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Checks how the guest draws cells, palette pictures and the name plates of the two sides.
// Pointers and tables are placed in guest memory, a routine is called with its arguments in
// emulated registers, and the result is read either from the synthetic video region or from the
// registers logged at the stubbed copy and text services. The tests loop without clearing the log
// and still expect single calls, so the log covers the last Call only. Side, palette and skip
// bytes persist between cases, and each case sets those it depends on.
constexpr uint32_t kRegion = 0x42000000u, kRows = 0x43000000u, kList = 0x44000000u;

class PlatesTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select_screen);
    // The low bits 0x55 must not count: the writes are expected at kRegion itself, so the routine
    // has to mask them off the pointer.
    PutU32(0x83E09CE8u, kRegion | 0x55);
    PutU32(0x83B3C918u, kRows);
    StubAll({addr::VideoRam_FillBlock, addr::Grid_WriteIndexedText, addr::Grid_WriteFixedText, addr::Palette_LoadRecord,
             addr::VideoRam_CellAddress, addr::Arcade_CopySwappedBlock, addr::Arcade_CopySwappedWords});
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random_); });
  }
  uint8_t random_ = 0;
};

// The list holds triples of row, cell within the row and target cell: {2, 3, 5} copies the 32
// bytes at 1024 * 2 + 32 * 3 to target cell 5. The top bit of each 16-bit half belongs to the
// target and is kept, so with i = 7 the source 0x08880888 becomes 0x88888888.
TEST_F(PlatesTest, TheCellListKeepsTheVideoBits) {
  for (uint32_t i = 0; i < 8; ++i) {
    PutU32(kRows + 1024 * 2 + 32 * 3 + 4 * i, 0x11111111u * (i + 1) & 0x7FFF7FFFu);
    PutU32(kRegion + 32 * 5 + 4 * i, 0xFFFFFFFFu);
    PutU32(kRows + 1024 * 1 + 4 * i, 0);
    PutU32(kRegion + 32 * 6 + 4 * i, 0xFFFFFFFFu);
  }
  PutBytes(kList, {2, 3, 5, 1, 0, 6, 0x80});
  arc().SetA(0, kList);
  const auto before = Snapshot();
  Call(addr::VideoRam_WriteFromList);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(U32(kRegion + 32 * 5 + 4 * i), 0x80008000u | (0x11111111u * (i + 1) & 0x7FFF7FFFu)) << i;
    EXPECT_EQ(U32(kRegion + 32 * 6 + 4 * i), 0x80008000u) << i;  // a row of zeros clears all but those bits
  }
  // A byte with its top bit set ends the list, and A0 stops just past it: two triples and the end
  // byte make 7. A list of only 0xFF writes nothing and moves A0 by 1.
  EXPECT_EQ(arc().A(0), kList + 7);
  EXPECT_LT(arc().FR(), 0);
  ExpectOnlyWrote(before, {{kRegion + 32 * 5, 64}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  PutBytes(kList, {0xFF});
  arc().SetA(0, kList);
  Call(addr::VideoRam_WriteFromList);
  EXPECT_EQ(arc().A(0), kList + 1);
}

TEST_F(PlatesTest, ThePalettePictureVariants) {
  constexpr uint32_t kTable = 0x45000000u;
  PutU32(0x83B3D440u, kTable);
  PutU32(0x83B3D4D8u, 0x45100000u);
  PutWords(0x45100000u, {0x00070008u, 0x00090000u});
  // Fighter 2's group of five pictures starts 20 bytes in.
  for (uint32_t v = 0; v < 5; ++v) {
    // A group is five 16-bit offsets, 10 bytes, hence 20 for fighter 2. Each offset leads to a
    // record whose second half-word is v. An expected variant is a byte offset into the group, so
    // variant 4 means v = 2, the number looked for in D4.
    PutU16(kTable + 20 + 2 * v, uint16_t(0x100 * (v + 1)));
    PutWords(kTable + 0x100 * (v + 1), {0x00010000u | v, 0x00030000u});
  }
  const struct {
    uint8_t palette, random, frame;
    bool fixed;
    uint16_t variant;
  } cases[] = {{0, 0x0E, 0x06, false, 0}, {9, 0x02, 0x02, false, 4}, {3, 0x08, 0x04, false, 2}, {10, 0, 0, true, 0},
               {0xFF, 0, 0, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.palette) << " " << int(c.random) << " " << int(c.frame));
    random_ = c.random;
    PutU8(kRam + 0x1C, c.frame);
    arc().SetDL(1, c.palette);
    arc().SetDL(2, 1);
    arc().SetDL(3, 2);
    Call(addr::Palette_UpdateFromRegisters);
    const auto fill = CallsTo(addr::VideoRam_FillBlock)[0];
    EXPECT_EQ(fill.d[1], 1u);
    EXPECT_EQ(fill.d[2] & 0xFF, c.palette);
    EXPECT_EQ(fill.d[3] & 0xFFFF, 2u);
    // The palette byte is stored with its sign extended, so 0xFF becomes 0xFFFF.
    EXPECT_EQ(U16(0x83C1338Cu), uint16_t(int16_t(int8_t(c.palette))));
    if (c.fixed) {
      EXPECT_EQ(Called().back(), addr::Arcade_CopySwappedWords);
      // The 7 is the first half-word of the fixed record at 0x45100000, which shows that the
      // fighter's table was passed over.
      EXPECT_EQ(Calls().back().d[3] & 0xFFFF, 7u);
      continue;
    }
    const auto copy = CallsTo(addr::Arcade_CopySwappedBlock);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].d[4] & 0xFFFF, c.variant / 2);  // the picture of the variant
    EXPECT_EQ(copy[0].d[1] & 0xFFFF, 1u);            // mirrored for the side flag
  }
}

TEST_F(PlatesTest, OneSidesPlate) {
  PutU32(0x83E09CC4u, 0x46000000u);
  PutU32(0x83B3EE2Cu, 0x47000000u);
  PutU32(0x83B3EE30u, 0x47100000u);
  PutU32(0x83B3EE38u, 0x47200000u);
  // D3 is 3 in each case, so the 16-bit tables are read 6 bytes in. The palette does not choose
  // the entry: with palette 10 the value still comes from offset 6, and only the code changes to
  // 16.
  PutU16(0x47000000u + 6, 0x40);
  PutU16(0x47100000u + 6, 0x40);
  PutU16(0x83A2CDE8u + 6, 0x1234);
  PutU16(0x83A2CE28u + 6, 0x5678);
  PutU16(kRam + 0xF88, 100);
  PutU16(kRam + 0xF8C, 10);
  const struct {
    const char* name;
    int side;
    uint8_t palette, skip;
    bool special;
  } cases[] = {{"side 2", 1, 3, 0, false}, {"side 1", 0, 3, 0, false}, {"side 2 palette 10", 1, 10, 0, true},
               {"side 2 drawn elsewhere", 1, 3, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8((c.side ? kSide2 : kSide1) + 0x3B1, c.palette);
    PutU8(0x83A2127Eu, c.skip);
    arc().SetDL(3, 3);
    arc().SetDL(0, 0);
    Call(c.side ? addr::NamePlate_DrawSide2 : addr::NamePlate_DrawSide1);
    const uint32_t code = U32(c.side ? 0x83A21378u : 0x83A21374u);
    EXPECT_EQ(code, c.special ? 16u : 3u);
    EXPECT_EQ(U16(c.side ? 0x83BE5BE0u : 0x83BE5BD8u), c.side ? 0x1234u : 0x5678u);
    EXPECT_EQ(U16(c.side ? 0x83BE5BE4u : 0x83BE5BDCu), 0xAFu);
    EXPECT_EQ(CallsTo(c.special ? addr::Grid_WriteFixedText : addr::Grid_WriteIndexedText).size(), 1u);
    // The skip byte suppresses the picture but not the text or the stored values checked above.
    if (c.skip) {
      EXPECT_TRUE(CallsTo(addr::VideoRam_CellAddress).empty());
      continue;
    }
    const auto cell = CallsTo(addr::VideoRam_CellAddress)[0];
    // The words at 0xF88 and 0xF8C shift the plate: side 2 lands at 0x128 + 100 = 396 across, and
    // both sides at 0xD8 + 10 = 226 down.
    EXPECT_EQ(cell.d[0] & 0xFFFF, c.side ? 0x128u + 100 : 100u);
    EXPECT_EQ(cell.d[1] & 0xFFFF, 0xD8u + 10);
    const uint32_t copier = c.special ? addr::Arcade_CopySwappedWords : addr::Arcade_CopySwappedBlock;
    ASSERT_EQ(CallsTo(copier).size(), 1u);
    EXPECT_EQ(CallsTo(copier)[0].d[1] & 0xFFFF, c.side ? 0u : 1u);
    EXPECT_EQ(CallsTo(addr::VideoRam_FillBlock)[0].d[1], c.side ? 0u : 1u);
  }
  // The side by D0.w.
  Stub(addr::NamePlate_DrawSide1);
  Stub(addr::NamePlate_DrawSide2);
  arc().SetDL(0, 1);
  Call(addr::NamePlate_DrawBySide);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::NamePlate_DrawSide2});
  // Only the low word of D0 selects the side, so 0x10000 counts as 0.
  arc().SetDL(0, 0x10000);
  Call(addr::NamePlate_DrawBySide);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::NamePlate_DrawSide1});
}

// When side 2 has the extra fighter and is not active, fighter 8 in palette 0 is shown instead. If
// side 1 already shows that pair, palette 1 is used so that the two differ. An active side 2 keeps
// its own fighter and palette.
TEST_F(PlatesTest, TheFightPlatesWithTheSubstitute) {
  const struct {
    const char* name;
    uint8_t side2_fighter, side2_extra, side2_active, side1_fighter, side1_palette;
    uint32_t fighter, palette;
  } cases[] = {
      {"plain", 5, 0, 1, 2, 3, 5, 4},
      {"extra fighter by the computer", 0, 1, 0, 2, 3, 8, 0},
      {"against fighter 8 in palette 0", 0, 1, 0, 8, 0, 8, 1},
      {"extra fighter played", 0, 1, 1, 2, 3, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kSide2 + 0x39D, c.side2_fighter);
    PutU8(kSide2 + 0x3C1, c.side2_extra);
    PutU8(kSide2 + 0x382, c.side2_active);
    PutU8(kSide2 + 0x3B1, 4);
    PutU8(kSide1 + 0x39D, c.side1_fighter);
    PutU8(kSide1 + 0x3B1, c.side1_palette);
    PutU8(kSide1 + 0x382, 1);
    Call(addr::NamePlate_DrawBothForFight);
    EXPECT_EQ(U32(0x83A2130Cu), 3u);
    const auto pictures = CallsTo(addr::Palette_LoadRecord);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].d[3] & 0xFF, c.fighter);  // side 2 first
    EXPECT_EQ(pictures[0].d[2] & 0xFF, c.palette);
    EXPECT_EQ(pictures[0].d[1], 0u);
    EXPECT_EQ(pictures[1].d[1], 1u);
    EXPECT_EQ(CallsTo(addr::VideoRam_CellAddress)[0].d[0] & 0xFFFF, 0xF0u);
  }
  // The presentation's own path: the special text for a played extra fighter, else the substitute code.
  PutU8(0x83A2127Fu, 1);
  PutU8(kSide2 + 0x3C1, 1);
  PutU8(kSide2 + 0x382, 0);
  Call(addr::NamePlate_DrawBothForFight);
  EXPECT_EQ(U32(0x83A21378u), 8u);
  PutU8(kSide2 + 0x382, 1);
  Call(addr::NamePlate_DrawBothForFight);
  EXPECT_EQ(U32(0x83A21378u), 16u);
  EXPECT_EQ(CallsTo(addr::Grid_WriteFixedText).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::Palette_LoadRecord).empty());
}

}  // namespace
