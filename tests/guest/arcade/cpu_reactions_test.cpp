// The CPU player's reaction slots and its reach test against the opponent on synthetic players and tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "guest/arcade/cpu/routines.h"
#include "tests/guest/arcade/cpu_script_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;

// Runs the reaction-slot routines on byte arrays in the player and compares the arrays and the
// registers afterwards. The random byte comes from random_, and loading the reach box does
// nothing, so the box is whatever a test writes into the player. The reach tests derive from this
// class and add a full layout of both players.
class CpuReactionsTest : public pugil::testing::CpuScriptTest {
 protected:
  void SetUp() override {
    CpuScriptTest::SetUp();
    Stub(addr::ReachBox_Load);
    // The random byte is returned in r3. It is read from random_ at the call, so a test can choose
    // it case by case.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = random_; });
  }
  uint8_t random_ = 0;
};

// There are 16 slots, each with a flag at +0x170, a saved flag at +0x260 and a timer at +0x241.
// Restoring copies the saved flags over the current ones and zeroes the timer of a slot whose
// saved flag is 0, here slot 5; the other timers stay at 9.
TEST_F(CpuReactionsTest, RestoreClearsTheTimersOfSlotsThatAreOffAndTheTimersCountDownToZero) {
  std::vector<uint8_t> saved(16, 1), timers(16, 9);
  saved[5] = 0;
  PutBytes(kPlayer + 0x260, saved);
  PutBytes(kPlayer + 0x241, timers);
  PutBytes(kPlayer + 0x170, std::vector<uint8_t>(16, 7));
  CallGuest(addr::Cpu_RestoreReactionFlags);
  EXPECT_EQ(Bytes(kPlayer + 0x170, 16), saved);
  timers[5] = 0;
  EXPECT_EQ(Bytes(kPlayer + 0x241, 16), timers);
  // The countdown stops at 0 instead of wrapping to 255, and 255 is an ordinary unsigned count
  // that goes to 254.
  PutBytes(kPlayer + 0x241, {2, 1, 0, 255});
  CallGuest(addr::Cpu_TickReactionTimers);
  EXPECT_EQ(Bytes(kPlayer + 0x241, 4), (std::vector<uint8_t>{1, 0, 0, 254}));
  CallGuest(addr::Cpu_TickReactionTimers);
  EXPECT_EQ(Bytes(kPlayer + 0x241, 4), (std::vector<uint8_t>{0, 0, 0, 253}));
  // A1 is left at the first timer, not past the last one.
  EXPECT_EQ(arc().A(1), kPlayer + 0x241);
}

// The latch at +0x16F lets one switch through and then answers 0 until it is cleared. Answer 1
// means enter level 6 and 2 means restart level 6 with another slot; both set the latch. Answer 0
// leaves the latch as it was in these rows.
TEST_F(CpuReactionsTest, LatchDecidesOneLevel6SwitchPerFrame) {
  const struct {
    const char* name;
    // The polled slot is compared with the running one only at level 6. At level 2 the equal pair
    // 3 and 3 still gives 1, while at level 6 the same pair gives 0.
    uint8_t ended, latched, level, polled, running;
    uint32_t answer;
    uint8_t latch_after;
  } cases[] = {
      {"a level-6 script has ended", 1, 0, 0, 0, 0, 0, 0},
      {"already decided", 0, 1, 0, 0, 0, 0, 1},
      {"enter level 6", 0, 0, 2, 3, 3, 1, 1},
      {"the polled slot already runs", 0, 0, 6, 3, 3, 0, 0},
      {"restart with another slot", 0, 0, 6, 4, 3, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x19B, c.ended);
    PutU8(kPlayer + 0x16F, c.latched);
    PutU8(kPlayer + 0x200, c.level);
    PutU8(kPlayer + 0x16E, c.polled);
    PutU8(kPlayer + 0x27D, c.running);
    CallGuest(addr::Cpu_LatchFlag16F);
    EXPECT_EQ(arc().DL(0), c.answer);
    // FR carries the same value as D0, so a caller can branch without testing D0 again.
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
    EXPECT_EQ(U8(kPlayer + 0x16F), c.latch_after);
  }
  // Twice in one frame at level 0: 1, then 0.
  PutU8(kPlayer + 0x16F, 0);
  // The ended byte must be 0 too, or the first call would answer 0 for that reason.
  PutU8(kPlayer + 0x19B, 0);
  PutU8(kPlayer + 0x200, 0);
  CallGuest(addr::Cpu_LatchFlag16F);
  EXPECT_EQ(arc().DL(0), 1u);
  CallGuest(addr::Cpu_LatchFlag16F);
  EXPECT_EQ(arc().DL(0), 0u);
}

