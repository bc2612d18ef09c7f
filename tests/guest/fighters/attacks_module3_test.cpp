// Module 3's switch block on a synthetic player record and synthetic jump tables: its attack-state entry
// and the hit-freeze gate of its special kinds, the switches of range M3 (the sub-index switches with an
// entry for every value), and the landing finish.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::AttackTest;


class Module3Test : public AttackTest<0x82F30000u> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    StubAll({addr::Player_EnterState4Sub4});
  }
};

// Frames run one after the other from a freeze of 3: what each dispatches and how +0x80 is marked.
TEST_F(Module3Test, TheEntryHoldsAttacksOneFrameLongerThanSpecialKinds) {
  PutTable(0x83A2B210u, {Handler(0), Handler(1)});
  PutTable(0x83A2B1F8u, {Handler(10), Handler(11), Handler(12), Handler(13), Handler(14), Handler(15)});
  const struct {
    uint8_t special;
    std::vector<std::vector<uint32_t>> frames;
    std::vector<uint8_t> marks;
  } cases[] = {
      {0, {{}, {}, {}, {kHandler + 4}}, {1, 1, 0, 0}},
      {1, {{}, {}, {kHandler + 4 * 15}, {kHandler + 4 * 15}}, {1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "special " << int(c.special));
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x186, 10);
    PutU8(kPlayer + 0x188, 2);
    PutU8(kPlayer + 0x47, 3);
    for (size_t frame = 0; frame < c.frames.size(); ++frame) {
      PutU8(kPlayer + 0x80, 0);
      arc().SetDL(0, 0);
      Call(addr::M3_AttackEntry);
      EXPECT_EQ(Called(), c.frames[frame]) << "frame " << frame;
      EXPECT_EQ(U8(kPlayer + 0x80), c.marks[frame]) << "frame " << frame;
    }
  }
}

TEST_F(Module3Test, TheSwitchesOfTheRangeReadTheirOwnTables) {
  const struct {
    uint32_t sw, table, field;
    uint8_t value;
    uint32_t offset;  // of the entry called
    uint8_t outside;
  } cases[] = {{addr::M3_SubStateSwitchA, 0x83A2B1BCu, 0x04, 8, 16, 10},
               {addr::M3_KindSwitchA, 0x83A2B1D0u, 0x186, 2, 4, 4},
               {addr::M3_SubStateSwitchB, 0x83A2B1D8u, 0x04, 14, 28, 16},
               {addr::M3_StepSwitchD, 0x83A2B314u, 0x05, 4, 8, 6},
               {addr::M3_SubIndexSwitchA, 0x83A2B27Cu, 0x180, 1, 4, 3},
               {addr::M3_SubIndexSwitchB, 0x83A2B2E4u, 0x180, 5, 20, 9},
               {addr::M3_SubIndexSwitchB, 0x83A2B2E4u, 0x180, 8, 32, 9},
               {addr::M3_SubStateSwitchF, 0x83A2B320u, 0x04, 2, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw << " value " << int(c.value));
    const uint32_t handler = Handler(uint32_t(&c - cases));
    PutU32(c.table + c.offset, handler);
    PutU8(kPlayer + c.field, c.value);
    arc().SetDL(0, 0);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler}));
    PutU8(kPlayer + c.field, c.outside);
    Call(c.sw);
    EXPECT_TRUE(Called().empty());
  }
}

TEST_F(Module3Test, TheLandingFinishClearsTheFinishBytesFirst) {
  PutU8(kPlayer + 0x147, 1);
  PutU8(kPlayer + 0x14A, 1);
  uint8_t seen = 0xFF;
  Stub(addr::Player_EnterState4Sub4, [&](vela::PPCContext&, uint8_t* b) {
    seen = uint8_t(vela::Load8(b, kPlayer + 0x147) | vela::Load8(b, kPlayer + 0x14A));
  });
  const auto before = Snapshot();
  Call(addr::CurObj_ResetStateB);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EnterState4Sub4}));
  EXPECT_EQ(seen, 0);
  ExpectOnlyWrote(before, {{kPlayer + 0x147, 1}, {kPlayer + 0x14A, 1}});
}

}  // namespace
