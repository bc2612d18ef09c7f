#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "runtime/vela/cvar.h"
#include "src/launcher/about_page.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_harness.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace {

using launcher_page_test::RecordedTexts;
using launcher_page_test::RecordText;

// The position of the text's first translation; RecordedTexts().size() when it was not translated.
size_t IndexOf(const std::string& text) {
  const std::vector<std::string>& texts = RecordedTexts();
  return static_cast<size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

TEST(LauncherAbout, UserDataHelpFollowsTheLocationKind) {
  const std::string portable = "Saves and settings are stored in the portable user_data folder";
  for (uint64_t kind : {0, 1, 2, 3, 7}) EXPECT_EQ(pugil::UserDataLocationHelp(kind), portable) << kind;
  const std::string moved = pugil::UserDataLocationHelp(4);
  EXPECT_EQ(moved.substr(moved.size() - 10), "next start");  // no full stop
  EXPECT_EQ(std::string(pugil::UserDataLocationHelp(5)),
            "Saves and settings are stored in the system user data folder, because the portable user_data folder is "
            "not writable");
  EXPECT_EQ(std::string(pugil::UserDataLocationHelp(6)),
            "Saves and settings are stored in the folder given by --user_data_root");
}

TEST(LauncherAbout, GameFactsNameTheTitleAndTheRelease) {
  EXPECT_EQ(pugil::GameFactsText(0x5841085Au, 0), "Xbox Live Arcade, title 5841085A, game version 0.0.1.3");
  EXPECT_EQ(pugil::GameFactsText(0x5841085Au, 1),
            "Xbox Live Arcade, title 5841085A, game version 0.0.2.3 (Title Update #1)");
  // Before a game is installed its title ID is not known (0): the row names no title rather than "00000000".
  EXPECT_EQ(pugil::GameFactsText(0, 0), "Xbox Live Arcade, game version 0.0.1.3");
  EXPECT_EQ(pugil::GameFactsText(0, 1), "Xbox Live Arcade, game version 0.0.2.3 (Title Update #1)");
  EXPECT_EQ(pugil::GameFactsText(1, 0), "Xbox Live Arcade, title 00000001, game version 0.0.1.3");
}

// Title IDs of every size, the unknown one among them: a known ID is named in eight hexadecimal digits, the unknown
// one never. PUGIL_ABOUT_FACTS_SEED and PUGIL_ABOUT_FACTS_ROUNDS choose other IDs and more of them.
TEST(LauncherAbout, GameFactsNameEveryKnownTitleAndNoUnknownOne) {
  const char* seed_text = std::getenv("PUGIL_ABOUT_FACTS_SEED");
  const char* rounds_text = std::getenv("PUGIL_ABOUT_FACTS_ROUNDS");
  const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 4107u;
  const int rounds = rounds_text ? std::atoi(rounds_text) : 400;
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    // A quarter unknown, the rest spread over every width from one digit to eight.
    const uint32_t id = random() % 4 == 0 ? 0u : static_cast<uint32_t>(random()) >> (random() % 32);
    const int32_t image = static_cast<int32_t>(random() % 2);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round << " id " << id);
    const std::string text = pugil::GameFactsText(id, image);
    const std::string release = image == 1 ? "0.0.2.3 (Title Update #1)" : "0.0.1.3";
    if (id == 0) {
      EXPECT_EQ(text, "Xbox Live Arcade, game version " + release);
    } else {
      char digits[16];
      std::snprintf(digits, sizeof(digits), "%08X", id);
      EXPECT_EQ(text, "Xbox Live Arcade, title " + std::string(digits) + ", game version " + release);
    }
  }
}

TEST(LauncherAbout, LinkTextDropsTheScheme) {
  EXPECT_EQ(pugil::WithoutScheme("https://example.org/a://b"), "example.org/a://b");
  EXPECT_EQ(pugil::WithoutScheme("example.org"), "example.org");
}

class LauncherAboutPage : public ::testing::Test {
 protected:
  LauncherAboutPage() : launcher_(lumo_test::OnePage(&store_, &draw_)) {
    lumo::SetTranslator(RecordText);
    lumo::SetDesktopForTesting(&desktop_);
    RecordedTexts().clear();
    page_.user_data_folder = folder_.path();
    page_.logs_folder = folder_ / "logs";
    page_.settings_file = folder_ / "settings.toml";
    draw_ = [this](lumo::Ui& ui) { pugil::DrawAboutPage(page_, ui); };
  }
  ~LauncherAboutPage() override {
    lumo::SetTranslator(nullptr);
    lumo::SetDesktopForTesting(nullptr);
  }

  lumo_test::Harness harness_;
  lumo_test::MemoryStore store_;
  std::function<void(lumo::Ui&)> draw_;
  lumo::Launcher launcher_;
  pugil::testing::TempFolder folder_;
  pugil::LauncherPageContext page_;
  pugil::os::RecordingDesktop desktop_;
};

