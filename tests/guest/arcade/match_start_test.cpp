// The versus set-up, the fight's set-up at a match start with its presence contexts, and the fight state's
// intro and round phases, on a synthetic work RAM with every neighbour stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du, kReset = 0x83A3876Fu;

class VersusSetupTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::SoundBank_Request, addr::ArcadeOnlineBridge_Update});
  }
};

// Modes 0 and 1 restore the defaults unless the rule set byte is on in mode 0. Otherwise the reset
// request stays pending and the byte at 0x83A2D05A is cleared. Only the mode 3 case calls the
// online bridge.
TEST_F(VersusSetupTest, TheSoundBanksAndTheResetByMode) {
  const struct {
    const char* name;
    uint8_t mode, rules;
    bool restored, bridge;
  } cases[] = {
      {"mode 1 restores", 1, 0, true, false},
      {"mode 0 restores", 0, 0, true, false},
      {"mode 0 under the rule set keeps the request", 0, 1, false, false},
      {"mode 3 keeps the request and bridges", 3, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kRuleSet, c.rules);
    PutU8(kReset, 1);
    // The bank request must carry 0x280 and not this whole long.
    PutU32(0x83C2A6E4u, 0x12345680u);
    // Nonzero seeds, so that a restored field can be told from one left alone. The bytes checked
    // after a restore become 0, 0 and 0, 4.
    PutBytes(0x83CD6288u, {5, 5, 0, 0, 9, 9});
    PutU8(0x83CA290Fu, 7);
    PutBytes(0x83C133C4u, {1, 1, 1, 0, 1, 1});
    PutU8(0x83A2D05Au, 1);
    PutU8(kRam + 0x490, 3);
    PutU8(kRam + 0x6D9, 3);
    Call(addr::Match_PrepareFightB);
    ASSERT_EQ(CallsTo(addr::SoundBank_Request).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundBank_Request)[0].r3(), 0x280u);
    EXPECT_EQ(CallsTo(addr::ArcadeOnlineBridge_Update).size(), c.bridge ? 1u : 0u);
    EXPECT_EQ(U8(kRam + 0x490), 0u);
    EXPECT_EQ(U8(kRam + 0x6D9), 0u);
    EXPECT_EQ(U8(kReset), c.restored ? 0u : 1u);
    EXPECT_EQ(U8(0x83A2D05Au), c.restored ? 1u : 0u);
    if (c.restored) {
      EXPECT_EQ(Bytes(0x83CD6288u, 2), (std::vector<uint8_t>{0, 0}));
      EXPECT_EQ(Bytes(0x83CD628Cu, 2), (std::vector<uint8_t>{0, 4}));
      EXPECT_EQ(U8(0x83CA290Fu), 0u);
      EXPECT_EQ(Bytes(0x83C133C4u, 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
      EXPECT_EQ(U8(0x83CD5219u), 16u);
      EXPECT_EQ(U8(0x83CD529Cu), 16u);
    } else {
      // Still the seeded 9, which shows the restore was skipped.
      EXPECT_EQ(U8(0x83CD628Du), 9u);
    }
  }
  // With nothing set above the low seven bits, no sound bank is requested at all.
  PutU32(0x83C2A6E4u, 0x7F);
  Call(addr::Match_PrepareFightB);
  EXPECT_TRUE(CallsTo(addr::SoundBank_Request).empty());
}

// Stubs everything the set-up calls, so the tests see only its own writes and the order of its
// calls. The net session and the sign-in state are answered from members that a test sets before
// the call.
class FightSetupTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::FighterArt_SetupSlots, addr::FighterArt_RunSetup, addr::NetMatch_SetLatch, addr::StreamThread_StartOnce,
             addr::FighterArt_ApplyState, addr::ObjSystem_Reset, addr::Stage_SpawnObjectsFromList,
             addr::Fight_ApplyGlobal49A, addr::BackgroundPlanes_Update21, addr::Match_SumWord49A,
             addr::VideoRam_WriteCells, addr::NamePlate_DrawBothForFight, addr::SoundCmd_PlayVoice5000,
             addr::Task_Request, addr::Sdk_SetUserContext});
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = net_; });
    // r3 carries the user index in and the answer out. Bit n of signed_in_ stands for user n, so 3
    // means both users are signed in and 2 only user 1.
    Stub(addr::Console_XamUserGetSigninState, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = (signed_in_ >> c.r3.u32) & 1;
    });
    PutU32(0x83A37C08u, 0);  // side 1's user
    PutU32(0x83A37C0Cu, 1);  // side 2's user
    // Fighter numbers 3 and 9 differ, so each context value below shows whose fighter was sent.
    PutU8(kSide1 + 0x39D, 3);
    PutU8(kSide2 + 0x39D, 9);
    PutU8(kSide1 + 0x382, 1);
    PutU8(kSide2 + 0x382, 1);
  }
  // The contexts sent: (user, context id, value).
  std::vector<std::tuple<uint32_t, uint32_t, int32_t>> Contexts() const {
    std::vector<std::tuple<uint32_t, uint32_t, int32_t>> out;
    for (const auto& c : CallsTo(guest::addr::Sdk_SetUserContext)) out.emplace_back(c.r3(), c.r4(), int32_t(c.r5()));
    return out;
  }
  uint32_t net_ = 0, signed_in_ = 3;
};

