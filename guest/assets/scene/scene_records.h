// The records of the scene side of the assets as its routines see them: meshes (a 64-byte header and the
// copied chunk data), scene nodes ('G'), skeleton instances ('R'), and the pose and animation fields the key
// cursors read.
#pragma once

#include <cstdint>

namespace guest::scene {

// Mesh block.
namespace mesh {
inline constexpr uint32_t kHeaderSize = 64;
inline constexpr uint32_t kBlockSize = 0, kVertexCount = 4, kWord8 = 8, kFlags = 12, kVertexFormat = 16;
inline constexpr uint32_t kStride = 32, kSizeA = 36, kSizeB = 40, kLabel = 44;
inline constexpr uint32_t kVertexBuffer = 48, kIndexBuffer = 52, kIndexCount = 56, kBatches = 64;
inline constexpr uint32_t kKeepInMemory = 4;  // flag bit: both data parts stay in memory, no buffers
inline constexpr uint32_t kAlignment = 16, kTag = 15;
}  // namespace mesh

// The resource stream reader {base, cursor, size} whose cursor word the loaders are handed.
inline constexpr uint32_t kReaderBaseFromCursor = 4, kReaderSizeFromCursor = 4;

// SceneNode (192 bytes).
namespace node {
inline constexpr uint32_t kSize = 192, kAlignment = 16, kTag = 12;
inline constexpr uint32_t kKind = 0, kTransform = 4, kScalar8 = 8, kFlags = 12, kModel = 16;
inline constexpr uint32_t kVector32 = 32, kVector48 = 48, kCallback = 64, kCallbackArgument = 68;
inline constexpr uint32_t kPaletteEven = 72, kPaletteOdd = 76, kDrawParams = 80, kSkeleton = 160;
inline constexpr uint32_t kPaletteFrame = 164, kListNode = 168, kWord180 = 180, kScalar184 = 184;
inline constexpr uint32_t kKindCode = 71;  // 'G'
}  // namespace node

// SkeletonInstance (36 bytes) and its block of 136 bytes a bone.
namespace skeleton {
inline constexpr uint32_t kSize = 36, kAlignment = 16, kTag = 17, kBlockTag = 18;
inline constexpr uint32_t kBind = 0, kCurrent = 4, kBones = 8, kEntries = 12, kTransform = 16, kPose = 20;
inline constexpr uint32_t kBlock = 24, kWord28 = 28, kKind = 32;
inline constexpr uint32_t kKindCode = 82;  // 'R'
inline constexpr uint32_t kMatrixSize = 64, kEntrySize = 8, kBytesPerBone = 136;
}  // namespace skeleton

// Model fields read here.
inline constexpr uint32_t kModelCount = 16, kModelScale = 96;

// Game constants.
inline constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000AA0u, kNodeScalar184 = 0x82005328u;
inline constexpr uint32_t kZeroVector = 0x8200DAF0u;
inline constexpr uint32_t kIdentityRow0 = 0x8200DB40u, kIdentityRow1 = 0x8200DB50u, kIdentityRow2 = 0x8200DB60u;
inline constexpr uint32_t kFrameNumber = 0x83E3D904u;

// Palette entries: three rows of four floats a bone.
inline constexpr uint32_t kPaletteEntrySize = 48;

}  // namespace guest::scene
