// The active slot, the scene a slot opens, and the key map lookup of a holder.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "guest/ui_scripts/files/active_slots.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "guest/ui_scripts/text/text_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_slot_scenes_detail {

// The engine configuration record and its slot count.
constexpr uint32_t kEngineConfig = 0x83A4EB00u, kSlotCount = 596;
// The game object's slot array, and the words a slot's record keeps for its scene and script functions.
constexpr uint32_t kGameObjectSlots = 7976;
constexpr uint32_t kSlotScene = 348, kSlotFunctions = 304;
// The scene slot of the engine's display object that an opened scene takes.
constexpr uint32_t kFirstSceneSlot = 0;
// The holder's word naming its key map.
constexpr uint32_t kHolderMap = 8;

}  // namespace game_slot_scenes_detail

// r3 = slot: stored as the active slot (also a negative one); a slot below the slot count becomes current.
PPC_FUNC(ActiveSlot_Set) {
  namespace d = game_slot_scenes_detail;
  const int32_t slot = ctx.r3.s32;
  guest_values::SetWord(base, game_app::kMemoryTag, uint32_t(slot));
  const int32_t count = int32_t(vela::Load32(base, guest_values::Word(base, d::kEngineConfig) + d::kSlotCount));
  if (slot < 0 || slot >= count) return;
  Caller call(ctx, base, addr::ActiveSlot_Set);
  StackFrame<0x50> frame(ctx, base);
  active_slots::ActiveSlot_Apply(call, base, slot);
}

// r3 = scene name, r4 = slot: the scene loaded for the slot, kept in the slot's record with the slot's script
// functions, and made the display object's first scene.
PPC_FUNC(Slot_OpenScene) {
  namespace d = game_slot_scenes_detail;
  const uint32_t name = ctx.r3.u32, slot = ctx.r4.u32;
  Caller call(ctx, base, addr::Slot_OpenScene);
  StackFrame<0x50> frame(ctx, base);
  call(addr::ActiveSlot_Set, {slot});
  const uint32_t scene =
      call(addr::EngineScene_Create, {guest_values::Word(base, game_app::kDisplayObject), name, 0, slot});
  const uint32_t slots = guest_values::Word(base, game_app::kGameState) + d::kGameObjectSlots;
  vela::Store32(base, call(addr::SlotArray_At, {slots, slot}) + d::kSlotScene, scene);
  call(addr::EngineScene_BindSlot, {scene, slot});
  const uint32_t functions = NamedEntryTable_BuildSlotList(call, base, slot);
  vela::Store32(base, call(addr::SlotArray_At, {slots, slot}) + d::kSlotFunctions, functions);
  call(addr::EngineSingleton_SetScene,
       {guest_values::Word(base, game_app::kDisplayObject), d::kFirstSceneSlot, scene});
}

// r3 = holder, r4 = key: the value paired with the key in the holder's key map, 0 when the key is absent.
PPC_FUNC(Map_LookupOrZero) {
  const uint32_t map = vela::Load32(base, ctx.r3.u32 + game_slot_scenes_detail::kHolderMap);
  ctx.r3.u64 = text_layer::SortedMap_Get(base, map, ctx.r4.u32, 0);
}

}  // namespace guest