TEST_F(LauncherAboutPage, WithoutAGameFolderTheDataRowFollowsTheIntro) {
  harness_.Frame(launcher_);
  const size_t intro = IndexOf(pugil::kAboutIntro);
  ASSERT_LT(intro, RecordedTexts().size());
  EXPECT_EQ(IndexOf("Game files"), RecordedTexts().size());
  const size_t data = IndexOf("Saves and settings");
  ASSERT_LT(data, RecordedTexts().size());
  EXPECT_GT(data, intro);
  for (const char* text : {"Diagnostics", "Detailed logging", "Logs folder", "Port version", "0.4.0", "Libraries",
                           pugil::kLibrariesText, "Game"}) {
    EXPECT_LT(IndexOf(text), RecordedTexts().size()) << text;
  }
  // No game folder, so no title ID: the row names the release without a made-up one.
  EXPECT_EQ(IndexOf("Xbox Live Arcade, title "), RecordedTexts().size());
  EXPECT_LT(IndexOf("Xbox Live Arcade"), RecordedTexts().size());
  EXPECT_EQ(IndexOf(" (Title Update #1)"), RecordedTexts().size());
  for (const std::string& text : RecordedTexts()) EXPECT_EQ(text.find("00000000"), std::string::npos) << text;
}

// A game folder the game is not installed in yet (the launcher's first start) names no title ID either.
TEST_F(LauncherAboutPage, AnEmptyGameFolderShowsNoTitleId) {
  page_.game_folder = folder_ / "game";
  std::filesystem::create_directories(page_.game_folder);
  harness_.Frame(launcher_);
  EXPECT_LT(IndexOf("Game files"), RecordedTexts().size());
  EXPECT_LT(IndexOf("Game"), RecordedTexts().size());
  EXPECT_EQ(IndexOf("Xbox Live Arcade, title "), RecordedTexts().size());
  for (const std::string& text : RecordedTexts()) EXPECT_EQ(text.find("00000000"), std::string::npos) << text;
}

TEST_F(LauncherAboutPage, GameFolderRowAndTitleUpdateFacts) {
  page_.game_folder = folder_ / "game";
  page_.game_files.state = pugil::Ready;
  page_.game_files.image = 1;
  harness_.Frame(launcher_);
  EXPECT_LT(IndexOf("Game files"), IndexOf("Saves and settings"));
  EXPECT_LT(IndexOf(" (Title Update #1)"), RecordedTexts().size());
}

// A user-data folder given from outside is said to come from where it came: the command line, the environment or
// the configuration file.
TEST_F(LauncherAboutPage, TheGivenDataFolderNamesWhereItWasGiven) {
  pugil::testing::FlagValuesGuard flags;
  const std::string folder = (folder_ / "elsewhere").string();
  const std::string config = folder_.File("pugil_hd_port.toml");
  pugil::testing::TempFolder::Write(config, "user_data_root = \"" + folder + "\"\n");
  struct Case {
    const char* source;
    std::function<void()> give;
    const char* help;
  };
  const Case cases[] = {
      {"command line",
       [&] {
         const std::string word = "--user_data_root=" + folder;
         const char* words[] = {"pugil_hd_port", word.c_str()};
         vela::cvar::Init(2, words);
       },
       "Saves and settings are stored in the folder given by --user_data_root"},
      {"environment",
       [&] {
         pugil::testing::ScopedEnv variable("VELA_USER_DATA_ROOT", folder);
         vela::cvar::ApplyEnvironment();
       },
       "Saves and settings are stored in the folder given by the environment variable VELA_USER_DATA_ROOT"},
      {"configuration file", [&] { ASSERT_TRUE(vela::cvar::LoadConfig(config)); },
       "Saves and settings are stored in the folder given by user_data_root in pugil_hd_port.toml"},
  };
  page_.user_data_kind = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    vela::cvar::SetFlagByName("user_data_root", "");  // from the program again, and free to be given
    c.give();
    ASSERT_EQ(vela::cvar::GetFlagByName("user_data_root"), folder);
    RecordedTexts().clear();
    harness_.Frame(launcher_);
    EXPECT_LT(IndexOf(c.help), RecordedTexts().size());
  }
}

TEST_F(LauncherAboutPage, LogsFolderIsCreatedAndOpened) {
  pugil::OpenLogsFolder(page_.logs_folder);
  EXPECT_TRUE(std::filesystem::is_directory(page_.logs_folder));
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0], page_.logs_folder.string());
  // A file in the way: the folder above is opened instead.
  pugil::testing::TempFolder::Write(folder_.File("blocked"), "x");
  pugil::OpenLogsFolder(folder_ / "blocked");
  ASSERT_EQ(desktop_.opened.size(), 2u);
  EXPECT_EQ(desktop_.opened[1], folder_.path().string());
}

}  // namespace
