// The players' interaction step: one logic step with both players on a synthetic work RAM (run order,
// position history, sides, gaps, draw order and the stage edges with the real screen clamp), the catch runs
// and their kept order, the measure hold, the freeze and version paths of the per-player runner, and the
// frame-record copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_interaction_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::fight_frame::FightFrameTest;
using pugil::testing::fight_frame::kFrame1;
using pugil::testing::fight_frame::kFrame2;
using pugil::testing::fight_frame::kPlayer1;
using pugil::testing::fight_frame::kPlayer2;
using pugil::testing::fight_frame::kRunOrder;
namespace addr = guest::addr;

// These addresses pair a work-RAM offset with the access width the tests use. The camera, column
// and body-contact values are read or written as 16-bit words, and the draw-order, first-runner,
// catch, hold and freeze values as single bytes.
constexpr uint32_t kCameraX = kArcadeWorkRam + 0xF88;
constexpr uint32_t kDrawOrder = kArcadeWorkRam + 0x3A7, kPreviousDrawOrder = kArcadeWorkRam + 0x591;
constexpr uint32_t kFirstRunner = kArcadeWorkRam + 0x3F0, kCatchInProgress = kArcadeWorkRam + 0x590;
constexpr uint32_t kMeasureHold = kArcadeWorkRam + 0x592, kBodyContact = kArcadeWorkRam + 0x6D0;
constexpr uint32_t kFreeze = kArcadeWorkRam + 0x496, kColumn = kArcadeWorkRam + 0x484;
// The second runner's slot sits below the first runner's, and the catch pair below repeats that
// layout 8 bytes further on. The slots are read as 16-bit words holding only the low half of a
// player's address, so 0x0B00 stands for kPlayer2.
constexpr uint32_t kRunSecond = 0x83C19C4Cu, kRunFirst = 0x83C19C50u;
constexpr uint32_t kCatchSecond = 0x83C19C54u, kCatchFirst = 0x83C19C58u;
// Both players get this value, so the clamp keeps x between camera + 0x20 and camera + 0x160. The
// expected horizontal gaps come out as the distance less 0x20, with a floor of 0.
constexpr uint16_t kHalfWidth = 0x20;

// Tests seed player fields and globals, run a guest routine, then read RAM back and inspect the
// recorded stub calls. With the per-state dispatch stubbed, the players do not act by themselves,
// so a change of x within a step comes from the clamp alone.
class FightInteractionTest : public FightFrameTest {
 protected:
  void SetUp() override {
    FightFrameTest::SetUp();
    // This must follow the base SetUp, which builds the core these routines are installed over. It
    // supplies the real screen clamp that the edge cases depend on.
    InstallTable(guest::routine_lists::arcade_player_helpers);
    // Stubbing these callees keeps their effects out of RAM while still recording each call with
    // its registers, which is how run order and skipped phases are observed.
    for (const uint32_t target : {addr::Player_DispatchByState2, addr::Player_DispatchByState2Alt,
                                  addr::Players_PushApart, addr::Player_FrameUpdate, addr::Players_SetWord182,
                                  addr::EffectObjE14_SetPlayerGaps}) {
      Stub(target);
    }
    for (const uint32_t player : {kPlayer1, kPlayer2}) {
      // Byte 0 marks the player as active; FrameRecordCopy shows that a zero here suppresses the
      // copy.
      PutU8(player, 1);
      PutU16(player + 0x1C2, kHalfWidth);
    }
    // The default distance is 0x60 pixels, clear of both edges, which gives a horizontal gap of
    // 0x40.
    Place(kPlayer1, 0x60, 0x28);
    Place(kPlayer2, 0xC0, 0x28);
  }
  void Step() { CallGuest(addr::Fight_PlayerInteractionStep); }
  // The player being run travels in A6, so the A6 values of the plain dispatch calls spell out the
  // run order. Runs through the alternate dispatch do not appear here.
  std::vector<uint32_t> Runs() const { return A6Of(addr::Player_DispatchByState2); }
};

// Positions are whole pixels that Place turns into 16.16 longs. The draw key goes into byte 0x0F
// of the player's animation frame, not into the player, and side_before seeds +0x1BE so that a
// case can tell a kept side from a rewritten one.
struct Pose {
  int16_t x, y;
  uint8_t draw_key, side_before;
};

