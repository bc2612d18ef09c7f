// The console's live services as the lobby calls them: the enumerators over the runtime's achievements and the
// empty friends list, the achievement write, and the leaderboard calls that fail with the console's codes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/console/live/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/ppc/posted_word.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;

// Drives the live services the way a title does: create an enumerator, read it until it reports no
// more, then close its handle. A call given an overlapped record answers 997 and leaves its
// outcome there; without one the outcome is in r3. Calls that fill a buffer name the needed size
// in kSize first. The achievements come from a runtime kernel state that the fixture builds and
// publishes through a global pointer, and these addresses are guest scratch memory shared by the
// tests.
constexpr uint32_t kSize = 0x40000000u, kHandle = 0x40000004u, kCount = 0x40000008u, kOverlapped = 0x40000100u,
                   kBuffer = 0x40001000u, kRecords = 0x40002000u;

// Sets up two separate kernel states: the console's, reset and attached to the test memory, and
// the runtime's, which holds the achievements.
class LiveServicesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    InstallTable(guest::routine_lists::console_live);
    InstallTable(guest::routine_lists::console_kernel);
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    std::vector<vela::system::AchievementInfo> defined;
    // Twelve achievements with ids 1 to 12 are defined, of which 3 and 12 are already earned. The
    // tests below rely on these numbers.
    for (uint32_t id = 1; id <= 12; ++id) defined.push_back({id, "A" + std::to_string(id)});
    kernel_->achievement_manager().SetAchievements(defined);
    kernel_->achievement_manager().RestoreUnlocked({3, 12});
  }
  void TearDown() override {
    // The global pointer does not own the state, so it is cleared before the object is destroyed.
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    guest::console::AttachMemory(nullptr);
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }
  // Arguments fill r3 upwards, so at most eight fit, up to r10; a ninth has to be put on the guest
  // stack by the test.
  uint32_t Call(uint32_t address, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(address);
    return ctx().r3.u32;
  }
  // The overlapped record as a polling guest reads it: result, length, extended error.
  std::vector<uint32_t> Overlapped() const {
    // The result word is read first and with acquire order, so once it shows completion the other
    // two words are seen as completed too. The braces guarantee this left-to-right order.
    return {vela::LoadAcquire32(base(), kOverlapped), U32(kOverlapped + 4), U32(kOverlapped + 24)};
  }
  // Marks the request as running; without this a result left by an earlier call could pass for a
  // new one.
  void Pending() { PutU32(kOverlapped, 997); }

  std::unique_ptr<vela::system::KernelState> kernel_;
};

TEST_F(LiveServicesTest, TheAchievementEnumerationListsTheTitlesAchievementsWithTheEarnedOnes) {
  ASSERT_EQ(Call(addr::Console_XUserCreateAchievementEnumerator, {0, 1, 0, 0x21, 0, 12, kSize, kHandle}), 0u);
  // An achievement takes 36 bytes, so twelve need 432.
  EXPECT_EQ(U32(kSize), 12u * 36);
  const uint32_t handle = U32(kHandle);
  EXPECT_NE(handle, 0u);
  Pending();
  EXPECT_EQ(Call(addr::Console_XEnumerate, {handle, kBuffer, 12 * 36, 0, kOverlapped}), 997u);
  // With a record, the number of entries comes back as its length, so the count address may be 0.
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{0, 12, 0}));
  for (uint32_t k = 0; k < 12; ++k) {
    EXPECT_EQ(U32(kBuffer + 36 * k), k + 1);
    // The word at +32 of an entry marks the earned ones, here ids 3 and 12.
    EXPECT_EQ(U32(kBuffer + 36 * k + 32), (k + 1 == 3 || k + 1 == 12) ? 0x00020000u : 0u) << k;
  }
  // Everything was handed out: the next enumeration finds no more.
  Pending();
  EXPECT_EQ(Call(addr::Console_XEnumerate, {handle, kBuffer, 12 * 36, kCount, kOverlapped}), 997u);
  // 18 means that no more entries are left; it stands in both the result and the extended error.
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{18, 0, 18}));
  EXPECT_EQ(U32(kCount), 0u);
  EXPECT_NE(Call(addr::Console_CloseHandle, {handle}), 0u);
  // Once closed, the handle no longer names an enumerator and the call answers 6.
  EXPECT_EQ(Call(addr::Console_XEnumerate, {handle, kBuffer, 36, 0, 0}), 6u);
}

