// The player effects and counters on synthetic player records: the orbit effect's random duration, the
// press count, the pending shift, the timed spark effect and the super meter under each mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Each test fills a synthetic player record by offset, calls one effect or counter routine of the
// guest program and compares the record and the recorded calls afterwards. Random bytes, object
// allocation, the test mode's mask bit and the task queue are stubs, the first three driven by the
// fixture's members. A case therefore fixes its draws and outcomes before the call. Where one test
// loops over several cases, the record keeps what the previous case left, so the fields a case
// depends on are written again.
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kSpark = 0x40002500u;

class EffectsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) {
      // The list starts over at its end through the modulo, and an empty list yields 0, which also
      // avoids dividing by zero. The position runs on between calls, so a case that installs new
      // bytes must set next_ back to 0 to begin with the first of them.
      guest::Arc(b).SetDB(0, randoms_.empty() ? 0 : randoms_[next_++ % randoms_.size()]);
    });
    // Success is reported twice, in the low byte of D0 and in FR, and the object goes to A4. When
    // full_ is set both are 0 and A4 keeps its old value.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, full_ ? 0 : 1);
      a.SetFR(full_ ? 0 : 1);
      if (!full_) a.SetA(4, kSpark);
    });
    StubAll({addr::Player_SpawnOrbitObjects, addr::TaskQueue_Push});
    Stub(addr::Arcade_TestModeMaskBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = mask_bit_; });
  }
  std::vector<uint8_t> randoms_;
  size_t next_ = 0;
  bool full_ = false;
  uint32_t mask_bit_ = 1;
};

TEST_F(EffectsTest, TheOrbitEffectTakesARandomRowAndDuration) {
  for (uint8_t second : {0, 1}) {
    SCOPED_TRACE(int(second));
    PutU8(kPlayer + 0x256, second);
    // Byte +0x256 selects one of two row tables. Each holds 2 at entry 5, so both sides must reach
    // the same row and the same duration.
    PutU8((second ? 0x83A29440u : 0x83A29460u) + 0x05, 2);  // random 0x25 & 0x1F = 5 -> row 2
    // A row is 64 bytes of 16-bit durations. The mask 0x3E keeps the second draw even and inside
    // the row, so the word is read at 2 x 64 + 12 = 140.
    PutU16(0x83A29340u + 2 * 64 + 0x0C, 0x0123);             // random 0x4D & 0x3E = 0x0C
    // The order matters: the first draw picks the row, the second the word in it.
    randoms_ = {0x25, 0x4D};
    next_ = 0;
    Call(addr::Player_StartOrbitEffect);
    EXPECT_EQ(U16(kPlayer + 0x60), 0x0123u);
    EXPECT_EQ(arc().DW(6), 2u);
    EXPECT_EQ(Called().back(), addr::Player_SpawnOrbitObjects);
  }
}

TEST_F(EffectsTest, ThePressCountFollowsTheNewPresses) {
  // A nonzero +0x382 makes the count follow the press words; the next test clears it to get the
  // random count.
  PutU8(kPlayer + 0x382, 1);
  // What counts is the change from last to now: 0x0010 held in both adds nothing. Buttons still
  // held matter too, because a new 0x0008 adds 2 from rest but 0 while 0x0001 stays down.
  const struct {
    uint16_t last, now;
    uint8_t added;
  } cases[] = {
      {0x0000, 0x0001, 3}, {0x0000, 0x0004, 3}, {0x0000, 0x0008, 2}, {0x0001, 0x0003, 1},
      {0x0001, 0x0009, 0}, {0x0000, 0x1000, 1}, {0x0010, 0x0010, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.last << " " << c.now);
    PutU8(kPlayer + 0x125, 10);
    PutU16(kPlayer + 0x392, c.last);
    PutU16(kPlayer + 0x390, c.now);
    Call(addr::Player_UpdatePressCount125);
    EXPECT_EQ(U8(kPlayer + 0x125), 10u + c.added);
  }
}

