// The engine of the netplay snapshot record: a layout is a list of rows, each a run of fields between guest
// globals (image A places, moved to the running image's by GA) and packed offsets of the record. The
// release routines walk the release layout; an image whose routines keep more fields passes its own.
#pragma once

#include <cstdint>
#include <span>

#include "guest/core/call.h"

namespace guest::netplay_snapshot {

inline constexpr uint8_t kBlock = 0;  // a block of `count` bytes, moved with the C runtime's memory copy

// One row: `count` fields of `width` bytes from guest `address`, `step` bytes apart in guest memory and packed
// one after the other in the record from `offset`.
struct Row {
  uint32_t offset;
  uint32_t address;
  uint16_t count;
  uint8_t width;
  int8_t step;
};

// A record's layout: its rows and the rows it keeps beyond them (copied after them). A save and a load copy
// the same rows, so a load brings back exactly what the last save wrote.
struct Layout {
  std::span<const Row> rows;
  std::span<const Row> added{};
};

// The release record's rows, in the order both release routines copy them.
std::span<const Row> ReleaseRows();

// Copies the layout's fields from their globals into the record at `record`, or back out of it.
void Save(Caller& call, uint8_t* base, uint32_t record, const Layout& layout);
void Load(Caller& call, uint8_t* base, uint32_t record, const Layout& layout);

}  // namespace guest::netplay_snapshot
