// File F3's moves 0, 2 and 8: the dash's speed, time, stops and rebound; the repeated-press move's window,
// strength changes at the same frame place and its finish; the super move's standing phase, travel with its
// counted contacts, the wall check, the leap and the landing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_f3_support.h"

namespace pugil::testing {
namespace specials_f3_moves_test {

namespace addr = guest::addr;
using Routines = std::vector<uint32_t>;

class F3Dash : public F3MoveTest {
 protected:
  void SetUp() override {
    F3MoveTest::SetUp();
    PutWords(0x83A2EC58u, {0x03000400u, 0x05000000u});
    PutBytes(0x83A2EBB4u, {5, 6, 7});
    PutBytes(0x83A2EBB8u, {8, 9, 10});
  }
};

TEST_F(F3Dash, LaunchSetsSpeedPhaseAndVoiceThenTravels) {
  struct Case {
    uint8_t strength, facing, version, side;
    int16_t vx;
    bool voice;
  };
  for (const Case& c :
       {Case{0, 1, 0, 0, 0x300, false}, Case{1, 0, 1, 0, -0x400, false}, Case{2, 1, 0, 1, 0x500, true}}) {
    Put8(0x04, 0);
    Put8(0x87, c.strength);
    Put8(0x12, c.facing);
    Put8(0x3B6, c.version);
    Put8(0x381, c.side);
    Put8(0x29D, 0);
    Put8(0xAC, 0);
    Put16(0x0E, 0x4444);
    PutU8(0x83A3876Du, 0);
    Call(addr::F3_Move0Launch);
    EXPECT_EQ(P8(0x04), 4);  // the first travel frame ran at once
    EXPECT_EQ(P8(0x29D), c.version ? 0 : 1);
    EXPECT_EQ(P8(0xC0), 2 * c.strength);
    EXPECT_EQ(S16(kPlayer + 0x3C), c.vx);
    EXPECT_EQ(P16(0x0E), 0);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P8(0xA7), 5 + c.strength);
    ExpectAnimation(0x50, c.strength);
    const auto voices = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(voices.size(), c.voice ? 1u : 0u);
    if (c.voice) EXPECT_EQ(voices[0].d[1] & 0xFFFF, 0x0151u);
    const auto tail = Called();
    EXPECT_EQ(Routines(tail.end() - 3, tail.end()),
              (Routines{addr::Match_BumpEventCounter, addr::CurObj_AnimateWithCue, addr::CurObj_MoveByVelocity}));
  }
}

TEST_F(F3Dash, TravelTimeComesByTheRuleSetAndContactBouncesAtOnce) {
  PutU8(0x83A3876Du, 1);
  Put8(0x87, 1);
  Put8(0x04, 2);
  Put8(0xAC, 1);
  Put8(0xC0, 2);
  Put8(0x12, 1);
  Call(addr::F3_Move0Travel);
  EXPECT_EQ(P8(0xA7), 9);
  EXPECT_EQ(Called(), Routines{addr::Match_BumpEventCounter});
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0xC0), 3);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x200, 0, 0x800, 0x80}));
  PutU8(0x83A3876Du, 0);
  Put8(0x12, 0);
  Call(addr::F3_Move0Rebound);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x200, 0, 0xA00, 0x80}));
}

TEST_F(F3Dash, TravelStopsAtAWallTheStopWordOrItsTime) {
  Stub(addr::F3_RecoverThenEnd);
  struct Case {
    uint8_t facing, wall, block;
    uint16_t stop;
    uint8_t left;
    bool stops;
    uint8_t left_after;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 3, false, 2}, Case{0, 0, 0, 0, 1, true, 0}, Case{0, 1, 0, 0, 3, true, 3},
                        Case{1, 0, 2, 0, 3, true, 3}, Case{1, 1, 0, 0, 3, false, 2}, Case{0, 0, 0, 1, 3, true, 3}}) {
    Put8(0x04, 4);
    Put8(0xAC, 0);
    Put8(0x12, c.facing);
    Put8(0x48, c.wall);
    Put8(0x5B, c.block);
    PutU16(kRam + 0x6D0, c.stop);
    Put8(0xA7, c.left);
    Call(addr::F3_Move0TravelStep);
    EXPECT_EQ(P8(0x04), c.stops ? 8 : 4) << int(c.facing) << int(c.wall) << int(c.block) << c.stop << int(c.left);
    EXPECT_EQ(P8(0xA7), c.left_after);
    EXPECT_EQ(Called(), c.stops ? Routines{addr::F3_RecoverThenEnd}
                                : (Routines{addr::CurObj_AnimateWithCue, addr::CurObj_MoveByVelocity}));
  }
  Put8(0xAC, 1);
  Put8(0x04, 4);
  Call(addr::F3_Move0TravelStep);
  EXPECT_EQ(P8(0x04), 6);
}

