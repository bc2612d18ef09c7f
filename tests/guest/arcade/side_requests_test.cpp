// Side requests and the closing flow states on a synthetic work RAM: both request tests with their sound
// sides, the backdrop's scroll, and the countdowns, waits and task requests of the closing steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Read as a byte. Flow_ClearTotalsAndAdvance clears its two totals only when this is 0.
constexpr uint32_t kGameMode = 0x83CA294Fu;

// Every routine the tested steps call outwards is stubbed, so a test sees just two things: the
// calls a step makes, with their arguments, and what it writes to work RAM.
class SideRequestTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight, addr::Fight_UpdateBackgroundPlanes,
             addr::UI_SetNamedElementScalar, addr::MoveListText_Set, addr::Task_Request, addr::Fight_RunScenePass,
             addr::TaskQueue_Push, addr::Task_StopFromD0, addr::ErrorPopup_Show, addr::Notice_DrawGridPair,
             addr::Grid_SelectSource, addr::ObjSystem_Reset});
  }
  // Fills the twelve words at even offsets 0x00 to 0x16 with one value, so a word that a step
  // clears, sets or leaves alone can be told apart afterwards.
  void PutStateWords(uint16_t v) {
    for (uint32_t off = 0; off < 0x18; off += 2) PutU16(kRam + off, v);
  }
};

// Both request tests share their outcome: condition register and D0 report it, and a taken request
// rewrites the state words. The variant with sound differs in starting at sub-state 6 instead of 0
// and in playing one sound.
TEST_F(SideRequestTest, ARequestSendsTheFlowToItsPhase) {
  const struct {
    uint32_t test;
    uint8_t request;
    bool taken;
    uint16_t sub_state;
    std::vector<uint32_t> calls;
  } cases[] = {
      {addr::Fight_CheckSideRequest, 0, false, 0, {}},
      {addr::Fight_CheckSideRequest, 2, true, 0, {}},
      {addr::Fight_CheckSideRequest, 3, true, 0, {}},
      {addr::Fight_CheckSideRequestWithSound, 0, false, 0, {}},
      {addr::Fight_CheckSideRequestWithSound, 1, true, 6, {addr::SoundCmd_PlayRight}},
      {addr::Fight_CheckSideRequestWithSound, 2, true, 6, {addr::SoundCmd_PlayLeft}},
      {addr::Fight_CheckSideRequestWithSound, 3, true, 6, {addr::SoundCmd_PlayRight}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.test << " " << int(c.request));
    PutStateWords(0x0A0A);
    PutU8(kRam + 0x490, c.request);
    // Set beforehand so that the clear on a taken request shows.
    PutU8(kRam + 0x39F, 1);
    // D0 and the condition register start with values that neither outcome produces. A refusal
    // must turn 5 into 0 and leave D0 as it was, while a taken request puts 1 in both.
    arc().SetDL(0, 0x77777777u);
    arc().SetFR(5);
    Call(c.test);
    EXPECT_EQ(Called(), c.calls);
    if (!c.taken) {
      EXPECT_EQ(arc().FR(), 0);
      EXPECT_EQ(arc().DL(0), 0x77777777u);
      EXPECT_EQ(U16(kRam + 0x04), 0x0A0Au);
      continue;
    }
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    // The phase word at 0x04 becomes 12, whatever phase was running before.
    EXPECT_EQ(U16(kRam + 0x04), 12u);
    EXPECT_EQ(U16(kRam + 0x08), c.sub_state);
    // The state words sit four bytes apart. Those below the new sub-state are zeroed, and the
    // words between them, checked on the next line, must keep 0x0A0A.
    for (uint32_t off : {0x0Cu, 0x10u, 0x14u}) EXPECT_EQ(U16(kRam + off), 0u) << off;
    for (uint32_t off : {0x00u, 0x02u, 0x06u, 0x0Au, 0x0Eu, 0x12u, 0x16u}) EXPECT_EQ(U16(kRam + off), 0x0A0Au) << off;
    EXPECT_EQ(U8(kRam + 0x39F), 0u);
    // The argument is a word, so only the low half of D1 is compared.
    if (!c.calls.empty()) EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x38u);
  }
}

