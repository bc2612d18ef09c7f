// The player settings store: mirroring the flags, writing only what changed, refusing what it cannot write.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <filesystem>
#include <iterator>
#include <vector>
#include <string>

#include "launcher_kit/text_settings.h"
#include "runtime/vela/cvar.h"
#include "src/settings.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using pugil::GameSettings;
using pugil::testing::FlagValuesGuard;
using pugil::testing::LogLines;
using pugil::testing::ReadToml;
using pugil::testing::TempFolder;

// The opening of a settings file that the store creates itself. Tests compare whole files against
// it, so it must match the written text byte for byte.
constexpr const char* kHeader =
    "# Pugilon: player settings, written by the launcher.\n"
    "# Loaded after pugil_hd_port.toml. Remove a line to use the shipped value.\n";

// Runs the store against real files in a temporary folder. The usual path is to write a settings
// file, load it into the flags, let the store mirror the flags, change values, save, and then
// compare the file's bytes, its parsed form and the log. Loading and mirroring are separate steps:
// a file that was written but not loaded has no effect on the store's values, and several tests
// depend on that.
class GameSettingsTest : public ::testing::Test {
 protected:
  // Called by the tests and not from SetUp, because many of them first set flags, load a file or
  // point settings_ elsewhere, and the store takes over flags and paths at this moment. Late flags
  // come last, since they fill gaps that initializing left.
  void Start() {
    store_.Initialize(settings_, shipped_);
    store_.RecordStartValues();
    store_.PickUpLateFlags();
  }
  std::string Written() const { return TempFolder::Read(settings_.string()); }
  void WriteSettings(std::string_view text) const {
    // The user_data folder does not exist at first. A test that skips this helper therefore also
    // checks that saving creates the folder.
    fs::create_directories(settings_.parent_path());
    TempFolder::Write(settings_.string(), text);
  }

  FlagValuesGuard flags_;
  TempFolder folder_;
  // Both paths are built from folder_ during construction, so folder_ has to be declared before
  // them.
  fs::path settings_ = folder_.path() / "user_data" / "settings.toml";
  fs::path shipped_ = folder_.path() / "pugil_hd_port.toml";
  GameSettings store_;
};

TEST_F(GameSettingsTest, MirrorsTheFlagsOfItsKeys) {
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_language", "de-DE"));
  Start();
  // One value per listed key, so no listed key was skipped for want of a flag.
  EXPECT_EQ(store_.current_values().size(), pugil::PlayerSettingKeys.size());
  EXPECT_TRUE(store_.keys_not_registered().empty());
  EXPECT_EQ(store_.Get("pugil_language", "x"), "de-DE");
  EXPECT_EQ(store_.Get("pugil_online_connection_test", "none yet"), "none yet") << "an empty value reads as absent";
  EXPECT_EQ(store_.Get("not_a_key", "fallback"), "fallback");
  // The fallbacks here are the opposite of the expected values, so a pass proves that the flag was
  // read.
  EXPECT_TRUE(store_.GetBool("pugil_show_fps", false));
  EXPECT_EQ(store_.GetInt("window_width", 0), 1280);
  EXPECT_EQ(store_.true_word(), "true");
  EXPECT_EQ(store_.false_word(), "false");
}

TEST_F(GameSettingsTest, FlagsRegisteredLaterArePickedUp) {
  // The key is listed before its flag exists, as happens when the code that owns the flag
  // registers it later. Until then the store reports the key as not registered, and reading it
  // gives the fallback.
  pugil::RegisterPlayerSettingKey("settings_test_late_flag");
  Start();
  EXPECT_EQ(store_.keys_not_registered().count("settings_test_late_flag"), 1u);
  EXPECT_EQ(store_.Get("settings_test_late_flag", "?"), "?");
  {
    // The flag writes through a pointer to this string, so the string is declared first and
    // outlives the registrar.
    std::string value = "late";
    vela::cvar::FlagRegistrar late(vela::cvar::StringFlag("settings_test_late_flag", &value, "late", "", "TEST"));
    store_.PickUpLateFlags();
    EXPECT_TRUE(store_.keys_not_registered().empty());
    EXPECT_EQ(store_.Get("settings_test_late_flag", "?"), "late");
    // The value goes into the saved values as well as the current ones. Otherwise the late flag
    // would look like an unsaved change and the next save would write it.
    EXPECT_EQ(store_.saved_values().at("settings_test_late_flag"), "late") << "picked up, not changed";
  }
  // The key list is global. Removing the entry added above keeps later tests from finding a listed
  // key without a flag.
  pugil::PlayerSettingKeys.pop_back();
}

