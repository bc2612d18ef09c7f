// Spawning an electric arc from its definition, laying its points between the two ends by recursive
// midpoint displacement, the definition look-up and the start-up set-up of the arc system and pool owner.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/arcs/arcs.h"
#include "guest/ui/arcs/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arc_spawn_detail {

namespace a = electric_arc;
constexpr uint32_t kShrink = 0x82000AD8u, kHalf = 0x8200DB20u, kWidth = 0x82000AE0u;
constexpr uint32_t kZeroVector = 0x8200DAF0u, kOneVector = 0x8200DB00u;
constexpr uint32_t kPoolOwnerPool = 8, kPoolOwnerWord = 4, kPoolOwnerByte = 0, kPoolRecordSize = 44;
// The pool's element size, alignment, elements per block and flag.
constexpr uint32_t kPoolElement = 4, kPoolAlignment = 1, kPoolPerBlock = 16, kPoolFlag = 1;
// The arc system's flag bytes (the sorted flag of its table among them).
constexpr uint32_t kSystemFlagsCleared[] = {0, 1, 2}, kSystemFlagSet = 3;
// The table's sorted flag is among these, so a fresh table is searched linearly.
constexpr uint32_t kSystemLateFlags[] = {a::kSystemTable + a::kTableSorted, 24, 25};
// The record beside the arc routines: a byte at +12, words at +4 and +16, bytes at +24 and +25.
constexpr uint32_t kSideByte = 12, kSideWord = 4, kSideByteA = 24, kSideByteB = 25, kSideWordB = 16;

float Constant(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

}  // namespace arc_spawn_detail

// Returns the new arc, or 0 when the definition is missing, is busy without force, or has no free
// block in its pool. Child arcs come through here as well, called from ElectricArc_Create.
PPC_FUNC(ElectricArc_Spawn) {
  namespace a = electric_arc;
  Caller call(ctx, base, addr::ElectricArc_Spawn);
  const uint32_t definition = ctx.r4.u32, start = ctx.r5.u32, end = ctx.r6.u32, depth = ctx.r7.u32;
  const uint32_t second = ctx.r8.u32;
  // Only the low byte counts, so a value such as 0x100 does not force.
  const bool forced = (ctx.r9.u32 & 0xFF) != 0;
  // Set early so that each return below reports no arc. The system passed in r3 is not needed
  // here, since the pool comes from the definition.
  ctx.r3.u64 = 0;
  if (definition == 0) return;
  if (!forced && vela::Load32(base, definition + a::kDefBusy) != 0) return;
  const uint32_t block = call(addr::Pool_Alloc, {vela::Load32(base, definition + a::kDefPool)});
  if (block == 0) return;
  call(addr::ElectricArc_Create, {block, definition, start, end, depth, second});
  // This has to follow the creation, which stores the point count and the definition that the path
  // is built from.
  call(addr::ElectricArc_BuildPath, {block, start, end});
  ctx.r3.u64 = block;
}

// The ends, the distance between them (with one refinement step of the square root), then the points in
// between.
PPC_FUNC(ElectricArc_BuildPath) {
  namespace a = electric_arc;
  namespace d = arc_spawn_detail;
  Caller call(ctx, base, addr::ElectricArc_BuildPath);
  const uint32_t arc = ctx.r3.u32, start = ctx.r4.u32, end = ctx.r5.u32;
  // The count must be at least 2, or the last point would not be distinct from the first.
  const uint32_t n = vela::Load32(base, arc + a::kArcPointCount);
  vela::GuestCopy(base, a::Point(arc, 0), start, a::kPointSize);
  vela::GuestCopy(base, a::Point(arc, n - 1), end, a::kPointSize);
  const double e = d::Constant(base, d::kZeroVector);
  double q = 0.0;
  for (uint32_t i = 0; i < 3; ++i) {
    // Only the first three lanes count towards the distance, although whole points are copied.
    const double delta = SubS(vela::LoadFloat(base, end + 4 * i), vela::LoadFloat(base, start + 4 * i));
    q = i == 0 ? MulS(delta, delta) : AddS(q, MulS(delta, delta));
  }
  q = AddS(q, e);
  double distance = e;
  // With e at 0 this is the case of two coinciding ends; it avoids dividing by a root of zero and
  // gives distance 0.
  if (q != e) {
    const double r = double(float(1.0 / std::sqrt(q)));
    const double h = d::Constant(base, d::kHalf), o = d::Constant(base, d::kOneVector);
    const double x = AddS(e, MulS(q, r));
    const double y = AddS(e, MulS(h, x));
    // The correction makes up for the rounding of r. With e 0, h 0.5, o 1 and q 25, a poor r of
    // 0.21 gives x 5.25 and y 2.625, and the result is 5.25 - 2.625 * 0.1025, about 4.98, much
    // closer to 5.
    distance = SubS(x, MulS(y, SubS(MulS(r, x), o)));
  }
  // Stored before the subdivision, which reads it at every level to size its offsets.
  vela::StoreFloat(base, arc + a::kArcDistance, float(distance));
  const uint32_t definition = vela::Load32(base, arc + a::kArcDefinition);
  call(addr::ElectricArc_Subdivide, {arc, 0, n - 1}, {double(vela::LoadFloat(base, definition + a::kDefScale))});
}

