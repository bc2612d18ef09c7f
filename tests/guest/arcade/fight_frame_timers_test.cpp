// The players' timers: the common countdowns, the version flag's own two, and the word pair under the
// fight's global flags.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_timers_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::fight_frame::FightFrameTest;
using pugil::testing::fight_frame::kPlayer1;
namespace addr = guest::addr;

constexpr uint32_t kFreeze = kArcadeWorkRam + 0x496, kFlag3C9 = kArcadeWorkRam + 0x3C9;
constexpr uint32_t kFlag55A = kArcadeWorkRam + 0x55A, kFlag5A4 = kArcadeWorkRam + 0x5A4;

// A countdown is named by its offset from the player's base; `word` marks a 16-bit counter and so
// selects the accessor that fills and checks it.
struct Countdown {
  uint32_t offset;
  bool word;
};
constexpr Countdown kCommon[] = {{0x280, false}, {0x14B, false}, {0x143, false}, {0x5C, true},
                                 {0x1F2, true},  {0x1EF, false}, {0x12F, false}};

class FightTimersTest : public FightFrameTest {
 protected:
  // The routine finds its player through A6, so this must point at player 1 before a test calls
  // Tick.
  void SetUp() override {
    FightFrameTest::SetUp();
    arc().SetA(6, kPlayer1);
  }
  void Tick() { CallGuest(addr::PlayerTimers_Tick); }
  void Fill(uint8_t byte_value, uint16_t word_value) {
    for (const auto& c : kCommon) {
      if (c.word) PutU16(kPlayer1 + c.offset, word_value);
      else PutU8(kPlayer1 + c.offset, byte_value);
    }
  }
};

// Zero is the only value that stops a counter. They count as unsigned: 0xFF goes to 0xFE and
// 0x8000 to 0x7FFF, where a signed test for a positive value would leave both alone.
TEST_F(FightTimersTest, CommonCountdownsStepTowardsZero) {
  const struct {
    const char* name;
    uint8_t byte_before;
    uint16_t word_before;
    uint8_t byte_after;
    uint16_t word_after;
  } cases[] = {
      {"count down by one", 5, 0x0105, 4, 0x0104},
      {"zero stays zero", 0, 0, 0, 0},
      {"the top bit still counts", 0xFF, 0x8000, 0xFE, 0x7FFF},
      {"one reaches zero", 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.byte_before, c.word_before);
    // +0x5E starts nonzero so that clearing it shows. It must become 0 when the word counters end
    // at zero, whether they step there from 1 or were 0 already, and keep 0x1234 otherwise.
    PutU16(kPlayer1 + 0x5E, 0x1234);
    PutU16(kPlayer1 + 0x2C, 3);
    PutU16(kPlayer1 + 0x2E, 8);
    PutU8(kFlag5A4, 9);
    // Taken after the inputs are written, so the differences examined below come from the tick
    // alone.
    const auto snap = Snapshot();
    Tick();
    for (const auto& cd : kCommon) {
      if (cd.word) EXPECT_EQ(U16(kPlayer1 + cd.offset), c.word_after) << std::hex << cd.offset;
      else EXPECT_EQ(U8(kPlayer1 + cd.offset), c.byte_after) << std::hex << cd.offset;
    }
    EXPECT_EQ(U16(kPlayer1 + 0x5E), c.word_after == 0 ? 0 : 0x1234);
    // No global flag: the word pair and +0x5A4 stay.
    EXPECT_EQ(U16(kPlayer1 + 0x2C), 3);
    EXPECT_EQ(U8(kFlag5A4), 9);
    std::vector<uint32_t> outside;
    for (const auto& change : snap.Changes()) {
      bool inside = change.address >= guest::kArcRegisterBlock &&
                    change.address < guest::kArcRegisterBlock + guest::kArcRegisterBlockSize;
      for (const auto& cd : kCommon) {
        inside = inside || (change.address >= kPlayer1 + cd.offset && change.address < kPlayer1 + cd.offset + 2);
      }
      inside = inside || change.address == kPlayer1 + 0x5E || change.address == kPlayer1 + 0x5F;
      if (!inside) outside.push_back(change.address);
    }
    // The streamed operands are evaluated only when the expectation fails, so front() is not
    // reached with an empty vector.
    EXPECT_TRUE(outside.empty()) << std::hex << outside.front();
  }
}

