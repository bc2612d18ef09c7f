// The loss of a console and the migration it starts, the migration completions, the error leave and the
// plain leave.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

constexpr uint32_t kLost = 0x41900000u, kFirst = 0x41910000u;

// Runs the lobby's answer to a lost peer, the migration completions and the two leaves on guest
// memory. Each test sets the flag word, runs a routine and reads back the flags, the queued tags
// and the posted events. The stubs list one player, and local_ says whether its address is this
// console's.
class LeavingTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    Install(addr::Lobby_LeaveOnError, guest::Lobby_LeaveOnError);
    for (const uint32_t a : {addr::Lobby_DropPlayersAtAddress, addr::Lobby_UpdateQosListen, addr::Lobby_Leave}) Stub(a);
    Stub(addr::Lobby_PostEvent, [this](vela::PPCContext& x, uint8_t*) {
      events_.push_back(x.r3.u32);
      // The argument is a pointer, so the word behind it is copied at once; event 11 and a null
      // argument keep the raw value.
      data_.push_back(x.r4.u32 != 0 && x.r3.u32 != 11 ? U32(x.r4.u32) : x.r4.u32);
    });
    Stub(addr::Lobby_FirstPlayer, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = first_; });
    Stub(addr::Lobby_NextPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
    Stub(addr::PlayerList_First, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = first_; });
    Stub(addr::LobbyPlayer_AddressIsLocal, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = local_; });
    Stub(addr::Lobby_IsCommandPending, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == pending_; });
    PutU8(kFirst, 2);
    PutU8(kFirst + 55, 1);
  }
  std::vector<uint32_t> events_, data_;
  uint32_t first_ = kFirst, local_ = 0, pending_ = 0;
};

TEST_F(LeavingTest, ANewHostMigratesAndAMemberWaits) {
  // This console is first in join order while state 35 runs.
  PutU32(ls::kFlags, 0x03);
  PutU32(ls::kState, 35);
  PutTag(35);
  // Tag 12 stands behind tag 35 to show that 35 alone is withdrawn: 12 stays and 34 is added after
  // it.
  PutTag(12);
  local_ = 1;
  Run(addr::Lobby_OnPeerLost, {kLost});
  EXPECT_EQ(CallsTo(addr::Lobby_DropPlayersAtAddress)[0].r3(), kLost);
  EXPECT_EQ(U8(kFirst + 55), 0u);
  EXPECT_EQ(events_, (std::vector<uint32_t>{12}));
  EXPECT_EQ(data_[0], kLost);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(Held(), Concat({TagBytes(12), TagBytes(34)}));
  EXPECT_EQ(U32(ls::kSession + 4), 0u);
  EXPECT_EQ(U8(ls::kMigrationByte), 1u);
  // From 0x03, bit 0x02 is dropped and 0x10 is set; bit 0x01 stays.
  EXPECT_EQ(Flags(), 0x11u);
  // A member waits for the new host (request 35), unless it already does.
  Run(addr::LobbyMsg_Reset, {kQueue});
  local_ = 0;
  PutU32(ls::kFlags, 0x03);
  Run(addr::Lobby_OnPeerLost, {kLost});
  EXPECT_EQ(Held(), TagBytes(35));
  Run(addr::LobbyMsg_Reset, {kQueue});
  pending_ = 35;
  Run(addr::Lobby_OnPeerLost, {kLost});
  EXPECT_TRUE(Held().empty());
  // With a stop bit set no migration starts.
  events_.clear();
  // A pending 35 would keep the queue empty by itself, so it is taken back and the stop bit alone
  // accounts for the result.
  pending_ = 0;
  PutU32(ls::kFlags, 0x21);
  PutU8(kFirst + 55, 1);
  Run(addr::Lobby_OnPeerLost, {kLost});
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(Held().empty());
  EXPECT_EQ(U8(kFirst + 55), 0u);
}

