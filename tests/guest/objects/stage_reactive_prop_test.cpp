// The reactive stage prop on a synthetic work RAM: its set-up, the run routine per variant, the idle, timed and
// wait handlers with their random draws, the sound request and the twin machines' reaction sounds and markers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// Calls the reactive prop's handlers directly, with seeded tables, scripted random bytes and
// stubbed animation and sound routines. The handlers cooperate through the object: +0x03 holds the
// sub-state, +0x1A the pause, and +0x86 a sound request that a wait handler raises and a twin run
// plays once the object is on screen. The reaction flag in work RAM overrides normal waiting and
// also decides which sound a twin run makes. The left and right twins share their checks through
// kTwins, each with its own list, marker, stamp and routine table.
constexpr uint32_t kVariantListPtr = 0x83B4EB2Cu, kVariantList = 0x83B50000u;
constexpr uint32_t kLeftListPtr = 0x83B4EB24u, kLeftList = 0x83B51000u;
constexpr uint32_t kRightListPtr = 0x83B4EB28u, kRightList = 0x83B52000u;
constexpr uint32_t kReactFramePtr = 0x83B4EB98u, kReactFrame = 0x83B53000u;
constexpr uint32_t kVariantTable = 0x83A33D60u, kLeftTable = 0x83A33D38u, kRightTable = 0x83A33D48u;
constexpr uint32_t kPauseA = 0x83A33CE8u, kPauseB = 0x83A33CF8u, kPauseReact = 0x83A33D08u;
constexpr uint32_t kLeftMarker = 0x83C19D08u, kRightMarker = 0x83C19D09u;
constexpr uint32_t kLeftStamp = 0x83C19D0Cu, kRightStamp = 0x83C19D10u;
constexpr uint32_t kFrameCounter = 0x83E37F78u;
constexpr uint32_t kReactionFlag = kWorkRam + 0x593;
constexpr uint32_t kRunRoutine = 0x82F30000u;  // synthetic run routines, 4 bytes apart

class StageReactivePropTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_StepAnimation, addr::CurObj_StartAnimationFromList, addr::CurObj_StartFrame,
             addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
             addr::SoundCmd_PlayAtObjectFacing, addr::SoundCmd_PlayObjectSound});
    // Stands in for the visibility result: the twin runs look at byte +0x01 after this call to
    // decide whether a pending sound may play.
    Stub(addr::CurObj_CullAndDispatch, [this](vela::PPCContext&, uint8_t*) { SetObj8(0x01, on_screen_); });
    PutU32(kVariantListPtr, kVariantList);
    PutU32(kLeftListPtr, kLeftList);
    PutU32(kRightListPtr, kRightList);
    PutU32(kReactFramePtr, kReactFrame);
    // The high digit names the table and the low digit the index, so a pause of 0x305 can come
    // just from word 5 of the reaction table.
    for (uint32_t i = 0; i < 8; ++i) {
      PutU16(kPauseA + 2 * i, uint16_t(0x100 + i));
      PutU16(kPauseB + 2 * i, uint16_t(0x200 + i));
      PutU16(kPauseReact + 2 * i, uint16_t(0x300 + i));
    }
    for (uint32_t i = 0; i < 18; ++i) {  // the variant table and the first entry after it
      PutU32(kVariantTable + 4 * i, kRunRoutine + 4 * i);
      Stub(kRunRoutine + 4 * i);
    }
    // The twins' routines lie 0x100 and 0x200 above the variant routines, so a dispatch through
    // the wrong table shows up as a different address.
    for (uint32_t i = 0; i < 4; ++i) {
      PutU32(kLeftTable + 4 * i, kRunRoutine + 0x100 + 4 * i);
      PutU32(kRightTable + 4 * i, kRunRoutine + 0x200 + 4 * i);
      Stub(kRunRoutine + 0x100 + 4 * i);
      Stub(kRunRoutine + 0x200 + 4 * i);
    }
    PutU32(kFrameCounter, 0x00012345u);
  }
  // The list and entry of every animation start.
  std::vector<std::pair<uint32_t, uint8_t>> Starts() const {
    std::vector<std::pair<uint32_t, uint8_t>> out;
    // The entry is the low byte of D0; the cast drops the upper bits, which would otherwise enter
    // the comparison.
    for (const auto& c : CallsTo(addr::CurObj_StartAnimationFromList)) out.push_back({c.a[0], uint8_t(c.d[0])});
    return out;
  }
  uint8_t on_screen_ = 1;
};

