// The palette-cycling animator on a synthetic work RAM and video memory: set-up and main step, the palette
// choice per frame (unchanged, repeated, wrapped, random), the random holder's timing, the cell write that
// keeps bit 15, and the sequences that follow one another at end frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;

constexpr uint32_t kSequenceListPtr = 0x83B4FE40u, kSequenceList = 0x83B60000u;
constexpr uint32_t kAnimationsPtr = 0x83B4FE58u, kAnimations = 0x83B61000u;
constexpr uint32_t kPalettesPtr = 0x83B4FE54u, kPalettes = 0x83B62000u;
constexpr uint32_t kRandomPalettes = 0x83A33EDCu;
constexpr uint32_t kMainTable = 0x83A33EF4u;
constexpr uint32_t kRegion1Ptr = 0x83E09CE8u, kRegion1 = 0x41000000u;
constexpr uint32_t kCell = kRegion1 + 26 * 32;
constexpr uint32_t kState = 0x82F30000u;  // synthetic sequence-state routines

class StagePaletteCyclerTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_CullAndDispatch, kState, kState + 4, kState + 8});
    PutU32(kMainTable, kState);
    PutU32(kMainTable + 4, kState + 4);
    PutU32(kMainTable + 8, kState + 8);  // the root's table, past the main table's two entries
    PutU32(kSequenceListPtr, kSequenceList);
    PutU32(kAnimationsPtr, kAnimations);
    PutU32(kPalettesPtr, kPalettes);
    PutU32(kRegion1Ptr, kRegion1 | 0x5Au);  // the low byte is not part of the address
    for (uint32_t n = 0; n < 8; ++n) {
      for (uint32_t w = 0; w < 16; ++w) PutU16(kPalettes + 32 * n + 2 * w, uint16_t(n << 8 | w));
    }
    for (uint32_t i = 0; i < 16; ++i) PutU8(kRandomPalettes + i, uint8_t(0x10 + i));
    // Sequences: 0 = animations 1, 2; 1 = animation 3; 2 = none; 3 = animation 4.
    PutWords(kSequenceList, {0x00080010u, 0x00140018u});
    PutBytes(kSequenceList + 8, {1, 2, 0xFF});
    PutBytes(kSequenceList + 16, {3, 0x80});
    PutBytes(kSequenceList + 20, {0xFF});
    PutBytes(kSequenceList + 24, {4, 0xFF});
    // Starting animation n shows the image word its table gives.
    Stub(addr::CurObj_StartAnimationFromList,
         [this](vela::PPCContext&, uint8_t*) { SetObj16(0x14, first_frame_[arc().DB(0)]); });
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) { SetObj16(0x14, stepped_frame_); });
    Stub(addr::Arcade_SetD0True, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFA(0);
      arc().SetDL(0, 1);
      arc().SetFR(1);
    });
    Stub(addr::CurObj_DispatchByte5_3EEC, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, held_); });
  }
  // The cell write as a recording stub that leaves the flags as the write does.
  void StubCellWrite() {
    Stub(addr::PaletteCell_Write26, [this](vela::PPCContext&, uint8_t*) {
      arc().SetDL(0, 0);
      arc().SetFA(0);
      arc().SetFR(0);
    });
  }
  std::vector<uint32_t> RecordsWritten() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::PaletteCell_Write26)) out.push_back((c.a[1] - kPalettes) / 32);
    return out;
  }
  std::map<uint8_t, uint16_t> first_frame_{{1, 0x0001}, {2, 0x0002}, {3, 0x0003}, {4, 0x0004}};
  uint16_t stepped_frame_ = 0;
  uint8_t held_ = 0;
};

TEST_F(StagePaletteCyclerTest, SetUpRunsTheMainStepInTheSameLogicStep) {
  SetObj8(0x5A, 9);
  const auto before = Snapshot();
  Call(addr::PaletteCycler_Setup);
  EXPECT_EQ(Obj8(0x02), 2);
  EXPECT_EQ(Obj8(0x10), 6);
  EXPECT_EQ(Obj8(0x5A), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kState, addr::CurObj_CullAndDispatch}));
  ExpectOnlyWrote(before, {kOwnObject, kRegisters});

  const struct {
    uint8_t state;
    std::vector<uint32_t> called;
  } cases[] = {{2, {kState + 4, addr::CurObj_CullAndDispatch}},
               {4, {kState + 8, addr::CurObj_CullAndDispatch}}};  // past the two entries: the root's table
  for (const auto& c : cases) {
    SetObj8(0x03, c.state);
    arc().SetDL(0, 0);
    Call(addr::PaletteCycler_Main);
    EXPECT_EQ(Called(), c.called) << int(c.state);
  }
}

TEST_F(StagePaletteCyclerTest, TheCellTakesTheRecordAndKeepsEachWordsBit15) {
  for (uint32_t w = 0; w < 16; ++w) PutU16(kCell + 2 * w, w % 3 == 0 ? 0xFFFF : 0x7FFF);
  PutU16(kPalettes + 32 * 5, 0x8001);  // a record's own bit 15 is ORed in
  arc().SetA(1, kPalettes + 32 * 5);
  const auto before = Snapshot();
  Call(addr::PaletteCell_Write26);
  for (uint32_t w = 0; w < 16; ++w) {
    const uint16_t record = w == 0 ? 0x8001 : uint16_t(5 << 8 | w);
    EXPECT_EQ(U16(kCell + 2 * w), uint16_t((w % 3 == 0 ? 0x8000 : 0) | record)) << w;
  }
  EXPECT_EQ(arc().A(0), kCell + 32);
  EXPECT_EQ(arc().A(1), kPalettes + 32 * 6);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
  ExpectOnlyWrote(before, {kRegisters, {kCell, 32}});
}

