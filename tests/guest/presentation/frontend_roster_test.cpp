// The character-select roster: the grid and placeholder cells with the hidden boss's dimming, both portraits,
// the side panels with their user-interface elements, the badges, the hidden boss's picture and cell, and the
// online hiding of the side that is not the local player's.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/presentation/frontend/online_boss.h"
#include "tests/guest/presentation/frontend_fixture.h"

namespace {

namespace addr = frontend_test::addr;
using frontend_test::Quad;
using pugil::testing::DescribeChanges;

// The hidden boss is fighter 16, the last of seventeen, and mode 3 is online play. The side ids
// are words, while the mode, switch, gate, select, panel and badge values are single bytes, so
// each must be written with the matching PutU8 or PutU32.
constexpr uint32_t kMode = 0x83CA294Fu, kSideId[2] = {0x83A21374u, 0x83A21378u};
// The tables sit side by side in memory: the cell placeholder is the word just before kArtTable,
// and the portrait placeholder is the word just after its seventeen entries (0x83BE59A0 + 68 =
// 0x83BE59E4). An index one off at either end would therefore pick up a placeholder, not a
// fighter.
constexpr uint32_t kIcons = 0x83BE59E8u, kCellPlaceholder = 0x83BE599Cu, kPortraitPlaceholder = 0x83BE59E4u;
constexpr uint32_t kArtTable = 0x83BE59A0u, kColourTable = 0x83BE3608u, kOverlay = 0x83BE32D4u;
// Each table holds four rows of seventeen words, one row per game mode. Four rows of 68 bytes are
// 0x110, exactly the distance from kCellX to kCellY, so an x read for mode 4 lands in the first
// row of y values.
constexpr uint32_t kCellX = 0x83A21380u, kCellY = 0x83A21490u, kKeepLit = 0x83A2D048u;
constexpr uint32_t kSide1Switch = 0x83C1A2E1u, kGate = 0x83A3876Eu, kLocalSide = 0x847D3A18u;
// Three panel arts, two badge arts and two badge icons follow one another without a gap, so an
// icon index of 2 points past the last of them.
constexpr uint32_t kPanelArt = 0x83BE58E4u, kBadgeArt = 0x83BE58F0u, kBadgeIcons = 0x83BE58F8u;
// The two panel values are 0x83 bytes apart, unlike the other pairs of flags, which are
// neighbours; that is why each side's address is spelled out.
constexpr uint32_t kPanelValue[2] = {0x83CD5219u, 0x83CD529Cu}, kSelect[2] = {0x83CA6C9Cu, 0x83CA6C9Du};
constexpr uint32_t kBossKeepLit = 0x83C133D6u, kPanelShown[2] = {0x83C133D8u, 0x83C133D9u};
constexpr uint32_t kPanelDimmed[2] = {0x83C133DCu, 0x83C133DDu}, kBadgeShown[2] = {0x83C133E0u, 0x83C133E1u};
constexpr uint32_t kBadgeIcon[2] = {0x83C133E4u, 0x83C133E5u}, kBadgeRow[2] = {0x83C133E8u, 0x83C133E9u};
constexpr uint32_t kPlayer[2] = {frontend_test::kWorkRam + 0x700u, frontend_test::kWorkRam + 0xB00u};
// Made-up addresses that the stubs hand out. Nothing is stored at them; the tests only compare
// them.
constexpr uint32_t kRoot = 0x42000000u, kStack = 0x42001000u, kElements = 0x42002000u;
// Element names, side 0 then side 1: panel, gauge, low mark, full mark.
constexpr uint32_t kNames[2][4] = {{0x82000CC8u, 0x82000CB0u, 0x82000C90u, 0x82000C78u},
                                   {0x82000CBCu, 0x82000CA4u, 0x82000C64u, 0x82000C48u}};
constexpr uint32_t kWhite = 0xFFFFFFFFu, kDim = 0xFF444444u;

// Gives each layout float a value that betrays its address: the float at 0x82000CE0 holds 0x0CE0,
// or 3296.0. An expected place can then be written as the address it must be read from.
float Named(uint32_t address) { return float(address & 0xFFFFu); }
// Role counts in the order of kNames. Side 0 takes 0x42002000 to 0x42002300 and side 1 starts at
// 0x42002400, so one comparison with Element(1, 0) tells the sides apart.
uint32_t Element(int side, int role) { return kElements + 0x100u * uint32_t(4 * side + role); }

// The query is installed as the address of a plain function, which can capture nothing, so its
// answer is kept in a variable at file level.
bool g_online_boss = false;
bool OnlineBoss() { return g_online_boss; }

// Fills guest memory so that every table entry can be told from its neighbours, and replaces the
// network, user-interface and boss picture calls with stubs. Each test changes a few inputs, makes
// one draw call and then reads the quads, the recorded calls and the request flags that are left.
class FrontendRosterTest : public frontend_test::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // This fill has to come before the gauge constants below: they lie inside the same range and
    // would be overwritten by it.
    for (uint32_t a = 0x82000AA0u; a <= 0x82000D20u; a += 4) PutFloat(a, Named(a));
    // The values name their own row and column: mode 2, cell 5 is at x 2050 and y 7005. They are
    // stored as integers, though the quads report them as floating point.
    for (uint32_t mode = 0; mode < 4; ++mode) {
      for (uint32_t i = 0; i < 17; ++i) {
        PutU32(kCellX + 68 * mode + 4 * i, 1000 * mode + 10 * i);
        PutU32(kCellY + 68 * mode + 4 * i, 5000 + 1000 * mode + i);
      }
    }
    // Icons, portraits and colour records each get their own palette word, so a quad's palette
    // shows whether a colour was lent and which one: fighter 5 in colour 6 gives 0xC0506, while
    // the portrait's own palette is 0xA005.
    for (uint32_t f = 0; f < 17; ++f) {
      icon_[f] = Art(16, 16, 0x1100u + f);
      art_[f] = Art(64, 64, 0xA000u + f);
      PutU32(kIcons + 4 * f, icon_[f]);
      PutU32(kArtTable + 4 * f, art_[f]);
      for (uint32_t c = 0; c < 10; ++c) PutU32(kColourTable + 40 * f + 4 * c, Art(1, 1, Palette(f, c)));
    }
    overlay_ = Art(8, 8, 0xE0E0u);
    PutU32(kOverlay, overlay_);
    cell_placeholder_ = Art();
    PutU32(kCellPlaceholder, cell_placeholder_);
    portrait_placeholder_ = Art(64, 64, 0x9999u);
    PutU32(kPortraitPlaceholder, portrait_placeholder_);
    for (uint32_t i = 0; i < 3; ++i) PutU32(kPanelArt + 4 * i, panel_[i] = Art());
    for (uint32_t i = 0; i < 2; ++i) PutU32(kBadgeArt + 4 * i, badge_[i] = Art());
    for (uint32_t i = 0; i < 2; ++i) PutU32(kBadgeIcons + 4 * i, badge_icon_[i] = Art());
    PutU32(kSideId[0], 3);
    PutU32(kSideId[1], 5);
    PutFloat(0x82000C28u, 4.0f);    // gauge divisor
    PutDouble(0x82000C20u, 0.0);    // empty gauge
    PutDouble(0x82000C18u, 1.0);    // full gauge

