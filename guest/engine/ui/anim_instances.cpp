// Animation instances taken from the engine's shared pools for the handlers elements run, and the scene
// table's look-ups and per-slot step.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace anim_instances_detail {

// The shared pools: instances, value tracks and further tracks.
constexpr uint32_t kInstancePool = 0x8480BD74u;
constexpr uint32_t kValueTrackPool = 0x8480BD78u;
constexpr uint32_t kFurtherTrackPool = 0x8480BD7Cu;
constexpr uint32_t kValueTracks = 8, kValueTrackCount = 5, kFurtherTracks = 28, kFurtherTrackCount = 3;
constexpr uint32_t kStartsAtOnce = 0x4;
constexpr uint32_t kNoDefinitionText = 0x82023184u;
constexpr uint32_t kNoInstanceText = 0x820231A8u;
constexpr uint32_t kNoTrackText = 0x82023150u;

// Scene table fields.
constexpr uint32_t kShownCount = 0, kShown = 4, kShownCapacity = 8, kCurrent = 36;
constexpr uint32_t kEntries = 44, kEntryCount = 56, kEntrySize = 12;

uint32_t Pool(const uint8_t* base, uint32_t word) { return vela::Load32(base, GA(word)); }

// The track words of an instance: (first word, count, pool word) for each kind of track.
struct TrackGroup {
  uint32_t first, count, pool;
};
constexpr TrackGroup kTrackGroups[] = {{kValueTracks, kValueTrackCount, kValueTrackPool},
                                       {kFurtherTracks, kFurtherTrackCount, kFurtherTrackPool}};

}  // namespace anim_instances_detail

namespace aid = anim_instances_detail;

// AnimInstance_Create(definition): a new instance with a pool item for each track the definition uses, set up
// from the definition and rewound to its start time; 0 (with a report) for a null definition or an exhausted
// pool, in which case no item stays taken.
PPC_FUNC(AnimInstance_Create) {
  const uint32_t def = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::AnimInstance_Create);
  if (def == 0) {
    uie::LogChannel(call, aid::kNoDefinitionText);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t inst = call(addr::Pool_Alloc, {aid::Pool(base, aid::kInstancePool)});
  if (inst == 0) {
    uie::LogChannel(call, aid::kNoInstanceText);
    ctx.r3.u64 = 0;
    return;
  }
  // Every track word starts empty, so a release after a failed allocation frees exactly what was taken.
  for (const aid::TrackGroup& g : aid::kTrackGroups) {
    for (uint32_t i = 0; i < g.count; ++i) vela::Store32(base, inst + g.first + 4 * i, 0);
  }
  for (const aid::TrackGroup& g : aid::kTrackGroups) {
    for (uint32_t i = 0; i < g.count; ++i) {
      if (vela::Load32(base, def + g.first + 4 * i) == 0) continue;
      const uint32_t item = call(addr::Pool_Alloc, {aid::Pool(base, g.pool)});
      vela::Store32(base, inst + g.first + 4 * i, item);
      if (item != 0) continue;
      uie::LogChannel(call, aid::kNoTrackText);
      call(addr::UIObject_UnlinkAll, {inst});
      ctx.r3.u64 = 0;
      return;
    }
  }
  call(addr::AnimInstance_Init, {inst, def});
  call(addr::AnimDef_GetFloat52, {def});
  const double s = call.F1();
  double start = vela::LoadFloat(base, GA(uie::kZeroFloat));
  if (start > s) {
    call(addr::UIElement_GetFloatProp, {def});
    start = call.F1();
  }
  call(addr::AnimInstance_Rewind, {inst}, {start});
  ctx.r3.u64 = inst;
}

// AnimInstance_Bind(instance, element): attaches the instance; one that starts at once is started. Returns 0.
PPC_FUNC(AnimInstance_Bind) {
  const uint32_t inst = ctx.r3.u32, element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::AnimInstance_Bind);
  call(addr::AnimInstance_Attach, {inst, element, 1});
  if ((call(addr::ReadWordAt40, {inst}) & aid::kStartsAtOnce) != 0) call(addr::AnimInstance_Start, {inst, element});
  ctx.r3.u64 = 0;
}

// UIObject_UnlinkAll(instance): its track items, then the instance, go back to their pools. Returns 0.
PPC_FUNC(UIObject_UnlinkAll) {
  const uint32_t inst = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIObject_UnlinkAll);
  for (const aid::TrackGroup& g : aid::kTrackGroups) {
    for (uint32_t i = 0; i < g.count; ++i) {
      const uint32_t word = inst + g.first + 4 * i;
      const uint32_t item = vela::Load32(base, word);
      if (item == 0) continue;
      call(addr::IntrusiveList_Remove, {aid::Pool(base, g.pool), item});
      vela::Store32(base, word, 0);
    }
  }
  call(addr::IntrusiveList_Remove, {aid::Pool(base, aid::kInstancePool), inst});
  ctx.r3.u64 = 0;
}

// SceneTable_RunForSlot(table, slot, argument): the per-slot step of every scene of the slot, with the slot
// active; the entries are read again after each step.
PPC_FUNC(SceneTable_RunForSlot) {
  const uint32_t table = ctx.r3.u32, slot = ctx.r4.u32, argument = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::SceneTable_RunForSlot);
  for (uint32_t i = 0; i < vela::Load32(base, table + aid::kEntryCount); ++i) {
    const uint32_t entry = vela::Load32(base, table + aid::kEntries) + aid::kEntrySize * i;
    const uint32_t scene = vela::Load32(base, entry + 4);
    if (scene == 0 || vela::Load32(base, entry + 8) != slot) continue;
    call(addr::ActiveSlot_Push, {slot});
    call(addr::UIScene_ApplySlot, {scene, slot, argument});
    call(addr::ActiveSlot_Pop);
  }
}

// SceneTable_FindEntry(table, key, slot): the first entry with the key and the slot, or 0.
PPC_FUNC(SceneTable_FindEntry) {
  const uint32_t table = ctx.r3.u32, key = ctx.r4.u32, slot = ctx.r5.u32;
  const uint32_t entries = vela::Load32(base, table + aid::kEntries);
  const uint32_t count = vela::Load32(base, table + aid::kEntryCount);
  ctx.r3.u64 = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + aid::kEntrySize * i;
    if (vela::Load32(base, entry) == key && vela::Load32(base, entry + 8) == slot) {
      ctx.r3.u64 = entry;
      return;
    }
  }
}

// SceneTable_IsShown(table, key, slot): 1 when the scene of the key and slot is shown or current.
PPC_FUNC(SceneTable_IsShown) {
  const uint32_t table = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::SceneTable_IsShown);
  const uint32_t scene = call(addr::SceneTable_FindScene, {table, ctx.r4.u64, ctx.r5.u64});
  ctx.r3.u64 = 0;
  if (scene == 0) return;
  uint32_t shown = vela::Load32(base, table + aid::kShownCount);
  if (shown > aid::kShownCapacity) shown = aid::kShownCapacity;
  for (uint32_t k = 0; k < shown; ++k) {
    if (vela::Load32(base, table + aid::kShown + 4 * k) == scene) {
      ctx.r3.u64 = 1;
      return;
    }
  }
  ctx.r3.u64 = vela::Load32(base, table + aid::kCurrent) == scene ? 1 : 0;
}

}  // namespace guest