// With a net session running, the set-up prepares both fighters, sets the latch and returns. The
// sub-state at +0x0C does not move, and none of the later steps may appear in the call list.
TEST_F(FightSetupTest, ANetSessionHoldsTheSetUp) {
  net_ = 1;
  PutU16(kRam + 0x0C, 0);
  Call(addr::Match_SetUpFight);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::FighterArt_SetupSlots, addr::FighterArt_RunSetup,
                                             addr::FighterArt_RunSetup, addr::NetMatch_IsRunning,
                                             addr::NetMatch_SetLatch}));
  // The same set-up routine runs once per side and finds its side through A6.
  EXPECT_EQ(Calls()[1].a[6], kSide1);
  EXPECT_EQ(Calls()[2].a[6], kSide2);
  EXPECT_EQ(U16(kRam + 0x0C), 0u);
  // These three bytes are set even when the set-up is held back.
  for (uint32_t at : {0x83C1A2DFu, 0x83C1A2E0u, 0x83C1A2E1u}) EXPECT_EQ(U8(at), 1u);
}

TEST_F(FightSetupTest, TheFightDefaultsAndTheFirstTask) {
  PutU16(kRam + 0x0C, 2);
  // With this byte set, side 1 reports fighter 16 below in place of its own 3, while side 2 keeps
  // 9.
  PutU8(kSide1 + 0x3C1, 1);
  Call(addr::Match_SetUpFight);
  // Sub-states go up by 2, so 2 becomes 4.
  EXPECT_EQ(U16(kRam + 0x0C), 4u);
  EXPECT_EQ(U16(kRam + 0x0E), 10u);
  EXPECT_EQ(U16(kRam + 0x4E), 0x12CFu);
  EXPECT_EQ(U16(kRam + 0x54), 0x4570u);
  EXPECT_EQ(U16(kRam + 0x318), 0xC000u);
  EXPECT_EQ(U16(kRam + 0x49A), 0x11u);
  EXPECT_EQ(U16(kRam + 0x498), 0x12u);
  EXPECT_EQ(U16(kRam + 0x100C), 0x20u);
  EXPECT_EQ(U16(0x83C19DE0u), 0xA000u);
  EXPECT_EQ(U32(0x83C133F0u), 16u);  // the extra fighter
  EXPECT_EQ(U32(0x83C133ECu), 9u);
  EXPECT_EQ(CallsTo(addr::StreamThread_StartOnce).size(), 1u);
  // Only the low word of D0 is compared, because its upper half may hold leftovers.
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0x35u);
  const auto task = CallsTo(addr::Task_Request);
  ASSERT_EQ(task.size(), 1u);
  EXPECT_EQ(task[0].d[0] & 0xFFFF, 2u);
  EXPECT_EQ(task[0].d[1], 2u);
  // The task request must come last, after the rest of the set-up is in place.
  EXPECT_EQ(Called().back(), addr::Task_Request);
}

