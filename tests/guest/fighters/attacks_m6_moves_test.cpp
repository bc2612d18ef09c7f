// Module 7's special moves on a synthetic player and opponent: the placement beside the opponent with its
// ride steps and the grab super, the lunge catch and the phases of its throw program, and the catch
// special, the drift, shift and jump-drift moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m6_fixture.h"

namespace m6 {
namespace {

// Drives the M6 special moves one guest routine at a time: a test puts sub-state, step, cue,
// facing and motion as an earlier phase would have left them, then checks the calls, the new
// motion and the phase reached. SetUp builds the placement lists behind their chain of pointers
// and the opponent's position, which the placement and ride tests use. Several routines go on into
// the next phase within the same call, so the expected calls often cover more than the routine
// named. Cases that change the phase bytes put them back before each call.
class M6MoveTest : public M6AttackTest {
 protected:
  // The record and its block are laid out by the test itself: the word at 0x83B3D740 points to the
  // record, and the record's +0x18 points to the block.
  static constexpr uint32_t kRecord = 0x40010000u, kBlock = 0x40011000u;
  void SetUp() override {
    M6AttackTest::SetUp();
    // The placement lists: fighter 0 at +0x20, fighter 3 at +0x60 of the block.
    PutU32(0x83B3D740u, kRecord);
    PutU32(kRecord + 0x18, kBlock);
    // The block opens with a table of 2-byte offsets by fighter number, so fighter 3 reads +6 and
    // finds its list at block + 0x60.
    PutU16(kBlock + 0, 0x20);
    PutU16(kBlock + 6, 0x60);
    PutPlacement(0x20, 2, 0x30, 0x10);
    PutPlacement(0x60, 2, -0x08, 0x20);
    PutU16(kOpponent + 0x08, 0x180);
    PutU16(kOpponent + 0x0C, 0x40);
    // The ride steps take this word as the player's height when they finish; the ride test expects
    // 0x28 in +0x0C.
    PutU16(kRam + 0x48E, 0x28);
  }
  // Entries are 8 bytes apart and just their first two words are filled: index 2 of the list at
  // 0x20 is block + 0x30. The offsets are signed and stored as raw words.
  void PutPlacement(uint32_t list, uint32_t index, int16_t x, int16_t y) {
    PutU16(kBlock + list + 8 * index, uint16_t(x));
    PutU16(kBlock + list + 8 * index + 2, uint16_t(y));
  }
  void RuleSet(uint8_t value) { PutU8(0x83A3876Du, value); }
};

TEST_F(M6MoveTest, ThePlayerIsPlacedBesideTheOpponentByTheFrame) {
  // Facing 0 subtracts the list's x and facing 1 adds it: 0x180 - 0x30 = 0x150 and 0x180 + 0x30 =
  // 0x1B0. With fighter 3's -8 the sides swap, 0x188 and 0x178. The height is the opponent's less
  // the list's y, 0x40 - 0x10 = 0x30.
  const struct {
    uint8_t fighter, facing;
    uint16_t x, height;
    uint16_t list;
  } cases[] = {
      {0, 0, 0x150, 0x30, 0x20}, {0, 1, 0x1B0, 0x30, 0x20}, {3, 0, 0x188, 0x20, 0x60}, {3, 1, 0x178, 0x20, 0x60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fighter " << int(c.fighter) << " facing " << int(c.facing));
    PutU8(kOpponent + 0x39D, c.fighter);
    PutU8(kPlayer + 0x12, c.facing);
    // The frame's byte at +0x10 is the index into the list, and D0 ends as 8 * 2 = 16, the entry's
    // offset.
    PutU8(kFrame + 0x10, 2);
    PutU8(kPlayer + 0x15, 2);
    PutU16(kPlayer + 0x08, 0x999);
    const auto before = Snapshot();
    Call(addr::CurObj_PlaceRelativeToOpponent);
    EXPECT_EQ(U16(kPlayer + 0x08), c.x);
    EXPECT_EQ(U16(kPlayer + 0x0C), c.height);
    // The placement leaves the cue standing; clearing it is the ride step's job.
    EXPECT_EQ(U8(kPlayer + 0x15), 2);
    EXPECT_EQ(arc().A(0), kOpponent);
    EXPECT_EQ(arc().A(1), kFrame);
    EXPECT_EQ(arc().A(2), kBlock + c.list);
    EXPECT_EQ(arc().DW(0), 16);
    EXPECT_EQ(arc().DW(1), uint16_t(0x40 - c.height));
    ExpectOnlyWrote(
        before, {{kPlayer + 0x08, 2}, {kPlayer + 0x0C, 2}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M6MoveTest, RideStepsPlaceOnCuesAndEndOnCue2) {
  // The stub notes the facing at each placement and moves nothing, which makes the number of
  // placements visible along with a flip between two of them.
  std::vector<uint8_t> facings;
  Stub(addr::CurObj_PlaceRelativeToOpponent,
       [&facings](vela::PPCContext&, uint8_t* b) { facings.push_back(vela::Load8(b, kPlayer + 0x12)); });
  // Cue 0 places nothing, cues 1 and 3 place once, and cue 2 places and then advances. The
  // flipping ride places a second time on cue 2 after turning the player, hence the facings 0 and
  // 1. The ride with the voice advances +0x05 instead of +0x04.
  const struct {
    uint32_t ride, step;
    uint8_t cue;
    std::vector<uint8_t> placed;
    bool advanced, voice;
  } cases[] = {
      {addr::M6_RideStep, 0x04, 0, {}, false, false},        {addr::M6_RideStep, 0x04, 1, {0}, false, false},
      {addr::M6_RideStep, 0x04, 2, {0}, true, false},        {addr::M6_RideStepFlip, 0x04, 3, {0}, false, false},
      {addr::M6_RideStepFlip, 0x04, 2, {0, 1}, true, false}, {addr::M6_RideStepVoice, 0x05, 2, {0}, true, true},
      {addr::M6_RideStepVoice, 0x05, 1, {0}, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ride << " cue " << int(c.cue));
    facings.clear();
    // Both phase bytes start at 2, so one check works whichever of them the ride advances.
    PutU16(kPlayer + 0x04, 0x0202);
    PutU8(kPlayer + 0x12, 0);
    PutU8(kPlayer + 0x15, c.cue);
    PutU16(kPlayer + 0x0C, 0x90);
    Call(c.ride);
    EXPECT_EQ(Called().front(), addr::CurObj_StepAnimation);
    EXPECT_EQ(facings, c.placed);
    EXPECT_EQ(U8(kPlayer + c.step), c.advanced ? 4 : 2);
    EXPECT_EQ(U16(kPlayer + 0x0C), c.advanced ? 0x28 : 0x90);
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_EQ(U8(kPlayer + 0x12), c.placed.size() == 2 ? 1 : 0);
    const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
    ASSERT_EQ(sounds.size(), c.voice ? 1u : 0u);
    if (c.voice) EXPECT_EQ(sounds[0].d[1], 0x01590083u);
  }
}

TEST_F(M6MoveTest, TheRideFallPlacesOnCuesAndEndsOnLanding) {
  PutU8(kOpponent + 0x39D, 0);
  PutU8(kFrame + 0x10, 2);
  // This test runs the real placement, so a cue shows as x 0x150 and its absence as the kept
  // 0x999. The landing advances the step and clears +0x181 without placing the player.
  const struct {
    uint8_t cue;
    int32_t landed;
    uint16_t x;
    uint8_t step;
  } cases[] = {{1, 0, 0x150, 2}, {0, 0, 0x999, 2}, {0, 1, 0x999, 4}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x04, 0x0202);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x08, 0x999);
    // The velocity is upward, yet the landing is tested: this fall does not wait for the apex.
    PutU16(kPlayer + 0x3E, 0x100);
    landed_ = c.landed;
    Call(addr::M6_RideFall);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                               addr::CurObj_CheckLanding}));
    EXPECT_EQ(U16(kPlayer + 0x08), c.x);
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
    EXPECT_EQ(U8(kPlayer + 0x181), c.landed ? 0 : 1);
  }
}

TEST_F(M6MoveTest, TheGrabSuperStartsOnlyWithTheOpponentInReach) {
  // The stub sets +0x2AD as its only effect, and with it set the start stops at sub-state 2 within
  // its own frame.
  Stub(addr::Player_StartSuperMove, [](vela::PPCContext&, uint8_t* b) { vela::Store8(b, kPlayer + 0x2AD, 1); });
  reach_ = 0;
  const auto before = Snapshot();
  Call(addr::M6_GrabSuperStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReachCheckIfAllowed, addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(Calls()[0].d[0], 0x0Fu);
  // A miss changes no byte of the player, so the super is not started or paid for before the reach
  // is known.
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  reach_ = 1;
  Call(addr::M6_GrabSuperStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReachCheckIfAllowed, addr::Player_StartSuperMove,
                                             addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, 0x4Cu);
  EXPECT_EQ(Calls()[2].d[0] & 0xFF, 3u);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);  // the flash wait did nothing in this frame
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U8(kPlayer + 0x2BF), 1);
}

