// The pointer table of the pool at 0x84A628F0: the addresses of its 210 items, packed from the pool's start.
// The pool's own builder, which computes its offset records from this table, is another routine.
#include <cstdint>
#include <vector>

#include "guest/core/init_pair.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_84a628f0_detail {

using data_tables::SizeRun;

inline constexpr uint32_t Pool84A628F0Table = 0x83B416BCu;
inline constexpr uint32_t kPool = 0x84A628F0u;

// The sizes of items 0 to 208 (item 209, the last, needs none: nothing follows it).
constexpr SizeRun kItemRuns[] = {
    {1, 10}, {1, 36}, {3, 6}, {1, 8}, {6, 6}, {1, 4}, {1, 6}, {2, 10}, {1, 8}, {1, 6}, {1, 12}, {1, 6},
    {1, 8}, {1, 2}, {1, 8}, {1, 6}, {1, 10}, {1, 8}, {1, 6}, {2, 10}, {1, 14}, {1, 8}, {1, 10}, {3, 6},
    {1, 10}, {2, 8}, {1, 12}, {1, 10}, {1, 8}, {1, 4}, {3, 6}, {1, 4}, {1, 8}, {3, 6}, {1, 8}, {1, 6},
    {1, 8}, {1, 4}, {1, 16}, {1, 4}, {1, 14}, {1, 4}, {1, 18}, {1, 14}, {2, 6}, {1, 4}, {1, 8}, {1, 14},
    {1, 4}, {1, 6}, {2, 8}, {2, 6}, {1, 8}, {1, 4}, {1, 6}, {1, 8}, {1, 4}, {1, 36}, {10, 6}, {1, 4},
    {1, 6}, {1, 8}, {1, 6}, {1, 4}, {1, 6}, {1, 12}, {1, 6}, {1, 18}, {1, 12}, {1, 16}, {1, 34}, {1, 28},
    {1, 10}, {1, 6}, {1, 22}, {1, 30}, {1, 20}, {1, 10}, {1, 12}, {1, 20}, {1, 26}, {1, 18}, {1, 10}, {1, 24},
    {1, 14}, {1, 10}, {1, 4}, {1, 10}, {1, 8}, {2, 6}, {3, 8}, {1, 16}, {1, 6}, {2, 8}, {1, 4}, {1, 30},
    {1, 6}, {1, 20}, {1, 4}, {1, 22}, {1, 14}, {1, 8}, {1, 6}, {1, 36}, {1, 16}, {1, 12}, {1, 10}, {1, 4},
    {1, 14}, {2, 4}, {1, 36}, {1, 6}, {1, 4}, {8, 6}, {1, 4}, {1, 6}, {2, 8}, {1, 4}, {1, 6}, {1, 12},
    {1, 6}, {1, 18}, {1, 10}, {1, 12}, {1, 32}, {1, 24}, {1, 10}, {1, 6}, {1, 22}, {1, 30}, {1, 20}, {1, 8},
    {1, 14}, {1, 20}, {1, 30}, {1, 18}, {1, 10}, {1, 24}, {1, 14}, {1, 10}, {1, 4}, {1, 10}, {1, 8}, {2, 6},
    {2, 10}, {1, 8}, {1, 14}, {1, 6}, {2, 8}, {1, 4}, {1, 36}, {1, 6}, {1, 20}, {1, 4}, {1, 22}, {1, 16},
    {1, 8}, {1, 6}, {1, 38}, {1, 16}, {1, 12}, {1, 10}, {1, 4}, {1, 18}, {1, 6},
};

// Items 0 to 208 from their sizes; item 209 begins where item 208 ends.
const std::vector<uint32_t>& Labels() {
  static const std::vector<uint32_t> labels = [] {
    const std::vector<uint16_t> sizes = data_tables::ExpandRuns(kItemRuns);
    std::vector<uint32_t> out = data_tables::Packed(kPool, sizes);
    out.push_back(out.back() + sizes.back());
    return out;
  }();
  return labels;
}

}  // namespace pool_84a628f0_detail

PPC_FUNC(Pool84A628F0_FillPointers) {
  (void)ctx;
  using namespace pool_84a628f0_detail;
  InitPair_FillTable(base, Pool84A628F0Table, Labels());
}

}  // namespace guest
