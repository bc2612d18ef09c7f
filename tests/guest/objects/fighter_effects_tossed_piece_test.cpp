// The tossed piece: the launch by side and facing, the 62 fly steps drawn steadily and then blinking, the
// colour block written back to the owner side's row, the release from the owner's slot words to free list
// 6D8, and the dispatchers at the head of the stretch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// Steps a tossed piece through its four states, with movement, drawing, copying and freeing
// stubbed out. State byte +0x02 goes 0, 2, 4, 6 for launch, fly, restore and release, each value
// selecting the next long of kStates. The piece reaches its owner through the word at +0x28, and
// the owner's byte +0x381 decides the palette row. The last test covers two neighbouring
// dispatchers whose tables border this one.
constexpr uint32_t kStates = 0x83A338BCu;
constexpr uint32_t kStartFramePointer = 0x83C19CC0u, kStartFrame = 0x40200000u;
constexpr uint32_t kColourBlockPointer = 0x83B3EC24u, kColourBlock = 0x40200100u;
constexpr uint32_t kPaletteRegionPointer = 0x83E09CE8u, kPaletteRegion = 0x40300000u;
constexpr uint32_t kStepCounter = kWorkRam + 0x1C, kRoundStartByte = kWorkRam + 0x3A5;
constexpr uint32_t kHandler = 0x82F00000u;  // synthetic routines named by the head dispatchers' tables

class TossedPieceTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    PutWords(kStates, {addr::TossedPiece_Launch, addr::TossedPiece_Fly, addr::TossedPiece_RestorePalette,
                       addr::TossedPiece_Release});
    PutU32(kStartFramePointer, kStartFrame);
    PutU32(kColourBlockPointer, kColourBlock);
    // The low bits 0x33 are there to be dropped: the restore test expects rows counted from
    // kPaletteRegion itself.
    PutU32(kPaletteRegionPointer, kPaletteRegion + 0x33);
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch, addr::Arcade_CopyLongs8,
             addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8});
    // The checks sit inside the stubs because the argument registers matter at the moment of the
    // call.
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) { EXPECT_EQ(arc().A(0), kStartFrame); });
    Stub(addr::SoundCmd_PlayFacingSideCh1, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().DL(1), 0x01940193u);
      EXPECT_EQ(arc().DW(3), 0x90u);
    });
  }
  void Piece() {
    // The launch has to clear the 4 put in +0x25 below.
    LeftByPreviousUser();
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x25, 4);
    PutU16(kObject + 0x28, uint16_t(kPlayer));
  }
};

TEST_F(TossedPieceTest, TheLaunchSetsThePieceBySideAndFacing) {
  // Side changes only the palette row. Facing 3 negates both x values, 0x0200 to 0xFE00 and 2 to
  // 0xFFFE, while the values at +0x3E and +0x42 stay the same.
  const struct {
    uint8_t side, facing;
    uint16_t palette, velocity_x, acceleration_x;
  } cases[] = {{0, 0, 2, 0x0200, 2}, {1, 0, 0x11, 0x0200, 2}, {0, 3, 2, 0xFE00, 0xFFFE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << int(c.side) << " facing " << int(c.facing));
    Piece();
    PutU8(kObject + 0x12, c.facing);
    PutU8(kPlayer + 0x381, c.side);
    const auto before = Snapshot();
    RunObject(addr::CurObj_DispatchByte2_38BC);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U8(kObject + 0x10), 6u);
    EXPECT_EQ(U8(kObject + 0x25), 0u);
    // 0x3E is 62, the number of fly steps; the 12 in the next byte gives 11 steady steps before
    // the blinking.
    EXPECT_EQ(U8(kObject + 0x1A), 0x3Eu);
    EXPECT_EQ(U8(kObject + 0x1B), 12u);
    EXPECT_EQ(U8(kObject + 0x13), 1u);
    EXPECT_EQ(U16(kObject + 0x16), c.palette);
    EXPECT_EQ(U16(kObject + 0x3C), c.velocity_x);
    EXPECT_EQ(U16(kObject + 0x3E), 0x0100u);
    EXPECT_EQ(U16(kObject + 0x40), c.acceleration_x);
    EXPECT_EQ(U16(kObject + 0x42), 0x000Cu);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::SoundCmd_PlayFacingSideCh1}));
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(TossedPieceTest, ThePieceFliesSteadilyThenBlinksForItsLife) {
  Piece();
  // Starts from a real launch, so the life and blink counts under test are the ones it stores.
  PutU8(kObject + 0x02, 0);
  RunObject(addr::CurObj_DispatchByte2_38BC);
  std::vector<int> drawn;
  int steps = 0;
  while (U8(kObject + 0x02) == 2 && steps < 1000) {
    // Blinking follows this work RAM counter, not a count in the piece, so the test has to advance
    // it itself.
    PutU8(kStepCounter, uint8_t(steps));
    // Set again before each step, to show that steps which draw nothing clear it too.
    PutU8(kObject + 0x01, 1);
    RunObject(addr::CurObj_DispatchByte2_38BC);
    ++steps;
    EXPECT_EQ(U8(kObject + 0x01), 0u);
    EXPECT_EQ(CallsTo(addr::CurObj_AccelerateAndMove).size(), 1u);
    drawn.push_back(CallsTo(addr::CurObj_CullAndDispatch).empty() ? 0 : 1);
  }
  EXPECT_EQ(steps, 62);
  EXPECT_EQ(U8(kObject + 0x03), 0u);
  std::vector<int> expected(62);
  for (int s = 0; s < 62; ++s) expected[size_t(s)] = s < 11 ? 1 : (s % 2);  // counter = the step's index
  // Index 61 is odd and would be drawn, but the last step moves the piece, leaves the fly state
  // and skips the draw.
  expected[61] = 0;
  EXPECT_EQ(drawn, expected);
}

