// Module M9's skeleton on a synthetic player: the dispatchers against their keys and tables, the hit-stop
// gates and attack frames, the stage wait, and the move endings by the frame's posture byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m9_dispatch_test {
namespace {

using attacks_m9_fixture::M9AttackTest;
namespace addr = guest::addr;

class M9DispatchTest : public M9AttackTest {};

// Each dispatcher reads its own key byte and calls the entry of its own table at 2 x the key; the key goes
// in D0.b and the rest of D0 takes part in the offset, as the dispatchers leave D0 as loaded.
TEST_F(M9DispatchTest, EachDispatcherCallsTheEntryOfItsKeyInItsTable) {
  const struct {
    uint32_t routine, key, table;
  } cases[] = {
      {addr::M9_DispatchByte8C, 0x8C, 0x83A2BD38u},     {addr::M9_DispatchByte85, 0x85, 0x83A2BD40u},
      {addr::M9_DispatchByte187A, 0x187, 0x83A2BD4Cu},  {addr::M9_DispatchByte186A, 0x186, 0x83A2BDA8u},
      {addr::M9_DispatchByte186B, 0x186, 0x83A2BDB0u},  {addr::M9_DispatchByPostureA, 0x188, 0x83A2BDC4u},
      {addr::M9_DispatchByte05A, 0x05, 0x83A2BDF8u},    {addr::M9_DispatchByte04C, 0x04, 0x83A2BE0Cu},
      {addr::M9_DispatchByte04D, 0x04, 0x83A2BE1Cu},    {addr::M9_DispatchByte04G, 0x04, 0x83A2BE84u},
      {addr::M9_DispatchByte04I, 0x04, 0x83A2BEACu},    {addr::M9_DispatchByte187B, 0x187, 0x83A2BEC4u},
      {addr::M9_DispatchByte186C, 0x186, 0x83A2BEE4u},  {addr::M9_DispatchByte188B, 0x188, 0x83A2BEECu},
      {addr::M9_DispatchByte05B, 0x05, 0x83A2C038u},    {addr::M9_DispatchByte04M, 0x04, 0x83A2C07Cu},
      {addr::M9_DispatchByteC8, 0xC8, 0x83A2C090u},     {addr::M9_StepsI, 0x04, 0x83A2C0B4u},
      {addr::M9_DispatchByte04O, 0x04, 0x83A2C0BCu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    PutWords(c.table, {Handler(0), Handler(1)});
    PutU8(kPlayer + c.key, 2);
    arc().SetDL(0, 0xABCD0000u);
    Call(c.routine);
    EXPECT_EQ(Called().back(), Handler(1));
    EXPECT_EQ(Only(Handler(1)).d[0], 0xABCD0002u);
    // A key of 4 takes the entry 8 bytes in; a high byte left in D0.w moves the entry with it.
    PutU32(c.table + 8, Handler(2));
    PutU8(kPlayer + c.key, 4);
    arc().SetDL(0, 0);
    Call(c.routine);
    EXPECT_EQ(Called().back(), Handler(2));
    PutU32(c.table + 0x208, Handler(3));
    arc().SetDL(0, 0x100);
    Call(c.routine);
    EXPECT_EQ(Called().back(), Handler(3));
  }
}

// The sub-index dispatcher has an entry for every value: +0x180 = 3 is the entry 12 bytes in, and the
// routine sees D0.w doubled.
TEST_F(M9DispatchTest, TheSubIndexDispatcherHasAnEntryForEveryValue) {
  PutWords(0x83A2C054u, {Handler(0), Handler(1), Handler(2), Handler(3)});
  PutU8(kPlayer + 0x180, 3);
  arc().SetDL(0, 0);
  Call(addr::M9_DispatchByte180B);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(3)}));
  EXPECT_EQ(Only(Handler(3)).d[0], 6u);
}

