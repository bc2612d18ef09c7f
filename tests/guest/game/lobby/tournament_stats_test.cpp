// The tournament champion's statistics: who writes them, the view of the rule set, and the 32 properties.
#include "guest/console/kernel/routines.h"
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace tournament_stats_test {

using namespace game_lobby_test;

// Runs the champion statistics routines against stubbed lobby, session and clock calls and checks
// what they send. The stubs read champion_, refuse_, forward40_ and fields_ when they are called,
// so a test sets these before Run. Each queued record is decoded into properties_ in queue order,
// and the checks go by position in that list. The list is not emptied between runs, so a test that
// runs the writer again must count what earlier runs queued.
constexpr uint32_t kPositions = 0x83C23570u, kNames = 0x406C0000u;

class TournamentStatsTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // Only index 0 names a player, so champion_ left at 0 stands for a tournament without a
    // champion.
    Stub(addr::LobbyPlayerRef_GetName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0 ? champion_ : 0; });
    Stub(addr::Lobby_BeginPlayerStatsWrite, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_; });
    Stub(addr::KeQuerySystemTime, [](vela::PPCContext& c, uint8_t* b) { vela::Store64(b, c.r3.u32, 0x1122334455667788ull); });
    Stub(addr::RtlTimeToTimeFields, [this](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 8; ++i) vela::Store16(b, c.r4.u32 + 2 * i, fields_[i]);
    });
    Stub(addr::SessionRef_GetWord12, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4242; });
    Answer(addr::SessionRef_Forward40, forward40_);
    Stub(addr::SessionRef_EntryPlayerId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xA000000000000000ull | c.r4.u32; });
    Stub(addr::LobbyPlayerRef_GetNameChecked, [](vela::PPCContext& c, uint8_t*) {
      // Each answer carries its index, so a swapped byte shows up; index 9 answers -1, of which a
      // one-byte field keeps 0xFF.
      c.r3.s64 = c.r4.u32 == 9 ? -1 : int64_t(c.r4.u32 + 0x10);
    });
    Stub(addr::LobbyPlayerRef_EntryFlag, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 2 ? 1 : 0; });
    Stub(addr::SessionRef_EntryName, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 < 2 ? kNames + 16 * c.r4.u32 : 0;
    });
    StubMemoryCopy(addr::Console_memcpy);
    Stub(addr::Lobby_QueueStatsRecord, [this](vela::PPCContext& c, uint8_t* b) {
      properties_.push_back({vela::Load32(b, c.r3.u32), vela::Load8(b, c.r3.u32 + 8), vela::Load64(b, c.r3.u32 + 16)});
    });
  }
  struct Property {
    uint32_t id;
    uint32_t type;
    uint64_t value;
  };
  uint32_t champion_ = 0, refuse_ = 0, forward40_ = 3;
  // 2009, 3, 7, 14, 5, 9 and 250 pack into 0x0203070E050900FA: the year as 2009 - 2007 = 2, five
  // single bytes and 250 as a 16-bit 0x00FA. The eighth field, 6, does not appear.
  uint16_t fields_[8] = {2009, 3, 7, 14, 5, 9, 250, 6};
  std::vector<Property> properties_;
};

TEST_F(TournamentStatsTest, ChampionsViewByRuleSet) {
  Stub(addr::TournamentStats_Write);
  const uint32_t local = AddPlayer(0, 0, 1, true), remote = AddPlayer(1, 1, 2);
  struct Case { uint32_t champion, rule_set; std::vector<uint32_t> views; };
  for (const Case& c : {Case{local, 0, {6}}, Case{local, 1, {5}}, Case{local, 2, {}}, Case{remote, 0, {}},
                        Case{0, 0, {}}}) {
    champion_ = c.champion;
    PutU32(kRankedMode, c.rule_set);
    Run(addr::TournamentStats_WriteForLocalChampion);
    std::vector<uint32_t> views;
    for (const StubCall& s : CallsTo(addr::TournamentStats_Write)) views.push_back(s.r3());
    EXPECT_EQ(views, c.views) << c.champion << " " << c.rule_set;
    if (c.champion == 0) EXPECT_TRUE(CallsTo(addr::LobbyPlayer_IsLocal).empty());
  }
}

