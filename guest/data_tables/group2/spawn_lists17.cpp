// `SpawnLists17Table`: a table of 17 list pointers, then 17 `SpawnList`s of kind-8 entries, each list and the
// pointer table built in a temporary of its own under a guard bit of its own.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::spawn_lists17 {

// Turns a compact table of spawn entries into the description of a start-up unit. The entry counts
// in `Lists()` give the list sizes, `ListStarts()` lays the lists out after the pointer table, and
// `Pointers()` collects those addresses for the filler. `Unit()` then stages the pointer table and
// expands each entry to its 12-byte guest form, so an added or removed entry moves every later
// list.
constexpr uint32_t SpawnLists17Pointers = 0x83B3EDD0u;
constexpr uint32_t SpawnLists17Table = 0x84A58580u;
constexpr uint32_t kLists = 17;
constexpr uint32_t kPointerTableSize = 4 * kLists;
// The temporary's 68 bytes end exactly at `kGuardWord`.
constexpr uint32_t kPointerTableTemporary = 0x84A58E08u;
constexpr uint32_t kGuardWord = 0x84A58E4Cu;

struct Entry {
  uint8_t sub_index;
  uint8_t byte5;
  uint16_t x;
  uint16_t y;
};

struct List {
  uint32_t temporary;
  uint8_t type;
  std::vector<Entry> entries;
};

// Row order fixes the list number, the pool position and the guard bit. The row count must equal
// `kLists`, since `Unit()` indexes rows up to it without a bounds check. The seven rows of type
// 0x3D divide `sub_index` 0 to 25 among them without overlap. Entry order is kept as written, even
// where `sub_index` does not rise, as in the fifth row.
const std::vector<List>& Lists() {
  static const std::vector<List> lists = {
      {0x84A58DB0u, 0x6F,
       {{0, 0, 0x70, 0x30}, {1, 0, 0x100, 0x30}, {2, 0, 0x78, 0x80}, {3, 0, 0xD0, 0x30}, {4, 0, 0xA6, 0x30},
        {5, 0, 0x58, 0x50}, {6, 0, 0x100, 0x50}}},
      {0x84A58D94u, 0x3D, {{2, 2, 0xC0, 0x30}, {3, 0, 0xC0, 0x30}}},
      {0x84A58D48u, 0x3D,
       {{18, 6, 0xC0, 0x30}, {19, 6, 0xC0, 0x30}, {20, 6, 0xC0, 0x30}, {21, 6, 0xC0, 0x30}, {22, 6, 0xC0, 0x30},
        {23, 6, 0xC0, 0x30}}},
      {0x84A58CF8u, 0x45,
       {{0, 0, 0xB0, 0x90}, {1, 0, 0x140, 0xA0}, {2, 0, 0x88, 0x30}, {3, 0, 0x78, 0x30}, {4, 0, 0xE8, 0x30},
        {5, 0, 0x90, 0x30}}},
      {0x84A58CA8u, 0x42,
       {{0, 0, 0xC0, 0x30}, {2, 0, 0xE8, 0x40}, {1, 0, 0xC0, 0x40}, {5, 0, 0xB8, 0x40}, {3, 0, 0xD0, 0x30},
        {4, 0, 0x80, 0x30}}},
      {0x84A58C50u, 0x3D,
       {{9, 4, 0xC0, 0x30}, {10, 0, 0xC0, 0x30}, {11, 0, 0xC0, 0x30}, {12, 0, 0xC0, 0x30}, {13, 0, 0xC0, 0x30},
        {14, 0, 0xC0, 0x30}, {15, 0, 0xC0, 0x30}}},
      {0x84A58C18u, 0x2F, {{0, 0, 0x98, 0x30}, {1, 0, 0x108, 0x50}, {2, 0, 0x68, 0x30}, {3, 0, 0xF0, 0x30}}},
      {0x84A58BFCu, 0x3D, {{0, 1, 0xC0, 0x30}, {1, 0, 0xC0, 0x30}}},
      {0x84A58BE0u, 0x3D, {{16, 5, 0xC0, 0x30}, {17, 0, 0xC0, 0x30}}},
      {0x84A58BB8u, 0x6E, {{0, 0, 0xC0, 0x30}, {1, 0, 0xB0, 0x70}, {2, 0, 0xB0, 0x30}}},
      {0x84A58B78u, 0x3D,
       {{4, 3, 0xC0, 0x30}, {5, 0, 0xC0, 0x34}, {6, 0, 0xC0, 0x38}, {7, 0, 0xC0, 0x30}, {8, 0, 0xC0, 0x30}}},
      {0x84A58B20u, 0x32,
       {{0, 0, 0xA0, 0x50}, {1, 0, 0x120, 0x50}, {2, 0, 0xB0, 0x30}, {3, 0, 0x140, 0x40}, {4, 0, 0xC0, 0x30},
        {5, 0, 0x120, 0x30}, {6, 0, 0x40, 0x90}}},
      {0x84A58AD0u, 0x3F,
       {{0, 0, 0xC0, 0x30}, {1, 0, 0x78, 0x60}, {2, 0, 0x108, 0x60}, {3, 0, 0x78, 0x60}, {4, 0, 0x78, 0x30},
        {5, 0, 0x108, 0x30}}},
      {0x84A58A78u, 0x44,
       {{0, 0, 0x80, 0x70}, {1, 0, 0x90, 0x30}, {2, 0, 0x110, 0x30}, {3, 0, 0xB0, 0x30}, {4, 0, 0x140, 0x30},
        {5, 0, 0xD8, 0x70}, {6, 0, 0xB0, 0x30}}},
      {0x84A58A34u, 0x40,
       {{0, 0, 0x58, 0x30}, {1, 0, 0xE8, 0x30}, {2, 0, 0x70, 0x30}, {3, 0, 0xC0, 0x30}, {4, 0, 0x110, 0x30}}},
      {0x84A589E8u, 0x2B,
       {{0, 0, 0xB0, 0x30}, {1, 0, 0x140, 0x30}, {2, 0, 0x118, 0x50}, {5, 0, 0x118, 0x30}, {3, 0, 0x80, 0xA0},
        {4, 0, 0xB0, 0x30}}},
      {0x84A589CCu, 0x3D, {{24, 7, 0xC0, 0x50}, {25, 0, 0xC0, 0x50}}},
  };
  return lists;
}

