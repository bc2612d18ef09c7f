// The fighter pool builder engine on a synthetic pool laid out in pool 1's place, in both images, and the
// member table of the 17 pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "guest/data_tables/fighter_pools/fighter_pool_engine.h"
#include "guest/data_tables/fighter_pools/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using guest::InitField;
using guest::InitItem;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

const guest::FighterPoolMember& kPool1 = guest::kFighterPoolMembers[0];

// Read-only data of the synthetic executable (it stays in place in both images).
constexpr uint32_t kText5 = 0x8210BE80u;
constexpr uint32_t kText12 = 0x8210BE90u;
constexpr uint32_t kBlock = 0x8210BF00u;

// Staging records: record 1 ends at guard word 1, the others below; record 33 below guard word 2 and
// record 115 below guard word 4.
constexpr uint32_t kStageHeader = 0x84B48EC4u - 16;
constexpr uint32_t kStageDirectory = kStageHeader - 4;
constexpr uint32_t kStageList = kStageDirectory - 4;
constexpr uint32_t kStage33 = 0x84B48CDCu - 8;
constexpr uint32_t kStage115 = 0x84B48978u - 4;

constexpr uint32_t P(uint32_t offset) { return 0x84B41948u + offset; }

constexpr InitField Address(uint16_t at, uint16_t item) { return {InitField::kAddressWord, 0, at, item, 0}; }
constexpr InitField Displacement(uint16_t at, uint16_t item, uint16_t from) {
  return {InitField::kOffset, 0, at, item, from};
}

const InitField kHeaderFields[] = {Address(0, 6), Address(4, 7), Address(8, 5), Address(12, 1)};
const InitField kDirectoryFields[] = {Displacement(0, 4, 1), Displacement(2, 8, 1)};
const InitField kListFields[] = {Displacement(0, 2, 4), Displacement(2, 3, 4)};
const InitField kFields33[] = {Address(0, 2), Address(4, 3)};
const InitField kFields115[] = {Displacement(0, 0, 8)};

const uint32_t kLabels[] = {P(0), P(16), P(20), P(25), P(41), P(45), P(47), P(239), P(247)};

// Header, directory, a 5-byte text, a 12-byte text in a 16-byte room, the text list, a 2-byte constant that
// shares the 5-byte text's source, the 192-byte block, a staged pointer record and a last displacement.
// Staging record r owns guard bit r - 1.
const InitItem kItems[] = {
    {InitItem::kComputed, P(0), kStageHeader, 16, 0, kHeaderFields},
    {InitItem::kComputed, P(16), kStageDirectory, 4, 1, kDirectoryFields},
    {InitItem::kFixed, P(20), kText5, 5, 0, {}},
    {InitItem::kFixed, P(25), kText12, 12, 0, {}},
    {InitItem::kComputed, P(41), kStageList, 4, 2, kListFields},
    {InitItem::kFixed, P(45), kText5, 2, 0, {}},
    {InitItem::kFixed, P(47), kBlock, 192, 0, {}},
    {InitItem::kComputed, P(239), kStage33, 8, 32, kFields33},
    {InitItem::kComputed, P(247), kStage115, 2, 114, kFields115},
};

void FillSyntheticTable(vela::PPCContext&, uint8_t* base) { guest::FighterPool_FillItemTable(base, kPool1, kLabels); }

class FighterPoolEngineTest : public GuestTest {
 protected:
  static uint32_t In(uint32_t address) { return guest::GA(address); }

  void Prepare(guest::Image image) {
    const bool b = image != guest::Image::Base013;
    Install(b ? guest::addr_b::FighterPool_FillItemTable1 : guest::addr::FighterPool_FillItemTable1, &FillSyntheticTable);
    StubMemoryCopy(guest::GA(guest::addr::Console_memcpy));
    PutBytes(kText5, {'H', 'e', 'l', 'l', 'o'});
    PutBytes(kText12, {'R', 'o', 'u', 'n', 'd', ' ', 'o', 'n', 'e', '!', '!', 0});
    for (uint32_t i = 0; i < 192; ++i) PutU8(kBlock + i, uint8_t(i * 7 + 1));
    for (uint32_t i = 0; i < 249; ++i) PutU8(In(P(i)), 0xEE);  // the pool's load-time bytes
  }

  void Build() {
    ctx().lr = kTestReturn;
    guest::FighterPool_Build(ctx(), base(), kPool1, kItems);
  }
};