// Splits every segment once per level, left halves first, each point between two set points placed
// halfway between them plus a random offset whose amplitude shrinks at every level.
PPC_FUNC(ElectricArc_Subdivide) {
  namespace a = electric_arc;
  namespace d = arc_spawn_detail;
  // Sets every point strictly between lo and hi, whose own points must already be set. The left
  // half is handled by a recursive call and the right half by the next turn of the loop. That
  // order also fixes which random numbers each point receives.
  Caller call(ctx, base, addr::ElectricArc_Subdivide);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t arc = ctx.r3.u32;
  int32_t lo = int32_t(ctx.r4.u32), hi = int32_t(ctx.r5.u32);
  double scale = ctx.f1.f64;
  const uint32_t offset = frame.Local(0);
  const uint32_t definition = vela::Load32(base, arc + a::kArcDefinition);
  const double h = d::Constant(base, d::kHalf);
  // Neighbouring points have nothing between them, so a gap of 1 ends the work.
  while (WrapSub(hi, lo) >= 2) {
    // From 0 to 8 the middle is 4; an uneven gap rounds down, so from 0 to 5 it is 2.
    const int32_t mid = WrapAdd(lo, WrapDiv(WrapSub(hi, lo), 2));
    // The amplitude is proportional to the distance between the arc's ends, so a longer arc strays
    // further at the same scale.
    const double amplitude = MulS(MulS(vela::LoadFloat(base, arc + a::kArcDistance), scale),
                                  vela::LoadFloat(base, definition + a::kDefFactor));
    call(addr::ElectricArc_RandomOffset, {offset}, {amplitude});
    const uint32_t p_lo = a::Point(arc, uint32_t(lo)), p_hi = a::Point(arc, uint32_t(hi));
    const uint32_t p_mid = a::Point(arc, uint32_t(mid));
    for (uint32_t i = 0; i < 4; ++i) {
      const double sum = AddS(vela::LoadFloat(base, p_lo + 4 * i), vela::LoadFloat(base, p_hi + 4 * i));
      vela::StoreFloat(base, p_mid + 4 * i, float(MaddS(h, sum, vela::LoadFloat(base, offset + 4 * i))));
    }
    // With a gap of 2 the middle was the only point to set, and both halves would be empty.
    if (WrapSub(hi, lo) == 2) break;
    // Shrunk once before both halves, so points of one level share a scale. Between 0 and 8, point
    // 4 uses the first scale, points 2 and 6 the second, and points 1, 3, 5 and 7 the third.
    scale = MulS(scale, d::Constant(base, d::kShrink));
    call(addr::ElectricArc_Subdivide, {arc, uint32_t(lo), uint32_t(mid)}, {scale});
    // The point just set becomes the left end of the remaining half.
    lo = mid;
  }
}

