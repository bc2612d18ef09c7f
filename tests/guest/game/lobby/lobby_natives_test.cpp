// The lobby's script natives called as scripts call them, through the interpreter's marshaller: the in-lobby
// test (no argument, the answer as the result) and the session creation (one argument, no result).
#include "guest/game/lobby/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"

namespace lobby_natives_test {

using game_natives_test::kHeld;

constexpr uint32_t kInLobbyName = 0x8200AED0u, kActiveUser = 0x83A38770u, kRanked = 0x83C31F68u;

class LobbyScriptNativesTest : public game_natives_test::NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    InstallTable(guest::routine_lists::game_lobby);
    Stub(guest::addr::Lobby_TestFlagThunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(guest::addr::Lobby_FindLocalPlayerByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40000000u; });
    Stub(guest::addr::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
    Stub(guest::addr::SessionRef_FindInBothLists, [this](vela::PPCContext& c, uint8_t*) { c.r3.s64 = index_; });
    Stub(guest::addr::Lobby_CreateSession, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  }
  int32_t index_ = 0;
};

TEST_F(LobbyScriptNativesTest, InLobbyAnswersThroughTheMarshaller) {
  EXPECT_EQ(SignatureOf(kInLobbyName), 19u);
  EXPECT_EQ(RoutineOf(kInLobbyName), guest::addr::GameLobby_InLobby);
  PutU32(kActiveUser, 1);
  EXPECT_EQ(Script(kInLobbyName), 1u);
  index_ = -1;
  EXPECT_EQ(Script(kInLobbyName), 0u);
  PutU32(kActiveUser, 0xFFFFFFFFu);
  index_ = 0;
  EXPECT_EQ(Script(kInLobbyName), 0u);
}

TEST_F(LobbyScriptNativesTest, SessionCreationTakesItsArgumentAndGivesNoResult) {
  // The native registered alone under its signature.
  for (const auto& [argument, rated] : {std::pair{1u, 1u}, std::pair{0x100u, 0u}, std::pair{0u, 0u}}) {
    PutU32(kRanked, 7);
    EXPECT_EQ(ScriptRoutine(guest::addr::LobbyNative_CreateSession, 161, {argument}), kHeld) << "no result";
    EXPECT_EQ(U32(kRanked), rated) << argument;
    EXPECT_EQ(CallsTo(guest::addr::Lobby_CreateSession).size(), 1u);
  }
}

}  // namespace lobby_natives_test
