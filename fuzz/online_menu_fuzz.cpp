// The rewrites of the game's XML screen sets, scripts and game flow, which read the game's own files: a screen
// set, a script file or a state machine of any content.
//
// The first byte chooses the reader: 0 the menu screen edits, 1 the lobby script edits, 2 the versus-CPU
// insertions, anything else the game-flow start.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "src/online_menu_hook/lobby_script_edits.h"
#include "src/online_menu_hook/online_menu_edits.h"

namespace om = pugil::online_menu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0]) {
    case 0: {
      const om::OnlineMenuEdits edits = om::ApplyOnlineMenuEdits(text);
      const bool any = edits.multiplayer || edits.player_match || edits.create_player_match || edits.main_menu ||
                       edits.pause_regular || edits.pause_training;
      FUZZ_CHECK(edits.present() == any);
      if (edits.present()) {
        // Only screens are edited: the set's opening stays as it was.
        const size_t open = text.find('<') + 13;
        FUZZ_CHECK(edits.text->compare(0, open, text, 0, open) == 0);
      }
      break;
    }
    case 1: {
      const om::GameLobbyEdits edits = om::EditGameLobbyScripts(text);
      FUZZ_CHECK(edits.present() == (edits.gamer_card || edits.players_list || edits.slot_help));
      if (edits.present() && !edits.gamer_card && !edits.players_list) {
        // The help text edit alone swaps one call for a shorter one.
        FUZZ_CHECK(edits.text->size() + 11 == text.size());
      }
      if (edits.present()) FUZZ_CHECK(edits.text->size() < text.size());
      break;
    }
    case 2: {
      std::string copy = text;
      const om::VersusCpuEdits edits = om::AddVersusCpuControls(copy);
      FUZZ_CHECK(copy.size() == text.size() + (edits.buttons ? 256u : 0u) + (edits.help ? 111u : 0u));
      break;
    }
    default: {
      const auto flow = om::RetargetGameFlowStart(text.data(), text.size());
      if (flow) {
        FUZZ_CHECK(flow->size() + 1 == text.size());
        FUZZ_CHECK(flow->find("dst=\"gameflow_fsm_OpenBeta_i000\"") != std::string::npos);
      }
      break;
    }
  }
  return 0;
}
