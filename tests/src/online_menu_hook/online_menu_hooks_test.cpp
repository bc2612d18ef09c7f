/*
 * Runs the hooks against fake game routines and simulated guest memory, once for each of two game
 * images. Parse puts a text in guest memory, sets the argument registers and calls ParseXml, which
 * hands FakeParse either that text or an edited temporary copy; the tests then compare the
 * recorded call, the pointer left in r3 and the log lines. HelpRowsTest extends the fixture with a
 * table of help records for LoadHelpText, TrimHelpRows and ScreenMainText. Flags, patches, menu
 * state and recorded calls are global, so the fixture resets them around each test.
 */
#include "src/online_menu_hook/online_menu_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/results_screen_patch.h"
#include "src/character/vezov_screen_set_patches.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace om = pugil::online_menu;
using pugil::OnlineMenuImage;

constexpr uint32_t kDocument = 0x40001000u;
constexpr uint32_t kText = 0x40100000u;

// The game's parser as the hook sees it: it records what it was given and stops where the test asks.
enum class Stop { kAtNul, kAtZero, kAtThird };
Stop g_stop = Stop::kAtNul;
// The text is stored by value, because an edited copy's block is freed before a test can look at
// it.
struct ParseCall {
  uint32_t document, text_address;
  std::string text;
  uint64_t r5;
};
std::vector<ParseCall> g_parses;

// Leaves in r3 the address where parsing stopped: at the terminating NUL, zero, or three bytes in.
// The hook has to translate that address when the text was a copy.
void FakeParse(vela::PPCContext& ctx, uint8_t* base) {
  const std::string text = vela::LoadCString(base, ctx.r4.u32);
  g_parses.push_back({ctx.r3.u32, ctx.r4.u32, text, ctx.r5.u64});
  switch (g_stop) {
    case Stop::kAtNul: ctx.r3.u64 = ctx.r4.u32 + uint32_t(text.size()); break;
    case Stop::kAtZero: ctx.r3.u64 = 0; break;
    case Stop::kAtThird: ctx.r3.u64 = ctx.r4.u32 + 3; break;
  }
}

// Serves as the game's own routine and leaves memory alone, so LoadHelpText works on just the
// records a test has put in.
void NoRoutine(vela::PPCContext&, uint8_t*) {}

const std::string kPlayerMatchSet =
    "<UIScreenSet>\n<UIScreen>\n\t<name>PlayerMatch</name>\n"
    "\t<row><name>playermatchItem1</name></row>\n\t<row><name>playermatchItem2</name></row>\n"
    "\t<UIGraphic><name>playermatchItem2</name></UIGraphic>\n"
    "\t<UIText><name>custommatch_hilight</name></UIText>\n\t<UIText><name>custommatch</name></UIText>\n"
    "\t<UIText><name>creatematch_hilight</name><pos>-120 483 0</pos></UIText>\n"
    "\t<UIText><name>creatematch</name><pos>-120 483 0</pos></UIText>\n"
    "\t<animEvent><anim>Highlight_PositionAnim_L2</anim></animEvent>\n"
    "\t<animEvent><anim>Highlight_PositionAnim_L3</anim></animEvent>\n"
    "</UIScreen>\n</UIScreenSet>\n";

const std::string kLocalLobbyScripts =
    "<scripts>\n<script name=\"LocalLobbyUpdateData\">\n\t\tif (IsNewlyPressed(LEFT, 0) or IsNewlyPressed(RIGHT, "
    "0))\n\t\t{\n\t\t}\n</script>\n</scripts>\n";

// The transition is an element T here and Transition in the other game flow tests; both are
// retargeted, so the dst value decides and not the element's name.
const std::string kGameFlow =
    "<FSM name=\"gameflow_fsm\">\n<State name=\"gameflow_fsm_load_screenset_i000\">\n"
    "<T dst=\"gameflow_fsm_LegalText_i000\"/>\n</State>\n<State name=\"gameflow_fsm_LegalText_i000\">\n</State>\n"
    "<State name=\"gameflow_fsm_OpenBeta_i000\">\n</State>\n<State name=\"gameflow_fsm_Title_Screen_i000\">\n"
    "</State>\n</FSM>\n";