// Direction 0 adds 2 to the word at 0x1008 and any other direction tested takes 2 off, while the
// word at 0x100C goes up by 1 either way.
TEST_F(SideRequestTest, TheBackdropScrollsByItsDirection) {
  for (uint8_t direction : {0, 1}) {
    SCOPED_TRACE(int(direction));
    PutU8(kRam + 0x4B2, direction);
    // Both seeds sit at the edge of the word range: 1 - 2 wraps to 0xFFFF, and 0xFFFF + 1 wraps to
    // 0.
    PutU16(kRam + 0x1008, 0x0001);
    PutU16(kRam + 0x100C, 0xFFFF);
    PutU8(kRam + 0x1025, 9);
    // Taken after the seeding, so that only the routine's own writes count as changes.
    const auto before = Snapshot();
    Call(addr::Backdrop_ScrollStep);
    EXPECT_EQ(U8(kRam + 0x1024), direction ? 12u : 4u);
    EXPECT_EQ(U16(kRam + 0x1008), direction ? 0xFFFFu : 0x0003u);
    EXPECT_EQ(U16(kRam + 0x100C), 0u);
    EXPECT_EQ(U8(kRam + 0x1025), 0u);
    EXPECT_EQ(arc().A(6), kRam + 0x1000);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Fight_UpdateBackgroundPlanes});
    // The two bytes at 0x1024 are written together: 4 or 12 in the first, and 0 over the old 9 in
    // the second. The register block is allowed because the routine leaves A6 at the backdrop's
    // record.
    ExpectOnlyWrote(before, {{kRam + 0x1008, 2}, {kRam + 0x100C, 2}, {kRam + 0x1024, 2},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The start step passes its task number and a 2 through Task_Request, and the countdown step later
// pushes the same number, 0x36, on the task queue. Each moves the word at 0x08 on by 2 and clears
// the word at 0x680.
TEST_F(SideRequestTest, TheTask36Steps) {
  PutU16(kRam + 0x08, 2);
  PutU16(kRam + 0x680, 5);
  // A recognisable value in r3, to show that the step hands it to its first call without loading
  // one of its own.
  ctx().r3.u64 = 0x1234;
  Call(addr::Flow_StartTask36);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::UI_SetNamedElementScalar, addr::MoveListText_Set, addr::Task_Request}));
  EXPECT_EQ(Calls()[0].r3(), 0x1234u);  // passed on as it came
  EXPECT_EQ(Calls()[1].r3(), 0xFFFFFFFFu);
  EXPECT_EQ(Calls()[2].d[0] & 0xFFFF, 0x36u);
  EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, 2u);
  EXPECT_EQ(U16(kRam + 0x08), 4u);
  EXPECT_EQ(U16(kRam + 0x680), 0u);

  // From 2, the first call counts to 1 and runs the scene pass, and the second counts to 0 and
  // pushes the task without a scene pass. Called() covers the latest Call alone.
  PutU16(kRam + 0x0E, 2);
  PutU16(kRam + 0x680, 5);
  Call(addr::Flow_CountdownThenTask36);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Fight_RunScenePass});
  EXPECT_EQ(U16(kRam + 0x08), 4u);
  Call(addr::Flow_CountdownThenTask36);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::TaskQueue_Push});
  EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, 0x36u);
  EXPECT_EQ(U16(kRam + 0x08), 6u);
  EXPECT_EQ(U16(kRam + 0x680), 0u);
  // Entered at 0 the countdown runs on until the word wraps round.
  PutU16(kRam + 0x0E, 0);
  Call(addr::Flow_CountdownThenTask36);
  EXPECT_EQ(U16(kRam + 0x0E), 0xFFFFu);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Fight_RunScenePass});
}

