// Natives on the lobby and the game's shared state: whether the local player may act, a call through a handler
// reference, switching the parts of a slot's model on or off, and the module switches with the message that
// tells the other players of the lobby.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/active_slots.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/files/guest_words.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_tasks {

namespace {

// The module switches: every module of kind 7 but the last is visited, then message 92 tells the lobby.
void ModuleSwitches(vela::PPCContext& ctx, uint8_t* base, uint32_t on) {
  const uint32_t key = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  for (uint32_t i = 0;; ++i) {
    const uint32_t layout = ui_words::Global(base, active_slots::kSlotLayoutPtr);
    const int32_t last = int32_t(vela::Load32(base, layout + kSlotLayoutModuleCount)) - 1;
    if (int32_t(i) >= last) break;
    const uint32_t record = ui_words::Global(base, kModuleInfoArrayPtr) + kModuleInfoSize * i;
    if (vela::Load32(base, record + kModuleInfoKind) != kSwitchModuleKind) continue;
    const uint32_t word = vela::Load32(base, record + kModuleInfoWord);
    if (on != 0) {
      Module_SwitchOn(base, i, word, key);
    } else {
      Module_SwitchOff(base, i, word, key);
    }
  }
  if (call(addr::Lobby_LocalPlayerGate) == 0) return;
  const uint32_t message = call(addr::ScriptSync_BeginMessage, {kSwitchMessage, 0});
  if (message == 0) return;
  vela::Store32(base, message + 4, key);
  vela::Store8(base, message + 8, uint8_t(on));
}

}  // namespace

}  // namespace guest::script_tasks

namespace guest {

namespace st = script_tasks;

PPC_FUNC(Lobby_LocalPlayerReady) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  call.Tail(addr::Lobby_LocalPlayerGate);
}

// HandlerRef_Call(object, reference, value): the reference, kept in a word of the frame, runs with the object
// and the value; its result is dropped.
PPC_FUNC(HandlerRef_Call) {
  const uint32_t object = ctx.r3.u32, reference = ctx.r4.u32, value = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  const uint32_t word = frame.Local(0);
  vela::Store32(base, word, reference);
  call(addr::HandlerRef_InvokeWithObjects, {word, object, value});
}

// ItemSet_Apply(all): the parts of the model that the game record's +6292 record names (its +196), all attached
// to the list of slot 1's scene (word +4 of the game record's scene array), or the selected ones detached.
PPC_FUNC(ItemSet_Apply) {
  const uint32_t all = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  const uint32_t game = ui_words::Global(base, active_slots::kGameRecordPtr);
  const uint32_t target = vela::Load32(base, vela::Load32(base, game + st::kGameSlotScenes) + 4);
  const uint32_t set = vela::Load32(base, vela::Load32(base, game + st::kGameItemSetRecord) + st::kItemSetModel);
  call(all != 0 ? addr::ModelParts_AttachAll : addr::ModelParts_DetachSelected, {target, set});
}

PPC_FUNC(ModuleSwitches_Enable) { st::ModuleSwitches(ctx, base, 1); }
PPC_FUNC(ModuleSwitches_Disable) { st::ModuleSwitches(ctx, base, 0); }

}  // namespace guest
