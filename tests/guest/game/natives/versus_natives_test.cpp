// The versus sides, results and rule-set natives, with the controller tests, the sign-in test, the game-lobby
// records and the session's entries stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// Drives the versus natives and checks the two side words, the cues and the calls that leave each
// native. The stubs read the fixture's members when they are called, so a test changes a member
// and the next run sees it. Several natives take an index whose meaning depends on the lobby:
// outside it names side 0 or 1, inside it names a session entry, which some natives turn into a
// slot first. The call record covers the latest run only, so a test checks it before running the
// next native.
constexpr uint32_t kActiveUser = 0x83A38770u, kPrimary = 0x83A38628u, kSides = 0x83A37C08u;
constexpr uint32_t kLocked = 0x83C275DAu, kMatchType = 0x83C24DACu, kKept = 0x83E09DB0u, kGameMode = 0x83CA294Fu;
constexpr uint32_t kEdit = 0x83C31C48u, kApplied = 0x83C31DD8u;
// The expected ids are the addresses with the top bit flipped: 0x820090A0 becomes 0x020090A0.
constexpr uint32_t kJoinCue = 0x820090A0u ^ 0x80000000u, kLeaveCue = 0x82009098u ^ 0x80000000u;
// Marks a free side, a button nobody presses and a missing user. Side() reads the same bits as -1.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Starts each test outside a lobby with both sides free, user 0 active and users 0 to 2 signed in.
// User 3 is the one whose sign-in fails unless a test changes the set.
class VersusTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    // These need no answer, so the stubs only record the call and its registers.
    for (uint32_t a : {addr::CallRegisteredHook, addr::Audio_PlayCueById, addr::SetError, addr::RuleFlags_Select,
                       addr::UserSettings_Save, addr::XamUserGetName, addr::LobbyRecord_Clear})
      Stub(a);
    Stub(addr::Input_FindUserPressingJoin, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = join_; });
    Stub(addr::Input_FindPressingUser, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = start_; });
    Stub(addr::Input_FindUserPressingAccept, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = accept_; });
    // The user arrives in r4, while r3 has to be 0. The answer comes from signed_in_ as it stands
    // at the time of the call.
    Stub(addr::Live_RequireSignIn, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, 0u);
      c.r3.u64 = signed_in_.count(c.r4.u32) != 0 ? 1 : 0;
    });
    Stub(addr::GameLobby_InLobby, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby_; });
    Stub(addr::GameLobby_EntryCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = entries_; });
    // Entry and slot differ by 4, so a native that passes the entry on where a slot is due gets
    // caught: entry 0 has to arrive as 4.
    Stub(addr::GameLobby_SlotOfEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4; });
    // Really copies, because the settings test checks the copied bytes.
    Stub(addr::Console_memcpy,
         [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, c.r5.u32); });
    PutU32(kActiveUser, 0);
    PutWords(kSides, {kNone, kNone});
  }
  // Runs the side handling once with the given users pressing. The three answers are set anew on
  // each call, so a press does not carry over into the next frame.
  void Frame(uint32_t join, uint32_t accept = kNone, uint32_t start = kNone) {
    join_ = join, accept_ = accept, start_ = start;
    Script(0x8200A978u);
  }
  // Gives the cue ids in the order they were played during the latest run.
  std::vector<uint32_t> Cues() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Audio_PlayCueById)) out.push_back(c.r3());
    return out;
  }
  // Takes a side counted from 0, so the second side is Side(1).
  int32_t Side(uint32_t s) const { return int32_t(U32(kSides + 4 * s)); }

  uint32_t join_ = kNone, accept_ = kNone, start_ = kNone, in_lobby_ = 0, entries_ = 0;
  std::set<uint32_t> signed_in_ = {0, 1, 2};
};

TEST_F(VersusTest, ResetPutsTheActiveUserOnSideOne) {
  PutU32(kActiveUser, 2);
  // Both sides start with other users, which shows that the reset replaces side 0 and frees side 1
  // rather than filling a gap.
  PutWords(kSides, {1, 3});
  PutU8(kLocked, 1);
  Script(0x8200A98Cu);
  EXPECT_EQ(Side(0), 2);
  EXPECT_EQ(Side(1), -1);
  EXPECT_EQ(U8(kLocked), 0);
}

