// The player names and lobby labels on synthetic lobby records and string tables, with the lobby layer's
// player queries, the session references, the user-name query and the text elements stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace player_names_test {

using namespace game_text_test;

// The suffix buffer is 64 bytes long and ends where kPrefixCacheA begins (0x83C27A50 + 0x40), and
// kPrefixText lies 64 bytes before kSpans. A name written past its buffer would therefore change a
// cached marker pointer or a span.
constexpr uint32_t kSuffixText = 0x83C27A50u, kPrefixText = 0x83C27A98u;
constexpr uint32_t kCacheB = 0x83C27A48u, kCacheA = 0x83C27A44u, kPrefixCacheB = 0x83C27A94u;
constexpr uint32_t kPrefixCacheA = 0x83C27A90u;
constexpr uint32_t kKeyB = 0x820090BCu, kKeyA = 0x820090A8u, kHiddenKey = 0x820090D0u, kRecordKey = 0x820090E8u;
constexpr uint32_t kDecorated = 0x83C24DA4u, kListed = 0x83C24DACu, kRated = 0x83C31F68u;
// The names in kUserNames are 17 bytes apart, sixteen characters and a terminator, and are indexed
// by user, not by side.
constexpr uint32_t kSideUsers = 0x83A37C08u, kUserNames = 0x83C27518u, kActiveUser = 0x83A38770u;
constexpr uint32_t kActiveName = 0x83C27BA8u, kSpans = 0x83C27AD8u;
constexpr uint32_t kPlayerRef = 0x8481A240u, kListedRef = 0x8481A264u;
constexpr uint32_t kPlayer = 0x41800000u, kName = 0x41800100u;
constexpr uint32_t kMarkerB = 0x41810000u, kMarkerA = 0x41810100u;

class PlayerNamesTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    PutString(kName, "Vezov");
    // Just kPlayer counts as valid, so a routine that passes on a wrong player address gets the
    // same answer as for an invalid player.
    Stub(addr::LobbyPlayer_IsValid, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kPlayer && valid_; });
    Stub(addr::LobbyPlayer_Field60, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0 ? 0 : kName; });
    Stub(addr::GameLobbyInLobby, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby_; });
    Stub(addr::LobbyPlayer_ApplyUserOpA, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = op_a_; });
    Stub(addr::LobbyPlayer_ApplyUserOpB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = op_b_; });
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) {
      // Ids 1 and 2 give the two marker texts, and an unknown key gives the empty text, so a
      // marker that was not found adds nothing to a name.
      c.r3.u64 = c.r3.u32 == 1 ? kMarkerB : c.r3.u32 == 2 ? kMarkerA : c.r3.u32 == kNotFound ? kEmpty : TextOf(c.r3.u32);
    });
    PutString(kMarkerB, " [B]");
    PutString(kMarkerA, " [A]");
    Knows(kKeyB, 1);
    Knows(kKeyA, 2);
    Stub(addr::LobbyNative_IsPositionOccupied, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = occupied_; });
    Stub(addr::GameLobby_PlayerCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = count_; });
    Stub(addr::SessionRef_GetIndexed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
    Stub(addr::SessionRef_ListQueryA, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
    // Side 0 has no user (-1) and side 1 has user 2. Side and user numbers differ on purpose here:
    // indexing the names by side would give offset 17 instead of 34.
    PutWords(kSideUsers, {0xFFFFFFFFu, 2});
    PutU32(kActiveUser, 0xFFFFFFFFu);
  }
  uint64_t valid_ = 1, in_lobby_ = 1, op_a_ = 0, op_b_ = 0, occupied_ = 1, count_ = 4;
};

