// The state dispatch stubs of the stage objects and effect modules, and the stubs gated by the players'
// freeze bytes: the entry each state value reaches, D0 and the flags afterwards, and nothing else written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_fixture.h"

namespace effect_objects_stubs_test {

using effect_objects_fixture::kObject;
using effect_objects_fixture::kWorkRam;
using pugil::testing::GuestTest;

// Routines the synthetic jump tables name.
constexpr uint32_t kEntry0 = 0x82F00000u;
constexpr uint32_t EntryRoutine(uint32_t k) { return kEntry0 + 0x10 * k; }

struct Member {
  const char* name;
  uint32_t routine;
  uint32_t byte;
  uint32_t table;
  uint32_t entries;
};

const Member kMembers[] = {
    {"P1", guest::addr::CurObj_StateStubP1, 0x02, 0x83A34CC0u, 4},
    {"P2", guest::addr::CurObj_StateStubP2, 0x02, 0x83A34CECu, 4},
    {"E1", guest::addr::CurObj_StateStubE1, 0x02, 0x83A34DE0u, 4},
    {"E2", guest::addr::CurObj_StateStubE2, 0x02, 0x83A34DF4u, 4},
    {"E3", guest::addr::CurObj_StateStubE3, 0x02, 0x83A34E20u, 4},
    {"E4", guest::addr::CurObj_StateStubE4, 0x02, 0x83A34E34u, 4},
    {"E5", guest::addr::CurObj_StateStubE5, 0x02, 0x83A34E48u, 4},
    {"E6A", guest::addr::CurObj_SubStateStubE6A, 0x03, 0x83A34E5Cu, 2},
    {"E6B", guest::addr::CurObj_SubStateStubE6B, 0x03, 0x83A34E64u, 3},
    {"E6", guest::addr::CurObj_StateStubE6, 0x02, 0x83A34E80u, 4},
    {"E7", guest::addr::CurObj_StateStubE7, 0x02, 0x83A34E9Cu, 4},
    {"E8", guest::addr::CurObj_StateStubE8, 0x02, 0x83A34EB0u, 4},
    {"E9", guest::addr::CurObj_StateStubE9, 0x02, 0x83A34ED8u, 4},
    {"E10", guest::addr::CurObj_StateStubE10, 0x02, 0x83A34EFCu, 4},
    {"E11", guest::addr::CurObj_StateStubE11, 0x02, 0x83A34F10u, 4},
    {"E12A", guest::addr::CurObj_SubStateStubE12A, 0x03, 0x83A34F30u, 2},
    {"E12B", guest::addr::CurObj_SubStateStubE12B, 0x03, 0x83A34F38u, 3},
    {"E12", guest::addr::CurObj_StateStubE12, 0x02, 0x83A34F54u, 4},
    {"E13A", guest::addr::CurObj_SubStateStubE13A, 0x03, 0x83A34F74u, 2},
    {"E13B", guest::addr::CurObj_SubStateStubE13B, 0x03, 0x83A34F7Cu, 3},
    {"E13", guest::addr::CurObj_StateStubE13, 0x02, 0x83A34F98u, 4},
};

class EffectObjectStubsTest : public effect_objects_fixture::EffectObjectTest {
 protected:
  void SetUp() override {
    EffectObjectTest::SetUp();
    for (uint32_t k = 0; k < 8; ++k) {
      Stub(EntryRoutine(k), [this](vela::PPCContext&, uint8_t*) { d0_at_entry_.push_back(arc().DL(0)); });
    }
  }
  void Table(uint32_t table, uint32_t entries) {
    for (uint32_t k = 0; k < entries; ++k) PutU32(table + 4 * k, EntryRoutine(k));
  }
  std::vector<uint32_t> d0_at_entry_;
};

// Every member, every state value of its table: the entry for value 2k is entry k, D0.b = the value, D0's
// upper bytes and the flags as they were, and only D0 and the stack written.
TEST_F(EffectObjectStubsTest, EachMemberCallsTheEntryOfItsByte) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    Table(m.table, m.entries);
    for (uint32_t k = 0; k < m.entries; ++k) {
      ClearCalls();
      d0_at_entry_.clear();
      PutU8(kObject + 0x02, 0);
      PutU8(kObject + 0x03, 0);
      PutU8(kObject + m.byte, uint8_t(2 * k));
      arc().SetDL(0, 0x5A000000u);
      arc().SetFR(-7);
      arc().SetFA(0x1234);
      const auto snapshot = Snapshot();
      CallGuest(m.routine);
      ASSERT_EQ(pugil::testing::Targets(Calls()), std::vector<uint32_t>{EntryRoutine(k)}) << "state " << 2 * k;
      EXPECT_EQ(d0_at_entry_[0], 0x5A000000u | (2 * k));
      EXPECT_EQ(arc().DL(0), 0x5A000000u | (2 * k));
      EXPECT_EQ(arc().FR(), -7);
      EXPECT_EQ(arc().FA(), 0x1234);
      const auto changes = snapshot.ChangesOutside(
          {{guest::kArcD0, 4}, {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    }
  }
}

// The other state byte plays no part: a sub-state stub reads +0x03 alone, a state stub +0x02 alone.
TEST_F(EffectObjectStubsTest, TheOtherByteIsNotRead) {
  Table(0x83A34F30u, 2);
  Table(0x83A34F54u, 4);
  PutU8(kObject + 0x02, 6);
  PutU8(kObject + 0x03, 2);
  arc().SetDL(0, 0);
  CallGuest(guest::addr::CurObj_SubStateStubE12A);
  CallGuest(guest::addr::CurObj_StateStubE12);
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{EntryRoutine(1), EntryRoutine(3)}));
}

