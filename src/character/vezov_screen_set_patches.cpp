/*
 * Collects the functions that rewrite the extra fighters' move list, results and ending texts into
 * one table and hands it to the online menu hooks, which call them later.
 */
#include "src/character/vezov_screen_set_patches.h"

#include <string>
#include <utility>

#include "src/character/ending_screen_patch.h"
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
  // The two endings count as one outcome: true when either fighter's was added.
  patches.ending_screens = [](std::string& text) {
    // Both calls are stored before they are combined, because || applied to the calls directly
    // would skip the second ending once the first was added.
    const bool dark = PatchEndingScreen(text, kVezovEndingDescriptors[0]);
    const bool savage = PatchEndingScreen(text, kVezovEndingDescriptors[1]);
    return dark || savage;
  };
  patches.ending_animations = [](std::string& text) {
    // Same order as above: both descriptors are applied even when the first succeeds.
    const bool dark = PatchEndingDescriptors(text, kVezovEndingDescriptors[0]);
    const bool savage = PatchEndingDescriptors(text, kVezovEndingDescriptors[1]);
    return dark || savage;
  };
  online_menu::SetVezovTextPatches(std::move(patches));
}

}  // namespace pugil::character
