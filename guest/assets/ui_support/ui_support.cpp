// The keyed entry tables the script support counts and flags by key, and the direction scale of a record:
// a vector divided by the dot product of a reference vector with the record's direction.
#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/assets/ui_support/routines.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace assets_ui_support {

// An entry is 16 bytes: a flag word at +0, then the two keys at +4 and +8.
constexpr uint32_t kCount = 12, kEntries = 32, kEntrySize = 16, kFlagBit = 0x2;

// Either key is enough, and an entry whose two keys both match still counts once.
bool Matches(const uint8_t* base, uint32_t entry, uint32_t first, uint32_t second) {
  return vela::Load32(base, entry + 4) == first || vela::Load32(base, entry + 8) == second;
}

constexpr uint32_t kReference = 0x83A4E900u, kUpper = 0x82004BCCu, kLower = 0x8201EB70u, kN = 0x8200DB00u,
                   kFallback = 0x8200DAF0u;
constexpr uint32_t kDerived = 48, kDirection = 80, kVectorQ = 96;

using guest_values::Constant;

}  // namespace assets_ui_support

PPC_FUNC(KeyedEntryTable_CountMatches) {
  using namespace assets_ui_support;
  const uint32_t table = ctx.r3.u32, first = ctx.r4.u32, second = ctx.r5.u32;
  // The count is signed, so zero or a negative value skips the loop and gives 0.
  const int32_t count = int32_t(vela::Load32(base, table + kCount));
  const uint32_t entries = vela::Load32(base, table + kEntries);
  uint32_t matches = 0;
  for (int32_t i = 0; i < count; ++i) matches += Matches(base, entries + kEntrySize * uint32_t(i), first, second);
  ctx.r3.u64 = matches;
}

PPC_FUNC(KeyedEntryTable_SetFlagBit) {
  using namespace assets_ui_support;
  const uint32_t table = ctx.r3.u32, first = ctx.r4.u32, second = ctx.r5.u32;
  const bool set = ctx.r6.u32 != 0;
  uint32_t matches = 0;
  // The count is read again after every entry, as the program does.
  for (int32_t i = 0; i < int32_t(vela::Load32(base, table + kCount)); ++i) {
    // The entries pointer is read afresh each time too, so a flag write that lands on the table's
    // own fields takes effect at the next entry.
    const uint32_t entry = vela::Load32(base, table + kEntries) + kEntrySize * uint32_t(i);
    if (!Matches(base, entry, first, second)) continue;
    const uint32_t flags = vela::Load32(base, entry);
    // The other flag bits are kept. The entry counts as a match even when the bit already had the
    // wanted state.
    vela::Store32(base, entry, set ? flags | kFlagBit : flags & ~kFlagBit);
    ++matches;
  }
  ctx.r3.u64 = matches;
}

PPC_FUNC(DirectionScale_Update) {
  using namespace assets_ui_support;
  const uint32_t record = ctx.r3.u32;
  const Vec4 w = LoadVec(base, GA(kReference)), p = LoadVec(base, record + kDirection);
  float m[4];
  for (int i = 0; i < 4; ++i) m[i] = VectorOp(w.e[i], p.e[i], [](float a, float b) { return a * b; });
  // Only the first three lanes enter the sum, added as (m1 + m0) + m2; another order could round
  // differently.
  const double d = AddS(AddS(double(m[1]), double(m[0])), double(m[2]));
  // A value from the lower to the upper bound, both included, takes the fallback below, as does a
  // NaN, which fails both comparisons.
  if (d > Constant(base, kUpper) || d < Constant(base, kLower)) {
    const double n = double(vela::LoadFloat(base, GA(kN)));
    const double r0 = DivS(1.0, d);
    const double rn = MulS(r0, n);
    // One refinement step for the rounded reciprocal: with n = 1 and d = 4, r0 and rn are 0.25, d
    // * r0 - n is 0 and r stays 0.25; a nonzero remainder corrects r.
    const double r = SubS(rn, MulS(SubS(MulS(d, r0), n), rn));
    const Vec4 q = LoadVec(base, record + kVectorQ);
    Vec4 out;
    // The fourth lane is scaled as well, though it had no part in the dot product.
    for (int i = 0; i < 4; ++i) out.e[i] = VectorOp(q.e[i], float(r), [](float a, float b) { return a * b; });
    StoreVec(base, record + kDerived, out);
    return;
  }
  StoreVec(base, record + kDerived, LoadVec(base, GA(kFallback)));
}

}  // namespace guest
