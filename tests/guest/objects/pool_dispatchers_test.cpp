// The plain state dispatchers of the handler frame, run from the installed list on synthetic routine tables:
// each reads its own state byte, takes the entry of its own table, and calls nothing past the table's room.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/pool/plain_dispatchers.h"
#include "tests/guest/objects/pool_fixture.h"

namespace {

namespace addr = guest::addr;
using pool_test::kObject;
using guest::objects::pool::kPlainDispatchers;

constexpr uint32_t kState = 0x82F50000u;  // synthetic state routines, 4 bytes apart

using PoolDispatchersTest = pool_test::PoolObjectTest;

TEST_F(PoolDispatchersTest, TheListHoldsEachBytesDispatchersOnce) {
  std::set<uint32_t> selves, tables;
  int by_byte[6] = {};
  for (const auto& d : kPlainDispatchers) {
    selves.insert(d.self);
    tables.insert(d.table.address);
    ++by_byte[d.table.byte];
    EXPECT_EQ(d.table.form, guest::objects::IndexForm::Word);
    EXPECT_FALSE(d.table.doubled);
    EXPECT_EQ(d.after, guest::objects::After::Nothing);
  }
  EXPECT_EQ(selves.size(), std::size(kPlainDispatchers));
  EXPECT_EQ(tables.size(), std::size(kPlainDispatchers));
  EXPECT_EQ(by_byte[2], 58);
  EXPECT_EQ(by_byte[3], 27);
  EXPECT_EQ(by_byte[4], 8);
  EXPECT_EQ(by_byte[5], 6);
  // A few members by name: the state byte and the table the name gives.
  const struct {
    uint32_t self, byte, table;
  } named[] = {{addr::CurObj_DispatchByte2_3B6C, 0x02, 0x83A33B6Cu},
               {addr::CurObj_DispatchByte3_3D58, 0x03, 0x83A33D58u},
               {addr::CurObj_DispatchByte5_3EEC, 0x05, 0x83A33EECu},
               {addr::CurObj_DispatchByte4_4C60, 0x04, 0x83A34C60u}};
  for (const auto& n : named) {
    bool found = false;
    for (const auto& d : kPlainDispatchers) {
      if (d.self != n.self) continue;
      found = true;
      EXPECT_EQ(d.table.byte, n.byte);
      EXPECT_EQ(d.table.address, n.table);
    }
    EXPECT_TRUE(found) << n.self;
  }
}

TEST_F(PoolDispatchersTest, EveryDispatcherCallsTheEntryOfItsStateAndReadsOnPastItsRoom) {
  for (const auto& d : kPlainDispatchers) {
    SCOPED_TRACE(testing::Message() << std::hex << d.self);
    for (uint32_t i = 0; i <= d.table.room; ++i) {
      PutU32(d.table.address + 4 * i, kState + 4 * i);
      Stub(kState + 4 * i);
    }
    for (uint32_t i = 0; i <= d.table.room; ++i) {
      const uint8_t state = uint8_t(2 * i);
      PutU8(kObject + d.table.byte, state);
      arc().SetDL(0, 0xABCD0000u);  // the rest of D0 is kept, and the high byte of D0.w is 0
      const auto before = Snapshot();
      Call(d.self);
      // One past the room is the next datum's word, taken as the arcade program takes it.
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].target, kState + 4 * i);
      EXPECT_EQ(Calls()[0].d[0], 0xABCD0000u | state);
      ExpectOnlyWrote(before, {{guest::ArcDAddress(0), 4}});
    }
    PutU8(kObject + d.table.byte, 0);
  }
}

}  // namespace
