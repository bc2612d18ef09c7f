// Drawing scene nodes: a node's draw callback may refuse the draw; otherwise each sort class its model has
// parts in is drawn between its pass's begin and end, with the node's world matrix (its transform record, or
// the model's uniform scale) or, for a skinned node, the transform record with the skinning palette. The
// palette is built at most once a presented frame, into the buffer of the frame number's parity, each bone's
// bind matrix times its current matrix, scaled in its first three rows, stored as three columns.
#include <cstdint>

#include "guest/assets/scene/routines.h"
#include "guest/assets/scene/scene_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_drawing_detail {

using namespace scene;

constexpr uint32_t kFirstSortClass = 1, kLastSortClass = 3;
constexpr uint32_t kMatrixSize = 64;

float Mul(float a, float b) { return a * b; }

}  // namespace scene_drawing_detail

PPC_FUNC(SceneNode_Draw) {
  using namespace scene;
  using namespace scene_drawing_detail;
  Caller call(ctx, base, addr::SceneNode_Draw);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t n = ctx.r3.u32;
  const uint32_t callback = vela::Load32(base, n + node::kCallback);
  if (callback != 0 && call.At(callback, {n, vela::Load32(base, n + node::kCallbackArgument)}) == 0) return;
  const uint32_t model = vela::Load32(base, n + node::kModel);
  if (model == 0) return;
  for (uint32_t sort_class = kFirstSortClass; sort_class <= kLastSortClass; ++sort_class) {
    if (call(addr::Model_HasPass, {model, sort_class}) == 0) continue;
    call(addr::ModelDraw_BeginPass, {sort_class});
    call(addr::SceneNode_DrawSortClass, {n, model, sort_class});
    call(addr::ModelDraw_EndPass, {sort_class});
  }
}

PPC_FUNC(SceneNode_DrawSortClass) {
  using namespace scene;
  using namespace scene_drawing_detail;
  Caller call(ctx, base, addr::SceneNode_DrawSortClass);
  StackFrame<0x50> frame(ctx, base, kMatrixSize + 16);
  const uint32_t n = ctx.r3.u32, model = ctx.r4.u32, sort_class = ctx.r5.u32;
  const uint32_t world = frame.Local(0), scale = frame.Local(kMatrixSize);
  const uint32_t s = vela::Load32(base, model + kModelScale);
  const uint32_t transform = vela::Load32(base, n + node::kTransform);
  uint32_t palette = 0;
  if (vela::Load32(base, n + node::kSkeleton) != 0) {
    const uint32_t z = vela::Load32(base, GA(kZero));
    const uint32_t lanes[4] = {s, z, z, z};
    for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, scale + 4 * i, lanes[i]);
    palette = call(addr::SceneNode_BuildSkinPalette, {n, scale});
    call(addr::Render_SetWorldMatrix, {transform});
  } else if (transform != 0) {
    call(addr::SceneNode_ComputeWorldMatrix, {n, model, world});
    call(addr::Render_SetWorldMatrix, {world});
  } else {
    call.FloatsOnly(addr::Render_SetWorldScale, {double(vela::LoadFloat(base, model + kModelScale))});
  }
  call(addr::Model_DrawSortClass, {model, sort_class, palette, n + node::kDrawParams});
}

PPC_FUNC(SceneNode_BuildSkinPalette) {
  using namespace scene;
  using namespace scene_drawing_detail;
  Caller call(ctx, base, addr::SceneNode_BuildSkinPalette);
  StackFrame<0x50> frame(ctx, base, kMatrixSize);
  const uint32_t n = ctx.r3.u32, scale_vector = ctx.r4.u32;
  const uint32_t frame_number = vela::Load32(base, GA(kFrameNumber));
  const uint32_t buffer = vela::Load32(base, n + ((frame_number & 1u) != 0 ? node::kPaletteOdd : node::kPaletteEven));
  if (vela::Load32(base, n + node::kPaletteFrame) == frame_number) {
    ctx.r3.u64 = buffer;
    return;
  }
  vela::Store32(base, n + node::kPaletteFrame, frame_number);
  const uint32_t sk = vela::Load32(base, n + node::kSkeleton);
  const int32_t bones = vela::LoadS32(base, sk + skeleton::kBones);
  const uint32_t bind = vela::Load32(base, sk + skeleton::kBind), current = vela::Load32(base, sk + skeleton::kCurrent);
  const float s = vela::LoadFloat(base, scale_vector);
  const Vec4 splat{{s, s, s, s}};
  const uint32_t product = frame.Local(0);
  uint32_t at = buffer;
  for (int32_t i = 0; i < bones; ++i) {
    const uint32_t offset = kMatrixSize * uint32_t(i);
    call(addr::Matrix44_Multiply, {product, bind + offset, current + offset});
    for (uint32_t row = 0; row < 3; ++row) {
      const Vec4 r = LoadVec(base, product + 16 * row);
      Vec4 scaled;
      for (int e = 0; e < 4; ++e) scaled.e[e] = VectorOp(r.e[e], splat.e[e], Mul);
      StoreVec(base, product + 16 * row, scaled);
    }
    call(addr::Matrix44_ToConstantRows, {at, product});
    at += call(addr::BufferElementSize48);
  }
  ctx.r3.u64 = buffer;
}

}  // namespace guest
