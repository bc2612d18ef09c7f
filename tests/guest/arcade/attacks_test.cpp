// The attack table dispatch, the winner's display and the select helpers on a synthetic player and tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/arcade/select_screen/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

constexpr uint32_t kRoutines = 0x82F00100u;

// Fills every table entry with a stubbed address of its own, so a recorded call tells both which
// table was read and which entry.
class AttackTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select_screen);
    // The four tables lie one after the other with 6, 3, 2 and 4 entries.
    const std::pair<uint32_t, uint32_t> tables[] = {{0x83A2CD0Cu, 6}, {0x83A2CD24u, 3}, {0x83A2CD30u, 2}, {0x83A2CD38u, 4}};
    for (const auto& [t, n] : tables) {
      for (uint32_t i = 0; i < n; ++i) {
        PutU32(t + 4 * i, Entry(t, i));
        Stub(Entry(t, i));
      }
    }
    StubAll({addr::VideoRam_LoadPaletteBlock20, addr::BgAnim_Spawn});
    arc().SetA(6, kSide1);
  }
  // Tables are spaced by 0x40 for each word between them, which keeps their addresses apart. Entry
  // 1 of the table at 0x83A2CD24, six words after the first, becomes 0x82F00100 + 0x180 + 4 =
  // 0x82F00284.
  uint32_t Entry(uint32_t table, uint32_t i) const { return kRoutines + 0x40 * ((table - 0x83A2CD0Cu) / 4) + 4 * i; }
};

TEST_F(AttackTest, EachDispatcherUsesItsByteAndTable) {
  const struct {
    uint32_t routine, byte, table, entries;
  } cases[] = {{addr::Player_DispatchAttackKind, 0x186, 0x83A2CD0Cu, 6},
               {addr::Player_DispatchAttackIndex, 0x187, 0x83A2CD24u, 3},
               {addr::Player_DispatchAttackKindB, 0x186, 0x83A2CD30u, 2}};
  for (const auto& c : cases) {
    // The bytes count in twos, so v selects entry v / 2. The bound is inclusive to try one value
    // past the end: 6 on the three-entry table lands on entry 0 of the table at 0x83A2CD30.
    for (uint8_t v = 0; v <= 2 * c.entries; v = uint8_t(v + 2)) {
      SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(v));
      PutU8(kSide1 + c.byte, v);
      arc().SetDL(0, 0);
      Call(c.routine);
      // One past the table's entries is the next table's first: the dispatch reads on.
      EXPECT_EQ(Called(), std::vector<uint32_t>{v < 2 * c.entries ? Entry(c.table, v / 2u)
                                                                  : Entry(c.table + 4 * c.entries, 0)});
    }
  }
}

// With 2 at offset 0x47, two calls only set the byte at 0xD8 and the third dispatches. Byte 4 at
// 0x188 then selects entry 2 of the fourth table.
TEST_F(AttackTest, TheDelayThenTheChosenTable) {
  PutU8(kSide1 + 0x47, 2);
  PutU8(kSide1 + 0x188, 4);
  for (int i = 0; i < 2; ++i) {
    // Reset on each pass, so that both waiting calls are seen to set it.
    PutU8(kSide1 + 0xD8, 0);
    Call(addr::Player_AttackDelayOrDispatch);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U8(kSide1 + 0xD8), 1u);
  }
  arc().SetDL(0, 0);
  Call(addr::Player_AttackDelayOrDispatch);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Entry(0x83A2CD38u, 2)});
  // With 1 at 0x148 the choice falls on the first table, and byte 2 at 0x186 selects its entry 1.
  PutU8(kSide1 + 0x148, 1);
  PutU8(kSide1 + 0x186, 2);
  arc().SetDL(0, 0);
  Call(addr::Player_DispatchAttackBy148);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Entry(0x83A2CD0Cu, 1)});
}

TEST_F(AttackTest, TheWinnersDisplay) {
  uint32_t free = 1;
  // `free` is captured by reference, so each case decides whether the allocation succeeds. A4 gets
  // the object's address even on failure, which would expose a write made without looking at D0.
  Stub(addr::Obj_Alloc, [&](vela::PPCContext&, uint8_t* b) {
    guest::Arc a(b);
    a.SetDL(0, free);
    a.SetA(4, 0x40003000u);
  });
  // Only fighter 8 gets the extra object, and a failed allocation costs that object but not the
  // two draws. A fight path byte of 1 drops both.
  const struct {
    uint8_t fighter, fight_path;
    uint32_t free;
    bool object;
    size_t draws;
  } cases[] = {{8, 0, 1, true, 2}, {8, 0, 0, false, 2}, {8, 1, 1, true, 0}, {3, 0, 1, false, 2}};
  for (const auto& c : cases) {
    free = c.free;
    PutBytes(0x40003000u, std::vector<uint8_t>(0x20 + 1, 0));
    PutU8(kRam + 0x49D, c.fighter);
    PutU8(kRam + 0x4DA, 5);
    PutU8(0x83A2127Fu, c.fight_path);
    // A nonzero start value makes the clearing visible; it is expected in every case, even the one
    // that draws nothing.
    PutU16(kRam + 0x30, 9);
    Call(addr::Winner_ShowFighter);
    EXPECT_EQ(U16(kRam + 0x30), 0u);
    EXPECT_EQ(U8(0x40003000u + 0x20), c.object ? 0x6Bu : 0u);
    EXPECT_EQ(CallsTo(addr::VideoRam_LoadPaletteBlock20).size() + CallsTo(addr::BgAnim_Spawn).size(), c.draws);
    if (c.draws) {
      EXPECT_EQ(CallsTo(addr::VideoRam_LoadPaletteBlock20)[0].d[3] & 0xFF, c.fighter);
      EXPECT_EQ(CallsTo(addr::VideoRam_LoadPaletteBlock20)[0].d[2] & 0xFF, 5u);
    }
  }
}

TEST_F(AttackTest, TheSelectHelpers) {
  PutU16(0x83C13340u, 2);
  // Index 2 reads the byte at offset 6. Its 0xFF comes back as 0xFFFFFFFF, so the byte is
  // sign-extended.
  PutBytes(0x83A2CD48u, {0, 0, 0, 0, 0, 0, 0xFF, 7});
  Call(addr::Select_ReadTableByte);
  EXPECT_EQ(ctx().r3.u32, 0xFFFFFFFFu);
  // Only the low byte, 0x34, is stored.
  ctx().r3.u64 = 0x1234;
  Call(addr::Select_StoreByte3328);
  EXPECT_EQ(U8(0x83C13328u), 0x34u);
}

}  // namespace
