// Module 7's throws on a synthetic player and opponent: a hold throw from the attempt (caught and missed)
// through its hold to the release, the throw leaps and the slam, and the air throws from the air grab
// (caught and missed) to their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m6_fixture.h"

namespace m6 {
namespace {

// Lays out the hold throws' data tables and runs the throw routines one call at a time against
// them. The sub-state at player +0x04 carries a throw from one routine to the next, while the
// fixture's members (reach_, landed_, escaped_, hit_rate_, knocked_out_) decide what the stubbed
// services answer. Each test sets the record and those answers, calls a routine, then compares the
// services called, their registers and the bytes changed. The members and the record keep their
// values between cases, so every loop stores again what the routine under test may have changed.
// The last test chains the hold routines through a sub-state table.
class M6ThrowTest : public M6AttackTest {
 protected:
  void SetUp() override {
    M6AttackTest::SetUp();
    // Hold variants 0 to 3: escape and hit-rate bases, hold times, damage classes, sparks, offsets, sounds.
    PutBytes(0x83A2B754u, {0x10, 0x11, 0x12, 0x13});
    PutBytes(0x83A2B758u, {0x20, 0x21, 0x22, 0x23});
    // The hold times come in byte pairs and the second byte counts: variant 2 reads offset 2 * 2 +
    // 1 = 5, which is 0x32. A read of the wrong half shows up as 0xAA.
    PutBytes(0x83A2B75Cu, {0xAA, 0x30, 0xAA, 0x31, 0xAA, 0x32, 0xAA, 0x33});
    PutBytes(0x83A2B764u, {0x40, 0x41, 0x42, 0x43});
    PutBytes(0x83A2B768u, {0x50, 0x51, 0x52, 0x53});
    PutBytes(0x83A2B76Cu, {1, 2, 3, 4});
    // These offsets and the next row's are signed bytes: 0xF0 is -16 and 0xF8 is -8.
    PutBytes(0x83A2B770u, {0x10, 0xF0, 0x20, 0x30});
    PutBytes(0x83A2B774u, {0x08, 0xF8, 0x00, 0x01});
    PutWords(0x83A2B778u, {0x01110061, 0x01120062, 0x01130063, 0x01140064});
  }
  // Puts the player in the middle of a hold, sub-state 6, the state in which M6_HoldThrowStep
  // works.
  void Hold(uint16_t variant, uint8_t time, uint8_t cue, uint8_t facing) {
    PutU8(kPlayer + 0x04, 6);
    PutU16(kPlayer + 0x8E, variant);
    PutU8(kPlayer + 0x88, time);
    PutU8(kPlayer + 0x15, cue);
    PutU8(kPlayer + 0x12, facing);
  }
};

// The hold-throw attempt of the heavy standing punch, caught and missed, then the hold it starts.
TEST_F(M6ThrowTest, AHoldThrowIsCaughtOrMissed) {
  PutU16(0x83A2B788u, 0x40);
  for (int32_t caught : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "caught " << caught);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, 1);
    // The 9 tells the two outcomes apart: a catch clears the hold variant to 0, a miss leaves it
    // alone.
    PutU16(kPlayer + 0x8E, 9);
    reach_ = caught;
    Call(addr::M6_StandPunchStartH);
    EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], 3u);
    // A catch goes straight to sub-state 4, where the hold starts, with sub-index 5. A miss goes
    // to 2 and plays the ordinary punch with sub-index 3.
    EXPECT_EQ(U8(kPlayer + 0x04), caught ? 4 : 2);
    EXPECT_EQ(U16(kPlayer + 0x8E), caught ? 0 : 9);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], caught ? 5u : 3u);
  }
  PutU8(kPlayer + 0x04, 4);
  // Variant 2 picks the third row of each table: 0x12 for the opponent's timer, 0x22 and 0x52 for
  // the player's, and a hold time of 0x32.
  PutU16(kPlayer + 0x8E, 2);
  const auto before = Snapshot();
  Call(addr::M6_HoldThrowStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_SetRandomTimer, addr::CurObj_SetRandomTimer}));
  // Only the low bytes are compared, as the tables supply bytes and the rest of each register is
  // not part of this check.
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 0x12u);
  EXPECT_EQ(Calls()[1].d[0] & 0xFF, 0x22u);
  EXPECT_EQ(Calls()[1].d[1] & 0xFF, 0x52u);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0x88), 0x32);
  ExpectOnlyWrote(before,
                  {{kPlayer + 0x04, 1}, {kPlayer + 0x88, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

// A variant past the tables' four rows reads the bytes that lie there (the next tables'), as the arcade
// program does.
TEST_F(M6ThrowTest, AHoldVariantPastTheTablesReadsTheNextTables) {
  Hold(7, 5, 1, 0);
  // Read back from memory instead of written out, since the values belong to other tables:
  // 0x83A2B754 + 7 is the last byte of the row at 0x83A2B758 (0x23), and 0x83A2B75C + 15 is the
  // last byte of the row at 0x83A2B768 (0x53).
  const uint8_t escape = U8(0x83A2B754u + 7), hold_time = U8(0x83A2B75Cu + 2 * 7 + 1);
  Call(addr::M6_HoldThrowStart);
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, escape);
  EXPECT_EQ(U8(kPlayer + 0x88), hold_time);
  // The step runs on what the start left, so the out-of-range variant must also get through the
  // hit's table reads without stopping the hold.
  Call(addr::M6_HoldThrowStep);
  EXPECT_EQ(CallsTo(addr::Player_ApplyHeldHit).size(), 1u);
}

TEST_F(M6ThrowTest, TheHoldReleasesTheOpponentOrHitsOnCueFrames) {
  // The step works in a fixed order: hold time, opponent's counter, player's counter, cue,
  // animation step. The hold time drops on each call, so 5 becomes 4. A release or a knock-out
  // moves to sub-state 8 and reloads +0x88 with 0x10, the recovery's count. When the player's
  // counter answers 1, the frame timer at +0x18 is cut from 5 to 1.
  const struct {
    uint16_t variant;
    uint8_t time, cue, facing;
    int32_t escaped, hit_rate, knocked_out;
    std::vector<uint32_t> called;
    uint8_t sub_state, time_after;
    uint16_t frame_timer;
  } cases[] = {
      // A hold time of 1 lets go before any counter is asked.
      {0, 1, 1, 0, 0, 0, 0, {addr::Opponent_EnterHeldState}, 8, 0x10, 5},
      // The opponent breaks free (or the round is decided).
      {0, 5, 1, 1, 1, 0, 0, {addr::Opponent_CountDownWord7C, addr::Opponent_EnterHeldState}, 8, 0x10, 5},
      // No cue: the player's counter, then an animation step.
      {0,
       5,
       0,
       0,
       0,
       1,
       0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation},
       6,
       4,
       1},
      // Held hits of each variant.
      {0,
       5,
       1,
       0,
       0,
       0,
       0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit,
        addr::CurObj_StepAnimation},
       6,
       4,
       5},
      {1,
       5,
       1,
       0,
       0,
       0,
       0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::SpawnObjectType23,
        addr::Player_ApplyHeldHit, addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation},
       6,
       4,
       5},
      {2,
       5,
       3,
       1,
       0,
       0,
       0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit,
        addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation},
       6,
       4,
       5},
      // A knock-out ends the hold without a release or a step.
      {1,
       5,
       1,
       0,
       0,
       0,
       1,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::SpawnObjectType23,
        addr::Player_ApplyHeldHit},
       8,
       0x10,
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << " time " << int(c.time) << " cue " << int(c.cue));
    // The record is rebuilt for each row because a release, a hit or a knock-out changes the
    // sub-state, the time or the cue.
    Hold(c.variant, c.time, c.cue, c.facing);
    PutU16(kPlayer + 0x18, 5);
    escaped_ = c.escaped;
    hit_rate_ = c.hit_rate;
    knocked_out_ = c.knocked_out;
    Call(addr::M6_HoldThrowStep);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x88), c.time_after);
    EXPECT_EQ(U16(kPlayer + 0x18), c.frame_timer);
    const auto releases = CallsTo(addr::Opponent_EnterHeldState);
    if (!releases.empty()) EXPECT_EQ(releases[0].d[1] & 0xFF, c.facing);
    const auto hits = CallsTo(addr::Player_ApplyHeldHit);
    if (!hits.empty()) {
      const uint32_t k = c.variant;
      // A hit uses up the cue, even when it knocks out, so a cue stored once gives one hit until
      // something stores it again.
      EXPECT_EQ(U8(kPlayer + 0x15), 0);
      EXPECT_EQ(hits[0].d[2] & 0xFF, 0x40u + k);
      EXPECT_EQ(hits[0].d[3] & 0xFF, 1u + k);
      const int16_t x = int16_t(int8_t(std::vector<uint8_t>{0x10, 0xF0, 0x20}[k]));
      // Facing mirrors the horizontal offset only: variant 2 with facing 1 turns 0x20 into -0x20,
      // while the vertical offset below is passed as it stands.
      EXPECT_EQ(int16_t(hits[0].d[4]), c.facing ? -x : x);
      EXPECT_EQ(int16_t(hits[0].d[5]), int16_t(int8_t(std::vector<uint8_t>{0x08, 0xF8, 0x00}[k])));
      // The long read is four bytes per variant, and each row grows by one in both halves: variant
      // 2 gives 0x01130063.
      EXPECT_EQ(hits[0].d[6], 0x01110061u + 0x00010001u * k);
    }
    const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
    // Variant 0 plays no object sound, and a knock-out returns before the sound is reached, so the
    // list may be empty.
    if (!sounds.empty()) EXPECT_EQ(sounds[0].d[1], c.variant == 1 ? 0x015A0084u : 0x01570081u);
  }
}