TEST_F(M6MoveTest, TheGrabSuperHitThrowsAndBouncesBack) {
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kOpponent + 0x2B5, 1);
    Call(addr::M6_GrabSuperHit);
    // The hit comes before the spawned object, and the checks below read its argument registers
    // from the first recorded call. Registers compared under a mask count in their low byte or
    // word alone.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[0], 0x0Eu);
    EXPECT_EQ(hit.d[1] & 0xFF, facing);
    EXPECT_EQ(hit.d[2] & 0xFF, 0xD0u);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    EXPECT_EQ(hit.d[4] & 0xFFFF, 0u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(U8(kPlayer + 0x28F), 1);
    EXPECT_EQ(U8(kPlayer + 0x290), 1);
    EXPECT_EQ(U8(kOpponent + 0x2B5), 0);
    // Player and opponent get the same 12 at +0x47, the counter that holds the attack state while
    // it runs, so both stand still equally long.
    EXPECT_EQ(U8(kPlayer + 0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    // The order is horizontal speed, its change, vertical speed, its change. Facing 1 moves
    // forward with positive speeds, so -0x300 throws the player backward.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x300 : 0x300), 0, 0x800, 0x60}));
  }
}

TEST_F(M6MoveTest, TheFallsToALandingPoseTestTheLandingWhateverTheVelocity) {
  // The two falls differ in the pose they land in, sub-index 4 or 1 of the same animation.
  for (uint32_t fall : {addr::M6_FallToLandPose4, addr::M6_FallToLandPose1}) {
    for (int32_t landed : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << fall << " landed " << landed);
      PutU8(kPlayer + 0x04, 2);
      // The speed is still upward in both passes and the landing counts all the same, unlike
      // M6_FallToLandReset, which waits for a negative speed.
      PutU16(kPlayer + 0x3E, 0x200);
      PutU8(kPlayer + 0x15, 0x81);
      landed_ = landed;
      Call(fall);
      if (landed) {
        EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                   addr::Player_SetAnimation}));
        EXPECT_EQ(Calls()[2].d[0] & 0xFF, fall == addr::M6_FallToLandPose4 ? 4u : 1u);
        EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, 0x4Cu);
      } else {
        EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                   addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}));
      }
      EXPECT_EQ(U8(kPlayer + 0x04), landed ? 4 : 2);
    }
  }
}

