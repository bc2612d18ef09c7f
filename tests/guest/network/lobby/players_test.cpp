// The players of the session list: slots and their accounting, the join order, the lobby's own add, the
// drops and the check against the host's list.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Drives the session list's insert and remove routines, and the lobby routines built on them, over
// a list in guest memory. A test fills the source record at kSource and inserts it; the routine
// copies it into one of eight 80-byte entries, books it as public or private, and appends its slot
// to the join order. Removal undoes these steps. Stubs answer who is local and who is host, and
// the stubbed drops leave the list as it was, so successive checks in one test see the same
// players.
constexpr uint32_t kList = ls::kSession, kSource = 0x41800000u, kLocal = 0x847F8A00u;
uint32_t Entry(uint32_t slot) { return kList + 264 + 80 * slot; }

class PlayersTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (uint32_t s = 0; s < 8; ++s) {
      PutU8(Entry(s), 0xFF);
      // An unused join order entry is -1, so a zero left here would name slot 0.
      PutU32(kList + 228 + 4 * s, 0xFFFFFFFFu);
    }
    // A record counts as local when its byte at +16 is 0xAA; the tests choose this through the
    // address argument of Insert.
    Stub(addr::LobbyPlayer_IsLocal, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = U8(x.r3.u32 + 16) == 0xAA; });
    Stub(addr::LocalUser_GetRecord, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kLocal; });
    Stub(addr::Lobby_HasPlayers, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = U32(kList + 904) > 0; });
    Stub(addr::LobbyPlayer_IsHost, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = host_; });
    for (const uint32_t a : {addr::LobbyPlayer_Reset, addr::Lobby_PostEvent, addr::Lobby_DropPlayer,
                             addr::Lobby_RemovePlayerAndReport}) {
      Stub(a);
    }
    Slots(3, 1);
  }
  // The capacities sit at +80 and +84, and the matching filled counters at +88 and +92. The
  // default of 3 and 1 gives room for four players although the list has eight entries.
  void Slots(uint32_t pub, uint32_t priv) {
    PutU32(kList + 80, pub);
    PutU32(kList + 84, priv);
  }
  // Clears the source first so that nothing from the previous insert leaks into this one. The
  // result is the slot taken, or -1 as a 32-bit word when refused.
  uint32_t Insert(uint32_t slot, uint8_t private_byte, uint64_t id, uint8_t address = 1) {
    for (uint32_t i = 0; i < 80; ++i) PutU8(kSource + i, 0);
    PutU64(kSource + 8, id);
    PutU8(kSource + 16, address);
    PutU8(kSource + 54, private_byte);
    return Run(addr::PlayerList_Insert, {kList, kSource, slot});
  }
  // Reads all eight entries, not just the counted ones, so stale slots behind the last player show
  // up in a comparison.
  std::vector<int32_t> Order() const {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < 8; ++i) out.push_back(int32_t(U32(kList + 228 + 4 * i)));
    return out;
  }
  uint32_t host_ = 1;
};

TEST_F(PlayersTest, SlotsAreBookedPublicOrPrivateUntilTheSessionIsFull) {
  EXPECT_EQ(Insert(0, 1, 0x10), 0u);
  EXPECT_EQ(U32(kList + 92), 1u);  // private
  EXPECT_EQ(U8(Entry(0) + 54), 1u);
  // The first insert used the single private place, so this one is booked public. With slots 2 and
  // 3 the public counter reaches 3.
  EXPECT_EQ(Insert(1, 1, 0x11), 1u);  // private full: public, its private byte cleared
  EXPECT_EQ(U8(Entry(1) + 54), 0u);
  EXPECT_EQ(Insert(2, 0, 0x12), 2u);
  EXPECT_EQ(Insert(3, 0, 0x13), 3u);
  EXPECT_EQ(U32(kList + 88), 3u);
  const auto before = Snapshot();
  // Entry 4 is free, but 3 public and 1 private places are booked, so capacity decides and not the
  // entry.
  EXPECT_EQ(int32_t(Insert(4, 1, 0x14)), -1);  // all four taken
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1, 2, 3, -1, -1, -1, -1}));
  EXPECT_EQ(U32(kList + 904), 4u);
  EXPECT_EQ(U8(Entry(2)), 2u);
  EXPECT_EQ(U64(Entry(2) + 8), 0x12u);
  // Bad arguments and a slot held by another record.
  EXPECT_EQ(int32_t(Run(addr::PlayerList_Insert, {kList, 0, 5})), -1);
  EXPECT_EQ(int32_t(Run(addr::PlayerList_Insert, {kList, kSource, 8})), -1);
  PutU8(Entry(5), 6);
  EXPECT_EQ(int32_t(Run(addr::PlayerList_Insert, {kList, kSource, 5})), -1);
}