    // The stub draws no quad, so the boss's picture shows up only among the recorded calls and
    // never in quads_.
    Stub(addr::FighterPicture_DrawAtTop);
    // Each question uses up one answer until a single one is left, which then repeats for good. A
    // list of one is a steady state, {1, 1, 0} is a match that ends after two questions, and an
    // empty list means no match.
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = running_.empty() ? 0 : running_.front();
      if (running_.size() > 1) running_.erase(running_.begin());
    });
    // The next four stubs form the lookup chain from root to screen stack to hashed name to
    // element. A zero from any link stands for something that is not on the screens.
    Stub(addr::GetGameGlobal847FAF4C, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = root_; });
    Stub(addr::UIObject_GetField136, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = stack_; });
    // The hash is a simple XOR of the name's address, enough to prove that the child is looked up
    // by the hashed name and not by the address itself.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0x5A5A5A5Au; });
    Stub(addr::UIObject_FindChild, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = elements_.find(c.r4.u32);
      c.r3.u64 = it == elements_.end() ? 0 : it->second;
    });
    // These three do nothing but leave a record, which lets the tests compare both the arguments
    // and the order of the calls.
    Stub(addr::MakeColorVec4);
    Stub(addr::SetFlagBits112);
    Stub(addr::UIObject_SetRangeValue);
    ResetElements();
  }
  // Every element of both panels on the screens.
  void ResetElements() {
    // Puts back entries that a test case has erased. The keys are hashed the same way as in the
    // HashName stub; if the two constants differed, no element would be found.
    for (int side = 0; side < 2; ++side) {
      for (int role = 0; role < 4; ++role) elements_[kNames[side][role] ^ 0x5A5A5A5Au] = Element(side, role);
    }
  }
  void TearDown() override {
    // The query outlives a single test, so it is taken out here; otherwise later tests that rely
    // on nobody answering would see this one's answer.
    guest::presentation_frontend::SetOnlineBossQuery(nullptr);
    FrontendTest::TearDown();
  }
  static uint32_t Palette(uint32_t fighter, uint32_t colour) { return 0xC0000u + 0x100u * fighter + colour; }
  // A quad's texture address lies four bytes into its art record, hence the + 4. The result keeps
  // the draw order, so with both sides drawn, index 0 is side 0 and index 1 is side 1.
  std::vector<Quad> QuadsOf(uint32_t art) const {
    std::vector<Quad> out;
    for (const auto& q : quads_) {
      if (q.texture == art + 4) out.push_back(q);
    }
    return out;
  }
  // The element calls, as (target, element, colour or bits).
  std::vector<std::vector<uint32_t>> ElementCalls() const {
    std::vector<std::vector<uint32_t>> out;
    for (const auto& c : Calls()) {
      if (c.target == addr::MakeColorVec4 || c.target == addr::SetFlagBits112 ||
          c.target == addr::UIObject_SetRangeValue) {
        // The gauge's level is a floating-point argument and does not appear in this triple; tests
        // read it from f[0]. For that call the third value is the integer argument in r5.
        out.push_back({c.target, c.r3(), c.target == addr::UIObject_SetRangeValue ? c.r5() : c.r4()});
      }
    }
    return out;
  }

  std::vector<uint32_t> running_;
  uint32_t root_ = kRoot, stack_ = kStack;
  std::map<uint32_t, uint32_t> elements_;
  uint32_t icon_[17] = {}, art_[17] = {}, overlay_ = 0, cell_placeholder_ = 0, portrait_placeholder_ = 0;
  uint32_t panel_[3] = {}, badge_[2] = {}, badge_icon_[2] = {};
};

