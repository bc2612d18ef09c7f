// Scene objects: the world matrices of an object's attach nodes (with the effect and the link item a node
// keeps), a bone or attach node named by hash, and an object made to follow another.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_objects_detail {

namespace en = element_natives;
namespace ob = element_natives::object;

// Routines whose guest addresses are not known yet: a call of them reaches the unresolved-call path. The
// pose's bone matrix, the effect made at a node, the link item stretched between two nodes, and an effect's
// position and direction.
constexpr uint32_t kSkeletonPoseBoneMatrix = 0;
constexpr uint32_t kSceneObjectSpawnEffect = 0;
constexpr uint32_t kLinkItemCreate = 0;
constexpr uint32_t kEffectSetPosition = 0;
constexpr uint32_t kEffectSetDirection = 0;
// The owner of the link items, and the axis rows and the lane 3 mask of the game's read-only data.
constexpr uint32_t kLinkOwner = 0x847FAF9Cu;
constexpr uint32_t kAxisRows[3] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u};

constexpr uint32_t kMatrixBytes = 64, kRowBytes = 16;
// An attach node: its bone, local and world matrices, its effect and its link item.
namespace node {
constexpr uint32_t kBytes = 176, kBone = 4, kLocal = 16, kWorld = 80, kYAxis = 96, kPosition = 128;
constexpr uint32_t kEffectId = 144, kEffect = 148, kLinkId = 152, kLink = 156, kOtherEnd = 160;
}  // namespace node
// A link item's points.
constexpr uint32_t kLinkPointCount = 56, kLinkPoints = 80;
// A model: its node table, its skeleton (bone hashes and their count).
constexpr uint32_t kModelNodes = 60, kModelSkeleton = 80, kBoneHashes = 576, kBoneCount = 1600;
constexpr uint16_t kKindMask = 0x0003, kKindBone = 1, kKindNode = 2;

// The affine product p = a x b of two matrices in guest memory (a's w lanes are not read).
void Multiply(Caller& call, uint32_t out, uint32_t a, uint32_t b) { call(addr::Matrix44_Multiply, {out, a, b}); }

// A vector of the x, y and z lanes at `from` and lane 3 of the zero vector, at `to`.
void WithZeroW(uint8_t* base, uint32_t to, uint32_t from) {
  Vec4 v = LoadVec(base, from);
  v.e[3] = vela::LoadFloat(base, GA(en::kZeroVector) + 12);
  StoreVec(base, to, v);
}

void SetKind(uint8_t* base, uint32_t reference, uint16_t kind, uint32_t index) {
  vela::Store16(base, reference, uint16_t((vela::Load16(base, reference) & ~kKindMask) | kind));
  vela::Store8(base, reference + 2, uint8_t(index));
}

}  // namespace scene_objects_detail

