// `ArcadeTextImage`: two 16-bit offset lists, of 20 and of 128 entries, and the 39 blocks of read-only data
// that their entries locate. The arcade program's text routines read list 0 through entry 0 of the table and
// list 1 through entry 1; several entries may locate one block.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::arcade_text_image {

namespace {

constexpr uint32_t kTable = 0x83B64FDCu;
constexpr uint32_t kScratchList1 = 0x84BB6DE8u;
constexpr uint32_t kScratchList0 = 0x84BB6EE8u;
constexpr uint32_t kGuardWord = 0x84BB6F10u;

struct Item {
  uint32_t address, length, source;
};

std::vector<Item> Items() {
  std::vector<Item> items = {{0x84BB6880u, 40, 0},           {0x84BB68A8u, 256, 0},
                             {0x84BB69A8u, 4, 0x82000AA0u},  {0x84BB69B0u, 160, 0x82141698u},
                             {0x84BB6A60u, 24, 0x8214167Cu}, {0x84BB6A84u, 26, 0x82141660u}};
  for (uint32_t k = 6; k <= 21; ++k) items.push_back({0x84BB6AA6u + 18 * (k - 6), 14, 0x82141650u - 16 * (k - 6)});
  items.push_back({0x84BB6BC6u, 54, 0x82141528u});
  for (uint32_t k = 23; k <= 38; ++k) items.push_back({0x84BB6C0Cu + 18 * (k - 23), 14, 0x82141518u - 16 * (k - 23)});
  items.push_back({0x84BB6D2Cu, 58, 0x821413ECu});
  items.push_back({0x84BB6D7Au, 84, 0x82141398u});
  return items;
}

void Run(std::vector<uint16_t>& out, uint16_t first, uint16_t last) {
  for (uint16_t k = first; k <= last; ++k) out.push_back(k);
}

}  // namespace

std::vector<uint16_t> List0Items() { return {2, 3, 3, 3, 3, 3, 5, 5, 5, 3, 5, 5, 5, 5, 5, 5, 4, 3, 40, 40}; }

std::vector<uint16_t> List1Items() {
  std::vector<uint16_t> out;
  Run(out, 6, 22);
  Run(out, 7, 21);
  Run(out, 23, 39);
  Run(out, 24, 38);
  // The second half repeats the first with four items of each run in another order.
  for (const uint16_t first : {uint16_t(6), uint16_t(7), uint16_t(23), uint16_t(24)}) {
    const uint16_t last = first == 6 ? 22 : first == 7 ? 21 : first == 23 ? 39 : 38;
    const uint16_t s = first < 23 ? 14 : 31;  // the first of the four reordered items
    Run(out, first, uint16_t(s - 1));
    for (const int d : {2, 1, 3, 0}) out.push_back(uint16_t(s + d));
    Run(out, uint16_t(s + 4), last);
  }
  return out;
}

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    PointerTable t{kTable, {}};
    for (const Item& item : Items()) t.entries.push_back(item.address);
    return t;
  }();
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ArcadeTextImage_Build;
    u.filler = addr::ArcadeTextImage_FillTable;
    u.tables = {kTable};
    u.guard_words = {kGuardWord};
    const std::vector<Item> items = Items();
    u.Staged(items[0].address, kScratchList0, 40, 0, OffsetTable(List0Items(), 0));
    u.Staged(items[1].address, kScratchList1, 256, 1, OffsetTable(List1Items(), 1));
    // Item 2, four bytes, goes a byte at a time; the others with one copy each.
    for (size_t k = 2; k < items.size(); ++k) u.Fixed(items[k].address, items[k].source, items[k].length);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::arcade_text_image

namespace guest {

PPC_FUNC(ArcadeTextImage_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::arcade_text_image::Pointers());
}

PPC_FUNC(ArcadeTextImage_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::arcade_text_image::Unit()); }

}  // namespace guest
