// Materials, poses and models: a pose plays an animation (onto a stage or onto the shader's parameters), a
// material gets its stage matrices and its parameter pose, is updated once a frame and is released with its
// stages and shader, and a model is torn down with its parts, meshes and source model; an animation is freed
// once its last reference goes.
#include <cstdint>

#include "guest/assets/records/records.h"
#include "guest/assets/records/routines.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/core/call.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace record_materials_detail {

using namespace records;

// A pose's value size by track layout: 32 bytes for layout 0, 12 for layout 1 (parameter number, a word,
// the value), none for any other.
uint32_t ValueSize(uint32_t layout) { return layout == 0 ? 32 : layout == 1 ? 12 : 0; }

}  // namespace record_materials_detail

PPC_FUNC(Material_Update) {
  using namespace records;
  Caller call(ctx, base, addr::Material_Update);
  const uint32_t material = ctx.r3.u32;
  const double step = ctx.f1.f64;
  for (uint32_t i = 0; i < kStages; ++i) {
    const uint32_t pose = vela::Load32(base, material + kStagePoses + 4 * i);
    if (pose == 0) continue;
    call(addr::Material_UpdateStage, {material, pose, vela::Load32(base, material + kStageMatrices + 4 * i)}, {step});
  }
  if (vela::Load32(base, material + kMaterialPose) != 0) call(addr::Material_ApplyPose, {material}, {step});
}

PPC_FUNC(Material_SetStageMatrix) {
  using namespace records;
  Caller call(ctx, base, addr::Material_SetStageMatrix);
  const uint32_t material = ctx.r3.u32, stage = ctx.r4.u32, matrix = ctx.r5.u32;
  // A material has eight stages; another number names no slot of it.
  if (stage >= kStages) return;
  const uint32_t slot = material + kStageMatrices + 4 * stage;
  uint32_t block = vela::Load32(base, slot);
  if (matrix == 0) {
    if (block != 0) {
      resources::FreeBlock(base, call, block);
      vela::Store32(base, slot, 0);
    }
    return;
  }
  if (block == 0) {
    block = resources::AllocateBlock(base, call, kStageMatrixSize, resources::kRecordAlignment, kStageMatrixTag,
                                     material + kMaterialName);
    if (block == 0) return;  // no block: the stage keeps no matrix
    vela::Store32(base, slot, block);
  }
  for (uint32_t row = 0; row < kStageMatrixSize; row += 16) {
    StoreVec(base, block + row, LoadVec(base, matrix + row));
  }
}

PPC_FUNC(Pose_Destroy) {
  using namespace records;
  Caller call(ctx, base, addr::Pose_Destroy);
  const uint32_t pose = ctx.r3.u32;
  if (pose == 0) return;  // no pose: nothing to release
  const uint32_t animation = vela::Load32(base, pose + kPoseAnimation);
  if (animation != 0 && resources::DropReference(base, animation + kAnimationCount)) {
    call(addr::Animation_Destroy, {animation});
  }
  vela::Store32(base, pose + kPoseAnimation, 0);
  vela::Store32(base, pose + resources::kTypeWord, 0);
  resources::FreeBlock(base, call, pose);
}

PPC_FUNC(Material_BindAnimation) {
  using namespace records;
  Caller call(ctx, base, addr::Material_BindAnimation);
  const uint32_t material = ctx.r3.u32, name = ctx.r4.u32;
  const uint32_t old = vela::Load32(base, material + kMaterialPose);
  if (name == 0) {
    if (old != 0) {
      call(addr::Pose_Destroy, {old});
      vela::Store32(base, material + kMaterialPose, 0);
    }
    return;
  }
  const uint32_t animation = call(addr::Animation_FindByName, {name});
  if (animation == 0) return;  // not loaded: the material keeps what it plays
  if (old != 0) call(addr::Pose_Destroy, {old});
  const uint32_t pose = call(addr::Pose_Create, {kParameterLayout, kParameterSlots});
  vela::Store32(base, material + kMaterialPose, pose);
  if (pose != 0) call(addr::Pose_SetAnimation, {pose, animation});
}

