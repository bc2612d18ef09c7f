// The palette script object: the page addresses taken once, the countdown, records that write palette
// blocks, jumps, the end record that releases the object, and blocks that end at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/presentation/palette_objects/routines.h"
#include "tests/support/guest_fixture.h"

namespace palette_objects_script_test {
namespace {

namespace addr = guest::addr;

// Runs the palette script object frame by frame over hand-built scripts and blocks. Each run
// lowers the countdown, and when it reaches 0 the object moves to the record after its current
// one. A positive duration writes that record's block and reloads the countdown, 0 jumps to
// another record, and -1 releases the object. Palette addresses come from a cache filled on the
// first run.
constexpr uint32_t kSelf = 0x41005000u, kPalettes = 0x42000000u, kScript = 0x44000000u;
constexpr uint32_t kBlocks = 0x44100000u;

class PaletteObjectsScriptTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_palette_objects);
    Stub(addr::Obj_FreeToList664);
    arc().SetA(6, kSelf);
    PutU32(0x83E09CE8u, kPalettes | 0x7Fu);
  }

  // Record n of the script: duration and the block's (or the jump target's) address.
  static uint32_t Record(uint32_t n) { return kScript + 8 * n; }
  void PutRecord(uint32_t n, int16_t duration, uint32_t target) {
    PutU16(Record(n), uint16_t(duration));
    // The second word of a record is filler with a conspicuous value, and the address follows at
    // +4.
    PutU16(Record(n) + 2, 0xEEEE);
    PutU32(Record(n) + 4, target);
  }
  // A block entry at `at`: page, palette number and sixteen words `mark << 8 | i`; returns the next entry.
  uint32_t PutEntry(uint32_t at, uint8_t page, uint8_t number, uint8_t mark) {
    PutU8(at, page);
    PutU8(at + 1, number);
    // An entry takes 2 + 32 = 34 bytes, so entries can be chained through the returned address.
    // The caller must write the end byte after the last one.
    for (uint32_t i = 0; i < 16; ++i) PutU16(at + 2 + 2 * i, uint16_t(mark << 8 | i));
    return at + 34;
  }
  bool Shows(uint32_t page, uint32_t number, uint8_t mark) const {
    const uint32_t at = kPalettes + 0x400 * page + 32 * number;
    for (uint32_t i = 0; i < 16; ++i) {
      if (U16(at + 2 * i) != uint16_t(mark << 8 | i)) return false;
    }
    return true;
  }
  // The object waits `countdown` frames at record `current`.
  void Start(uint32_t current, uint16_t countdown) {
    // The pointer names the record being waited on, not the next one. Start(0, 1) therefore makes
    // the next run take record 1.
    PutU32(kSelf + 0x4C, Record(current));
    PutU16(kSelf + 0x50, countdown);
  }
  void Run() { CallGuest(addr::PaletteScript_Run); }
};

