// Module M7's moves on a synthetic player: the endings by the frame word, the cue sound, the state-10 dive
// from the player core and from the air attacks, the two spawn moves from start to their end, the warp
// beyond the opponent, and the dash, dive, shots and recovery the tables reach at no known address.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m7.h"
#include "tests/guest/fighters/attacks_m7_m8_fixture.h"

namespace attacks_m7_moves_test {
namespace {

using attacks_m7_m8::M7M8Test;
namespace addr = guest::addr;

// Seeds a player in guest memory, runs one M7 routine at a time and compares the recorded calls in
// order, the argument registers and the bytes written. The call record covers just the latest run,
// so a check after a loop speaks for its last frame alone. The byte at player + 0x04 is the stage,
// which these moves raise by 2 when a step is done. The longer tests carry memory over from one
// routine to the next, as the game would frame by frame, so their sections depend on their order.
class M7MoveTest : public M7M8Test {
 protected:
  // The animation step lands on a frame with the frame word `word`.
  void StepLandsOn(const uint16_t& word) {
    // The lambda keeps a reference, not a copy, so a test can change its variable between runs and
    // the next step lands on the new word. The variable must therefore outlive the calls; a
    // temporary passed here would dangle.
    Stub(addr::CurObj_StepAnimation, [this, &word](vela::PPCContext&, uint8_t*) { PutU16(kPlayer + 0x14, word); });
  }
};

TEST_F(M7MoveTest, TheEndingsLookAtTheFrameWordBeforeOrAfterTheStep) {
  const struct {
    // The three words separate a sign test from a non-zero test: 0x8000 is negative, 0x7FFF is
    // non-zero but positive, and 0 is neither.
    uint16_t word;
    // With 0x8000 the first routine ends the move without stepping at all, while the second still
    // steps once and then ends. 0x7FFF ends the move only in the second, which accepts a non-zero
    // word.
    std::vector<uint32_t> until_last, then_end;
  } cases[] = {
      {0x8000, {addr::Player_ResetByFrameFlag}, {addr::CurObj_StepAnimation, addr::Player_ResetByFrameFlag}},
      {0x7FFF, {addr::CurObj_StepAnimation}, {addr::CurObj_StepAnimation, addr::Player_ResetByFrameFlag}},
      {0x0000, {addr::CurObj_StepAnimation}, {addr::CurObj_StepAnimation}},
  };
  uint16_t after = 0;
  StepLandsOn(after);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    PutU16(kPlayer + 0x14, c.word);
    // The step writes the same word that was already there, so the second routine starts from the
    // same word as the first.
    after = c.word;
    Call(addr::M7_StepUntilLastFrame);
    EXPECT_EQ(Called(), c.until_last);
    Call(addr::M7_StepThenEndOnFrameWord);
    EXPECT_EQ(Called(), c.then_end);
  }
}

TEST_F(M7MoveTest, TheOwnXLoadChangesOnlyTheLowWordOfD0) {
  PutU16(kPlayer + 0x08, 0x1234);
  // The upper half of D0 and both condition values are seeded with recognisable numbers, because
  // code running after the load may still rely on them. Only the low word becomes 0x1234; FR and
  // FA must come back as -7 and 5.
  arc().SetDL(0, 0xABCD0000u);
  arc().SetFR(-7);
  arc().SetFA(5);
  Call(addr::M7_LoadOwnX);
  EXPECT_EQ(arc().DL(0), 0xABCD1234u);
  EXPECT_EQ(arc().FR(), -7);
  EXPECT_EQ(arc().FA(), 5);
}

TEST_F(M7MoveTest, TheCueSoundMovesTheStageOnWithoutAStep) {
  for (uint8_t cue : {0, 1}) {
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, cue);
    PutU8(kPlayer + 0x12, 0);
    Call(addr::M7_EventSoundAdvance);
    if (cue == 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      continue;
    }
    // On the cue the sound call stands in place of the animation step, and the stage goes from 2
    // to 4 in the same run. Without the cue it is the reverse: a step and no sound.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlaySideVariant}));
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 1u);
    EXPECT_EQ(Calls()[0].d[1], 0x01A30195u);
    EXPECT_EQ(Calls()[0].d[3] & 0xFFFF, 160u);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
  }
}

