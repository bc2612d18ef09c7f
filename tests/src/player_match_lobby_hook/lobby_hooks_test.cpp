/*
 * Checks the lobby hooks that log what the guest does in a lobby and, while the player list is
 * awaited, answer its connection wait from the service. Each hook receives a fake game routine
 * that counts its calls, so the tests can also prove that the game's code still runs. Guest words
 * set up in the fixture feed the one-line lobby description that several log lines share. The
 * repeat filter and the packet counter outlive a test and are reset in SetUp. The last test covers
 * a plain function that turns a session into a transport identity.
 */
#include "src/player_match_lobby_hook/lobby_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "src/player_match_hook/session_bookkeeping.h"
#include "src/player_match_hook/session_records.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"

namespace lobby_hooks_test {
namespace {

namespace lobby = pugil::player_match_lobby;
namespace pm = pugil::player_match;
const lobby::LobbyImage& kImage = lobby::kLobbyBase013;
constexpr uint32_t kPacket = 0x400A0000u;
constexpr uint32_t kPlayer = 0x400A1000u;

// The game's routines under the hooks.
std::string g_print;
int g_game_calls = 0;
uint32_t g_answer = 0;
// The text reaches guest memory only through this routine, so the hook has to call it first and
// read the print buffer afterwards. The extra byte copied is the terminator.
void GamePrint(vela::PPCContext&, uint8_t* base) {
  ++g_game_calls;
  std::memcpy(vela::GuestPtr(base, kImage.print_buffer), g_print.c_str(), g_print.size() + 1);
}
void Game(vela::PPCContext& ctx, uint8_t*) {
  ++g_game_calls;
  ctx.r3.u64 = g_answer;
}
// Raises the player count by one so that the before and after values in the log differ, and
// answers -1 to show that the result is logged as a signed number.
void GameInserts(vela::PPCContext& ctx, uint8_t* base) {
  ++g_game_calls;
  vela::Store32(base, kImage.player_count, vela::Load32(base, kImage.player_count) + 1);
  ctx.r3.u64 = 0xFFFFFFFFu;
}

class LobbyHooksTest : public pugil::testing::PlayerMatchGuestTest {
 protected:
  void SetUp() override {
    PlayerMatchGuestTest::SetUp();
    lobby::ResetNetLog();
    pm::LobbyPacketCounter().store(0);
    g_game_calls = 0;
    g_answer = 0;
    PutU32(kImage.player_count, 1);
    // These words are described as public=1/2 private=0/0: the third word is the number before the
    // public slash, the first the one after it. State 6 below is WAIT_FOR_PLAYER_LIST.
    PutWords(kImage.slot_words, {2, 0, 1, 0});
    PutU32(kImage.state_word, 6);
  }
  void Print(const std::string& text) {
    g_print = text;
    lobby::NetPrintf(ctx(), base(), kImage, &GamePrint);
  }
  std::vector<std::string> NetLines() const {
    std::vector<std::string> lines;
    for (const std::string& text : log_.Texts()) {
      // rfind from position 0 can match only at the start, so this is a prefix test that skips
      // lines merely containing the text.
      if (text.rfind("guest net: ", 0) == 0) lines.push_back(text);
    }
    return lines;
  }
};

TEST_F(LobbyHooksTest, TheLobbyIsDescribedInOneLine) {
  EXPECT_EQ(lobby::DescribeLobby(kImage, base()), "players=1 public=1/2 private=0/0 op=WAIT_FOR_PLAYER_LIST");
  struct Case {
    uint32_t state;
    const char* name;
  };
  // 36 is a named operation and 37 is not, which pins the upper end of the table; 0xFFFFFFFF
  // checks that a huge state does not index past it.
  for (const Case& c : {Case{0, "none"}, Case{2, "CREATE"}, Case{24, "SEARCH"}, Case{36, "MIGRATE_HOST_TO_ME"},
                        Case{37, "unknown"}, Case{0xFFFFFFFFu, "unknown"}}) {
    EXPECT_STREQ(lobby::LobbyOperationName(c.state), c.name) << c.state;
  }
  struct Type {
    uint8_t type;
    const char* name;
  };
  // The same edge for packet types: 14 has a name, while 15 and 200 fall back to "unknown".
  for (const Type& t : {Type{0, "player_ready"}, Type{4, "game"}, Type{8, "player_list"}, Type{12, "arbitration"},
                        Type{14, "player_update"}, Type{15, "unknown"}, Type{200, "unknown"}}) {
    EXPECT_STREQ(lobby::LobbyPacketTypeName(t.type), t.name) << int(t.type);
  }
}

TEST_F(LobbyHooksTest, RepeatedNetworkLinesAreCountedAndTheRateIsLimited) {
  // The first "same" is logged at once and the other four are only counted; the count comes out
  // when a different line arrives. The trailing CR and LF are not part of the logged text.
  for (int i = 0; i < 5; ++i) Print("same\r\n");
  Print("other");
  Print("\r\n\n");  // nothing left: neither logged nor remembered
  Print("other");
  EXPECT_EQ(NetLines(), (std::vector<std::string>{"guest net: same",
                                                  "guest net: (previous line repeated 4 more times)",
                                                  "guest net: other"}));
  // Five, one, one and one prints: the game's routine runs even for lines that are filtered out.
  EXPECT_EQ(g_game_calls, 8);

  // 45 distinct lines within one second, then one after the window.
  lobby::NetLog log;
  std::vector<std::string> lines;
  const auto emit = [&](const std::string& line) { lines.push_back(line); };
  // The lines fall between 100.00 and 100.44, inside one window, so 40 pass and 5 are dropped.
  // "late" at 101.5 opens a new window and is preceded by the note about the 5, which makes 40 + 2
  // = 42.
  for (int i = 0; i < 45; ++i) log.Print("line " + std::to_string(i), 100.0 + i * 0.01, emit);
  EXPECT_EQ(lines.size(), 40u);
  log.Print("late", 101.5, emit);
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[40], "guest net: (5 lines dropped by the rate limit)");
  EXPECT_EQ(lines[41], "guest net: late");