TEST_F(M6MoveTest, TheLungeTakesItsVelocityFromTheRuleSetOrTheTable) {
  // The three tables are indexed by strength with different strides: holds by strength / 2, floor
  // words by strength, and speed longs by 2 * strength. A long carries the speed in its high word
  // and the change in its low word, so strength 2 reads 0x06000031 and gives 0x0600 and 0x0031.
  PutBytes(0x83A2B7F4u, {3, 4, 5});
  PutBytes(0x83A2B7ECu, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00});
  PutWords(0x83A2B7E0u, {0x05000030, 0x06000031, 0x07000032});
  // Rule set 1 ignores the speed table and uses fixed pairs, while hold and floor come from the
  // tables in both rule sets. Facing 0 negates speed and change together.
  const struct {
    uint8_t rule_set, strength, facing;
    int16_t vx, dx;
    uint8_t hold;
    uint16_t floor;
  } cases[] = {{1, 4, 1, 0x0920, 0x0053, 5, 0x300},
               {1, 2, 1, 0x0780, 0x0040, 4, 0x200},
               {1, 0, 0, -0x0780, -0x0053, 3, 0x100},
               {0, 2, 1, 0x0600, 0x0031, 4, 0x200},
               {0, 0, 0, -0x0500, -0x0030, 3, 0x100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule set " << int(c.rule_set) << " strength " << int(c.strength));
    RuleSet(c.rule_set);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x04, 0x0602);
    // Four non-zero values first, so the zero vertical speed and change must be stored by the
    // start.
    PutMotion(1, 2, 3, 4);
    Call(addr::M6_LungeStart);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, c.dx, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0xBA), c.hold);
    EXPECT_EQ(U16(kPlayer + 0xBC), c.floor);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x50u);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, c.strength / 2u + 2);
  }
}

