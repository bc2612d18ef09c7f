// The game messages received through the lobby, kind by kind: the roster, the start request and its reply in
// either session, results, fighter status, the session order, winner notices, the fighter records, the
// receive ring, and messages too short for their kind.
#include "tests/guest/game/match/match_fixture.h"

namespace lobby_messages_test {

using namespace match_test;

constexpr uint32_t kMessage = 0x40C00000u, kCounter = 0x83C24DBFu, kFightStarted = 0x83C235CAu;
constexpr uint32_t kMarks = 0x83C24DBEu, kWinner = 0x83C133F4u, kNetByte = 0x847D3A1Du;
constexpr uint32_t kRecords = 0x83C23570u;

// Fixture for the receiver. The members at its end are the answers of the stubbed session, lobby
// and ring routines, and tests change them between messages.
class MessagesTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    Answer(addr::SessionRef_AddPlayer, add_result_);
    Answer(addr::SessionRef_FindPlayerEntry, add_result_);
    Answer(addr::SessionRef_FirstListFull, full_);
    Answer(addr::Lobby_LocalUserIsFirstPlayer, host_user_);
    Answer(addr::ByteRing_Write, ring_result_);
    Stub(addr::Lobby_GetCapacity, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 8; });
  }
  // Copies the bytes into guest memory and passes their address and count. Bytes of an earlier,
  // longer message stay behind the end, so the count is what tells the receiver where this one
  // stops.
  void Receive(const std::vector<uint8_t>& bytes) {
    PutBytes(kMessage, bytes);
    Run(addr::GameLobby_OnMessage, {kMessage, bytes.size()});
  }
  static std::vector<uint8_t> Sized(std::initializer_list<uint8_t> head, size_t size) {
    std::vector<uint8_t> out(head);
    out.resize(size);
    return out;
  }
  int32_t add_result_ = 0;
  uint32_t full_ = 1, host_user_ = 0, ring_result_ = 0x41000000u;
};

TEST_F(MessagesTest, TheRosterFillsTheSlotRecordsPositionByPosition) {
  const uint32_t a = AddPlayer(0, 3), b = AddPlayer(1, 6);
  // The roster is 4 + 8 * 12 = 100 bytes: kind 0, the counter 9, two more bytes, then one entry
  // for each lobby slot. Entries are indexed by slot but carry their session position, and the
  // receiver works in the order of positions, so slot 6 comes before slot 3.
  std::vector<uint8_t> roster = Sized({0, 9}, 100);
  for (uint32_t j = 0; j < 8; ++j) roster[4 + 12 * j + 9] = 0xFF;  // no position
  auto entry = [&roster](uint32_t j, uint32_t wins, uint32_t losses, uint8_t join, int8_t position, uint8_t side) {
    uint8_t* e = &roster[4 + 12 * j];
    for (int k = 0; k < 4; ++k) e[k] = uint8_t(wins >> (24 - 8 * k));
    for (int k = 0; k < 4; ++k) e[4 + k] = uint8_t(losses >> (24 - 8 * k));
    e[8] = join;
    e[9] = uint8_t(position);
    e[10] = side;
  };
  entry(6, 11, 12, 1, 0, 5);
  entry(3, 21, 22, 0, 1, 7);
  entry(1, 31, 32, 0, 2, 9);  // no lobby player in slot 1: skipped
  PutU32(SlotRecord(6) + 4, 0x42000600u);
  PutU8(SlotRecord(6) + 597, 1);
  // The session's answers have to equal the roster's positions: slot 6 is added first and gets 0,
  // slot 3 follows and gets 1. Once the list is used up the stub returns -1, so an unexpected
  // third add would not match.
  std::vector<int32_t> answers = {0, 1};
  Stub(addr::SessionRef_AddPlayer, [&answers](vela::PPCContext& c, uint8_t*) {
    c.r3.s64 = answers.empty() ? -1 : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
  });
  Receive(roster);
  EXPECT_EQ(U8(kCounter), 9u);
  const auto added = CallsTo(addr::SessionRef_AddPlayer);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].r4(), b);
  EXPECT_EQ(added[0].r5(), 1u) << "slot 6 joined with its queue byte";
  EXPECT_EQ(added[1].r4(), a);
  EXPECT_EQ(added[1].r5(), 0u);
  EXPECT_EQ(CallsTo(addr::Lobby_PutTags32And33)[0].r3(), 0x42000604u);
  EXPECT_EQ(CallsTo(addr::Lobby_PutTags32And33)[0].r4(), b);
  EXPECT_EQ(U32(SlotRecord(6) + 8), 11u);
  EXPECT_EQ(U32(SlotRecord(6) + 12), 12u);
  EXPECT_EQ(U8(SlotRecord(6) + 597), 1u);
  EXPECT_EQ(U8(SlotRecord(6) + 598), 5u);
  EXPECT_EQ(U32(SlotRecord(3) + 8), 21u);
  EXPECT_EQ(U8(SlotRecord(3) + 598), 7u);
  EXPECT_EQ(U32(SlotRecord(1) + 8), 0u);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(CallsTo(addr::GameLobby_RefreshQosListener).size(), 1u);

  // A player the session puts elsewhere: the lobby's error, and the rest of the roster is dropped.
  answers = {1};
  Receive(roster);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r4(), 200u);
  EXPECT_EQ(CallsTo(addr::SessionRef_AddPlayer).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::GameLobby_RefreshQosListener).empty());

  PutU32(kListed, 1);
  add_result_ = 0;
  std::vector<uint8_t> listed = roster;
  // Byte 4 + 12 * 3 + 9 = 49 is the position of slot 3. It is taken out because add_result_ gives
  // one fixed answer, 0, which can match position 0 alone.
  listed[4 + 12 * 3 + 9] = 0xFF;
  Receive(listed);
  EXPECT_EQ(CallsTo(addr::SessionRef_FindPlayerEntry)[0].r3(), kRefB);
  EXPECT_TRUE(CallsTo(addr::SessionRef_AddPlayer).empty());
  EXPECT_TRUE(CallsTo(addr::GameLobby_RefreshQosListener).empty());
  EXPECT_TRUE(Errors().empty());
}