// Context 0 is the user's own fighter, context 1 the opponent's, and 0x8001 a value for the kind
// of match. In mode 1 user 0 sends 3, 9 and user 1 sends 9, 3. A user who is signed out sends
// nothing. In mode 3 choice A wins over choice B: 12 with A, 9 with B alone, 7 with neither.
TEST_F(FightSetupTest, ThePresenceContextsByMode) {
  using C = std::tuple<uint32_t, uint32_t, int32_t>;
  const struct {
    const char* name;
    uint8_t mode, side2_active, own;
    uint32_t signed_in, choice_a, choice_b;
    std::vector<C> contexts;
  } cases[] = {
      {"mode 0", 0, 1, 0, 3, 0, 0, {C{0, 0, 3}, C{0, 0x8001, 1}, C{1, 0, 9}, C{1, 0x8001, 1}}},
      {"mode 0, side 2 by the computer", 0, 0, 0, 3, 0, 0, {C{0, 0, 3}, C{0, 0x8001, 1}, C{1, 0x8001, 2}}},
      {"mode 0, side 1 signed out", 0, 1, 0, 2, 0, 0, {C{1, 0, 9}, C{1, 0x8001, 1}}},
      {"mode 1", 1, 1, 0, 3, 0, 0,
       {C{0, 0, 3}, C{0, 1, 9}, C{0, 0x8001, 3}, C{1, 0, 9}, C{1, 1, 3}, C{1, 0x8001, 3}}},
      {"mode 2", 2, 1, 0, 3, 0, 0, {C{0, 0, 3}, C{0, 0x8001, 13}}},
      {"mode 3, own side 2", 3, 1, 2, 1, 0, 1, {C{0, 0, 9}, C{0, 1, 3}, C{0, 0x8001, 9}}},
      {"mode 3, own side 1, choice A", 3, 1, 1, 1, 5, 1, {C{0, 0, 3}, C{0, 1, 9}, C{0, 0x8001, 12}}},
      {"mode 3, own side 1", 3, 1, 1, 1, 0, 0, {C{0, 0, 3}, C{0, 1, 9}, C{0, 0x8001, 7}}},
      {"mode 3, no own side", 3, 1, 0, 1, 0, 0, {}},
      {"nobody signed in", 1, 1, 0, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kSide2 + 0x382, c.side2_active);
    // The player's own side in mode 3: 2 swaps the two fighters, and 0 sends no context.
    PutU8(0x83C9FFE7u, c.own);
    PutU32(0x83C24DACu, c.choice_a);
    PutU32(0x83C31F68u, c.choice_b);
    signed_in_ = c.signed_in;
    Call(addr::Match_SetUpFight);
    // The vectors are compared in order, so the sequence of the calls is checked along with their
    // values.
    EXPECT_EQ(Contexts(), c.contexts);
  }
}

// Stubs the neighbours of the intro and round phases. Those that return something answer in the
// place the caller reads: r3, the condition state in FR, or A4 for an object.
class FightStateTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::Text_ShowKey, addr::Arcade_CheckAttackButtons, addr::DebugOutputSink, addr::HandleDiscReadError,
             addr::Lobby_SendKind3Message, addr::Task_Request, addr::TaskQueue_Push, addr::Fight_UpdateBackgroundPlanes,
             addr::ObjPool_Run, addr::Match_RunFrameHelpers, addr::Match_SetFlags416, addr::SoundCmd_PlayStageMusic,
             addr::Round_SpawnStartObjects, addr::Grid_SelectSource, addr::SoundCmd_SendFF06});
    Stub(addr::OnlineMode_QueryStorage, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = storage_; });
    Stub(addr::NetMatch_PresentationGate, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::Fight_CheckSideRequest, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(request_); });
    // Hands out objects from the top down: with two free, the first call gets 0x400030C0 and the
    // second 0x40003000. FR and D0 tell success. A refused call still leaves 0x40003000 in A4, so
    // with none free a caller that ignored FR would leave a marker there.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      const bool free = objects_ > 0;
      if (free) --objects_;
      a.SetFR(free ? 1 : 0);
      a.SetDL(0, free ? 1 : 0);
      a.SetA(4, 0x40003000u + 0xC0 * uint32_t(objects_));
    });
  }
  uint32_t storage_ = 0;
  int32_t request_ = 0;
  int objects_ = 2;
};

// Sub-state 4 selects the third entry, since sub-states step by 2. The text and button calls must
// come before the dispatch.
TEST_F(FightStateTest, TheFightStateRunsItsSubState) {
  PutWords(0x83A2D620u, {0x82F00100u, 0x82F00104u, 0x82F00108u});
  Stub(0x82F00108u);
  PutU16(kRam + 0x0C, 4);
  Call(addr::Fight_RunState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Text_ShowKey, addr::Arcade_CheckAttackButtons, 0x82F00108u}));
  EXPECT_EQ(Calls()[0].r3(), 0x820064C0u);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(U32(0x83A2130Cu), 3u);
}

