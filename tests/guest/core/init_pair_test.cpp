// The start-up initialiser pair engine on a synthetic target area: the field encodings, the guard bits, the
// copies and what a second run leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/init_pair.h"
#include "tests/support/guest_fixture.h"

namespace {

using guest::InitField;
using guest::InitItem;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

constexpr uint32_t kBuilder = 0x82400000u;
constexpr uint32_t kMemcpy = 0x82400100u;
constexpr uint32_t kRecords = 0x40001000u;  // pointer table 0
constexpr uint32_t kBlobs = 0x40001100u;    // pointer table 1
constexpr uint32_t kGuards[2] = {0x40002000u, 0x40002010u};
constexpr uint32_t kArea = 0x40003001u;     // an odd start: nothing in the area is aligned
constexpr uint32_t kStaging = 0x40004000u;  // staging records
constexpr uint32_t kReadOnly = 0x40005000u;  // the executable's constant bytes

// Labels of table 0: the offset table itself, a target 6 bytes before it, two labels on one address, a
// 4-byte item, the empty item and a fixed item. Table 1: one blob.
const uint32_t kRecordLabels[] = {kArea + 6, kArea, kArea + 20, kArea + 20, kArea + 24, kArea + 28, kArea + 30};
const uint32_t kBlobLabels[] = {0x40006000u};

const InitField kTableFields[] = {{InitField::kOffset, 0, 0, 1, 0},     // 6 bytes back: 0xFFFA
                                  {InitField::kOffset, 0, 2, 3, 2},     // two labels, one address: 0
                                  {InitField::kOffset, 0, 4, 4, 0},     // forward
                                  {InitField::kAddressBytes, 1, 6, 0, 0},
                                  {InitField::kConstant8, 0, 10, 0x5A, 0},
                                  {InitField::kConstant16, 0, 12, 0x1234, 0}};
const InitField kWordFields[] = {{InitField::kAddressWord, 0, 0, 6, 0}};
// A frame-like record whose leading bytes come with the executable (the staging record in its data area).
const InitField kLeadFields[] = {{InitField::kAddressBytes, 1, 4, 0, 0}};

const InitItem kItems[] = {
    {InitItem::kFixed, kArea, kReadOnly, 6, 0, {}},
    {InitItem::kComputed, kArea + 6, kStaging, 14, 0, kTableFields},
    {InitItem::kComputed, kArea + 20, kStaging + 0x20, 4, 1, kWordFields},
    {InitItem::kComputed, kArea + 24, kStaging + 0x40, 8, 33, kLeadFields},  // guard word 2, mask 2
    {InitItem::kEmpty, kArea + 32, 0, 0, 0, {}},
    {InitItem::kFixed, kArea + 32, kReadOnly + 0x10, 2, 0, {}},
};

class InitPairTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    StubMemoryCopy(kMemcpy);
    PutBytes(kReadOnly, {1, 2, 3, 4, 5, 6});
    PutBytes(kReadOnly + 0x10, {0xAB, 0xCD});
    PutBytes(kStaging + 0x40, {0x00, 0x03, 0x80, 0x00});  // duration and image word from the executable
  }

  void Run() {
    guest::InitPair_FillTable(base(), kRecords, kRecordLabels);
    guest::InitPair_FillTable(base(), kBlobs, kBlobLabels);
    ctx().lr = kTestReturn;
    guest::Caller call(ctx(), base(), kBuilder);
    const uint32_t tables[2] = {kRecords, kBlobs};
    const guest::InitPair pair{kBuilder, kMemcpy, tables, kGuards};
    guest::InitPair_BuildItems(call, base(), pair, kItems);
  }
};

TEST_F(InitPairTest, FieldEncodingsLandUnalignedInTheTargetArea) {
  const auto before = Snapshot();
  Run();
  EXPECT_EQ(Bytes(kArea, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(U16(kArea + 6), 0xFFFA);
  EXPECT_EQ(U16(kArea + 8), 0);
  EXPECT_EQ(U16(kArea + 10), 24 - 6);
  EXPECT_EQ(U32(kArea + 12), 0x40006000u);
  EXPECT_EQ(U8(kArea + 16), 0x5A);
  EXPECT_EQ(U16(kArea + 18), 0x1234);
  EXPECT_EQ(U32(kArea + 20), kArea + 30);
  EXPECT_EQ(Bytes(kArea + 24, 8), (std::vector<uint8_t>{0x00, 0x03, 0x80, 0x00, 0x40, 0x00, 0x60, 0x00}));
  EXPECT_EQ(Bytes(kArea + 32, 2), (std::vector<uint8_t>{0xAB, 0xCD}));
  EXPECT_EQ(U32(kGuards[0]), 0x00000003u);
  EXPECT_EQ(U32(kGuards[1]), 0x00000002u);
  // Copies of fewer than six bytes never reach the memory copy.
  const auto calls = CallsTo(kMemcpy);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(uint32_t(calls[0].r[2]), 6u);
  EXPECT_EQ(uint32_t(calls[1].r[0]), kArea + 6);
  EXPECT_EQ(uint32_t(calls[1].r[1]), kStaging);
  EXPECT_EQ(uint32_t(calls[2].r[2]), 8u);
  const auto changes = before.ChangesOutside(
      {{kRecords, 4 * 7}, {kBlobs, 4}, {kGuards[0], 4}, {kGuards[1], 4}, {kArea, 34}, {kStaging, 0x48}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(InitPairTest, ASecondRunComposesNothingAndLeavesTheAreaAsItWas) {
  Run();
  const auto area = Bytes(kArea, 34);
  PutU32(kBlobs, 0x40007000u);  // a changed table is not read again for a composed item
  const auto tables_after = [&] { return Bytes(kRecords, 28); }();
  guest::Caller call(ctx(), base(), kBuilder);
  const uint32_t tables[2] = {kRecords, kBlobs};
  const guest::InitPair pair{kBuilder, kMemcpy, tables, kGuards};
  guest::InitPair_BuildItems(call, base(), pair, kItems);
  EXPECT_EQ(Bytes(kArea, 34), area);
  EXPECT_EQ(Bytes(kRecords, 28), tables_after);
}

TEST_F(InitPairTest, ASetGuardBitCopiesTheStagingRecordUncomposed) {
  PutU32(kGuards[0], 0x00000002u);  // item 1 counts as built
  PutU32(kStaging + 0x20, 0xCAFEF00Du);
  Run();
  EXPECT_EQ(U32(kArea + 20), 0xCAFEF00Du);
  EXPECT_EQ(U16(kArea + 6), 0xFFFA);
  EXPECT_EQ(U32(kGuards[0]), 0x00000003u);
}

}  // namespace
