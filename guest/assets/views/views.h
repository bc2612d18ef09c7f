// The render view stack and the records drawn through a view: the view record and its frustum, bone
// hierarchies, transform nodes and model instances, the drawing passes' render states and the render defaults,
// and the engine's bitmap fonts with their quad cache.
//
// The routines whose addresses are known stand in routines.def; the others are this folder's helpers, called
// directly by the routines here (and by the areas that reach them the same way) until their addresses are
// known. A helper makes its calls with the Caller of the routine it runs for.
#pragma once

#include <cstdint>

#include "guest/assets/glyph_quads.h"
#include "guest/core/guest_values.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::views {

// Constants of the game's data.
inline constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kMinusOne = 0x82000A2Cu;
inline constexpr uint32_t kRounding = 0x82000AD8u;  // the centre value of the texture-coordinate transform
inline constexpr uint32_t kAngleScale = 0x8200D0A4u, kUvAngleScale = 0x8200D0D0u;
inline constexpr uint32_t kUnitW = 0x8200DAF0u, kOnes = 0x8200DB00u;
inline constexpr uint32_t kRow0 = 0x8200DB40u, kRow1 = 0x8200DB50u, kRow2 = 0x8200DB60u;
inline constexpr uint32_t kSignMask = 0x8200DBD0u;

// A 32-bit global of the game's data, at its place in the running image.
using guest_values::SetWord;
using guest_values::Word;

// View record (528 bytes).
inline constexpr uint32_t kViewSize = 528, kViewTag = 11;
inline constexpr uint32_t kViewCamera = 0, kViewUpright = 64, kViewRotation = 128, kViewDevice = 192;
inline constexpr uint32_t kViewPlanes = 256, kViewCorners = 352;
inline constexpr uint32_t kViewExtentX = 480, kViewExtentY = 484, kViewKind = 488;
inline constexpr uint32_t kViewNear = 500, kViewFar = 504, kViewScale = 512;
inline constexpr uint32_t kPlaneFar = 256, kPlaneNear = 272, kPlaneSide0 = 288, kPlaneSide1 = 304;
inline constexpr uint32_t kPlaneSide2 = 320, kPlaneSide3 = 336;

// The view stack's globals.
inline constexpr uint32_t kStackDepth = 0x83E5EF98u, kSavedViews = 0x83E5EF9Cu, kApplyCounter = 0x83E5EFACu;
inline constexpr uint32_t kCurrentView = 0x83E5EFB0u, kViewWord = 0x83E5EF94u;
// Four saved-view words; the depth is never tested against them.

// Loads a view's projection and matrices into the device (the push and the pop do it).
void View_Apply(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t view);
// out[i] = K + M.row0 * in[i].x + M.row1 * in[i].y + M.row2 * in[i].z + M.row3 for `count` 16-byte elements.
void Vec3_TransformArray(uint8_t* base, uint32_t matrix, uint32_t out, uint32_t in, int32_t count);
// Advances a five-channel parameter player and writes its texture-coordinate matrix.
void AnimPlayer_BuildUvMatrix(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t out,
                              float step);

// Hierarchy record (36 bytes) and its stream form.
inline constexpr uint32_t kHierarchySize = 36, kHierarchyTag = 17, kHierarchyBlockTag = 18;
inline constexpr uint32_t kHierarchyType = 82;
inline constexpr uint32_t kHierRefs = 0, kHierPoses = 4, kHierCount = 8, kHierBones = 12, kHierNode = 16;
inline constexpr uint32_t kHierPlayer = 20, kHierBlock = 24, kHierWord28 = 28, kHierTypeWord = 32;
inline constexpr uint32_t kBoneStreamBytes = 48 + 8 + 28, kBoneBlockBytes = 136;
// Reads a hierarchy at the cursor whose address is `cursor_word`, from a stream that ends at `end` (an
// address; 0 when the reader has no end to give). A bone count that is negative, that no block can hold or
// whose bones run past the end gives 0, with nothing allocated and the cursor past the count.
uint32_t HierarchyRead(Caller& call, uint8_t* base, uint32_t cursor_word, uint32_t end);
void Hierarchy_Destroy(Caller& call, uint8_t* base, uint32_t hierarchy);
// The hierarchy chunk at a chunk reader's cursor {base, cursor, size}: the chunk's eight header bytes are
// stepped over and the hierarchy read from its payload, which may not run past the chunk or the data.
uint32_t ChunkReaderLoadHierarchy(Caller& call, uint8_t* base, uint32_t reader);

