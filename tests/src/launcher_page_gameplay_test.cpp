/*
 * Checks the gameplay page: language lookup, name messages, the fighter switches, the developer
 * rows and typing into the name fields. Page tests draw a PageHarness, press segments by id and
 * compare the store's write log; pressing a segment that was not drawn writes nothing, which is
 * how absent rows are detected. What the page offers also depends on state outside the store: an
 * environment variable, the extra fighters' file flags and the lobby endpoint. Scoped guards set
 * these, and each must exist before the page draws its frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/launcher/gameplay_page.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/support/scoped_env.h"

namespace {

using launcher_page_test::PageHarness;
using Writes = std::vector<std::pair<std::string, std::string>>;

TEST(LauncherGameplayPage, GameLanguages) {
  struct Case {
    const char* code;
    const char* found;
    int32_t console_language;
  };
  // Only an exact code matches: another case, a missing region or a trailing space all fall back
  // to the en-US row, so the lookup has a row to return for each of these codes. Brazilian
  // Portuguese shares console language 1 with English, which means the number alone cannot tell
  // the two apart.
  const Case cases[] = {
      {"en-US", "en-US", 1}, {"fr-FR", "fr-FR", 4}, {"de-DE", "de-DE", 3}, {"it-IT", "it-IT", 6},
      {"es-ES", "es-ES", 5}, {"pt-BR", "pt-BR", 1}, {"pt-br", "en-US", 1}, {"PT-BR", "en-US", 1},
      {"pt", "en-US", 1},    {"", "en-US", 1},      {"fr-FR ", "en-US", 1}, {"ja-JP", "en-US", 1},
  };
  for (const Case& c : cases) {
    const pugil::GameLanguage& row = pugil::FindGameLanguage(c.code);
    EXPECT_EQ(row.code, c.found) << c.code;
    EXPECT_EQ(row.console_language, c.console_language) << c.code;
  }
  EXPECT_EQ(pugil::FindGameLanguage("pt-BR").display_name, "Portugu\xC3\xAAs Brasil");
}

TEST(LauncherGameplayPage, NameMessagesAndFighterNotes) {
  EXPECT_STREQ(pugil::PlayerNameMessage(pugil::kPlayerNameOk), "");
  EXPECT_STREQ(pugil::PlayerNameMessage(pugil::kPlayerNameEmpty), "Enter a name.");
  EXPECT_STREQ(pugil::PlayerNameMessage(pugil::kPlayerNameTooManyCharacters), "Maximum 15 characters.");
  // A name within 15 characters can still pass 15 bytes when some characters take more than one
  // byte, so the two limits have separate messages.
  EXPECT_STREQ(pugil::PlayerNameMessage(pugil::kPlayerNameTooManyBytes),
               "Name is too long for the game (15-byte limit).");
  EXPECT_STREQ(pugil::PlayerNameMessage(pugil::kPlayerNameBadCharacter),
               "That name has a character that cannot be used.");
  // A code without a message of its own gives an empty text, not null, so the result can be shown
  // without a null check.
  EXPECT_STREQ(pugil::PlayerNameMessage(9), "");

  // The first flag says whether the fighters are switched on, the other two whether the files of
  // Dark Tavor and Savage Dask are ready. Null means there is no note to show; while the switch is
  // off, missing files are not mentioned.
  EXPECT_EQ(pugil::VezovFightersNote(false, false, false), nullptr);
  EXPECT_EQ(pugil::VezovFightersNote(true, true, true), nullptr);
  EXPECT_STREQ(pugil::VezovFightersNote(true, false, true),
               "Dark Tavor is unavailable: required character files are missing or damaged. Reinstall this release.");
  EXPECT_STREQ(pugil::VezovFightersNote(true, true, false),
               "Savage Dask is unavailable: required character files are missing or damaged. Reinstall this "
               "release.");
  EXPECT_STREQ(pugil::VezovFightersNote(true, false, false),
               "Dark Tavor and Savage Dask are unavailable: required character files are missing or damaged. "
               "Reinstall this release.");
}

TEST(LauncherGameplayPage, DeveloperRowsFollowTheEnvironment) {
  struct Case {
    const char* value;
    bool shown;
  };
  // Unset, empty and values starting with "0" hide the rows, so "0yes" counts as off while "yes"
  // counts as on.
  for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"0yes", false},
                        Case{"1", true}, Case{"yes", true}}) {
    // nullopt stands for an unset variable, which is a different case from an empty one. The guard
    // comes before the page so that the frame already sees the value.
    const ::pugil::testing::ScopedEnv variable("PUGIL_DEVELOPER",
                                               c.value ? std::optional<std::string>(c.value) : std::nullopt);
    EXPECT_EQ(pugil::DeveloperRowsEnabled(), c.shown) << (c.value ? c.value : "unset");
    PageHarness page(&pugil::DrawGameplayPage);
    page.Frame();
    // The Join segment exists only while the developer rows are shown; otherwise the press meets
    // nothing and the log stays empty.
    page.Press(page.SegmentId(0, "pugil_netplay_role", 2, "Join"));
    const Writes expected = c.shown ? Writes{{"pugil_netplay_role", "join"}} : Writes{};
    EXPECT_EQ(page.store.writes, expected)
        << (c.value ? c.value : "unset");
  }
}

// Sets the extra fighters' file flags for one scope and clears them again.
class VezovFilesGuard {
 public:
  VezovFilesGuard(bool present, bool dark_tavor, bool savage_dask) {
    pugil::VezovFilesReady().any_present.store(present);
    pugil::VezovFilesReady().dark_tavor.store(dark_tavor);
    pugil::VezovFilesReady().savage_dask.store(savage_dask);
  }
  // All flags go back to false and not to their earlier values, so guards must not be nested: the
  // end of an inner one would also clear the flags of the outer one.
  ~VezovFilesGuard() {
    pugil::VezovFilesReady().any_present.store(false);
    pugil::VezovFilesReady().dark_tavor.store(false);
    pugil::VezovFilesReady().savage_dask.store(false);
  }
};

// The extra-fighter switch is offered only where its files are there. A build without any of them (one built
// from source) says so in one row, whatever the stored setting, and offers nothing to switch or reinstall.
TEST(LauncherGameplayPage, TheExtraFighterSwitchNeedsItsFiles) {
  struct Case {
    const char* name;
    bool present, dark_tavor, savage_dask;
    const char* stored;
    bool toggle;
    const char* note;
  };
  // The switch depends on whether any files are present, not on whether they are complete. With
  // Savage Dask's files damaged it stays, and the note names only that fighter; with no files at
  // all a stored "on" does not bring it back.
  const Case cases[] = {
      {"no files, off", false, false, false, nullptr, false, pugil::kNoVezovFilesText},
      {"no files, stored on", false, false, false, "on", false, pugil::kNoVezovFilesText},
      {"all files, off", true, true, true, nullptr, true, nullptr},
      {"all files, on", true, true, true, "on", true, nullptr},
      {"damaged files, on", true, true, false, "on", true,
       "Savage Dask is unavailable: required character files are missing or damaged. Reinstall this release."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VezovFilesGuard files(c.present, c.dark_tavor, c.savage_dask);
    PageHarness page(&pugil::DrawGameplayPage);
    if (c.stored) page.store.values["pugil_enable_vezov_fighters"] = c.stored;
    // The translator records texts for exactly one frame, starting from an empty list. A second
    // recorded frame would double the counts below.
    lumo::SetTranslator(launcher_page_test::RecordText);
    launcher_page_test::RecordedTexts().clear();
    page.Frame();
    lumo::SetTranslator(nullptr);
    int no_files = 0, reinstall = 0;
    for (const std::string& text : launcher_page_test::RecordedTexts()) {
      if (text == pugil::kNoVezovFilesText) ++no_files;
      if (text.find("Reinstall this release") != std::string::npos) ++reinstall;
    }
    EXPECT_EQ(launcher_page_test::TextRecorded(
                  "Adds Dark Tavor and Savage Dask as selectable fighters. The original roster stays available."),
              c.toggle);
    // This compares pointers, not texts. It works because the table holds the constant itself and
    // not a copy of its words.
    EXPECT_EQ(no_files, c.note == pugil::kNoVezovFilesText ? 1 : 0) << "said once, or not at all";
    EXPECT_EQ(reinstall, c.note && c.note != pugil::kNoVezovFilesText ? 1 : 0);
    if (c.note && c.note != pugil::kNoVezovFilesText) EXPECT_TRUE(launcher_page_test::TextRecorded(c.note));
    page.Press(page.SegmentId(0, "pugil_enable_vezov_fighters", 1, "On"));
    const bool stored_on = c.stored != nullptr;
    // A write is expected only where the switch is drawn and On is not yet the current choice. The
    // stored values in the table are all "on", so any stored value means it is already on.
    EXPECT_EQ(page.store.writes, (c.toggle && !stored_on ? Writes{{"pugil_enable_vezov_fighters", "on"}} : Writes{}));
  }
}

TEST(LauncherGameplayPage, RowsWriteTheirKeys) {
  // The extra fighters' files are there, so their switch is offered.
  VezovFilesGuard files(true, true, true);
  struct Case {
    const char* stored_key;
    const char* stored_value;
    const char* group;
    int index;
    const char* label;
    Writes writes;
  };
  // Each case relies on the default of its key: FPS display starts on, so pressing Off writes
  // while pressing On does not.
  const Case cases[] = {
      {nullptr, nullptr, "pugil_skip_intro", 1, "On", {{"pugil_skip_intro", "on"}}},
      {nullptr, nullptr, "pugil_show_fps", 0, "Off", {{"pugil_show_fps", "off"}}},
      {nullptr, nullptr, "pugil_show_fps", 1, "On", {}},  // on by default
      {nullptr, nullptr, "pugil_show_render_resolution", 1, "On", {{"pugil_show_render_resolution", "on"}}},
      {nullptr, nullptr, "pugil_show_frame_counter", 1, "Shown", {{"pugil_show_frame_counter", "on"}}},
      {"pugil_show_frame_counter", "true", "pugil_show_frame_counter", 0, "Hidden",
       {{"pugil_show_frame_counter", "off"}}},
      {nullptr, nullptr, "pugil_enable_gorrath", 1, "On", {{"pugil_enable_gorrath", "on"}}},
      {nullptr, nullptr, "pugil_gorrath_bug_fixes", 1, "On", {{"pugil_gorrath_bug_fixes", "on"}}},
      {nullptr, nullptr, "pugil_enable_vezov_fighters", 1, "On", {{"pugil_enable_vezov_fighters", "on"}}},
      {nullptr, nullptr, "pugil_infinite_time", 1, "On", {{"pugil_infinite_time", "on"}}},
      // While online play is on the Infinite Time toggle is replaced by a note.
      {"pugil_online_enabled", "on", "pugil_infinite_time", 1, "On", {}},
  };
  // Online play needs a usable lobby endpoint to count as on; without this guard the last case
  // would still draw the Infinite Time toggle.
  launcher_page_test::ScopedLobbyEndpoint lobby;
  for (const Case& c : cases) {
    PageHarness page(&pugil::DrawGameplayPage);
    if (c.stored_key) page.store.values[c.stored_key] = c.stored_value;
    page.Frame();
    page.Press(page.SegmentId(0, c.group, c.index, c.label));
    EXPECT_EQ(page.store.writes, c.writes) << c.group << " " << c.label;
  }
  // Without a usable lobby service online play is off whatever the store holds: Infinite Time can be switched.
  for (const char* endpoint : {"", "ws://player:s3cret@127.0.0.1:9/"}) {
    // Replaces the outer endpoint for one pass. An empty endpoint and one that carries a user name
    // and password both count as unusable, so the stored "on" has no effect and the toggle is
    // drawn.
    launcher_page_test::ScopedLobbyEndpoint none(endpoint);
    PageHarness page(&pugil::DrawGameplayPage);
    page.store.values["pugil_online_enabled"] = "on";
    page.Frame();
    page.Press(page.SegmentId(0, "pugil_infinite_time", 1, "On"));
    EXPECT_EQ(page.store.writes, (Writes{{"pugil_infinite_time", "on"}})) << endpoint;
  }
}

TEST(LauncherGameplayPage, LanguageComboStoresTheCode) {
  PageHarness page(&pugil::DrawGameplayPage);
  page.Frame();
  // The list shows the language's own name, but the store receives its code.
  page.Pick(page.ComboId(0, "pugil_language", "##combo"), 5, "Portugu\xC3\xAAs Brasil");
  EXPECT_EQ(page.store.writes, (Writes{{"pugil_language", "pt-BR"}}));
}

// Typing into the Player 2 field, the page's last item while its name is valid.
class LauncherGameplayPageNames : public ::testing::Test {
 protected:
  // Draws a frame first so that last_item is known, then clicks the field and gives each character
  // a frame of its own. Every keystroke is therefore checked and stored as a separate edit.
  void Type(const char* stored, const char* text) {
    page_.store.values["pugil_player_2_name"] = stored;
    page_.Frame();
    page_.Click(page_.last_item);
    ImGuiIO& io = ImGui::GetIO();
    for (const char* c = text; *c; ++c) {
      // Each byte is sent as one whole character, so the text must be plain ASCII.
      io.AddInputCharacter(static_cast<unsigned char>(*c));
      page_.Frame();
    }
  }
  PageHarness page_{&pugil::DrawGameplayPage};
};

// A name field reached with the arrow keys takes the whole name as typed, the first letters and the space too, in
// place of the name it showed.
TEST(LauncherGameplayPageKeyboard, ANameTypedIntoTheFocusedFieldIsStoredWhole) {
  PageHarness page(&pugil::DrawGameplayPage);
  page.store.values["pugil_player_1_name"] = "Player 1";
  page.Frame();
  const ImGuiID field = ImHashStr("##text", 0, ImHashStr("pugil_player_1_name", 0, page.TableSeed(1)));
  // The way to the field depends on the order of the items before it, so moving rows on the page
  // may call for a different list.
  std::initializer_list<int> keys = {40, 39, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};
  // Without the focus on the field the typing below would prove nothing, so the test stops here if
  // it is not reached.
  ASSERT_TRUE(page.harness_.Reach(page.launcher(), field, keys));
  page.harness_.Type(page.launcher(), "Bob Lee");
  EXPECT_EQ(page.store.values["pugil_player_1_name"], "Bob Lee");
}

TEST_F(LauncherGameplayPageNames, AnEditThatBreaksTheNameIsUndone) {
  // The stored name already has 15 characters. The added "P" would make 16, so the edit is taken
  // back and the store keeps the old name.
  Type("ABCDEFGHIJKLMNO", "P");
  EXPECT_EQ(page_.store.values["pugil_player_2_name"], "ABCDEFGHIJKLMNO");
}

TEST_F(LauncherGameplayPageNames, UsableEditsAreStoredAsTyped) {
  Type("Ann", " B");
  EXPECT_EQ(page_.store.values["pugil_player_2_name"], "Ann B");
  // The half-typed "Ann " is stored with its trailing space, because each usable edit is written
  // at once and not trimmed.
  EXPECT_EQ(page_.store.writes, (Writes{{"pugil_player_2_name", "Ann "}, {"pugil_player_2_name", "Ann B"}}));
}

}  // namespace
