// The fight's sub-state runners, the outcome selection and the companion objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kSubA = 0x82660000u, kSubB = 0x82660100u, kGameMode = 0x83CA294Fu;

// Stands in two routines for the sub-states that the runners pick from their tables, and stubs
// what follows them. Each table gets kSubA as entry 0 and kSubB as entry 1, so the called stub
// shows which entry was used.
class FrameRunnersTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::Fight_RunObjectPhase, addr::Match_RunFrameHelpers, addr::Match_SetFlags416,
             addr::Match_CheckSeriesEnd, addr::Match_RecordSide1Win, addr::Match_OutcomeSide0, addr::Match_OutcomeNone,
             kSubA});
    // The runners look at the word at 0x0C again after the sub-state returns. This stub writes it,
    // so a test decides whether the sub-state goes on (2) or has ended (0).
    Stub(kSubB, [this](vela::PPCContext&, uint8_t*) { SetW(0x0C, next_sub_); });
    // PutWords stores 32-bit entries, so the second routine is 4 bytes into each table.
    for (const uint32_t table : {0x83A2D6ACu, 0x83A2D6B4u, 0x83A2D6C4u, 0x83A2D6A0u}) PutWords(table, {kSubA, kSubB});
  }
  uint16_t next_sub_ = 2;
  const std::vector<uint32_t> kObjects{addr::Fight_RunObjectPhase, addr::Match_RunFrameHelpers};
};

// The sub-state word counts in twos: 2 selects entry 1, and 3 is halved to 1 as well, so an odd
// word cannot reach into the middle of an entry.
TEST_F(FrameRunnersTest, RunnersCallTheSubStateThenTheObjectPhase) {
  const struct {
    const char* name;
    uint32_t runner;
    uint16_t sub;
    uint8_t mode;
    uint32_t sub_routine;
  } cases[] = {
      {"A, halved index", addr::Fight_RunStateFrameA, 2, 0, kSubB},
      {"A, odd word as the even below", addr::Fight_RunStateFrameA, 3, 0, kSubB},
      {"B", addr::Fight_RunStateFrameB, 2, 0, kSubB},
      {"B in mode 1 is A", addr::Fight_RunStateFrameB, 2, 1, kSubB},
      {"C", addr::Fight_RunStateFrameC, 2, 0, kSubB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kGameMode, c.mode);
    SetW(0x0C, c.sub);
    next_sub_ = 2;
    Run(c.runner);
    // The flags routine is in the filter although no case expects it, so a runner that took the
    // short path as well would fail here.
    auto t = Targets({kSubA, kSubB, addr::Fight_RunObjectPhase, addr::Match_RunFrameHelpers, addr::Match_SetFlags416});
    EXPECT_EQ(t, (std::vector<uint32_t>{c.sub_routine, addr::Fight_RunObjectPhase, addr::Match_RunFrameHelpers}));
  }
}

TEST_F(FrameRunnersTest, ASubStateThatEndsLeavesOnlyTheFlags) {
  for (const uint32_t runner : {addr::Fight_RunStateFrameA, addr::Fight_RunStateFrameB, addr::Fight_RunStateFrameC}) {
    ClearCalls();
    SetW(0x0C, 2);
    // The sub-state ends itself. Even with 0x3C1 at 1, when slow motion would let the object phase
    // run, the runner must leave it out.
    next_sub_ = 0;
    SetB(0x3A4, 5);
    SetB(0x3C1, 1);
    Run(runner);
    EXPECT_EQ(Targets({addr::Fight_RunObjectPhase, addr::Match_SetFlags416}),
              (std::vector<uint32_t>{addr::Match_SetFlags416}));
  }
}

TEST_F(FrameRunnersTest, SlowDownSkipsTheObjectPhase) {
  SetB(0x3A4, 3);
  SetB(0x3C1, 2);
  SetB(0x3C2, 2);
  // With a divider of 2 the frames alternate between held back and run. Frame 4 would be held back
  // again, but the count of 3 has run out by then, so it runs.
  const bool runs[] = {false, true, false, true, true};
  for (size_t frame = 0; frame < 5; ++frame) {
    ClearCalls();
    SetW(0x0C, 2);
    Run(addr::Fight_RunStateFrameC);
    EXPECT_EQ(Count(addr::Fight_RunObjectPhase), runs[frame] ? 1u : 0u) << frame;
    EXPECT_EQ(Count(addr::Match_SetFlags416), runs[frame] ? 0u : 1u) << frame;
  }
  EXPECT_EQ(B(0x3A4), 0);
}

TEST_F(FrameRunnersTest, TheFrozenFightTakesRunnerB) {
  SetB(0x496, 1);
  SetW(0x0C, 0);
  // Entry 0 of the table at 0x83A2D6C4 is the only one that now leads to kSubB. A call to kSubA
  // therefore shows that runner C took its routine from elsewhere.
  PutWords(0x83A2D6B4u, {kSubA});
  PutWords(0x83A2D6C4u, {kSubB});
  Run(addr::Fight_RunStateFrameC);
  EXPECT_EQ(Count(kSubA), 1u);
  EXPECT_EQ(Count(kSubB), 0u);
}

TEST_F(FrameRunnersTest, LowTimeDispatchKeepsTheHighByteOfD0) {
  SetB(0x59A, 2);
  // The upper word of D0 is a marker: the index 2 goes into the low end, and 0x1234 must still be
  // there when the sub-routine is entered.
  arc().SetDL(0, 0x12340000u);
  Run(addr::WorkRam_DispatchByte59A);
  EXPECT_EQ(Count(kSubB), 1u);
  EXPECT_EQ(CallsTo(kSubB)[0].d[0], 0x12340002u);
}

