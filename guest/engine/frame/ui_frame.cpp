// The UI frame hand-over: an effect scene is rendered, and while the UI thread runs beside the game the
// scene's turn is taken first, its queued groups' emitters released, and the turn given back afterwards.
#include "guest/engine/engine_support.h"
#include "guest/engine/frame/routines.h"

namespace guest {

namespace ui_frame_detail {

// Set while the UI thread runs beside the game.
constexpr uint32_t kUiThreadRuns = 0x83A4ED05u;

}  // namespace ui_frame_detail

PPC_FUNC(UI_RenderFrame) {
  const uint32_t scene = ctx.r3.u32;
  Caller call(ctx, base, addr::UI_RenderFrame);
  if (vela::Load8(base, GA(ui_frame_detail::kUiThreadRuns)) == 0) {
    call.Tail(addr::EffectScene_Render, {scene});
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  call(addr::UIThread_WaitTurn, {scene});
  call(addr::UIThread_DrainQueue, {scene});
  call(addr::EffectScene_Render, {scene});
  call(addr::UIThread_ReleaseTurn, {scene});
}

}  // namespace guest