// The parameter points to an image's data, and Guest adds that image's label to expected log
// lines, so a line logged for the other image would not count.
class OnlineMenuHookTest : public pugil::testing::GuestTest,
                           public ::testing::WithParamInterface<const OnlineMenuImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The hook needs the kernel state for the memory of its copies: with a null one it parses the
    // text as loaded, as a later test checks.
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    g_parses.clear();
    g_stop = Stop::kAtNul;
    om::MenuState() = {};
  }
  void TearDown() override {
    vela::cvar::ResetToDefault("pugil_skip_intro");
    vela::cvar::ResetToDefault("pugil_enable_vezov_fighters");
    om::SetVezovTextPatches({});
    // The global pointer is cleared before its object is destroyed, so it does not dangle between
    // tests.
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  const OnlineMenuImage& image() const { return *GetParam(); }
  std::string Guest(const std::string& line) const { return line + " guest=" + image().label; }

  // Loads `text` as the game would and runs the hook on it.
  void Parse(const std::string& text) {
    PutString(kText, text);
    ctx().r3.u64 = kDocument;
    ctx().r4.u64 = kText;
    ctx().r5.u64 = 0x1234;
    om::ParseXml(ctx(), base(), image(), &FakeParse);
    EXPECT_EQ(String(kText, 1 << 20), text) << "the loaded text is never written";
  }
  void ExpectParsedAsLoaded() {
    ASSERT_EQ(g_parses.size(), 1u);
    EXPECT_EQ(g_parses[0].text_address, kText);
    EXPECT_EQ(g_parses[0].document, kDocument);
    EXPECT_EQ(g_parses[0].r5, 0x1234u);
  }

  pugil::testing::LogLines log_;
  std::unique_ptr<vela::system::KernelState> kernel_;
};

TEST_P(OnlineMenuHookTest, EditedScreenSetIsParsedFromATemporaryCopy) {
  Parse(kPlayerMatchSet);
  ASSERT_EQ(g_parses.size(), 1u);
  const ParseCall& call = g_parses[0];
  EXPECT_NE(call.text_address, kText);
  EXPECT_EQ(call.text.find("custommatch"), std::string::npos);
  EXPECT_NE(call.text.find("<pos>-150 423 0</pos>"), std::string::npos);
  EXPECT_EQ(call.r5, 0x1234u);
  // The parser stopped at the copy's NUL: the game sees the loaded text's NUL.
  EXPECT_EQ(ctx().r3.u32, kText + kPlayerMatchSet.size());
  // The block went back to the heap.
  EXPECT_EQ(pugil::testing::TestMemory().SystemHeapAlloc(16), call.text_address);
  EXPECT_EQ(log_.Count(Guest("online_match menu items find=1 custom=0 create=1")), 1);
  EXPECT_EQ(log_.Count(Guest("multiplayer menu items local=1 online=1 ranked=1 tournament=1")), 1);
  EXPECT_EQ(log_.Count(Guest("create_player_match players control removed=false")), 1);
  EXPECT_EQ(log_.Count(Guest("leaderboards menu entry removed main=false pause=false training_pause=false")), 1);
  EXPECT_EQ(log_.Count("multiplayer menu layout original"), 0);
}

TEST_P(OnlineMenuHookTest, TheStopPointerStandsAsFarFromTheEndOfTheLoadedText) {
  struct Case {
    Stop stop;
    uint32_t expected;
  };
  // Zero is no position in the text, so it must come back as zero and not be moved by the offset
  // between copy and original.
  const Case cases[] = {{Stop::kAtZero, 0u}, {Stop::kAtNul, kText + uint32_t(kPlayerMatchSet.size())}};
  for (const Case& c : cases) {
    g_parses.clear();
    g_stop = c.stop;
    Parse(kPlayerMatchSet);
    EXPECT_EQ(ctx().r3.u32, c.expected);
  }
  // The copy is shorter than the loaded text: a stop three bytes into it lands as far from the loaded text's end.
  g_parses.clear();
  g_stop = Stop::kAtThird;
  Parse(kPlayerMatchSet);
  ASSERT_EQ(g_parses.size(), 1u);
  // What the copy still had to go at the stop. If the loaded text had 600 bytes and the copy 400,
  // a stop at 3 would leave 397, and the game would get kText + 203.
  const uint32_t rest = uint32_t(g_parses[0].text.size()) - 3;
  EXPECT_EQ(ctx().r3.u32, kText + uint32_t(kPlayerMatchSet.size()) - rest);
}

