// The error dispatch, error texts, active user, quick match and game-lobby natives, with the engine, lobby and
// console services stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// These are guest addresses, not values; the tests plant words there with PutU32 and read them
// back with U32.
constexpr uint32_t kLevel = 0x83E37F74u, kCode = 0x83E37F70u, kPopupFlag = 0x83C27564u;
constexpr uint32_t kActiveUser = 0x83A38770u, kPrimary = 0x83A38628u, kInputObjectWord = 0x8480BD30u;
constexpr uint32_t kObject = 0x40A00000u;
constexpr uint32_t kMatchType = 0x83C24DACu, kRanked = 0x83C31F68u, kGameMode = 0x83CA294Fu;
// The two buffers touch: 0x83E37CD0 + 512 is 0x83E37ED0, so a message longer than 511 characters
// plus its terminator would run into the title.
constexpr uint32_t kTitle = 0x83E37ED0u, kMessage = 0x83E37CD0u;

// Fixture that plants guest words, runs a native by the address of its name and then inspects the
// stubbed calls. The call log covers just the latest Script or Run, which is why the tests can
// count calls after each step without clearing anything.
class ErrorUserTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    // These stubs have no handler, so they only record their calls. A test that needs an answer
    // from one of them stubs it again with its own lambda.
    for (uint32_t a :
         {addr::CallRegisteredHook, addr::ErrorPopup_Show, addr::XamShowSigninUI, addr::ScreenStack_CloseDownTo,
          addr::UIObject_SetWord8, addr::Lobby_SelectUser, addr::SmallRecord_Clear, addr::SetError,
          addr::GameLobby_ShowSideGamerCard, addr::SceneTree_SyncWithUIThread, addr::Arcade_ClearVideoRam,
          addr::Console_memset, addr::FormatString, addr::XamUserGetName})
      Stub(a);
    // Only the presence of a screen's hash in the map decides the answer; the mapped number is not
    // read.
    Stub(addr::UiCallback_QueryState,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = active_screens_.count(c.r3.u32) != 0 ? 1 : 0; });
    Stub(addr::GameLobby_InLobby, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby_; });
    // All ones means no user. The primary user has to start like this, because it is noted only
    // while none is set.
    PutU32(kActiveUser, 0xFFFFFFFFu);
    PutU32(kPrimary, 0xFFFFFFFFu);
    // The natives reach the input object through this pointer word, so kObject must be planted
    // here before the mask tests run.
    PutU32(kInputObjectWord, kObject);
  }
  // The events the stub of the registered hook received, as the names' addresses.
  std::vector<uint32_t> Events() const {
    // The fixture's name hash is the name's address with the top bit flipped, so flipping it again
    // recovers the address: 0x020064CC becomes 0x820064CC.
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::CallRegisteredHook)) {
      EXPECT_EQ(c.r4(), 0u);
      EXPECT_EQ(c.r5(), 0u);
      out.push_back(c.r3() ^ 0x80000000u);
    }
    return out;
  }
  // Writes both words on each call, so nothing carries over from an earlier dispatch, and returns
  // the script's result.
  uint32_t Dispatch(uint32_t level, uint32_t code) {
    PutU32(kLevel, level);
    PutU32(kCode, code);
    return Script(0x8200B064u);
  }

  // Keyed by screen hash, not by name address, so tests flip the top bit when they fill it.
  std::map<uint32_t, int> active_screens_;
  uint32_t in_lobby_ = 0;
};

TEST_F(ErrorUserTest, TheDispatchActsOnThePendingLevelOnce) {
  struct Case {
    uint32_t level;
    std::vector<uint32_t> events;
    size_t popups;
  };
  // Levels 75 and 150 each raise a hook event, 200 and 300 open the popup, 400 and 0 do nothing.
  // Level 250 depends on which screens are active.
  const Case cases[] = {
      {75, {0x820064CCu}, 0}, {150, {0x82008DDCu}, 0}, {200, {}, 1}, {300, {}, 1}, {400, {}, 0}, {0, {}, 0},
      {250, {}, 0},  // none of the checked screens is active
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    EXPECT_EQ(Dispatch(k.level, 10), kHeld);
    EXPECT_EQ(Events(), k.events);
    EXPECT_EQ(CallsTo(addr::ErrorPopup_Show).size(), k.popups);
    // The level is cleared even when nothing was done for it, as with 400, so a later dispatch
    // cannot act on it twice. The code word stays as it was.
    EXPECT_EQ(U32(kLevel), 0u);
    EXPECT_EQ(U32(kCode), 10u);
    // Code 10 asks for no sign-in, so whatever the dispatch does here comes from the level alone.
    EXPECT_TRUE(CallsTo(addr::XamShowSigninUI).empty());
  }
}

