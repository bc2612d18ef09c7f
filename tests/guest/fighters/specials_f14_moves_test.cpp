// Fighter file F14's special moves: the frame routine by move number and its hit pause, the hold throw, the
// super throw, the leap, the air dive, the caught command throw with its rise, the held pose and the miss
// form's follow-up window with its restart.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f14_moves_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

// The hold throw has two records of 0x14 bytes here, the first for group 0 and the second for
// group 2 of player byte 0x186.
constexpr uint32_t kMoveTable = 0x83A311F4u, kHoldRecords = 0x83A30FF0u;

// Calls one routine at a time on a prepared player and checks the bytes it leaves and the helpers
// it calls. The motion helpers do not change the speeds here, so a speed that a test puts in stays
// until a routine writes it. Many tests call SetUp again inside a loop to start each case from
// fresh state.
class F14MovesTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::Player_EnterState4, addr::Opponent_ClearOnCatch,
             addr::CurObj_ClampToGlobalLimit});
    // These three answers follow their member variables, so a test changes a helper's result by
    // assigning the variable between runs, with no new stub.
    Answer(addr::Opponent_CountDownWord7C, escaped_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, paced_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, knocked_out_, Reply::Register);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_bit_ ? 1 : 0; });
    StubButtonTests(pressed_buttons_, released_buttons_);
    escaped_ = paced_ = knocked_out_ = 0;
    pressed_buttons_ = released_buttons_ = 0;
    rule_bit_ = false;
  }
  // The records are cleared first, so Count, Only and Targets after a Run speak of that one call
  // alone.
  void Run(uint32_t routine) {
    ClearCalls();
    CallGuest(routine);
  }
  void PutWords(uint32_t at, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  // Packs each animation request into one number, the group from D1 above the low byte of D0:
  // group 0x42 with index 8 gives 0x4208. The order of the calls is kept.
  std::vector<uint32_t> Animations() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Player_SetAnimation)) out.push_back(((c.d[1] & 0xFFFF) << 8) | (c.d[0] & 0xFF));
    return out;
  }
  int32_t escaped_ = 0, paced_ = 0, knocked_out_ = 0;
  int32_t pressed_buttons_ = 0, released_buttons_ = 0;
  bool rule_bit_ = false;
};

// ---- The frame routine.

TEST_F(F14MovesTest, SpecialMoveRunCountsAHitPauseDownAndKeepsWhatIsLeft) {
  for (uint32_t i = 0; i < 4; ++i) PutU32(kMoveTable + 4 * i, Handler(i));
  SetP8(0x8B, 2);
  SetP8(0x8C, 0x55);
  SetP8(0x47, 3);
  Run(addr::F14_SpecialMoveRun);
  EXPECT_EQ(P8(0x47), 2);
  EXPECT_EQ(P8(0x8C), 2);
  EXPECT_EQ(Count(Handler(1)), 0u);
  Run(addr::F14_SpecialMoveRun);
  Run(addr::F14_SpecialMoveRun);
  EXPECT_EQ(P8(0x47), 0);
  EXPECT_EQ(P8(0x8C), 1) << "a pause that runs out is not copied";
  EXPECT_EQ(Count(Handler(1)), 0u);
  for (uint8_t move : {0, 2, 4, 6}) {
    SetP8(0x8B, move);
    Run(addr::F14_SpecialMoveRun);
    EXPECT_EQ(Count(Handler(move / 2)), 1u);
    // The move routine finds the move number still in the low byte of D0.
    EXPECT_EQ(arc().DB(0), move);
  }
}

// ---- The hold throw.

TEST_F(F14MovesTest, HoldThrowStartTakesTheGroupsRecordAndRunsTheHoldAtOnce) {
  for (uint8_t kind : {0, 2}) {
    SetUp();
    const uint32_t record = kHoldRecords + (kind ? 0x14 : 0);
    // The low byte of the first word is the hold time, 0x30, and the next two words are the timer
    // values for the holder and the opponent. The words from +8 on, with the long at +0x10, are
    // the hit's values, used later by the run.
    PutWords(record, {0x0130, 0x0021, 0xFFF0, 0x7777, 0x0005, 0x0006, 0x0010, 0x0008});
    PutU32(record + 0x10, 0x01020304);
    SetP8(0x186, kind);
    SetP8(0x180, 6);
    Run(addr::F14_HoldThrowStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(U32(kPlayer + 0x98), record);
    EXPECT_EQ(Animations(), (std::vector<uint32_t>{(kind ? 0x44u : 0x42u) << 8 | 6}));
    EXPECT_EQ(P8(0x1A), 0x2F) << "the hold's first frame has counted the time down";
    EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0] & 0xFFFF, 0xFFF0u);
    const auto own = Only(addr::CurObj_SetRandomTimer);
    EXPECT_EQ(own.d[0] & 0xFF, 12u);
    EXPECT_EQ(own.d[1] & 0xFFFF, 0x21u);
    EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::Opponent_SetRandomTimer, addr::CurObj_SetRandomTimer,
                       addr::Opponent_CountDownWord7C}),
              (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Opponent_SetRandomTimer,
                                     addr::CurObj_SetRandomTimer, addr::Opponent_CountDownWord7C}));
  }
}

