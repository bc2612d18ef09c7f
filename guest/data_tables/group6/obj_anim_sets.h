// The object animation sets of the arcade program's start-up data and their frame data pools, one engine for
// the whole family. A set's builder saves the link register in its caller's frame, opens its frame, calls its
// filler (the set's own pointer table, its items packed from the set pool), calls the data-init hook point,
// runs its pools' builders, then stages its offset lists and `AnimFrame`/`AnimFrameEx` scripts and copies its
// items. A pool's builder fills the pool's pointer table and copies each record from the executable's
// read-only data. The members differ only in data: each routine calls the engine with its member record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "guest/data_tables/startup_unit.h"
#include "runtime/vela/ppc/context.h"

namespace guest::data_tables {

// A frame data pool: its builder and filler, its pointer table, and its records packed from `pool`.
struct SetPool {
  uint32_t builder;
  uint32_t filler;
  uint32_t table;
  uint32_t pool;
  std::span<const CopyRecord> records;
  uint32_t frame = 0x60;  // bytes of the builder's guest stack frame
};

// The pool's filler: the address of every record, record 0 first.
void FillSetPool(uint8_t* base, const SetPool& pool);
// The pool's builder: its filler, then each record copied from its source.
void BuildSetPool(vela::PPCContext& ctx, uint8_t* base, const SetPool& pool);

// An object animation set: its builder and filler, its pools' builders in the order it calls them, its
// pointer tables (the set's own first, then the pools' tables its scripts read), its guard words and its
// items.
struct ObjAnimSet {
  uint32_t builder;
  uint32_t filler;
  std::span<const uint32_t> nested;
  std::span<const uint32_t> tables;
  std::span<const uint32_t> guard_words;
  const ItemList& (*items)();
  uint32_t hook_calls = 1;
  uint32_t frame = 0x60;  // bytes of the builder's guest stack frame
};

// A set's items, built once by `Build` and kept for every later run.
template <ItemList (*Build)()>
const ItemList& BuiltOnce() {
  static const ItemList items = Build();
  return items;
}

// The set's filler: the address of every item into the set's own table.
void FillObjAnimSet(uint8_t* base, const ObjAnimSet& set);
void BuildObjAnimSet(vela::PPCContext& ctx, uint8_t* base, const ObjAnimSet& set);

// `count` records of `size` bytes whose sources lie `step` bytes apart going down from `first`.
struct DescendingRun {
  uint16_t count;
  uint16_t size;
  uint32_t first;
  uint32_t step;
};
std::vector<CopyRecord> DescendingRecords(std::initializer_list<DescendingRun> runs);

}  // namespace guest::data_tables
