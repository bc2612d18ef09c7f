// The typewriter text, the countdown sprite, the picture cycle and the palette fade, on a synthetic sprite
// grid with its mirror, synthetic picture lists and palettes, with the neighbours stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

constexpr uint32_t kObj = 0x40002000u;
constexpr uint32_t kGrid = 0x41000000u, kMirror = 0x41100000u;  // grid entries from kGrid + 0xFB0
constexpr uint32_t kText = 0x42000000u, kTiles = 0x83A27E64u;
constexpr uint32_t kRegion = 0x43000000u;

// Places the object, the sprite grid, its mirror and the text at synthetic addresses and stores
// these where the routines look for their pointers. Stubs stand in for the display and video
// calls, and the block copies are recorded in copies_, so tests can tell which picture was drawn
// and when.
class DisplayObjectsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    arc().SetA(6, kObj);
    PutU32(0x83E09CC4u, kGrid);
    PutU32(0x83E09D6Cu, kMirror);
    PutU32(0x83B3D664u, kText);
    // The display position stands in as x in the high word and y in the low.
    Stub(addr::Arcade_DisplayFlagsUpdate, [](vela::PPCContext&, uint8_t* b) {
      // Packing both coordinates into D5 lets a test compare a position as one long word.
      guest::Arc arc(b);
      arc.SetDL(5, uint32_t(arc.DW(5)) << 16 | arc.DW(6));
    });
    StubAll({addr::Obj_Free, addr::Arcade_RequestTimer31A, addr::Grid_UpdateCells, addr::VideoRam_FillBlock,
             addr::Obj_DispatchByte02});
    Stub(addr::VideoRam_CellAddress, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetA(0, 0x45000000u); });
    Stub(addr::Arcade_CopySwappedBlock, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      copies_.push_back({arc.A(1), arc.DW(3), arc.DW(4), arc.DW(2), arc.DL(1)});
    });
  }
  // Grid entry n, checked against its mirror.
  struct Entry {
    uint32_t position;
    uint16_t tile, attribute;
  };
  // Reads an entry and at the same time requires the mirror to hold the same eight bytes, so every
  // lookup also tests that both were written.
  Entry At(uint32_t n) {
    // The grid keeps its entries 0xFB0 bytes in, while the mirror starts with entry 0.
    const uint32_t a = kGrid + 0xFB0 + 8 * n, m = kMirror + 8 * n;
    EXPECT_EQ(U32(a), U32(m)) << n;
    EXPECT_EQ(U32(a + 4), U32(m + 4)) << n;
    return {U32(a), U16(a + 4), U16(a + 6)};
  }
  struct Copy {
    uint32_t from;
    uint16_t d3, d4, d2;
    uint32_t d1;
  };
  std::vector<Copy> copies_;
};

TEST_F(DisplayObjectsTest, TheTypewriterWritesOneCharacterEveryTenFrames) {
  // The space matters: it takes its ten frames and its width but no grid entry, so C lands in
  // entry 102 at the fourth column.
  PutBytes(kText, {'A', 'B', ' ', 'C', 0});
  Call(addr::TextObj_Start);
  EXPECT_EQ(U8(kObj + 0x02), 2u);
  int frees = 0, frames = 0;
  // The bound keeps a text that never ends from hanging the test.
  while (frees == 0 && frames < 100) {
    Call(addr::TextObj_TypeNextChar);
    ++frames;
    for (uint32_t t : Called()) frees += t == addr::Obj_Free;
  }
  // The start routine reads the first character itself, so five reads including the final zero
  // need only 40 further frames.
  EXPECT_EQ(frames, 40);  // reads on frames 0 (the start), 10, 20, 30 and 40
  const uint32_t start = 32u << 16 | 96u;
  const Entry e1 = At(101), e2 = At(102);
  EXPECT_EQ(At(100).position, start);
  EXPECT_EQ(At(100).tile, 'A' + 0x80);
  EXPECT_EQ(At(100).attribute, 13u);
  EXPECT_EQ(e1.position, start + 0x000C0000u);
  EXPECT_EQ(e1.tile, 'B' + 0x80);
  // Columns are 12 apart in the high word, and C stands in column 3: x is 32 + 3 * 12 = 68.
  EXPECT_EQ(e2.position, start + 3 * 0x000C0000u);
  EXPECT_EQ(e2.tile, 'C' + 0x80);
  EXPECT_EQ(U32(kGrid + 0xFB0 + 8 * 103), 0u);
  // The text pointer ends one past the zero, which is read like any other character.
  EXPECT_EQ(U32(kObj + 0x0C), kText + 5);
}

