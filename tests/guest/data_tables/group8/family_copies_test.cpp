// The copies of the frame library (sets 1 to 3) and of the common block set (pools A and B) through their own
// table slots: each filler stores its blocks' addresses, packed from the pool's start in list order, and
// each builder calls its filler and copies the blocks there (the 2-byte blocks a byte at a time), writes
// nothing else, and a second run changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/data_tables/group8/routines.h"
#include "tests/guest/data_tables/support/copy_family_support.h"

namespace group8_family_copies_test {

using namespace data_tables_test;
namespace addr = guest::addr;

struct Member {
  CopyMember copy;
  bool library;
  // Entries the Parts give: {entry, address}.
  std::vector<std::pair<uint32_t, uint32_t>> telling;
};

class FamilyCopiesTest : public UnitTest {};

TEST_F(FamilyCopiesTest, EachCopyFillsItsTableAndCopiesItsListPacked) {
  const std::vector<Member> members = {
      {{"library set 1", {addr::LibAnimSet1_CopyLibrary, 0, &guest::LibAnimSet1_CopyLibrary},
        {addr::LibAnimSet1_FillLibraryTable, 0, &guest::LibAnimSet1_FillLibraryTable}, 0x83B44BCCu, 0x84A796C0u},
       true,
       {{0, 0x84A796C0u}, {130, 0x84A796C0u + 8776}}},
      {{"library set 2", {addr::LibAnimSet2_CopyLibrary, 0, &guest::LibAnimSet2_CopyLibrary},
        {addr::LibAnimSet2_FillLibraryTable, 0, &guest::LibAnimSet2_FillLibraryTable}, 0x83B45004u, 0x84A7BF18u},
       true,
       {{0, 0x84A7BF18u}, {53, 0x84A7BF18u + 5512}, {72, 0x84A7BF18u + 6532}}},
      {{"library set 3", {addr::LibAnimSet3_CopyLibrary, 0, &guest::LibAnimSet3_CopyLibrary},
        {addr::LibAnimSet3_FillLibraryTable, 0, &guest::LibAnimSet3_FillLibraryTable}, 0x83B48B3Cu, 0x84A944D8u},
       true,
       {{53, 0x84A95A60u}, {72, 0x84A95E5Cu}, {130, 0x84A9672Fu - 15}}},
      {{"block pool A", {addr::BlockPoolA_CopyBlocks, 0, &guest::BlockPoolA_CopyBlocks},
        {addr::BlockPoolA_FillBlockTable, 0, &guest::BlockPoolA_FillBlockTable}, 0x83B488E8u, 0x84A91698u},
       false,
       {{0, 0x84A91698u}, {42, 0x84A926C8u}, {47, 0x84A92982u}, {58, 0x84A92EB8u}, {98, 0x84A94174u}}},
      {{"block pool B", {addr::BlockPoolB_CopyBlocks, 0, &guest::BlockPoolB_CopyBlocks},
        {addr::BlockPoolB_FillBlockTable, 0, &guest::BlockPoolB_FillBlockTable}, 0x83B4907Cu, 0x84A967C8u},
       false,
       {{0, 0x84A967C8u}, {55, 0x84A97D90u}, {57, 0x84A97EC6u}, {98, 0x84A992A4u}}},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.copy.name);
    RunCase(CopyMemberCase(m.copy, m.library ? FrameLibraryList() : CommonBlockList()));
    for (const auto& [entry, address] : m.telling) EXPECT_EQ(U32(m.copy.table + 4 * entry), address) << entry;
  }
  // The two block pools hold the same bytes.
  EXPECT_EQ(Bytes(0x84A91698u, 11006), Bytes(0x84A967C8u, 11006));
}

}  // namespace group8_family_copies_test
