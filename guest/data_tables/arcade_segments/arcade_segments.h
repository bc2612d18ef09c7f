// The arcade program's constant data segments of the first start-up group: where their label slots, items,
// staging records and guard words lie (image A), and the one engine that fills a slice of the label table and
// builds its segment. Every address here moves to image B through `GA`.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/init_pair.h"
#include "runtime/vela/ppc/context.h"

namespace guest::arcade_segments {

// `ArcadeLabelTable`: one big-endian guest pointer per data label; the slices of this group lie in
// [kFirstSlot, kEndSlot).
namespace ArcadeLabelTable {
inline constexpr uint32_t kFirstSlot = 0x83B3C8FCu;
inline constexpr uint32_t kEndSlot = 0x83B3D7E8u;
}  // namespace ArcadeLabelTable

// `ArcadeDataImage`: the contiguous area of the data segments; this group's share.
namespace ArcadeDataImage {
inline constexpr uint32_t kStart = 0x849FC650u;
inline constexpr uint32_t kEnd = 0x84A4339Cu;
}  // namespace ArcadeDataImage

// `ItemOffsetTable`: big-endian u16 entries, each the distance from the table's first byte to an item.
struct ItemOffsetTable {
  static constexpr uint32_t kEntrySize = 2;
};

// `FrameSequence` entry: 8 bytes at any alignment.
struct FrameSequence {
  static constexpr uint32_t duration = 0;  // u16: frames; 0 continues at +4; bit 15 ends the sequence
  static constexpr uint32_t flags = 2;     // u16
  static constexpr uint32_t address = 4;   // u32: the frame block, or where play continues
  static constexpr uint32_t size = 8;
  static constexpr uint16_t kEndMark = 0x8000;
};

// `StageSpawnList`: the count word (entries minus one), then the `SpawnEntry` records.
struct StageSpawnList {
  static constexpr uint32_t count = 0;
  static constexpr uint32_t entries = 2;
};

// `SpawnEntry`: 12 bytes at any alignment, copied field by field into the object it makes.
struct SpawnEntry {
  static constexpr uint32_t kind = 0;
  static constexpr uint32_t owner = 1;
  static constexpr uint32_t objectType = 2;
  static constexpr uint32_t byte11 = 3;
  static constexpr uint32_t byte25 = 4;
  static constexpr uint32_t byte46 = 5;
  static constexpr uint32_t word06 = 6;
  static constexpr uint32_t x = 8;
  static constexpr uint32_t y = 10;
  static constexpr uint32_t size = 12;
};

// `SpawnListTable`: 75 list pointers indexed by the list number; entry 19 names no list.
struct SpawnListTable {
  static constexpr uint32_t kEntries = 75;
  static constexpr uint32_t kEntrySize = 4;
  static constexpr uint8_t kNoList = 0;
};

// `PaletteCycleList`: frame addresses closed by a zero word.
struct PaletteCycleList {
  static constexpr uint32_t kEntrySize = 4;
};

// One slice of the label table and the routine that stores it: a guest routine at its own address, or (0) a
// routine of this area that its builder calls directly.
struct LabelSlice {
  uint32_t filler;
  uint32_t first_slot;
  std::vector<uint32_t> labels;  // slot k holds labels[k]
  void (*host_filler)(uint8_t* base) = nullptr;
};

// One builder of the group: its slice, its hook-point calls, its guard words and its items in item order.
struct ArcadeSegmentMember {
  uint32_t builder;
  const LabelSlice* slice;
  uint32_t hook_calls;
  std::vector<uint32_t> guard_words;
  std::vector<InitItem> items;
  std::vector<std::vector<InitField>> fields;  // storage of the staged items' fields
};

// The slices of the seven fillers that stand at their own addresses, and the two that their builders run.
enum class Slice : uint8_t {
  kTileBankB,
  kTileBank,
  kBlockSet,
  kBlockRun102,
  kBlockRun5,
  kItemRun35,
  kPaletteCycles,
  kFrameSequences,
  kStageSpawnLists,
};
const LabelSlice& SliceOf(Slice slice);

// The tile-bank segment.
inline constexpr uint32_t kTileBankSlots = 0x83B3C908u;
inline constexpr uint32_t kTileBank = 0x84A0D250u;
inline constexpr uint32_t kTileBankEnd = 0x84A157B0u;
inline constexpr uint32_t kTileBankItems = 4;
inline constexpr uint32_t kTileBankSizes[kTileBankItems] = {32768, 160, 1024, 192};
inline constexpr uint32_t kTileBankSources = 0x8207EC50u;  // item 3's copy; item 0's ends at 0x820871B0
inline constexpr uint32_t kTileBankSourcesEnd = 0x820871B0u;

// The block-set segment.
inline constexpr uint32_t kBlockSetSlots = 0x83B3CF54u;
inline constexpr uint32_t kBlockSet = 0x84A27918u;
inline constexpr uint32_t kBlockSetEnd = 0x84A2C248u;
inline constexpr uint32_t kBlockSetItems = 48;
inline constexpr uint32_t kBlockSetSources = 0x82096418u;  // block 47's copy; block 0's ends at 0x8209AD48
inline constexpr uint32_t kBlockSetSourcesEnd = 0x8209AD48u;
uint32_t BlockSetSize(uint32_t block);

// The palette-cycle segment.
inline constexpr uint32_t kPaletteSlots = 0x83B3D440u;
inline constexpr uint32_t kPalette = 0x84A3A598u;
inline constexpr uint32_t kPaletteEnd = 0x84A401F4u;
inline constexpr uint32_t kPaletteItems = 136;
inline constexpr uint32_t kPaletteGroups = 16;
inline constexpr uint32_t kPaletteFrameSize = 230;
inline constexpr uint32_t kPaletteFirstFrame = 38;       // items 38 on are frames copied from read-only data
inline constexpr uint32_t kPaletteFrame38Source = 0x820BCAD8u;
inline constexpr uint32_t kPaletteFrame39Source = 0x820A7918u;  // item k >= 39 from here - 232 (k - 39)
inline constexpr uint32_t kPaletteSourceStep = 232;
inline constexpr uint32_t kPaletteGuardWords[2] = {0x84A40648u, 0x84A40274u};
inline constexpr uint32_t kPaletteStagingEnd = 0x84A40648u;  // item 0's record ends at the first guard word
inline constexpr uint32_t kPaletteLongGroup = 13;             // its lists play six frames
uint32_t PaletteItemSize(uint32_t item);
uint32_t PaletteStaging(uint32_t item);

// The frame-sequence segment.
inline constexpr uint32_t kFrameSeqSlots = 0x83B3C928u;
inline constexpr uint32_t kFrameSeq = 0x84A1FFD0u;
inline constexpr uint32_t kFrameSeqEnd = 0x84A21B0Cu;
inline constexpr uint32_t kFrameSeqItems = 81;
inline constexpr uint32_t kFrameSeqGuardWord = 0x84A21B58u;
inline constexpr uint32_t kFrameSeqStrings = 29;          // items 1 to 29
inline constexpr uint32_t kFrameSeqSequenceTable = 30;    // the sequences' `ItemOffsetTable`
inline constexpr uint32_t kFrameSeqCopiedItems = 70;      // the strings and the frame blocks
inline constexpr uint32_t kFrameSeqSequences[7] = {31, 35, 50, 49, 60, 68, 72};
uint32_t FrameSeqItemSize(uint32_t item);
// The staging record of a staged item (the two offset tables and the nine sequences), or 0.
uint32_t FrameSeqStaging(uint32_t item);

// The stage spawn lists.
inline constexpr uint32_t kSpawnSlots = 0x83B3CE30u;
inline constexpr uint32_t kSpawnSlotCount = 73;  // slot 72 names the table a second time
inline constexpr uint32_t kSpawn = 0x84A24CA8u;
inline constexpr uint32_t kSpawnEnd = 0x84A2627Eu;
inline constexpr uint32_t kSpawnLists = 71;
inline constexpr uint32_t kSpawnEntryCount = 429;
inline constexpr uint32_t kSpawnGuardWords[3] = {0x84A27914u, 0x84A26E4Cu, 0x84A26694u};
inline constexpr uint32_t kSpawnStagingFirst = 0x84A26280u;  // list 71's record
inline constexpr uint32_t kSpawnStagingEnd = 0x84A27914u;
uint32_t SpawnListEntries(uint32_t list);  // entries of list 1..71
uint32_t SpawnItemSize(uint32_t item);
uint32_t SpawnStaging(uint32_t item);
// The list that entry i of the `SpawnListTable` names, or kNoList.
uint8_t SpawnTableList(uint32_t entry);

// The members of the builders that stand at their own addresses.
const ArcadeSegmentMember& TileBankMember();
const ArcadeSegmentMember& BlockSetMember();
const ArcadeSegmentMember& PaletteCyclesMember();

// The frame-sequence builder on the read-only copies of its 29 strings and 41 frame blocks, in item order.
ArcadeSegmentMember FrameSequencesMember(std::span<const uint32_t> sources);
// The spawn-list builder on the 12 constant bytes of each of its 429 entries, list 1's first.
ArcadeSegmentMember StageSpawnListsMember(std::span<const uint8_t> entry_bytes);

// Stores a slice's slots, in slot order.
void ArcadeLabels_Fill(uint8_t* base, const LabelSlice& slice);

// The fillers of the frame-sequence slice (81 slots from 0x83B3C928) and the spawn-list slice (73 slots from
// 0x83B3CE30, slot 72 naming the table again), which have no address of their own.
void Labels_FrameSequences(uint8_t* base);
void Labels_StageSpawnLists(uint8_t* base);

// Runs a builder: its filler, its hook-point calls, then its items in item order (each staged item composed
// once under its guard bit and copied on every run; each fixed item copied from read-only data).
void ArcadeSegment_Build(vela::PPCContext& ctx, uint8_t* base, const ArcadeSegmentMember& member);

}  // namespace guest::arcade_segments