TEST_F(EffectsTest, TheComputersPressCountIsRandom) {
  PutU8(kPlayer + 0x382, 0);
  // The long at 0x83B3D670 points to a table of bit masks with one long per value of +0x58, so
  // index 2 reads the mask at +8.
  PutU32(0x83B3D670u, 0x41000000u);
  PutU16(kPlayer + 0x58, 2);
  PutU32(0x41000000u + 8, 0x00000020u);  // only bit 5
  PutU8(0x83A29480u + 4, 3);
  PutU8(0x83A29480u + 16, 7);
  // The draw picks a bit of the mask modulo 32: 0x25 and 0x05 both reach bit 5, which is set,
  // while 0x06 reaches a clear bit and adds nothing. The amount is the byte entry for +0x39D, here
  // entry 4 with 3, unless +0x3C1 is set, when entry 16 with 7 is used.
  const struct {
    uint8_t random, extra, added;
  } cases[] = {{0x25, 0, 3}, {0x05, 1, 7}, {0x06, 0, 0}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x39D, 4);
    PutU8(kPlayer + 0x3C1, c.extra);
    PutU8(kPlayer + 0x125, 1);
    randoms_ = {c.random};
    next_ = 0;
    Call(addr::Player_UpdatePressCount125);
    EXPECT_EQ(U8(kPlayer + 0x125), 1u + c.added);
  }
}

TEST_F(EffectsTest, APendingShiftMovesThePlayerOnce) {
  // Facing 0 subtracts the 5 and facing 1 adds it, giving 95 and 105 from 100. The flag at +0x2A7
  // ends at 0, so a second call would not move the player again.
  const struct {
    uint8_t flag, facing;
    uint16_t x_after;
  } cases[] = {{1, 0, 95}, {1, 1, 105}, {0, 1, 100}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x08, 100);
    PutU16(kPlayer + 0x2AA, 5);
    PutU8(kPlayer + 0x2A7, c.flag);
    PutU8(kPlayer + 0x12, c.facing);
    Call(addr::Player_ApplyPendingShift);
    EXPECT_EQ(U16(kPlayer + 0x08), c.x_after);
    EXPECT_EQ(U8(kPlayer + 0x2A7), 0u);
  }
}

TEST_F(EffectsTest, TheSparkEffectWaitsThenFiresOncePerRequest) {
  PutU32(0x83B3D744u, 0x41000000u);
  PutU32(0x41000000u + 0x84, 0x84000084u);
  PutU32(0x41000000u + 0x88, 0x84000088u);
  PutU16(kPlayer + 0x08, 0x0100);
  PutU16(kPlayer + 0x0C, 0x0028);
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x381, 1);
  PutU8(kPlayer + 0x14C, 1);
  randoms_ = {0x05};
  // The eight calls only raise the counter at +0x162 to 8. Although the random byte already allows
  // firing, the request stays pending until the ninth call.
  for (int frame = 0; frame < 8; ++frame) Call(addr::Player_UpdateEffect14C);
  EXPECT_EQ(U8(kPlayer + 0x162), 8u);
  EXPECT_EQ(U8(kPlayer + 0x14C), 1u);
  EXPECT_TRUE(CallsTo(addr::Obj_Alloc).empty());
  Call(addr::Player_UpdateEffect14C);
  EXPECT_EQ(U8(kPlayer + 0x14C), 0u);
  EXPECT_EQ(U8(kSpark), 1u);
  EXPECT_EQ(U8(kSpark + 0x20), 0x28u);
  EXPECT_EQ(U16(kSpark + 0x28), 0x0700u);
  EXPECT_EQ(U16(kSpark + 0x08), 0x0100u);
  // The spark takes the player's x unchanged but stands 0x50 higher in y: 0x28 + 0x50 = 0x78.
  EXPECT_EQ(U16(kSpark + 0x0C), 0x0078u);
  EXPECT_EQ(U8(kSpark + 0x12), 1u);
  const auto pushes = CallsTo(addr::TaskQueue_Push);
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].d[0] & 0xFFFF, 0x2012u);
  EXPECT_EQ(pushes[0].d[1], 0u);
  // The pointer is the long at +0x84 of the record; the next test, with +0x3B6 and +0x382 set,
  // gets the one at +0x88.
  EXPECT_EQ(U32(kPlayer + 0x34), 0x84000084u);
  Call(addr::Player_UpdateEffect14C);  // the request is used up
  EXPECT_TRUE(Called().empty());
}