TEST_F(TournamentStatsTest, ThePropertiesOfTheTournament) {
  champion_ = AddPlayer(0, 0, 1);
  for (uint32_t p = 0; p < 16; ++p) {
    // Positions are 6 bytes apart; the 0xFF at position 4 must come through as it stands, in byte
    // 4 counted from the low end.
    PutU8(kPositions + 6 * p, uint8_t(p == 4 ? 0xFF : p));
    PutU8(kPositions + 6 * p + 4, uint8_t(0x80 + p));
  }
  PutString(kNames, "ABCDEFGHIJKLMNOP");
  PutBytes(kNames + 16, {'x', 'y', 0, 0x55, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Run(addr::TournamentStats_Write, {6});
  // One date, one session word, eight ids, two properties each for keys, positions and flags, and
  // two for each of eight names: 1 + 1 + 8 + 6 + 16 = 32. The assert stops the test before the
  // indexing below could run past the list.
  ASSERT_EQ(properties_.size(), 32u);
  EXPECT_EQ(CallsTo(addr::Lobby_BeginPlayerStatsWrite)[0].r3(), champion_);
  EXPECT_EQ(CallsTo(addr::Lobby_BeginPlayerStatsWrite)[0].r4(), 6u);
  EXPECT_EQ(properties_[0].id, 0x2000000Cu);
  EXPECT_EQ(properties_[0].type, 2u);
  EXPECT_EQ(properties_[0].value, 0x0203070E050900FAull);
  EXPECT_EQ(properties_[1].id, 0x10000042u);
  EXPECT_EQ(properties_[1].type, 1u);
  EXPECT_EQ(properties_[1].value >> 32, 0x4242u);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(properties_[2 + i].id, 0x20000022u + i);
    // forward40_ is 3, so entries 0 to 2 carry ids and the other five are sent as zero.
    EXPECT_EQ(properties_[2 + i].value, i < 3 ? 0xA000000000000000ull | i : 0) << i;
  }
  EXPECT_EQ(CallsTo(addr::SessionRef_Forward40).size(), 8u) << "asked again for each entry";
  EXPECT_EQ(properties_[10].id, 0x20000043u);
  EXPECT_EQ(properties_[10].value, 0x1716151413121110ull);
  EXPECT_EQ(properties_[11].value, 0x1F1E1D1C1B1AFF18ull) << "key 9 is -1";
  EXPECT_EQ(properties_[12].id, 0x20000090u);
  EXPECT_EQ(properties_[12].value, 0x070605FF03020100ull);
  EXPECT_EQ(properties_[13].value, 0xFF0E0D0C0B0A0908ull) << "position 15 does not exist";
  EXPECT_EQ(properties_[14].id, 0x20000092u);
  EXPECT_EQ(properties_[14].value, 0x8786858483FF8180ull) << "position 2's flag";
  EXPECT_EQ(properties_[15].value, 0x008E8D8C8B8A8988ull);
  EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_EntryFlag).size(), 15u);
  EXPECT_EQ(properties_[16].id, 0x20000094u);
  EXPECT_EQ(properties_[16].value, 0x4142434445464748ull);
  EXPECT_EQ(properties_[17].id, 0x20000095u);
  EXPECT_EQ(properties_[17].value, 0x494A4B4C4D4E4F50ull);
  EXPECT_EQ(properties_[18].value, 0x7879005501020304ull) << "a short name's bytes as they stand";
  EXPECT_EQ(properties_[19].value, 0x05060708090A0B0Cull);
  // Entries 2 to 7 have no name, yet their twelve properties are still sent, as zeros.
  for (uint32_t i = 20; i < 32; ++i) EXPECT_EQ(properties_[i].value, 0u) << i;
  EXPECT_EQ(properties_[31].id, 0x200000A3u);
  EXPECT_EQ(Calls().back().target, addr::Lobby_WriteSessionStats);
}

TEST_F(TournamentStatsTest, NothingWrittenWithoutAChampionOrAnOpenWrite) {
  Run(addr::TournamentStats_Write, {5});
  EXPECT_TRUE(CallsTo(addr::KeQuerySystemTime).empty());
  EXPECT_TRUE(properties_.empty());
  champion_ = AddPlayer(0, 0, 1);
  refuse_ = 8;
  Run(addr::TournamentStats_Write, {5});
  EXPECT_TRUE(properties_.empty());
  EXPECT_TRUE(CallsTo(addr::Lobby_WriteSessionStats).empty());
  refuse_ = 0;
  fields_[0] = 2003;
  Run(addr::TournamentStats_Write, {5});
  // 2003 - 2007 is -4, which would put 0xFC in the top byte; the year is held at 0 instead. The
  // two runs before queued nothing, so index 0 is this run's date.
  EXPECT_EQ(properties_[0].value >> 56, 0u) << "a year before 2007";
}

}  // namespace tournament_stats_test
