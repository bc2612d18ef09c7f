// Module M8's ground program on a synthetic player: its dispatchers and countdown dispatchers, the attack-state
// entry with its hit freeze, the close/far starters with the throw attempts, the throw's grab and turn, the
// random version of animation 0x40, the object-spawning attack, the endings and the common move reset, and
// the entries the tables reach at no known address.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m8.h"
#include "tests/guest/fighters/attacks_m7_m8_fixture.h"

namespace attacks_m8_ground_test {
namespace {

using attacks_m7_m8::M7M8Test;
namespace addr = guest::addr;

// Plants stub handlers in the module's guest tables, runs a dispatcher or attack routine on a
// synthetic player, and checks which handler or helper ran and which bytes changed. Control goes
// from the attack frame through tables keyed by player bytes to starters, which choose an
// animation and move the stage on, and then to steps that wait for a cue or the last frame. Keys
// are even and table entries four bytes wide, so an entry sits at twice its key. Stages share
// player memory, so calls within a test depend on the ones before them.
struct Switch {
  const char* name;
  uint32_t routine;
  uint32_t key, table;
  bool clears_d0;
};
// The key column is the offset of the player byte that selects the entry. The flag marks the one
// dispatcher, the special kind's, that is expected to clear d0; the others leave the upper part of
// it to the caller.
const Switch kSwitches[] = {
    {"187A", addr::M8_DispatchByte187A, 0x187, 0x83A2BB2Cu, false},
    {"187B", addr::M8_DispatchByte187B, 0x187, 0x83A2BB38u, false},
    {"strength C", addr::M8_DispatchByStrengthC, 0x187, 0x83A2BB44u, false},
    {"sub-state A", addr::M8_SubStateDispatchA, 0x04, 0x83A2BB50u, false},
    {"04A", addr::M8_DispatchByte04A, 0x04, 0x83A2BB60u, false},
    {"kind B", addr::M8_DispatchByKindB, 0x186, 0x83A2BB68u, false},
    {"special kind", addr::M8_DispatchSpecialKind, 0x186, 0x83A2BB70u, true},
    {"187C", addr::M8_DispatchByte187C, 0x187, 0x83A2BB84u, false},
    {"186", addr::M8_DispatchByte186, 0x186, 0x83A2BB90u, false},
    {"sub-state B", addr::M8_SubStateDispatchB, 0x04, 0x83A2BC88u, false},
    {"sub-state C", addr::M8_SubStateDispatchC, 0x04, 0x83A2BC90u, false},
    {"04B", addr::M8_DispatchByte04B, 0x04, 0x83A2BCA4u, false},
    {"sub-state D", addr::M8_SubStateDispatchD, 0x04, 0x83A2BCACu, false},
    {"sub-state E", addr::M8_SubStateDispatchE, 0x04, 0x83A2BCB4u, false},
    {"05", addr::M8_DispatchByte05, 0x05, 0x83A2BD10u, false},
    {"04C", addr::M8_DispatchByte04C, 0x04, 0x83A2BD18u, false},
    {"strength D", addr::M8_DispatchByStrengthD, 0x187, 0x83A2BD2Cu, false},
};

class M8GroundTest : public M7M8Test {};

TEST_F(M8GroundTest, EachDispatcherCallsTheEntryOfItsKeyAndLeavesTheKeyInD0) {
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.name);
    // The routine is passed as a lambda so that the shared check can set the key before it runs
    // the dispatcher.
    ExpectSwitch([&] { Call(s.routine); }, s.key, s.table, s.clears_d0);
  }
}