TEST_F(FightTimersTest, FlagsAndTheVersionCountdowns) {
  // When the pair runs, +0x2C goes from 3 to 9, one more than the 8 in +0x2E. With version 0 any
  // of the three flags runs it, but freeze keeps +0x5A4 from being cleared. With version 1, +0x1A1
  // counts in each case, +0x151 only under freeze without +0x55A, and +0x5A4 stays 9.
  const struct {
    const char* name;
    uint8_t version, freeze, flag3c9, flag55a;
    uint8_t count1a1, count151;  // after, from 5 each
    uint16_t pair_after;         // +0x2C from 3 with +0x2E = 8
    uint8_t flag5a4_after;       // from 9
  } cases[] = {
      {"plain, no flag", 0, 0, 0, 0, 5, 5, 3, 9},
      {"plain, freeze: the pair", 0, 1, 0, 0, 5, 5, 9, 9},
      {"plain, +0x3C9: the pair and +0x5A4 cleared", 0, 0, 1, 0, 5, 5, 9, 0},
      {"plain, +0x55A: the pair and +0x5A4 cleared", 0, 0, 0, 1, 5, 5, 9, 0},
      {"plain, freeze and +0x55A: the pair only", 0, 1, 0, 1, 5, 5, 9, 9},
      {"version, no flag", 1, 0, 0, 0, 4, 5, 3, 9},
      {"version, +0x3C9 is not read", 1, 0, 1, 0, 4, 5, 3, 9},
      {"version, freeze: +0x151 and the pair", 1, 1, 0, 0, 4, 4, 9, 9},
      {"version, +0x55A: the pair", 1, 0, 0, 1, 4, 5, 9, 9},
      {"version, freeze and +0x55A: the pair, +0x151 kept", 1, 1, 0, 1, 4, 5, 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer1 + 0x382, c.version);
    PutU8(kFreeze, c.freeze);
    PutU8(kFlag3C9, c.flag3c9);
    PutU8(kFlag55A, c.flag55a);
    PutU8(kPlayer1 + 0x1A1, 5);
    PutU8(kPlayer1 + 0x151, 5);
    PutU16(kPlayer1 + 0x2C, 3);
    PutU16(kPlayer1 + 0x2E, 8);
    PutU8(kFlag5A4, 9);
    Fill(2, 2);
    Tick();
    EXPECT_EQ(U8(kPlayer1 + 0x1A1), c.count1a1);
    EXPECT_EQ(U8(kPlayer1 + 0x151), c.count151);
    EXPECT_EQ(U16(kPlayer1 + 0x2C), c.pair_after);
    EXPECT_EQ(U16(kPlayer1 + 0x2E), 8);
    EXPECT_EQ(U8(kFlag5A4), c.flag5a4_after);
    EXPECT_EQ(U8(kPlayer1 + 0x280), 1);  // the common countdowns run in every case
  }
}

// The flag is set as in the case that clears +0x5A4, but the two words already match: +0x2C does
// not move on to 9, and the clearing is skipped with it.
TEST_F(FightTimersTest, AnEqualPairChangesNothing) {
  PutU8(kFlag3C9, 1);
  PutU16(kPlayer1 + 0x2C, 8);
  PutU16(kPlayer1 + 0x2E, 8);
  PutU8(kFlag5A4, 9);
  Tick();
  EXPECT_EQ(U16(kPlayer1 + 0x2C), 8);
  EXPECT_EQ(U8(kFlag5A4), 9);
}

}  // namespace fight_frame_timers_test