TEST_F(VersusTest, UsersTakeConfirmAndLockTheSides) {
  PutWords(kSides, {0, kNone});
  Frame(0);  // user 0 again, side 2 free: nothing
  EXPECT_TRUE(Cues().empty());
  EXPECT_EQ(U8(kLocked), 0);
  const auto before = Snapshot();
  // User 1 takes the free second side. The snapshot shows that joining writes that one word and
  // leaves the lock alone.
  Frame(1);
  EXPECT_TRUE(before.ChangesOutside({{kSides + 4, 4}, {kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Side(1), 1);
  EXPECT_EQ(Cues(), (std::vector<uint32_t>{kJoinCue}));
  // The same press by the same user now confirms, because both sides are held: it calls the hook,
  // plays the join cue and sets the lock.
  Frame(0);
  ASSERT_EQ(CallsTo(addr::CallRegisteredHook).size(), 1u);
  EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r3(), 0x82008544u ^ 0x80000000u);
  EXPECT_EQ(Cues(), (std::vector<uint32_t>{kJoinCue}));
  EXPECT_EQ(U8(kLocked), 1);
  // Locked: the leave button of a side's user does nothing.
  Frame(kNone, 1);
  EXPECT_EQ(Side(1), 1);
  EXPECT_TRUE(Cues().empty());
  // A third user with both sides taken: nothing.
  PutU8(kLocked, 0);
  Frame(2);
  // With no side free, the sign-in test is not reached. The start button is not asked for either,
  // since the join button already gave a user.
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::Input_FindUserPressingJoin, addr::Input_FindUserPressingAccept}));
}

TEST_F(VersusTest, JoiningNeedsSignInAndStartCountsWhenNobodyPressesJoin) {
  signed_in_ = {1};
  // User 3 is asked to sign in and fails, so the side stays free and no cue plays.
  Frame(3);
  EXPECT_EQ(Side(0), -1);
  EXPECT_TRUE(Cues().empty());
  ASSERT_EQ(CallsTo(addr::Live_RequireSignIn).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Live_RequireSignIn)[0].r4(), 3u);
  // Nobody presses join, so the user pressing start is taken instead and goes through the same
  // sign-in test.
  Frame(kNone, kNone, 1);
  EXPECT_EQ(Side(0), 1);
  EXPECT_EQ(Cues(), (std::vector<uint32_t>{kJoinCue}));
}

TEST_F(VersusTest, LeavingFreesTheSideOfThatUserOnly) {
  PutWords(kSides, {2, 1});
  Frame(kNone, 3);  // controls no side: no cue
  EXPECT_TRUE(Cues().empty());
  Frame(kNone, 1);
  EXPECT_EQ(Side(0), 2);
  EXPECT_EQ(Side(1), -1);
  EXPECT_EQ(Cues(), (std::vector<uint32_t>{kLeaveCue}));
}

TEST_F(VersusTest, SideTakenInALobbyAndOutside) {
  // Side 0 is free and side 1 is held, which gives different answers for the two. Index 2 is past
  // the sides and gives 0.
  PutWords(kSides, {kNone, 2});
  EXPECT_EQ(Script(0x8200AA68u, {0}), 0u);
  EXPECT_EQ(Script(0x8200AA68u, {1}), 1u);
  EXPECT_EQ(Script(0x8200AA68u, {2}), 0u);
  in_lobby_ = 1;
  entries_ = 3;
  // In a lobby the entry count of 3 decides and the sides do not: entry 0 is taken although side 0
  // is free. kNone has to fail as well, which a signed comparison of -1 with 3 would let through.
  for (const auto& [entry, taken] :
       std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {2, 1}, {3, 0}, {8, 0}, {kNone, 0}})
    EXPECT_EQ(Script(0x8200AA68u, {entry}), taken) << entry;
}

