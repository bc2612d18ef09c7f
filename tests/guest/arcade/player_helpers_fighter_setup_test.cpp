// A player's set-up for its fighter: selectors, data pointers, rule patches, defence block and companions.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Checks how a player's data block, word pair and rule table are chosen from its fighter number
// and mode bytes, and what else the set-up writes. SetUp fills the source tables with values that
// contain their own index, so a result shows which selector was used. The patch routine and both
// allocators are stubbed; the allocators share one countdown, which lets a test run the pool dry.
// Tests set the player's bytes, run the one set-up routine and read back the player and any
// allocated companions.
class FighterSetupTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide2;
  static constexpr uint32_t kData = 0x40010000u, kPairs = 0x40011000u, kClassic = 0x40012000u, kNeoform = 0x40014000u;
  // Allocations that still succeed. SetUp does not reset it, so a test that calls SetUp again has
  // to set the count itself.
  uint32_t companions = 2;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    PutU32(0x83B3D744u, kData);
    PutU32(0x83B3D2F8u, kPairs);
    PutU32(0x83B3D2B4u, kClassic);
    PutU32(0x83B3D2B0u, kNeoform);
    for (uint32_t s = 0; s < 36; ++s) {
      PutU32(kData + 4 * s, 0xDA7A0000u + s);
      PutU16(kPairs + 4 * s, uint16_t(0x100 + s));
      PutU16(kPairs + 4 * s + 2, uint16_t(0x200 + s));
    }
    Stub(addr::Fighter_ApplyRulePatches);
    for (const uint32_t alloc : {addr::Obj_Alloc, addr::Obj_AllocFromList6D8})
      Stub(alloc, [this](vela::PPCContext&, uint8_t* b) {
        guest::Arc a(b);
        const bool ok = companions > 0;
        if (ok) {
          // The address follows the remaining count: with two left the first object is at kRam +
          // 0x2200 and the next at kRam + 0x2100.
          a.SetA(4, kRam + 0x2000 + 0x100 * companions);
          --companions;
        }
        a.SetDL(0, ok ? 1 : 0);
        a.SetFR(ok ? 1 : 0);
        a.SetFA(0);
      });
  }
};

TEST_F(FighterSetupTest, SelectorsByExtraFighterAndVersion) {
  // s1 picks the data block, s2 the word pair and s3 the rule table entry. Fighter 5 with both
  // version bytes set becomes 22 in all three. The extra fighter uses 16, except that its data
  // block is 35 unless both version bytes are set.
  const struct {
    const char* name;
    uint8_t fighter, extra, version, second, side_byte, rules;
    uint32_t s1, s2, s3;
  } cases[] = {
      {"plain", 5, 0, 0, 0, 0, 0, 5, 5, 5},
      {"one version byte", 5, 0, 1, 0, 0, 0, 5, 5, 5},
      {"alternative version", 5, 0, 1, 1, 0, 1, 22, 22, 22},
      {"extra fighter without version", 5, 1, 0, 0, 0, 0, 35, 16, 16},
      {"extra fighter with version", 5, 1, 1, 1, 0, 0, 16, 16, 16},
      {"extra fighter, side byte", 5, 1, 1, 0, 1, 1, 35, 16, 16},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kPlayer + 0x3C1, c.extra);
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x3B6, c.second);
    PutU8(kPlayer + 0x381, 1);
    PutU8(0x83CA6C89u, c.side_byte);
    PutU8(0x83A3876Du, c.rules);
    Run(addr::Player_SetUpFighterData);
    EXPECT_EQ(U32(kPlayer + 0x34), 0xDA7A0000u + c.s1) << c.name;
    ASSERT_EQ(Count(addr::Fighter_ApplyRulePatches), 1u);
    EXPECT_EQ(CallsTo(addr::Fighter_ApplyRulePatches)[0].r3(), c.s1) << c.name;
    EXPECT_EQ(CallsTo(addr::Fighter_ApplyRulePatches)[0].r4(), 0xDA7A0000u + c.s1) << c.name;
    EXPECT_EQ(U16(kPlayer + 0x6C), 0x100 + c.s2) << c.name;
    EXPECT_EQ(U16(kPlayer + 0x6E), 0x200 + c.s2) << c.name;
    // Entries are 32 bytes long, so selector 22 with the rules byte set points at kNeoform +
    // 0x2C0.
    EXPECT_EQ(U32(kPlayer + 0x38), (c.rules ? kNeoform : kClassic) + 32 * c.s3) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x00), 1);
    EXPECT_EQ(U8(kPlayer + 0x01), 1);
  }
}

TEST_F(FighterSetupTest, FighterElevenAndTheVitalityOfOne) {
  PutU8(kPlayer + 0x39D, 11);
  PutU32(0x83CA6C40u, 0x12345678u);
  PutU16(kPlayer + 0x2C, 144);
  Run(addr::Player_SetUpFighterData);
  EXPECT_EQ(U8(kPlayer + 0x14C), 1);
  EXPECT_EQ(U32(kPlayer + 0x1B4), 0x12345678u);
  EXPECT_EQ(U16(kPlayer + 0x2C), 144);
  PutU8(kPlayer + 0x39D, 2);
  // Vitality falls to 1 when 55A is set, or when 3C9 and 496 are set together; 3C9 or 496 alone
  // leaves 144.
  const struct {
    uint8_t b55a, b3c9, b496;
    uint16_t vitality;
  } cases[] = {{1, 0, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 144}, {0, 0, 1, 144}};
  for (const auto& c : cases) {
    SetB(0x55A, c.b55a);
    SetB(0x3C9, c.b3c9);
    SetB(0x496, c.b496);
    PutU16(kPlayer + 0x2C, 144);
    PutU16(kPlayer + 0x2E, 144);
    Run(addr::Player_SetUpFighterData);
    EXPECT_EQ(U16(kPlayer + 0x2C), c.vitality);
    EXPECT_EQ(U16(kPlayer + 0x2E), c.vitality);
    // The run for fighter 11 left this byte at 1 and no SetUp came between, so the routine itself
    // must clear it.
    EXPECT_EQ(U8(kPlayer + 0x14C), 0);
  }
}

TEST_F(FighterSetupTest, CompanionObjects) {
  PutU8(kPlayer + 0x39D, 1);
  Run(addr::Player_SetUpFighterData);
  const uint32_t first = kRam + 0x2200;
  EXPECT_EQ(Count(addr::Obj_AllocFromList6D8), 1u);
  EXPECT_EQ(U8(first + 0x20), 0x4F);
  // This companion keeps the low 16 bits of the player's address, while those of fighter 15 keep
  // all 32.
  EXPECT_EQ(U16(first + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(U16(kPlayer + 0x2C4), uint16_t(first));
  SetUp();
  companions = 2;
  PutU8(kPlayer + 0x39D, 15);
  Run(addr::Player_SetUpFighterData);
  EXPECT_EQ(Count(addr::Obj_Alloc), 2u);
  EXPECT_EQ(U8(kRam + 0x2200 + 0x20), 0x69);
  EXPECT_EQ(U8(kRam + 0x2200 + 0x21), 0);
  EXPECT_EQ(U8(kRam + 0x2100 + 0x21), 1);
  EXPECT_EQ(U32(kRam + 0x2100 + 0x28), kPlayer);
  SetUp();
  companions = 0;
  PutU8(kPlayer + 0x39D, 15);
  Run(addr::Player_SetUpFighterData);
  EXPECT_EQ(Count(addr::Obj_Alloc), 1u);  // no second attempt after an empty pool
}

}  // namespace
