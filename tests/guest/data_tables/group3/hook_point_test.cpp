// The data-init hook point that the builders call between their label filler and their copies: it calls the
// debug sink and leaves every register a builder keeps, and all memory outside its own frame, as they were.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/data_tables/shared_image/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace hook_point_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::In;

class HookPointTest : public data_tables_test::BuilderTest {};

TEST_F(HookPointTest, KeepsTheBuildersRegisters) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    ClearCalls();
    Install(image == guest::Image::Base013 ? guest::addr::DataInitHookPoint : guest::addr_b::DataInitHookPoint,
            &guest::DataInitHookPoint);
    Stub(In(guest::addr::DebugOutputSink));
    for (int r = 3; r <= 31; ++r) ctx().gpr(r).u64 = 0x1000u + uint64_t(r);
    const uint64_t sp = ctx().r1.u64;
    const auto before = Snapshot();
    CallGuest(In(guest::addr::DataInitHookPoint));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, In(guest::addr::DebugOutputSink));
    for (int r = 3; r <= 31; ++r) {
      if (r == 12) continue;  // volatile, free for the hook point
      EXPECT_EQ(ctx().gpr(r).u64, 0x1000u + uint64_t(r)) << "r" << r;
    }
    EXPECT_EQ(ctx().r1.u64, sp);
    EXPECT_EQ(ctx().lr, kTestReturn);
    const auto changes = ChangesOutside(before, {});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace hook_point_test