TEST_F(F14MovesTest, HoldThrowRunHitsOnCueFramesWithTheRecordsValues) {
  for (uint8_t kind : {0, 2}) {
    for (uint8_t facing : {0, 1}) {
      SetUp();
      // Both groups use the first record here, because the run reads through the pointer at 0x98
      // and does not choose by group again. The group decides just the sound.
      PutWords(kHoldRecords, {0, 0, 0, 0, 0x0009, 0x0003, 0x0020, 0xFFF8});
      PutU32(kHoldRecords + 0x10, 0x00AA00BB);
      PutU32(kPlayer + 0x98, kHoldRecords);
      SetP8(0x186, kind);
      SetP8(0x12, facing);
      SetP8(0x1A, 10);
      // The low byte of the word at 0x14, which is byte 0x15, holds the cue. The run clears it
      // after use, or the same animation frame would hit again on the next call.
      SetP16(0x14, 0x0001);
      Run(addr::F14_HoldThrowRun);
      EXPECT_EQ(P8(0x1A), 9);
      EXPECT_EQ(P8(0x15), 0) << "the cue serves once";
      const auto hit = Only(addr::Player_ApplyHeldHit);
      EXPECT_EQ(hit.d[2] & 0xFFFF, 9u);
      EXPECT_EQ(hit.d[3] & 0xFFFF, 3u);
      // The x offset is mirrored by facing, 0x20 becoming 0xFFE0 when facing right, while the y
      // offset goes through unchanged.
      EXPECT_EQ(hit.d[4] & 0xFFFF, facing ? 0xFFE0u : 0x0020u);
      EXPECT_EQ(hit.d[5] & 0xFFFF, 0xFFF8u);
      EXPECT_EQ(hit.d[6], 0x00AA00BBu);
      const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
      ASSERT_EQ(sounds.size(), kind ? 0u : 1u);
      if (!kind) EXPECT_EQ(sounds[0].d[1], 0x0172009Cu);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
      EXPECT_EQ(P8(0x04), 0);
    }
  }
}

TEST_F(F14MovesTest, HoldThrowRunPacesKnocksOutAndEndsByGroup) {
  PutU32(kPlayer + 0x98, kHoldRecords);
  // The holder's pace takes the next frame at once; no cue, no hit.
  SetP8(0x1A, 5);
  paced_ = 1;
  Run(addr::F14_HoldThrowRun);
  // Word 0x18 is set to 1 just ahead of the animation step, so the step finds the current frame on
  // its last count and moves on.
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Count(addr::Player_ApplyHeldHit), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  // A knock-out ends the move in both groups.
  for (uint8_t kind : {0, 2}) {
    SetP8(0x186, kind);
    SetP16(0x14, 0x0001);
    // The knock-out is answered by the hit itself, so a cue has to be present for the run to learn
    // of it. The move then ends before the sound and the animation step.
    knocked_out_ = 1;
    Run(addr::F14_HoldThrowRun);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 0u);
  }
  knocked_out_ = 0;
  // The hold ends by the time (the escape is then not counted) or by the escape.
  for (bool by_time : {true, false}) {
    for (uint8_t kind : {0, 2}) {
      SetUp();
      SetP8(0x186, kind);
      SetP8(0x12, 1);
      // A time of 1 runs out on this call and ends the hold before the opponent's countdown is
      // asked. With 7 left the countdown is asked, and its answer ends the hold.
      SetP8(0x1A, by_time ? 1 : 7);
      SetP8(0x04, 4);
      escaped_ = by_time ? 0 : 1;
      Run(addr::F14_HoldThrowRun);
      EXPECT_EQ(Count(addr::Opponent_CountDownWord7C), by_time ? 0u : 1u);
      EXPECT_EQ(Count(addr::CurObj_CountDownWord7C), 0u);
      // Group 0 goes on to a release phase with its own animation. Group 2 has no such phase: it
      // hands the opponent over first and then ends the move, leaving the sub-state as it was.
      if (kind == 0) {
        EXPECT_EQ(P8(0x04), 6);
        EXPECT_EQ(Animations(), (std::vector<uint32_t>{0x4208}));
        EXPECT_EQ(Count(addr::Opponent_EnterHeldState), 0u);
      } else {
        EXPECT_EQ(P8(0x04), 4);
        EXPECT_EQ(Only(addr::Opponent_EnterHeldState).d[1] & 0xFF, 1u);
        EXPECT_EQ(Targets({addr::Opponent_EnterHeldState, addr::Player_ResetByFrameFlag}),
                  (std::vector<uint32_t>{addr::Opponent_EnterHeldState, addr::Player_ResetByFrameFlag}));
      }
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    }
  }
  // Hold time 0 wraps to 255.
  SetUp();
  // The time is lowered before it is tested, so 0 becomes 255 and the hold goes on instead of
  // ending.
  Run(addr::F14_HoldThrowRun);
  EXPECT_EQ(P8(0x1A), 255);
  EXPECT_EQ(Count(addr::Opponent_CountDownWord7C), 1u);
}

// The release plays its animation until a cue appears, then throws and moves to the next sub-state
// without stepping on that frame.
TEST_F(F14MovesTest, HoldThrowReleaseThrowsAtTheFirstCueAndTheFinishEndsOnAMark) {
  Run(addr::F14_HoldThrowRelease);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(P8(0x04), 0);
  SetP8(0x12, 1);
  SetP16(0x14, 0x0002);
  Run(addr::F14_HoldThrowRelease);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x0172009Cu);
  const auto thrown = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(thrown.d[0], 0u);
  EXPECT_EQ(thrown.d[1] & 0xFF, 1u);
  EXPECT_EQ(thrown.d[2], 11u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  // The end mark is the high byte of this word and the cue is the low byte. So 0x0005 carries a
  // cue but plays on, while 0x0100 and 0x8000 both end the move.
  for (uint16_t word : {0x0000, 0x0005, 0x0100, 0x8000}) {
    SetP16(0x14, word);
    Run(addr::F14_FinishOnFrameFlag);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), word >= 0x100 ? 1u : 0u) << word;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), word >= 0x100 ? 0u : 1u) << word;
  }
}

