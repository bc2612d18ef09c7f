// The engine callback slots that forward to the engine's scene object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace callbacks_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

constexpr uint32_t kEngineObject = 0x83C1A880u;

class CallbacksTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::native_services);
    // The cell holds a pointer to the object, not the object itself; both callbacks must load it
    // and pass it on in r3.
    PutU32(kEngineObject, 0x40001000u);
    Stub(addr::ScreenFlow_RequestScene);
    // The upper bytes are filled on purpose: the callback has to cut 0x12345601 down to 0x01, and
    // a whole register passed through would fail the check.
    Stub(addr::SceneTable_IsShown, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x12345601u; });
    ctx().r1.u64 = kStackTop;
  }
};

TEST_F(CallbacksTest, CallAForwardsTheValueWithTheEngineObject) {
  const auto before = Snapshot();
  CallWith(addr::GameHooks_CallA, {0x77});
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ScreenFlow_RequestScene});
  EXPECT_EQ(Calls()[0].r3(), 0x40001000u);
  EXPECT_EQ(Calls()[0].r4(), 0x77u);
  // The callback supplies the third argument itself; 255 was not among the values passed in. CallB
  // does the same.
  EXPECT_EQ(Calls()[0].r5(), 255u);
  // Forwarding may use the stack below kStackTop but must leave the rest of guest memory as it
  // was.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
}

TEST_F(CallbacksTest, CallBAnswersTheLowByteOfTheEngineAnswer) {
  EXPECT_EQ(CallWith(addr::GameHooks_CallB, {0x42}), 0x01u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::SceneTable_IsShown});
  EXPECT_EQ(Calls()[0].r3(), 0x40001000u);
  EXPECT_EQ(Calls()[0].r4(), 0x42u);
  EXPECT_EQ(Calls()[0].r5(), 255u);
}

}  // namespace callbacks_test
