// Turning the player's choices into runtime flags and into the switches the game hooks read.
#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "src/settings.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using pugil::GameSettings;
using pugil::testing::FlagValuesGuard;
using pugil::testing::LogLines;
using pugil::testing::ReadToml;
using pugil::testing::TempFolder;
using vela::cvar::GetFlagByName;
using vela::cvar::SetFlagByName;

// Checks the step that turns stored player choices into runtime flags and into plain global
// switches. Tests put values into the store or straight into flags, call one of the apply
// functions, then compare flags, switches and log lines. The apply functions that take no store
// work from the flags, so those tests set flags directly. Flags, switches and the graphics card
// probes are shared by the whole process, which is why the fixture puts state back after a test.
// The plain tests near the end check name validation and language lookup, which need no store.
class ApplySettingsTest : public ::testing::Test {
 protected:
  // Neither file exists at this point, so the store starts from the values the flags hold. The
  // start values must be recorded before a test changes anything, because they are what later
  // changes are measured against.
  void SetUp() override {
    store_.Initialize(folder_.path() / "settings.toml", folder_.path() / "pugil_hd_port.toml");
    store_.RecordStartValues();
  }
  // The switches and the probes live outside the flag registry, so they are put back by hand.
  // Without this, a test that ends with Infinite Time on, as the derived flags test does, would
  // hand that state to the next one.
  void TearDown() override {
    pugil::InfiniteTimeActive = false;
    pugil::FillFightAreaActive = false;
    pugil::BrazilianPortugueseActive = false;
    pugil::SetGraphicsAdapterProbes({});
  }

  // Members are destroyed in reverse order, so the guard goes last, after the store and the folder
  // are gone.
  FlagValuesGuard flags_;
  TempFolder folder_;
  GameSettings store_;
};

TEST_F(ApplySettingsTest, PushesChangedValuesButNotTheStartOnlyOnes) {
  int parses = 0;
  std::string value;
  // A text flag whose parser is replaced by a counting one, so that the test sees how often the
  // flag is set and not just its final value. The parser refers to the two locals above; they are
  // declared before the registrar and so outlive it.
  vela::cvar::FlagEntry entry = vela::cvar::StringFlag("apply_test_counted", &value, "", "", "TEST");
  entry.parse = [&](const std::string& text) {
    ++parses;
    value = text;
    return true;
  };
  vela::cvar::FlagRegistrar counted(std::move(entry));

  // This key is registered after the store was initialized and is not in the player key list, yet
  // a value set for it is still pushed to its flag.
  store_.Set("apply_test_counted", "x");
  store_.Set("pugil_skip_intro", "true");
  store_.Set("window_width", "1920");
  store_.Set("monitor", "2");
  pugil::ApplyPlayerSettings(store_);
  EXPECT_EQ(GetFlagByName("pugil_skip_intro"), "true");
  EXPECT_EQ(GetFlagByName("window_width"), "1280") << "waits for the restart";
  EXPECT_EQ(GetFlagByName("monitor"), "0");
  EXPECT_EQ(parses, 1);
  // The flag now holds "x", the same as the store, so the second pass skips it and the count stays
  // at 1.
  pugil::ApplyPlayerSettings(store_);
  EXPECT_EQ(parses, 1) << "a value the flag already holds is not set again";
}

