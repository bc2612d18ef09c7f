// The part list of a model record: +0x68 selection mask (bit i for part i, parts 0 to 31), +0x6C count,
// +0x70 array of part addresses. The list the parts go into is the word +0x64 of its owner.
#include "guest/core/call.h"
#include "guest/ui/model_parts/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace model_parts_detail {

constexpr uint32_t kSelection = 0x68, kCount = 0x6C, kParts = 0x70, kOwnerList = 0x64;
constexpr int32_t kMaskBits = 32;

// Signed, so the callers' tests treat a negative count as an empty list.
int32_t Count(const uint8_t* base, uint32_t model) { return int32_t(vela::Load32(base, model + kCount)); }
uint32_t List(const uint8_t* base, uint32_t owner) { return vela::Load32(base, owner + kOwnerList); }
// The range test comes first because shifting a 32-bit word by 32 or more is undefined. With a
// mask of 0x5, parts 0 and 2 are selected.
bool Selected(const uint8_t* base, uint32_t model, int32_t i) {
  return i < kMaskBits && (vela::Load32(base, model + kSelection) >> i & 1u) != 0;
}

}  // namespace model_parts_detail

// Loads the array's address and then the word at 4 * index, so index 3 reads +12. Neither the
// index nor the array is checked; callers keep the index below the count.
PPC_FUNC(ModelParts_At) {
  ctx.r3.u64 = vela::Load32(base, vela::Load32(base, ctx.r3.u32 + model_parts_detail::kParts) + 4 * ctx.r4.u32);
}

// Attaches every non-null part, whatever the selection mask says.
PPC_FUNC(ModelParts_AttachAll) {
  namespace d = model_parts_detail;
  Caller call(ctx, base, addr::ModelParts_AttachAll);
  const uint32_t owner = ctx.r3.u32, model = ctx.r4.u32;
  if (d::List(base, owner) == 0 || model == 0 || d::Count(base, model) <= 0) return;
  for (int32_t i = 0; i < d::Count(base, model); ++i) {
    const uint32_t part = call(addr::ModelParts_At, {model, uint64_t(i)});
    // The owner's list is read again for each part, so a list cleared by an earlier attach stops
    // further ones.
    const uint32_t list = d::List(base, owner);
    if (list != 0 && part != 0) call(addr::SceneNode_Attach, {list, part});
  }
}

// Takes only the selected parts off the list. Parts from 32 on have no mask bit and stay attached.
PPC_FUNC(ModelParts_DetachSelected) {
  namespace d = model_parts_detail;
  Caller call(ctx, base, addr::ModelParts_DetachSelected);
  const uint32_t owner = ctx.r3.u32, model = ctx.r4.u32;
  if (d::List(base, owner) == 0 || model == 0 || d::Count(base, model) <= 0) return;
  for (int32_t i = 0; i < d::Count(base, model); ++i) {
    if (!d::Selected(base, model, i)) continue;
    const uint32_t part = call(addr::ModelParts_At, {model, uint64_t(i)});
    const uint32_t list = d::List(base, owner);
    if (part != 0 && list != 0) call(addr::SceneNode_DetachFromList, {list, part});
  }
}

// Returns the part of the lowest set bit below the count, or zero when there is none. The search
// ends at that bit even if its array entry is null, which also gives zero.
PPC_FUNC(ModelParts_FirstSelected) {
  namespace d = model_parts_detail;
  Caller call(ctx, base, addr::ModelParts_FirstSelected);
  const uint32_t model = ctx.r3.u32;
  uint32_t found = 0;
  if (vela::Load32(base, model + d::kParts) != 0) {
    for (int32_t i = 0; i < d::Count(base, model) && i < d::kMaskBits; ++i) {
      if (d::Selected(base, model, i)) {
        found = call(addr::ModelParts_At, {model, uint64_t(i)});
        break;
      }
    }
  }
  ctx.r3.u64 = found;
}

}  // namespace guest
