// Trail definitions looked up by key, and trails taken from their definition's pool and (re)started.
#include "guest/presentation/effects/trails.h"

#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/pools/pools.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::particle_fx {

namespace {

float TrailConst(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

}  // namespace

// Gives the guest address of the definition record with this key, or 0 when there is none. The
// halving search needs the keys in ascending unsigned order, so it runs only when the table's
// sorted byte is set; otherwise the records are tried in turn. With duplicate keys, both ways give
// the first one.
uint32_t TrailTable_Find(const uint8_t* base, uint32_t table, uint32_t key) {
  const int32_t n = int32_t(vela::Load32(base, table + kTableCount));
  const uint32_t array = vela::Load32(base, table + kTableArray);
  auto key_at = [&](int32_t i) { return vela::Load32(base, array + uint32_t(i) * kTrailDefSize + kDefKey); };
  if (vela::Load8(base, table + kTableSorted) != 0) {
    // The first record whose key is not below the key.
    int32_t lo = -1, hi = n;
    // Keys at or before lo are below the key, and keys at or after hi are not; the starting ends
    // -1 and n are never read. For keys 2, 5, 5, 9 and key 5, mid 1 sets hi to 1, mid 0 sets lo to
    // 0, and hi stays on the first 5. The 64-bit difference cannot overflow when n is near the
    // int32 limit.
    while (int64_t(hi) - lo > 1) {
      const int32_t mid = int32_t((int64_t(lo) + hi) / 2);
      if (key > key_at(mid)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    // hi is still n when every key is below the wanted one or the table is empty, so the bound is
    // tested before the key is read.
    return hi < n && key_at(hi) == key ? array + uint32_t(hi) * kTrailDefSize : 0;
  }
  for (int32_t i = 0; i < n; ++i)
    if (key_at(i) == key) return array + uint32_t(i) * kTrailDefSize;
  return 0;
}

uint32_t TrailLibrary_CreateTrail(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t library,
                                  uint32_t key) {
  // An unknown key arrives as definition 0, which TrailDef_CreateTrail turns into a trail of 0.
  return TrailDef_CreateTrail(call, ctx, base, library, TrailTable_Find(base, library + kLibraryTable, key));
}

uint32_t TrailDef_CreateTrail(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t, uint32_t def) {
  if (def == 0) return 0;
  if (vela::Load8(base, GA(kTrailDebugColours)) != 0) {
    StackFrame<0x50> frame(ctx, base, 16);
    const uint32_t c = frame.Local(0);
    call(addr::Random_RangeB, {c});
    call(addr::Vec3Normalize, {c, c});
    // The lanes of the mask take 1.0.
    const uint32_t mask = GA(kMaskW), one = GA(kOne4);
    // A bitwise select on raw words: set mask bits take the bits of the ones vector, clear bits
    // keep those of the random vector.
    for (uint32_t i = 0; i < 16; i += 4) {
      const uint32_t m = vela::Load32(base, mask + i);
      vela::Store32(base, c + i, (vela::Load32(base, c + i) & ~m) | (vela::Load32(base, one + i) & m));
    }
    // The colour is written into the definition itself, not into the one trail being made.
    vela::Store32(base, def + kDefColour, call(addr::ColorVec4_ToPackedU32, {c}));
  }
  const uint32_t trail = call(addr::Pool_Alloc, {vela::Load32(base, def + kDefTrailPool)});
  if (trail == 0) return 0;
  return Trail_Init(base, trail, def);
}

uint32_t Trail_Init(uint8_t* base, uint32_t trail, uint32_t def) {
  pools::Pool_ForgetChunks(base, trail + kTrailPoints);
  vela::Store32(base, trail + kTrailDef, def);
  // Built from zero, so a trail record used before keeps none of its old flags. With kTrailRunning
  // clear, Trail_Restart will set up the point pool.
  uint32_t flags = vela::Load32(base, def + kDefRecomputeU) != 0 ? kTrailRecomputeU : 0;
  const Vec4 reach = LoadVec(base, def + kDefReach);
  // Compares the squared length, so no square root is needed: a reach of (3, 4, 0) is tested as
  // 25.
  if (fx::Dot3(reach, reach) > TrailConst(base, kTrailFlag10Threshold)) flags |= kTrailReach;
  if (std::fabs(vela::LoadFloat(base, def + kDefWidthSwing)) > TrailConst(base, kTrailFlag20Threshold))
    flags |= kTrailSwing;
  vela::Store32(base, trail + kTrailFlags, flags);
  return trail;
}

// A trail already running keeps its points, section size and u direction, and is only unfrozen and
// given fresh timers.
void Trail_Restart(uint8_t* base, uint32_t trail) {
  uint32_t flags = vela::Load32(base, trail + kTrailFlags);
  if ((flags & kTrailRunning) == 0) {
    const uint32_t def = vela::Load32(base, trail + kTrailDef);
    pools::Pool_InitShared(base, trail + kTrailPoints, vela::Load32(base, def + kDefTemplate) + kTemplatePointPool);
    // Size 0 lets the next Trail_AddPoint set the section size and width; after that, it turns
    // away calls with another size.
    vela::Store32(base, trail + kTrailPointsPerSection, 0);
    // Trail_AddPoint leaves u at 0 while neither direction flag is set.
    flags |= kTrailForward;
  }
  vela::Store32(base, trail + kTrailCleared, 0);
  vela::Store32(base, trail + kTrailFlags, (flags & ~(kTrailRunning | kTrailFrozen)) | kTrailRunning);
  // Trail_AddPoint lays a new section once this is zero or less; while it is positive, a trail of
  // three or more sections has its newest one moved instead.
  vela::Store32(base, trail + kTrailCountdown, vela::Load32(base, GA(kZero)));
  vela::Store32(base, trail + kTrailWaveTime, vela::Load32(base, GA(kOne)));
}

}  // namespace guest::particle_fx

namespace guest {

// The trail library's static constructor: its flag bytes and two parameters, and an empty table.
PPC_FUNC(TrailLibrary_Construct) {
  const uint32_t library = ctx.r3.u32;
  vela::Store8(base, library + 0, 1);
  for (uint32_t b = 1; b <= 5; ++b) vela::Store8(base, library + b, 0);
  vela::Store8(base, library + 6, 1);
  vela::Store32(base, library + 8, vela::Load32(base, GA(particle_fx::kZero)));
  vela::Store32(base, library + 12, vela::Load32(base, GA(particle_fx::kOne)));
  for (uint32_t word : {16u, 20u, 24u}) vela::Store32(base, library + word, 0);
  vela::Store8(base, library + 32, 0);
  vela::Store8(base, library + 40, 0);
  vela::Store8(base, library + 41, 0);
}

}  // namespace guest

namespace guest::particle_fx {

// Replaces the u values stored by Trail_AddPoint with evenly spaced ones, counted from the head of
// the list, where the newest section lies.
void Trail_LayoutU(uint8_t* base, uint32_t trail) {
  const uint32_t def = vela::Load32(base, trail + kTrailDef);
  const uint32_t count = vela::Load32(base, trail + kTrailPoints + 12);
  const uint32_t per_section = vela::Load32(base, trail + kTrailPointsPerSection);
  // With one point per section, 5 points and a u length of 10, the step is 2 and u runs 0, 2, 4,
  // 6, 8.
  const double step = DivS(vela::LoadFloat(base, def + kDefULength), double(float(count)));
  uint32_t column = 0, row = 0;
  // Walks the raw links: the next link is at +4 and the point's own fields begin at +8.
  for (uint32_t link = vela::Load32(base, trail + kTrailPoints + 20); link != 0; link = vela::Load32(base, link + 4)) {
    vela::StoreFloat(base, link + 8 + kPointU, float(MulS(double(float(row)), step)));
    // Points of one section share the same u, so row moves on only after a full section.
    if (++column >= per_section) {
      column = 0;
      ++row;
    }
  }
}

}  // namespace guest::particle_fx