TEST_F(M6ThrowTest, TheLeapsSetTheirVelocities) {
  // The cue-driven throw leap takes its side from +0xB9 and not from the facing: facing 1 with
  // side 0 still goes to -0x200. The other two leaps follow the facing, where 1 means negative.
  // The carry leap also shifts the player at once, so with facing 1 the position 0x100, 0x50
  // becomes 0xF4, 0x77.
  const struct {
    uint32_t routine;
    uint8_t facing, leap_side, cue;
    std::vector<int16_t> motion;
    uint8_t sub_state;
    int16_t dx, dy;
  } cases[] = {
      {addr::M6_ThrowLeapOnCue, 1, 0, 1, {-0x200, 0, 0x600, 0x48}, 4, 0, 0},
      {addr::M6_ThrowLeapOnCue, 0, 1, 1, {0x200, 0, 0x600, 0x48}, 4, 0, 0},
      {addr::M6_ThrowLeapOnCue, 0, 1, 0, {0x11, 0x22, 0x33, 0x44}, 2, 0, 0},
      {addr::M6_LeapStart, 1, 0, 0, {-0x280, 0, 0x280, 0x48}, 4, 0, 0},
      {addr::M6_LeapStart, 0, 0, 0, {0x280, 0, 0x280, 0x48}, 4, 0, 0},
      {addr::M6_CarryLeapOnCue, 1, 0, 2, {-0xA0, 0, 0x600, 0x80}, 4, -0x0C, 0x27},
      {addr::M6_CarryLeapOnCue, 0, 0, 2, {0xA0, 0, 0x600, 0x80}, 4, 0x0C, 0x27},
      {addr::M6_CarryLeapOnCue, 0, 0, 0, {0x11, 0x22, 0x33, 0x44}, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " facing " << int(c.facing) << " cue " << int(c.cue));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0xB9, c.leap_side);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x86, 9);
    PutU16(kPlayer + 0x08, 0x100);
    PutU16(kPlayer + 0x0C, 0x50);
    // Four different values, so that a row without a cue can show that none of them was touched.
    PutMotion(0x11, 0x22, 0x33, 0x44);
    Call(c.routine);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U16(kPlayer + 0x08), uint16_t(0x100 + c.dx));
    EXPECT_EQ(U16(kPlayer + 0x0C), uint16_t(0x50 + c.dy));
    // Unlike a held hit, a leap leaves the cue in place; the change of sub-state to 4 is what
    // keeps it from starting again.
    EXPECT_EQ(U8(kPlayer + 0x15), c.cue);
    if (c.routine == addr::M6_ThrowLeapOnCue) EXPECT_EQ(U8(kPlayer + 0x86), c.cue ? 0 : 9);
    // The animation step comes first whether or not the leap starts; calls after it are not
    // checked here.
    EXPECT_EQ(Called().front(), addr::CurObj_StepAnimation);
  }
  // The leap start moves to the next frame at once.
  PutU16(kPlayer + 0x18, 9);
  Call(addr::M6_LeapStart);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
}

