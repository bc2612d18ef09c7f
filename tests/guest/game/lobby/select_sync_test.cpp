// The arcade online bridge and the select synchronisation: the fighter ids, the settings handed to the arcade
// program and copied back, the select-sync message with its cache comparison, and who receives it.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace {

using namespace game_lobby_test;

// SetUp stores kWorkRam in kWorkRamWord, so the routines find the work RAM through that pointer.
// Without it the side blocks below would not be reached.
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kWorkRam = 0x40C00000u;
// The two side blocks lie 0x400 bytes apart and share one layout, so each offset used on kSide0
// also holds for kSide1.
constexpr uint32_t kSide0 = kWorkRam + 0x700, kSide1 = kWorkRam + 0xB00;
constexpr uint32_t kFighterIds = 0x83A37938u, kCacheIndexes = 0x83A3792Cu, kCache = 0x83C23570u;
constexpr uint32_t kSettings = 0x83CD628Cu, kOverrides = 0x83C133C4u, kGameMode = 0x83CA294Fu;

// A cache entry takes six bytes: the fighter id at 0, a halfword at 2, the side byte at 4 and the
// applied flag at 5. Entry 5 therefore starts 30 bytes into the cache.
uint32_t CacheEntry(uint32_t i) { return kCache + 6 * i; }

// Both sides get different values in each field, so a routine that mixes up the sides or reads one
// side twice fails a comparison.
class SelectSyncTest : public LobbyTest {
 protected:
  uint32_t changed_ = 0;
  void SetUp() override {
    LobbyTest::SetUp();
    PutU32(kWorkRamWord, kWorkRam);
    PutU8(kSide0 + 0x39D, 4);
    PutU8(kSide1 + 0x39D, 9);
    PutU16(kSide0 + 0x2C, 0x1234);
    PutU16(kSide1 + 0x2C, 0x5678);
    PutU8(kSide0 + 0x39C, 0x0A);
    PutU8(kSide1 + 0x39C, 0x0B);
    // Side 0 uses cache entry 2 and side 1 entry 5 while kLocalSide is 1. The forced send test
    // sets kLocalSide to 2, which swaps them.
    PutU32(kCacheIndexes, 2);
    PutU32(kCacheIndexes + 4, 5);
    PutU8(kLocalSide, 1);
  }
};

TEST_F(SelectSyncTest, FighterIdsCountTheExtraFighter) {
  // With this byte set, side 1's fighter 9 is stored as 16, while side 0 keeps its 4.
  PutU8(kSide1 + 0x3C1, 1);
  EXPECT_EQ(Run(addr::Match_StoreFighterIds), 16u);
  EXPECT_EQ(U8(kFighterIds), 4u);
  EXPECT_EQ(U8(kFighterIds + 1), 16u);
  PutU8(kSide1 + 0x3C1, 0);
  PutU8(kSide1 + 0x39D, 0xF0);
  // Nothing has run since the first call, so r3 still holds 16 and the -16 below must come from
  // the second run.
  EXPECT_EQ(ctx().r3.s64, 16);
  Run(addr::Match_StoreFighterIds);
  EXPECT_EQ(ctx().r3.s64, -16) << "sign-extended";
}

TEST_F(SelectSyncTest, BridgeHandsTheSettingsToTheArcadeProgram) {
  PutU32(kMatchType, 1);
  // The four bytes start at 3 so that their clearing in this match type can be seen.
  for (const uint32_t a : {kOverrides, kOverrides + 1, kSettings, kSettings + 1}) PutU8(a, 3);
  struct Case { int32_t entry; uint16_t word; };
  // The expected words fit a signed remainder that keeps its sign, by 8 or by 16 alike: 37 gives
  // 5, 16 gives 0, and -17 gives -1, stored as 0xFFFF.
  for (const Case& c : {Case{-1, 0xFFFF}, Case{37, 5}, Case{-17, 0xFFFF}, Case{16, 0}}) {
    entry_at_ = c.entry;
    Run(addr::ArcadeOnlineBridge_Update);
    EXPECT_EQ(U16(kWorkRam + 0x480), c.word) << c.entry;
    EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_GetEntryAt)[0].r3(), kRefB);
  }
  for (const uint32_t a : {kOverrides, kOverrides + 1, kSettings, kSettings + 1}) EXPECT_EQ(U8(a), 0u);
  PutU32(kMatchType, 0);
  const uint32_t p = AddPlayer(0, 6, 1);
  // Side 0 is session position 0, held by the player on slot 6, and side 1 is position 1, left
  // empty.
  indexed_ = {p, 0};
  PutU8(SlotRecord(6) + 598, 0x42);
  PutU8(kSettings + 1, 0x33);
  // In this match type the word at 0x480 comes from this byte, sign-extended: 0xFE becomes 0xFFFE.
  PutU8(0x83C24DBFu, 0xFE);
  const auto before = Snapshot();
  Run(addr::ArcadeOnlineBridge_Update);
  EXPECT_EQ(U8(kSettings), 0x42u);
  EXPECT_EQ(U8(kSettings + 1), 0x33u) << "no session player for side 1";
  EXPECT_EQ(U16(kWorkRam + 0x480), 0xFFFEu);
  EXPECT_EQ(CallsTo(addr::SessionRef_GetIndexed)[1].r4(), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kSettings, 1}, {kWorkRam + 0x480, 2}}).empty());
}

