// The match-start states: versus start and portraits, the task requests they wait for, and the round set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Bytes and words outside the work RAM that the states branch on or set. In the tests below, mode
// 3 is the one that takes the online path.
constexpr uint32_t kPhase = 0x83A2130Cu, kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du;
constexpr uint32_t kFightSceneFlag = 0x83C13390u;
// The address the Obj_Alloc stub hands out, inside the work RAM, so tests can read the fields
// written to a new object.
constexpr uint32_t kObject = ArcadeFlowTest::kRam + 0x2500;

// Runs the match-start states one at a time. Their progress words at 0x04, 0x08 and 0x0C move in
// steps of 2, so most tests seed one of them and check whether a single call moved it on.
// Everything the states call is a recording stub.
class MatchStartTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::Select_RunFrame, addr::Fight_RunState, addr::Round_SpawnObjects, addr::SpawnObjectType22Thunk,
             addr::Stage_SpawnStageObjects, addr::Fight_RunFixedObjects, addr::Planes_SetUpFromTables,
             addr::SpawnObjectType21Once, addr::Arcade_NoOp, addr::Round_StartPositions, addr::Mode2_UpdateSideInput,
             addr::Text_ShowKey, addr::Fight_SceneStepA, addr::Match_SelectOutcomeRoutine,
             addr::Match_AddPressBonus, addr::Match_RecordEvent91128, addr::Match_AddRatioGrade,
             addr::Match_RecordEvent90648, addr::Match_RecordEvent909B8, addr::EffectSystem_Clear,
             addr::TaskQueue_Push, addr::Task_Request, addr::FighterArt_PatchSelect, addr::Grid_MapPositions,
             addr::ObjSystem_Reset, addr::SoundCmd_SendFF00, addr::Match_SumWord49A, addr::Fight_ApplyGlobal49A,
             addr::VideoRam_WriteCells, addr::FighterArt_ApplyState, addr::SoundCmd_PlayVoice5000,
             addr::BackgroundPlanes_Update21, addr::Fight_SpawnObjectsBy4B1, addr::Versus_ScreenRoutine,
             addr::PlayerEvent_ReportFlaggedSide, addr::Game_AfterFighterReport, addr::VideoRam_CellAddress,
             addr::Palette_UpdateFromRegisters, addr::Palette_LoadRecord, addr::MoveListText_Set,
             addr::Sdk_SetUserContext, addr::VideoRam_LoadPaletteBlock20, addr::Obj_SpawnFigure1D});
    Answer(addr::Match_IsModeFlagA82, 0);
    // Bit n of signed_in_ answers for user n, so 0b1010 means that users 1 and 3 are signed in.
    Stub(addr::Console_XamUserGetSigninState, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = (signed_in_ >> c.r3.u32) & 1;
    });
    // Reports success both in D0 and in the flag result, and returns the object address in A4. A4
    // is set on failure too, so a caller that skipped the check would write to kObject and be
    // noticed.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      auto a = arc();
      a.SetA(4, kObject);
      a.SetDL(0, alloc_ok_ ? 1 : 0);
      a.SetFR(alloc_ok_ ? 1 : 0);
    });
  }
  uint32_t signed_in_ = 0;
  bool alloc_ok_ = true;
};

TEST_F(MatchStartTest, CpuSetupStepAdvancesOnceTheCpuSideIsReady) {
  const struct {
    uint8_t mode, rule_set, ready;
    bool clears_rule_byte, advances;
  } cases[] = {
      {0, 1, 0, true, false}, {0, 0, 1, false, true}, {1, 1, 1, false, true}, {0, 1, 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << int(c.rule_set) << int(c.ready));
    ClearCalls();
    PutU8(kGameMode, c.mode);
    PutU8(kRuleSet, c.rule_set);
    // Set to 0x55 for each case, so a cleared byte differs from one that was left alone.
    PutU8(0x83A2D05Au, 0x55);
    SetB(0x491, c.ready);
    SetW(0x04, 4);
    Run(addr::Match_CpuSetupStep);
    EXPECT_EQ(U32(kPhase), 2u);
    EXPECT_EQ(U8(0x83A2D05Au), c.clears_rule_byte ? 0 : 0x55);
    EXPECT_EQ(Count(addr::Select_RunFrame), 1u);
    EXPECT_EQ(W(0x04), c.advances ? 6 : 4);
  }
}

