// `ReachBoxesAlt`: the `ReachBoxTable` of the fighters' second version, a 16-slot head (one slot per fighter
// id; ids 0 and 4 share list 1) and 15 lists of 8-byte reach boxes.
#include <cstdint>
#include <iterator>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace reach_boxes_alt {

// Describes one pool of reach boxes as data and hands it to the shared start-up runner. `Unit()`
// takes its target addresses from `ReachBoxesAltPointers()`, stages the head as offsets and adds
// one fixed copy per list. The filler uses the same pointer table, so both agree on where each
// piece lies.
constexpr uint32_t ReachBoxesAlt = 0x84A433A0u;
constexpr uint32_t kHeadSize = 32;
// The pool's pieces total 392 bytes, so this temporary begins where list 15 ends, and the guard
// word follows its 32 bytes.
constexpr uint32_t kHeadTemporary = 0x84A43528u;
constexpr uint32_t kGuardWord = 0x84A43548u;
constexpr uint32_t kListSizes[15] = {16, 24, 8, 32, 16, 112, 16, 8, 8, 8, 24, 24, 32, 16, 16};
constexpr uint32_t kListSources[15] = {0x820A8CD8u, 0x820A8BC8u, 0x820A8BC0u, 0x820A8C90u, 0x820A8BB0u,
                                       0x820A8B40u, 0x820A8C08u, 0x820A8C00u, 0x820A8BF8u, 0x820A8BC0u,
                                       0x820A8B28u, 0x820A8B10u, 0x820A8AF0u, 0x820A8AE0u, 0x820A8CD8u};
// The list each fighter id's head slot names.
constexpr uint16_t kSlotLists[16] = {1, 2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ReachBoxesAlt_Init;
    u.frame = 0xA0;
    // A host function pointer, because this filler has no guest address to put in `filler`.
    u.host_filler = &ReachBoxesAlt_InitPointers;
    u.tables = {ReachBoxesAltPointers().table};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = ReachBoxesAltPointers().entries;
    // Slots hold entry numbers, stored as offsets from entry 0: slot 1 names list 2, at 32 + 16 =
    // 48.
    u.Staged(at[0], kHeadTemporary, kHeadSize, 0,
             OffsetTable(std::vector<uint16_t>(std::begin(kSlotLists), std::end(kSlotLists)), 0));
    for (uint32_t k = 1; k <= 15; ++k) u.Fixed(at[k], kListSources[k - 1], kListSizes[k - 1]);
    return u;
  }();
  return unit;
}

}  // namespace reach_boxes_alt

// Entry 0 is the head and entry k is list k. The sizes repeat `kListSizes`, so change both
// together.
const PointerTable& ReachBoxesAltPointers() {
  using namespace reach_boxes_alt;
  static const PointerTable table{
      0x83B3D7E4u, Packed(ReachBoxesAlt, {kHeadSize, 16, 24, 8, 32, 16, 112, 16, 8, 8, 8, 24, 24, 32, 16, 16})};
  return table;
}

void ReachBoxesAlt_InitPointers(uint8_t* base) { FillPointers(base, ReachBoxesAltPointers()); }

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(ReachBoxesAlt_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::reach_boxes_alt::Unit()); }

}  // namespace guest
