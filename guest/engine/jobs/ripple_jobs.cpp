// Ripple impulses and their sources: the kind-9 job that adds an impulse to the ripple field in one step,
// and the parameter table of up to 32 ripple sources (persistent ones and one-shot ones) that a callback is
// asked about once per frame, each answer that asks for it becoming an impulse job.
#include <bit>

#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/jobs/job_queue.h"

namespace guest::jobs {

namespace ripple_detail {

constexpr uint32_t kScaleX = 0x82000C28u;     // SX
constexpr uint32_t kScaleY = 0x8201F174u;     // SY
constexpr uint32_t kAmplitudeScale = 0x82008E6Cu;  // SA
constexpr uint32_t kFillVector = 0x8200DAF0u;  // also the first position of a persistent source
constexpr uint32_t kLaneMask = 0x8200DBB0u;
constexpr uint32_t kSourceScale = 0x82004BACu;   // P1
constexpr uint32_t kRandomScale = 0x8201ED14u;   // P2
constexpr uint32_t kJitterCentre = 0x82000AD8u;  // P3
constexpr uint32_t kJitterScale = 0x82000AE0u;   // P4

// The grid points an impulse may touch: columns 0..31 and rows 0..17 of the interior.
constexpr int32_t kLastColumn = 31;
constexpr int32_t kLastRow = 17;

void RippleImpulse_Start(Caller&, vela::PPCContext&, uint8_t* base, const StartArgs& a) {
  vela::GuestCopy(base, a.slot, a.params, 12);
}

void AddHeight(uint8_t* base, uint32_t page, int32_t p, int32_t q, double weight) {
  const uint32_t cell = page + 2 * (kFieldColumns * uint32_t(q + 1) + uint32_t(p + 1));
  const int32_t h = TruncToS32(weight);
  vela::Store16(base, cell, uint16_t(uint32_t(vela::Load16(base, cell)) + uint32_t(h)));
}

// The page is chosen by the current-page word's lowest bit (the only one the run flips), so an impulse
// always lands inside the two pages.
void RippleImpulse_Step(Caller&, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  const double gx = MulS(FloatAt(base, a.slot + 0), Constant(base, kScaleX));
  const double gy = MulS(FloatAt(base, a.slot + 4), Constant(base, kScaleY));
  const int32_t i = TruncToS32(gx), j = TruncToS32(gy);
  if (i < -1 || j < -1 || i > kLastColumn || j > kLastRow) {
    vela::Store32(base, a.state_address, uint32_t(kStateFinished));
    return;
  }
  const double amplitude = MulS(Constant(base, kAmplitudeScale), FloatAt(base, a.slot + 8));
  const double fx = SubS(gx, double(float(i))), fy = SubS(gy, double(float(j)));
  const double a1 = MulS(fx, amplitude);
  const double a0 = SubS(amplitude, a1);
  const double a0fy = MulS(a0, fy), a1fy = MulS(a1, fy);
  const uint32_t page = a.queue + kRipplePages + kFieldPageSize * (vela::Load32(base, a.queue + kCurrentPage) & 1u);
  if (i >= 0 && j >= 0) AddHeight(base, page, i, j, SubS(a0, a0fy));
  if (i + 1 <= kLastColumn && j >= 0) AddHeight(base, page, i + 1, j, SubS(a1, a1fy));
  if (i >= 0 && j + 1 <= kLastRow) AddHeight(base, page, i, j + 1, a0fy);
  if (i + 1 <= kLastColumn && j + 1 <= kLastRow) AddHeight(base, page, i + 1, j + 1, a1fy);
  vela::Store32(base, a.queue + kFieldTouched, 1);
  vela::Store32(base, a.state_address, uint32_t(kStateFinished));
}

uint32_t EntryAt(uint32_t table, uint32_t index) { return table + kParamEntrySize * index; }

// A lane of Vec3_Equal as the vector unit compares floats: denormals count as zero, NaN is never equal.
bool LaneEqual(uint32_t a, uint32_t b) {
  return FlushDenormal(std::bit_cast<float>(a)) == FlushDenormal(std::bit_cast<float>(b));
}

}  // namespace ripple_detail

namespace ripple_detail {
// The persistent source with this key, or 0.
uint32_t PersistentEntry(const uint8_t* base, uint32_t table, uint32_t key) {
  const uint32_t e = ParamTable_Find(base, table, key);
  return e != 0 && vela::Load16(base, e + kEntryType) == kEntryPersistent ? e : 0;
}
}  // namespace ripple_detail

bool Vec3EqualAt(const uint8_t* base, uint32_t a, uint32_t b) {
  using namespace ripple_detail;
  const uint32_t va = VectorAddress(a), vb = VectorAddress(b);
  const uint32_t mask = VectorAddress(GA(kLaneMask)), fill = VectorAddress(GA(kFillVector));
  for (uint32_t lane = 0; lane < 3; ++lane) {
    const uint32_t m = vela::Load32(base, mask + 4 * lane), f = vela::Load32(base, fill + 4 * lane) & m;
    const uint32_t x = (vela::Load32(base, va + 4 * lane) & ~m) | f;
    const uint32_t y = (vela::Load32(base, vb + 4 * lane) & ~m) | f;
    if (!LaneEqual(x, y)) return false;
  }
  return true;
}

void ParamTable_Init(uint8_t* base, uint32_t table) {
  using namespace ripple_detail;
  for (uint32_t i = 0; i < kParamEntryCount; ++i) {
    const uint32_t e = EntryAt(table, i);
    vela::Store16(base, e + kEntryType, kEntryFree);
    vela::Store16(base, e + kEntryNextFree, uint16_t(i + 1));
    vela::Store32(base, e + kEntryKey, i + kParamEntryCount);
  }
  vela::Store32(base, table + kParamFreeHead, 0);
  vela::Store32(base, table + kParamFrameCounter, 0);
  vela::Store16(base, EntryAt(table, kParamEntryCount - 1) + kEntryNextFree, 0xFFFFu);
  vela::Store32(base, table + kParamCallback, 0);
}

// A negative head is an empty list; a head past the last entry hands out the entry its index names, as the
// game does.
uint32_t ParamTable_AllocEntry(uint8_t* base, uint32_t table) {
  using namespace ripple_detail;
  const int32_t head = vela::LoadS32(base, table + kParamFreeHead);
  if (head < 0) return 0;
  const uint32_t e = EntryAt(table, uint32_t(head));
  vela::Store32(base, table + kParamFreeHead, uint32_t(int32_t(int16_t(vela::Load16(base, e + kEntryNextFree)))));
  return e;
}

void ParamTable_FreeEntry(uint8_t* base, uint32_t table, uint32_t entry) {
  const uint32_t key = vela::Load32(base, entry + kEntryKey) + kParamEntryCount;
  vela::Store32(base, entry + kEntryKey, key);
  vela::Store16(base, entry + kEntryType, kEntryFree);
  vela::Store16(base, entry + kEntryNextFree, uint16_t(vela::Load32(base, table + kParamFreeHead)));
  vela::Store32(base, table + kParamFreeHead, key & (kParamEntryCount - 1));
}

uint32_t ParamTable_Find(const uint8_t* base, uint32_t table, uint32_t key) {
  if (key == 0) return 0;
  const uint32_t e = ripple_detail::EntryAt(table, key & (kParamEntryCount - 1));
  return vela::Load32(base, e + kEntryKey) == key ? e : 0;
}

void ParamTable_Clear(uint8_t* base, uint32_t table) {
  for (uint32_t i = 0; i < kParamEntryCount; ++i) {
    const uint32_t e = ripple_detail::EntryAt(table, i);
    if (vela::Load16(base, e + kEntryType) != kEntryFree) ParamTable_FreeEntry(base, table, e);
  }
}

void ParamTable_Shutdown(uint8_t* base, uint32_t table) { ParamTable_Clear(base, table); }

void ParamTable_ProcessEntry(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t entry) {
  using namespace ripple_detail;
  const uint32_t callback = vela::Load32(base, table + kParamCallback);
  if (callback == 0) return;
  const uint16_t type = vela::Load16(base, entry + kEntryType);
  if (type == kEntryPersistent && vela::Load32(base, entry + kEntryActive) == 0) {
    const int32_t frame = vela::LoadS32(base, table + kParamFrameCounter);
    const int32_t key = vela::LoadS32(base, entry + kEntryKey);
    if (frame % 8 != key % 8) return;
  }
  vela::Store32(base, entry + kEntryActive, 0);
  // Locals: +0 the position's copy, +16 the impulse's x and y, +24 the weight, +32 the impulse's block.
  StackFrame<0x50> frame(ctx, base, 48);
  const uint32_t position = frame.Local(0), xy = frame.Local(16), weight = frame.Local(24), block = frame.Local(32);
  CopyVector(base, position, entry + kEntryPosition);
  if ((call.At(callback, {position, xy, weight}) & 0xFFu) == 0) return;
  double amp = MulS(Constant(base, kSourceScale), MulS(FloatAt(base, entry + kEntryIntensity), FloatAt(base, weight)));
  if (type == kEntryPersistent) {
    const double r = double(float(RandomWord(call)));
    const double variation = MaddS(r, Constant(base, kRandomScale), -double(Constant(base, kJitterCentre)));
    amp = MulS(Constant(base, kJitterScale), MulS(variation, amp));
  }
  vela::Store32(base, block + 0, vela::Load32(base, xy + 0));
  vela::Store32(base, block + 4, vela::Load32(base, xy + 4));
  PutFloat(base, block + 8, amp);
  call(addr::JobQueue_Submit, {GA(kGlobalQueue), kRippleImpulseKind, 0, block});
  vela::Store32(base, entry + kEntryActive, 1);
}

void ParamTable_Update(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t table) {
  for (uint32_t i = 0; i < kParamEntryCount; ++i) {
    const uint32_t e = ripple_detail::EntryAt(table, i);
    const uint16_t type = vela::Load16(base, e + kEntryType);
    if (type == kEntryPersistent) {
      ParamTable_ProcessEntry(call, ctx, base, table, e);
    } else if (type == kEntryOneShot) {
      ParamTable_ProcessEntry(call, ctx, base, table, e);
      ParamTable_FreeEntry(base, table, e);
    }
  }
  vela::Store32(base, table + kParamFrameCounter, vela::Load32(base, table + kParamFrameCounter) + 1);
}

KindHandlers RippleKindHandlers(uint32_t kind) {
  using namespace ripple_detail;
  if (kind == kRippleImpulseKind) return {&RippleImpulse_Start, &RippleImpulse_Step};
  return {nullptr, nullptr};
}

}  // namespace guest::jobs

