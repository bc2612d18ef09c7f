// The start of an online fight (the resets, the arcade set-up in order, the player objects, the presence, the
// fight counter's wrap and the fight control as mode handler) and the net-match parameters of either session.
#include "tests/guest/game/match/match_fixture.h"

#include "guest/core/arc.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"

namespace fight_start_test {

using namespace match_test;

// Runs OnlineNative_StartFight and OnlineFight_SetUpNetMatch over a work RAM, a cell grid and a
// lobby laid out in guest memory. The fight start tests dirty values the start must reset, then
// compare the order of the calls and the memory left behind. The set-up tests look at the 76-byte
// record handed to NetMatch_Begin, which the stub copies into params_ and Word decodes. kListed
// selects the listed session over the player session and kActiveUser the user the fight is started
// for, so both have to be set before the run.
constexpr uint32_t kWorkRam = 0x43000000u, kWorkRamBase = 0x83E09CC0u, kCellGrid = 0x43100000u;
// The player objects lie 0x400 bytes apart in the work RAM, and each links to the other by the low
// 16 bits of its address: 0x43000700 is stored as 0x0700 and 0x43000B00 as 0x0B00.
constexpr uint32_t kP0 = kWorkRam + 0x700, kP1 = kWorkRam + 0xB00;
constexpr uint32_t kCounter = 0x83C24DBFu, kSideUser0 = 0x83A37C08u, kGameMode = 0x83CA294Fu;
constexpr uint32_t kFirstUser = 0x83A38628u;

struct Params {
  uint32_t record;
  std::vector<uint8_t> bytes;
  uint32_t callback, sender;
};

class FightStartTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    guest::Arc(base()).SetA(5, kWorkRam);
    PutU32(kWorkRamBase, kWorkRam);
    PutU32(0x83E09CC4u, kCellGrid);
    Stub(addr::XamUserGetSigninState, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_.count(c.r3.u32); });
    Stub(addr::NetMatch_Begin, [this](vela::PPCContext& c, uint8_t*) {
      // The record is copied during the call, because it is built in the caller's stack frame and
      // its bytes do not outlast the set-up.
      params_.push_back({c.r3.u32, Bytes(c.r3.u32, 76), c.r4.u32, c.r5.u32});
    });
  }
  uint32_t Word(const Params& p, uint32_t off) const {
    // Guest words are big-endian: the bytes 42 70 00 00 give 0x42700000, the float 60.
    return uint32_t(p.bytes[off]) << 24 | uint32_t(p.bytes[off + 1]) << 16 | uint32_t(p.bytes[off + 2]) << 8 |
           p.bytes[off + 3];
  }
  std::set<uint32_t> signed_in_;
  std::vector<Params> params_;
};