// The freeze at +0x47 is counted down and the frame is then given up, even when it has just
// reached 0. Attacks start on the next call, unlike the countdown dispatchers, which go on in the
// frame that reaches 0. When nothing is frozen, a nonzero +0x148 selects the table by the kind at
// +0x186, otherwise the posture at +0x188 selects.
TEST_F(M8GroundTest, TheAttackStateEntryMarksTheFramesStillFrozen) {
  PutU32(0x83A2BB98u + 4, Handler(0));  // posture 2
  PutU32(0x83A2BB70u + 8, Handler(1));  // special kind 4
  const struct {
    uint8_t freeze, special;
    std::vector<uint32_t> called;
    uint8_t freeze_after, mark_after;
  } cases[] = {
      {2, 0, {}, 1, 1},            // still frozen after the step: marked
      {1, 0, {}, 0, 0},            // the step that ends it leaves the mark alone
      {0, 0, {Handler(0)}, 0, 0},  // the posture's attack
      {0, 1, {Handler(1)}, 0, 0},  // the special kind's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.freeze) << " " << int(c.special));
    PutU8(kPlayer + 0x47, c.freeze);
    // The mark starts clear, so the second case shows that the last frozen frame does not set it.
    PutU8(kPlayer + 0x98, 0);
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x188, 2);
    PutU8(kPlayer + 0x186, 4);
    const auto before = Snapshot();
    Call(addr::M8_AttackFrame);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0x98), c.mark_after);
    ExpectOnlyPlayerWrote(before, {{0x47, 1}, {0x98, 1}});
  }
}

TEST_F(M8GroundTest, TheCountdownDispatchersHoldTheStageUntilTheCountRunsOut) {
  for (auto [routine, table] : {std::pair{addr::M8_CountdownThenDispatch04A, 0x83A2BCBCu},
                                std::pair{addr::M8_CountdownThenDispatch04B, 0x83A2BD00u}}) {
    // The stage is 2, so the second entry of the table is the one that must run.
    PutU32(table + 4, Handler(0));
    PutU8(kPlayer + 0x04, 2);
    // A count of 3 becomes 2, is copied to +0x8A and holds the stage. A count of 1 becomes 0 and
    // dispatches in the same frame, and 0 dispatches without wrapping to 0xFF.
    const struct {
      uint8_t count;
      bool dispatches;
      uint8_t count_after, copy_after;
    } cases[] = {{3, false, 2, 2}, {1, true, 0, 0x55}, {0, true, 0, 0x55}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << " " << int(c.count));
      PutU8(kPlayer + 0x47, c.count);
      // The value 0x55 shows whether the copy was written. A call that dispatches leaves it there,
      // so +0x8A does not receive the final 0.
      PutU8(kPlayer + 0x8A, 0x55);
      Call(routine);
      EXPECT_EQ(Called(), c.dispatches ? std::vector<uint32_t>{Handler(0)} : std::vector<uint32_t>{});
      EXPECT_EQ(U8(kPlayer + 0x47), c.count_after);
      EXPECT_EQ(U8(kPlayer + 0x8A), c.copy_after);
    }
  }
}

// One starter with its animation, the sub-index for each distance, the first gap that counts as
// far, and the strength number given to the sound helper. The sub-index doubles as the value
// stored at +0x180.
struct Member {
  const char* name;
  uint32_t routine, animation;
  uint8_t far, close;
  uint16_t threshold;
  uint32_t sound;
};
const Member kMembers[] = {
    {"light A", addr::M8_AttackStartLightA, 0x44, 1, 0, 42, 0},
    {"medium with a throw", addr::M8_ThrowOrMediumEntry, 0x44, 3, 2, 29, 1},
    {"heavy A", addr::M8_AttackStartHeavyA, 0x44, 5, 4, 53, 2},
    {"light B", addr::M8_AttackStartLightB, 0x46, 1, 0, 24, 0},
    {"medium strike", addr::M8_MediumStrikeEntry, 0x46, 3, 2, 16, 1},
};