TEST_F(ErrorUserTest, TheScreenCheckHashesItsScreensOnceAndAsksInOrder) {
  Dispatch(250, 0);
  // One bit for each of the four hashes kept in the words from 0x83C275E4 to 0x83C275F0. With the
  // bits set, the next dispatch uses the kept hashes and calls HashName no more.
  EXPECT_EQ(U32(0x83C275F4u), 0xFu);
  EXPECT_EQ(U32(0x83C275F0u), 0x82008E44u ^ 0x80000000u);
  EXPECT_EQ(U32(0x83C275E4u), 0x82008E00u ^ 0x80000000u);
  EXPECT_EQ(CallsTo(addr::HashName).size(), 4u);
  EXPECT_EQ(CallsTo(addr::UiCallback_QueryState).size(), 4u);

  // The check stops at the first active screen: this one answers on the third question, so the
  // fourth is never asked, and the popup opens.
  active_screens_ = {{0x82008E18u ^ 0x80000000u, 1}};
  Dispatch(250, 0);
  EXPECT_TRUE(CallsTo(addr::HashName).empty());
  EXPECT_EQ(CallsTo(addr::UiCallback_QueryState).size(), 3u);
  EXPECT_EQ(CallsTo(addr::ErrorPopup_Show).size(), 1u);

  // A different active screen changes the outcome: level 250 then raises a hook event and no
  // popup.
  active_screens_ = {{0x82008E00u ^ 0x80000000u, 1}};
  Dispatch(250, 0);
  EXPECT_TRUE(CallsTo(addr::ErrorPopup_Show).empty());
  EXPECT_EQ(Events(), (std::vector<uint32_t>{0x82008DF0u}));
}

// Level 0 does nothing by itself, so each result in this table is due to the code.
TEST_F(ErrorUserTest, ThePendingCodeIsLookedAtOnEveryDispatch) {
  struct Case {
    uint32_t code;
    int panes_flags;  // -1 = no sign-in screen
    std::vector<uint32_t> events;
  };
  // Codes 13, 14 and 16 open the sign-in screen, the first with flags 0 and the others with 2.
  // Code 20 raises the same event as level 75.
  for (const Case& k : {Case{13, 0, {}}, Case{14, 2, {}}, Case{16, 2, {}}, Case{17, -1, {}},
                        Case{20, -1, {0x820064CCu}}, Case{10, -1, {}}}) {
    SCOPED_TRACE(k.code);
    Dispatch(0, k.code);
    const auto shown = CallsTo(addr::XamShowSigninUI);
    if (k.panes_flags < 0) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].r3(), 1u);
      EXPECT_EQ(shown[0].r4(), uint32_t(k.panes_flags));
    }
    EXPECT_EQ(Events(), k.events);
    // Unlike the level, the code is not cleared by the dispatch.
    EXPECT_EQ(U32(kCode), k.code);
  }
}

TEST_F(ErrorUserTest, APopupFlagClosesTheScreensDownInOrder) {
  PutU32(kPopupFlag, 1);
  Dispatch(0, 0);
  std::vector<uint32_t> closed;
  for (const auto& c : CallsTo(addr::ScreenStack_CloseDownTo)) closed.push_back(c.r3() ^ 0x80000000u);
  // Comparing whole vectors pins the order as well as the set: the same four screens closed in
  // another order would fail.
  EXPECT_EQ(closed, (std::vector<uint32_t>{0x82008DD0u, 0x82008DC0u, 0x82008DB0u, 0x82008D9Cu}));
}