TEST_F(M6MoveTest, TheLungeCatchesOrRunsOutOfSpeed) {
  PutBytes(0x83A2B948u, {0x0A, 0x0B, 0x0C});
  // A catch goes on in the same frame through the throw program's step table, so sub-state 6 with
  // step 0 is recorded as a call of entry 0.
  PutTable(0x83A2B880u, {Handler(0), Handler(1)});
  // A cue frame only steps the animation. Otherwise the player moves and the reach is tested, and
  // a miss goes on while the speed holds the floor: 0x300 continues and 0x2FF ends the lunge at
  // step 4, with signs mirrored for facing 0. A speed against the facing, -0x10 for facing 1, does
  // not end it.
  const struct {
    uint8_t cue, facing;
    int32_t reach;
    int16_t vx;
    std::vector<uint32_t> called;
    uint8_t sub_state, step;
  } cases[] = {
      {1, 1, 1, 0x400, {addr::CurObj_StepAnimation}, 2, 2},
      {0,
       1,
       1,
       0x400,
       {addr::CurObj_AccelerateAndMove, addr::Player_GrabReachCheck, addr::Player_AddSuperMeter, kHandler},
       6,
       0},
      {0, 1, 0, 0x300, {addr::CurObj_AccelerateAndMove, addr::Player_GrabReachCheck, addr::CurObj_StepAnimation}, 2, 2},
      {0,
       0,
       0,
       -0x300,
       {addr::CurObj_AccelerateAndMove, addr::Player_GrabReachCheck, addr::CurObj_StepAnimation},
       2,
       2},
      {0, 1, 0, -0x10, {addr::CurObj_AccelerateAndMove, addr::Player_GrabReachCheck, addr::CurObj_StepAnimation}, 2, 2},
      {0,
       1,
       0,
       0x2FF,
       {addr::CurObj_AccelerateAndMove, addr::Player_GrabReachCheck, addr::Player_AddSuperMeter,
        addr::Player_SetAnimation},
       2,
       4},
      {0,
       0,
       0,
       -0x2FF,
       {addr::CurObj_AccelerateAndMove, addr::Player_GrabReachCheck, addr::Player_AddSuperMeter,
        addr::Player_SetAnimation},
       2,
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cue " << int(c.cue) << " reach " << c.reach << " vx " << c.vx);
    PutU16(kPlayer + 0x04, 0x0202);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, 2);
    PutU16(kPlayer + 0x3C, uint16_t(c.vx));
    PutU16(kPlayer + 0xBC, 0x300);
    PutU8(kPlayer + 0x18B, 0);
    reach_ = c.reach;
    Call(addr::M6_LungeCatchStep);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
    if (!CallsTo(addr::Player_GrabReachCheck).empty()) EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], 0x0Bu);
    const auto meter = CallsTo(addr::Player_AddSuperMeter);
    if (!meter.empty()) EXPECT_EQ(meter[0].d[0], c.reach ? 0x0Cu : 5u);
    EXPECT_EQ(U8(kPlayer + 0x2BF), c.reach && !c.cue ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x18B), c.reach && !c.cue ? 1 : 0);
    // The loop does not reset this byte at its top, so it is cleared here; otherwise the misses
    // after the catch would still read 1.
    PutU8(kPlayer + 0x2BF, 0);
    if (!CallsTo(addr::Player_SetAnimation).empty()) {
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x4Cu);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, 2u);
    }
  }
}

