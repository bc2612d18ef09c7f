// The stages' floor line builders on a synthetic line table: each member's forward and backward runs and its
// two stored levels, a camera at the floor's origin, a fractional step, a mirrored spread, and the last
// stage's flat run counted by the work RAM word before the wave takes over; the row-scroll members from 0.75
// with the values they keep, and the wave by its phase.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/arcade/floor/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// A run of line words: `count` words from `first`, each `step` from the one before.
struct Run {
  uint16_t count;
  int32_t first;
  // Signed, so a run can fall; the sum is cut to 16 bits, and a run of step -1 from 0 continues
  // with 0xFFFF and 0xFFFE.
  int32_t step;
};

// Joins the runs in order into the words a builder should leave. {12, 192, -1} and {12, 180, 0}
// give 192 down to 181, then twelve words of 180.
std::vector<uint16_t> Expand(std::initializer_list<Run> runs) {
  std::vector<uint16_t> out;
  for (const Run& r : runs)
    for (uint16_t k = 0; k < r.count; ++k) out.push_back(uint16_t(r.first + r.step * k));
  return out;
}

// A 16.16 fixed-point value without a fraction: Level(264) is 0x01080000.
constexpr uint32_t Level(int32_t whole) { return uint32_t(whole) << 16; }

// A builder writes one word per line in two directions from the horizon word: forward to higher
// addresses, starting on the horizon word itself, and backward to lower ones, starting just below
// it. The floor object at A6 supplies the origin, spread and horizon offset and receives the two
// levels; A0 holds the table and A1 the camera slot.
class FloorLinesTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kFloor = kRam + 0x1080, kTable = 0x400A0000u, kCamera = kFloor + 0x1C;
  // A byte offset into the 0x400-byte table, which leaves 256 words on either side. The longest
  // backward run expected here is 232 words, so the guard word beyond it still lies in the table.
  static constexpr uint16_t kHorizon = 0x200, kUntouched = 0xEEEE;
  static constexpr uint32_t kHorizonWord = kTable + kHorizon;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_floor);
    // Stubbed after the table is installed, so the stub is what a builder reaches at this address.
    // It records the registers of the call and leaves the line table to the builder under test.
    Stub(addr::FloorLines_Wave);
    // The marker differs from every line value expected in these tests, so a word that still holds
    // it was not written.
    for (uint32_t at = kTable; at < kTable + 0x400; at += 2) PutU16(at, kUntouched);
    arc().SetA(6, kFloor);
    arc().SetA(0, kTable);
    arc().SetA(1, kCamera);
    PutU16(kFloor + 0x12, kHorizon);
    PutU32(kFloor + 0x14, 0);
    PutU32(kFloor + 0x18, 0);
    // One whole pixel per line: the origin 256 to the right of the camera, spread 1.0.
    Camera(1000, 1256, 0x0100);
  }
  // Sets up the step per line, which the builders leave in D0 as (origin - camera) * spread in
  // 16.16 form. The spread is signed with eight fraction bits: (1256 - 1000) * 0x0100 = 0x10000,
  // one pixel, and a spread of 0xFF00 gives minus one pixel.
  void Camera(uint16_t camera, uint16_t origin, uint16_t spread) {
    PutU16(kCamera, camera);
    PutU16(kFloor + 0x06, origin);
    PutU16(kFloor + 0x10, spread);
  }
  std::vector<uint16_t> Forward(uint32_t n) const {
    std::vector<uint16_t> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(U16(kHorizonWord + 2 * k));
    return out;
  }
  // Starts at k = 1 because the horizon word belongs to the forward run; the result is ordered
  // from the horizon outwards, against the address order.
  std::vector<uint16_t> Backward(uint32_t n) const {
    std::vector<uint16_t> out;
    for (uint32_t k = 1; k <= n; ++k) out.push_back(U16(kHorizonWord - 2 * k));
    return out;
  }
};

struct Member {
  const char* name;
  uint32_t routine;
  std::vector<uint16_t> forward, backward;
  uint32_t level14, level18;
};

