/*
 * Rewrites menu scripts and a state machine held as text, finding each place by exact strings. The
 * lobby edit works on a copy and hands it back only if at least one of its steps succeeded, while
 * the versus-CPU edit changes the caller's string in place and reports its two insertions
 * separately. The start retarget is all or nothing: it returns a changed copy, or nothing when a
 * check fails. The three functions share only constants.
 */
#include "src/online_menu_hook/lobby_script_edits.h"

#include "src/online_menu_hook/xml_text_patch.h"

namespace pugil::online_menu {
namespace {

constexpr std::string_view kVersusCpuButtons =
    "if (IsNewlyPressed(BUTTON3, 0))\n"
    "\t\t{\n"
    "\t\t\tGeneralScreenToggleItemNoTextUpdate();\n"
    "\t\t\tSetGameDifficulty(8);\n"
    "\t\t}\n"
    "\t\tif (IsNewlyPressed(BUTTON4, 0))\n"
    "\t\t{\n"
    "\t\t\tif (IsSlotOccupied(8))\n"
    "\t\t\t{\n"
    "\t\t\t\tGeneralScreenToggleItemNoTextUpdate();\n"
    "\t\t\t\tSetGameDifficulty(9);\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t\t";

// The trailing "else " turns the existing if statement it is put before into the else branch, so
// with slot 8 occupied that test is skipped and can't replace this help text.
constexpr std::string_view kVersusCpuHelp =
    "if (IsSlotOccupied(8))\n"
    "\t  {\n"
    "\t\t  UIText_SetString_TextID( selectionHelpText, tid_NetOptionsHelp );\n"
    "\t  }\n"
    "\t  else ";

constexpr std::string_view kGameFlowTag = "<FSM name=\"gameflow_fsm\">";
constexpr std::string_view kLoadState = "<State name=\"gameflow_fsm_load_screenset_i000\">";
constexpr std::string_view kToLegalText = "dst=\"gameflow_fsm_LegalText_i000\"";
constexpr std::string_view kToOpenBeta = "dst=\"gameflow_fsm_OpenBeta_i000\"";
constexpr std::string_view kTargetStates[] = {
    "<State name=\"gameflow_fsm_LegalText_i000\">",
    "<State name=\"gameflow_fsm_OpenBeta_i000\">",
    "<State name=\"gameflow_fsm_Title_Screen_i000\">",
};

}  // namespace

GameLobbyEdits EditGameLobbyScripts(const std::string& text) {
  GameLobbyEdits result;
  if (!FindScript(text, "GameLobbyUpdate").found) return result;
  std::string copy = text;
  result.gamer_card =
      RemoveElseIfBranch(copy, "GameLobbyUpdate", "IsNewlyPressedPF(BUTTON4, 0)", "ViewGamercard(");
  result.players_list =
      RemoveElseIfBranch(copy, "GameLobbyUpdate", "IsNewlyPressedPF(LEFT_TRIGGER, 0)", "ShowPlayersUI(");
  // Looked up in the copy after the removals above, since they shift offsets; a range taken from
  // the original text could point at the wrong place.
  const ScriptRange help = FindScript(copy, "GameLobbyUpdateHelpText");
  if (help.found) {
    result.slot_help =
        ReplaceUniqueInRange(copy, help.start, help.end, "UIText_SetString_TextID(selectionHelpText, tid_glGamertagSlot01);",
                             "UIText_SetString_TextID(selectionHelpText, tid_blank);");
  }
  if (result.gamer_card || result.players_list || result.slot_help) result.text = std::move(copy);
  return result;
}

VersusCpuEdits AddVersusCpuControls(std::string& text) {
  VersusCpuEdits result;
  result.buttons = InsertBeforeInScript(text, "<script name=\"LocalLobbyUpdateData\">",
                                        "if (IsNewlyPressed(LEFT, 0) or IsNewlyPressed(RIGHT, 0))", kVersusCpuButtons);
  result.help = InsertBeforeInScript(text, "<script name=\"UI_LocalLobbyUpdateData\">",
                                     "if ( IsSlotOccupied(0) and IsSlotOccupied(1) )", kVersusCpuHelp);
  return result;
}

std::optional<std::string> RetargetGameFlowStart(const char* text, size_t length) {
  if (text == nullptr || length < kGameFlowTag.size()) return std::nullopt;
  const std::string_view view(text, length);
  const size_t tag = view.find(kGameFlowTag);
  // The tag is 25 bytes long and must end within the first 256, so it may start at offset 231 at
  // the latest.
  if (tag == std::string_view::npos || tag + kGameFlowTag.size() > 256) return std::nullopt;
  if (length < kLoadState.size()) return std::nullopt;
  const size_t d = view.find(kLoadState);
  if (d == std::string_view::npos) return std::nullopt;
  const size_t e = view.find("</State>", d);
  const size_t f = view.find(kToLegalText, d);
  // A match beyond the first closing tag belongs to a later state, not to the load state.
  if (e == std::string_view::npos || f == std::string_view::npos || f > e) return std::nullopt;
  // A second match inside the same state makes the choice ambiguous, so nothing is changed.
  const size_t again = view.find(kToLegalText, f + 1);
  if (again != std::string_view::npos && again < e) return std::nullopt;
  for (std::string_view state : kTargetStates) {
    if (view.find(state) == std::string_view::npos) return std::nullopt;
  }
  std::string copy(view);
  // The new target is one character shorter, so the result is one byte shorter than the input.
  copy.replace(f, kToLegalText.size(), kToOpenBeta);
  return copy;
}

}  // namespace pugil::online_menu
