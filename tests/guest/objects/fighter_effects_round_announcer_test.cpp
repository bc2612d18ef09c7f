// The round announcer: the spawner with its colour copies, the main sequence step by step (pictures, sounds
// and their steps for an ordinary, the final and a high round), the alternate sequence while the freeze
// byte is set, the grid clear and the end that raises the round-start flags and frees the slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// The game's work bytes and words are given relative to the work RAM, the tables and pointers by
// full guest address. The synthetic blocks lie far enough apart that a write to the wrong one
// shows.
constexpr uint32_t kRoundNumber = kWorkRam + 0x542, kFinalRoundNumber = kWorkRam + 0x6DC;
constexpr uint32_t kFreeze = kWorkRam + 0x496, kVersusByte = kWorkRam + 0x490;
constexpr uint32_t kRoundStartByte = kWorkRam + 0x3A5, kAnnounced = kWorkRam + 0x50B;
constexpr uint32_t kPictureIndex = 0x83A21304u, kPictureProgress = 0x83BE5AC0u, kPictureExtra = 0x83BE5AC4u;
constexpr uint32_t kZeroProgress = 0x82000AA0u;
constexpr uint32_t kColourBlockPointer = 0x83B3EC24u, kColourBlock = 0x40200000u;
constexpr uint32_t kAltFramePointers = 0x83B3EC54u, kAltFirst = 0x40200100u, kAltSecond = 0x40200200u;
constexpr uint32_t kPaletteRegionPointer = 0x83E09CE8u, kPaletteRegion = 0x40300000u;
constexpr uint32_t kCellGridPointer = 0x83E09CC4u, kCellGrid = 0x40400000u;
constexpr uint32_t kSecondCellsPointer = 0x83E09D6Cu, kSecondCells = 0x40500000u;
constexpr uint32_t kAltTable = 0x83A33268u, kMainTable = 0x83A33278u;
constexpr uint32_t kGameModeByte = 0x83CA294Fu;

class RoundAnnouncerTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    // The step byte at 0x03 picks the routine within the running state, so the order here is the
    // order of the sequence. The freeze byte decides between this table and the four-step one
    // below.
    PutWords(kMainTable, {addr::Announce_ShowNumber, addr::Announce_NumberIn, addr::Announce_CallNumber,
                          addr::Announce_HoldNumber, addr::Announce_NumberOut, addr::Announce_SecondIn,
                          addr::Announce_HoldSecond});
    PutWords(kAltTable, {addr::Announce_AltStart, addr::Announce_AltSettle, addr::Announce_AltDim,
                         addr::Announce_AltRecover});
    PutU32(kColourBlockPointer, kColourBlock);
    // The two frame pointers are the first and third longs. The one between them is 0, so starting
    // it by mistake would record frame 0.
    PutWords(kAltFramePointers, {kAltFirst, 0, kAltSecond});
    PutU32(kPaletteRegionPointer, kPaletteRegion + 0x5A);  // the low byte is not part of the address
    PutU32(kCellGridPointer, kCellGrid);
    PutU32(kSecondCellsPointer, kSecondCells);
    PutFloat(kZeroProgress, 0.0f);
    StubAll({addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::Arcade_CopyLongs8,
             addr::Arcade_RequestTimer31A});
    // The sound number is D1's low word and is what varies; D2 and D3 have to carry the same two
    // values for each request.
    Stub(addr::SoundCmd_RequestFromRegisters, [this](vela::PPCContext&, uint8_t*) {
      sounds_.push_back(arc().DW(1));
      EXPECT_EQ(arc().DL(2), 0x00071020u);
      EXPECT_EQ(arc().DL(3), 0x00000C10u);
    });
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) { frames_.push_back(arc().A(0)); });
  }
  std::vector<uint16_t> sounds_;
  std::vector<uint32_t> frames_;
};