TEST_F(SelectSyncTest, SideBytesCopiedBackToTheRecords) {
  const uint32_t p = AddPlayer(0, 1, 1);
  indexed_ = {p, 0};
  // Mode 3 lets the copy run. Mode 1, at the end of the test, makes it return before any call.
  PutU8(kGameMode, 3);
  PutU8(kSettings, 0x11);
  PutU8(kOverrides, 0x22);
  Run(addr::ArcadeOnlineBridge_CopySideBytes);
  EXPECT_EQ(U8(SlotRecord(1) + 598), 0x22u) << "the override wins";
  ASSERT_EQ(Errors().size(), 1u) << "side 1 has no session player";
  EXPECT_EQ(Errors()[0].r3(), 2u);
  EXPECT_EQ(Errors()[0].r4(), 150u);
  // A zero override counts as none, so the setting 0x11 is copied in place of 0x22.
  PutU8(kOverrides, 0);
  Run(addr::ArcadeOnlineBridge_CopySideBytes);
  EXPECT_EQ(U8(SlotRecord(1) + 598), 0x11u);
  PutU8(kGameMode, 1);
  Run(addr::ArcadeOnlineBridge_CopySideBytes);
  EXPECT_TRUE(Calls().empty()) << "not an online game";
}

TEST_F(SelectSyncTest, CacheComparisonAndValue) {
  const uint32_t message = 0x40800000u;
  // These two words name the cache entries to compare with: entry 2 for the first side, entry 5
  // for the second.
  PutU32(message + 4, 2);
  PutU32(message + 8, 5);
  // The message groups its data by field, with both ids, both halfwords, then both side bytes,
  // while a cache entry holds one side's fields together. The comparison has to pair offsets 12,
  // 14 and 18 with entry 2, and 13, 16 and 19 with entry 5.
  PutBytes(message + 12, {7, 8, 0x11, 0x22, 0x33, 0x44, 0x0A, 0x0B});
  // The applied flags differ, 1 here and 0 in entry 5, yet the message still counts as unchanged:
  // the flag takes no part in the comparison.
  PutBytes(CacheEntry(2), {7, 0, 0x11, 0x22, 0x0A, 1});
  PutBytes(CacheEntry(5), {8, 0, 0x33, 0x44, 0x0B, 0});
  EXPECT_EQ(Run(addr::SelectSync_HasChanged, {message}), 0u);
  for (const uint32_t field : {12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u}) {
    // Flipping one bit and restoring it afterwards shows that each byte is enough on its own to
    // report a change.
    PutU8(message + field, U8(message + field) ^ 0x80);
    EXPECT_EQ(Run(addr::SelectSync_HasChanged, {message}), 1u) << field;
    PutU8(message + field, U8(message + field) ^ 0x80);
  }
  EXPECT_EQ(Run(addr::SelectCache_GetValue, {2}), 0x1122u);
  EXPECT_EQ(Run(addr::SelectCache_GetValue, {5}), 0u) << "not applied";
}