TEST_F(MatchStartTest, ClearPhaseAndAdvance) {
  PutU32(kPhase, 7);
  SetW(0x04, 2);
  Run(addr::Match_ClearPhaseAndAdvance);
  EXPECT_EQ(U32(kPhase), 0u);
  EXPECT_EQ(W(0x04), 4);
}

TEST_F(MatchStartTest, PhaseThreeRunsUnlessFrozenOffline) {
  const struct {
    uint8_t freeze, mode;
    bool runs;
  } cases[] = {{0, 0, true}, {0, 3, true}, {1, 3, true}, {1, 0, false}, {1, 2, false}};
  // Only a freeze outside mode 3 skips the fight state. A freeze in mode 3 still runs it.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.freeze) << int(c.mode));
    ClearCalls();
    SetB(0x496, c.freeze);
    PutU8(kGameMode, c.mode);
    PutU32(kPhase, 9);
    SetW(0x08, 2);
    Run(addr::Match_RunPhase3OrAdvance);
    EXPECT_EQ(Count(addr::Fight_RunState), c.runs ? 1u : 0u);
    EXPECT_EQ(W(0x08), c.runs ? 2 : 4);
    // The seeded 9 survives while the state keeps running and is reset to 0 when the step moves on
    // to 4.
    EXPECT_EQ(U32(kPhase), c.runs ? 9u : 0u);
  }
}

TEST_F(MatchStartTest, RoundClockComesFromTheStageTableOnlyWhileFrozen) {
  // The table holds one 16-bit clock per stage, starting at stage 29. Stage 32 is index 3 and
  // reads the low half of the second word, 0x4444.
  PutWords(0x83A2CF18u, {0x11112222u, 0x33334444u});
  // Marks on both sides of the table, so a lookup for stage 28 or 33 would give part of 0xDEADBEEF
  // and not 0x9928.
  PutU32(0x83A2CF18u - 4, 0xDEADBEEFu);
  PutU32(0x83A2CF18u + 8, 0xDEADBEEFu);
  const struct {
    uint8_t freeze;
    uint16_t stage, clock;
  } cases[] = {
      {0, 29, 0x9928}, {1, 29, 0x1111}, {1, 30, 0x2222}, {1, 32, 0x4444},
      {1, 28, 0x9928}, {1, 33, 0x9928},  // stages without an entry keep the usual clock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    SetB(0x496, c.freeze);
    SetW(0x480, c.stage);
    SetW(0x0C, 2);
    Run(addr::Round_SetUpClockAndObjects);
    EXPECT_EQ(W(0x580), c.clock);
    EXPECT_EQ(W(0x0C), 4);
  }
}

TEST_F(MatchStartTest, RoundSetUpSpawnsTheType22ObjectByItsConditions) {
  const struct {
    uint16_t always;
    uint8_t mode, byte_a92;
    int32_t flag_a82;
    bool asks, spawns;
  } cases[] = {
      {1, 1, 0, 0, false, true}, {0, 0, 1, 0, false, true}, {0, 1, 1, 0, true, false},
      {0, 1, 0, 1, true, true},  {0, 0, 0, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.always << int(c.mode) << int(c.byte_a92) << c.flag_a82);
    ClearCalls();
    // Set again for each case, because the fixture's answer is always 0.
    Answer(addr::Match_IsModeFlagA82, c.flag_a82);
    SetW(0x542, c.always);
    PutU8(kGameMode, c.mode);
    PutU8(0x83CA0A92u, c.byte_a92);
    Run(addr::Round_SetUpClockAndObjects);
    EXPECT_EQ(Count(addr::Match_IsModeFlagA82), c.asks ? 1u : 0u);
    EXPECT_EQ(Count(addr::SpawnObjectType22Thunk), c.spawns ? 1u : 0u);
    // The other two spawn routines run in this order whatever the type 22 conditions say.
    EXPECT_EQ(Targets({addr::Round_SpawnObjects, addr::Stage_SpawnStageObjects}),
              (std::vector<uint32_t>{addr::Round_SpawnObjects, addr::Stage_SpawnStageObjects}));
  }
}

