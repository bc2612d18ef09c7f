// The timed phase handlers on a synthetic object: the polls (run out, unchanged, changed), the reload, the
// table of phase handlers with their events and reloads, the new stage, the count to 15 and the finish.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

constexpr uint32_t kDurations = 0x83A34C38u, kFullFlag = 0x83C19E0Cu;

class StageTimedPhaseTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::SpawnObjectType36, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
             addr::SoundCmd_RequestFromRegisters});
    // Ten times the index, so the duration found in a countdown tells which entry was drawn: 50 is
    // entry 5.
    for (uint32_t i = 0; i < 16; ++i) PutU8(kDurations + i, uint8_t(10 * i));
  }
  // Each countdown is followed by the copy its poll saw last. 0x1234 differs from every count used
  // here, so the first poll of a countdown that hasn't run out reports a change.
  void Countdowns(uint16_t a, uint16_t b) {
    SetObj16(0x80, a);
    SetObj16(0x82, 0x1234);
    SetObj16(0x84, b);
    SetObj16(0x86, 0x1234);
  }
};

// A countdown has run out when it is negative as a signed word, so 0xFFFF has and 0 has not.
// Running out leaves the copy alone; a changed count gives 1 and updates the copy, an unchanged
// one gives 0.
TEST_F(StageTimedPhaseTest, APollReportsRunOutChangeOrNothing) {
  const struct {
    uint16_t count, seen;
    int32_t fr;
    uint16_t seen_after;
  } cases[] = {{0xFFFF, 3, -1, 3}, {5, 5, 0, 5}, {4, 5, 1, 4}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    for (const auto& [poll, count, seen] :
         {std::tuple{addr::CurObj_PollTimer80, 0x80u, 0x82u}, std::tuple{addr::CurObj_PollTimer84, 0x84u, 0x86u}}) {
      SetObj16(count, c.count);
      SetObj16(seen, c.seen);
      const auto before = Snapshot();
      Call(poll);
      // Any negative result counts as run out, so they are all folded into -1 before the
      // comparison; a change must be exactly 1.
      EXPECT_EQ(arc().FR() < 0 ? -1 : arc().FR(), c.fr) << c.count;
      EXPECT_EQ(Obj16(seen), c.seen_after);
      ExpectOnlyWrote(before, {kOwnObject, kRegisters});
    }
  }
  // A reload sets the countdown and its copy to the drawn duration, one of all 16.
  for (const auto& [random, duration] : {std::pair{0x13, 30}, std::pair{0x1B, 110}}) {
    FeedRandom({uint8_t(random)});
    // A1 points at the countdown to reload and the copy is the word after it. The low four bits of
    // the random byte select the entry: 0x1B gives 11 and so 110.
    arc().SetA(1, kObject + 0x84);
    Call(addr::CurObj_ReloadRandomTimer);
    EXPECT_EQ(Obj16(0x84), duration) << random;
    EXPECT_EQ(Obj16(0x86), duration) << random;
  }
}