// The grid comes first and covers fighters 0 to 15 in order; the hidden boss has no place in it.
// Mode 0 leaves out the two placeholder cells, which the other modes draw.
TEST_F(FrontendRosterTest, TheGridTakesItsPlacesFromTheGameModesRow) {
  for (const uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    PutU8(kMode, mode);
    Call(addr::RosterCells_Draw);
    ASSERT_GE(quads_.size(), 16u);
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(quads_[i].texture, icon_[i] + 4);
      EXPECT_EQ(quads_[i].x, double(1000 * mode + 10 * i));
      EXPECT_EQ(quads_[i].y, double(5000 + 1000 * mode + i));
      EXPECT_EQ(quads_[i].w, Named(0x82000CE0u));
      EXPECT_EQ(quads_[i].h, Named(0x82000CE0u));
      EXPECT_EQ(quads_[i].colour, kWhite) << "the hidden boss is there outside online play";
      EXPECT_EQ(quads_[i].mirror, 0u);
    }
    EXPECT_EQ(QuadsOf(cell_placeholder_).size(), mode == 0 ? 0u : 2u);
  }
  // A game mode past the four rows takes its places from the data after them, as the game does: the grid is
  // drawn all the same.
  PutU8(kMode, 4);
  // Only the presence of the first icon is checked, because its place comes from whatever lies
  // past the rows.
  Call(addr::RosterCells_Draw);
  EXPECT_EQ(QuadsOf(icon_[0]).size(), 1u);
}