// Move 0 from its start to its end through a sub-state table of its programs, behind the delay that the
// starter handed over: the dash runs out into the recovery, or a contact bounces it up into a flight that
// lands into the recovery of the next phase.
class F3DashChain : public F3Dash {
 protected:
  static constexpr uint32_t kTable = 0x83A2EB64u;
  void SetUp() override {
    F3Dash::SetUp();
    PutWords(kTable, {addr::F3_Move0Launch, addr::F3_Move0Travel, addr::F3_Move0TravelStep,
                      addr::F3_FlightWithSecondBounce, addr::F3_RecoverThenEnd});
    Stub(addr::CurObj_AccelerateAndMove,
         [this](vela::PPCContext&, uint8_t*) { Put16(0x3E, uint16_t(P16(0x3E) - P16(0x42))); });
    Stub(addr::CurObj_CheckLanding, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(int16_t(vela::Load16(b, kPlayer + 0x3E)) < 0 ? 1 : 0);
    });
    PutBytes(0x83A2EA64u, {0, 0, 2, 4});  // recovery times by phase
    Put8(0x04, 0);
    Put8(0x05, 0);
    Put8(0x87, 1);
    Put8(0x12, 1);
    Put8(0xAE, 2);
    Put16(0x14, 0x0100);
  }
  // Frames run through the delay stub until the move ends; the frame it ends on.
  int RunToEnd(const std::function<void(int)>& each = nullptr) {
    for (int frame = 1; frame <= 100; ++frame) {
      if (each) each(frame);
      Call(addr::F3_DelayThenSub4A);
      if (!CallsTo(addr::Player_ResetByFrameFlag).empty()) return frame;
    }
    return 0;
  }
};

TEST_F(F3DashChain, DashRunsOutIntoTheRecoveryOfItsStrength) {
  std::vector<uint8_t> sub_states;
  const int end = RunToEnd([&](int) { sub_states.push_back(P8(0x04)); });
  // two frames of delay, the launch with the first travel frame, the strength's six travel frames (the last
  // stops into the recovery's first count), the recovery's last count
  EXPECT_EQ(end, 10);
  EXPECT_EQ(sub_states, (std::vector<uint8_t>{0, 0, 0, 4, 4, 4, 4, 4, 4, 8}));
  EXPECT_EQ(P8(0xC0), 2);
  EXPECT_EQ(P8(0x05), 0);
  EXPECT_EQ(P8(0x181), 0);
}

TEST_F(F3DashChain, ContactBouncesIntoAFlightAndTheNextPhasesRecovery) {
  const int end = RunToEnd([&](int frame) {
    if (frame == 5) Put8(0xAC, 1);  // the second travel frame connects
  });
  EXPECT_EQ(P8(0xC0), 3);
  // the rise from 0x0A00 at 0x80 a frame turns to a fall after 21 flight frames, the landing counts the
  // recovery once, then three more counts of phase 3's four
  EXPECT_EQ(end, 5 + 21 + 3);
  EXPECT_EQ(P8(0x04), 8);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
}

class F3Mash : public F3MoveTest {
 protected:
  void SetUp() override {
    F3MoveTest::SetUp();
    Stub(addr::F3_StepWithRepeatSound);
    Answer(addr::Player_CheckAirborneLanding, airborne_);
    PutBytes(0x83A2EAE8u, {3, 6, 9});
    PutBytes(0x83A2EAECu, {1, 2, 3});
    Put8(0x04, 4);
    Put8(0x98, 0);
    Put8(0x97, 15);
  }
  int32_t airborne_ = 0;
};

TEST_F(F3Mash, BeginAndWindUpOpenTheRepeatPhase) {
  Put8(0x04, 0);
  Put8(0x98, 2);
  Put16(0x14, 0);
  Call(addr::F3_Move2Begin);
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x52, 2);
  EXPECT_EQ(CallsTo(addr::F3_StepWithRepeatSound).size(), 1u);
  Put16(0x14, 0x0100);
  Put8(0x97, 0);
  Put8(0xAD, 0);
  Call(addr::F3_Move2WindUp);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x97), 14);  // the repeat phase's first frame counted it down
  EXPECT_EQ(P8(0xAD), 8);
  EXPECT_EQ(CallsTo(addr::Match_BumpEventCounter).size(), 1u);
}