TEST_F(FightStartTest, ResetsSetsUpAndHandsTheFightToTheFightControl) {
  // 0xFFFFFFFF marks the side user as unset, so the start fills in the active user, 2; the next
  // test shows that a set one is kept.
  PutU32(kSideUser0, 0xFFFFFFFFu);
  PutU32(kActiveUser, 2);
  signed_in_ = {0, 2, 3};
  PutU32(0x83C2A6BCu, 0);
  PutU32(0x83C2A6C0u, 5);
  PutU8(0x83CD628Cu, 16);
  PutU8(0x83CD628Du, 17);
  PutU8(0x83CA6C3Eu, 1);
  PutU8(0x83A37938u, 7);
  PutU32(0x83C133F4u, 1);
  PutU8(0x83C1A2E0u, 1);
  // Nonzero bytes in the grid and the player objects, so that the zeros checked later can only
  // come from the start's resets.
  PutU8(kCellGrid + 100, 9);
  PutU8(kP0 + 0x39D, 5);
  PutU8(kP1 + 0x3C1, 1);
  PutU8(kCounter, 3);
  Stub(addr::Lobby_GetSessionWord, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, 0xC0FFEEu); });
  Run(addr::OnlineNative_StartFight);
  const std::vector<uint32_t> arcade = {addr::RuleFlags_Select,   addr::TaskQueue_Reset,
                                        addr::Arcade_RunNativeRoutine, addr::Match_PrepareRound,
                                        addr::Match_PrepareFightA, addr::Match_PrepareFightB,
                                        addr::SoundCmd_StartSound};
  std::vector<uint32_t> order;
  // Queries and presence calls are left out so that the rest can be compared as one exact
  // sequence; presence has its own check below.
  for (const uint32_t t : Targets(Calls())) {
    if (t != addr::XamUserGetSigninState && t != addr::Console_XUserSetContext &&
        t != addr::OnlineFight_SetUpNetMatch && t != addr::SessionRef_FindAndCall &&
        t != addr::Lobby_FindLocalPlayerByUser && t != addr::SessionRef_GetIndexed &&
        t != addr::LobbyPlayer_IsValid) {
      order.push_back(t);
    }
  }
  std::vector<uint32_t> expected = {addr::OnlineMatch_SetLocalRole, addr::Lobby_GetSessionWord,
                                    addr::ArcadeRandom_Seed, addr::SoundVoice_Release,
                                    addr::ThreadLocal_FlagGate, addr::SceneTree_SyncWithUIThread};
  expected.insert(expected.end(), arcade.begin(), arcade.end());
  expected.insert(expected.end(), {addr::NetMatch_Begin, addr::Task_SetContinuation});
  EXPECT_EQ(order, expected);
  EXPECT_EQ(CallsTo(addr::ArcadeRandom_Seed)[0].r3(), 0xC0FFEEu);
  // Voice 5 lies 5 x 28 = 140 bytes into the voice table, at 0x83C2AF74.
  EXPECT_EQ(CallsTo(addr::SoundVoice_Release)[0].r3(), 0x83C2AEE8u + 28 * 5);
  EXPECT_EQ(CallsTo(addr::SceneTree_SyncWithUIThread)[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_StartSound)[0].r3(), 52u);
  EXPECT_EQ(CallsTo(addr::Task_SetContinuation)[0].r3(), addr::FightControl_Run);
  EXPECT_EQ(U32(0x83C2A6C0u), 5u) << "the held voice keeps its id";
  EXPECT_EQ(U32(0x83C133F4u), 0xFFFFFFFFu);
  EXPECT_EQ(U8(0x83A37938u), 7u) << "a player session keeps the listed side bytes";
  EXPECT_EQ(U32(0x83A21374u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x83A2130Cu), 10u);
  EXPECT_EQ(U8(0x83C1A2E0u), 0u);
  EXPECT_EQ(U8(0x83CD628Cu), 0u);
  EXPECT_EQ(U8(0x83CD628Du), 17u);
  EXPECT_EQ(U8(0x83E37F59u), 1u);
  EXPECT_EQ(U8(0x83CA2972u), 1u);
  EXPECT_EQ(U8(kCellGrid + 100), 0u);
  EXPECT_EQ(U32(kSideUser0), 2u);
  EXPECT_EQ(U8(kGameMode), 3u);
  EXPECT_EQ(U8(kWorkRam + 0x3A2), 3u);
  EXPECT_EQ(U16(kWorkRam + 0x00), 0u);
  EXPECT_EQ(U8(kWorkRam + 0x3A3), 1u);
  EXPECT_EQ(U8(kCounter), 4u);
  EXPECT_EQ(U16(0x83C132D0u), 0x00FFu);
  EXPECT_EQ(U8(0x83CD5219u), 16u);
  EXPECT_EQ(U32(0x83A2DA2Cu), 0x83C13D78u);
  // The player objects: both sides on this machine (mask 3).
  for (const uint32_t p : {kP0, kP1}) {
    EXPECT_EQ(U8(p + 0x380), 2u);
    EXPECT_EQ(U32(p + 0x384), 0x04000000u);
    EXPECT_EQ(U8(p + 0x382), 1u);
    EXPECT_EQ(U8(p + 0x39D), 0u);
    EXPECT_EQ(U8(p + 0x3A3), 0xFFu);
    EXPECT_EQ(U8(p + 0x3C1), 0u);
  }
  EXPECT_EQ(U8(kP0 + 0x381), 0u);
  EXPECT_EQ(U8(kP1 + 0x381), 1u);
  EXPECT_EQ(U16(kP0 + 0x39E), uint16_t(kP1));
  EXPECT_EQ(U16(kP1 + 0x39E), uint16_t(kP0));
  EXPECT_EQ(guest::Arc(base()).A(0), kP0);
  // Presence: the active user 6, the other signed-in users 2.
  std::vector<std::pair<uint32_t, uint32_t>> presence;
  for (const StubCall& c : CallsTo(addr::Console_XUserSetContext)) {
    EXPECT_EQ(c.r4(), 0x8001u);
    presence.push_back({c.r3(), c.r5()});
  }
  // The active user comes first, then the others in user order; user 1 is not signed in and gets
  // no presence.
  EXPECT_EQ(presence, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 6}, {0, 2}, {3, 2}}));
}

