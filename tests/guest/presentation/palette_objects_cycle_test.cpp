// Palette cycling objects: the source and target addresses, the merging copy, the two starts, the steps
// through a sequence with both end rules (and a sequence that ends at its start), the interval count and
// the three state dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/presentation/palette_objects/routines.h"
#include "tests/support/guest_fixture.h"

namespace palette_objects_cycle_test {
namespace {

namespace addr = guest::addr;

// Runs the palette cycling routines on a made-up object at A6 and checks what they leave in its
// fields and in palette memory. The start routines pick a sequence and its parameters, the address
// routines turn bank, block, page and palette numbers into pointers, and a step copies the palette
// named by the next sequence byte into the target slot. The tick decides when a step is due. The
// copy merges with the slot's old contents, so a test that reads the slot after several steps has
// to clear it in between.
constexpr uint32_t kWorkRam = 0x41000000u, kSelf = 0x41005000u, kPalettes = 0x42000000u;
constexpr uint32_t kBanks[4] = {0x43000000u, 0x43100000u, 0x43200000u, 0x43300000u};
constexpr uint32_t kSequences = 0x44000000u;

class PaletteObjectsCycleTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_palette_objects);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kSelf);
    PutU32(0x83E09CE8u, kPalettes | 0x34u);  // the low byte is masked off
    // The four bank pointers are not adjacent in guest memory, and bank 0 has the highest address.
    // The source routine gathers them into a cache on first use, so they must be in place before
    // the first call.
    PutWords(0x83B3C918u, {kBanks[0]});
    PutWords(0x83B3C908u, {kBanks[1]});
    PutWords(0x83B3C904u, {kBanks[2]});
    PutWords(0x83B3C8FCu, {kBanks[3]});
  }

  // Source palette n of bank 0, block 0: sixteen words n << 8 | i.
  void PutSourcePalettes() {
    for (uint32_t n = 0; n < 8; ++n) {
      // Each word carries its palette number in the high byte and its index in the low byte, so
      // word 3 of palette 5 is 0x0503 and Shown can tell which source was copied.
      for (uint32_t i = 0; i < 16; ++i) PutU16(kBanks[0] + 32 * n + 2 * i, uint16_t(n << 8 | i));
    }
  }
  // The object cycling `sequence` into palette 1 of page 0.
  void PutCycle(std::initializer_list<uint8_t> sequence, int16_t end_rule, uint8_t interval = 1) {
    // The sequence pointer is at +0x4C, the position at +0x50 and the end rule at +0x52. The
    // interval at +0x1B reloads the running count at +0x1A. The target pointer is set directly,
    // without the target address routine.
    PutBytes(kSequences, sequence);
    PutU32(kSelf + 0x4C, kSequences);
    PutU16(kSelf + 0x50, 0);
    PutU16(kSelf + 0x52, uint16_t(end_rule));
    PutU8(kSelf + 0x1B, interval);
    PutU8(kSelf + 0x1A, interval);
    PutU8(kSelf + 0x46, 0);
    PutU32(kSelf + 0x40, kPalettes + 32);
  }
  // The palette number the target slot shows (0xFF when it is not one of the sources).
  uint32_t Shown() const {
    // The first word proposes a palette number and all sixteen words must agree with it. A cleared
    // slot gives 0xFF, because its word 1 is 0 where palette 0 would have 1.
    const uint32_t n = U16(kPalettes + 32) >> 8;
    for (uint32_t i = 0; i < 16; ++i) {
      if (U16(kPalettes + 32 + 2 * i) != uint16_t(n << 8 | i)) return 0xFF;
    }
    return n;
  }
};