TEST_F(F3Mash, PressesInsideTheWindowRefreshItAndMayChangeTheStrength) {
  struct Case {
    uint16_t pressed;
    uint8_t window, strength, window_after, strength_after;
    bool restarted;
  };
  for (const Case& c :
       {Case{0x0000, 10, 0, 9, 0, false}, Case{0x0010, 10, 0, 15, 0, false}, Case{0x0060, 10, 0, 15, 1, true},
        Case{0x0040, 10, 0, 15, 2, true}, Case{0x0040, 9, 0, 8, 0, false}, Case{0x0070, 4, 1, 15, 0, true}}) {
    ClearCalls();
    Put8(0x04, 4);
    Put16(0x94, c.pressed);
    Put8(0x97, c.window);
    Put8(0x98, c.strength);
    Put16(0x14, 0x8123);
    PutU32(kPlayer + 0x1C, kFrame);
    Call(addr::F3_Move2Repeat);
    EXPECT_EQ(P8(0x97), c.window_after) << c.pressed << " " << int(c.window);
    EXPECT_EQ(P8(0x98), c.strength_after);
    EXPECT_EQ(P8(0x04), 4);
    if (!c.restarted) {
      EXPECT_EQ(CallsTo(addr::F3_StepWithRepeatSound).size(), 1u);
      EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());
      continue;
    }
    EXPECT_TRUE(CallsTo(addr::F3_StepWithRepeatSound).empty());
    ExpectAnimation(0x52, c.strength_after);
    EXPECT_EQ(Only(addr::CurObj_StartFrame).a[0], kFrame + 0x123);
  }
}

TEST_F(F3Mash, RuleSetTableDecidesWhichPressesCount) {
  PutU8(0x83A3876Du, 1);
  Put16(0x94, 0x0040);
  Put8(0x97, 4);
  Call(addr::F3_Move2Repeat);
  EXPECT_EQ(P8(0x97), 15);
  EXPECT_EQ(P8(0x98), 2);
}

TEST_F(F3Mash, RepeatPhaseEndsOnTheStopBytesOrTheWindow) {
  for (uint32_t stop : {0x587u, 0x584u}) {
    Put8(0x04, 4);
    Put8(0x97, 10);
    Put8(0x9F, 1);
    PutU8(kRam + stop, 1);
    Put16(0x94, 0x0010);
    Call(addr::F3_Move2Repeat);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(P8(0x97), 1);
    EXPECT_EQ(P8(0x9F), 0);
    EXPECT_EQ(Called(), Routines{addr::F3_StepWithRepeatSound});
    PutU8(kRam + stop, 0);
  }
  Put8(0x04, 4);
  Put8(0x97, 1);
  Put16(0x94, 0);
  Call(addr::F3_Move2Repeat);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0x97), 1);
}

TEST_F(F3Mash, AirborneLandingCutsTheMoveWithItsVoice) {
  airborne_ = 1;
  Put8(0x381, 1);
  arc().SetDL(2, 0x12345678);
  Stub(addr::SoundCmd_ObjectPan, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 77; });
  Call(addr::F3_Move2Repeat);
  EXPECT_EQ(Called(), (Routines{addr::Player_CheckAirborneLanding, addr::SaveArcadeRegisters, addr::SoundCmd_ObjectPan,
                                addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                                addr::Player_ResetMoveFields}));
  const StubCall voice = Only(addr::SoundCmd_RequestFromRegisters);
  EXPECT_EQ(voice.d[1] & 0xFFFF, 0x011Du);
  EXPECT_EQ(voice.d[2], 0u);
  EXPECT_EQ(voice.d[3], 0u);
}

TEST_F(F3Mash, RepeatTurnsToTheOpponent) {
  Put8(0x12, 0);
  Put8(0x1BE, 1);
  Call(addr::F3_Move2Repeat);
  EXPECT_EQ(P8(0x12), 1);
}

