#include "src/character/vezov_selection.h"

namespace pugil {

VezovSelectionState& VezovSelection() {
  static VezovSelectionState state;
  return state;
}

void ResetVezovSelection() {
  VezovSelectionState& state = VezovSelection();
  state.variant_flags.fetch_and(uint8_t(~0x0Fu));
  for (auto& code : state.variant_code) code.store(kVariantNone);
  state.selection = {-1, -1};
  state.switches = {0, 0};
  state.per_side_block.fill(0);
}

uint8_t VezovVariantCode(int side) { return VezovSelection().variant_code[side & 1].load(); }

}  // namespace pugil
