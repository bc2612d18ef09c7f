// The system's message box as this host answers it when the port shows none: closed at once as cancelled, the
// result record left untouched; a call with bad arguments refused.
#include "guest/console/kernel/routines.h"
#include "runtime/vela/ppc/posted_word.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

constexpr uint32_t kButtons = 0x40003000u, kResult = 0x40003100u, kRecord = 0x40003200u;

class SystemMessageBoxTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_kernel);
  }
  uint32_t Show(uint32_t user, uint32_t count, uint32_t result, uint32_t record) {
    PutU32(kRecord, 0x11111111u);
    PutU32(kResult, 0xAAAAAAAAu);
    ctx().r3.u64 = user;
    ctx().r6.u64 = count;
    ctx().r7.u64 = kButtons;
    ctx().r10.u64 = result;
    PutU32(ctx().r1.u32 + 84, record);
    CallGuest(guest::addr::XamShowMessageBoxUI);
    return ctx().r3.u32;
  }
};

TEST_F(SystemMessageBoxTest, TheBoxClosesAsCancelled) {
  EXPECT_EQ(Show(0, 2, kResult, kRecord), 997u);
  EXPECT_EQ(vela::LoadAcquire32(base(), kRecord), 1223u);
  EXPECT_EQ(U32(kRecord + 24), 1223u);
  EXPECT_EQ(U32(kResult), 0xAAAAAAAAu);
}

TEST_F(SystemMessageBoxTest, BadArgumentsAreRefused) {
  struct Case {
    uint32_t user, count, result, record;
  };
  for (const Case& c : {Case{4, 1, kResult, kRecord}, Case{0, 0, kResult, kRecord}, Case{0, 4, kResult, kRecord},
                        Case{0, 1, 0, kRecord}, Case{0, 1, kResult, 0}}) {
    EXPECT_EQ(Show(c.user, c.count, c.result, c.record), 87u);
    EXPECT_EQ(U32(kRecord), 0x11111111u);
  }
}

}  // namespace
