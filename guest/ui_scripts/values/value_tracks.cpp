// Animation keys and value tracks: a new key, the value between two keys by the start key's mode with the
// cosine and ease-in blends, and the track that drives one field of an element (creation, binding, the key at
// a time, the per-frame update and the write of the value into the field by the field's kind).
#include <cmath>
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

namespace value_tracks_detail {

using track_keys::TrackKey;
using track_keys::ValueTrack;

constexpr uint32_t kVectorAlign = ~15u;
constexpr uint32_t kLanes = 4;
constexpr uint32_t kZero = 0x82000AA0u;
// The allocations' tag texts and the debug messages' texts are not known: the empty text stands for them.
constexpr uint32_t kEmptyText = 0x8200354Bu;
constexpr uint32_t kAllocLine = 0;
// The key array a new track starts with: room for two key addresses.
constexpr uint32_t kKeysCapacity = 2, kKeyEntryBytes = 4;
// The cosine blend's weight is (cos(kc u) + 1) kh: a half turn over the segment, halved, so that the weight
// of the start value runs from 1 to 0. The game image's two constants are not known; these are their roles'
// values.
constexpr float kCosineTurn = 3.14159265358979f, kCosineHalf = 0.5f;

uint32_t KeyCount(const uint8_t* base, uint32_t track) {
  const uint32_t keys = vela::Load32(base, track + ValueTrack::keys);
  return keys == 0 ? 0 : vela::Load32(base, keys + track_keys::kArrayCount);
}

double TimeOf(Caller& call, uint32_t key) {
  call(addr::TrackKey_GetTime, {key});
  return call.F1();
}

// The blends' common shape: result = wa a + wb b lane by lane on the vector unit (with the vector the engine
// adds to each weighted value), stored first at the second destination (the frame's scratch vector when there
// is none) and then at the first.
void Blend(vela::PPCContext& ctx, uint8_t* base, uint32_t scratch, float from_weight, float to_weight) {
  const uint32_t out = ctx.r3.u32;
  const uint32_t from = ctx.r5.u32 & kVectorAlign;
  const uint32_t to = ctx.r6.u32 & kVectorAlign;
  const uint32_t second = (ctx.r8.u32 != 0 ? ctx.r8.u32 : scratch) & kVectorAlign;
  float result[kLanes];
  for (uint32_t lane = 0; lane < kLanes; ++lane) {
    const float z = float(guest_values::Constant(base, track_keys::kBlendOffset + 4 * lane));
    const float towards = VectorMadd(vela::LoadFloat(base, to + 4 * lane), to_weight, z);
    const float away = VectorMadd(vela::LoadFloat(base, from + 4 * lane), from_weight, z);
    result[lane] = VectorOp(towards, away, [](float a, float b) { return a + b; });
  }
  for (const uint32_t at : {second, out & kVectorAlign}) {
    for (uint32_t lane = 0; lane < kLanes; ++lane) vela::StoreFloat(base, at + 4 * lane, result[lane]);
  }
  ctx.r3.u64 = out;
}

void Copy16(uint8_t* base, uint32_t to, uint32_t from) {
  vela::Store64(base, to, vela::Load64(base, from));
  vela::Store64(base, to + 8, vela::Load64(base, from + 8));
}

}  // namespace value_tracks_detail