TEST_F(ErrorUserTest, ErrorTextsInALobbyAreTheTablesTextsCutToTheirBuffers) {
  in_lobby_ = 1;
  // Gives the title's name id 1 and any other name id 2, so the text stub below can tell title
  // from message.
  Stub(addr::StringTable_FindId,
       [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == (0x82009144u ^ 0x80000000u) ? 1 : 2; });
  Stub(addr::StringTable_GetText,
       [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 1 ? 0x40B00000u : 0x40B10000u; });
  PutString(0x40B00000u, "Lobby");
  // Longer than the 512-byte message buffer on purpose, to force the cut.
  PutString(0x40B10000u, std::string(600, 'm'));
  // Filled with a non-zero byte so that the zero padding checked below must have been written by
  // the native.
  PutBytes(kTitle, std::vector<uint8_t>(128, 0xEE));
  EXPECT_EQ(Script(0x820099D4u), kMessage);
  EXPECT_EQ(String(kTitle), "Lobby");
  // The title is padded to its full size: 5 letters and 123 zeros make 128 bytes.
  EXPECT_EQ(Bytes(kTitle + 5, 123), std::vector<uint8_t>(123, 0));
  EXPECT_EQ(String(kMessage), std::string(511, 'm'));  // cut one short and terminated
  EXPECT_EQ(U8(kMessage + 511), 0);
  EXPECT_TRUE(CallsTo(addr::XamUserGetName).empty());
}

TEST_F(ErrorUserTest, ErrorTextsOutsideALobbyNameThePrimaryUser) {
  PutU32(kPrimary, 2);
  // The id is simply the hashed name, which lets the text stub recognise the title by its name
  // address.
  Stub(addr::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32; });
  Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 == (0x82009118u ^ 0x80000000u) ? 0x40B00000u : 0x40B20000u;
  });
  // An arbitrary result; getting 42 back from the script shows that outside a lobby it returns
  // what FormatString returned.
  Stub(addr::FormatString, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 42; });
  PutString(0x40B00000u, "Sign in");
  EXPECT_EQ(Script(0x820099D4u), 42u);
  EXPECT_EQ(String(kTitle), "Sign in");
  const auto name = CallsTo(addr::XamUserGetName);
  ASSERT_EQ(name.size(), 1u);
  // The active user is still all ones from SetUp, so the 2 can only have come from the primary
  // user word.
  EXPECT_EQ(name[0].r3(), 2u);
  EXPECT_EQ(name[0].r5(), 17u);
  const auto format = CallsTo(addr::FormatString);
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(format[0].r3(), kMessage);
  EXPECT_EQ(format[0].r4(), 0x820090F4u);
  EXPECT_EQ(format[0].r5(), 0x40B20000u);
  // The buffer XamUserGetName was given is the one passed on as the format's last argument, so the
  // name must be fetched before the text is formatted.
  EXPECT_EQ(format[0].r6(), name[0].r4());
}

TEST_F(ErrorUserTest, TheActiveUserSetsTheMaskTellsTheLobbyAndNotesThePrimaryUserOnce) {
  struct Case {
    uint32_t port, mask;
    int32_t user, primary;
  };
  // The cases share state and their order matters. Port 3 gives mask 1 << 3 = 8 and user 3 - 1 =
  // 2, and notes 2 as primary; the later ports change the active user but leave the primary at 2.
  // Port 0 selects no user and lets every pad through with an all-ones mask.
  for (const Case& k : {Case{3, 0x8, 2, 2}, Case{1, 0x2, 0, 2}, Case{0, 0xFFFFFFFFu, -1, 2}, Case{4, 0x10, 3, 2}}) {
    SCOPED_TRACE(k.port);
    Script(0x8200B004u, {k.port});
    // The input object gets its mask before the lobby is told of the user.
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIObject_SetWord8, addr::Lobby_SelectUser}));
    EXPECT_EQ(Calls()[0].r3(), kObject);
    EXPECT_EQ(Calls()[0].r4(), k.mask);
    EXPECT_EQ(int32_t(Calls()[1].r3()), k.user);
    EXPECT_EQ(int32_t(U32(kActiveUser)), k.user);
    EXPECT_EQ(int32_t(U32(kPrimary)), k.primary);
  }
  // A port above 4 is refused.
  const auto before = Snapshot();
  Script(0x8200B004u, {5});
  EXPECT_TRUE(Calls().empty());
  // Besides the script's own cell, block and stack no byte may change, so the active and primary
  // users survive a refused port.
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kBlock, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
}

