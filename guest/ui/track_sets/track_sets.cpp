// The animation track set an element embeds: its tracks' per-frame work and progress, the search for the
// key at a time, a track's time range, and the small accessors of the set.
#include <cmath>
#include <cstdint>
#include <limits>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/track_sets/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace track_sets_detail {

namespace gv = guest_values;

// The element's track-set fields.
constexpr uint32_t kChangeFlags = 0x70, kIndex = 0x174, kTrackCount = 0x178, kTracks = 0x17C, kCleared = 0x180;
constexpr uint32_t kMember464 = 0x1D0;
constexpr uint32_t kTypeChanged = 0x10;
constexpr int32_t kNoIndex = -1;
// A track (88 bytes).
constexpr uint32_t kTrackBytes = 88;
constexpr uint32_t kKeyCount = 0x4, kFlags = 0x8, kRangeStart = 0x14, kRangeEnd = 0x18;
constexpr uint32_t kRangeLeast = 0x24, kRangeMost = 0x28, kRangeMargin = 0x34;
constexpr uint32_t kProgressA = 0x3C, kProgressB = 0x40, kRateA = 0x44, kRateB = 0x48;
// Track flags.
constexpr uint32_t kActive = 0x01, kOwnsKeys = 0x02, kRangeFromKeys = 0x04, kRebuildOnRequest = 0x08;
constexpr uint32_t kRebuildAlt = 0x10, kRangeStale = 0x20, kKeysStale = 0x40;
// The float constants: one; the band around zero where a span counts as none; the widening factor.
constexpr uint32_t kOne = 0x82000A30u, kFlatLow = 0x8201EB70u, kFlatHigh = 0x82004ECCu, kWidening = 0x82000AD8u;

float Single(double v) { return float(v); }
uint32_t Flags(const uint8_t* base, uint32_t track) { return vela::Load32(base, track + kFlags); }
void ClearFlags(uint8_t* base, uint32_t track, uint32_t bits) {
  vela::Store32(base, track + kFlags, Flags(base, track) & ~bits);
}
float KeyTime(Caller& call, uint32_t track, int32_t index) {
  call(addr::AnimTrack_KeyTime, {track, uint64_t(int64_t(index))});
  return Single(call.F1());
}
// The console's truncating conversion of a float to a 32-bit integer: out-of-range values saturate, NaN
// gives the most negative value.
int32_t Truncate(float v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}
// A progress value after dt: a fused multiply-add rounded to single, never above one.
float Progress(const uint8_t* base, uint32_t track, uint32_t value, uint32_t rate, double dt) {
  const float next = Single(std::fma(double(vela::LoadFloat(base, track + rate)), dt,
                                     double(vela::LoadFloat(base, track + value))));
  const float one = Single(gv::Constant(base, kOne));
  return next > one ? one : next;
}

}  // namespace track_sets_detail

PPC_FUNC(AnimTrackSet_Init) {
  namespace d = track_sets_detail;
  const uint32_t element = ctx.r3.u32;
  vela::Store32(base, element + d::kTrackCount, 0);
  vela::Store32(base, element + d::kTracks, 0);
  vela::Store32(base, element + d::kIndex, uint32_t(d::kNoIndex));
  vela::Store32(base, element + d::kCleared, 0);
}

PPC_FUNC(AnimTrackSet_SetIndex) { vela::Store32(base, ctx.r3.u32 + track_sets_detail::kIndex, ctx.r4.u32); }

PPC_FUNC(AnimTrackSet_GetIndex) {
  ctx.r3.u64 = uint64_t(int64_t(int32_t(vela::Load32(base, ctx.r3.u32 + track_sets_detail::kIndex))));
}

PPC_FUNC(AnimTrackSet_Member464) { ctx.r3.u64 = ctx.r3.u32 + track_sets_detail::kMember464; }

// (track, dt): both progress values move on at their rates while the track is active.
PPC_FUNC(AnimTrack_Advance) {
  namespace d = track_sets_detail;
  const uint32_t track = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  if ((d::Flags(base, track) & d::kActive) == 0) return;
  vela::StoreFloat(base, track + d::kProgressA, d::Progress(base, track, d::kProgressA, d::kRateA, dt));
  vela::StoreFloat(base, track + d::kProgressB, d::Progress(base, track, d::kProgressB, d::kRateB, dt));
}

// (track, f1 time) -> the index of the key at or below the time: a guess from the two ends, then a search.
PPC_FUNC(AnimTrack_FindKey) {
  namespace d = track_sets_detail;
  Caller call(ctx, base, addr::AnimTrack_FindKey);
  const uint32_t track = ctx.r3.u32;
  const float t = d::Single(ctx.f1.f64);
  const int32_t last = int32_t(vela::Load32(base, track + d::kKeyCount)) - 1;
  const float first_time = d::KeyTime(call, track, 0), last_time = d::KeyTime(call, track, last);
  if (!(first_time < t)) {
    ctx.r3.u64 = 0;
    return;
  }
  if (!(last_time > t)) {
    ctx.r3.u64 = uint64_t(int64_t(last));
    return;
  }
  const float share = d::Single(double(d::Single(double(t) - first_time)) / double(d::Single(double(last_time) - first_time)));
  // A guess outside the keys (a NaN share from infinite times gives the most negative index) would step
  // the search one index at a time from there; it starts at the nearest end instead.
  int32_t i = d::Truncate(d::Single(double(share) * double(float(last))));
  i = i < 0 ? 0 : (i > last ? last : i);
  int32_t lo = 0, hi = last - 1;
  if (!(hi > 0)) {
    ctx.r3.u64 = 0;
    return;
  }
  do {
    const float k = d::KeyTime(call, track, i);
    if (k == t) {
      ctx.r3.u64 = uint64_t(int64_t(i));
      return;
    }
    if (k < t) {
      lo = i;
      i = i + 1;
    } else {
      hi = i - 1;
      i = hi;
    }
  } while (lo < hi);
  ctx.r3.u64 = uint64_t(int64_t(lo));
}

