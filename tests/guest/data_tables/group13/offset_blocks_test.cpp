// The eighth start-up group's offset-block units: the thirteen effect-object blocks and the directory over
// three offset blocks, on synthetic memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/group13/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group13_offset_blocks_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::Routine;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

// Describes one block whose pool holds a 10-byte header, two copied pieces and a 32-byte item. The
// staged header sits 12 bytes below guard, and last is the final byte of the guard word, so in the
// rows last equals guard + 3. The sizes must agree with the offsets in header, because MemberCase
// derives addresses from the sizes but passes the header through unchanged.
struct Member {
  Routine entry, filler;
  uint32_t table, pool, last, guard;
  uint32_t first_size, first_source, second_size, second_source;
  std::vector<uint16_t> header;
};

// Expands to two brace lists separated by a comma, filling entry and filler in that order. Each
// name is used twice, once for the guest address and once for the host function, so the two cannot
// drift apart.
#define MEMBER(e, f) {addr::e, 0, &guest::e}, {addr::f, 0, &guest::f}

std::vector<Member> Members() {
  // Halfword offsets from the pool start for rows whose first piece is 8 bytes: 0x0A is the first
  // piece, right after the 10-byte header, and 0x12 = 10 + 8 is the second. A 12-byte first piece
  // moves the latter to 0x16, and rows that put the large piece first reach 0x7A = 10 + 112 or
  // 0xAA = 10 + 160.
  const std::vector<uint16_t> s8 = {0x0A, 0x0A, 0x0A, 0x12, 0x0A};
  return {
      {MEMBER(DataInit_837E8F10, DataInit_837E8EC0), 0x83B5742Cu, 0x84AF8C00u, 0x84AF8CB3u, 0x84AF8CB0u, 8, 0x820DF6C0u, 112, 0x820DF3B0u, s8},
      {MEMBER(DataInit_837E90E8, DataInit_837E9098), 0x83B5743Cu, 0x84AF8CB8u, 0x84AF8D3Bu, 0x84AF8D38u, 8, 0x820DF460u, 64, 0x820DF420u, s8},
      {MEMBER(DataInit_837E92C0, DataInit_837E9270), 0x83B5744Cu, 0x84AF8D40u, 0x84AF8E87u, 0x84AF8E84u, 12, 0x820DF568u, 256, 0x820DF468u, {0x0A, 0x0A, 0x0A, 0x16, 0x0A}},
      {MEMBER(DataInit_837E9498, DataInit_837E9448), 0x83B5745Cu, 0x84AF8E88u, 0x84AF8F3Bu, 0x84AF8F38u, 8, 0x820DF5E8u, 112, 0x820DF578u, s8},
      {MEMBER(DataInit_837E9670, DataInit_837E9620), 0x83B5746Cu, 0x84AF8F40u, 0x84AF9053u, 0x84AF9050u, 8, 0x820DF6C0u, 208, 0x820DF5F0u, s8},
      {MEMBER(DataInit_837E9848, DataInit_837E97F8), 0x83B5747Cu, 0x84AF9058u, 0x84AF91CBu, 0x84AF91C8u, 8, 0x820DF6C0u, 304, 0x820DF6C8u, s8},
      {MEMBER(DataInit_837E9A20, DataInit_837E99D0), 0x83B5748Cu, 0x84AF91D0u, 0x84AF9283u, 0x84AF9280u, 112, 0x820DF7F8u, 8, 0x820DF6C0u, {0x0A, 0x0A, 0x0A, 0x0A, 0x7A}},
      {MEMBER(DataInit_837E9BF8, DataInit_837E9BA8), 0x83B5749Cu, 0x84AF9288u, 0x84AF936Bu, 0x84AF9368u, 160, 0x820DF868u, 8, 0x820DF6C0u, {0x0A, 0x0A, 0x0A, 0x0A, 0xAA}},
      {MEMBER(DataInit_837E9DD0, DataInit_837E9D80), 0x83B574ACu, 0x84AF9370u, 0x84AF93F3u, 0x84AF93F0u, 8, 0x820DF6C0u, 64, 0x820DF908u, s8},
      {MEMBER(DataInit_837EA2C8, DataInit_837EA278), 0x83B574D4u, 0x84AF94D8u, 0x84AF95EBu, 0x84AF95E8u, 8, 0x820DF6C0u, 208, 0x820DF9C8u, s8},
      {MEMBER(DataInit_837EA4A0, DataInit_837EA450), 0x83B574E4u, 0x84AF95F0u, 0x84AF9763u, 0x84AF9760u, 8, 0x820DF6C0u, 304, 0x820DFA98u, s8},
      {MEMBER(DataInit_837EA678, DataInit_837EA628), 0x83B574F4u, 0x84AF9768u, 0x84AF98DBu, 0x84AF98D8u, 8, 0x820DF6C0u, 304, 0x820DFBC8u, s8},
  };
}

