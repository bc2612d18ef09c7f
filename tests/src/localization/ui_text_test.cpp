// The launcher text table and the lookup of the system's interface texts by their English text.
#include <gtest/gtest.h>

#include <string>

#include "src/localization/ui_text.h"
#include "src/settings.h"

namespace localization_ui_text_test {

namespace {

class UiTextTest : public ::testing::Test {
 protected:
  // The switch is shared by the whole process, so it goes off again even after a test that failed
  // halfway.
  void TearDown() override { pugil::PtBrTextActive.exchange(false); }
};

TEST_F(UiTextTest, EnglishComesBackAsItIsWhileTheSwitchIsOff) {
  pugil::PtBrTextActive.exchange(false);
  const char* play = "Play";
  // Compares the pointers, not the letters: with the switch off the caller gets its own pointer
  // back, and null stays null.
  EXPECT_EQ(pugil::LocalizeUiText(play), play);
  EXPECT_EQ(pugil::LocalizeUiText(nullptr), nullptr);
  EXPECT_EQ(pugil::LocalizeUiTextString("Play"), "Play");
}

TEST_F(UiTextTest, PortugueseWhileTheSwitchIsOn) {
  pugil::PtBrTextActive.exchange(true);
  EXPECT_STREQ(pugil::LocalizeUiText("Play"), "Jogar");
  EXPECT_STREQ(pugil::LocalizeUiText("Display"), "Tela");
  EXPECT_STREQ(pugil::LocalizeUiText("About"), "Sobre");
  EXPECT_STREQ(pugil::LocalizeUiText("Online"), "Online");
  EXPECT_EQ(pugil::LocalizeUiTextString("Error reading entries."), "Erro ao ler as entradas.");
  EXPECT_EQ(pugil::LocalizeUiTextString("\nDetected game version: "), "\nVersão detectada do jogo: ");
  const char* trailing = "Play ";
  // Only an exact match is translated. A trailing space or a small first letter is enough to miss,
  // and then the caller's own pointer comes back.
  EXPECT_EQ(pugil::LocalizeUiText(trailing), trailing);
  EXPECT_STREQ(pugil::LocalizeUiText("play"), "play");
  EXPECT_STREQ(pugil::LocalizeUiText(""), "");
  // The pointer handed out earlier must stay readable after the switch changes, so callers may
  // hold on to it.
  const char* kept = pugil::LocalizeUiText("Play");
  pugil::PtBrTextActive.exchange(false);
  EXPECT_STREQ(kept, "Jogar");
  EXPECT_STREQ(pugil::LocalizeUiText("Play"), "Play");
}

// Row 2 is empty and skipped but counted. Row 3 has a column too many, row 4 an unknown escape and
// row 5 a single column, and all three get the same message. Four rows remain: a second "A" and an
// empty English text are both accepted.
TEST_F(UiTextTest, BadRowsAreDroppedWithTheirRowNumber) {
  const pugil::UiTextTable table =
      pugil::ParseUiTextTable("A\tB\n\nC\tD\tE\nF\t\\q\nG\n\\\\n\t\\n\\x80\nA\tSecond\n\tempty\n");
  ASSERT_EQ(table.errors.size(), 3u);
  EXPECT_EQ(table.errors[0], "row 3: expected english and text columns");
  EXPECT_EQ(table.errors[1], "row 4: expected english and text columns");
  EXPECT_EQ(table.errors[2], "row 5: expected english and text columns");
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.rows[1].english, "\\n");
  EXPECT_EQ(table.rows[1].text, "\n\xC2\x80");
  EXPECT_EQ(table.rows[3].english, "");
}

// In the last part two backslashes come before the n. They are read as one backslash, so no line
// break results. A lone backslash at the end and an unknown letter after one are refused.
TEST_F(UiTextTest, UnescapingReadsLineBreaksBeforeTheOtherEscapes) {
  std::string out;
  EXPECT_TRUE(pugil::UnescapeUiText("a\\nb\\tc\\\\n", out));
  EXPECT_EQ(out, "a\nb\tc\\n");
  EXPECT_FALSE(pugil::UnescapeUiText("end\\", out));
  EXPECT_FALSE(pugil::UnescapeUiText("\\q", out));
}

}  // namespace

namespace {

// Only the exact value "pt-BR" turns Portuguese on. Applying "pt-br" afterwards does not just fail
// to match, it switches back to English.
TEST_F(UiTextTest, LauncherLanguageFollowsTheStoredSetting) {
  pugil::GameSettings settings;
  EXPECT_STREQ(pugil::LocalizeUiText("About"), "About");
  settings.Set("pugil_language", "pt-BR");
  pugil::ApplyLauncherLanguage(settings);
  EXPECT_STREQ(pugil::LocalizeUiText("About"), "Sobre");
  settings.Set("pugil_language", "pt-br");
  pugil::ApplyLauncherLanguage(settings);
  EXPECT_STREQ(pugil::LocalizeUiText("About"), "About");
}

}  // namespace

}  // namespace localization_ui_text_test
