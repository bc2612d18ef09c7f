// The eighth group's offset-block units: thirteen effect-object blocks (a five-entry header over two items,
// and a 32-byte item that no entry names), one of them with two blocks over a shared first item, and the
// directory of four pointers over three offset blocks.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::group13 {

namespace {

// Lays items out back to back in fixed pools and describes how start-up fills them. For a block, a
// pointer table gives the address of each part, and a unit then uses that table's indices both for
// destinations and for the offset maps, so the position of an entry carries meaning. The tables
// and units that the guest functions use are built once, on first use, in function-local statics.
// At the end, filler functions pass a pointer table to FillPointers and entry functions pass a
// unit to RunStartupUnit.
constexpr uint32_t kEffectItemSource = 0x821271ECu;  // every member's 32-byte item
constexpr uint32_t kEffectItemSize = 32;

// Header entries of the two maps: the pointer-table entry that entries 0 to 4 name.
const std::vector<uint16_t> kMapS = {1, 1, 1, 2, 1};  // the small first item four times
// With a 112-byte first item this map gives offsets 10, 10, 10, 10 and 122 from the header.
const std::vector<uint16_t> kMapL = {1, 1, 1, 1, 2};  // the large first item four times

}  // namespace

// Rows run in ascending pool order. A row's entry and filler are also the keys of the lookups
// below, which return the first match, so neither may repeat. The closing flag must agree with the
// two sizes: it is true just for the rows whose first item (112 or 160 bytes) is the larger, and
// it selects the offset map.
const std::vector<EffectBlockMember>& EffectBlockMembers() {
  static const std::vector<EffectBlockMember> members = {
      {addr::DataInit_837E8F10, addr::DataInit_837E8EC0, 0x83B5742Cu, 0x84AF8C00u, 8, 0x820DF6C0u, 112, 0x820DF3B0u, false},
      {addr::DataInit_837E90E8, addr::DataInit_837E9098, 0x83B5743Cu, 0x84AF8CB8u, 8, 0x820DF460u, 64, 0x820DF420u, false},
      {addr::DataInit_837E92C0, addr::DataInit_837E9270, 0x83B5744Cu, 0x84AF8D40u, 12, 0x820DF568u, 256, 0x820DF468u, false},
      {addr::DataInit_837E9498, addr::DataInit_837E9448, 0x83B5745Cu, 0x84AF8E88u, 8, 0x820DF5E8u, 112, 0x820DF578u, false},
      {addr::DataInit_837E9670, addr::DataInit_837E9620, 0x83B5746Cu, 0x84AF8F40u, 8, 0x820DF6C0u, 208, 0x820DF5F0u, false},
      {addr::DataInit_837E9848, addr::DataInit_837E97F8, 0x83B5747Cu, 0x84AF9058u, 8, 0x820DF6C0u, 304, 0x820DF6C8u, false},
      {addr::DataInit_837E9A20, addr::DataInit_837E99D0, 0x83B5748Cu, 0x84AF91D0u, 112, 0x820DF7F8u, 8, 0x820DF6C0u, true},
      {addr::DataInit_837E9BF8, addr::DataInit_837E9BA8, 0x83B5749Cu, 0x84AF9288u, 160, 0x820DF868u, 8, 0x820DF6C0u, true},
      {addr::DataInit_837E9DD0, addr::DataInit_837E9D80, 0x83B574ACu, 0x84AF9370u, 8, 0x820DF6C0u, 64, 0x820DF908u, false},
      {addr::DataInit_837EA2C8, addr::DataInit_837EA278, 0x83B574D4u, 0x84AF94D8u, 8, 0x820DF6C0u, 208, 0x820DF9C8u, false},
      {addr::DataInit_837EA4A0, addr::DataInit_837EA450, 0x83B574E4u, 0x84AF95F0u, 8, 0x820DF6C0u, 304, 0x820DFA98u, false},
      {addr::DataInit_837EA678, addr::DataInit_837EA628, 0x83B574F4u, 0x84AF9768u, 8, 0x820DF6C0u, 304, 0x820DFBC8u, false},
  };
  return members;
}

// The parts follow the 10-byte header without padding, so items need not be word-aligned. Pool
// 0x84AF8C00 with sizes 8 and 112 gives 0x84AF8C00, 0x84AF8C0A, 0x84AF8C12 and 0x84AF8C82.
// EffectBlockStaging and EffectBlockUnit rely on entry 3 being the 32-byte item.
PointerTable EffectBlockPointers(const EffectBlockMember& m) {
  const uint32_t first = m.pool + 10;
  const uint32_t second = first + m.first_size;
  return {m.table, {m.pool, first, second, second + m.second_size}};
}

uint32_t EffectBlockStaging(const EffectBlockMember& m) {
  const uint32_t end = EffectBlockPointers(m).entries[3] + kEffectItemSize;
  // Rounds up to a word and leaves an aligned end alone: the first member's last item ends at
  // 0x84AF8CA2, so its staging starts at 0x84AF8CA4.
  return (end + 3) & ~3u;
}