TEST_F(M6MoveTest, TheLungeStopsWithoutSlidingBackAndHoldsItsCue) {
  PutU8(kPlayer + 0x12, 0);
  PutU16(kPlayer + 0x3C, 0x10);  // backward for facing 0
  PutU16(kPlayer + 0x40, 0x20);
  PutU8(kPlayer + 0x15, 0);
  // A speed against the facing is stopped together with its change before the move, so the player
  // cannot slide back. With no cue the animation then steps as usual.
  Call(addr::M6_LungeHoldCue);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0);
  EXPECT_EQ(U16(kPlayer + 0x40), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  PutU16(kPlayer + 0x3C, 0xFFF0);  // forward
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0xBA, 2);
  PutU16(kPlayer + 0x04, 0x0202);
  // The hold count goes from 2 to 1 and the animation stands while the player still moves. The
  // next call takes it to 0, steps the animation and advances +0x05.
  Call(addr::M6_LungeHoldCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xFFF0);
  Call(addr::M6_LungeHoldCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x05), 4);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
}

TEST_F(M6MoveTest, TheHopTakesOffRisesAndLands) {
  PutU16(kPlayer + 0x04, 0x0600);
  Call(addr::M6_HopStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Calls()[0].d[0], 5u);
  EXPECT_EQ(Calls()[1].d[1], 0x01570081u);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  // The take-off shifts the player 7 forward and 9 up at once: 0x100 becomes 0x107 or 0xF9, and
  // 0x28 becomes 0x31. Speed and change both take the sign of the facing.
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x15, 1);
    PutU16(kPlayer + 0x08, 0x100);
    PutU16(kPlayer + 0x0C, 0x28);
    PutU8(kPlayer + 0x05, 2);
    Call(addr::M6_HopTakeOffOnCue);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
    EXPECT_EQ(U16(kPlayer + 0x08), facing ? 0x107 : 0xF9);
    EXPECT_EQ(U16(kPlayer + 0x0C), 0x31);
    EXPECT_EQ(U8(kPlayer + 0x15), 1);
    EXPECT_EQ(Motion(),
              (std::vector<int16_t>{int16_t(facing ? 0x360 : -0x360), int16_t(facing ? 0x0E : -0x0E), 0x640, 0x3C}));
  }
  // The values lie on each phase's edge: the first rise ends at 0x280 but not at 0x281, the second
  // below zero and not at zero, and the fall on a landing alone, even at an upward speed. Only the
  // first rise changes +0x42, to 0xA0.
  const struct {
    uint32_t phase;
    int16_t vy;
    int32_t landed;
    bool advanced, stepped;
  } phases[] = {{addr::M6_HopRise, 0x281, 0, false, false},       {addr::M6_HopRise, 0x280, 0, true, true},
                {addr::M6_HopRiseToApex, 0, 0, false, false},     {addr::M6_HopRiseToApex, -1, 0, true, true},
                {addr::M6_HopFallToLand, 0x100, 0, false, false}, {addr::M6_HopFallToLand, 0x100, 1, true, false}};
  for (const auto& p : phases) {
    SCOPED_TRACE(testing::Message() << std::hex << p.phase << " vy " << p.vy);
    PutU8(kPlayer + 0x05, 4);
    PutU16(kPlayer + 0x3E, uint16_t(p.vy));
    PutU16(kPlayer + 0x42, 0x3C);
    // The 7 is a marker: the phases that step the animation leave 1 here and the landing leaves it
    // untouched.
    PutU16(kPlayer + 0x18, 7);
    landed_ = p.landed;
    Call(p.phase);
    EXPECT_EQ(U8(kPlayer + 0x05), p.advanced ? 6 : 4);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), p.stepped ? 1u : 0u);
    EXPECT_EQ(U16(kPlayer + 0x18), p.stepped ? 1 : 7);
    EXPECT_EQ(U16(kPlayer + 0x42), p.phase == addr::M6_HopRise && p.advanced ? 0xA0 : 0x3C);
  }
}