// ---- The super throw.

TEST_F(F14MovesTest, SuperThrowFlashesThenCatchesOnceTheFlashIsOver) {
  // Byte 0x1FA is set here and cleared by the catch, so it stays 1 for the length of the flash.
  Run(addr::F14_SuperThrowFlash);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x1FA), 1);
  EXPECT_EQ(Targets({addr::Player_StartSuperMove, addr::Player_SetAnimation}),
            (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimation}));
  ExpectAnimation(0x54, 0);
  SetP8(0x2AD, 1);
  // With byte 0x2AD set the catch has to be a pure wait. The snapshot shows that no memory changes
  // apart from the registers and the stack.
  const auto before = Snapshot();
  Run(addr::F14_SuperThrowCatch);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(before.ChangesOutside({Registers(), Stack()}).size(), 0u);
  // Rule bit 9 chooses between two ways to catch, and exactly one of them runs. With the bit set
  // the reach test is asked with 4 in D0; with it clear Opponent_ClearOnCatch is called.
  for (bool rule : {false, true}) {
    SetUp();
    rule_bit_ = rule;
    SetP8(0x04, 2);
    SetP8(0x1FA, 1);
    Run(addr::F14_SuperThrowCatch);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x1FA), 0);
    EXPECT_EQ(Only(addr::RuleFlags_TestBit).r3(), 9u);
    EXPECT_EQ(Count(addr::Opponent_ClearOnCatch), rule ? 0u : 1u);
    const auto reach = CallsTo(addr::GorrathFixMoveHelperHook);
    ASSERT_EQ(reach.size(), rule ? 1u : 0u);
    if (rule) EXPECT_EQ(reach[0].d[0], 4u);
    EXPECT_EQ(P8(0x2B5), 1) << "linked even when the reach test missed";
    EXPECT_EQ(U8(kOpponent + 0x2B5), 1);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

TEST_F(F14MovesTest, SuperThrowHopsBackwardRisesFallsAndPoses) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    // A cue of 1 stops the start at its animation and first step. With no cue the start would go
    // on into the hop within the same call, as the chain test sees when sub-state 6 does not show.
    SetP16(0x14, 0x0001);
    Run(addr::F14_SuperThrowHopStart);
    EXPECT_EQ(P8(0x04), 2) << "a cue frame waits";
    ExpectAnimation(0x54, 3);
    EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::CurObj_StepAnimation}),
              (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation}));
    SetP16(0x14, 0);
    Run(addr::F14_SuperThrowHop);
    EXPECT_EQ(P8(0x04), 4);
    // Motion lists x speed, x deceleration, y speed, y deceleration. Facing right is towards
    // larger x, so -0x100 there is the backward hop.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x100 : 0x100), 0, 0x500, 0x28}));
  }
  // The rise: a negative cue holds the frame; a cue of 0 steps with the sound; the apex poses.
  SetP8(0x04, 4);
  PutMotion(0x100, 0, 0x10, 0x28);
  // The cue is read as a signed byte: 0x80 is negative and holds the frame while the player still
  // moves. In 0x0200 below the low byte is 0, so the animation steps although the high byte is
  // set.
  SetP16(0x14, 0x0080);
  Run(addr::F14_SuperThrowHopRise);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  SetP16(0x14, 0x0200);
  Run(addr::F14_SuperThrowHopRise);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01270059u);
  PutMotion(0x100, 0, -1, 0x28);
  Run(addr::F14_SuperThrowHopRise);
  EXPECT_EQ(P8(0x04), 6);
  // The apex keeps the x speed so the hop goes on backward, and restarts the fall from a y speed
  // of 0 with a deceleration of 0x80.
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x100, 0, 0, 0x80}));
  ExpectAnimation(0x54, 1);
  // The fall until it lands.
  Run(addr::F14_SuperThrowHopFall);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  landed_ = 1;
  Run(addr::F14_SuperThrowHopFall);
  EXPECT_EQ(P8(0x04), 8);
  ExpectAnimation(0x54, 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

// The slam does everything in one call: the hit, a pause of 12 on both players, the release of the
// opponent's link byte and the speeds for the rebound that follows the pause.
TEST_F(F14MovesTest, SuperThrowSlamHitsAndReboundsByRuleSetAndFacing) {
  for (uint8_t rules : {0, 1}) {
    for (uint8_t facing : {0, 1}) {
      SetUp();
      PutU8(kRuleSet, rules);
      SetP8(0x12, facing);
      SetP8(0x04, 8);
      // Both bytes are filled on purpose. The slam has to clear the word, or the phases after it
      // would read an old cue or end mark.
      SetP16(0x14, 0x81FF);
      PutU8(kOpponent + 0x2B5, 1);
      Run(addr::F14_SuperThrowSlam);
      EXPECT_EQ(P8(0x04), 10);
      EXPECT_EQ(P8(0x47), 12);
      EXPECT_EQ(U8(kOpponent + 0x47), 12);
      EXPECT_EQ(P8(0x28F), 1);
      EXPECT_EQ(P8(0x290), 1);
      const auto hit = Only(addr::Player_ApplyHitCEntryB);
      EXPECT_EQ(hit.d[0], 14u);
      EXPECT_EQ(hit.d[1] & 0xFF, facing);
      EXPECT_EQ(hit.d[2] & 0xFFFF, 0xCDu);
      EXPECT_EQ(hit.d[3] & 0xFF, 2u);
      // The hit lies 0x26 pixels in front of the player, so its sign follows the facing, while the
      // rebound speed below has the opposite sign because the player is thrown backward.
      EXPECT_EQ(hit.d[4] & 0xFFFF, facing ? 0x26u : 0xFFDAu);
      EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
      EXPECT_EQ(hit.d[6], 0x01180050u);
      EXPECT_EQ(U8(kOpponent + 0x2B5), 0);
      const int16_t vx = rules ? 0x400 : 0x380;
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -vx : vx), 0, int16_t(rules ? 0x5A0 : 0x500), 0x48}));
      EXPECT_EQ(P16(0x14), 0);
      EXPECT_EQ(Count(addr::SpawnObjectType36), 1u);
    }
  }
}

