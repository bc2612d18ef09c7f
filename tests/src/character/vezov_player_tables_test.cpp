/*
 * Checks the routines that give an extra fighter his own motion record and entry table. They leave
 * the game's data as it is: they build a changed copy in guest memory and point the player's word
 * at +0x30 or +0x34 to it. A cache per table kind remembers the copies, so the same source leads
 * back to the same copy. The fixture lays out a player with both pointers, and the tests fill the
 * source, run a routine and follow the pointer to see what it now refers to.
 */
#include "src/character/vezov_player_tables.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/vezov_asset_cache.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_player_tables_test {

namespace {

namespace c = pugil::character;

constexpr uint32_t kPlayer = 0x40000700u;
constexpr uint32_t kMotion = 0x40010000u;
constexpr uint32_t kTable = 0x40020000u;

class VezovPlayerTablesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    // The caches are global and hold guest addresses, so they are emptied before and after each
    // test; an address from one test means nothing in the next.
    for (int i = 0; i < 4; ++i) c::PlayerTableCache(c::TableCache(i)) = {};
    PutU32(kPlayer + 0x30, kMotion);
    PutU32(kPlayer + 0x34, kTable);
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) c::PlayerTableCache(c::TableCache(i)) = {};
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder({});
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  // In the copy the entries start at 0x1200 and take 16 bytes each, so entry 2 is at table +
  // 0x1220.
  uint32_t Entry(uint32_t table, uint32_t n) const { return table + 0x1200 + 16 * n; }

  std::unique_ptr<vela::system::KernelState> kernel_;
};

// The speed with the larger magnitude takes the first value and the other the second, and each
// keeps its sign. Here 500 outweighs -300, so the words become 920 and -616.
TEST_F(VezovPlayerTablesTest, MotionSpeedsTakeTheFightersValuesByMagnitudeWithTheirSigns) {
  PutU16(kMotion, uint16_t(-300));
  PutU16(kMotion + 4, 500);
  // A byte away from the two speeds, to show that the rest of the record is carried into the copy.
  PutU8(kMotion + 9, 0x77);
  c::PatchMotionRecord(base(), kPlayer, c::kDarkTavorMotionCache, 920, 616);
  const uint32_t copy = U32(kPlayer + 0x30);
  ASSERT_NE(copy, kMotion);
  EXPECT_EQ(int16_t(U16(copy)), -616);
  EXPECT_EQ(int16_t(U16(copy + 4)), 920);
  EXPECT_EQ(U8(copy + 9), 0x77);
  EXPECT_EQ(U16(kMotion), uint16_t(-300));  // the game's record is untouched
  // Every frame: the copy is kept, and the same source again finds it.
  c::PatchMotionRecord(base(), kPlayer, c::kDarkTavorMotionCache, 920, 616);
  EXPECT_EQ(U32(kPlayer + 0x30), copy);
  // Puts the pointer back to the source, as if the game had set it again. The cached copy must be
  // reused, so the counter stays at 1.
  PutU32(kPlayer + 0x30, kMotion);
  c::PatchMotionRecord(base(), kPlayer, c::kDarkTavorMotionCache, 920, 616);
  EXPECT_EQ(U32(kPlayer + 0x30), copy);
  EXPECT_EQ(c::PlayerTableCache(c::kDarkTavorMotionCache).counter, 1u);

  // The magnitudes are the other way round here: 700 outweighs 200, so the first word takes 1024
  // and the second -768.
  PutU32(kPlayer + 0x30, kMotion + 0x100);
  PutU16(kMotion + 0x100, 700);
  PutU16(kMotion + 0x104, uint16_t(-200));
  c::PatchMotionRecord(base(), kPlayer, c::kSavageDaskMotionCache, 1024, 768);
  EXPECT_EQ(int16_t(U16(U32(kPlayer + 0x30))), 1024);
  EXPECT_EQ(int16_t(U16(U32(kPlayer + 0x30) + 4)), -768);
}

TEST_F(VezovPlayerTablesTest, AZeroSpeedOrANullPointerLeavesTheGamesRecord) {
  // One zero speed is enough to leave the record uncopied, although the other is 500.
  PutU16(kMotion, 0);
  PutU16(kMotion + 4, 500);
  c::PatchMotionRecord(base(), kPlayer, c::kDarkTavorMotionCache, 920, 616);
  EXPECT_EQ(U32(kPlayer + 0x30), kMotion);
  // The pointer check is wider than null: a low address such as 0x8000 is refused too.
  PutU32(kPlayer + 0x30, 0x8000);
  c::PatchMotionRecord(base(), kPlayer, c::kDarkTavorMotionCache, 920, 616);
  EXPECT_EQ(U32(kPlayer + 0x30), 0x8000u);
}