// A cell is white when the boss is granted or its own byte at kKeepLit is set, and dimmed
// otherwise. A missing query counts as a refusal. The placeholder cells follow the grant alone, so
// they stay dim even while cells 2 and 9 are lit.
TEST_F(FrontendRosterTest, OnlineTheCellsAreDimmedUnlessTheBossIsGrantedOrTheyStayLit) {
  PutU8(kMode, 3);
  PutU8(kKeepLit + 2, 1);
  PutU8(kKeepLit + 9, 1);
  const struct {
    const char* what;
    bool query, granted;
  } cases[] = {{"no one answers", false, false}, {"not granted", true, false}, {"granted", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    guest::presentation_frontend::SetOnlineBossQuery(c.query ? &OnlineBoss : nullptr);
    g_online_boss = c.granted;
    Call(addr::RosterCells_Draw);
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(quads_[i].colour, c.granted || i == 2 || i == 9 ? kWhite : kDim) << i;
    }
    const auto placeholders = QuadsOf(cell_placeholder_);
    ASSERT_EQ(placeholders.size(), 2u);
    for (const auto& q : placeholders) {
      EXPECT_EQ(q.colour, c.granted ? kWhite : kDim);
      EXPECT_EQ(q.y, Named(0x82000CDCu));
    }
    EXPECT_EQ(placeholders[0].x, Named(0x82000AD0u));
    EXPECT_EQ(placeholders[1].x, Named(0x82000CD8u));
  }
}

