// Unit 8's sub-builder of its 131 listed blocks through its table slot: its filler stores the blocks'
// addresses from 0x84AAF648 in list order, and the builder copies the blocks there (the two 2-byte blocks a
// byte at a time from the shared 2-byte constant), writes nothing else, and a second run changes nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/support/copy_family_support.h"

namespace group11_listed_blocks_copy_test {

using namespace data_tables_test;
namespace addr = guest::addr;

class ListedBlocksCopyTest : public UnitTest {};

TEST_F(ListedBlocksCopyTest, FillsItsTableAndCopiesTheListPacked) {
  RunCase(CopyMemberCase({"unit 8 listed blocks",
                          {addr::StartupTable229_Copy3, 0, &guest::StartupTable229_Copy3},
                          {addr::ObjData08_FillBlockPointers, 0, &guest::ObjData08_FillBlockPointers},
                          0x83B4C7ACu,
                          0x84AAF648u},
                         FrameLibraryList()));
  EXPECT_EQ(U32(0x83B4C7ACu), 0x84AAF648u);
  EXPECT_EQ(U32(0x83B4C7ACu + 4 * 53), 0x84AB0BD0u);
  EXPECT_EQ(U32(0x83B4C7ACu + 4 * 72), 0x84AB0FCCu);
  EXPECT_EQ(U32(0x83B4C7ACu + 4 * 130), 0x84AB1890u);
  // Both 2-byte blocks hold the two bytes of the shared constant.
  EXPECT_EQ(U16(0x84AB0BD0u), U16(0x820BCE48u));
  EXPECT_EQ(U16(0x84AB0FCCu), U16(0x820BCE48u));
}

}  // namespace group11_listed_blocks_copy_test