TEST_F(SelectSyncTest, ForcedSendPrimesTheCacheAndGoesToEveryRemotePlayer) {
  const uint32_t local = AddPlayer(0, 0, 1, true, 0);
  const uint32_t entry = AddPlayer(1, 1, 2), other = AddPlayer(2, 2, 3);
  AddPlayer(3, 3, 4, true);  // a second local player
  PutU32(kActiveUser, 0);
  ref_entry_ = entry;
  // These ids differ from the 4 and 9 in the player objects, which shows that a forced send takes
  // the stored ids.
  PutU8(kFighterIds, 12);
  PutU8(kFighterIds + 1, 13);
  PutU8(kLocalSide, 2);  // the other side: the indexes swap
  // The applied flags are set beforehand so that the send has something to clear.
  PutU8(CacheEntry(5) + 5, 1);
  PutU8(CacheEntry(2) + 5, 1);
  Run(addr::SelectSync_Send, {1});
  EXPECT_EQ(U8(CacheEntry(5)), 12u);
  EXPECT_EQ(U8(CacheEntry(5) + 4), 0x0Au);
  EXPECT_EQ(U8(CacheEntry(2)), 13u);
  EXPECT_EQ(U8(CacheEntry(2) + 4), 0x0Bu);
  EXPECT_EQ(U8(CacheEntry(5) + 5), 0u);
  EXPECT_EQ(U8(CacheEntry(2) + 5), 0u);
  EXPECT_TRUE(CallsTo(addr::SelectSync_HasChanged).empty());
  // A forced send reaches the session entry as well as the other remote player, but neither local
  // player.
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].player, entry);
  EXPECT_EQ(sent_[1].player, other);
  const std::vector<uint8_t>& m = sent_[0].bytes;
  ASSERT_EQ(m.size(), 24u);
  EXPECT_EQ(m[0], 15u);
  EXPECT_EQ(vela::Load32(m.data(), 4), 5u);
  EXPECT_EQ(vela::Load32(m.data(), 8), 2u);
  EXPECT_EQ(m[12], 12u);
  EXPECT_EQ(m[13], 13u);
  EXPECT_EQ(vela::Load16(m.data(), 14), 0x1234u);
  EXPECT_EQ(vela::Load16(m.data(), 16), 0x5678u);
  EXPECT_EQ(m[18], 0x0Au);
  EXPECT_EQ(m[19], 0x0Bu);
  // Byte 20 repeats the force argument: 1 here, 0 in the unforced test.
  EXPECT_EQ(m[20], 1u);
  EXPECT_EQ(sent_[0].reliable, 1u);
  EXPECT_EQ(sent_[0].array_flag, 1u);
  (void)local;
  PutU32(0x83C133F4u, 0xFFFFFFFFu);  // no fighter chosen yet
  Run(addr::SelectSync_Send, {1});
  EXPECT_EQ(sent_[0].bytes[12], 255u);
  EXPECT_EQ(sent_[0].bytes[13], 255u);
  EXPECT_EQ(sent_[0].bytes[18], 0u);
  EXPECT_EQ(sent_[0].bytes[19], 0u);
}

TEST_F(SelectSyncTest, UnforcedSendGoesOnlyAfterAChange) {
  AddPlayer(0, 0, 1, true, 0);
  const uint32_t entry = AddPlayer(1, 1, 2), other = AddPlayer(2, 2, 3);
  PutU32(kActiveUser, 0);
  ref_entry_ = entry;
  // The comparison is replaced so that changed_ alone decides whether the unforced send goes on.
  Stub(addr::SelectSync_HasChanged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = changed_; });
  changed_ = 0;
  Run(addr::SelectSync_Send, {0});
  EXPECT_EQ(CallsTo(addr::SelectSync_HasChanged).size(), 1u);
  EXPECT_TRUE(sent_.empty()) << "equal to the cache: nothing goes";
  changed_ = 1;
  Run(addr::SelectSync_Send, {0});
  ASSERT_EQ(sent_.size(), 1u) << "not to the session entry";
  EXPECT_EQ(sent_[0].player, other);
  EXPECT_EQ(sent_[0].bytes[12], 4u) << "the fighter ids from the player objects";
  EXPECT_EQ(sent_[0].bytes[13], 9u);
  EXPECT_EQ(sent_[0].bytes[20], 0u);
  EXPECT_EQ(sent_[0].reliable, 0u);
  // changed_ is still 1, so it is the applied flag that holds the message back.
  PutU8(CacheEntry(2) + 5, 1);  // the first side's entry applied
  Run(addr::SelectSync_Send, {0});
  EXPECT_TRUE(sent_.empty());
  ref_entry_ = 0;
  Run(addr::SelectSync_Send, {0});
  EXPECT_TRUE(CallsTo(addr::SelectSync_HasChanged).empty()) << "no session entry: an unforced send stops";
}

}  // namespace