UnitCase MemberCase(const Member& m) {
  // The pieces are packed without padding, so each address is the previous one plus its size. For
  // the first row, pool 0x84AF8C00 gives 0x84AF8C0A, 0x84AF8C12 and 0x84AF8C82.
  const uint32_t first = m.pool + 10, second = first + m.first_size, item32 = second + m.second_size;
  return {"member at 0x" + std::to_string(m.pool),
          m.entry,
          {m.filler},
          {m.filler.a, kDataInitHookPoint, kDataInitHookPoint},
          {{m.table, {m.pool, first, second, item32}}},
          {{m.pool, 10, 0, Words(m.header), m.guard - 12},
           {first, m.first_size, m.first_source},
           {second, m.second_size, m.second_source},
           {item32, 32, 0x821271ECu}},
          {{m.pool, m.last + 1 - m.pool}},
          {{m.guard, 1}}};
}

// Two 10-byte headers share the 12-byte piece at 0x84AF940C: the first reaches it with offset
// 0x14, the second with 0x0A. Their fourth offsets part ways, 0x20 leading to 0x84AF9418 and 0x56
// to 0x84AF9458. Each header has its own guard bit, hence the final value 3.
UnitCase TwoBlockCase() {
  return {"two blocks",
          {addr::DataInit_837E9FD0, 0, &guest::DataInit_837E9FD0},
          {{addr::DataInit_837E9F58, 0, &guest::DataInit_837E9F58}},
          {addr::DataInit_837E9F58, kDataInitHookPoint, kDataInitHookPoint},
          {{0x83B574BCu, {0x84AF93F8u, 0x84AF9402u, 0x84AF940Cu, 0x84AF9418u, 0x84AF9458u, 0x84AF9498u}}},
          {{0x84AF93F8u, 10, 0, Words({0x14, 0x14, 0x14, 0x20, 0x14}), 0x84AF94C4u},
           {0x84AF9402u, 10, 0, Words({0x0A, 0x0A, 0x0A, 0x56, 0x0A}), 0x84AF94B8u},
           {0x84AF940Cu, 12, 0x820DF568u},
           {0x84AF9418u, 64, 0x820DF988u},
           {0x84AF9458u, 64, 0x820DF948u},
           {0x84AF9498u, 32, 0x821271ECu}},
          {{0x84AF93F8u, 0x84AF94D4u - 0x84AF93F8u}},
          {{0x84AF94D0u, 3}}};
}

// The first item holds four pointers: the blocks at 0x84B14AC8 and 0x84B1506A, each followed by
// the shared one at 0x84B15600. Offsets in a block count from its own header, so 0x00DA in the
// first gives 0x84B14BA2. The four staged copies fill 0x84B15D48 up to the guard word at
// 0x84B15D90, which ends at 0xF, one bit for each.
UnitCase DirectoryCase() {
  std::vector<uint32_t> at = {0x84B14AB8u, 0x84B14AC8u, 0x84B14AD2u, 0x84B14BA2u, 0x84B14C26u, 0x84B14CB2u,
                              0x84B15052u, 0x84B1506Au, 0x84B15074u, 0x84B15140u, 0x84B151C0u, 0x84B15248u,
                              0x84B155E8u, 0x84B15600u, 0x84B15620u};
  // The fourteen 120-byte items follow the 152-byte one directly, from 0x84B156B8 to 0x84B15CD0,
  // the address the directory test expects in r3.
  for (uint32_t k = 1; k <= 14; ++k) at.push_back(0x84B156B8u + 120 * (k - 1));
  // Sources in target order. The targets are contiguous but the sources are scattered, so they
  // have to be listed, and swapping two entries would pair an item with the wrong data.
  const uint32_t block3[14] = {0x820F35F8u, 0x82143980u, 0x82143908u, 0x82103790u, 0x820F3580u,
                               0x82103718u, 0x821036A0u, 0x820F3508u, 0x82143890u, 0x82103628u,
                               0x82143818u, 0x821035B0u, 0x82103538u, 0x820F3490u};
  UnitCase c{"directory",
             {addr::DataInit_83800EC0, 0, &guest::DataInit_83800EC0},
             {{addr::DataInit_83800C78, 0, &guest::DataInit_83800C78}},
             {addr::DataInit_83800C78, kDataInitHookPoint},
             {{0x83B5875Cu, at}},
             {{0x84B14AB8u, 16, 0, Longs({0x84B14AC8u, 0x84B15600u, 0x84B1506Au, 0x84B15600u}), 0x84B15D80u, {0, 4, 8, 12}},
              {0x84B14AC8u, 10, 0, Words({0x000A, 0x00DA, 0x015E, 0x01EA, 0x058A}), 0x84B15D74u},
              {0x84B14AD2u, 208, 0x820F3C30u},
              {0x84B14BA2u, 132, 0x820F3BA8u},
              {0x84B14C26u, 140, 0x820F3B18u},
              {0x84B14CB2u, 928, 0x821038F0u},
              {0x84B15052u, 24, 0x821038D4u},
              {0x84B1506Au, 10, 0, Words({0x000A, 0x00D6, 0x0156, 0x01DE, 0x057E}), 0x84B15D68u},
              {0x84B15074u, 204, 0x82103808u},
              {0x84B15140u, 128, 0x820F3A98u},
              {0x84B151C0u, 136, 0x820F3A10u},
              {0x84B15248u, 928, 0x820F3670u},
              {0x84B155E8u, 24, 0x821038D4u},
              {0x84B15600u, 32, 0,
               Words({0x0020, 0x00B8, 0x0130, 0x01A8, 0x0020, 0x0220, 0x0298, 0x0310, 0x0388, 0x0400, 0x0478, 0x04F0,
                      0x0568, 0x05E0, 0x0658, 0x06D0}),
               0x84B15D48u},
              {0x84B15620u, 152, 0x821439F8u}},
             {{0x84B14AB8u, 0x84B15D94u - 0x84B14AB8u}},
             {{0x84B15D90u, 0xF}}};
  // Entries 0 to 14 of the address list belong to the pieces written out above, so item k sits at
  // index 14 + k while its source is at k - 1.
  for (uint32_t k = 1; k <= 14; ++k) c.pieces.push_back({at[14 + k], 120, block3[k - 1]});
  return c;
}