// The rise changes over when the y speed is negative, so a speed of exactly 0 gets one more rising
// frame. Unlike the hop, this apex also stops the x motion.
TEST_F(F14MovesTest, SuperThrowRisesToItsApexAndFallsWithOnePoseToTheLanding) {
  SetP8(0x04, 10);
  PutMotion(0x300, 0, 0, 0x48);
  Run(addr::F14_SuperThrowRise);
  EXPECT_EQ(P8(0x04), 10) << "a zero speed still rises";
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP8(0xA2, 1);
  PutMotion(0x300, 0x10, -2, 0x48);
  Run(addr::F14_SuperThrowRise);
  EXPECT_EQ(P8(0x04), 12);
  // Byte 0xA2 marks that the fall has taken its pose. It is cleared at the apex so that a mark
  // left from an earlier fall does not suppress this one.
  EXPECT_EQ(P8(0xA2), 0);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0x90}));
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  // The first cue poses once; the landing on the same frame poses again.
  SetP16(0x14, 0x0001);
  landed_ = 1;
  Run(addr::F14_SuperThrowFallLand);
  EXPECT_EQ(P8(0xA2), 1);
  EXPECT_EQ(P8(0x04), 14);
  EXPECT_EQ(Animations(), (std::vector<uint32_t>{0x5401, 0x5402}));
  EXPECT_EQ(Targets({addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation, addr::CurObj_CheckLanding}),
            (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                   addr::CurObj_CheckLanding}));
  // The cue from before is still in the word, so the mark at 0xA2 alone keeps the pose from being
  // taken again.
  landed_ = 0;
  Run(addr::F14_SuperThrowFallLand);
  EXPECT_TRUE(Animations().empty()) << "the pose is taken once a fall";
}

// ---- The leap.

TEST_F(F14MovesTest, LeapBeginsByStrengthTakesOffAndRisesMirrored) {
  for (uint8_t strength : {0, 2, 4}) {
    SetUp();
    SetP8(0x8F, strength);
    Run(addr::F14_LeapBegin);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(0x4E, strength / 2);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x0170009Au);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    // The take-off at the first frame without a cue.
    PutWords(0x83A31018 + 4 * strength, {uint16_t(0x200 + strength), 0x20, 0x600, 0x40});
    // A frame with a cue is still part of the crouch before the jump: it steps the animation and
    // stays in its sub-state.
    SetP16(0x14, 0x0001);
    Run(addr::F14_LeapTakeOff);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    SetP16(0x14, 0);
    Run(addr::F14_LeapTakeOff);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x181), 1);
    // The take-off stores the speeds as they are in the table, without regard to facing; the rise
    // mirrors them itself.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(0x200 + strength), 0x20, 0x600, 0x40}));
    EXPECT_EQ(Targets({addr::CurObj_ClampToGlobalLimit, addr::CurObj_StepAnimation}),
              (std::vector<uint32_t>{addr::CurObj_ClampToGlobalLimit, addr::CurObj_StepAnimation}));
  }
  // The rise: facing left the motion is mirrored only while it moves.
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    PutMotion(0x200, 0x20, 0x600, 0x40);
    // The speeds are noted inside the motion helper, because by the time the rise returns they are
    // back in their stored form. Facing left, 0x200 is -0x200 during the move and 0x200 again
    // afterwards.
    std::vector<int16_t> seen;
    Stub(addr::CurObj_ApplyVelocity, [this, &seen](vela::PPCContext&, uint8_t*) {
      seen.push_back(S16(kPlayer + 0x3C));
      seen.push_back(S16(kPlayer + 0x40));
    });
    Run(addr::F14_LeapRise);
    EXPECT_EQ(seen, (std::vector<int16_t>{int16_t(facing ? 0x200 : -0x200), int16_t(facing ? 0x20 : -0x20)}));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x200, 0x20, 0x600, 0x40}));
    EXPECT_EQ(Targets({addr::CurObj_ApplyVelocity, addr::CurObj_ClampToGlobalLimit, addr::CurObj_StepAnimation}),
              (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, addr::CurObj_ClampToGlobalLimit,
                                     addr::CurObj_StepAnimation}));
    // Since the stored speed is not mirrored, a negative value means a spent leap for either
    // facing. The test comes before the move, so this frame does not move the player.
    PutMotion(-1, 0x20, 0x600, 0x40);
    Run(addr::F14_LeapRise);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(0x4E, 3);
    EXPECT_EQ(Count(addr::CurObj_ApplyVelocity), 0u);
  }
}