TEST_F(M6MoveTest, TheHopCatchHitsTheOpponent) {
  for (uint8_t facing : {0, 1}) {
    PutU16(kPlayer + 0x04, 0x0608);
    PutU8(kPlayer + 0x12, facing);
    Call(addr::M6_HopCatchHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[0], 2u);
    EXPECT_EQ(hit.d[1] & 0xFF, facing);
    EXPECT_EQ(hit.d[2] & 0xFF, 0x8Cu);
    // Only the low word carries the push, so it is read as signed: 0x60 away from a player with
    // facing 1 and -0x60 for facing 0.
    EXPECT_EQ(int16_t(hit.d[4]), facing ? 0x60 : -0x60);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(U8(kPlayer + 0x28F), 0);
    EXPECT_EQ(U8(kPlayer + 0x290), 1);
    EXPECT_EQ(U8(kPlayer + 0x1BE), facing);
    EXPECT_EQ(U8(kPlayer + 0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    // The phase moves from 8 to 0x0A in the same call, so the hit is applied once.
    EXPECT_EQ(U16(kPlayer + 0x04), 0x060A);
  }
}

TEST_F(M6MoveTest, TheFallPoseAndTheBounceGoOnWithTheFallingFrame) {
  PutU16(kPlayer + 0x04, 0x0600);
  PutU8(kPlayer + 0x15, 1);
  PutU16(kPlayer + 0x3E, 0x100);
  Call(addr::M6_FallPoseStart);
  // The pose start runs on into the falling step, so the player already moves in the frame that
  // sets the pose. With a cue present no animation step follows.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 1u);
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x50u);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x05, 2);
    Call(addr::M6_BounceBackStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
    // The bounce goes against the facing, -0x200 for facing 1, with a fresh upward speed of 0x500;
    // the move recorded above already belongs to the fall after it.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x200 : 0x200), 0, 0x500, 0x42}));
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
  }
}

