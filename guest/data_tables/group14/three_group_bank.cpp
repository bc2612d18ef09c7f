// `ThreeGroupBank`: a `BankHeader`, two five-block groups and a fifteen-block group, 29 items end to end, the
// blocks copied from the read-only data and the header and the three offset tables assembled in the scratch
// directly behind the bank.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::three_group_bank {

namespace {

constexpr uint32_t kTable = 0x83B592FCu;
constexpr uint32_t kBank = 0x84B31AA0u;
constexpr uint32_t kScratchFifteen = 0x84B32D30u;
constexpr uint32_t kScratchSecondFive = 0x84B32D50u;
constexpr uint32_t kScratchFirstFive = 0x84B32D5Cu;
constexpr uint32_t kScratchHeader = 0x84B32D68u;
constexpr uint32_t kGuardWord = 0x84B32D78u;

// Items 0 to 28: lengths and read-only sources (0 for the header and the tables, which are assembled).
constexpr uint32_t kSizes[29] = {0x10, 0xA,  0xD0, 0x84, 0x8C, 0x3A0, 0x18, 0xA,  0xCC, 0x80,
                                 0x88, 0x3A0, 0x18, 0x20, 0x98, 0x78,  0x78, 0x78, 0x78, 0x78,
                                 0x78, 0x78, 0x78, 0x78, 0x78, 0x78,  0x78, 0x78, 0x78};
constexpr uint32_t kSources[29] = {
    0,           0,           0x820F3C30u, 0x820F3BA8u, 0x82103C90u, 0x821038F0u, 0x821038D4u, 0,
    0x82103808u, 0x820F3A98u, 0x82143E30u, 0x82143A90u, 0x821038D4u, 0,           0x821439F8u, 0x820F35F8u,
    0x82143980u, 0x82143908u, 0x82103790u, 0x820F3580u, 0x82103718u, 0x821036A0u, 0x820F3508u, 0x82143890u,
    0x82103628u, 0x82143818u, 0x821035B0u, 0x82103538u, 0x820F3490u};

}  // namespace

uint32_t ItemSource(uint32_t k) { return kSources[k]; }

const PointerTable& Pointers() {
  static const PointerTable table{kTable, Packed(kBank, {std::begin(kSizes), std::end(kSizes)})};
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ThreeGroupBank_Build;
    u.filler = addr::ThreeGroupBank_FillTable;
    u.hook_calls = 1;
    u.tables = {kTable};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = Pointers().entries;
    // Words 1 and 3 both name the fifteen-block group's table.
    u.Staged(at[0], kScratchHeader, 16, 0, {WordField(0, 1), WordField(4, 13), WordField(8, 7), WordField(12, 13)});
    u.Staged(at[1], kScratchFirstFive, 10, 1, OffsetTable({2, 3, 4, 5, 6}, 1));
    for (uint32_t k = 2; k <= 6; ++k) u.Fixed(at[k], kSources[k], kSizes[k]);
    u.Staged(at[7], kScratchSecondFive, 10, 2, OffsetTable({8, 9, 10, 11, 12}, 7));
    for (uint32_t k = 8; k <= 12; ++k) u.Fixed(at[k], kSources[k], kSizes[k]);
    u.Staged(at[13], kScratchFifteen, 32, 3,
             OffsetTable({14, 15, 16, 17, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}, 13));
    for (uint32_t k = 14; k <= 28; ++k) u.Fixed(at[k], kSources[k], kSizes[k]);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::three_group_bank

namespace guest {

PPC_FUNC(ThreeGroupBank_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::three_group_bank::Pointers());
}

PPC_FUNC(ThreeGroupBank_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::three_group_bank::Unit()); }

}  // namespace guest
