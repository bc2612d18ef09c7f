// The native bridges and small dispatchers on synthetic registers, a synthetic current object, synthetic
// sub-state tables and the native mode flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Base of the addresses for the stub routines, with 0x100 between the two dispatchers so that a
// recorded address also tells whose table it came from.
constexpr uint32_t kRoutine = 0x82F00000u;

// Two sets of registers meet in these tests: the arcade ones, kept in a block of guest memory and
// reached through arc(), and the native ones in ctx(). The bridges carry values from the first to
// the second, so a test fills one side and looks at the other as the stub recorded it.
class BridgesTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    StubAll({addr::FramePump_Run, addr::Task_StartRecord, addr::FrontEnd_Restart});
  }
};

TEST_F(BridgesTest, TheBridgesPassTheArcadeRegistersOn) {
  // Only the low word of D0 is passed, sign-extended. 0x5555FFFE arrives as 0xFFFFFFFE and
  // 0x55550001 as 1, so the 0x5555 above it must not leak through. A0 is passed whole.
  for (uint16_t d0 : {0x0001, 0xFFFE}) {
    arc().SetDL(0, 0x55550000u | d0);
    arc().SetA(0, 0x821D62D0u);
    const auto before = Bytes(guest::kArcRegisterBlock, guest::kArcRegisterBlockSize);
    Call(addr::Arcade_RunFramePump);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::FramePump_Run});
    EXPECT_EQ(Calls()[0].r3(), uint32_t(int32_t(int16_t(d0))));
    EXPECT_EQ(Bytes(guest::kArcRegisterBlock, guest::kArcRegisterBlockSize), before);
    Call(addr::Arcade_StartTaskInSlot);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::Task_StartRecord});
    EXPECT_EQ(Calls()[0].r3(), uint32_t(int32_t(int16_t(d0))));
    EXPECT_EQ(Calls()[0].r4(), 0x821D62D0u);
  }
}

// Bounds in the wrong order: a value below the lower bound gives the lower bound, any other the upper.
TEST_F(BridgesTest, TheClamp) {
  // With bounds 10 and 0, 5 is below the lower bound and gives 10, while 20 and 10 are not and
  // give 0. The INT32_MIN row needs true comparisons: subtracting INT32_MAX from it would wrap
  // around to 1.
  const struct {
    int32_t value, low, high, result;
  } cases[] = {{5, 0, 10, 5}, {-3, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 10}, {20, 10, 0, 0}, {10, 10, 0, 0},
               {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN}, {10, 0, 10, 10}, {0, 0, 10, 0}};
  for (const auto& c : cases) {
    ctx().r3.u64 = uint64_t(int64_t(c.value));
    ctx().r4.u64 = uint64_t(int64_t(c.low));
    ctx().r5.u64 = uint64_t(int64_t(c.high));
    Call(addr::Arcade_ClampInt);
    EXPECT_EQ(int32_t(ctx().r3.u32), c.result) << c.value << " " << c.low << " " << c.high;
  }
}

// The bytes hold even values, so entry v / 2 lies at 2 v bytes into the table. The first value
// past the end calls nothing, but D0 still receives it.
TEST_F(BridgesTest, TheObjectByteDispatchers) {
  const struct {
    // The tables touch: 0x83A27EAC plus two words is 0x83A27EB4, so reading one entry too far in
    // the first would fetch the first entry of the second.
    uint32_t routine, byte, table, entries;
  } dispatchers[] = {{addr::CurObj_DispatchByte2, 0x02, 0x83A27EACu, 2},
                     {addr::CurObj_DispatchByte4, 0x04, 0x83A27EB4u, 3}};
  for (const auto& d : dispatchers) {
    const uint32_t first = kRoutine + 0x100 * uint32_t(&d - dispatchers);
    for (uint32_t i = 0; i < d.entries; ++i) {
      PutU32(d.table + 4 * i, first + 4 * i);
      Stub(first + 4 * i);
    }
    for (uint32_t v = 0; v <= 2 * d.entries; v += 2) {
      PutU8(kPlayer + d.byte, uint8_t(v));
      Call(d.routine);
      EXPECT_EQ(Called(), v < 2 * d.entries ? std::vector<uint32_t>{first + 2 * v} : std::vector<uint32_t>{});
      EXPECT_EQ(arc().DB(0), v);
    }
  }
}

// Clearing must reach eleven separate bytes and two words without touching the byte at 0x83C9FF1C,
// which lies between two of them. A fill or copy over the whole range would fail here.
TEST_F(BridgesTest, TheModeFlags) {
  const uint32_t bytes[] = {0x83C9FF1Eu, 0x83C9FF1Bu, 0x83C9FF1Au, 0x83C9FF19u, 0x83C9FF0Bu, 0x83C9FF0Au,
                            0x83C9FEF3u, 0x83C9FEF2u, 0x83C9F8CFu, 0x83C9FDEFu, 0x83C9FDEEu};
  for (uint32_t at : bytes) PutU8(at, 0xAA);
  PutU16(0x83C9F6C0u, 0xAAAA);
  PutU16(0x83C9F58Cu, 0xAAAA);
  PutU8(0x83C9FF1Cu, 0x55);  // a neighbour of the flags
  Call(addr::ArcadeMode_ClearFlags);
  for (uint32_t at : bytes) EXPECT_EQ(U8(at), 0u) << std::hex << at;
  EXPECT_EQ(U16(0x83C9F6C0u), 0u);
  EXPECT_EQ(U16(0x83C9F58Cu), 0u);
  EXPECT_EQ(U8(0x83C9FF1Cu), 0x55u);

  // When blocked, the start clears 0x83C9FF1E and calls nothing. When not blocked, it leaves that
  // byte alone and restarts the front end with 1 in r3.
  for (uint8_t blocked : {1, 0}) {
    // The blocked pass has cleared one of the flags, so they are filled again before the second
    // pass.
    for (uint32_t at : bytes) PutU8(at, 0xAA);
    PutU8(0x83BEA546u, blocked);
    Call(addr::ArcadeMode_StartUnlessBlocked);
    EXPECT_EQ(U8(0x83C9FF1Eu), blocked ? 0u : 0xAAu);
    EXPECT_EQ(U8(0x83C9FF1Bu), 0xAAu);
    if (blocked) {
      EXPECT_TRUE(Called().empty());
    } else {
      ASSERT_EQ(Called(), std::vector<uint32_t>{addr::FrontEnd_Restart});
      EXPECT_EQ(Calls()[0].r3(), 1u);
    }
  }
}

}  // namespace