// The descent phases chain in one frame: each moves the player once more.
TEST_F(M6MoveTest, TheDescentPhasesChainByTheVerticalVelocity) {
  // The recording stub does not alter the speed, so each phase in the chain sees the same value.
  // 0x4C0 passes the first phase and moves twice, and -0x80 passes the second as well and moves
  // three times; one unit higher stays in the phase before.
  const struct {
    int16_t vy;
    size_t moves;
    uint8_t step;
  } cases[] = {{0x4C1, 1, 2}, {0x4C0, 2, 4}, {-0x7F, 2, 4}, {-0x80, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vy " << c.vy);
    PutU16(kPlayer + 0x04, 0x0602);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU8(kPlayer + 0x15, 0);
    Call(addr::M6_DescentPhaseA);
    EXPECT_EQ(CallsTo(addr::CurObj_AccelerateAndMove).size(), c.moves);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
  }
}

TEST_F(M6MoveTest, TheCatchSpecialCatchesFallsBackOrEnds) {
  PutBytes(0x83A2B944u, {0x11, 0x12, 0x13});
  // This is the alternative's sub-state table, and its entry 0 must run in the very frame in which
  // the catch fails.
  PutTable(0x83A2B874u, {Handler(0), Handler(1)});
  const struct {
    int32_t reach;
    uint8_t variant;
    std::vector<uint32_t> called;
    uint8_t sub_state, alt;
  } cases[] = {
      {1,
       1,
       {addr::Player_GrabReachCheck, addr::Player_AddSuperMeter, addr::Player_SetAnimation,
        addr::SoundCmd_PlayObjectSound},
       2,
       0},
      {0, 0xFF, {addr::Player_GrabReachCheck, kHandler}, 0, 1},
      {0, 0, {addr::Player_GrabReachCheck, addr::CurObj_ResetByFrameFlag}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "reach " << c.reach << " variant " << int(c.variant));
    PutU8(kPlayer + 0x04, 0);
    // The flag starts set, so the catch and the plain miss must both clear it.
    PutU8(kPlayer + 0xBE, 1);
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x149, c.variant);
    PutU8(kPlayer + 0x2BF, 0);
    reach_ = c.reach;
    Call(addr::M6_CatchSpecialStart);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Calls()[0].d[0], 0x13u);
    EXPECT_EQ(U8(kPlayer + 0x84), 2);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0xBE), c.alt);
    EXPECT_EQ(U8(kPlayer + 0x2BF), c.reach ? 1 : 0);
    if (c.reach) {
      EXPECT_EQ(Calls()[1].d[0], 0x14u);
      EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, 0x4Cu);
      EXPECT_EQ(Calls()[2].d[0] & 0xFF, 0u);
      EXPECT_EQ(Calls()[3].d[1], 0x01580082u);
    }
  }
  // The alternative ends on its last frame and clears its flag.
  PutU8(kPlayer + 0xBE, 1);
  // Without the top bit the animation steps and the flag is kept; with 0x8001 the attack ends with
  // no further step.
  PutU16(kPlayer + 0x14, 0x0001);
  Call(addr::M6_StepToEndClearAlt);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0xBE), 1);
  PutU16(kPlayer + 0x14, 0x8001);
  Call(addr::M6_StepToEndClearAlt);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(U8(kPlayer + 0xBE), 0);
}

TEST_F(M6MoveTest, TheDriftMovesTakeTheirDirectionFromTheVariant) {
  // Variant 1 drifts forward, 0xFF backward and 0 not at all. The amount is a signed long whose
  // sign follows the facing as well, so 0xFF with facing 0 gives the same +0x00014000 as 1 with
  // facing 1; 0xFFFEC000 is its negative.
  const struct {
    uint32_t move, speed_at;
    uint8_t variant, facing;
    uint32_t drift;
    uint8_t sub_index;
  } cases[] = {{addr::M6_DriftMoveToEnd, 0xB4, 0, 1, 0, 1},
               {addr::M6_DriftMoveToEnd, 0xB4, 1, 1, 0x00014000, 1},
               {addr::M6_DriftMoveToEnd, 0xB4, 1, 0, 0xFFFEC000, 1},
               {addr::M6_DriftMoveTimed, 0xB0, 0xFF, 0, 0x00014000, 0},
               {addr::M6_DriftMoveTimed, 0xB0, 0xFF, 1, 0xFFFEC000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.move << " variant " << int(c.variant) << " facing "
                                    << int(c.facing));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x149, c.variant);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0xB8, 0);
    PutU8(kPlayer + 0x1A, 0);
    // The old value makes sure that variant 0 stores a zero drift instead of leaving the field
    // alone.
    PutU32(kPlayer + c.speed_at, 0x12345678u);
    Call(c.move);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::SoundCmd_PlayObjectSound}));
    EXPECT_EQ(Calls()[0].d[0], 6u);
    EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x52u);
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, c.sub_index);
    EXPECT_EQ(Calls()[2].d[1], 0x01570081u);
    EXPECT_EQ(U32(kPlayer + c.speed_at), c.drift);
    EXPECT_EQ(U8(kPlayer + 0xB8), 0x1C);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.move == addr::M6_DriftMoveTimed ? 0x3C : 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
  // From the second frame on, the drift's step runs.
  PutU8(kPlayer + 0x1A, 5);
  // Sub-state 2 and the 0x1C at +0xB8 are left from the last case, so this call counts both bytes
  // down by one.
  Call(addr::M6_DriftMoveTimed);
  EXPECT_EQ(U8(kPlayer + 0x1A), 4);
  EXPECT_EQ(U8(kPlayer + 0xB8), 0x1B);
}