// Apart from the empty one, each message is one byte shorter than one of its kind that is accepted
// elsewhere in these tests: 99 against 100 for the roster, 20 against 21 for kind 15.
TEST_F(MessagesTest, AMessageShorterThanItsKindIsIgnored) {
  AddPlayer(0, 3);
  const auto before = Snapshot();
  for (const std::vector<uint8_t>& m :
       {Sized({0}, 99), Sized({2}, 1), Sized({3}, 10), Sized({5}, 19), Sized({7}, 1), Sized({8}, 7),
        Sized({10}, 8), Sized({12}, 11), Sized({14}, 11), Sized({15}, 20), std::vector<uint8_t>{}}) {
    // Kind 8 is ignored before the fight has started, so this byte is set to leave the length as
    // the reason for the silence. It is written after the snapshot and therefore left out of the
    // comparison.
    PutU8(kFightStarted, 1);
    Receive(m);
    EXPECT_TRUE(Calls().empty()) << int(m.empty() ? -1 : m[0]);
  }
  EXPECT_TRUE(before.ChangesOutside({{kMessage, 100}, {kFightStarted, 1}, {kStackLow, 0x2000u}}).empty());
}

// A reply in the player session needs three things at once: a full first list, no mode handler and
// a zero word 4. The first row has them, and the other rows break one condition apiece.
TEST_F(MessagesTest, TheStartRequestIsAnsweredOnlyWhenTheMatchCanStart) {
  const uint32_t a = AddPlayer(0, 2), b = AddPlayer(1, 5);
  indexed_ = {a, b};
  PutU8(kNetByte, 0x33);
  PutBytes(0x83CD628Cu, {4, 6});
  PutU8(0x83CA290Fu, 1);
  PutBytes(0x83C133C4u, {4, 9, 1});
  struct Case {
    uint32_t full, handler, word4;
    bool answered;
  } cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {1, 0x8223DEA8u, 0, false}, {1, 0, 1, false}};
  for (const Case& c : cases) {
    full_ = c.full;
    PutU32(kModeHandler, c.handler);
    // The stub keeps a reference to this row's c, so it has to be replaced after the loop, before
    // the next message arrives.
    Stub(addr::SessionRef_GetWord4, [&c](vela::PPCContext& r, uint8_t*) { r.r3.u64 = c.word4; });
    Receive({4});
    EXPECT_EQ(sent_.size(), c.answered ? 1u : 0u) << c.full << " " << c.handler << " " << c.word4;
    EXPECT_EQ(CallsTo(addr::GameLobby_BeginOnlineFight).size(), c.answered ? 1u : 0u);
  }
  full_ = 1;
  PutU32(kModeHandler, 0);
  Stub(addr::SessionRef_GetWord4, [](vela::PPCContext& r, uint8_t*) { r.r3.u64 = 0; });
  // The answered row above zeroed the second override, so the three bytes are put back. The
  // choices are 4 and 6 and the overrides 4 and 9: the first pair agrees and is sent, while the 9
  // differs from 6 and becomes 0, both in the reply and in guest memory.
  PutBytes(0x83C133C4u, {4, 9, 1});
  Receive({4});
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{5, 4, 6, 1, 4, 0, 1, 0, 0, 0, 0, 0x33, 2, 5, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF}))
      << "the override that differs from its choice is dropped";
  EXPECT_EQ(U8(0x83C133C5u), 0u);
  EXPECT_EQ(CallsTo(addr::ArcadeOnlineBridge_Update).size(), 2u);

  // A listed session is answered even with full_ at 0. Its reply carries zeros for the choices but
  // keeps the net byte 0x33, and the null in listed_ becomes 0xFF between slots 5 and 2.
  PutU32(kListed, 1);
  full_ = 0;
  listed_ = {b, 0, a};
  Receive({4});
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x33, 5, 0xFF, 2, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(CallsTo(addr::ListedMatch_Begin).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::GameLobby_BeginOnlineFight).empty());
}

