// The nine-frame sequence unit's 131-item builder through its table slot: its filler stores the items'
// addresses from 0x84AE9AF0 in list order, and the builder copies the items there (items 53 and 72 a byte at
// a time), writes nothing else, returns with r3 at the last item, and a second run changes nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/data_tables/group13/routines.h"
#include "tests/guest/data_tables/support/copy_family_support.h"

namespace group13_item131_copy_test {

using namespace data_tables_test;
namespace addr = guest::addr;

class Item131CopyTest : public UnitTest {};

TEST_F(Item131CopyTest, FillsItsTableAndCopiesTheListPacked) {
  RunCase(CopyMemberCase({"131-item builder",
                          {addr::DataInit_837C73F8, 0, &guest::DataInit_837C73F8},
                          {addr::DataInit_837C6818, 0, &guest::DataInit_837C6818},
                          0x83B550A8u,
                          0x84AE9AF0u},
                         FrameLibraryList()));
  EXPECT_EQ(ctx().r3.u32, 0x84AEBD38u);
  EXPECT_EQ(U32(0x83B550A8u + 4 * 53), 0x84AEB078u);
  EXPECT_EQ(U32(0x83B550A8u + 4 * 72), 0x84AEB474u);
  EXPECT_EQ(U32(0x83B550A8u + 4 * 130), 0x84AEBD38u);
  // The nine 12-byte items the sequence's frames name.
  for (uint32_t j = 0; j < 9; ++j) EXPECT_EQ(U32(0x83B550A8u + 4 * (115 + j)), 0x84AEBBC6u + 12 * j) << j;
}

}  // namespace group13_item131_copy_test
