// The status callback: its hand-over to the registration service, and the codes it records into the
// status record it is given.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/presentation/select_art_fixture.h"

namespace {

using namespace select_art_test;

constexpr uint32_t kStatusRecord = 0x83CD6278u;

using SelectArtStatusTest = SelectArtTest;

TEST_F(SelectArtStatusTest, RegistrationHandsOverTheCallbackAndTheStatusRecord) {
  Stub(addr::Stub_Args2);
  PutU32(kStatusRecord, 7);
  const auto before = Snapshot();
  Call(addr::StatusWord_Register);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::Stub_Args2);
  EXPECT_EQ(Calls()[0].r3(), addr::StatusWord_Callback);
  EXPECT_EQ(Calls()[0].r4(), kStatusRecord);
  EXPECT_EQ(addr::Presentation_StartupStep, addr::StatusWord_Register);
  const auto changes = before.ChangesOutside({kStack});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Codes -23 and -33 are both recorded as -23 with the second word 1; any other code changes nothing.
TEST_F(SelectArtStatusTest, TheCallbackRecordsOnlyTheTwoReportedCodes) {
  const struct {
    int32_t code;
    bool recorded;
  } cases[] = {{-23, true}, {-33, true}, {0, false}, {-22, false}, {-24, false}, {23, false}, {33, false},
               {int32_t(0x80000000u), false}};
  constexpr uint32_t kRecord = 0x40700000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    PutU32(kRecord, 0x11111111u);
    PutU32(kRecord + 4, 0x22222222u);
    const auto before = Snapshot();
    Call(addr::StatusWord_Callback, kRecord, uint64_t(int64_t(c.code)));
    EXPECT_EQ(U32(kRecord), c.recorded ? uint32_t(-23) : 0x11111111u);
    EXPECT_EQ(U32(kRecord + 4), c.recorded ? 1u : 0x22222222u);
    const auto changes = before.ChangesOutside({{kRecord, 8}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

}  // namespace