TEST_F(VersusTest, PerPlayerResultsReadTheRecordOfTheSlotOrSide) {
  // The lobby words are keyed by slot, so entries 0 and 1 read 4 and 5; the side words are keyed
  // by side. Each map has a negative value, which the native has to turn into 0.
  std::map<uint32_t, int32_t> lobby_words = {{4, 7}, {5, -5}}, side_words = {{0, 3}, {1, -1}};
  Stub(addr::LobbyRecord_Word8, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(lobby_words[c.r3.u32]); });
  Stub(addr::LobbySlot_GetWins, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(side_words[c.r3.u32]); });
  // All ones for record 1 is the failure answer, and the native has to hand the script 0 instead.
  // The other records give an address that depends on the index, so the result shows which record
  // was asked for.
  Stub(addr::LobbyRecord_FormatFighterTexts, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 == 1 ? 0xFFFFFFFFu : 0x83C22248u + 608 * c.r3.u32 + 444;
  });
  EXPECT_EQ(Script(0x8200AA30u, {0}), 3u);
  EXPECT_EQ(Script(0x8200AA30u, {1}), 0u);
  EXPECT_EQ(Script(0x8200AA30u, {2}), 0u);
  // An index past the sides is turned away before the record is read.
  EXPECT_TRUE(CallsTo(addr::LobbySlot_GetWins).empty());
  EXPECT_EQ(Script(0x8200A9F8u, {0}), 0x83C22248u + 444);
  EXPECT_EQ(Script(0x8200A9F8u, {1}), 0u);
  Script(0x8200A9E4u, {1});
  EXPECT_EQ(CallsTo(addr::LobbyRecord_Clear)[0].r3(), 1u);

  in_lobby_ = 1;
  entries_ = 2;
  EXPECT_EQ(Script(0x8200AA30u, {0}), 7u);
  EXPECT_EQ(CallsTo(addr::LobbyRecord_Word8)[0].r3(), 4u);
  EXPECT_EQ(Script(0x8200AA30u, {1}), 0u);  // a value of -5
  EXPECT_EQ(Script(0x8200AA30u, {2}), 0u);  // not below the entry count
  EXPECT_TRUE(CallsTo(addr::LobbyRecord_Word8).empty());
  EXPECT_EQ(Script(0x8200A9F8u, {1}), 0x83C22248u + 608 * 5 + 444);
  // Entry 6 becomes slot 10 although the lobby has two entries. The limit that does hold is 8, as
  // the next call shows.
  Script(0x8200A9E4u, {6});  // the clear does not ask for the entry count
  EXPECT_EQ(CallsTo(addr::LobbyRecord_Clear)[0].r3(), 10u);
  Script(0x8200A9E4u, {8});
  EXPECT_TRUE(CallsTo(addr::LobbyRecord_Clear).empty());

  PutU32(kMatchType, 1);
  // With this match type the three natives raise the error and stop there: the call list has no
  // lobby query, so the test of the match type comes first.
  for (uint32_t name : {0x8200AA30u, 0x8200A9F8u, 0x8200A9E4u}) {
    const uint32_t got = Script(name, {0});
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SetError}));
    EXPECT_EQ(Calls()[0].r3(), 1u);
    EXPECT_EQ(Calls()[0].r4(), 300u);
    if (name != 0x8200A9E4u) EXPECT_EQ(got, 0u);
  }
}

// A player leads by holding the highest value, unless all players hold it. In {2, 5, 5, 1} both
// players with 5 lead; in {3, 3, 3} nobody does.
TEST_F(VersusTest, TheLeaderHasTheBestValueThatNotEveryoneHas) {
  std::vector<int32_t> values;
  // Captures the list by reference, so assigning new values below changes both answers.
  Stub(addr::GameLobby_PlayerCount, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = values.size(); });
  Stub(addr::GameLobby_SessionPlayerWord8,
       [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 < values.size() ? uint32_t(values[c.r3.u32]) : 0; });
  values = {2, 5, 5, 1};
  EXPECT_EQ(Script(0x8200AA0Cu, {1}), 1u);
  EXPECT_EQ(Script(0x8200AA0Cu, {2}), 1u);
  EXPECT_EQ(Script(0x8200AA0Cu, {0}), 0u);
  values = {3, 3, 3};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Script(0x8200AA0Cu, {i}), 0u);
}

