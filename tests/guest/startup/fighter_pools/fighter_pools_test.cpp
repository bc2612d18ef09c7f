// The fighter pool header tables on synthetic pools, in both images.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/startup/fighter_pools/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Pool k supplies entry k of each table, so the order of this list is part of what is tested.
constexpr uint32_t kPoolsA[17] = {0x84BAFA28u, 0x84BA82B8u, 0x84BA1238u, 0x84B9A1A8u, 0x84B93628u, 0x84B8CCE0u,
                                  0x84B86588u, 0x84B7F658u, 0x84B78CB8u, 0x84B724B0u, 0x84B6BE90u, 0x84B65188u,
                                  0x84B5DCC0u, 0x84B56BF0u, 0x84B4F9E8u, 0x84B48EC8u, 0x84B41948u};
// Written out in full although each address is 0x520 above its partner, so the expectation does
// not depend on the relocation table given to the code under test.
constexpr uint32_t kPoolsB[17] = {0x84BAFF48u, 0x84BA87D8u, 0x84BA1758u, 0x84B9A6C8u, 0x84B93B48u, 0x84B8D200u,
                                  0x84B86AA8u, 0x84B7FB78u, 0x84B791D8u, 0x84B729D0u, 0x84B6C3B0u, 0x84B656A8u,
                                  0x84B5E1E0u, 0x84B57110u, 0x84B4FF08u, 0x84B493E8u, 0x84B41E68u};

class FighterPoolsTest : public GuestTest {};

// The routine turns 17 pools of four header words into four tables of 17 entries: word j of pool k
// ends up in entry k of table j. Both images run in the same test, one after the other.
TEST_F(FighterPoolsTest, EveryTableEntryIsAPoolHeaderWord) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    // The synthetic image B keeps the table pointers 0x80 higher and the pools 0x520 higher.
    static const guest::DataRelocation kMoved[] = {{0x83B3D2E0u, 0x83B3D2F0u, 0x80}, {0x84B41948u, 0x84BAFA38u, 0x520}};
    // Only image B needs the moved ranges. They cover the four table pointers and the span from
    // the lowest pool through the header of the highest.
    if (b) guest::SetDataRelocations({kMoved, 2});
    InstallTable(guest::routine_lists::startup_fighter_pools);
    if (b) Install(guest::addr_b::FighterPoolHeaders_Build, &guest::FighterPoolHeaders_Build);
    const uint32_t pointers = b ? 0x83B3D360u : 0x83B3D2E0u;
    // Each table is 17 x 4 = 0x44 bytes long and starts where the previous one ends. The tables
    // stay at these addresses in both images; only the pointers to them move.
    const uint32_t tables[4] = {0x84A2FB2Cu, 0x84A2FB70u, 0x84A2FBB4u, 0x84A2FBF8u};
    for (uint32_t j = 0; j < 4; ++j) PutU32(pointers + 4 * j, tables[j]);
    const uint32_t* pools = b ? kPoolsB : kPoolsA;
    for (uint32_t k = 0; k < 17; ++k) {
      // Every word is unique, with the pool in the top byte and the header word in the low one:
      // pool 2, word 3 holds 0x03000003. A swapped index would therefore show up.
      for (uint32_t j = 0; j < 4; ++j) PutU32(pools[k] + 4 * j, 0x01000000u * (k + 1) + j);
    }
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    CallGuest(guest::GA(guest::addr::FighterPoolHeaders_Build));
    for (uint32_t k = 0; k < 17; ++k) {
      for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(U32(tables[j] + 4 * k), 0x01000000u * (k + 1) + j) << k << "," << j;
    }
    // The four tables form one block of 4 x 68 = 272 bytes, so a single range covers all permitted
    // writes.
    const auto changes = before.ChangesOutside({{tables[0], 4 * 68}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