// A roll picks one bit from a table of 32-bit masks. Fighter, D0 and the word at +0x58 choose the
// mask, and the random byte chooses the bit.
TEST_F(CpuReactionsTest, FighterChanceRollAndTables) {
  constexpr uint32_t kBlocks = 0x40200000u;
  PutU32(0x83B3D37Cu, kBlocks);
  PutU8(kPlayer + 0x39D, 2);
  PutU16(kPlayer + 0x58, 3);
  // A fighter's block is 2048 bytes, made of 16 rows of 128 bytes, and a row holds 32 masks of 4
  // bytes. Here that is 4096 + 640 + 12 = 4748 bytes past the pointer.
  const uint32_t row = kBlocks + 2 * 2048 + 5 * 128 + 4 * 3;
  const struct {
    uint32_t mask;
    uint8_t random;
    bool succeeds;
  } cases[] = {{0xFFFFFFFFu, 0x3F, true}, {0, 7, false}, {0x00000080u, 0xE7, true}, {0x00000080u, 6, false}};
  // The low five bits of the random byte number the bit. 0xE7 gives 7, which is set in 0x80, so
  // the roll succeeds; 6 names a clear bit and fails.
  for (const auto& c : cases) {
    PutU32(row, c.mask);
    random_ = c.random;
    arc().SetDL(0, 5);
    CallGuest(addr::Cpu_RollFighterChance);
    EXPECT_EQ(arc().FR() != 0, c.succeeds) << std::hex << c.mask << " " << int(c.random);
    // A0 is left at the start of the row; the 12 bytes for the mask are not added to it.
    EXPECT_EQ(arc().A(0), kBlocks + 2 * 2048 + 5 * 128);
  }
  // The extra fighter's block lies 32 KiB before the pointer, as the 16-bit offset gives it.
  PutU8(kPlayer + 0x3C1, 1);
  // The extra fighter counts as number 16, and 16 * 2048 = 0x8000 is -0x8000 as a signed word. D0
  // is 0 so that A0 shows the block alone. Fighter 2 is still stored at +0x39D and must be
  // ignored.
  arc().SetDL(0, 0);
  CallGuest(addr::Cpu_RollFighterChance);
  EXPECT_EQ(arc().A(0), kBlocks - 0x8000);
  // The reaction box by fighter, and the per-kind flag tables.
  PutU32(0x83B3D2F0u, 0x40210000u);
  // The extra fighter is still set, so entry 16 of the 4-byte boxes is the one copied to +0x251.
  PutU32(0x40210000u + 4 * 16, 0x11223344u);
  CallGuest(addr::Cpu_LoadReactionBox);
  EXPECT_EQ(U32(kPlayer + 0x251), 0x11223344u);
  const struct {
    uint32_t routine, table;
  } tables[] = {{addr::Cpu_TestActionFlagA, 0x83A25810u}, {addr::Cpu_TestActionFlagB, 0x83A25870u}};
  for (const auto& t : tables) {
    // 0x80 must come out as -128: the flag byte is tested as signed.
    PutU8(t.table + 7, 0x80);
    PutU8(kPlayer + 0x27A, 7);
    CallGuest(t.routine);
    EXPECT_EQ(arc().FR(), -128);
    EXPECT_EQ(arc().FA(), 0);
    PutU8(kPlayer + 0x27A, 96);  // past the table: the byte after it is read
    // The tables lie 96 bytes apart, so for the first one this byte is also the first byte of the
    // second. The second pass reads its bytes 7 and 96, so it is not disturbed.
    PutU8(t.table + 96, 1);
    CallGuest(t.routine);
    EXPECT_EQ(arc().FR(), 1);
  }
}

// Starts from a layout in which the opponent is reachable, so a test changes one thing and sees
// whether the answer changes.
class CpuReachTest : public CpuReactionsTest {
 protected:
  void SetUp() override {
    CpuReactionsTest::SetUp();
    Lay();
  }
  // Both players laid out afresh.
  void Lay() {
    // The 0x800 bytes cover both players, as the opponent starts 0x400 after the player. This also
    // wipes the links at +0x39E, the work-RAM offsets by which the two find each other, so they
    // are written again below.
    PutBytes(kPlayer, std::vector<uint8_t>(0x800, 0));
    PutBytes(0x40220000u, std::vector<uint8_t>(16, 0));
    PutU16(kPlayer + 0x39E, 0xB00);
    PutU16(kOpponent + 0x39E, 0x700);
    ClearCalls();
    // Box of the player at (100, 200): centre 30 ahead, half-width 10, half-height 5.
    PutU16(kPlayer + 0x08, 100);
    // Together with the opponent's zone this allows x from 130 - 16 to 130 + 16, because the
    // half-widths 10 and 6 are added. In y the limit is the box's own half-height, 195 to 205.
    PutU16(kPlayer + 0x0C, 200);
    PutU16(kPlayer + 0x64, 30);
    PutU16(kPlayer + 0x66, 0);
    PutU16(kPlayer + 0x68, 10);
    PutU16(kPlayer + 0x6A, 5);
    // The opponent: zone half-width 6 at its own height, on its feet with a frame that counts.
    PutU8(kOpponent + 0x00, 1);
    PutU16(kOpponent + 0x08, 130);
    PutU16(kOpponent + 0x0C, 200);
    PutU16(kOpponent + 0x6C, 6);
    PutU32(kOpponent + 0x1C, 0x40220000u);
    PutU8(0x40220000u + 9, 1);
  }
  // D0 starts as 3, which is neither answer, so the routine has to write its own 0 or 1.
  bool Test() {
    arc().SetDL(0, 3);
    CallGuest(addr::Cpu_ReachTestOpponent);
    EXPECT_EQ(arc().FR(), int32_t(arc().DL(0)));
    return arc().DL(0) == 1;
  }
};

