// The stun step helpers under their shared-helper names, and the byte +0x90 dispatch stubs of objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/alt_version/routines.h"
#include "guest/arcade/hit_tally/routines.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/image.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace player_helpers_stun_steps_test {

using pugil::testing::ArcadeFlowTest;

// kAmount is a word that the steps add to. kSteps is a table of 4-byte entries, each with the
// amount in its high word and the count for +0x5C in its low word.
constexpr uint32_t kAmount = 0x83C1A030u, kSteps = 0x83A35DF8u;

// The tested routines come from the hit tally and alternate version lists, so both are installed.
// HitTally_AddAndCheck is stubbed, so the tests look at what a step leaves in memory and at the
// call that follows it.
class StunStepsTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hit_tally);
    InstallTable(guest::routine_lists::arcade_alt_version);
    arc().SetA(6, kPlayer);
    Stub(guest::addr::HitTally_AddAndCheck);
  }
};

// The tried values 22 and 44 at +0x55 add 8, while 23 and 0 add 12: the 5 becomes 13 or 17. The
// word at +0x5C grows by 100 in both cases, from 300 to 400.
TEST_F(StunStepsTest, TheFixedStepAddsByTheHeldStateByte) {
  const struct {
    uint8_t held;
    uint16_t step;
  } cases[] = {{22, 8}, {23, 12}, {44, 8}, {0, 12}};
  for (const auto& c : cases) {
    SetUp();
    PutU16(kAmount, 5);  // added to, not replaced
    PutU16(kPlayer + 0x5C, 300);
    PutU8(kPlayer + 0x55, c.held);
    Run(guest::addr::CurObj_AddStunFixed);
    EXPECT_EQ(U16(kAmount), 5 + c.step) << int(c.held);
    EXPECT_EQ(U16(kPlayer + 0x5C), 400);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{guest::addr::CurObj_ApplyStunStep});
  }
}

// A nonzero rule word moves kind 11 from entry 11 to entry 23, so 0x0003001E (3 and 30) gives way
// to 0x00070046 (7 and 70). Kind 4 keeps its own entry. The 0x8000 row shows that the whole word
// is tested, since its low byte is 0.
TEST_F(StunStepsTest, TheStepByKindAndTheRuleWord) {
  const struct {
    uint8_t kind;
    uint16_t rule_word;
    uint16_t amount, counted;
  } cases[] = {{11, 0, 3, 30}, {11, 1, 7, 70}, {11, 0x8000, 7, 70}, {4, 1, 2, 20}};
  for (const auto& c : cases) {
    SetUp();
    PutWords(kSteps + 4 * 4, {0x00020014u});
    PutWords(kSteps + 11 * 4, {0x0003001Eu});
    PutWords(kSteps + 23 * 4, {0x00070046u});
    PutU16(kAmount, 1);
    PutU8(kPlayer + 0x1FC, c.kind);
    SetW(0x380, c.rule_word);
    Run(guest::addr::CurObj_AddStunByKind);
    EXPECT_EQ(U16(kAmount), 1 + c.amount) << int(c.kind) << " " << c.rule_word;
    EXPECT_EQ(U16(kPlayer + 0x5C), c.counted);
    EXPECT_EQ(Count(guest::addr::CurObj_ApplyStunStep), 1u);
  }
}

// The state byte moves in steps of two and the entries are 4 bytes wide, so state 4 reads the
// pointer at offset 8, the third entry. Used as a plain byte offset it would reach the second
// entry.
TEST_F(StunStepsTest, TheDispatchStubsCallTheEntryOfTheStateByte) {
  constexpr uint32_t kObject = kRam + 0x1400, kFirst = 0x82170100u, kThird = 0x82170108u;
  const struct {
    uint32_t stub, table;
  } stubs[] = {{guest::addr::Obj_DispatchByte90A, 0x83A35C48u}, {guest::addr::Obj_DispatchByte90B, 0x83A35C5Cu},
               {guest::addr::Obj_DispatchByte90C, 0x83A35C70u}, {guest::addr::Obj_DispatchByte90D, 0x83A35C98u},
               {guest::addr::Obj_DispatchByte90E, 0x83A35CACu}, {guest::addr::Obj_DispatchByte90F, 0x83A35CC0u},
               {guest::addr::Obj_DispatchByte90G, 0x83A35D4Cu}, {guest::addr::Obj_DispatchByte90H, 0x83A35D60u}};
  for (const auto& s : stubs) {
    for (uint8_t state : {0, 4}) {
      SetUp();
      Stub(kFirst);
      Stub(kThird);
      PutWords(s.table, {kFirst, 0x82170104u, kThird});
      PutU8(kObject + 0x90, state);
      arc().SetA(4, kObject);
      // D0 starts with all bits set, so the check at the end also shows that the state byte is
      // widened to a clean long.
      arc().SetDL(0, 0xFFFFFFFFu);
      Run(s.stub);
      EXPECT_EQ(Targets(), std::vector<uint32_t>{state == 0 ? kFirst : kThird}) << std::hex << s.stub;
      EXPECT_EQ(arc().DL(0), state);
    }
  }
}

}  // namespace player_helpers_stun_steps_test
