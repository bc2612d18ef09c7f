// File F19's dispatchers: each plain dispatcher's key, table and offset; the hit-stop entries (file F18's
// state routine among them); the move dispatchers by the air bytes; the barrage's dispatcher; and the
// normal-attack entries with their set-up calls, count and answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f19_support.h"

namespace pugil::testing::specials_f19_dispatch_test {

namespace addr = guest::addr;
using specials_f19_support::F19Test;

// A dispatcher: its key byte, its table, the slots, and the bytes a slot takes per key step.
struct Dispatcher {
  // A value of 4 means that the key is the slot number, and 8 that the key is twice the slot
  // number. Slot 3 lies at table + 12 either way, reached by key 3 or key 6.
  uint32_t routine, key, table, slots, bytes_per_step;
};
// Several tables lie back to back: five slots of four bytes from 0x83A31DB0 end at 0x83A31DC4,
// where the next begins. A slot count set too high would make the test write into the neighbouring
// table, and one set too low would leave slots untried.
const std::vector<Dispatcher> kDispatchers = {
    {addr::F19_AttackVariantDispatch, 0x180, 0x83A31DB0, 5, 4},
    {addr::F19_DispatchByButtonKindA, 0x186, 0x83A31DC4, 2, 8},
    {addr::F19_DispatchBySubState, 0x04, 0x83A31DCC, 4, 8},
    {addr::F19_DispatchByButtonKindB, 0x186, 0x83A31DDC, 2, 8},
    {addr::F19_HitStopDispatch188, 0x188, 0x83A31DF0, 2, 8},
    {addr::F19_DispatchByStrengthA, 0x187, 0x83A31EE8, 3, 8},
    {addr::F19_DispatchByStrengthB, 0x187, 0x83A31EF4, 3, 8},
    {addr::F19_DispatchBySubStateB, 0x04, 0x83A31F0C, 3, 8},
    {addr::F19_DispatchBySubStateC, 0x04, 0x83A31F18, 2, 8},
    {addr::F19_DispatchBySubStateD, 0x04, 0x83A31F20, 5, 8},
    {addr::F19_DispatchBySubSubState, 0x05, 0x83A31F44, 4, 8},
    {addr::F19_AttackVariantDispatchB, 0x180, 0x83A31F9C, 7, 4},
    {addr::F19_AttackVariantDispatchC, 0x180, 0x83A31FB8, 7, 4},
    {addr::F19_AttackVariantDispatchD, 0x180, 0x83A31FD4, 3, 4},
    {addr::F19_Move0Air_Dispatch, 0x04, 0x83A31FE0, 4, 8},
    {addr::F19_DispatchBySubStateF, 0x04, 0x83A31FF0, 6, 8},
    {addr::F19_Move2Air_Dispatch, 0x04, 0x83A32008, 3, 8},
    {addr::F19_Move2Ground_Dispatch, 0x04, 0x83A32014, 4, 8},
    {addr::F19_DispatchByButtonKindC, 0x186, 0x83A32074, 2, 8},
    {addr::F19_AttackState_Run, 0x188, 0x83A32088, 3, 8},
    {addr::F19_HitStopDispatchMove, 0x88, 0x83A32094, 6, 8},
};

// The key of slot k: the variants count by one, the even keys by two.
uint8_t KeyOf(const Dispatcher& d, uint32_t slot) { return uint8_t(d.bytes_per_step == 4 ? slot : 2 * slot); }

// The whole table is filled with different handlers before the first call, so a wrong offset shows
// up as the wrong handler being called.
TEST_F(F19Test, EachDispatcherCallsTheSlotOfItsKey) {
  for (const Dispatcher& d : kDispatchers) {
    std::vector<uint32_t> handlers;
    for (uint32_t slot = 0; slot < d.slots; ++slot) {
      handlers.push_back(Handler(slot));
      PutU32(d.table + 4 * slot, handlers.back());
    }
    for (uint32_t slot = 0; slot < d.slots; ++slot) {
      SetP8(d.key, KeyOf(d, slot));
      // Some of these routines hold while +0x47 runs, so it must be zero for the handler to be
      // reached on the first call.
      SetP8(0x47, 0);
      arc().SetDL(0, 0);
      Call(d.routine);
      EXPECT_EQ(Called(), std::vector<uint32_t>{handlers[slot]}) << std::hex << d.routine << " " << slot;
      // Both kinds of key leave twice the slot number in the low byte of D0. Slot 3 gives 6, as
      // key 3 doubled or as key 6 unchanged.
      EXPECT_EQ(arc().DB(0), KeyOf(d, slot) * (d.bytes_per_step == 4 ? 2 : 1)) << std::hex << d.routine;
    }
  }
}

TEST_F(F19Test, TheHitStopEntriesHoldWhileTheCountRuns) {
  for (const Dispatcher& d : kDispatchers) {
    // Only these three entries look after the hit-stop count; the others are left out of this
    // test.
    if (d.routine != addr::F19_HitStopDispatch188 && d.routine != addr::F19_AttackState_Run &&
        d.routine != addr::F19_HitStopDispatchMove) {
      continue;
    }
    const uint32_t handler = Handler(0);
    PutU32(d.table, handler);
    SetP8(d.key, 0);
    SetP8(0x47, 3);
    // The count goes 3, 2, 1, 0 over three calls and the handler waits through all of them, even
    // the one that reaches zero. It runs on the fourth.
    for (int frame = 1; frame <= 4; ++frame) {
      Call(d.routine);
      EXPECT_EQ(Count(handler), frame == 4 ? 1u : 0u) << std::hex << d.routine << " " << frame;
      EXPECT_EQ(P8(0x47), frame < 3 ? 3 - frame : 0);
    }
  }
}

// Unlike the entries above, this routine calls its handler on the same frame that brings the count
// to zero. From 3, two calls hold and the third runs. Until the latch at +0xA9 is set, each call
// also copies what is left of the count to +0xA8.
TEST_F(F19Test, FileF18sStateRoutineKeepsTheRemainingHitStopAndRunsOnTheLastFrame) {
  const uint32_t handler = Handler(0);
  PutU32(0x83A31DE4 + 4 * 2, handler);  // move 4
  SetP8(0x86, 4);
  SetP8(0x47, 3);
  SetP8(0xA9, 0);
  const uint8_t left[] = {2, 1};
  for (uint8_t expected : left) {
    Call(addr::F18_SpecialMoveState_Run);
    EXPECT_EQ(P8(0xA8), expected);
    EXPECT_EQ(Count(handler), 0u);
  }
  Call(addr::F18_SpecialMoveState_Run);
  EXPECT_EQ(Count(handler), 1u);
  EXPECT_EQ(P8(0xA8), 0);
  EXPECT_EQ(P8(0xA9), 1);
  // Once the latch stands, a later frame leaves +0xA8 alone.
  SetP8(0xA8, 7);
  Call(addr::F18_SpecialMoveState_Run);
  EXPECT_EQ(P8(0xA8), 7);
  EXPECT_EQ(Count(handler), 1u);
}

// Each of the four tables gets its own handler in slot 1, the slot that sub-state 2 selects, so
// the handler called tells both the move and the form.
TEST_F(F19Test, MovesZeroAndTwoTakeTheirFormFromTheirAirBytes) {
  const uint32_t ground0 = Handler(0), air0 = Handler(1), ground2 = Handler(2), air2 = Handler(3);
  PutU32(0x83A3207C + 4, ground0);
  PutU32(0x83A31FE0 + 4, air0);
  PutU32(0x83A32014 + 4, ground2);
  PutU32(0x83A32008 + 4, air2);
  SetP8(0x04, 2);
  for (uint8_t air : {0, 1}) {
    SetP8(0xE6, air);
    SetP8(0x9C, air);
    Call(addr::F19_Move0_Dispatch);
    EXPECT_EQ(Called(), std::vector<uint32_t>{air ? air0 : ground0});
    Call(addr::F19_Move2_Dispatch);
    EXPECT_EQ(Called(), std::vector<uint32_t>{air ? air2 : ground2});
  }
}

// The other dispatchers leave twice the slot in D0, but this one must keep the whole register, so
// a handler still sees what the caller put there. The eight slots match sub-states 0 to 14.
TEST_F(F19Test, TheBarragesDispatcherTakesItsSlotFromTheSubStateAndLeavesD0) {
  std::vector<uint32_t> handlers;
  for (uint32_t slot = 0; slot < 8; ++slot) {
    handlers.push_back(Handler(slot));
    PutU32(0x83A31F54 + 4 * slot, handlers.back());
  }
  for (uint32_t slot = 0; slot < 8; ++slot) {
    SetP8(0x04, uint8_t(2 * slot));
    arc().SetDL(0, 0x12345678);
    Call(addr::F19_BarrageSuper_Dispatch);
    EXPECT_EQ(Called(), std::vector<uint32_t>{handlers[slot]});
    EXPECT_EQ(arc().DL(0), 0x12345678u);
  }
}

// The chooser picked by the strength writes +0x180, and the animation call takes its variant from
// there. The value 5 can only arrive if the chooser runs first.
TEST_F(F19Test, TheStrengthDispatchStartsAnimation4AWithTheChosenVariant) {
  const uint32_t chooser = kHandler + 0x40;
  Stub(chooser, [this](vela::PPCContext&, uint8_t*) { SetP8(0x180, 5); });
  PutU32(0x83A31F00 + 4, chooser);
  SetP8(0x187, 2);
  Call(addr::F19_DispatchByStrengthAndAnimate);
  EXPECT_EQ(Targets({chooser, addr::Player_SetAnimation}),
            (std::vector<uint32_t>{chooser, addr::Player_SetAnimation}));
  const auto animation = Only(addr::Player_SetAnimation);
  EXPECT_EQ(animation.d[1] & 0xFFFF, 0x4Au);
  EXPECT_EQ(animation.d[0] & 0xFF, 5u);
}

// Without a press, both entries answer zero in the result and in D0, and the count of started
// attacks stays at 3.
TEST_F(F19Test, TheAttackEntriesStartNothingWithoutANewButton) {
  PutU16(kRam + 0x594, 3);
  for (uint32_t entry : {addr::F19_CheckNormalAttack, addr::F19_CheckAirAttack}) {
    pressed_ = 0;
    Call(entry);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
    EXPECT_EQ(U16(kRam + 0x594), 3);
  }
}

// The set-up stub notes D6 and the count while it runs, since both could have changed by the time
// the entry returns. It sees 3, and the entry then raises the count to 4.
TEST_F(F19Test, TheStandingEntryRunsTheKindsSetUpAndCountsTheStart) {
  const uint32_t setup = kHandler + 0x40;
  uint16_t seen_d6 = 0, seen_count = 0;
  Stub(setup, [&](vela::PPCContext&, uint8_t* b) {
    seen_d6 = guest::Arc(b).DW(6);
    seen_count = U16(kRam + 0x594);
  });
  PutU32(0x83A31F8C + 4, setup);  // kind 2
  SetP8(0x186, 2);
  // Starts non-zero so that its clearing shows; the air entry below sets the same byte to 4
  // instead.
  SetP8(0x188, 4);
  SetP16(0x390, 0x0202);
  PutU16(kRam + 0x594, 3);
  pressed_ = 1;
  Call(addr::F19_CheckNormalAttack);
  EXPECT_EQ(Count(setup), 1u);
  EXPECT_EQ(seen_d6, 0x0202);
  EXPECT_EQ(seen_count, 3);  // counted after the set-up
  EXPECT_EQ(U16(kRam + 0x594), 4);
  EXPECT_EQ(P8(0x188), 0);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().DL(0), 1u);
}