// The source is the bank plus 1,024 bytes per block plus 32 per palette. The block offset behaves
// as a signed 16-bit value: 0x20 x 1,024 is 0x8000, which counts as -32,768.
TEST_F(PaletteObjectsCycleTest, TheSourceIsTheBankThenTheWorkRamBlockThenThePalette) {
  const struct {
    const char* what;
    uint8_t bank, number;
    uint16_t block;
    uint32_t source;
  } cases[] = {
      {"bank 0, palette 3", 0, 3, 0, kBanks[0] + 96},
      {"bank 2, block 1 adds 1,024 bytes", 2, 0, 1, kBanks[2] + 1024},
      {"block 0x20 subtracts 32,768", 3, 1, 0x20, kBanks[3] - 32768 + 32},
      // Bank 5 is the long 20 bytes into the four-long cache: the word after the cache's flags.
      {"a bank past the four reads the long after the cache", 5, 0, 0, 0x44000000u},
  };
  // The cache starts at 0x83BE7C20 with its flags at 0x83BE7C30, so bank 5 reads this word, 5 x 4
  // = 20 bytes in.
  PutU32(0x83BE7C34u, 0x44000000u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(kSelf + 0x46, c.bank);
    PutU8(kSelf + 0x47, c.number);
    PutU16(kWorkRam + 0x4E2, c.block);
    CallGuest(addr::PaletteCycle_SourceAddress);
    EXPECT_EQ(arc().A(1), c.source);
    EXPECT_EQ(U32(kSelf + 0x48), c.source);
  }
  // The banks were copied once: a later change of the arcade program's longs is not seen.
  EXPECT_EQ(U32(0x83BE7C30u) & 1u, 1u);
  PutU32(0x83B3C918u, 0x49000000u);
  PutU8(kSelf + 0x46, 0);
  PutU8(kSelf + 0x47, 0);
  PutU16(kWorkRam + 0x4E2, 0);
  CallGuest(addr::PaletteCycle_SourceAddress);
  EXPECT_EQ(arc().A(1), kBanks[0]);
}

// A page is 1,024 bytes and a palette 32, so page 2, palette 3 lies 2,048 + 96 bytes in. The
// result goes both to A1 and to the object's +0x40.
TEST_F(PaletteObjectsCycleTest, TheTargetIsThePageThenThePaletteOfThePaletteMemory) {
  const struct {
    uint8_t page, number;
    uint32_t target;
  } cases[] = {{0, 0, kPalettes}, {2, 3, kPalettes + 2048 + 96}, {3, 31, kPalettes + 3072 + 992},
               {6, 1, kPalettes + 6144 + 32}};  // a page past the four names the memory after them
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << int(c.page) << ", palette " << int(c.number));
    PutU8(kSelf + 0x44, c.page);
    PutU8(kSelf + 0x45, c.number);
    CallGuest(addr::PaletteCycle_TargetAddress);
    EXPECT_EQ(arc().A(1), c.target);
    EXPECT_EQ(U32(kSelf + 0x40), c.target);
  }
}