// The intro ends on the frame its countdown would reach 0, and only if the flag is set and the
// storage is idle. While it is held, the countdown stays at 1, so the next frame tries again. A
// read error is handled once and does not stop the end.
TEST_F(FightStateTest, TheIntroWaitsForItsFlagAndTheStorage) {
  const struct {
    const char* name;
    uint16_t countdown;
    uint8_t may_end, mode, read_error;
    uint32_t storage;
    bool ends;
    uint16_t countdown_after;
  } cases[] = {
      {"counting", 5, 1, 0, 0, 0, false, 4},
      {"the flag not set", 1, 0, 0, 0, 0, false, 1},
      {"the storage busy", 1, 1, 0, 0, 0x101, false, 1},
      {"ends", 1, 1, 0, 0, 0x100, true, 0},
      {"ends online", 1, 1, 3, 0, 0, true, 0},
      {"a read error", 1, 1, 0, 1, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kRam + 0x0E, c.countdown);
    PutU16(kRam + 0x0C, 2);
    PutU8(0x83C1A290u, c.may_end);
    PutU8(kGameMode, c.mode);
    PutU8(0x83E37F67u, c.read_error);
    PutU8(kRam + 0x667, 0);
    PutU16(kRam + 0x100C, 0x40);
    // 0x101 counts as busy and 0x100 as idle, so only the low byte of the answer matters.
    storage_ = c.storage;
    Call(addr::Fight_RunIntroStep);
    EXPECT_EQ(U16(kRam + 0x0E), c.countdown_after);
    EXPECT_EQ(U16(kRam + 0x0C), c.ends ? 4u : 2u);
    EXPECT_EQ(U8(kRam + 0x667), c.ends ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::HandleDiscReadError).size(), c.read_error ? 1u : 0u);
    // The lobby message goes out only on the ending frame, and only in mode 3.
    EXPECT_EQ(CallsTo(addr::Lobby_SendKind3Message).size(), c.ends && c.mode == 3 ? 1u : 0u);
    if (c.ends) {
      EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 0x0C1Cu);
      EXPECT_EQ(U16(kRam + 0x100C), 0x40u);  // the intro object stays
    } else {
      // On the other frames this word drops by 2, from 0x40 to 0x3E, even while the countdown is
      // held.
      EXPECT_EQ(U16(kRam + 0x100C), 0x3Eu);
      EXPECT_EQ(Called().back(), addr::Match_RunFrameHelpers);
    }
  }
}

// While +0x667 is set, the sub-state stays at 6. Once it clears, +0x08 becomes 2 and the sub-state
// starts again from 0.
TEST_F(FightStateTest, TheFightIsOverWhenTheTaskIsDone) {
  PutU8(kGameMode, 1);
  PutU8(0x83C133ACu, 1);
  PutU8(0x83C133ADu, 0);
  PutU8(kSide2 + 0x382, 1);
  PutU8(kRam + 0x667, 1);
  PutU16(kRam + 0x0C, 6);
  Call(addr::Fight_WaitFightOver);
  EXPECT_EQ(U16(kRam + 0x0C), 6u);
  PutU8(kRam + 0x667, 0);
  Call(addr::Fight_WaitFightOver);
  EXPECT_EQ(U16(kRam + 0x08), 2u);
  EXPECT_EQ(U16(kRam + 0x0C), 0u);
  EXPECT_EQ(U8(kSide1 + 0x382), 1u);
  // Side 2 was active with 1 and now reads 0, the value seeded at 0x83C133AD; side 1 matches the
  // byte before it.
  EXPECT_EQ(U8(kSide2 + 0x382), 0u);
}

// Music starts in the first round, in a later one with the command byte set, and in the stage
// case. The stage case also hands its task to TaskQueue_Push where the others use Task_Request.
TEST_F(FightStateTest, TheRoundBegins) {
  const struct {
    const char* name;
    uint8_t mode, stage_flag, command;
    uint16_t rounds;
    bool music;
    uint32_t task_routine;
  } cases[] = {
      {"first round", 0, 0, 0, 0, true, addr::Task_Request},
      {"later round", 0, 0, 0, 1, false, addr::Task_Request},
      {"later round with the command", 0, 0, 1, 1, true, addr::Task_Request},
      {"stage", 3, 1, 0, 1, true, addr::TaskQueue_Push},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x496, c.stage_flag);
    PutU8(kRam + 0x557, c.command);
    PutU16(kRam + 0x542, c.rounds);
    // Only side 1 takes part, so only its +0x3AF may be set below.
    PutU8(kSide1 + 0x380, 1);
    PutU8(kSide2 + 0x380, 0);
    PutU8(kRam + 0x80, 0x30);
    // Cleared for each case, so a 1 left by the previous round cannot satisfy the check.
    PutU8(kSide1 + 0x3AF, 0);
    PutU8(kSide2 + 0x3AF, 0);
    Call(addr::Round_Begin);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStageMusic).size(), c.music ? 1u : 0u);
    EXPECT_EQ(CallsTo(c.task_routine).size(), 1u);
    EXPECT_EQ(U8(kRam + 0x3C4), 1u);
    EXPECT_EQ(U8(kSide1 + 0x3AF), 1u);
    EXPECT_EQ(U8(kSide2 + 0x3AF), 0u);  // side 2 takes no part
  }
}

