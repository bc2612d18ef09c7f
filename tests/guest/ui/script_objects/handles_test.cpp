// The script object handles: which handles are live, a record's empty state in both set-ups, and the name
// hashes computed once.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/script_objects/routines.h"
#include "tests/support/guest_fixture.h"

namespace handles_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kTable = 0x40100000u, kHandle = 0x40200000u, kRecord = 0x40300000u;

// Shared set-up for the handle and hash tests; the records themselves start out unset, and each
// test writes the ones it uses.
class HandlesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_script_objects);
    // The table's check as the script runtime makes it.
    Stub(addr::HandleTable112_CheckHandle, [](vela::PPCContext& c, uint8_t* m) {
      // For 0x0205 the index is 0x0205 & 0x1FF = 5, so the halfword at table + 560 + 0x6C has to
      // be 0x0205 as well. Index 511 and handles below 512 are refused even when the record
      // matches.
      const uint32_t handle = vela::Load16(m, c.r4.u32), index = handle & 0x1FF;
      c.r3.u64 = index != 511 && handle >= 512 && vela::Load16(m, c.r3.u32 + 112 * index + 0x6C) == handle;
    });
    // The result depends only on the low twelve bits of the address and is at least 0x1000, so it
    // cannot be confused with the 0 of a record without a hash.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1000 + (c.r3.u32 & 0xFFF); });
    PutFloat(0x82000AA0u, 1.5f);
  }
  uint32_t Get(uint16_t handle) {
    // The routine takes the address of a handle, so the value has to be placed in guest memory
    // first.
    PutU16(kHandle, handle);
    return CallWith(addr::HandleTable112_Get, {kTable, kHandle});
  }
};

TEST_F(HandlesTest, OnlyAHandleTheRecordHoldsIsLive) {
  PutU16(kTable + 112 * 5 + 0x6C, 0x0205);
  // This record and the one at index 0 hold exactly the handles asked for later. Their refusal
  // must therefore come from the reserved index and the lower limit, not from a mismatch.
  PutU16(kTable + 112 * 511 + 0x6C, 0x03FF);
  PutU16(kTable + 112 * 0 + 0x6C, 0x0000);
  EXPECT_EQ(Get(0x0205), kTable + 112 * 5);
  EXPECT_EQ(U16(kHandle), 0x0205u) << "the caller's handle is not written";
  // 0x0005 and 0x0405 both select record 5, the first without any bits above the index and the
  // second with different ones. Neither equals the 0x0205 stored there.
  for (uint16_t h : {uint16_t(0x0000), uint16_t(0x0005), uint16_t(0x01FF), uint16_t(0x03FF), uint16_t(0x0405)}) {
    EXPECT_EQ(Get(h), 0u) << h;
  }
  PutU16(kTable + 112 * 5 + 0x6C, 0x0405);
  EXPECT_EQ(Get(0x0205), 0u) << "the record moved on to another handle";
  EXPECT_EQ(Get(0x0405), kTable + 112 * 5);
  const auto checks = CallsTo(addr::HandleTable112_CheckHandle);
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks[0].r3(), kTable);
  EXPECT_NE(checks[0].r4(), kHandle) << "the check reads a copy";
}

TEST_F(HandlesTest, BothSetUpsGiveTheEmptyState) {
  struct Case {
    // InitA's hash comes from the stub: 0x82027EDC & 0xFFF = 0xEDC, giving 0x1EDC. InitB leaves
    // the hash word 0.
    uint32_t routine, handler, hash;
  } const cases[] = {{addr::HandleTable112Record_InitB, addr::RotationTween_Update, 0},
                     {addr::HandleTable112Record_InitA, addr::BehaviourGroup_Update, 0x1000 + (0x82027EDCu & 0xFFF)}};
  for (const auto& c : cases) {
    // The record is filled with 0xAB first, so a field the set-up forgot would show up instead of
    // passing as zero.
    std::vector<uint8_t> dirty(112, 0xAB);
    PutBytes(kRecord, dirty);
    const auto before = Snapshot();
    CallWith(c.routine, {kRecord});
    for (uint32_t i = 0; i < 0x54; ++i) ASSERT_EQ(U8(kRecord + i), 0u) << i;
    EXPECT_EQ(U32(kRecord + 0x54), c.hash);
    EXPECT_EQ(U32(kRecord + 0x58), 0u);
    EXPECT_EQ(U32(kRecord + 0x5C), c.handler);
    EXPECT_FLOAT_EQ(Float(kRecord + 0x60), 1.5f);
    EXPECT_EQ(U32(kRecord + 0x64), 0u);
    EXPECT_EQ(U16(kRecord + 0x68), 0xFFFFu);
    EXPECT_EQ(U16(kRecord + 0x6A), 0xFFFFu);
    // This is the halfword the lookup compares. 0xFFFF has index 511, which the check refuses, so
    // an emptied record answers to no handle.
    EXPECT_EQ(U16(kRecord + 0x6C), 0xFFFFu);
    EXPECT_EQ(U8(kRecord + 0x6E), 0u);
    EXPECT_EQ(U8(kRecord + 0x6F), 0u);
    // Besides the record, eight bytes may change: the cached hash and its guard, which InitA fills
    // on first use.
    EXPECT_TRUE(before.ChangesOutside({{kRecord, 112}, {0x8484B5E8u, 8}}).empty());
  }
}

TEST_F(HandlesTest, EachNameIsHashedOnce) {
  struct Case {
    uint32_t routine, guard, hash, name;
  } const cases[] = {
      {addr::CachedNameHash_Get1, 0x8484B5ECu, 0x8484B5E8u, 0x82027EDCu},
      {addr::CachedNameHash_Get2, 0x8484B5F4u, 0x8484B5F0u, 0x82027EECu},
      {addr::CachedNameHash_Get3, 0x8484B5FCu, 0x8484B5F8u, 0x82027F04u},
      {addr::CachedNameHash_Get4, 0x8484B62Cu, 0x8484B628u, 0x82027F1Cu},
      {addr::CachedNameHash_Get5, 0x8484B634u, 0x8484B630u, 0x82027F2Cu},
  };
  for (const auto& c : cases) {
    ClearCalls();
    // The guard starts with another bit set and bit 0 clear. Bit 0 marks the hash as computed and
    // must be added without losing the rest, so 0x80 becomes 0x81.
    PutU32(c.guard, 0x80);
    const uint32_t expected = 0x1000 + (c.name & 0xFFF);
    EXPECT_EQ(CallWith(c.routine, {}), expected);
    EXPECT_EQ(U32(c.guard), 0x81u) << "the other guard bits stay";
    EXPECT_EQ(U32(c.hash), expected);
    // A marker replaces the kept hash, so the second call can return it only by reading the word
    // and not by computing it again.
    PutU32(c.hash, 0x12345678);
    EXPECT_EQ(CallWith(c.routine, {}), 0x12345678u) << "the kept word, not hashed again";
    const auto hashes = CallsTo(addr::HashName);
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].r3(), c.name);
  }
}

}  // namespace handles_test