StartupUnit EffectBlockUnit(const EffectBlockMember& m) {
  const PointerTable table = EffectBlockPointers(m);
  const uint32_t staging = EffectBlockStaging(m);
  StartupUnit u;
  u.builder = m.entry;
  u.frame = 112;
  u.filler = m.filler;
  u.hook_calls = 2;
  u.tables = {m.table};
  // The staged header is 10 bytes but takes 12 with padding, which puts the guard word directly
  // behind it, at 0x84AF8CB0 for the first member.
  u.guard_words = {staging + 12};
  // Index 0 is the header's own pointer entry, the base its offsets count from. For the first
  // member kMapS gives 10, 10, 10, 18 and 10.
  u.Staged(m.pool, staging, 10, 0, OffsetTable(m.large_first ? kMapL : kMapS, 0));
  u.Fixed(table.entries[1], m.first_source, m.first_size);
  u.Fixed(table.entries[2], m.second_source, m.second_size);
  u.Fixed(table.entries[3], kEffectItemSource, kEffectItemSize);
  return u;
}

namespace {

// Finds a unit by its builder address with a linear search. The returned reference stays valid
// because the vector is static and does not change once built.
const StartupUnit& EffectBlockUnitAt(uint32_t entry) {
  static const std::vector<StartupUnit> units = [] {
    std::vector<StartupUnit> out;
    for (const EffectBlockMember& m : EffectBlockMembers()) out.push_back(EffectBlockUnit(m));
    return out;
  }();
  for (const StartupUnit& u : units) {
    if (u.builder == entry) return u;
  }
  return units.front();  // not reached: every member's entry is listed
}

// Filler counterpart of EffectBlockUnitAt, keyed by the filler address; its tables come from the
// same EffectBlockPointers call that the units use, so the two agree on every address.
const PointerTable& EffectBlockPointersAt(uint32_t filler) {
  static const std::vector<std::pair<uint32_t, PointerTable>> tables = [] {
    std::vector<std::pair<uint32_t, PointerTable>> out;
    for (const EffectBlockMember& m : EffectBlockMembers()) out.push_back({m.filler, EffectBlockPointers(m)});
    return out;
  }();
  for (const auto& [at, table] : tables) {
    if (at == filler) return table;
  }
  return tables.front().second;  // not reached: every member's filler is listed
}

}  // namespace

// The two-block member: blocks 1 and 2 share their first item; block 1's offsets step over block 2's header.
const PointerTable& TwoBlockPointers() {
  // Entries 0 and 1 are the headers, 2 the shared 12-byte item, 3 and 4 the 64-byte items of
  // blocks 1 and 2, and 5 the 32-byte item. TwoBlockUnit repeats these addresses as literals, so a
  // change here must be made there too.
  static const PointerTable t{0x83B574BCu,
                              {0x84AF93F8u, 0x84AF9402u, 0x84AF940Cu, 0x84AF9418u, 0x84AF9458u, 0x84AF9498u}};
  return t;
}

const StartupUnit& TwoBlockUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837E9FD0;
    u.frame = 112;
    u.filler = addr::DataInit_837E9F58;
    u.hook_calls = 2;
    u.tables = {TwoBlockPointers().table};
    // The items end at 0x84AF94B8. Block 2 is staged there, block 1 12 bytes later, and this guard
    // word follows after another 12.
    u.guard_words = {0x84AF94D0u};
    u.Staged(0x84AF93F8u, 0x84AF94C4u, 10, 0, OffsetTable({2, 2, 2, 3, 2}, 0));
    // Base index 1 makes the offsets count from block 2's own header. The shared item is therefore
    // at 10 here but at 20 in block 1, and entry 4 is at 86.
    u.Staged(0x84AF9402u, 0x84AF94B8u, 10, 1, OffsetTable({2, 2, 2, 4, 2}, 1));
    u.Fixed(0x84AF940Cu, 0x820DF568u, 12);
    u.Fixed(0x84AF9418u, 0x820DF988u, 64);
    u.Fixed(0x84AF9458u, 0x820DF948u, 64);
    u.Fixed(0x84AF9498u, kEffectItemSource, kEffectItemSize);
    return u;
  }();
  return unit;
}

// The directory over three offset blocks.
namespace {
constexpr uint32_t kBlock1Sizes[5] = {208, 132, 140, 928, 24};
constexpr uint32_t kBlock1Sources[5] = {0x820F3C30u, 0x820F3BA8u, 0x820F3B18u, 0x821038F0u, 0x821038D4u};
constexpr uint32_t kBlock2Sizes[5] = {204, 128, 136, 928, 24};
// The last source is the same as block 1's, so the pool holds two copies of that 24-byte item.
constexpr uint32_t kBlock2Sources[5] = {0x82103808u, 0x820F3A98u, 0x820F3A10u, 0x820F3670u, 0x821038D4u};
constexpr uint32_t kBlock3Sources[14] = {0x820F35F8u, 0x82143980u, 0x82143908u, 0x82103790u, 0x820F3580u,
                                         0x82103718u, 0x821036A0u, 0x820F3508u, 0x82143890u, 0x82103628u,
                                         0x82143818u, 0x821035B0u, 0x82103538u, 0x820F3490u};
}  // namespace