// The highest set bit of the mask is the port: 0x12 has bits 1 and 4 set and gives 4. An empty
// mask gives 0, the same as bit 0 alone.
TEST_F(ErrorUserTest, ThePortComesFromTheMaskOrThePadIndex) {
  for (const auto& [mask, port] :
       std::vector<std::pair<uint32_t, uint32_t>>{{0x12, 4}, {0x6, 2}, {0x2, 1}, {0x0, 0}, {0x1, 0}, {0x8, 3}}) {
    PutU32(kObject + 8, mask);
    EXPECT_EQ(Script(0x8200AFF0u), port) << mask;
  }
  // An all-ones mask names no single port, so the pad index at offset 12 is used instead, plus
  // one: 2 becomes port 3.
  PutU32(kObject + 8, 0xFFFFFFFFu);
  PutU32(kObject + 12, 2);
  EXPECT_EQ(Script(0x8200AFF0u), 3u);
}

TEST_F(ErrorUserTest, SignedInAsksTheConsoleForTheActiveUser) {
  PutU32(kActiveUser, 1);
  // Any non-zero sign-in state counts as signed in, and the script result is reduced to 0 or 1.
  for (uint32_t state : {0u, 1u, 2u}) {
    Stub(addr::Console_XamUserGetSigninState, [state](vela::PPCContext& c, uint8_t*) { c.r3.u64 = state; });
    EXPECT_EQ(Script(0x8200AFC0u), state != 0 ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Console_XamUserGetSigninState)[0].r3(), 1u);
  }
}

TEST_F(ErrorUserTest, QuickMatchesSearchWithTheirPropertySet) {
  // The native loads its search's float argument from this guest constant, so the test has to
  // plant it.
  PutFloat(0x82000C3Cu, 30.0f);
  std::vector<uint8_t> properties;
  uint32_t count = 0;
  uint32_t refuse = 0;
  // Reads the property set during the call, through the record in r5: a count byte at offset 8 and
  // a pointer at offset 4. The 96 bytes are four properties of 24 bytes each.
  Stub(addr::Lobby_StartSessionSearch, [&](vela::PPCContext& c, uint8_t* b) {
    count = vela::Load8(b, c.r5.u32 + 8);
    properties = Bytes(vela::Load32(b, c.r5.u32 + 4), 96);
    c.r3.u64 = refuse;
  });
  for (uint32_t name : {0x8200ADD4u, 0x8200ADC0u}) {
    const bool ranked = name == 0x8200ADC0u;
    SCOPED_TRACE(ranked);
    // The ranked search is answered with 5, a refusal, and the other with 0. The hook event
    // expected below follows the refusal.
    refuse = ranked ? 5 : 0;
    Script(name);
    EXPECT_EQ(U32(kRanked), ranked ? 1u : 0u);
    EXPECT_EQ(Targets(Calls()), ranked
                                    ? (std::vector<uint32_t>{addr::SmallRecord_Clear, addr::Lobby_StartSessionSearch,
                                                             addr::HashName, addr::CallRegisteredHook})
                                    : (std::vector<uint32_t>{addr::SmallRecord_Clear, addr::Lobby_StartSessionSearch}));
    const auto search = CallsTo(addr::Lobby_StartSessionSearch)[0];
    EXPECT_EQ(search.r3(), 1u);
    EXPECT_EQ(search.r4(), ranked ? 1u : 0u);
    // The record handed to the search is the same one that was cleared just before, so no stale
    // fields go along.
    EXPECT_EQ(search.r5(), CallsTo(addr::SmallRecord_Clear)[0].r3());
    EXPECT_EQ(search.f[0], 30.0);
    EXPECT_EQ(count, 4u);
    const uint32_t ids[] = {0x10000020u, 0x10000021u, 0x1000000Bu, 0x1000000Fu}, values[] = {0, 0, 3, 0};
    for (uint32_t i = 0; i < 4; ++i) {
      // A property is zero except for its id at offset 0, a 1 at offset 8 and its value at offset
      // 16.
      std::vector<uint8_t> want(24, 0);
      // Builds both words big-endian, highest byte first: id 0x1000000B becomes 10 00 00 0B, and
      // its value 3 becomes 00 00 00 03.
      for (int b = 0; b < 4; ++b)
        want[b] = uint8_t(ids[i] >> (24 - 8 * b)), want[16 + b] = uint8_t(values[i] >> (24 - 8 * b));
      want[8] = 1;
      EXPECT_EQ(std::vector<uint8_t>(properties.begin() + 24 * i, properties.begin() + 24 * (i + 1)), want) << i;
    }
    if (ranked) EXPECT_EQ(Events(), (std::vector<uint32_t>{0x820087A8u}));
  }
}

