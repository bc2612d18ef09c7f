// The animation record's small operations. Keys and events go into ordered arrays by their time, so a
// definition is sorted as the screen set loads.
#include "guest/ui/anim/ui_anim.h"

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/anim/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_anim {
namespace {

// The debug messages: a track index out of range, an event list index out of range, no event array.
constexpr uint32_t kMsgBadTrack = 0x82026E90u, kMsgBadEventList = 0x82026EC0u, kMsgNoEventArray = 0x82026EF0u;
// The ordered insert places an entry after those of an equal time.
constexpr uint32_t kInsertByTime = 1;

// Gives the address of the pointer word, not of the array it points to: track 2 is at anim + 0x08
// + 8 = anim + 0x10. There is no range check, and track 5 would land on 0x1C, the first event
// list, so callers must bound i first.
uint32_t Slot(uint32_t anim, uint32_t first, uint32_t i) { return anim + first + 4 * i; }

}  // namespace
}  // namespace ui_anim

// r3 = destination, r4 = source; r3 = 0. The destination keeps its own array pointers, and the
// contents go through the copy routines. No array is created here.
PPC_FUNC(UIAnim_Copy) {
  Caller call(ctx, base, addr::UIAnim_Copy);
  const uint32_t destination = ctx.r3.u32, source = ctx.r4.u32;
  for (const uint32_t field : {ui_anim::kFlags, ui_anim::kTime, ui_anim::kTotalTime, ui_anim::kRate,
                               ui_anim::kCopiedWord}) {
    // Floats move as raw words, so their bits stay exact. The copy also takes over the current
    // time and the stopped flag.
    vela::Store32(base, destination + field, vela::Load32(base, source + field));
  }
  for (uint32_t i = 0; i < ui_anim::kTrackCount; ++i) {
    const uint32_t from = vela::Load32(base, ui_anim::Slot(source, ui_anim::kTracks, i));
    // An array the source lacks is skipped, so the destination's array in that place stays as it
    // was.
    if (from == 0) continue;
    call(addr::KeyframeTrack_CopyView, {vela::Load32(base, ui_anim::Slot(destination, ui_anim::kTracks, i)), from});
  }
  for (uint32_t i = 0; i < ui_anim::kEventListCount; ++i) {
    const uint32_t from = vela::Load32(base, ui_anim::Slot(source, ui_anim::kEventLists, i));
    if (from == 0) continue;
    call(addr::ScriptArray_CopyShared,
         {vela::Load32(base, ui_anim::Slot(destination, ui_anim::kEventLists, i)), from});
  }
  ctx.r3.u64 = 0;
}

// r4 = the bits to clear; the others stay. Flags 0x3 with r4 = 0x2 leave 0x1.
PPC_FUNC(UIAnim_ClearFlags) {
  const uint32_t flags = ctx.r3.u32 + ui_anim::kFlags;
  vela::Store32(base, flags, vela::Load32(base, flags) & ~ctx.r4.u32);
  ctx.r3.u64 = 0;
}

// Relies on r3 still holding the record. Only the stopped flag goes: the time and the at-end flag
// stay, so this does not rewind.
PPC_FUNC(UIAnim_Play) {
  ctx.r4.u64 = ui_anim::kFlagStopped;
  UIAnim_ClearFlags(ctx, base);
}

PPC_FUNC(UIAnim_SetTotalTime) {
  vela::StoreFloat(base, ctx.r3.u32 + ui_anim::kTotalTime, float(ctx.f1.f64));
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIAnim_GetTotalTime) { ctx.f1.f64 = vela::LoadFloat(base, ctx.r3.u32 + ui_anim::kTotalTime); }

PPC_FUNC(UIAnim_SetRate) {
  vela::StoreFloat(base, ctx.r3.u32 + ui_anim::kRate, float(ctx.f1.f64));
  ctx.r3.u64 = 0;
}

// r3 = record, r4 = track index, r5 = key. Returns -1 for a bad index, -2 if no array could be
// made, otherwise the insert's own result. The array is made when the first key arrives.
PPC_FUNC(UIAnim_AddTrackKey) {
  Caller call(ctx, base, addr::UIAnim_AddTrackKey);
  const uint32_t anim = ctx.r3.u32, key = ctx.r5.u32;
  const int32_t i = ctx.r4.s32;
  if (i < 0 || i >= int32_t(ui_anim::kTrackCount)) {
    call(addr::DebugLogChannelPrint, {GA(ui_anim::kMsgBadTrack), S(i)});
    ctx.r3.s64 = ui_anim::kBadIndex;
    return;
  }
  const uint32_t slot = ui_anim::Slot(anim, ui_anim::kTracks, uint32_t(i));
  uint32_t array = vela::Load32(base, slot);
  if (array == 0) {
    array = call(addr::KeyframeTrack_Create);
    if (array == 0) {
      ctx.r3.s64 = ui_anim::kNoArray;
      return;
    }
    // The type byte is written only here, when the array is made, so it is in place before the
    // first key goes in.
    vela::Store8(base, array + ui_anim::kKeyArrayValueType, vela::Load8(base, GA(ui_anim::kTrackValueTypes + uint32_t(i))));
    vela::Store32(base, slot, array);
  }
  // With keys at times 10 and 20, another key at 10 goes between them.
  call.Tail(addr::ScriptArray_InsertOrdered, {array, key, ui_anim::kInsertByTime});
}

// Works like UIAnim_AddTrackKey, but event arrays get no value type.
PPC_FUNC(UIAnim_AddEventKey) {
  Caller call(ctx, base, addr::UIAnim_AddEventKey);
  const uint32_t anim = ctx.r3.u32, entry = ctx.r5.u32;
  const int32_t i = ctx.r4.s32;
  if (i < 0 || i >= int32_t(ui_anim::kEventListCount)) {
    call(addr::DebugLogChannelPrint, {GA(ui_anim::kMsgBadEventList)});
    ctx.r3.s64 = ui_anim::kBadIndex;
    return;
  }
  const uint32_t slot = ui_anim::Slot(anim, ui_anim::kEventLists, uint32_t(i));
  uint32_t array = vela::Load32(base, slot);
  if (array == 0) {
    array = call(addr::ScriptArray_Create);
    // Storing before the test is harmless: a failed create writes 0 over 0, and the next call
    // tries again.
    vela::Store32(base, slot, array);
    if (array == 0) {
      call(addr::DebugLogChannelPrint, {GA(ui_anim::kMsgNoEventArray)});
      ctx.r3.s64 = ui_anim::kNoArray;
      return;
    }
  }
  call.Tail(addr::ScriptArray_InsertOrdered, {array, entry, ui_anim::kInsertByTime});
}

}  // namespace guest