TEST_F(GameSettingsTest, SavingNothingChangedTouchesNoFile) {
  Start();
  EXPECT_TRUE(store_.Save());
  EXPECT_FALSE(fs::exists(settings_)) << "a missing file is not created";
  // The tight spacing, the comment and the CRLF ending would hardly survive a rewrite, so equal
  // bytes show that the file was left alone. The file is not loaded either: its fullscreen value
  // differs from the store's, and that alone does not count as a change.
  WriteSettings("fullscreen=true   # kept as it is\r\n");
  store_.Set("pugil_language", "en-US");  // the value it already has
  EXPECT_TRUE(store_.Save());
  EXPECT_EQ(Written(), "fullscreen=true   # kept as it is\r\n");
}

TEST_F(GameSettingsTest, OnlyTheChangedKeyIsWrittenAndTheRestStaysByteForByte) {
  // The lines vary on purpose in indentation, trailing comments, a commented-out key and a key
  // binding. The file is not loaded, so the store still has 1280 for window_width while the file
  // says 1600; a save that wrote unchanged keys too would overwrite it.
  const std::string before =
      "# my settings\n"
      "\n"
      "fullscreen = true # borderless\n"
      "window_width = 1600\n"
      "  monitor=2\n"
      "pugil_online_name = \"Old\"\n"
      "# pugil_skip_intro = true\n"
      "keybind_a = \"Space\"\n";
  WriteSettings(before);
  Start();
  store_.Set("pugil_online_name", "Ann");
  ASSERT_TRUE(store_.Save());
  std::string expected = before;
  // 25 is the length of the old line: 17 for the key, 3 for the equals sign with its spaces and 5
  // for the quoted value.
  expected.replace(expected.find("pugil_online_name = \"Old\""), 25, "pugil_online_name = \"Ann\"");
  EXPECT_EQ(Written(), expected);
  ReadToml(settings_.string());
}

TEST_F(GameSettingsTest, NewKeysAreAppendedUnderTheLauncherBlock) {
  Start();
  store_.Set("pugil_language", "pt-BR");
  ASSERT_TRUE(store_.Save());
  EXPECT_EQ(Written(), std::string(kHeader) + "\n# Set from the launcher\npugil_language = \"pt-BR\"\n");
  EXPECT_EQ(ReadToml(settings_.string())["pugil_language"].value<std::string>(), "pt-BR");

  store_.Set("window_width", "1920");
  store_.Set("fullscreen", "true");
  ASSERT_TRUE(store_.Save());
  // A second save with new keys adds a second block and does not extend the first. Within a block
  // the order is not the order of the Set calls: window_width was set first but comes after
  // fullscreen.
  EXPECT_EQ(Written(), std::string(kHeader) +
                           "\n# Set from the launcher\npugil_language = \"pt-BR\"\n"
                           "\n# Set from the launcher\nfullscreen = true\nwindow_width = 1920\n");
  auto table = ReadToml(settings_.string());
  EXPECT_EQ(table["fullscreen"].value<bool>(), true) << "booleans are TOML booleans";
  EXPECT_EQ(table["window_width"].value<int64_t>(), 1920);
}

TEST_F(GameSettingsTest, ACommentedOutSettingComesBackInPlace) {
  WriteSettings("fullscreen = false\n# pugil_language = \"fr-FR\"\nmonitor = 1\n");
  Start();
  store_.Set("pugil_language", "pt-BR");
  ASSERT_TRUE(store_.Save());
  // The commented line is used as the place for the key, so the setting keeps its position and no
  // launcher block is added at the end. The old value in the comment is replaced.
  EXPECT_EQ(Written(), "fullscreen = false\npugil_language = \"pt-BR\"\nmonitor = 1\n");
}

TEST_F(GameSettingsTest, BooleanWordsOfEitherKindAreWrittenAsTomlBooleans) {
  Start();
  store_.Set("pugil_msaa_compatibility", "on");
  store_.Set("pugil_show_fps", "off");
  store_.Set("pugil_skip_intro", "yes");
  // The words are turned into "true" and "false" before saving, so readers of the store need to
  // know just one pair of words.
  EXPECT_EQ(store_.Get("pugil_msaa_compatibility", ""), "true");
  EXPECT_EQ(store_.Get("pugil_show_fps", ""), "false");
  ASSERT_TRUE(store_.Save());
  auto table = ReadToml(settings_.string());
  EXPECT_EQ(table["pugil_msaa_compatibility"].value<bool>(), true);
  EXPECT_EQ(table["pugil_show_fps"].value<bool>(), false);
  EXPECT_EQ(table["pugil_skip_intro"].value<bool>(), true);

  // And the flags read them as meant.
  ASSERT_TRUE(vela::cvar::LoadConfig(settings_));
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_msaa_compatibility"), "true");
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_show_fps"), "false");
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_skip_intro"), "true");
}