// () -> a new 64-byte track (unbound, not positioned, an empty key array), or 0.
PPC_FUNC(ValueTrack_Create) {
  namespace d = value_tracks_detail;
  using track_keys::ValueTrack;
  Caller call(ctx, base, addr::ValueTrack_Create);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t track = call(addr::Mem_AllocTagged, {ValueTrack::size, GA(d::kEmptyText), GA(d::kEmptyText), d::kAllocLine});
  if (track == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kEmptyText)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t keys = call(addr::DynArray_Create, {d::kKeysCapacity, d::kKeyEntryBytes});
  if (keys == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kEmptyText)});
    call(addr::Mem_FreeTagged, {track});
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, track + ValueTrack::keys, keys);
  vela::Store32(base, track + ValueTrack::index, 0);
  vela::Store8(base, track + ValueTrack::list_flag, 1);
  for (const uint32_t field : {ValueTrack::start, ValueTrack::end, ValueTrack::target}) {
    vela::Store32(base, track + field, 0);
  }
  vela::Store32(base, track + ValueTrack::target_kind, uint32_t(track_keys::kUnbound));
  for (const uint32_t field : {ValueTrack::lock_mask, ValueTrack::add_captured, ValueTrack::add_base}) {
    vela::Store8(base, track + field, 0);
  }
  ctx.r3.u64 = track;
}

// (track, target field, kind) -> 0: binds the track and captures the field's contents. A three-lane target's
// lane 3 becomes the constant lane first.
PPC_FUNC(ValueTrack_BindTarget) {
  using track_keys::ValueTrack;
  const uint32_t track = ctx.r3.u32, target = ctx.r4.u32;
  const int32_t kind = ctx.r5.s32;
  vela::Store32(base, track + ValueTrack::target_kind, uint32_t(kind));
  vela::Store32(base, track + ValueTrack::target, target);
  const uint32_t captured = track + ValueTrack::captured;
  switch (kind) {
    case track_keys::kTargetInt:
    case track_keys::kTargetFloat:
      vela::Store32(base, captured, vela::Load32(base, target));
      break;
    case track_keys::kTargetPair:
      vela::Store32(base, captured, vela::Load32(base, target));
      vela::Store32(base, captured + 4, vela::Load32(base, target + 4));
      break;
    case track_keys::kTargetVector3: {
      const uint32_t v = VectorAddress(target);
      vela::Store32(base, v + 12, guest_values::Word(base, track_keys::kLane3Fill));
      value_tracks_detail::Copy16(base, captured, v);
      break;
    }
    case track_keys::kTargetVector4:
      value_tracks_detail::Copy16(base, captured, target);
      break;
    default:
      break;
  }
  ctx.r3.u64 = 0;
}

// (track; time) -> the first key whose time equals the time, or 0 (at the first later key, or at the end).
PPC_FUNC(ValueTrack_FindKeyAt) {
  namespace d = value_tracks_detail;
  using track_keys::ValueTrack;
  Caller call(ctx, base, addr::ValueTrack_FindKeyAt);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t track = ctx.r3.u32;
  const double t = ctx.f1.f64;
  if (vela::Load32(base, track + ValueTrack::keys) == 0) {
    call(addr::DebugLogPrintA, {GA(d::kEmptyText)});
    ctx.r3.u64 = 0;
    return;
  }
  for (int32_t i = 0; i < int32_t(d::KeyCount(base, track)); ++i) {
    const uint32_t key = call(addr::ScriptValue_GetArrayEntry, {track, uint32_t(i)});
    const double time = d::TimeOf(call, key);
    if (time == t) {
      ctx.r3.u64 = key;
      return;
    }
    if (time > t) break;
  }
  ctx.r3.u64 = 0;
}

// (track, -, -, reverse; time) -> 0: positions the segment for the time and writes the value. A track of
// fewer than two keys writes nothing.
PPC_FUNC(ValueTrack_Update) {
  Caller call(ctx, base, addr::ValueTrack_Update);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t track = ctx.r3.u32;
  const double t = ctx.f1.f64;
  if (int32_t(value_tracks_detail::KeyCount(base, track)) < 2) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::ValueTrack_Seek, {track, ctx.r4.u64, ctx.r5.u64, ctx.r6.u64}, {t});
  call(addr::ValueTrack_Apply, {track}, {t});
}