// Adds a lobby of three entries to the error and user stubs. Its answers are chosen so that each
// entry takes a different path through the gamer card native.
class LobbyNativesTest : public ErrorUserTest {
 protected:
  void SetUp() override {
    ErrorUserTest::SetUp();
    Stub(addr::GameLobby_EntryCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = entries_; });
    // Entry 0 maps to slot 2, entry 1 to the out-of-range slot 9 and entry 2 to slot 4.
    Stub(addr::GameLobby_SlotOfEntry,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 1 ? 9 : c.r3.u32 + 2; });
    // Only slot 2 holds a player id; a zero id stands for no player.
    Stub(addr::GameLobby_SlotXuid,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 2 ? 0x0009000012345678ull : 0; });
    Stub(addr::Live_ShowGamerCard, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = card_result_; });
  }
  // Counts the errors raised by the latest run and checks on the way that each carries the same
  // two arguments.
  size_t Errors() const {
    for (const auto& c : CallsTo(addr::SetError)) {
      EXPECT_EQ(c.r3(), 1u);
      EXPECT_EQ(c.r4(), 300u);
    }
    return CallsTo(addr::SetError).size();
  }
  uint32_t entries_ = 3, card_result_ = 0;
};

TEST_F(LobbyNativesTest, GamerCardsOfLobbyEntriesAndSides) {
  in_lobby_ = 1;
  Script(0x8200ACC8u, {0});  // entry 0: slot 2, a player id
  ASSERT_EQ(CallsTo(addr::Live_ShowGamerCard).size(), 1u);
  // Compared as the full 64-bit register, because the player id has bits above the low 32.
  EXPECT_EQ(CallsTo(addr::Live_ShowGamerCard)[0].r[0], 0x0009000012345678ull);
  EXPECT_EQ(Errors(), 0u);
  // A non-zero result from the console's gamer card call is a failure and raises the error.
  card_result_ = 8;
  Script(0x8200ACC8u, {0});
  EXPECT_EQ(Errors(), 1u);
  Script(0x8200ACC8u, {1});  // slot 9 is out of range
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(CallsTo(addr::Live_ShowGamerCard).empty());
  Script(0x8200ACC8u, {2});  // slot 4: no player id
  EXPECT_EQ(Errors(), 1u);
  // Entries at or past the count of 3 are ignored without an error; 0xFFFFFFFF must not slip
  // through as -1.
  for (uint32_t entry : {3u, 9u, 0xFFFFFFFFu}) {
    Script(0x8200ACC8u, {entry});
    EXPECT_EQ(Errors(), 0u) << entry;
    EXPECT_TRUE(CallsTo(addr::Live_ShowGamerCard).empty());
  }

  // Outside a lobby the argument is a side, not an entry: side 1 shows its card, while 2 is
  // dropped after the lobby question.
  in_lobby_ = 0;
  Script(0x8200ACC8u, {1});
  ASSERT_EQ(CallsTo(addr::GameLobby_ShowSideGamerCard).size(), 1u);
  EXPECT_EQ(CallsTo(addr::GameLobby_ShowSideGamerCard)[0].r3(), 1u);
  Script(0x8200ACC8u, {2});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GameLobby_InLobby}));

  // With match type 1 and no lobby the error comes at once, without even asking GameLobby_InLobby.
  PutU32(kMatchType, 1);
  Script(0x8200ACC8u, {0});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SetError}));
  EXPECT_EQ(Errors(), 1u);
}

