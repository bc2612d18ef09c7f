// Script arrays and animation event tracks: the 20-byte record over a dynamic array of key addresses, its
// shared copy, owner and count; keys inserted in time order; the cursor search; the events of the keys passed
// between two animation times (a handler run for the track's owner, a message to the screens, or the default
// element operation with a word).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/arrays/dyn_array.h"
#include "guest/ui_scripts/event_tracks/routines.h"
#include "guest/ui_scripts/values/track_keys.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::event_tracks {

// The record: owner byte (1 when it made the array), the array, the cursor, the word the owner set-up stores
// and the owner object whose handlers the events run.
inline constexpr uint32_t kOwns = 0, kArray = 4, kCursor = 8, kSetUpWord = 12, kOwner = 16, kRecordBytes = 20;
inline constexpr int32_t kCursorUnset = -1, kCursorNone = -2;
// The array a record starts with: room for two key addresses.
inline constexpr uint32_t kArrayCapacity = 2, kEntryBytes = 4;
// Allocation tags and debug texts of the game image.
inline constexpr uint32_t kTagSource = 0x820293F8u, kTagName = 0x82029418u, kTagLine = 35;
inline constexpr uint32_t kMsgNoRecord = 0x820293D0u, kMsgNoArray = 0x8202939Cu;
// What an event does, by its key's value kind.
inline constexpr uint32_t kRunHandler = 1, kBroadcast = 2, kDefaultOp = 3;
// The handler references' kind bits, the tag of the argument record a handler key passes, and the engine's 1.0.
inline constexpr uint32_t kHandlerKindMask = 0x3C000000u, kHandlerKeyTag = 45;
inline constexpr uint32_t kOne = 0x82000A30u;
// The current object of the user interface's scripts.
inline constexpr uint32_t kCurrentObject = 0x8480BD70u;

// Stores the current object of the user interface's scripts. The game's routine has no known address of its
// own: its callers store the word through this helper.
inline uint32_t UIScript_SetCurrentObject(uint8_t* base, uint32_t object) {
  vela::Store32(base, GA(kCurrentObject), object);
  return object;
}

}  // namespace guest::event_tracks

namespace guest {

namespace event_tracks_detail {

using namespace event_tracks;
using track_keys::TrackKey;

double TimeOf(Caller& call, uint32_t key) {
  call(addr::TrackKey_GetTime, {key});
  return call.F1();
}

int32_t Cursor(const uint8_t* base, uint32_t track) { return int32_t(vela::Load32(base, track + kCursor)); }
void SetCursor(uint8_t* base, uint32_t track, int32_t cursor) { vela::Store32(base, track + kCursor, uint32_t(cursor)); }

// One event of the track, by its key's value kind; other kinds do nothing.
void Fire(Caller& call, uint8_t* base, uint32_t track, uint32_t key) {
  switch (vela::Load32(base, key + TrackKey::value_kind)) {
    case kRunHandler:
      call(addr::EventTrack_InvokeHandlerKey, {track, key});
      break;
    case kBroadcast:
      call(addr::ScreenStack_Broadcast, {vela::Load32(base, key + TrackKey::value)});
      break;
    case kDefaultOp:
      call(addr::AnimEvent_RunDefaultOp, {track, key});
      break;
    default:
      break;
  }
}

}  // namespace event_tracks_detail

// () -> a new record over an empty array (cursor unset, no owner), or 0.
PPC_FUNC(ScriptArray_Create) {
  using namespace event_tracks;
  Caller call(ctx, base, addr::ScriptArray_Create);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = call(addr::Mem_AllocTagged, {kRecordBytes, GA(kTagSource), GA(kTagName), kTagLine});
  if (record == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoRecord)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t array = call(addr::DynArray_Push, {kArrayCapacity, kEntryBytes});
  vela::Store32(base, record + kArray, array);
  if (array == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoArray)});
    call(addr::Mem_FreeTagged, {record});
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, record + kCursor, uint32_t(kCursorUnset));
  vela::Store8(base, record + kOwns, 1);
  vela::Store32(base, record + kSetUpWord, uint32_t(kCursorUnset));
  vela::Store32(base, record + kOwner, 0);
  ctx.r3.u64 = record;
}

// (destination, source) -> 0: the source's cursor, words and array, in a copy that does not own the array.
PPC_FUNC(ScriptArray_CopyShared) {
  using namespace event_tracks;
  const uint32_t to = ctx.r3.u32, from = ctx.r4.u32;
  for (const uint32_t field : {kCursor, kSetUpWord, kOwner, kArray}) {
    vela::Store32(base, to + field, vela::Load32(base, from + field));
  }
  vela::Store8(base, to + kOwns, 0);
  ctx.r3.u64 = 0;
}