TEST_F(M7MoveTest, TheDiveEntersStateTenOnlyFromItsHeight) {
  // This long is the step table pointer that the dive copies to player + 0x30, where the flight
  // routine later picks it up.
  PutU32(0x83B3E8E8u, 0x40008000u);
  // Kick directions by half the strength: 0 gives 5, 2 gives 6 and 4 gives 7. Facing 1 mirrors a
  // direction as 32 minus it, so the medium kick gets 26 and the punch's 22 becomes 10.
  PutBytes(0x83A2BA54u, {5, 6, 7});
  const struct {
    const char* name;
    // The limit of 104 is inclusive and compared unsigned, so 0x8000 counts as very high rather
    // than negative.
    uint16_t height;
    uint8_t kind, strength, facing;
    bool enters;
    // The animation is 0x48 plus the kind. A punch takes sub-index 6 whatever its strength here,
    // while a kick takes 6 plus half the strength: 6, 7 or 8.
    uint32_t animation, sub_index;
    uint8_t direction;
  } cases[] = {
      {"below 104", 103, 0, 0, 0, false, 0, 0, 0},
      {"at 104, punch", 104, 0, 0, 0, true, 0x48, 6, 22},
      {"punch facing 1", 200, 0, 4, 1, true, 0x48, 6, 10},
      {"unsigned height", 0x8000, 2, 0, 0, true, 0x4A, 6, 5},
      {"kick, medium, facing 1", 104, 2, 2, 1, true, 0x4A, 7, 32 - 6},
      {"kick, heavy", 104, 2, 4, 0, true, 0x4A, 8, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kPlayer + 0x0C, c.height);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x03, 0);
    // Stage and sub-stage start non-zero so that the later word check at 0x04 proves that entering
    // state 10 clears both.
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 2);
    const auto before = Snapshot();
    Call(addr::M7_State10TryByHeight);
    // The result comes back in D0 and in the condition value alike: -1 for a dive begun, 0 for a
    // refusal. Callers can branch on either.
    EXPECT_EQ(arc().DLs(0), c.enters ? -1 : 0);
    EXPECT_EQ(arc().FR(), c.enters ? -1 : 0);
    EXPECT_EQ(arc().FA(), 0);
    if (!c.enters) {
      EXPECT_TRUE(Called().empty());
      // A refusal must leave the player untouched, because the caller goes on to start another
      // attack from the same state.
      ExpectOnlyPlayerWrote(before, {});
      continue;
    }
    const auto started = Only(addr::Player_SetAnimation);
    EXPECT_EQ(started.d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(started.d[0] & 0xFF, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x95), c.direction);
    EXPECT_EQ(U32(kPlayer + 0x30), 0x40008000u);
    EXPECT_EQ(U8(kPlayer + 0x255), 1);
    EXPECT_EQ(U8(kPlayer + 0x03), 10);
    EXPECT_EQ(U16(kPlayer + 0x04), 0);
    // The three bytes from 0x03 are the state, the stage and the sub-stage. Beyond those, only the
    // direction, the table pointer and the flag at 0x255 may change.
    ExpectOnlyPlayerWrote(before, {{0x03, 3}, {0x95, 1}, {0x30, 4}, {0x255, 1}});
  }
}

TEST_F(M7MoveTest, TheAirAttacksDiveFromHighEnoughOrStartTheJumpAttack) {
  PutU32(0x83B3E8E8u, 0x40008000u);
  const struct {
    const char* name;
    // The key is passed in D0 and differs from the stored strength: a strong punch at height 200
    // still makes an ordinary jump attack when the key is 2. A kick dives on height alone.
    uint8_t kind, strength, key;
    uint16_t height, vx;
    bool dives;
    // The sub-index sent to the animation and the one kept at 0x180 can differ. The light punch
    // with a non-zero word at 0x3C plays sub-index 1 but keeps 0.
    uint32_t animation, sub_index, kept;
  } cases[] = {
      {"kick high", 2, 0, 0, 104, 0, true, 0, 0, 0},
      {"kick low", 2, 0, 0, 103, 0, false, 0x4A, 0, 0},
      {"punch with the heavy key", 0, 4, 4, 104, 0, true, 0, 0, 0},
      {"punch with another key", 0, 4, 2, 200, 0, false, 0x48, 2, 2},
      {"moving light punch", 0, 0, 0, 200, 0x100, false, 0x48, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3C, c.vx);
    // Set beforehand so that both outcomes show: the ordinary jump attack clears this flag, and a
    // dive ends with it at 1.
    PutU8(kPlayer + 0x255, 1);
    // The 9 matches no expected sub-index, so an attack that forgot to store its own would be
    // noticed.
    PutU8(kPlayer + 0x180, 9);
    arc().SetDL(0, c.key);
    Call(addr::M7_AirAttackEntry);
    EXPECT_EQ(U8(kPlayer + 0x188), 4);
    EXPECT_EQ(U8(kPlayer + 0x255), c.dives ? 1 : 0);
    if (c.dives) {
      EXPECT_EQ(arc().DLs(0), -1);
      EXPECT_EQ(U8(kPlayer + 0x03), 10);
      continue;
    }
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x180), c.kept);
    // The ordinary attack answers 1 where the dive answers -1, so the sign tells the caller which
    // of the two has begun.
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