TEST_F(M6MoveTest, TheShiftMoveStepsByItsFrameWords) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x12, 1);
  PutU16(kPlayer + 0x08, 0x100);
  // The animation call is a stub, so the start finds this word unchanged and shifts the player by
  // its low part in the first frame: 0x100 + 4 = 0x104.
  PutU16(kPlayer + 0x14, 0x0004);
  Call(addr::M6_ShiftMoveStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x54u);
  EXPECT_EQ(Calls()[1].d[0] & 0xFF, 2u);
  EXPECT_EQ(U16(kPlayer + 0x08), 0x104);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  PutU16(kPlayer + 0x14, 0x0003);
  Call(addr::M6_ShiftMoveStep);
  EXPECT_EQ(U16(kPlayer + 0x08), 0x107);
  PutU16(kPlayer + 0x14, 0x8003);
  // The step comes before the test of the last frame, and with the top bit set the 3 is no longer
  // added: x stays 0x107.
  Call(addr::M6_ShiftMoveStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(U16(kPlayer + 0x08), 0x107);
}

TEST_F(M6MoveTest, TheJumpDriftFollowsTheRuleSetAndTheApex) {
  // Sub-indexes 0 and 1 take the fast drift under rule set 1, 0x360 with 0x10, and sub-index 0
  // takes 0x240 with 8 under rule set 0. Sub-indexes 2 and 4 use 0x200 with 8. The sub-state moves
  // on once the vertical speed is negative; zero still belongs to the rise.
  const struct {
    uint8_t rule_set, facing, sub_index;
    int16_t vy;
    int16_t vx, dx;
    uint8_t sub_state;
  } cases[] = {{1, 1, 0, 0, 0x360, 0x10, 2},    {0, 1, 0, 0x10, 0x240, 8, 2}, {0, 0, 0, 0, -0x240, -8, 2},
               {1, 0, 1, -1, -0x360, -0x10, 4}, {1, 1, 2, -1, 0x200, 8, 4},   {0, 0, 4, -1, -0x200, -8, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule set " << int(c.rule_set) << " facing " << int(c.facing) << " vy " << c.vy);
    RuleSet(c.rule_set);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x180, c.sub_index);
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU8(kPlayer + 0x15, 0);
    Call(addr::M6_JumpDriftStep);
    EXPECT_EQ(S16(kPlayer + 0x3C), c.vx);
    EXPECT_EQ(S16(kPlayer + 0x40), c.dx);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  }
  // On a cue frame the drift is set but the animation stands.
  PutU8(kPlayer + 0x15, 2);
  Call(addr::M6_SetJumpDrift);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x15), 2);
}

TEST_F(M6MoveTest, TheLaunchPreparationRunsUntilTheLastFrame) {
  // While the top bit is clear the step calls the launch set-up; with 0x8002 it ends the move and
  // the set-up is not called again.
  PutU16(kPlayer + 0x14, 0x0002);
  Call(addr::M6_LaunchPrepStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F7_LaunchSetUp}));
  PutU16(kPlayer + 0x14, 0x8002);
  Call(addr::M6_LaunchPrepStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetByFrameFlag}));
}

}  // namespace
}  // namespace m6