// The order of the tests matters when several hold. Both sides have 3 wins in the first two cases,
// yet the draw flag comes before side 0, and side 0 before side 1.
TEST_F(FrameRunnersTest, OutcomeSelection) {
  const struct {
    const char* name;
    uint8_t result, wins1, wins2;
    uint32_t routine;
  } cases[] = {
      {"draw flag first", 0x80, 3, 3, addr::Match_CheckSeriesEnd},
      {"side 0 before side 1", 0, 3, 3, addr::Match_OutcomeSide0},
      {"side 1", 1, 1, 3, addr::Match_RecordSide1Win},
      {"nobody yet", 2, 2, 2, addr::Match_OutcomeNone},
  };
  // With this limit at 2, a side with 3 wins settles the match and a side with 2 does not.
  SetB(0x6DA, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    SetB(0x584, c.result);
    SetB(0x700 + 0x39C, c.wins1);
    SetB(0xB00 + 0x39C, c.wins2);
    Run(addr::Match_SelectOutcomeRoutine);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{c.routine});
  }
}

TEST_F(FrameRunnersTest, LastRoundMarkAndTheFrozenShortPath) {
  const struct {
    uint16_t played, last;
    uint8_t mark;
  } cases[] = {{3, 3, 1}, {2, 3, 0}, {0x8003, 3, 0}, {4, 3, 1}};
  // The mark is set when played is at least last, compared as signed words: 4 against 3 sets it,
  // while 0x8003 counts as negative and does not.
  for (const auto& c : cases) {
    SetB(0x555, 0);
    SetW(0x542, c.played);
    SetW(0x6DC, c.last);
    Run(addr::Match_SelectOutcomeRoutine);
    EXPECT_EQ(B(0x555), c.mark) << c.played;
  }
  ClearCalls();
  // With 0x496 set the routine goes straight to state 6 and raises the counter at 0x4B4, without
  // choosing an outcome.
  SetB(0x496, 1);
  SetW(0x08, 2);
  SetB(0x4B4, 7);
  Run(addr::Match_SelectOutcomeRoutine);
  EXPECT_EQ(W(0x08), 6);
  EXPECT_EQ(B(0x4B4), 8);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(FrameRunnersTest, CompanionsFollowTheirPlayers) {
  constexpr uint32_t kTable = 0x40200000u, kFrame1 = 0x40210000u, kFrame2 = 0x40210020u;
  PutU32(0x83B3F738u, kTable);
  // The table is read as signed 16-bit offsets by selector. These longs hold the halfwords 0,
  // 0x0010, 0xFFF0, 0, so selector 1 gives + 0x10 and selector 2 gives - 0x10.
  PutWords(kTable, {0x00000010u, 0xFFF00000u});  // selector 1 at +0x10, selector 2 at -0x10
  // The first halfword of an image goes to the companion's + 0x18 and the second to + 0x14.
  PutWords(kTable + 0x10, {0x00050006u});
  PutWords(kTable - 0x10, {0x00070008u});
  PutU8(kFrame1 + 14, 1);
  PutU8(kFrame2 + 14, 2);
  PutU8(kSide1, 1);
  PutU16(kSide1 + 0x08, 120);
  PutU8(kSide1 + 0x12, 1);
  PutU32(kSide1 + 0x1C, kFrame1);
  PutU8(kSide2, 1);
  // This byte ends up in the companion's + 0x1A, where the first player's companion gets 0.
  PutU8(kSide2 + 0x381, 1);
  PutU16(kSide2 + 0x08, 200);
  PutU32(kSide2 + 0x1C, kFrame2);
  Run(addr::Fight_RunCompanions);
  for (const auto& [companion, x, image, first, second, side] :
       {std::tuple{kRam + 0x1100, 120, kTable + 0x10, 5, 6, 0}, std::tuple{kRam + 0x1200, 200, kTable - 0x10, 7, 8, 1}}) {
    EXPECT_EQ(U8(companion + 0x00), 1);
    EXPECT_EQ(U8(companion + 0x01), 1);
    EXPECT_EQ(U8(companion + 0x02), 2);
    EXPECT_EQ(U16(companion + 0x08), x);
    EXPECT_EQ(U16(companion + 0x0C), 40);
    EXPECT_EQ(U32(companion + 0x1C), image);
    EXPECT_EQ(U16(companion + 0x18), first);
    EXPECT_EQ(U16(companion + 0x14), second);
    EXPECT_EQ(U8(companion + 0x1A), side);
  }
  EXPECT_EQ(U8(kRam + 0x1100 + 0x12), 1);
  EXPECT_EQ(arc().A(6), kRam + 0x1200);
  EXPECT_EQ(arc().A(4), kSide2);
  // An inactive owner, or a frame without a companion image: invisible, fields kept.
  PutU8(kSide1, 0);
  // Selector 0 means no image for this frame, while the owner itself stays active.
  PutU8(kFrame2 + 14, 0);
  PutU16(kSide2 + 0x08, 300);
  Run(addr::Fight_RunCompanions);
  EXPECT_EQ(U8(kRam + 0x1100 + 0x01), 0);
  EXPECT_EQ(U16(kRam + 0x1100 + 0x08), 120);
  EXPECT_EQ(U8(kRam + 0x1200 + 0x01), 0);
  // The position still follows the active owner to 300; the image pointer is what stays from the
  // run before.
  EXPECT_EQ(U16(kRam + 0x1200 + 0x08), 300);
  EXPECT_EQ(U32(kRam + 0x1200 + 0x1C), kTable - 0x10);
}

}  // namespace
