// Scene nodes and skeleton instances: a node made with its defaults (and a transform record when asked), a
// node given a model (the reference moving from the old model to the new), and a skeleton instance copied
// from another with its own block of bind matrices, current matrices reset to the start pose, and bone
// entries.
//
// Allocations are checked: a node or skeleton instance the allocator cannot give is 0, and so is a copy of a
// skeleton whose matrix block cannot be had (its record goes back). A bone count below 0 copies no bone.
#include <cstdint>

#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/scene/routines.h"
#include "guest/assets/scene/scene_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_nodes_detail {

using namespace scene;

void CopyBytes(uint8_t* base, uint32_t to, uint32_t from, uint32_t size) { vela::GuestCopy(base, to, from, size); }

}  // namespace scene_nodes_detail

PPC_FUNC(SceneNode_Create) {
  using namespace scene;
  Caller call(ctx, base, addr::SceneNode_Create);
  const bool with_transform = ctx.r3.u32 != 0;
  const uint32_t n = resources::AllocateBlock(base, call, node::kSize, node::kAlignment, node::kTag, 0);
  ctx.r3.u64 = 0;
  if (n == 0) return;
  vela::Store32(base, n + node::kKind, node::kKindCode);
  vela::Store32(base, n + node::kTransform, with_transform ? call(addr::TransformRecord_Create) : 0);
  for (const uint32_t field : {node::kSkeleton, node::kPaletteEven, node::kPaletteOdd})
    vela::Store32(base, n + field, 0);
  vela::Store32(base, n + node::kPaletteFrame, 0xFFFFFFFFu);
  for (const uint32_t field : {node::kModel, node::kCallback, node::kCallbackArgument, node::kListNode,
                               node::kListNode + 4, node::kListNode + 8})
    vela::Store32(base, n + field, 0);
  vela::Store32(base, n + node::kScalar8, vela::Load32(base, GA(kOne)));
  vela::Store32(base, n + node::kFlags, 0);
  call(addr::ModelDraw_InitContext, {n + node::kDrawParams});
  const Vec4 start = LoadVec(base, GA(kZeroVector));
  StoreVec(base, n + node::kVector32, start);
  StoreVec(base, n + node::kVector48, start);
  vela::Store32(base, n + node::kWord180, 1);
  vela::Store32(base, n + node::kScalar184, vela::Load32(base, GA(kNodeScalar184)));
  ctx.r3.u64 = n;
}

PPC_FUNC(SceneNode_SetModel) {
  using namespace scene;
  Caller call(ctx, base, addr::SceneNode_SetModel);
  const uint32_t n = ctx.r3.u32, model = ctx.r4.u32;
  // A model of 0 takes no reference (there is no count to raise): the node then holds none.
  if (model != 0) vela::Store32(base, model + kModelCount, vela::Load32(base, model + kModelCount) + 1);
  const uint32_t old = vela::Load32(base, n + node::kModel);
  if (old != 0 && resources::DropReference(base, old + kModelCount)) call(addr::Model_Destroy, {old});
  vela::Store32(base, n + node::kModel, model);
}

PPC_FUNC(SkeletonInstance_Clone) {
  using namespace scene;
  using namespace scene_nodes_detail;
  Caller call(ctx, base, addr::SkeletonInstance_Clone);
  const uint32_t source = ctx.r3.u32;
  ctx.r3.u64 = 0;
  const uint32_t r = resources::AllocateBlock(base, call, skeleton::kSize, skeleton::kAlignment, skeleton::kTag, 0);
  if (r == 0) return;
  vela::Store32(base, r + skeleton::kKind, skeleton::kKindCode);
  const int32_t n = vela::LoadS32(base, source + skeleton::kBones);
  vela::Store32(base, r + skeleton::kBones, uint32_t(n));
  const uint32_t bones = n > 0 ? uint32_t(n) : 0;
  const uint64_t size = uint64_t(skeleton::kBytesPerBone) * bones;
  const uint32_t block = size <= 0xFFFFFFFFu ? resources::AllocateBlock(base, call, uint32_t(size),
                                                                       skeleton::kAlignment, skeleton::kBlockTag, 0)
                                             : 0;
  if (block == 0 && bones != 0) {
    resources::FreeBlock(base, call, r);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t bind = block, current = block + skeleton::kMatrixSize * bones;
  const uint32_t entries = block + 2 * skeleton::kMatrixSize * bones;
  vela::Store32(base, r + skeleton::kBlock, block);
  vela::Store32(base, r + skeleton::kBind, bind);
  vela::Store32(base, r + skeleton::kCurrent, current);
  vela::Store32(base, r + skeleton::kEntries, entries);
  const uint32_t source_bind = vela::Load32(base, source + skeleton::kBind);
  for (uint32_t i = 0; i < bones; ++i)
    CopyBytes(base, bind + skeleton::kMatrixSize * i, source_bind + skeleton::kMatrixSize * i, skeleton::kMatrixSize);
  vela::Store32(base, r + skeleton::kPose, call(addr::Pose_Create, {0, uint32_t(n)}));
  const uint32_t rows[4] = {GA(kIdentityRow0), GA(kIdentityRow1), GA(kIdentityRow2), GA(kZeroVector)};
  for (uint32_t i = 0; i < bones; ++i)
    for (uint32_t j = 0; j < 4; ++j)
      StoreVec(base, current + skeleton::kMatrixSize * i + 16 * j, LoadVec(base, rows[j]));
  const uint32_t source_entries = vela::Load32(base, source + skeleton::kEntries);
  for (uint32_t i = 0; i < bones; ++i)
    CopyBytes(base, entries + skeleton::kEntrySize * i, source_entries + skeleton::kEntrySize * i, skeleton::kEntrySize);
  vela::Store32(base, r + skeleton::kTransform, 0);
  vela::Store32(base, r + skeleton::kWord28, 0);
  ctx.r3.u64 = r;
}

}  // namespace guest
