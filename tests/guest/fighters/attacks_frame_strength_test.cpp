// The per-strength tables of the attack programs: a strength byte past heavy reads the data the game image
// keeps after the table, as the arcade program does.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::AttackTest;

class StrengthTableTest : public AttackTest<> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
  }
  // Three records of `size` bytes, record i filled with 0x10 * (i + 1) + its byte index, and 0xEE after.
  void PutRecords(uint32_t table, uint32_t size) {
    for (uint32_t i = 0; i < 3; ++i) {
      for (uint32_t b = 0; b < size; ++b) PutU8(table + size * i + b, uint8_t(0x10 * (i + 1) + b));
    }
    for (uint32_t b = 0; b < 8; ++b) PutU8(table + 3 * size + b, 0xEE);
  }
};

struct PastHeavyCase {
  const char* name;
  uint32_t routine;
  struct Table {
    uint32_t at, size;
  } tables[2];
  uint32_t field, width;  // the player field the read lands in
  uint32_t read_table;    // the table that field is read from
  uint32_t per_strength;  // bytes per strength step: 4 for 8-byte records, 1 for words, 0 for the index's bytes
};

TEST_F(StrengthTableTest, AStrengthPastHeavyReadsTheDataAfterTheTable) {
  const PastHeavyCase cases[] = {
      // Module 1: the rising attack's 8-byte motion records and the ground spin's speed words.
      {"rising attack", addr::M1_RisingAttackStart, {{0x83A2AD94u, 8}, {0, 0}}, 0x3C, 2, 0x83A2AD94u, 4},
      {"ground spin", addr::M1_SpinGroundStart, {{0x83A2AE30u, 2}, {0, 0}}, 0x3C, 2, 0x83A2AE30u, 1},
      // Module 5 (range M4): the looping attack's pass counts (by strength index) and speed words.
      {"loop passes", addr::M4_LoopAttackStart, {{0x83A2B444u, 1}, {0x83A2B434u, 2}}, 0x1A, 1, 0x83A2B444u, 0},
      {"loop speed", addr::M4_LoopAttackStart, {{0x83A2B444u, 1}, {0x83A2B434u, 2}}, 0x3C, 2, 0x83A2B434u, 1},
  };
  for (const auto& c : cases) {
    for (uint8_t strength : {6, 0x7F, 0xFE}) {
      SCOPED_TRACE(testing::Message() << c.name << ", strength " << int(strength));
      for (const auto& t : c.tables) {
        if (t.size != 0) PutRecords(t.at, t.size);
      }
      // The datum the strength names, past the three records.
      const uint32_t at = c.read_table + (c.per_strength == 0 ? strength >> 1 : c.per_strength * strength);
      if (c.width == 1) {
        PutU8(at, 0x5A);
      } else {
        PutU16(at, uint16_t(0x5A00 + strength));
      }
      PutU8(kPlayer + 0x04, 0);
      PutU8(kPlayer + 0x12, 1);
      PutU8(kPlayer + 0x187, strength);
      Call(c.routine);
      EXPECT_EQ(c.width == 1 ? U8(kPlayer + c.field) : U16(kPlayer + c.field),
                c.width == 1 ? 0x5Au : 0x5A00u + strength);
    }
  }
}

}  // namespace
