// The engine's view matrix globals and small helpers: the global matrix slot, setting a view from a
// transform, the global copy of the current view's matrix, a random 3-vector and the pooled effect items.
#include "guest/engine/frame/frame_common.h"
#include "guest/engine/frame/routines.h"
#include "guest/platform/services/routines.h"

namespace guest {

namespace view_helpers_detail {

constexpr uint32_t kGlobalMatrix = 0x8480BAC0u;
constexpr uint32_t kViewMatrixCopy = 0x8480BB90u;
constexpr uint32_t kViewMatrixCopyFlags = 0x8480BBD0u;
constexpr uint32_t kItemPool = 0x8480BA90u;
constexpr uint32_t kRowMask = 0x8200DBD0u;
constexpr uint32_t kRandomScale = 0x8201ED14u;

constexpr uint32_t kMatrixDeriveView = ::guest::addr::Matrix_RebuildBasis;
constexpr uint32_t kViewUpdate = ::guest::addr::View_Update;

constexpr uint32_t kMatrixBytes = 64;

// Copies a 4x4 matrix with rows 0 and 2 XOR-ed bit for bit with the 16-byte mask at `mask`.
void CopyMaskedRows(uint8_t* base, uint32_t dst, uint32_t src, uint32_t mask) {
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t word = 0; word < 16; word += 4) {
      uint32_t value = vela::Load32(base, src + 16 * row + word);
      if (row == 0 || row == 2) value ^= vela::Load32(base, mask + word);
      vela::Store32(base, dst + 16 * row + word, value);
    }
  }
}

}  // namespace view_helpers_detail

namespace vhd = view_helpers_detail;

// GlobalMatrix_Set(r3 unused, source matrix r4).
PPC_FUNC(GlobalMatrix_Set) { vela::GuestCopy(base, GA(vhd::kGlobalMatrix), ctx.r4.u32, vhd::kMatrixBytes); }

// View_SetFromTransform(view, transform): derives the view matrix from the transform, stores it in the view
// with rows 0 and 2 masked, and rebuilds the view's other matrices.
PPC_FUNC(View_SetFromTransform) {
  constexpr uint32_t self = addr::View_SetFromTransform;
  const uint32_t view = ctx.r3.u32;
  const uint32_t transform = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, vhd::kMatrixBytes);
  const uint32_t derived = frame.Local(0);
  vela::GuestCopy(base, derived, transform, vhd::kMatrixBytes);
  ctx.r3.u64 = derived;
  ctx.r4.u64 = transform;
  CallA(ctx, base, vhd::kMatrixDeriveView, self);
  vhd::CopyMaskedRows(base, view, derived, GA(vhd::kRowMask));
  ctx.r3.u64 = view;
  CallA(ctx, base, vhd::kViewUpdate, self);
}

// RenderGlobals_Update: marks the copy as made and copies the current view's matrix (rows 0 and 2 masked)
// when a view is current; returns the copy's address either way.
PPC_FUNC(RenderGlobals_Update) {
  const uint32_t flags_word = GA(vhd::kViewMatrixCopyFlags);
  const uint32_t flags = vela::Load32(base, flags_word);
  if ((flags & 1) == 0) vela::Store32(base, flags_word, flags | 1);
  const uint32_t copy = GA(vhd::kViewMatrixCopy);
  const uint32_t view = vela::Load32(base, GA(frm::kCurrentView));
  if (view != 0) vhd::CopyMaskedRows(base, copy, view, GA(vhd::kRowMask));
  ctx.r3.u64 = copy;
}

// Random_Vector3(output): three values of the shared Mersenne Twister, each scaled to a float, as x, y, z.
PPC_FUNC(Random_Vector3) {
  const uint32_t out = ctx.r3.u32 & ~15u;
  StackFrame<0x60> frame(ctx, base, 0);
  const float scale = vela::LoadFloat(base, GA(vhd::kRandomScale));
  float xyz[3];
  for (float& element : xyz) {
    CallA(ctx, base, addr::Random_Next, addr::Random_Vector3);
    element = float(double(ctx.r3.u32)) * scale;
  }
  // One 16-byte store; the fourth element carries no meaning and is written as 0.
  for (uint32_t i = 0; i < 3; ++i) vela::StoreFloat(base, out + 4 * i, xyz[i]);
  vela::StoreFloat(base, out + 12, 0.0f);
}

// PooledItem_Create(r4 vector, f1 float, r6 word, r7 byte): a 32-byte item from the engine's item pool,
// which is made on first use; 0 when no pool or no item can be had.
PPC_FUNC(PooledItem_Create) {
  constexpr uint32_t self = addr::PooledItem_Create;
  const uint32_t vector = ctx.r4.u32;
  const float value = float(ctx.f1.f64);
  const uint32_t word = ctx.r6.u32;
  const uint8_t byte = uint8_t(ctx.r7.u32);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t pool_word = GA(vhd::kItemPool);
  uint32_t pool = vela::Load32(base, pool_word);
  if (pool == 0) {
    ctx.r3.u64 = 44;
    CallA(ctx, base, eng::kMemAlloc, self);
    pool = ctx.r3.u32;
    vela::Store32(base, pool_word, pool);
    if (pool != 0) {
      ctx.r3.u64 = pool;
      ctx.r4.u64 = 32;
      ctx.r5.u64 = 4;
      ctx.r6.u64 = 8;
      ctx.r7.u64 = 1;
      CallA(ctx, base, eng::kPoolInit, self);
    }
  }
  if (pool == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = pool;
  CallA(ctx, base, eng::kPoolAlloc, self);
  const uint32_t item = ctx.r3.u32;
  if (item != 0) {
    vela::GuestCopy(base, item, vector, 16);
    vela::Store32(base, item + 20, word);
    vela::StoreFloat(base, item + 16, value);
    vela::Store8(base, item + 24, byte);
  }
  ctx.r3.u64 = item;
}

}  // namespace guest
