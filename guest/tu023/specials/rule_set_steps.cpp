// The Title Update's command steps of files F7 and F8: the release steps' engines with the Title Update's
// members, each standing where image B's jump tables reach the release step.
#include "guest/core/call.h"
#include "guest/fighters/commands/title_update_steps.h"
#include "guest/fighters/commands/routines.h"
#include "guest/tu023/specials/routines.h"

namespace guest::tu023 {

PPC_FUNC(F7StickCommand_FirstStep) {
  Caller call(ctx, base, addr::F7_DetectorAC_Step0);
  f7_commands::RunTitleUpdateMove8Step0(call, base);
}

PPC_FUNC(F8_Detector96_StepE) {
  Caller call(ctx, base, addr::F8_Detector96_StepE);
  f8_commands::RunTitleUpdateStepE96(call, base);
}

}  // namespace guest::tu023
