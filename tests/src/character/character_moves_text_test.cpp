#include "src/character/character_moves_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace character_moves_text_test {

namespace c = pugil::character;

// A character moves text of `count` lines "line N", with its moves heading and the given lines.
std::string MovesText(size_t count, const std::vector<std::pair<size_t, std::string>>& lines, const char* eol = "\n",
                      bool last_feed = true) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    std::string line = i == 1 ? "// Tavor's Moves" : "line " + std::to_string(i);
    // A given line also replaces the moves heading, which the layout test uses. If an index is
    // given twice, the last one counts.
    for (const auto& [index, content] : lines) {
      if (index == i) line = content;
    }
    text += line;
    if (i + 1 < count || last_feed) text += eol;
  }
  return text;
}

TEST(CharacterMovesText, TheExtraFightersLinesAreWrittenInTheWinnerTextsLanguage) {
  // The two winner texts are in different languages to show that each fighter's lines follow his
  // own: Dark Tavor's become French while Savage Dask's stay English.
  std::string text = MovesText(1530, {{1516, "TAVOR GAGNE"}, {1520, "DASK WINS"}, {1123, "Q"}}, "\n", false);
  ASSERT_EQ(c::PatchCharacterMovesText(text), 15u);
  EXPECT_TRUE(c::MoveListPatch().moves_text_patched.load());
  EXPECT_EQ(c::GetTextLine(text, 0), "line 0");
  EXPECT_EQ(c::GetTextLine(text, 1), "// Tavor's Moves");
  EXPECT_EQ(c::GetTextLine(text, 2), "Dark Tavor");
  EXPECT_EQ(c::GetTextLine(text, 12), "Savage Dask");
  EXPECT_EQ(c::GetTextLine(text, 9), "\xC2\x84+\xC2\x96\xC2\x96\xC2\x96 or \xC2\x97\xC2\x97\xC2\x97");
  EXPECT_EQ(c::GetTextLine(text, 11), "DARK TAVOR GAGNE");
  EXPECT_EQ(c::GetTextLine(text, 20), "SAVAGE DASK WINS");
  EXPECT_EQ(c::GetTextLine(text, 18), "(Q) \xC2\x81+\xC2\x97");
  const c::VezovTextLanguage& french = c::VezovTextLanguageOf("TAVOR GAGNE");
  EXPECT_EQ(c::GetTextLine(text, 39), french.dark_tavor_quotes[0]);
  EXPECT_EQ(c::GetTextLine(text, 59), french.dark_tavor_ending[8]);
  EXPECT_EQ(c::GetTextLine(text, 57), "line 57");
  EXPECT_EQ(c::GetTextLine(text, 36), c::VezovTextLanguageOf("DASK WINS").savage_dask_ending[9]);
  EXPECT_EQ(text.back(), '9') << "the last line stays without a line feed";
}

TEST(CharacterMovesText, CarriageReturnsStayAndAnEmptyWinnerTextLeavesItsLines) {
  std::string text = MovesText(1530, {{1516, "TAVOR WINS"}, {1520, ""}, {1123, ""}}, "\r\n");
  ASSERT_EQ(c::PatchCharacterMovesText(text), 15u);
  EXPECT_NE(text.find("\r\nDark Tavor\r\n"), std::string::npos);
  EXPECT_EQ(c::GetTextLine(text, 20), "line 20");
  EXPECT_EQ(c::GetTextLine(text, 26), "line 26");
  EXPECT_EQ(c::GetTextLine(text, 18), "line 18") << "no quote line";
  EXPECT_EQ(c::GetTextLine(text, 12), "Savage Dask") << "the fixed lines are written all the same";
}

TEST(CharacterMovesText, ATextOfAnotherLayoutIsLeftUnchanged) {
  // One text is too short, one differs from the heading by a single small letter, and one is
  // empty. Each must come back with a count of 0.
  for (std::string text : {MovesText(38, {}), MovesText(1530, {{1, "// Tavor's moves"}}), std::string()}) {
    const std::string before = text;
    EXPECT_EQ(c::PatchCharacterMovesText(text), 0u);
    EXPECT_EQ(text, before);
  }
}

TEST(CharacterMovesText, TheLanguageComesFromTheWinnerTextsEnding) {
  struct Case {
    const char* winner;
    const char* suffix;
  };
  // Only the ending counts, with no space needed before it: "XGANA" gives GANA. An ending not in
  // the list, as in "GAN", falls back to WINS.
  for (const Case test : {Case{"TAVOR WINS", "WINS"}, Case{"GANA", "GANA"}, Case{"XGANA", "GANA"},
                          Case{"XVENCE", "VENCE"}, Case{"DASK SIEGT", "SIEGT"}, Case{"VINCE", "VINCE"},
                          Case{"GAN", "WINS"}, Case{"TAVOR", "WINS"}, Case{"WINS", "WINS"}}) {
    EXPECT_STREQ(c::VezovTextLanguageOf(test.winner).suffix, test.suffix) << test.winner;
  }
  // Without a match the words go to the front, so the fighter's name is never lost.
  EXPECT_EQ(c::InsertBeforeFirst("WINNER", "TAVOR", "DARK "), "DARK WINNER");
  EXPECT_EQ(c::InsertBeforeFirst("TAVOR TAVOR", "TAVOR", "DARK "), "DARK TAVOR TAVOR");
  EXPECT_EQ(c::GetTextLine("a\r\nb", 1), "b");
  EXPECT_EQ(c::GetTextLine("a\n", 1), "");
  EXPECT_EQ(c::GetTextLine("a", 1), "");
}

}  // namespace character_moves_text_test