// The first list starts right after the 68-byte pointer table, at 0x84A58580 + 0x44 = 0x84A585C4.
const std::vector<uint32_t>& ListStarts() {
  static const std::vector<uint32_t> starts = [] {
    std::vector<uint32_t> sizes;
    for (const List& l : Lists()) sizes.push_back(SpawnList::Size(uint32_t(l.entries.size())));
    return Packed(SpawnLists17Table + kPointerTableSize, sizes);
  }();
  return starts;
}

// Holds 19 entries: the table's start, the 17 list starts, and the table's start again. List k,
// counted from 0, is therefore entry k + 1.
const PointerTable& Pointers() {
  static const PointerTable table = [] {
    PointerTable t{SpawnLists17Pointers, {SpawnLists17Table}};
    for (const uint32_t start : ListStarts()) t.entries.push_back(start);
    t.entries.push_back(SpawnLists17Table);  // the table's start again
    return t;
  }();
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::SpawnLists17_Init;
    u.frame = 0xA0;
    u.filler = addr::SpawnLists17_InitPointers;
    u.hook_calls = 2;
    u.tables = {SpawnLists17Pointers};
    u.guard_words = {kGuardWord};
    std::vector<InitField> table;
    // Word j of the table names entry j + 1, skipping entry 0, which is the table itself; the last
    // word, at offset 64, names entry 17.
    for (uint16_t j = 0; j < kLists; ++j) table.push_back(WordField(uint16_t(4 * j), uint16_t(j + 1)));
    u.Staged(SpawnLists17Table, kPointerTableTemporary, kPointerTableSize, 0, std::move(table));
    // Bit 0 of the guard word belongs to the pointer table, so list k takes bit k + 1 and the
    // lists use bits 1 to 17.
    for (uint32_t k = 0; k < kLists; ++k) {
      const List& list = Lists()[k];
      std::vector<uint8_t> bytes;
      for (const Entry& e : list.entries) {
        // `x` and `y` go in high byte first, at offsets 8 and 10. The second entry of the first
        // list becomes 08 01 6F 00 FF 00 00 00 01 00 00 30.
        bytes.insert(bytes.end(), {8, e.sub_index, list.type, 0, 0xFF, e.byte5, 0, 0, uint8_t(e.x >> 8), uint8_t(e.x),
                                   uint8_t(e.y >> 8), uint8_t(e.y)});
      }
      // `bytes` is destroyed at the end of each pass, so its pointer must not be used after this
      // call.
      AddSpawnList(u, ListStarts()[k], list.temporary, uint16_t(k + 1), bytes.data(), uint32_t(list.entries.size()));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::spawn_lists17

namespace guest {

PPC_FUNC(SpawnLists17_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::spawn_lists17::Pointers());
}

PPC_FUNC(SpawnLists17_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::spawn_lists17::Unit()); }

}  // namespace guest
