// The four frame-item builders through their table slots: each table filler stores the 99 items' addresses,
// packed from its pool's start, and each builder calls its filler and copies the common block set there in
// item order, writes nothing else, returns with r3 at item 98, and a second run changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/image.h"
#include "guest/data_tables/group13/routines.h"
#include "tests/guest/data_tables/support/copy_family_support.h"

namespace group13_frame_item_builders_test {

using namespace data_tables_test;
namespace addr = guest::addr;

class FrameItemBuildersTest : public UnitTest {};

TEST_F(FrameItemBuildersTest, EachFillsItsTableAndCopiesTheSetPacked) {
  struct Member {
    CopyMember copy;
    uint32_t last;  // the destination of item 98, left in r3
  };
  const std::vector<Member> members = {
      {{"set 1", {addr::DataInit_837BC680, 0, &guest::DataInit_837BC680},
        {addr::DataInit_837BBD58, 0, &guest::DataInit_837BBD58}, 0x83B545FCu, 0x84ADE8C8u},
       0x84AE13A4u},
      {{"set 2", {addr::DataInit_837BFC50, 0, &guest::DataInit_837BFC50},
        {addr::DataInit_837BF3F0, 0, &guest::DataInit_837BF3F0}, 0x83B54954u, 0x84AE14C8u},
       0x84AE3FA4u},
      {{"set 3", {addr::DataInit_837C23A0, 0, &guest::DataInit_837C23A0},
        {addr::DataInit_837C1B90, 0, &guest::DataInit_837C1B90}, 0x83B54BC4u, 0x84AE4040u},
       0x84AE6B1Cu},
      {{"set 4", {addr::DataInit_837C41B0, 0, &guest::DataInit_837C41B0},
        {addr::DataInit_837C3950, 0, &guest::DataInit_837C3950}, 0x83B54DB4u, 0x84AE6C28u},
       0x84AE9704u},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.copy.name);
    RunCase(CopyMemberCase(m.copy, CommonBlockList()));
    EXPECT_EQ(ctx().r3.u32, m.last);
    EXPECT_EQ(U32(m.copy.table + 4 * 98), m.last);
    EXPECT_EQ(U32(m.copy.table + 4 * 82) - U32(m.copy.table), 0x233Cu);
  }
  // Set 2's items 82 to 88, which its unit's frames name.
  EXPECT_EQ(U32(0x83B54A9Cu), 0x84AE3804u);
  EXPECT_EQ(U32(0x83B54AB4u), 0x84AE39A2u);
}

// The Title Update's builders read their items from sources of their own that no list gives: image B's table
// holds none of the four, so a call to one misses there instead of copying image A's bytes into image B's
// pools, while their fillers, which only store pool addresses, keep their image B places.
TEST_F(FrameItemBuildersTest, ImageBHoldsNoneOfTheBuilders) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  const struct {
    uint32_t builder, filler;
  } sets[] = {{addr::DataInit_837BC680, addr::DataInit_837BBD58},
              {addr::DataInit_837BFC50, addr::DataInit_837BF3F0},
              {addr::DataInit_837C23A0, addr::DataInit_837C1B90},
              {addr::DataInit_837C41B0, addr::DataInit_837C3950}};
  for (const auto& set : sets) {
    SCOPED_TRACE(set.builder);
    EXPECT_EQ(guest::GA(set.builder), guest::kNoImageBAddress);
    EXPECT_EQ(guest::GA(set.filler), set.filler + 0x760);
  }
}

}  // namespace group13_frame_item_builders_test
