// The common services on a synthetic work RAM: the super move start, the timer, the waits on the frame pump,
// the random byte and the decimal subtraction.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/sound_ring.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
namespace wr = guest::arcade::work_ram;
namespace addr = guest::addr;

// Checks small services through what they leave in work RAM, in the arcade registers and in the
// arguments of the calls they make. The fixture's stubs are steered by two members: rule_ is the
// answer of the rule test, and pump_passes_ is the number of frame pump passes until the running
// task counts as finished. Since the pump stub is what clears the running flag, the wait loops can
// end here.
constexpr uint32_t kRam = pugil::testing::kArcadeWorkRam;
constexpr uint32_t kTimerReload = 0x83A354B0u;

// The members are read when a stub is called, so a case can change them after SetUp.
class CommonTest : public pugil::testing::ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    for (uint32_t a : {addr::EventFlag_Raise, addr::ScreenEffect_Start, addr::TaskQueue_Push, addr::Stub_ReturnZero,
                       addr::SoundCmd_PlayObjectSound})
      Stub(a);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_; });
    // Wider than a byte on purpose: the caller has to cut 0x1C3 down to 0xC3.
    Stub(addr::ArcadeRandom_NextByte, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1C3; });
    // Clears the running flag on the pass that brings the count to 0 or below. Without this a wait
    // on the flag would loop for good.
    Stub(addr::Arcade_RunFramePump, [this](vela::PPCContext&, uint8_t*) {
      if (--pump_passes_ <= 0) PutU8(kRam + wr::global::kTaskRunning, 0);
    });
  }
  uint64_t rule_ = 1;
  int pump_passes_ = 1;
};

// The flash record, the meter reset, the event and the sound happen in all four cases. The screen
// effect needs the rule to be set and the test byte to be 0, and its number is 7 plus the side.
TEST_F(CommonTest, SuperMoveStartsTheSidesFlashRecordSoundAndEffect) {
  const struct {
    uint8_t side;
    uint64_t rule;
    uint8_t no_effect;
    uint32_t flash;
    int effect;  // -1: none
  } cases[] = {
      {0, 1, 0, wr::kFlashRecords[0], 7}, {1, 1, 0, wr::kFlashRecords[1], 8},
      {1, 0, 0, wr::kFlashRecords[1], -1}, {0, 1, 1, wr::kFlashRecords[0], -1},
  };
  for (const auto& c : cases) {
    ClearCalls();
    rule_ = c.rule;
    const uint32_t player = kRam + (c.side ? 0xB00 : 0x700);
    arc().SetA(6, player);
    PutU8(player + wr::player::kSideIndex, c.side);
    PutU8(player + wr::player::kSuperMeter, 48);
    PutU8(kRam + wr::global::kSuperMoveTest, c.no_effect);
    const auto before = Snapshot();
    CallGuest(addr::Player_StartSuperMove);
    EXPECT_EQ(arc().A(4), c.flash);
    EXPECT_EQ(U8(c.flash), 1);
    // The record keeps just the low 16 bits of the player's address, its offset within work RAM.
    EXPECT_EQ(U16(c.flash + 0x28), uint16_t(player));
    EXPECT_EQ(U8(player + 0x2AD), 1);
    EXPECT_EQ(U8(player + wr::player::kSuperMeter), 0);
    const auto raise = CallsTo(addr::EventFlag_Raise);
    ASSERT_EQ(raise.size(), 1u);
    EXPECT_EQ(raise[0].r3(), c.side);
    EXPECT_EQ(raise[0].r4(), 5u);
    const auto sound = CallsTo(addr::SoundCmd_PlayObjectSound);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].d[1], 0x00C900CAu);
    EXPECT_EQ(CallsTo(addr::RuleFlags_TestBit).at(0).r3(), 47u);
    const auto effect = CallsTo(addr::ScreenEffect_Start);
    ASSERT_EQ(effect.size(), c.effect < 0 ? 0u : 1u);
    if (c.effect >= 0) EXPECT_EQ(effect[0].r3(), uint32_t(c.effect));
    // Apart from the registers and the stack, five bytes may change: the flash byte, its player
    // word, +0x2AD and the meter.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{c.flash, 1},
                                                     {c.flash + 0x28, 2},
                                                     {player + 0x2AD, 1},
                                                     {player + wr::player::kSuperMeter, 1},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - 0x1000, 0x1000}})),
              "");
  }
}

// FR tells the two outcomes apart: 0 when the timer was started, 1 when it was already running.
TEST_F(CommonTest, TimerStartsOnceFromTheReloadWord) {
  PutU16(kTimerReload, 99);
  CallGuest(addr::Arcade_RequestTimer31A);
  EXPECT_EQ(U8(kRam + wr::global::kTimerRequested), 1);
  EXPECT_EQ(U16(kRam + wr::global::kTimer), 99);
  EXPECT_EQ(U8(kRam + wr::global::kTimerStarted), 1);
  EXPECT_EQ(arc().FR(), 0);
  // Differs from the reload value, so a second load of 99 would show.
  PutU16(kRam + wr::global::kTimer, 40);
  CallGuest(addr::Arcade_StartTimer31A);
  EXPECT_EQ(U16(kRam + wr::global::kTimer), 40);  // already running
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().FA(), 0);
}