// The first run has 1 at session + 4: 0x13 becomes 0x03 and event 11 is posted. The second has 0
// there, and it drops 0x02 as well and queues 36.
TEST_F(LeavingTest, TheMigrationCompletions) {
  Stub(addr::LobbySession_SetName);
  Stub(addr::LobbySession_SetId);
  PutU32(ls::kSession + 4, 1);
  PutU32(ls::kFlags, 0x13);
  PutU8(ls::kMigrationByte, 1);
  Run(addr::Lobby_OnMigrationDone);
  EXPECT_EQ(U8(ls::kMigrationByte), 0u);
  EXPECT_EQ(Flags(), 0x03u);
  EXPECT_EQ(U32(ls::kSession + 120), 2u);
  EXPECT_EQ(CallsTo(addr::LobbySession_SetName)[0].r4(), kFirst + 60);
  EXPECT_EQ(events_, (std::vector<uint32_t>{11}));
  // The new host sends its list.
  PutU32(ls::kSession + 4, 0);
  Run(addr::Lobby_OnMigrationDone);
  EXPECT_EQ(Held(), TagBytes(36));
  EXPECT_EQ(Flags(), 0x01u);
  // A failed migration ends the session with -1997.
  events_.clear();
  data_.clear();
  PutU32(ls::kFlags, 0x01);
  PutU32(ls::kExtendedError, 5);
  Run(addr::Lobby_OnMigrationDone);
  EXPECT_EQ(events_, (std::vector<uint32_t>{15}));
  EXPECT_EQ(int32_t(data_[0]), -1997);
  events_.clear();
  PutU8(ls::kMigrationByte, 0);
  // The error word still holds 5, so the end of the wait also posts event 15.
  PutU32(ls::kState, 35);
  Run(addr::Lobby_OnMigrationWaitDone);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(events_, (std::vector<uint32_t>{15}));
}

// Bit 0x01 decides the way out. Without it, 0x216 is cleared to 0 and requests 19 and 15 are
// queued; with it, Lobby_Leave gets 1 and nothing is queued.
TEST_F(LeavingTest, TheErrorLeaveOutsideAndInsideASession) {
  PutU32(ls::kFlags, 0x216);
  PutU8(ls::kMigrationByte, 1);
  Run(addr::Lobby_LeaveOnError, {uint32_t(-2000)});
  EXPECT_EQ(Held(), Concat({TagBytes(19), TagBytes(15)}));
  EXPECT_EQ(events_, (std::vector<uint32_t>{15}));
  EXPECT_EQ(int32_t(data_[0]), -2000);
  EXPECT_EQ(Flags(), 0u);
  EXPECT_EQ(U8(ls::kMigrationByte), 0u);
  Run(addr::LobbyMsg_Reset, {kQueue});
  PutU32(ls::kFlags, 0x01);
  Run(addr::Lobby_LeaveOnError, {uint32_t(-1998)});
  EXPECT_EQ(CallsTo(addr::Lobby_Leave)[0].r3(), 1u);
  EXPECT_TRUE(Held().empty());
  // A stop bit: only the withdrawal.
  events_.clear();
  // 0x20B is the stop bit 0x08 with 0x200, 0x02 and 0x01; 0x200 and 0x02 go, which leaves 0x009.
  PutU32(ls::kFlags, 0x20B);
  Run(addr::Lobby_LeaveOnError, {uint32_t(-2000)});
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(Flags(), 0x009u);
  EXPECT_EQ(CallsTo(addr::Lobby_UpdateQosListen).size(), 3u);
}

// The plain leave passes 0 to Lobby_Leave where the error leave passes 1. Without bit 0x01 it
// clears in place: 0x136 loses 0x100 and 0x10 and keeps 0x026.
TEST_F(LeavingTest, ThePlainLeave) {
  PutU32(ls::kFlags, 0x01);
  Run(addr::Lobby_LeaveOrClear);
  EXPECT_EQ(CallsTo(addr::Lobby_Leave)[0].r3(), 0u);
  PutU32(ls::kFlags, 0x136);
  PutU8(ls::kMigrationByte, 1);
  PutU32(ls::kQuickMatch, 1);
  Run(addr::Lobby_LeaveOrClear);
  EXPECT_EQ(Flags(), 0x026u);
  EXPECT_EQ(U8(ls::kMigrationByte), 0u);
  EXPECT_EQ(U32(ls::kQuickMatch), 0u);
}

}  // namespace