TEST_F(F14MovesTest, LeapLandsHoldingCueFramesAndStepsTwiceOnTheLanding) {
  SetP8(0x181, 1);
  // A frame with a cue is held, but the fall itself goes on: the player moves and no animation
  // step is made.
  SetP16(0x14, 0x0001);
  Run(addr::F14_LeapLand);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  SetP16(0x14, 0);
  landed_ = 1;
  Run(addr::F14_LeapLand);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  // One step belongs to the ordinary falling frame and the second to the landing.
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
}

// ---- The air dive.

TEST_F(F14MovesTest, AirDiveBeginsForwardAndDown) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    // A value left here by an earlier pause would be taken as a hit by the fall and make the dive
    // rebound at once, so the beginning has to clear it.
    SetP8(0x8C, 3);
    Run(addr::F14_AirDiveBegin);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x8C), 0);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0xB00 : -0xB00), 0, -0x300, 8}));
    EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1], 0x50u);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x0170009Au);
  }
}

TEST_F(F14MovesTest, AirDiveFallSinksAtLeastItsFloorReboundsOnAHitAndSlidesOnLanding) {
  struct Case {
    int16_t vy, dy;
    int16_t vy_after, dy_after;
  };
  // The slowest sinking speed allowed is -0x40. At -0x40 nothing changes, but -0x3F and the rising
  // 0x100 are both set to -0x40, and the deceleration goes to 0 so the speed stays there.
  for (const Case& c : {Case{-0x300, 8, -0x300, 8}, Case{-0x40, 8, -0x40, 8}, Case{-0x3F, 8, -0x40, 0},
                        Case{0x100, 8, -0x40, 0}}) {
    SetUp();
    PutMotion(0x500, 0, c.vy, c.dy);
    Run(addr::F14_AirDiveFall);
    EXPECT_EQ(S16(kPlayer + 0x3E), c.vy_after) << c.vy;
    EXPECT_EQ(S16(kPlayer + 0x42), c.dy_after) << c.vy;
    EXPECT_EQ(P8(0x04), 0);
  }
  // A rebound request comes first, after the move.
  SetUp();
  // A landing is on offer as well, but the call list below shows that the landing is not even
  // asked about when a rebound is due.
  landed_ = 1;
  SetP8(0x8C, 1);
  Run(addr::F14_AirDiveFall);
  EXPECT_EQ(P8(0x04), 8);
  ExpectAnimation(0x50, 2);
  EXPECT_EQ(Targets({addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}),
            (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  // The landing.
  for (uint8_t facing : {0, 1}) {
    SetUp();
    landed_ = 1;
    SetP8(0x12, facing);
    SetP8(0x181, 1);
    SetP8(0x04, 2);
    PutMotion(0x500, 0, -0x300, 8);
    Run(addr::F14_AirDiveFall);
    EXPECT_EQ(P8(0x04), 4);
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], 0x01A30195u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0xA0u);
    // Speed and deceleration get the same sign, since the motion subtracts one from the other:
    // facing left, -0x300 less -0x20 is -0x2E0, nearer to zero.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0x300 : -0x300), int16_t(facing ? 0x20 : -0x20), 0, 0}));
    EXPECT_EQ(P8(0x181), 0);
    // The first dust is prepared here: a count of 3 before it appears and kind 4 as the first one.
    EXPECT_EQ(P8(0x89), 3);
    EXPECT_EQ(P8(0x8A), 4);
    ExpectAnimation(0x50, 1);
  }
}

TEST_F(F14MovesTest, AirDiveSlideSpawnsDustInTurnAndEndsWhenItsSpeedIsSpent) {
  SetP8(0x89, 3);
  SetP8(0x8A, 4);
  PutMotion(0x300, 0x20, 0, 0);
  SetP8(0x12, 1);
  std::vector<uint8_t> dust;
  std::vector<int> frames;
  Stub(addr::SpawnObjectType4D, [this, &dust](vela::PPCContext&, uint8_t*) { dust.push_back(arc().DB(2)); });
  // The count starts at 3 and dust appears on the frame that takes it below 0, which is frame 4.
  // The gap after that is 14 frames, giving 18 and 32. The speed does not fall in this test, so
  // the slide lasts the whole loop.
  for (int frame = 1; frame <= 32; ++frame) {
    const size_t before = dust.size();
    Run(addr::F14_AirDiveSlide);
    if (dust.size() != before) {
      frames.push_back(frame);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    } else {
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    }
  }
  EXPECT_EQ(frames, (std::vector<int>{4, 18, 32}));
  // The kinds take turns: 4 is followed by 10, and 10 by 4.
  EXPECT_EQ(dust, (std::vector<uint8_t>{4, 10, 4}));
  SetP8(0x8A, 7);
  SetP8(0x89, 0);
  Run(addr::F14_AirDiveSlide);
  EXPECT_EQ(P8(0x8A), 4) << "any other kind is followed by kind 4";
  // The end: facing left at a speed of 0, facing right only once it is negative.
  struct Case {
    uint8_t facing;
    int16_t speed;
    bool ends;
  };
  // Facing left the speed climbs from below, so 0 already ends the slide. Facing right it comes
  // down from above and 0 is still one frame short. The ending frame leaves the dust count alone.
  for (const Case& c : {Case{0, 0, true}, Case{0, -1, false}, Case{1, 0, false}, Case{1, -1, true}}) {
    SetUp();
    SetP8(0x12, c.facing);
    SetP8(0x89, 2);
    PutMotion(c.speed, 0, 0, 0);
    Run(addr::F14_AirDiveSlide);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), c.ends ? 1u : 0u) << int(c.facing) << " " << c.speed;
    EXPECT_EQ(P8(0x89), c.ends ? 2 : 1);
  }
}