  // With online play off the new line is not logged, and neither is the pending repeat of "other",
  // so the count stays at 3.
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", "false"));
  Print("offline");
  EXPECT_EQ(NetLines().size(), 3u);
}

TEST_F(LobbyHooksTest, TheFirstSixteenLobbyPacketsOfASessionAreLogged) {
  PutBytes(kPacket, {0x04, 0xAB, 0x10});
  // The hook takes the connection from r4, the packet address from r5 and its size from r6. The
  // first packet byte is the type, here 4 for "game".
  ctx().r4.u64 = 1;
  ctx().r5.u64 = kPacket;
  ctx().r6.u64 = 3;
  lobby::LobbyPacket(ctx(), base(), kImage, &Game);
  EXPECT_EQ(log_.Count("player_match lobby packet n=1 conn=1 type=game(4) size=3 head=04AB10 before players=1 "
                       "public=1/2 private=0/0 op=WAIT_FOR_PLAYER_LIST"),
            1);
  EXPECT_EQ(log_.Count("player_match lobby packet n=1 after players=1"), 1);
  PutU8(kPacket, 200);
  ctx().r6.u64 = 40;
  // Packet 1 was logged above, so of these 20 only numbers 2 to 16 are, which gives 15 lines. Only
  // the first byte was replaced, hence the head C8AB10; the head stops well before the 40 bytes of
  // the packet, and the trailing space in the pattern pins where.
  for (int i = 0; i < 20; ++i) lobby::LobbyPacket(ctx(), base(), kImage, &Game);
  EXPECT_EQ(log_.Count("type=unknown(200) size=40 head=C8AB1000000000000000000000000000 "), 15);
  EXPECT_EQ(log_.Count("player_match lobby packet n=17"), 0);
  EXPECT_EQ(g_game_calls, 21) << "the game's handler runs for every packet";
  ctx().r6.u64 = 0;
  pm::LobbyPacketCounter().store(0);
  lobby::LobbyPacket(ctx(), base(), kImage, &Game);
  EXPECT_EQ(pm::LobbyPacketCounter().load(), 0u) << "an empty packet is not counted";
}

TEST_F(LobbyHooksTest, LeaveRequestsAndInsertsAreLogged) {
  struct Case {
    uint32_t call;
    const char* reason;
  };
  for (const Case& c : {Case{0x824284ACu, "remote_xnaddr_not_mapped"}, Case{0x82428F5Cu,
                                                                            "player_set_count_mismatch_or_empty_lobby"},
                        Case{0x82420000u, "other"}}) {
    ctx().r3.u64 = uint32_t(-5);
    // On a PowerPC call the link register holds the address of the next instruction, 4 bytes on.
    // The hook has to subtract 4 again to match its table of call sites: 0x824284B0 becomes
    // 0x824284AC.
    ctx().lr = c.call + 4;
    lobby::LobbyFatalError(ctx(), base(), kImage, &Game);
    EXPECT_EQ(log_.Count(fmt::format("player_match leave requested reason={} error=-5 caller={:08X} guest=base013",
                                     c.reason, c.call)),
              1);
  }
  EXPECT_EQ(log_.Count("player_match leave state players=1 public=1/2"), 3);

  // In the player record the XUID lies at offset 8 and the private flag at offset 54; r4 passes
  // the record and r5 the slot.
  PutU64(kPlayer + 8, 0x0009AABBCCDDEEFFull);
  PutU8(kPlayer + 54, 1);
  ctx().r4.u64 = kPlayer;
  ctx().r5.u64 = 1;
  lobby::PlayerInsert(ctx(), base(), kImage, &GameInserts);
  EXPECT_EQ(log_.Count("player_match remote insert begin slot=1 xuid=0009AABBCCDDEEFF private=1 players=1"), 1);
  EXPECT_EQ(log_.Count("player_match remote insert result=-1 slot=1"), 1);
  EXPECT_EQ(log_.Count("player_match GameLobby players before=1 after=2 guest=base013"), 1);
  // With a null record there is nothing to describe, so the "begin" line is left out, but the
  // game's routine still runs and its count change from 2 to 3 is logged.
  ctx().r4.u64 = 0;
  lobby::PlayerInsert(ctx(), base(), kImage, &GameInserts);
  EXPECT_EQ(log_.Count("player_match remote insert begin"), 1);
  EXPECT_EQ(log_.Count("player_match GameLobby players before=2 after=3"), 1);
}

TEST_F(LobbyHooksTest, TheConnectionWaitIsAnsweredFromTheServiceWhileThePlayerListIsAwaited) {
  struct Case {
    const char* label;
    uint32_t state;
    bool online;
    int32_t verdict;
    uint32_t game_answer;
    uint32_t answer;
  };
  // In state 6 with online play on, verdict 2 answers 1 and verdict 1 answers 0, whatever the game
  // said. Verdict 0 falls back to the low byte of the game's answer, so 0x101 gives 1 and 0x100
  // gives 0. In another state or with online play off, the game's whole word passes through
  // unchanged.
  const Case cases[] = {
      {"over", 6, true, 2, 0, 1},
      {"keep waiting", 6, true, 1, 1, 0},
      {"no verdict, game connected", 6, true, 0, 0x101, 1},
      {"no verdict, low byte clear", 6, true, 0, 0x100, 0},
      {"another operation", 5, true, 2, 0x100, 0x100},
      {"online play off", 6, false, 2, 7, 7},
  };
  for (const Case& c : cases) {
    PutU32(kImage.state_word, c.state);
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", c.online ? "true" : "false"));
    service_.guest_wait = c.verdict;
    g_answer = c.game_answer;
    lobby::LobbyWaitConnectedHook(ctx(), base(), kImage, &Game);
    EXPECT_EQ(ctx().r3.u32, c.answer) << c.label;
  }
  EXPECT_EQ(g_game_calls, 6);

  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", "true"));
  // The result byte is passed on to the service as a bool; with online play off nothing is passed
  // on. The game's routine runs all three times, taking the total from 6 to 9.
  PutU8(kImage.wait_result, 1);
  lobby::LobbyWaitResultHook(ctx(), base(), kImage, &Game);
  PutU8(kImage.wait_result, 0);
  lobby::LobbyWaitResultHook(ctx(), base(), kImage, &Game);
  EXPECT_EQ(service_.guest_waits_completed, (std::vector<bool>{true, false}));
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", "false"));
  lobby::LobbyWaitResultHook(ctx(), base(), kImage, &Game);
  EXPECT_EQ(service_.guest_waits_completed.size(), 2u);
  EXPECT_EQ(g_game_calls, 9);
}

TEST(LobbyTransportIdentityTest, OnlyASessionWithAPeerHasAnIdentity) {
  using pugil::online::LobbySessionIdentity;
  EXPECT_FALSE(lobby::LobbyTransportIdentity(std::nullopt).valid);
  // Either part missing is enough to make the identity invalid.
  EXPECT_FALSE(lobby::LobbyTransportIdentity(LobbySessionIdentity{"", "peer", true}).valid);
  EXPECT_FALSE(lobby::LobbyTransportIdentity(LobbySessionIdentity{"m", "", true}).valid);
  const auto identity = lobby::LobbyTransportIdentity(LobbySessionIdentity{"match-7", "peer-account", true});
  ASSERT_TRUE(identity.valid);
  EXPECT_EQ(identity.xuid, pm::VirtualXuid("peer-account"));
  // The address is derived from the XUID, so both sides can compute it from the account name
  // alone.
  EXPECT_EQ(identity.address, pm::VirtualHostAddress(identity.xuid));
  EXPECT_TRUE(pm::IsVirtualGuestAddress(identity.address));
  EXPECT_EQ(identity.session_key, pugil::player_match_net::LobbySessionKey("match-7"));
  EXPECT_TRUE(identity.host);
  // A session id whose FNV-1a hash is 0 gets key 1.
  EXPECT_EQ(lobby::LobbyTransportIdentity(LobbySessionIdentity{"pchsj9ga", "peer", false}).session_key, 1u);
}

}  // namespace
}  // namespace lobby_hooks_test