TEST_F(FighterPoolEngineTest, BuildsEveryItemOnceAndComposesStagingRecords) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    Prepare(image);
    const auto before = Snapshot();
    Build();
    const uint32_t table = In(kPool1.item_table);
    for (uint32_t i = 0; i < std::size(kItems); ++i) EXPECT_EQ(U32(table + 4 * i), In(kItems[i].address)) << i;
    // The header's four roots, then the directory's displacements forward from its own start.
    EXPECT_EQ(U32(In(P(0))), In(P(47)));
    EXPECT_EQ(U32(In(P(4))), In(P(239)));
    EXPECT_EQ(U32(In(P(8))), In(P(45)));
    EXPECT_EQ(U32(In(P(12))), In(P(16)));
    EXPECT_EQ(U16(In(P(16))), 41 - 16);
    EXPECT_EQ(U16(In(P(18))), 247 - 16);
    // The text list points backwards: 0x8000 or more, resolving below its base.
    EXPECT_EQ(U16(In(P(41))), uint16_t(20 - 41));
    EXPECT_EQ(In(P(41)) + uint32_t(int32_t(int16_t(U16(In(P(41)))))), In(P(20)));
    EXPECT_EQ(U16(In(P(43))), uint16_t(25 - 41));
    EXPECT_EQ(U16(In(P(247))), uint16_t(0 - 247));
    EXPECT_EQ(U32(In(P(239))), In(P(20)));
    EXPECT_EQ(U32(In(P(243))), In(P(25)));
    // Leaves: the copies, the shared source in full both times, the room after a short content untouched.
    EXPECT_EQ(String(In(P(20)), 5), "Hello");
    EXPECT_EQ(Bytes(In(P(25)), 12), Bytes(kText12, 12));
    for (uint32_t i = 37; i < 41; ++i) EXPECT_EQ(U8(In(P(i))), 0xEE) << i;
    EXPECT_EQ(Bytes(In(P(45)), 2), (std::vector<uint8_t>{'H', 'e'}));
    EXPECT_EQ(Bytes(In(P(47)), 192), Bytes(kBlock, 192));
    // The staging records hold what was copied; the guard bits of the composed records are set.
    EXPECT_EQ(Bytes(In(kStageHeader), 16), Bytes(In(P(0)), 16));
    EXPECT_EQ(U32(In(kPool1.guards[0])), 0x00000007u);
    EXPECT_EQ(U32(In(kPool1.guards[1])), 0x00000001u);
    EXPECT_EQ(U32(In(kPool1.guards[2])), 0u);
    EXPECT_EQ(U32(In(kPool1.guards[3])), 0x00040000u);  // record 115: bit 18
    // Only copies of 6 bytes or more reach the memory copy, in item order.
    const auto calls = CallsTo(guest::GA(guest::addr::Console_memcpy));
    const std::vector<uint32_t> lengths = {16, 12, 192, 8};
    ASSERT_EQ(calls.size(), lengths.size());
    for (size_t c = 0; c < calls.size(); ++c) EXPECT_EQ(uint32_t(calls[c].r[2]), lengths[c]) << c;
    EXPECT_EQ(uint32_t(calls[0].r[0]), In(P(0)));
    EXPECT_EQ(uint32_t(calls[0].r[1]), In(kStageHeader));
    EXPECT_EQ(ctx().lr, kTestReturn);
    const auto changes = before.ChangesOutside({{In(P(0)), 249},
                                                {table, 4 * uint32_t(std::size(kItems))},
                                                {In(kStageList), 28},  // up to guard word 1
                                                {In(kStage33), 12},
                                                {In(kStage115), 8}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    ClearCalls();
  }
}

// A further call composes no staging record again: a staging record changed since is copied as it stands.
TEST_F(FighterPoolEngineTest, SecondCallCopiesTheComposedRecordsAgain) {
  Prepare(guest::Image::Base013);
  Build();
  PutU16(kStageDirectory, 0x1234);
  PutU8(P(20), 0);
  Build();
  EXPECT_EQ(U16(P(16)), 0x1234);
  EXPECT_EQ(String(P(20), 5), "Hello");
  EXPECT_EQ(U32(kPool1.guards[0]), 0x00000007u);
}

// The 17 members: tables back to back, pools in address order with their staging areas between them, the
// roots of pool k registered in slot 17 - k.
TEST(FighterPoolMembers, TablesPoolsAndSlotsFollowTheFamilyRules) {
  uint32_t total = 0;
  for (uint32_t k = 0; k < 17; ++k) {
    const guest::FighterPoolMember& m = guest::kFighterPoolMembers[k];
    total += m.items;
    EXPECT_EQ(m.slot, 16 - k) << k;
    EXPECT_LT(m.pool_end, m.guards[3]) << k;
    EXPECT_LT(m.guards[3], m.guards[2]) << k;
    EXPECT_LT(m.guards[2], m.guards[1]) << k;
    EXPECT_LT(m.guards[1], m.guards[0]) << k;
    EXPECT_LT(m.pool_end - m.pool, 32768u) << k;
    if (k + 1 < 17) {
      const guest::FighterPoolMember& next = guest::kFighterPoolMembers[k + 1];
      EXPECT_EQ(m.item_table + 4 * m.items, next.item_table) << k;
      const uint32_t gap = next.pool - (m.guards[0] + 4);
      EXPECT_TRUE(gap == 0 || gap == 4) << k;
    } else {
      EXPECT_EQ(m.guards[0] + 4, 0x84BB6880u);
    }
  }
  EXPECT_EQ(total, 11689u);
  EXPECT_EQ(guest::kFighterPoolMembers[0].item_table, 0x83B59938u);
}

}  // namespace
