// The lobby's tournament record and its entrants.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "guest/network/lobby/routines.h"
#include "guest/network/lobby/tournament.h"
#include "tests/guest/network/lobby/lobby_test_support.h"

namespace {

namespace addr = guest::addr;
namespace tn = guest::tournament;

// Offsets from kT used below: +0 is 1 while the record is active, +4 is the started word, +8 the
// capacity, +40 the length of the entrant list and +44 its address.
constexpr uint32_t kT = tn::kLobbyTournament;
using lobby_test::Player;

class TournamentTest : public lobby_test::LobbyTest {
 protected:
  // The 9 comes back at +52 and kCallback at +48.
  void Init(uint32_t most) { tn::Tournament_Init(*caller_, base(), kT, most, kCallback, 9, 0); }
  // Gives the entrant's index, or -1 when nothing was added.
  int32_t Add(uint32_t player) { return tn::Tournament_AddEntrant(*caller_, base(), kT, player); }

};

TEST_F(TournamentTest, InitLimitsTheCapacityToEight) {
  struct Case {
    uint32_t most, capacity;
  };
  // 12 and 0xFFFFFFFF both come down to 8. The second value guards the comparison: read as signed
  // it would be -1, less than 8, and would slip through.
  for (const Case& c : {Case{12, 8}, Case{0xFFFFFFFFu, 8}, Case{4, 4}, Case{8, 8}}) {
    Init(c.most);
    EXPECT_EQ(U32(kT + 8), c.capacity) << c.most;
    EXPECT_EQ(U32(kT + 40), c.capacity);
    EXPECT_EQ(U32(kT), 1u);
    EXPECT_EQ(U32(kT + 48), kCallback);
    EXPECT_EQ(U32(kT + 52), 9u);
    EXPECT_EQ(U8(U32(kT + 44)), 0u);
  }
  Init(4);
  ASSERT_EQ(U32(kT + 40), 4u);
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(Add(Player(n)), int32_t(n));
  // The fifth player needs a slot not entered before, because a known slot returns its old index
  // even when the list is full.
  EXPECT_EQ(Add(Player(5)), -1);
  EXPECT_EQ(tn::Tournament_EntrantCount(base(), kT), 4);
}

TEST_F(TournamentTest, AnEntrantIsKnownByItsSlotAndOnlyItsNameIsRefreshed) {
  Init(8);
  EXPECT_EQ(Add(Player(3)), 0);
  const uint32_t e = U32(kT + 44);
  EXPECT_EQ(String(e + 12), "P3");
  EXPECT_EQ(U64(e + 32), 0x1003u);
  EXPECT_EQ(U32(e + 8), 0u);
  // Another record with the same slot: the name is copied again, player and id stay.
  const uint32_t other = 0x41002000u;
  // In a player record the slot is the byte at +0, the id is at +8 and the name at +60.
  PutU8(other, 3);
  PutU64(other + 8, 0x9999);
  PutString(other + 60, "New");
  // "New" fills bytes 60 to 62, so the terminator belongs at 63.
  PutU8(other + 63, 0);
  EXPECT_EQ(Add(other), 0);
  EXPECT_EQ(String(e + 12), "New");
  EXPECT_EQ(U32(e + 4), Player(3));
  EXPECT_EQ(U64(e + 32), 0x1003u);
  EXPECT_EQ(tn::Tournament_EntrantNameAt(base(), kT, 0), e + 12);
  EXPECT_EQ(tn::Tournament_EntrantIdAt(base(), kT, 0), 0x1003u);
}

TEST_F(TournamentTest, ALongNameIsCutAtTwentyBytes) {
  Init(8);
  PutString(Player(1) + 60, std::string(30, 'x'));
  Add(Player(1));
  const uint32_t e = U32(kT + 44);
  // The name field runs from +12 to +31 and the id starts at +32. All twenty bytes are taken,
  // which leaves no terminating zero inside the field.
  EXPECT_EQ(Bytes(e + 12, 20), std::vector<uint8_t>(20, 'x'));
  EXPECT_EQ(U64(e + 32), 0x1001u);  // the id behind the name is the player's own
}

TEST_F(TournamentTest, ReadsOutsideTheListOrOnAnInactiveRecordGiveZero) {
  Init(8);
  Add(Player(1));
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 0), Player(1));
  // Index 1 is within the capacity of 8 but not filled yet; 8 and -1 lie outside it.
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 1), 0u);
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 8), 0u);
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, -1), 0u);
  EXPECT_EQ(tn::Tournament_EntrantNameAt(base(), kT, 8), 0u);
  // An unfilled entry reads as player 0, so a search for 0 must not report one as found.
  EXPECT_EQ(tn::Tournament_FindEntrant(base(), kT, 0), -1);
  EXPECT_EQ(tn::Tournament_FindEntrant(base(), kT, Player(1)), 0);
  EXPECT_EQ(tn::Tournament_FindEntrant(base(), kT, Player(2)), -1);
  // Only the active word changes. The entrant is still in the list, yet reads, the count and
  // adding all go by this word first.
  PutU32(kT, 0);
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 0), 0u);
  EXPECT_EQ(tn::Tournament_EntrantCount(base(), kT), 0);
  EXPECT_EQ(Add(Player(2)), -1);
}