class Group13OffsetBlocksTest : public data_tables_test::UnitTest {};

TEST_F(Group13OffsetBlocksTest, EachEffectBlockMemberBuildsItsBlockAndItem) {
  for (const Member& m : Members()) {
    const UnitCase c = MemberCase(m);
    SCOPED_TRACE(c.name);
    RunCase(c);
    // The expected r3 is the address of the 32-byte item, the last entry in the member's pointer
    // table.
    EXPECT_EQ(ctx().r3.u32, m.pool + 10 + m.first_size + m.second_size);
  }
  {
    SCOPED_TRACE("two blocks");
    RunCase(TwoBlockCase());
    EXPECT_EQ(ctx().r3.u32, 0x84AF9498u);
  }
}

// The members' pools lie back to back in address order, each from the first multiple of 8 after the
// previous guard word, and the pointer tables back to back from 0x83B5742C to 0x83B57503.
TEST_F(Group13OffsetBlocksTest, MembersLieBackToBack) {
  const auto members = Members();
  for (uint32_t i = 1; i < members.size(); ++i) {
    // The two-block pool lies between members 8 and 9 and is not in the list, so its guard word
    // stands in for member 8's.
    const uint32_t previous = i == 9 ? 0x84AF94D0u : members[i - 1].guard;
    // Adding 4 steps over the guard word, and adding 7 then masking rounds up to a multiple of 8:
    // 0x84AF8CB0 gives 0x84AF8CB8.
    EXPECT_EQ(members[i].pool, (previous + 4 + 7) & ~7u) << i;
  }
  // A member's table is four pointers, 16 bytes, so this is the address just past the last one.
  EXPECT_EQ(members.back().table + 16, 0x83B57504u);
}

TEST_F(Group13OffsetBlocksTest, DirectoryOverThreeBlocks) {
  RunCase(DirectoryCase());
  EXPECT_EQ(ctx().r3.u32, 0x84B15CD0u);
}

// With the directory's bit already set, its staged copy is never written; the three headers are built.
TEST_F(Group13OffsetBlocksTest, ASetBitSkipsOnlyItsBlock) {
  const UnitCase c = DirectoryCase();
  Prepare(c);
  // The bit has to be set after Prepare and before Build, so that the builder already finds it on
  // entry.
  PutU32(0x84B15D90u, 1);
  Build(c);
  EXPECT_EQ(Bytes(0x84B14AB8u, 16), std::vector<uint8_t>(16, 0));
  // The fifth halfword repeats the first offset, 0x0020, and being nonzero it shows that this
  // header was still built.
  EXPECT_EQ(U16(0x84B15600u + 8), 0x0020u);
  // Bit 0 was set beforehand, and the three headers add 2, 4 and 8.
  EXPECT_EQ(U32(0x84B15D90u), 0xFu);
}

}  // namespace group13_offset_blocks_test
