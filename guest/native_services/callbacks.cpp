// The game layer's engine callback slots that forward a request to the engine's scene object: the object at
// the word 0x83C1A880, the caller's value and the slot's fixed 255.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace game_hooks_detail {

constexpr uint32_t kEngineObject = 0x83C1A880u;
constexpr uint32_t kAnyScene = 255;

}  // namespace game_hooks_detail

PPC_FUNC(GameHooks_CallA) {
  namespace d = game_hooks_detail;
  Caller call(ctx, base, addr::GameHooks_CallA);
  StackFrame<0x60> frame(ctx, base);
  call(addr::ScreenFlow_RequestScene, {guest_values::Word(base, d::kEngineObject), ctx.r3.u32, d::kAnyScene});
}

PPC_FUNC(GameHooks_CallB) {
  namespace d = game_hooks_detail;
  Caller call(ctx, base, addr::GameHooks_CallB);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t shown =
      call(addr::SceneTable_IsShown, {guest_values::Word(base, d::kEngineObject), ctx.r3.u32, d::kAnyScene});
  ctx.r3.u64 = shown & 0xFF;
}

}  // namespace guest