TEST_F(F14MovesTest, AirDiveReboundsByRuleSetAndLandsOnlyWhileFalling) {
  for (uint8_t rules : {0, 1}) {
    for (uint8_t facing : {0, 1}) {
      SetUp();
      PutU8(kRuleSet, rules);
      SetP8(0x12, facing);
      // Odd values in all four fields show that the rebound overwrites the whole motion and keeps
      // nothing of the dive's.
      PutMotion(0x123, 0x11, 0x22, 0x33);
      Run(addr::F14_AirDiveRebound);
      EXPECT_EQ(P8(0x04), 8);
      // The second rule set gives a much smaller rebound: 0x80 back and 0x80 up in place of 0x200
      // and 0x5C0, with half the deceleration.
      const int16_t vx = rules ? 0x80 : 0x200;
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -vx : vx), 0, int16_t(rules ? 0x80 : 0x5C0),
                                                int16_t(rules ? 0x24 : 0x48)}));
      ExpectAnimation(0x50, 2);
    }
  }
  SetUp();
  landed_ = 1;
  // A y speed of 0 counts as rising here too. Without this condition a rebound that starts near
  // the ground could end on its first frame.
  PutMotion(0, 0, 0, 0x48);
  Run(addr::F14_AirDiveReboundLand);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u) << "a rising rebound does not land";
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  PutMotion(0, 0, -1, 0x48);
  Run(addr::F14_AirDiveReboundLand);
  EXPECT_EQ(Count(addr::Player_EnterState4), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  landed_ = 0;
  Run(addr::F14_AirDiveReboundLand);
  EXPECT_EQ(Count(addr::Player_EnterState4), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

// ---- The caught command throw.

TEST_F(F14MovesTest, ThrowPosesJumpsByStrengthAndSlamsWithTheStrengthsHitCode) {
  Run(addr::F14_ThrowPoseBegin);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1], 0x52u);
  for (uint8_t version : {0, 1}) {
    for (uint8_t strength : {0, 2, 4}) {
      for (uint8_t facing : {0, 1}) {
        SetUp();
        SetP8(0x95, strength);
        SetP8(0x3B6, version);
        SetP8(0x12, facing);
        SetP8(0x04, 2);
        // Three jump records of 8 bytes fill the space up to 0x83A30F34, where the eight hit codes
        // begin. Writing a fourth record would overwrite the codes.
        PutWords(0x83A30F1C + 4 * strength, {uint16_t(0x100 + strength), 0x10, 0x700, 0x50});
        for (uint16_t i = 0; i < 8; ++i) PutU16(0x83A30F34 + 2 * i, uint16_t(0x80 + i));
        SetP16(0x14, 0x0001);
        Run(addr::F14_ThrowJump);
        EXPECT_EQ(P8(0x04), 2);
        SetP16(0x14, 0);
        Run(addr::F14_ThrowJump);
        EXPECT_EQ(P8(0x04), 4);
        EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x0171009Bu);
        EXPECT_EQ(P8(0x181), 1);
        const int16_t vx = int16_t(0x100 + strength);
        // Unlike the leap, this jump is mirrored when its speeds are stored, so later phases use
        // them as they stand.
        EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? vx : -vx), int16_t(facing ? 0x10 : -0x10), 0x700, 0x50}));
        EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
        // The slam.
        SetP16(0x14, 0x0180);
        Run(addr::F14_ThrowSlam);
        EXPECT_EQ(P8(0x04), 6);
        EXPECT_EQ(P8(0x47), 12);
        EXPECT_EQ(U8(kOpponent + 0x47), 12);
        const auto hit = Only(addr::Player_ApplyHitCEntry);
        EXPECT_EQ(hit.d[0], 14u);
        EXPECT_EQ(hit.d[1] & 0xFF, facing);
        // Four codes belong to each version, and the strength picks one of the first three:
        // strength 4 in version 1 takes word 2 + 4 = 6, which is 0x86 here.
        EXPECT_EQ(hit.d[2] & 0xFFFF, 0x80u + strength / 2 + 4 * version);
        EXPECT_EQ(hit.d[3] & 0xFF, 2u);
        EXPECT_EQ(hit.d[4] & 0xFFFF, facing ? 0x26u : 0xFFDAu);
        EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
        EXPECT_EQ(hit.d[6], 0x01180050u);
        EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x380 : 0x380), 0, 0x500, 0x48}));
        EXPECT_EQ(P16(0x14), 0);
        EXPECT_EQ(Count(addr::SpawnObjectType36), 1u);
        // This slam shares its pause, hit offset and effect with the super throw's, but uses the
        // other hit entry and leaves byte 0x28F at 0.
        EXPECT_EQ(P8(0x28F), 0);
        EXPECT_EQ(Count(addr::Player_ApplyHitCEntryB), 0u);
      }
    }
  }
}

