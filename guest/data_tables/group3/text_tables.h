// The arcade program's tables of on-screen texts that are copied whole at start-up: an offset table by text
// number, then the text records back to back, each copied from the executable's read-only data. The 8-bit
// table and the two 16-bit tables differ only in where they lie, their record lengths and sources, which
// record each text number names and how often their builder calls the hook point.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "guest/data_tables/startup_unit.h"
#include "runtime/vela/ppc/context.h"

namespace guest::text_tables {

struct TextTableMember {
  uint32_t self;
  uint32_t labels;        // label 0 names the offset table, label k record k
  uint32_t image;         // the offset table
  uint32_t first_record;  // record 1, directly behind the offset table
  std::span<const uint16_t> lengths;  // records 1 to n
  uint32_t staging;       // the offset table's scratch copy
  uint32_t guard_word;    // bit 0x1 only
  uint32_t hook_calls;
};

// The labels: the image start, then the records back to back.
std::vector<uint32_t> Labels(const TextTableMember& m);
// The item list: the offset table (entry j names record targets[j]), then record k from sources[k - 1].
data_tables::ItemList Items(const TextTableMember& m, std::span<const uint16_t> targets,
                            std::span<const uint32_t> sources);
void FillLabels(uint8_t* base, const TextTableMember& m);
// The build: the label filler at `filler`, the hook point, the offset table and the copies.
void Build(vela::PPCContext& ctx, uint8_t* base, const TextTableMember& m, uint32_t filler,
           const data_tables::ItemList& items);

}  // namespace guest::text_tables
