// The render-state blocks a shader carries as its payload (its word +8): the 320-byte stage block and the
// 3328-byte combiner block, their layouts, the game's constants their conversions read, the blend code
// conversions, and the routines of this folder that the game's type and virtual tables reach at addresses
// not known yet.
#pragma once

#include <cstdint>

#include "guest/assets/render_blocks/routines.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::render_blocks {

// Constants of the game's data.
inline constexpr uint32_t kOne = 0x82000A30u;           // the float 1 (c1)
inline constexpr uint32_t kZero = 0x82000AA0u;          // the float 0 (c0)
inline constexpr uint32_t kHalf = 0x82000AD8u;          // the rounding term
inline constexpr uint32_t kColourScale = 0x82004BB0u;   // a float channel to a byte
inline constexpr uint32_t kLevelScale = 0x82000CD8u;    // a float to a stage's fixed-point level word
inline constexpr uint32_t kColourUnscale = 0x8200E1FCu; // a byte back to a float channel
inline constexpr uint32_t kBiasScale = 0x82000CE0u;     // a float to a sampler's signed bias byte
inline constexpr uint32_t kBiasUnscale = 0x82001A24u;   // the bias byte back to a float
inline constexpr uint32_t kStreamWriters = 0x83B738F8u; // {16-bit, 32-bit, float} appenders

// The owning shader's fields the blocks write or read.
inline constexpr uint32_t kShaderPassClass = 13, kShaderPassSet = 14, kShaderTextures = 28;

// The pass class a block reports to its owner: 2 and 3 are classes of their own, every other value is 1.
inline uint8_t OwnerPassClass(uint32_t stored) { return stored == 2 || stored == 3 ? uint8_t(stored) : 1; }
// Writes the pass class into the owner shader and marks it set. A block without owner (a preset) has no
// shader to write into.
void SyncOwner(uint8_t* base, uint32_t owner, uint32_t stored_class);

// The stage block.
namespace stage {
inline constexpr uint32_t kSize = 320;
inline constexpr uint32_t kV0 = 0, kV1 = 16, kV2 = 32, kV3 = 48, kV4 = 64;
inline constexpr uint32_t kOwner = 80, kProgram = 84;
inline constexpr uint32_t kRecords = 88, kRecordSize = 24, kRecordCount = 8;
inline constexpr uint32_t kReference = 280;
inline constexpr uint32_t kBlendColour = 296, kWriteSwitches = 300, kPassClass = 310;
// Identifiers the block answers.
inline constexpr int32_t kFirstId = 933, kLastId = 1166, kFirstStageId = 953, kFirstBlockId = 1145;
// A stage record's fields.
inline constexpr uint32_t kWrapU = 10, kWrapV = 11, kFilter1 = 16, kFilter2 = 17, kFilter3 = 18;
}  // namespace stage

// The combiner block.
namespace combiner {
inline constexpr uint32_t kSize = 3328;
inline constexpr uint32_t kOwner = 0, kChannelCount = 4, kGeneratorCount = 8, kStageCount = 12;
inline constexpr uint32_t kIndirectCount = 16;
inline constexpr uint32_t kUnits = 20, kUnitSize = 56, kUnitCount = 2;
inline constexpr uint32_t kSamplers = 132, kSamplerSize = 36, kSamplerCount = 8;
inline constexpr uint32_t kGenerators = 420, kGeneratorSize = 52, kGeneratorCount8 = 8;
inline constexpr uint32_t kVectors = 836, kVectorSize = 20, kVectorCount = 7;
inline constexpr uint32_t kSelectors = 976, kSelectorCount = 16;
inline constexpr uint32_t kStages = 1040, kStageSize = 104, kStageCount16 = 16;
inline constexpr uint32_t kIndirects = 2704, kIndirectSize = 16, kIndirectCount4 = 4;
inline constexpr uint32_t kStageIndirects = 2768, kStageIndirectSize = 32;
inline constexpr uint32_t kFloatSetting = 3280, kBitWord = 3284, kPassClass = 3288;
inline constexpr uint32_t kModeFlagA = 3292, kModeFlagB = 3293, kModeWord = 3296;
inline constexpr int32_t kFirstId = 59, kLastId = 932;
// A channel unit's two colour pairs {flag, colour} and two control records.
inline constexpr uint32_t kPairFlag0 = 0, kPairColour0 = 4, kPairFlag1 = 8, kPairColour1 = 12;
inline constexpr uint32_t kControl0 = 16, kControl1 = 36;
}  // namespace combiner

// Blend codes: the OpenGL numbers the stage block stores, from and to the indices of its parameters. The
// paired factor order (variants 1 and 3) puts the destination-colour pair right after the source-colour pair;
// the natural order (variant 2) keeps OpenGL's.
uint32_t BlendEquation_FromIndex(uint32_t index);
uint32_t BlendEquation_ToIndex(uint32_t code);
uint32_t BlendFactor_FromIndexPaired(uint32_t index);
uint32_t BlendFactor_ToIndexPaired(uint32_t code);
uint32_t BlendFactor_ToIndexNatural(uint32_t code);
// The natural order's code of an index (0 from 15 on), the mapping of the variant-2 setter's converter.
uint32_t BlendFactor_FromIndexNatural(uint32_t index);

// Routines the game's tables reach, for the places those tables name: the stage block's owner update, the
// combiner block's parameter get and set, owner update and size, and the program objects' reset of the
// current resource and the first four texture stages.
PPC_FUNC(StageBlock_SyncOwner);
PPC_FUNC(CombinerBlock_GetParam);
PPC_FUNC(CombinerBlock_SetParam);
PPC_FUNC(CombinerBlock_SyncOwner);
PPC_FUNC(CombinerBlock_Size);
PPC_FUNC(RenderTargets_Reset);

}  // namespace guest::render_blocks
