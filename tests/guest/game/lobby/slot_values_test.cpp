// Slot values handed to the session's value holder, the second-list test, a copy's player id, the list flag
// callback, the bracket winner's placement and the slot of a session position.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace slot_values_test {

using namespace game_lobby_test;

// While kHolderWord is zero there is nowhere to put the slot values. kOrder is a table of eight
// words, one slot for each session position.
constexpr uint32_t kHolderWord = 0x83C24DD0u, kOrder = 0x83C22228u;

class SlotValuesTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Install(addr::GameLobby_FillSlotValues, guest::GameLobby_FillSlotValues);
    for (const uint32_t r : {addr::ListedSessionRef_ForEachEntry, addr::SlotValue_StoreByPosition,
                             addr::SlotValue_StoreBySlot, addr::ErrorPopup_Update}) {
      Stub(r);
    }
    // The answers follow the members, so a test can change second_ or placed_ between runs without
    // a new stub.
    Answer(addr::SessionRef_FindInSecondList, second_);
    Answer(addr::LobbyPlayerRef_GetName, placed_);
  }
  // A negative value means not found. Zero is a real position in the second list.
  int32_t second_ = -1;
  uint32_t placed_ = 0;
};

TEST_F(SlotValuesTest, SlotValuesByPositionOrThroughTheListedWalk) {
  const auto before = Snapshot();
  // Without a holder the routine leaves at once: no call is made and no memory changes, the stack
  // included.
  Run(addr::GameLobby_FillSlotValues);
  EXPECT_TRUE(Calls().empty()) << "no holder";
  EXPECT_TRUE(before.ChangesOutside({}).empty());
  PutU32(kHolderWord, 0x40700000u);
  const uint32_t a = AddPlayer(0, 6, 1), b = AddPlayer(1, 2, 2);
  // Position 1 is empty and position 3 has a record that fails the validity test. Both must be
  // passed over without ending the loop.
  indexed_ = {a, 0, b, 0x40000300u};  // position 3 holds an invalid record
  PutU8(0x40000300u, 0xFF);
  Run(addr::GameLobby_FillSlotValues);
  std::vector<std::pair<uint32_t, uint32_t>> stored;
  for (const StubCall& s : CallsTo(addr::SlotValue_StoreByPosition)) stored.push_back({s.r3(), s.r4()});
  // Each pair is the session position and the slot of its player: position 0 has slot 6, position
  // 2 has slot 2.
  EXPECT_EQ(stored, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 6}, {2, 2}}));
  // All eight positions are asked for, even those after the last player.
  EXPECT_EQ(CallsTo(addr::SessionRef_GetIndexed).size(), 8u);
  for (const StubCall& s : CallsTo(addr::SessionRef_GetIndexed)) EXPECT_EQ(s.r3(), kRefA);
  // In match type 1 the routine does not go through the positions itself. It hands a callback to
  // the walk over the other session reference, kRefB.
  PutU32(kMatchType, 1);
  Run(addr::GameLobby_FillSlotValues);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ListedSessionRef_ForEachEntry});
  EXPECT_EQ(Calls()[0].r3(), kRefB);
  EXPECT_EQ(Calls()[0].r4(), addr::SlotValue_ListedCallback);
  EXPECT_EQ(Calls()[0].r5(), 0u);
}

TEST_F(SlotValuesTest, ListedCallbackPassesTheListFlag) {
  Stub(addr::SlotValue_StoreBySlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  // The flag argument 0x101 arrives as 1, so its upper bits are dropped. One more argument is
  // passed on than came in, which moves the 77 from fourth to fifth place.
  EXPECT_EQ(Run(addr::SlotValue_ListedCallback, {3, 0x40000000u, 0x101, 77}), 1u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::SlotValue_StoreBySlot});
  const StubCall s = Calls()[0];
  EXPECT_EQ(s.r3(), 3u);
  EXPECT_EQ(s.r4(), 0x40000000u);
  EXPECT_EQ(s.r5(), 1u);
  EXPECT_EQ(s.r6(), 1u);
  EXPECT_EQ(uint32_t(s.r[4]), 77u);
}