// Builds 29 entries: the directory at 0, block 1 at 1 with its items at 2 to 6, block 2 at 7 with
// items at 8 to 12, and block 3 at 13 with items at 14 to 28. DirectoryUnit uses these numbers
// directly, so the order of the pushes must not change.
const PointerTable& DirectoryPointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> at = {0x84B14AB8u, 0x84B14AC8u};
    uint32_t p = 0x84B14AC8u + 10;
    for (const uint32_t s : kBlock1Sizes) {
      at.push_back(p);
      p += s;
    }
    at.push_back(p);  // block 2
    p += 10;
    for (const uint32_t s : kBlock2Sizes) {
      at.push_back(p);
      p += s;
    }
    at.push_back(p);  // block 3
    at.push_back(p + 32);
    // 0xB8 is the 32-byte header plus the 152-byte item before these; the fourteen 120-byte items
    // then end at p + 0x748, or 0x84B15D48, where block 3's staging begins.
    for (uint32_t k = 1; k <= 14; ++k) at.push_back(p + 0xB8 + 120 * (k - 1));
    return PointerTable{0x83B5875Cu, at};
  }();
  return table;
}

const StartupUnit& DirectoryUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_83800EC0;
    u.frame = 208;
    u.filler = addr::DataInit_83800C78;
    u.hook_calls = 1;
    u.tables = {DirectoryPointers().table};
    u.guard_words = {0x84B15D90u};
    const auto& at = DirectoryPointers().entries;
    // Each pair is a byte position and a pointer entry, so the directory names blocks 1, 3, 2 and
    // 3 again. Staging areas run in reverse from block 3 up to this one, with the guard word 16
    // bytes after it.
    u.Staged(at[0], 0x84B15D80u, 16, 0, {WordField(0, 1), WordField(4, 13), WordField(8, 7), WordField(12, 13)});
    u.Staged(at[1], 0x84B15D74u, 10, 1, OffsetTable({2, 3, 4, 5, 6}, 1));
    for (uint32_t j = 0; j < 5; ++j) u.Fixed(at[2 + j], kBlock1Sources[j], kBlock1Sizes[j]);
    u.Staged(at[7], 0x84B15D68u, 10, 2, OffsetTable({8, 9, 10, 11, 12}, 7));
    for (uint32_t j = 0; j < 5; ++j) u.Fixed(at[8 + j], kBlock2Sources[j], kBlock2Sizes[j]);
    // Sixteen 16-bit offsets fill the 32 bytes. Slots 0 and 4 both name the 152-byte item, at
    // offset 32; the last slot reaches 1744.
    u.Staged(at[13], 0x84B15D48u, 32, 3,
             OffsetTable({14, 15, 16, 17, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}, 13));
    u.Fixed(at[14], 0x821439F8u, 152);
    for (uint32_t k = 1; k <= 14; ++k) u.Fixed(at[14 + k], kBlock3Sources[k - 1], 120);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::group13

namespace guest {

using namespace data_tables;
using namespace data_tables::group13;

// Defines a member's filler and entry functions together. Argument order matters: swapped names
// would still compile, but both lookups would miss and fall back to the first member.
#define PUGIL_EFFECT_BLOCK_MEMBER(entry, filler)                                                  \
  PPC_FUNC(filler) { FillPointers(base, EffectBlockPointersAt(addr::filler)); }                   \
  PPC_FUNC(entry) { RunStartupUnit(ctx, base, EffectBlockUnitAt(addr::entry)); }

// Every line here needs a matching row in EffectBlockMembers, with the same entry and filler.
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E8F10, DataInit_837E8EC0)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E90E8, DataInit_837E9098)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E92C0, DataInit_837E9270)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E9498, DataInit_837E9448)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E9670, DataInit_837E9620)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E9848, DataInit_837E97F8)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E9A20, DataInit_837E99D0)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E9BF8, DataInit_837E9BA8)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837E9DD0, DataInit_837E9D80)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837EA2C8, DataInit_837EA278)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837EA4A0, DataInit_837EA450)
PUGIL_EFFECT_BLOCK_MEMBER(DataInit_837EA678, DataInit_837EA628)

#undef PUGIL_EFFECT_BLOCK_MEMBER

PPC_FUNC(DataInit_837E9F58) { FillPointers(base, TwoBlockPointers()); }
PPC_FUNC(DataInit_837E9FD0) { RunStartupUnit(ctx, base, TwoBlockUnit()); }
PPC_FUNC(DataInit_83800C78) { FillPointers(base, DirectoryPointers()); }
PPC_FUNC(DataInit_83800EC0) { RunStartupUnit(ctx, base, DirectoryUnit()); }

}  // namespace guest