// (track; time) -> 0: the value of the segment at the time, written into the target by its kind.
PPC_FUNC(ValueTrack_Apply) {
  namespace d = value_tracks_detail;
  using track_keys::ValueTrack;
  Caller call(ctx, base, addr::ValueTrack_Apply);
  StackFrame<0x70> frame(ctx, base, 0x20);
  const uint32_t track = ctx.r3.u32;
  const double t = ctx.f1.f64;
  const uint32_t r = VectorAddress(frame.Local(0x10));
  const uint32_t start = vela::Load32(base, track + ValueTrack::start);
  const uint32_t end = vela::Load32(base, track + ValueTrack::end);
  if (end != 0) {
    call(addr::AnimKey_Interpolate, {r, start, end, 0, 0}, {t});
  } else {
    call(addr::ScriptValue_LoadVector, {r, start});
  }
  const int32_t kind = int32_t(vela::Load32(base, track + ValueTrack::target_kind));
  const uint32_t target = vela::Load32(base, track + ValueTrack::target);
  const uint32_t captured = track + ValueTrack::captured;
  const bool add_captured = vela::Load8(base, track + ValueTrack::add_captured) != 0;
  const bool add_base = vela::Load8(base, track + ValueTrack::add_base) != 0;
  const auto lane = [&](uint32_t i) { return double(vela::LoadFloat(base, r + 4 * i)); };
  const auto captured_float = [&](uint32_t i) { return double(vela::LoadFloat(base, captured + 4 * i)); };
  switch (kind) {
    case track_keys::kTargetInt:
      if (add_captured) {
        vela::Store32(base, target, uint32_t(WrapAdd(int32_t(vela::Load32(base, captured)), TruncToS32(lane(0)))));
      } else if (!add_base) {
        vela::Store32(base, target, uint32_t(TruncToS32(lane(0))));
      }
      break;
    case track_keys::kTargetFloat:
    case track_keys::kTargetPair: {
      if (!add_captured && add_base) break;
      const uint32_t lanes = kind == track_keys::kTargetFloat ? 1 : 2;
      for (uint32_t i = 0; i < lanes; ++i) {
        const double v = add_captured ? AddS(captured_float(i), lane(i)) : lane(i);
        guest_values::PutFloat(base, target + 4 * i, v);
      }
      break;
    }
    case track_keys::kTargetVector3:
    case track_keys::kTargetVector4: {
      const uint32_t addend = add_captured ? captured : add_base ? track + ValueTrack::base_vector : 0;
      if (addend != 0) {
        for (uint32_t i = 0; i < d::kLanes; ++i) {
          const float sum = VectorOp(vela::LoadFloat(base, r + 4 * i), vela::LoadFloat(base, addend + 4 * i),
                                     [](float a, float b) { return a + b; });
          vela::StoreFloat(base, r + 4 * i, sum);
        }
      }
      const uint32_t mask = vela::Load8(base, track + ValueTrack::lock_mask);
      const uint32_t to = VectorAddress(target);
      if (mask == 0) {
        d::Copy16(base, to, r);
        break;
      }
      const uint32_t lanes = kind == track_keys::kTargetVector3 ? 3 : 4;
      for (uint32_t i = 0; i < lanes; ++i) {
        if ((mask & (1u << i)) == 0) vela::Store32(base, to + 4 * i, vela::Load32(base, r + 4 * i));
      }
      break;
    }
    default:
      call(addr::DebugLogChannelPrint, {GA(d::kEmptyText), uint32_t(kind)});
      break;
  }
  ctx.r3.u64 = 0;
}

// () -> a new 48-byte key: mode 0, time 0.0, the value (1, 1, 1, 1); or 0.
PPC_FUNC(AnimKey_Create) {
  namespace d = value_tracks_detail;
  using track_keys::TrackKey;
  Caller call(ctx, base, addr::AnimKey_Create);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t key = call(addr::Mem_AllocTagged, {TrackKey::size, GA(d::kEmptyText), GA(d::kEmptyText), d::kAllocLine});
  if (key == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kEmptyText)});
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, key + TrackKey::curve, 0);
  vela::Store32(base, key + TrackKey::time, guest_values::Word(base, d::kZero));
  for (uint32_t i = 0; i < d::kLanes; ++i) {
    vela::Store32(base, key + TrackKey::value + 4 * i, guest_values::Word(base, track_keys::kOne));
  }
  ctx.r3.u64 = key;
}