TEST_F(StageReactivePropTest, SetUpStartsTheVariantsAnimationAndGivesVariant3ItsRepeat) {
  const struct { uint8_t variant, repeats; } cases[] = {{0, 0}, {3, 1}, {16, 0}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    SetObj8(0x02, 0);
    // Cleared for each case so that the 1 given to variant 3 cannot carry over into variant 16.
    SetObj8(0x88, 0);
    SetObj8(0x21, c.variant);
    const auto before = Snapshot();
    Call(addr::ReactiveProp_Setup);
    EXPECT_EQ(Obj8(0x02), 2);
    EXPECT_EQ(Obj8(0x88), c.repeats);
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint8_t>>{{kVariantList, c.variant}}));
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

// The variant is a signed byte scaled by four, with no range check. Variant 5 reads the word at
// +20 and variant 17 the word at +68, while 0x80 is -128 and reads 0x200 bytes below the table.
// The low word of D1 keeps that scaled offset, 0xFE00 in the last case.
TEST_F(StageReactivePropTest, TheVariantChoosesTheRunRoutineAndTheAttributeIsCopied) {
  const struct {
    uint8_t variant;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, {kRunRoutine}}, {5, {kRunRoutine + 20}}, {16, {kRunRoutine + 64}},
      {17, {kRunRoutine + 68}},  // past the 17 entries: the word after them
      {0x80, {kRunRoutine + 0x400}},  // a negative variant: 128 words before the table
  };
  // Plants a routine in the word that variant 0x80 reaches, so that the negative index lands on a
  // stub.
  PutU32(kVariantTable - 0x200, kRunRoutine + 0x400);
  Stub(kRunRoutine + 0x400);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    SetObj8(0x21, c.variant);
    SetObj8(0x46, 0x5A);
    SetObj8(0x10, 0);
    const auto before = Snapshot();
    Call(addr::ReactiveProp_RunByVariant);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x10), 0x5A);
    EXPECT_EQ(arc().DW(1), uint16_t(int8_t(c.variant) * 4));
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

