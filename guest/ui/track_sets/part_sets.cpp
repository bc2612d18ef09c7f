// Part sets: a list of parts, each with its own 4 x 4 matrix, and a mask of the enabled parts.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/track_sets/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace part_sets_detail {

// The part set: enabled mask, part count, the array of part pointers; a part's matrix pointer.
constexpr uint32_t kEnabledMask = 0x68, kPartCount = 0x6C, kParts = 0x70;
constexpr uint32_t kPartMatrix = 0x4;
constexpr int32_t kMaskBits = 32;
// A matrix: four rows of four floats; rows 0..2 rotation and scale, row 3 the position.
constexpr uint32_t kRowBytes = 16, kMatrixBytes = 64, kPositionRow = 3 * kRowBytes, kFloatBytes = 4;
constexpr uint32_t kZero = 0x82000AA0u;

int32_t Count(const uint8_t* base, uint32_t set) { return int32_t(vela::Load32(base, set + kPartCount)); }
bool Enabled(const uint8_t* base, uint32_t set, int32_t i) {
  return i < kMaskBits && ((vela::Load32(base, set + kEnabledMask) >> i) & 1u) != 0;
}
uint32_t Part(const uint8_t* base, uint32_t set, int32_t i) {
  return vela::Load32(base, vela::Load32(base, set + kParts) + kFloatBytes * uint32_t(i));
}

}  // namespace part_sets_detail

// (part set, position, scale, rotation quaternion): scale then rotation into rows 0..2 of every enabled
// part's matrix, the position's 16 bytes into row 3 unchanged.
// It is PartSet_SetTransform, which the script objects reach as the display record composition.
PPC_FUNC(DisplayRecord_Compose) {
  namespace d = part_sets_detail;
  Caller call(ctx, base, addr::DisplayRecord_Compose);
  StackFrame<0x50> frame(ctx, base, 3 * d::kMatrixBytes);
  const uint32_t set = ctx.r3.u32, position = ctx.r4.u32, scale = ctx.r5.u32, rotation = ctx.r6.u32;
  const uint32_t s = frame.Local(0), r = frame.Local(d::kMatrixBytes), m = frame.Local(2 * d::kMatrixBytes);
  const float zero = float(guest_values::Constant(base, d::kZero));
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t column = 0; column < 4; ++column) {
      const bool diagonal = row == column && row < 3;
      const float value = diagonal ? vela::LoadFloat(base, scale + d::kFloatBytes * row) : zero;
      vela::StoreFloat(base, s + row * d::kRowBytes + column * d::kFloatBytes, value);
    }
  }
  call(addr::Matrix44_FromQuaternion, {rotation, r});
  call(addr::Matrix44_Multiply, {m, s, r});
  for (int32_t i = 0; i < d::Count(base, set); ++i) {
    if (!d::Enabled(base, set, i)) continue;
    const uint32_t matrix = vela::Load32(base, d::Part(base, set, i) + d::kPartMatrix);
    vela::GuestCopy(base, matrix, m, d::kPositionRow);
    vela::GuestCopy(base, matrix + d::kPositionRow, position, d::kRowBytes);
  }
}

// (part set) -> the matrix of the lowest enabled part below the count, or 0.
PPC_FUNC(PartSet_FirstMatrix) {
  namespace d = part_sets_detail;
  const uint32_t set = ctx.r3.u32;
  for (int32_t i = 0; i < d::Count(base, set) && i < d::kMaskBits; ++i) {
    if (d::Enabled(base, set, i)) {
      ctx.r3.u64 = vela::Load32(base, d::Part(base, set, i) + d::kPartMatrix);
      return;
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
