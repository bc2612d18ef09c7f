// The string tables, the text markup, the text utilities, the sorted key-value map and the name list.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/ui_scripts/files/text_files.h"
#include "runtime/vela/ppc/context.h"

namespace guest::text_layer {

// String tables.
inline constexpr uint32_t kStringTablePrimary = 0x84817E6Cu;
inline constexpr uint32_t kStringTableSecondary = 0x84817E68u;
inline constexpr uint32_t kCurrentLanguage = 0x8481A29Cu;
inline constexpr uint32_t kStringTableEmptyText = 0x84817E64u;
inline constexpr uint32_t kEmptyString = 0x8200354Bu;
inline constexpr uint32_t kMissingTextPtr = 0x83A4EDE8u;
inline constexpr uint32_t kUIRoot = 0x847FAF4Cu;
// StringTable fields.
inline constexpr uint32_t kTableTexts = 0, kTableSegments = 40, kTableKeys = 80, kTableCount = 84;
inline constexpr uint32_t kTableBuffers = 88, kTableHashSum = 128, kStringTableSize = 132;
inline constexpr uint32_t kLanguages = 10;
inline constexpr uint32_t kSecondaryIndex = 0x80000000u, kNotFound = 0xFFFFFFFFu;
// The TextAllocator and its hooks are the whole-file loaders' (text_files.h).
using text_files::kTextAlloc;
using text_files::kTextAllocatorPtr;
using text_files::kTextAllocTagged;
using text_files::kTextFree;
// The game's formats and name parts of the table files.
inline constexpr uint32_t kKeyPathFormat0 = 0x82023300u, kKeyPathFormat1 = 0x82023310u, kKeyPathFormat2 = 0x82023324u;
inline constexpr uint32_t kTableBaseName = 0x8202333Cu;
inline constexpr uint32_t kTextPathFormat0 = 0x82023348u, kTextPathFormat1 = 0x82023358u;
inline constexpr uint32_t kTextPathFormat2 = 0x8202336Cu;
inline constexpr uint32_t kHeaderFormat = 0x820232F8u;
inline constexpr uint32_t kTextTag = 0x820232E4u;
// Language name hashes.
inline constexpr uint32_t kLanguageHashes[] = {0x629FCAA4u, 0xF8577E22u, 0x0C64735Eu, 0xBB244D9Cu};
// The UI root's three element trees whose texts a language change invalidates.
inline constexpr uint32_t kRootTrees[] = {140, 144, 148};

// Text markup.
inline constexpr uint32_t kMarkupTagCount = 0x83A4EDECu, kMarkupTags = 0x83A4EDF0u, kMarkupTagSize = 16;
inline constexpr uint32_t kTagName = 0, kTagId = 4, kTagHandler = 8, kTagSkip = 12;
inline constexpr uint32_t kSegmentId = 0, kSegmentOffset = 4, kSegmentValue = 8, kSegmentSize = 12;
inline constexpr uint32_t kTextWordTable = 0x83A4F074u;
inline constexpr uint32_t kFixedSearched = 0x82023344u, kFixedReplacement = 0x8201F1DCu;
inline constexpr uint32_t kWordS7 = 0x8200151Cu, kWordS8 = 0x820232CCu;
inline constexpr uint32_t kTokenDelimiters = 0x820232D8u, kHashCode3Special = 0x820232DCu;
inline constexpr uint32_t kValueFormat = 0x820232C8u, kFloatFormat = 0x8201F1E0u, kFloatDefault = 0x82000AA0u;
inline constexpr uint32_t kCurrentSlot = 0x83A4EB08u;
inline constexpr uint32_t kNamedLookupLimit = 63;

// Name list.
inline constexpr uint32_t kNameListAllocator = 0x83A4EDBCu, kNameListTag = 0x820245BCu;
inline constexpr uint32_t kListEntries = 0, kListCount = 4, kListIndex = 8, kNameListSize = 12;
inline constexpr uint32_t kNameEntrySize = 76, kNameEntryName = 4, kNameEntryHash = 0x48, kNameLimit = 63;
// SortedMap.
inline constexpr uint32_t kMapPairs = 0, kMapCount = 4, kMapCapacity = 8, kPairSize = 8;

// The helpers whose addresses are not known yet.
uint32_t StringTable_FindKey(const uint8_t* base, uint32_t table, uint32_t key);
uint32_t StringTable_GetTextIn(const uint8_t* base, uint32_t index, uint32_t language);
uint32_t StringTable_SetEmptyText(uint8_t* base, uint32_t text);
void Language_SetByName(Caller& call, uint32_t hash);
void UIRoot_InvalidateTexts(Caller& call, uint8_t* base, uint32_t root);

uint32_t TextMarkup_AllocSegments(Caller& call, uint8_t* base, uint32_t text);
void TextMarkup_Compile(Caller& call, uint8_t* base, uint32_t text, uint32_t segments);
uint32_t Text_ReplaceFirst(Caller& call, uint8_t* base, uint32_t text, uint32_t searched, uint32_t replacement);
void Text_ApplyFixedReplace(Caller& call, uint32_t text);
void Text_ReplaceAllOnePass(uint8_t* base, uint32_t text, uint32_t searched, uint32_t replacement);
uint32_t TextWordTable_Get(const uint8_t* base, uint32_t index);
// The markup tag handlers the game's tag table names: (segment, argument text, output position) -> bytes
// written at the output position.
PPC_FUNC(MarkupTag_HashCode2);
PPC_FUNC(MarkupTag_HashCode3);
PPC_FUNC(MarkupTag_Code4);
PPC_FUNC(MarkupTag_Code5);
PPC_FUNC(MarkupTag_Plain);
PPC_FUNC(MarkupTag_Value);
PPC_FUNC(MarkupTag_NamedLookup);
PPC_FUNC(MarkupTag_Float);

void SortedMap_Init(Caller& call, uint8_t* base, uint32_t map, uint32_t capacity, uint32_t allocator, uint32_t tag);
int32_t SortedMap_IndexOf(const uint8_t* base, uint32_t map, uint32_t key);
uint32_t SortedMap_Get(const uint8_t* base, uint32_t map, uint32_t key, uint32_t fallback);
uint32_t SortedMap_Insert(uint8_t* base, uint32_t map, uint32_t key, uint32_t value);
// The comparator of the map's sort: the first words of two records as unsigned numbers.
PPC_FUNC(SortKey_Compare);

uint32_t NameList_Create(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t path);
void NameList_Construct(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t path);

}  // namespace guest::text_layer
