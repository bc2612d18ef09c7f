// Reach-box tables 2 and 3 built on synthetic memory in both images: the labels, the offset table by fighter
// id, every list copied from its own source (the Title Update's sources at their own places), the guard bit,
// the calls in order and nothing written outside the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/group3/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace reach_box_tables_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::ExpectedCopy;
using data_tables_test::In;

constexpr uint32_t kLengths[16] = {32, 40, 32, 8, 32, 16, 120, 16, 8, 8, 8, 24, 40, 40, 24, 16};
const std::vector<uint16_t> kOffsets = {0x0020, 0x0048, 0x0068, 0x0070, 0x0020, 0x0090, 0x00A0, 0x0118,
                                        0x0128, 0x0130, 0x0138, 0x0140, 0x0158, 0x0180, 0x01A8, 0x01C0};

struct Table {
  std::string name;
  uint32_t build, build_b, fill;
  vela::PPCFunc* build_fn;
  uint32_t labels, image, staging, guard;
  uint32_t sources[15], sources_b[15];
};

const Table kTables[2] = {
    {"table 2", guest::addr::ReachBoxTable2_Build, guest::addr_b::ReachBoxTable2_Build,
     guest::addr::ReachBoxTable2_FillLabels, &guest::ReachBoxTable2_Build, 0x83B3D824u, 0x84A43550u, 0x84A43720u, 0x84A43740u,
     {0x820A8CB0u, 0x820A8D50u, 0x820A8BC0u, 0x820A8C90u, 0x820A8BB0u, 0x820A8C18u, 0x820A8C08u, 0x820A8C00u,
      0x820A8BF8u, 0x820A8BC0u, 0x820A8B28u, 0x820A8D10u, 0x820A8CE8u, 0x820A8BE0u, 0x820A8CD8u},
     {0x820A8E68u, 0x820A8F20u, 0x820A8D88u, 0x820A8F00u, 0x820A8D78u, 0x820A8DF0u, 0x820A8DE0u, 0x820A8D00u,
      0x820A8CF8u, 0x820A8D88u, 0x820A8ED0u, 0x820A8EA8u, 0x820A8DB8u, 0x820A8E90u, 0x820A8DA8u}},
    {"table 3", guest::addr::ReachBoxTable3_Build, guest::addr_b::ReachBoxTable3_Build,
     guest::addr::ReachBoxTable3_FillLabels, &guest::ReachBoxTable3_Build, 0x83B3D864u, 0x84A43748u, 0x84A43918u, 0x84A43938u,
     {0x820A8D70u, 0x820A8D50u, 0x820A8BC0u, 0x820A8C90u, 0x820A8BB0u, 0x820A8C18u, 0x820A8D40u, 0x820A8C00u,
      0x820A8BF8u, 0x820A8D38u, 0x820A8B28u, 0x820A8D10u, 0x820A8CE8u, 0x820A8BE0u, 0x820A8CD8u},
     {0x820A8F40u, 0x820A8F20u, 0x820A8D88u, 0x820A8F00u, 0x820A8D78u, 0x820A8DF0u, 0x820A8EF0u, 0x820A8D00u,
      0x820A8CF8u, 0x820A8EE8u, 0x820A8ED0u, 0x820A8EA8u, 0x820A8DB8u, 0x820A8E90u, 0x820A8DA8u}},
};

