// The timed palette sequencer on a synthetic work RAM and video memory: its record list played into palette
// cell 112 while the scene step byte is set, and its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kRecords = 0x40050000u, kPalettes = 0x40051000u;
// A cell is 16 words, 32 bytes, so cell 112 starts at 112 * 32 = 0xE00.
constexpr uint32_t kVideo = 0x40080000u, kCell = kVideo + 0xE00;
constexpr uint32_t kFinished = 0x82F40000u;

class StagePropsPaletteSequencerTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // The third entry is a stubbed address, which makes the move to routine 4 visible as a call.
    LayJumpTable(0x83A33F44u,
                 {addr::PaletteSequencer_SetupEntry, addr::PaletteSequencer_StepEntry, kFinished});
    Stub(kFinished);
    PutU32(0x83B50F04u, kRecords);
    PutU32(0x83B50F08u, kPalettes);
    // The stored address lies 0xC3 past the video base, while the cell is expected at an offset
    // from the base itself.
    PutU32(0x83E09CE8u, kVideo + 0xC3);
    // Palette n: colour words n * 0x100 + i, every other one with bit 15 set.
    for (uint32_t n = 0; n < 8; ++n) {
      // These source words have bit 15 clear, the highest being 0x70F, so a bit 15 seen in the
      // cell after a copy was there before.
      for (uint32_t i = 0; i < 16; ++i) PutU16(kPalettes + 32 * n + 2 * i, uint16_t(n * 0x100 + i));
    }
    // Even words start with just bit 15 set and odd words with all the other bits set. CellPalette
    // relies on this to check that a new palette replaces the low 15 bits and keeps the top one.
    for (uint32_t i = 0; i < 16; ++i) PutU16(kCell + 2 * i, i % 2 == 0 ? 0x8000 : 0x7FFF);
    PutU8(kRam + 0x497, 1);
  }
  void Records(std::initializer_list<std::pair<uint16_t, uint16_t>> records) {
    uint32_t at = kRecords;
    for (const auto& [duration, palette] : records) {
      PutU16(at, duration);
      PutU16(at + 2, palette);
      at += 4;
    }
  }
  void Step() { RunRoot(addr::CurObj_DispatchByte2_3F44); }
  // The palette in the cell, or -1 for the cell as laid out.
  int CellPalette() {
    if (U16(kCell + 2) == 0x7FFF) return -1;
    const int palette = (U16(kCell + 2) & 0x7FFF) >> 8;
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(U16(kCell + 2 * i), (i % 2 == 0 ? 0x8000 : 0) | uint16_t(palette * 0x100 + i)) << "word " << i;
    }
    return palette;
  }
};

TEST_F(StagePropsPaletteSequencerTest, EachRecordShowsForItsDurationAndTheListEndsOnANonPositiveDuration) {
  // In the first row the duration 2 goes to 1, with the cell unchanged, and then to 0, which
  // applies palette 3 at once. That lasts one step and palette 5 three; on the sixth step the 0
  // ends the list and palette 5 stays. 0x8000 ends a list too because the duration is read as
  // signed.
  const struct {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> records;
    std::vector<int> palettes;  // the cell after each running step after the set-up
  } cases[] = {
      {"three records", {{2, 7}, {1, 3}, {3, 5}, {0, 0}}, {-1, 3, 5, 5, 5, 5}},
      {"second ends", {{2, 7}, {0, 3}}, {-1, -1, -1}},
      {"negative end", {{1, 7}, {2, 4}, {0x8000, 1}}, {4, 4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    for (uint32_t i = 0; i < 16; ++i) PutU16(kCell + 2 * i, i % 2 == 0 ? 0x8000 : 0x7FFF);
    uint32_t at = kRecords;
    for (const auto& [duration, palette] : c.records) {
      PutU16(at, duration);
      PutU16(at + 2, palette);
      at += 4;
    }
    const auto before = Snapshot();
    Step();
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U32(kObject + 0x1C), kRecords);
    EXPECT_EQ(U16(kObject + 0x18), c.records[0].first);
    EXPECT_EQ(CellPalette(), -1);  // the first record's palette is not applied
    std::vector<int> seen;
    for (size_t s = 0; s < c.palettes.size(); ++s) {
      Step();
      seen.push_back(CellPalette());
    }
    EXPECT_EQ(seen, c.palettes);
    ExpectOnlyWrote(before, {{kObject, 192}, {kCell, 32}, {guest::kArcRegisterBlock, 84}});
  }
}

TEST_F(StagePropsPaletteSequencerTest, TheEndKeepsTheLastRecordAndMovesOnToRoutineFour) {
  Records({{1, 2}, {1, 6}, {0, 1}});
  Step();
  Step();
  EXPECT_EQ(CellPalette(), 6);
  Step();
  EXPECT_EQ(U8(kObject + 0x02), 4);
  // The pointer stays on the second record and does not move to the end mark.
  EXPECT_EQ(U32(kObject + 0x1C), kRecords + 4);
  Step();
  EXPECT_EQ(CallsTo(kFinished).size(), 1u);
}

TEST_F(StagePropsPaletteSequencerTest, TheCountdownStandsStillWhileTheSceneStepByteIsClear) {
  Records({{2, 1}, {5, 2}, {0, 0}});
  Step();
  PutU8(kRam + 0x497, 0);
  // Ten steps are far more than the duration of 2, so a countdown that ignored the byte would have
  // reached palette 2.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(U16(kObject + 0x18), 2);
  EXPECT_EQ(CellPalette(), -1);
  // 4 works as well as the 1 used elsewhere. The two steps that follow take the untouched 2 down
  // to 0 and bring in the second record.
  PutU8(kRam + 0x497, 4);
  Step();
  Step();
  EXPECT_EQ(CellPalette(), 2);
}

}  // namespace