TEST_F(GameSettingsTest, TextValuesAreTomlStringsThatReadBackUnchanged) {
  Start();
  // Quotes and a backslash must be escaped in a TOML string, a tab and a line break need escapes
  // too, and the accented letter must come through as it is. The result is read back twice, by the
  // TOML parser and by the flag loader, because both have to agree with the writer.
  const std::string online = "Bob \"The\" \\ Fist";
  const std::string control = "tab\there\nline";
  const std::string unicode = "Jo\xC3\xA3o";
  store_.Set("pugil_online_name", online);
  store_.Set("pugil_netplay_peer_address", control);
  store_.Set("pugil_player_2_name", unicode);
  ASSERT_TRUE(store_.Save());
  EXPECT_NE(Written().find("pugil_online_name = \"Bob \\\"The\\\" \\\\ Fist\""), std::string::npos) << Written();
  auto table = ReadToml(settings_.string());
  EXPECT_EQ(table["pugil_online_name"].value<std::string>(), online);
  EXPECT_EQ(table["pugil_netplay_peer_address"].value<std::string>(), control);
  EXPECT_EQ(table["pugil_player_2_name"].value<std::string>(), unicode);
  ASSERT_TRUE(vela::cvar::LoadConfig(settings_));
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_online_name"), online);
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_netplay_peer_address"), control);
}

// Text flags whose text also reads as another TOML value (a number, a date) must stay text. Disabled while the
// text settings file writes such text without quote marks (1.5 comes back as 1.500000, a date is dropped).
TEST_F(GameSettingsTest, TextThatLooksLikeANumberOrADateStaysText) {
  Start();
  // Without quotes these would be read as a float, a date, hexadecimal 16, infinity and 1000. The
  // kind of the flag decides on the quotes, not the look of the text. Each text differs from the
  // one before, so each save has a change to write.
  for (const char* text : {"1.5", "2024-01-01", "0x10", "inf", "1_000"}) {
    SCOPED_TRACE(text);
    store_.Set("pugil_online_name", text);
    ASSERT_TRUE(store_.Save());
    EXPECT_EQ(ReadToml(settings_.string())["pugil_online_name"].value<std::string>(), text);
    ASSERT_TRUE(vela::cvar::LoadConfig(settings_));
    EXPECT_EQ(vela::cvar::GetFlagByName("pugil_online_name"), text);
  }
}

TEST_F(GameSettingsTest, UnusablePlayerNamesAreSavedAsTheDefault) {
  struct Case {
    const char* name;
    const char* saved;
  };
  // The limits are those of ValidatePlayerName, 15 characters and 15 bytes, with one addition: a
  // blank or missing name also becomes the default.
  const Case cases[] = {
      {"   ", "Player 1"},
      {"", "Player 1"},
      {"ABCDEFGHIJKLMNOP", "Player 1"},                          // 16 characters
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "Player 1"},  // 8 characters, 16 bytes
      {"Tab\tName", "Player 1"},
      {"Bad\xFFUTF8", "Player 1"},
      {"  Ann  ", "  Ann  "},  // a valid name keeps its spaces
      {"Ann", "Ann"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Saving a different valid name first makes each case a real change. Without it, a case that
    // ends as "Player 1" would equal the value already saved, and no line would be written to
    // check.
    store_.Set("pugil_player_1_name", "placeholder");
    ASSERT_TRUE(store_.Save());
    store_.Set("pugil_player_1_name", c.name);
    ASSERT_TRUE(store_.Save());
    // The store's own value is replaced along with the one in the file, so what the launcher shows
    // agrees with what was saved.
    EXPECT_EQ(store_.Get("pugil_player_1_name", ""), c.saved);
    EXPECT_EQ(ReadToml(settings_.string())["pugil_player_1_name"].value<std::string>(), c.saved);
  }
}