// A routine that moves the state byte on takes effect at the next call, not within the same one; a routine
// that writes D0 leaves its value.
TEST_F(EffectObjectStubsTest, AStateChangeTakesEffectAtTheNextCall) {
  Table(0x83A34DE0u, 4);
  Stub(EntryRoutine(0), [this](vela::PPCContext&, uint8_t*) {
    PutU8(kObject + 0x02, 2);
    arc().SetDL(0, 0x77);
  });
  arc().SetDL(0, 0);
  CallGuest(guest::addr::CurObj_StateStubE1);
  EXPECT_EQ(pugil::testing::Targets(Calls()), std::vector<uint32_t>{EntryRoutine(0)});
  EXPECT_EQ(arc().DL(0), 0x77u);
  arc().SetDL(0, 0);
  CallGuest(guest::addr::CurObj_StateStubE1);
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{EntryRoutine(0), EntryRoutine(1)}));
}

struct Gated {
  const char* name;
  uint32_t routine;
  uint32_t table;
};
const Gated kGated[] = {
    {"target items", guest::addr::CurObj_StateStubWhenPlayersIdle, 0x83A34D50u},
    {"stage prop", guest::addr::CurObj_StateStubWhenPlayersIdleProp, 0x83A34D94u},
};
constexpr uint32_t kFreeze1 = kWorkRam + 0x8FA, kFreeze2 = kWorkRam + 0xCFA;

TEST_F(EffectObjectStubsTest, GatedStubsRunTheStateWhileNeitherPlayerIsFrozen) {
  for (const Gated& g : kGated) {
    SCOPED_TRACE(g.name);
    Table(g.table, 4);
    Stub(guest::addr::CurObj_DispatchByte22);
    for (uint32_t k = 0; k < 4; ++k) {
      ClearCalls();
      d0_at_entry_.clear();
      PutU8(kObject + 0x02, uint8_t(2 * k));
      arc().SetDL(0, 0);
      arc().SetFR(5);
      arc().SetFA(9);
      const auto snapshot = Snapshot();
      CallGuest(g.routine);
      EXPECT_EQ(pugil::testing::Targets(Calls()), std::vector<uint32_t>{EntryRoutine(k)});
      EXPECT_EQ(d0_at_entry_[0], 2 * k);
      EXPECT_EQ(arc().FR(), 5);
      EXPECT_EQ(arc().FA(), 9);
      const auto changes = snapshot.ChangesOutside(
          {{guest::kArcD0, 4}, {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    }
  }
}

// While either player's freeze byte holds any value, only a visible object in state 2 is drawn; nothing runs.
TEST_F(EffectObjectStubsTest, GatedStubsOnlyDrawAVisibleRunningObjectWhileFrozen) {
  struct Case {
    uint8_t freeze1, freeze2, state, visible;
    bool drawn;
  };
  const Case cases[] = {
      {1, 0, 2, 1, true},  {0, 0x80, 2, 1, true}, {0xFF, 3, 2, 2, true}, {1, 0, 2, 0, false},
      {1, 0, 0, 1, false}, {0, 1, 4, 1, false},   {1, 1, 6, 1, false},
  };
  for (const Gated& g : kGated) {
    Table(g.table, 4);
    Stub(guest::addr::CurObj_DispatchByte22);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << g.name << " freeze " << int(c.freeze1) << "/" << int(c.freeze2)
                                        << " state " << int(c.state) << " visible " << int(c.visible));
      ClearCalls();
      PutU8(kFreeze1, c.freeze1);
      PutU8(kFreeze2, c.freeze2);
      PutU8(kObject + 0x02, c.state);
      PutU8(kObject + 0x01, c.visible);
      arc().SetDL(0, 0);
      const auto snapshot = Snapshot();
      CallGuest(g.routine);
      const std::vector<uint32_t> expected =
          c.drawn ? std::vector<uint32_t>{guest::addr::CurObj_DispatchByte22} : std::vector<uint32_t>{};
      EXPECT_EQ(pugil::testing::Targets(Calls()), expected);
      const auto changes = snapshot.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    }
  }
}

}  // namespace effect_objects_stubs_test