TEST_F(M8GroundTest, EachStarterChoosesCloseOrFarByTheGapWordAlone) {
  for (const Member& m : kMembers) {
    // The gaps test both sides of the limit and the sign. For a threshold of 42, 41 is close and
    // 42 is far, and 0x8000 is far too, because the word is compared unsigned and is not taken as
    // a negative gap.
    for (uint16_t gap : {uint16_t(m.threshold - 1), m.threshold, uint16_t(0x8000)}) {
      SCOPED_TRACE(testing::Message() << m.name << " gap " << gap);
      PutU8(kPlayer + 0x04, 0x10);
      PutU16(kPlayer + 0x182, gap);
      PutU8(kPlayer + 0x2B2, 2);  // not consulted
      // A clear +0x146 keeps the two throwing starters from trying a throw, so all five follow the
      // same path here.
      PutU8(kPlayer + 0x146, 0);
      const auto before = Snapshot();
      Call(m.routine);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
      const uint8_t sub_index = gap < m.threshold ? m.close : m.far;
      EXPECT_EQ(U8(kPlayer + 0x180), sub_index);
      EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, m.animation);
      EXPECT_EQ(Calls()[0].d[0] & 0xFF, sub_index);
      EXPECT_EQ(Calls()[1].d[0], m.sound);
      EXPECT_EQ(U8(kPlayer + 0x04), 0x12);
      ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x180, 1}});
    }
  }
}

// The flag at +0x146 decides whether the reach is tested at all, and the stubbed reach_ decides
// whether the throw catches. A failed attempt goes on as the ordinary attack in the same call. At
// a gap of 100 that is the far version, 5 for the heavy and 3 for the medium.
TEST_F(M8GroundTest, TheThrowingStartersThrowWhenTheAttemptCatches) {
  const struct {
    uint32_t routine;
    uint8_t flag;
    int32_t reach;
    bool throws;
    uint8_t sub_index;
    uint32_t sound;
  } cases[] = {
      {addr::M8_AttackStartHeavyA, 1, 1, true, 7, 0x016D0097},
      {addr::M8_ThrowOrMediumEntry, 1, 1, true, 6, 0},
      {addr::M8_AttackStartHeavyA, 1, 0, false, 5, 0},
      {addr::M8_ThrowOrMediumEntry, 0, 1, false, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.flag) << " " << c.reach);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x146, c.flag);
    PutU8(kPlayer + 0x1AF, 0);
    PutU8(kPlayer + 0x12, 0);
    PutU16(kPlayer + 0x182, 100);
    reach_ = c.reach;
    Call(c.routine);
    // The flag is 0 or 1, so it doubles as the expected number of reach tests.
    EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck).size(), c.flag);
    for (const auto& check : CallsTo(addr::Player_GrabReachCheck)) EXPECT_EQ(check.d[0], 0u);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, c.sub_index);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x44u);
    if (!c.throws) {
      EXPECT_EQ(U8(kPlayer + 0x04), 8);  // advanced once
      EXPECT_EQ(U8(kPlayer + 0x12), 0);
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound).size(), 1u);
      continue;
    }
    // A catch sets the stage to 4 outright, whatever it was, while the ordinary attack adds 2 to
    // the 6 it found. The facing also goes from 0 to 1, and the strength sound is left out.
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x12), 1);
    EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
    // A sound of 0 in the table means that no object sound may be played: the heavy throw has one
    // and the medium throw has none.
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), c.sound != 0 ? 1u : 0u);
    for (const auto& sound : CallsTo(addr::SoundCmd_PlayObjectSound)) EXPECT_EQ(sound.d[1], c.sound);
  }
}

TEST_F(M8GroundTest, TheThrowGrabsOnItsCueAndTurnsOnFrameEventTwo) {
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M8_ThrowStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x12, 0);
  // A recognisable pattern in d1 shows that the grab sets the low byte alone. The result
  // 0x12345601 still carries the upper three bytes.
  arc().SetDL(1, 0x12345678u);
  Call(addr::M8_ThrowStep);
  // On the cue the opponent is sent to its new state and the animation is not stepped in that
  // frame.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_EnterState20}));
  EXPECT_EQ(Calls()[0].d[0], 0u);
  EXPECT_EQ(Calls()[0].d[1], 0x12345601u);
  EXPECT_EQ(Calls()[0].d[2], 13u);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  // The turn needs the value 2 exactly; 1 and 3 must change nothing. It comes last because it
  // alters the stage and the facing, which the other cues have to find untouched.
  for (uint8_t cue : {1, 3, 2}) {
    SCOPED_TRACE(int(cue));
    PutU8(kPlayer + 0x15, cue);
    PutU8(kPlayer + 0x1BE, 0x55);
    const auto before = Snapshot();
    Call(addr::M8_ThrowTurnAround);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    if (cue != 2) {
      ExpectOnlyPlayerWrote(before, {});
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    EXPECT_EQ(U8(kPlayer + 0x12), 1);
    // The new facing is also written to +0x1BE, replacing the 0x55, so code that reads that byte
    // agrees with the turn.
    EXPECT_EQ(U8(kPlayer + 0x1BE), 1);
  }
}