PPC_FUNC(ElectricArc_RandomOffset) {
  namespace d = arc_spawn_detail;
  Caller call(ctx, base, addr::ElectricArc_RandomOffset);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t result = ctx.r3.u32;
  const double amplitude = ctx.f1.f64;
  const uint32_t random = frame.Local(0);
  call(addr::Random_Vector3, {random});
  const double width = MulS(d::Constant(base, d::kWidth), amplitude);
  for (uint32_t i = 0; i < 4; ++i) {
    // Shifts each random lane so that the offset can go both ways. If the width constant is 2 and
    // the amplitude 3, random values of 0, 0.5 and 1 become -3, 0 and 3.
    vela::StoreFloat(base, result + 4 * i, float(MaddS(width, vela::LoadFloat(base, random + 4 * i), -amplitude)));
  }
}

// Returns the address of the record with the key, or 0. With duplicate keys both searches find the
// first one.
PPC_FUNC(ArcDefinitionTable_Find) {
  namespace a = electric_arc;
  const uint32_t table = ctx.r3.u32, key = ctx.r4.u32;
  const int32_t count = int32_t(vela::Load32(base, table + a::kTableCount));
  const uint32_t records = vela::Load32(base, table + a::kTableRecords);
  const auto key_of = [&](int32_t i) { return vela::Load32(base, records + a::kDefSize * uint32_t(i) + a::kDefKey); };
  const auto record = [&](int32_t i) { return records + a::kDefSize * uint32_t(i); };
  ctx.r3.u64 = 0;
  // The flag may be set only while the records are in ascending order of their keys as unsigned
  // numbers; otherwise the binary search can miss an entry.
  if (vela::Load8(base, table + a::kTableSorted) != 0) {
    // Records up to lo have smaller keys, and those from hi on have equal or larger ones. For key
    // 20 in 10, 20, 20, 30, the middles are 1 and then 0, and the search ends with hi at 1.
    int32_t lo = -1, hi = count;
    while (WrapSub(hi, lo) >= 2) {
      const int32_t mid = WrapDiv(WrapAdd(lo, hi), 2);
      if (key > key_of(mid)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    // hi still equals the count when every key is smaller, or when the table is empty, so it is
    // checked before the record is read.
    if (hi < count && key_of(hi) == key) ctx.r3.u64 = record(hi);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (key_of(i) == key) {
      ctx.r3.u64 = record(i);
      return;
    }
  }
}

PPC_FUNC(ArcSystem_Init) {
  const uint32_t system = ctx.r3.u32;
  namespace d = arc_spawn_detail;
  for (uint32_t f : d::kSystemFlagsCleared) vela::Store8(base, system + f, 0);
  vela::Store8(base, system + d::kSystemFlagSet, 1);
  // With a count of 0 a look-up finds nothing and reads no record, so the record pointer need not
  // be set here.
  vela::Store32(base, system + electric_arc::kSystemTable + electric_arc::kTableCount, 0);
  for (uint32_t f : d::kSystemLateFlags) vela::Store8(base, system + f, 0);
}

PPC_FUNC(PoolOwner_Init) {
  namespace d = arc_spawn_detail;
  Caller call(ctx, base, addr::PoolOwner_Init);
  const uint32_t owner = ctx.r3.u32;
  vela::Store32(base, owner + d::kPoolOwnerWord, 0);
  const uint32_t pool = call(addr::Mem_Alloc, {d::kPoolRecordSize});
  // Stored even when the allocation failed, so a 0 here tells that the owner has no pool.
  vela::Store32(base, owner + d::kPoolOwnerPool, pool);
  if (pool != 0) call(addr::Pool_Init, {pool, d::kPoolElement, d::kPoolAlignment, d::kPoolPerBlock, d::kPoolFlag});
  vela::Store8(base, owner + d::kPoolOwnerByte, 0);
}

// A record of the engine that lies beside the arc routines; the game reaches it only indirectly.
PPC_FUNC(UIFlagsRecordB_Construct) {
  namespace d = arc_spawn_detail;
  const uint32_t record = ctx.r3.u32;
  // Only these five fields are written; the bytes between them keep what they held.
  vela::Store8(base, record + d::kSideByte, 0);
  vela::Store32(base, record + d::kSideWord, 0);
  vela::Store8(base, record + d::kSideByteA, 0);
  vela::Store8(base, record + d::kSideByteB, 0);
  vela::Store32(base, record + d::kSideWordB, 0);
}

}  // namespace guest
