// The native menu flow's screen helpers: the page screen that runs the page of the screen step, the task
// screen that runs one native object task and then moves on or leaves the flow, and the small flag and
// empty services beside them.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace menu_flow_detail {

// `MenuFlowState` bytes used here.
constexpr uint32_t kScreen = 0x83CA07D6u, kScreenStep = 0x83CA07D3u;
constexpr uint32_t kPageTable = 0x83A369A0u;
constexpr uint32_t kLeaveFlag = 0x83CA06AFu, kFlag6CB2 = 0x83CA6CB2u, kTaskParam = 0x10;
constexpr uint32_t kBlack = 0xFF000000u, kFadeFrames = 10;

uint8_t Step(const uint8_t* base) { return vela::Load8(base, GA(kScreenStep)); }
void SetStep(uint8_t* base, uint8_t s) { vela::Store8(base, GA(kScreenStep), s); }

}  // namespace menu_flow_detail

PPC_FUNC(MenuFlow_TaskScreen) {
  namespace d = menu_flow_detail;
  Caller call(ctx, base, addr::MenuFlow_TaskScreen);
  StackFrame<0x60> frame(ctx, base);
  switch (d::Step(base)) {
    case 0:
      d::SetStep(base, 1);
      call(addr::NativeSvc_SoundControlFF07);
      break;
    case 1: d::SetStep(base, 2); break;
    case 2: {
      d::SetStep(base, 3);
      vela::Store8(base, GA(d::kLeaveFlag), 1);
      const uint32_t record = call(addr::PromptTask_Start, {0, 0, 0});
      if (record != 0) vela::Store32(base, record + d::kTaskParam, GA(d::kScreenStep));
      call(addr::NativeObj_StartTask);
      break;
    }
    case 4:
      call(addr::ServiceRecord_Set, {d::kBlack, d::kFadeFrames, 1});
      d::SetStep(base, 5);
      break;
    case 5:
      if (call(addr::ServiceRecord_GetWord12) != 0) break;
      if (vela::Load8(base, GA(d::kLeaveFlag)) != 0) {
        call(addr::TextCard_SetStateByte2);
      } else {
        call(addr::NativeSvc_ResetWindows);
        vela::Store8(base, GA(d::kScreen), uint8_t(vela::Load8(base, GA(d::kScreen)) + 1));
        d::SetStep(base, 0);
      }
      break;
    default: break;  // step 3 waits for the task; 6 and above stay idle
  }
}

PPC_FUNC(MenuFlow_RunPage) {
  namespace d = menu_flow_detail;
  Caller call(ctx, base, addr::MenuFlow_RunPage);
  StackFrame<0x60> frame(ctx, base);
  call.At(vela::Load32(base, GA(d::kPageTable) + 4 * uint32_t(d::Step(base))));
}

PPC_FUNC(NativeSvc_Nop) {}

PPC_FUNC(NativeSvc_ClearFlag6CB2) { vela::Store8(base, GA(menu_flow_detail::kFlag6CB2), 0); }

PPC_FUNC(NativeSvc_SetFlag6CB2) { vela::Store8(base, GA(menu_flow_detail::kFlag6CB2), 1); }

}  // namespace guest
