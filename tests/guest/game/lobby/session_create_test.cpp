// The first-place test of the active user's lobby player, and the session of a new online match created
// from the menu's settings.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace session_create_test {

using namespace game_lobby_test;

// Eleven consecutive words, in the order of the menu list used below.
constexpr uint32_t kSettings = 0x83A3862Cu;

// Lobby_CreateSession is replaced by a stub that copies the session record and its properties
// while the call is running. The routine builds them in its stack area, so they have to be read
// before it returns.
class SessionCreateTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Install(addr::GameLobby_LocalPlayerIsFirst, guest::GameLobby_LocalPlayerIsFirst);
    Stub(addr::LobbyPlayer_Lookup, [this](vela::PPCContext& c, uint8_t* b) {
      // A player counts as first when the 64-bit id at offset 8 matches that of the head of list_.
      // An empty list gives 0.
      c.r3.u64 = !list_.empty() && vela::Load64(b, c.r3.u32 + 8) == vela::Load64(b, list_[0] + 8) ? 1 : 0;
    });
    Stub(addr::Lobby_CreateSession, [this](vela::PPCContext& c, uint8_t* b) {
      const uint32_t r = c.r3.u32;
      record_ = Bytes(r, 44);
      properties_.clear();
      // Word 20 of the record points to the property table and byte 24 holds the count. Each
      // property takes 24 bytes: id at 0, type byte at 8, value at 16.
      const uint32_t table = vela::Load32(b, r + 20);
      for (uint32_t i = 0; i < vela::Load8(b, r + 24); ++i) {
        const uint32_t p = table + 24 * i;
        properties_.push_back({vela::Load32(b, p), vela::Load8(b, p + 8), vela::Load32(b, p + 16)});
      }
      // Zero means the session was created. A nonzero result leads to the error popup.
      c.r3.u64 = refuse_;
    });
  }

  struct Property {
    uint32_t id, type, value;
    bool operator==(const Property&) const = default;
  };
  // The record was copied as raw guest bytes, so the word is put together most significant byte
  // first, whatever the byte order of the host.
  uint32_t RecordWord(uint32_t at) const {
    return uint32_t(record_[at]) << 24 | uint32_t(record_[at + 1]) << 16 | uint32_t(record_[at + 2]) << 8 |
           record_[at + 3];
  }

  std::vector<uint8_t> record_;
  std::vector<Property> properties_;
  uint32_t refuse_ = 0;
};

TEST_F(SessionCreateTest, FirstPlaceOfTheActiveUsersPlayer) {
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::GameLobby_LocalPlayerIsFirst), 0u);
  EXPECT_TRUE(Calls().empty()) << "no active user: the lobby layer is not asked";
  PutU32(kActiveUser, 1);
  EXPECT_EQ(Run(addr::GameLobby_LocalPlayerIsFirst), 0u) << "no local player";
  EXPECT_TRUE(CallsTo(addr::LobbyPlayer_Lookup).empty());
  const uint32_t host = AddPlayer(0, 0, 10);
  // The player belongs to user 1, the active one, but list_ is still empty, so the lookup is made
  // and answers 0.
  const uint32_t local = AddPlayer(1, 1, 20, true, 1);
  EXPECT_EQ(Run(addr::GameLobby_LocalPlayerIsFirst), 0u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Lobby_FindLocalPlayerByUser, addr::LobbyPlayer_IsValid,
                                                     addr::LobbyPlayer_Lookup}));
  EXPECT_EQ(Calls()[0].r3(), 1u);
  EXPECT_EQ(Calls()[2].r3(), local);
  // With the local player at the head of the list the same call chain now answers 1.
  list_ = {local, host};
  EXPECT_EQ(Run(addr::GameLobby_LocalPlayerIsFirst), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kActiveUser, 4}, {PlayerAt(0), 0x200}}).empty());
}

TEST_F(SessionCreateTest, SessionFromTheMenuSettings) {
  struct Case {
    const char* what;
    uint32_t ranked;
    std::vector<uint32_t> settings;
    uint32_t public_slots, private_slots, word36;
    std::vector<uint32_t> values;  // in the order of the property table
  };
  // The words differ enough to trace most properties. In the player match 0x10000009 takes the 6
  // at index 3, 0x1000000A the 7 at index 5, 0x1000008F the 8 at index 6, and the last two take
  // the 9 and 10. The final 11 appears in no property.
  const std::vector<uint32_t> menu = {1, 2, 4, 6, 2, 7, 8, 0, 9, 10, 11};
  const Case cases[] = {
      {"player match", 0, menu, 3, 2, 1, {1, 6, 7, 8, 0, 4, 2, 9, 10}},
      {"ranked", 0x100 | 1, menu, 1, 0, 1, {1, 2, 7, 0, 0, 3, 3, 0, 0}},
      {"eight players", 0, {1, 2, 4, 6, 2, 7, 8, 1, 9, 10, 11}, 3, 2, 0, {1, 6, 7, 0, 1, 4, 2, 0, 0}},
      {"low byte clear is not ranked", 0x100, menu, 3, 2, 1, {1, 6, 7, 8, 0, 4, 2, 9, 10}},
  };
  const uint32_t ids[] = {0x1000000Eu, 0x10000009u, 0x1000000Au, 0x1000008Fu, 0x1000000Fu,
                          0x1000000Bu, 0x1000000Du, 0x10000020u, 0x10000021u};
  for (const Case& c : cases) {
    PutWords(kSettings, c.settings);
    // A start value of 7 is neither answer, so both the 0 and the 1 expected below must have been
    // written.
    PutU32(kRanked, 7);
    const auto before = Snapshot();
    Run(addr::LobbyNative_CreateSession, {c.ranked});
    const bool ranked = (c.ranked & 0xFF) != 0;
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Lobby_CreateSession}) << c.what;
    EXPECT_EQ(RecordWord(0), c.public_slots) << c.what;
    EXPECT_EQ(RecordWord(4), c.private_slots) << c.what;
    EXPECT_EQ(RecordWord(8), 1u);
    EXPECT_EQ(RecordWord(12), ranked ? 1u : 0u);
    EXPECT_EQ(RecordWord(16), 0u);
    EXPECT_EQ(uint32_t(record_[24]), 9u);
    // Index 5 of the menu goes to two places: this word and the property 0x1000000A.
    EXPECT_EQ(RecordWord(28), c.settings[5]);
    EXPECT_EQ(RecordWord(32), 1u);
    EXPECT_EQ(RecordWord(36), c.word36) << c.what;
    EXPECT_EQ(RecordWord(40), 1u);
    std::vector<Property> expected;
    for (uint32_t i = 0; i < 9; ++i) expected.push_back({ids[i], 1, c.values[i]});
    EXPECT_EQ(properties_, expected) << c.what;
    EXPECT_EQ(U32(kRanked), ranked ? 1u : 0u);
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(U32(kSettings + 4 * i), c.settings[i]) << "the menu keeps its settings";
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kRanked, 4}}).empty());
    EXPECT_TRUE(Errors().empty());
  }
  // A refusal brings up one error with the arguments 1 and 300, and kRanked is written all the
  // same.
  refuse_ = 1;
  PutWords(kSettings, menu);
  Run(addr::LobbyNative_CreateSession, {1});
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r3(), 1u);
  EXPECT_EQ(Errors()[0].r4(), 300u);
  EXPECT_EQ(U32(kRanked), 1u) << "set as for a created session";
}

}  // namespace session_create_test