TEST_F(CommonTest, WaitRunsThePumpUntilTheTaskHasFinished) {
  // The first case is not running at all and still expects one pump pass, so the wait pumps before
  // it tests the flag.
  const struct {
    uint8_t running;
    int passes_to_clear;
    size_t pumps;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {1, 3, 3}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kRam + wr::global::kTaskRunning, c.running);
    PutU8(kRam + wr::global::kWaitFlag404, 1);
    pump_passes_ = c.passes_to_clear;
    CallGuest(addr::Arcade_WaitWhileFlag667);
    const auto pumps = CallsTo(addr::Arcade_RunFramePump);
    ASSERT_EQ(pumps.size(), c.pumps);
    EXPECT_EQ(pumps[0].d[0] & 0xFFFF, 1u);
    EXPECT_EQ(U8(kRam + wr::global::kWaitFlag404), 0);
  }
  // Task 12 is queued with the parameter, marked running, and waited for.
  ClearCalls();
  pump_passes_ = 2;
  // The parameter 0x33 moves from D0.w to D1.w and the task number 12 takes its place. The high
  // halves 0xAAAA and 0xBBBB must survive, as only words are written.
  arc().SetDL(0, 0xAAAA0033u);
  arc().SetDL(1, 0xBBBB0000u);
  CallGuest(addr::Task_Run12AndWait);
  const auto push = CallsTo(addr::TaskQueue_Push);
  ASSERT_EQ(push.size(), 1u);
  EXPECT_EQ(push[0].d[0], 0xAAAA000Cu);
  EXPECT_EQ(push[0].d[1], 0xBBBB0033u);
  EXPECT_EQ(CallsTo(addr::Arcade_RunFramePump).size(), 2u);
  EXPECT_EQ(U8(kRam + wr::global::kTaskRunning), 0);
}

TEST_F(CommonTest, RandomByteGoesToD0bAndR3) {
  arc().SetDL(0, 0x12345678u);
  CallGuest(addr::Arcade_RandomByte);
  // Only the low byte of D0 is replaced, while r3 gets the byte with nothing above it.
  EXPECT_EQ(arc().DL(0), 0x123456C3u);
  EXPECT_EQ(ctx().r3.u64, 0xC3u);
  const auto draw = CallsTo(addr::ArcadeRandom_NextByte);
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(draw[0].r3(), 0x82007658u);
  EXPECT_EQ(draw[0].r4(), 1074u);
}

// Each byte is two decimal digits, and the borrow goes in and out through FX. With a borrow, 42 -
// 17 - 1 gives 24. 05 - 05 - 1 falls below zero, so it wraps to 99 and sets the borrow.
TEST_F(CommonTest, DecimalSubtractionWithBorrow) {
  // Neighbouring addresses, so a write wider than one byte could not go unnoticed as easily.
  constexpr uint32_t kSource = 0x40100000u, kDestination = 0x40100001u;
  const struct {
    uint8_t destination, source;
    uint32_t borrow_in;
    uint8_t result;
    uint32_t borrow_out;
    // The sign of the result: -1 with a borrow, 0 for a result of zero, 1 otherwise. FA is -1 on a
    // borrow and 0 without one.
    int32_t fr;
  } cases[] = {
      {0x00, 0x01, 0, 0x99, 1, -1}, {0x10, 0x01, 0, 0x09, 0, 1},  {0x05, 0x05, 0, 0x00, 0, 0},
      {0x05, 0x05, 1, 0x99, 1, -1}, {0x99, 0x99, 0, 0x00, 0, 0},  {0x42, 0x17, 1, 0x24, 0, 1},
      {0x0A, 0x00, 0, 0x10, 0, 1},  // a digit above 9 counts at its value
  };
  for (const auto& c : cases) {
    PutU8(kSource, c.source);
    PutU8(kDestination, c.destination);
    arc().SetFX(c.borrow_in);
    ctx().r3.u64 = kSource;
    ctx().r4.u64 = kDestination;
    CallGuest(addr::Arcade_SubtractDecimalBytes);
    EXPECT_EQ(U8(kDestination), c.result) << std::hex << int(c.destination) << "-" << int(c.source);
    EXPECT_EQ(U8(kSource), c.source);
    EXPECT_EQ(arc().FX(), c.borrow_out);
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(arc().FA(), c.borrow_out ? -1 : 0);
  }
  // The same byte as source and destination: D0.b - D0.b.
  PutU8(kSource, 0x37);
  arc().SetFX(0);
  ctx().r3.u64 = kSource;
  // With both pointers equal the source must be read before the result is stored, and 37 - 37
  // leaves 0.
  ctx().r4.u64 = kSource;
  CallGuest(addr::Arcade_SubtractDecimalBytes);
  EXPECT_EQ(U8(kSource), 0x00);
}

TEST_F(CommonTest, StubCallReachesTheEmptyPlatformCall) {
  CallGuest(addr::Native_StubCall);
  EXPECT_EQ(CallsTo(addr::Stub_ReturnZero).size(), 1u);
}

}  // namespace
