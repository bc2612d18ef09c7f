// The bracket queries on a synthetic live bracket and a stubbed lobby list, and on the stored record through
// the bracket record board.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/bracket/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Exercises the bracket queries on both of their sources, where the byte at kStored selects
// between the live nodes at kNodes and the record board at kBoard. A live node takes 6 bytes: the
// fighter at 0 (255 for none), a signed 16-bit meter at 2, the marks at 4 and the meter-valid flag
// at 5. The stubs answer lobby questions from the fixture's fields. Tests write bytes into guest
// memory, flip the stored flag and run the same query again.
constexpr uint32_t kNodes = 0x83C23570u, kStored = 0x83C3392Cu, kBoard = 0x83C25AD0u, kEngine = 0x40000000u;

class BracketStateTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_bracket);
    for (const uint32_t t : {addr::DebugOutputSink, addr::SetError, addr::Lobby_ProcessPlayers}) Stub(t);
    Stub(addr::EntryTable_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBoard; });
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEngine; });
    Stub(addr::SessionRef_GetWord12, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = players_.size(); });
    Stub(addr::SessionRef_GetWord4, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = session_word_; });
    // An index past the end yields 0, which the validity stub below rejects as no player.
    Stub(addr::LobbyPlayerRef_GetName, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 < players_.size() ? players_[c.r4.u32] : 0;
    });
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 ? 1 : 0; });
    // Reproduces the node read: the 16-bit meter is sign-extended when byte 5 is set, and 0 is
    // returned otherwise.
    Stub(addr::BracketNode_MeterRaw, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t node = kNodes + 6 * c.r3.u32;
      c.r3.u64 = vela::Load8(b, node + 5) ? uint32_t(int32_t(int16_t(vela::Load16(b, node + 2)))) : 0;
    });
    Stub(addr::LobbyRef_EntryName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 1 ? 0x41000000u : 0; });
    Stub(addr::EntryTable_EntryAt, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x42000000u; });
    Stub(addr::GameLobby_LocalPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::LobbyRef_Prepare, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = prepared_ ? 1 : 0; });
    Stub(addr::Lobby_FindLocalPlayerByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x50000000u + c.r3.u32; });
    // An entry exists for local user 2 alone, because the previous stub turns user n into
    // 0x50000000 + n.
    Stub(addr::LobbyPlayerRef_GetEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0x50000002u; });
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x8200B8DCu, 0.5f);
    // Zeroed memory would read as fighter 0 on every node, so each one starts at 255.
    for (uint32_t k = 0; k < 15; ++k) PutU8(kNodes + 6 * k, 255);
  }
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // Entries 0 and 3 are the same player, which lets the champion search find a fighter on a node
  // other than the final.
  std::vector<uint32_t> players_ = {0xA0, 0xB0, 0xC0, 0xA0};
  uint32_t session_word_ = 7;
  bool prepared_ = true;
};

TEST_F(BracketStateTest, TheChampionsFighter) {
  EXPECT_EQ(Call(addr::Bracket_ChampionFighter), 0xFFFFFFFFu) << "no node of the final's player has a fighter";
  PutU8(kNodes + 6 * 5, 9);  // a node of another player
  PutU8(kNodes + 6 * 3, 3);  // entry 3 is the final's player too
  EXPECT_EQ(Call(addr::Bracket_ChampionFighter), 3u);
  // The final's own fighter wins over node 3, which still holds 3.
  PutU8(kNodes, 6);
  EXPECT_EQ(Call(addr::Bracket_ChampionFighter), 6u);
  PutU8(kNodes, 255);
  PutU8(kStored, 1);
  EXPECT_EQ(Call(addr::Bracket_ChampionFighter), 0xFFFFFFFFu) << "a stored bracket answers from the live final";
}

