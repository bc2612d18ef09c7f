// The looping animation unit on synthetic memory: its calls in order, the eight-frame sequence that loops
// on itself, the guard bit, and a second run that copies without writing the template again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/group7/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;

constexpr uint32_t kTable = 0x83B42C6Cu;
constexpr uint32_t kBlockTable = 0x83B42BFCu;
constexpr uint32_t kTemplate = 0x83B42C70u;
constexpr uint32_t kItem = 0x84A75258u;
constexpr uint32_t kGuardWord = 0x84A75550u;
constexpr uint32_t kBlocks[5] = {0x84A75320u, 0x84A75322u, 0x84A75368u, 0x84A753AEu, 0x84A753F4u};

class PoolObjAnimLoopTest : public StartupUnitTest {
 protected:
  void SetUp() override {
    StartupUnitTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group6);
    InstallTable(guest::routine_lists::data_tables_group7);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
    StubFiller(addr::PoolObjAnimLoop_CopyBlocks, kBlockTable,
               {kBlocks[0], kBlocks[1], kBlocks[2], kBlocks[3], kBlocks[4]});
    PutPresets({kTemplate});
  }
};

TEST_F(PoolObjAnimLoopTest, BuildsALoopOfEightFramesOverTheFirstFiveBlocks) {
  const auto before = Snapshot();
  CallGuest(addr::PoolObjAnimLoop_Init);
  EXPECT_EQ(ctx().lr, kTestReturn);
  EXPECT_EQ(CallTargets(),
            (std::vector<uint32_t>{addr::DataInitHookPoint, addr::PoolObjAnimLoop_CopyBlocks, addr::Console_memcpy}));
  EXPECT_EQ(CopiesTo(addr::Console_memcpy), (std::vector<CopyCall>{{kItem, kTemplate, 196}}));
  EXPECT_EQ(U32(kTable), kItem);
  EXPECT_EQ(U32(kGuardWord), 0x1u);
  ExpectFrames(kItem, kTemplate, 24,
               {{kBlocks[0]},
                {kBlocks[1], 10, 0x0001},
                {kBlocks[2], 12, 0x0002},
                {kBlocks[3], 14, 0x0003},
                {kBlocks[4], 16, 0x0004},
                {kBlocks[3], 14, 0x0003},
                {kBlocks[2], 12, 0x0002},
                {kBlocks[1], 10, 0x8001}},
               kItem);
  // The 4 bytes after the item and the 2 after the block pool stay unwritten.
  const auto changes =
      before.ChangesOutside({{kTable, 4}, {kBlockTable, 20}, {kTemplate, 196}, {kItem, 196}, {kGuardWord, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(PoolObjAnimLoopTest, ASecondRunCopiesTheTemplateWithoutWritingItAgain) {
  CallGuest(addr::PoolObjAnimLoop_Init);
  PutU8(kTemplate + 4 + 24, 0xEE);  // frame 1's block address, as a later writer would leave it
  ClearCalls();
  CallGuest(addr::PoolObjAnimLoop_Init);
  EXPECT_EQ(U8(kTemplate + 28), 0xEE);
  EXPECT_EQ(U8(kItem + 28), 0xEE);
  EXPECT_EQ(U32(kGuardWord), 0x1u);
  EXPECT_EQ(CopiesTo(addr::Console_memcpy), (std::vector<CopyCall>{{kItem, kTemplate, 196}}));
}

}  // namespace
