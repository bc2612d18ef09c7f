// The material library and its records: the text value parsers and shade blocks of the material files, the
// material definitions (MaterialDef) with their element handlers, the material sets (MaterialSet) and the
// library (MaterialLibrary) with its two-pass loading and reload.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::materials {

// Constants and texts of the game executable.
inline constexpr uint32_t kEmptyString = 0x8200354Bu;
inline constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
inline constexpr uint32_t kFloatFormat = 0x8201F1E0u, kIntFormat = 0x82003504u, kVec4Format = 0x82024774u;
inline constexpr uint32_t kScalarsLowerBound = 0x8202478Cu;
// The four sub-elements of a shade block element: first, second and third vector (or value), then the level.
inline constexpr uint32_t kShadeFirst = 0x8202355Cu, kShadeSecond = 0x82024788u, kShadeThird = 0x82023564u;
inline constexpr uint32_t kShadeLevel = 0x82024780u;

// ShadeBlock (64 bytes) and ShadeScalars (16 bytes).
inline constexpr uint32_t kBlockLevel = 0x00, kBlockFirst = 0x10, kBlockSecond = 0x20, kBlockThird = 0x30;
inline constexpr uint32_t kShadeBlockSize = 64;
inline constexpr uint32_t kScalarsLevel = 0x00, kScalarsFirst = 0x04, kScalarsSecond = 0x08, kScalarsThird = 0x0C;

// XmlNode fields.
inline constexpr uint32_t kNodeFirstChild = 0x18;

// MaterialList (12 bytes): count, record array, sorted flag.
inline constexpr uint32_t kListCount = 0x00, kListArray = 0x04, kListSorted = 0x08, kListSize = 12;

// MaterialDef (496 bytes).
inline constexpr uint32_t kMaterialDefSize = 496;
inline constexpr uint32_t kDefName = 0x000, kDefTextureName = 0x004;
inline constexpr uint32_t kDefLower = 0x050, kDefUpper = 0x060, kDefDirection = 0x070, kDefBounded = 0x0B0;
inline constexpr uint32_t kDefShade1 = 0x0C0, kDefShade2 = 0x100, kDefScalars1 = 0x140, kDefScalars2 = 0x150;
inline constexpr uint32_t kDefKindValue = 0x168, kDefRangeLow = 0x16C, kDefRangeHigh = 0x170;
inline constexpr uint32_t kDefUniformScale = 0x174, kDefBoundedValue = 0x178, kDefReciprocal = 0x17C;
inline constexpr uint32_t kDefMode1 = 0x1A0, kDefKind = 0x1A4, kDefMode2 = 0x1A8, kDefMode3 = 0x1AC;
inline constexpr uint32_t kDefFlags = 0x1B0, kDefIntParameter = 0x1B4;
inline constexpr uint32_t kDefTexture = 0x1C4, kDefResourceStream = 0x1C8;
// Flag bits of +0x1B0.
inline constexpr uint32_t kFlagChoice = 0x01, kFlagBounds = 0x08, kFlagThreeWay = 0x30, kFlagThreeWayLow = 0x10;
inline constexpr uint32_t kFlagPerComponent = 0x40, kFlagBoundedGiven = 0x80;

// Constants and texts of the definition loader.
inline constexpr uint32_t kNameAttribute = 0x820233D8u;
inline constexpr uint32_t kTrueWord = 0x820247C8u, kBothWord = 0x820247C4u, kStreamSuffix = 0x820247C0u;
inline constexpr uint32_t kKindWords = 0x83A4EE80u, kMode2Words = 0x83A4EE90u, kMode1Words = 0x83A4EEA0u;
inline constexpr uint32_t kMode3Words = 0x83A4EEACu, kChoiceWords = 0x83A4EEE0u;
inline constexpr uint32_t kDirectionLow = 0x8201EB70u, kDirectionHigh = 0x82004BCCu;
inline constexpr uint32_t kVecD = 0x8200DAF0u, kVecMask = 0x8200DBB0u, kVecDirectionDefault = 0x8200DB60u;
// The texture name buffer, its terminating zero included.
inline constexpr uint32_t kTextureNameBuffer = 168;
// The property accessors' set routines, one per binding type byte.
inline constexpr uint32_t kBindingSetTable = 0x8201E29Cu;
inline constexpr uint32_t kResourceBindings = 0x10, kBindingCount = 0x7C, kBindingSlots = 0x80, kBindingSlotSize = 8;
inline constexpr uint32_t kBindingTarget = 0x08, kBindingType = 0x0C;

// MaterialSet (1,040 bytes) and its eight 128-byte MaterialSetEntry records.
inline constexpr uint32_t kMaterialSetSize = 1040;
inline constexpr uint32_t kSetName = 0x000, kSetEntryCount = 0x004, kSetWord = 0x008, kSetEntries = 0x010;
inline constexpr uint32_t kSetEntrySize = 128, kSetMaxEntries = 8;
inline constexpr uint32_t kEntryDef = 0x00, kEntryTint = 0x10, kEntryWord = 0x20, kEntryShade = 0x30;
inline constexpr uint32_t kEntryFloat = 0x70;
inline constexpr uint32_t kSetEntryTag = 0x820247B8u, kEntryTintTag = 0x820232B8u, kEntryWordTag = 0x82024798u;
inline constexpr uint32_t kEntryShadeTag = 0x820247A4u, kEntryFloatTag = 0x820247B0u, kSetWordTag = 0x82024790u;
inline constexpr uint32_t kNeutralTint = 0x8200DB00u;

// MaterialLibrary (24 bytes): the definitions list, then the sets list.
inline constexpr uint32_t kGameMaterialLibrary = 0x847FAF6Cu;
inline constexpr uint32_t kLibraryDefs = 0x00, kLibrarySets = 0x0C;
inline constexpr uint32_t kMaterialDefLoadList = 0x848182BCu, kMaterialSetLoadList = 0x848182C0u;
inline constexpr uint32_t kMaterialSetLoadCount = 0x848182C4u, kMaterialDefLoadCount = 0x848182C8u;
inline constexpr uint32_t kDefsContainer = 0x82024840u, kDefElement = 0x820247B8u;
inline constexpr uint32_t kSetsContainer = 0x8202480Cu, kSetElement = 0x82024814u;

// The text of an element: the value of its first child node, or the empty text. An element that the file
// lacks, or one without a first child, gives the empty text.
uint32_t ElementText(const uint8_t* base, uint32_t element);

// The helpers whose addresses are not known yet.
int32_t Text_ParseFloat(uint8_t* base, uint32_t text, uint32_t destination);
void Text_ParseInt(vela::PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t destination);
uint32_t Vec4_Equal(const uint8_t* base, uint32_t a, uint32_t b);
uint32_t ShadeBlock_Parse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t block);
uint32_t ShadeScalars_Parse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t block);

uint32_t MaterialDefList_Find(const uint8_t* base, uint32_t list, uint32_t hash);
void ResourceStream_PrimeBindings(Caller& call, uint8_t* base, uint32_t resource);

void MaterialSet_Load(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t element,
                      uint32_t library);

void MaterialLibrary_Reload(Caller& call, uint8_t* base, uint32_t library, uint32_t defs_a, uint32_t defs_b,
                            uint32_t sets_a, uint32_t sets_b, uint32_t sort);
void MaterialDef_CountElement(uint8_t* base, uint32_t element);
void MaterialDef_AddFromElement(Caller& call, uint8_t* base, uint32_t element);
void MaterialSet_CountElement(uint8_t* base, uint32_t element);
void MaterialSet_AddFromElement(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element,
                                uint32_t library);

}  // namespace guest::materials
