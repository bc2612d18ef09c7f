// The trail's point list: new sections, the oldest section dropped at the limit, the u coordinate running back
// and forth along the trail, and the trail and its points given back when the particle dies.
#include "guest/presentation/effects/trail_points.h"

#include <cmath>
#include <vector>

#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/engine/pools/pools.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trails.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::particle_fx {

namespace trail_points_detail {

constexpr uint32_t kPoolCount = 12, kPoolHead = 20;

uint32_t FirstPoint(const uint8_t* base, uint32_t pool) { return pools::FirstElement(base, pool + kPoolHead); }
uint32_t NextPoint(const uint8_t* base, uint32_t point) { return pools::NextElement(base, point); }

// The distance as the squared distance times its refined reciprocal square root; 0 for a squared distance 0.
double Distance(double squared) {
  if (squared == 0.0) return 0.0;
  const double e = double(float(1.0 / std::sqrt(squared)));
  const double refined = MaddS(MulS(e, 0.5), NegMsubS(squared, MulS(e, e), 1.0), e);
  return MulS(squared, refined);
}

}  // namespace trail_points_detail

using trail_points_detail::FirstPoint, trail_points_detail::NextPoint;

void Trail_AddPoint(Caller& call, uint8_t* base, uint32_t trail, uint32_t positions, uint32_t n, uint32_t colour,
                    double width) {
  const uint32_t def = vela::Load32(base, trail + kTrailDef);
  const uint32_t tmpl = vela::Load32(base, def + kDefTemplate);
  uint32_t flags = vela::Load32(base, trail + kTrailFlags);
  if ((flags & kTrailFrozen) != 0 || vela::Load8(base, tmpl + kTemplateSuspended) != 0) return;
  if (vela::Load32(base, trail + kTrailPointsPerSection) == 0) {
    vela::StoreFloat(base, trail + kTrailWidth, float(width));
    vela::Store32(base, trail + kTrailPointsPerSection, n);
  }
  if (vela::Load32(base, trail + kTrailPointsPerSection) != n) return;

  const uint32_t pool = trail + kTrailPoints;
  const int32_t k = int32_t(vela::Load32(base, pool + trail_points_detail::kPoolCount));
  const int32_t count = int32_t(n);
  std::vector<uint32_t> slot(n, 0);
  bool added = false;
  if (int64_t(k) < 3 * int64_t(count) || vela::LoadFloat(base, trail + kTrailCountdown) <= 0.0f) {
    vela::Store32(base, trail + kTrailCountdown, vela::Load32(base, def + kDefSectionInterval));
    if (k > kTrailPointLimit - count) {
      // The oldest section goes first.
      int32_t index = 0;
      for (uint32_t p = FirstPoint(base, pool); p != 0; ++index) {
        const uint32_t next = NextPoint(base, p);
        if (index >= k - count) call(addr::Pool_Free, {pool, p});
        p = next;
      }
    }
    added = true;
    for (uint32_t i = 0; i < n; ++i) {
      slot[i] = call(addr::Pool_Alloc, {pool});
      if (slot[i] != 0) continue;
      // The pool ran dry: the half-made section is undone and the newest section moves instead.
      for (uint32_t j = i; j-- > 0;) call(addr::Pool_Free, {pool, slot[j]});
      added = false;
      break;
    }
  }
  if (!added) {
    uint32_t p = FirstPoint(base, pool);
    for (uint32_t i = n; i-- > 0; p = NextPoint(base, p)) {
      if (p == 0) return;
      slot[i] = p;
    }
  }
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t lane = 0; lane < 12; lane += 4)
      vela::Store32(base, slot[i] + kPointPosition + lane, vela::Load32(base, positions + 16 * i + lane));

  // u runs on from the first point of the previous section by the distance between the two.
  uint32_t before = FirstPoint(base, pool);
  for (uint32_t i = 0; i < n && before != 0; ++i) before = NextPoint(base, before);
  double d = 0.0, before_u = 0.0;
  if (before != 0) {
    double squared = 0.0;
    for (uint32_t lane = 0; lane < 12; lane += 4) {
      const double delta = SubS(vela::LoadFloat(base, slot[0] + kPointPosition + lane),
                                vela::LoadFloat(base, before + kPointPosition + lane));
      squared = MaddS(delta, delta, squared);
    }
    d = trail_points_detail::Distance(squared);
    before_u = vela::LoadFloat(base, before + kPointU);
  }
  const double per_length = vela::LoadFloat(base, def + kDefULength);
  double u = 0.0;
  if ((flags & kTrailForward) != 0) {
    u = MaddS(d, per_length, before_u);
  } else if ((flags & kTrailBackward) != 0) {
    u = NegMsubS(d, per_length, before_u);
  }
  const double wrap = vela::LoadFloat(base, tmpl + kTemplateWrap);
  if (u > wrap) {
    flags = (flags & ~(kTrailForward | kTrailBackward)) | kTrailBackward;
    u = SubS(wrap, SubS(u, wrap));
  } else if (u < 0.0) {
    flags = (flags & ~(kTrailForward | kTrailBackward)) | kTrailForward;
    u = -u;
  }
  vela::Store32(base, trail + kTrailFlags, flags);
  for (uint32_t i = 0; i < n; ++i) {
    vela::StoreFloat(base, slot[i] + kPointU, float(u));
    vela::StoreFloat(base, slot[i] + kPointV, float(DivS(double(float(i)), double(float(count - 1)))));
    vela::Store32(base, slot[i] + kPointColour, colour);
    vela::StoreFloat(base, slot[i] + kPointAlpha, float(colour >> 24));
  }
}

uint32_t Trail_UnlinkPoint(Caller& call, uint32_t point, uint32_t pool) {
  call(addr::Pool_Free, {pool, point});
  return 1;
}

}  // namespace guest::particle_fx

namespace guest {

// Trail_Detach(library, trail): every point back to the point pool (the next point fetched before each goes),
// then the trail back to its definition's pool of trails.
PPC_FUNC(Trail_Detach) {
  namespace pfx = particle_fx;
  Caller call(ctx, base, addr::Trail_Detach);
  const uint32_t trail = ctx.r4.u32;
  const uint32_t pool = trail + pfx::kTrailPoints;
  for (uint32_t p = pfx::trail_points_detail::FirstPoint(base, pool); p != 0;) {
    const uint32_t next = pfx::trail_points_detail::NextPoint(base, p);
    if (pfx::Trail_UnlinkPoint(call, p, pool) == 0) break;
    p = next;
  }
  const uint32_t def = vela::Load32(base, trail + pfx::kTrailDef);
  call(addr::Pool_Free, {vela::Load32(base, def + pfx::kDefTrailPool), trail});
}

}  // namespace guest
