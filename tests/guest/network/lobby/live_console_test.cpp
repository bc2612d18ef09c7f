// The lobby's achievement requests against the console's own calls as this system answers them: the runtime's
// achievements are read into the earned bytes, and an award unlocks the achievement there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guest/console/crt_alloc/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/console/live/routines.h"
#include "guest/console/routines.h"
#include "guest/network/lobby/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;

constexpr uint32_t kRequest = 0x847D4604u, kItems = 0x847D4628u, kExtError = 0x847D462Cu, kState = 0x847D4D28u,
                   kEarned = 0x847D49C0u, kKnown = 0x847D49F0u;

class LobbyLiveConsoleTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    InstallTable(guest::routine_lists::network_lobby);
    for (const auto* list : {guest::routine_lists::console, guest::routine_lists::console_crt_alloc,
                             guest::routine_lists::console_kernel, guest::routine_lists::console_live})
      InstallTable(list);
    Stub(addr::Lobby_PrepareOverlapped, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4; });
    Stub(addr::LobbyMsg_PutTag, [this](vela::PPCContext& c, uint8_t*) { tags_.push_back(c.r4.u32); });
    Stub(addr::LobbyMsg_PutBlob);
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    std::vector<vela::system::AchievementInfo> defined;
    for (uint32_t id = 1; id <= 12; ++id) defined.push_back({id, "A" + std::to_string(id)});
    kernel_->achievement_manager().SetAchievements(defined);
  }
  void TearDown() override {
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    guest::console::AttachMemory(nullptr);
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }
  // What the lobby's poll keeps of a finished request: the length (items) and the extended error.
  void Finish() {
    ASSERT_NE(U32(kRequest + 4), 997u);
    PutU32(kItems, U32(kRequest + 8));
    PutU32(kExtError, U32(kRequest + 4 + 24));
  }

  std::unique_ptr<vela::system::KernelState> kernel_;
  std::vector<uint32_t> tags_;
};

TEST_F(LobbyLiveConsoleTest, AUsersAchievementsAreReadFromTheRuntime) {
  kernel_->achievement_manager().RestoreUnlocked({2, 11});
  ctx().r3.u64 = 1;
  CallGuest(addr::Lobby_CmdReadAchievements);
  ASSERT_EQ(U32(kState), 22u);
  Finish();
  CallGuest(addr::Lobby_OnAchievementsRead);
  for (uint32_t id = 1; id <= 12; ++id) EXPECT_EQ(U8(kEarned + 12 + id - 1), (id == 2 || id == 11) ? 1u : 0u) << id;
  EXPECT_EQ(U8(kKnown + 1), 1u);
  EXPECT_EQ(U32(kState), 0u);
  EXPECT_EQ(U32(0x847D49B8u), 0xFFFFFFFFu);  // the enumerator was closed
  // Earned achievements are not written again.
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 11;
  CallGuest(addr::Lobby_PutUserTag23);
  EXPECT_TRUE(tags_.empty());
}

TEST_F(LobbyLiveConsoleTest, AnAwardUnlocksTheAchievementAndAFailureIsQueuedAgain) {
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 5;
  CallGuest(addr::Lobby_CmdAwardAchievement);
  ASSERT_EQ(U32(kState), 23u);
  Finish();
  CallGuest(addr::Lobby_OnAchievementWritten);
  EXPECT_TRUE(kernel_->achievement_manager().IsUnlocked(5));
  EXPECT_TRUE(tags_.empty());
  // The service refuses an id it does not know: the lobby sees the console's code and writes it again later.
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 40;
  CallGuest(addr::Lobby_CmdAwardAchievement);
  Finish();
  EXPECT_EQ(U32(kExtError), 87u);
  CallGuest(addr::Lobby_OnAchievementWritten);
  EXPECT_EQ(tags_, (std::vector<uint32_t>{23}));
  EXPECT_EQ(U32(kState), 0u);
}

TEST_F(LobbyLiveConsoleTest, TheEmptyFriendsListCollectsNoFriends) {
  PutU32(0x847D49ACu, 0);
  PutU32(0x847D4A00u, 3);
  CallGuest(addr::Lobby_StartFriendsEnumeration);
  ASSERT_EQ(U32(kState), 21u);
  Finish();
  CallGuest(addr::Lobby_OnFriendsRead);
  EXPECT_EQ(U32(0x847D4A00u), 0u);
  EXPECT_EQ(U32(0x847D4A04u), 0u);
  EXPECT_EQ(U32(0x847D49FCu), 0xFFFFFFFFu);
}

}  // namespace