TEST_F(BracketStateTest, MeterMarksAndNames) {
  // The raw -40 is scaled by the 0.5 placed in SetUp to -20, which also shows that the sign
  // survives.
  PutU16(kNodes + 6 * 2 + 2, uint16_t(-40));
  PutU8(kNodes + 6 * 2 + 5, 1);
  Call(addr::Bracket_NodeMeter, {2});
  EXPECT_EQ(ctx().f1.f64, -20.0);
  PutU8(kNodes + 6 * 2 + 5, 0);
  Call(addr::Bracket_NodeMeter, {2});
  EXPECT_EQ(ctx().f1.f64, 0.0);
  players_ = {0, 0, 0};
  PutU8(kNodes + 6 * 2 + 5, 1);
  Call(addr::Bracket_NodeMeter, {2});
  EXPECT_EQ(ctx().f1.f64, 0.0) << "no valid player";

  // The live marks byte is sign-extended, so 255 comes back as 0xFFFFFFFF. The stored value is a
  // full word and stays 255. Offset 332 + 16 is the word of node 4.
  PutU8(kNodes + 6 * 4 + 4, 255);
  EXPECT_EQ(Call(addr::Bracket_NodeMarks, {4}), 0xFFFFFFFFu);
  PutU8(kStored, 1);
  PutU32(kBoard + 332 + 16, 255);
  EXPECT_EQ(Call(addr::Bracket_NodeMarks, {4}), 255u);
  EXPECT_EQ(Call(addr::Bracket_NodeName, {4}), 0x42000000u);
  PutU8(kStored, 0);
  EXPECT_EQ(Call(addr::Bracket_NodeName, {1}), 0x41000000u);
  EXPECT_EQ(Call(addr::Bracket_NodeName, {2}), 0x8200354Bu) << "never 0";
  EXPECT_EQ(U32(kEngine + 128), 1u);
}

TEST_F(BracketStateTest, PlayerCountAndTheLiveLobby) {
  EXPECT_EQ(Call(addr::Bracket_PlayerCount), 4u);
  // The stored count differs from the four live players, so the result tells which source was
  // read.
  PutU32(kBoard + 208, 6);
  PutU8(kStored, 1);
  EXPECT_EQ(Call(addr::Bracket_PlayerCount), 6u);
  EXPECT_EQ(Call(addr::Bracket_LiveSessionWord), 0u);
  EXPECT_EQ(Call(addr::Bracket_HasLocalEntry), 0u);
  PutU8(kStored, 0);
  EXPECT_EQ(Call(addr::Bracket_LiveSessionWord), 7u);
  // This word selects the local user: 2 leads to the entry the stub knows, 1 to none.
  PutU32(0x83A38770u, 2);
  EXPECT_EQ(Call(addr::Bracket_HasLocalEntry), 1u);
  PutU32(0x83A38770u, 1);
  EXPECT_EQ(Call(addr::Bracket_HasLocalEntry), 0u);
}

TEST_F(BracketStateTest, ResettingTheLiveBracket) {
  // All bytes but the third start nonzero, so the comparison shows what is cleared. Byte 1 keeps
  // its 9 and the fighter becomes 255, not 0.
  for (uint32_t k = 0; k < 15; ++k) PutBytes(kNodes + 6 * k, {3, 9, 0, 40, 2, 1});
  PutU8(0x83C22223u, 1);
  // With a zero session word and a failing preparation, the reset still clears the nodes and
  // processes the players, and reports error 300 once.
  session_word_ = 0;
  prepared_ = false;
  Call(addr::Bracket_ResetLive);
  for (uint32_t k = 0; k < 15; ++k) {
    EXPECT_EQ(Bytes(kNodes + 6 * k, 6), (std::vector<uint8_t>{255, 9, 0, 0, 0, 0})) << k;
  }
  EXPECT_EQ(U8(0x83C22223u), 0u);
  EXPECT_EQ(CallsTo(addr::Lobby_ProcessPlayers).size(), 1u);
  ASSERT_EQ(CallsTo(addr::SetError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SetError)[0].r4(), 300u);
  PutU8(kStored, 1);
  PutU8(kNodes, 3);
  Call(addr::Bracket_ResetLive);
  EXPECT_EQ(U8(kNodes), 3u) << "nothing while a stored bracket is shown";
}

}  // namespace