// The start already reads the first character, so a zero there frees the object in the same call
// and no grid entry is written.
TEST_F(DisplayObjectsTest, AnEmptyTextEndsOnItsStartFrame) {
  PutU8(kRam + 0x39E, 0x0B);
  PutU8(kText, 0);
  Call(addr::TextObj_Start);
  EXPECT_EQ(U8(kRam + 0x39E), 0u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_DisplayFlagsUpdate, addr::Obj_Free}));
  EXPECT_EQ(U32(kGrid + 0xFB0 + 8 * 100), 0u);
}

TEST_F(DisplayObjectsTest, TheCountdownShowsThreeImagesOfEightFrames) {
  // The three tiles are stored in ascending order and shown from the last to the first.
  PutWords(kTiles, {0x01110222u, 0x03330000u});
  Call(addr::CountObj_Start);
  EXPECT_EQ(U8(kObj + 0x04), 2u);
  EXPECT_EQ(Called().back(), addr::Grid_UpdateCells);
  EXPECT_EQ(Calls().back().d[0], 0x42u);
  std::vector<uint16_t> shown{At(88).tile};
  EXPECT_EQ(At(88).position, 172u << 16 | 184u);
  EXPECT_EQ(At(88).attribute, 31u);
  for (int frame = 1; frame <= 24; ++frame) {
    // Wiping the tile before each update proves that the sprite is written again on every frame.
    // On update 24 nothing is written, so the 0 stays and the object moves on to state 4.
    PutU16(kGrid + 0xFB0 + 8 * 88 + 4, 0);
    Call(addr::CountObj_Update);
    shown.push_back(U16(kGrid + 0xFB0 + 8 * 88 + 4));
  }
  for (int frame = 0; frame < 24; ++frame) EXPECT_EQ(shown[frame], frame < 8 ? 0x333 : frame < 16 ? 0x222 : 0x111) << frame;
  EXPECT_EQ(shown[24], 0u);
  EXPECT_EQ(U8(kObj + 0x04), 4u);
}

class PictureTest : public DisplayObjectsTest {
 protected:
  static constexpr uint32_t kCycle = 0x44000000u, kFinal = 0x44100000u;
  void SetUp() override {
    DisplayObjectsTest::SetUp();
    PutU32(0x83B3D450u, kCycle);
    PutU32(0x83B3D448u, kFinal);
    // The word at offset 16 is a signed distance from the start of its own block. The cycle uses
    // +0x100 and the final picture -0x40, so reading it as unsigned would miss the final picture.
    PutU16(kCycle + 16, 0x100);
    PutU16(kFinal + 16, uint16_t(int16_t(-0x40)));
    PutWords(kFinal - 0x40, {0x00010002u, 0x00030000u});
  }
  // Lays out a list of picture pointers ended by a zero, each picture opening with a header of
  // three words, 4, 5 and 6.
  void List(std::initializer_list<uint32_t> pictures) {
    uint32_t at = kCycle + 0x100;
    for (uint32_t p : pictures) {
      PutU32(at, p);
      PutWords(p, {0x00040005u, 0x00060000u});
      at += 4;
    }
    PutU32(at, 0);
  }
};