// The spawn moves A and B from their start to the object's end.
struct Spawn {
  const char* name;
  uint32_t start, fire, wait;
  // Offset of the countdown byte within the player, not a value. The two moves keep theirs in
  // different bytes, which is why the write checks are built from this field.
  uint32_t countdown;
  // Added to half the strength: at strength 4, move A plays sub-index 2 and move B plays 5.
  uint8_t sub_index_base;
  uint32_t animation;
  // The cue must match exactly, as the next number up releases nothing. The second value is added
  // to the strength to give the object's byte 0x21: 10 for A and 4 for B.
  uint8_t cue, sub_type_add;
  // Whether the move sets the work RAM byte at 0x1C when it releases an object away from the floor
  // line.
  bool marks;
};
const Spawn kSpawns[] = {
    {"A", addr::M7_SpawnMoveStartA, addr::M7_SpawnMoveFireA, addr::M7_SpawnMoveWaitA, 0x1B, 0, 0x56, 4, 6, false},
    {"B", addr::M7_SpawnMoveStartB, addr::M7_SpawnMoveFireB, addr::M7_SpawnMoveWaitB, 0x97, 3, 0x4C, 1, 0, true},
};

TEST_F(M7MoveTest, ASpawnMoveStartsFiresOnItsCueAndWaitsForItsObject) {
  for (const Spawn& s : kSpawns) {
    SCOPED_TRACE(s.name);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, 4);
    auto before = Snapshot();
    Call(s.start);
    // The start falls through into the first fire step only by stage: it leaves 2 at 0x04, which
    // the steps below expect, and loads the countdown with 10.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::SoundCmd_PlayObjectSound,
                                               addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0], 8u);
    EXPECT_EQ(Calls()[1].d[1], 0x01560080u);
    EXPECT_EQ(Calls()[2].d[1], s.animation);
    EXPECT_EQ(Calls()[2].d[0], 2u + s.sub_index_base);
    EXPECT_EQ(U8(kPlayer + s.countdown), 10);
    ExpectOnlyPlayerWrote(before, {{0x04, 1}, {s.countdown, 1}});

    // No cue: only a step.
    PutU8(kPlayer + 0x15, uint8_t(s.cue + 1));
    Call(s.fire);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);

    // The cue with no free object: the stage still moves on and the link is kept.
    PutU8(kPlayer + 0x15, s.cue);
    // A recognisable old link: if the routine wrote it although no object was allocated, the
    // 0x1234 would be lost.
    PutU16(kPlayer + 0x1D4, 0x1234);
    PutU16(kPlayer + 0x0C, 40);
    free_ = false;
    before = Snapshot();
    Call(s.fire);
    // The allocation is tried before the step, and its failure does not hold the move back. The
    // stage still reaches 4, so the shot is lost rather than tried again on a later frame.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList5C3, addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U16(kPlayer + 0x1D4), 0x1234);
    ExpectOnlyPlayerWrote(before, {{0x04, 1}});

    // The cue with an object, away from the floor line.
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x08, 0x0111);
    PutU16(kPlayer + 0x0C, 0x0041);
    PutU8(kPlayer + 0x12, 1);
    free_ = true;
    before = Snapshot();
    Call(s.fire);
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), 2);
    EXPECT_EQ(U16(kObject + 0x08), 0x0111);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0041);
    EXPECT_EQ(U8(kObject + 0x12), 1);
    EXPECT_EQ(U8(kObject + 0x21), 4 + s.sub_type_add);
    // Player and object each store the low word of the other's address. The wait stage reads the
    // player's half to learn whether the object is still there.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
    EXPECT_EQ(U8(kRam + 0x1C), s.marks ? 1 : 0);
    // The fire step may touch the player's stage and link, the first 0x30 bytes of the object and
    // the mark, and nothing else.
    ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x1D4, 2}},
                          {{kObject, 0x30}, {kRam + 0x1C, 1}});
    // The mark is cleared by hand so that it can't be mistaken for a write in a later check.
    PutU8(kRam + 0x1C, 0);

    // The wait: the countdown, the second sound when it passes 0, then nothing more.
    PutU8(kPlayer + 0x381, 1);
    // Reaching 0 is still silent; the sound comes on the run that takes the byte from 0 to 0xFF. A
    // countdown loaded with 10 therefore sounds on the 11th frame, and the negative value keeps it
    // from sounding again.
    PutU8(kPlayer + s.countdown, 1);
    Call(s.wait);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + s.countdown), 0);
    Call(s.wait);
    // The sound request takes its arguments in the arcade registers, so the routine saves them
    // first and restores them before it steps the animation.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[1].d[1], 341u);
    EXPECT_EQ(Calls()[1].d[2], 0x00050010u);
    EXPECT_EQ(Calls()[1].d[3], 0x01400200u);
    EXPECT_EQ(U8(kPlayer + s.countdown), 0xFF);
    Call(s.wait);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + s.countdown), 0xFF);

    // The object gone: the move ends at once.
    PutU16(kPlayer + 0x1D4, 0);
    // The 5 must survive, which shows that the link is tested before the countdown is touched. The
    // move then ends without a step.
    PutU8(kPlayer + s.countdown, 5);
    Call(s.wait);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
    EXPECT_EQ(U8(kPlayer + s.countdown), 5);
    // Puts the byte back to 0 so that the value used for the wait doesn't carry over into the next
    // move's start and fire steps.
    PutU8(kPlayer + 0x381, 0);
  }
}