TEST_F(F14MovesTest, ThrowRisesToItsApexThenFallsByStrengthWithOnePose) {
  for (uint8_t strength : {0, 2, 4}) {
    SetUp();
    // A fall record is two words, y speed and y deceleration, at 2 * strength: offsets 0, 4 and 8.
    // The apex loads them and sets the x pair to 0.
    PutWords(0x83A31030 + 2 * strength, {uint16_t(0x10 + strength), uint16_t(0x60 + strength)});
    SetP8(0x95, strength);
    SetP8(0x04, 6);
    // Word 0x96 does for this fall what byte 0xA2 does for the super throw's: it marks the pose as
    // taken, and the apex has to clear it.
    SetP16(0x96, 1);
    PutMotion(0x380, 0, 0x10, 0x48);
    Run(addr::F14_ThrowRise);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    PutMotion(0x380, 4, -1, 0x48);
    Run(addr::F14_ThrowRise);
    EXPECT_EQ(P8(0x04), 8);
    EXPECT_EQ(P16(0x96), 0);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, int16_t(0x10 + strength), int16_t(0x60 + strength)}));
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
  SetP16(0x14, 0x0001);
  Run(addr::F14_ThrowFallLand);
  EXPECT_EQ(P16(0x96), 1);
  EXPECT_EQ(Animations(), (std::vector<uint32_t>{0x5201}));
  // The cue is still 1 on this call, so a single animation, the landing's, shows that the mark
  // held.
  landed_ = 1;
  Run(addr::F14_ThrowFallLand);
  EXPECT_EQ(Animations(), (std::vector<uint32_t>{0x5202})) << "a fall that has posed takes no second pose";
  EXPECT_EQ(P8(0x04), 10);
}

// ---- The held pose.

TEST_F(F14MovesTest, HeldPoseHoldsItsCueFrameForTheStrengthsTime) {
  for (uint8_t strength : {0, 2, 4}) {
    SetUp();
    // Hold times are single bytes picked by strength / 2 and copied to 0xAB. The values differ so
    // that a wrong index would show.
    PutU8(0x83A30F44, 3);
    PutU8(0x83A30F45, 1);
    PutU8(0x83A30F46, 0);
    SetP8(0x95, strength);
    Run(addr::F14_HoldPoseStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0xAB), strength == 0 ? 3 : strength == 2 ? 1 : 0);
    EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 5u);
    ExpectAnimation(0x56, 0);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
  // Hold 3: a frame without cue plays; the cue is held for three calls, the last takes the next frame.
  SetUp();
  SetP8(0xAB, 3);
  SetP8(0x04, 2);
  Run(addr::F14_HoldPoseRun);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP16(0x14, 0x0001);
  // The count goes 3, 2, 1, 0. On the call that reaches 0 the frame timer is set to 1 and the
  // animation steps, which releases the held frame, and the sub-state moves on.
  for (int call = 1; call <= 3; ++call) {
    Run(addr::F14_HoldPoseRun);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), call == 3 ? 1u : 0u) << call;
    EXPECT_EQ(P8(0x04), call == 3 ? 4 : 2) << call;
  }
  EXPECT_EQ(P16(0x18), 1);
  // Hold 0 wraps.
  SetP8(0xAB, 0);
  Run(addr::F14_HoldPoseRun);
  EXPECT_EQ(P8(0xAB), 255);
}

// ---- The command throw's frame entry, miss form and follow-up.

class F14MissTest : public F14MovesTest {
 protected:
  static constexpr uint32_t kCaught = 0x83A311D4u, kMiss = 0x83A311C0u, kChecks = 0x83A31184u;
  void SetUp() override {
    F14MovesTest::SetUp();
    for (uint32_t i = 0; i < 8; ++i) PutU32(kCaught + 4 * i, Handler(i));
    for (uint32_t i = 0; i < 3; ++i) PutU32(kMiss + 4 * i, Handler(8 + i));
    PutU32(kChecks + 0, addr::F14_ThrowMissFollowUpLight);
    PutU32(kChecks + 4, addr::F14_ThrowMissFollowUpMedium);
    PutU32(kChecks + 8, addr::F14_ThrowMissFollowUpHeavy);
    PutU8(kRuleSet, 1);
    SetP8(0xA7, 1);
    SetP8(0x04, 2);
    SetP8(0x03, 12);
    SetP8(0x8B, 4);
  }
};

