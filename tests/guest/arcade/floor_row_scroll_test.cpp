// The row-scroll members of the floor line builders on a synthetic line table: each member's lines above and
// below its base and the values it keeps, a view at the stage's reference (every line 0), the bias of the 0.75
// start, and the wave that continues the last lines by its phase.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/arcade/floor/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace floor_row_scroll_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// A run of line values: the k-th is first + step * k, with k from 0. {3, -1, -1} means -1, -2, -3,
// which Expand stores as 0xFFFF, 0xFFFE, 0xFFFD.
struct Lines {
  uint16_t count;
  int32_t first;
  int32_t step;
};

std::vector<uint16_t> Expand(std::initializer_list<Lines> runs) {
  std::vector<uint16_t> out;
  for (const Lines& r : runs)
    for (uint16_t k = 0; k < r.count; ++k) out.push_back(uint16_t(r.first + r.step * k));
  return out;
}

// An accumulator value: a whole part and the 0.75 every value of these builders carries.
constexpr uint32_t Acc(int32_t whole) { return (uint32_t(whole) << 16) + 0xC000u; }

class RowScrollTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kCtl = kRam + 0x1080, kTable = 0x400A0000u, kViewX = kCtl + 0x40;
  // The base sits halfway into the 0x400 filled bytes, so 256 words lie on either side: enough for
  // the longest upward run of 232 lines and the sentinel word after it.
  static constexpr uint16_t kBaseOffset = 0x200, kUntouched = 0xEEEE;
  static constexpr uint32_t kBase = kTable + kBaseOffset;
  // Seeds for the two longs a builder may store, so that one left alone can be told from one
  // written.
  static constexpr uint32_t kKept14 = 0x11111111u, kKept18 = 0x22222222u;
  // The loops below call this again for each member. Without the refill, lines left by the
  // previous member could pass for lines of the current one.
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_floor);
    for (uint32_t at = kTable; at < kTable + 0x400; at += 2) PutU16(at, kUntouched);
    arc().SetA(6, kCtl);
    arc().SetA(0, kTable);
    arc().SetA(1, kViewX);
    PutU16(kCtl + 0x12, kBaseOffset);
    PutU32(kCtl + 0x14, kKept14);
    PutU32(kCtl + 0x18, kKept18);
    PutU16(kCtl + 0x26, 0x3333);
    // One whole pixel a line: the reference 256 to the right of the view, slope factor 1.0.
    View(1000, 1256, 0x0100);
  }
  // The step per line is (reference - view) * factor, read as 16.16: 256 * 0x0100 = 0x10000 is one
  // pixel, 256 * 0x0040 = 0x4000 a quarter.
  void View(uint16_t view, uint16_t reference, uint16_t factor) {
    PutU16(kViewX, view);
    PutU16(kCtl + 0x06, reference);
    PutU16(kCtl + 0x10, factor);
  }
  std::vector<uint16_t> Forward(uint32_t n) const {
    std::vector<uint16_t> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(U16(kBase + 2 * k));
    return out;
  }
  // Counts from 1 because the word at kBase itself belongs to Forward. Element 0 is the line just
  // before the base, and later elements lie at falling addresses.
  std::vector<uint16_t> Upward(uint32_t n) const {
    std::vector<uint16_t> out;
    for (uint32_t k = 1; k <= n; ++k) out.push_back(U16(kBase - 2 * k));
    return out;
  }
};

// What one builder must leave behind: its lines in the order Upward reads them, and the longs at
// kCtl + 0x14 and kCtl + 0x18.
struct Member {
  const char* name;
  uint32_t routine;
  std::vector<uint16_t> upward;
  uint32_t kept14, kept18;
};

// The accumulator starts at 0.75 and loses 1.0 a line: 0.75, -0.25, -1.25 round down to 0, -1, -2,
// and so on to -23 on the 24th line.
const std::vector<uint16_t> kForward = Expand({{24, 0, -1}});

