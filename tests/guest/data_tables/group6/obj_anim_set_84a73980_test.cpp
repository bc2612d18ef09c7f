// The object animation set at 0x84A73980 and its eleven frame-extras records, built on synthetic read-only
// data and data section.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using data_tables_test::SetRow;
namespace addr = guest::addr;

// Checks a set whose builder copies eleven small records, publishes pointers to them, and
// assembles six items from staged blocks into one packed pool. The fixture first puts known
// leading words into the staged blocks. The test then compares the copies, the pointers and the
// frame contents after one build. A second build on a damaged pool must repair it while leaving
// the staged blocks and the guard word as they were.
const std::vector<ExpectedCopy> kRecords = {
    {0x84A73A70u, 0x820CCB2Cu, 22}, {0x84A73A86u, 0x820CCB14u, 22}, {0x84A73A9Cu, 0x820CCAFCu, 22},
    {0x84A73AB2u, 0x820CCAE8u, 18}, {0x84A73AC4u, 0x820CCAD4u, 18}, {0x84A73AD6u, 0x820CCAC0u, 18},
    {0x84A73AE8u, 0x820CCAA8u, 22}, {0x84A73AFEu, 0x820CCA90u, 22}, {0x84A73B14u, 0x820CCA78u, 22},
    {0x84A73B2Au, 0x820CCA64u, 18}, {0x84A73B3Cu, 0x820CCA50u, 18},
};

// S0, S1, S4 and S5 (S2 and S3 share a frame and are checked on their own).
const std::vector<SetRow> kItems = {
    {0, 0x84A73980u, 8, 0x84A73B68u, true, {1, 2, 4, 5}, {0x0008, 0x006C, 0x00A8, 0x00DC}, 0, 0, {}, -1},
    {1, 0x84A73988u, 100, 0x83B41EC8u, false, {}, {}, 1, 0,
     {{6, 0, 1, 1}, {10, 0, 1, 2}, {8, 0, 1, 1}, {12, 0, 1, 2}, {11, 0, 1, 1}, {14, 0, 1, 2}, {9, 0, 1, 1},
      {10, 0, 1, 0}, {12, 0, 1, 1}, {13, 0, 1, 2}, {11, 0x8000, 1, 1}}, 1},
    {4, 0x84A73A28u, 52, 0x83B41E6Cu, false, {}, {}, 1, 6,
     {{11, 0, 1, 7}, {12, 0, 1, 8}, {14, 0, 1, 7}, {13, 0, 1, 8}, {10, 0x8000, 1, 7}}, 4},
    {5, 0x84A73A5Cu, 20, 0x83B41E58u, false, {}, {}, 1, 9, {{18, 0x8000, 1, 10}}, 5},
};

// Six item pointers, S0 to S5, ending at 0x83B41E58 where the staged block of S5 begins.
constexpr uint32_t kSetTable = 0x83B41E40u;
// Eleven record pointers take 44 (0x2C) bytes and end where the set's table begins.
constexpr uint32_t kExtrasTable = 0x83B41E14u;

class ObjAnimSet84A73980Test : public data_tables_test::Group6Test {
 protected:
  void SetUp() override {
    Group6Test::SetUp();
    PutScriptHeads(kItems);
    PutU32(0x83B41EA0u, 0x00030002u);  // S2's first frame
    // All bits set here, so a word that the builder failed to write would be seen.
    PutU32(0x84A73B50u, 0xFFFFFFFFu);  // S3's record lies in the zero-filled area: the builder writes it whole
  }
  // The expected order is the eleven records, then items S0 to S5. The items are packed: S0's 8
  // bytes end at 0x84A73988 where S1 starts, and S5 ends at 0x84A73A70 where the first record
  // starts.
  static std::vector<ExpectedCopy> Copies() {
    std::vector<ExpectedCopy> out = kRecords;
    out.push_back({0x84A73980u, 0x84A73B68u, 8});
    out.push_back({0x84A73988u, 0x83B41EC8u, 100});
    out.push_back({0x84A739ECu, 0x83B41EA0u, 36});
    out.push_back({0x84A73A10u, 0x84A73B50u, 24});
    out.push_back({0x84A73A28u, 0x83B41E6Cu, 52});
    out.push_back({0x84A73A5Cu, 0x83B41E58u, 20});
    return out;
  }
  // Reads the pointer from guest memory at the time of the call, so it is of use only after a
  // build.
  uint32_t X(uint32_t i) const { return U32(kExtrasTable + 4 * i); }
};