TEST_F(StagePaletteCyclerTest, TheFramesSelectorChoosesThePalette) {
  StubCellWrite();
  const struct {
    uint16_t image;
    uint8_t written, held;
    std::vector<uint32_t> records;
    uint8_t written_after;
    bool random;
  } cases[] = {
      {0x8003, 0, 0, {}, 0, false},                                  // an end frame is never applied
      {0x0000, 4, 0, {}, 4, false},                                  // selector 0 leaves the cell
      {0x0003, 0, 0, {3}, 3, false},  {0x0003, 3, 0, {}, 3, false},  // the palette written last in this sequence
      {0x000B, 0, 0, {3}, 11, false},                                // 8 and above wrap
      {0x0080, 0, 5, {5}, 5, true},   {0x00FF, 2, 0, {0}, 0, true},  // a held 0 is a palette like any other
      {0x00FF, 0, 0, {}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.image << " written " << int(c.written));
    SetObj16(0x14, c.image);
    SetObj8(0x85, c.written);
    held_ = c.held;
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::PaletteCycler_SelectPalette);
    EXPECT_EQ(RecordsWritten(), c.records);
    EXPECT_EQ(Obj8(0x85), c.written_after);
    EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte5_3EEC).size(), c.random ? 1u : 0u);
    if (c.image & 0x8000) {
      EXPECT_LT(arc().FR(), 0);
    } else if (c.records.empty()) {
      EXPECT_EQ(arc().FR(), 0);
    }
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StagePaletteCyclerTest, TheRandomHolderDrawsTimerPlusOneCallsApart) {
  // The holder as its dispatcher runs it: state 0 starts a hold, state 2 holds.
  auto pick = [this] {
    Call(Obj8(0x05) == 0 ? addr::PaletteCycler_RandomStart : addr::PaletteCycler_RandomHold);
    return arc().DB(0);
  };
  SetObj16(0x18, 2);
  SetObj8(0x8A, 0x77);  // held before the first draw
  FeedRandom({0x03, 0x1E, 0x05});
  std::vector<uint8_t> got;
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) {
    got.push_back(pick());
    draws.push_back(draws_);
  }
  // The first hold returns the old number for 2 + 1 calls and draws on its last; the next hold the same.
  EXPECT_EQ(got, (std::vector<uint8_t>{0x77, 0x77, 0x13, 0x13, 0x13, 0x1E, 0x1E, 0x1E}));
  EXPECT_EQ(draws, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(Obj8(0x88), 0x1E);
}

TEST_F(StagePaletteCyclerTest, APickedSequenceStartsItsFirstAnimationAndPalette) {
  StubCellWrite();
  const struct {
    uint8_t random, animation;
    uint32_t sequence;
  } cases[] = {{0x00, 1, kSequenceList + 8},
               {0xF3, 3, kSequenceList + 16},
               {0x06, 4, kSequenceList + 24},
               {0x0A, 3, kSequenceList + 16}};  // bit 3 is no part of the choice
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.random));
    SetObj8(0x03, 0);
    SetObj8(0x84, 5);
    SetObj8(0x85, c.animation);  // forgotten: the new sequence writes its first palette
    FeedRandom({c.random, 0x00});
    draws_ = 0;
    const auto before = Snapshot();
    Call(addr::PaletteCycler_PickSequence);
    EXPECT_EQ(Obj8(0x03), 2);
    EXPECT_EQ(Obj8(0x84), 0);
    EXPECT_EQ(U32(kObject + 0x80), c.sequence);
    EXPECT_EQ(draws_, 2);
    const auto starts = CallsTo(addr::CurObj_StartAnimationFromList);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].a[0], kAnimations);
    EXPECT_EQ(uint8_t(starts[0].d[0]), c.animation);
    EXPECT_EQ(RecordsWritten(), (std::vector<uint32_t>{c.animation}));
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StagePaletteCyclerTest, EndFramesStartTheNextEntryAndEndedSequencesANewOne) {
  StubCellWrite();
  const struct {
    uint32_t sequence;
    uint8_t entry;
    uint16_t stepped;
    std::vector<uint8_t> random;
    uint8_t entry_after;
    std::vector<uint32_t> records;
    uint32_t sequence_after;
  } cases[] = {
      // A running frame with a new palette.
      {kSequenceList + 8, 0, 0x0006, {}, 0, {6}, kSequenceList + 8},
      // An end frame: entry 1 (animation 2) starts in the same step and its palette is applied.
      {kSequenceList + 8, 0, 0x8006, {0x00}, 1, {2}, kSequenceList + 8},
      // The end of sequence 0: sequence 3 (random 6) is picked and animation 4 starts.
      {kSequenceList + 8, 1, 0x8006, {0x06, 0x00}, 0, {4}, kSequenceList + 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.entry));
    SetObj8(0x03, 2);
    PutU32(kObject + 0x80, c.sequence);
    SetObj8(0x84, c.entry);
    SetObj8(0x85, 0);
    stepped_frame_ = c.stepped;
    FeedRandom(c.random);
    const auto before = Snapshot();
    Call(addr::PaletteCycler_SequenceStep);
    EXPECT_EQ(Obj8(0x84), c.entry_after);
    EXPECT_EQ(Obj8(0x03), 2);
    EXPECT_EQ(U32(kObject + 0x80), c.sequence_after);
    EXPECT_EQ(RecordsWritten(), c.records);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StagePaletteCyclerTest, ASequenceWithNoEntriesEndsAtOnce) {
  PutU32(kObject + 0x80, kSequenceList + 20);
  SetObj8(0x84, 0);
  Call(addr::PaletteCycler_NextEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_SetD0True}));
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
}

}  // namespace