TEST_F(M6ThrowTest, TheVelocityTurnsToTheFacingAndCueFramesHold) {
  // Facing 0 negates the first two motion values and facing 1 keeps them; the other two never
  // change. A nonzero cue holds the animation but not the turn, as the last row shows. Because the
  // sign is flipped and not set, the routine has to run once for each motion that is loaded.
  const struct {
    uint8_t facing, cue;
    int16_t vx, dx;
    bool stepped;
  } cases[] = {{0, 0, -0x240, -8, true}, {1, 0, 0x240, 8, true}, {0, 3, -0x240, -8, false}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x15, c.cue);
    PutMotion(0x240, 8, 0x100, 0x30);
    Call(addr::M6_FaceVelocityAndStep);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, c.dx, 0x100, 0x30}));
    EXPECT_EQ(!Called().empty(), c.stepped);
  }
  // Twice in one frame with facing 0: negated twice.
  PutU8(kPlayer + 0x12, 0);
  PutMotion(0x240, 8, 0, 0);
  Call(addr::M6_FaceVelocityAndStep);
  Call(addr::M6_FaceVelocityAndStep);
  EXPECT_EQ(S16(kPlayer + 0x3C), 0x240);
}

TEST_F(M6ThrowTest, TheAirPoseHoldsUntilTheLanding) {
  // Landing is asked about only when the vertical speed is negative, so the rising rows stay in
  // sub-state 2 although landed is 1. Here a nonzero cue lets the animation step and a zero cue
  // holds it, the reverse of M6_FaceVelocityAndStep.
  const struct {
    int16_t vy;
    int32_t landed;
    uint8_t cue;
    std::vector<uint32_t> called;
    uint8_t sub_state;
  } cases[] = {
      {0x100, 1, 0, {addr::CurObj_AccelerateAndMove}, 2},
      {0x100, 1, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 2},
      {-1, 0, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}, 2},
      {-1, 1, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vy " << c.vy << " landed " << c.landed << " cue " << int(c.cue));
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU8(kPlayer + 0x15, c.cue);
    landed_ = c.landed;
    Call(addr::M6_AirPoseToLanding);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
  }
}