// A nonzero work RAM byte at +0x496 selects the even odds whatever the keys say. Otherwise a key
// at +0x39C above the one at +0x6DB selects the high odds, and an equal or lower key the low odds.
// The low bits of the random byte then choose which mask bit decides: 0x10 looks at bit 0 and 0xF3
// at bit 3.
TEST_F(M8GroundTest, TheVersionOfAnimation40IsDrawnAtTheOddsOfItsMask) {
  const struct {
    const char* name;
    uint8_t stage_flag, key, ram_key, random;
    uint32_t sub_index;
  } cases[] = {
      {"even odds, bit 0", 1, 9, 0, 0x10, 1},
      {"even odds, bit 1", 1, 0, 9, 0x01, 0},
      {"low odds, bit 2", 0, 0, 0, 0x02, 1},
      {"low odds, bit 3", 0, 0, 0, 0x03, 0},
      {"high odds, bit 3", 0, 5, 4, 0xF3, 1},
      {"high odds, bit 2", 0, 5, 4, 0x02, 0},
      {"a key behind the work RAM's", 0, 4, 5, 0x03, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x05, 0);
    PutU8(kRam + 0x496, c.stage_flag);
    PutU8(kPlayer + 0x39C, c.key);
    PutU8(kRam + 0x6DB, c.ram_key);
    PutU8(kPlayer + 0x1BE, 1);
    // A value of 7 shows that +0x1C2 is written for version 0 alone, where it becomes 50.
    PutU16(kPlayer + 0x1C2, 7);
    random_ = c.random;
    const auto before = Snapshot();
    Call(addr::M8_RandomVariant40);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[1].d[1], 0x40u);
    EXPECT_EQ(Calls()[1].d[0], c.sub_index);
    EXPECT_EQ(U16(kPlayer + 0x1C2), c.sub_index == 0 ? 50 : 7);
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
    EXPECT_EQ(U8(kPlayer + 0x12), 1);
    EXPECT_EQ(U8(kRam + 0x593), 1);
    EXPECT_EQ(U8(kPlayer + 0x1A0), 1);
    // The starter also writes one byte of work RAM, so that address has to be listed apart from
    // the player's.
    ExpectOnlyPlayerWrote(before, {{0x05, 1}, {0x12, 1}, {0x1A0, 1}, {0x1C2, 2}}, {{kRam + 0x593, 1}});
  }
}