TEST_F(ApplySettingsTest, DerivedFlagsAndSwitches) {
  // The height stays 720 and the width follows the ratio: 720 * 21 / 9 = 1680.
  store_.Set("pugil_aspect_ratio", "21:9");
  store_.Set("pugil_msaa_compatibility", "true");
  store_.Set("pugil_fight_area", "fill_16_9");
  store_.Set("pugil_infinite_time", "true");
  pugil::ApplyPlayerSettings(store_);
  EXPECT_EQ(GetFlagByName("video_mode_width"), "1680");
  EXPECT_EQ(GetFlagByName("video_mode_height"), "720");
  // The MSAA flag is the inverse of the player's choice: compatibility on means native 2x off.
  EXPECT_EQ(GetFlagByName("native_2x_msaa"), "false");
  EXPECT_TRUE(pugil::FillFightAreaActive);
  EXPECT_TRUE(pugil::InfiniteTimeActive);

  // Infinite Time stays "true" in the store from here on. What changes below is whether online
  // play overrides it.
  store_.Set("pugil_online_enabled", "true");
  store_.Set("pugil_fight_area", "original");
  store_.Set("pugil_msaa_compatibility", "false");
  {
    launcher_page_test::ScopedLobbyEndpoint lobby;
    pugil::ApplyPlayerSettings(store_);
    EXPECT_FALSE(pugil::InfiniteTimeActive) << "no Infinite Time in online play";
    EXPECT_EQ(GetFlagByName("pugil_online_enabled"), "true");
  }
  EXPECT_FALSE(pugil::FillFightAreaActive);
  EXPECT_EQ(GetFlagByName("native_2x_msaa"), "true");

  // Without a usable lobby service the game plays offline for this start, with Infinite Time, while the stored
  // choice stays on for a start that names one.
  for (const char* endpoint : {"", "ws://player:s3cret@127.0.0.1:9/"}) {
    // The second endpoint is a full address that carries a user name and password, so having an
    // address is not enough to count as usable. The stored choice is still "true" on the second
    // pass, so the override has to work again from the store.
    launcher_page_test::ScopedLobbyEndpoint lobby(endpoint);
    pugil::ApplyPlayerSettings(store_);
    EXPECT_EQ(GetFlagByName("pugil_online_enabled"), "false") << endpoint;
    EXPECT_TRUE(pugil::InfiniteTimeActive) << endpoint;
    // Flag and store differ here: the flag says what this start does, the store what the player
    // chose. Writing the override back into the store would lose the choice on the next save.
    EXPECT_EQ(store_.Get("pugil_online_enabled", ""), "true") << endpoint;
  }
}

TEST_F(ApplySettingsTest, LanguageSetsTheConsoleLanguageAndTheTranslationSwitch) {
  struct Case {
    const char* code;
    const char* user_language;
    bool portuguese;
    const char* line;
  };
  // Brazilian Portuguese shares console language 1 with English, so the switch is what tells the
  // two apart. Codes are matched exactly: "fr-fr" is not "fr-FR" and falls back to English, as
  // does a missing code.
  for (const Case& c : {Case{"pt-BR", "1", true, "Language: Portugu\xC3\xAAs Brasil (user_language 1)"},
                        Case{"fr-FR", "4", false, "Language: French (user_language 4)"},
                        Case{"de-DE", "3", false, "Language: German (user_language 3)"},
                        Case{"it-IT", "6", false, "Language: Italian (user_language 6)"},
                        Case{"es-ES", "5", false, "Language: Spanish (user_language 5)"},
                        Case{"fr-fr", "1", false, "Language: English (user_language 1)"},
                        Case{"", "1", false, "Language: English (user_language 1)"}}) {
    SCOPED_TRACE(c.code);
    // A new collector per case matters because the last two cases expect the same line; with a
    // shared one, the first could satisfy the check of the second.
    LogLines log;
    ASSERT_TRUE(SetFlagByName("pugil_language", c.code));
    pugil::ApplyLanguage();
    EXPECT_EQ(GetFlagByName("user_language"), c.user_language);
    EXPECT_EQ(pugil::BrazilianPortugueseActive.load(), c.portuguese);
    EXPECT_TRUE(log.Has(c.line)) << log.All();
  }
}

