// One start-up unit of the arcade program's data tables: a builder that opens its guest frame, calls its
// pointer-table filler, calls the data-init hook point a fixed number of times, runs a nested builder where
// it has one, and then builds and copies its pieces in pool order on the initialiser pair engine. The units
// differ only in their data: each is one `StartupUnit` record.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/core/init_pair.h"
#include "runtime/vela/ppc/context.h"

namespace guest::data_tables {

// A pointer table and the image A addresses its filler stores, entry 0 first.
struct PointerTable {
  uint32_t table;
  std::vector<uint32_t> entries;
};

// Stores every entry of the table (image B: each address of the running image).
void FillPointers(uint8_t* base, const PointerTable& table);

// The addresses of pieces that lie back to back from `start`, one for each size.
std::vector<uint32_t> Packed(uint32_t start, const std::vector<uint32_t>& sizes);

struct StartupUnit {
  uint32_t builder = 0;        // image A address: the return addresses of its calls
  uint32_t frame = 0x60;       // bytes of its guest stack frame
  uint32_t filler = 0;         // its first filler; 0: the filler has no address of its own
  void (*host_filler)(uint8_t* base) = nullptr;  // that filler, run in place
  uint32_t hook_calls = 0;
  uint32_t nested = 0;         // the nested builder it calls after the hook point, or 0
  std::vector<uint32_t> more_nested;        // further nested builders, called in order after that one
  std::vector<const StartupUnit*> in_place;  // nested builders without an address of their own, run in place
                                             // (on their own frames) after those
  std::vector<uint32_t> tables;       // the pointer tables its fields read, by field table index
  std::vector<uint32_t> guard_words;  // all 32 bits of the first, then the next
  std::vector<InitItem> items;        // in pool order
  std::deque<std::vector<InitField>> fields;  // storage of the staged items' fields

  // A piece copied from the executable's read-only data.
  void Fixed(uint32_t address, uint32_t source, uint32_t length);
  // A piece built once in its static temporary under guard bit `guard` (numbered from 0 over the guard
  // words), then copied on every run.
  void Staged(uint32_t address, uint32_t temporary, uint32_t length, uint16_t guard, std::vector<InitField> f);
};

// Fields of a temporary.
InitField OffsetField(uint16_t at, uint16_t entry, uint16_t from, uint8_t table = 0);
InitField WordField(uint16_t at, uint16_t entry, uint8_t table = 0);
InitField BytesField(uint16_t at, uint16_t entry, uint8_t table = 0);
InitField ByteField(uint16_t at, uint8_t value);

// An offset table of 16-bit entries: entry i = pointer entry targets[i] minus pointer entry `from`.
std::vector<InitField> OffsetTable(const std::vector<uint16_t>& targets, uint16_t from, uint8_t table = 0);

// The builder's run: frame, filler, hook point, nested builder, pieces; lr comes back as it was.
void RunStartupUnit(vela::PPCContext& ctx, uint8_t* base, const StartupUnit& unit);

}  // namespace guest::data_tables

namespace guest::data_tables {

// `SpawnList`: a 16-bit header holding the entry count minus one, then the 12-byte `SpawnListEntry` records.
struct SpawnList {
  static constexpr uint32_t kHeader = 2;
  static constexpr uint32_t kEntrySize = 12;
  static constexpr uint32_t Size(uint32_t entries) { return kHeader + kEntrySize * entries; }
};

// `SpawnListEntry` fields.
struct SpawnListEntry {
  static constexpr uint32_t kind = 0;
  static constexpr uint32_t sub_index = 1;
  static constexpr uint32_t type = 2;
  static constexpr uint32_t byte3 = 3;
  static constexpr uint32_t byte4 = 4;
  static constexpr uint32_t byte5 = 5;
  static constexpr uint32_t word6 = 6;
  static constexpr uint32_t x = 8;
  static constexpr uint32_t y = 10;
};

// A list built in its temporary one byte at a time (the header's high byte, its low byte, then each entry's
// 12 bytes in order) under guard bit `guard`, and copied to `address`.
void AddSpawnList(StartupUnit& unit, uint32_t address, uint32_t temporary, uint16_t guard, const uint8_t* entries,
                  uint32_t count);

}  // namespace guest::data_tables