TEST_F(F14MissTest, ThrowRunRunsTheMissFormOnlyUnderTheSecondRulesWhileItMissed) {
  struct Case {
    uint8_t rules, missed;
    bool miss_form;
  };
  for (const Case& c : {Case{0, 0, false}, Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
    SetUp();
    PutU8(kRuleSet, c.rules);
    SetP8(0xA7, c.missed);
    // A closed window keeps the follow-up checks out of the way, so what is left to see is the
    // choice between the two tables.
    SetP8(0xAE, 1);
    Run(addr::F14_ThrowRun);
    EXPECT_EQ(Count(Handler(1)), c.miss_form ? 0u : 1u);
    EXPECT_EQ(Count(Handler(9)), c.miss_form ? 1u : 0u);
  }
}

TEST_F(F14MissTest, MissFormCountsTheWindowAndClosesItAtFourteen) {
  // From 12 the first frame counts to 13 and stays open; the second reaches 14 and closes. The
  // miss form's step runs on both and also afterwards, since closing the window does not end the
  // move.
  SetP8(0xAC, 12);
  Run(addr::F14_ThrowRun);
  EXPECT_EQ(P8(0xAC), 13);
  EXPECT_EQ(P8(0xAE), 0);
  EXPECT_EQ(Count(Handler(9)), 1u);
  Run(addr::F14_ThrowRun);
  EXPECT_EQ(P8(0xAC), 14);
  EXPECT_EQ(P8(0xAE), 1);
  EXPECT_EQ(Count(Handler(9)), 1u);
  Run(addr::F14_ThrowRun);
  EXPECT_EQ(P8(0xAC), 14) << "a closed window counts no more";
  // With the window closed the buttons are not read at all, so a press after this point cannot
  // restart the throw.
  EXPECT_EQ(Count(addr::Player_TestNewPress), 0u);
  EXPECT_EQ(Count(Handler(9)), 1u);
}

// Each check has its own button bit and last count: 0x10 up to 13, 0x20 up to 10, 0x40 up to 8. A
// press or a release will do, and other bits held with it do not matter, as 0x60 shows for the
// heavy check.
TEST_F(F14MissTest, FollowUpChecksRestartOnTheirButtonAndCloseLateOnes) {
  struct Case {
    uint8_t index;
    int32_t pressed, released;
    uint8_t count;
    bool restarts, closes;
  };
  const Case cases[] = {
      {0, 0x10, 0, 13, true, false},  {0, 0x20, 0, 3, false, false}, {0, 0, 0x10, 3, true, false},
      {1, 0x20, 0, 10, true, false},  {1, 0x20, 0, 11, false, true}, {1, 0x10, 0, 3, false, false},
      {2, 0x40, 0, 8, true, false},   {2, 0x40, 0, 9, false, true},  {2, 0x60, 0, 2, true, false},
      {1, 0, 0x20, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.index) << " " << c.pressed << " " << c.released << " " << int(c.count));
    SetUp();
    reach_ = 1;
    pressed_buttons_ = c.pressed;
    released_buttons_ = c.released;
    SetP8(0xAF, c.index);
    // The count is compared before it is raised: the medium button at 10 restarts, at 11 it closes
    // the window and the count stays at 11.
    SetP8(0xAC, c.count);
    SetP8(0x95, 4);
    SetP8(0x05, 2);
    Run(addr::F14_ThrowRun);
    EXPECT_EQ(Count(Handler(9)), c.restarts ? 0u : 1u) << "a restart ends the frame";
    if (c.restarts) {
      EXPECT_EQ(P8(0xA7), 0);
      // The restart writes the check's index from 0xAF over the strength byte, which was 4 before
      // the call.
      EXPECT_EQ(P8(0x95), c.index);
      EXPECT_EQ(P8(0x04), 0);
      EXPECT_EQ(P8(0x05), 0);
      EXPECT_EQ(P8(0x18B), 1);
      EXPECT_EQ(P8(0x2BF), 1);
      EXPECT_EQ(U16(kRam + 0x594), 1);
      EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
      // The reach test is asked with 3 in D0 for this restart, where the super throw asks with 4.
      EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0] & 0xFF, 3u);
      EXPECT_EQ(P8(0xAC), c.count);
    } else {
      EXPECT_EQ(P8(0xA7), 1);
      EXPECT_EQ(P8(0xAC), c.closes ? c.count : c.count + 1);
      EXPECT_EQ(P8(0xAE), c.closes ? 1 : 0);
      EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), 0u);
    }
  }
}

// Any one of these five bytes being set is enough to refuse the restart. A refusal is not a
// failure of the window: the count still goes up by one and the next frame may try again.
TEST_F(F14MissTest, RestartAsksEveryConditionBeforeTheReachTest) {
  struct Case {
    uint32_t at;
    uint8_t value;
  };
  const Case blockers[] = {{kPlayer + 0x181, 1}, {kPlayer + 0x2C, 1}, {kPlayer + 0x49, 1}, {kRam + 0x584, 1},
                           {kRam + 0x590, 1}};
  for (const Case& c : blockers) {
    SetUp();
    reach_ = 1;
    PutU8(c.at, c.value);
    SetP8(0xAC, 3);
    // D0 gets a value first so that the 0 found afterwards is known to come from the routine.
    arc().SetDL(0, 0x10);
    Run(addr::F14_ThrowMissRestart);
    EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), 0u) << std::hex << c.at;
    EXPECT_EQ(P8(0xAC), 4);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
  // Out of reach: counted on; caught: D0 = FR = -1 and the move restarts.
  for (int32_t reach : {0, 1}) {
    // The same call is made with and without reach. The result in D0 and FR tells the caller which
    // it was, and byte 0xA8 is cleared only by the restart, keeping its 5 otherwise.
    SetUp();
    reach_ = reach;
    SetP8(0xAF, 2);
    SetP8(0xA8, 5);
    Run(addr::F14_ThrowMissRestart);
    EXPECT_EQ(arc().FR(), reach ? -1 : 0);
    EXPECT_EQ(arc().DL(0), reach ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(P8(0xA8), reach ? 0 : 5);
    // The move number and byte 0x03 have to survive the restart, because the next frame finds the
    // throw again through the move number.
    EXPECT_EQ(P8(0x8B), 4);
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(U8(kOpponent + 0x1F5), 0) << "the restart leaves the opponent's byte alone";
    EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u);
  }
}

}  // namespace specials_f14_moves_test
