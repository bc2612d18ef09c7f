// The Title Update's controller watch, pad translation and the menus' controller mask: the release engines with the Title
// Update's members.
#include "guest/game/input/side_pads.h"
#include "guest/game/natives/ui_controller_mask.h"
#include "guest/tu023/interface/routines.h"

namespace guest::tu023 {

PPC_FUNC(Native_SetUiControllerMask) {
  game_natives::SetUiControllerMask(ctx, base, game_natives::kTitleUpdateUiMask);
}

PPC_FUNC(ControllerWatch_Update) { game_input::UpdateSidePads(ctx, base, game_input::kTitleUpdateSidePads); }

PPC_FUNC(PadInput_Translate) { game_input::UpdatePadRecords(ctx, base, game_input::kTitleUpdatePadRecords); }

}  // namespace guest::tu023