// (record, owner object, word) -> 0.
PPC_FUNC(ScriptArray_SetOwner) {
  using namespace event_tracks;
  vela::Store32(base, ctx.r3.u32 + kSetUpWord, ctx.r5.u32);
  vela::Store32(base, ctx.r3.u32 + kOwner, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

// (record) -> the number of entries of its array, 0 without one.
PPC_FUNC(ScriptValue_ArrayCount) {
  const uint32_t array = vela::Load32(base, ctx.r3.u32 + event_tracks::kArray);
  ctx.r3.u64 = array == 0 ? 0 : vela::Load32(base, array + dyn_array::kCount);
}

// (track, key): the default element operation with the key's word when that is not 0 (its answer), else 0.
PPC_FUNC(AnimEvent_RunDefaultOp) {
  Caller call(ctx, base, addr::AnimEvent_RunDefaultOp);
  const uint32_t word = vela::Load32(base, ctx.r4.u32 + track_keys::TrackKey::value);
  if (word == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.f1.f64 = guest_values::Constant(base, event_tracks::kOne);
  call.Tail(addr::ReturnMinusOne, {word, 0, 0, 0});
}

// (list, key, ordered flag) -> 0: the key's address goes before the first key of a later time (after every
// key of the same time), or at the end when the flag's low byte is 0 or the list is empty.
PPC_FUNC(ScriptArray_InsertOrdered) {
  namespace d = event_tracks_detail;
  Caller call(ctx, base, addr::ScriptArray_InsertOrdered);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t list = ctx.r3.u32, key = ctx.r4.u32;
  const bool ordered = (ctx.r5.u32 & 0xFFu) != 0;
  const uint32_t array = vela::Load32(base, list + event_tracks::kArray);
  const uint32_t element = frame.Local(0);
  vela::Store32(base, element, key);
  const auto count = [&] { return int32_t(vela::Load32(base, array + dyn_array::kCount)); };
  if (!ordered || count() == 0) {
    call(addr::DynArray_Append, {array, element});
    ctx.r3.u64 = 0;
    return;
  }
  const double time = d::TimeOf(call, key);
  int32_t i = 0;
  while (i < count()) {
    const uint32_t entry = call(addr::ScriptValue_GetArrayEntry, {list, uint32_t(i)});
    if (d::TimeOf(call, entry) > time) break;
    ++i;
  }
  dyn_array::DynArray_InsertAt(call, base, array, element, i);
  ctx.r3.u64 = 0;
}

// (track, -, -, reverse; time) -> 0: the cursor becomes the first key at or after the time (in reverse the
// last key at or before it), or -2. Empty places are passed over; a key whose time is not a number stops.
PPC_FUNC(EventTrack_Seek) {
  namespace d = event_tracks_detail;
  Caller call(ctx, base, addr::EventTrack_Seek);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t track = ctx.r3.u32;
  const bool reverse = (ctx.r6.u32 & 0xFFu) != 0;
  const double t = ctx.f1.f64;
  d::SetCursor(base, track, event_tracks::kCursorNone);
  const int32_t count = int32_t(call(addr::ScriptValue_ArrayCount, {track}));
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = reverse ? count - 1 - k : k;
    const uint32_t key = call(addr::ScriptValue_GetArrayEntry, {track, uint32_t(i)});
    if (key == 0) continue;
    const double time = d::TimeOf(call, key);
    if (reverse ? !(time > t) : !(time < t)) {
      d::SetCursor(base, track, i);
      break;
    }
  }
  ctx.r3.u64 = 0;
}

// (track, key): runs the handler the key refers to with the track's owner as the current object (0 after it).
// A reference of kind 0 runs nothing.
PPC_FUNC(EventTrack_InvokeHandlerKey) {
  using namespace event_tracks;
  Caller call(ctx, base, addr::EventTrack_InvokeHandlerKey);
  StackFrame<0x70> frame(ctx, base, 0x20);
  const uint32_t track = ctx.r3.u32;
  const uint32_t ref = frame.Local(0), args = frame.Local(0x10);
  track_keys::AnimKey_GetValueWord(base, ref, ctx.r4.u32);
  if ((vela::Load32(base, ref) & kHandlerKindMask) == 0) return;
  const uint32_t owner = vela::Load32(base, track + kOwner);
  UIScript_SetCurrentObject(base, owner);
  vela::Store32(base, args, owner);
  vela::Store32(base, args + 4, kHandlerKeyTag);
  vela::Store32(base, args + 8, 0);
  vela::Store32(base, args + 12, 0);
  call(addr::HandlerRef_Invoke, {ref, args});
  UIScript_SetCurrentObject(base, 0);
}

// (track, -, -, seek word, backward; previous time, current time) -> 0: fires the events passed between the
// two times, once each, and moves the cursor.
PPC_FUNC(AnimEventTrack_Advance) {
  namespace d = event_tracks_detail;
  using event_tracks::kCursorNone;
  Caller call(ctx, base, addr::AnimEventTrack_Advance);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t track = ctx.r3.u32;
  const uint64_t seek_word = ctx.r6.u64;
  const bool backward = (ctx.r7.u32 & 0xFFu) != 0;
  const double previous = ctx.f1.f64, current = ctx.f2.f64;
  if (d::Cursor(base, track) < 0) {
    call(addr::EventTrack_Seek, {track, ctx.r4.u64, seek_word, ctx.r7.u64}, {previous, current});
  }
  const int32_t n = int32_t(call(addr::ScriptValue_ArrayCount, {track}));
  const auto entry = [&](int32_t i) { return call(addr::ScriptValue_GetArrayEntry, {track, uint32_t(i)}); };
  if (backward ? current > previous : previous > current) {
    // The animation started over: the events still pending go first, once each.
    const int32_t k = d::Cursor(base, track);
    if (k != kCursorNone) {
      if (!backward) {
        for (int32_t i = k; i < n; ++i) d::Fire(call, base, track, entry(i));
      } else {
        for (int32_t i = k; i >= 0; --i) d::Fire(call, base, track, entry(i));
      }
    }
    d::SetCursor(base, track, n < 1 ? kCursorNone : backward ? WrapSub(n, 1) : 0);
  }
  while (d::Cursor(base, track) != kCursorNone) {
    const int32_t cursor = d::Cursor(base, track);
    const uint32_t key = entry(cursor);
    if (key == 0) break;
    const double time = d::TimeOf(call, key);
    if (backward ? time < current : time > current) break;
    d::Fire(call, base, track, key);
    const int32_t next = WrapAdd(cursor, backward ? -1 : 1);
    d::SetCursor(base, track, next);
    if (next >= n) {
      d::SetCursor(base, track, kCursorNone);
      break;
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
