// The local users' records: the lookup, the configuration, the refresh from the sign-in states, the users'
// notifications and the profile reads.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

uint32_t Record(uint32_t user) { return 0x847F8A00u + 80 * user; }

class LocalUsersTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    Stub(addr::Console_XamUserGetSigninState, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = states_[x.r3.u32 & 3]; });
    Stub(addr::Console_XamUserGetXUID, [this](vela::PPCContext& x, uint8_t*) { PutU64(x.r4.u32, 0xE000 + x.r3.u32); });
    Stub(addr::Console_XamUserGetName, [this](vela::PPCContext& x, uint8_t*) { PutString(x.r4.u32, "U" + std::to_string(x.r3.u32)); });
    Stub(addr::LobbyPlayer_Reset);
    PutFloat(0x82000A30u, 3.0f);
    for (uint32_t u = 0; u < 4; ++u) PutU8(Record(u) + 53, 0xFF);
  }
  uint32_t states_[4] = {0, 0, 0, 0};
};

TEST_F(LocalUsersTest, TheLookupDropsUsersThatLeft) {
  PutU8(Record(1) + 53, 2);
  EXPECT_EQ(Run(addr::LocalUser_GetRecord, {2}), 0u);
  EXPECT_EQ(U8(Record(1) + 53), 0xFFu);
  PutU8(Record(1) + 53, 2);
  PutU32(0x847F8B4Cu, 0b100);
  EXPECT_EQ(Run(addr::LocalUser_GetRecord, {2}), Record(1));
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::LocalUser_GetRecord, {4}), 0u);
  EXPECT_TRUE(Written(before).empty());
}

TEST_F(LocalUsersTest, TheRefreshTakesTheSignedInUsers) {
  states_[1] = 2;
  states_[2] = 1;
  PutU64(Record(2) + 8, 0x77);
  Run(addr::LocalUsers_Configure, {1, 5, 1, 6});
  EXPECT_EQ(U32(0x847F8B44u), 1u);
  EXPECT_EQ(U32(0x83A4EA4Cu), 5u);
  EXPECT_EQ(U32(0x83A4EA50u), 6u);
  Run(addr::LocalUsers_Refresh);
  EXPECT_EQ(U32(0x847F8B4Cu), 0b010u);  // Live required: user 2 is not taken
  EXPECT_EQ(U32(0x847F8B54u), 0b010u);
  EXPECT_EQ(U32(0x847F8B50u), 1u);
  EXPECT_EQ(U32(0x83A4EA54u), 1u);
  EXPECT_EQ(U8(Record(1) + 53), 1u);
  EXPECT_EQ(U64(Record(1) + 8), 0xE001u);
  EXPECT_EQ(String(Record(1) + 60), "U1");
  EXPECT_EQ(U64(Record(2) + 8), 0x77u);  // left as it was
  // Users 0 and 3 were reset.
  std::vector<uint32_t> resets;
  for (const auto& c : CallsTo(addr::LobbyPlayer_Reset)) resets.push_back(c.r3());
  EXPECT_EQ(resets, (std::vector<uint32_t>{Record(0), Record(3)}));
  // Without Live required user 2 is taken too.
  PutU32(0x847F8B44u, 0);
  Run(addr::LocalUsers_Refresh);
  EXPECT_EQ(U32(0x847F8B4Cu), 0b110u);
  EXPECT_EQ(U32(0x847F8B50u), 2u);
}

TEST_F(LocalUsersTest, NotificationsArmTheRefresh) {
  PutU32(0x847F8B40u, 1);
  PutFloat(0x83A4EA60u, -1.0f);
  ctx().f1.f64 = 0.5;
  EXPECT_EQ(Run(addr::LocalUsers_OnNotification, {9, 1}), 2u);
  EXPECT_EQ(U32(0x847F8B58u), 1u);
  EXPECT_EQ(U32(0x847F8B5Cu), 1u);
  // A sign-in change while user 0 is signed in refreshes on the next call with time.
  states_[0] = 1;
  ctx().f1.f64 = 0.0;
  EXPECT_EQ(Run(addr::LocalUsers_OnNotification, {10, 0}), 1u);
  EXPECT_EQ(Float(0x83A4EA60u), 0.0f);
  EXPECT_EQ(U32(0x847F8B4Cu), 0u);
  ctx().f1.f64 = 0.5;
  EXPECT_EQ(Run(addr::LocalUsers_OnNotification, {3, 0}), 0u);
  EXPECT_EQ(U32(0x847F8B4Cu), 1u);  // refreshed
  // Nobody signed in: the refresh waits for the delay.
  states_[0] = 0;
  ctx().f1.f64 = 1.0;
  Run(addr::LocalUsers_OnNotification, {10, 0});
  EXPECT_EQ(Float(0x83A4EA60u), 2.0f);
  EXPECT_EQ(U32(0x847F8B4Cu), 1u);
}

TEST_F(LocalUsersTest, ProfilesAreReadForTheUsersOfTheMask) {
  Stub(addr::LocalUser_ReadProfileSettings);
  Run(addr::LocalUsers_ReadProfiles, {0b1010});
  const auto reads = CallsTo(addr::LocalUser_ReadProfileSettings);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].r3(), 1u);
  EXPECT_EQ(reads[1].r3(), 3u);
}

}  // namespace