TEST_F(VersusTest, ApplyingASidesSettingsCopiesSavesAndReleasesTheSides) {
  PutWords(kSides, {2, kNone});
  // The side holds user 2, whose 100 bytes of settings start at 200. The filler makes every copied
  // word 0x5A5A5A5A.
  PutBytes(kEdit + 200, std::vector<uint8_t>(100, 0x5A));
  Script(0x82009E98u, {0});
  // The first word ends up as 101 and not as the filler; the remaining 96 bytes are a plain copy.
  EXPECT_EQ(U32(kApplied + 200), 101u);
  EXPECT_EQ(Bytes(kApplied + 204, 96), std::vector<uint8_t>(96, 0x5A));
  const auto save = CallsTo(addr::UserSettings_Save);
  ASSERT_EQ(save.size(), 1u);
  // The save gets user 2's own block, at 3140 bytes a user, so 6280 bytes in.
  EXPECT_EQ(save[0].r3(), 0x83C2E6F8u + 2 * 3140);
  EXPECT_EQ(save[0].r4(), 0x82008EB8u);
  EXPECT_EQ(Side(0), -1);
  PutWords(kSides, {2, kNone});
  PutU8(kKept, 1);
  Script(0x82009E98u, {1});  // a free side: nothing to apply, and the sides are kept
  EXPECT_TRUE(CallsTo(addr::UserSettings_Save).empty());
  EXPECT_EQ(Side(0), 2);
}

TEST_F(VersusTest, TheRuleSetMergesThePrimaryUsersOverridesOutsideOnlinePlay) {
  // Writes the same two words on each call, so every case starts from equal rules. The merge has
  // to come after this call, or these writes would undo it.
  Stub(addr::RuleFlags_Select, [](vela::PPCContext&, uint8_t* b) {
    vela::Store32(b, 0x83CA6C44u, 0xF0F0F0F0u);
    vela::Store32(b, 0x83CA6C48u, 0x12345678u);
  });
  PutU32(kActiveUser, 1);
  PutU32(kPrimary, 3);
  // The settings of user 1, who is active. The primary user starts as 3, so the merge has to use
  // the user it has just switched to.
  const uint32_t r = kApplied + 100;
  PutWords(r + 0x10, {0xFFFF0000u, 0x0000FFFFu, 0x0000AAAAu, 0xBBBB0000u});
  Script(0x8200ADA4u, {0});
  EXPECT_EQ(U8(0x83A3876Du), 1);
  EXPECT_EQ(U32(0x83C31F6Cu), 0u);
  EXPECT_EQ(U32(kPrimary), 1u);
  // The low half is replaced by 0xAAAA and the high half 0x1234 stays. The other word changes the
  // opposite way: its high half becomes 0xBBBB and its low half 0xF0F0 stays.
  EXPECT_EQ(U32(0x83CA6C48u), 0x1234AAAAu);
  EXPECT_EQ(U32(0x83CA6C44u), 0xBBBBF0F0u);

  PutU8(kGameMode, 3);
  PutU32(kPrimary, 3);
  Script(0x8200ADA4u, {2});
  // The byte is 1 for argument 0 and 0 for argument 2, while the word beside this check keeps the
  // argument itself.
  EXPECT_EQ(U8(0x83A3876Du), 0);
  EXPECT_EQ(U32(0x83C31F6Cu), 2u);
  EXPECT_EQ(U32(kPrimary), 3u);  // online play leaves the primary user
  EXPECT_EQ(U32(0x83CA6C48u), 0x12345678u);

  PutU8(kGameMode, 0);
  // Both users are missing, so there are no settings to index and the selected rules stay as they
  // were.
  PutU32(kActiveUser, kNone);
  PutU32(kPrimary, kNone);
  Script(0x8200ADA4u, {1});
  EXPECT_EQ(U32(0x83CA6C48u), 0x12345678u);  // no user: no merge
}