TEST_F(FightStateTest, TheRoundPhases) {
  PutU8(kRam + 0x3C4, 4);
  // In phase 4 the wait does nothing and makes no calls. It acts only once the phase byte is 5.
  Call(addr::Round_WaitPhase5);
  EXPECT_TRUE(Called().empty());
  PutU8(kRam + 0x3C4, 5);
  PutU16(kRam + 0x0C, 8);
  Call(addr::Round_WaitPhase5);
  EXPECT_EQ(U16(kRam + 0x0C), 10u);
  EXPECT_EQ(U8(kRam + 0x39E), 1u);
  // This D1 word and the later 0x808B differ only in the top bit.
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x008Bu);

  // A countdown of 1 runs out in this call, so the sub-state goes from 10 to 12 and the phase
  // becomes 6.
  PutU16(kRam + 0x0E, 1);
  Call(addr::Round_CountdownPhase6);
  EXPECT_EQ(U16(kRam + 0x0C), 12u);
  EXPECT_EQ(U8(kRam + 0x3C4), 6u);
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x808Bu);

  // Phase 0 spawns the start objects and goes to sub-state 14, as does phase 4 when the word at
  // +0x380 is 1. Phase 4 with 0 there goes to 10 and places up to two markers. Phase 3 leaves the
  // sub-state at 8.
  const struct {
    uint8_t phase;
    uint16_t mode;
    int objects;
    uint16_t sub_after;
    bool spawn_start;
    size_t markers;
  } cases[] = {{0, 0, 2, 14, true, 0}, {4, 0, 2, 10, false, 2}, {4, 0, 1, 10, false, 1}, {4, 0, 0, 10, false, 0},
               {4, 1, 2, 14, true, 0}, {3, 0, 2, 8, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.phase) << " " << c.mode << " " << c.objects);
    PutU8(kRam + 0x3C4, c.phase);
    PutU16(kRam + 0x380, c.mode);
    PutU16(kRam + 0x0C, 8);
    objects_ = c.objects;
    // Wipes both 0xC0-byte object slots, so markers from the previous case are not counted again.
    PutBytes(0x40003000u, std::vector<uint8_t>(0x200, 0));
    Call(addr::Round_CheckPhase4);
    // With no free object the markers are dropped, but the sub-state still moves to 10.
    EXPECT_EQ(U16(kRam + 0x0C), c.sub_after);
    EXPECT_EQ(CallsTo(addr::Round_SpawnStartObjects).size(), c.spawn_start ? 1u : 0u);
    size_t markers = 0;
    for (uint32_t i = 0; i < 2; ++i) markers += U8(0x40003000u + 0xC0 * i + 0x20) == 0x98 ? 1 : 0;
    EXPECT_EQ(markers, c.markers);
  }
}

// A score goes to sub-state 4 and leaves +0x599 at 0. Without one +0x599 becomes 1: time over at
// stage 5 shows the message and goes to 10, while stage 30, or no time over, goes straight to 6.
TEST_F(FightStateTest, AfterTheRoundEnd) {
  const struct {
    uint16_t stage;
    uint8_t time_over, score;
    uint16_t sub_after;
    uint8_t by_time;
    bool message;
  } cases[] = {{5, 1, 0, 10, 1, true}, {30, 1, 0, 6, 1, false}, {5, 0, 1, 4, 0, false}, {5, 0, 0, 6, 1, false}};
  for (const auto& c : cases) {
    PutU16(kRam + 0x480, c.stage);
    PutU8(kRam + 0x587, c.time_over);
    PutU8(kRam + 0x598, c.score);
    PutU8(kRam + 0x599, 0);
    PutU16(kRam + 0x0C, 8);
    Call(addr::Round_AfterEnd);
    EXPECT_EQ(U16(kRam + 0x0C), c.sub_after);
    EXPECT_EQ(U8(kRam + 0x599), c.by_time);
    EXPECT_EQ(CallsTo(addr::Grid_SelectSource).size(), c.message ? 1u : 0u);
    EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, 0xDAu);
    // The countdown is set only along with the message, which stays up while it runs.
    if (c.message) EXPECT_EQ(U16(kRam + 0x0E), 180u);
  }
  // The last step of that countdown leads to sub-state 6, where the cases without a message went
  // directly, and selects grid source 0x92.
  PutU16(kRam + 0x0E, 1);
  Call(addr::Round_CountdownToState6);
  EXPECT_EQ(U16(kRam + 0x0C), 6u);
  EXPECT_EQ(CallsTo(addr::Grid_SelectSource)[0].d[0] & 0xFFFF, 0x92u);
}

}  // namespace