TEST_F(PlayersTest, ARefreshOfAListedPlayerKeepsTheCounters) {
  ASSERT_EQ(Insert(2, 0, 0x12), 2u);
  const uint32_t filled = U32(kList + 88);
  EXPECT_EQ(Insert(2, 0, 0x99), 2u);
  EXPECT_EQ(U32(kList + 88), filled);
  EXPECT_EQ(U32(kList + 904), 1u);
  EXPECT_EQ(U64(Entry(2) + 8), 0x99u);
  // The slot twice in the join order: refused.
  PutU32(kList + 232, 2);
  EXPECT_EQ(int32_t(Insert(2, 0, 0x98)), -1);
}

TEST_F(PlayersTest, ALocalPlayerGivesItsSlotToTheCurrentUsersRecord) {
  PutU8(kLocal, 0xFF);
  EXPECT_EQ(Insert(4, 0, 0x20, 0xAA), 4u);
  EXPECT_EQ(U8(kLocal), 4u);
  // Its removal frees the local record's slot; the join order closes the gap.
  ASSERT_EQ(Insert(1, 0, 0x21), 1u);
  ASSERT_EQ(Insert(6, 0, 0x22), 6u);
  // The join order was 4, 1, 6, the order of the inserts and not of the slots. Removing slot 4
  // shifts the others up and lowers the public counter from 3 to 2.
  EXPECT_EQ(Run(addr::PlayerList_Remove, {kList, Entry(4)}), 4u);
  EXPECT_EQ(U8(kLocal), 0xFFu);
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 6, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(U32(kList + 904), 2u);
  EXPECT_EQ(U32(kList + 88), 2u);
  // The reset is a stub, so the call is checked and not the wiped record.
  EXPECT_EQ(CallsTo(addr::LobbyPlayer_Reset)[0].r3(), Entry(4));
}

TEST_F(PlayersTest, RemovingTheSecondOfThreeMovesTheThirdUp) {
  ASSERT_EQ(Insert(0, 0, 1), 0u);
  ASSERT_EQ(Insert(3, 1, 2), 3u);
  ASSERT_EQ(Insert(5, 0, 3), 5u);
  // The table at +28 has one word per slot; 12 bytes in is slot 3, whose word must be cleared with
  // its player.
  PutU32(kList + 28 + 12, 0x77);
  EXPECT_EQ(Run(addr::PlayerList_Remove, {kList, Entry(3)}), 3u);
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 5, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(U32(kList + 92), 0u);
  EXPECT_EQ(U32(kList + 28 + 12), 0u);
  EXPECT_EQ(int32_t(Run(addr::PlayerList_Remove, {kList, 0})), -1);
  // A record whose slot byte is 0xFF belongs to no slot and cannot be removed.
  PutU8(kSource, 0xFF);
  EXPECT_EQ(int32_t(Run(addr::PlayerList_Remove, {kList, kSource})), -1);
}

TEST_F(PlayersTest, OnlyTheHostChoosesSlots) {
  ASSERT_EQ(Insert(0, 0, 0x10), 0u);
  for (uint32_t i = 0; i < 80; ++i) PutU8(kSource + i, 0);
  PutU64(kSource + 8, 0x30);
  host_ = 0;
  // A slot of 0xFFFFFFFF asks the routine to choose one, which is refused while host_ is 0.
  EXPECT_EQ(int32_t(Run(addr::PlayerList_InsertAuto, {kList, kSource, 0xFFFFFFFFu})), -1);
  EXPECT_EQ(int32_t(Run(addr::Lobby_AddPlayer, {kSource, 0xFFFFFFFFu})), -1);
  host_ = 1;
  EXPECT_EQ(Run(addr::PlayerList_InsertAuto, {kList, kSource, 0xFFFFFFFFu}), 1u);  // the first free slot
  // The same player again takes its own slot.
  EXPECT_EQ(Run(addr::PlayerList_InsertAuto, {kList, kSource, 0xFFFFFFFFu}), 1u);
  EXPECT_EQ(int32_t(Run(addr::PlayerList_InsertAuto, {kList, 0, 0xFFFFFFFFu})), -1);
}

