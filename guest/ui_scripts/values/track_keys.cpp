// Timed keys and keyframe tracks: the key accessors, the curve names, the ease-out blend, the track's shared
// copy and its seek step.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/values/routines.h"
#include "guest/ui_scripts/values/track_keys.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace track_keys_detail {

using track_keys::KeyframeTrack;
using track_keys::TrackKey;

// Clears the low four address bits, as the console's vector loads and stores do: 0x1009 becomes
// 0x1000.
constexpr uint32_t kVectorAlign = ~15u;
constexpr uint32_t kLanes = 4;

// Sign-extends into the 64-bit register, so -1 fills all of r3 and a compare of either width sees
// a negative number.
void SetResult(vela::PPCContext& ctx, int32_t value) { ctx.r3.u64 = uint64_t(int64_t(value)); }

// Entry i of the track's key array (0 outside the array, as the element read answers).
uint32_t Entry(Caller& call, uint32_t track, int32_t index) {
  // Seek relies on the 0 for indices one step outside the array; -1 travels as 0xFFFFFFFF.
  return call(addr::ScriptValue_GetArrayEntry, {track, uint32_t(index)});
}

// TrackKey_GetTime answers in f1 and not in r3, so the time is taken from there straight after the
// call.
double TimeOf(Caller& call, uint32_t key) {
  call(addr::TrackKey_GetTime, {key});
  return call.F1();
}

// A blend's result, stored first at the second destination and then at the first (both rounded down to 16).
void StoreBlend(uint8_t* base, const float (&result)[kLanes], uint32_t second, uint32_t out) {
  // The whole result is computed before the first store, so either destination may overlap a
  // source key.
  for (const uint32_t to : {second & kVectorAlign, out & kVectorAlign}) {
    for (uint32_t lane = 0; lane < kLanes; ++lane) vela::StoreFloat(base, to + 4 * lane, result[lane]);
  }
}

}  // namespace track_keys_detail

// The copy takes the source's position but shares its key array: only the pointer is copied and
// the owner byte is set to 0. The array must therefore outlive the copy. Afterwards each track
// seeks on its own, since index, current and next are separate words.
PPC_FUNC(KeyframeTrack_CopyView) {
  using track_keys::KeyframeTrack;
  const uint32_t to = ctx.r3.u32;
  const uint32_t from = ctx.r4.u32;
  for (const uint32_t field : {KeyframeTrack::index, KeyframeTrack::current, KeyframeTrack::next,
                               KeyframeTrack::carried_word}) {
    vela::Store32(base, to + field, vela::Load32(base, from + field));
  }
  vela::Store8(base, to + KeyframeTrack::carried_byte, vela::Load8(base, from + KeyframeTrack::carried_byte));
  vela::Store32(base, to + KeyframeTrack::cleared_word, 0);
  vela::Store8(base, to + KeyframeTrack::owner, 0);
  vela::Store32(base, to + KeyframeTrack::keys, vela::Load32(base, from + KeyframeTrack::keys));
  ctx.r3.u64 = 0;
}