TEST_F(M7MoveTest, TheSecondSoundOfTheFirstSideIs127) {
  // A non-zero link is enough to keep the wait running, and a countdown of 0 makes this very run
  // the one that sounds.
  PutU16(kPlayer + 0x1D4, 1);
  PutU8(kPlayer + 0x1B, 0);
  PutU8(kPlayer + 0x12, 0);
  Call(addr::M7_SpawnMoveWaitA);
  EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[1], 127u);
  EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[2], 0x00062010u);
}

TEST_F(M7MoveTest, TheWarpPutsThePlayerBeyondTheKeptXAndAppears) {
  // Three big-endian words, the distances by strength: 0 for strength 0, 48 for 2 and 80 for 4.
  PutBytes(0x83A2BA38u, {0x00, 0x00, 0x00, 0x30, 0x00, 0x50});
  PutU16(kOpponent + 0x08, 200);
  PutU16(kPlayer + 0x08, 100);
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0xA1, 1);
  uint16_t landed_word = 0;
  // The step reads this variable at each run, so the vanish goes on while it is 0 and ends once
  // the test raises it.
  StepLandsOn(landed_word);
  Call(addr::M7_RelocateStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayObjectSound, addr::SoundCmd_PlayObjectSound,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 6u);
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x54u);
  EXPECT_EQ(Calls()[1].d[0], 0u);
  EXPECT_EQ(Calls()[2].d[1], 0x01560080u);
  EXPECT_EQ(Calls()[3].d[1], 0x01920191u);
  // The opponent's x is copied when the move starts. The warp later aims at this copy, so an
  // opponent who moves meanwhile doesn't shift the target.
  EXPECT_EQ(U16(kPlayer + 0x9E), 200);
  EXPECT_EQ(U8(kPlayer + 0xA1), 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);

  // The vanish ends on a frame word.
  landed_word = 0x0100;
  Call(addr::M7_WarpVanishStep);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  // The vanish loads both timers of the next stage: 12 frames before the player is moved, then 8
  // for appearing.
  EXPECT_EQ(U8(kPlayer + 0xA0), 12);
  EXPECT_EQ(U8(kPlayer + 0xA2), 8);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 2u);

  // Twelve frames of wait, then the player stands 48 beyond the kept x (to its right) and appears.
  for (int frame = 0; frame < 11; ++frame) Call(addr::M7_WarpWaitStep);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U16(kPlayer + 0x08), 100);
  Call(addr::M7_WarpWaitStep);
  // The kept x of 200 plus the 48 for strength 2, since the kept x lies to the right of the
  // player's 100.
  EXPECT_EQ(U16(kPlayer + 0x08), 248);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(U8(kPlayer + 0xA1), 1);
  // The appearing timer already loses one on the frame of the move itself, going from 8 to 7. Six
  // more runs bring it to 1, and the seventh ends the stage.
  EXPECT_EQ(U8(kPlayer + 0xA2), 7);
  for (int frame = 0; frame < 6; ++frame) Call(addr::M7_WarpWaitStep);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  Call(addr::M7_WarpWaitStep);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
}