TEST_P(OnlineMenuHookTest, DocumentsThatMatchNoRewriteAreParsedAsLoaded) {
  struct Case {
    const char* label;
    std::string text;
    int original_lines;
  };
  // Eight spaces are too many for the hook, though ApplyOnlineMenuEdits by itself still takes
  // them. 120 spaces and the nine characters of the scripts tag end at byte 129, one past the
  // limit named in the label. The original layout line is expected just for a recognised screen
  // set that got no edit.
  const Case cases[] = {
      {"screen set without menu screens", "<UIScreenSet>\n<UIScreen><name>Other</name></UIScreen>\n</UIScreenSet>",
       1},
      {"screen set tag after 8 characters", std::string(8, ' ') + kPlayerMatchSet, 0},
      {"script tag beyond 128 bytes", std::string(120, ' ') + kLocalLobbyScripts, 0},
      {"game flow with the intro kept", kGameFlow, 0},
      {"descriptors with the extra fighters off", "<UIElementDescriptors></UIElementDescriptors>", 0},
      {"short text", "<a/>", 0},
  };
  for (const Case& c : cases) {
    g_parses.clear();
    const int before = log_.Count("multiplayer menu layout original");
    Parse(c.text);
    ExpectParsedAsLoaded();
    EXPECT_EQ(ctx().r3.u32, kText + c.text.size()) << c.label;
    EXPECT_EQ(log_.Count(Guest("multiplayer menu layout original")) - before, c.original_lines) << c.label;
  }
  g_parses.clear();
  ctx().r4.u64 = 0;
  om::ParseXml(ctx(), base(), image(), &FakeParse);
  EXPECT_EQ(g_parses.size(), 1u);
}

TEST_P(OnlineMenuHookTest, WithoutGuestMemoryTheScreenSetIsParsedAsLoaded) {
  vela::system::SetKernelState(nullptr);
  Parse("  " + kPlayerMatchSet);
  ExpectParsedAsLoaded();
  EXPECT_EQ(log_.Count(Guest("multiplayer menu layout original")), 1);
}

TEST_P(OnlineMenuHookTest, ScriptFilesGetTheVersusCpuControls) {
  Parse(kLocalLobbyScripts);
  ASSERT_EQ(g_parses.size(), 1u);
  EXPECT_NE(g_parses[0].text.find("SetGameDifficulty(9);"), std::string::npos);
  EXPECT_EQ(log_.Count(Guest("scripts patched moves=false results=false versus_cpu=true")), 1);
  EXPECT_EQ(log_.Count("game_lobby actions removed"), 0);
}

TEST_P(OnlineMenuHookTest, SkippedIntroSendsTheGameFlowPastTheLegalText) {
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_skip_intro", "true"));
  Parse(kGameFlow);
  ASSERT_EQ(g_parses.size(), 1u);
  EXPECT_NE(g_parses[0].text_address, kText);
  EXPECT_NE(g_parses[0].text.find("<T dst=\"gameflow_fsm_OpenBeta_i000\"/>"), std::string::npos);
}

TEST_P(OnlineMenuHookTest, ExtraFighterPatchesRunOnlyWithTheirFlag) {
  // Just one patch is set, and it reports a change by returning true. The patches left unset show
  // up as false in the log line below.
  om::SetVezovTextPatches({.results_grid = [](std::string& t) {
    t += "<grid/>";
    return true;
  }});
  Parse("<UIElementDescriptors></UIElementDescriptors>");
  ExpectParsedAsLoaded();
  g_parses.clear();
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true"));
  Parse("<UIElementDescriptors></UIElementDescriptors>");
  ASSERT_EQ(g_parses.size(), 1u);
  EXPECT_EQ(g_parses[0].text, "<UIElementDescriptors></UIElementDescriptors><grid/>");
  EXPECT_EQ(log_.Count(Guest("vezov fighter descriptors patched grid=true animations=false ending=false")), 1);
  g_parses.clear();
  // One space in front is enough for the descriptors to go unrecognised, unlike a screen set,
  // where two are accepted.
  Parse(" <UIElementDescriptors></UIElementDescriptors>");
  ExpectParsedAsLoaded();
}

