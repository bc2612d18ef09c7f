#include "src/character/vezov_screen_set_patches.h"

#include <utility>

#include "src/character/move_list_patch.h"
#include "src/character/results_screen_patch.h"
#include "src/online_menu_hook/online_menu_hooks.h"

namespace pugil::character {

void RegisterVezovScreenSetPatches() {
  online_menu::VezovTextPatches patches;
  patches.moves_screen = &PatchMoveListScreen;
  patches.moves_script = &PatchMoveListScripts;
  patches.results_screen = &PatchResultsScreen;
  patches.results_script = &PatchResultsScripts;
  patches.results_grid = &PatchResultsGrid;
  patches.results_animations = &PatchResultsHighlightAnims;
  online_menu::SetVezovTextPatches(std::move(patches));
}

}  // namespace pugil::character