// Move 2 whole through a sub-state table of its programs: the wind-up, quick presses that keep the repeat
// window open and change the strength, the window running out, the closing version.
TEST_F(F3Mash, MoveRunsWholeThroughItsSubStates) {
  InstallTable(guest::routine_lists::fighters_specials);  // the repeating sound's own program
  const uint32_t table = 0x83A2EB1Cu;  // the table of a sub-state stub, here holding move 2's programs
  PutWords(table, {addr::F3_Move2Begin, addr::F3_Move2WindUp, addr::F3_Move2Repeat, addr::F3_Move2Finish, Handler(0)});
  Put8(0x04, 0);
  Put8(0x98, 0);
  Put16(0x14, 0);
  int frame = 0, closed_on = 0, sounds = 0;
  std::vector<uint8_t> strengths;
  while (++frame <= 60 && closed_on == 0) {
    if (frame == 3) Put16(0x14, 0x0100);                                         // the wind-up's last frame
    Put16(0x94, frame >= 4 && frame <= 8 ? (frame == 6 ? 0x0020 : 0x0010) : 0);  // five quick presses
    Call(addr::F3_DispatchSub4A);
    sounds += int(CallsTo(addr::SoundCmd_PlayObjectSound).size());
    strengths.push_back(P8(0x98));
    if (P8(0x04) == 8) closed_on = frame;
  }
  // the window refreshed by the last press on frame 8 runs out 15 frames later; the finish closes next frame
  EXPECT_EQ(closed_on, 8 + 15 + 1);
  EXPECT_EQ(strengths[4], 0);
  EXPECT_EQ(strengths[5], 1);  // the medium press switched the version at the same frame place
  EXPECT_EQ(strengths[6], 0);
  const StubCall closing = CallsTo(addr::Player_SetAnimation).back();
  EXPECT_EQ(closing.d[1] & 0xFFFF, 0x52u);
  EXPECT_EQ(closing.d[0] & 0xFF, 3u);
  EXPECT_EQ(sounds, 3);  // the repeating sound on frames 12 and 20 (every eighth), and the closing one
}

TEST_F(F3Mash, FinishClosesByVersion) {
  Put8(0x04, 6);
  Put8(0x97, 2);
  Call(addr::F3_Move2Finish);
  EXPECT_EQ(Called(), Routines{addr::F3_StepWithRepeatSound});
  Put8(0x98, 1);
  Call(addr::F3_Move2Finish);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x011D0055u);
  EXPECT_EQ(P8(0x04), 8);
  const StubCall closing = Only(addr::Player_SetAnimation);
  EXPECT_EQ(closing.d[1] & 0xFFFF, 0x52u);  // D1.w over the sound pair
  EXPECT_EQ(closing.d[0] & 0xFF, 4u);
  Put8(0x97, 1);
  Put8(0x3B6, 1);
  Call(addr::F3_Move2Finish);
  EXPECT_EQ(Called(), (Routines{addr::SoundCmd_PlayObjectSound, addr::Player_ResetByFrameFlag}));
  EXPECT_EQ(P8(0x04), 8);
}

class F3Super : public F3MoveTest {
 protected:
  void SetUp() override {
    F3MoveTest::SetUp();
    StubAll({addr::F3_SpawnTrailEvery2, addr::F3_RandomizeWord52, addr::F3_NextSuperStep});
    Answer(addr::Arcade_ClearD0, kNo, Reply::Register);
    Put8(0x04, 4);
  }
  static constexpr int32_t kNo = 0;
};