TEST_F(M6ThrowTest, TheSlamFreezesBothAndHitsTheOpponent) {
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, facing);
    // Starts from 7, a value no facing has, so that the facing stored there by the slam can be
    // seen.
    PutU8(kPlayer + 0x1BE, 7);
    PutU8(kOpponent + 0x47, 0);
    const auto before = Snapshot();
    Call(addr::M6_SlamThrowHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntry, addr::SpawnObjectType36}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[0], 0u);
    // The hit gets the opposite of the player's facing, while +0x1BE takes the facing itself. The
    // offset is 0x77 for facing 0 and its negative for facing 1.
    EXPECT_EQ(hit.d[1] & 0xFF, facing ^ 1u);
    EXPECT_EQ(hit.d[2] & 0xFF, 0x0Bu);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    EXPECT_EQ(int16_t(hit.d[4]), facing ? -0x77 : 0x77);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    // Both fighters get the same freeze of 12, so they stop and resume together.
    EXPECT_EQ(U8(kPlayer + 0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    EXPECT_EQ(U8(kPlayer + 0x1BE), facing);
    EXPECT_EQ(U8(kPlayer + 0x1A), 0x14);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                             {kPlayer + 0x47, 1},
                             {kOpponent + 0x47, 1},
                             {kPlayer + 0x1BE, 1},
                             {kPlayer + 0x1A, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The air grab of a jumping punch, caught and missed, then air throw A or B from start to end.
TEST_F(M6ThrowTest, AnAirThrowIsCaughtOrMissed) {
  PutTable(0x83A2B830u, {Handler(0), Handler(1)});
  for (int32_t caught : {0, 1}) {
    // Set again for each pass, since a catch replaces the 4 with 0x0A.
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x146, 1);
    PutU8(kPlayer + 0x187, 2);
    reach_ = caught;
    Call(addr::M6_AirAttackEntry);
    EXPECT_EQ(Only(addr::Player_ReachCheckMode1).d[0], 6u);
    EXPECT_EQ(U8(kPlayer + 0x03), caught ? 0x0A : 4);
    // A catch takes the place of the attack: the handler is not called and the flags come back
    // negative. A miss goes on to the handler and comes back with zero.
    EXPECT_EQ(CallsTo(kHandler).size(), caught ? 0u : 1u);
    EXPECT_EQ(arc().FR(), caught ? -1 : 0);
  }
  const struct {
    uint32_t start;
    uint8_t sub_index;
    bool sound;
  } starts[] = {{addr::M6_AirThrowStartA, 9, false}, {addr::M6_AirThrowStartB, 0x0A, true}};
  for (const auto& s : starts) {
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x1AF, 1);
    PutU8(kPlayer + 0x12, 0);
    PutU8(kOpponent + 0x47, 3);
    Call(s.start);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x255), 1);
    EXPECT_EQ(U8(kPlayer + 0x47), 12);
    // Only the thrower is frozen here, unlike the slam; the opponent keeps the 3 stored above.
    EXPECT_EQ(U8(kOpponent + 0x47), 3);
    EXPECT_EQ(U8(kPlayer + 0x12), 1);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFF, 0x48u);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], s.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
    // Asserted because the next line reads the first sound. Only start B plays one.
    ASSERT_EQ(sounds.size(), s.sound ? 1u : 0u);
    if (s.sound) EXPECT_EQ(sounds[0].d[1], 0x01570081u);
  }
}