TEST_F(GameSettingsTest, AnUnregisteredKeyIsRefusedAndNothingIsWritten) {
  WriteSettings("monitor = 1\n");
  Start();
  LogLines log;
  // A valid change made beside the bad one. Saving is all or nothing: the unregistered key stops
  // this one from being written too.
  store_.Set("pugil_language", "fr-FR");
  // Set accepts any key; the refusal comes when saving.
  store_.Set("no_such_flag", "1");
  EXPECT_FALSE(store_.Save());
  EXPECT_TRUE(log.Has("Cannot save no_such_flag: the setting is not registered")) << log.All();
  EXPECT_EQ(Written(), "monitor = 1\n");
  EXPECT_EQ(store_.Get("no_such_flag", ""), "1") << "current values are kept";
  EXPECT_NE(store_.saved_values().at("pugil_language"), "fr-FR");
}

TEST_F(GameSettingsTest, AFailedWriteKeepsTheValuesChanged) {
  // A plain file sits where the parent folder should be, so creating the temporary file next to
  // settings.toml fails. The path has to change before Start, which hands it to the store.
  TempFolder::Write((folder_.path() / "blocker").string(), "a file where a folder should be");
  settings_ = folder_.path() / "blocker" / "settings.toml";
  Start();
  LogLines log;
  store_.Set("pugil_language", "it-IT");
  EXPECT_FALSE(store_.Save());
  EXPECT_TRUE(log.Has("Cannot write player settings to " + settings_.string() + ": cannot create " +
                      settings_.string() + ".tmp: Not a directory"))
      << log.All();
  // Saved values move forward after a successful write. If they moved earlier, the second save
  // would find nothing to do and report success although nothing is on disk.
  EXPECT_EQ(store_.saved_values().at("pugil_language"), "en-US") << "still counts as changed";
  EXPECT_FALSE(store_.Save()) << "and is tried again";
}

TEST_F(GameSettingsTest, ASettingsFileThatIsAFolderIsNeitherReadNorReplaced) {
  // Creating a folder below settings_ turns settings_ itself into a folder, and one with content,
  // so a replacement would show.
  fs::create_directories(settings_ / "inside");
  LogLines log;
  pugil::LoadPlayerSettings(settings_);
  EXPECT_TRUE(log.Has("is not a file")) << log.All();
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_language"), "en-US");

  Start();
  store_.Set("pugil_language", "es-ES");
  EXPECT_FALSE(store_.Save());
  EXPECT_FALSE(store_.SaveNow({{"pugil_launcher_x", "10"}}));
  // Two lines, one from Save and one from SaveNow: both ways of writing make the same check.
  EXPECT_EQ(log.Count("Cannot write player settings to " + settings_.string() + ": it is not a file"), 2)
      << log.All();
  EXPECT_TRUE(fs::is_directory(settings_ / "inside"));
  EXPECT_FALSE(fs::exists(settings_.string() + ".tmp"));
}

TEST_F(GameSettingsTest, ACorruptedFileKeepsTheShippedValuesAndIsKeptBeforeItIsRewritten) {
  const std::string corrupted =
      "fullscreen = true\n"
      "[display\n"
      "pugil_language = \"pt-BR\n"
      "window_width = 1600\n"
      "window_width = 1700\n"
      "\x01\x02 garbage \xFF\n";
  WriteSettings(corrupted);
  LogLines log;
  EXPECT_EQ(pugil::LoadPlayerSettings(settings_), (std::vector<int>{2, 3, 5, 6}));
  EXPECT_TRUE(log.Has("could not be loaded whole: line 3 cannot be read and is left out")) << log.All();
  EXPECT_EQ(vela::cvar::GetFlagByName("fullscreen"), "true") << "the lines that can be read apply";
  EXPECT_EQ(vela::cvar::GetFlagByName("window_width"), "1600") << "of two lines for one key, the first";
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_language"), "en-US");

  // The store starts after the load, so it mirrors the values taken from the readable lines.
  Start();
  store_.Set("monitor", "2");
  ASSERT_TRUE(store_.Save());
  EXPECT_EQ(TempFolder::Read(settings_.string() + ".bak"), corrupted) << "the file as it was";
  EXPECT_TRUE(log.Has("was not valid TOML")) << log.All();
  auto table = ReadToml(settings_.string());
  EXPECT_EQ(table["monitor"].value<int64_t>(), 2);
  EXPECT_EQ(table["fullscreen"].value<bool>(), true);
  EXPECT_NE(Written().find("[display"), std::string::npos) << "unreadable lines survive as comments";

  // Once valid, the file is not copied again.
  fs::remove(settings_.string() + ".bak");
  // A real change is needed here. With nothing changed in a valid file the save would write
  // nothing, and the missing copy would prove nothing.
  store_.Set("monitor", "3");
  ASSERT_TRUE(store_.Save());
  EXPECT_FALSE(fs::exists(settings_.string() + ".bak"));
}