TEST_F(SlotValuesTest, SecondListTest) {
  const uint32_t p = AddPlayer(0, 4, 1);
  struct Case { int32_t slot; uint32_t listed; int32_t second; uint32_t answer; };
  // Position 0 in the second list counts as found and -1 does not. The other cases answer 0 for
  // their own reasons: a match of type 1, a slot outside 0 to 7, or slot 5 with no player on it.
  for (const Case& c : {Case{4, 0, 0, 1}, Case{4, 0, 2, 1}, Case{4, 0, -1, 0}, Case{4, 1, 0, 0}, Case{8, 0, 0, 0},
                        Case{-1, 0, 0, 0}, Case{5, 0, 0, 0}}) {
    PutU32(kMatchType, c.listed);
    second_ = c.second;
    EXPECT_EQ(Run(addr::GameLobby_SlotInSecondList, {S(c.slot)}), c.answer) << c.slot << " " << c.listed;
    if (c.slot == 4 && !c.listed) {
      EXPECT_EQ(CallsTo(addr::SessionRef_FindInSecondList)[0].r3(), kRefA);
      EXPECT_EQ(CallsTo(addr::SessionRef_FindInSecondList)[0].r4(), p);
    }
    // These cases are turned away before the lobby layer is asked. Slot 5 is in range, so it is
    // not among them.
    if (c.listed || c.slot < 0 || c.slot > 7) EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(SlotValuesTest, PlayerIdOfARecordCopy) {
  PutU64(kLobbyTable + kRecord * 7 + 600, 0x0102030405060708ull);
  // Run returns the low 32 bits, so the whole id has to be read from r3.
  EXPECT_EQ(Run(addr::LobbySlotCopy_GetWord600, {7}), 0x05060708u);
  EXPECT_EQ(ctx().r3.u64, 0x0102030405060708ull);
  // The table has eight records. An index on either side of it gives zero in all 64 bits.
  for (const int32_t bad : {8, -1}) {
    Run(addr::LobbySlotCopy_GetWord600, {S(bad)});
    EXPECT_EQ(ctx().r3.u64, 0u);
  }
}

TEST_F(SlotValuesTest, ListFlagCallbackEndsTheWalkOnAnInvalidPlayer) {
  const uint32_t p = AddPlayer(0, 1, 1);
  // The flag is the opposite of the argument's low byte: 0x101 gives 0, and 0x100, whose low byte
  // is clear, gives 1.
  for (const auto& [in_first, flag] : {std::pair{0x101u, 0u}, std::pair{0x100u, 1u}}) {
    EXPECT_EQ(Run(addr::SessionPlayer_SetListFlagCallback, {1, p, in_first, 1, 0}), 1u);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::LobbyPlayer_IsValid, addr::Lobby_SetSlotListFlag}));
    EXPECT_EQ(Calls()[1].r3(), p);
    EXPECT_EQ(Calls()[1].r4(), flag);
  }
  // A null player fails the validity test, so no flag is set and the 0 returned ends the walk.
  EXPECT_EQ(Run(addr::SessionPlayer_SetListFlagCallback, {1, 0, 1, 1, 0}), 0u);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::LobbyPlayer_IsValid});
}

TEST_F(SlotValuesTest, WinnerPlacedAtAFreePosition) {
  PutU32(kActiveUser, 1);
  const uint32_t local = AddPlayer(0, 0, 1, true, 1);
  const uint32_t opponent = AddPlayer(1, 3, 2);
  struct Case {
    const char* what;
    int32_t own_position;
    uint32_t opponent;
    uint32_t placed;
    bool popup;
  };
  // The popup needs two things at once: the local player's own position is the 5 being filled, and
  // the session reference still names an opponent. The other cases take away one of them, and the
  // last also has the position occupied.
  for (const Case& c : {Case{"own position, opponent left", 5, opponent, 0, true},
                        Case{"own position, pairing decided", 5, 0, 0, false},
                        Case{"another position", 2, opponent, 0, false},
                        Case{"position taken", 2, opponent, local, false}}) {
    entry_at_ = c.own_position;
    ref_entry_ = c.opponent;
    placed_ = c.placed;
    Run(addr::ListedSession_PlaceWinner, {5, 3});
    EXPECT_EQ(CallsTo(addr::ErrorPopup_Update).size(), c.popup ? 1u : 0u) << c.what;
    EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_GetEntryAt)[0].r3(), kRefB);
    ASSERT_EQ(CallsTo(addr::LobbyPlayerRef_GetName).size(), 1u) << c.what;
    // The routine asks who already holds position 5, the one it was told to fill.
    EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_GetName)[0].r4(), 5u);
  }
  const uint32_t absent = 6;
  Run(addr::ListedSession_PlaceWinner, {5, absent});
  EXPECT_TRUE(CallsTo(addr::LobbyPlayerRef_GetName).empty()) << "no player on the slot";
}

TEST_F(SlotValuesTest, SlotOfASessionPosition) {
  // The table runs backwards so that a position cannot be mistaken for its slot: position 0 holds
  // slot 7. Position 3 holds -1, which is passed on as no slot.
  for (int32_t i = 0; i < 8; ++i) PutU32(kOrder + 4 * uint32_t(i), uint32_t(i == 3 ? -1 : 7 - i));
  // This word lies just past the eight entries. Position 8 must answer -1 and not this 5, which
  // proves the upper bound.
  PutU32(kOrder + 32, 5);
  for (const auto& [position, slot] : {std::pair{0, 7}, {3, -1}, {7, 0}, {8, -1}, {-1, -1}}) {
    EXPECT_EQ(int32_t(Run(addr::SessionOrderSlots_At, {S(position)})), slot) << position;
  }
}

}  // namespace slot_values_test