TEST_F(PlayerNamesTest, ADecoratedLobbyAddsTheMarkerThePerUserQueriesChoose) {
  PutU32(kDecorated, 1);
  struct Case {
    uint64_t b, a;
    std::string suffixed, prefixed;
  };
  // Each case runs through both functions, which choose the marker in the same way and differ in
  // the end it goes on.
  const Case cases[] = {
      {0, 0, "Vezov", "Vezov"}, {1, 0, "Vezov [B]", " [B]Vezov"}, {0, 1, "Vezov [A]", " [A]Vezov"},
      {1, 1, "Vezov [B]", " [B]Vezov"},  // B is asked first
      {0x100, 0, "Vezov", "Vezov"},      // only the result's byte counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffixed);
    op_b_ = c.b;
    op_a_ = c.a;
    EXPECT_EQ(Run(addr::LobbyPlayer_GetNameWithSuffix, {kPlayer}), kSuffixText);
    EXPECT_EQ(String(kSuffixText), c.suffixed);
    EXPECT_EQ(Run(addr::LobbyPlayer_GetNameWithPrefix, {kPlayer}), kPrefixText);
    EXPECT_EQ(String(kPrefixText), c.prefixed);
    // The calls are those of the prefix run just above. A is asked just when B's low byte is 0:
    // for b = 0x100 that byte is 0, so A is still asked, while b = 1 settles the matter without
    // it.
    EXPECT_EQ(CallsTo(addr::LobbyPlayer_ApplyUserOpA).empty(), (c.b & 0xFF) != 0);
  }
  // The two functions keep separate caches, so four words are filled, two for each function.
  EXPECT_EQ(U32(kCacheB), kMarkerB);
  EXPECT_EQ(U32(kCacheA), kMarkerA);
  EXPECT_EQ(U32(kPrefixCacheB), kMarkerB);
  EXPECT_EQ(U32(kPrefixCacheA), kMarkerA);
}

TEST_F(PlayerNamesTest, AMarkerIsLookedUpOnceAndKeptAfterwards) {
  PutU32(kDecorated, 1);
  op_b_ = 1;
  Run(addr::LobbyPlayer_GetNameWithSuffix, {kPlayer});
  const std::vector<uint32_t> first = {addr::LobbyPlayer_IsValid, addr::LobbyPlayer_Field60, addr::GameLobbyInLobby,
                                       addr::LobbyPlayer_ApplyUserOpB, addr::HashName, addr::StringTable_FindId,
                                       addr::StringTable_GetText};
  EXPECT_EQ(Targets(Calls()), first);
  EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), kKeyB);
  // Putting the other marker into B's cache shows that the second run takes the cached pointer:
  // the name ends in [A] although B was the one that answered. The hash, id and text lookups drop
  // out, leaving four of the seven calls.
  PutU32(kCacheB, kMarkerA);
  Run(addr::LobbyPlayer_GetNameWithSuffix, {kPlayer});
  EXPECT_EQ(Calls().size(), 4u);
  EXPECT_EQ(String(kSuffixText), "Vezov [A]");
}