TEST_F(M8GroundTest, TheObjectSpawningAttackSpawnsOnItsCue) {
  PutU8(kPlayer + 0x85, 0);
  PutU8(kRam + 0x3C3, 0);
  // Stage 0 starts the animation and moves on without looking at the cue.
  Call(addr::M8_EffectStage);
  ExpectAnimation(0x42, 1);
  EXPECT_EQ(U8(kPlayer + 0x85), 2);
  PutU8(kRam + 0x3C3, 1);
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M8_EffectStage);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::AnimationStep_Call}));
  EXPECT_EQ(U8(kPlayer + 0x85), 2);
  // On the cue with no free object: the stage and the work RAM byte, no sound.
  PutU8(kPlayer + 0x15, 1);
  PutU8(kRam + 0x3C4, 1);
  // With the allocation failing, the stage still moves on and the work RAM byte is still cleared.
  // The attack therefore runs to its end without its object and does not try again forever.
  free_ = false;
  Call(addr::M8_SpawnEffectOnEvent);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList6D8, addr::AnimationStep_Call}));
  EXPECT_EQ(U8(kPlayer + 0x85), 4);
  EXPECT_EQ(U8(kRam + 0x3C4), 0);
  free_ = true;
  PutU16(kPlayer + 0x08, 100);
  PutU16(kPlayer + 0x0C, 40);
  PutU8(kPlayer + 0x12, 1);
  const auto before = Snapshot();
  // The stage byte is already 4, but the cue is still set, so this call reaches the spawn step
  // again, now with an object to hand out.
  Call(addr::M8_EffectStage);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList6D8, addr::SoundCmd_PlayOnFacingSide,
                                             addr::AnimationStep_Call}));
  EXPECT_EQ(Calls()[1].d[1], 0x01940193u);
  EXPECT_EQ(Calls()[1].d[3] & 0xFFFF, 0xA0u);
  EXPECT_EQ(U8(kObject + 0x00), 1);
  EXPECT_EQ(U8(kObject + 0x20), 0x3C);
  // The object appears 8 pixels to the left of a player with facing 1, 100 to 92, and 96 above, 40
  // to 136.
  EXPECT_EQ(U16(kObject + 0x08), 92);
  EXPECT_EQ(U16(kObject + 0x0C), 136);
  EXPECT_EQ(U8(kObject + 0x12), 1);
  // The two records point at each other through 16-bit fields, which hold the low halves of the
  // guest addresses.
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(U16(kPlayer + 0x2C6), uint16_t(kObject));
  ExpectOnlyPlayerWrote(before, {{0x85, 1}, {0x2C6, 2}}, {{kObject, 0x30}, {kRam + 0x3C4, 1}});
}

TEST_F(M8GroundTest, TheCueSoundUsesUpItsCue) {
  PutU8(kPlayer + 0x15, 3);
  Call(addr::M8_EventSoundStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[1], 0x00980098u);
  // The cue is cleared once the sound has been played. A frame shown for several calls would
  // otherwise repeat the sound on each of them.
  EXPECT_EQ(U8(kPlayer + 0x15), 0);
  Call(addr::M8_EventSoundStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
}

TEST_F(M8GroundTest, TheEndingsAndTheCommonMoveReset) {
  uint16_t after = 0;
  // This stub writes the word the animation step would leave behind. It captures the variable by
  // reference, so each case can choose a new result without installing the stub again.
  Stub(addr::CurObj_StepAnimation, [this, &after](vela::PPCContext&, uint8_t*) { PutU16(kPlayer + 0x14, after); });
  const struct {
    uint16_t word, after;
    std::vector<uint32_t> until_last, then_end;
  } cases[] = {
      {0x8000, 0x8000, {addr::CurObj_ResetStateC}, {addr::CurObj_StepAnimation, addr::CurObj_ResetByFrameFlag}},
      {0x7FFF, 0x7FFF, {addr::CurObj_StepAnimation}, {addr::CurObj_StepAnimation}},
      {0x0000, 0x8001, {addr::CurObj_StepAnimation}, {addr::CurObj_StepAnimation, addr::CurObj_ResetByFrameFlag}},
  };
  // The two endings differ in when they look at bit 15. M8_StepUntilLastFrame tests the word
  // before stepping, so a last frame reached by this step is seen on the next call.
  // M8_StepThenEndOnLastFrame tests it afterwards and ends at once: 0 turning into 0x8001 ends the
  // second routine but not the first. The value 0x7FFF shows that the other bits have no effect.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    PutU16(kPlayer + 0x14, c.word);
    after = c.after;
    Call(addr::M8_StepUntilLastFrame);
    EXPECT_EQ(Called(), c.until_last);
    // The word is restored because the first routine's step may have overwritten it.
    PutU16(kPlayer + 0x14, c.word);
    Call(addr::M8_StepThenEndOnLastFrame);
    EXPECT_EQ(Called(), c.then_end);
  }
  // The reset clears its two bytes even when they are clear already, and always resets the move.
  InstallTable(guest::routine_lists::fighters_attacks);
  for (uint8_t value : {0, 9}) {
    PutU8(kPlayer + 0x147, value);
    PutU8(kPlayer + 0x14A, value);
    const auto before = Snapshot();
    Call(addr::CurObj_ResetStateA);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetMoveState}));
    EXPECT_EQ(U8(kPlayer + 0x147) | U8(kPlayer + 0x14A), 0);
    ExpectOnlyPlayerWrote(before, {{0x147, 1}, {0x14A, 1}});
  }
}