// The set-up asks for state 10 by setting +0xE5, and the entry reads that byte after the set-up
// returns.
TEST_F(F19Test, TheAirEntryEntersStateTenOnlyWhenTheSetUpAsksForIt) {
  const uint32_t setup = kHandler + 0x40;
  bool asks = false;
  Stub(setup, [&](vela::PPCContext&, uint8_t*) {
    if (asks) SetP8(0xE5, 1);
  });
  PutU32(0x83A31F94, setup);  // kind 0
  for (bool ask : {false, true}) {
    asks = ask;
    SetP8(0x186, 0);
    SetP8(0x03, 6);
    // Left at 1 in both rounds, as if by an earlier attack. The entry has to clear it before the
    // set-up, or the round that does not ask would enter state 10 as well.
    SetP8(0xE5, 1);
    SetP8(0x87, 1);
    pressed_ = 1;
    Call(addr::F19_CheckAirAttack);
    EXPECT_EQ(Count(setup), 1u);
    EXPECT_EQ(P8(0x188), 4);
    EXPECT_EQ(P8(0x87), 0);
    EXPECT_EQ(P8(0x03), ask ? 10 : 6);
    // The answer has three values over these tests: 0 for no attack, 1 for one started, and -1
    // when the state was changed too. D0 carries the same answer, with -1 as 0xFF in its low byte.
    EXPECT_EQ(arc().FR(), ask ? -1 : 1);
    EXPECT_EQ(arc().DB(0), ask ? 0xFF : 1);
  }
}

}  // namespace pugil::testing::specials_f19_dispatch_test