TEST_F(PlayerNamesTest, OutsideALobbyOrUndecoratedTheNameIsThePlayersOwnString) {
  op_b_ = 1;
  for (int k = 0; k < 2; ++k) {
    // The first pass is decorated but outside a lobby, the second in a lobby but undecorated;
    // either alone is enough to skip the markers. The result is then the player's own string, and
    // neither text buffer is written.
    in_lobby_ = k == 0 ? 0 : 1;
    PutU32(kDecorated, k == 0 ? 1 : 0);
    const auto before = Snapshot();
    EXPECT_EQ(Run(addr::LobbyPlayer_GetNameWithSuffix, {kPlayer}), kName);
    EXPECT_TRUE(CallsTo(addr::LobbyPlayer_ApplyUserOpB).empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(PlayerNamesTest, AnInvalidPlayerOrAMissingNameIsTheEmptyText) {
  valid_ = 0;
  EXPECT_EQ(Run(addr::LobbyPlayer_GetNameWithSuffix, {kPlayer}), kEmpty);
  // The validity test ends the call, so the name of an invalid player is not even asked for.
  EXPECT_EQ(Calls().size(), 1u);
  valid_ = 1;
  Stub(addr::LobbyPlayer_Field60, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Run(addr::LobbyPlayer_GetNameWithPrefix, {kPlayer}), kEmpty);
}

TEST_F(PlayerNamesTest, ALongNameWithItsMarkerIsCutToTheBuffer) {
  PutU32(kDecorated, 1);
  op_a_ = 1;
  PutString(kName, std::string(70, 'x'));
  // A guard byte right behind the buffer, in the first byte of kPrefixCacheA. Seventy characters
  // and a four-character marker have to fit in 64 bytes, so 63 characters and the terminator
  // remain and the marker is lost altogether.
  PutBytes(kSuffixText + 64, {0xEE});
  Run(addr::LobbyPlayer_GetNameWithSuffix, {kPlayer});
  EXPECT_EQ(String(kSuffixText), std::string(63, 'x'));
  EXPECT_EQ(U8(kSuffixText + 64), 0xEE);
}

TEST_F(PlayerNamesTest, ASidesNameInALobbyIsItsSessionPlayersDecoratedName) {
  for (uint32_t listed : {0u, 1u}) {
    PutU32(kListed, listed);
    Run(addr::VersusNative_GetSideName, {3});
    // Occupancy comes first, then the lobby test and the player count, so the session is asked
    // just for a position that exists. The last three calls belong to the suffixed name, which
    // ends at the undecorated name here.
    const std::vector<uint32_t> want = {addr::GetGameGlobal847FAF4C, addr::LobbyNative_IsPositionOccupied,
                                        addr::GameLobbyInLobby,      addr::GameLobby_PlayerCount,
                                        listed ? addr::SessionRef_ListQueryA : addr::SessionRef_GetIndexed,
                                        addr::LobbyPlayer_IsValid,   addr::LobbyPlayer_Field60,
                                        addr::GameLobbyInLobby};
    EXPECT_EQ(Targets(Calls()), want);
    // The listed flag changes both the query and the session reference it is made on; the position
    // is passed on unchanged.
    EXPECT_EQ(Calls()[4].r3(), listed ? kListedRef : kPlayerRef);
    EXPECT_EQ(Calls()[4].r4(), 3u);
    EXPECT_EQ(ctx().r3.u32, kName);
    EXPECT_EQ(U32(kRoot + 128), 1u);
  }
  // The count is 4, so position 3 is the last that has a player.
  EXPECT_EQ(Run(addr::VersusNative_GetSideName, {4}), kEmpty);  // not below the player count
}

TEST_F(PlayerNamesTest, ASidesNameOutsideALobbyIsItsUsersFreshName) {
  in_lobby_ = 0;
  Stub(addr::Console_XamUserGetName, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r4.u32, "Dask"); });
  Register(addr::VersusNative_GetSideName, 54);
  // Taken after the registration, so what that writes is not counted against the native.
  const auto before = Snapshot();
  // Side 1 leads to user 2, whose name starts at 17 * 2 = 34. The query is given that address and
  // a size of 16, one less than the distance between names.
  EXPECT_EQ(CallRegistered(54, {1}), kUserNames + 17 * 2);
  const auto query = CallsTo(addr::Console_XamUserGetName);
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].r3(), 2u);
  EXPECT_EQ(query[0].r4(), kUserNames + 34);
  EXPECT_EQ(query[0].r5(), 16u);
  EXPECT_EQ(String(kUserNames + 34), "Dask");
  // Five bytes are the four letters of the name and its terminator; the names of other users must
  // not change.
  EXPECT_TRUE(before.ChangesOutside({{kUserNames + 34, 5}, {kRoot + 128, 4}, {kCell, 4}, {kBlock, 8},
                                     {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(PlayerNamesTest, ASideWithoutAHumanUserOrAnUnoccupiedPositionHasTheEmptyText) {
  in_lobby_ = 0;
  EXPECT_EQ(Run(addr::VersusNative_GetSideName, {0}), kEmpty);  // the computer's side, user -1
  // Side 2 lies past the two sides that have a user entry.
  EXPECT_EQ(Run(addr::VersusNative_GetSideName, {2}), kEmpty);
  EXPECT_TRUE(CallsTo(addr::Console_XamUserGetName).empty());
  occupied_ = 0;
  EXPECT_EQ(Run(addr::VersusNative_GetSideName, {1}), kEmpty);
  // An unoccupied position is settled before the lobby is looked at.
  EXPECT_TRUE(CallsTo(addr::GameLobbyInLobby).empty());
}

TEST_F(PlayerNamesTest, APositionsNameInALobbyIsItsOrderedSlotsCopyName) {
  Stub(addr::GameLobby_EntryCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
  // Position 2 becomes slot 6 - 2 = 4, so a routine that used the position itself as the slot
  // would return the record 608 * 2 bytes in rather than 608 * 4.
  Stub(addr::SessionOrderSlots_At, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 6 - c.r3.u32; });
  Stub(addr::SlotRecordCopy_GetName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x83C2248Cu + 608 * c.r3.u32; });
  EXPECT_EQ(Script(addr::LobbyNative_GetPositionName, 54, {2}), 0x83C2248Cu + 608 * 4);
  EXPECT_EQ(CallsTo(addr::SessionOrderSlots_At)[0].r3(), 2u);
  EXPECT_TRUE(CallsTo(addr::SetError).empty());
}

TEST_F(PlayerNamesTest, APositionNameThatCannotBeGivenRaisesTheLobbyError) {
  Stub(addr::GameLobby_EntryCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
  struct Case {
    uint32_t listed, in_lobby, position;
  };
  // In turn: the listed flag refuses a position in a lobby and outside one; in a lobby, 8, -1
  // taken as unsigned, and 3, which equals the entry count, are out of range; outside a lobby
  // there is no position 2. Each raises one error with 1 and 300, gives the empty text and stops
  // before the slot order is read.
  const Case cases[] = {{1, 1, 0}, {1, 0, 0}, {0, 1, 8}, {0, 1, 0xFFFFFFFFu}, {0, 1, 3}, {0, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    PutU32(kListed, c.listed);
    in_lobby_ = c.in_lobby;
    EXPECT_EQ(Run(addr::LobbyNative_GetPositionName, {c.position}), kEmpty);
    const auto errors = CallsTo(addr::SetError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].r3(), 1u);
    EXPECT_EQ(errors[0].r4(), 300u);
    EXPECT_TRUE(CallsTo(addr::SessionOrderSlots_At).empty());
  }
}

TEST_F(PlayerNamesTest, OutsideALobbyAPositionsNameIsTheSidesName) {
  in_lobby_ = 0;
  // The query writes no name here, so the returned address is what counts. The single occupancy
  // call below comes from the side name path, which position 1 takes outside a lobby.
  Stub(addr::Console_XamUserGetName);
  EXPECT_EQ(Run(addr::LobbyNative_GetPositionName, {1}), kUserNames + 34);
  EXPECT_EQ(CallsTo(addr::LobbyNative_IsPositionOccupied).size(), 1u);
}

TEST_F(PlayerNamesTest, ShowingAPositionNameSetsItsSpanAndStyle) {
  constexpr uint32_t kElementName = 0x00ABCDEFu;
  in_lobby_ = 0;
  Stub(addr::Console_XamUserGetName, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r4.u32, "Dask"); });
  struct Case {
    uint32_t rated, local, decorated;
    uint32_t text;
    uint32_t length;
  };
  Knows(kHiddenKey, 9);
  PutString(TextOf(9), "Hidden!");
  // The position shown is 1, so a local value of 1 makes it the player's own. The rated flag alone
  // does not hide the name; the position must also be someone else's. The lengths follow the text
  // really shown: 4 for Dask, 7 for the hidden text.
  const Case cases[] = {
      {0, 0, 1, kUserNames + 34, 4},  // not rated: the side's name, styled by its span
      {1, 1, 0, kUserNames + 34, 4},  // rated, the local position: its own name, unstyled
      {1, 0, 1, TextOf(9), 7},        // rated, another position: the hidden-name text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PutU32(kRated, c.rated);
    PutU32(kDecorated, c.decorated);
    Stub(addr::LobbyNative_GetLocalPosition, [c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.local; });
    Register(addr::LobbyNative_ShowPositionName, 200);
    const auto before = Snapshot();
    EXPECT_EQ(CallRegistered(200, {1, kElementName}), kHeld);
    const uint32_t span = kSpans + 24;
    // The span runs from 0 over the whole text, and its last two words are all ones. It is filled
    // even in the undecorated case.
    EXPECT_EQ(U32(span), 0u);
    EXPECT_EQ(U32(span + 4), c.length);
    EXPECT_EQ(U32(span + 8), 0xFFFFFFFFu);
    EXPECT_EQ(U32(span + 12), 0xFFFFFFFFu);
    const auto style = CallsTo(addr::UIText_SetStyleId);
    ASSERT_EQ(style.size(), 1u);
    EXPECT_EQ(style[0].r3(), ElementOf(kElementName));
    // Decoration decides just whether the element gets the span's address or 0 as its style.
    EXPECT_EQ(style[0].r4(), c.decorated ? span : 0u);
    const auto texts = CallsTo(addr::UIText_SetText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].r4(), c.text);
    EXPECT_EQ(texts[0].r5(), 0u);
    EXPECT_EQ(CallsTo(addr::UI_FindElementLogged)[0].r3(), kElementName);
    EXPECT_TRUE(before.ChangesOutside({{span, 16}, {kUserNames + 34, 5}, {kRoot + 128, 4}, {kCell, 4}, {kBlock, 12},
                                       {kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(PlayerNamesTest, APositionPastTheSpansIsShownUnstyledAndAMissingElementGetsNothing) {
  PutU32(kDecorated, 1);
  in_lobby_ = 0;
  const auto before = Snapshot();
  Run(addr::LobbyNative_ShowPositionName, {9, 0x123});
  // Position 9 has no span, so the style is 0. The allowed ranges below leave out kSpans, which
  // proves that nothing was written there for it either.
  EXPECT_EQ(CallsTo(addr::UIText_SetStyleId)[0].r4(), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kRoot + 128, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  missing_.insert(0x123);
  Run(addr::LobbyNative_ShowPositionName, {0, 0x123});
  EXPECT_TRUE(CallsTo(addr::UIText_SetText).empty());
}

TEST_F(PlayerNamesTest, APositionsRecordLineIsFormattedFromItsWinsAndLosses) {
  constexpr uint32_t kElementName = 0x00ABCDEFu;
  Knows(kRecordKey, 5);
  Stub(addr::LobbyNative_GetPositionWins, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 10 + c.r3.u32; });
  Stub(addr::LobbyNative_GetPositionLosses, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 20 + c.r3.u32; });
  // The stub writes 80 characters whatever the format says, more than the line may hold. The 63
  // read back at the end show that the routine sets the terminator itself after the formatting
  // call.
  Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, std::string(80, 'w')); });
  EXPECT_EQ(Script(addr::LobbyNative_ShowPositionRecord, 200, {3, kElementName}), kHeld);
  const std::vector<uint32_t> want = {addr::HashName, addr::StringTable_FindId, addr::StringTable_GetText,
                                      addr::LobbyNative_GetPositionWins, addr::LobbyNative_GetPositionLosses,
                                      addr::FormatString, addr::UI_FindElementLogged, addr::DebugOutputSink,
                                      addr::UIText_SetTextPlain};
  ASSERT_EQ(Targets(Calls()), want);
  EXPECT_EQ(Calls()[0].r3(), kRecordKey);
  // Position 3 gives 10 + 3 wins and 20 + 3 losses, so swapped arguments would be noticed.
  const auto format = Calls()[5];
  EXPECT_EQ(format.r4(), TextOf(5));
  EXPECT_EQ(format.r5(), 13u);
  EXPECT_EQ(format.r6(), 23u);
  EXPECT_EQ(Calls()[7].r3(), format.r3());
  EXPECT_EQ(Calls()[8].r3(), ElementOf(kElementName));
  EXPECT_EQ(Calls()[8].r4(), format.r3());
  EXPECT_EQ(String(format.r3()), std::string(63, 'w'));  // the line is cut to its 64 bytes
}

TEST_F(PlayerNamesTest, ARecordLineWithoutItsFormatKeyOrElementSetsNothing) {
  Run(addr::LobbyNative_ShowPositionRecord, {0, 0x55});
  // The hash and the id lookup are the two calls; with no id there is no format, so neither wins
  // nor losses are asked for.
  EXPECT_EQ(Calls().size(), 2u);
  Knows(kRecordKey, 5);
  missing_.insert(0x55);
  Run(addr::LobbyNative_ShowPositionRecord, {0, 0x55});
  EXPECT_TRUE(CallsTo(addr::UIText_SetTextPlain).empty());
  // Without its element the line is not sent to the debug output either.
  EXPECT_TRUE(CallsTo(addr::DebugOutputSink).empty());
}

TEST_F(PlayerNamesTest, TheSideNamesOfTheFunctionPointersAndTheActiveUsersName) {
  // Each stub adds the side to its own base address, so the result shows both which routine was
  // called and with what side.
  Stub(addr::VersusNative_GetSideName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41900000u + c.r3.u32; });
  Stub(addr::SideName_Compose, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41910000u + c.r3.u32; });
  EXPECT_EQ(Run(addr::VersusSideName_Get, {1}), 0x41900001u);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::VersusNative_GetSideName});
  EXPECT_EQ(Run(addr::VersusSideName_GetAlt, {0}), 0x41910000u);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::SideName_Compose});

  // With the active user at -1 only the first byte is cleared: the text reads as empty although
  // the old letters stay behind it. The buffer's address is returned even so, and no name is
  // queried.
  PutString(kActiveName, "Old name");
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::ActiveUser_GetName), kActiveName);
  EXPECT_EQ(String(kActiveName), "");
  EXPECT_EQ(String(kActiveName + 1), "ld name");  // the rest of the buffer keeps its bytes
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kActiveName, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
  // A real user number leads to a query straight into the same buffer, with a size of 16.
  PutU32(kActiveUser, 3);
  EXPECT_EQ(Run(addr::ActiveUser_GetName), kActiveName);
  const auto query = CallsTo(addr::Console_XamUserGetName);
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].r3(), 3u);
  EXPECT_EQ(query[0].r4(), kActiveName);
  EXPECT_EQ(query[0].r5(), 16u);
}

}  // namespace player_names_test