TEST_F(TournamentTest, ClearKeepsTheStartedWordOnlyWhenAsked) {
  Init(8);
  // Fills +4 to +20 in one go, so +20 holds the address of a second block that Clear has to free.
  PutWords(kT + 4, {1, 8, 4, 7, 0x50001000u});
  tn::Tournament_Clear(*caller_, base(), kT, 1);
  EXPECT_EQ(U32(kT + 4), 1u);
  for (uint32_t f : {0u, 8u, 12u, 16u, 20u, 40u, 44u, 48u, 52u}) EXPECT_EQ(U32(kT + f), 0u) << f;
  std::vector<uint32_t> freed;
  for (const auto& c : CallsTo(addr::Mem_Free)) freed.push_back(c.r3());
  // The order counts too: the block at +20 goes first, the entrant list after it.
  EXPECT_EQ(freed, (std::vector<uint32_t>{0x50001000u, kHeap}));
  Init(8);
  PutU32(kT + 4, 1);
  tn::Tournament_Clear(*caller_, base(), kT, 0);
  EXPECT_EQ(U32(kT + 4), 0u);
  tn::Tournament_Construct(base(), kT);
  EXPECT_EQ(U32(kT), 0u);
}

TEST_F(TournamentTest, ARefusedListLeavesNoEntrants) {
  // Makes the allocation of the list fail, so its length at +40 stays 0 and adding is refused
  // although Init was asked for 8.
  Refuse(1);
  Init(8);
  EXPECT_EQ(U32(kT + 40), 0u);
  EXPECT_EQ(Add(Player(1)), -1);
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 0), 0u);
}

TEST_F(TournamentTest, WalksAndTokens) {
  Init(8);
  Add(Player(1));
  Add(Player(2));
  Add(Player(4));
  // Only the low byte of the callback's answer counts: 0x100 has a zero there and ends the walk at
  // Player(2), so Player(4) is not visited.
  Stub(kCallback, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == Player(2) ? 0x100 : 1; });
  tn::Tournament_ForEachEntrant(*caller_, base(), kT, kCallback, 5);
  const auto calls = CallsTo(kCallback);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r3(), 1u);
  EXPECT_EQ(calls[0].r5(), 1u);
  EXPECT_EQ(calls[1].r5(), 0u);
  EXPECT_EQ(calls[1].r6(), 5u);
  tn::Tournament_BumpTokenBySlot(*caller_, base(), kT, 2);
  tn::Tournament_BumpTokenBySlot(*caller_, base(), kT, 2);
  tn::Tournament_BumpTokenBySlot(*caller_, base(), kT, 7);   // no entrant
  tn::Tournament_BumpTokenBySlot(*caller_, base(), kT, 12);  // no player
  const uint32_t e = U32(kT + 44);
  // Entrants are 40 bytes apart with the token at +8, so the three tokens sit at 8, 48 and 88.
  // Slot 2 is the second entrant and was bumped twice.
  EXPECT_EQ((std::vector<uint32_t>{U32(e + 8), U32(e + 48), U32(e + 88)}), (std::vector<uint32_t>{0, 2, 0}));
  tn::Tournament_ClearTokens(base(), kT);
  EXPECT_EQ(U32(e + 48), 0u);
}

}  // namespace