TEST_F(RowScrollTest, EachMemberWritesItsLinesAndKeepsItsValues) {
  const Member members[] = {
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
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    SetUp();
    const uint32_t upward = uint32_t(m.upward.size());
    const auto before = Snapshot();
    Run(m.routine);
    EXPECT_EQ(Forward(24), kForward);
    EXPECT_EQ(Upward(upward), m.upward);
    // The word beyond either end must still hold the fill value, which catches a builder that
    // writes one line too many.
    EXPECT_EQ(U16(kBase + 2 * 24), kUntouched);
    EXPECT_EQ(U16(kBase - 2 * (upward + 1)), kUntouched);
    EXPECT_EQ(U32(kCtl + 0x14), m.kept14);
    EXPECT_EQ(U32(kCtl + 0x18), m.kept18);
    // Build15 stores its 24 in the word at + 0x26 and leaves the long at + 0x14 at its seed; the
    // other members do the reverse.
    const bool high26 = m.routine == addr::FloorLines_Build15;
    EXPECT_EQ(U16(kCtl + 0x26), high26 ? 24 : 0x3333);
    // Each pair is a start and a size in bytes. The lines take upward + 24 words from the lowest
    // address, and the 8 bytes at + 0x14 hold both kept longs.
    const auto changes = before.ChangesOutside({{kBase - 2 * upward, 2 * (upward + 24)},
                                                {kCtl + 0x14, 8},
                                                {kCtl + 0x26, 2},
                                                Registers(),
                                                Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(RowScrollTest, AViewAtTheReferenceWritesZeroEverywhere) {
  const uint32_t members[] = {addr::FloorLines_Build02, addr::FloorLines_Build06, addr::FloorLines_Build07,
                              addr::FloorLines_Build08, addr::FloorLines_Build10, addr::FloorLines_Build11,
                              addr::FloorLines_Build12, addr::FloorLines_Build13, addr::FloorLines_Build14,
                              addr::FloorLines_Build15};
  for (uint32_t routine : members) {
    SCOPED_TRACE(routine);
    SetUp();
    // A distance of 0 makes the step 0, so the accumulator stays at 0.75 and its whole part is 0,
    // even where a member jumps between runs.
    View(1000, 1000, 0x0100);
    Run(routine);
    EXPECT_EQ(Forward(24), std::vector<uint16_t>(24, 0));
    // These are the sums of the runs in the member table: 34 + 192 for Build07, 13 + 11 + 192 for
    // Build11, 4 + 12 + 56 + 152 for Build12.
    const uint32_t upward = routine == addr::FloorLines_Build07   ? 226
                            : routine == addr::FloorLines_Build11 ? 216
                            : routine == addr::FloorLines_Build12 ? 224
                                                                  : 232;
    EXPECT_EQ(Upward(upward), std::vector<uint16_t>(upward, 0));
    EXPECT_EQ(arc().DL(0), 0u);
  }
}

TEST_F(RowScrollTest, TheStartBiasesTheWholePart) {
  View(1000, 1256, 0x0040);  // a quarter pixel a line
  Run(addr::FloorLines_Build06);
  EXPECT_EQ(arc().DL(0), 0x00004000u);
  // From 0.75 down by 0.25: 0.75, 0.5, 0.25 and 0.0 give 0, then -0.25 to -1.0 give -1, and -1.25
  // gives -2. A start of 0 would leave only one line at 0.
  EXPECT_EQ(Forward(9), (std::vector<uint16_t>{0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE}));
  // Upwards the first line is already one step on: 0.75 + 0.25 = 1.0, so four lines show 1 before
  // 2.0 is reached.
  EXPECT_EQ(Upward(9), (std::vector<uint16_t>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

TEST_F(RowScrollTest, ANegativeDistanceTurnsTheSlope) {
  View(1256, 1000, 0x0100);
  Run(addr::FloorLines_Build10);
  // The step is now -1.0, so the base side climbs 0.75, 1.75, 2.75 and the upward side starts at
  // -0.25, which rounds down to -1.
  EXPECT_EQ(Forward(3), Expand({{3, 0, 1}}));
  EXPECT_EQ(Upward(3), Expand({{3, -1, -1}}));
}

class WaveTest : public RowScrollTest {
 protected:
  static constexpr uint32_t kWave = 0x400B0000u;
  void SetUp() override {
    RowScrollTest::SetUp();
    PutU32(0x83B57E80u, kWave);
    // The first 64 words are byte offsets from kWave, one per phase. Phase 3 holds 0x86, the
    // address of the sample 0x1003.
    for (uint32_t phase = 0; phase < 64; ++phase) PutU16(kWave + 2 * phase, uint16_t(0x80 + 2 * phase));
    // Samples count up from 0x1000, so a copied value tells its own index. The last phase, 63,
    // needs samples 63 to 159, within the 200 written here.
    for (uint32_t k = 0; k < 200; ++k) PutU16(kWave + 0x80 + 2 * k, uint16_t(0x1000 + k));
    arc().SetA(2, kBase);
  }
};

TEST_F(WaveTest, TheWaveOfThePhaseContinuesUpwards) {
  const struct {
    uint16_t phase;
    uint16_t first;
  } cases[] = {{0, 0x1000}, {3, 0x1003}, {64, 0x1000}, {67, 0x1003}};
  // Phases 64 and 67 must read like 0 and 3: only the low six bits pick the offset.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    SetUp();
    PutU16(kCtl + 0x2C, c.phase);
    const auto before = Snapshot();
    Run(addr::RowScroll_CopyWave);
    EXPECT_EQ(Upward(97), Expand({{97, c.first, 1}}));
    EXPECT_EQ(U16(kBase - 2 * 98), kUntouched);
    // A2 is left on the last line written, ready for a caller to go on upwards from there.
    EXPECT_EQ(arc().A(2), kBase - 2 * 97);
    // The stored phase grows past 63 without being wrapped: 64 becomes 65.
    EXPECT_EQ(U16(kCtl + 0x2C), c.phase + 1);
    const auto changes = before.ChangesOutside({{kBase - 2 * 97, 2 * 97}, {kCtl + 0x2C, 2}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace floor_row_scroll_test