// One syntax error costs the player nothing else: the other lines apply, the launcher names the bad line, and a
// save with nothing changed still mends the file.
TEST_F(GameSettingsTest, OneBadLineLeavesTheOthersInForceAndASaveWithoutChangesMendsTheFile) {
  const std::string file =
      "# Pugilon: player settings\n"
      "pugil_language = \"fr-FR\"\n"
      "pugil_show_fps = tru\n"
      "window_width = 1600\n";
  WriteSettings(file);
  const std::vector<int> unreadable = pugil::LoadPlayerSettings(settings_);
  // The comment on the first line counts, so the bad line is number 3, as an editor would show it.
  EXPECT_EQ(unreadable, std::vector<int>{3});
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_language"), "fr-FR");
  EXPECT_EQ(vela::cvar::GetFlagByName("window_width"), "1600");
  Start();
  // The store does not find the bad lines itself while starting. The caller passes on what the
  // loader returned; the notice below is built from that list.
  store_.SetUnreadableLines(unreadable);
  EXPECT_EQ(store_.UnreadableLinesNotice(),
            "Line 3 of settings.toml could not be read and is not used; the other settings are. Saving keeps the "
            "file as it is in settings.toml.bak and turns that line into a comment.");

  ASSERT_TRUE(store_.Save()) << "nothing changed, yet the file is written";
  EXPECT_EQ(TempFolder::Read(settings_.string() + ".bak"), file);
  const toml::table table = ReadToml(settings_.string());
  EXPECT_EQ(table["pugil_language"].value<std::string>(), "fr-FR");
  EXPECT_EQ(table["window_width"].value<int64_t>(), 1600);
  EXPECT_NE(Written().find("# pugil_show_fps = tru"), std::string::npos) << Written();
  EXPECT_NE(store_.TakeSaveNotice().find("settings.toml.bak"), std::string::npos);
  // A successful save has mended the file, so the list is emptied and the notice goes with it.
  EXPECT_TRUE(store_.unreadable_lines().empty());
  EXPECT_EQ(store_.UnreadableLinesNotice(), "");
}

TEST_F(GameSettingsTest, SeveralBadLinesAreNamedTogether) {
  WriteSettings("[broken\nwindow_width = 1600\nwindow_width = 1700\n");
  const std::vector<int> unreadable = pugil::LoadPlayerSettings(settings_);
  EXPECT_EQ(unreadable, (std::vector<int>{1, 3}));
  Start();
  store_.SetUnreadableLines({1, 3, 9});
  EXPECT_EQ(store_.UnreadableLinesNotice(),
            "Lines 1, 3 and 9 of settings.toml could not be read and are not used; the other settings are. Saving "
            "keeps the file as it is in settings.toml.bak and turns those lines into a comment.");
}

// A name the game cannot take is set back to its default on save, and the player is told.
TEST_F(GameSettingsTest, ANameTheGameCannotTakeIsResetWithAWord) {
  Start();
  // 32 characters, well over the limit of 15. The second name is empty and is reset as well, but
  // the notice speaks of Player 1 alone.
  store_.Set("pugil_player_1_name", "A name far too long for the game");
  store_.Set("pugil_player_2_name", "");
  ASSERT_TRUE(store_.Save());
  EXPECT_EQ(store_.Get("pugil_player_1_name", ""), "Player 1");
  EXPECT_EQ(store_.TakeSaveNotice(),
            "Settings saved. The name of Player 1 cannot be used in the game (see the Gameplay page), so it is "
            "Player 1 again.");
  store_.Set("pugil_player_1_name", "Al");
  ASSERT_TRUE(store_.Save());
  EXPECT_EQ(store_.TakeSaveNotice(), "") << "an empty name simply means the default";
}

TEST_F(GameSettingsTest, AValueThatDidNotParseIsNeverWrittenBackAndThePlayerIsToldOfTheBackup) {
  const std::string broken = "window_width = [1280\nfullscreen = true\n";
  WriteSettings(broken);
  LogLines log;
  pugil::LoadPlayerSettings(settings_);
  Start();
  EXPECT_EQ(store_.Get("window_width", ""), "1280") << "the value in force";
  store_.Set("monitor", "2");
  ASSERT_TRUE(store_.Save());
  const std::string written = Written();
  // The broken text must not come back as a quoted value: window_width is a number, and the store
  // holds 1280 from the flag, not what stood in the file.
  EXPECT_EQ(written.find("window_width = \""), std::string::npos) << written;
  EXPECT_NE(written.find("# window_width = [1280"), std::string::npos) << written;
  auto table = ReadToml(settings_.string());
  // The bad line is now a comment and window_width did not change, so the file has no value for it
  // and the shipped one applies.
  EXPECT_FALSE(table.contains("window_width"));
  EXPECT_EQ(table["monitor"].value<int64_t>(), 2);
  EXPECT_EQ(TempFolder::Read(settings_.string() + ".bak"), broken);
  EXPECT_EQ(store_.TakeSaveNotice(),
            "Settings saved. settings.toml was not valid TOML: the old file was kept as settings.toml.bak, and the "
            "lines that could not be read were turned into comments.");
  EXPECT_EQ(store_.TakeSaveNotice(), "") << "told once";
  store_.Set("monitor", "3");
  ASSERT_TRUE(store_.Save());
  EXPECT_EQ(store_.TakeSaveNotice(), "") << "a valid file needs no backup";
}