TEST_P(OnlineMenuHookTest, TheExtraFightersResultsBuildersAreTheOnesTheHookRuns) {
  pugil::character::RegisterVezovScreenSetPatches();
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true"));
  std::string anims = "<UIElementDescriptors>\n";
  // Two values of p with 17 rows each give 34 animations. Position 19 is not among them, so
  // finding it afterwards shows that the registered builders ran.
  for (uint32_t p = 1; p <= 2; ++p) {
    for (uint32_t row = 1; row <= 17; ++row) {
      anims += "<UIAnim><name>" + pugil::character::MakeHighlightAnimName(p, row) +
               "</name><pos>0 5 0</pos></UIAnim>\n";
    }
  }
  Parse(anims + "</UIElementDescriptors>");
  ASSERT_EQ(g_parses.size(), 1u);
  EXPECT_NE(g_parses[0].text.find("results2_highlight_position19"), std::string::npos);
  EXPECT_EQ(log_.Count(Guest("vezov fighter descriptors patched grid=false animations=true ending=false")), 1);
}

// The help table: records of 92 bytes (hash, count, main text, 20 rows).
class HelpRowsTest : public OnlineMenuHookTest {
 protected:
  // Record 3 starts 3 * 92 = 276 bytes into the table. Inside a record the rows begin at byte 12,
  // and 20 rows of 4 bytes fill it to 92.
  uint32_t Record(int index) const { return image().help_table + uint32_t(index) * om::kHelpRecordSize; }
  // Row i gets the value 0x100 + i, so after a trim a value tells which row it was. count must
  // stay within the 20 rows, or the writes run into the next record.
  void PutRecord(int index, const std::string& screen, uint32_t main_text, uint32_t count) {
    PutU32(Record(index), om::HelpNameHash(screen));
    PutU32(Record(index) + 4, count);
    PutU32(Record(index) + 8, main_text);
    for (uint32_t i = 0; i < count; ++i) PutU32(Record(index) + 12 + 4 * i, 0x100u + i);
  }
  // Reads all 20 rows and not just the counted ones, so rows freed at the end must have been
  // cleared to match.
  std::vector<uint32_t> Rows(int index) const {
    std::vector<uint32_t> rows;
    for (uint32_t i = 0; i < om::kHelpRowCapacity; ++i) rows.push_back(U32(Record(index) + 12 + 4 * i));
    return rows;
  }
  static std::vector<uint32_t> Kept(std::initializer_list<uint32_t> kept) {
    std::vector<uint32_t> rows(om::kHelpRowCapacity, 0);
    size_t i = 0;
    for (uint32_t k : kept) rows[i++] = 0x100u + k;
    return rows;
  }
};

TEST_P(HelpRowsTest, TheRowsOfTheRemovedEntriesGoAndTheOthersMoveUp) {
  struct Case {
    const char* screen;
    uint32_t count;
    std::vector<uint32_t> rows;
  };
  const Case cases[] = {
      {"MultiplayerGame", 2, Kept({0, 2})},
      {"PlayerMatch", 2, Kept({0, 2})},
      {"CreatePlayerMatch", 7, Kept({0, 1, 2, 3, 4, 5, 8})},
      {"MainMenu", 5, Kept({0, 1, 3, 4, 5})},
      {"PauseMenu_Regular", 5, Kept({0, 1, 2, 4, 5})},
      {"PauseMenu_Training", 7, Kept({0, 1, 2, 3, 4, 6, 7})},
  };
  // Row counts before the trim, in the order of the cases. MultiplayerGame starts with 4 and loses
  // rows 1 and 3, CreatePlayerMatch starts with 9 and loses 6 and 7. The records begin at index
  // 10, so they have to be found by name hash and not by position.
  const uint32_t counts[] = {4, 3, 9, 6, 6, 8};
  for (int i = 0; i < 6; ++i) PutRecord(10 + i, cases[i].screen, 0x5000u + uint32_t(i), counts[i]);
  PutRecord(20, "gameLobby", 0x6000u, 3);

  om::LoadHelpText(ctx(), base(), image(), &NoRoutine);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(U32(Record(10 + i) + 4), cases[i].count) << cases[i].screen;
    EXPECT_EQ(Rows(10 + i), cases[i].rows) << cases[i].screen;
    EXPECT_EQ(U32(Record(10 + i) + 8), 0x5000u + uint32_t(i)) << cases[i].screen;
  }
  EXPECT_EQ(U32(Record(20) + 4), 3u);
  EXPECT_EQ(log_.Count(Guest("multiplayer menu help rows multiplayer=true player_match=true create_player_match=true")),
            1);
  EXPECT_EQ(log_.Count(Guest("leaderboards menu help rows main=true pause=true training_pause=true")), 1);

  // A second trim finds the new counts and changes nothing.
  const auto before = Bytes(image().help_table, om::kHelpRecordCount * om::kHelpRecordSize);
  const om::HelpRowEdits again = om::TrimHelpRows(base(), image().help_table);
  EXPECT_FALSE(again.multiplayer || again.player_match || again.create_player_match || again.main || again.pause ||
               again.training_pause);
  EXPECT_EQ(Bytes(image().help_table, om::kHelpRecordCount * om::kHelpRecordSize), before);
}

