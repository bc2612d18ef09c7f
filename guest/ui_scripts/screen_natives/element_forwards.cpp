// The element natives that hand an element to the UI engine: its animation player, its sequence of items,
// its class operation, its scene node and three of its words.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

// The element's animation player and its fields.
constexpr uint32_t kAnimationPlayer = 108;
constexpr uint32_t kPlayerTracks = 8, kPlayerTrackCount = 5, kPlayerLength = 44, kPlayerTime = 48;
constexpr uint32_t kTrackCursorA = 12, kTrackCursorB = 16;
// The sequence element's fields: its item source at +384 or +392 by the source kind, its current and shown items.
constexpr uint32_t kSequenceSourceA = 384, kSequenceSourceB = 392;
constexpr uint32_t kSequenceCurrent = 428, kSequenceShown = 432, kSequenceSourceKind = 444;
// The scene element's node and the element words the natives read and write.
constexpr uint32_t kSceneNode = 388, kSceneNodeData = 16;
constexpr uint32_t kSceneTree = 0x847FAFB8u;
constexpr uint32_t kWord372 = 372, kWord384 = 384;
constexpr uint32_t kElementClassSlot2 = 2;
// The element's array of 88-byte items (tracks): count +376, address +380; an item's kind +0, key count +4,
// flags +8 (bit 0x2: it owns its keys), keys +12 and its two progress values +60 and +64. A changed item marks
// the element for layout.
constexpr uint32_t kItemCount = 376, kItems = 380, kItemSize = 88;
constexpr uint32_t kItemKind = 0, kItemKeyCount = 4, kItemFlags = 8, kItemKeys = 12, kItemProgressA = 60;
constexpr uint32_t kItemProgressB = 64, kItemOwnsKeys = 0x2, kItemsChanged = 0x10;

// The item of the element at `index`, or 0 when the element has no items or the index is not below the count.
uint32_t ElementItem(const uint8_t* base, uint32_t element, int32_t index) {
  const uint32_t items = vela::Load32(base, element + kItems);
  if (items == 0 || index >= int32_t(vela::Load32(base, element + kItemCount))) return 0;
  return items + kItemSize * uint32_t(index);
}

// The item's keys made again for a kind, a key count and an ownership flag, and the element marked.
void ResetItem(Caller& call, uint8_t* base, uint32_t element, uint32_t item, uint32_t kind, uint32_t count,
               uint32_t flag) {
  call(addr::AnimTrack_AllocKeys, {item, kind, count, flag});
  vela::Store32(base, element + kElementFlags, vela::Load32(base, element + kElementFlags) | kItemsChanged);
}

// The player's time, with every track's cursors reset.
void SeekPlayer(uint8_t* base, uint32_t player, float time) {
  vela::StoreFloat(base, player + kPlayerTime, time);
  for (uint32_t i = 0; i < kPlayerTrackCount; ++i) {
    const uint32_t track = vela::Load32(base, player + kPlayerTracks + 4 * i);
    if (track == 0) continue;
    vela::Store32(base, track + kTrackCursorA, 0);
    vela::Store32(base, track + kTrackCursorB, 0);
  }
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

// UIElement_StartNamedAnimation(element, id): a new player for the named animation; -2 when the id is missing.
PPC_FUNC(UIElement_StartNamedAnimation) {
  Caller call(ctx, base, addr::UIElement_StartNamedAnimation);
  call.Tail(addr::UIElement_StartAnimationByName, {ctx.r3.u32, ctx.r4.u32});
}

// UIElement_PlayNamedAnimation(element, id, speed): the named animation started and its player given the
// speed, from the end for a negative speed, else from the start; without a player it is logged.
PPC_FUNC(UIElement_PlayNamedAnimation) {
  const uint32_t element = ctx.r3.u32, id = ctx.r4.u32;
  const double speed = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIElement_PlayNamedAnimation);
  call(addr::UIElement_StartAnimationByName, {element, id});
  const uint32_t player = vela::Load32(base, element + sn::kAnimationPlayer);
  if (player == 0) {
    sn::LogA(call, sn::kUnplacedMessage);
    return;
  }
  call(addr::UIAnim_SetRate, {player}, {speed});
  const float start = vela::LoadFloat(base, GA(sn::kZeroFloat));
  sn::SeekPlayer(base, player, float(speed) < start ? vela::LoadFloat(base, player + sn::kPlayerLength) : start);
}

// UIElement_StopAnimation(element, jump to end): the element's animation finished.
PPC_FUNC(UIElement_StopAnimation) {
  const uint32_t element = ctx.r3.u32, jump = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call(addr::UIElement_FinishAnimation, {element, jump});
}