// (out, -, a, b, -, buffer; u): s = (cos(kc u) + 1) kh; s a + (ku - s) b.
PPC_FUNC(Vec4_BlendCosine) {
  namespace d = value_tracks_detail;
  StackFrame<0x60> frame(ctx, base, 0x20);
  const double turn = MulS(double(d::kCosineTurn), ctx.f1.f64);
  const double c = double(ConsoleNaN(float(std::cos(turn))));
  const double s = MulS(AddS(c, guest_values::Constant(base, track_keys::kOne)), double(d::kCosineHalf));
  const double k = guest_values::Constant(base, track_keys::kWeightSum);
  d::Blend(ctx, base, VectorAddress(frame.Local(0x10)), float(s), float(SubS(k, s)));
}

// (out, -, a, b, -, buffer; u): s = u u; (ku - s) a + s b.
PPC_FUNC(Vec4_BlendEaseIn) {
  namespace d = value_tracks_detail;
  StackFrame<0x60> frame(ctx, base, 0x20);
  const double u = ctx.f1.f64;
  const double s = MulS(u, u);
  const double k = guest_values::Constant(base, track_keys::kWeightSum);
  d::Blend(ctx, base, VectorAddress(frame.Local(0x10)), float(SubS(k, s)), float(s));
}

// (out, a, b, -, buffer; time): the value between keys a and b at the time, by a's mode, in the buffer (a
// private vector without one) and then at out. The factor is not clamped. A mode outside 0 to 4 is reported
// and gives what the buffer holds (a private buffer holds 0).
PPC_FUNC(AnimKey_Interpolate) {
  namespace d = value_tracks_detail;
  using track_keys::TrackKey;
  Caller call(ctx, base, addr::AnimKey_Interpolate);
  StackFrame<0x80> frame(ctx, base, 0x40);
  const uint32_t out = ctx.r3.u32, a = ctx.r4.u32, b = ctx.r5.u32;
  const double t = ctx.f1.f64;
  const uint32_t va = VectorAddress(frame.Local(0x10)), vb = va + 16, own = va + 32;
  const uint32_t buffer = ctx.r7.u32 != 0 ? VectorAddress(ctx.r7.u32) : own;
  if (ctx.r7.u32 == 0) {
    for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, own + i, 0);
  }
  const double ta = d::TimeOf(call, a);
  const double tb = d::TimeOf(call, b);
  const double span = SubS(tb, ta);
  const double u = span == 0.0 ? guest_values::Constant(base, track_keys::kOne) : DivS(SubS(t, ta), span);
  const int32_t mode = int32_t(vela::Load32(base, a + TrackKey::curve));
  static constexpr uint32_t kBlends[] = {addr::TrackKey_BlendCurve0, addr::Vec4_BlendCosine, 0,
                                         addr::Vec4_BlendEaseIn, addr::TrackKey_BlendCurve4};
  if (mode == track_keys::kCurveStep) {
    call(addr::ScriptValue_LoadVector, {buffer, a});
  } else if (mode >= 0 && mode < int32_t(track_keys::kCurveCount)) {
    call(addr::ScriptValue_LoadVector, {va, a});
    call(addr::ScriptValue_LoadVector, {vb, b});
    call(kBlends[mode], {buffer, 0, va, vb, 0, 0}, {u});
  } else {
    call(addr::DebugLogChannelPrint, {GA(d::kEmptyText), uint32_t(mode)});
  }
  d::Copy16(base, VectorAddress(out), buffer);
  ctx.r3.u64 = out;
}

}  // namespace guest
