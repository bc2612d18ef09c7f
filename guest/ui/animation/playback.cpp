// UIAnim playback: an animation's time moves by its rate times the elapsed time; at either end it stops
// (or wraps once when it loops), its five vector tracks are applied at the new time and its three event
// lists fire the events passed over.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/ui/animation/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_anim_playback {
namespace {

// UIAnim: header, name hash, five vector tracks, three event lists, flags, duration, time, rate, link hash.
constexpr uint32_t kAnimSize = 60, kHeader = 0, kTracks = 8, kEventLists = 28, kFlags = 40, kDuration = 44;
constexpr uint32_t kTime = 48, kRate = 52, kLinkHash = 56;
constexpr uint32_t kTrackCount = 5, kEventListCount = 3;
constexpr uint32_t kHeaderWord = 0x82026F20u;
constexpr uint32_t kFlagLoop = 0x1, kFlagPaused = 0x2, kFlagCarryOver = 0x4;
// A vector track's cursors; an event list's cursor.
constexpr uint32_t kTrackCursorA = 12, kTrackCursorB = 16, kEventCursor = 8;
// An event list's reset cursor is all ones, unlike a track's cursors, which reset to 0.
constexpr uint32_t kNoEventCursor = 0xFFFFFFFFu;
// KeyFrame: its value and its event kind.
constexpr uint32_t kKeyValue = 16, kKeyEventKind = 36, kEventScriptHandler = 1;
// Bits 26 to 29 of a script reference; when all four are clear the reference counts as no handler.
constexpr uint32_t kHandlerKindMask = 0x3C000000u;

// The default masks by track kind and the five track-kind name hashes.
constexpr uint32_t kDefaultMasks = 0x8483387Cu, kTrackKindHashes = 0x83A4F0E4u;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
// The allocation's tag texts and the debug messages' texts are not known: the empty text stands for them.
constexpr uint32_t kEmptyText = 0x8200354Bu;
constexpr uint32_t kAllocLine = 79, kDeleteFlag = 0x1;
constexpr int32_t kNoKind = -1;

// The tracks are five consecutive words from +8 to +24, directly before the event lists at +28. A
// word of 0 means that the animation has no such track, so callers test the result.
uint32_t Track(const uint8_t* base, uint32_t anim, uint32_t i) { return vela::Load32(base, anim + kTracks + 4 * i); }
uint32_t EventList(const uint8_t* base, uint32_t anim, uint32_t i) {
  return vela::Load32(base, anim + kEventLists + 4 * i);
}
// Both cursors belong to the time last applied, so they are cleared together wherever time jumps:
// at a wrap in UIAnim_Advance and in AnimInstance_Rewind.
void ResetTrackCursors(uint8_t* base, uint32_t track) {
  vela::Store32(base, track + kTrackCursorA, 0);
  vela::Store32(base, track + kTrackCursorB, 0);
}

}  // namespace
}  // namespace ui_anim_playback

// Stores the time and nothing else. Cursors stay where they were and no track is applied;
// AnimInstance_Rewind is the call that also resets the cursors.
PPC_FUNC(UIAnim_SetTime) {
  vela::StoreFloat(base, ctx.r3.u32 + ui_anim_playback::kTime, float(ctx.f1.f64));
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIAnim_GetTime) { ctx.f1.f64 = vela::LoadFloat(base, ctx.r3.u32 + ui_anim_playback::kTime); }

PPC_FUNC(UIAnim_GetRate) { ctx.f1.f64 = vela::LoadFloat(base, ctx.r3.u32 + ui_anim_playback::kRate); }

PPC_FUNC(UIAnim_SetLinkHash) { vela::Store32(base, ctx.r3.u32 + ui_anim_playback::kLinkHash, ctx.r4.u32); }

// The masks are one byte per track kind in the image, shared by all animations. The kind is used
// directly as the index, so it must be a valid one.
PPC_FUNC(UIAnimTrack_SetDefaultMask) {
  vela::Store8(base, GA(ui_anim_playback::kDefaultMasks) + ctx.r3.u32, uint8_t(ctx.r4.u32));
}

PPC_FUNC(UIAnimTrack_DefaultMask) { ctx.r3.u64 = vela::Load8(base, GA(ui_anim_playback::kDefaultMasks) + ctx.r3.u32); }