PPC_FUNC(UIElement_GetAnimationPlayer) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + sn::kAnimationPlayer); }

// UIElement_SetAnimationSpeed(element, speed): the player's speed, and its time set again to itself, which
// resets every track's cursors; without a player the element's id is logged.
PPC_FUNC(UIElement_SetAnimationSpeed) {
  const uint32_t element = ctx.r3.u32;
  const double speed = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIElement_SetAnimationSpeed);
  const uint32_t player = vela::Load32(base, element + sn::kAnimationPlayer);
  if (player == 0) {
    sn::LogA(call, sn::kUnplacedMessage, vela::Load32(base, element + sn::kElementId));
    return;
  }
  call(addr::UIAnim_SetRate, {player}, {speed});
  sn::SeekPlayer(base, player, vela::LoadFloat(base, player + sn::kPlayerTime));
}

PPC_FUNC(UIElement_GetAnimationTime) {
  const uint32_t element = ctx.r3.u32;
  const uint32_t player = vela::Load32(base, element + sn::kAnimationPlayer);
  if (player != 0) {
    ctx.f1.f64 = double(vela::LoadFloat(base, player + sn::kPlayerTime));
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  sn::LogA(call, sn::kUnplacedMessage, vela::Load32(base, element + sn::kElementId));
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(sn::kZeroFloat)));
}

// The sequence natives hand a non-null element to the slideshow's own operations. The slideshow calls the bit
// value 4 of its flag word its paused bit; the script natives call it the running bit, so the natives' pause
// is the slideshow's resume (the bit cleared) and their resume the slideshow's pause (the bit set, and the time
// restarted unless a transition runs).
PPC_FUNC(UISequenceNative_Pause) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_Resume);
}

PPC_FUNC(UISequenceNative_Resume) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_Pause);
}

// UISequenceNative_SetSpeed(element, speed): the slideshow's display interval.
PPC_FUNC(UISequenceNative_SetSpeed) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_SetInterval);
}

// UISequenceNative_IsPaused(element): 1 when the slideshow's own test answers 0; 0 for a null element.
PPC_FUNC(UISequenceNative_IsPaused) {
  const uint32_t element = ctx.r3.u32;
  if (element == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UISequenceNative_IsPaused);
  ctx.r3.u64 = call(addr::UISlideshow_IsPaused, {element}) == 0 ? 1 : 0;
}

// The sequence natives that hand a non-null element to the slideshow's own operation: restart with the
// running bit set (its restart-paused) or cleared (its restart-playing), shuffle, sort, and a step back or
// forward.
PPC_FUNC(UISequenceNative_Restart) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_RestartPaused);
}
PPC_FUNC(UISequenceNative_Reset) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_RestartPlaying);
}
PPC_FUNC(UISequenceNative_Shuffle) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_Shuffle);
}
PPC_FUNC(UISequenceNative_Sort) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_Sort);
}
PPC_FUNC(UISequenceNative_Previous) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_Previous);
}
PPC_FUNC(UISequenceNative_Next) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UISlideshow_Next);
}