// Move 8 whole through a sub-state table of its programs: the opening, the fall into the standing phase,
// the standing phase ended by a contact, three counted contacts of the travel, the leap and its landing.
TEST_F(F3Super, MoveRunsWholeThroughItsSubStates) {
  InstallTable(guest::routine_lists::fighters_specials);  // the trail, random word and step programs too
  const uint32_t table = 0x83A2EB48u;                     // the table of a sub-state stub, holding move 8's
  PutWords(table, {addr::F3_BeginSuperMove, addr::F3_FallThenLandSpawn4D, addr::F3_SuperStandingPhase,
                   addr::F3_SuperTravelWallCheck, Handler(0), Handler(1), addr::F3_SuperFallAndLand, Handler(2)});
  for (uint32_t i = 0; i < 4; ++i) PutU32(0x83A2EB78u + 4 * i, Handler(10));  // every contact goes on
  Answer(Handler(10), kNo);
  Stub(addr::CurObj_AccelerateAndMove,
       [this](vela::PPCContext&, uint8_t*) { Put16(0x3E, uint16_t(P16(0x3E) - P16(0x42))); });
  Stub(addr::CurObj_CheckLanding, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc(b).SetFR(int16_t(vela::Load16(b, kPlayer + 0x3E)) < 0 ? 1 : 0);
  });
  PutU16(kRam + 0x48E, 0);
  Put8(0x04, 0);
  Put8(0x12, 1);
  Put8(0x1BE, 1);
  Put16(0x3E, 0xFFFF);  // the opening follows a jump that is already falling
  std::vector<std::pair<int, uint8_t>> changes;
  uint8_t last = 0;
  for (int frame = 1; frame <= 80 && P8(0x04) != 0x0E; ++frame) {
    if (frame == 10 || frame == 20 || frame == 22 || frame == 24) Put8(0xAC, 1);
    Call(addr::F3_DispatchSub4B);
    if (P8(0x04) != last) changes.push_back({frame, last = P8(0x04)});
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int, uint8_t>>{{1, 2}, {2, 4}, {10, 6}, {25, 0x0C}, {41, 0x0E}}));
  // the leap's rise of 0x0A00 loses 0xA8 a frame from the leap's own frame on: falling after frame 40
  EXPECT_EQ(P8(0xD0), 3);
  EXPECT_EQ(P8(0xC8), 1);  // the landing started step 1
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation).back().d[0] & 0xFF, 4u);
}

TEST_F(F3Super, StandingPhaseFacesTheOpponentUntilContactTimeOrStop) {
  Stub(addr::F3_SuperStepTimer);
  Put8(0x1BE, 1);
  Put8(0x12, 0);
  Put16(0x1A, 3);
  Call(addr::F3_SuperStandingPhase);
  EXPECT_EQ(P8(0x12), 1);
  EXPECT_EQ(Called(), (Routines{addr::F3_SpawnTrailEvery2, addr::F3_RandomizeWord52, addr::F3_SuperStepTimer,
                                addr::CurObj_AnimateWithCue}));
  EXPECT_EQ(P16(0x1A), 2);
  struct Case {
    uint8_t contact, stop;
    uint16_t count, count_after;
  };
  for (const Case& c : {Case{1, 0, 50, 50}, Case{0, 0, 1, 0}, Case{0, 1, 50, 49}}) {
    for (uint8_t facing : {0, 1}) {
      Put8(0x04, 4);
      Put8(0xAC, c.contact);
      Put8(0xC7, c.stop);
      Put16(0x1A, c.count);
      Put8(0x1BE, facing);
      Put8(0xD0, 2);
      Put8(0x4D, 1);
      Put16(0x52, 7);
      PutMotion(0x300, 0x10, 0, 0);
      Call(addr::F3_SuperStandingPhase);
      EXPECT_EQ(P8(0x04), 6);
      EXPECT_EQ(P16(0x1A), c.count_after);
      EXPECT_EQ(P8(0xAC), 0);
      EXPECT_EQ(P8(0xD0), 0);
      EXPECT_EQ(P8(0x4D), 0);
      EXPECT_EQ(P16(0x52), 0);
      EXPECT_EQ(Motion(),
                (std::vector<int16_t>{int16_t(facing ? 0x300 : -0x300), int16_t(facing ? 0x10 : -0x10), 0, 0}));
      const StubCall sound = Only(addr::SoundCmd_PlayOnFacingSide);
      EXPECT_EQ(sound.d[1], 0x0151007Bu);
      EXPECT_EQ(sound.d[3] & 0xFFFF, 0x00B0u);
    }
  }
}

TEST_F(F3Super, StepTimerMovesToTheNextStepUntilTheLast) {
  struct Case {
    uint8_t time, step;
    bool next;
  };
  for (const Case& c : {Case{2, 0, false}, Case{1, 0, true}, Case{1, 1, true}, Case{1, 2, false}}) {
    Put8(0xC9, c.time);
    Put8(0xC8, c.step);
    Call(addr::F3_SuperStepTimer);
    EXPECT_EQ(CallsTo(addr::F3_NextSuperStep).size(), c.next ? 1u : 0u);
    EXPECT_EQ(P8(0xC9), c.time - 1);
  }
}