TEST_F(PaletteObjectsScriptTest, ARecordWritesItsPalettesAndTheEndRecordReleasesTheObject) {
  uint32_t at = PutEntry(kBlocks, 2, 3, 0xA1);
  at = PutEntry(at, 0, 0, 0xA2);
  PutU8(at, 0xFF);
  PutRecord(1, 3, kBlocks);
  PutRecord(2, -1, 0);
  Start(0, 1);
  const auto snapshot = Snapshot();
  Run();
  EXPECT_TRUE(Shows(2, 3, 0xA1));  // page 2 + 96
  EXPECT_TRUE(Shows(0, 0, 0xA2));
  EXPECT_EQ(U16(kSelf + 0x50), 3u);
  EXPECT_EQ(U32(kSelf + 0x4C), Record(1));
  // Allowed to change are the two palettes, the object's record pointer and countdown (4 + 2
  // bytes), the page address cache with its flags (16 + 4 bytes) and the register block.
  const auto changes = snapshot.ChangesOutside({{kPalettes + 0x800 + 96, 32},
                                                {kPalettes, 32},
                                                {kSelf + 0x4C, 6},
                                                {0x83BE7C34u, 20},
                                                {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);

  // Two runs take the countdown from 3 to 1. The next one reaches 0, finds the -1 record and frees
  // the object.
  Run();
  Run();
  EXPECT_TRUE(CallsTo(addr::Obj_FreeToList664).empty());
  Run();
  const auto frees = CallsTo(addr::Obj_FreeToList664);
  ASSERT_EQ(frees.size(), 1u);
  EXPECT_EQ(frees[0].a[6], kSelf);
}

// The jump costs no frame: record 5 is shown in the same run and stays current, so the script goes
// on from record 6.
TEST_F(PaletteObjectsScriptTest, AJumpShowsItsTargetAtOnceAndWaitsTheTargetsDuration) {
  PutU8(PutEntry(kBlocks, 1, 4, 0xB1), 0x80);
  PutRecord(1, 0, Record(5));
  PutRecord(5, 5, kBlocks);
  Start(0, 1);
  Run();
  EXPECT_TRUE(Shows(1, 4, 0xB1));
  EXPECT_EQ(U16(kSelf + 0x50), 5u);
  EXPECT_EQ(U32(kSelf + 0x4C), Record(5));
}

// A duration of 0 in a jump's target is not followed as another jump but stored as the countdown.
// The next run wraps it to 65,535, so after 65,535 runs it stands at 1, and one more run takes
// record 6.
TEST_F(PaletteObjectsScriptTest, AJumpTargetOfDurationZeroWaits65536Frames) {
  PutU8(kBlocks, 0xFF);
  PutRecord(1, 0, Record(5));
  PutRecord(5, 0, kBlocks);
  PutRecord(6, -1, 0);
  Start(0, 1);
  Run();
  EXPECT_EQ(U16(kSelf + 0x50), 0u);
  for (int i = 0; i < 65535; ++i) Run();
  EXPECT_TRUE(CallsTo(addr::Obj_FreeToList664).empty());
  Run();
  EXPECT_EQ(CallsTo(addr::Obj_FreeToList664).size(), 1u);
}

// Pages 0 to 3 are valid, and a first byte of 4 or more ends the block. Full palette data follows
// the byte here, so a wrongly accepted entry would show as a change.
TEST_F(PaletteObjectsScriptTest, ABlockThatEndsAtOnceWritesNothingButTheRecordStillTimes) {
  for (const uint8_t end : {uint8_t(4), uint8_t(0x80), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(end));
    PutEntry(kBlocks, end, 0, 0xC1);
    PutRecord(1, 7, kBlocks);
    Start(0, 1);
    const auto snapshot = Snapshot();
    Run();
    EXPECT_EQ(U16(kSelf + 0x50), 7u);
    const auto changes = snapshot.ChangesOutside(
        {{kSelf + 0x4C, 6}, {0x83BE7C34u, 20}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(PaletteObjectsScriptTest, ABlockWithoutAnEndStopsAfterEveryTargetOnce) {
  // Empty memory reads as entries of page 0, palette 0, black: the block would never end.
  PutRecord(1, 2, kBlocks);
  // A nonzero colour makes the black that is written over it visible.
  PutU16(kPalettes, 0x1234);
  Start(0, 1);
  Run();
  EXPECT_EQ(U16(kPalettes), 0u);
  // The limit is 4 pages x 256 palette numbers = 1,024 entries of 34 bytes each.
  EXPECT_EQ(arc().A(0), kBlocks + 34 * 1024);
  EXPECT_EQ(U16(kSelf + 0x50), 2u);
}

TEST_F(PaletteObjectsScriptTest, WhileTheCountdownRunsNothingIsTaken) {
  // Taking this record too early would release the object.
  PutRecord(1, -1, 0);
  Start(0, 3);
  Run();
  EXPECT_EQ(U16(kSelf + 0x50), 2u);
  EXPECT_EQ(U32(kSelf + 0x4C), Record(0));
  EXPECT_TRUE(CallsTo(addr::Obj_FreeToList664).empty());
}

TEST_F(PaletteObjectsScriptTest, ThePageAddressesAreTakenOnce) {
  // A run that only counts down already fills the cache.
  Start(0, 3);
  Run();
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(0x83BE7C34u + 4 * i), kPalettes + 0x400 * i) << i;
  EXPECT_EQ(U32(0x83BE7C44u) & 1u, 1u);
  // Moving the palette base now must have no effect: the entry still lands in page 3 of the old
  // memory.
  PutU32(0x83E09CE8u, 0x4F000000u);
  PutU8(PutEntry(kBlocks, 3, 1, 0xD1), 0xFF);
  PutRecord(1, 2, kBlocks);
  Start(0, 1);
  Run();
  EXPECT_TRUE(Shows(3, 1, 0xD1));
}

}  // namespace
}  // namespace palette_objects_script_test