PPC_FUNC(UIAnim_TrackAt) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::UIAnim_TrackAt);
  const uint32_t anim = ctx.r3.u32, kind = ctx.r4.u32;
  // The comparison is unsigned, so a kind of -1 arrives as a huge number and is refused too. A
  // result of 0 can mean a refused kind or an absent track.
  if (kind >= p::kTrackCount) {
    call(addr::DebugLogPrintA, {GA(p::kEmptyText), kind});
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = p::Track(base, anim, kind);
}

// Gives each track's first key the value of its last key, so that a looping animation starts its
// next round from where the last one ended. With a single key, first and last are the same record.
PPC_FUNC(UIAnim_CarryOverKeys) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::UIAnim_CarryOverKeys);
  const uint32_t anim = ctx.r3.u32;
  for (uint32_t i = 0; i < p::kTrackCount; ++i) {
    const uint32_t track = p::Track(base, anim, i);
    if (track == 0) continue;
    const uint32_t count = call(addr::ScriptValue_ArrayCount, {track});
    if (count == 0) continue;
    const uint32_t last = call(addr::ScriptValue_GetArrayEntry, {track, count - 1});
    const uint32_t first = call(addr::ScriptValue_GetArrayEntry, {track, 0});
    // The value is passed by its address inside the last record.
    call(addr::KeyFrame_SetVector, {first, last + p::kKeyValue});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIAnimTrack_IndexFromTagName) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::UIAnimTrack_IndexFromTagName);
  const uint32_t hash = call(addr::HashName, {ctx.r3.u32});
  // The result is set to -1 before the search, sign-extended to the full register, and stands if
  // no hash matches.
  ctx.r3.s64 = p::kNoKind;
  for (uint32_t i = 0; i < p::kTrackCount; ++i) {
    if (vela::Load32(base, GA(p::kTrackKindHashes) + 4 * i) == hash) {
      ctx.r3.u64 = i;
      return;
    }
  }
}

PPC_FUNC(UIAnim_DestroyAnimation) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::UIAnim_DestroyAnimation);
  const uint32_t anim = ctx.r3.u32, flags = ctx.r4.u32;
  vela::Store32(base, anim + p::kHeader, GA(p::kHeaderWord));
  // The object is freed only when bit 0 of the flags is set; the returned address is then just a
  // number to the caller.
  if ((flags & p::kDeleteFlag) != 0) call(addr::Mem_DeleteObject, {anim});
  ctx.r3.u64 = anim;
}

PPC_FUNC(UIAnim_New) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::UIAnim_New);
  const uint32_t anim = call(addr::Mem_AllocTagged, {p::kAnimSize, GA(p::kEmptyText), GA(p::kEmptyText), p::kAllocLine});
  if (anim == 0) {
    call(addr::DebugLogPrintA, {GA(p::kEmptyText)});
    ctx.r3.u64 = 0;
    return;
  }
  // The fill leaves all tracks and event lists absent, the flags clear and the link hash 0, so
  // only the header and three floats need values of their own.
  vela::GuestFill(base, anim, 0, p::kAnimSize);
  vela::Store32(base, anim + p::kHeader, GA(p::kHeaderWord));
  // The floats are copied as raw words from image constants, with no conversion on the way.
  vela::Store32(base, anim + p::kDuration, vela::Load32(base, GA(p::kZero)));
  vela::Store32(base, anim + p::kTime, vela::Load32(base, GA(p::kZero)));
  vela::Store32(base, anim + p::kRate, vela::Load32(base, GA(p::kOne)));
  ctx.r3.u64 = anim;
}