// Countdown 0x80 drives the byte at 0x05 and the event count, countdown 0x84 the byte at 0x04 and
// the mark 3. A handler named for one of them ignores the other: with 0x80 run out and 0x84 at 8,
// Step84ReloadBoth changes nothing. A reload of both also overwrites a countdown that is still
// running, as in the last case, where 8 becomes 60.
TEST_F(StageTimedPhaseTest, PhaseHandlersActOnTheCountdownsTheyPoll) {
  const struct {
    uint32_t handler;
    uint16_t a, b;
    uint8_t sub5, sub4, events, mark;
    uint16_t a_after, b_after;
  } cases[] = {
      {addr::TimedPhase_StepBothReload80, 0xFFFF, 0xFFFF, 2, 2, 1, 3, 50, 0xFFFF},
      {addr::TimedPhase_StepBothReload80, 7, 0xFFFF, 0, 2, 0, 3, 7, 0xFFFF},
      {addr::TimedPhase_StepBoth, 0xFFFF, 0xFFFF, 2, 2, 1, 3, 0xFFFF, 0xFFFF},
      {addr::TimedPhase_StepBoth, 7, 8, 0, 0, 0, 0, 7, 8},
      {addr::TimedPhase_Step84ReloadBoth, 0xFFFF, 0xFFFF, 0, 2, 0, 3, 50, 60},
      {addr::TimedPhase_Step84ReloadBoth, 0xFFFF, 8, 0, 0, 0, 0, 0xFFFF, 8},
      {addr::TimedPhase_Step80Reload80, 0xFFFF, 0xFFFF, 2, 0, 1, 0, 50, 0xFFFF},
      {addr::TimedPhase_Step80ReloadBoth, 0xFFFF, 8, 2, 0, 1, 0, 50, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.handler << " " << c.a << " " << c.b);
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    Countdowns(c.a, c.b);
    // The reload of 0x80 draws first and gets 50, that of 0x84 draws second and gets 60; swapping
    // the two reloads would swap the values.
    FeedRandom({5, 6});
    const auto before = Snapshot();
    Call(c.handler);
    EXPECT_EQ(Obj8(0x05), c.sub5);
    EXPECT_EQ(Obj8(0x04), c.sub4);
    EXPECT_EQ(Obj8(0x91), c.events);
    EXPECT_EQ(Obj8(0x92), c.mark);
    EXPECT_EQ(Obj16(0x80), c.a_after);
    EXPECT_EQ(Obj16(0x84), c.b_after);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

// When 0x80 has run out, 0x84 isn't polled at all, so two countdowns that end together start the
// new stage once and add 6 events instead of 12.
TEST_F(StageTimedPhaseTest, ANewStageStartsOnceOnEitherCountdown) {
  const struct {
    uint16_t a, b;
    bool starts;
    size_t polls84;
  } cases[] = {{0xFFFF, 0xFFFF, true, 0}, {7, 0xFFFF, true, 1}, {7, 8, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    SetObj8(0x04, 4);
    SetObj8(0x05, 2);
    SetObj8(0x92, 3);
    Countdowns(c.a, c.b);
    // Takes the place of the real poll so that its calls can be counted; it reports the raw count,
    // whose sign is the same.
    Stub(addr::CurObj_PollTimer84, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(int16_t(Obj16(0x84))); });
    FeedRandom({1});
    Call(addr::TimedPhase_NextStage);
    EXPECT_EQ(CallsTo(addr::CurObj_PollTimer84).size(), c.polls84);
    EXPECT_EQ(Obj8(0x03), c.starts ? 2 : 0);
    EXPECT_EQ(Obj8(0x04), c.starts ? 0 : 4);
    EXPECT_EQ(Obj8(0x05), c.starts ? 0 : 2);
    EXPECT_EQ(Obj8(0x92), c.starts ? 0 : 3);
    EXPECT_EQ(Obj8(0x91), c.starts ? 6 : 0);
    EXPECT_EQ(Obj16(0x80), c.starts ? 10 : c.a);
  }
}

// The event count goes up first and is then compared for equality: 14 becomes 15 and raises the
// flag, 15 becomes 16 and doesn't, and 0xFF wraps to 0. The byte at 0x04 moves on in all four
// cases.
TEST_F(StageTimedPhaseTest, TheCountRaisesTheFlagOnlyAtExactlyFifteen) {
  const struct {
    uint8_t events;
    uint8_t flag;
  } cases[] = {{13, 0}, {14, 1}, {15, 0}, {0xFF, 0}};
  for (const auto& c : cases) {
    SetObj8(0x91, c.events);
    SetObj8(0x04, 0);
    PutU8(kFullFlag, 0);
    Countdowns(0xFFFF, 0);
    Call(addr::TimedPhase_CountTo15);
    EXPECT_EQ(Obj8(0x04), 2);
    EXPECT_EQ(U8(kFullFlag), c.flag) << int(c.events);
  }
}

TEST_F(StageTimedPhaseTest, TheFinishRaisesTheFlagsMovesThePlaneAndSounds) {
  Countdowns(3, 0);
  Call(addr::TimedPhase_Finish);
  // With 3 still on the countdown, nothing may be spawned or played.
  EXPECT_TRUE(Called().empty());
  SetObj16(0x0C, 100);
  Countdowns(0xFFFF, 0);
  const auto before = Snapshot();
  Call(addr::TimedPhase_Finish);
  EXPECT_EQ(Obj8(0x04), 2);
  // The object moves down by 24.
  EXPECT_EQ(Obj16(0x0C), 76);
  EXPECT_EQ(U16(kWorkRam + 0xF0C), 0x0100);
  EXPECT_EQ(U8(kWorkRam + 0x598), 1);
  EXPECT_EQ(U8(kWorkRam + 0x553), 1);
  EXPECT_EQ(Obj16(0x80), 0xFFFF);  // not reloaded
  // The sound request takes its arguments in registers, so the arcade registers are saved before
  // it and restored after it.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SpawnObjectType36, addr::SaveArcadeRegisters,
                                             addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters}));
  const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
  EXPECT_EQ(sound.d[1] & 0xFFFF, 0x52u);
  EXPECT_EQ(sound.d[2], 0x00001000u);
  ExpectOnlyWrote(before,
                  {kOwnObject, kRegisters, {kWorkRam + 0xF0C, 2}, {kWorkRam + 0x598, 1}, {kWorkRam + 0x553, 1}});
  Call(addr::TimedPhase_AdvanceRoutine);
  EXPECT_EQ(Obj8(0x02), 2);
}

}  // namespace