TEST_F(F3Super, WallAheadStopsTheTravelBeforeAnything) {
  Stub(addr::F3_SuperTravel);
  Put8(0x12, 1);
  Put8(0x5B, 2);
  Call(addr::F3_SuperTravelWallCheck);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0x04), 0x0E);
  EXPECT_EQ(P8(0x1A), 15);
  Put8(0x04, 4);
  Put8(0x5B, 1);
  Call(addr::F3_SuperTravelWallCheck);
  EXPECT_EQ(Called(), Routines{addr::F3_SuperTravel});
}

TEST_F(F3Super, TravelCountsContactsThroughTheirRoutinesAndLeapsAtThree) {
  for (uint32_t i = 0; i < 4; ++i) PutU32(0x83A2EB78u + 4 * i, Handler(i));
  int32_t ends = 0;
  Answer(Handler(1), ends);
  std::vector<uint16_t> d0;
  Stub(Handler(0), [&d0](vela::PPCContext&, uint8_t* b) {
    guest::Arc arc(b);
    d0.push_back(arc.DW(0));
    arc.SetFR(0);
  });
  Put8(0xD0, 0);
  Put8(0xAC, 0);
  PutU8(kOpponent + 0x4A, 5);
  Call(addr::F3_SuperTravel);  // no contact
  EXPECT_EQ(Called(), (Routines{addr::Arcade_ClearD0, addr::F3_SpawnTrailEvery2, addr::CurObj_AccelerateAndMove,
                                addr::CurObj_AnimateWithCue}));
  EXPECT_EQ(U8(kOpponent + 0x4A), 0);
  Put8(0xAC, 1);
  Put16(0x18, 6);
  Call(addr::F3_SuperTravel);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AnimateWithCue, Handler(0), addr::F3_SpawnTrailEvery2,
                                addr::CurObj_AccelerateAndMove, addr::CurObj_AnimateWithCue}));
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(P8(0xAC), 0);
  EXPECT_EQ(P8(0xD0), 1);
  EXPECT_EQ(d0, std::vector<uint16_t>{0});
  EXPECT_EQ(P8(0x04), 4);
  ends = 1;
  Put8(0xAC, 1);
  Call(addr::F3_SuperTravel);
  EXPECT_EQ(P8(0x04), 0x0A);
  EXPECT_EQ(P8(0x1A), 1);
  EXPECT_EQ(P8(0xD0), 2);

  for (uint8_t facing : {0, 1}) {
    Put8(0x04, 4);
    Put8(0xD0, 3);
    Put8(0x12, facing);
    Put8(0xAC, 1);
    Call(addr::F3_SuperTravel);
    EXPECT_EQ(P8(0x04), 0x0C);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P8(0xAC), 1);  // the leap does not look at the contact
    EXPECT_EQ(Motion(),
              (std::vector<int16_t>{int16_t(facing ? -0x200 : 0x200), int16_t(facing ? -8 : 8), 0xA00, 0xA8}));
    EXPECT_EQ(Called(),
              (Routines{addr::F3_SpawnTrailEvery2, addr::CurObj_AccelerateAndMove, addr::CurObj_AnimateWithCue}));
  }
}

TEST_F(F3Super, FallLandsByTheTestOrNearTheGround) {
  int32_t landed = 0;
  Answer(addr::CurObj_CheckLanding, landed);
  PutU16(kRam + 0x48E, 100);
  Put16(0x3E, 0);
  Call(addr::F3_SuperFallAndLand);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_AnimateWithCue}));
  struct Case {
    uint16_t y;
    int32_t landed;
    bool lands;
    uint16_t y_after;
  };
  for (const Case& c : {Case{116, 0, false, 116}, Case{115, 0, true, 100}, Case{200, 1, true, 200}}) {
    Put8(0x04, 0x0C);
    Put8(0x181, 1);
    Put16(0x3E, 0xFF00);
    Put16(0x0C, c.y);
    landed = c.landed;
    Call(addr::F3_SuperFallAndLand);
    EXPECT_EQ(P16(0x0C), c.y_after) << c.y;
    EXPECT_EQ(P8(0x04), c.lands ? 0x0E : 0x0C);
    if (!c.lands) {
      EXPECT_EQ(Called(),
                (Routines{addr::CurObj_CheckLanding, addr::CurObj_AccelerateAndMove, addr::CurObj_AnimateWithCue}));
      continue;
    }
    EXPECT_EQ(P8(0x181), 0);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayCommonSound).size(), 1u);
    ExpectAnimation(0x5A, 4);
  }
}

}  // namespace specials_f3_moves_test
}  // namespace pugil::testing