TEST_F(MatchStartTest, RoundWaitKeepsTheFixedObjectsAliveUntilReady) {
  SetW(0x0C, 6);
  Run(addr::Round_WaitThenSpawn);
  // While byte 0x541 is zero the state only keeps the fixed objects running and stays at 6.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Fight_RunFixedObjects}));
  EXPECT_EQ(W(0x0C), 6);
  ClearCalls();
  SetB(0x541, 1);
  Run(addr::Round_WaitThenSpawn);
  // On the ready call the fixed objects are not run; the four set-up routines take their place and
  // the state moves to 8.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Planes_SetUpFromTables, addr::SpawnObjectType21Once,
                                              addr::Arcade_NoOp, addr::Round_StartPositions}));
  EXPECT_EQ(W(0x0C), 8);
}

TEST_F(MatchStartTest, SceneStepsSetTheFightSceneFlag) {
  for (const uint8_t mode : {0, 2}) {
    ClearCalls();
    PutU8(kGameMode, mode);
    PutU8(kFightSceneFlag, 0);
    Run(addr::Fight_RunSceneStepA);
    EXPECT_EQ(U8(kFightSceneFlag), 1);
    // Only mode 2 adds the side input update. The key text and the scene step run in both modes,
    // with the scene step last.
    EXPECT_EQ(Count(addr::Mode2_UpdateSideInput), mode == 2 ? 1u : 0u);
    ASSERT_EQ(Count(addr::Text_ShowKey), 1u);
    EXPECT_EQ(CallsTo(addr::Text_ShowKey)[0].r3(), 0x820064C0u);
    EXPECT_EQ(CallsTo(addr::Text_ShowKey)[0].r4(), 0u);
    EXPECT_EQ(Targets().back(), addr::Fight_SceneStepA);
  }
  ClearCalls();
  PutU8(kFightSceneFlag, 0);
  Run(addr::Fight_RunSceneStepB);
  EXPECT_EQ(U8(kFightSceneFlag), 1);
  // The complete list fixes the order of the outcome routines and shows that this step, unlike
  // step A, displays no key text.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Match_SelectOutcomeRoutine, addr::Match_AddPressBonus,
                                              addr::Match_RecordEvent91128, addr::Match_AddRatioGrade,
                                              addr::Match_RecordEvent90648, addr::Match_RecordEvent909B8}));
}

TEST_F(MatchStartTest, RoundTaskRequestOfflineAndQueuePushOnline) {
  for (const uint8_t mode : {0, 3}) {
    SCOPED_TRACE(int(mode));
    ClearCalls();
    PutU8(kGameMode, mode);
    SetB(0x39F, 1);
    SetW(0x0C, 0);
    SetW(0x0E, 0);
    SetB(0x667, 0);
    Run(addr::Round_SyncAndRequestTask);
    EXPECT_EQ(B(0x39F), 0);
    EXPECT_EQ(W(0x0C), 2);
    ASSERT_EQ(Count(addr::EffectSystem_Clear), 1u);
    EXPECT_EQ(CallsTo(addr::EffectSystem_Clear)[0].r3(), 0x847FAFB8u);
    const uint32_t request = mode == 3 ? addr::TaskQueue_Push : addr::Task_Request;
    ASSERT_EQ(Count(request), 1u);
    // Offline the task is named by the low word of D0, 0x0C1C. Online the queue gets 0 there, and
    // both paths pass 2 in D1.
    EXPECT_EQ(CallsTo(request)[0].d[0] & 0xFFFF, mode == 3 ? 0u : 0x0C1Cu);
    EXPECT_EQ(CallsTo(request)[0].d[1], 2u);
    EXPECT_EQ(Count(mode == 3 ? addr::Task_Request : addr::TaskQueue_Push), 0u);
    // The two paths leave different traces for the states that follow: online word 0x0E becomes
    // 32, offline byte 0x667 becomes 1.
    EXPECT_EQ(W(0x0E), mode == 3 ? 32 : 0);
    EXPECT_EQ(B(0x667), mode == 3 ? 0 : 1);
  }
}