// The result is the OR of both longs: 0x00010002 with 0x00048000 gives 0x00058002. A plain copy
// would lose bits 2 and 15 of the old words.
TEST_F(PaletteObjectsCycleTest, TheMergingCopyKeepsTheTargetsOldBitsAsTheArcadeDoes) {
  constexpr uint32_t kFrom = 0x45000000u, kTo = 0x45001000u;
  for (uint32_t i = 0; i < 32; i += 4) {
    PutU32(kFrom + i, 0x00010002u);  // first word bit 0, second word bit 1
    PutU32(kTo + i, 0x00048000u);    // first word bit 2, second word bit 15
  }
  // A nonzero long directly behind the target shows up among the changes if something overwrites
  // it.
  PutU32(kTo + 32, 0x12345678u);
  arc().SetA(1, kFrom);
  arc().SetA(0, kTo);
  const auto snapshot = Snapshot();
  CallGuest(addr::Palette_CopyMerge);
  for (uint32_t i = 0; i < 32; i += 4) EXPECT_EQ(U32(kTo + i), 0x00058002u) << i;
  // Both pointers stop 32 bytes on, which fixes the length at eight longs.
  EXPECT_EQ(arc().A(0), kTo + 32);
  EXPECT_EQ(arc().A(1), kFrom + 32);
  const auto changes = snapshot.ChangesOutside({{kTo, 32}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// The kind is doubled to index a table of word offsets. Kind 3 reads byte 6, and 0x83 doubled is
// 0x106, which as a byte is 6 again. The word found there is relative to the table, and the
// sequence's own first word becomes the position.
TEST_F(PaletteObjectsCycleTest, StartAFindsTheKindsSequenceAndItsStartingPosition) {
  const struct {
    const char* what;
    uint8_t kind;
    uint32_t entry;
  } cases[] = {{"kind 3", 3, 6}, {"the doubled kind wraps as a byte", 0x83, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(0x83B3C9A0u, kSequences);
    PutU16(kSequences + c.entry, 0x40);
    PutU16(kSequences + 0x40, 0x0005);  // the sequence starts at its position 5
    PutU8(kSelf + 0x02, 0);
    PutU8(kSelf + 0x21, c.kind);
    arc().SetDL(0, 0);
    CallGuest(addr::PaletteCycle_StartA);
    EXPECT_EQ(U8(kSelf + 0x02), 2u);
    EXPECT_EQ(U32(kSelf + 0x4C), kSequences + 0x40);
    EXPECT_EQ(U16(kSelf + 0x50), 5u);
    EXPECT_EQ(arc().A(0), kSequences + 0x40);
  }
}

// Byte tables indexed by the kind supply the parameters. The end rule byte is sign-extended, 0xFF
// to 0xFFFF, and one byte serves as both bank and page. Unlike StartA, this start clears the
// position, which is why it is set to 9 beforehand.
TEST_F(PaletteObjectsCycleTest, StartBTakesTheKindsParametersAndTarget) {
  constexpr uint8_t kKind = 2;
  PutU8(0x83A21B8Cu + kKind, 0xFF);  // end rule -1
  PutU8(0x83A21BACu + kKind, 1);     // bank and page
  PutU8(0x83A21BCCu + kKind, 3);     // interval
  PutU8(0x83A21BECu + kKind, 5);     // palette number
  PutU32(0x83B3C928u, kSequences);
  PutU16(kSequences + 2 * kKind, 0x10);
  PutU8(kSelf + 0x02, 4);
  PutU16(kSelf + 0x50, 9);
  PutU8(kSelf + 0x21, kKind);
  arc().SetDL(0, 0);
  CallGuest(addr::PaletteCycle_StartB);
  EXPECT_EQ(U8(kSelf + 0x02), 6u);
  EXPECT_EQ(U16(kSelf + 0x50), 0u);
  EXPECT_EQ(U16(kSelf + 0x52), 0xFFFFu);
  EXPECT_EQ(U8(kSelf + 0x46), 1u);
  EXPECT_EQ(U8(kSelf + 0x44), 1u);
  EXPECT_EQ(U8(kSelf + 0x45), 5u);
  EXPECT_EQ(U8(kSelf + 0x1B), 3u);
  EXPECT_EQ(U32(kSelf + 0x4C), kSequences + 0x10);
  // Page 1 adds 1,024 bytes and palette 5 adds 5 x 32 = 160.
  EXPECT_EQ(U32(kSelf + 0x40), kPalettes + 1024 + 160);
}

// The bytes 5 and 7 name palettes and 0xFF ends the sequence. On the third step a negative rule
// moves the state from 0 to 2 and leaves palette 7 in the slot, while rule 0 goes back to the
// first byte and copies palette 5 within the same step.
TEST_F(PaletteObjectsCycleTest, StepsShowTheSequenceThenEndByItsRule) {
  const struct {
    const char* what;
    int16_t end_rule;
    uint32_t shown[3];
    uint8_t state_after;
  } cases[] = {
      {"a negative end word advances the state without a copy", -1, {5, 7, 7}, 2},
      {"an end word of 0 starts the sequence again", 0, {5, 7, 5}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutSourcePalettes();
    PutCycle({0x05, 0x07, 0xFF}, c.end_rule);
    PutU8(kSelf + 0x02, 0);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // The copy merges with what the slot held: each step starts from a cleared slot.
      if (i < 2 || c.end_rule >= 0) PutBytes(kPalettes + 32, std::vector<uint8_t>(32, 0));
      CallGuest(addr::PaletteCycle_Step);
      EXPECT_EQ(Shown(), c.shown[i]);
    }
    EXPECT_EQ(U8(kSelf + 0x02), c.state_after);
  }
}

// With rule 0 the restart meets the end mark again at position 0. The step has to give up there,
// leaving position, state and palette memory as they were.
TEST_F(PaletteObjectsCycleTest, ALoopingSequenceThatEndsAtItsStartWaitsInsteadOfHanging) {
  PutSourcePalettes();
  PutCycle({0xFF}, 0, 4);
  // A count of 1 makes this very tick a step.
  PutU8(kSelf + 0x1A, 1);
  const auto snapshot = Snapshot();
  CallGuest(addr::PaletteCycle_Tick);
  EXPECT_EQ(U8(kSelf + 0x1A), 4u);  // the interval starts again
  EXPECT_EQ(U16(kSelf + 0x50), 0u);
  EXPECT_EQ(U8(kSelf + 0x02), 0u);
  const auto changes = snapshot.ChangesOutside({{kSelf + 0x1A, 1},
                                                {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// The count is lowered first and then tested. Interval 3 steps on ticks 1, 4 and 7 of nine.
// Interval 0 reloads 0, which wraps to 255 on the next tick, so the second step comes on tick 257.
TEST_F(PaletteObjectsCycleTest, TheTickStepsWhenItsCountReachesZero) {
  std::vector<uint8_t> ones(300, 0x01);
  const struct {
    const char* what;
    uint8_t interval;
    int ticks;
    uint16_t steps;
  } cases[] = {
      {"interval 1 steps on every tick", 1, 5, 5},
      {"interval 3", 3, 9, 3},
      {"interval 0: the first step, then 256 ticks to the next", 0, 257, 2},
      {"interval 0, one tick short", 0, 256, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutCycle({}, 0, c.interval);
    // This replaces the empty sequence with 300 bytes that hold no end mark, so the position
    // simply counts the steps.
    PutBytes(kSequences, ones);
    PutU8(kSelf + 0x1A, 1);  // the first tick steps
    for (int i = 0; i < c.ticks; ++i) CallGuest(addr::PaletteCycle_Tick);
    EXPECT_EQ(U16(kSelf + 0x50), c.steps);
  }
}

TEST_F(PaletteObjectsCycleTest, TheFirstStepAdvancesTheSubStateAndShowsAPalette) {
  PutSourcePalettes();
  PutCycle({0x03, 0xFF}, 0);
  PutU8(kSelf + 0x03, 2);
  CallGuest(addr::PaletteCycle_FirstStep);
  EXPECT_EQ(U8(kSelf + 0x03), 4u);
  EXPECT_EQ(Shown(), 3u);
}

// States go up in twos and table entries are longs, so state 6 selects entry 3. The tables follow
// one another: A has four entries before B, and B has two before C.
TEST_F(PaletteObjectsCycleTest, TheDispatchersCallTheRoutineTheirTableNamesForTheState) {
  Stub(addr::PaletteCycle_Tick);
  Stub(addr::PaletteCycle_StartA);
  const struct {
    const char* what;
    uint32_t dispatcher, table, field;
    uint8_t state;
    uint32_t called;
  } cases[] = {
      {"A, state 0", addr::PaletteObj_DispatchA, 0x83A21C0Cu, 0x02, 0, addr::PaletteCycle_StartA},
      {"A, state 6", addr::PaletteObj_DispatchA, 0x83A21C0Cu, 0x02, 6, addr::PaletteCycle_Tick},
      {"A, state 8 is past its table: the word after it", addr::PaletteObj_DispatchA, 0x83A21C0Cu, 0x02, 8,
       addr::PaletteCycle_Tick},
      {"B, sub-state 2", addr::PaletteObj_DispatchB, 0x83A21C1Cu, 0x03, 2, addr::PaletteCycle_Tick},
      {"B, sub-state 4 is past its table: the word after it", addr::PaletteObj_DispatchB, 0x83A21C1Cu, 0x03, 4,
       addr::PaletteCycle_Tick},
      {"C, state 12", addr::PaletteObj_DispatchC, 0x83A21C24u, 0x02, 12, addr::PaletteCycle_Tick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    // Seven longs are filled from the table's start, running over the following tables. Only entry
    // 0 differs, so state 0 can be told from the others.
    for (uint32_t i = 0; i < 7; ++i) PutU32(c.table + 4 * i, i == 0 ? addr::PaletteCycle_StartA : addr::PaletteCycle_Tick);
    PutU8(kSelf + 0x02, 0);
    // The field not under test stays 0, so a dispatcher reading the wrong one would call StartA
    // where Tick is expected.
    PutU8(kSelf + 0x03, 0);
    PutU8(kSelf + c.field, c.state);
    arc().SetDL(0, 0);
    CallGuest(c.dispatcher);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, c.called);
    EXPECT_EQ(calls[0].a[6], kSelf);
  }
}

}  // namespace
}  // namespace palette_objects_cycle_test