// These steps all advance by adding 2 to the word at 0x08. The waits keep that word unchanged
// until their byte is 0.
TEST_F(SideRequestTest, TheWaitingAndClearingSteps) {
  // The mode decides only whether the two totals are cleared. The step advances and stores 2 at
  // 0x4B8 in both modes.
  for (uint8_t mode : {0, 1}) {
    PutU8(kGameMode, mode);
    PutU32(0x83E09DB4u, 9);
    PutU32(0x83E09DB8u, 9);
    PutU16(kRam + 0x08, 0);
    Call(addr::Flow_ClearTotalsAndAdvance);
    EXPECT_EQ(U32(0x83E09DB4u), mode ? 9u : 0u);
    EXPECT_EQ(U32(0x83E09DB8u), mode ? 9u : 0u);
    EXPECT_EQ(U16(kRam + 0x08), 2u);
    EXPECT_EQ(U8(kRam + 0x4B8), 2u);
  }
  for (uint8_t wait : {1, 0}) {
    PutU8(kRam + 0x3A2, wait);
    PutU16(kRam + 0x08, 0);
    Call(addr::Flow_WaitFlag3A2);
    EXPECT_EQ(U16(kRam + 0x08), wait ? 0u : 2u);
  }
  // Despite the variable's name, a nonzero byte at 0x667 keeps the step waiting with no call made.
  // At 0 it resets the objects and advances.
  for (uint8_t done : {1, 0}) {
    PutU8(kRam + 0x667, done);
    PutU16(kRam + 0x08, 0);
    Call(addr::Flow_WaitTaskThenReset);
    EXPECT_EQ(U16(kRam + 0x08), done ? 0u : 2u);
    EXPECT_EQ(Called(), done ? std::vector<uint32_t>{} : std::vector<uint32_t>{addr::ObjSystem_Reset});
  }
}

TEST_F(SideRequestTest, TheCountdownToTheErrorPopup) {
  PutStateWords(4);
  // Has to follow PutStateWords, which fills this countdown word with 4 as well.
  PutU16(kRam + 0x0E, 2);
  PutU8(kRam + 0x3A9, 1);
  PutU8(0x83CA6D64u, 1);
  PutU32(0x83A2130Cu, 5);
  Call(addr::Flow_CountdownToErrorPopup);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U16(kRam + 0x0E), 1u);
  // The second call takes the count from 1 to 0. That stops the task numbered in D0 before the
  // popup is shown, then clears the state.
  Call(addr::Flow_CountdownToErrorPopup);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Task_StopFromD0, addr::ErrorPopup_Show}));
  EXPECT_EQ(Calls()[0].d[0], 2u);
  // Five state words are cleared, but the one at 0x14 is not and still holds the 4 from the fill.
  for (uint32_t off : {0x00u, 0x04u, 0x08u, 0x0Cu, 0x10u}) EXPECT_EQ(U16(kRam + off), 0u) << off;
  EXPECT_EQ(U16(kRam + 0x14), 4u);
  EXPECT_EQ(U8(kRam + 0x3A9), 0u);
  EXPECT_EQ(U8(0x83CA6D64u), 0u);
  EXPECT_EQ(U32(0x83A2130Cu), 0u);
}

// Request 1 plays on the left here, whereas the request test with sound plays 1 on the right, and
// request 2 is reversed in the same way.
TEST_F(SideRequestTest, TheSideNoticePlaysOppositeToTheRequestTest) {
  for (uint8_t request : {1, 2}) {
    SCOPED_TRACE(int(request));
    PutU8(kRam + 0x490, request);
    PutU16(kRam + 0x08, 2);
    PutU16(kRam + 0x12, 9);
    Call(addr::Flow_BeginSideNotice);
    // The order is part of the check: the grid pair is drawn first, then sources 0x19 and 0x1A are
    // selected, and the sound comes last.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Notice_DrawGridPair, addr::Grid_SelectSource, addr::Grid_SelectSource,
                                               request == 1 ? addr::SoundCmd_PlayLeft : addr::SoundCmd_PlayRight}));
    EXPECT_EQ(Calls()[1].d[0] & 0xFFFF, 0x19u);
    EXPECT_EQ(Calls()[2].d[0] & 0xFFFF, 0x1Au);
    EXPECT_EQ(Calls()[3].d[1] & 0xFFFF, 0x38u);
    EXPECT_EQ(U16(kRam + 0x08), 4u);
    // The step leaves 120 at 0x0A and 6 at 0x0E for what follows, and zeroes the word at 0x12,
    // seeded with 9 to make that visible.
    EXPECT_EQ(U16(kRam + 0x0A), 120u);
    EXPECT_EQ(U16(kRam + 0x0E), 6u);
    EXPECT_EQ(U16(kRam + 0x12), 0u);
  }
}

}  // namespace