TEST_F(MatchStartTest, VersusTaskRequest) {
  // A left-over non-zero value here would let Versus_Start go ahead before the new task is done,
  // so the request has to clear it.
  SetW(0x680, 0x1234);
  // The upper half of D1 is marked to show that the routine loads only the low word, which gives
  // 0xAAAA0002.
  arc().SetDL(1, 0xAAAA0000u);
  Run(addr::Round_RequestTask36);
  EXPECT_EQ(U8(kFightSceneFlag), 1);
  EXPECT_EQ(W(0x0C), 2);
  EXPECT_EQ(W(0x680), 0);
  ASSERT_EQ(Count(addr::Task_Request), 1u);
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 0x36u);
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[1], 0xAAAA0002u);  // D1.w only
}

TEST_F(MatchStartTest, VersusStartWaitsForTheTask) {
  // Word 0x680 is still zero, so the start state has to wait: it makes no calls and changes
  // nothing but the scene flag and the stack.
  const auto before = Snapshot();
  Run(addr::Versus_Start);
  EXPECT_TRUE(Calls().empty());
  const auto changes = before.ChangesOutside({{kFightSceneFlag, 1}, Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  EXPECT_EQ(U8(kFightSceneFlag), 1);
}

TEST_F(MatchStartTest, VersusStartWithoutPresentationJumpsToTwelve) {
  SetW(0x680, 1);
  // A non-zero byte 0x4B7 skips the portraits and the second task request, and takes the state
  // word straight to 12.
  SetB(0x4B7, 1);
  SetB(0x39F, 1);
  Run(addr::Versus_Start);
  EXPECT_EQ(W(0x0C), 12);
  EXPECT_EQ(W(0x0E), 5);
  EXPECT_EQ(B(0x39F), 0);
  EXPECT_EQ(U32(kPhase), 10u);
  // Cleared on this path, although the waiting path above leaves the same flag at 1.
  EXPECT_EQ(U8(kFightSceneFlag), 0);
  // Three patches appear because the game mode is 0 and no side byte is set; the next test shows
  // which patches those are.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::FighterArt_PatchSelect, addr::FighterArt_PatchSelect,
                                              addr::FighterArt_PatchSelect, addr::ObjSystem_Reset,
                                              addr::SoundCmd_SendFF00}));
}

TEST_F(MatchStartTest, VersusStartPatchesTheSelectArtByMode) {
  const struct {
    uint8_t mode, freeze, pad1, pad2;
    std::vector<uint32_t> patches;
    bool maps_grid;
  } cases[] = {
      {0, 0, 0, 0, {8, 9, 7}, false}, {0, 0, 1, 0, {9, 7}, false}, {0, 0, 0, 1, {8, 7}, false},
      {0, 1, 0, 0, {7}, false},       {1, 0, 0, 0, {}, true},      {3, 0, 0, 0, {}, true},
      {2, 0, 0, 0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << int(c.freeze) << int(c.pad1) << int(c.pad2));
    ClearCalls();
    // The state acts only when this word is non-zero and byte 0x4B7 is set, so both are seeded
    // before each call.
    SetW(0x680, 1);
    SetB(0x4B7, 1);
    PutU8(kGameMode, c.mode);
    SetB(0x496, c.freeze);
    // The two player blocks start at 0x700 and 0xB00 and use the same field offsets.
    SetB(0x700 + 0x382, c.pad1);
    SetB(0xB00 + 0x382, c.pad2);
    Run(addr::Versus_Start);
    std::vector<uint32_t> patches;
    for (const auto& call : CallsTo(addr::FighterArt_PatchSelect)) patches.push_back(call.r3());
    EXPECT_EQ(patches, c.patches);
    EXPECT_EQ(Count(addr::Grid_MapPositions), c.maps_grid ? 1u : 0u);
  }
}