TEST_F(LiveServicesTest, AnEnumerationWithoutOverlappedAnswersAtOnceWithWhatFits) {
  ASSERT_EQ(Call(addr::Console_XUserCreateAchievementEnumerator, {0, 0, 0, 0x21, 10, 12, kSize, kHandle}), 0u);
  const uint32_t handle = U32(kHandle);
  // Starting at index 10 leaves ids 11 and 12. Of the 56 bytes one entry of 36 fits and the other
  // 20 stay unused, so only id 11 is handed out and id 12 waits for the next call.
  EXPECT_EQ(Call(addr::Console_XEnumerate, {handle, kBuffer, 36 + 20, kCount, 0}), 0u);
  EXPECT_EQ(U32(kCount), 1u);
  EXPECT_EQ(U32(kBuffer), 11u);
  EXPECT_EQ(Call(addr::Console_XEnumerate, {handle, kBuffer, 36, kCount, 0}), 0u);
  EXPECT_EQ(U32(kBuffer), 12u);
  EXPECT_EQ(Call(addr::Console_XEnumerate, {handle, kBuffer, 36, kCount, 0}), 18u);
}

TEST_F(LiveServicesTest, AnAchievementWriteUnlocksItAndTellsTheToast) {
  std::vector<uint32_t> told;
  kernel_->achievement_manager().RegisterNotificationCallback(
      [&](const vela::system::AchievementEvent& e) { told.push_back(e.achievement.id); });
  // A write record is two words, the second being the achievement's id.
  PutWords(kRecords, {1, 7});
  Pending();
  EXPECT_EQ(Call(addr::Console_XUserWriteAchievements, {1, kRecords, kOverlapped}), 997u);
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_TRUE(kernel_->achievement_manager().IsUnlocked(7));
  EXPECT_EQ(told, (std::vector<uint32_t>{7}));
  // Written again: still a success, nobody is told twice.
  Pending();
  EXPECT_EQ(Call(addr::Console_XUserWriteAchievements, {1, kRecords, kOverlapped}), 997u);
  EXPECT_EQ(Overlapped()[0], 0u);
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(LiveServicesTest, AFailedAchievementWriteReachesTheGuestAsTheConsolesCode) {
  PutWords(kRecords, {0, 99});  // no such achievement
  Pending();
  EXPECT_EQ(Call(addr::Console_XUserWriteAchievements, {1, kRecords, kOverlapped}), 997u);
  // The call itself still answers 997; that the id is unknown shows only in the record, as 87.
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{87, 0, 87}));
  // Without the runtime's achievements the write fails too, and so does the enumeration's creation.
  vela::system::SetKernelState(nullptr);
  PutWords(kRecords, {0, 4});
  Pending();
  EXPECT_EQ(Call(addr::Console_XUserWriteAchievements, {1, kRecords, kOverlapped}), 997u);
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{1627, 0, 1627}));
  // Creation takes no overlapped record, so its failure comes straight back in r3.
  EXPECT_EQ(Call(addr::Console_XUserCreateAchievementEnumerator, {0, 0, 0, 0x21, 0, 12, kSize, kHandle}), 1627u);
}

TEST_F(LiveServicesTest, TheFriendsListIsEmpty) {
  ASSERT_EQ(Call(addr::Console_XFriendsCreateEnumerator, {0, 0, 100, kSize, kHandle}), 0u);
  // The size follows the number of friends asked for, 100 * 196 = 19600 bytes, although none will
  // be listed.
  EXPECT_EQ(U32(kSize), 100u * 196);
  Pending();
  EXPECT_EQ(Call(addr::Console_XEnumerate, {U32(kHandle), kBuffer, 100 * 196, 0, kOverlapped}), 997u);
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{18, 0, 18}));
  EXPECT_EQ(Call(addr::Console_XFriendsCreateEnumerator, {4, 0, 100, kSize, kHandle}), 87u);
}

TEST_F(LiveServicesTest, LeaderboardRequestsStartAndThenFail) {
  for (const uint32_t create :
       {addr::Console_XUserCreateStatsEnumeratorByRank, addr::Console_XUserCreateStatsEnumeratorByXuid}) {
    ASSERT_EQ(Call(create, {0, 1, 10, 2, kRecords, kSize, kHandle}), 0u);
    // The size is an 8-byte header plus 16 bytes for each of the 2 entries asked for, 40 in all;
    // the 10 plays no part in it.
    EXPECT_EQ(U32(kSize), 8u + 2 * 16);
    Pending();
    EXPECT_EQ(Call(addr::Console_XEnumerate, {U32(kHandle), kBuffer, U32(kSize), 0, kOverlapped}), 997u);
    // Unlike an empty list, which ends with 18 in both words, this failure has a separate code as
    // its extended error.
    EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{1627, 0, 0x80070032u}));
  }
  // The read names its size first, then fails through its overlapped record.
  EXPECT_EQ(Call(addr::Console_XUserReadStats, {0, 1, kRecords, 1, kRecords, kSize, 0, 0}), 122u);
  // One entry this time: 8 + 16 = 24. The value stays in kSize for the real read that follows.
  EXPECT_EQ(U32(kSize), 24u);
  Pending();
  EXPECT_EQ(Call(addr::Console_XUserReadStats, {0, 1, kRecords, 1, kRecords, kSize, kBuffer, kOverlapped}), 997u);
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{1627, 0, 0x80070032u}));
}