// The entries at no known address.
TEST_F(M8GroundTest, ThePausedStepSwitchWaitsOutTheFreeze) {
  PutU32(0x83A2BCF8u + 4, Handler(0));
  PutU8(kPlayer + 0x05, 2);
  // The call that brings the freeze to 0 does not dispatch. The handler runs on the next one, as
  // in the attack frame.
  PutU8(kPlayer + 0x47, 1);
  RunUnplaced(guest::M8_PausedStepDispatch);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x47), 0);
  RunUnplaced(guest::M8_PausedStepDispatch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(0)}));
}

TEST_F(M8GroundTest, TheStrikeByStrengthTakesTheKindAndTheStrength) {
  const struct {
    // Kind 0 selects animation 72 and kind 2 selects 74, with half the strength as the sub-index.
    // The strongest strike of kind 2 stands apart: it goes straight to stage 4 and plays a side
    // sound in place of the strength sound.
    uint8_t kind, strength, facing;
    uint32_t animation, sub_index;
    uint8_t sub_state;
    bool side_sound;
  } cases[] = {
      {0, 0, 0, 72, 0, 2, false}, {0, 4, 0, 72, 2, 2, false}, {2, 2, 0, 74, 1, 2, false}, {2, 4, 1, 74, 2, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.strength));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, c.facing);
    RunUnplaced(guest::M8_StrikeByStrengthEntry);
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.strength / 2);
    if (c.side_sound) {
      const auto sound = Only(addr::SoundCmd_PlaySideVariant);
      // The side is again the opposite of the facing, so facing 1 passes 0.
      EXPECT_EQ(sound.d[0] & 0xFF, 0u);
      EXPECT_EQ(sound.d[1], 0x01A30195u);
      EXPECT_EQ(sound.d[3] & 0xFFFF, 176u);
      EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
    } else {
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.sub_index);
    }
  }
}

TEST_F(M8GroundTest, TheSpecialTheSuperTheAirAttackAndTheSequenceStep) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 4);
  RunUnplaced(guest::M8_SpecialEntry88);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 6u);
  ExpectAnimation(88, 2);
  PutU8(kPlayer + 0x04, 0);
  const auto before = Snapshot();
  RunUnplaced(guest::M8_SuperEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimation}));
  // The super's sub-index is 3, the next after the 0 to 2 that half the strength can give,
  // although the strength byte is still 4.
  ExpectAnimation(88, 3);
  EXPECT_EQ(U8(kPlayer + 0x62), 5);
  EXPECT_EQ(U8(kPlayer + 0x70), 8);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x62, 1}, {0x70, 1}, {0x1FA, 1}});
  // An x speed of 0 uses sub-index 2, half the strength, and any other speed adds 3, so 1 gives 5.
  // The byte at +0x180 stays at 2 either way, and the stage is left at 6.
  for (uint16_t vx : {0, 1}) {
    PutU16(kPlayer + 0x3C, vx);
    PutU8(kPlayer + 0x186, 0);
    PutU8(kPlayer + 0x04, 6);
    RunUnplaced(guest::M8_AirAttackStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 2u);
    ExpectAnimation(76, vx ? 5 : 2);
    EXPECT_EQ(U8(kPlayer + 0x180), 2);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
  // Kind 2 moves the air attack from animation 76 to 78. The x speed of 1 is still in place from
  // the last pass of the loop.
  PutU8(kPlayer + 0x186, 2);
  RunUnplaced(guest::M8_AirAttackStart);
  EXPECT_EQ(Calls()[1].d[1], 78u);
  PutU8(kPlayer + 0x85, 4);
  RunUnplaced(guest::M8_Anim66Step);
  ExpectAnimation(66, 0);
  EXPECT_EQ(U8(kPlayer + 0x85), 6);
}

}  // namespace
}  // namespace attacks_m8_ground_test