TEST_F(ApplySettingsTest, PlayerNamesReachTheRuntimeOnlyWhenTheyAreOwnAndValid) {
  struct Case {
    const char* name1;
    const char* name2;
    const char* runtime1;
    const char* runtime2;
    const char* summary;
  };
  // Names are trimmed first, so "  Ann " arrives as "Ann". A name that trims to the default, is
  // blank, is too long or holds a control character leaves the runtime flag empty, and the summary
  // then shows the default name in its place.
  for (const Case& c :
       {Case{"Player 1", "  Ann ", "", "Ann", "Player 1=Player 1, Player 2=Ann"},
        Case{"   ", "ABCDEFGHIJKLMNOP", "", "", "Player 1=Player 1, Player 2=Player 2"},
        Case{" Player 1 ", "Bad\x01", "", "", "Player 1=Player 1, Player 2=Player 2"},
        Case{"Jo\xC3\xA3o", "Player 2", "Jo\xC3\xA3o", "", "Player 1=Jo\xC3\xA3o, Player 2=Player 2"}}) {
    SCOPED_TRACE(c.summary);
    LogLines log;
    ASSERT_TRUE(SetFlagByName("pugil_player_1_name", c.name1));
    ASSERT_TRUE(SetFlagByName("pugil_player_2_name", c.name2));
    pugil::ApplyPlayerNames();
    EXPECT_EQ(GetFlagByName("local_player_1_name"), c.runtime1);
    EXPECT_EQ(GetFlagByName("local_player_2_name"), c.runtime2);
    EXPECT_TRUE(log.Has(std::string("Local player names (Local Match only): ") + c.summary)) << log.All();
  }
}

TEST_F(ApplySettingsTest, ReducedInternalResolutionChoosesHostRenderTargets) {
  struct Case {
    const char* scale;
    const char* path_before;
    const char* path_after;
  };
  // Of the scales tried, 75 and 50 select "rtv". The flag accepts 60 as well, but it changes
  // nothing, and neither does 100. A path that is already set, such as "rov", wins over the scale.
  for (const Case& c : {Case{"75", "", "rtv"}, Case{"50", "", "rtv"}, Case{"100", "", ""}, Case{"60", "", ""},
                        Case{"75", "rov", "rov"}}) {
    SCOPED_TRACE(std::string(c.scale) + " " + c.path_before);
    LogLines log;
    ASSERT_TRUE(SetFlagByName("pugil_internal_render_scale", c.scale));
    ASSERT_TRUE(SetFlagByName("render_target_path_d3d12", c.path_before));
    pugil::ApplyInternalRenderPath();
    EXPECT_EQ(GetFlagByName("render_target_path_d3d12"), c.path_after);
    // The line is expected just when the path changed. The std::string on the left makes this a
    // comparison of text; two plain char pointers would be compared by address.
    EXPECT_EQ(log.Has("Internal render resolution: using D3D12 host render targets"),
              std::string(c.path_before) != c.path_after);
  }
}

TEST_F(ApplySettingsTest, InfiniteTimeKeyFlipsAndSavesTheOneKey) {
  const fs::path file = store_.settings_path();
  EXPECT_TRUE(pugil::ToggleInfiniteTime(store_));
  EXPECT_EQ(GetFlagByName("pugil_infinite_time"), "true");
  EXPECT_TRUE(pugil::InfiniteTimeActive);
  auto table = ReadToml(file.string());
  EXPECT_EQ(table["pugil_infinite_time"].value<bool>(), true);
  // The file did not exist before, so one entry proves that the toggle saved its own key and left
  // the other settings out.
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(store_.Get("pugil_infinite_time", ""), "false") << "the store's own values are not changed";

  // The toggle starts from the flag, which is now "true". Had it started from the store, which
  // still says "false", it would switch Infinite Time on again.
  EXPECT_FALSE(pugil::ToggleInfiniteTime(store_));
  EXPECT_FALSE(pugil::InfiniteTimeActive);
  EXPECT_EQ(ReadToml(file.string())["pugil_infinite_time"].value<bool>(), false);
}

TEST_F(ApplySettingsTest, InfiniteTimeKeyDoesNothingInOnlinePlay) {
  ASSERT_TRUE(SetFlagByName("pugil_online_enabled", "true"));
  // The result is the state after the key press, so a refused toggle reports false, the same as
  // one that switched it off.
  EXPECT_FALSE(pugil::ToggleInfiniteTime(store_));
  EXPECT_EQ(GetFlagByName("pugil_infinite_time"), "false");
  EXPECT_FALSE(fs::exists(store_.settings_path())) << "nothing is written";
}