// A nonzero cue in +0x15 is consumed whether or not the handler restarts, and costs one draw.
// IdleA and IdleB restart when bit 0 of that draw is set, then draw again for a pause; IdleC
// restarts when the bit is clear and leaves the pause alone. In the second draw bits 1 to 3 serve
// as a byte offset into a table of words: 0x06 gives word 3, hence 0x103, and 0xFF gives offset
// 0x0E, word 7, hence 0x107.
TEST_F(StageReactivePropTest, IdleHandlersRestartAtACueOnARandomBit) {
  const struct {
    uint32_t handler;
    uint8_t cue;
    std::vector<uint8_t> random;
    bool restarts;
    uint16_t pause;  // word +0x1A afterwards (0x7777 = left alone)
    int draws;
  } cases[] = {
      {addr::ReactiveProp_IdleA, 0, {}, false, 0x7777, 0},
      {addr::ReactiveProp_IdleA, 3, {0x01, 0x06}, true, 0x103, 2},
      {addr::ReactiveProp_IdleA, 3, {0x02}, false, 0x7777, 1},
      {addr::ReactiveProp_IdleA, 3, {0x01, 0xFF}, true, 0x107, 2},  // only bits 1..3 index the table
      {addr::ReactiveProp_IdleB, 1, {0x03, 0x04}, true, 0x202, 2},
      {addr::ReactiveProp_IdleB, 1, {0x00}, false, 0x7777, 1},
      {addr::ReactiveProp_IdleC, 1, {0x00}, true, 0x7777, 1},
      {addr::ReactiveProp_IdleC, 1, {0x01}, false, 0x7777, 1},
      {addr::ReactiveProp_IdleC, 0, {}, false, 0x7777, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.handler << " cue " << int(c.cue));
    SetObj8(0x15, c.cue);
    SetObj8(0x03, 4);
    SetObj8(0x21, 7);
    SetObj16(0x1A, 0x7777);
    FeedRandom(c.random);
    draws_ = 0;
    const auto before = Snapshot();
    Call(c.handler);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
    EXPECT_EQ(Obj8(0x15), 0);
    EXPECT_EQ(draws_, c.draws);
    EXPECT_EQ(Obj16(0x1A), c.pause);
    // A restart returns to sub-state 0 and starts the entry numbered by the variant, here 7;
    // otherwise the seeded 4 stays.
    EXPECT_EQ(Obj8(0x03), c.restarts ? 0 : 4);
    EXPECT_EQ(Starts().size(), c.restarts ? 1u : 0u);
    if (c.restarts) EXPECT_EQ(Starts()[0], (std::pair<uint32_t, uint8_t>{kVariantList, 7}));
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

// The pause is counted before the flag is looked at. A pause of 0 drops below zero, so the handler
// draws a new one: 0x0A is byte offset 10, word 5, hence 0x305. The flag then replaces whatever
// sub-state the countdown chose with 4, which is why the last case shows both the new pause and
// sub-state 4.
TEST_F(StageReactivePropTest, TimedReactionCountsItsPauseAndAnswersTheFlagWithSound418) {
  const struct {
    uint16_t pause;
    bool flag;
    uint8_t sub_after;
    uint16_t pause_after;
  } cases[] = {
      {5, false, 0, 4},
      {0, false, 2, 0x305},  // gone negative: the next sub-state and a new pause
      {5, true, 4, 4},
      {0, true, 4, 0x305},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pause << " " << c.flag);
    SetObj8(0x03, 0);
    SetObj8(0x12, 0);
    SetObj16(0x1A, c.pause);
    PutU8(kReactionFlag, c.flag ? 1 : 0);
    FeedRandom({0x0A});
    const auto before = Snapshot();
    Call(addr::ReactiveProp_TimedReact);
    EXPECT_EQ(Obj8(0x03), c.sub_after);
    EXPECT_EQ(Obj16(0x1A), c.pause_after);
    EXPECT_EQ(Obj8(0x12), c.flag ? 1 : 0);
    if (c.flag) {
      std::vector<uint32_t> expected{addr::CurObj_StartFrame, addr::SaveArcadeRegisters,
                                     addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters};
      // The new pause is drawn before the reaction begins, so its call leads the list. The save
      // and restore must enclose the sound request, which passes its parameters in the D
      // registers.
      if (c.pause == 0) expected.insert(expected.begin(), addr::Arcade_RandomByte);
      EXPECT_EQ(Called(), expected);
      EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], kReactFrame);
      const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
      EXPECT_EQ(sound.d[1] & 0xFFFF, 418u);
      EXPECT_EQ(sound.d[2], 0x00071020u);
      EXPECT_EQ(sound.d[3] & 0xFFFF, 0x0050u);
    } else {
      EXPECT_TRUE(CallsTo(addr::SoundCmd_RequestFromRegisters).empty());
    }
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

// One row per twin, so that the same checks run for both sides. react_facing is the facing a twin
// takes when the flag is raised: 1 for the left, 0 for the right.
struct TwinCase {
  uint32_t wait, run, list, marker, stamp, table;
  uint8_t react_facing;
};
const TwinCase kTwins[] = {
    {addr::ReactiveProp_WaitLeft, addr::ReactiveProp_TwinRun1, kLeftList, kLeftMarker, kLeftStamp, kLeftTable, 1},
    {addr::ReactiveProp_WaitRight, addr::ReactiveProp_TwinRun2, kRightList, kRightMarker, kRightStamp, kRightTable, 0},
};

// A raised flag is acted on ahead of the ordinary waiting work: the pause stays at 9, the marker
// stays set and nothing is drawn. The handler requests a sound, fixes the facing and moves to
// sub-state 4.
TEST_F(StageReactivePropTest, WaitHandlersReactToTheFlagWithTheThirdAnimation) {
  for (const auto& t : kTwins) {
    SCOPED_TRACE(testing::Message() << std::hex << t.wait);
    SetObj8(0x03, 0);
    SetObj8(0x86, 0);
    // Neither facing value, so the check proves that the handler wrote the facing for both twins.
    SetObj8(0x12, 0x55);
    SetObj16(0x1A, 9);
    PutU8(t.marker, 1);
    PutU8(kReactionFlag, 1);
    draws_ = 0;
    const auto before = Snapshot();
    Call(t.wait);
    EXPECT_EQ(Obj8(0x03), 4);
    EXPECT_EQ(Obj8(0x86), 1);
    EXPECT_EQ(Obj8(0x12), t.react_facing);
    EXPECT_EQ(Obj16(0x1A), 9);
    EXPECT_EQ(U8(t.marker), 1);
    EXPECT_EQ(draws_, 0);
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint8_t>>{{t.list, 2}}));
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

// Without the flag, each call clears the marker, draws a facing and takes one from the pause. When
// the pause passes zero, to 0xFFFF, a second draw picks entry 0 or 1 and the sub-state becomes 2.
// Entry 1 alone costs a third draw, which decides whether a sound is requested; the pause is not
// reloaded here.
TEST_F(StageReactivePropTest, WaitHandlersTurnEveryStepAndPickTheirAnimationWhenThePauseEnds) {
  const struct {
    uint16_t pause;
    std::vector<uint8_t> random;  // the turn draw, the choice, the sound draw
    bool starts;
    uint8_t entry, request;
  } cases[] = {
      {3, {0x00}, false, 0, 0},
      {0, {0x00, 0x00}, true, 0, 0},
      {0, {0x00, 0x01, 0x00}, true, 1, 1},  // bit 0 of the sound constant is set
      {0, {0x00, 0x01, 0x05}, true, 1, 0},  // bit 5 is clear
  };
  for (const auto& t : kTwins) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << t.wait << " pause " << c.pause);
      SetObj8(0x03, 0);
      SetObj8(0x86, 0);
      SetObj8(0x12, 1);
      SetObj16(0x1A, c.pause);
      PutU8(t.marker, 1);
      PutU8(kReactionFlag, 0);
      FeedRandom(c.random);
      draws_ = 0;
      const auto before = Snapshot();
      Call(t.wait);
      EXPECT_EQ(U8(t.marker), 0);
      EXPECT_EQ(Obj8(0x12), 0);
      EXPECT_EQ(Obj16(0x1A), uint16_t(c.pause - 1));
      EXPECT_EQ(draws_, int(c.random.size()));
      EXPECT_EQ(Obj8(0x03), c.starts ? 2 : 0);
      EXPECT_EQ(Obj8(0x86), c.request);
      if (c.starts) {
        EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint8_t>>{{t.list, c.entry}}));
      } else {
        EXPECT_TRUE(Starts().empty());
      }
      ExpectOnlyWrote(before, {kOwnObject, kRegisters, {t.marker, 1}});
    }
  }
}

