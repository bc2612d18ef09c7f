// The script registries' records and globals: the script heap holder and the tags its allocations carry.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace guest::script_registry {

// The script heap holder: the engine heap record, then the live byte and the heap's size.
inline constexpr uint32_t kScriptHeap = 0x84817EA0u;
inline constexpr uint32_t kScriptHeapLive = 916, kScriptHeapSize = 924;
// The pointer to the holder (0 while the script system is down) and the size the heap is made with.
inline constexpr uint32_t kScriptHeapPtr = 0x84817E88u, kScriptHeapSizeWord = 0x84817E98u;

// The secondary string table, whose word at +128 is added to every code block's content hash.
inline constexpr uint32_t kSecondaryStringTable = 0x84817E68u, kStringTableHashSalt = 128;

// A code block's first word holds its total length in words from this bit on.
inline constexpr uint32_t kBlockLengthShift = 20;
// A first word below this has a length field of 0 or 1: nothing to hash.
inline constexpr uint32_t kHashableHeader = 0x00200000u;

// Allocation tags of a block copy and of a string copy.
inline constexpr uint32_t kCloneSourceTag = 0x820285E0u, kCloneTag = 0x82028608u, kCloneLine = 81;
inline constexpr uint32_t kStringTag = 0x82028618u, kStringLine = 31;

}  // namespace guest::script_registry

namespace guest::script_registry {

// Handler references: the kind bits, the entry kind, the index bits and the "none" value.
inline constexpr uint32_t kRefKindMask = 0x3C000000u, kRefEntry = 0x04000000u, kRefIndexMask = 0x0003FFFFu;
inline constexpr uint32_t kRefNone = 0x0003FFFFu;
// A code block's first words agree in their length fields when their exclusive or is below this.
inline constexpr uint32_t kSameLength = 0x00100000u;

// A growable array: allocator word, first, last, end of storage.
inline constexpr uint32_t kVecFirst = 4, kVecLast = 8, kVecEnd = 12, kVecBytes = 16;
// An ordered map: allocator word, head node, count; its 24-byte nodes.
inline constexpr uint32_t kMapHead = 4, kMapCount = 8;
inline constexpr uint32_t kNodeLeft = 0, kNodeParent = 4, kNodeRight = 8, kNodeKey = 12, kNodeValue = 16,
                          kNodeNil = 21;
// A checked position: the container, then the element or node.
inline constexpr uint32_t kPosContainer = 0, kPosItem = 4, kPosBytes = 8;

// A fixed array: data, element count, allocation mode (1 the engine heap, 2 the engine heap with tags).
inline constexpr uint32_t kFixedData = 0, kFixedCount = 4, kFixedMode = 8;
inline constexpr uint32_t kFixedModeHeap = 1, kFixedModeTagged = 2;
inline constexpr uint32_t kFixedFileTag = 0x820230C4u, kFixedLine = 22, kFixedTag = 0x820084F4u;
inline constexpr uint32_t kFixedType16 = 0x82028630u, kFixedTypeBytes = 0x8202868Cu, kFixedTypeWords = 0x820286A4u;

// The named-entry table: entries, content map, alias map, per-slot arrays, global and auxiliary arrays,
// the per-slot frozen flags, counts and sizes, and the global-frozen and initialised bytes.
inline constexpr uint32_t kNamedEntryTable = 0x84818240u;
inline constexpr uint32_t kTableEntries = 0, kTableContentMap = 16, kTableAliasMap = 28, kTableSlotArrays = 40,
                          kTableGlobalArray = 52, kTableAuxArray = 68, kTableSlotFrozen = 84,
                          kTableSlotCounts = 96, kTableSlotSizes = 108, kTableGlobalFrozen = 120,
                          kTableReady = 121;
// A named entry: name hash, content hash, code block, own index, instance pairs.
inline constexpr uint32_t kEntryName = 0, kEntryContent = 4, kEntryBlock = 8, kEntryIndex = 12, kEntryPairs = 16;
inline constexpr uint32_t kEntryBytes = 32;

// The buffer a formatted value is written into before it is looked up.
inline constexpr uint32_t kFormatBufferBytes = 256;

}  // namespace guest::script_registry

namespace guest::script_registry {

// The debug message of a registration whose alias already names another entry.
inline constexpr uint32_t kAliasKeptFormat = 0x82028740u, kAliasKeptLevel = 4;
// An ordered map's key/value pair, and the result of an insertion (position, inserted flag).
inline constexpr uint32_t kPairKey = 0, kPairValue = 4, kPairBytes = 8, kInsertResultBytes = 12;

}  // namespace guest::script_registry

namespace guest::script_registry {

// The script slots: the count is the s32 at +596 of the record the word 0x83A4EB00 points to; 255 is the
// global slot and 254 the auxiliary slot.
inline constexpr uint32_t kSlotLayoutPtr = 0x83A4EB00u, kLayoutSlotCount = 596;
inline constexpr int32_t kGlobalSlot = 255, kAuxSlot = 254;
// Instance references carry their slot from this bit on.
inline constexpr uint32_t kRefSlotShift = 18, kRefSlotMask = 0xFFu;
// An instance pair: owner key, instance reference.
inline constexpr uint32_t kInstanceKey = 0, kInstanceRef = 4, kInstanceBytes = 8;
// A frozen table: count, then the words.
inline constexpr uint32_t kWordTableCount = 0, kWordTableData = 4, kWordTableBytes = 8;
// Source line tags of the frozen tables' allocations.
inline constexpr uint32_t kFreezeSlotLine = 386, kFreezeSlotDataLine = 389, kFreezeGlobalLine = 465,
                          kFreezeGlobalDataLine = 468;

}  // namespace guest::script_registry