TEST_P(HelpRowsTest, NameHashIsTheCrcOfTheUpperCasedName) {
  EXPECT_EQ(om::HelpNameHash(""), 0u);
  // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits, which upper-casing
  // leaves alone.
  EXPECT_EQ(om::HelpNameHash("123456789"), 0xCBF43926u);
  EXPECT_EQ(om::HelpNameHash("gameLobby"), om::HelpNameHash("GAMELOBBY"));
  PutRecord(3, "MainMenu", 1, 1);
  PutRecord(7, "MainMenu", 2, 1);
  EXPECT_EQ(om::FindHelpRecord(base(), image().help_table, "mainmenu"), Record(3));
  EXPECT_EQ(om::FindHelpRecord(base(), image().help_table, "PlayerMatch"), 0u);
}

uint32_t g_shown = 0;
void ShownScreen(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = g_shown; }

TEST_P(HelpRowsTest, EnteringAndLeavingTheMenusIsLoggedOnce) {
  PutRecord(0, "MultiplayerGame", 0x5000u, 4);
  PutRecord(1, "gameLobby", 0x6000u, 3);
  // The first value enters the menus, the second repeats it without a new line, 0x7000 belongs to
  // no record and leaves them, and 0x5000 enters again. 0x6000 then enters the lobby once despite
  // the repeat, and the last value leaves it. That makes two menu entries and one pair of lobby
  // lines.
  for (uint32_t shown : {0x5000u, 0x5000u, 0x7000u, 0x5000u, 0x6000u, 0x6000u, 0x7000u}) {
    g_shown = shown;
    om::ScreenMainText(ctx(), base(), image(), &ShownScreen);
    EXPECT_EQ(ctx().r3.u32, shown);
  }
  EXPECT_EQ(log_.Count(Guest("multiplayer menu enter")), 2);
  EXPECT_EQ(log_.Count(Guest("multiplayer menu items local=1 online=1 ranked=1 tournament=1")), 2);
  EXPECT_EQ(log_.Count(Guest("post_fight game_lobby entered")), 1);
  EXPECT_EQ(log_.Count(Guest("post_fight game_lobby left")), 1);
}

TEST_P(HelpRowsTest, WithoutALobbyRecordTheLobbyIsNeverReported) {
  // FindHelpRecord answers 0 for a missing record, so a shown text of 0 must not be taken for the
  // lobby's.
  g_shown = 0;
  for (int i = 0; i < 3; ++i) om::ScreenMainText(ctx(), base(), image(), &ShownScreen);
  EXPECT_EQ(log_.Count("post_fight game_lobby"), 0);
  EXPECT_EQ(log_.Count("multiplayer menu enter"), 0);
}

const OnlineMenuImage* const kImages[] = {&pugil::Base013PlayerMatch::kMenu, &pugil::TitleUpdate023PlayerMatch::kMenu};
INSTANTIATE_TEST_SUITE_P(BothImages, OnlineMenuHookTest, ::testing::ValuesIn(kImages),
                         ::pugil::testing::BothImagesName());
// A derived fixture is a suite of its own and does not take over the instantiation above; without
// this line its tests would run for neither image.
INSTANTIATE_TEST_SUITE_P(BothImages, HelpRowsTest, ::testing::ValuesIn(kImages), ::pugil::testing::BothImagesName());

}  // namespace
