// The per-strength tables of the attack programs: a strength byte past heavy reads the table's last
// record, never the data the game image keeps after the table.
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
    StubAll({addr::Player_AddSuperMeter, addr::Player_SetAnimation, addr::SaveArcadeRegisters,
             addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters});
  }
  // Three records of `size` bytes, record i filled with 0x10 * (i + 1) + its byte index, and poison after.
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
  uint32_t field, width;  // the player field the last record lands in
  uint32_t expected;
};

TEST_F(StrengthTableTest, AStrengthPastHeavyReadsTheLastRecord) {
  const PastHeavyCase cases[] = {
      // Module 1: the rising attack's 8-byte motion records and the ground spin's speed words.
      {"rising attack", addr::M1_RisingAttackStart, {{0x83A2AD94u, 8}, {0, 0}}, 0x3C, 2, 0x3031},
      {"ground spin", addr::M1_SpinGroundStart, {{0x83A2AE30u, 2}, {0, 0}}, 0x3C, 2, 0x3031},
      // Module 5 (range M4): the looping attack's pass counts (by strength index) and speed words.
      {"loop passes", addr::M4_LoopAttackStart, {{0x83A2B444u, 1}, {0x83A2B434u, 2}}, 0x1A, 1, 0x30},
      {"loop speed", addr::M4_LoopAttackStart, {{0x83A2B444u, 1}, {0x83A2B434u, 2}}, 0x3C, 2, 0x3031},
  };
  for (const auto& c : cases) {
    for (uint8_t strength : {6, 0x7F, 0xFE}) {
      SCOPED_TRACE(testing::Message() << c.name << ", strength " << int(strength));
      for (const auto& t : c.tables) {
        if (t.size != 0) PutRecords(t.at, t.size);
      }
      PutU8(kPlayer + 0x04, 0);
      PutU8(kPlayer + 0x12, 1);
      PutU8(kPlayer + 0x187, strength);
      Call(c.routine);
      EXPECT_EQ(c.width == 1 ? U8(kPlayer + c.field) : U16(kPlayer + c.field), c.expected);
    }
  }
}

}  // namespace