// The low five bits of the draw select a bit of 0xFF4B3BDF, and that bit becomes the request. With
// n = 1 the draw is 5 and bit 5 is clear, so there is no request; with n = 7 the draw is 35, which
// selects bit 3, and the request is set. As 5 is odd, the 64 rounds reach all 32 bits twice.
TEST_F(StageReactivePropTest, TheSoundRequestFollowsTheBitOfItsConstant) {
  for (uint32_t n = 0; n < 64; ++n) {
    SCOPED_TRACE(n);
    SetObj8(0x86, 0);
    FeedRandom({uint8_t(n * 5)});  // bits above 4 are ignored
    // Nonzero beforehand, so that the later check for 0 shows the routine changed it.
    arc().SetFA(7);
    const auto before = Snapshot();
    Call(addr::ReactiveProp_MaybeRequestSound);
    EXPECT_EQ(Obj8(0x86), (0xFF4B3BDFu >> ((n * 5) & 31)) & 1);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().DL(3), 0xFF4B3BDFu);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

// Sub-state 4 selects the third routine of the twin's own table, and the sound is considered after
// display has settled byte +0x01. A request made off screen is kept for a later step. On screen,
// the flag selects sound 410 and also sets the marker and stamps it with the frame counter;
// without the flag, sound 422 plays and both stay untouched.
TEST_F(StageReactivePropTest, TwinRunsDispatchDisplayAndMakeThePendingSoundOnScreen) {
  const struct {
    uint8_t on_screen, request, flag;
    uint32_t sound;  // 0 = none
    uint8_t request_after;
  } cases[] = {
      {1, 1, 1, addr::SoundCmd_PlayAtObjectFacing, 0},
      {1, 1, 0, addr::SoundCmd_PlayObjectSound, 0},
      {0, 1, 1, 0, 1},  // stays pending off screen
      {1, 0, 1, 0, 0},
  };
  for (const auto& t : kTwins) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << t.run << " " << int(c.on_screen) << int(c.request) << int(c.flag));
      SetObj8(0x03, 4);
      SetObj8(0x86, c.request);
      on_screen_ = c.on_screen;
      PutU8(kReactionFlag, c.flag);
      PutU8(t.marker, 0);
      PutU32(t.stamp, 0);
      arc().SetDL(0, 0);
      const auto before = Snapshot();
      Call(t.run);
      std::vector<uint32_t> expected{t.table == kLeftTable ? kRunRoutine + 0x108 : kRunRoutine + 0x208,
                                     addr::CurObj_CullAndDispatch};
      if (c.sound != 0) expected.push_back(c.sound);
      EXPECT_EQ(Called(), expected);
      EXPECT_EQ(Obj8(0x86), c.request_after);
      const bool reacted = c.sound == addr::SoundCmd_PlayAtObjectFacing;
      EXPECT_EQ(U8(t.marker), reacted ? 1 : 0);
      EXPECT_EQ(U32(t.stamp), reacted ? 0x00012345u : 0u);
      if (c.sound != 0) {
        const uint32_t id = reacted ? 410 : 422;
        // The sound id fills both halves of D1: 410 is 0x19A, giving 0x019A019A.
        EXPECT_EQ(CallsTo(c.sound)[0].d[1], id << 16 | id);
      }
      // The marker and stamp are allowed to change in all cases here, so the two checks above are
      // what catch an unwanted write to them.
      ExpectOnlyWrote(before, {kOwnObject, kRegisters, {t.marker, 1}, {t.stamp, 4}});
    }
  }
}

}  // namespace