TEST_F(ObjAnimSet84A73980Test, OneCallCopiesTheRecordsAndStagesEveryItem) {
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A73980_Build);
  ExpectCopies(1, Copies());
  for (size_t i = 0; i < kRecords.size(); ++i) EXPECT_EQ(X(uint32_t(i)), kRecords[i].destination) << i;
  EXPECT_EQ(kRecords.back().destination + 18, 0x84A73B4Eu);
  // Covers the four listed items. S0's offsets count from its own address: 0x006C gives
  // 0x84A739EC, which is S2, and no offset points to S3.
  ExpectSet(kSetTable, kItems, {kSetTable, kExtrasTable});
  // S2: four frames, then the duration 8 and image word 0 of a fifth whose record pointer opens S3.
  const uint32_t s2 = U32(kSetTable + 8), s3 = U32(kSetTable + 12);
  EXPECT_EQ(s2, 0x84A739ECu);
  EXPECT_EQ(s3, 0x84A73A10u);
  EXPECT_EQ(U32(s2), 0x00030002u);
  EXPECT_EQ(U32(s2 + 4), X(3));
  const uint16_t timings[3][2] = {{10, 0}, {14, 0}, {10, 0}};
  const uint32_t records[3] = {4, 5, 4};
  for (uint32_t f = 0; f < 3; ++f) {
    // After an 8-byte head, each frame takes 8 bytes: duration, image word and record pointer.
    EXPECT_EQ(U16(s2 + 8 + 8 * f), timings[f][0]);
    EXPECT_EQ(U16(s2 + 10 + 8 * f), timings[f][1]);
    EXPECT_EQ(U32(s2 + 12 + 8 * f), X(records[f]));
  }
  EXPECT_EQ(U16(s2 + 32), 8);
  EXPECT_EQ(U16(s2 + 34), 0);
  // The fifth frame is split by the item boundary. Its timing ends S2 and its pointer is the first
  // word of S3, so the two must stay adjacent.
  EXPECT_EQ(s2 + 36, s3);
  EXPECT_EQ(U32(s3), X(5));
  EXPECT_EQ(U16(s3 + 4), 11);
  EXPECT_EQ(U16(s3 + 6), 0);
  EXPECT_EQ(U32(s3 + 8), X(4));
  EXPECT_EQ(U16(s3 + 12), 13);
  EXPECT_EQ(U16(s3 + 14), 0x8000);
  EXPECT_EQ(U32(s3 + 16), X(5));
  // The closing link leads back to S2, not to S3, so the loop runs through both items.
  EXPECT_EQ(U32(s3 + 20), s2);
  // The low six bits are set, as many as there are items.
  EXPECT_EQ(U32(0x84A73B70u), 0x3Fu);
  const auto changes = ChangesOutsideA(before, {{kExtrasTable, 0x83B41F2Cu}, {0x84A73980u, 0x84A73B74u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  const auto pool = Bytes(0x84A73980u, 0x84A73B74u - 0x84A73980u);
  // Damages the first word of S3 and the first record, both of which the second build must copy
  // again.
  PutU32(0x84A73A10u, 0);
  PutU16(0x84A73A70u, 0);
  ClearCalls();
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A73980_Build);
  ExpectCopies(1, Copies());
  for (const auto& c : second.Changes()) {
    // The staged blocks of S5, S4, S2 and S1 must not change in the second build; the next check
    // does the same for S3, S0 and the guard word.
    EXPECT_FALSE(c.address >= 0x83B41E58u && c.address < 0x83B41F2Cu) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A73B50u && c.address < 0x84A73B74u) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A73980u, 0x84A73B74u - 0x84A73980u), pool);
}

TEST(ObjAnimSet84A73980Image, TitleUpdateSourcesLie0x240Higher) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  for (const ExpectedCopy& r : kRecords) {
    EXPECT_EQ(guest::GA(r.source), r.source + 0x240);
    // The last byte is checked too, so a whole record must move by the same distance.
    EXPECT_EQ(guest::GA(r.source + r.size - 1), r.source + r.size - 1 + 0x240);
  }
  EXPECT_EQ(guest::GA(0x820CCB2Cu), 0x820CCD6Cu);
  // The pool moves by 0x520, unlike the sources.
  EXPECT_EQ(guest::GA(0x84A73B70u), 0x84A74090u);
}

}  // namespace