PPC_FUNC(Material_ApplyPose) {
  using namespace records;
  Caller call(ctx, base, addr::Material_ApplyPose);
  const uint32_t material = ctx.r3.u32;
  const uint32_t pose = vela::Load32(base, material + kMaterialPose);
  if (pose == 0) return;
  call(addr::Pose_Advance, {pose}, {ctx.f1.f64});
  // The set-parameter row has one entry per shader type; a type past it has no routine to hand values to.
  const uint32_t type = vela::Load8(base, material + kMaterialShaderType);
  if (type >= kShaderTypes) return;
  const uint32_t values = vela::Load32(base, pose + kPoseValues), size = vela::Load32(base, pose + kPoseValueSize);
  for (int32_t i = 0; i < vela::LoadS32(base, pose + kPoseTracks); ++i) {
    const uint32_t value = pose + values + size * uint32_t(i);
    const uint32_t setter = vela::Load32(base, GA(kSetParameterRow) + 4 * type);
    call.At(setter, {vela::Load32(base, material + kMaterialShader), vela::Load32(base, value),
                     vela::Load32(base, value + 8)});
  }
}

PPC_FUNC(Model_Destroy) {
  using namespace records;
  Caller call(ctx, base, addr::Model_Destroy);
  const uint32_t model = ctx.r3.u32;
  resources::LeaveGroup(base, call, model, resources::kMemberNode, resources::kModelList, addr::Model_RemoveChild);
  const int32_t parts = vela::LoadS32(base, model + kModelParts);
  const uint32_t part_list = model + kModelPartList;
  if (vela::Load32(base, model + kModelSource) == 0) {
    // The model owns its meshes; one that shares its source's frees none.
    for (int32_t i = 0; i < parts; ++i) {
      const uint32_t mesh = vela::Load32(base, part_list + kPartSize * uint32_t(i) + kPartMesh);
      if (mesh != 0) call(addr::Mesh_Release, {mesh});
    }
    const uint32_t block = vela::Load32(base, model + kModelBlock);
    if (block != 0) call(addr::Resource_FreeBlock, {block});
    for (const uint32_t field : {kModelMeshA, kModelMeshB}) {
      const uint32_t mesh = vela::Load32(base, model + field);
      if (mesh != 0) call(addr::Mesh_Release, {mesh});
    }
  }
  for (int32_t i = 0; i < parts; ++i) {
    const uint32_t part = part_list + kPartSize * uint32_t(i);
    const uint32_t material = vela::Load32(base, part + kPartMaterial);
    if (material != 0) call(addr::Material_Release, {material});
    vela::Store32(base, part + kPartMaterial, 0);
    vela::Store32(base, part + kPartMesh, 0);
  }
  const uint32_t source = vela::Load32(base, model + kModelSource);
  if (source != 0) call(addr::Model_Release, {source});
  for (const uint32_t field : {kModelMeshB, resources::kTypeWord, kModelBlock, kModelName, kModelMeshA}) {
    vela::Store32(base, model + field, 0);
  }
  resources::FreeBlock(base, call, model);
}

PPC_FUNC(Pose_Create) {
  using namespace records;
  Caller call(ctx, base, addr::Pose_Create);
  const uint32_t layout = ctx.r3.u32, slots = ctx.r4.u32;
  const uint32_t value_size = record_materials_detail::ValueSize(layout);
  const uint64_t header = (uint64_t(slots) * 4 + 55) & ~uint64_t(15);
  const uint64_t size = header + uint64_t(slots) * value_size;
  // A slot count from the game's data whose block would not fit the address space gets no pose.
  uint32_t pose = 0;
  if (size <= 0xFFFFFFFFu) pose = resources::AllocateBlock(base, call, uint32_t(size), resources::kRecordAlignment, kPoseTag, 0);
  if (pose != 0) {
    const uint32_t words[] = {kPoseType, layout, uint32_t(header), slots, 0, 0, value_size, 0, 0};
    for (uint32_t i = 0; i < 9; ++i) vela::Store32(base, pose + 4 * i, words[i]);
    vela::Store32(base, pose + kPoseTime, vela::Load32(base, GA(kPoseZero)));
  }
  ctx.r3.u64 = pose;
}

PPC_FUNC(Mesh_Release) {
  Caller call(ctx, base, addr::Mesh_Release);
  const uint32_t mesh = ctx.r3.u32;
  call(addr::Mesh_ReleaseBuffers, {mesh});
  resources::FreeBlock(base, call, mesh);
}

}  // namespace guest