TEST_F(PlayersTest, TheLobbysAddReportsThePlayerWhileTheSessionIsReported) {
  for (uint32_t i = 0; i < 80; ++i) PutU8(kSource + i, 0);
  PutU64(kSource + 8, 0x40);
  EXPECT_EQ(Run(addr::Lobby_AddPlayer, {kSource, 2}), 2u);
  EXPECT_TRUE(CallsTo(addr::Lobby_PostEvent).empty());
  PutU8(ls::kSessionReady, 1);
  // With the ready byte and flag 0x04 both set, the add posts event 3 and sets the byte at +56 in
  // the stored entry and in the caller's record alike.
  PutU32(ls::kFlags, 0x04);
  PutU64(kSource + 8, 0x41);
  EXPECT_EQ(Run(addr::Lobby_AddPlayer, {kSource, 3}), 3u);
  ASSERT_EQ(CallsTo(addr::Lobby_PostEvent).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 3u);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r4(), Entry(3));
  EXPECT_EQ(U8(Entry(3) + 56), 1u);
  EXPECT_EQ(U8(kSource + 56), 1u);
}

TEST_F(PlayersTest, DropsAndTheCheckAgainstTheHostsList) {
  ASSERT_EQ(Insert(0, 0, 0x10, 0xAA), 0u);
  ASSERT_EQ(Insert(1, 0, 0x11, 2), 1u);
  ASSERT_EQ(Insert(2, 0, 0x12, 2), 2u);
  Run(addr::Lobby_DropAllPlayers);
  // The local player in slot 0 takes the reporting path; the two remote ones are dropped.
  EXPECT_EQ(CallsTo(addr::Lobby_RemovePlayerAndReport).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_DropPlayer).size(), 2u);
  ClearCalls();
  PutU8(kSource + 16, 2);
  Run(addr::Lobby_DropPlayersAtAddress, {kSource});
  const auto drops = CallsTo(addr::Lobby_DropPlayer);
  ASSERT_EQ(drops.size(), 2u);  // both players of that console
  EXPECT_EQ(drops[0].r4(), 0u);
  ClearCalls();
  Run(addr::Lobby_DropPlayersAtAddress, {0});
  EXPECT_TRUE(Calls().empty());
  // The host lists slots 0 and 1: slot 2 goes; a listed slot with another id is fatal.
  std::vector<uint8_t> records(160, 0);
  records[0] = 0;
  // Ids are 64-bit big-endian at +8, so byte 15 is the low byte of the first and 80 + 15 = 95 that
  // of the second.
  records[15] = 0x10;
  records[80] = 1;
  records[95] = 0x11;
  PutBytes(kScratch, records);
  Run(addr::Lobby_CheckPlayerList, {kScratch, 2});
  ASSERT_EQ(CallsTo(addr::Lobby_DropPlayer).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_DropPlayer)[0].r3(), Entry(2));
  EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
  ClearCalls();
  // Slot 1 is now listed as 0x77 while the local list holds 0x11.
  PutU8(kScratch + 95, 0x77);
  Run(addr::Lobby_CheckPlayerList, {kScratch, 2});
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
}

TEST_F(PlayersTest, TheCurrentUsersOwnPlayer) {
  ASSERT_EQ(Insert(3, 0, 0x10, 0xAA), 3u);
  PutU8(kLocal, 3);
  EXPECT_EQ(Run(addr::Lobby_GetCurrentUserPlayer), Entry(3));
  Run(addr::Lobby_ResetCurrentUserPlayer);
  EXPECT_EQ(CallsTo(addr::LobbyPlayer_Reset)[0].r3(), Entry(3));
  host_ = 1;
  EXPECT_EQ(Run(addr::Lobby_CurrentUserIsHost), 1u);
  // Without a slot there is no player to ask about, so the answer is 0 even though the host stub
  // still says 1.
  PutU8(kLocal, 0xFF);
  EXPECT_EQ(Run(addr::Lobby_GetCurrentUserPlayer), 0u);
  EXPECT_EQ(Run(addr::Lobby_CurrentUserIsHost), 0u);
}

}  // namespace