class ReachBoxTablesTest : public data_tables_test::BuilderTest {
 protected:
  void Prepare(const Table& t, bool b) {
    ClearCalls();
    Install(b ? t.build_b : t.build, t.build_fn);
    // The label filler stores the image address of items 0 to 15, back to back from the image start.
    Stub(In(t.fill), [t](vela::PPCContext&, uint8_t* m) {
      uint32_t at = t.image;
      for (uint32_t k = 0; k < 16; ++k) {
        vela::Store32(m, In(t.labels) + 4 * k, In(at));
        at += kLengths[k];
      }
    });
    StubServices(guest::addr::DataInitHookPoint, guest::addr::Console_memcpy);
    // The read-only area of all three tables' lists, in the running image.
    if (b) {
      PatternAt(0x820A8CB0u, 0x820A8F68u - 0x820A8CB0u);
    } else {
      PatternAt(0x820A8AE0u, 0x820A8D98u - 0x820A8AE0u);
    }
    for (uint32_t a = 0; a < 464; ++a) PutU8(In(t.image) + a, 0xEE);  // load-time bytes of the image
  }
  std::vector<ExpectedCopy> Copies(const Table& t, bool b) const {
    std::vector<ExpectedCopy> copies = {{t.image, In(t.staging), 32}};
    uint32_t at = t.image + 32;
    for (uint32_t k = 1; k < 16; ++k) {
      copies.push_back({at, b ? t.sources_b[k - 1] : t.sources[k - 1], kLengths[k]});
      at += kLengths[k];
    }
    return copies;
  }
};

TEST_F(ReachBoxTablesTest, BuildersLabelEveryListAndCopyItFromItsSource) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    for (const Table& t : kTables) {
      SCOPED_TRACE(t.name + (b ? " (image B)" : " (image A)"));
      Prepare(t, b);
      const auto before = Snapshot();
      const uint64_t sp = ctx().r1.u64;
      CallGuest(b ? t.build_b : t.build);
      uint32_t size = 0;
      for (const uint32_t length : kLengths) size += length;
      EXPECT_EQ(size, 464u);
      // The offset table by fighter id, in the scratch copy and in the image.
      EXPECT_EQ(ReadWords(In(t.staging), 16), kOffsets);
      EXPECT_EQ(ReadWords(In(t.image), 16), kOffsets);
      EXPECT_EQ(U32(In(t.guard)), 1u);
      // The filler first, no hook point, then sixteen copies covering the image in item order.
      ASSERT_FALSE(Calls().empty());
      EXPECT_EQ(Calls()[0].target, In(t.fill));
      const std::vector<ExpectedCopy> copies = Copies(t, b);
      ExpectCopies(1, guest::addr::Console_memcpy, copies);
      ExpectPatternCopied(std::vector<ExpectedCopy>(copies.begin() + 1, copies.end()));
      EXPECT_EQ(ctx().lr, kTestReturn);
      EXPECT_EQ(ctx().r1.u64, sp);
      const auto changes = ChangesOutside(before, {{In(t.labels), 64}, {In(t.image), 464}, {In(t.staging), 36}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

// Fighter 4 takes fighter 0's list; in table 2 fighters 2 and 10 read one block, in table 3 fighter 10 has
// its own.
TEST_F(ReachBoxTablesTest, SharedListsAndSharedBlocks) {
  for (const Table& t : kTables) {
    Prepare(t, false);
    CallGuest(t.build);
    EXPECT_EQ(U16(t.image + 8), U16(t.image));
    EXPECT_EQ(U16(t.image + 8), 0x0020u);
  }
  EXPECT_EQ(Bytes(0x84A43550u + 0x068, 8), Bytes(0x84A43550u + 0x138, 8));
  EXPECT_NE(Bytes(0x84A43748u + 0x068, 8), Bytes(0x84A43748u + 0x138, 8));
}

// A second run skips the guarded section and copies the same bytes again.
TEST_F(ReachBoxTablesTest, SecondRunLeavesTheTableAsItWas) {
  const Table& t = kTables[0];
  Prepare(t, false);
  CallGuest(t.build);
  const auto image = Bytes(t.image, 464);
  PutU16(t.staging + 2, 0x1234);  // a guarded section that ran again would overwrite this
  PutU16(t.image + 2, 0x1234);
  CallGuest(t.build);
  EXPECT_EQ(U16(t.staging + 2), 0x1234u);
  EXPECT_EQ(U16(t.image + 2), 0x1234u);
  PutU16(t.staging + 2, 0x0048);
  CallGuest(t.build);
  EXPECT_EQ(Bytes(t.image, 464), image);
  EXPECT_EQ(U32(t.guard), 1u);
}

}  // namespace reach_box_tables_test