TEST_F(M7MoveTest, TheWarpTargetLiesBeyondTheKeptXAsSeenFromThePlayer) {
  PutBytes(0x83A2BA38u, {0x00, 0x00, 0x00, 0x30, 0x00, 0x50});
  const struct {
    uint8_t strength;
    uint16_t kept, own;
    uint16_t target;
    // With a distance of 0 the routine returns early and leaves the whole of D1 alone; otherwise
    // the low word of D1 holds the target as well as D0.
    bool d1_kept;
  } cases[] = {
      {0, 200, 100, 100, true},   // no step: the own x
      {2, 200, 100, 248, false},  // the kept x to the right
      {4, 50, 100, 0xFFE2, false},  // the kept x to the left: 80 short of it
      {2, 100, 100, 148, false},  // equal: not negative, to the right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.strength) << " " << c.kept << " " << c.own);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x9E, c.kept);
    PutU16(kPlayer + 0x08, c.own);
    // A pattern that no target equals, so an untouched D1 can be told from a rewritten one.
    arc().SetDL(1, 0x5555AAAAu);
    const auto before = Snapshot();
    Call(addr::M7_RelocateTargetX);
    EXPECT_EQ(arc().DW(0), c.target);
    if (c.d1_kept) {
      EXPECT_EQ(arc().DL(1), 0x5555AAAAu);
    } else {
      EXPECT_EQ(arc().DW(1), c.target);
    }
    // The routine only computes. Moving the player is left to the wait step, which does it on its
    // twelfth frame.
    ExpectOnlyPlayerWrote(before, {});
  }
}

// The moves at no known address.
TEST_F(M7MoveTest, TheDashStrikeSlowsTowardsZeroInEitherDirection) {
  // Speeds as big-endian words by strength: 0x300, 0x400 and 0x500. Strength 2 takes the middle
  // one.
  PutBytes(0x83A2BA4Cu, {0x03, 0x00, 0x04, 0x00, 0x05, 0x00});
  for (uint8_t facing : {1, 0}) {
    SCOPED_TRACE(int(facing));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x180, 1);
    // All four motion words start at 7, so the zeros expected below must have been written by the
    // entry.
    PutMotion(7, 7, 7, 7);
    RunUnplaced(guest::M7_DashStrikeEntry);
    // Facing decides the sign of the first two motion words together: 0x400 and 1 for facing 1,
    // -0x400 and -1 for facing 0.
    EXPECT_EQ(Motion(), facing ? (std::vector<int16_t>{0x400, 1, 0, 0}) : (std::vector<int16_t>{-0x400, -1, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    ExpectAnimation(70, 1);
  }
}

TEST_F(M7MoveTest, TheDiveFliesByItsStepTableToALandingWait) {
  // The pointer and the direction are the two fields that entering state 10 fills in; the flight
  // hands them on in A0 and D0.b without changing them.
  PutU32(kPlayer + 0x30, 0x40009000u);
  PutU8(kPlayer + 0x95, 22);
  PutU8(kPlayer + 0x04, 0);
  RunUnplaced(guest::M7_DiveFlightStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_MoveByTableStep, addr::CurObj_CheckLanding,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].a[0], 0x40009000u);
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 22u);
  // From here the landing check reports the ground, and the landing sound and animation take the
  // place of the ordinary step.
  landed_ = 1;
  PutU8(kPlayer + 0x181, 1);
  PutU8(kPlayer + 0x18B, 1);
  PutU8(kPlayer + 0x1B2, 1);
  const auto before = Snapshot();
  RunUnplaced(guest::M7_DiveFlightStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_MoveByTableStep, addr::CurObj_CheckLanding,
                                             addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Calls()[3].d[1] & 0xFFFF, 10u);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x1A), 7);
  ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x1A, 1}, {0x181, 1}, {0x18B, 1}, {0x1B2, 1}});
  EXPECT_EQ(U8(kPlayer + 0x181) | U8(kPlayer + 0x18B) | U8(kPlayer + 0x1B2), 0);
  PutU8(kPlayer + 0x255, 1);
  PutU8(kPlayer + 0x213, 1);
  // Landing loaded 0x1A with 7, so six runs bring it to 1 in silence and the seventh ends the
  // move. The flag at 0x255, set when the dive began, is cleared only then.
  for (int frame = 0; frame < 6; ++frame) RunUnplaced(guest::M7_DiveLandingWait);
  EXPECT_TRUE(Called().empty());
  RunUnplaced(guest::M7_DiveLandingWait);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
  EXPECT_EQ(U8(kPlayer + 0x255) | U8(kPlayer + 0x213), 0);
}