// Sides change only when the players are more than 24 pixels apart: at 0x18 the seeded values
// survive, at 0x19 the left player gets 1 and the other 0. Gaps use the clamped positions, so at
// the left edge 0x100 - 0x20 - 0x20 gives 0xC0. The draw order becomes 1 when player 1's key is
// below player 2's, as with 3 against 7.
TEST_F(FightInteractionTest, OneStepThroughPositions) {
  const struct {
    const char* name;
    uint8_t random;
    uint16_t camera;
    Pose p1, p2;
    uint8_t first_runner;
    int16_t x1_after, x2_after;
    uint8_t side1, side2;
    uint16_t gap1, gap2, vertical_gap;
    uint8_t draw_order;
  } cases[] = {
      {"odd draw runs player 1 first", 1, 0, {0x60, 0x28, 5, 0}, {0xC0, 0x28, 5, 0}, 1, 0x60, 0xC0, 1, 0, 0x40, 0x40,
       0, 0},
      {"even draw runs player 2 first", 2, 0, {0x60, 0x28, 3, 0}, {0xC0, 0x28, 7, 0}, 2, 0x60, 0xC0, 1, 0, 0x40, 0x40,
       0, 1},
      {"only the low five bits draw", 0x21, 0, {0x60, 0x28, 9, 0}, {0xC0, 0x28, 2, 0}, 1, 0x60, 0xC0, 1, 0, 0x40,
       0x40, 0, 0},
      {"crossed over: the sides swap", 0x21, 0, {0xD0, 0x28, 9, 1}, {0x70, 0x28, 2, 0}, 1, 0xD0, 0x70, 0, 1, 0x40,
       0x40, 0, 0},
      {"24 apart: the sides stay", 3, 0, {0x90, 0x28, 1, 0}, {0xA8, 0x28, 1, 1}, 1, 0x90, 0xA8, 0, 1, 0, 0, 0, 0},
      {"25 apart: the sides are set, the gap is 0", 3, 0, {0x90, 0x28, 1, 0}, {0xA9, 0x28, 1, 1}, 1, 0x90, 0xA9, 1,
       0, 0, 0, 0, 0},
      {"same x: the sides stay", 3, 0, {0x90, 0x28, 1, 1}, {0x90, 0x28, 1, 1}, 1, 0x90, 0x90, 1, 1, 0, 0, 0, 0},
      {"left stage edge", 4, 0, {0x10, 0x28, 1, 0}, {0x100, 0x28, 1, 0}, 2, 0x20, 0x100, 1, 0, 0xC0, 0xC0, 0, 0},
      {"right stage edge", 4, 0, {0x100, 0x28, 1, 0}, {0x170, 0x28, 1, 0}, 2, 0x100, 0x160, 1, 0, 0x40, 0x40, 0, 0},
      {"crossed over at the edges", 5, 0, {0x175, 0x28, 1, 1}, {0x05, 0x28, 1, 0}, 1, 0x160, 0x20, 0, 1, 0x120,
       0x120, 0, 0},
      {"both edges with the camera moved on", 6, 0x40, {0x50, 0x28, 1, 0}, {0x1B0, 0x28, 1, 0}, 2, 0x60, 0x1A0, 1, 0,
       0x120, 0x120, 0, 0},
      {"vertical distance in both players", 7, 0, {0x60, 0x80, 1, 0}, {0xC0, 0x28, 1, 0}, 1, 0x60, 0xC0, 1, 0, 0x40,
       0x40, 0x58, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one work RAM and one call log, so each clears the log and rewrites its own
    // inputs; otherwise Runs would also return the earlier cases' runs.
    ClearCalls();
    Random(c.random);
    PutU16(kCameraX, c.camera);
    // Each case starts from the same previous order, because the step itself stores the new one
    // there.
    PutU8(kPreviousDrawOrder, 0);
    Place(kPlayer1, c.p1.x, c.p1.y);
    Place(kPlayer2, c.p2.x, c.p2.y);
    PutU8(kFrame1 + 0x0F, c.p1.draw_key);
    PutU8(kFrame2 + 0x0F, c.p2.draw_key);
    PutU8(kPlayer1 + 0x1BE, c.p1.side_before);
    PutU8(kPlayer2 + 0x1BE, c.p2.side_before);
    // A nonzero seed makes the later check for 0 prove that the step cleared the word.
    PutU16(kBodyContact, 0x7777);
    Step();

    const uint32_t first = c.first_runner == 1 ? kPlayer1 : kPlayer2;
    const uint32_t second = c.first_runner == 1 ? kPlayer2 : kPlayer1;
    EXPECT_EQ(Runs(), (std::vector<uint32_t>{first, second}));
    EXPECT_EQ(U8(kFirstRunner), c.first_runner);
    EXPECT_EQ(U16(kRunFirst), uint16_t(first));
    EXPECT_EQ(U16(kRunSecond), uint16_t(second));
    EXPECT_EQ(X(kPlayer1), c.x1_after);
    EXPECT_EQ(X(kPlayer2), c.x2_after);
    // The history holds the positions from before the step; the movement is the clamp's correction.
    EXPECT_EQ(U32(kPlayer1 + 0x1CC), uint32_t(uint16_t(c.p1.x)) << 16);
    EXPECT_EQ(U32(kPlayer2 + 0x1D0), uint32_t(uint16_t(c.p2.y)) << 16);
    // The movement is a signed 16.16 difference. A player pushed from 0x10 to 0x20 gets
    // 0x00100000, and one pushed back from 0x170 to 0x160 gets 0xFFF00000.
    EXPECT_EQ(U32(kPlayer1 + 0x1C4), uint32_t(c.x1_after - c.p1.x) << 16);
    EXPECT_EQ(U32(kPlayer2 + 0x1C4), uint32_t(c.x2_after - c.p2.x) << 16);
    EXPECT_EQ(U8(kPlayer1 + 0x1BE), c.side1);
    EXPECT_EQ(U8(kPlayer2 + 0x1BE), c.side2);
    EXPECT_EQ(U16(kPlayer1 + 0x182), c.gap1);
    EXPECT_EQ(U16(kPlayer2 + 0x182), c.gap2);
    EXPECT_EQ(U16(kPlayer1 + 0x184), c.vertical_gap);
    EXPECT_EQ(U16(kPlayer2 + 0x184), c.vertical_gap);
    EXPECT_EQ(U8(kDrawOrder), c.draw_order);
    EXPECT_EQ(U8(kPreviousDrawOrder), c.draw_order);
    EXPECT_EQ(U16(kBodyContact), 0);
    // Never past the stage's edges.
    for (const int16_t x : {X(kPlayer1), X(kPlayer2)}) {
      EXPECT_GE(x, int16_t(c.camera + kHalfWidth));
      EXPECT_LE(x, int16_t(c.camera + 0x180 - kHalfWidth));
    }
    // Measures in their order, the push between the displacement and the distances.
    EXPECT_EQ(CallsTo(addr::Players_PushApart).size(), 1u);
  }
}

TEST_F(FightInteractionTest, TheStepWritesOnlyWhatItKeeps) {
  // Player 1's last y differs from its current 0x28, so the step sees a vertical move and really
  // writes the direction byte. The snapshot follows all seeding, so setup writes do not count as
  // changes.
  PutU32(kPlayer1 + 0x1D0, 0x00300000);
  PutU32(kPlayer2 + 0x1D0, 0x00280000);
  const auto snap = Snapshot();
  Step();
  // Eight bytes at kRunOrder cover the two run slots but not the catch pair behind them, so a
  // plain step that touched the kept catch order would fail here.
  std::vector<std::pair<uint32_t, uint32_t>> kept = {
      {kDrawOrder, 1}, {kPreviousDrawOrder, 1}, {kFirstRunner, 1}, {kBodyContact, 2}, {kRunOrder, 8},
      {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}};
  for (const uint32_t p : {kPlayer1, kPlayer2}) {
    // The pairs are offset and size within a player. For example, 0x182 with 4 spans both gap
    // words, and 0x1C4 with 0x10 spans the movement and the position history up to the y long at
    // 0x1D0.
    for (const auto& field : {std::pair<uint32_t, uint32_t>{0x48, 1}, {0x182, 4}, {0x191, 3}, {0x197, 1},
                              {0x1A2, 1}, {0x1B8, 4}, {0x1BE, 1}, {0x1C4, 0x10}}) {
      kept.push_back({p + field.first, field.second});
    }
  }
  std::vector<uint32_t> outside;
  for (const auto& change : snap.Changes()) {
    bool inside = false;
    for (const auto& [start, size] : kept) inside = inside || (change.address >= start && change.address < start + size);
    if (!inside) outside.push_back(change.address);
  }
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty vector.
  EXPECT_TRUE(outside.empty()) << std::hex << outside.front();
}

// The y history is two deep: the step moves +0x1D0 to +0x1B8, then stores the current y in +0x1D0.
// Comparing those two gives a direction that is written to the opponent: 0xFF for a smaller y, 1
// for a larger one, 0 for none. From 0xFFF00000 to 0x00100000 counts as smaller because the
// compare is unsigned; a signed one would give 1.
TEST_F(FightInteractionTest, PositionHistoryAndVerticalDirection) {
  const struct {
    const char* name;
    uint32_t y1_last, y1_now, y2_last, y2_now;
    uint8_t vertical1, vertical2;  // +0x197: the opponent's direction over the previous step
  } cases[] = {
      {"nobody moved", 0x280000, 0x280000, 0x280000, 0x280000, 0, 0},
      {"player 1 rose", 0x300000, 0x280000, 0x280000, 0x280000, 0, 0xFF},
      {"player 1 sank", 0x280000, 0x300000, 0x280000, 0x280000, 0, 1},
      {"player 2 rose, by an unsigned compare", 0x280000, 0x280000, 0xFFF00000, 0x00100000, 0xFF, 0},
      {"both moved", 0x280000, 0x200000, 0x200000, 0x280000, 1, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU32(kPlayer1 + 0x1B8, 0x12345678);
    PutU32(kPlayer1 + 0x1D0, c.y1_last);
    PutU32(kPlayer2 + 0x1D0, c.y2_last);
    // 0x55 is none of the possible results, so an expected 0 also proves the byte was written.
    PutU8(kPlayer1 + 0x197, 0x55);
    PutU8(kPlayer2 + 0x197, 0x55);
    PutU32(kPlayer1 + 0x0C, c.y1_now);
    PutU32(kPlayer2 + 0x0C, c.y2_now);
    Step();
    EXPECT_EQ(U32(kPlayer1 + 0x1B8), c.y1_last);
    EXPECT_EQ(U32(kPlayer2 + 0x1B8), c.y2_last);
    EXPECT_EQ(U32(kPlayer1 + 0x1D0), c.y1_now);
    EXPECT_EQ(U32(kPlayer2 + 0x1D0), c.y2_now);
    EXPECT_EQ(U8(kPlayer1 + 0x197), c.vertical1);
    EXPECT_EQ(U8(kPlayer2 + 0x197), c.vertical2);
  }
}

TEST_F(FightInteractionTest, CountdownsAndIdleTimersRunBeforeThePlayers) {
  // One countdown is running and one has expired: 2 must drop to 1, while 0 must stay 0 and not
  // wrap to 0xFF.
  PutU8(kPlayer1 + 0x191, 2);
  PutU8(kPlayer2 + 0x191, 0);
  // Stubbing the timers puts their call in the log, where its place ahead of the run-order draw
  // can be checked.
  Stub(addr::Players_UpdateIdleTimers);
  Step();
  EXPECT_EQ(U8(kPlayer1 + 0x191), 1);
  EXPECT_EQ(U8(kPlayer2 + 0x191), 0);
  const auto targets = pugil::testing::Targets(Calls());
  ASSERT_GE(targets.size(), 2u);
  EXPECT_EQ(targets[0], addr::Players_UpdateIdleTimers);
  EXPECT_EQ(targets[1], addr::Arcade_RandomByte);
}

// The step looks at +0x63 after a player's run. If the first runner catches, it runs again and
// then the other follows, three runs in all. If the second one catches, the first has already run,
// so the order restarts with the catcher and makes four runs.
TEST_F(FightInteractionTest, ACatchRunsTheCatcherTwiceThenTheOther) {
  for (const bool first_catches : {true, false}) {
    SCOPED_TRACE(first_catches ? "the first runner catches" : "the second runner catches");
    ClearCalls();
    // The stub leaves the flag set, so without this reset the second pass would begin with player
    // 1 already marked as catching.
    PutU8(kPlayer1 + 0x63, 0);
    PutU8(kPlayer2 + 0x63, 0);
    PutU16(kBodyContact, 0x7777);
    Random(1);  // player 1 first
    const uint32_t catcher = first_catches ? kPlayer1 : kPlayer2;
    // This stands in for the state routine that starts a catch: it raises the flag only when the
    // catcher is the player in A6.
    Stub(addr::Player_DispatchByState2, [catcher](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      if (arc.A(6) == catcher) vela::Store8(b, catcher + 0x63, 1);
    });
    Step();
    const std::vector<uint32_t> expected =
        first_catches ? std::vector<uint32_t>{kPlayer1, kPlayer1, kPlayer2}
                      : std::vector<uint32_t>{kPlayer1, kPlayer2, kPlayer2, kPlayer1};
    EXPECT_EQ(Runs(), expected);
    EXPECT_EQ(U16(kCatchFirst), uint16_t(catcher));
    EXPECT_EQ(U16(kCatchSecond), uint16_t(catcher == kPlayer1 ? kPlayer2 : kPlayer1));
    // No measures and no push in that step; the contact word is left alone.
    EXPECT_TRUE(CallsTo(addr::Players_PushApart).empty());
    EXPECT_EQ(U16(kBodyContact), 0x7777);
  }
}

TEST_F(FightInteractionTest, ACatchInProgressReplaysTheKeptOrderWithoutADraw) {
  Place(kPlayer1, 0x60, 0x30);  // off the ground line: the idle timers draw nothing either
  Place(kPlayer2, 0xC0, 0x30);
  PutU8(kCatchInProgress, 1);
  // The kept order puts player 2 first, the reverse of what the fixture's default random byte 1
  // would draw, so the result can only come from these slots.
  PutU16(kCatchFirst, 0x0B00);
  PutU16(kCatchSecond, 0x0700);
  PutU16(kBodyContact, 0x7777);
  Step();
  EXPECT_EQ(Runs(), (std::vector<uint32_t>{kPlayer2, kPlayer1}));
  EXPECT_TRUE(CallsTo(addr::Arcade_RandomByte).empty());
  EXPECT_TRUE(CallsTo(addr::Players_PushApart).empty());
  EXPECT_EQ(U16(kBodyContact), 0x7777);
  // The first-runner byte belongs to the random draw, so replaying a kept order leaves it at its
  // initial 0.
  EXPECT_EQ(U8(kFirstRunner), 0);
}

// A hold of n skips the measures for n steps: 2 falls to 1, then 0, and only the third step
// measures. Unlike a catch, a held step still clears the contact word.
TEST_F(FightInteractionTest, TheMeasureHoldSkipsTheMeasuresAndCountsDown) {
  PutU8(kMeasureHold, 2);
  PutU16(kBodyContact, 0x7777);
  PutU16(kPlayer1 + 0x182, 0x1234);
  Step();
  EXPECT_EQ(U8(kMeasureHold), 1);
  EXPECT_EQ(U16(kBodyContact), 0);
  EXPECT_TRUE(CallsTo(addr::Players_PushApart).empty());
  EXPECT_EQ(U16(kPlayer1 + 0x182), 0x1234);
  Step();
  EXPECT_EQ(U8(kMeasureHold), 0);
  Step();
  // The log is not cleared between steps, so a count of 1 after three steps also proves that the
  // second step did not push.
  EXPECT_EQ(CallsTo(addr::Players_PushApart).size(), 1u);
  EXPECT_EQ(U16(kPlayer1 + 0x182), 0x40);
}

// The version flag at +0x382 is decisive: when set, only the alternate dispatch runs, whatever the
// freeze says. Otherwise a freeze skips dispatch and frame update and sets +0x1A0, while the
// normal path also copies the column word to +0x58.
TEST_F(FightInteractionTest, RunFramePaths) {
  const struct {
    const char* name;
    uint8_t version, freeze;
    bool alt, plain, frozen;
  } cases[] = {
      {"normal", 0, 0, false, true, false},
      {"freeze stops the plain player", 0, 1, false, false, true},
      {"the version flag bypasses the freeze", 1, 1, true, false, false},
      {"the version flag without freeze", 1, 0, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlayer1 + 0x382, c.version);
    PutU8(kFreeze, c.freeze);
    PutU8(kPlayer1 + 0x1A0, 0);
    PutU16(kColumn, 0x0033);
    PutU16(kPlayer1 + 0x58, 0);
    arc().SetA(6, kPlayer1);
    // Filling D0 with ones shows that the runner clears the whole register before dispatching, not
    // just its low byte or word.
    arc().SetDL(0, 0xFFFFFFFF);
    // Here the clamp is replaced by a recording stub, since only the fact that it is called
    // matters.
    Stub(addr::Player_ClampToScreen);
    CallGuest(addr::Player_RunFrame);
    EXPECT_EQ(CallsTo(addr::Player_DispatchByState2Alt).size(), c.alt ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Player_DispatchByState2).size(), c.plain ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Player_FrameUpdate).size(), c.plain ? 1u : 0u);
    EXPECT_EQ(U16(kPlayer1 + 0x58), c.plain ? 0x0033 : 0);
    EXPECT_EQ(U8(kPlayer1 + 0x1A0), c.frozen ? 1 : 0);
    for (const auto& call : Calls()) {
      if (call.target == addr::Player_DispatchByState2 || call.target == addr::Player_DispatchByState2Alt) {
        EXPECT_EQ(call.d[0], 0u);
        EXPECT_EQ(call.a[6], kPlayer1);
      }
    }
    // Every path keeps the player on the screen.
    EXPECT_EQ(CallsTo(addr::Player_ClampToScreen).size(), 1u);
  }
}