TEST_F(MatchStartTest, VersusStartShowsTheVersusScreen) {
  SetW(0x680, 1);
  // Mode 2 needs no patches and no grid mapping, so the call list below holds only the steps of
  // the versus screen.
  PutU8(kGameMode, 2);
  // Eight bytes get the same mark; the start must clear seven of them and leave 0x83C1A2E3, in the
  // middle of the run, as it is.
  for (const uint32_t at : {0x83C1A2DFu, 0x83C1A2E0u, 0x83C1A2E1u, 0x83C1A2E2u, 0x83C1A2E3u, 0x83C1A2E4u,
                            0x83C1A2E5u, 0x83E09DB0u})
    PutU8(at, 0x77);
  PutU32(0x83BE849Cu, 5);
  for (const uint32_t w : {0x30u, 0x32u, 0x34u, 0x36u}) SetW(w, 0x4444);
  uint32_t background_a6 = 0;
  // The portrait set-up has its own tests below, so here only its place in the order is checked.
  Stub(addr::Versus_SetUpPortraits);
  // Reads A6 during the call, since the value the background update receives may be gone by the
  // time the state returns.
  Stub(addr::BackgroundPlanes_Update21, [&](vela::PPCContext&, uint8_t*) { background_a6 = arc().A(6); });
  Run(addr::Versus_Start);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ObjSystem_Reset, addr::SoundCmd_SendFF00, addr::Match_SumWord49A,
                                              addr::Fight_ApplyGlobal49A, addr::VideoRam_WriteCells,
                                              addr::FighterArt_ApplyState, addr::SoundCmd_PlayVoice5000,
                                              addr::BackgroundPlanes_Update21, addr::Fight_SpawnObjectsBy4B1,
                                              addr::Versus_SetUpPortraits, addr::Versus_ScreenRoutine,
                                              addr::Task_Request}));
  for (const uint32_t at : {0x83C1A2DFu, 0x83C1A2E0u, 0x83C1A2E1u, 0x83C1A2E2u, 0x83C1A2E4u, 0x83C1A2E5u, 0x83E09DB0u})
    EXPECT_EQ(U8(at), 0) << std::hex << at;
  EXPECT_EQ(U8(0x83C1A2E3u), 0x77);
  EXPECT_EQ(U32(0x83BE849Cu), 0u);
  for (const uint32_t w : {0x30u, 0x32u, 0x34u, 0x36u}) EXPECT_EQ(W(w), 0);
  EXPECT_EQ(W(0x49A), 18);
  EXPECT_EQ(W(0x4E), 2497);
  EXPECT_EQ(W(0x54), 18000);
  EXPECT_EQ(W(0x318), 0xE000);
  // With the presentation the state moves to 2, while the path without it jumps to 12.
  EXPECT_EQ(W(0x0C), 2);
  EXPECT_EQ(CallsTo(addr::FighterArt_ApplyState)[0].r3(), 3u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0x36u);
  EXPECT_EQ(background_a6, kRam + 0x1000);
  EXPECT_EQ(W(0x1008), 32);
  EXPECT_EQ(W(0x100C), 0);
  EXPECT_EQ(U16(0x83C19DE0u), 0xA000);
  // The last call asks for task 2; the low word of D0 names it.
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 2u);
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[1], 2u);
}

TEST_F(MatchStartTest, ReportedFighter) {
  const struct {
    uint8_t as_extra, fighter;
    uint32_t reported;
    uint8_t second;
    size_t queries;
  } cases[] = {{0, 5, 5, 0, 1}, {1, 5, 16, 1, 2}, {0, 0xFF, 0xFFFFFFFFu, 0, 1}};
  for (const auto& c : cases) {
    ClearCalls();
    SetB(0x4FD, c.as_extra);
    SetB(0x49C, c.fighter);
    PutU8(0x83C13326u, c.second);
    Run(addr::Match_ReportFighter);
    EXPECT_EQ(U32(0x83BE5904u), c.reported);
    ASSERT_EQ(Count(addr::PlayerEvent_ReportFlaggedSide), c.queries);
    // The sides are numbered from 1: the first query is always made, and the second only when byte
    // 0x83C13326 is set.
    for (size_t i = 0; i < c.queries; ++i) EXPECT_EQ(CallsTo(addr::PlayerEvent_ReportFlaggedSide)[i].r3(), i + 1);
    EXPECT_EQ(Targets().front(), addr::Text_ShowKey);
    EXPECT_EQ(Targets().back(), addr::Game_AfterFighterReport);
  }
}

