// The engine's callbacks into the game that post UI events, test a scene slot and set the application
// object's word +40, with the small accessors beside them.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_engine_callbacks_detail {

constexpr uint32_t kUiHolder = 36, kAppWord40 = 40, kAppWord40Set = 64;
constexpr uint32_t kSceneSlots = 140;
constexpr uint32_t kDebugFormat = 0x820083C8u, kDebugTextBytes = 272;

}  // namespace game_engine_callbacks_detail

// r3 = event name hash, r4 and r5 = the event's two arguments: dispatched to the application's UI holder.
PPC_FUNC(Game_PostUiEvent) {
  namespace d = game_engine_callbacks_detail;
  Caller call(ctx, base, addr::Game_PostUiEvent);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t hash = ctx.r3.u32, first = ctx.r4.u32, second = ctx.r5.u32;
  const uint32_t holder = vela::Load32(base, guest_values::Word(base, game_app::kGameScene) + d::kUiHolder);
  call(addr::UIScript_DispatchEvent, {guest_values::Word(base, game_app::kUiRoot), holder, 0, hash, first, second, 0, 0});
}

// r3 = scene slot index, r4 = id: 1 when the engine's scene in that slot carries the id.
PPC_FUNC(Game_IsSceneAt) {
  namespace d = game_engine_callbacks_detail;
  const uint32_t index = ctx.r3.u32, id = ctx.r4.u32;
  const uint32_t scene = vela::Load32(base, guest_values::Word(base, game_app::kDisplayObject) + d::kSceneSlots + 4 * index);
  ctx.r3.u64 = scene != 0 && vela::Load32(base, scene) == id ? 1 : 0;
}

PPC_FUNC(AppObject_SetWord40) {
  namespace d = game_engine_callbacks_detail;
  const uint32_t object = ctx.r3.u32;
  vela::Store32(base, object + d::kAppWord40, ctx.r4.u32);
  vela::Store8(base, object + d::kAppWord40Set, 1);
}

PPC_FUNC(Game_SetAppWord40) {
  Caller call(ctx, base, addr::Game_SetAppWord40);
  const uint32_t value = ctx.r3.u32;
  call.Tail(addr::AppObject_SetWord40, {guest_values::Word(base, game_app::kGameScene), value});
}

// The engine's debug formatter: the two values formatted into a buffer of its own frame, and the text dropped.
PPC_FUNC(Game_FormatDebugText) {
  namespace d = game_engine_callbacks_detail;
  Caller call(ctx, base, addr::Game_FormatDebugText);
  StackFrame<0x60> frame(ctx, base, d::kDebugTextBytes);
  const uint32_t first = ctx.r3.u32, second = ctx.r4.u32;
  call(addr::FormatString, {frame.Local(0), GA(d::kDebugFormat), first, second});
}

PPC_FUNC(ReadWordAt40) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + game_engine_callbacks_detail::kAppWord40); }
PPC_FUNC(Pass_SecondArgument) { ctx.r3.u64 = ctx.r4.u64; }
PPC_FUNC(Routine_DoNothing) {}

}  // namespace guest