TEST_F(FightStartTest, TheCounterWrapsTheSideUserStaysAndTheArcadeFlagsFollowTheMask) {
  PutU32(kSideUser0, 1);
  PutU32(kActiveUser, 3);
  PutU32(kListed, 1);
  PutU8(0x83A37938u, 7);
  // The counter runs from 0 to 15: the first run takes 15 to 0, the second takes 0 to 1.
  PutU8(kCounter, 15);
  PutU8(kWorkRam + 0x448, 1);
  Run(addr::OnlineNative_StartFight);
  EXPECT_EQ(U8(kCounter), 0u);
  EXPECT_EQ(U32(kSideUser0), 1u);
  EXPECT_EQ(U8(0x83A37938u), 0xFFu);
  const guest::Arc arc(base());
  EXPECT_EQ(arc.DL(0), 2u) << "the mask is 3";
  EXPECT_EQ(arc.FR(), 0);
  EXPECT_EQ(arc.FA(), 0);
  PutU8(kWorkRam + 0x448, 0);
  // The second run starts from what the first one left; with the byte at +0x448 now 0, DL(0) ends
  // at 0 instead of 2.
  Run(addr::OnlineNative_StartFight);
  EXPECT_EQ(U8(kCounter), 1u);
  EXPECT_EQ(arc.DL(0), 0u);
  EXPECT_EQ(arc.FA(), 0);
  EXPECT_TRUE(CallsTo(addr::SoundVoice_Release).empty());
}

// The lobby screen's script starts the fight through the native of signature 213: no argument is read and
// the result cell is left alone.
TEST_F(FightStartTest, TheNativeIsCalledThroughTheInterpretersMarshalling) {
  constexpr uint32_t kName = 0x8200AD18u, kBlock = 0x40F00000u, kCell = 0x40F00100u;
  InstallTable(guest::routine_lists::ui_scripts_natives);
  guest::NativeTable_Reset(base());
  PutU32(guest::script_natives::NativeCapacity, 2048);
  Run(addr::RegisterNativeByName, {kName, 213, addr::OnlineNative_StartFight});
  // The reset empties the table, so the first registration takes entry 0: the signature at +0, the
  // routine at +4 and the name's hash at +8.
  const uint32_t entry = guest::script_natives::EntryAddress(0);
  EXPECT_EQ(U32(entry), 213u);
  EXPECT_EQ(U32(entry + 4), addr::OnlineNative_StartFight);
  EXPECT_EQ(U32(entry + 8), Hash(kName));
  PutWords(kBlock, {0, 0xAAAAAAAAu, 0xBBBBBBBBu});
  PutU32(kCell, 0x5EED5EEDu);
  EXPECT_EQ(Run(addr::CallNativeBySignature, {0, 213, kBlock, kCell}), 1u);
  EXPECT_EQ(U32(kCell), 0x5EED5EEDu);
  ASSERT_EQ(CallsTo(addr::Task_SetContinuation).size(), 1u);
  EXPECT_EQ(U8(kGameMode), 3u);
}