// Transform node (144 bytes): two matrices and the type word.
inline constexpr uint32_t kNodeSize = 144, kNodeTag = 16, kNodeType = 86, kNodeTypeWord = 128;
void TransformNode_Destroy(Caller& call, uint8_t* base, uint32_t node);

// Model instance (192 bytes).
inline constexpr uint32_t kInstNode = 4, kInstScalar = 8, kInstFlags = 12, kInstModel = 16;
inline constexpr uint32_t kInstVecA = 32, kInstVecB = 48, kInstCallback = 64, kInstCallbackArg = 68;
inline constexpr uint32_t kInstPalette0 = 72, kInstPalette1 = 76, kInstTransform = 80;
inline constexpr uint32_t kInstHierarchy = 160, kInstPaletteFrame = 164, kInstListNode = 168;
inline constexpr uint32_t kInstListOwner = 176, kInstWord180 = 180, kInstFloat184 = 184;
inline constexpr uint32_t kPaletteTag = 10, kPaletteAlignment = 64;
inline constexpr uint32_t kModelCount = 16, kModelScale = 96;
void ModelInstance_SetHierarchy(Caller& call, uint8_t* base, uint32_t instance, uint32_t hierarchy);
void ModelInstance_Destroy(Caller& call, uint8_t* base, uint32_t instance);
// The first element of a scene container's element list (+16; each element's node at +4), or 0.
uint32_t Container_FirstElement(const uint8_t* base, uint32_t container);

// Pass render states.
inline constexpr uint32_t kActivePass = 0x83A4E8F8u, kRenderOptions = 0x83E5F3FCu;
void Render_ApplyPassState(Caller& call, vela::PPCContext& ctx, uint8_t* base, int32_t kind);
void Render_ApplyDefaultPassState(Caller& call, vela::PPCContext& ctx, uint8_t* base);

// Render defaults block.
inline constexpr uint32_t kDefaultsSwitch0 = 0x83E5FAA0u, kDefaultsRecord = 0x83E5FAB0u;
inline constexpr uint32_t kDefaultDirection = 0x83E5FB20u;

// Bitmap fonts.
inline constexpr uint32_t kFontPages = 140, kGlyphSize = 16, kKerningSize = 6;
inline constexpr uint32_t kFontList = 0x83E5EF6Cu, kFontListWord = 0x83E5EE6Cu, kFontsRegistered = 0x83E5EF74u;
inline constexpr uint32_t kSizeSetting = 0x83E5EE18u, kFontSize1 = 0x83E5EE10u, kFontSize2 = 0x83E5EE0Cu;
inline constexpr uint32_t kTextLead = 0x83E5EE14u;
inline constexpr uint32_t kGlyphCache = 0x83E5EE44u;
uint32_t Font_Register(Caller& call, uint8_t* base, uint32_t list, uint32_t glyphs, uint32_t pixels, uint32_t palette,
                       uint32_t width, uint32_t height, uint32_t descriptor);
void FontList_Init(uint8_t* base, uint32_t list);
// The font of the list nearest to the two sizes; 0 for an empty list.
uint32_t FontList_FindNearestSize(const uint8_t* base, uint32_t list, int32_t s1, int32_t s2);
// The glyph record of a character, or 0; the search never leaves the font's glyph records.
uint32_t FontFindGlyph(const uint8_t* base, uint32_t font, uint32_t code);
// The code of the character at `text` and its length in bytes.
uint32_t Utf8_DecodeChar(const uint8_t* base, uint32_t text, uint32_t* length);
void Font_MeasureText(Caller& call, uint8_t* base, uint32_t font, uint32_t text, uint32_t width_out,
                      uint32_t height_out);
void Font_DrawText(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t font, uint32_t text,
                   const uint32_t (&unread)[4], uint32_t colours, int32_t colour_count, float x, float y, float f3,
                   float f4);
void Font_ClearPages(uint8_t* base, uint32_t font);
void Font_SwapBytes(uint8_t* base, uint32_t font);

// The glyph quad cache.
inline constexpr uint32_t kCacheBuckets = 0, kCacheBucketArray = 4, kCachePool = 8, kCacheFree = 12;
inline constexpr uint32_t kCacheFont = 16, kBucketSize = 12, kCacheNodeSize = 20;
using glyph_quads::kFrameArenaCursor;
void GlyphCache_SetFont(uint8_t* base, uint32_t cache, uint32_t font);
void GlyphCache_DrawBucket(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t cache, uint32_t placement,
                           uint32_t bucket);
void Text_BeginPass(Caller& call, vela::PPCContext& ctx, uint8_t* base);

}  // namespace guest::views
