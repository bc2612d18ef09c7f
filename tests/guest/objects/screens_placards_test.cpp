// The placards and their cell-list writers on a synthetic object and synthetic game data: the pairs writer
// and the text row, the two start steps and the draw steps, and the five dispatchers of the stretch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/screens/routines.h"
#include "tests/guest/objects/screens_fixture.h"

namespace {

namespace addr = guest::addr;
using screens_test::kCellRegion;
using screens_test::kGrid;
using screens_test::kObject;
using screens_test::kObjectRange;
using screens_test::kRegion1;
using screens_test::kRegisterRange;
using screens_test::kStateRoutines;

constexpr uint32_t kTextList = 0x83A338F0u;
constexpr uint32_t kTextRow = kCellRegion + 0x3604;
constexpr uint32_t kColourRowPointer = 0x83B3C924u, kColourRow = 0x40044000u;
// Entry 0 leads to the frame for placard variant 0, entry 1 to the one for the non-zero variants
// and entry 2 to the animated placard's.
constexpr uint32_t kFramePointers[3] = {0x83B4C9B8u, 0x83B4C9C0u, 0x83B4C9C8u};
constexpr uint32_t kFrames[3] = {0x40045000u, 0x40045100u, 0x40045200u};

class ScreensPlacardsTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    StubAll({addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::CurObj_AnimateToEndThenAdvance});
    PutU32(kColourRowPointer, kColourRow);
    for (int i = 0; i < 3; ++i) PutU32(kFramePointers[i], kFrames[i]);
  }
  // Stores the words and a closing 0, which ends a list; a 0 among the words would therefore cut
  // it short.
  void PutList(uint32_t at, const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) PutU16(at + 2 * uint32_t(i), words[i]);
    PutU16(at + 2 * uint32_t(words.size()), 0);
  }
  // A pair takes 4 bytes, the attribute first and the list word after it, so words[2] is expected
  // at byte 10.
  void ExpectPairs(uint32_t at, uint16_t attribute, const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(U16(at + 4 * uint32_t(i)), attribute) << i;
      EXPECT_EQ(U16(at + 4 * uint32_t(i) + 2), words[i]) << i;
    }
  }
};

TEST_F(ScreensPlacardsTest, ThePairsWriterWritesEachListWordAfterTheAttributeAndKeepsItsRegisters) {
  constexpr uint32_t kList = 0x40046000u, kDestination = 0x40047000u;
  // The empty list makes the writer meet the terminator at once; 0x8123 and 0xFFFF show that a
  // word with bit 15 set does not end a list.
  const std::vector<std::vector<uint16_t>> lists = {{}, {0x0041}, {0x8123, 0xFFFF, 0x0001}};
  for (const auto& words : lists) {
    SCOPED_TRACE(words.size());
    PutList(kList, words);
    arc().SetA(0, kDestination);
    arc().SetA(1, kList);
    // Only the low word of D3 becomes the attribute, here 0x0007, and the high 0xAAAA must survive
    // with the rest of the register.
    arc().SetDL(3, 0xAAAA0007u);
    const auto before = Snapshot();
    Call(addr::CellList_WritePairs);
    ExpectPairs(kDestination, 0x0007, words);
    EXPECT_EQ(arc().A(0), kDestination);
    EXPECT_EQ(arc().A(1), kList);
    EXPECT_EQ(arc().DL(3), 0xAAAA0007u);
    // The terminating 0 is not written: nothing past the last pair changes.
    ExpectOnlyWrote(before, {{kDestination, 4 * uint32_t(words.size())}});
  }
}

TEST_F(ScreensPlacardsTest, TheTextRowWritesTheGameListWithAttribute2IntoTheCellRegion) {
  for (const uint32_t routine : {addr::CellList_WriteTextRow, addr::CellList_Write338F0}) {
    SCOPED_TRACE(routine);
    const std::vector<uint16_t> words = {0x0050, 0x0051, 0x0052};
    PutList(kTextList, words);
    arc().SetA(0, kTextRow);  // what the text row routine sets; the list routine takes it as given
    arc().SetDW(3, 2);
    // A1 starts at 0 to show that both routines load the list address themselves, unlike the pairs
    // writer, which takes A1 as given.
    arc().SetA(1, 0);
    const auto before = Snapshot();
    Call(routine);
    ExpectPairs(kTextRow, 2, words);
    EXPECT_EQ(arc().A(0), kTextRow);
    EXPECT_EQ(arc().A(1), kTextList);
    ExpectOnlyWrote(before, {{kTextRow, 12}, kRegisterRange});
  }
}

