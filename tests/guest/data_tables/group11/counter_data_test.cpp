// Object-data unit 6 (the counter) on synthetic memory: the template offsets, the templates and constant
// blocks, and the three records that name the digit blocks of the game's memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group11_counter_data_test {

using data_tables_test::Longs;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

// Static first four bytes of digit record k; only the third byte changes, from 0x10 to 0x12.
std::vector<uint8_t> Head(uint32_t k) { return {0x00, 0x3C, uint8_t(0x10 + k), 0x02}; }

// Lays out the offset table, four templates, two 34-byte blocks and three 24-byte records back to
// back from 0x84AAC230 to 0x84AAC316.
UnitCase Unit6() {
  UnitCase c;
  c.name = "unit 6";
  c.builder = {addr::ObjData06_Build, 0, &guest::ObjData06_Build};
  c.routines = {{addr::ObjData06_FillPointers, 0, &guest::StartupTable227_Fill1}};
  c.calls = {addr::ObjData06_FillPointers, kDataInitHookPoint, kDataInitHookPoint};
  c.tables = {{0x83B4C228u,
               {0x84AAC230u, 0x84AAC238u, 0x84AAC24Cu, 0x84AAC260u, 0x84AAC274u, 0x84AAC28Au, 0x84AAC2ACu,
                0x84AAC2CEu, 0x84AAC2E6u, 0x84AAC2FEu}}};
  // Offsets cover the four templates only: 0x84AAC230 + 0x1C = 0x84AAC24C is the second. The table
  // is assembled in the slot at 0x84AAC318.
  c.pieces.push_back({0x84AAC230u, 8, 0, Words({0x08, 0x1C, 0x30, 0x44}), 0x84AAC318u});
  // The first three templates are separate copies of one source, so each needs its own piece.
  c.pieces.push_back({0x84AAC238u, 20, 0x820D416Cu});
  c.pieces.push_back({0x84AAC24Cu, 20, 0x820D416Cu});
  c.pieces.push_back({0x84AAC260u, 20, 0x820D416Cu});
  c.pieces.push_back({0x84AAC274u, 22, 0x820D4154u});
  c.pieces.push_back({0x84AAC28Au, 34, 0x820D4130u});
  c.pieces.push_back({0x84AAC2ACu, 34, 0x820D410Cu});
  const uint32_t digits[3] = {0x83C98144u, 0x83C7786Cu, 0x83C98410u};
  for (uint32_t k = 0; k < 3; ++k) {
    std::vector<uint8_t> b = Head(k);
    const std::vector<uint8_t> tail = Longs({digits[k], 0, 0, 0, 0});
    b.insert(b.end(), tail.begin(), tail.end());
    // Destinations rise by 24 while the staged copies fall by 24. The digit address is the long at
    // offset 4, just after the head, and the remaining 16 bytes are zero.
    c.pieces.push_back({0x84AAC2CEu + 24 * k, 24, 0, b, 0x83B4C280u - 24 * k, {4}});
    c.preset.push_back({0x83B4C280u - 24 * k, Head(k)});
  }
  // The first range stops at 0x84AAC316, leaving out the 2 bytes before the slot. The second holds
  // the 8-byte slot and the guard word.
  c.writable = {{0x84AAC230u, 0x84AAC316u - 0x84AAC230u}, {0x84AAC318u, 12}, {0x83B4C250u, 72}};
  // Four bits, one for the offset table and one for each record.
  c.guards = {{0x84AAC320u, 0xFu}};
  return c;
}

class CounterDataTest : public data_tables_test::UnitTest {};

TEST_F(CounterDataTest, BuildsTemplatesAndDigitRecords) {
  const UnitCase c = Unit6();
  RunCase(c);
  EXPECT_EQ(Bytes(0x84AAC24Cu, 20), Bytes(0x84AAC238u, 20));
  EXPECT_EQ(Bytes(0x84AAC260u, 20), Bytes(0x84AAC238u, 20));
  EXPECT_EQ(0x84AAC230u + U16(0x84AAC236u), 0x84AAC274u);  // template 3, the 22-byte one
  // These 2 bytes between the last record and the slot belong to no piece and must stay zero.
  EXPECT_EQ(U16(0x84AAC316u), 0u);
}

}  // namespace group11_counter_data_test
