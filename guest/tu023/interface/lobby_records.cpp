// The Title Update's reset of a lobby slot record: the release reset with the Title Update's member.
#include "guest/game/lobby/slot_record_reset.h"
#include "guest/tu023/interface/routines.h"

namespace guest::tu023 {

PPC_FUNC(LobbySlotRecord_Reset) {
  game_lobby::ResetSlotRecord(base, ctx.r3.u32, game_lobby::kTitleUpdateSlotRecordReset);
}

}  // namespace guest::tu023
