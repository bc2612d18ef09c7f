// A vector from three floats, a translation matrix from the identity rows and a vector, and the insert of
// the arcade image registry.
#include <cstdint>

#include "guest/core/image.h"
#include "guest/startup/frame_helpers/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace frame_helpers_detail {

constexpr uint32_t kIdentityRows[] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u};
constexpr uint32_t kRegistryKeys = 0x83C75928u, kRegistryValues = 0x83C739E8u, kRegistrySlots = 2000;

}  // namespace frame_helpers_detail

PPC_FUNC(Vec3_SetFromPointers) {
  const uint32_t out = ctx.r3.u32;
  const uint32_t from[] = {ctx.r4.u32, ctx.r5.u32, ctx.r6.u32};
  for (uint32_t i = 0; i < 3; ++i) vela::StoreFloat(base, out + 4 * i, vela::LoadFloat(base, from[i]));
}

// The vector unit takes both operands at 16-byte alignment.
PPC_FUNC(Matrix_BuildTranslation) {
  using namespace frame_helpers_detail;
  const uint32_t matrix = ctx.r3.u32 & ~15u, vector = ctx.r4.u32 & ~15u;
  for (uint32_t row = 0; row < 3; ++row) vela::Store128(base, matrix + 16 * row, vela::Load128(base, GA(kIdentityRows[row])));
  vela::Store128(base, matrix + 48, vela::Load128(base, vector));
}

PPC_FUNC(ImageRegistry_Add) {
  using namespace frame_helpers_detail;
  const uint32_t keys = GA(kRegistryKeys), values = GA(kRegistryValues);
  for (uint32_t i = 0; i < kRegistrySlots; ++i) {
    if (vela::Load32(base, keys + 4 * i) == 0) {
      vela::Store32(base, keys + 4 * i, ctx.r3.u32);
      vela::Store32(base, values + 4 * i, ctx.r4.u32);
      return;
    }
  }
}

}  // namespace guest