TEST_F(PictureTest, TheCycleStartsAtTheFirstPictureAndWraps) {
  List({0x44200000u, 0x44300000u});
  Call(addr::PictureObj_Start);
  EXPECT_EQ(U8(kObj + 0x02), 2u);
  EXPECT_EQ(Calls()[0].target, addr::VideoRam_FillBlock);
  // One picture is drawn at the start and one every tenth frame, so 20 updates give three copies,
  // the third being the first picture again.
  for (int frame = 1; frame <= 20; ++frame) Call(addr::PictureObj_Update);
  ASSERT_EQ(copies_.size(), 3u);
  // The picture data begins after the six header bytes, and the three words go to D3, D4 and D2.
  EXPECT_EQ(copies_[0].from, 0x44200006u);
  EXPECT_EQ(copies_[0].d3, 4u);
  EXPECT_EQ(copies_[0].d4, 5u);
  EXPECT_EQ(copies_[0].d2, 6u);
  EXPECT_EQ(copies_[0].d1, 0u);
  EXPECT_EQ(copies_[1].from, 0x44300006u);
  EXPECT_EQ(copies_[2].from, 0x44200006u);
  EXPECT_EQ(U16(kObj + 0x82), 0u);
}

TEST_F(PictureTest, TheGateIsSeenOnlyOffTheChangeFrame) {
  List({0x44200000u});
  Call(addr::PictureObj_Start);
  for (int frame = 1; frame < 10; ++frame) Call(addr::PictureObj_Update);
  PutU16(0x83BEA504u, 1);
  Call(addr::PictureObj_Update);  // frame 10: the next picture, the gate not looked at
  EXPECT_EQ(U8(kObj + 0x03), 0u);
  ASSERT_EQ(copies_.size(), 2u);
  EXPECT_EQ(copies_[1].from, 0x44200006u);
  // Frame 11 is the first to see the gate: it enters sub-state 2 and draws the final picture at
  // once, without waiting for the next change.
  Call(addr::PictureObj_Update);
  EXPECT_EQ(U8(kObj + 0x03), 2u);
  ASSERT_EQ(copies_.size(), 3u);
  EXPECT_EQ(copies_[2].from, kFinal - 0x40 + 6);
  EXPECT_EQ(copies_[2].d3, 1u);
  EXPECT_EQ(copies_[2].d4, 2u);
  EXPECT_EQ(copies_[2].d2, 3u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VideoRam_CellAddress, addr::Arcade_CopySwappedBlock}));
}

// The very first pointer is the end mark, so the routine must not draw from address 0 or keep
// wrapping in search of a picture.
TEST_F(PictureTest, AnEmptyCycleShowsNothing) {
  List({});
  Call(addr::PictureObj_Start);
  EXPECT_TRUE(copies_.empty());
  EXPECT_EQ(U16(kObj + 0x82), 0u);
}

class FadeTest : public DisplayObjectsTest {
 protected:
  void SetUp() override {
    DisplayObjectsTest::SetUp();
    for (uint32_t i = 0; i < 16; ++i) {
      // Entry i takes off i, which brings a component all the way to its target, while T2 takes
      // off one, so a result shows which table was used.
      PutU8(0x83A27E6Cu + i, uint8_t(i));        // T1: all the way down
      PutU8(0x83A27E8Cu + i, uint8_t(i ? 1 : 0));  // T2: one step
    }
  }
  // Components have four bits here, each placed one bit above the bottom of its five-bit field.
  static uint16_t Colour(uint32_t r, uint32_t g, uint32_t b) { return uint16_t(r << 11 | g << 6 | b << 1); }
  uint16_t Step(uint16_t c) {
    PutU16(kRegion, c);
    arc().SetA(1, kRegion);
    Call(addr::Palette_StepTowardGrey);
    // One call covers a palette of 16 two-byte colours and leaves A1 at the next palette.
    EXPECT_EQ(arc().A(1), kRegion + 32);
    return U16(kRegion);
  }
};

TEST_F(FadeTest, GreyColoursAreLeftAsTheyAre) {
  EXPECT_EQ(Step(0x7FFF), 0x7FFFu);
  EXPECT_EQ(Step(0x0000), 0x0000u);
  EXPECT_EQ(Step(Colour(5, 5, 5) | 0x0421), Colour(5, 5, 5) | 0x0421);
}