PPC_FUNC(SceneObject_UpdateAttachNodes) {
  namespace so = scene_objects_detail;
  namespace nd = scene_objects_detail::node;
  Caller call(ctx, base, so::en::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base, 4 * so::kMatrixBytes + 16);
  const uint32_t table = ctx.r3.u32, object = ctx.r4.u32;
  const uint32_t m = frame.Local(0), scale = frame.Local(64), rotation = frame.Local(128), parent = frame.Local(192);
  const uint32_t vector = frame.Local(256);
  // The object's matrix: its scale, then its rotation, placed at its position.
  const uint32_t transform = vela::Load32(base, object + so::ob::kRender);
  call(addr::Matrix44_FromQuaternion, {transform + so::ob::kRenderOrientation, rotation});
  for (uint32_t row = 0; row < 3; ++row) {
    Vec4 axis = LoadVec(base, GA(so::kAxisRows[row]));
    axis.e[row] = VectorOp(axis.e[row], vela::LoadFloat(base, object + so::ob::kScale + 4 * row),
                           [](double p, double q) { return p * q; });
    StoreVec(base, scale + so::kRowBytes * row, axis);
  }
  StoreVec(base, scale + 3 * so::kRowBytes, LoadVec(base, GA(so::en::kZeroVector)));
  so::Multiply(call, m, scale, rotation);
  StoreVec(base, m + 3 * so::kRowBytes, LoadVec(base, transform + so::ob::kRenderPosition));

  const int32_t count = vela::LoadS32(base, table + so::en::points::kCount);
  const uint32_t nodes = vela::Load32(base, table + so::en::points::kEntries);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t n = nodes + nd::kBytes * uint32_t(i);
    uint32_t p = m;
    const int32_t bone = vela::LoadS32(base, n + nd::kBone);
    if (bone >= 0) {
      const uint32_t pose = call.Virtual(object, so::ob::kPoseSlot);
      if (pose != 0) {
        const uint32_t bone_matrix = call(so::kSkeletonPoseBoneMatrix, {pose, uint32_t(bone)});
        if (bone_matrix != 0) {
          so::Multiply(call, parent, bone_matrix, m);
          p = parent;
        }
      }
    }
    so::Multiply(call, n + nd::kWorld, n + nd::kLocal, p);
    if (vela::Load32(base, n + nd::kEffectId) != 0 && vela::Load32(base, n + nd::kEffect) == 0) {
      call(so::kSceneObjectSpawnEffect, {object, vela::Load32(base, n + nd::kEffectId), n + nd::kPosition,
                                         n + nd::kEffect});
    }
    const uint32_t other = nodes + nd::kBytes * vela::Load32(base, n + nd::kOtherEnd);
    if (vela::Load32(base, n + nd::kLinkId) != 0 && vela::Load32(base, n + nd::kLink) == 0) {
      const uint32_t item = call(so::kLinkItemCreate, {GA(so::kLinkOwner), vela::Load32(base, n + nd::kLinkId),
                                                       n + nd::kPosition, other + nd::kPosition, 0});
      vela::Store32(base, n + nd::kLink, item);
    }
    const uint32_t effect = vela::Load32(base, n + nd::kEffect);
    if (effect != 0) {
      so::WithZeroW(base, vector, n + nd::kPosition);
      call(so::kEffectSetPosition, {effect, vector});
      so::WithZeroW(base, vector, n + nd::kYAxis);
      call(so::kEffectSetDirection, {effect, vector});
    }
    const uint32_t item = vela::Load32(base, n + nd::kLink);
    if (item != 0) {
      const uint32_t last = vela::Load32(base, item + so::kLinkPointCount) - 1;
      vela::GuestCopy(base, item + so::kLinkPoints, n + nd::kPosition, 16);
      vela::GuestCopy(base, item + so::kLinkPoints + 16 * last, other + nd::kPosition, 16);
    }
  }
}

PPC_FUNC(Model_ResolveNodeRef) {
  namespace so = scene_objects_detail;
  Caller call(ctx, base, so::en::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t reference = ctx.r3.u32, model = ctx.r4.u32, hash = ctx.r5.u32;
  if (model == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t skeleton = vela::Load32(base, model + so::kModelSkeleton);
  if (skeleton != 0) {
    const uint8_t bones = vela::Load8(base, skeleton + so::kBoneCount);
    for (uint8_t i = 0; i < bones; ++i) {
      if (vela::Load32(base, skeleton + so::kBoneHashes + 4u * i) == hash) {
        so::SetKind(base, reference, so::kKindBone, i);
        ctx.r3.u64 = 1;
        return;
      }
    }
  }
  const uint32_t found = call(addr::AttachPointSet_FindByHash, {model + so::kModelNodes, hash});
  if (found != 0xFFFFFFFFu) {
    so::SetKind(base, reference, so::kKindNode, found);
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(FollowRecord_Set) {
  namespace so = scene_objects_detail;
  namespace lk = element_natives::link;
  Caller call(ctx, base, so::en::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32, leader = ctx.r4.u32, follower = ctx.r5.u32, reference = ctx.r6.u32;
  const uint32_t offset = ctx.r7.u32;
  const bool claim = (ctx.r8.u32 & 0xFF) != 0;
  if (leader == 0) return;
  if (claim) {
    const uint32_t taken = call(addr::AttachLink_AttachReuse, {record, leader, follower, 0});
    if (taken != 0) {
      vela::Store32(base, taken + lk::kDescriptor, reference);
      vela::GuestCopy(base, taken + lk::kOffset, offset, 16);
      vela::Store8(base, taken + lk::kSmooth, 0);
    }
  } else {
    call(addr::AttachLink_Attach, {record, leader, follower, 0});
    vela::GuestCopy(base, record + lk::kOffset, offset, 16);
    vela::Store32(base, record + lk::kDescriptor, reference);
    vela::Store8(base, record + lk::kSmooth, 0);
  }
  call(addr::AttachLink_Update, {record});
}

}  // namespace guest
