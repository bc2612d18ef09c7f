/*
 * Builds small stand-alone copies of the results screen's XML and scripts, runs four patch
 * functions over them in place and checks the edited text. The patches must agree on one
 * numbering: Dark Tavor is row 18 shown in slot 1, and Savage Dask is row 19 shown in slot 3, with
 * slots counted from 0 and 31 units apart. Script events, highlight animations and list positions
 * therefore have to change together. Each patch returns true when it has edited the text and false
 * when run again on its own output.
 */
#include "src/character/results_screen_patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/character/screen_set_text.h"

namespace character_results_screen_patch_test {

namespace c = pugil::character;

std::string Upper(std::string text) {
  // std::toupper needs a value that fits an unsigned char; without the cast, a byte above 0x7F
  // could reach it as a negative number.
  for (char& ch : text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// The second value of the first "<pos>" after the named element's name.
std::string PosY(const std::string& text, const std::string& name) {
  // The closing tag is part of the search, so looking up a name ending in position1 cannot stop at
  // position17.
  const size_t at = text.find("<name>" + name + "</name>");
  if (at == std::string::npos) return "missing";
  // The 5 skips the tag itself. The element must be followed by a position of three values: from
  // "10 131.00 0" the text between the two spaces, "131.00", is returned.
  const size_t pos = text.find("<pos>", at) + 5;
  const size_t first = text.find(' ', pos);
  return text.substr(first + 1, text.find(' ', first + 1) - first - 1);
}

std::string ResultsScreenSet(bool with_mabu_text = true) {
  std::string t = "<UIScreenSet>\n<UIScreen>\n<name>Results</name>\n";
  for (int p = 1; p <= 2; ++p) {
    for (bool h : {false, true}) {
      for (const auto& key : c::kResultsRosterKeys) {
        const std::string k = key.key;
        // Without its own key Mabu's row gets CHAR_X, the one difference that makes the patch
        // decline the whole screen.
        const std::string id = (k == "mabu" && !with_mabu_text) ? "CHAR_X" : "CHAR_" + Upper(k);
        // All rows of a player start at the same y, 100 or 200, and highlighted copies one lower
        // at 101 or 201. An expected y minus that base is thus the slot's offset.
        t += "<UIText><name>" + c::MakeResultsElementName(k, uint32_t(p), h) + "</name><textID>" + id +
             "</textID><pos>10 " + std::to_string(100 * p + (h ? 1 : 0)) + " 0</pos></UIText>\n";
      }
    }
    // Seventeen stripes, A to Q; the patch has to add R and S.
    for (char l = 'A'; l <= 'Q'; ++l) {
      t += "<UIGraphic><name>stripe" + std::string(1, l) + std::to_string(p) +
           "</name><pos>0 1 0</pos><size>5 5 0</size></UIGraphic>\n";
    }
    t += "<UIGroup><name>highlight_move_group" + std::to_string(p) + "</name>\n<animEvent><anim>a</anim></animEvent>\n";
    t += "<UIGraphic><name>highlight" + std::to_string(p) + "</name><pos>0 0 0</pos><size>1 1 0</size></UIGraphic>\n";
    t += "</UIGroup>\n";
  }
  return t + "</UIScreen>\n<UIGrid><name>results1_winslosses_grid</name></UIGrid>\n</UIScreenSet>\n";
}

TEST(ResultsScreenPatch, TheListGetsRowsForBothExtraFightersAndTheOthersMoveDown) {
  std::string text = ResultsScreenSet();
  ASSERT_TRUE(c::PatchResultsScreen(text));
  EXPECT_TRUE(c::ResultsPatch().screen.load());
  // Slot 1 is 100 + 31. Dask follows at 100 + 62, Savage Dask at 100 + 93 and Mabu at 100 + 124,
  // so Mabu makes way for three rows above him.
  EXPECT_EQ(PosY(text, "darktavor1"), "131.00");
  EXPECT_EQ(PosY(text, "savagedask1"), "193.00");
  EXPECT_EQ(PosY(text, "dask1"), "162.00");
  EXPECT_EQ(PosY(text, "mabu1"), "224.00");
  EXPECT_EQ(PosY(text, "gorrath2"), std::to_string(200 + 31 * 18) + ".00");
  EXPECT_EQ(PosY(text, "darktavor2_highlight"), "232.00");
  EXPECT_NE(text.find("<name>darktavor1</name><textID>Tavor_Flarebolt</textID>"), std::string::npos);
  EXPECT_NE(text.find("<name>savagedask2_highlight</name><textID>Dask_SpecialKick1</textID>"), std::string::npos);
  // Stripes are 28.40 apart, not 31: A is at 272.47, B at 300.87, R at 272.47 + 17 * 28.40 =
  // 755.27 and S at 783.67.
  EXPECT_EQ(PosY(text, "stripeA1"), "272.47");
  EXPECT_EQ(PosY(text, "stripeB2"), "300.87");
  EXPECT_EQ(PosY(text, "stripeR1"), "755.27");
  EXPECT_EQ(PosY(text, "stripeS2"), "783.67");
  EXPECT_NE(text.find("<name>stripeR1</name><pos>0 755.27 0</pos><size>5 28.40 0</size>"), std::string::npos);
  EXPECT_EQ(PosY(text, "highlight1"), "307.00");
  const size_t row19 = text.find("<event>results2_row19</event>");
  const size_t row18 = text.find("<event>results2_row18</event>");
  ASSERT_NE(row19, std::string::npos);
  // The event for row 19 has to stand before the one for row 18.
  EXPECT_LT(row19, row18);
  EXPECT_NE(text.find("<anim>results2_highlight_position18</anim>"), std::string::npos);
  // A second pass declines on its marker.
  const std::string patched = text;
  EXPECT_FALSE(c::PatchResultsScreen(text));
  EXPECT_EQ(text, patched);
}

// The patch must refuse before it edits, because a half-patched screen would no longer match the
// scripts and animations. The second text is a Results screen with no list at all.
TEST(ResultsScreenPatch, AScreenWithoutMabusTextKeyIsLeftWhole) {
  std::string text = ResultsScreenSet(false);
  const std::string before = text;
  EXPECT_FALSE(c::PatchResultsScreen(text));
  EXPECT_EQ(text, before);
  std::string other = "<UIScreenSet><UIScreen><name>Results</name></UIScreen></UIScreenSet>";
  EXPECT_FALSE(c::PatchResultsScreen(other));
}

std::string ResultsScripts(const std::string& nl) {
  std::string t = "<scripts>" + nl + "<script name=\"InitResultsPlayer0\">" + nl;
  for (int p = 1; p <= 2; ++p) {
    const std::string s = std::to_string(p);
    t += "\t\tUIElement_SetColor_FloatsA(gorrath" + s + "_highlight, 0.0f);" + nl;
    // Register value n belongs to row n + 1, as 16 with row 17 here. The new branches must
    // continue that as 17 with row 18 and 18 with row 19.
    t += "      if( x ) {}" + nl + "      else if( GetResultRegister() eq 16 )" + nl + "      {" + nl +
         "\t\t\t\tUIEvent_SendToTopScreen(results" + s + "_row17);" + nl + "      }" + nl;
  }
  return t + "</script>" + nl + "</scripts>" + nl;
}

TEST(ResultsScreenPatch, TheScriptsShowTheNewRowsWithTheFilesLineBreaks) {
  for (const std::string nl : {"\n", "\r\n"}) {
    std::string text = ResultsScripts(nl);
    ASSERT_TRUE(c::PatchResultsScripts(text));
    const std::string init = "\t\tUIElement_SetVisibleFlag(savagedask1, true);" + nl;
    const size_t savage = text.find(init);
    const size_t dark = text.find("\t\tUIElement_SetVisibleFlag(darktavor1, true);" + nl);
    ASSERT_NE(savage, std::string::npos);
    EXPECT_LT(savage, dark) << "Savage Dask's block, then Dark Tavor's";
    const size_t branch_dark = text.find("else if( GetResultRegister() eq 17 )" + nl + "      {" + nl +
                                         "\t\t\t\tUIEvent_SendToTopScreen(results1_row18);");
    const size_t branch_savage = text.find("else if( GetResultRegister() eq 18 )" + nl + "      {" + nl +
                                           "\t\t\t\tUIEvent_SendToTopScreen(results1_row19);");
    ASSERT_NE(branch_dark, std::string::npos);
    EXPECT_LT(branch_dark, branch_savage);
    // Savage Dask's branch ends directly before the existing branch for 16, so the new branches
    // are inserted in front of it and the if/else chain stays unbroken.
    EXPECT_NE(text.find("UIElement_SetColor_Floats(savagedask2_highlight, 1.0f, 1.0f, 1.0f, 1.0f);" + nl + "      }" +
                        nl + "      else if( GetResultRegister() eq 16 )"),
              std::string::npos);
    // The searches above already require "\r\n" in the second pass; this one makes sure that no
    // "\r" enters a file that uses plain "\n".
    if (nl == "\n") EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_FALSE(c::PatchResultsScripts(text)) << "its marker is there now";
  }
}

TEST(ResultsScreenPatch, TheGridGrowsToNineteenRowsCopiedFromItsLast) {
  std::string grid = "<UIGrid><name>results_winslosses_grid</name><numRows>17</numRows>"
                     "<numVisibleRows>17</numVisibleRows><UIGridItemList>\n";
  for (int r = 0; r < 17; ++r) {
    grid += "<row>";
    for (int col = 0; col < 2; ++col) {
      grid += "<UIText><name>grid_text_" + std::to_string(r) + "_" + std::to_string(col) +
              "</name><pos>0 1 0</pos></UIText>";
    }
    grid += "</row>\n";
  }
  std::string text = "<UIElementDescriptors>\n" + grid + "</UIGridItemList></UIGrid>\n</UIElementDescriptors>";
  ASSERT_TRUE(c::PatchResultsGrid(text));
  EXPECT_NE(text.find("<numRows>19</numRows><numVisibleRows>19</numVisibleRows>"), std::string::npos);
  // The y comes from the row index and replaces the old value 1: row 1 gives 31, not 32, and row
  // 18 gives 18 * 31 = 558.
  EXPECT_EQ(PosY(text, "grid_text_1_1"), "31.00");
  EXPECT_EQ(PosY(text, "grid_text_16_0"), "496.00");
  EXPECT_EQ(PosY(text, "grid_text_17_0"), "527.00");
  EXPECT_EQ(PosY(text, "grid_text_18_1"), "558.00");
  EXPECT_LT(text.find("grid_text_18_1"), text.find("</UIGridItemList>"));
  EXPECT_FALSE(c::PatchResultsGrid(text));
}

TEST(ResultsScreenPatch, TheHighlightAnimationsMoveToTheirSlotsAndRowsEighteenAndNineteenAreCopiesOfRowTwo) {
  std::string text = "<UIElementDescriptors>\n";
  for (uint32_t p = 1; p <= 2; ++p) {
    for (uint32_t row = 1; row <= 17; ++row) {
      // Two keys with different heights, 5 and 6, so that a patch which moved just the first key
      // would be noticed.
      text += "<UIAnim><name>" + c::MakeHighlightAnimName(p, row) +
              "</name><key><pos>0 5 0</pos></key><key><pos>0 6 0</pos></key></UIAnim>\n";
    }
  }
  text += "</UIElementDescriptors>";
  ASSERT_TRUE(c::PatchResultsHighlightAnims(text));
  EXPECT_EQ(PosY(text, "results_highlight_position1"), "0.00");
  // An animation keeps its row number but takes the height of its fighter's new slot. Row 2 goes
  // to slot 4 (4 * 31 = 124), row 5 to slot 2 (62) and row 17 to slot 18 (558), the same offsets
  // as Mabu, Dask and Gorrath have in the list.
  EXPECT_EQ(PosY(text, "results_highlight_position2"), "124.00");
  EXPECT_EQ(PosY(text, "results_highlight_position5"), "62.00");
  EXPECT_EQ(PosY(text, "results2_highlight_position17"), "558.00");
  // Row 18 lands in slot 1 (31) and row 19 in slot 3 (93), in both keys.
  EXPECT_NE(text.find("<name>results2_highlight_position18</name><key><pos>0 31.00 0</pos></key><key><pos>0 31.00 0"),
            std::string::npos);
  EXPECT_NE(text.find("<name>results_highlight_position19</name><key><pos>0 93.00 0</pos></key><key><pos>0 93.00 0"),
            std::string::npos);
  EXPECT_FALSE(c::PatchResultsHighlightAnims(text));
}

}  // namespace character_results_screen_patch_test