// Fighter 8 on the first side is recoloured at 0x40 in the palette region, on the second at 0x220.
// In round 0 a side also has to take part; in round 1 the same bytes of 0 do not stop the copies.
// The copying does not depend on getting a record.
TEST_F(RoundAnnouncerTest, TheSpawnerMakesTheAnnouncerAndRecoloursFighterEight) {
  const struct {
    uint8_t fighter1, takes_part1, fighter2, takes_part2;
    uint16_t round;
    bool empty;
    std::vector<uint32_t> copies;  // destinations
  } cases[] = {
      {8, 1, 3, 1, 0, false, {kPaletteRegion + 0x40}},
      {8, 0, 8, 1, 0, false, {kPaletteRegion + 0x220}},  // round 0: only a side taking part
      {8, 0, 8, 0, 1, false, {kPaletteRegion + 0x40, kPaletteRegion + 0x220}},
      {2, 1, 3, 1, 2, false, {}},
      {8, 1, 8, 1, 0, true, {kPaletteRegion + 0x40, kPaletteRegion + 0x220}},  // no record, still copied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fighter1) << "/" << int(c.fighter2) << " round " << c.round);
    LeftByPreviousUser();
    PutU8(kWorkRam + 0xA9D, c.fighter1);
    PutU8(kWorkRam + 0xA82, c.takes_part1);
    PutU8(kWorkRam + 0xE9D, c.fighter2);
    PutU8(kWorkRam + 0xE82, c.takes_part2);
    PutU16(kRoundNumber, c.round);
    pool_empty_ = c.empty;
    std::vector<uint32_t> copies;
    // Replaces the fixture's plain stub with one that records destinations. Nothing is really
    // copied, so the palette region needs no place in the write checks below.
    Stub(addr::Arcade_CopyLongs8, [&](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kColourBlock);
      copies.push_back(arc().A(1));
    });
    const auto before = Snapshot();
    Call(addr::SpawnObjectType22Thunk);
    EXPECT_EQ(copies, c.copies);
    if (c.empty) {
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      continue;
    }
    EXPECT_EQ(U8(kObject + 0x00), 1u);
    EXPECT_EQ(U8(kObject + 0x02), 0u);
    EXPECT_EQ(U8(kObject + 0x03), 0u);
    EXPECT_EQ(U8(kObject + 0x20), 0x22u);
    EXPECT_EQ(U8(kObject + 0x46), 0u);
    // The spawner leaves this long as the previous user had it; later code must not expect it to
    // be cleared.
    EXPECT_EQ(U32(kObject + 0x1C), 0xDEADBEEFu);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// D0 receives one more than the counter, limited to 99: 4 gives 5, while 99 and 200 both give 99.
// Mode 0 reads the round counter and mode 1 the other one. While frozen, D0 keeps its 0x77, yet
// the state still advances.
TEST_F(RoundAnnouncerTest, BeginLeavesTheCountUnlessFrozen) {
  const struct {
    uint8_t mode, freeze, round_counter, mode_counter;
    uint16_t d0;
  } cases[] = {
      {0, 0, 4, 50, 5}, {1, 0, 4, 50, 51}, {0, 0, 99, 0, 99}, {0, 0, 200, 0, 99}, {0, 0, 0, 0, 1}, {0, 1, 4, 4, 0x77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " counter " << int(c.round_counter));
    PutU8(kObject + 0x02, 0);
    PutU8(kGameModeByte, c.mode);
    PutU8(kFreeze, c.freeze);
    PutU8(kWorkRam + 0x4CF, c.round_counter);
    PutU8(kWorkRam + 0x6D9, c.mode_counter);
    arc().SetDL(0, 0x77);
    Call(addr::Announce_Begin);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(arc().DW(0), c.d0);
  }
}

// An ordinary round shows its own number and calls it with that number plus 0x1C7, so round 2 uses
// 0x1C9. The final round shows picture 5 and calls 0xAB instead. The high round opens with 0xAD
// like the final one but keeps its number for picture and call, so the opening sound is chosen
// separately.
TEST_F(RoundAnnouncerTest, TheMainSequenceShowsCallsAndRemovesThePictures) {
  const struct {
    uint16_t round, final_round;
    uint32_t picture;
    std::vector<uint16_t> sounds;
  } cases[] = {
      {2, 3, 2, {0xAB, 2 + 0x1C7, 0xAC}},
      {3, 3, 5, {0xAD, 0xAB, 0xAC}},
      {0x0301, 5, 0x0301, {0xAD, 0x0301 + 0x1C7, 0xAC}},  // the word's high byte 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.round);
    LeftByPreviousUser();
    PutU8(kObject + 0x02, 2);
    PutU16(kRoundNumber, c.round);
    PutU16(kFinalRoundNumber, c.final_round);
    PutU8(kFreeze, 0);
    PutU8(kVersusByte, 0x85);
    // Starts at the value that also means no picture at the end, so that the first recorded change
    // is the number appearing and the last one its removal.
    PutU32(kPictureIndex, 0xFFFFFFFFu);
    // Non-zero beforehand, so the check at each picture change proves that this long is cleared.
    PutU32(kPictureExtra, 0x1234);
    PutFloat(kPictureProgress, 0.75f);
    sounds_.clear();
    std::map<int, uint32_t> pictures;
    std::vector<int> sound_steps;
    int step = 0;
    while (U8(kObject + 0x02) == 2 && step < 1000) {
      const size_t heard = sounds_.size();
      const uint32_t picture = U32(kPictureIndex);
      const auto before = Snapshot();
      RunObject(addr::Announce_RunSteps);
      ++step;
      // Each step has to leave the flags as a signed test of the versus byte would: 0x85 reads as
      // -123.
      EXPECT_EQ(arc().FR(), int8_t(0x85));
      if (sounds_.size() != heard) sound_steps.push_back(step);
      // Only changes are recorded, keyed by the step that made them, which gives the timing and
      // the order in one map.
      if (U32(kPictureIndex) != picture) {
        pictures[step] = U32(kPictureIndex);
        EXPECT_EQ(U32(kPictureExtra), 0u);
      }
      // The eight bytes from the progress value also cover the extra long that lies directly
      // behind it.
      ExpectOnlyWrote(before, {{kObject, kObjectSize}, {kPictureIndex, 4}, {kPictureProgress, 8},
                               {kWorkRam + 0x3C3, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    }
    EXPECT_EQ(step, 154);
    EXPECT_EQ(sounds_, c.sounds);
    EXPECT_EQ(sound_steps, (std::vector<int>{10, 50, 105}));
    EXPECT_EQ(pictures, (std::map<int, uint32_t>{{1, c.picture}, {96, 6}, {154, 0xFFFFFFFFu}}));
    // The step byte is back at 0 when the state moves on to 4, so the next state does not inherit
    // the last step's index.
    EXPECT_EQ(U8(kObject + 0x03), 0u);
    EXPECT_EQ(U8(kObject + 0x02), 4u);
  }
}

// With the freeze byte set, the same entry point runs the other table. Its second frame starts at
// step 137, and the state ends at step 247.
TEST_F(RoundAnnouncerTest, TheFrozenSequencePlaysTwoFrames) {
  LeftByPreviousUser();
  PutU8(kObject + 0x02, 2);
  PutU8(kFreeze, 1);
  std::map<int, uint32_t> frames;
  int step = 0;
  while (U8(kObject + 0x02) == 2 && step < 1000) {
    // Cleared before each step, so a frame is filed under the step that started it and not under a
    // later one.
    frames_.clear();
    RunObject(addr::Announce_RunSteps);
    ++step;
    if (!frames_.empty()) frames[step] = frames_.back();
  }
  EXPECT_EQ(step, 247);
  EXPECT_EQ(frames, (std::map<int, uint32_t>{{1, kAltFirst}, {137, kAltSecond}}));
  EXPECT_EQ(U8(kObject + 0x03), 0u);
  EXPECT_EQ(int16_t(U16(kObject + 0x16)), 0);  // the dim is recovered
}

TEST_F(RoundAnnouncerTest, TheGridClearWipesOneBlockOfEachTable) {
  // Both tables are filled well past the cleared blocks, with different values, so that the longs
  // on either side can show a block that starts or ends wrongly.
  for (uint32_t i = 0; i < 0x1400; i += 4) {
    PutU32(kCellGrid + i, 0x11111111u);
    PutU32(kSecondCells + i, 0x22222222u);
  }
  PutU8(kObject + 0x02, 4);
  const auto before = Snapshot();
  RunObject(addr::Announce_ClearGridAndAdvance);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_RequestTimer31A}));
  EXPECT_EQ(U32(kCellGrid + 0x11AC), 0x11111111u);
  // The first block is the 64 bytes from 0x11B0 up to, not including, 0x11F0; the second runs from
  // 0x200 to 0x240. A0 is left just past the second.
  EXPECT_EQ(U32(kCellGrid + 0x11B0), 0u);
  EXPECT_EQ(U32(kCellGrid + 0x11EC), 0u);
  EXPECT_EQ(U32(kCellGrid + 0x11F0), 0x11111111u);
  EXPECT_EQ(U32(kSecondCells + 0x200), 0u);
  EXPECT_EQ(U32(kSecondCells + 0x23C), 0u);
  EXPECT_EQ(U32(kSecondCells + 0x240), 0x22222222u);
  EXPECT_EQ(arc().A(0), kSecondCells + 0x240);
  ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kCellGrid + 0x11B0, 64}, {kSecondCells + 0x200, 64},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(RoundAnnouncerTest, TheEndRaisesTheRoundStartFlagsUnlessQuietAndFreesTheSlot) {
  for (const uint8_t quiet : {0, 1}) {
    SCOPED_TRACE(int(quiet));
    PutU8(kObject + 0x46, quiet);
    // The starting values are the opposite of what a raised announcement leaves: 7 has to become 0
    // and 0 has to become 1. With the quiet byte set both stay, but the slot is freed either way.
    PutU8(kRoundStartByte, 7);
    PutU8(kAnnounced, 0);
    RunObject(addr::Announce_Finish);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_Free}));
    EXPECT_EQ(U8(kRoundStartByte), quiet ? 7u : 0u);
    EXPECT_EQ(U8(kAnnounced), quiet ? 0u : 1u);
  }
}

}  // namespace