namespace guest::script_registry {

// The number of entries of each slot's link table, at +600 of the slot layout record.
inline constexpr uint32_t kLayoutLinkCount = 600;
// The per-slot records: [[0x83C1A8B8] + 7976] + slot × [0x84817E7C]; their object tables and counts.
inline constexpr uint32_t kGameRecordPtr = 0x83C1A8B8u, kGameSlotRecords = 7976, kSlotRecordStride = 0x84817E7Cu;
inline constexpr uint32_t kSlotFirstCount = 236, kSlotSecondCount = 240, kSlotFirstTable = 384,
                          kSlotSecondTable = 396;
// A script object's pool record (0: not live).
inline constexpr uint32_t kObjectPool = 16;
// The empty object reference every found reference starts from.
inline constexpr uint32_t kEmptyObjectRef = 0x8484B6CCu;
// The search list: the asking slot, slot 0, the terminator, and room for the links.
inline constexpr uint32_t kSearchFixedWords = 3;
inline constexpr int32_t kSearchEnd = -1;
// The search record: the hash sought, the object found.
inline constexpr uint32_t kSearchHash = 0, kSearchFound = 4, kSearchBytes = 8;

}  // namespace guest::script_registry

namespace guest::script_registry {

// Variable-set declarations: element and attribute names, and the kind texts in the order they are tried.
inline constexpr uint32_t kDeclGroupElement = 0x820287A4u, kDeclSetElement = 0x8202879Cu,
                          kDeclVarElement = 0x820285B8u, kDeclNameAttr = 0x820233D8u, kDeclKindAttr = 0x82025B68u,
                          kDeclDefaultAttr = 0x8200151Cu;
inline constexpr uint32_t kKindTexts[] = {0x82028798u, 0x82028794u, 0x8202878Cu};
enum VarKind : uint32_t { kKindNone = 0, kKindFlag = 1, kKindInt = 2, kKindFloat = 3 };

}  // namespace guest::script_registry

namespace guest::script_registry {

// The named-entry table's entry count (0 without storage), and entry `index`.
inline uint32_t EntryCount(const uint8_t* base, uint32_t table) {
  const uint32_t first = vela::Load32(base, table + kTableEntries + kVecFirst);
  return first == 0 ? 0 : (vela::Load32(base, table + kTableEntries + kVecLast) - first) / kEntryBytes;
}
inline uint32_t EntryAt(const uint8_t* base, uint32_t table, uint32_t index) {
  return vela::Load32(base, table + kTableEntries + kVecFirst) + index * kEntryBytes;
}

}  // namespace guest::script_registry

namespace guest::script_registry {

// Declaration files: their ending, the include element's name, the empty text; the XML document on the
// loader's frame with its class, its error text and the node fields an include's text is read from.
inline constexpr uint32_t kDeclSuffix = 0x820234C4u, kDeclInclude = 0x820234BCu;
inline constexpr uint32_t kDocumentBytes = 84, kDocumentClass = 0x8201F2B4u, kDocumentText = 60;
// A declaration file's name comes from the game's files: one too long for the path buffer is refused, and
// includes are followed no deeper than this (a file that includes itself would never end), and no more files
// than this are loaded by one outermost load (a file that includes itself twice would double at every level).
inline constexpr uint32_t kDeclPathBytes = 512, kDeclLongestName = 255;
inline constexpr int kDeclDeepestInclude = 32, kDeclMostFiles = 256;

}  // namespace guest::script_registry

namespace guest::script_registry {

// The variable-set registry: the current definition index, the definitions, the stack of definition indexes.
inline constexpr uint32_t kVarSetRegistryPtr = 0x84817E90u;
inline constexpr uint32_t kRegCurrent = 0, kRegDefs = 4, kRegStack = 20, kRegistryBytes = 36;
inline constexpr int32_t kNoDefinition = -1;
// The name of definition 0.
inline constexpr uint32_t kFirstDefName = 0x820232C0u;
// A definition: its name, its signature and its flag, integer and float tables.
inline constexpr uint32_t kDefName = 0, kDefNameBytes = 256, kDefSignature = 256, kDefFlags = 260, kDefInts = 300,
                          kDefFloats = 340, kDefBytes = 380;
inline constexpr uint32_t kDefTables[] = {kDefFlags, kDefInts, kDefFloats};
// A table: checksum, kind, base slot, the map from name hash to declaration index, the declarations.
inline constexpr uint32_t kTableChecksum = 0, kTableKind = 4, kTableBase = 8, kTableMap = 12, kTableDecls = 24,
                          kVarTableBytes = 40;
// A declaration: name (63 characters kept), name hash, index, kind, default value.
inline constexpr uint32_t kDeclName = 0, kDeclNameBytes = 64, kDeclHash = 64, kDeclIndex = 68, kDeclKind = 72,
                          kDeclDefault = 76, kDeclBytes = 80;
inline constexpr uint32_t kVarNameLongest = 63;
// The flags of a flag table share one slot per 32.
inline constexpr uint32_t kFlagsPerSlot = 32;
// The signature takes the float checksum's top byte, the integer checksum's second byte and the flag
// checksum's low half.
inline constexpr uint32_t kSigFloatMask = 0xFF000000u, kSigIntMask = 0x00FF0000u, kSigFlagMask = 0x0000FFFFu;
// The trap type of a failed check of a guest standard container.
inline constexpr uint16_t kContainerTrap = 22;

// A growable array's element count for an element size (0 without storage).
inline uint32_t VecCount(const uint8_t* base, uint32_t vec, uint32_t size) {
  const uint32_t first = vela::Load32(base, vec + kVecFirst);
  return first == 0 ? 0 : (vela::Load32(base, vec + kVecLast) - first) / size;
}

}  // namespace guest::script_registry