TEST_F(M6ThrowTest, TheAirThrowFlightThrowsOnACueFrame) {
  // A nonzero cue throws and moves to sub-state 6, in the air or on the ground; a zero cue just
  // steps the animation in sub-state 4. Flight A stores the facing in +0x1BE and flight B its
  // opposite, so facing 1 gives 1 and 0. In A, a cue of 1 while rising gives reaction 8 and damage
  // 0x0E, and a cue of 2 on landing gives 4 and 0x0C with a type 36 object. B gives 6 and 0x0C in
  // both of its rows.
  const struct {
    uint32_t flight;
    int16_t vy;
    int32_t landed;
    uint8_t cue, airborne;
    uint8_t sub_state;
    int reaction, damage;  // -1: no throw
    uint8_t side;          // +0x1BE after, with facing 1
    std::vector<uint32_t> called;
  } cases[] = {
      {addr::M6_AirThrowFlightA,
       0x100,
       1,
       1,
       1,
       6,
       8,
       0x0E,
       1,
       {addr::CurObj_AccelerateAndMove, addr::Opponent_EnterState20}},
      {addr::M6_AirThrowFlightA,
       -1,
       0,
       0,
       1,
       4,
       -1,
       0,
       9,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {addr::M6_AirThrowFlightA,
       -1,
       1,
       2,
       1,
       6,
       4,
       0x0C,
       1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
        addr::Opponent_EnterState20, addr::SpawnObjectType36}},
      {addr::M6_AirThrowFlightA,
       -1,
       1,
       0,
       0,
       4,
       -1,
       0,
       9,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {addr::M6_AirThrowFlightB,
       0x100,
       0,
       1,
       1,
       6,
       6,
       0x0C,
       0,
       {addr::CurObj_AccelerateAndMove, addr::Opponent_EnterState20}},
      {addr::M6_AirThrowFlightB,
       -1,
       1,
       1,
       0,
       6,
       6,
       0x0C,
       0,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::Opponent_EnterState20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flight << " vy " << c.vy << " landed " << c.landed << " cue "
                                    << int(c.cue));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, 1);
    // The 9 survives unless a throw is made, which is what the rows with reaction -1 expect.
    PutU8(kPlayer + 0x1BE, 9);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x181, c.airborne);
    PutU8(kPlayer + 0x213, 1);
    landed_ = c.landed;
    Call(c.flight);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x1BE), c.side);
    EXPECT_EQ(U8(kPlayer + 0x15), c.cue);
    if (c.reaction >= 0) {
      const auto t = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(t.d[0], uint32_t(c.reaction));
      EXPECT_EQ(t.d[1] & 0xFF, 0u);
      EXPECT_EQ(t.d[2] & 0xFF, uint32_t(c.damage));
    }
    // The landing sound plays only when a landing is found while +0x181 is still set. It goes with
    // clearing +0x181 and +0x213, so a later landing is silent, as in the rows with airborne 0.
    const bool landing_sound = !CallsTo(addr::SoundCmd_PlayCommonSound).empty();
    EXPECT_EQ(U8(kPlayer + 0x181), landing_sound ? 0 : c.airborne);
    EXPECT_EQ(U8(kPlayer + 0x213), landing_sound ? 0 : 1);
  }
}