// (track): the range over every key, widened by the margin and reaching over +36 .. +40.
PPC_FUNC(AnimTrack_ComputeRange) {
  namespace d = track_sets_detail;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::AnimTrack_ComputeRange);
  const uint32_t track = ctx.r3.u32;
  float start = d::KeyTime(call, track, 0), end = start;
  for (int32_t i = 1; i < int32_t(vela::Load32(base, track + d::kKeyCount)); ++i) {
    const float time = d::KeyTime(call, track, i);
    start = time < start ? time : start;
    end = time > end ? time : end;
  }
  const double gap = d::Single(double(start) - end);
  const bool flat = gv::Constant(base, d::kFlatLow) < gap && gap < gv::Constant(base, d::kFlatHigh);
  const float span = flat ? d::Single(gv::Constant(base, d::kOne)) : d::Single(double(end) - start);
  const float margin = d::Single(double(vela::LoadFloat(base, track + d::kRangeMargin)) * span);
  const float widening = d::Single(double(margin) * gv::Constant(base, d::kWidening));
  const float low = d::Single(double(start) - widening), high = d::Single(double(end) + widening);
  const float least = vela::LoadFloat(base, track + d::kRangeLeast), most = vela::LoadFloat(base, track + d::kRangeMost);
  vela::StoreFloat(base, track + d::kRangeStart, least < low ? least : low);
  vela::StoreFloat(base, track + d::kRangeEnd, most > high ? most : high);
}

// (track): the range and the keys, each when its flag asks for it, while the track is active.
PPC_FUNC(AnimTrack_Update) {
  namespace d = track_sets_detail;
  Caller call(ctx, base, addr::AnimTrack_Update);
  const uint32_t track = ctx.r3.u32;
  if ((d::Flags(base, track) & d::kActive) == 0) return;
  if ((d::Flags(base, track) & (d::kRangeFromKeys | d::kRangeStale)) == (d::kRangeFromKeys | d::kRangeStale)) {
    call(addr::AnimTrack_ComputeRange, {track});
    d::ClearFlags(base, track, d::kRangeStale);
  }
  const uint32_t flags = d::Flags(base, track);
  if ((flags & (d::kRebuildOnRequest | d::kKeysStale)) == (d::kRebuildOnRequest | d::kKeysStale)) {
    call((flags & d::kRebuildAlt) != 0 ? addr::AnimTrack_RebuildKeysAlt : addr::AnimTrack_RebuildKeys, {track});
    d::ClearFlags(base, track, d::kKeysStale);
  }
}

// (element, f1 dt) -> 0: every track's work and progress, then the update every element runs.
PPC_FUNC(AnimTrackSet_Update) {
  namespace d = track_sets_detail;
  Caller call(ctx, base, addr::AnimTrackSet_Update);
  const uint32_t element = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  for (int32_t i = 0; i < int32_t(vela::Load32(base, element + d::kTrackCount)); ++i) {
    const uint32_t track = vela::Load32(base, element + d::kTracks) + d::kTrackBytes * uint32_t(i);
    call(addr::AnimTrack_Update, {track});
    call(addr::AnimTrack_Advance, {track}, {dt});
  }
  call(addr::UIElement_UpdateCommon, {element}, {dt});
  ctx.r3.u64 = 0;
}

// (element, track index, type-name hash, flags): a new value type for an existing track. An index that is
// negative counts as past the end.
PPC_FUNC(AnimTrackSet_SetTrackType) {
  namespace d = track_sets_detail;
  Caller call(ctx, base, addr::AnimTrackSet_SetTrackType);
  const uint32_t element = ctx.r3.u32, index = ctx.r4.u32, hash = ctx.r5.u32, flags = ctx.r6.u32;
  const uint32_t tracks = vela::Load32(base, element + d::kTracks);
  if (tracks == 0 || index >= vela::Load32(base, element + d::kTrackCount)) return;
  const uint32_t track = tracks + d::kTrackBytes * index;
  const uint32_t type = call(addr::AnimTrack_TypeFromHash, {hash});
  call(addr::AnimTrack_AllocKeys, {track, type, vela::Load32(base, track + d::kKeyCount), flags & d::kOwnsKeys});
  vela::Store32(base, element + d::kChangeFlags, vela::Load32(base, element + d::kChangeFlags) | d::kTypeChanged);
}

}  // namespace guest