TEST_F(MessagesTest, TheStartReplyMustMatchThePlayerSession) {
  const uint32_t a = AddPlayer(0, 2), b = AddPlayer(1, 5);
  indexed_ = {a, b};
  std::vector<uint8_t> reply = {5, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0x44, 2, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Receive(reply);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(U8(kNetByte), 0x44u);
  EXPECT_EQ(Bytes(0x83CD628Cu, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(U8(0x83CA290Fu), 3u);
  EXPECT_EQ(Bytes(0x83C133C4u, 3), (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(Targets(CallsTo(addr::GameLobby_StoreSideBytes)).size(), 1u);
  EXPECT_EQ(CallsTo(addr::GameLobby_BeginOnlineFight).size(), 1u);
  // Position 1 now names slot 2, but the session holds b from slot 5 there, so the match must not
  // begin.
  reply[13] = 2;
  Receive(reply);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(CallsTo(addr::GameLobby_BeginOnlineFight).empty());
}

TEST_F(MessagesTest, TheStartReplyRepairsAListedSessionOnceAPosition) {
  PutU32(kListed, 1);
  const uint32_t a = AddPlayer(0, 2), b = AddPlayer(1, 5);
  const uint32_t stale = PlayerAt(7);
  PutU8(stale, 4);  // a valid record that the reply no longer names
  listed_ = {a, stale};
  std::vector<uint8_t> reply = Sized({5}, 20);
  for (uint32_t i = 0; i < 8; ++i) reply[12 + i] = 0xFF;
  reply[12] = 2;
  reply[13] = 5;
  // Plays a refresh that works. The stale record has slot 4 where the reply names slot 5, which
  // triggers the update; the entry then becomes b, whose slot is 5, so the next comparison
  // succeeds and the match begins.
  Stub(addr::SessionRef_UpdateEntry, [this, b](vela::PPCContext& c, uint8_t*) {
    if (c.r4.u32 == listed_[1]) listed_[1] = b;
  });
  // Positions 2..7 hold nothing and the reply names no player there.
  Receive(reply);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(CallsTo(addr::SessionRef_UpdateEntry).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ListedMatch_Begin).size(), 1u);

  listed_ = {a, stale};
  Stub(addr::SessionRef_UpdateEntry);  // a refresh that repairs nothing
  Receive(reply);
  ASSERT_EQ(Errors().size(), 1u) << "not retried for ever";
  EXPECT_EQ(CallsTo(addr::SessionRef_UpdateEntry).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::ListedMatch_Begin).empty());

  listed_ = {a, 0};
  Receive(reply);
  ASSERT_EQ(Errors().size(), 1u) << "an entry that is no lobby player";
  EXPECT_TRUE(CallsTo(addr::SessionRef_UpdateEntry).empty());
}

TEST_F(MessagesTest, ResultsFighterStatusAndSessionOrder) {
  // Result byte 0 sets kWinner to 1, and result byte 3 sets it to 0. The exact call list below
  // also fixes the order: results are recorded before the session is rearranged, and the slot
  // values are filled after that.
  Receive({7, 0});
  EXPECT_EQ(U32(kWinner), 1u);
  EXPECT_EQ(CallsTo(addr::PlayerSessionRef_Rearrange)[0].r4(), 0u);
  EXPECT_EQ(CallsTo(addr::GameLobby_CheckLocalPlayerPresent)[0].r3(), 1u);
  const std::vector<uint32_t> steps = {addr::GameLobby_StoreSideBytes, addr::MatchResults_Record,
                                       addr::PlayerSessionRef_Rearrange, addr::GameLobby_CheckLocalPlayerPresent,
                                       addr::GameLobby_FillSlotValues, addr::GameLobby_UpdateLocalRole,
                                       addr::GameLobby_WalkSessionPlayers};
  EXPECT_EQ(Targets(Calls()), steps);
  Receive({7, 3});
  EXPECT_EQ(U32(kWinner), 0u);

  PutU8(kFightStarted, 0);
  Receive({8, 0, 0, 0, 12, 3, 0x12, 0x34});
  EXPECT_EQ(U32(0x83C133F0u), 0u) << "ignored before the fight starts";
  PutU8(kFightStarted, 1);
  // The word 12 sits unaligned at bytes 1 to 4, followed by the byte 3 and the half-word 0x1234.
  // Kind 9 has the same layout, and the block checked below interleaves the two: half-words first,
  // then 12 and 16, then 3 and 4.
  Receive({8, 0, 0, 0, 12, 3, 0x12, 0x34});
  Receive({9, 0, 0, 0, 16, 4, 0x56, 0x78});
  EXPECT_EQ(U32(0x83C133F0u), 12u);
  EXPECT_EQ(U32(0x83C133ECu), 16u);
  EXPECT_EQ(Bytes(0x83C24DC4u, 10), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 12, 16, 0, 0, 3, 4}));
  EXPECT_EQ(U8(kMarks), 1u);

  const uint32_t a = AddPlayer(0, 2), b = AddPlayer(1, 5);
  indexed_ = {a, b};
  // Position 0 names slot 2, which a already holds, so no move is made for it. The one call is for
  // b, which is at index 1 and is wanted at position 2.
  Receive({10, 2, 1, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  const auto moved = CallsTo(addr::PlayerSessionRef_Rearrange);
  ASSERT_EQ(moved.size(), 1u) << "slot 1 has no player; slot 5 is asked at position 2";
  EXPECT_EQ(moved[0].r4(), 2u);
  EXPECT_EQ(moved[0].r5(), b);
  host_user_ = 1;
  Receive({10, 5, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(CallsTo(addr::PlayerSessionRef_Rearrange).empty()) << "the first player keeps its own order";
}

TEST_F(MessagesTest, WinnerNoticesGoByRoleAndOtherKindsToTheirRoutines) {
  // Two big-endian words at bytes 4 and 8, here 2 and 6, arrive as the routine's two arguments.
  // Kind 12 is acted on by the first player and kind 13 by the others; in the wrong role neither
  // routine is called.
  const std::vector<uint8_t> notice = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 6};
  struct Case {
    uint8_t kind;
    uint32_t host;
    uint32_t routine;
  } cases[] = {{12, 1, addr::GameLobby_SendWinnerNotice}, {12, 0, 0}, {13, 0, addr::GameLobby_ApplyWinnerNotice},
               {13, 1, 0}};
  Stub(addr::GameLobby_SendWinnerNotice);
  Stub(addr::GameLobby_ApplyWinnerNotice);
  for (const Case& c : cases) {
    local_first_ = c.host;
    std::vector<uint8_t> m = notice;
    m[0] = c.kind;
    Receive(m);
    const size_t sends = CallsTo(addr::GameLobby_SendWinnerNotice).size();
    const size_t applies = CallsTo(addr::GameLobby_ApplyWinnerNotice).size();
    EXPECT_EQ(sends + applies, c.routine ? 1u : 0u) << int(c.kind) << " " << c.host;
    if (c.routine) {
      EXPECT_EQ(CallsTo(c.routine)[0].r3(), 2u);
      EXPECT_EQ(CallsTo(c.routine)[0].r4(), 6u);
    }
  }
  // Kind 1 is passed on without its kind byte, hence the address one higher and a length of 2;
  // kind 3 below is passed on from its first byte.
  Receive({1, 0xAA, 0xBB});
  EXPECT_EQ(CallsTo(addr::NetMatch_ReceiveData)[0].r3(), kMessage + 1);
  EXPECT_EQ(CallsTo(addr::NetMatch_ReceiveData)[0].r4(), 2u);
  AddPlayer(0, 3);
  Receive({2, 3});
  EXPECT_EQ(CallsTo(addr::GameLobby_ApplySlotStatus)[0].r4(), 4u);
  Receive({2, 4});
  EXPECT_TRUE(CallsTo(addr::GameLobby_ApplySlotStatus).empty());
  Receive(Sized({3}, 11));
  EXPECT_EQ(CallsTo(addr::SkillRating_Receive)[0].r3(), kMessage);
  Receive({6});
  EXPECT_EQ(CallsTo(addr::LobbyNative_ProcessPlayers).size(), 1u);
  Receive({11});
  EXPECT_EQ(CallsTo(addr::ListedMatch_Prepare).size(), 1u);
}

TEST_F(MessagesTest, FighterRecordsArePairedAndAnIndexPastThemIsIgnored) {
  // Fifteen records of six bytes, indices 0 to 14, are filled with nines so that a byte left alone
  // shows: byte 1 keeps its 9 through both messages. Kind 14 sets the closing byte to 1, and kind
  // 15, which gives its values in pairs for the two indices, turns it back to 0.
  for (uint32_t r = 0; r < 15; ++r) PutBytes(kRecords + 6 * r, {9, 9, 9, 9, 9, 0});
  Receive({14, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 14});
  EXPECT_EQ(Bytes(kRecords + 6, 6), (std::vector<uint8_t>{0xFF, 9, 0, 0, 0, 1}));
  EXPECT_EQ(Bytes(kRecords + 6 * 14, 6), (std::vector<uint8_t>{0xFF, 9, 0, 0, 0, 1}));
  Receive({15, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 14, 7, 8, 0x01, 0x02, 0x03, 0x04, 5, 6, 1});
  EXPECT_EQ(Bytes(kRecords + 6, 6), (std::vector<uint8_t>{7, 9, 0x01, 0x02, 5, 0}));
  EXPECT_EQ(Bytes(kRecords + 6 * 14, 6), (std::vector<uint8_t>{8, 9, 0x03, 0x04, 6, 0}));
  const auto before = Snapshot();
  // Index 15 is one past the last record, and the second message reads 0xFF000001, negative as a
  // signed word. In both, the other index is a valid 1, and its record must stay unchanged too.
  Receive({14, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 1});
  Receive({15, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0, 1, 7, 8, 1, 2, 3, 4, 5, 6, 1});
  EXPECT_TRUE(before.ChangesOutside({{kMessage, 100}, {kStackLow, 0x2000u}}).empty());
}

TEST_F(MessagesTest, OtherKindsGoToTheReceiveRing) {
  const uint32_t local = AddPlayer(0, 1, true, 0);
  PutU32(kActiveUser, 0);
  Receive({16, 1, 2, 3});
  const auto written = CallsTo(addr::ByteRing_Write);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].r3(), 0x83C22110u);
  EXPECT_EQ(written[0].r4(), kMessage);
  EXPECT_EQ(written[0].r5(), 4u);
  EXPECT_TRUE(Errors().empty());
  ring_result_ = 0;
  Receive({200});
  ASSERT_EQ(Errors().size(), 1u) << "the ring is full";
  // A nonzero byte 56 in the local player's record drops the message without an error, while an
  // invalid slot in byte 0 raises one; neither message reaches the ring.
  PutU8(local + 56, 1);
  Receive({17});
  EXPECT_TRUE(CallsTo(addr::ByteRing_Write).empty());
  EXPECT_TRUE(Errors().empty());
  PutU8(local + 56, 0);
  PutU8(local, 0xFF);
  Receive({17});
  ASSERT_EQ(Errors().size(), 1u) << "an unplaced local player";
  EXPECT_TRUE(CallsTo(addr::ByteRing_Write).empty());
}

}  // namespace lobby_messages_test