TEST_F(MatchStartTest, PortraitsClearPresenceOfSignedInUsers) {
  signed_in_ = 0b1010;
  Run(addr::Versus_SetUpPortraits);
  EXPECT_EQ(U32(kPhase), 5u);
  EXPECT_EQ(Count(addr::Console_XamUserGetSigninState), 4u);
  // All four users are asked, but only users 1 and 3 have their context set, and it is set to 0.
  const auto contexts = CallsTo(addr::Sdk_SetUserContext);
  ASSERT_EQ(contexts.size(), 2u);
  EXPECT_EQ(contexts[0].r3(), 1u);
  EXPECT_EQ(contexts[1].r3(), 3u);
  EXPECT_EQ(contexts[0].r4(), 0x8001u);
  EXPECT_EQ(contexts[0].r5(), 0u);
}

TEST_F(MatchStartTest, PortraitsForEachSideOfThePlayer) {
  const struct {
    uint8_t player_on_side2, opponent;
    bool alloc;
    bool portrait;
    uint16_t portrait_x;
  } cases[] = {{0, 8, true, true, 240}, {1, 8, true, true, 16}, {0, 3, true, false, 0}, {1, 8, false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.player_on_side2) << int(c.opponent) << c.alloc);
    ClearCalls();
    // Wiped for each case, so an object filled in by an earlier case cannot pass for a new
    // portrait.
    PutBytes(kObject, std::vector<uint8_t>(0x30, 0));
    alloc_ok_ = c.alloc;
    SetB(0x4B1, c.player_on_side2);
    SetB(0x49C, 4);
    SetB(0x49D, c.opponent);
    SetB(0x4DA, 2);
    // The two sides get different colours, so the check on D2 below shows which player block was
    // read.
    SetB(0x700 + 0x3B1, 1);
    SetB(0xB00 + 0x3B1, 3);
    PutU32(0x83A21374u, 21);
    PutU32(0x83A21378u, 22);
    Run(addr::Versus_SetUpPortraits);
    EXPECT_EQ(Count(addr::Obj_Alloc), c.opponent == 8 ? 1u : 0u);
    EXPECT_EQ(U8(kObject), c.portrait ? 1 : 0);
    if (c.portrait) {
      EXPECT_EQ(U8(kObject + 0x20), 0x6B);
      EXPECT_EQ(U16(kObject + 0x08), c.portrait_x);
      EXPECT_EQ(U16(kObject + 0x0C), 200);
    }
    const auto plates = CallsTo(addr::VideoRam_CellAddress);
    ASSERT_EQ(plates.size(), 2u);
    EXPECT_EQ(plates[0].d[0] & 0xFFFF, 16u);
    // Both name plates are always placed, at x 16 and 240 and height 192, even when there is no
    // portrait.
    EXPECT_EQ(plates[1].d[0] & 0xFFFF, 240u);
    EXPECT_EQ(plates[0].d[1] & 0xFFFF, 192u);
    const auto update = CallsTo(addr::Palette_UpdateFromRegisters);
    const auto record = CallsTo(addr::Palette_LoadRecord);
    ASSERT_EQ(update.size(), 1u);
    ASSERT_EQ(record.size(), 1u);
    // The opponent's plate: its fighter in D3.b and palette in D1.b; the player's: fighter and colour.
    EXPECT_EQ(update[0].d[3] & 0xFF, uint32_t(c.opponent));
    EXPECT_EQ(update[0].d[1] & 0xFF, 2u);
    EXPECT_EQ(update[0].d[2], c.player_on_side2 ? 1u : 0u);
    EXPECT_EQ(record[0].d[3] & 0xFF, 4u);
    EXPECT_EQ(record[0].d[2] & 0xFF, c.player_on_side2 ? 3u : 1u);
    EXPECT_EQ(record[0].d[1], c.player_on_side2 ? 0u : 1u);
    EXPECT_EQ(U32(0x83BE5BD4u), c.player_on_side2 ? 1u : 2u);
    ASSERT_EQ(Count(addr::MoveListText_Set), 1u);
    // The text follows the player's own side: entry 0x83A21374 for side 1 and 0x83A21378 for side
    // 2.
    EXPECT_EQ(CallsTo(addr::MoveListText_Set)[0].r3(), c.player_on_side2 ? 22u : 21u);
  }
}