TEST_F(TossedPieceTest, TheEndRestoresTheColourBlockAndReleasesTheRecord) {
  const struct {
    uint8_t side;
    uint32_t line;
  } cases[] = {{0, kPaletteRegion + 0x40}, {1, kPaletteRegion + 0x220}};
  // Rows are 0x20 bytes apart and match the launch palettes: 2 * 0x20 = 0x40 for side 0, 0x11 *
  // 0x20 = 0x220 for side 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.side));
    Piece();
    PutU8(kObject + 0x02, 4);
    PutU8(kPlayer + 0x381, c.side);
    // Holds c by reference, so it is registered again for each row.
    Stub(addr::Arcade_CopyLongs8, [&](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kColourBlock);
      EXPECT_EQ(arc().A(1), c.line);
    });
    RunObject(addr::CurObj_DispatchByte2_38BC);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_CopyLongs8});
    EXPECT_EQ(U8(kObject + 0x02), 6u);
    // Both bytes start non-zero so that the release can be seen clearing them.
    PutU8(kRoundStartByte, 5);
    PutU8(kObject + 0x01, 1);
    Stub(addr::Obj_ClearRefsInSlots2C4, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kPlayer);
      EXPECT_EQ(arc().A(6), kObject);
    });
    const auto before = Snapshot();
    RunObject(addr::CurObj_DispatchByte2_38BC);
    // The owner's references must go before the record returns to the free list. The release
    // leaves the state byte at 6, as the allowed writes show.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8}));
    EXPECT_EQ(U8(kRoundStartByte), 0u);
    EXPECT_EQ(U8(kObject + 0x01), 0u);
    ExpectOnlyWrote(before, {{kObject + 0x01, 1}, {kRoundStartByte, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(TossedPieceTest, TheHeadDispatchersReadOnPastTheirTables) {
  for (uint32_t i = 0; i < 8; ++i) Stub(kHandler + 4 * i);
  // The third long falls on 0x83A338BC, the first entry of kStates, and replaces
  // TossedPiece_Launch for this test only.
  PutWords(0x83A338B4u, {kHandler, kHandler + 4, kHandler + 16});  // the third long is the data after it
  PutWords(0x83A338CCu, {kHandler + 8, kHandler + 12});  // the second long is the next table's
  const struct {
    uint32_t dispatcher, byte;
    uint8_t value;
    uint32_t d0;
    std::vector<uint32_t> called;
  } cases[] = {
      {addr::CurObj_DispatchByte2_38B4, 0x02, 2, 0, {kHandler + 4}},
      {addr::CurObj_DispatchByte2_38B4, 0x02, 4, 0, {kHandler + 16}},  // past its two entries
      {addr::CurObj_DispatchVariant_38CC, 0x21, 0, 0xFFFFFFFFu, {kHandler + 8}},
      {addr::CurObj_DispatchVariant_38CC, 0x21, 1, 0, {kHandler + 12}},  // variant 1 lies in the next table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dispatcher << " value " << int(c.value));
    // The state byte counts in twos, so 4 selects the third long; the variant byte counts in ones,
    // so 1 selects the second.
    PutU8(kObject + c.byte, c.value);
    // With D0 all ones, the variant dispatcher finds entry 0 only if it clears the old upper bits
    // before indexing.
    arc().SetDL(0, c.d0);
    Call(c.dispatcher);
    EXPECT_EQ(Called(), c.called);
  }
}

}  // namespace