TEST_F(LobbyNativesTest, InvitesRaiseTheLobbyErrorWhenRefused) {
  for (uint32_t result : {0u, 5u}) {
    Stub(addr::Lobby_RequestInviteUi, [result](vela::PPCContext& c, uint8_t*) { c.r3.u64 = result; });
    Stub(addr::Lobby_JoinInvite, [result](vela::PPCContext& c, uint8_t*) { c.r3.u64 = result; });
    Script(0x8200ACA4u);
    EXPECT_EQ(CallsTo(addr::Lobby_RequestInviteUi)[0].r3(), 0u);
    EXPECT_EQ(CallsTo(addr::Lobby_RequestInviteUi)[0].r4(), 0u);
    EXPECT_EQ(Errors(), result != 0 ? 1u : 0u);
    for (uint32_t name : {0x8200AC78u, 0x8200AC8Cu}) {  // the relay goes through the table
      // Set again before each run, so that the 0 read afterwards proves this run cleared it.
      PutU32(kRanked, 1);
      Script(name);
      EXPECT_EQ(U32(kRanked), 0u);
      ASSERT_EQ(CallsTo(addr::Lobby_JoinInvite).size(), 1u);
      EXPECT_EQ(CallsTo(addr::Lobby_JoinInvite)[0].r3(), 1u);
      EXPECT_EQ(Errors(), result != 0 ? 1u : 0u);
    }
  }
  // Until now the real GameLobby_JoinInvite ran and reached Lobby_JoinInvite. Stubbing it shows
  // that the second name does nothing but relay to it.
  Stub(addr::GameLobby_JoinInvite);
  Script(0x8200AC8Cu);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GameLobby_JoinInvite}));
}

TEST_F(LobbyNativesTest, AMatchStartsWithEnoughReadyPlayers) {
  struct Case {
    uint32_t match_type, word90d8, session_count, valid, players, ready, want, errors;
  };
  // With match type 0 an invalid local player raises the error, while too few players or players
  // not ready just give 0. With match type 1, dropping either the first count or the player count
  // from 4 to 3 gives 0, also without an error.
  const Case cases[] = {
      {0, 0, 0, 1, 2, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 0, 0},  // one player is not enough, ready or not
      {0, 0, 0, 0, 2, 1, 0, 1}, {0, 0, 0, 1, 2, 0, 0, 0}, {1, 4, 4, 1, 4, 1, 1, 0},
      {1, 3, 4, 1, 4, 1, 0, 0}, {1, 4, 4, 1, 3, 1, 0, 0},
  };
  PutU32(kActiveUser, 2);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.match_type << " " << k.players << " " << k.ready);
    PutU32(kMatchType, k.match_type);
    // Builds the player's address from the user index, so the active user 2 must turn up as
    // 0x40C00002 in the validity check below.
    Stub(addr::Lobby_FindLocalPlayerByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40C00000u + c.r3.u32; });
    Stub(addr::Lobby_GetWord90D8, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.word90d8; });
    Stub(addr::SessionRef_Forward40, [&](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, 0x8481A264u);
      c.r3.u64 = k.session_count;
    });
    Stub(addr::LobbyPlayer_IsValid, [&](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, 0x40C00002u);
      c.r3.u64 = k.valid;
    });
    Stub(addr::GameLobby_PlayerCount, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.players; });
    Stub(addr::Lobby_AllPlayersReady, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.ready; });
    EXPECT_EQ(Script(0x8200AB8Cu), k.want);
    EXPECT_EQ(Errors(), k.errors);
  }
}