TEST_F(MatchStartTest, ExtraFighterSidesShowFighterSixteen) {
  const struct {
    uint8_t extra1, extra2;
    uint32_t shown1, shown2;
    uint8_t marker1, marker2;
  } cases[] = {{1, 0, 16, 5, 1, 0}, {0, 1, 4, 16, 0, 1}, {0, 0, 4, 5, 0, 0}};
  for (const auto& c : cases) {
    SetB(0x700 + 0x3C1, c.extra1);
    SetB(0xB00 + 0x3C1, c.extra2);
    // Seeded again each time, because the previous run may have replaced these words with 16.
    PutU32(0x83A21374u, 4);
    PutU32(0x83A21378u, 5);
    PutU8(0x83C1338Eu, 0);
    PutU8(0x83C1338Fu, 0);
    Run(addr::Versus_SetUpPortraits);
    EXPECT_EQ(U32(0x83A21374u), c.shown1);
    EXPECT_EQ(U32(0x83A21378u), c.shown2);
    // The marker records that this side's shown fighter was replaced by 16, not just that the side
    // has the extra flag.
    EXPECT_EQ(U8(0x83C1338Eu), c.marker1);
    EXPECT_EQ(U8(0x83C1338Fu), c.marker2);
  }
  // Already 16: the marker stays as it was.
  SetB(0x700 + 0x3C1, 1);
  PutU32(0x83A21374u, 16);
  PutU8(0x83C1338Eu, 0);
  Run(addr::Versus_SetUpPortraits);
  EXPECT_EQ(U8(0x83C1338Eu), 0);
}

TEST_F(MatchStartTest, OnePlayerVersusGivesUpTheOtherController) {
  const struct {
    uint8_t mode, player_on_side2, keep;
    uint32_t user1, user2, want1, want2;
  } cases[] = {
      {0, 0, 0, 0, 1, 0, 0xFFFFFFFFu},          {0, 1, 0, 0, 1, 0xFFFFFFFFu, 1},
      {0, 0, 1, 0, 1, 0, 1},                    {1, 0, 0, 0, 1, 0, 1},
      {0, 0, 0, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1},
  };
  for (const auto& c : cases) {
    PutU8(kGameMode, c.mode);
    SetB(0x4B1, c.player_on_side2);
    PutU8(0x83C19C29u, c.keep);
    PutU32(0x83A37C08u, c.user1);
    PutU32(0x83A37C0Cu, c.user2);
    Run(addr::Versus_SetUpPortraits);
    EXPECT_EQ(U32(0x83A37C08u), c.want1);
    EXPECT_EQ(U32(0x83A37C0Cu), c.want2);
  }
}

TEST_F(MatchStartTest, OpponentFigure) {
  SetB(0x49D, 8);
  SetB(0x4DA, 3);
  SetW(0x30, 1);
  Run(addr::Fight_SpawnOpponentFigure);
  EXPECT_EQ(W(0x30), 0);
  EXPECT_EQ(U16(kObject + 0x08), 160);
  EXPECT_EQ(U16(kObject + 0x0C), 184);
  const auto palette = CallsTo(addr::VideoRam_LoadPaletteBlock20);
  ASSERT_EQ(palette.size(), 1u);
  // The fighter from byte 0x49D goes into D3 and the palette from 0x4DA into D2. The portrait
  // set-up passes that same palette byte in D1, so the two calls are not interchangeable.
  EXPECT_EQ(palette[0].d[3] & 0xFF, 8u);
  EXPECT_EQ(palette[0].d[2] & 0xFF, 3u);
  // The figure is spawned last, after its palette has been loaded.
  EXPECT_EQ(Targets().back(), addr::Obj_SpawnFigure1D);
}

}  // namespace