// Takes the track in r3, the time in f1 and the direction in the low byte of r6. A track with no
// position yet is scanned to the right segment in one call; a positioned one advances by at most
// one key per call. With keys at 0, 1, 2 and 3, index 0 and t = 2.5, one call stops at index 1,
// and a second is needed for index 2.
PPC_FUNC(KeyframeTrack_Seek) {
  using track_keys::KeyframeTrack;
  using track_keys_detail::Entry;
  using track_keys_detail::TimeOf;
  Caller call(ctx, base, addr::KeyframeTrack_Seek);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t track = ctx.r3.u32;
  // Copied out before any call, because TrackKey_GetTime returns the key's time in the same
  // register.
  const double t = ctx.f1.f64;
  const bool backward = (ctx.r6.u32 & 0xFFu) != 0;
  // The count is read through the array pointer without a null test, so the track must already
  // have its key array.
  const int32_t count = int32_t(vela::Load32(base, vela::Load32(base, track + KeyframeTrack::keys) +
                                                       track_keys::kArrayCount));
  const auto index = [&] { return int32_t(vela::Load32(base, track + KeyframeTrack::index)); };
  const auto set_index = [&](int32_t i) { vela::Store32(base, track + KeyframeTrack::index, uint32_t(i)); };
  const auto set_pair = [&](uint32_t current, uint32_t next) {
    vela::Store32(base, track + KeyframeTrack::current, current);
    vela::Store32(base, track + KeyframeTrack::next, next);
  };
  const int32_t step = backward ? -1 : 1;
  // Reached: forward when the next key's time is at or below t, backward when at or above it.
  const auto reached = [&](uint32_t key) {
    const double time = TimeOf(call, key);
    // The negated compares count equality as reached, and an unordered compare (NaN) as well;
    // writing them as <= or >= would change the NaN case.
    return backward ? !(t > time) : !(time > t);
  };
  // Both pointers 0 means the track has not been positioned. An empty array leaves them 0, so the
  // next call scans again.
  if (vela::Load32(base, track + KeyframeTrack::current) == 0 && vela::Load32(base, track + KeyframeTrack::next) == 0) {
    set_index(backward ? WrapSub(count, 1) : 0);
    for (;;) {
      const uint32_t current = Entry(call, track, index());
      vela::Store32(base, track + KeyframeTrack::current, current);
      const uint32_t next = Entry(call, track, WrapAdd(index(), step));
      vela::Store32(base, track + KeyframeTrack::next, next);
      // The pair is stored before this test, so the loop ends with a consistent segment. Forward
      // over keys at 0, 1 and 2 with t = 1.5, key 1 is reached and the index becomes 1; key 2 is
      // not, so the segment is keys 1 and 2. With t = 5 it ends on key 2 with next 0.
      if (next == 0 || !reached(next)) break;
      set_index(WrapAdd(index(), step));
      if (current == 0) break;
    }
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t next = vela::Load32(base, track + KeyframeTrack::next);
  // A next of 0 marks the end in the playing direction; the track then stays where it is.
  if (next != 0 && reached(next)) {
    const int32_t i = index();
    set_index(WrapAdd(i, step));
    const int32_t beyond = WrapAdd(i, 2 * step);
    // Tests whether a key follows the new current one. With three keys and i = 1, forward gives
    // beyond = 3 and backward gives -1; both take the end branch, which holds the last or the
    // first key with no next.
    if (backward ? beyond >= 0 : beyond < count) {
      // Fetched in its own statement to fix the order of the two guest calls; C++ does not order
      // the arguments of one call.
      const uint32_t current_key = Entry(call, track, WrapAdd(i, step));
      set_pair(current_key, Entry(call, track, beyond));
    } else {
      const int32_t last = backward ? 0 : WrapSub(count, 1);
      set_index(last);
      set_pair(Entry(call, track, last), 0);
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackKey_GetTime) {
  ctx.f1.f64 = guest_values::FloatAt(base, ctx.r3.u32 + track_keys::TrackKey::time);
}

// Only the first value word changes; the other three lanes keep their old contents. The word is
// stored as it is, so value_kind alone tells readers how to take it.
PPC_FUNC(TrackKey_SetObjectValue) {
  using track_keys::TrackKey;
  vela::Store32(base, ctx.r3.u32 + TrackKey::value, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + TrackKey::value_kind, track_keys::kValueObject);
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackKey_SetMessageValue) {
  using track_keys::TrackKey;
  vela::Store32(base, ctx.r3.u32 + TrackKey::value, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + TrackKey::value_kind, track_keys::kValueMessage);
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackKey_SetCurve) {
  vela::Store32(base, ctx.r3.u32 + track_keys::TrackKey::curve, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

// The answer is the name's position in the table, so the table order defines the curve numbers.
// Case is ignored, the first match wins, and an unknown name gives -1.
PPC_FUNC(TrackKey_CurveFromName) {
  Caller call(ctx, base, addr::TrackKey_CurveFromName);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t name = ctx.r3.u32;
  for (uint32_t i = 0; i < track_keys::kCurveCount; ++i) {
    const uint32_t text = guest_values::Word(base, track_keys::kCurveNames + 4 * i);
    if (call(addr::Console_stricmp, {name, text}) == 0) {
      ctx.r3.u64 = i;
      return;
    }
  }
  track_keys_detail::SetResult(ctx, -1);
}

// A null source still leaves a usable vector key, with one in all four lanes, but answers -2
// instead of 0.
PPC_FUNC(TrackKey_SetVectorValue) {
  using track_keys::TrackKey;
  const uint32_t key = ctx.r3.u32;
  const uint32_t source = ctx.r4.u32;
  vela::Store32(base, key + TrackKey::value_kind, track_keys::kValueVector);
  if (source != 0) {
    vela::Store64(base, key + TrackKey::value, vela::Load64(base, source));
    vela::Store64(base, key + TrackKey::value + 8, vela::Load64(base, source + 8));
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t one = guest_values::Word(base, track_keys::kOne);
  for (uint32_t lane = 0; lane < track_keys_detail::kLanes; ++lane) {
    vela::Store32(base, key + TrackKey::value + 4 * lane, one);
  }
  track_keys_detail::SetResult(ctx, -2);
}

PPC_FUNC(ScriptValue_LoadVector) {
  const uint32_t to = ctx.r3.u32 & track_keys_detail::kVectorAlign;
  // The offset is added before rounding; for an aligned key the rounding changes nothing.
  const uint32_t from = (ctx.r4.u32 + track_keys::TrackKey::value) & track_keys_detail::kVectorAlign;
  vela::Store64(base, to, vela::Load64(base, from));
  vela::Store64(base, to + 8, vela::Load64(base, from + 8));
}

// Weights the end key by e = u * slope - u * u and the start key by the weight sum less e. At u =
// 0, e is 0 and the start key has the full weight.
PPC_FUNC(TrackKey_BlendCurve4) {
  using track_keys_detail::kLanes;
  using track_keys_detail::kVectorAlign;
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t out = ctx.r3.u32;
  const uint32_t from = ctx.r5.u32 & kVectorAlign;
  const uint32_t to = ctx.r6.u32 & kVectorAlign;
  // Without a second destination the frame's scratch area takes its place, so StoreBlend can store
  // twice unconditionally.
  const uint32_t second = (ctx.r8.u32 != 0 ? ctx.r8.u32 : frame.Local(0)) & kVectorAlign;
  const double u = ctx.f1.f64;
  const double s = MulS(u, u);
  const double e = MaddS(u, guest_values::Constant(base, track_keys::kEaseOutSlope), -s);
  const double k = guest_values::Constant(base, track_keys::kWeightSum);
  const float to_weight = float(e);
  const float from_weight = float(SubS(k, e));
  float result[kLanes];
  for (uint32_t lane = 0; lane < kLanes; ++lane) {
    // Added in both products below, so it enters each result lane twice.
    const float z = float(guest_values::Constant(base, track_keys::kBlendOffset + 4 * lane));
    const float g = vela::LoadFloat(base, to + 4 * lane);
    const float f = vela::LoadFloat(base, from + 4 * lane);
    const float towards = VectorMadd(g, to_weight, z);
    const float away = VectorMadd(f, from_weight, z);
    result[lane] = VectorOp(towards, away, [](float a, float b) { return a + b; });
  }
  track_keys_detail::StoreBlend(base, result, second, out);
  // The address goes back as passed, not rounded: for 0x1008 the lanes lie at 0x1000 but r3 is
  // 0x1008.
  ctx.r3.u64 = out;
}

}  // namespace guest

namespace guest {

namespace key_lists_detail {

// A key list: any record whose +4 holds the game's dynamic array of 32-bit words.
constexpr uint32_t kArray = 4;
// Continues the value kinds 0 to 2 of the track key header.
constexpr uint32_t kWordValueKind = 3;

}  // namespace key_lists_detail

// Works on a KeyframeTrack because its keys pointer also lies at +4. A missing array, a missing
// element and an element holding 0 all answer 0.
PPC_FUNC(ScriptValue_GetArrayEntry) {
  Caller call(ctx, base, addr::ScriptValue_GetArrayEntry);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t array = vela::Load32(base, ctx.r3.u32 + key_lists_detail::kArray);
  if (array == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t element = call(addr::DynArray_At, {array, ctx.r4.u32});
  ctx.r3.u64 = element != 0 ? vela::Load32(base, element) : 0;
}

// Does not reorder the array. Seek stops at the first key not yet reached, so times must rise with
// the index.
PPC_FUNC(TrackKey_SetTime) {
  guest_values::PutFloat(base, ctx.r3.u32 + track_keys::TrackKey::time, ctx.f1.f64);
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackKey_SetWordValue) {
  using track_keys::TrackKey;
  vela::Store32(base, ctx.r3.u32 + TrackKey::value, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + TrackKey::value_kind, key_lists_detail::kWordValueKind);
  ctx.r3.u64 = 0;
}

// a + u (b - a), lane by lane on the vector unit; written to the second destination (a scratch area of the
// frame when there is none) and to the first.
PPC_FUNC(TrackKey_BlendCurve0) {
  using track_keys_detail::kLanes;
  using track_keys_detail::kVectorAlign;
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t out = ctx.r3.u32;
  const uint32_t from = ctx.r5.u32 & kVectorAlign;
  const uint32_t to = ctx.r6.u32 & kVectorAlign;
  const uint32_t second = (ctx.r8.u32 != 0 ? ctx.r8.u32 : frame.Local(0)) & kVectorAlign;
  const float u = float(ctx.f1.f64);
  float result[kLanes];
  for (uint32_t lane = 0; lane < kLanes; ++lane) {
    const float a = vela::LoadFloat(base, from + 4 * lane);
    const float b = vela::LoadFloat(base, to + 4 * lane);
    // With a = 2, b = 6 and u = 0.25 this gives 0.25 * 4 + 2 = 3. u is not clamped, so 1.5 runs
    // past b to 8.
    result[lane] = VectorMadd(u, VectorOp(b, a, [](float x, float y) { return x - y; }), a);
  }
  track_keys_detail::StoreBlend(base, result, second, out);
  ctx.r3.u64 = out;
}

}  // namespace guest