// The sequence's dispatcher clears the fight control's byte even when the routine it reaches does nothing;
// it writes nothing else but the registers.
TEST_F(M9DispatchTest, TheSequenceDispatcherClearsTheFightControlsByte) {
  PutU8(0x83C13326u, 1);
  PutWords(0x83A2BD40u, {Handler(0)});
  PutU8(kPlayer + 0x85, 0);
  const auto before = Snapshot();
  Call(addr::M9_DispatchByte85);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(0)}));
  EXPECT_EQ(U8(0x83C13326u), 0);
  ExpectOnlyWrote(before, {{0x83C13326u, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

// The hit-stop gates count the hit stop down and keep the steps still to run in their copy byte; at 0
// they dispatch by their key through their table (or through their dispatcher).
TEST_F(M9DispatchTest, TheGatesHoldTheMoveWhileTheHitStopRuns) {
  const struct {
    uint32_t gate, copy, key, table, dispatcher;
  } gates[] = {
      {addr::M9_HitStopThenDispatch04A, 0x8A, 0x04, 0x83A2BD58u, 0},
      {addr::M9_HitStopThenDispatch04B, 0x8A, 0x04, 0x83A2BD78u, 0},
      {addr::M9_HitStopThenDispatch186, 0x80, 0x186, 0x83A2BED0u, 0},
      {addr::M9_AttackGateA, 0x8A, 0, 0, addr::M9_DispatchByPostureA},
      {addr::M9_AttackFrameB, 0x80, 0, 0, addr::M9_DispatchByte188B},
  };
  const struct {
    uint8_t stop, stop_after, copy_after;
    bool dispatched;
  } stops[] = {{0, 0, 0x77, true}, {1, 0, 0x77, false}, {5, 4, 4, false}, {3, 2, 2, false}};
  for (const auto& g : gates) {
    if (g.dispatcher != 0) Stub(g.dispatcher);
    for (const auto& s : stops) {
      SCOPED_TRACE(testing::Message() << std::hex << g.gate << " hit stop " << int(s.stop));
      PutU8(kPlayer + 0x148, 0);
      PutU8(kPlayer + 0x47, s.stop);
      PutU8(kPlayer + g.copy, 0x77);
      if (g.table != 0) {
        PutU8(kPlayer + g.key, 2);
        PutWords(g.table, {Handler(0), Handler(1)});
      }
      const auto before = Snapshot();
      Call(g.gate);
      const uint32_t target = g.table != 0 ? Handler(1) : g.dispatcher;
      EXPECT_EQ(Called(), s.dispatched ? std::vector<uint32_t>{target} : std::vector<uint32_t>{});
      EXPECT_EQ(U8(kPlayer + 0x47), s.stop_after);
      EXPECT_EQ(U8(kPlayer + g.copy), s.copy_after);
      ExpectOnlyWrote(before, {{kPlayer + 0x47, 1},
                               {kPlayer + g.copy, 1},
                               {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    }
  }
}

// The attack frames take the special route at once, without touching the hit stop.
TEST_F(M9DispatchTest, TheAttackFramesTakeTheSpecialRouteFirst) {
  const struct {
    uint32_t frame, special;
  } cases[] = {{addr::M9_AttackGateA, addr::M9_DispatchByte186B},
               {addr::M9_AttackFrameB, addr::M9_HitStopThenDispatch186}};
  for (const auto& c : cases) {
    Stub(c.special);
    PutU8(kPlayer + 0x148, 1);
    PutU8(kPlayer + 0x47, 3);
    Call(c.frame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.special}));
    EXPECT_EQ(U8(kPlayer + 0x47), 3);
  }
}

// The stage wait moves the sub-sub-state on only when the work RAM's byte is clear (0x80 waits too).
TEST_F(M9DispatchTest, TheStageWaitsForTheWorkRamByte) {
  const struct {
    uint8_t wait, step;
  } cases[] = {{0, 4}, {1, 2}, {0x80, 2}};
  for (const auto& c : cases) {
    PutU8(kRam + 0x3A4, c.wait);
    PutU8(kPlayer + 0x05, 2);
    Call(addr::M9_WaitRamByte3A4);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
  }
}

// The move ends by the posture byte of the frame on show: non-zero (0x80 too) the crouching state, zero the
// common reset; exactly one of them runs.
TEST_F(M9DispatchTest, TheMoveEndsByThePostureByteOfTheFrame) {
  Install(addr::CurObj_ResetByFrameFlag, guest::CurObj_ResetByFrameFlag);
  const struct {
    uint8_t posture;
    uint32_t reset;
  } cases[] = {{0, addr::CurObj_ResetStateA}, {1, addr::CurObj_ResetStateC}, {0x80, addr::CurObj_ResetStateC}};
  for (const auto& c : cases) {
    PutU8(kFrame + 0x12, c.posture);
    const auto before = Snapshot();
    Call(addr::CurObj_ResetByFrameFlag);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.reset}));
    EXPECT_EQ(arc().A(0), kFrame);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The end at state 2 clears the two per-move bytes before the state is entered.
TEST_F(M9DispatchTest, TheStateTwoEndClearsThePerMoveBytes) {
  Install(addr::CurObj_ResetStateC, guest::CurObj_ResetStateC);
  PutU8(kPlayer + 0x147, 1);
  PutU8(kPlayer + 0x14A, 1);
  const auto before = Snapshot();
  Call(addr::CurObj_ResetStateC);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EnterState2}));
  ExpectOnlyWrote(before, {{kPlayer + 0x147, 1}, {kPlayer + 0x14A, 1}});
  EXPECT_EQ(U8(kPlayer + 0x147), 0);
  EXPECT_EQ(U8(kPlayer + 0x14A), 0);
}