TEST_F(ScreensPlacardsTest, ThePlacardStartsAtItsFixedPointAndOnlyNonZeroVariantsLoadColoursAndGridWords) {
  const std::vector<uint16_t> words = {0x0060};
  PutList(kTextList, words);
  // Bit 15 is set on loading: source word 1 is 0x7002 and arrives as 0xF002, while word 2 is
  // already 0x8002 and stays so.
  for (uint32_t i = 0; i < 16; ++i) PutU16(kColourRow + 2 * i, uint16_t(i % 2 ? 0x7001 + i : 0x8000 + i));
  // 0x80 is tried because it would be negative as a signed byte; the choice is zero against
  // non-zero, so it goes with variant 1.
  for (const uint8_t variant : {0, 1, 0x80}) {
    SCOPED_TRACE(int(variant));
    // Filler in the colour row and the grid words, renewed for each variant, lets variant 0 prove
    // that it writes neither.
    for (uint32_t i = 0; i < 16; ++i) PutU16(kRegion1 + 0x20 + 2 * i, 0x1111);
    for (uint32_t i = 0; i < 4; ++i) PutU16(kGrid + 0x10 + 2 * i, 0x2222);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, variant);
    const auto before = Snapshot();
    Call(addr::Placard_Start);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    EXPECT_EQ(U8(kObject + 0x10), variant ? 4 : 6);
    EXPECT_EQ(U16(kObject + 0x08), 0x00C0);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0040);
    ExpectPairs(kTextRow, 2, words);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_DispatchByte22}));
    EXPECT_EQ(Calls()[0].a[0], kFrames[variant ? 1 : 0]);
    for (uint32_t i = 0; i < 16; ++i) {
      const uint16_t loaded = uint16_t((i % 2 ? 0x7001 + i : 0x8000 + i) | 0x8000);
      EXPECT_EQ(U16(kRegion1 + 0x20 + 2 * i), variant ? loaded : 0x1111) << i;
    }
    const uint16_t grid[4] = {0xE1A0, 0x6078, 0x0345, 0x0000};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U16(kGrid + 0x10 + 2 * i), variant ? grid[i] : 0x2222) << i;
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kTextRow, 4}, {kRegion1 + 0x20, 32}, {kGrid + 0x10, 8}});
  }
}

TEST_F(ScreensPlacardsTest, TheGridWordsAreRewrittenOnEveryDrawOfANonZeroVariant) {
  PutU8(kObject + 0x21, 2);
  for (int time = 0; time < 2; ++time) {
    // The first word is spoiled before each draw, so finding 0xE1A0 again means this step wrote
    // it, with no help from the start step.
    PutU16(kGrid + 0x10, 0x3333);
    Call(addr::Placard_WriteGridWordsAndDraw);
    EXPECT_EQ(U16(kGrid + 0x10), 0xE1A0);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_DispatchByte22});
  }
}

TEST_F(ScreensPlacardsTest, TheAnimatedPlacardStartsItsFrameAndStepsItsAnimationInTheSameStep) {
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x10, 9);
  PutU16(kObject + 0x08, 0x0123);
  const auto before = Snapshot();
  Call(addr::AnimPlacard_Start);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kObject + 0x10), 4);
  EXPECT_EQ(U8(kObject + 0x25), 0xFF);
  EXPECT_EQ(U16(kObject + 0x08), 0x0123);  // the creator's position stays
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_AnimateToEndThenAdvance,
                                             addr::CurObj_DispatchByte22}));
  EXPECT_EQ(Calls()[0].a[0], kFrames[2]);
  ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
}

TEST_F(ScreensPlacardsTest, EachDispatcherRunsItsEntryAndNothingPastItsTable) {
  // The tables lie close together: 0x83A33970 plus four longs is 0x83A33980, the next table. The
  // long past one table can thus be the first entry of another, which causes no clash because
  // ExpectDispatchers fills each table just before running its dispatcher.
  ExpectDispatchers({
      {addr::CurObj_DispatchByte2_38E0, 0x02, 0x83A338E0u, 4},
      {addr::CurObj_DispatchByte2_3970, 0x02, 0x83A33970u, 4},
      {addr::CurObj_DispatchByte2_3980, 0x02, 0x83A33980u, 4},
      {addr::CurObj_DispatchByte2_3990, 0x02, 0x83A33990u, 4},
      {addr::CurObj_DispatchVariant_39A0, 0x21, 0x83A339A0u, 2, false, 1},  // the variant, one entry each
  });
}

TEST_F(ScreensPlacardsTest, TheVariantDispatcherTakesTheHighByteOfD0IntoItsIndex) {
  PutU32(0x83A339A0u, kStateRoutines);
  PutU32(0x83A339A4u, kStateRoutines + 4);
  Stub(kStateRoutines);
  Stub(kStateRoutines + 4);
  PutU8(kObject + 0x21, 0);
  // The variant byte replaces only the low byte of D0, so the index word is 0x0100 and not 0.
  // ExpectDispatchers clears D0 before each call, which keeps this effect out of its checks.
  arc().SetDL(0, 0x0100);  // D0.w = 0x0100 doubled: far past the table's two entries
  Call(addr::CurObj_DispatchVariant_39A0);
  EXPECT_TRUE(Called().empty());
}

}  // namespace