// UISequenceNative_IsCurrentValid(element): by the source kind, the engine table's entry of the current item
// (kind 0), the script array's entry of the shown item (kind 1), or 1; 1 for a null element.
PPC_FUNC(UISequenceNative_IsCurrentValid) {
  const uint32_t element = ctx.r3.u32;
  if (element == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  switch (vela::Load32(base, element + sn::kSequenceSourceKind)) {
    case 0:
      ctx.r3.u64 = call(addr::UIEngine_GetTableEntryB, {vela::Load32(base, element + sn::kSequenceSourceA),
                                                        vela::Load32(base, element + sn::kSequenceCurrent)});
      return;
    case 1:
      ctx.r3.u64 = call(addr::ScriptValue_CheckIndex, {vela::Load32(base, element + sn::kSequenceSourceB),
                                                       vela::Load32(base, element + sn::kSequenceShown)});
      return;
    default:
      ctx.r3.u64 = 1;
  }
}

// UISequenceNative_Count(element): the number of items of the source; 1 for a null element.
PPC_FUNC(UISequenceNative_Count) {
  const uint32_t element = ctx.r3.u32;
  if (element == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  switch (vela::Load32(base, element + sn::kSequenceSourceKind)) {
    case 0: {
      StackFrame<0x60> frame(ctx, base, 0);
      Caller call(ctx, base, sn::kUnplacedRoutine);
      ctx.r3.u64 = call(addr::ScriptValue_ArrayCount, {vela::Load32(base, element + sn::kSequenceSourceA)});
      return;
    }
    case 1:
      ctx.r3.u64 = vela::Load32(base, vela::Load32(base, element + sn::kSequenceSourceB) + 4);
      return;
    default:
      ctx.r3.u64 = 0;
  }
}

// The item-array natives (element, item, ...): nothing unless the element has an item at that index.
// UIItemArrayNative_SetKind(element, item, kind name hash): the item made again for the named kind, with its
// own key count and ownership bit.
PPC_FUNC(UIItemArrayNative_SetKind) {
  const uint32_t element = ctx.r3.u32, hash = ctx.r5.u32;
  const uint32_t item = sn::ElementItem(base, element, ctx.r4.s32);
  if (item == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t kind = call(addr::AnimTrack_TypeFromHash, {hash});
  sn::ResetItem(call, base, element, item, kind, vela::Load32(base, item + sn::kItemKeyCount),
                vela::Load32(base, item + sn::kItemFlags) & sn::kItemOwnsKeys);
}

// UIItemArrayNative_Setup(element, item, a, b): the item made again for its own kind with a and b.
PPC_FUNC(UIItemArrayNative_Setup) {
  const uint32_t element = ctx.r3.u32, a = ctx.r5.u32, b = ctx.r6.u32;
  const uint32_t item = sn::ElementItem(base, element, ctx.r4.s32);
  if (item == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  sn::ResetItem(call, base, element, item, vela::Load32(base, item + sn::kItemKind), a, b);
}

// UIItemArrayNative_SetWord12(element, item, a): the item's progress values back to 0.0 and its keys word a,
// then the item's update.
PPC_FUNC(UIItemArrayNative_SetWord12) {
  const uint32_t element = ctx.r3.u32, a = ctx.r5.u32;
  const uint32_t item = sn::ElementItem(base, element, ctx.r4.s32);
  if (item == 0) return;
  const uint32_t zero = vela::Load32(base, GA(sn::kZeroFloat));
  vela::Store32(base, item + sn::kItemProgressA, zero);
  vela::Store32(base, item + sn::kItemProgressB, zero);
  vela::Store32(base, item + sn::kItemKeys, a);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call(addr::AnimTrack_Update, {item});
}

PPC_FUNC(UIObject_InvokeSlot2) {
  const uint32_t object = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call.Virtual(object, sn::kElementClassSlot2);
}

// UIElement_SetVector432(element, a, b, c, d): the four floats become the element's vector +432 (a graphic's
// picture rectangle) through the graphic's own setter, which also brings the element up to date.
PPC_FUNC(UIElement_SetVector432) {
  const uint32_t element = ctx.r3.u32;
  const float lanes[4] = {float(ctx.f1.f64), float(ctx.f2.f64), float(ctx.f3.f64), float(ctx.f4.f64)};
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t vector = frame.Local(0);
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, vector + 4 * i, lanes[i]);
  call(addr::Graphic_SetRect, {element, vector});
}

// UISceneElement_UpdateNode(element): the element's scene node, when it has one, updated in the scene tree
// as a child.
PPC_FUNC(UISceneElement_UpdateNode) {
  const uint32_t node = vela::Load32(base, ctx.r3.u32 + sn::kSceneNode);
  if (node == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call(addr::SceneTree_Update, {GA(sn::kSceneTree), node});
}

// UISceneElement_UpdateNodeAsRoot(element): the element's scene node, when it has one, updated in the scene
// tree as a root.
PPC_FUNC(UISceneElement_UpdateNodeAsRoot) {
  const uint32_t node = vela::Load32(base, ctx.r3.u32 + sn::kSceneNode);
  if (node == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call.At(file_layer::kSceneTreeUpdateRootRoutine, {GA(sn::kSceneTree), node});
}

PPC_FUNC(UISceneElement_HasNodeData) {
  const uint32_t node = vela::Load32(base, ctx.r3.u32 + sn::kSceneNode);
  ctx.r3.u64 = node != 0 && vela::Load32(base, node + sn::kSceneNodeData) != 0 ? 1 : 0;
}

PPC_FUNC(UIElement_SetWord372) { vela::Store32(base, ctx.r3.u32 + sn::kWord372, ctx.r4.u32); }
PPC_FUNC(UIElement_GetWord372) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + sn::kWord372); }
PPC_FUNC(UIElement_SetWord384) { vela::Store32(base, ctx.r3.u32 + sn::kWord384, ctx.r4.u32); }

}  // namespace guest