// The amount taken off is looked up by the distance to the raised component. For (9, 2, 2) blue
// rises to 3, red is 6 above it and loses T1's entry 6, ending at 3, and green, already below,
// stays at 2. A changed colour also gets bit 15 set, which grey ones do not.
TEST_F(FadeTest, TheSmallestComponentIsRaisedAndTheOthersPulled) {
  // Pure red: B raised to 1, R by T1 (to 1), G stays.
  EXPECT_EQ(Step(0x7C00), 0x8000u | Colour(1, 0, 1));
  // R = B < G raises R; G and B by T2.
  EXPECT_EQ(Step(Colour(2, 9, 2)), 0x8000u | Colour(3, 8, 2));
  // G = B < R raises B; R and G by T1.
  EXPECT_EQ(Step(Colour(9, 2, 2)), 0x8000u | Colour(3, 2, 3));
  // R = G < B raises R; G and B by T2.
  EXPECT_EQ(Step(Colour(2, 2, 9)), 0x8000u | Colour(3, 2, 8));
  // G < R, B > G raises G; R by T2, B by T1.
  EXPECT_EQ(Step(Colour(9, 1, 6)), 0x8000u | Colour(8, 2, 2));
}

// The whole palette is grey and would be left alone, so the zero at offset 30 comes from the
// separate handling of the last colour.
TEST_F(FadeTest, TheLastColourOfAPaletteBecomesZero) {
  for (uint32_t i = 0; i < 16; ++i) PutU16(kRegion + 2 * i, 0x7FFF);
  arc().SetA(1, kRegion);
  Call(addr::Palette_StepTowardGrey);
  EXPECT_EQ(U16(kRegion + 28), 0x7FFFu);
  EXPECT_EQ(U16(kRegion + 30), 0u);
}

TEST_F(FadeTest, NinePalettesOnOneStepInEight) {
  Stub(addr::Palette_StepTowardGrey);
  // The low bits 0x77 must be dropped from the pointer, as the expected addresses are counted from
  // the bare region.
  PutU32(0x83E09CE8u, kRegion | 0x77);
  // A step is due when the low three bits of the counter are zero: 9 leaves 1 and does nothing, 16
  // leaves 0.
  PutU8(kRam + 0x1C, 9);
  Call(addr::Palette_FadeNinePalettes);
  EXPECT_TRUE(Called().empty());
  PutU8(kRam + 0x1C, 16);
  Call(addr::Palette_FadeNinePalettes);
  // Two runs of neighbouring palettes, four from 0x20 and five from 0x7E0, each 0x20 bytes long.
  const uint32_t offsets[] = {0x20, 0x40, 0x60, 0x80, 0x7E0, 0x800, 0x820, 0x840, 0x860};
  ASSERT_EQ(Calls().size(), 9u);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(Calls()[i].a[1], kRegion + offsets[i]) << i;
}

TEST_F(FadeTest, TheObjectFadesOnlyWhileTheGateIsTwo) {
  Stub(addr::Palette_FadeNinePalettes);
  constexpr uint32_t kRoutine = 0x821AC600u;
  Stub(kRoutine);
  // State 2 reads the second entry, four bytes into the table.
  PutTable(0x83A27ECCu + 4, {kRoutine});
  PutU8(kObj + 0x02, 2);
  // The gate is the low byte of this word: 0x0102 fades, while 0x0201 has its 2 in the wrong half
  // and goes to the state routine.
  PutU16(0x83BEA504u, 0x0102);
  Call(addr::PaletteObj_Update);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Palette_FadeNinePalettes});
  PutU16(0x83BEA504u, 0x0201);
  Call(addr::PaletteObj_Update);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kRoutine});
  // With this byte set, the update goes through the general object dispatcher and not through its
  // own table.
  PutU8(kObj + 0x21, 1);
  Call(addr::PaletteObj_Update);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Obj_DispatchByte02});
  // The sub-state dispatcher, and a state past its table.
  PutTable(0x83A27EC0u + 8, {kRoutine});
  PutU8(kObj + 0x03, 4);
  Call(addr::PaletteObj_DispatchByte3);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kRoutine});
  // State 6 would read offset 12, which is already the start of the table at 0x83A27ECC, so no
  // call may be made.
  PutU8(kObj + 0x03, 6);
  Call(addr::PaletteObj_DispatchByte3);
  EXPECT_TRUE(Called().empty());
}

}  // namespace
