// The layout of the user interface's draw context and of a render-pass entry.
#pragma once

#include <cstdint>

namespace guest::ui_draw {

// The guest word that holds the draw context, and the screen-sized texture made with it.
inline constexpr uint32_t kDrawContextPtr = 0x8481899Cu;
inline constexpr uint32_t kScreenTexturePtr = 0x84818998u;

// DrawContext: three stacks of 16 entries; the top entry of a stack of depth d is entry d - 1.
inline constexpr uint32_t kDrawContextSize = 2768;
inline constexpr uint32_t kRefCount = 0, kRenderState = 4, kTextRenderer = 8, kRenderPass = 12, kTexture = 16;
inline constexpr uint32_t kTransformDepth = 96, kTransforms = 112, kTransformSize = 128;
inline constexpr uint32_t kColourDepth = 2160, kColours = 2176, kColourSize = 32;
inline constexpr uint32_t kBlendDepth = 2688, kBlendModes = 2692;
inline constexpr int32_t kStackEntries = 16;
inline constexpr uint32_t kEmptyBlendMode = 3;

// The reference count of a resource.
inline constexpr uint32_t kResourceRefCount = 88;

// The render-pass table: the first entry, the entries in use and the room for them.
inline constexpr uint32_t kPassTablePtr = 0x8481A22Cu;
inline constexpr uint32_t kPassCount = 0x8481A224u;
inline constexpr uint32_t kPassCapacity = 0x8481A228u;
inline constexpr uint32_t kPassTextures[3] = {0x8481A230u, 0x8481A234u, 0x8481A238u};

// RenderPass (248 bytes).
inline constexpr uint32_t kPassSize = 248;
inline constexpr uint32_t kPassId = 0, kPassFlags = 4, kPassGivenResource = 8, kPassParams = 12;
inline constexpr uint32_t kPassStencilRef = 160, kPassFloat = 164, kPassOverlayArg = 168;
inline constexpr uint32_t kPassStages = 172, kStageSize = 36, kPassOwnResource = 244;
inline constexpr uint32_t kPassStencil = 0x2, kPassOverlay = 0x8, kPassNoQuad = 0x10;
// A stage: two address-mode words, then floats 1..7 (offset U and V, floats 3 to 5, scale U and V).
inline constexpr uint32_t kStageModeU = 0, kStageModeV = 4, kStageOffsetU = 8, kStageOffsetV = 12;
inline constexpr uint32_t kStageFloat3 = 16, kStageFloat4 = 20, kStageFloat5 = 24;
inline constexpr uint32_t kStageScaleU = 28, kStageScaleV = 32;

// The render resource a pass owns (356 bytes, 16-byte aligned), and the words set in it when made.
inline constexpr uint32_t kRenderResourceSize = 356;
inline constexpr uint32_t kResourceInput = 76, kResourceInputKind = 72, kResourceClass = 84, kResourceOwned = 348;

// Float constants of the game's data: one and zero.
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000AA0u;

}  // namespace guest::ui_draw