// Only mode 0 uses the lower-table y at 0x82000CD4; modes 1 and 2 share another. In mode 2 with
// the switch off, side 1's chosen colour 6 is ignored and colour 8 is lent, giving 0xC0508 and not
// 0xC0506. Side 0 keeps its own colour in every case.
TEST_F(FrontendRosterTest, BothPortraitsAreDrawnInTheirColoursUnderTheOverlay) {
  const struct {
    const char* what;
    uint8_t mode, side1_switch;
    float y;
    uint32_t palette1;
  } cases[] = {
      {"mode 0", 0, 0, Named(0x82000CD4u), Palette(5, 6)},
      {"mode 1", 1, 0, Named(0x82000AA0u), Palette(5, 6)},
      {"mode 2 with the switch off takes colour 8", 2, 0, Named(0x82000AA0u), Palette(5, 8)},
      {"mode 2 with the switch on", 2, 1, Named(0x82000AA0u), Palette(5, 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(kMode, c.mode);
    PutU8(kSide1Switch, c.side1_switch);
    PutU8(kPlayer[0] + 0x3B1, 2);
    PutU8(kPlayer[1] + 0x3B1, 6);
    Call(addr::RosterCells_Draw);
    const auto a0 = QuadsOf(art_[3]), a1 = QuadsOf(art_[5]), overlays = QuadsOf(overlay_);
    ASSERT_EQ(a0.size(), 1u);
    ASSERT_EQ(a1.size(), 1u);
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(a0[0].palette, Palette(3, 2));
    EXPECT_EQ(a0[0].mirror, 1u);
    EXPECT_EQ(a0[0].x, Named(0x82000AA0u));
    EXPECT_EQ(a0[0].y, c.y);
    EXPECT_EQ(a0[0].w, Named(0x82000AD0u));
    EXPECT_EQ(overlays[0].mirror, 1u);
    EXPECT_EQ(overlays[0].y, c.y);
    EXPECT_EQ(a1[0].palette, c.palette1);
    EXPECT_EQ(a1[0].mirror, 0u);
    EXPECT_EQ(a1[0].x, Named(0x82000BF8u));
    EXPECT_EQ(a1[0].y, c.y);
    EXPECT_EQ(overlays[1].x, Named(0x82000BF8u));
    // The lent palette must be gone from the art record after the draw, since the record is shared
    // by everything that draws this fighter.
    EXPECT_EQ(U32(art_[3] + 84), 0xA003u);
    EXPECT_EQ(U32(art_[5] + 84), 0xA005u);
  }
}

// Hiding needs three things at once: the gate open, a match running and a local side other than
// the one being drawn. The two sides are not mirror images: a hidden side 0 loses its overlay, a
// hidden side 1 keeps it.
TEST_F(FrontendRosterTest, OnlineTheSideThatIsNotTheLocalPlayersIsHidden) {
  PutU8(kGate, 1);
  PutU8(kBadgeShown[0], 1);
  PutU8(kBadgeShown[1], 1);
  running_ = {1};
  // The local player on side 1: side 0 shows the placeholder in its corner, with no overlay, and no badge.
  PutU32(kLocalSide, 1);
  Call(addr::RosterCells_Draw);
  auto placeholders = QuadsOf(portrait_placeholder_);
  ASSERT_EQ(placeholders.size(), 1u);
  EXPECT_EQ(placeholders[0].x, Named(0x82000AA0u));
  EXPECT_EQ(placeholders[0].y, Named(0x82000AA0u));
  EXPECT_EQ(placeholders[0].mirror, 0u);
  EXPECT_TRUE(QuadsOf(art_[3]).empty());
  EXPECT_EQ(QuadsOf(overlay_).size(), 1u) << "only side 1's overlay";
  EXPECT_EQ(QuadsOf(art_[5]).size(), 1u);
  EXPECT_EQ(U8(kBadgeShown[0]), 1u) << "side 0's badge is not drawn";
  EXPECT_EQ(U8(kBadgeShown[1]), 0u);
  // The local player on side 0: side 1 shows the placeholder in its own place, under the overlay.
  PutU32(kLocalSide, 0);
  // Drawing a badge clears its flag, so both are raised again before the next call. A flag still
  // at 1 afterwards shows that its badge was held back.
  PutU8(kBadgeShown[0], 1);
  PutU8(kBadgeShown[1], 1);
  Call(addr::RosterCells_Draw);
  placeholders = QuadsOf(portrait_placeholder_);
  ASSERT_EQ(placeholders.size(), 1u);
  EXPECT_EQ(placeholders[0].x, Named(0x82000BF8u));
  EXPECT_EQ(placeholders[0].palette, 0x9999u) << "no palette is lent to the placeholder";
  EXPECT_EQ(QuadsOf(overlay_).size(), 2u);
  EXPECT_EQ(U8(kBadgeShown[0]), 0u);
  EXPECT_EQ(U8(kBadgeShown[1]), 1u);
  // Without placeholder art the hidden side's real portrait is drawn.
  PutU32(kPortraitPlaceholder, 0);
  Call(addr::RosterCells_Draw);
  EXPECT_EQ(QuadsOf(art_[5]).size(), 1u);
  // No match running, or the gate closed: nothing is hidden.
  PutU32(kPortraitPlaceholder, portrait_placeholder_);
  // The local side is still 0 here, so side 1 would be hidden if either condition alone were
  // enough.
  for (const auto& [gate, running] : {std::pair<uint8_t, uint32_t>{1, 0}, {0, 1}}) {
    PutU8(kGate, gate);
    running_ = {running};
    PutU8(kBadgeShown[0], 1);
    PutU8(kBadgeShown[1], 1);
    Call(addr::RosterCells_Draw);
    EXPECT_TRUE(QuadsOf(portrait_placeholder_).empty());
    EXPECT_EQ(U8(kBadgeShown[0]) + U8(kBadgeShown[1]), 0) << "both badges drawn";
  }
}

// The badge asks the network layer afresh: a match that ends between the portraits and the badge shows it.
TEST_F(FrontendRosterTest, TheBadgesAskWhetherTheMatchRunsAgain) {
  PutU8(kGate, 1);
  PutU32(kLocalSide, 1);
  PutU8(kBadgeShown[0], 1);
  running_ = {1, 1, 0};  // side 0's flag, side 1's flag, then side 0's badge
  Call(addr::RosterCells_Draw);
  // Side 0's portrait was settled by the first answer, 1, and so stays hidden, while its badge got
  // the third answer, 0, and is drawn in the same call.
  EXPECT_EQ(QuadsOf(portrait_placeholder_).size(), 1u);
  EXPECT_EQ(QuadsOf(badge_[0]).size(), 1u);
  EXPECT_EQ(U8(kBadgeShown[0]), 0u);
}

// A badge is two fixed pieces plus an icon chosen by kBadgeIcon and moved down by kBadgeRow. A
// badge held back for the hidden boss keeps its request, so it appears on a later call once the
// side has another fighter.
TEST_F(FrontendRosterTest, ABadgeShowsItsIconAtItsRowOnceAndNotForTheHiddenBoss) {
  PutU8(kBadgeShown[0], 1);
  PutU8(kBadgeShown[1], 1);
  PutU8(kBadgeIcon[0], 1);
  PutU8(kBadgeRow[0], 3);
  PutU8(kBadgeIcon[1], 2);  // past the two icons: the icon is left out
  PutU32(kSideId[1], 16);
  const auto before = Snapshot();
  Call(addr::RosterCells_Draw);
  const auto fixed0 = QuadsOf(badge_[0]), fixed1 = QuadsOf(badge_[1]), icon = QuadsOf(badge_icon_[1]);
  ASSERT_EQ(fixed0.size(), 1u) << "side 1 picked the hidden boss: no badge";
  ASSERT_EQ(fixed1.size(), 1u);
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(fixed0[0].x, Named(0x82000C0Cu));
  EXPECT_EQ(fixed0[0].y, Named(0x82000C10u));
  EXPECT_EQ(fixed0[0].w, Named(0x82000CDCu));
  EXPECT_EQ(fixed0[0].h, Named(0x82000C14u));
  EXPECT_EQ(fixed1[0].y, Named(0x82000C08u));
  EXPECT_EQ(icon[0].x, Named(0x82000BFCu));
  // Rows are 24 apart, starting at 145, so row 3 puts the icon at 217.
  EXPECT_EQ(icon[0].y, 3.0 * 24 + 145);
  EXPECT_EQ(icon[0].w, Named(0x82000C00u));
  EXPECT_EQ(icon[0].h, Named(0x82000C04u));
  EXPECT_EQ(U8(kBadgeShown[0]), 0u);
  EXPECT_EQ(U8(kBadgeShown[1]), 1u);
  // Apart from side 0's cleared request, the only word allowed to change is the one used while a
  // portrait's palette is lent.
  const auto changes = ChangesBeyond(before, {{kBadgeShown[0], 1}, {0x83BE2F84u, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // Side 1 with another fighter shows its badge, without the icon past the table.
  PutU32(kSideId[1], 4);
  // Side 1's request is left over from the first call and side 0's is already used up, which is
  // why exactly one badge is drawn now.
  Call(addr::RosterCells_Draw);
  EXPECT_EQ(QuadsOf(badge_[0]).size(), 1u);
  EXPECT_EQ(QuadsOf(badge_[0])[0].x, Named(0x82000BE8u));
  EXPECT_TRUE(QuadsOf(badge_icon_[0]).empty());
  EXPECT_TRUE(QuadsOf(badge_icon_[1]).empty());
  EXPECT_EQ(U8(kBadgeShown[1]), 0u);
}

// The gauge shows the value divided by 4: 0 gives 0.0, 2 gives 0.5 and 4 gives 1.0. At 0.5 only
// the low mark is lit, at 1.0 both are, and an unlit mark gets colour 0. A dimmed panel still sets
// its gauge but makes no call for the marks.
TEST_F(FrontendRosterTest, ARequestedPanelDrawsFillsItsGaugeAndLightsItsMarks) {
  const struct {
    const char* what;
    uint8_t value, dimmed;
    uint32_t quad_colour;
    std::vector<std::vector<uint32_t>> calls;  // side 0's element calls
  } cases[] = {
      {"empty", 0, 0, kWhite,
       {{addr::MakeColorVec4, Element(0, 2), 0}, {addr::MakeColorVec4, Element(0, 3), 0},
        {addr::SetFlagBits112, Element(0, 2), 32}, {addr::SetFlagBits112, Element(0, 3), 32},
        {addr::UIObject_SetRangeValue, Element(0, 1), 0}, {addr::MakeColorVec4, Element(0, 0), kWhite},
        {addr::SetFlagBits112, Element(0, 0), 32}}},
      {"half", 2, 0, kWhite,
       {{addr::MakeColorVec4, Element(0, 2), kWhite}, {addr::MakeColorVec4, Element(0, 3), 0},
        {addr::SetFlagBits112, Element(0, 2), 32}, {addr::SetFlagBits112, Element(0, 3), 32},
        {addr::UIObject_SetRangeValue, Element(0, 1), 0}, {addr::MakeColorVec4, Element(0, 0), kWhite},
        {addr::SetFlagBits112, Element(0, 0), 32}}},
      {"full", 4, 0, kWhite,
       {{addr::MakeColorVec4, Element(0, 2), kWhite}, {addr::MakeColorVec4, Element(0, 3), kWhite},
        {addr::SetFlagBits112, Element(0, 2), 32}, {addr::SetFlagBits112, Element(0, 3), 32},
        {addr::UIObject_SetRangeValue, Element(0, 1), 0}, {addr::MakeColorVec4, Element(0, 0), kWhite},
        {addr::SetFlagBits112, Element(0, 0), 32}}},
      {"dimmed leaves the marks", 4, 1, 0xFF888888u,
       {{addr::UIObject_SetRangeValue, Element(0, 1), 0}, {addr::MakeColorVec4, Element(0, 0), 0xFF888888u},
        {addr::SetFlagBits112, Element(0, 0), 32}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drawing uses up the request, so every case has to raise it again.
    PutU8(kPanelShown[0], 1);
    PutU8(kPanelDimmed[0], c.dimmed);
    PutU8(kPanelValue[0], c.value);
    Call(addr::RosterCells_Draw);
    auto calls = ElementCalls();
    // Side 1's panel is not requested: its panel element is made transparent.
    ASSERT_GE(calls.size(), 2u);
    const std::vector<std::vector<uint32_t>> side1 = {{addr::MakeColorVec4, Element(1, 0), 0},
                                                      {addr::SetFlagBits112, Element(1, 0), 32}};
    // Side 1's two calls come last, after all of side 0's; they are checked here and cut off so
    // that the rest can be compared with the table.
    EXPECT_EQ(std::vector<std::vector<uint32_t>>(calls.end() - 2, calls.end()), side1);
    calls.resize(calls.size() - 2);
    EXPECT_EQ(calls, c.calls);
    const auto gauge = CallsTo(addr::UIObject_SetRangeValue);
    ASSERT_EQ(gauge.size(), 1u);
    EXPECT_EQ(gauge[0].f[0], c.value / 4.0);
    // One row for each panel piece, as x, y, width and height. The second and third pieces share
    // their y and height.
    const uint32_t places[3][4] = {{0x82000AE8u, 0x82000C40u, 0x82000CDCu, 0x82000C44u},
                                   {0x82000C30u, 0x82000C34u, 0x82000C38u, 0x82000C3Cu},
                                   {0x82000C2Cu, 0x82000C34u, 0x82000CE0u, 0x82000C3Cu}};
    for (int i = 0; i < 3; ++i) {
      const auto q = QuadsOf(panel_[i]);
      ASSERT_EQ(q.size(), 1u);
      EXPECT_EQ(q[0].colour, c.quad_colour);
      EXPECT_EQ(q[0].x, Named(places[i][0]));
      EXPECT_EQ(q[0].y, Named(places[i][1]));
      EXPECT_EQ(q[0].w, Named(places[i][2]));
      EXPECT_EQ(q[0].h, Named(places[i][3]));
    }
    EXPECT_EQ(U8(kPanelShown[0]), 0u);
  }
}

// The gauge decides whether a panel's elements are touched at all: without it, even the marks and
// the panel element that do exist get no call. Missing marks are merely skipped. The art is drawn
// and the request cleared in every case.
TEST_F(FrontendRosterTest, APanelWithoutItsElementsStillDrawsAndClearsItsRequest) {
  const struct {
    const char* what;
    uint32_t root, stack;
    bool drop_gauge, drop_marks;
    size_t element_calls, field_calls;
  } cases[] = {
      {"no root", 0, kStack, false, false, 0, 0},
      {"no screen stack", kRoot, 0, false, false, 0, 1},
      {"no gauge", kRoot, kStack, true, false, 0, 1},
      {"no marks", kRoot, kStack, false, true, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetElements();
    root_ = c.root;
    stack_ = c.stack;
    if (c.drop_gauge) elements_.erase(kNames[1][1] ^ 0x5A5A5A5Au);
    if (c.drop_marks) {
      elements_.erase(kNames[1][2] ^ 0x5A5A5A5Au);
      elements_.erase(kNames[1][3] ^ 0x5A5A5A5Au);
    }
    PutU8(kPanelShown[0], 1);
    PutU8(kPanelShown[1], 1);
    Call(addr::RosterCells_Draw);
    // Both panels are requested, yet the screen stack is fetched once for the whole draw, and not
    // at all when there is no root.
    EXPECT_EQ(CallsTo(addr::UIObject_GetField136).size(), c.field_calls);
    EXPECT_EQ(QuadsOf(panel_[0]).size(), 2u);
    EXPECT_EQ(QuadsOf(panel_[0])[1].x, Named(0x82000BF4u));
    EXPECT_EQ(U8(kPanelShown[0]), 0u);
    EXPECT_EQ(U8(kPanelShown[1]), 0u);
    size_t side1 = 0;
    // Counts side 1's calls only, because the erased elements are all side 1's and side 0 still
    // makes its own.
    for (const auto& call : ElementCalls()) side1 += call[1] >= Element(1, 0) ? 1 : 0;
    EXPECT_EQ(side1, c.element_calls) << "side 1's gauge, panel colour and flag only";
  }
}

// The picture depends on the side's fighter being 16. The extra cell also needs that same side's
// select byte to be 32: 31 is not enough, nor is 32 on a side with another fighter. Online without
// a grant the cell is dimmed unless kBossKeepLit is set.
TEST_F(FrontendRosterTest, TheHiddenBossShowsItsPictureAndItsCellWhileSelected) {
  const struct {
    const char* what;
    uint32_t id0, id1;
    uint8_t select0, select1, mode, keep_lit;
    std::vector<uint32_t> pictures;
    size_t cells;
    uint32_t colour;
  } cases[] = {
      {"side 0 selecting", 16, 5, 32, 0, 0, 0, {0}, 1, kWhite},
      {"side 1 without the cell", 3, 16, 0, 31, 0, 0, {1}, 0, kWhite},
      {"both", 16, 16, 0, 32, 0, 0, {0, 1}, 1, kWhite},
      {"online, not granted", 16, 5, 32, 0, 3, 0, {0}, 1, kDim},
      {"online, kept lit", 16, 5, 32, 0, 3, 1, {0}, 1, kWhite},
      {"neither", 3, 5, 32, 32, 0, 0, {}, 0, kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(kSideId[0], c.id0);
    PutU32(kSideId[1], c.id1);
    PutU8(kSelect[0], c.select0);
    PutU8(kSelect[1], c.select1);
    PutU8(kMode, c.mode);
    PutU8(kBossKeepLit, c.keep_lit);
    Call(addr::RosterCells_Draw);
    std::vector<uint32_t> pictures;
    // The first argument is the side number, so the list shows both who got a picture and in which
    // order.
    for (const auto& call : CallsTo(addr::FighterPicture_DrawAtTop)) pictures.push_back(call.r3());
    EXPECT_EQ(pictures, c.pictures);
    std::vector<Quad> cells;
    for (const auto& q : QuadsOf(icon_[16])) {
      // The boss's cell has a fixed place of its own and takes nothing from the rows at kCellX and
      // kCellY.
      if (q.x == Named(0x82000BE0u) && q.y == Named(0x82000AD0u)) cells.push_back(q);
    }
    ASSERT_EQ(cells.size(), c.cells);
    if (c.cells) EXPECT_EQ(cells[0].colour, c.colour);
  }
}

TEST_F(FrontendRosterTest, TheLayersComeInTheirOrder) {
  // Mode 1 is used because mode 0 would leave out the placeholder cells. Side 0 has the hidden
  // boss, which brings in his cell, and only side 1 asks for a badge.
  PutU8(kMode, 1);
  PutU32(kSideId[0], 16);
  PutU8(kSelect[0], 32);
  PutU8(kPanelShown[0], 1);
  PutU8(kPanelShown[1], 1);
  PutU8(kBadgeShown[1], 1);
  Call(addr::RosterCells_Draw);
  std::vector<uint32_t> drawn;
  for (const auto& q : quads_) drawn.push_back(q.texture - 4);
  std::vector<uint32_t> expected(icon_, icon_ + 16);
  // After the grid and the placeholders, each side is finished before the next begins: portrait,
  // overlay, then panel. Badges follow both sides, and the boss's cell goes on top of everything
  // else.
  for (const uint32_t art : {cell_placeholder_, cell_placeholder_, art_[16], overlay_, panel_[0], panel_[1], panel_[2],
                             art_[5], overlay_, panel_[0], panel_[1], panel_[2], badge_[0], badge_[1],
                             badge_icon_[0], icon_[16]}) {
    expected.push_back(art);
  }
  EXPECT_EQ(drawn, expected);
  // The stubbed picture leaves no quad, so this proves that it was drawn once but not where it
  // falls among the layers.
  EXPECT_EQ(CallsTo(addr::FighterPicture_DrawAtTop).size(), 1u);
}

}  // namespace
