// The Title Update's fight-area scene: the release drawing, except that the arcade screen image (the render-
// target pass) is drawn only while the fight scene flag is set.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/scene/fight_scene.h"
#include "guest/tu023/fight/routines.h"

namespace guest::tu023 {

PPC_FUNC(FightArea_RenderScene) {
  Caller call(ctx, base, addr::FightScene_Draw);
  StackFrame<0x60> frame(ctx, base, 10 * 16);
  presentation_scene::DrawFightScene(call, base, frame.Local(0), presentation_scene::ScreenDrawGate::InFightScene);
}

}  // namespace guest::tu023