namespace guest {

// r3 table, r4 key. Only a source in use is removed: the key of an entry that is already free (one
// ParamTable_Init gave and nothing handed out) would put that entry on the free list a second time.
PPC_FUNC(ParamTable_Remove) {
  using namespace jobs;
  const uint32_t table = ctx.r3.u32;
  const uint32_t e = ParamTable_Find(base, table, ctx.r4.u32);
  if (e != 0 && vela::Load16(base, e + kEntryType) != kEntryFree) ParamTable_FreeEntry(base, table, e);
}

// r3, r4 vector addresses; r3 = 1 when lanes 0 to 2 are equal, else 0.
PPC_FUNC(Vec3_Equal) { ctx.r3.u64 = jobs::Vec3EqualAt(base, ctx.r3.u32, ctx.r4.u32) ? 1 : 0; }

// r3 table; r3 = the new source's key, or 0 when the table is full.
PPC_FUNC(ParamTable_AddPersistent) {
  using namespace jobs;
  const uint32_t e = ParamTable_AllocEntry(base, ctx.r3.u32);
  if (e == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store16(base, e + kEntryType, kEntryPersistent);
  vela::StoreFloat(base, e + kEntryIntensity, Constant(base, kC0));
  CopyVector(base, e + kEntryPosition, GA(ripple_detail::kFillVector));
  vela::Store32(base, e + kEntryActive, 1);
  ctx.r3.u64 = vela::Load32(base, e + kEntryKey);
}

// r3 table, r4 key, r5 position address.
PPC_FUNC(ParamTable_SetVector) {
  using namespace jobs;
  const uint32_t e = ripple_detail::PersistentEntry(base, ctx.r3.u32, ctx.r4.u32);
  const uint32_t position = ctx.r5.u32;
  if (e == 0) return;
  if (Vec3EqualAt(base, e + kEntryPosition, position)) return;
  CopyVector(base, e + kEntryPosition, position);
  vela::Store32(base, e + kEntryActive, 1);
}

// r3 table, r4 key, f1 intensity.
PPC_FUNC(ParamTable_SetFloat) {
  using namespace jobs;
  const uint32_t e = ripple_detail::PersistentEntry(base, ctx.r3.u32, ctx.r4.u32);
  if (e == 0) return;
  vela::StoreFloat(base, e + kEntryIntensity, float(ctx.f1.f64));
}

// r3 table, r4 position address, f1 intensity; r3 = the new entry, or 0 when the table is full.
PPC_FUNC(ParamTable_AddOneShot) {
  using namespace jobs;
  const uint32_t e = ParamTable_AllocEntry(base, ctx.r3.u32);
  if (e == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::StoreFloat(base, e + kEntryIntensity, float(ctx.f1.f64));
  vela::Store16(base, e + kEntryType, kEntryOneShot);
  CopyVector(base, e + kEntryPosition, ctx.r4.u32);
  ctx.r3.u64 = e;
}

}  // namespace guest