// The end-of-move family: at the last frame (bit 15 of the frame word) its end, otherwise one step.
TEST_F(M9DispatchTest, TheEndOfMoveFamilyEndsAtTheLastFrame) {
  const struct {
    uint32_t routine;
    uint16_t frame_word;
    std::vector<uint32_t> calls;
  } cases[] = {
      {addr::M9_EndMove, 0x0000, {addr::CurObj_ResetByFrameFlag}},
      {addr::M9_StepThenEndMove, 0x8000, {addr::CurObj_ResetByFrameFlag}},
      {addr::M9_StepThenEndMove, 0x7FFF, {addr::CurObj_StepAnimation}},
      {addr::M9_StepThenStateC, 0x8001, {addr::CurObj_ResetStateC}},
      {addr::M9_StepThenStateC, 0x0001, {addr::CurObj_StepAnimation}},
      {addr::M9_TurnAroundAtLastFrame, 0x7FFF, {addr::CurObj_StepAnimation}},
      {addr::M9_AdvanceAtLastFrame, 0x7FFF, {addr::CurObj_StepAnimation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " frame word " << c.frame_word);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU16(kPlayer + 0x04, 0x0604);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M9DispatchTest, TheTurnAroundFacesTheOtherWayBeforeTheReset) {
  for (uint8_t facing : {0, 1}) {
    PutU16(kPlayer + 0x14, 0x8000);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x1BE, facing);
    std::vector<uint8_t> seen;
    Stub(addr::CurObj_ResetStateA, [&seen](vela::PPCContext&, uint8_t* b) {
      seen = {vela::Load8(b, kPlayer + 0x12), vela::Load8(b, kPlayer + 0x1BE)};
    });
    Call(addr::M9_TurnAroundAtLastFrame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
    EXPECT_EQ(seen, (std::vector<uint8_t>{uint8_t(facing ^ 1), uint8_t(facing ^ 1)}));
    EXPECT_EQ(Only(addr::CurObj_ResetStateA).d[0], 0u);
  }
}

TEST_F(M9DispatchTest, TheLastFrameAdvanceMovesToTheNextStageUnstepped) {
  PutU16(kPlayer + 0x14, 0x8000);
  PutU16(kPlayer + 0x04, 0x0604);
  const auto before = Snapshot();
  Call(addr::M9_AdvanceAtLastFrame);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  EXPECT_EQ(U8(kPlayer + 0x05), 0);
  ExpectOnlyWrote(before, {{kPlayer + 0x04, 2}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

}  // namespace
}  // namespace attacks_m9_dispatch_test