TEST_F(GameSettingsTest, ValuesOutsideASettingsKindRangeOrChoicesAreLoggedAndKeepTheDefault) {
  struct Case {
    const char* line;
    const char* key;
    const char* shown;  // the value as the log line names it
  };
  // All of these are valid TOML, so no line counts as unreadable; it is the flag that refuses the
  // value. They cover numbers out of range, a fraction for a whole number, text outside the list
  // of choices, and the wrong kind for a boolean. A refused 3.7 is logged as 3.700000, the form in
  // which the loader passes fractions on.
  const Case cases[] = {
      {"resolution_scale = 1000", "resolution_scale", "1000"},
      {"pugil_internal_render_scale = -3", "pugil_internal_render_scale", "-3"},
      {"window_width = -5", "window_width", "-5"},
      {"window_height = 3.7", "window_height", "3.700000"},
      {"pugil_aspect_ratio = \"7:3\"", "pugil_aspect_ratio", "7:3"},
      {"pugil_language = \"xx-XX\"", "pugil_language", "xx-XX"},
      {"pugil_show_fps = \"yes please\"", "pugil_show_fps", "yes please"},
      {"pugil_skip_intro = 7", "pugil_skip_intro", "7"},
      {"fullscreen = 2", "fullscreen", "2"},
  };
  // The cases share one file, so the test also shows that a refused value does not keep the
  // following lines from being handled.
  std::string file;
  for (const Case& c : cases) file += std::string(c.line) + "\n";
  WriteSettings(file);
  // Read before loading, so the comparison uses whatever the flags held and the test need not
  // repeat the defaults.
  std::vector<std::string> defaults;
  for (const Case& c : cases) defaults.push_back(vela::cvar::GetFlagByName(c.key));
  LogLines log;
  pugil::LoadPlayerSettings(settings_);
  Start();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(vela::cvar::GetFlagByName(c.key), defaults[i]) << c.line;
    EXPECT_EQ(store_.Get(c.key, ""), defaults[i]) << "the launcher shows what is in force: " << c.line;
    EXPECT_TRUE(log.Has(settings_.string() + ": flag " + c.key + " does not accept the value \"" + c.shown + "\""))
        << c.line << "\n" << log.All();
  }
}

TEST_F(GameSettingsTest, LoadingAppliesTheFileOverTheFlags) {
  LogLines log;
  pugil::LoadPlayerSettings(settings_);  // missing: silent
  EXPECT_EQ(log.Texts().size(), 0u) << log.All();
  WriteSettings("pugil_language = \"fr-FR\"\nfullscreen = true\nwindow_width = 1600\n");
  pugil::LoadPlayerSettings(settings_);
  EXPECT_TRUE(log.Has("Player settings: ")) << log.All();
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_language"), "fr-FR");
  EXPECT_EQ(vela::cvar::GetFlagByName("fullscreen"), "true");
  EXPECT_EQ(vela::cvar::GetFlagByName("window_width"), "1600");
}

TEST_F(GameSettingsTest, RestartFollowsTheStartOnlyKeys) {
  struct Case {
    const char* key;
    const char* value;
    bool restart;
  };
  // The cases below count from monitor 0. Against that start, 1, an empty value and -3 ask for no
  // restart while 2 does, so the comparison goes by the monitor meant and not by the text.
  ASSERT_TRUE(vela::cvar::SetFlagByName("monitor", "0"));
  for (const Case& c : {Case{"monitor", "1", false}, Case{"monitor", "", false}, Case{"monitor", "-3", false},
                        Case{"monitor", "2", true}, Case{"window_width", "1920", true},
                        Case{"window_height", "1080", true},
                        Case{"d3d12_allow_variable_refresh_rate_and_tearing", "false", true},
                        Case{"pugil_graphics_adapter", "1", true}, Case{"pugil_language", "de-DE", false},
                        Case{"fullscreen", "true", false}, Case{"resolution_scale", "2", false}}) {
    // A new store per case keeps an earlier change from making a later one look as if it needed a
    // restart. Set leaves the flags alone, so the stores all begin from the same values.
    GameSettings store;
    store.Initialize(settings_, shipped_);
    store.RecordStartValues();
    EXPECT_FALSE(store.RestartRequired());
    store.Set(c.key, c.value);
    EXPECT_EQ(store.RestartRequired(), c.restart) << c.key << "=" << c.value;
  }
}

