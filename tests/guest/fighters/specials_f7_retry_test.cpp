// File F7's missed punch throw: the retry by a new press or release of the throw's own punch, the count
// that closes it, the grab tried again, and the flight of the caught throw.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_retry_test {

namespace addr = guest::addr;

class F7Retry : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubButtonTests(pressed_bits_, released_bits_);
    StubAll({addr::CurObj_PlaceRelativeToOpponent, addr::Match_BumpEventCounter});
    PutTable(0x83A2FA64u, {addr::F7_PunchThrowRetry0, addr::F7_PunchThrowRetry1, addr::F7_PunchThrowRetry2});
    miss_state_ = Handler(0);
    PutTable(0x83A2FAB8u, {miss_state_, miss_state_, miss_state_});
    SetP8(0xA8, 0);
    SetP8(0xA0, 1);
    SetP8(0x181, 0);
    SetP16(0x2C, 5);
    SetP16(0x2E, 5);
    SetP8(0x49, 0);
    SetP8(0xAA, 3);
    SetP8(0xA7, 1);
  }
  void Run(uint32_t routine) {
    ClearCalls();
    Call(routine);
  }
  int32_t pressed_bits_ = 0, released_bits_ = 0;
  uint32_t miss_state_ = 0;
};

TEST_F(F7Retry, TheOwnPunchWithinTheCountRestartsTheThrowCaught) {
  struct Case {
    uint8_t strength;
    int32_t pressed, released;
    uint8_t count;
  };
  for (const Case& c : {Case{0, 0x10, 0, 13}, Case{1, 0, 0x20, 10}, Case{2, 0x40, 0, 8}}) {
    SetP8(0xA9, c.strength);
    SetP8(0xA6, c.count);
    SetP8(0xA0, 1);
    SetP8(0x03, 12);
    SetP8(0x04, 6);
    SetP8(0x96, 0);
    pressed_bits_ = c.pressed;
    released_bits_ = c.released;
    reach_ = 1;
    PutU16(kRam + 0x594, 0);
    Run(addr::F7_PunchThrowMissDispatch);
    EXPECT_EQ(P8(0xA0), 0) << int(c.strength);
    EXPECT_EQ(P8(0x84), c.strength);
    EXPECT_EQ(P8(0x87), 1);
    EXPECT_EQ(P8(0x96), 2);
    EXPECT_EQ(P8(0x04), 0);
    EXPECT_EQ(P8(0x18B), 1);
    EXPECT_EQ(P8(0x2BF), 1);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
    EXPECT_TRUE(CallsTo(miss_state_).empty());
    EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0] & 0xFF, 3u);
  }
}

TEST_F(F7Retry, WithoutTheRetryTheMissRunsAndTheCountCloses) {
  struct Case {
    uint8_t strength;
    int32_t pressed;
    uint8_t count;
    uint8_t count_after, closed;
  };
  for (const Case& c : {Case{0, 0, 5, 6, 0}, Case{0, 0x20, 12, 13, 0}, Case{0, 0, 13, 14, 1},
                        Case{1, 0x20, 11, 11, 1}, Case{2, 0x40, 9, 9, 1}, Case{2, 0x10, 3, 4, 0}}) {
    SetP8(0xA9, c.strength);
    SetP8(0xA6, c.count);
    SetP8(0xA8, 0);
    SetP8(0x04, 2);
    pressed_bits_ = c.pressed;
    released_bits_ = 0;
    reach_ = 1;
    Run(addr::F7_PunchThrowMissDispatch);
    EXPECT_EQ(P8(0xA6), c.count_after) << int(c.strength) << " " << int(c.count);
    EXPECT_EQ(P8(0xA8), c.closed) << int(c.strength) << " " << int(c.count);
    EXPECT_EQ(P8(0xA0), 1);
    EXPECT_EQ(CallsTo(miss_state_).size(), 1u);
  }
  // Closed: no button test at all.
  SetP8(0xA8, 1);
  Run(addr::F7_PunchThrowMissDispatch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{miss_state_}));
}

TEST_F(F7Retry, TheGrabNeedsEveryConditionInOrder) {
  SetP8(0xA9, 0);
  pressed_bits_ = 0x10;
  struct Case {
    uint32_t at;
    bool player;
  };
  for (const Case& c : {Case{0x181, true}, Case{0x2C, true}, Case{0x49, true}, Case{0x584, false},
                        Case{0x590, false}}) {
    SetP8(0xA6, 0);
    SetP8(0xA0, 1);
    if (c.player) SetP8(c.at, 1);
    else PutU8(kRam + c.at, 1);
    reach_ = 1;
    Run(addr::F7_PunchThrowMissDispatch);
    EXPECT_EQ(P8(0xA0), 1) << std::hex << c.at;
    EXPECT_EQ(P8(0xA6), 1) << std::hex << c.at;
    EXPECT_TRUE(CallsTo(addr::GorrathFixMoveHelperHook).empty()) << std::hex << c.at;
    if (c.player) SetP8(c.at, 0);
    else PutU8(kRam + c.at, 0);
  }
  SetP16(0x2C, 5);
  reach_ = 0;
  Run(addr::F7_PunchThrowMissDispatch);
  EXPECT_EQ(P8(0xA0), 1);
  EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), 1u);
}

TEST_F(F7Retry, TheLeapRisesPassesTheApexAndFalls) {
  // The rise hands over at once to the apex, and the apex to the fall, on their velocities.
  SetP8(0x04, 2);
  PutMotion(0, 0, 0x04C1, 0);
  Run(addr::F7_ThrowLeapRise);
  EXPECT_EQ(P8(0x04), 2);
  PutMotion(0, 0, 0x04C0, 0);
  Run(addr::F7_ThrowLeapRise);
  EXPECT_EQ(P8(0x04), 4);
  PutMotion(0, 0, -0x0080, 0);
  SetP8(0x04, 2);
  landed_ = 0;
  Run(addr::F7_ThrowLeapRise);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P16(0x18), 1);
  // The fall holds the opponent on marked frames and ends on landing.
  SetP8(0x04, 6);
  SetP8(0x181, 1);
  SetP8(0x15, 1);
  Run(addr::F7_ThrowLeapFall);
  EXPECT_EQ(P8(0x15), 0);
  EXPECT_EQ(Count(addr::CurObj_PlaceRelativeToOpponent), 1u);
  EXPECT_EQ(P8(0x04), 6);
  landed_ = 1;
  Run(addr::F7_ThrowLeapFall);
  EXPECT_EQ(P8(0x04), 8);
  EXPECT_EQ(P8(0x181), 0);
}

TEST_F(F7Retry, TheLandingEndsOnMarkerTwoOnTheGround) {
  PutU16(kRam + 0x48E, 0x0030);
  for (uint8_t marker : {0, 1, 2}) {
    SetP8(0x04, 8);
    SetP8(0x15, marker);
    SetP16(0x0C, 0x0044);
    Run(addr::F7_ThrowLeapLanding);
    EXPECT_EQ(Count(addr::CurObj_PlaceRelativeToOpponent), marker != 0 ? 1u : 0u);
    EXPECT_EQ(P8(0x04), marker == 2 ? 10 : 8);
    EXPECT_EQ(P16(0x0C), marker == 2 ? 0x0030 : 0x0044);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), marker == 2 ? 1u : 0u);
    if (marker == 2) EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01590083u);
  }
}

}  // namespace pugil::testing::specials_f7_retry_test