TEST_F(CpuReachTest, PositionsAtTheBoxEdgesAndMirroring) {
  // The edges are inclusive: x 146 is 16 from the centre and reachable, 147 is 17 away and not.
  // With the player's +0x12 set, the centre moves from 130 to 100 - 30 = 70, so the opponent at
  // 130 is out of reach.
  const struct {
    const char* name;
    std::function<void()> setup;
    bool reachable;
  } cases[] = {
      {"centred", nullptr, true},
      {"x at the summed half-widths", [this] { PutU16(kOpponent + 0x08, 146); }, true},
      {"one more", [this] { PutU16(kOpponent + 0x08, 147); }, false},
      {"other side at the edge", [this] { PutU16(kOpponent + 0x08, 114); }, true},
      {"other side one more", [this] { PutU16(kOpponent + 0x08, 113); }, false},
      {"y at the half-height", [this] { PutU16(kOpponent + 0x0C, 205); }, true},
      {"y one more", [this] { PutU16(kOpponent + 0x0C, 206); }, false},
      {"facing mirrors the box", [this] { PutU8(kPlayer + 0x12, 1); }, false},
      {"facing, opponent behind", [this] {
         PutU8(kPlayer + 0x12, 1);
         PutU16(kOpponent + 0x08, 70);
       }, true},
      {"shifted zone, facing set", [this] {
         // At 110 the opponent is 20 from the centre and out of reach. The shift of 20 with its
         // facing set brings the zone to 130, exactly on the centre; with the facing clear it does
         // not get there.
         PutU16(kOpponent + 0x08, 110);
         PutU8(kOpponent + 0x2A7, 1);
         PutU16(kOpponent + 0x2AA, 20);
         PutU8(kOpponent + 0x12, 1);
       }, true},
      {"shifted zone, facing clear", [this] {
         PutU16(kOpponent + 0x08, 110);
         PutU8(kOpponent + 0x2A7, 1);
         PutU16(kOpponent + 0x2AA, 20);
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lay();
    // Applied after Lay(), which would otherwise overwrite it. The centred row has no function,
    // and an empty one tests false.
    if (c.setup) c.setup();
    EXPECT_EQ(Test(), c.reachable);
    EXPECT_EQ(CallsTo(addr::ReachBox_Load).size(), 1u);
  }
}

// Each row changes one field of the reachable layout. State 12 is the counter-example: a state
// other than 0 does not by itself make the opponent unreachable.
TEST_F(CpuReachTest, ConditionsThatMakeTheOpponentUnreachable) {
  const struct {
    const char* name;
    uint32_t at;
    uint16_t value;
    // True for 16-bit fields. Writing a word to a byte field would also change its neighbour.
    bool word;
    bool reachable;
  } cases[] = {
      {"player busy", kPlayer + 0x191, 1, false, false},
      {"player paused", kPlayer + 0x49, 1, false, false},
      {"player reach word negative", kPlayer + 0x2C, 0xFFFF, true, false},
      {"player reach words differ", kPlayer + 0x2E, 4, true, false},
      {"opponent paused", kOpponent + 0x49, 1, false, false},
      {"opponent reach words differ", kOpponent + 0x2C, 4, true, false},
      {"opponent inactive", kOpponent + 0x00, 0, false, false},
      {"opponent in state 20", kOpponent + 0x03, 20, false, false},
      {"opponent in state 14", kOpponent + 0x03, 14, false, false},
      {"opponent airborne", kOpponent + 0x181, 1, false, false},
      {"opponent +0x143", kOpponent + 0x143, 1, false, false},
      {"opponent frame with nothing to reach", 0x40220000u + 9, 0, false, false},
      {"opponent +0x1BF", kOpponent + 0x1BF, 1, false, false},
      {"opponent +0x1A1", kOpponent + 0x1A1, 1, false, false},
      {"opponent in state 12", kOpponent + 0x03, 12, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lay();
    if (c.word) {
      PutU16(c.at, c.value);
    } else {
      PutU8(c.at, uint8_t(c.value));
    }
    // Taken after the set-up, so the comparison covers the call alone. Apart from the registers
    // and the 4 KiB of stack below its top, the reach test must leave memory as it was.
    const auto before = Snapshot();
    EXPECT_EQ(Test(), c.reachable);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - 0x1000, 0x1000}})),
              "");
  }
  // State 14 passes while +0x124 is set.
  Lay();
  PutU8(kOpponent + 0x03, 14);
  PutU8(kOpponent + 0x124, 1);
  EXPECT_TRUE(Test());
}

}  // namespace
