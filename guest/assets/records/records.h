// Fields of the material, pose and model records as the record routines see them (the tree's fields of the
// same records are the resource tree's).
#pragma once

#include <cstdint>

namespace guest::records {

// Material ('S').
inline constexpr uint32_t kMaterialShader = 8, kMaterialShaderType = 12;
inline constexpr uint32_t kStageTextures = 28, kStageMatrices = 60, kStagePoses = 92, kMaterialPose = 124;
inline constexpr uint32_t kMaterialName = 128;
inline constexpr uint32_t kStages = 8, kStageMatrixSize = 64, kStageMatrixTag = 20;

// The material type table: one row of routine addresses per operation, one entry per shader type.
inline constexpr uint32_t kSetParameterRow = 0x8201E29Cu, kDestroyRow = 0x8201E288u;
inline constexpr uint32_t kShaderTypes = 5;

// Pose ('P').
inline constexpr uint32_t kPoseType = 80, kPoseTag = 2;
inline constexpr uint32_t kPoseLayout = 4, kPoseValues = 8, kPoseSlots = 12, kPoseTracks = 16;
inline constexpr uint32_t kPoseAnimation = 20, kPoseValueSize = 24, kPoseWrapped = 28, kPoseStopped = 32;
inline constexpr uint32_t kPoseTime = 36, kPoseCursors = 40;
inline constexpr uint32_t kPoseZero = 0x82000AA0u;  // the float a new pose's time starts at
// A material's own pose plays parameter tracks: layout 1, 32 slots.
inline constexpr uint32_t kParameterLayout = 1, kParameterSlots = 32;

// Animation ('A'): its count.
inline constexpr uint32_t kAnimationCount = 16;

// Model ('M').
inline constexpr uint32_t kModelCount = 16, kModelSource = 20, kModelName = 104;
inline constexpr uint32_t kModelMeshA = 112, kModelMeshB = 116, kModelBlock = 120, kModelParts = 124;
inline constexpr uint32_t kModelPartList = 128, kPartSize = 8, kPartMaterial = 0, kPartMesh = 4;

}  // namespace guest::records
