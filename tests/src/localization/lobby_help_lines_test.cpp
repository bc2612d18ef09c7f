// The CPU opponent's hints added to the local match lobby's help lines of the game's main text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/localization/lobby_help_lines.h"

namespace localization_lobby_help_lines_test {

namespace {

// The button icons are single code points, here U+0080, U+0081 and U+008A, written as their two
// UTF-8 bytes.
const std::string kConfirm = "\xC2\x80";
const std::string kBack = "\xC2\x81";
const std::string kSwap = "\xC2\x8A";

std::string Hint(const std::string& icon, const std::string& label) { return pugil::MakeButtonHint(icon, label); }

// A lobby help line as the game writes it: confirm, swap and back hints separated by spaces.
std::string HelpLine(const std::string& confirm, const std::string& swap, const std::string& back,
                     const std::string& gap = "        ") {
  return Hint(kConfirm, confirm) + gap + Hint(kSwap, swap) + gap + Hint(kBack, back);
}

// Builds a text of numbered filler lines and puts the given lines at their indexes, which must be
// below the line count. Each line gets the line end, the last one too. The filler shows at once
// when a wrong line was patched.
std::string Text(size_t lines, const std::vector<std::pair<size_t, std::string>>& set, const std::string& eol = "\n") {
  std::vector<std::string> rows(lines);
  for (size_t i = 0; i < lines; ++i) rows[i] = "line " + std::to_string(i);
  for (const auto& [index, line] : set) rows[index] = line;
  std::string text;
  for (const std::string& row : rows) text += row + eol;
  return text;
}

// Steps over k line feeds, counting lines from 0 as the patch does. A CR before the line feed
// remains part of the result.
std::string Line(const std::string& text, size_t k) {
  size_t start = 0;
  for (size_t i = 0; i < k; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(LobbyHelpLinesTest, ButtonHintIsColourIconColourAndLabel) {
  EXPECT_EQ(Hint("\xC2\x82", "Add CPU"), "[color=0xFFFFFFFF]\xC2\x82[color=0x01010101] Add CPU");
}

TEST(LobbyHelpLinesTest, EnglishLinesGainTheCpuHints) {
  const std::string waiting = HelpLine("Ready", "Swap", "Back");
  const std::string ready = HelpLine("Start", "Swap", "Back");
  std::string text = Text(1710, {{1687, waiting}, {1688, ready}, {1702, "network options"}});
  EXPECT_EQ(pugil::PatchLobbyHelpLines(text), 2u);
  // The game's gaps of eight spaces shrink to five, which makes room for the added hints.
  const std::string five = "     ";
  EXPECT_EQ(Line(text, 1687), Hint(kConfirm, "Ready") + five + Hint("\xC2\x82", "Add CPU") + five +
                                  Hint(kSwap, "Swap") + five + Hint(kBack, "Back"));
  EXPECT_EQ(Line(text, 1688), ready);
  EXPECT_EQ(Line(text, 1702), Hint(kConfirm, "Start") + five + Hint("\xC2\x82", "Change Difficulty") + five +
                                  Hint("\xC2\x83", "Remove CPU") + five + Hint(kSwap, "Swap") + five +
                                  Hint(kBack, "Back"));
  EXPECT_EQ(Line(text, 1701), "line 1701");
}

TEST(LobbyHelpLinesTest, LanguageComesFromTheLastWord) {
  std::string text = Text(1710, {{1687, HelpLine("Prêt", "Changer", "Retour")},
                                 {1688, HelpLine("Commencer", "Changer", "Retour")}});
  EXPECT_EQ(pugil::PatchLobbyHelpLines(text), 2u);
  EXPECT_NE(Line(text, 1687).find("Ajouter CPU"), std::string::npos);
  EXPECT_NE(Line(text, 1702).find(kSwap + "[color=0x01010101] Échanger     "), std::string::npos);
  EXPECT_NE(Line(text, 1702).find("Retirer CPU"), std::string::npos);
  // The last word must follow a space: "x Voltar" finds row 5, while "xVoltar" is one unknown word
  // and falls back to row 0, as does any text without a known word.
  EXPECT_EQ(&pugil::FindLobbyHelpLanguage("x Voltar"), &pugil::LobbyHelpWords[5]);
  EXPECT_EQ(&pugil::FindLobbyHelpLanguage("xVoltar"), &pugil::LobbyHelpWords[0]);
  EXPECT_EQ(&pugil::FindLobbyHelpLanguage("nothing"), &pugil::LobbyHelpWords[0]);
}

TEST(LobbyHelpLinesTest, ShortTextsAndUnexpectedLinesStayAsTheyAre) {
  std::string shortText = Text(1700, {{1687, HelpLine("Ready", "Swap", "Back")}, {1688, HelpLine("A", "S", "Back")}});
  EXPECT_EQ(pugil::PatchLobbyHelpLines(shortText), 1u);
  const std::string noSwap = Hint(kConfirm, "Ready") + "  " + Hint(kBack, "Back");
  const std::string backFirst = Hint(kBack, "Back") + "  " + Hint(kSwap, "Swap");
  const std::string backBeforeSwap = Hint(kConfirm, "Ready") + " " + Hint(kBack, "Back") + " " + Hint(kSwap, "S");
  // The patch needs confirm, swap and back in that order. These lines lack the swap hint, lack the
  // confirm hint, or have back before swap, and each must come through byte for byte.
  for (const std::string& line : {noSwap, backFirst, backBeforeSwap}) {
    std::string text = Text(1710, {{1687, line}, {1688, line}});
    const std::string before = text;
    EXPECT_EQ(pugil::PatchLobbyHelpLines(text), 0u);
    EXPECT_EQ(text, before);
  }
}

TEST(LobbyHelpLinesTest, CarriageReturnsStayAndShortGapsAreKept) {
  std::string text = Text(1710, {{1687, HelpLine("Ready", "Swap", "Back", "  ")}}, "\r\n");
  EXPECT_EQ(pugil::PatchLobbyHelpLines(text), 1u);
  EXPECT_EQ(Line(text, 1687), Hint(kConfirm, "Ready") + "  " + Hint("\xC2\x82", "Add CPU") + "     " +
                                  Hint(kSwap, "Swap") + "  " + Hint(kBack, "Back") + "\r");
  // Patching again adds the hint a second time.
  EXPECT_EQ(pugil::PatchLobbyHelpLines(text), 1u);
  const std::string again = Line(text, 1687);
  // The first and the last match lie at different places only if the hint is there twice.
  EXPECT_NE(again.find("Add CPU"), again.rfind("Add CPU"));
}

}  // namespace

}  // namespace localization_lobby_help_lines_test