TEST_F(GameSettingsTest, ResetTakesTheShippedValuesElseTheDefaults) {
  // The values differ from the flag defaults, so the test can tell a shipped value from a default.
  // The array is there to be passed over: keybind_a must fall back to its flag default.
  TempFolder::Write(shipped_.string(),
                    "pugil_language = \"fr-FR\"\nwindow_width = 1600\nresolution_scale = 2.5\nfullscreen = true\n"
                    "keybind_a = [\"Space\"]\n");
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_skip_intro", "true"));
  ASSERT_TRUE(vela::cvar::SetFlagByName("keybind_a", "J"));
  WriteSettings("pugil_skip_intro = true\n");
  Start();
  store_.ResetToDefaults();
  EXPECT_EQ(store_.Get("pugil_language", ""), "fr-FR");
  EXPECT_EQ(store_.Get("window_width", ""), "1600");
  EXPECT_EQ(store_.Get("resolution_scale", ""), "2.500000");
  EXPECT_EQ(store_.Get("pugil_skip_intro", ""), "false") << "no shipped value: the flag default";
  EXPECT_EQ(store_.Get("keybind_a", ""), "Semicolon,Space") << "an array is no shipped value";
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_skip_intro"), "true") << "reset writes nothing and sets no flag";

  ASSERT_TRUE(store_.Save());
  auto table = ReadToml(settings_.string());
  // The line has to be written even though "false" is the default. The player file is loaded after
  // the shipped one, so the old "true" would otherwise return at the next start.
  EXPECT_EQ(table["pugil_skip_intro"].value<bool>(), false) << "the existing line is updated, not removed";
  EXPECT_EQ(table["pugil_language"].value<std::string>(), "fr-FR");
  EXPECT_EQ(table["keybind_a"].value<std::string>(), "Semicolon,Space");
  EXPECT_FALSE(table.contains("pugil_show_fps")) << "a key whose value does not change gets no line";
}

TEST_F(GameSettingsTest, ResetWithoutAShippedFileWarnsAndUsesTheDefaults) {
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_language", "de-DE"));
  Start();
  LogLines log;
  store_.ResetToDefaults();
  EXPECT_TRUE(log.Has("Cannot read pugil_hd_port.toml: No such file or directory")) << log.All();
  EXPECT_EQ(store_.Get("pugil_language", ""), "en-US");

  TempFolder::Write(shipped_.string(), "pugil_language = \n");
  // The value is moved away from the default again before the next reset. Otherwise "en-US" would
  // be left over from the first one and show nothing.
  store_.Set("pugil_language", "de-DE");
  store_.ResetToDefaults();
  EXPECT_TRUE(log.Has("Cannot read pugil_hd_port.toml: ")) << log.All();
  EXPECT_EQ(store_.Get("pugil_language", ""), "en-US");

  // A named pipe in the file's place is not waited on (the reset runs on the launcher's thread).
  std::filesystem::remove(shipped_);
  // Opening a named pipe for reading blocks until something opens it for writing, so the reset has
  // to check the kind of file before opening it. The earlier file is removed first because mkfifo
  // fails on a name that exists.
  ASSERT_EQ(::mkfifo(shipped_.c_str(), 0600), 0);
  store_.Set("pugil_language", "de-DE");
  store_.ResetToDefaults();
  EXPECT_TRUE(log.Has("Cannot read pugil_hd_port.toml: it is a named pipe, not a file")) << log.All();
  EXPECT_EQ(store_.Get("pugil_language", ""), "en-US");
}

