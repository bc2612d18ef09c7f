/*
 * Builds short script and state machine texts in memory, passes them to the three editors and
 * checks which edits took hold and what text came out. EditGameLobbyScripts answers with flags and
 * an optional new text, AddVersusCpuControls changes the string it is given, and
 * RetargetGameFlowStart takes a pointer and a length and returns an optional copy. LobbyFile and
 * Flow build the inputs, and also the expected results from other parts.
 */
#include "src/online_menu_hook/lobby_script_edits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace om = pugil::online_menu;

const std::string kGamerCard =
    "\telse if (IsNewlyPressedPF(BUTTON4, 0))\n\t{\n\t\tViewGamercard(slot);\n\t}\n";
const std::string kPlayersList =
    "\telse if (IsNewlyPressedPF(LEFT_TRIGGER, 0))\n\t{\n\t\tif (a) { ShowPlayersUI(0); }\n\t}\n";
const std::string kHelp =
    "<script name=\"GameLobbyUpdateHelpText\">\n\tUIText_SetString_TextID(selectionHelpText, tid_glGamertagSlot01);\n"
    "</script>\n";

// The branches sit between the BUTTON1 branch and Done(), so cutting them out whole must give
// exactly what LobbyFile builds from an empty string.
std::string LobbyFile(const std::string& branches, const std::string& help = kHelp) {
  return "<scripts>\n<script name=\"GameLobbyUpdate\">\n\tif (IsNewlyPressedPF(BUTTON1, 0))\n\t{\n\t\tGo();\n\t}\n" +
         branches + "\tDone();\n</script>\n" + help + "</scripts>\n";
}

TEST(GameLobbyEdits, EachEditAppliesOnItsOwn) {
  struct Case {
    const char* label;
    std::string text;
    bool present, gamer_card, players_list, slot_help;
  };
  // Has the head of the gamer card branch but another body, so the head alone must not be enough
  // for a removal.
  const std::string other_button4 = "\telse if (IsNewlyPressedPF(BUTTON4, 0))\n\t{\n\t\tOther();\n\t}\n";
  // present is true as soon as one edit applies: with the BUTTON4 branch doubled the gamer card
  // edit is refused, yet the slot help edit still counts. The help script alone, without
  // GameLobbyUpdate, gets no edit.
  const Case cases[] = {
      {"all three", LobbyFile(kGamerCard + kPlayersList), true, true, true, true},
      {"BUTTON4 without the gamer card", LobbyFile(other_button4 + kPlayersList), true, false, true, true},
      {"condition in two heads", LobbyFile(kGamerCard + kGamerCard), true, false, false, true},
      {"no help script", LobbyFile(kGamerCard, ""), true, true, false, false},
      {"nothing applies", LobbyFile("", ""), false, false, false, false},
      {"only the help script", "<scripts>\n" + kHelp + "</scripts>\n", false, false, false, false},
  };
  for (const Case& c : cases) {
    const om::GameLobbyEdits edits = om::EditGameLobbyScripts(c.text);
    EXPECT_EQ(edits.present(), c.present) << c.label;
    EXPECT_EQ(edits.gamer_card, c.gamer_card) << c.label;
    EXPECT_EQ(edits.players_list, c.players_list) << c.label;
    EXPECT_EQ(edits.slot_help, c.slot_help) << c.label;
  }
  const om::GameLobbyEdits all = om::EditGameLobbyScripts(LobbyFile(kGamerCard + kPlayersList));
  const std::string blank_help =
      "<script name=\"GameLobbyUpdateHelpText\">\n\tUIText_SetString_TextID(selectionHelpText, tid_blank);\n"
      "</script>\n";
  EXPECT_EQ(*all.text, LobbyFile("", blank_help));
}