// Records are 8 bytes each, found through the table pointer at +0x1B4 and the number in byte 0x15
// of the current frame. Record 3 is therefore at table + 0x18. Without a copy the flag at +0x1A2
// is still cleared, but the old record fields stay.
TEST_F(FightInteractionTest, FrameRecordCopy) {
  constexpr uint32_t kTable = 0x40200000u;
  const struct {
    const char* name;
    uint8_t active, enabled, number;
    bool copied;
  } cases[] = {
      {"a record is copied", 1, 1, 3, true},
      {"record 0 is none", 1, 1, 0, false},
      {"record 0xFF is none", 1, 1, 0xFF, false},
      {"record 0xFE is copied", 1, 1, 0xFE, true},
      {"an inactive player copies nothing", 0, 1, 3, false},
      {"the enable byte clear copies nothing", 1, 0, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer1, c.active);
    PutU8(kPlayer1 + 0x14C, c.enabled);
    PutU8(kFrame1 + 0x15, c.number);
    PutU32(kPlayer1 + 0x1B4, kTable);
    PutU8(kPlayer1 + 0x1A2, 0x77);
    PutU16(kPlayer1 + 0x1A4, 0xAAAA);
    PutU16(kPlayer1 + 0x1A6, 0xBBBB);
    PutU32(kPlayer1 + 0x1A8, 0xCCCCCCCC);
    // Data is placed even for the numbers that must be refused, so a wrong copy would show up. The
    // first long is split big-endian into the words at +0x1A4 and +0x1A6.
    PutWords(kTable + 8u * c.number, {0x11112222, 0x33334444});
    arc().SetA(6, kPlayer1);
    CallGuest(addr::Player_SelectFrameRecord);
    EXPECT_EQ(U8(kPlayer1 + 0x1A2), c.copied ? 1 : 0);
    EXPECT_EQ(U16(kPlayer1 + 0x1A4), c.copied ? 0x1111 : 0xAAAA);
    EXPECT_EQ(U16(kPlayer1 + 0x1A6), c.copied ? 0x2222 : 0xBBBB);
    EXPECT_EQ(U32(kPlayer1 + 0x1A8), c.copied ? 0x33334444u : 0xCCCCCCCCu);
  }
}

}  // namespace fight_frame_interaction_test