// With a step of 1.0, each value's distance from the horizon level 192 is the number of steps it
// carries. Build01's flat backward run at 232 is 40 steps away, though the slope before it ends at
// 216, and its levels 264 and 248 stand for 72 and 56 steps.
TEST_F(FloorLinesTest, EachMemberWritesItsRunsAndLevels) {
  const Member members[] = {
      {"Build01", addr::FloorLines_Build01, Expand({{12, 192, -1}, {12, 180, 0}}),
       Expand({{24, 193, 1}, {208, 232, 0}}), Level(264), Level(248)},
      {"Build03", addr::FloorLines_Build03, Expand({{24, 192, -1}}), Expand({{24, 193, 1}, {208, 232, 0}}),
       Level(232), Level(216)},
      {"Build04", addr::FloorLines_Build04, Expand({{24, 192, -1}}),
       Expand({{26, 193, 1}, {126, 218, 0}, {80, 217, -1}}), Level(234), Level(200)},
      {"Build05", addr::FloorLines_Build05, Expand({{16, 192, -1}, {8, 176, 0}}),
       Expand({{40, 193, 1}, {192, 248, 0}}), Level(176), Level(232)},
      {"Build09", addr::FloorLines_Build09, Expand({{24, 192, -1}}),
       Expand({{40, 193, 1}, {128, 264, 0}, {64, 231, -1}}), Level(200), Level(216)},
      {"Build16", addr::FloorLines_Build16, Expand({{9, 192, -1}, {16, 183, 0}}),
       Expand({{9, 193, 1}, {95, 201, 0}}), Level(229), Level(261)},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    // Refilled for each member, since the guard checks would otherwise meet words left by a longer
    // run of the member before.
    for (uint32_t at = kTable; at < kTable + 0x400; at += 2) PutU16(at, kUntouched);
    const uint32_t forward = uint32_t(m.forward.size()), backward = uint32_t(m.backward.size());
    // Build01 also stores a long in the two words after its forward run.
    const uint32_t extra = m.routine == addr::FloorLines_Build01 ? 2 : 0;
    const auto before = Snapshot();
    Run(m.routine);
    EXPECT_EQ(Forward(forward), m.forward);
    EXPECT_EQ(Backward(backward), m.backward);
    EXPECT_EQ(U16(kHorizonWord + 2 * (forward + extra)), kUntouched);
    EXPECT_EQ(U16(kHorizonWord - 2 * (backward + 1)), kUntouched);
    EXPECT_EQ(U32(kFloor + 0x14), m.level14);
    EXPECT_EQ(U32(kFloor + 0x18), m.level18);
    EXPECT_EQ(arc().DL(0), 0x00010000u);
    // The backward run ends at the lowest address written, so one range from here covers both runs
    // and the extra long.
    const uint32_t low = kHorizonWord - 2 * backward;
    const auto changes = before.ChangesOutside(
        {{low, 2 * (backward + forward + extra)}, {kFloor + 0x14, 8}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The 24 forward words take 48 bytes, so the long follows directly. Its value is 64 steps above
// 192, and A3 is left pointing at it.
TEST_F(FloorLinesTest, Build01StoresALongAfterItsForwardRun) {
  Run(addr::FloorLines_Build01);
  EXPECT_EQ(U32(kHorizonWord + 48), Level(256));
  EXPECT_EQ(arc().A(3), kHorizonWord + 48);
}

// A distance of zero makes the step zero, so every slope, jump and level collapses to the 192 it
// starts from. Build16 has its own counts: 9 + 16 forward, and 9 + 95 backward before the wave.
TEST_F(FloorLinesTest, ACameraAtTheOriginWritesTheHorizonLevelEverywhere) {
  Camera(1000, 1000, 0x0100);
  for (uint32_t routine : {addr::FloorLines_Build01, addr::FloorLines_Build03, addr::FloorLines_Build04,
                           addr::FloorLines_Build05, addr::FloorLines_Build09, addr::FloorLines_Build16}) {
    Run(routine);
    const uint32_t forward = routine == addr::FloorLines_Build16 ? 25 : 24;
    const uint32_t backward = routine == addr::FloorLines_Build16 ? 104 : 232;
    EXPECT_EQ(Forward(forward), std::vector<uint16_t>(forward, 192)) << routine;
    EXPECT_EQ(Backward(backward), std::vector<uint16_t>(backward, 192)) << routine;
    EXPECT_EQ(U32(kFloor + 0x14), Level(192)) << routine;
    EXPECT_EQ(U32(kFloor + 0x18), Level(192)) << routine;
    EXPECT_EQ(arc().DL(0), 0u);
  }
}

// The step is 10 * 0x0100 = 0x0A00. One step below 192 already rounds down to 191, while 24 steps
// above add only 0xF000 and still read 192. The flat backward run is 40 steps up, 0x19000, which
// gives 193; the stored levels keep these fractions.
TEST_F(FloorLinesTest, AFractionalStepRoundsEachLineDown) {
  Camera(90, 100, 0x0100);  // 10/256 of a pixel per line
  Run(addr::FloorLines_Build03);
  EXPECT_EQ(arc().DL(0), 0x00000A00u);
  EXPECT_EQ(Forward(24), Expand({{1, 192, 0}, {23, 191, 0}}));
  EXPECT_EQ(Backward(232), Expand({{24, 192, 0}, {208, 193, 0}}));
  EXPECT_EQ(U32(kFloor + 0x18), 0x00C0F000u);
  EXPECT_EQ(U32(kFloor + 0x14), 0x00C19000u);
}

// The step becomes -1.0, so the same step counts work the other way: the levels 24 and 40 steps
// from 192 become 168 and 152.
TEST_F(FloorLinesTest, ANegativeSpreadMirrorsTheSlopes) {
  Camera(1000, 1256, 0xFF00);
  Run(addr::FloorLines_Build03);
  EXPECT_EQ(arc().DL(0), 0xFFFF0000u);
  EXPECT_EQ(Forward(24), Expand({{24, 192, 1}}));
  EXPECT_EQ(Backward(232), Expand({{24, 191, -1}, {208, 152, 0}}));
  EXPECT_EQ(U32(kFloor + 0x18), Level(168));
  EXPECT_EQ(U32(kFloor + 0x14), Level(152));
}

TEST_F(FloorLinesTest, TheCameraSlotIsReadNotWritten) {
  Camera(1256, 1000, 0x0100);  // the camera 256 to the right of the origin mirrors the step too
  Run(addr::FloorLines_Build04);
  EXPECT_EQ(U16(kCamera), 1256);
  EXPECT_EQ(Forward(2), Expand({{2, 192, 1}}));
}

// The flat run is 95 lines plus the signed work RAM word, and at least one line: 5 gives 100, -94
// gives 1, and -95 and -200 still give 1 where the sum is zero or negative.
TEST_F(FloorLinesTest, TheLastStageFlatRunFollowsTheWorkRamWordThenTheWaveContinues) {
  struct Case {
    uint16_t word36;
    uint32_t flat;
  };
  for (const Case& c : {Case{0, 95}, Case{5, 100}, Case{uint16_t(-94), 1}, Case{uint16_t(-95), 1},
                        Case{uint16_t(-200), 1}}) {
    SCOPED_TRACE(c.word36);
    for (uint32_t at = kTable; at < kTable + 0x400; at += 2) PutU16(at, kUntouched);
    // Drops the calls recorded for the previous case, so that exactly one wave call can be
    // expected below.
    ClearCalls();
    SetW(0x36, c.word36);
    Run(addr::FloorLines_Build16);
    EXPECT_EQ(Backward(9 + c.flat), Expand({{9, 193, 1}, {uint16_t(c.flat), 201, 0}}));
    EXPECT_EQ(U16(kHorizonWord - 2 * (10 + c.flat)), kUntouched);
    const auto waves = CallsTo(addr::FloorLines_Wave);
    ASSERT_EQ(waves.size(), 1u);
    // A2 is handed over at the last word written, not at the next free one; the wave steps down
    // before it stores.
    EXPECT_EQ(waves[0].a[2], kHorizonWord - 2 * (9 + c.flat));
    EXPECT_EQ(waves[0].a[6], kFloor);
    EXPECT_EQ(U32(kFloor + 0x14), Level(229));
    EXPECT_EQ(U32(kFloor + 0x18), Level(261));
  }
}

// The table holds one long per stage, so stage 5 is found 20 bytes in. Build05's own level, 176,
// tells which builder ran.
TEST_F(FloorLinesTest, ABuilderIsReachedThroughTheStageTable) {
  PutU32(0x83A35AC0u + 4 * 5, addr::FloorLines_Build05);
  SetW(0x480, 5);
  Run(addr::Floor_BuildForStage);
  EXPECT_EQ(U32(kFloor + 0x14), Level(176));
  EXPECT_EQ(Forward(1), Expand({{1, 192, 0}}));
}


// The row-scroll members: the same line table, their values kept at +0x14, +0x18 and +0x26 watched.

// An accumulator value: a whole part and the 0.75 every value of these builders carries.
constexpr uint32_t Acc(int32_t whole) { return (uint32_t(whole) << 16) + 0xC000u; }

// These builders start from 0.75 instead of 192. The kept fields are preset to marker values, so a
// field that a member leaves alone can be told from one it stores.
class RowScrollTest : public FloorLinesTest {
 protected:
  static constexpr uint32_t kKept14 = 0x11111111u, kKept18 = 0x22222222u;
  void SetUp() override {
    FloorLinesTest::SetUp();
    PutU32(kFloor + 0x14, kKept14);
    PutU32(kFloor + 0x18, kKept18);
    PutU16(kFloor + 0x26, 0x3333);
  }
};

// Only the upward lines and the kept values differ between members; the forward run is the same
// for all and stands in kForward.
struct RowScrollMember {
  const char* name;
  uint32_t routine;
  std::vector<uint16_t> upward;
  uint32_t kept14, kept18;
};

// Twenty-four words from 0 down to -23, the last stored as 0xFFE9.
const std::vector<uint16_t> kForward = Expand({{24, 0, -1}});

// The kept values are part of the distinction: Build13 and Build14 write identical lines, as do
// Build10 and Build15. A negative whole part still carries the added fraction, so Acc(-24) is
// 0xFFE8C000, or -23.25. Build15 leaves +0x14 alone and stores the plain word 24 at +0x26.
TEST_F(RowScrollTest, EachMemberWritesItsLinesAndKeepsItsValues) {
  const RowScrollMember members[] = {
      {"823925D8", addr::FloorLines_Build02,
       Expand({{24, 1, 1}, {16, 25, 1}, {16, 40, 0}, {5, 24, 0}, {15, 25, 1}, {92, 40, 0}, {64, 39, -1}}), Acc(24),
       Acc(40)},
      {"82393DE8", addr::FloorLines_Build06, Expand({{40, 1, 1}, {192, 40, 0}}), Acc(-24), Acc(40)},
      {"823941C8", addr::FloorLines_Build07, Expand({{34, 1, 1}, {192, 34, 0}}), Acc(-24), Acc(66)},
      {"82394618", addr::FloorLines_Build08, Expand({{24, 1, 1}, {16, 25, 1}, {192, 40, 0}}), Acc(0), Acc(24)},
      {"82395200", addr::FloorLines_Build10, Expand({{24, 1, 1}, {208, 24, 0}}), Acc(24), Acc(-24)},
      {"823955E0", addr::FloorLines_Build11, Expand({{13, 1, 1}, {11, 13, 0}, {192, 57, 0}}), Acc(93), Acc(35)},
      {"82395BC0", addr::FloorLines_Build12, Expand({{4, 1, 1}, {12, 5, 1}, {56, 16, 0}, {152, 48, 0}}), Acc(4),
       Acc(32)},
      {"823963A8", addr::FloorLines_Build13, Expand({{20, 1, 1}, {212, 20, 0}}), Acc(59), Acc(36)},
      {"82396858", addr::FloorLines_Build14, Expand({{20, 1, 1}, {212, 20, 0}}), Acc(69), Acc(72)},
      {"82396D18", addr::FloorLines_Build15, Expand({{24, 1, 1}, {208, 24, 0}}), kKept14, Acc(57)},
  };
  for (const RowScrollMember& m : members) {
    SCOPED_TRACE(m.name);
    // Runs the whole chain again for each member, which restores the line table and the markers at
    // +0x14, +0x18 and +0x26 before the snapshot is taken.
    SetUp();
    const uint32_t upward = uint32_t(m.upward.size());
    const auto before = Snapshot();
    Run(m.routine);
    EXPECT_EQ(Forward(24), kForward);
    EXPECT_EQ(Backward(upward), m.upward);
    EXPECT_EQ(U16(kHorizonWord + 2 * 24), kUntouched);
    EXPECT_EQ(U16(kHorizonWord - 2 * (upward + 1)), kUntouched);
    EXPECT_EQ(U32(kFloor + 0x14), m.kept14);
    EXPECT_EQ(U32(kFloor + 0x18), m.kept18);
    const bool high26 = m.routine == addr::FloorLines_Build15;
    EXPECT_EQ(U16(kFloor + 0x26), high26 ? 24 : 0x3333);
    const auto changes = before.ChangesOutside({{kHorizonWord - 2 * upward, 2 * (upward + 24)},
                                                {kFloor + 0x14, 8},
                                                {kFloor + 0x26, 2},
                                                Registers(),
                                                Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// With a zero step each line stays at 0.75, whose whole part is 0. The upward counts are the sums
// of each member's runs, such as 34 + 192 = 226 for Build07.
TEST_F(RowScrollTest, AViewAtTheReferenceWritesZeroEverywhere) {
  const uint32_t members[] = {addr::FloorLines_Build02, addr::FloorLines_Build06, addr::FloorLines_Build07,
                              addr::FloorLines_Build08, addr::FloorLines_Build10, addr::FloorLines_Build11,
                              addr::FloorLines_Build12, addr::FloorLines_Build13, addr::FloorLines_Build14,
                              addr::FloorLines_Build15};
  for (uint32_t routine : members) {
    SCOPED_TRACE(routine);
    SetUp();
    Camera(1000, 1000, 0x0100);
    Run(routine);
    EXPECT_EQ(Forward(24), std::vector<uint16_t>(24, 0));
    const uint32_t upward = routine == addr::FloorLines_Build07   ? 226
                            : routine == addr::FloorLines_Build11 ? 216
                            : routine == addr::FloorLines_Build12 ? 224
                                                                  : 232;
    EXPECT_EQ(Backward(upward), std::vector<uint16_t>(upward, 0));
    EXPECT_EQ(arc().DL(0), 0u);
  }
}

// Line k forward is 0.75 - k/4 rounded down: k = 3 gives 0, k = 4 gives -0.25 and so 0xFFFF, k = 8
// gives 0xFFFE. Upwards the first step reaches exactly 1.0, so 1 appears at once and lasts four
// lines.
TEST_F(RowScrollTest, TheStartBiasesTheWholePart) {
  Camera(1000, 1256, 0x0040);  // a quarter pixel a line
  Run(addr::FloorLines_Build06);
  EXPECT_EQ(arc().DL(0), 0x00004000u);
  EXPECT_EQ(Forward(9), (std::vector<uint16_t>{0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE}));
  EXPECT_EQ(Backward(9), (std::vector<uint16_t>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

// The step is -1.0. Forward the values rise from 0.75 as 0, 1, 2; upwards the first is -0.25,
// which rounds down to -1 rather than to 0.
TEST_F(RowScrollTest, ANegativeDistanceTurnsTheSlope) {
  Camera(1256, 1000, 0x0100);
  Run(addr::FloorLines_Build10);
  EXPECT_EQ(Forward(3), Expand({{3, 0, 1}}));
  EXPECT_EQ(Backward(3), Expand({{3, -1, -1}}));
}

// The wave data is found through a pointer. It opens with 64 word offsets, one per phase, filling
// 0x80 bytes, and the samples follow. Phase p is given the offset 0x80 + 2 * p, so its copy starts
// at sample p, whose value is 0x1000 + p.
class WaveTest : public RowScrollTest {
 protected:
  static constexpr uint32_t kWave = 0x400B0000u;
  void SetUp() override {
    // Must come before the install below, because the base set-up puts the stub in.
    RowScrollTest::SetUp();
    Install(addr::RowScroll_CopyWave, guest::RowScroll_CopyWave);  // the real wave, not the stub
    PutU32(0x83B57E80u, kWave);
    for (uint32_t phase = 0; phase < 64; ++phase) PutU16(kWave + 2 * phase, uint16_t(0x80 + 2 * phase));
    for (uint32_t k = 0; k < 200; ++k) PutU16(kWave + 0x80 + 2 * k, uint16_t(0x1000 + k));
    arc().SetA(2, kHorizonWord);
  }
};

// Phases 64 and 67 start at the same samples as 0 and 3, so the lookup wraps at 64. The stored
// phase does not wrap there: it is only incremented, from 64 to 65.
TEST_F(WaveTest, TheWaveOfThePhaseContinuesUpwards) {
  const struct {
    uint16_t phase;
    uint16_t first;
  } cases[] = {{0, 0x1000}, {3, 0x1003}, {64, 0x1000}, {67, 0x1003}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    SetUp();
    PutU16(kFloor + 0x2C, c.phase);
    const auto before = Snapshot();
    Run(addr::RowScroll_CopyWave);
    EXPECT_EQ(Backward(97), Expand({{97, c.first, 1}}));
    EXPECT_EQ(U16(kHorizonWord - 2 * 98), kUntouched);
    // A2 ends on the last of the 97 words, the same convention by which the wave receives it.
    EXPECT_EQ(arc().A(2), kHorizonWord - 2 * 97);
    EXPECT_EQ(U16(kFloor + 0x2C), c.phase + 1);
    const auto changes =
        before.ChangesOutside({{kHorizonWord - 2 * 97, 2 * 97}, {kFloor + 0x2C, 2}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