TEST(VersusCpuControls, BothInsertionsGoBeforeTheirAnchorsAndApplyOnTheirOwn) {
  const std::string update =
      "<script name=\"LocalLobbyUpdateData\">\n\t\tif (IsNewlyPressed(LEFT, 0) or IsNewlyPressed(RIGHT, 0))\n"
      "\t\t{\n\t\t}\n</script>\n";
  const std::string ui =
      "<script name=\"UI_LocalLobbyUpdateData\">\n\t  if ( IsSlotOccupied(0) and IsSlotOccupied(1) )\n\t  {\n\t  }\n"
      "</script>\n";
  std::string both = "<scripts>\n" + update + ui + "</scripts>\n";
  const om::VersusCpuEdits edits = om::AddVersusCpuControls(both);
  EXPECT_TRUE(edits.buttons);
  EXPECT_TRUE(edits.help);
  EXPECT_NE(both.find("\t\tif (IsNewlyPressed(BUTTON3, 0))\n\t\t{\n\t\t\tGeneralScreenToggleItemNoTextUpdate();\n"
                      "\t\t\tSetGameDifficulty(8);\n"),
            std::string::npos);
  EXPECT_NE(both.find("\t\t\t\tSetGameDifficulty(9);\n\t\t\t}\n\t\t}\n\t\tif (IsNewlyPressed(LEFT, 0)"),
            std::string::npos);
  EXPECT_NE(both.find("\t  if (IsSlotOccupied(8))\n\t  {\n\t\t  UIText_SetString_TextID( selectionHelpText, "
                      "tid_NetOptionsHelp );\n\t  }\n\t  else if ( IsSlotOccupied(0) and IsSlotOccupied(1) )"),
            std::string::npos);
  // The new help branch is 106 characters and the "else " put before the old condition is 5, which
  // makes 111; the button branches take 256. The exact sum also catches an insertion made twice,
  // which the searches above would miss.
  EXPECT_EQ(both.size(), ("<scripts>\n" + update + ui + "</scripts>\n").size() + 256 + 111);

  // The second script is there but lacks the slot condition, so the help insertion has no anchor;
  // the buttons must still go in.
  std::string no_anchor = "<scripts>\n" + update + "<script name=\"UI_LocalLobbyUpdateData\">\n</script>\n";
  const om::VersusCpuEdits one = om::AddVersusCpuControls(no_anchor);
  EXPECT_TRUE(one.buttons);
  EXPECT_FALSE(one.help);
}

std::string Flow(const std::string& load_body, bool title = true, const std::string& lead = "") {
  std::string s = lead + "<FSM name=\"gameflow_fsm\">\n<State name=\"gameflow_fsm_load_screenset_i000\">\n" +
                  load_body + "</State>\n<State name=\"gameflow_fsm_LegalText_i000\">\n</State>\n"
                              "<State name=\"gameflow_fsm_OpenBeta_i000\">\n</State>\n";
  if (title) s += "<State name=\"gameflow_fsm_Title_Screen_i000\">\n</State>\n";
  return s + "</FSM>\n";
}

TEST(GameFlowStart, OnlyTheOneTransitionOfTheLoadStateIsRetargeted) {
  const std::string to_legal = "\t<Transition dst=\"gameflow_fsm_LegalText_i000\" />\n";
  const std::string to_open_beta = "\t<Transition dst=\"gameflow_fsm_OpenBeta_i000\" />\n";
  struct Case {
    const char* label;
    std::string text;
    bool retargeted;
  };
  // The machine's opening tag is 25 characters. Behind 240 spaces it ends at byte 265, past the
  // 256 named in the label, and substr(25) cuts it off so that another machine's tag can take its
  // place.
  const Case cases[] = {
      {"one transition", Flow(to_legal), true},
      {"two transitions", Flow(to_legal + to_legal), false},
      {"no title state", Flow(to_legal, false), false},
      {"transition outside the load state", Flow("") + to_legal, false},
      {"machine tag after 256 bytes", Flow(to_legal, true, std::string(240, ' ')), false},
      {"another machine", "<FSM name=\"other\">" + Flow(to_legal).substr(25), false},
  };
  for (const Case& c : cases) {
    const auto out = om::RetargetGameFlowStart(c.text.data(), c.text.size());
    EXPECT_EQ(out.has_value(), c.retargeted) << c.label;
  }
  const std::string text = Flow(to_legal);
  EXPECT_EQ(om::RetargetGameFlowStart(text.data(), text.size()), Flow(to_open_beta));
  // 24 bytes end one short of the tag's closing bracket, so the length given must bound the search
  // even though the string goes on.
  EXPECT_FALSE(om::RetargetGameFlowStart(text.data(), 24).has_value());
}

}  // namespace
