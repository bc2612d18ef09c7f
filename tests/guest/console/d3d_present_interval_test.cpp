// The Direct3D runtime's presentation-interval setter: the code it keeps in the device record, the call it
// records, and the vertical blanks a present then waits for.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/console/d3d_test_support.h"

namespace {

namespace rec = vela::d3d::rec;
using pugil::testing::DescribeChanges;

class D3DPresentIntervalTest : public pugil::testing::D3DStandInTest {
 protected:
  void SetUp() override {
    D3DStandInTest::SetUp();
    device_ = vela::d3d::NewDevice(base());
    ASSERT_NE(device_, 0u);
  }
  void Set(uint32_t code) {
    ctx().r3.u64 = device_;
    ctx().r4.u64 = code;
    CallGuest(guest::addr::D3D_SetPresentInterval);
  }
  uint32_t device_ = 0;
};

// The codes the game's display-mode routine passes, mode by mode.
TEST_F(D3DPresentIntervalTest, KeepsTheCodeAndAPresentWaitsByIt) {
  struct Case {
    uint32_t code;
    uint32_t blanks;
  };
  const Case cases[] = {
      {rec::kPresentImmediate, 0}, {rec::kPresentOne, 1}, {rec::kPresentTwo, 2}, {rec::kPresentThree, 3}};
  uint32_t previous = 0;
  for (const Case& c : cases) {
    vela::d3d::Log().Clear();
    const auto before = Snapshot();
    Set(c.code);
    EXPECT_EQ(U32(device_ + rec::kPresentInterval), c.code);
    EXPECT_EQ(vela::d3d::VerticalBlanksPerPresent(base(), device_), c.blanks) << std::hex << c.code;
    const auto others = before.ChangesOutside({{device_ + rec::kPresentInterval, 4}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(others.empty()) << DescribeChanges(others);
    const auto& calls = vela::d3d::Log().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, vela::d3d::Op::kSetPresentInterval);
    EXPECT_EQ(calls[0].routine, guest::addr::D3D_SetPresentInterval);
    EXPECT_EQ(calls[0].device(), device_);
    EXPECT_EQ(calls[0].old_value, previous);
    EXPECT_EQ(calls[0].value, c.code);
    previous = c.code;
  }
  EXPECT_STREQ(vela::d3d::OpName(vela::d3d::Op::kSetPresentInterval), "SetPresentInterval");
}

// A new device waits one blank (its code is the default 0); a code the runtime does not know waits one too.
TEST_F(D3DPresentIntervalTest, TheDefaultAndUnknownCodesWaitOneBlank) {
  EXPECT_EQ(U32(device_ + rec::kPresentInterval), rec::kPresentDefault);
  EXPECT_EQ(vela::d3d::VerticalBlanksPerPresent(base(), device_), 1u);
  for (const uint32_t code : {3u, 8u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(vela::d3d::VerticalBlanksPerPresent(code), 1u) << std::hex << code;
  }
}

}  // namespace