TEST_F(LiveServicesTest, NobodyIsMutedAndVoiceChatIsNotOffered) {
  PutU32(kCount, 7);
  EXPECT_EQ(Call(addr::Console_XUserMuteListQuery, {1, 0x0009000000000001ull, kCount}), 0u);
  EXPECT_EQ(U32(kCount), 0u);
  EXPECT_EQ(Call(addr::Console_XUserMuteListQuery, {4, 1, kCount}), 87u);
  PutU32(kHandle, 0);
  Call(addr::Console_XHVCreateEngine, {kRecords, 0, kHandle});
  // The failure code is sign-extended over all 64 bits of r3, so the full register is compared
  // instead of the 32 bits Call returns.
  EXPECT_EQ(int64_t(ctx().r3.u64), int64_t(int32_t(0x80004005u)));
  EXPECT_EQ(U32(kHandle), 0u);
}

TEST_F(LiveServicesTest, ProfileSettingsAreNamedTheirSizeAndAnsweredAsNeverSet) {
  PutWords(kRecords, {0x1004000Cu, 0x1004000Du});
  PutU32(kSize, 0);
  // The buffer is given but kSize is 0, so it is the size that makes this a query.
  EXPECT_EQ(Call(addr::XamUserReadProfileSettings, {0, 1, 2, kRecords, kSize, kBuffer, 0}), 122u);
  // An 8-byte header and two settings of 40 bytes make 88.
  EXPECT_EQ(U32(kSize), 88u);
  EXPECT_EQ(Call(addr::XamUserReadProfileSettings, {0, 1, 2, kRecords, kSize, kBuffer, 0}), 0u);
  EXPECT_EQ(U32(kBuffer), 2u);
  EXPECT_EQ(U32(kBuffer + 4), kBuffer + 8);
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(U32(kBuffer + 8 + 40 * k), 0u);  // source: never set
    // Each setting repeats its id at +16, in the order asked for; the second one's lies at 8 + 40
    // + 16 = 64.
    EXPECT_EQ(U32(kBuffer + 8 + 40 * k + 16), k == 0 ? 0x1004000Cu : 0x1004000Du);
    EXPECT_EQ(U8(kBuffer + 8 + 40 * k + 24), 1u);
  }
  Pending();
  EXPECT_EQ(Call(addr::XamUserReadProfileSettings, {0, 1, 2, kRecords, kSize, kBuffer, kOverlapped}), 997u);
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(Call(addr::XamUserReadProfileSettings, {0, 4, 2, kRecords, kSize, kBuffer, 0}), 87u);
}

TEST_F(LiveServicesTest, AnotherPlayersProfileIsAnsweredAsNeverSetAndGamerPicturesFail) {
  PutU32(kRecords, 0x4064000Fu);
  PutU32(kSize, 0);
  // The ninth argument, the overlapped record, lies in the caller's stack arguments.
  PutU32(uint32_t(ctx().r1.u64) + 0x54, 0);
  EXPECT_EQ(Call(addr::XamUserReadProfileSettingsByXuid, {0, 1, 1, kCount, 1, kRecords, kSize, 0}), 122u);
  EXPECT_EQ(U32(kSize), 48u);
  Pending();
  // The stack word is written anew for each call: 0 for the size query, the record for the real
  // read.
  PutU32(uint32_t(ctx().r1.u64) + 0x54, kOverlapped);
  EXPECT_EQ(Call(addr::XamUserReadProfileSettingsByXuid, {0, 1, 1, kCount, 1, kRecords, kSize, kBuffer}), 997u);
  EXPECT_EQ(Overlapped(), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(U32(kBuffer + 8 + 16), 0x4064000Fu);
  // This call fails at once in r3, even though it is given a record.
  EXPECT_EQ(Call(addr::XamReadTileToTexture, {kBuffer, 1, kRecords, 256, 64, kOverlapped}), 1627u);
}

TEST_F(LiveServicesTest, UserPropertiesTheGamerCardAndThePlayerReviewAreTaken) {
  EXPECT_EQ(Call(addr::Console_XUserSetProperty, {1, 0x10000005u, 4, kRecords}), 0u);
  EXPECT_EQ(Call(addr::Console_XUserSetProperty, {4, 0x10000005u, 4, kRecords}), 87u);
  // A property without a value address is refused in the same way as a user index above 3.
  EXPECT_EQ(Call(addr::Console_XUserSetProperty, {1, 0x10000005u, 4, 0}), 87u);
  EXPECT_EQ(Call(addr::Console_XamShowGamerCardUI, {0, 0x0009000000000001ull}), 0u);
  EXPECT_EQ(Call(addr::Console_XamShowGamerCardUI, {4, 0x0009000000000001ull}), 87u);
  EXPECT_EQ(Call(addr::Console_XamShowPlayerReviewUI, {3, 0x0009000000000001ull}), 0u);
  EXPECT_EQ(Call(addr::Console_XamShowPlayerReviewUI, {4, 0x0009000000000001ull}), 87u);
}

}  // namespace