TEST_F(VersusTest, SideNamesComeFromTheSessionOrTheConsole) {
  constexpr uint32_t kDisplay = 0x40F80000u;
  PutU32(0x847FAF4Cu, kDisplay);
  uint32_t present = 1;
  Stub(addr::Versus_IsPlayerPresent, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = present; });
  Stub(addr::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  // The two lists answer from different address ranges and add the index, so the returned name
  // shows which list was used and for which entry.
  Stub(addr::SessionRef_GetIndexed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40F90000u + c.r4.u32; });
  Stub(addr::SessionRef_ListQueryA, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40FA0000u + c.r4.u32; });
  Stub(addr::SessionEntry_GetName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 0x100; });
  PutWords(kSides, {3, kNone});
  // Side 0 holds user 3, and the names lie 17 bytes apart, so the result is 51 bytes into the
  // buffer. The name is indexed by user, not by side.
  EXPECT_EQ(Run(addr::Versus_GetSideName, {0}), 0x83C27518u + 17 * 3);
  // Fetching the name from the console also sets this word of the display object to 1.
  EXPECT_EQ(U32(kDisplay + 128), 1u);
  const auto name = CallsTo(addr::XamUserGetName);
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].r3(), 3u);
  EXPECT_EQ(name[0].r4(), 0x83C27518u + 51);
  EXPECT_EQ(name[0].r5(), 17u);
  // Index 2 is past the two sides and gets the fallback text, the same address as for a player who
  // is absent.
  EXPECT_EQ(Run(addr::Versus_GetSideName, {2}), 0x8200354Bu);
  in_lobby_ = 1;
  EXPECT_EQ(Run(addr::Versus_GetSideName, {1}), 0x40F90001u + 0x100);
  EXPECT_EQ(CallsTo(addr::SessionRef_GetIndexed)[0].r3(), 0x8481A240u);
  PutU32(kMatchType, 1);
  EXPECT_EQ(Run(addr::Versus_GetSideName, {1}), 0x40FA0001u + 0x100);
  EXPECT_EQ(CallsTo(addr::SessionRef_ListQueryA)[0].r3(), 0x8481A264u);
  // The player count is 2, so index 2 is out of range in the session as well.
  EXPECT_EQ(Run(addr::Versus_GetSideName, {2}), 0x8200354Bu);
  // Index 0 would be in range, so the fallback here comes from the presence test alone.
  present = 0;
  EXPECT_EQ(Run(addr::Versus_GetSideName, {0}), 0x8200354Bu);
}

}  // namespace

namespace {

// Outside a lobby a held side means present. Inside, a non-null entry does, and the match type
// picks the list it is looked up in.
TEST_F(VersusTest, APlayerIsPresentWhenTheSessionOrTheSideHasThem) {
  PutWords(kSides, {kNone, 3});
  EXPECT_EQ(Script(0x8200AA84u, {0}), 0u);
  EXPECT_EQ(Script(0x8200AA84u, {1}), 1u);
  EXPECT_EQ(Script(0x8200AA84u, {2}), 0u);
  in_lobby_ = 1;
  Stub(addr::SessionRef_GetIndexed, [](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, 0x8481A240u);
    c.r3.u64 = c.r4.u32 < 3 ? 0x41500000u : 0;
  });
  Stub(addr::SessionRef_Lookup, [](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, 0x8481A264u);
    c.r3.u64 = c.r4.u32 == 5 ? 0x41510000u : 0;
  });
  EXPECT_EQ(Script(0x8200AA84u, {2}), 1u);
  EXPECT_EQ(Script(0x8200AA84u, {3}), 0u);
  EXPECT_EQ(Script(0x8200AA84u, {8}), 0u);
  // Index 8 is rejected by its range, without a lookup. Index 3 gives 0 as well, but because the
  // list returns null for it.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GameLobby_InLobby}));
  // Switches to the second list, where only 5 is found. Index 2 was present in the first list and
  // now gives 0, so the two lists are not combined.
  PutU32(kMatchType, 2);
  EXPECT_EQ(Script(0x8200AA84u, {5}), 1u);
  EXPECT_EQ(Script(0x8200AA84u, {2}), 0u);
}

}  // namespace