TEST_F(EffectsTest, TheSparkEffectSwitchesThePointerEvenWithoutAnObject) {
  PutU32(0x83B3D744u, 0x41000000u);
  PutU32(0x41000000u + 0x88, 0x84000088u);
  // Draws 13 and 5 fire and share the low three bits 101, while 4 leaves pointer and request
  // alone. The two 0x84A409xx pointers are special: the first moves on by 10 bytes, the second
  // stays, and neither is replaced from the record.
  const struct {
    uint32_t pointer, after;
    uint8_t random;
    bool fires;
  } cases[] = {
      {0x12345678u, 0x84000088u, 13, true}, {0x84A40918u, 0x84A40922u, 5, true},
      {0x84A40922u, 0x84A40922u, 5, true},  {0x12345678u, 0x12345678u, 4, false},
  };
  full_ = true;
  PutU8(kPlayer + 0x382, 1);
  PutU8(kPlayer + 0x3B6, 1);
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x14C, 1);
    // With the counter already at 8 the wait is over, so this single call depends on the random
    // byte alone.
    PutU8(kPlayer + 0x162, 8);
    PutU32(kPlayer + 0x34, c.pointer);
    randoms_ = {c.random};
    next_ = 0;
    Call(addr::Player_UpdateEffect14C);
    EXPECT_EQ(U32(kPlayer + 0x34), c.after);
    EXPECT_EQ(U8(kPlayer + 0x14C), c.fires ? 0u : 1u);
    EXPECT_TRUE(CallsTo(addr::TaskQueue_Push).empty());
  }
}

TEST_F(EffectsTest, TheSuperMeterGainsUnderTheMode) {
  // In mode 0 the enable byte decides, and 2 passes where 1 does not. The extra fighter also needs
  // the top bit of its own byte, hence 0x7F against 0x80. Mode 2 ignores the enable byte and asks
  // the stubbed mask bit instead.
  const struct {
    const char* name;
    uint8_t mode, demo, off, version, extra, extra_enable, enable;
    uint32_t mask_bit;
    uint8_t meter, meter_after;
  } cases[] = {
      {"gains", 0, 0, 0, 0, 0, 0, 2, 1, 10, 12},
      {"capped at 48", 0, 0, 0, 0, 0, 0, 2, 1, 47, 48},
      {"not enabled", 0, 0, 0, 0, 0, 0, 1, 1, 10, 10},
      {"demo", 0, 1, 0, 0, 0, 0, 2, 1, 10, 10},
      {"meter off", 0, 0, 1, 0, 0, 0, 2, 1, 10, 10},
      {"second version", 0, 0, 0, 1, 0, 0, 2, 1, 10, 10},
      {"extra fighter not enabled", 0, 0, 0, 0, 1, 0x7F, 2, 1, 10, 10},
      {"extra fighter enabled", 0, 0, 0, 0, 1, 0x80, 2, 1, 10, 12},
      {"mode 2 mask bit set", 2, 0, 0, 0, 0, 0, 0, 1, 10, 12},
      {"mode 2 mask bit clear", 2, 0, 0, 0, 0, 0, 2, 0, 10, 10},
  };
  // The two enable bytes are indexed by side, so side 1 reads them at +1.
  PutU8(kPlayer + 0x381, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x398, c.demo);
    PutU8(kRam + 0x3C9, c.off);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kPlayer + 0x3C1, c.extra);
    PutU8(0x83CA6C88u + 1, c.extra_enable);
    PutU8(0x83CA6C84u + 1, c.enable);
    mask_bit_ = c.mask_bit;
    PutU8(kPlayer + 0x2B4, c.meter);
    // The gain is passed in r3: 10 + 2 gives 12, and 47 + 2 is cut to 48.
    ctx().r3.u64 = 2;
    Call(addr::Player_AddSuperMeterByMode);
    EXPECT_EQ(U8(kPlayer + 0x2B4), c.meter_after);
  }
}

}  // namespace