std::vector<pugil::GraphicsAdapterRow> TwoAdapters() { return {{0, "Card A"}, {1, "Card B"}}; }
std::vector<pugil::GraphicsAdapterRow> OneAdapter() { return {{0, "Card A"}}; }
std::vector<pugil::GraphicsAdapterRow> NoAdapter() { return {}; }

TEST_F(ApplySettingsTest, GraphicsAdapterChoice) {
  struct Case {
    std::vector<pugil::GraphicsAdapterRow> (*list)();
    const char* setting;
    const char* chosen;
    const char* line;
  };
  // The setting must be digits from end to end: "01" is read as 1, while "1 ", "+1", "-1" and a
  // number too large for 32 bits are treated like "auto" and take the first card. A well-formed
  // number with no such card is a different case and gets its own log line.
  for (const Case& c : {Case{TwoAdapters, "auto", "0", "Graphics card: Card A (adapter 0)"},
                        Case{TwoAdapters, "1", "1", "Graphics card: Card B (adapter 1)"},
                        Case{TwoAdapters, "01", "1", "Graphics card: Card B (adapter 1)"},
                        Case{TwoAdapters, "1 ", "0", "Graphics card: Card A (adapter 0)"},
                        Case{TwoAdapters, "+1", "0", "Graphics card: Card A (adapter 0)"},
                        Case{TwoAdapters, "-1", "0", "Graphics card: Card A (adapter 0)"},
                        Case{TwoAdapters, "99999999999", "0", "Graphics card: Card A (adapter 0)"},
                        Case{OneAdapter, "1", "0", "Graphics card 1 is not available, using Card A (adapter 0)"}}) {
    SCOPED_TRACE(c.setting);
    pugil::SetGraphicsAdapterProbes({c.list, nullptr});
    ASSERT_TRUE(SetFlagByName("pugil_graphics_adapter", c.setting));
    LogLines log;
    pugil::ApplyGraphicsAdapter();
    EXPECT_EQ(GetFlagByName("d3d12_adapter"), c.chosen);
    // The setting itself is rewritten to the card in use, so "auto" becomes "0" and "01" becomes
    // "1".
    EXPECT_EQ(GetFlagByName("pugil_graphics_adapter"), c.chosen);
    EXPECT_TRUE(log.Has(c.line)) << log.All();
  }
}

TEST_F(ApplySettingsTest, NoUsableAdapterChangesNothing) {
  // A probe that returns an empty list is not the same as having no probe: here cards could be
  // listed and none was found, which is reported as a problem.
  pugil::SetGraphicsAdapterProbes({NoAdapter, nullptr});
  LogLines log;
  pugil::ApplyGraphicsAdapter();
  EXPECT_TRUE(log.Has("No usable Direct3D 12 graphics card found")) << log.All();
  EXPECT_EQ(GetFlagByName("pugil_graphics_adapter"), "auto");
  EXPECT_EQ(GetFlagByName("d3d12_adapter"), "-1");
}

// This system lists no graphics cards at all: an empty list is no missing card, and the start says so plainly,
// without a warning about another platform's graphics interface.
TEST_F(ApplySettingsTest, ASystemThatListsNoCardsLogsNoWarning) {
  // The expectations below hold just for a build that cannot list cards, so the test stops here on
  // any other.
  ASSERT_FALSE(pugil::CanListGraphicsAdapters());
  pugil::SetGraphicsAdapterProbes({});
  LogLines log;
  pugil::ApplyGraphicsAdapter();
  // This loop would also pass with an empty log, so the check after it makes sure that the plain
  // line was written.
  for (const auto& entry : log.Entries()) {
    EXPECT_LT(entry.level, int32_t(spdlog::level::warn)) << entry.text;
    EXPECT_EQ(entry.text.find("Direct3D"), std::string::npos) << entry.text;
  }
  EXPECT_TRUE(log.Has("Graphics card: the one the desktop gives the window (no list of cards on this system)"))
      << log.All();
  EXPECT_EQ(GetFlagByName("pugil_graphics_adapter"), "auto");
  EXPECT_EQ(GetFlagByName("d3d12_adapter"), "-1");
}