TEST_F(M7MoveTest, TheShotsReleaseOnTheFrameCuedOneAndTheStrengthShotRecovers) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 4);
  RunUnplaced(guest::M7_ShotEntryFixed);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[0].d[1], 0x01560080u);
  ExpectAnimation(76, 6);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U8(kPlayer + 0x1B), 10);
  RunUnplaced(guest::M7_ShotEntryByStrength);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::Player_AddSuperMeter,
                                             addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[1].d[0], 5u);
  // Sub-index 2 is half of strength 4. Each entry adds 2 to the stage, so running both in a row
  // leaves it at 4.
  ExpectAnimation(76, 2);
  EXPECT_EQ(U8(kPlayer + 0x97), 10);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);

  // A cue other than exactly 1 releases nothing.
  PutU8(kPlayer + 0x15, 2);
  RunUnplaced(guest::M7_ShotSpawnType9);
  RunUnplaced(guest::M7_ShotSpawnType1);
  // The recorded calls belong to the second run alone; the unchanged stage of 4 is what shows that
  // neither routine released a shot.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  PutU8(kPlayer + 0x15, 1);
  PutU16(kPlayer + 0x0C, 40);
  RunUnplaced(guest::M7_ShotSpawnType9);
  EXPECT_EQ(U8(kObject + 0x20), 9);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  // The strength shot at the floor line leaves the work RAM mark; with no object the recovery is still set.
  free_ = false;
  RunUnplaced(guest::M7_ShotSpawnType1);
  // Even with no object to release, the routine still picks its recovery table and steps, so the
  // move can't hang on a full object list.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList5C3, addr::Player_PickTableByRules,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kRam + 0x1C), 0);
  free_ = true;
  // One above the floor line of 40 is already enough for the mark.
  PutU16(kPlayer + 0x0C, 41);
  RunUnplaced(guest::M7_ShotSpawnType1);
  EXPECT_EQ(U8(kObject + 0x20), 1);
  EXPECT_EQ(U8(kObject + 0x21), 4);
  EXPECT_EQ(U8(kRam + 0x1C), 1);

  // Recovery: the travelling sound on the 11th frame, the end when the countdown runs out.
  PutU8(kPlayer + 0x1A, 12);
  // Two countdowns run side by side. After 10 frames 0x97 is at 0 and 0x1A at 2; the 11th takes
  // 0x97 to 0xFF and sounds; the 12th takes 0x1A to 0 and ends the move with no further step,
  // leaving 0x97 at 0xFF.
  PutU8(kPlayer + 0x97, 10);
  PutU8(kPlayer + 0x12, 1);
  for (int frame = 0; frame < 10; ++frame) RunUnplaced(guest::M7_ShotRecovery);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  RunUnplaced(guest::M7_ShotRecovery);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                             addr::RestoreArcadeRegisters, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 126u);
  EXPECT_EQ(Calls()[1].d[2], 0x00050010u);
  EXPECT_EQ(Calls()[1].d[3], 0x02800200u);
  RunUnplaced(guest::M7_ShotRecovery);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
  EXPECT_EQ(U8(kPlayer + 0x97), 0xFF);
}

}  // namespace
}  // namespace attacks_m7_moves_test
