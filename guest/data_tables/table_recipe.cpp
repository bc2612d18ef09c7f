// The start-up table builders' recipe on the initialiser-pair engine.
#include "guest/data_tables/table_recipe.h"

#include <utility>

#include "guest/data_tables/group3/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::table_recipe {

// Describes a table image as a list of items and hands that list to the initialiser-pair engine.
// Copy, Offsets and Record only append descriptions and touch no guest memory; TableBuild::Items
// later passes the whole list on in the order it was appended. Offsets is a Record whose fields
// are all 16-bit label differences.
void ItemList::Copy(uint32_t address, uint32_t source, uint32_t length) {
  items_.push_back({InitItem::kFixed, address, source, length, 0, {}});
}

void ItemList::Offsets(uint32_t address, uint32_t staging, uint16_t guard, uint16_t own,
                       std::span<const uint16_t> targets, uint8_t table) {
  std::vector<InitField> fields;
  fields.reserve(targets.size());
  for (size_t j = 0; j < targets.size(); ++j) {
    // Entry j sits at byte 2 * j, so three targets give fields at 0, 2 and 4 and a record length
    // of 6.
    fields.push_back({InitField::kOffset, table, uint16_t(2 * j), targets[j], own});
  }
  Record(address, staging, uint32_t(2 * targets.size()), guard, std::move(fields));
}

void ItemList::Record(uint32_t address, uint32_t staging, uint32_t length, uint16_t guard,
                      std::vector<InitField> fields) {
  // A deque leaves its earlier elements in place when it grows at the end, so references to lists
  // already stored stay valid.
  const std::vector<InitField>& kept = fields_.emplace_back(std::move(fields));
  items_.push_back({InitItem::kComputed, address, staging, length, guard, kept});
}

std::vector<uint32_t> BackToBack(uint32_t first, std::span<const uint16_t> lengths) {
  std::vector<uint32_t> labels;
  labels.reserve(lengths.size());
  for (const uint16_t length : lengths) {
    labels.push_back(first);
    // With first 0x100 and lengths {8, 4} the labels are 0x100 and 0x108; the last length affects
    // no label.
    first += length;
  }
  return labels;
}

uint32_t TableBuild::SaveLink(vela::PPCContext& ctx, uint8_t* base) {
  vela::Store32(base, uint32_t(ctx.r1.u64) - 8, uint32_t(ctx.lr));
  return uint32_t(ctx.lr);
}

// Members initialise in declaration order, so link_ must stay declared before frame_: SaveLink
// finds its slot from the caller's r1.
TableBuild::TableBuild(vela::PPCContext& ctx, uint8_t* base, uint32_t self)
    : base_(base), self_(self), call_(ctx, base, self), link_(SaveLink(ctx, base)), frame_(ctx, base) {}

void TableBuild::Hooks(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) call_(addr::DataInitHookPoint);
}

void TableBuild::Items(std::span<const uint32_t> tables, std::span<const uint32_t> guard_words,
                       const ItemList& items) {
  const InitPair pair{self_, addr::Console_memcpy, tables, guard_words};
  InitPair_BuildItems(call_, base_, pair, items.items());
}

}  // namespace guest::table_recipe