TEST_F(VezovPlayerTablesTest, DarkTavorsEntryTableMovesThePatchedSectionAndAppendsTwoEntries) {
  // The halfwords at +4 and +6 are section offsets from the start of the table. The section at +6
  // moves from 0x200 to 0x1200 in the copy, where there is room to append; the one at +4 stays at
  // 0x100.
  PutU16(kTable + 4, 0x100);
  PutU16(kTable + 6, 0x200);
  const uint32_t section = kTable + 0x200;
  // Patches apply only where the old bytes are the expected ones. These match and become D9 4B 20
  // 09, while entry 26 below does not and is copied as it is.
  PutBytes(section + 16 * 2, {0xDD, 0x45, 0x19, 0x03});
  PutBytes(section + 16 * 16, {0xF0, 0x53, 0x21, 0x0E});
  PutBytes(section + 16 * 26, {0x01, 0x02, 0x03, 0x04});  // not the expected bytes: kept
  PutBytes(kTable + 0x100 + 0x34, {0xE0, 0x0B, 0x2C, 0x0C});
  PutU8(section + 16 * 31 + 11, 0x1C);
  PutU8(section + 16 * 54 + 11, 0x4A);
  // A marker that must not turn up in byte 13 of the appended entry 75.
  PutU8(section + 16 * 37 + 13, 0x99);
  c::CopyDarkTavorEntryTable(base(), kPlayer);
  const uint32_t copy = U32(kPlayer + 0x34);
  ASSERT_NE(copy, kTable);
  EXPECT_EQ(U16(copy + 6), 0x1200);
  EXPECT_EQ(Bytes(Entry(copy, 2), 4), (std::vector<uint8_t>{0xD9, 0x4B, 0x20, 0x09}));
  EXPECT_EQ(Bytes(Entry(copy, 26), 4), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(Bytes(copy + 0x100 + 0x34, 4), (std::vector<uint8_t>{0xEA, 0x0B, 0x22, 0x0C}));
  EXPECT_EQ(U8(Entry(copy, 31) + 11), 0x4C);
  EXPECT_EQ(U8(Entry(copy, 32) + 11), 0);  // was not 0x1C
  EXPECT_EQ(U8(Entry(copy, 54) + 11), 0x50);
  // Entries 74 and 75 are the appended ones; entry 74 lies at 0x1200 + 16 * 74 = 0x16A0 in the
  // copy.
  EXPECT_EQ(Bytes(Entry(copy, 74), 5), (std::vector<uint8_t>{0xE4, 0x2D, 0x22, 0x0E, 0x07}));
  EXPECT_EQ(U8(Entry(copy, 74) + 11), 0x0C);
  EXPECT_EQ(Bytes(Entry(copy, 75), 5), (std::vector<uint8_t>{0xEE, 0x34, 0x15, 0x0F, 0x80}));
  EXPECT_EQ(U8(Entry(copy, 75) + 13), 0);
}

TEST_F(VezovPlayerTablesTest, SavageDaskTakesHisOverridesAndNothingWithoutHisFile) {
  pugil::testing::TempDir temp;
  pugil::SetSavageDaskAssetFolder(temp.path());
  pugil::ForgetVezovAssets();
  c::CopySavageDaskEntryTable(base(), kPlayer);
  EXPECT_EQ(U32(kPlayer + 0x34), kTable);

  // The first attempt found no file. Forgetting the assets makes the next call look again, now
  // that the file is about to exist.
  pugil::ForgetVezovAssets();
  pugil::testing::AssetBytes file("PUGLSDG1");
  // The last of these words is 3, the number of records that follow. A record is an index byte,
  // one more byte and the 16 bytes of the entry.
  file.U32(0).U32(0).U32(3);
  file.U8(1).U8(0).Fill(16, 0xA1);
  file.U8(0xFF).U8(0).Fill(16, 0xB2);  // index -1: skipped
  file.U8(127).U8(1).Fill(16, 0xC3);   // beyond the copied entries, inside the cleared block
  pugil::testing::WriteFile(temp.path() / "savage_dask_gameplay.bin", file.bytes());
  // The two offsets bound the section: 0x220 - 0x200 = 0x20 bytes, so two entries are copied.
  // Entry 0 keeps the game's 0x5A, entry 1 is overridden and entry 2 reads as cleared memory.
  PutU16(kTable + 6, 0x200);
  PutU16(kTable + 8, 0x220);
  PutU8(kTable + 0x200, 0x5A);
  c::CopySavageDaskEntryTable(base(), kPlayer);
  const uint32_t copy = U32(kPlayer + 0x34);
  ASSERT_NE(copy, kTable);
  EXPECT_EQ(U8(Entry(copy, 0)), 0x5A);
  EXPECT_EQ(U8(Entry(copy, 1)), 0xA1);
  EXPECT_EQ(U8(Entry(copy, 2)), 0);
  EXPECT_EQ(U8(Entry(copy, 127) + 15), 0xC3);
}

}  // namespace

}  // namespace character_vezov_player_tables_test
