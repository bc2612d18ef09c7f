// The Title Update's character select: the release choice step and set-up on the Title Update's rules, which
// keep no latch bytes of the side records' request bits.
#include "guest/arcade/select/choice.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/tu023/fight/routines.h"

namespace guest::tu023 {

PPC_FUNC(CharSelect_ChooseFighter) {
  Caller call(ctx, base, addr::Select_CheckConfirm);
  StackFrame<0x60> frame(ctx, base);
  arcade::select::RunChoiceStep(call, base, arcade::select::ChoiceRules::TitleUpdate);
}

PPC_FUNC(CharSelect_Setup) {
  Caller call(ctx, base, addr::Select_EnterScreen);
  StackFrame<0x60> frame(ctx, base);
  arcade::select::RunSelectSetup(call, base, arcade::select::ChoiceRules::TitleUpdate);
}

}  // namespace guest::tu023