TEST_F(M6ThrowTest, TheAirThrowsFallAndEnd) {
  // The stub would report a landing in both passes, but the rising pass never asks, so it stays in
  // sub-state 6 without a sound.
  landed_ = 1;
  for (int16_t vy : {0x10, -0x10}) {
    PutU8(kPlayer + 0x04, 6);
    PutU16(kPlayer + 0x3E, uint16_t(vy));
    Call(addr::M6_FallToLandSound);
    if (vy < 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                 addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}));
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    }
    EXPECT_EQ(U8(kPlayer + 0x04), vy < 0 ? 8 : 6);
  }
  // The turning end flips the facing and copies the new one to +0x1BE: 0 becomes 1 in both. The
  // plain end leaves both alone, so the 5 stays. Either one clears +0x213 and the +0x255 that the
  // air-throw starts set.
  const struct {
    uint32_t end;
    uint8_t facing, facing_after, side_after;
  } ends[] = {
      {addr::M6_AirThrowEndTurn, 0, 1, 1}, {addr::M6_AirThrowEndTurn, 1, 0, 0}, {addr::M6_AirThrowEnd, 0, 0, 5}};
  for (const auto& e : ends) {
    PutU8(kPlayer + 0x12, e.facing);
    PutU8(kPlayer + 0x1BE, 5);
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x255, 1);
    Call(e.end);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
    EXPECT_EQ(U8(kPlayer + 0x12), e.facing_after);
    EXPECT_EQ(U8(kPlayer + 0x1BE), e.side_after);
    EXPECT_EQ(U8(kPlayer + 0x213), 0);
    EXPECT_EQ(U8(kPlayer + 0x255), 0);
  }
}

// The heavy standing punch's hold throw run frame by frame through a synthetic sub-state table: the catch,
// the hold's counters, the hold until its time runs out, and the recovery that ends the attack.
TEST_F(M6ThrowTest, AHoldThrowRunsFromTheCatchToTheRecovery) {
  // Sub-states are even and pick entries in order, so 0 catches, 4 starts the hold, 6 holds and 8
  // recovers. The entry for 2 serves a missed throw and is not reached here.
  PutTable(0x83A2B840u, {addr::M6_StandPunchStartH, addr::M6_StepToEnd, addr::M6_HoldThrowStart, addr::M6_HoldThrowStep,
                         addr::M6_RecoveryCountdown});
  // Replaces the first pair of the set-up's hold times. The catch clears the variant to 0, so this
  // is the row the hold reads.
  PutBytes(0x83A2B75Cu, {0, 3});  // a hold of 3 frames for variant 0
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x146, 1);
  reach_ = 1;
  std::vector<uint8_t> sub_states;
  int frames = 0;
  // The recovery's reset call ends the loop; the bound of 40 keeps a throw that never finishes
  // from running on for good.
  while (CallsTo(addr::CurObj_ResetByFrameFlag).empty() && frames < 40) {
    // Stored before each frame because a held hit clears it; stored once, it would give a single
    // hit.
    PutU8(kPlayer + 0x15, 1);  // every frame of the hold carries the hit cue
    Call(addr::M6_SubStateSwitchC);
    sub_states.push_back(U8(kPlayer + 0x04));
    ++frames;
  }
  // Frame 1 catches (4), frame 2 starts the hold (6), frames 3 and 4 hit, frame 5 lets go (8), and the
  // recovery counts 0x10 frames.
  ASSERT_EQ(frames, 5 + 0x10);
  EXPECT_EQ((std::vector<uint8_t>(sub_states.begin(), sub_states.begin() + 6)),
            (std::vector<uint8_t>{4, 6, 6, 6, 8, 8}));
  EXPECT_EQ(U8(kPlayer + 0x88), 0);
}

}  // namespace
}  // namespace m6
