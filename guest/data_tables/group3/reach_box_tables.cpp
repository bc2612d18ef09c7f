// Reach-box tables 2 and 3: one offset table indexed by fighter id, then one list of 8-byte reach boxes per
// fighter, copied from the executable's read-only data. Fighter 4 uses fighter 0's list. The two tables have
// the same shape and differ only in where their labels, image and sources lie.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace reach_box_tables_detail {

inline constexpr uint32_t kItems = 16;  // the offset table and fifteen lists
inline constexpr std::array<uint16_t, kItems> kLengths = {32, 40, 32, 8, 32, 16, 120, 16, 8, 8, 8, 24, 40, 40, 24, 16};
// The list each fighter id names.
inline constexpr std::array<uint16_t, 16> kFighterLists = {1, 2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct ReachBoxMember {
  uint32_t self;
  uint32_t filler;
  uint32_t labels;
  uint32_t image;
  uint32_t staging;
  uint32_t guard_word;
  std::array<uint32_t, kItems - 1> sources;  // lists 1 to 15
};

constexpr ReachBoxMember kTable2{addr::ReachBoxTable2_Build, addr::ReachBoxesRule0_InitPointers, 0x83B3D824u,
                                 0x84A43550u, 0x84A43720u, 0x84A43740u,
                                 {0x820A8CB0u, 0x820A8D50u, 0x820A8BC0u, 0x820A8C90u, 0x820A8BB0u, 0x820A8C18u,
                                  0x820A8C08u, 0x820A8C00u, 0x820A8BF8u, 0x820A8BC0u, 0x820A8B28u, 0x820A8D10u,
                                  0x820A8CE8u, 0x820A8BE0u, 0x820A8CD8u}};
constexpr ReachBoxMember kTable3{addr::ReachBoxTable3_Build, addr::ReachBoxesRule1_InitPointers, 0x83B3D864u,
                                 0x84A43748u, 0x84A43918u, 0x84A43938u,
                                 {0x820A8D70u, 0x820A8D50u, 0x820A8BC0u, 0x820A8C90u, 0x820A8BB0u, 0x820A8C18u,
                                  0x820A8D40u, 0x820A8C00u, 0x820A8BF8u, 0x820A8D38u, 0x820A8B28u, 0x820A8D10u,
                                  0x820A8CE8u, 0x820A8BE0u, 0x820A8CD8u}};

// The labels its filler stores: the items back to back from the image start.
std::vector<uint32_t> Labels(const ReachBoxMember& m) { return data_tables::Packed(m.image, kLengths); }

data_tables::ItemList Items(const ReachBoxMember& m) {
  const std::vector<uint32_t> labels = Labels(m);
  data_tables::ItemList items;
  items.Offsets(labels[0], m.staging, 0, 0, kFighterLists);
  for (uint32_t k = 1; k < kItems; ++k) items.Fixed(labels[k], m.sources[k - 1], kLengths[k]);
  return items;
}

void Build(vela::PPCContext& ctx, uint8_t* base, const ReachBoxMember& m, const data_tables::ItemList& items) {
  const uint32_t tables[1] = {m.labels};
  const uint32_t guards[1] = {m.guard_word};
  data_tables::RunBuilder(ctx, base,
                          {.builder = m.self,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = m.filler,
                           .tables = tables,
                           .guard_words = guards,
                           .items = items.items()});
}

}  // namespace reach_box_tables_detail

PPC_FUNC(ReachBoxTable2_Build) {
  using namespace reach_box_tables_detail;
  static const data_tables::ItemList items = Items(kTable2);
  Build(ctx, base, kTable2, items);
}

PPC_FUNC(ReachBoxTable3_Build) {
  using namespace reach_box_tables_detail;
  static const data_tables::ItemList items = Items(kTable3);
  Build(ctx, base, kTable3, items);
}

}  // namespace guest