TEST(PlayerNameTest, Validation) {
  struct Case {
    const char* name;
    // 0 accepts the name, 2 means too many characters, 3 too many bytes, and 4 a control character
    // or malformed UTF-8.
    int result;
  };
  // The limit is 15 for characters and for bytes, with characters checked first: 16 letters give
  // 2, although they are 16 bytes too. Eight two-byte letters are just 8 characters but 16 bytes
  // and give 3; seven of them plus "x" make 15 bytes and pass. The malformed cases include an
  // overlong form, a surrogate, a code point above U+10FFFF and a sequence cut short.
  for (const Case& c : {Case{"", 0}, Case{"Ann", 0}, Case{"ABCDEFGHIJKLMNO", 0}, Case{"ABCDEFGHIJKLMNOP", 2},
                        Case{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3},
                        Case{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x", 0},
                        Case{"Tab\there", 4}, Case{"Del\x7F", 4}, Case{"C1\xC2\x85", 4}, Case{"\xC0\xAF", 4},
                        Case{"\xED\xA0\x80", 4}, Case{"\xF4\x90\x80\x80", 4}, Case{"cut\xE2\x82", 4},
                        Case{"\xF0\x9F\x98\x80 ok", 0}}) {
    EXPECT_EQ(pugil::ValidatePlayerName(c.name), c.result) << c.name;
  }
  // The explicit length of 5 keeps the zero byte and the "x" after it. As a plain C string this
  // would end at "nul" and be accepted.
  EXPECT_EQ(pugil::ValidatePlayerName(std::string_view("nul\0x", 5)), 4);
}

TEST(LanguageTableTest, ExactCodesElseEnglish) {
  EXPECT_EQ(pugil::FindLanguage("pt-BR").display_name, "Portugu\xC3\xAAs Brasil");
  EXPECT_EQ(pugil::FindLanguage("pt-BR").console_language, 1);
  EXPECT_EQ(pugil::FindLanguage("it-IT").console_language, 6);
  // An unknown code gets the English entry instead of a failure, so callers need no check. A
  // trailing space or other letter case counts as unknown.
  EXPECT_EQ(pugil::FindLanguage("ja-JP").code, "en-US");
  EXPECT_EQ(pugil::FindLanguage("en-US ").code, "en-US");
  EXPECT_EQ(pugil::FindLanguage("DE-DE").display_name, "English");
}

}  // namespace

namespace {

// "Detailed logging" switched off in the launcher and never saved: when the program ends, the saved choice (on)
// decides again, so the session's log is kept; a saved "off" stays as it is.
TEST_F(ApplySettingsTest, AnUnsavedLoggingSwitchGivesWayToTheSavedChoiceAtTheEnd) {
  // The test relies on logging being on in the saved values, since that is what the restore goes
  // back to.
  ASSERT_EQ(store_.saved_values().at("detailed_logging"), "true");
  store_.Set("detailed_logging", "false");
  SetFlagByName("detailed_logging", "false");  // what the About page does at once
  // The store's current value is "false" at this point, so getting "true" back shows that the
  // saved value is used.
  pugil::RestoreSavedLogPolicy(store_);
  EXPECT_EQ(GetFlagByName("detailed_logging"), "true");

  SetFlagByName("detailed_logging", "false");
  // Initializing again takes the flag's present value as the saved one, which stands in for a
  // session that began with logging off.
  store_.Initialize(folder_.path() / "settings.toml", folder_.path() / "pugil_hd_port.toml");  // saved off
  pugil::RestoreSavedLogPolicy(store_);
  EXPECT_EQ(GetFlagByName("detailed_logging"), "false");
}

}  // namespace
