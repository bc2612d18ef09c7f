// The two-group bank family: a `BankHeader`, a five-block group (a five-entry offset table and its blocks)
// and a fifteen-block group (a sixteen-entry offset table and its blocks), 23 items end to end, the blocks
// copied from the read-only data and the header and tables assembled in the scratch behind the bank. One
// engine; a member differs only in its addresses and block lengths.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::two_group_bank {

namespace {

// The scratch, from the first 4-byte boundary after the bank.
struct Scratch {
  static constexpr uint32_t fifteen_table = 0x00;
  static constexpr uint32_t five_table = 0x20;
  static constexpr uint32_t header = 0x2C;
  static constexpr uint32_t guard_word = 0x3C;
};

std::vector<uint32_t> ItemSizes(const Member& m) {
  std::vector<uint32_t> sizes = {16, 10};
  for (uint32_t k = 0; k < 5; ++k) sizes.push_back(m.sizes[k]);
  sizes.push_back(32);
  for (uint32_t k = 5; k < 20; ++k) sizes.push_back(m.sizes[k]);
  return sizes;
}

StartupUnit MakeUnit(const Member& m) {
  StartupUnit u;
  u.builder = m.builder;
  u.filler = m.filler;
  u.hook_calls = 1;
  u.tables = {m.table};
  const std::vector<uint32_t>& at = Pointers(m).entries;
  const uint32_t scratch = BankEnd(m) + 2;
  u.guard_words = {scratch + Scratch::guard_word};
  std::vector<InitField> header = {WordField(0, 1), WordField(4, 7)};
  AddZeros(header, 8, 8);
  u.Staged(at[0], scratch + Scratch::header, 16, 0, std::move(header));
  u.Staged(at[1], scratch + Scratch::five_table, 10, 1, OffsetTable({2, 3, 4, 5, 6}, 1));
  for (uint32_t k = 0; k < 5; ++k) u.Fixed(at[2 + k], m.sources[k], m.sizes[k]);
  // Entry 4 names the first block again: sixteen entries for fifteen blocks.
  u.Staged(at[7], scratch + Scratch::fifteen_table, 32, 2,
           OffsetTable({8, 9, 10, 11, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, 7));
  for (uint32_t k = 5; k < 20; ++k) u.Fixed(at[3 + k], m.sources[k], m.sizes[k]);
  return u;
}

}  // namespace

const Member& Member1() {
  static const Member m{addr::TwoGroupBank1_Build,
                        addr::TwoGroupBank1_FillTable,
                        0x83B587D0u,
                        0x84B15D98u,
                        {0x154, 0x118, 0x9C, 0x520, 0x18, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60,
                         0x60, 0x60, 0x60, 0x60, 0x60, 0x60},
                        {0x820F4358u, 0x82104580u, 0x821044E0u, 0x820F3E38u, 0x820F3E20u, 0x82103F60u, 0x820FBE48u,
                         0x82103F00u, 0x820FBDE8u, 0x820F3DC0u, 0x82103EA0u, 0x82103E40u, 0x820F3D60u, 0x820FBD88u,
                         0x82103DE0u, 0x820FBD28u, 0x820FBCC8u, 0x82103D80u, 0x820F3D00u, 0x82103D20u}};
  return m;
}

const Member& Member46() {
  static const Member m = [] {
    Member b{addr::TwoGroupBank46_Build,
             addr::TwoGroupBank46_FillTable,
             0x83B66430u,
             0x84BC2098u,
             {0xCC, 0x80, 0x88, 0x3A0, 0x18, 0x98, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78,
              0x78, 0x78, 0x78},
             {}};
    // The three-group bank's items 8 to 12 and 14 to 28.
    for (uint32_t k = 0; k < 5; ++k) b.sources[k] = three_group_bank::ItemSource(8 + k);
    for (uint32_t k = 5; k < 20; ++k) b.sources[k] = three_group_bank::ItemSource(9 + k);
    return b;
  }();
  return m;
}

uint32_t BankEnd(const Member& m) {
  uint32_t end = m.bank;
  for (const uint32_t size : ItemSizes(m)) end += size;
  return end;
}

const PointerTable& Pointers(const Member& m) {
  static const PointerTable member1{Member1().table, Packed(Member1().bank, ItemSizes(Member1()))};
  static const PointerTable member46{Member46().table, Packed(Member46().bank, ItemSizes(Member46()))};
  return &m == &Member46() ? member46 : member1;
}

const StartupUnit& Unit1() {
  static const StartupUnit unit = MakeUnit(Member1());
  return unit;
}

const StartupUnit& Unit46() {
  static const StartupUnit unit = MakeUnit(Member46());
  return unit;
}

}  // namespace guest::data_tables::two_group_bank

namespace guest {

PPC_FUNC(TwoGroupBank1_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::two_group_bank::Pointers(data_tables::two_group_bank::Member1()));
}

PPC_FUNC(TwoGroupBank1_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::two_group_bank::Unit1()); }

PPC_FUNC(TwoGroupBank46_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::two_group_bank::Pointers(data_tables::two_group_bank::Member46()));
}

PPC_FUNC(TwoGroupBank46_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::two_group_bank::Unit46()); }

}  // namespace guest