// Returns 1 only when a step without looping ran past an end. Time is settled and stored first,
// then the tracks are applied, and the events are fired last.
PPC_FUNC(UIAnim_Advance) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::UIAnim_Advance);
  const uint32_t anim = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  const uint32_t flags = vela::Load32(base, anim + p::kFlags);
  if ((flags & p::kFlagPaused) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const float rate = vela::LoadFloat(base, anim + p::kRate), old = vela::LoadFloat(base, anim + p::kTime);
  const float duration = vela::LoadFloat(base, anim + p::kDuration);
  // Only a rate below zero plays backwards; a rate of 0 counts as forwards.
  const bool backwards = 0.0f > rate;
  float now = float(MaddS(double(rate), dt, double(old)));
  const uint64_t loop = (flags & p::kFlagLoop) != 0 ? 1 : 0;
  bool wrapped = false, finished = false;
  // Landing exactly on an end is still inside. With duration 2, a step from 1.5 to 2.0 does not
  // finish; the next forward step does.
  if (now < 0.0f || duration < now) {
    if (loop == 0) {
      finished = true;
      now = backwards ? 0.0f : duration;
    } else {
      wrapped = true;
      // With duration 2, a forward step from 1.75 by 0.5 gives 2.25 and wraps to 0.25; a backward
      // step from 0.25 by 0.5 gives -0.25 and wraps to 1.75.
      now = backwards ? duration + now : now - duration;
    }
  }
  // Stored before the loops below, which read the time back from the animation.
  vela::StoreFloat(base, anim + p::kTime, now);
  // This must come before the tracks are applied, so that they already see the carried-over first
  // key.
  if (wrapped && (flags & p::kFlagCarryOver) != 0) call(addr::UIAnim_CarryOverKeys, {anim});
  const uint64_t back = backwards ? 1 : 0;
  for (uint32_t i = 0; i < p::kTrackCount; ++i) {
    const uint32_t track = p::Track(base, anim, i);
    if (track == 0) continue;
    if (wrapped) p::ResetTrackCursors(base, track);
    // The time argument takes the place of r4 in the argument order, so the two integers after it
    // go in r5 and r6. They are set again for each track because a call may change these
    // registers.
    ctx.r5.u64 = loop;
    ctx.r6.u64 = back;
    call(addr::UIAnimTrack_Apply, {track}, {double(vela::LoadFloat(base, anim + p::kTime))});
  }
  const float current = vela::LoadFloat(base, anim + p::kTime);
  // An animation resting at its end is clamped to the same time on every step, so its events are
  // not fired again although the step still reports finished.
  if (!(current == old)) {
    for (uint32_t i = 0; i < p::kEventListCount; ++i) {
      const uint32_t list = p::EventList(base, anim, i);
      if (list == 0) continue;
      // Two float arguments come before the integers here, which moves them on to r6 and r7. After
      // a forward wrap the old time is the larger one, for example 1.75 and 0.25.
      ctx.r6.u64 = loop;
      ctx.r7.u64 = back;
      call(addr::UIAnimEventList_Fire, {list}, {double(old), double(current)});
    }
  }
  ctx.r3.u64 = finished ? 1 : 0;
}

// Moves to the time given in f1, which need not be 0, and forgets all cursors. No track is applied
// and no event is fired until the next advance.
PPC_FUNC(AnimInstance_Rewind) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::AnimInstance_Rewind);
  const uint32_t anim = ctx.r3.u32;
  call(addr::UIAnim_SetTime, {anim}, {ctx.f1.f64});
  for (uint32_t i = 0; i < p::kTrackCount; ++i) {
    if (const uint32_t track = p::Track(base, anim, i); track != 0) p::ResetTrackCursors(base, track);
  }
  for (uint32_t i = 0; i < p::kEventListCount; ++i) {
    if (const uint32_t list = p::EventList(base, anim, i); list != 0) {
      vela::Store32(base, list + p::kEventCursor, p::kNoEventCursor);
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIAnim_BindScriptEvents) {
  namespace p = ui_anim_playback;
  Caller call(ctx, base, addr::UIAnim_BindScriptEvents);
  const uint32_t anim = ctx.r3.u32, object = ctx.r4.u32;
  // List 0 is the one on which UIAnim_ReadKeyFramesXml files its script keys.
  const uint32_t list = p::EventList(base, anim, 0);
  const int32_t count = int32_t(call(addr::ScriptValue_ArrayCount, {list}));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t key = call(addr::ScriptValue_GetArrayEntry, {list, uint32_t(i)});
    if (key == 0 || vela::Load32(base, key + p::kKeyEventKind) != p::kEventScriptHandler) continue;
    const uint32_t reference = vela::Load32(base, key + p::kKeyValue);
    if ((reference & p::kHandlerKindMask) == 0) continue;
    const uint32_t bound = call(addr::NamedEntryTable_Request, {object, 0, reference});
    if ((bound & p::kHandlerKindMask) != 0) {
      // The bound handle replaces the reference in the key. When binding fails the key keeps its
      // old reference, so a later call can try it again.
      call(addr::KeyFrame_SetScriptHandle, {key, bound});
    } else {
      call(addr::DebugLogPrintA, {GA(p::kEmptyText)});
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
