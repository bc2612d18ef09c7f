// The sixteen block arrays: sixteen 128-byte blocks each, copies of three templates of the read-only data
// (blocks 0 to 3 of template 1, block 4 of template 2, blocks 5 to 15 of template 2 in members 1 to 5 and of
// template 3 in members 6 to 16). One engine; each member differs only in its addresses.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::block_arrays {

namespace {

// Template 2 ends at 0x82143798, exactly where template 1 begins, so a 128-byte copy from either
// stays within its own template.
constexpr uint32_t kTemplate1 = 0x82143798u;
constexpr uint32_t kTemplate2 = 0x82143718u;
constexpr uint32_t kTemplate3 = 0x82132B00u;
// The tables lie back to back, as do the arrays. Member 16's table starts at 0x83B663F0 and its
// array at 0x84BC1898.
constexpr uint32_t kFirstTable = 0x83B66030u;
constexpr uint32_t kFirstArray = 0x84BBA098u;

struct Member {
  uint32_t builder, filler;
};

// Members 1 to 16, in guest code order.
constexpr Member kMembers[16] = {
    {addr::BlockArray1_Build, addr::BlockArray1_FillTable},   {addr::BlockArray2_Build, addr::BlockArray2_FillTable},
    {addr::BlockArray3_Build, addr::BlockArray3_FillTable},   {addr::BlockArray4_Build, addr::BlockArray4_FillTable},
    {addr::BlockArray5_Build, addr::BlockArray5_FillTable},   {addr::BlockArray6_Build, addr::BlockArray6_FillTable},
    {addr::BlockArray7_Build, addr::BlockArray7_FillTable},   {addr::BlockArray8_Build, addr::BlockArray8_FillTable},
    {addr::BlockArray9_Build, addr::BlockArray9_FillTable},   {addr::BlockArray10_Build, addr::BlockArray10_FillTable},
    {addr::BlockArray11_Build, addr::BlockArray11_FillTable}, {addr::BlockArray12_Build, addr::BlockArray12_FillTable},
    {addr::BlockArray13_Build, addr::BlockArray13_FillTable}, {addr::BlockArray14_Build, addr::BlockArray14_FillTable},
    {addr::BlockArray15_Build, addr::BlockArray15_FillTable}, {addr::BlockArray16_Build, addr::BlockArray16_FillTable},
};

}  // namespace

// Members count from 1, and the stride of 0x800 is sixteen blocks of 128 bytes. Member 2 therefore
// starts at 0x84BBA898.
uint32_t ArrayBase(uint32_t member) { return kFirstArray + 0x800 * (member - 1); }

// The order of the tests matters: the block number decides first, and the member counts only from
// block 5 on. Block 5 comes from template 2 in member 5 but from template 3 in member 6.
uint32_t BlockTemplate(uint32_t member, uint32_t block) {
  if (block < 4) return kTemplate1;
  if (block == 4 || member <= 5) return kTemplate2;
  return kTemplate3;
}

// Accepts 1 to 16 only; nothing checks the range, and 0 would wrap to a huge index. The first call
// builds all sixteen tables, and the returned reference stays valid because the vector never
// changes afterwards.
const PointerTable& Pointers(uint32_t member) {
  static const std::vector<PointerTable> tables = [] {
    std::vector<PointerTable> out;
    for (uint32_t m = 1; m <= 16; ++m) {
      // A table takes 0x40 bytes, sixteen 4-byte entries, hence the step between members.
      out.push_back({kFirstTable + 0x40 * (m - 1), Packed(ArrayBase(m), std::vector<uint32_t>(16, 128))});
    }
    return out;
  }();
  return tables[member - 1];
}

// Same range and lifetime as `Pointers`.
const StartupUnit& Unit(uint32_t member) {
  static const std::vector<StartupUnit> units = [] {
    std::vector<StartupUnit> out(16);
    for (uint32_t m = 1; m <= 16; ++m) {
      StartupUnit& u = out[m - 1];
      u.builder = kMembers[m - 1].builder;
      u.filler = kMembers[m - 1].filler;
      // Destinations are computed here rather than read from `Pointers`, so both must keep the
      // 128-byte spacing. Block 5 of member 1 goes to 0x84BBA318.
      for (uint32_t j = 0; j < 16; ++j) u.Fixed(ArrayBase(m) + 128 * j, BlockTemplate(m, j), 128);
    }
    return out;
  }();
  return units[member - 1];
}

}  // namespace guest::data_tables::block_arrays

namespace guest {

// The argument must be a plain number: it is pasted into the routine names and also passed as the
// member to `Pointers` and `Unit`.
#define PUGIL_BLOCK_ARRAY_MEMBER(k)                                                          \
  PPC_FUNC(BlockArray##k##_FillTable) {                                                      \
    (void)ctx;                                                                               \
    data_tables::FillPointers(base, data_tables::block_arrays::Pointers(k));                 \
  }                                                                                          \
  PPC_FUNC(BlockArray##k##_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::block_arrays::Unit(k)); }

PUGIL_BLOCK_ARRAY_MEMBER(1)
PUGIL_BLOCK_ARRAY_MEMBER(2)
PUGIL_BLOCK_ARRAY_MEMBER(3)
PUGIL_BLOCK_ARRAY_MEMBER(4)
PUGIL_BLOCK_ARRAY_MEMBER(5)
PUGIL_BLOCK_ARRAY_MEMBER(6)
PUGIL_BLOCK_ARRAY_MEMBER(7)
PUGIL_BLOCK_ARRAY_MEMBER(8)
PUGIL_BLOCK_ARRAY_MEMBER(9)
PUGIL_BLOCK_ARRAY_MEMBER(10)
PUGIL_BLOCK_ARRAY_MEMBER(11)
PUGIL_BLOCK_ARRAY_MEMBER(12)
PUGIL_BLOCK_ARRAY_MEMBER(13)
PUGIL_BLOCK_ARRAY_MEMBER(14)
PUGIL_BLOCK_ARRAY_MEMBER(15)
PUGIL_BLOCK_ARRAY_MEMBER(16)

#undef PUGIL_BLOCK_ARRAY_MEMBER

}  // namespace guest