TEST_F(FightStartTest, NetMatchParametersOfAPlayerSession) {
  PutFloat(0x82004B14u, 60.0f);
  PutFloat(0x82000AD8u, 0.5f);
  PutFloat(0x82008E6Cu, 3.0f);
  PutFloat(0x82008E70u, 1.0f);
  PutFloat(0x82000A30u, 60.0f);
  PutU32(kFirstUser, 1);
  PutU32(kActiveUser, 0);
  const uint32_t a = AddPlayer(0, 0, true, 0), b = AddPlayer(1, 1), c = AddPlayer(2, 2), d = AddPlayer(3, 3);
  const uint32_t e = AddPlayer(4, 4, true), f = AddPlayer(5, 5);
  // f sits at the odd place 5 as d does at 3, so it is the byte at +56 that keeps it out of the
  // table.
  PutU8(f + 56, 1);
  indexed_ = {b, a, c, d, e, f, 0, PlayerAt(9)};
  // Slot 0xFF reads as -1, no slot, which keeps the player at place 7 out although that place is
  // odd.
  PutU8(PlayerAt(9), 0xFF);
  struct Case {
    uint32_t connection_word, connection;
    uint32_t ahead, delay;
  } cases[] = {{2, 0, 4, 0}, {0, 1, 2, 1}, {1, 3, 2, 4}, {7, 4, 2, 2}, {0, 9, 2, 2}};
  // The delay does not follow from the connection word alone: word 0 gives 1 with connection 1 and
  // 2 with connection 9. Connections 0, 1 and 3 go with delays 0, 1 and 4, and both 4 and 9 go
  // with 2.
  for (const Case& k : cases) {
    PutU32(0x83C24DC0u, k.connection_word);
    // This is the word at +0x60 of entry 1 in a table of 100-byte entries, in line with kFirstUser
    // being 1; the active user, 0, would lead to entry 0.
    PutU32(0x83C31DD8u + 100 + 0x60, k.connection);
    Run(addr::OnlineFight_SetUpNetMatch);
    ASSERT_EQ(params_.size(), 1u);
    const Params& p = params_[0];
    EXPECT_EQ(p.callback, addr::Game_NetplayCallback);
    EXPECT_EQ(p.sender, addr::NetMatch_SendPacket);
    EXPECT_EQ(Word(p, 0), 360u) << "the ring of frames is set, not left to the frame's old bytes";
    EXPECT_EQ(Word(p, 4), 0x42700000u);
    EXPECT_EQ(Word(p, 8), 256u);
    EXPECT_EQ(Word(p, 12), k.ahead);
    EXPECT_EQ(Word(p, 16), 64u);
    EXPECT_EQ(Word(p, 20), 0x3F000000u);
    EXPECT_EQ(Word(p, 24), 0x3D4CCCCEu) << "3 x (1 / 60), the quotient rounded first: one step above 0.05f";
    EXPECT_EQ(std::vector<uint8_t>(p.bytes.begin() + 28, p.bytes.begin() + 31), (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(Word(p, 32), k.delay) << k.connection;
    // The local player is at place 1: remote players at odd places come in, a local one anywhere.
    const std::vector<uint32_t> table = {Word(p, 36), Word(p, 40), Word(p, 44), Word(p, 48),
                                         Word(p, 52), Word(p, 56), Word(p, 60), Word(p, 64)};
    EXPECT_EQ(table, (std::vector<uint32_t>{b, a, 0, d, e, 0, 0, 0}));
    // One byte for each of the eight table places, from +68 to the record's end at 76: the first
    // two places hold 0, the other six 1, empty ones included.
    EXPECT_EQ(std::vector<uint8_t>(p.bytes.begin() + 68, p.bytes.end()),
              (std::vector<uint8_t>{0, 0, 1, 1, 1, 1, 1, 1}));
    params_.clear();
  }
}

TEST_F(FightStartTest, NetMatchParametersOfAListedSession) {
  // The listed session's record holds two entrants; the local player's index in it decides its place.
  struct Case {
    bool local_first;
    bool local_listed;
  } cases[] = {{true, true}, {false, true}, {false, false}};
  for (const Case& k : cases) {
    // The players are rebuilt at the same addresses in each case, so without this they would be
    // listed twice.
    list_.clear();
    params_.clear();
    PutU32(kListed, 1);
    PutU32(kActiveUser, 0);
    const uint32_t local = AddPlayer(0, 3, true, 0), other = AddPlayer(1, 5);
    Stub(addr::LobbyPlayerRef_GetEntry, [other](vela::PPCContext& c, uint8_t*) { c.r3.u64 = other; });
    constexpr uint32_t kEntries = 0x40B00000u;
    PutU32(kRefB, 1);
    PutU32(kRefB + 8, 2);
    PutU32(kRefB + 40, 2);
    PutU32(kRefB + 44, kEntries);
    const uint32_t first = k.local_first ? local : other, second = k.local_first ? other : local;
    PutU8(kEntries, 1);
    PutU32(kEntries + 4, first);
    // The first byte of a 40-byte entry says whether it is in use. In the last case the local
    // player sits in the unused second entry, so the search for it fails.
    PutU8(kEntries + 40, k.local_listed ? 1 : 0);
    PutU32(kEntries + 44, second);
    Run(addr::OnlineFight_SetUpNetMatch);
    ASSERT_EQ(params_.size(), 1u);
    const Params& p = params_[0];
    // Index 0 puts the local player first; any other answer, -1 (not listed) included, second.
    EXPECT_EQ(Word(p, 36), k.local_first ? local : other) << k.local_first << k.local_listed;
    EXPECT_EQ(Word(p, 40), k.local_first ? other : local) << k.local_first << k.local_listed;
    for (uint32_t i = 2; i < 8; ++i) EXPECT_EQ(Word(p, 36 + 4 * i), 0u);
    // The opponent is looked up with the local player as argument, whichever of the two comes
    // first in the record.
    EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_GetEntry).back().r4(), local);
  }
}

}  // namespace fight_start_test
