/*
 * Covers the two text patches that give the extra fighters their own move lists: one adds screen
 * groups, the other adds the script lines that hide and show them. Both take the hidden boss's
 * entry as their anchor and place the new entries after it, using the line ends of the input. The
 * tests build small LF and CRLF texts, compare the patched result and check that an unexpected or
 * already patched text is refused without change.
 */
#include "src/character/move_list_patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/character/character_moves_text.h"

namespace character_move_list_patch_test {

namespace c = pugil::character;

// The boss's group has an uneven indent of a tab and two spaces, to show that it is copied, and a
// nested group, so the first closing tag after its name is not its own. The head can be replaced
// to build a screen without the expected anchor.
std::string MoveListScreen(const std::string& nl, const std::string& gorrath_head = "<name>moves_gorrath</name>") {
  return "<UIScreenSet>" + nl + "  <UIElementGroup>" + nl + "    <name>moves_marlo</name>" + nl +
         "  </UIElementGroup>" + nl + "\t  <UIElementGroup>" + nl + "    " + gorrath_head + nl +
         "    <UIElementGroup><name>inner</name></UIElementGroup>" + nl + "  </UIElementGroup>" + nl +
         "</UIScreenSet>" + nl;
}

TEST(MoveListPatch, BothGroupsFollowTheHiddenBosssGroupWithItsIndent) {
  std::string text = MoveListScreen("\n");
  ASSERT_TRUE(c::PatchMoveListScreen(text));
  EXPECT_TRUE(c::MoveListPatch().screen_patched.load());
  // The 18 skips the inner name and the 17 its closing group tag, so the search lands on the outer
  // closing tag of the boss's group.
  const size_t gorrath_end = text.find("</UIElementGroup>", text.find("<name>inner</name>") + 18 + 17);
  const size_t dark = text.find("\n\t  <UIElementGroup>\n\t  \t<name>moves_darktavor</name>\n");
  // The new group starts right after those 17 characters, with the anchor's indent for its own tag
  // and one more tab for its children.
  EXPECT_EQ(dark, gorrath_end + 17);
  const size_t savage = text.find("<name>moves_savagedask</name>");
  EXPECT_LT(dark, savage);
  EXPECT_LT(savage, text.find("</UIScreenSet>"));
  EXPECT_NE(text.find("\t  \t\t<name>move_darktavor4</name>\n\t  \t\t<descName>default_text</descName>\n"
                      "\t  \t\t<pos>220 425 11</pos>\n\t  \t\t<size>37 41 1</size>\n"
                      "\t  \t\t<color>0.784314 0.784314 0.784314 1</color>"),
            std::string::npos);
  // The extra 4b entry belongs to Dark Tavor alone, so the rows of the two lists cannot come from
  // one fixed template.
  EXPECT_NE(text.find("<name>move_darktavor4b</name>"), std::string::npos);
  EXPECT_EQ(text.find("<name>move_savagedask4b</name>"), std::string::npos);
  EXPECT_NE(text.find("<name>move_savagedask4</name>\n\t  \t\t<descName>default_text</descName>\n"
                      "\t  \t\t<pos>220 438 11</pos>\n\t  \t\t<size>33 41 1</size>"),
            std::string::npos);
  EXPECT_NE(text.find("<name>move_savagedask_7R</name>\n\t  \t\t\t<descName>default_text</descName>\n"
                      "\t  \t\t\t<pos>1470 604 11</pos>\n\t  \t\t\t<size>45 45 1</size>\n"
                      "\t  \t\t\t<color>1 1 1 1</color>\n\t  \t\t\t<fontType>Rf</fontType>\n"
                      "\t  \t\t\t<font>charactermoves</font>\n\t  \t\t\t<textID>tid_Wren_C_Super</textID>\n"
                      "\t  \t\t\t<wrapLength>1200</wrapLength>\n\t  \t\t\t<hAlign>Center</hAlign>"),
            std::string::npos);
  EXPECT_NE(text.find("<name>moves_super_18</name>"), std::string::npos);
  EXPECT_NE(text.find("<pos>175 260 12</pos>"), std::string::npos);
  // The input had bare \n, so a \r here would mean that the patch brought its own line ends.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const std::string once = text;
  EXPECT_FALSE(c::PatchMoveListScreen(text));
  EXPECT_EQ(text, once);
}

TEST(MoveListPatch, AScreenOfAnotherShapeIsLeftUntouched) {
  // Three refusals: the anchor name is missing, another element stands between the group tag and
  // the name, or the name occurs twice and leaves the insertion point ambiguous.
  for (std::string text : {MoveListScreen("\n", "<name>moves_hatch</name>"),
                           MoveListScreen("\n", "<x/><name>moves_gorrath</name>"),
                           MoveListScreen("\n") + "<name>moves_gorrath</name>"}) {
    const std::string before = text;
    EXPECT_FALSE(c::PatchMoveListScreen(text));
    EXPECT_EQ(text, before);
  }
  std::string crlf = MoveListScreen("\r\n");
  ASSERT_TRUE(c::PatchMoveListScreen(crlf));
  EXPECT_NE(crlf.find("\r\n\t  \t<name>moves_savagedask</name>\r\n"), std::string::npos);
  // Whole numbers are written without decimals and a million turns into 1e+06, as the %g format
  // prints them.
  EXPECT_EQ(c::FormatVector3(220, 270, 11), "220 270 11");
  EXPECT_EQ(c::FormatVector3(0.5f, -3, 1e6f), "0.5 -3 1e+06");
}

// Builds the hide line and the branch for result 16 in the order the patch expects; show_first
// swaps them to make a script it must refuse.
std::string Script(const std::string& nl, bool show_first = false) {
  const std::string hide = "    UIElement_SetColor_FloatsA(moves_gorrath,0.0f);" + nl;
  const std::string show = "    else if( GetResultRegister() eq 16 )" + nl + "    {" + nl +
                           "      UIElement_SetColor_FloatsA(moves_gorrath,1.0f);" + nl + "    }" + nl;
  return "<script name=\"hide_moves_except\">" + nl + (show_first ? show + hide : hide + show) + "</script>" + nl;
}

TEST(MoveListPatch, TheScriptHidesAndShowsTheNewGroups) {
  std::string text = Script("\n");
  ASSERT_TRUE(c::PatchMoveListScripts(text));
  EXPECT_TRUE(c::MoveListPatch().scripts_patched.load());
  // The whole text is compared, because position matters: the hide lines follow the boss's line,
  // and the branches for 17 and 18 come after the closing brace of 16, so the else-if chain stays
  // intact.
  EXPECT_EQ(text, "<script name=\"hide_moves_except\">\n"
                  "    UIElement_SetColor_FloatsA(moves_gorrath,0.0f);\n"
                  "    UIElement_SetColor_FloatsA(moves_darktavor,0.0f);\n"
                  "    UIElement_SetColor_FloatsA(moves_savagedask,0.0f);\n"
                  "    else if( GetResultRegister() eq 16 )\n    {\n"
                  "      UIElement_SetColor_FloatsA(moves_gorrath,1.0f);\n    }\n"
                  "    else if( GetResultRegister() eq 17 )\n    {\n"
                  "      UIElement_SetColor_FloatsA(moves_darktavor,1.0f);\n    }\n"
                  "    else if( GetResultRegister() eq 18 )\n    {\n"
                  "      UIElement_SetColor_FloatsA(moves_savagedask,1.0f);\n    }\n"
                  "</script>\n");
  // Refused in turn: the show branch before the hide line, two copies of the script, and the text
  // that was just patched.
  for (std::string other : {Script("\n", true), Script("\n") + Script("\n"), std::string(text)}) {
    const std::string before = other;
    EXPECT_FALSE(c::PatchMoveListScripts(other));
    EXPECT_EQ(other, before);
  }
  std::string crlf = Script("\r\n");
  ASSERT_TRUE(c::PatchMoveListScripts(crlf));
  EXPECT_NE(crlf.find("\r\n    UIElement_SetColor_FloatsA(moves_savagedask,0.0f);\r\n"), std::string::npos);
}

}  // namespace character_move_list_patch_test