// A user-data folder that cannot be made: the save fails and says why (the footer shows it), not only that it
// failed.
TEST_F(GameSettingsTest, ASaveIntoAFolderThatCannotBeMadeSaysWhy) {
  TempFolder::Write((folder_.path() / "plain").string(), "a file where a folder should be");
  // The folder itself is missing here and cannot be made below a plain file. In the failed write
  // test above, the parent path does exist but is a file, so the error comes later, from the
  // temporary file.
  settings_ = folder_.path() / "plain" / "user_data" / "settings.toml";
  Start();
  const std::string why = "Could not save the settings: the folder " + settings_.parent_path().string() +
                          " cannot be made (" + (folder_.path() / "plain").string() + " is not a folder).";
  // A save without changes normally succeeds without touching the disk. Here it still fails, so
  // the player learns of the folder before making changes that would be lost.
  EXPECT_FALSE(store_.Save()) << "nothing changed, and nothing could be kept";
  EXPECT_EQ(store_.TakeSaveNotice(), why);
  store_.Set("pugil_language", "fr-FR");
  EXPECT_FALSE(store_.Save());
  EXPECT_EQ(store_.TakeSaveNotice(), "Could not save the settings: the folder " +
                                         settings_.parent_path().string() + " cannot be made (" +
                                         (folder_.path() / "plain").string() + " is not a folder).");
}

TEST_F(GameSettingsTest, SaveNowWritesKeysOutsideTheListWithoutTouchingTheStore) {
  Start();
  // A pending change that SaveNow must neither write nor drop: it is missing from the file below
  // and still present in the store.
  store_.Set("pugil_language", "it-IT");
  // These keys are outside the player key list, yet their values are still written by flag kind:
  // -20 as a number and "on" as a boolean.
  ASSERT_TRUE(store_.SaveNow({{"pugil_launcher_x", "-20"}, {"pugil_launcher_maximized", "true"},
                              {"pugil_launcher_fullscreen", "on"}}));
  auto table = ReadToml(settings_.string());
  EXPECT_EQ(table["pugil_launcher_x"].value<int64_t>(), -20);
  EXPECT_EQ(table["pugil_launcher_maximized"].value<bool>(), true);
  EXPECT_EQ(table["pugil_launcher_fullscreen"].value<bool>(), true);
  EXPECT_FALSE(table.contains("pugil_language"));
  EXPECT_EQ(store_.saved_values().count("pugil_launcher_x"), 0u);
  EXPECT_EQ(store_.Get("pugil_language", ""), "it-IT");
}

TEST(LauncherPlacementTest, ComesFromTheFlags) {
  FlagValuesGuard flags;
  for (auto [name, value] : {std::pair{"pugil_launcher_x", "-100"}, std::pair{"pugil_launcher_y", "50"},
                             std::pair{"pugil_launcher_width", "800"}, std::pair{"pugil_launcher_height", "600"},
                             std::pair{"pugil_launcher_maximized", "true"}}) {
    ASSERT_TRUE(vela::cvar::SetFlagByName(name, value));
  }
  const pugil::LauncherPlacement p = pugil::ReadLauncherPlacement();
  EXPECT_EQ(p.left, -100);
  EXPECT_EQ(p.top, 50);
  // The flags hold a position and a size, the placement holds edges: -100 + 800 = 700 and 50 + 600
  // = 650. A negative left edge is kept, as a window on a monitor to the left needs it.
  EXPECT_EQ(p.right, 700);
  EXPECT_EQ(p.bottom, 650);
  EXPECT_TRUE(p.maximized);
}

TEST(SettingValueTest, FormsByFlagKind) {
  EXPECT_EQ(pugil::FormatSettingValue("pugil_language", "pt-BR"), "\"pt-BR\"");
  EXPECT_EQ(pugil::FormatSettingValue("pugil_online_name", "a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(pugil::FormatSettingValue("pugil_online_name", "a\nb"), "\"a\\nb\"");
  // The literal is split because a hex escape takes as many hex digits as follow, and "b" is one
  // of them.
  EXPECT_EQ(pugil::FormatSettingValue("pugil_online_name", "a\x01" "b"), "\"a\\u0001b\"");
  // A byte that is not valid UTF-8 becomes the replacement character U+FFFD, three bytes long,
  // since a TOML file must be valid UTF-8.
  EXPECT_EQ(pugil::FormatSettingValue("pugil_online_name", "a\xFF"), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(pugil::FormatSettingValue("fullscreen", "on"), "true");
  // The words are matched by exact letter case, so "TRUE" is not one of the words for true.
  EXPECT_EQ(pugil::FormatSettingValue("fullscreen", "TRUE"), "false");
  EXPECT_EQ(pugil::FormatSettingValue("window_width", "1920"), "1920");
  // Without a registered flag there is no kind to go by, so the text passes through without
  // quotes.
  EXPECT_EQ(pugil::FormatSettingValue("unknown_key", "as is"), "as is");
}

}  // namespace