TEST_F(LobbyNativesTest, SlotCountsAndTheNotedSlot) {
  Stub(addr::Lobby_GetTotalSlots, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 6; });
  // The stub would answer 6, so the 0 shows that the count is given only in a lobby.
  EXPECT_EQ(Script(0x8200AA54u), 0u);
  in_lobby_ = 1;
  EXPECT_EQ(Script(0x8200AA54u), 6u);

  Stub(addr::Lobby_GetPlayerBySlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40D00000u + c.r3.u32; });
  uint32_t valid = 1;
  Stub(addr::LobbyPlayer_IsValid, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = valid; });
  Stub(addr::GameLobby_IsSlotInSession, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 5 ? 1 : 0; });
  PutU8(0x83A37934u, 5);
  // The slots of the two fighters; the noted slot 5 is the first of them.
  PutWords(0x83C22228u, {5, 1});
  // In any mode but 3 tested here, both natives answer 0 before they look up a player.
  PutU8(kGameMode, 2);
  EXPECT_EQ(Script(0x8200992Cu), 0u);
  EXPECT_EQ(Script(0x82009910u), 0u);
  EXPECT_TRUE(Calls().empty());
  PutU8(kGameMode, 3);
  EXPECT_EQ(Script(0x8200992Cu), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_GetPlayerBySlot)[0].r3(), 5u);
  EXPECT_EQ(Script(0x82009910u), 0u);  // slot 5 fights as entry 0
  // The noted slot is now neither fighter, though still a valid player in the session, and the
  // second native answers 1.
  PutWords(0x83C22228u, {0, 1});
  EXPECT_EQ(Script(0x82009910u), 1u);
  valid = 0;
  EXPECT_EQ(Script(0x8200992Cu), 0u);
  EXPECT_EQ(Script(0x82009910u), 0u);
  valid = 1;
  // 255 means no slot is noted, and it has to be caught before the player lookup.
  PutU8(0x83A37934u, 255);
  EXPECT_EQ(Script(0x8200992Cu), 0u);
  EXPECT_TRUE(CallsTo(addr::Lobby_GetPlayerBySlot).empty());
}

TEST_F(ErrorUserTest, ReturningToTheTitleResetsTheGameInOrder) {
  // The pointer to the block that is cleared; the reset also copies it to 0x83CD52F0. The values
  // planted below differ from their reset values, so each check proves a write.
  PutU32(0x83E09CC4u, 0x40E00000u);
  PutU8(0x83E37F57u, 0);
  PutU8(0x83E37F59u, 1);
  PutU32(0x83A2130Cu, 3);
  PutU32(0x83C1A820u, 0x82100000u);
  PutU8(0x83C133A9u, 7);
  PutU8(0x83C133A8u, 7);
  PutU8(kGameMode, 3);
  PutWords(0x83A37C08u, {1, 2});
  // Replaced so that its argument can be checked and its own writes stay out of the snapshot
  // comparison.
  Stub(addr::ActiveUser_Set);
  const auto before = Snapshot();
  Run(addr::Game_ReturnToTitleFromFight);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::HashName, addr::CallRegisteredHook, addr::SceneTree_SyncWithUIThread,
                                   addr::SceneTree_SyncWithUIThread, addr::Arcade_ClearVideoRam, addr::Console_memset,
                                   addr::ActiveUser_Set}));
  EXPECT_EQ(Events(), (std::vector<uint32_t>{0x82008E58u}));
  EXPECT_EQ(CallsTo(addr::SceneTree_SyncWithUIThread)[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(CallsTo(addr::SceneTree_SyncWithUIThread)[1].r3(), 0x83E37FD8u);
  const auto fill = CallsTo(addr::Console_memset)[0];
  EXPECT_EQ(fill.r3(), 0x40E00000u);
  EXPECT_EQ(fill.r4(), 0u);
  EXPECT_EQ(fill.r5(), 8192u);
  EXPECT_EQ(CallsTo(addr::ActiveUser_Set)[0].r3(), 0u);
  EXPECT_EQ(U32(0x83CD52F0u), 0x40E00000u);
  EXPECT_EQ(U8(0x83E37F57u), 1);
  EXPECT_EQ(U8(0x83E37F59u), 0);
  EXPECT_EQ(U32(0x83A2130Cu), 10u);
  EXPECT_EQ(U32(0x83C1A820u), 0u);
  EXPECT_EQ(U8(0x83C133A9u), 0);
  EXPECT_EQ(U8(0x83C133A8u), 0);
  EXPECT_EQ(U8(kGameMode), 0);
  EXPECT_EQ(U32(0x83A37C08u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x83A37C0Cu), 0xFFFFFFFFu);
  // Lists each range the reset may write; a change anywhere else fails. The first range spans
  // three bytes, though only its outer two are checked by value above.
  EXPECT_TRUE(before
                  .ChangesOutside({{0x83E37F57u, 3},
                                   {0x83A2130Cu, 4},
                                   {0x83C1A820u, 4},
                                   {0x83C133A8u, 2},
                                   {0x83CD52F0u, 4},
                                   {kGameMode, 1},
                                   {0x83A37C08u, 8},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty());
}

}  // namespace
