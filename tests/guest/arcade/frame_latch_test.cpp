// The frame latch on a synthetic work RAM and video region longs: what each latch routine writes and from
// where, the frame flags, the countdown's sound and task request, and the registers kept across the latch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Calls the frame latch routines on planted work RAM and compares the latch block, the flags and
// the calls made. The entry routine saves the registers, runs the register latch and puts them
// back, while the register latch calls the scroll latch and handles the countdown. These layers
// are tested apart, with the inner routine stubbed where the outer one is under test. Several
// tests also take a snapshot first and list the ranges that may change, so a stray write fails
// even if the expected values are right. The register block is among those ranges because the
// emulated registers live in guest memory.
constexpr uint32_t kLatch = 0x83BE84A4u, kLatchEnd = 0x83BE84F8u;
constexpr uint32_t kRegionC0 = 0x83E09CE8u, kRegionFixedC0 = 0x83E09CF8u;
constexpr uint32_t kRegionB4 = 0x83E09D0Cu, kRegionB8 = 0x83E09D14u, kRegionAlt = 0x83E09EECu;
constexpr uint32_t kAltEnable = 0x83C983D2u, kFlagMode = 0x83CA6C38u;
constexpr uint32_t kSnapshot = 0x83C134B4u, kSnapshotSize = 0x40;

class FrameLatchTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::Fight_LatchScroll, addr::SoundCmd_Send64, addr::TaskQueue_Push, addr::DebugOutputSink});
    // Each planted value carries its own offset or a distinct top byte, so a latch word filled
    // from the wrong source is recognisable at once.
    PutU32(kRam + 0xB0, 0x100000B0u);
    PutU32(kRam + 0xB4, 0x100000B4u);
    PutU32(kRam + 0xB8, 0x100000B8u);
    PutU32(kRam + 0xBC, 0x100000BCu);
    PutU16(kRam + 0x4E, 0x12CF);
    PutU16(kRam + 0x54, 0x4570);
    PutU16(kRam + 0x56, 0x0056);
    PutU16(kRam + 0x70, 0x0070);
    // The low byte is there to be dropped: 0x200000E1 has to arrive as 0x20000000. The four region
    // longs from here on are treated alike, but the alternative one below is used whole, as
    // 0x240000AA.
    PutU32(kRegionC0, 0x200000E1u);
    PutU32(kRegionFixedC0, 0x210000F2u);
    PutU32(kRegionB4, 0x220000B4u);
    PutU32(kRegionB8, 0x230000B8u);
    PutU32(kRegionAlt, 0x240000AAu);
  }
};

TEST_F(FrameLatchTest, CopiesTheRegisterWordsAndTheBases) {
  const struct {
    uint8_t fixed, alternative;
    // With `fixed` set, B4 and B8 come from the region longs instead of work RAM, and the latched
    // C0 differs from the copy in work RAM. The alternative long replaces both C0 values, but only
    // while `fixed` is 0, which is why the last row equals the second.
    uint32_t b4, b8, c0_ram, c0_latch;
  } cases[] = {
      {0, 0, 0x100000B4u, 0x100000B8u, 0x20000000u, 0x20000000u},
      {1, 0, 0x22000000u, 0x23000000u, 0x20000000u, 0x21000000u},
      {0, 1, 0x100000B4u, 0x100000B8u, 0x240000AAu, 0x240000AAu},
      {1, 1, 0x22000000u, 0x23000000u, 0x20000000u, 0x21000000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fixed) << int(c.alternative));
    PutU8(kRam + 0x404, c.fixed);
    PutU8(kAltEnable, c.alternative);
    // Starting at 0xFF shows that the counter is a plain byte: one more gives 0 and must not carry
    // into its neighbour.
    PutU8(kRam + 0x1D, 0xFF);
    arc().SetA(5, 0x12345678u);  // the routine finds the work RAM itself
    const auto before = Snapshot();
    Call(addr::Arcade_LatchVideoRegisters);
    EXPECT_EQ(arc().A(5), kRam);
    EXPECT_EQ(U32(0x83BE84E8u), 0x100000BCu);
    EXPECT_EQ(U32(0x83BE84F4u), 0x100000B0u);
    EXPECT_EQ(U32(0x83BE84F0u), c.b4);
    EXPECT_EQ(U32(0x83BE84ECu), c.b8);
    EXPECT_EQ(U16(0x83BE84C4u), 0x12CFu);
    EXPECT_EQ(U16(0x83BE84C0u), 0x4570u);
    EXPECT_EQ(U16(0x83BE84BCu), 0x0056u);
    EXPECT_EQ(U16(0x83BE84C8u), 0x0070u);
    EXPECT_EQ(U32(kRam + 0xC0), c.c0_ram);
    EXPECT_EQ(U32(0x83BE84E4u), c.c0_latch);
    EXPECT_EQ(U8(kRam + 0x405), c.fixed);
    EXPECT_EQ(U8(kRam + 0x1D), 0u);  // wraps
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Fight_LatchScroll});
    // The latch block is 0x54 bytes long, from 0x83BE84A4 up to but not including 0x83BE84F8.
    ExpectOnlyWrote(before, {{kLatch, kLatchEnd - kLatch}, {kRam + 0xC0, 4}, {kRam + 0x405, 1}, {kRam + 0x1D, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FrameLatchTest, TheCountdownSendsItsSoundAndADemoTaskRequest) {
  const struct {
    // A nonzero countdown sends the sound and drops by one, while 0 stays 0 instead of wrapping to
    // 255. The task request also needs the demo byte set and all three guards clear, so each of
    // the last three rows sets a single guard to block it.
    uint8_t countdown, demo, guard396, guard391, guard494;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0, 1, 0, 0, 0, {}},
      {1, 0, 0, 0, 0, {addr::SoundCmd_Send64}},
      {1, 1, 0, 0, 0, {addr::SoundCmd_Send64, addr::TaskQueue_Push}},
      {2, 1, 1, 0, 0, {addr::SoundCmd_Send64}},
      {2, 1, 0, 1, 0, {addr::SoundCmd_Send64}},
      {2, 1, 0, 0, 1, {addr::SoundCmd_Send64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.countdown) << int(c.demo) << int(c.guard396) << int(c.guard391)
                                    << int(c.guard494));
    PutBytes(kRam + 0x311, {c.countdown});
    PutU8(kRam + 0x398, c.demo);
    PutU8(kRam + 0x396, c.guard396);
    PutU8(kRam + 0x391, c.guard391);
    PutU8(kRam + 0x494, c.guard494);
    // The upper half of D0 and the whole of D1 are marked to show what the task request inherits.
    // Only the low word of D0 is replaced, turning 0xAAAA5555 into 0xAAAA1000, and D1 passes
    // through unchanged.
    arc().SetDL(0, 0xAAAA5555u);
    arc().SetDL(1, 0x0000BEEFu);
    Call(addr::Arcade_LatchVideoRegisters);
    std::vector<uint32_t> expected{addr::Fight_LatchScroll};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kRam + 0x311), c.countdown ? c.countdown - 1 : 0);
    if (!CallsTo(addr::TaskQueue_Push).empty()) {
      EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0], 0xAAAA1000u);
      EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[1], 0x0000BEEFu);
    }
  }
}

TEST_F(FrameLatchTest, LatchFrameSettlesTheFrameFlagsAndKeepsTheRegisters) {
  const struct {
    uint8_t mode, flag416, flag43e;
    // Settling means clearing 0x31E and setting 0x43F. In mode 1 a set 0x416 is cleared and puts
    // that off for the frame. In mode 0 the flag at 0x416 is left alone, and a set 0x43E prevents
    // the settling.
    uint8_t after416, after31e, after43f;
  } cases[] = {
      {1, 1, 0, 0, 1, 0},  // the one-frame flag is used up
      {1, 0, 1, 0, 0, 1},
      {0, 1, 0, 1, 0, 1},
      {0, 1, 1, 1, 1, 0},  // nothing changes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << int(c.flag416) << int(c.flag43e));
    PutU8(kFlagMode, c.mode);
    PutU8(kRam + 0x416, c.flag416);
    PutU8(kRam + 0x43E, c.flag43e);
    // These start at the opposite of their settled values, so a row that settles the frame can be
    // told from one that does not.
    PutU8(kRam + 0x31E, 1);
    PutU8(kRam + 0x43F, 0);
    // The latch routine clobbers the registers; the entry puts them back.
    Stub(addr::Arcade_LatchVideoRegisters, [](vela::PPCContext&, uint8_t* b) {
      // Built on the same memory base, this view writes the very registers that the test reads
      // back through arc().
      guest::Arc a(b);
      for (int n = 0; n < 8; ++n) a.SetDL(n, 0xDEAD0000u + uint32_t(n));
      for (int n = 0; n < 7; ++n) a.SetA(n, 0xBEEF0000u + uint32_t(n));
    });
    for (int n = 0; n < 8; ++n) arc().SetDL(n, 0xD0D00000u + uint32_t(n));
    // A5 has to hold the work RAM address; the other registers carry their own number, so a
    // swapped restore would be noticed.
    for (int n = 0; n < 7; ++n) arc().SetA(n, n == 5 ? kRam : 0xA0A00000u + uint32_t(n));
    arc().SetA(7, 0xA7A7A7A7u);
    const auto before = Snapshot();
    Call(addr::Arcade_LatchFrame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_LatchVideoRegisters, addr::DebugOutputSink,
                                               addr::DebugOutputSink}));
    EXPECT_EQ(U8(kRam + 0x416), c.after416);
    EXPECT_EQ(U8(kRam + 0x31E), c.after31e);
    EXPECT_EQ(U8(kRam + 0x43F), c.after43f);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(arc().DL(n), 0xD0D00000u + uint32_t(n));
    for (int n = 0; n < 7; ++n) EXPECT_EQ(arc().A(n), n == 5 ? kRam : 0xA0A00000u + uint32_t(n));
    EXPECT_EQ(U32(kSnapshot), 0xA0A00000u);          // A0
    // The snapshot holds sixteen longs, address registers first, so D0 follows eight longs later
    // at 0x20 and D7 is the last one at 0x3C.
    EXPECT_EQ(U32(kSnapshot + 0x20), 0xD0D00000u);   // D0
    EXPECT_EQ(U32(kSnapshot + 0x3C), 0xD0D00007u);   // D7
    ExpectOnlyWrote(before, {{kRam + 0x416, 1}, {kRam + 0x31E, 1}, {kRam + 0x43F, 1}, {kSnapshot, kSnapshotSize},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FrameLatchTest, TheScrollLatchesWriteOnePairEach) {
  PutU16(kRam + 0x7A, 0x7A7A);
  // All bits are set so that the mask shows: only the low nine may reach the latch, giving 0x01FF.
  // In the same way 0x0345 becomes 0x0145 in the second routine.
  PutU16(kRam + 0x7C, 0xFFFF);
  PutU16(kRam + 0x76, 0xFFF0);
  PutU16(kRam + 0x78, 0x0345);
  PutU16(kRam + 0x10AA, 0x0020);
  PutU16(0x83BE84C8u, 0xC8C8);
  arc().SetDL(0, 0x11110000u);
  const auto before = Snapshot();
  Call(addr::Arcade_LatchScrollA);
  EXPECT_EQ(U16(0x83BE84B8u), 0x7A7Au);
  EXPECT_EQ(U16(0x83BE84B4u), 0x01FFu);
  EXPECT_EQ(U16(0x83BE84A4u), 0xC8C8u);
  EXPECT_EQ(arc().DL(0), 0x11110000u);
  Call(addr::Arcade_LatchScrollB);
  // 0xFFF0 plus 0x0020 is 0x10010, and the carry is lost. It must not reach the upper half of D0
  // either, which keeps its 0x1111.
  EXPECT_EQ(U16(0x83BE84B8u), 0x0010u);  // 16-bit sum
  EXPECT_EQ(U16(0x83BE84B4u), 0x0145u);
  EXPECT_EQ(arc().DL(0), 0x11110010u);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {{0x83BE84A4u, 2}, {0x83BE84B4u, 2}, {0x83BE84B8u, 2},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(FrameLatchTest, CountFrameCountsAndRunsThePendingCall) {
  StubAll({addr::Stub_Args1, addr::Stub_ReturnZero, addr::Native_StubCall});
  uint32_t three = 3;
  // Captured by reference, so each case can change the answer without a new stub.
  Stub(addr::ReturnThree, [&three](vela::PPCContext& c, uint8_t*) { c.r3.u64 = three; });
  const struct {
    uint8_t enable;
    uint32_t pending, result;
    // A pending long adds the Stub_Args1 call ahead of ReturnThree. An answer other than 3, such
    // as 6 or 0, adds Stub_ReturnZero after it.
    std::vector<uint32_t> calls;
  } cases[] = {
      {0, 0, 3, {addr::DebugOutputSink, addr::ReturnThree, addr::Native_StubCall}},
      {1, 1, 6, {addr::DebugOutputSink, addr::Stub_Args1, addr::ReturnThree, addr::Stub_ReturnZero,
                 addr::Native_StubCall}},
      {0, 0, 0, {addr::DebugOutputSink, addr::ReturnThree, addr::Stub_ReturnZero, addr::Native_StubCall}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    three = c.result;
    PutU8(0x83CA6CAEu, 0);
    PutU32(0x83CD694Cu, 9);
    PutU32(0x83C9F120u, 4);
    PutU8(0x83C9F0DEu, c.enable);
    PutU32(0x83CD693Cu, c.pending);
    PutU32(0x83CD6948u, 0x4848);
    Call(addr::Arcade_CountFrame);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(0x83CA6CAEu), 1u);
    EXPECT_EQ(U32(0x83CD694Cu), 10u);
    // This counter moves from 4 to 5 only when the enable byte is set, whereas the one above goes
    // from 9 to 10 in all cases.
    EXPECT_EQ(U32(0x83C9F120u), c.enable ? 5u : 4u);
    EXPECT_EQ(U32(0x83CD693Cu), 0u);
    // Without a pending call the list is empty, so its first entry may be read only under this
    // condition.
    if (c.pending) EXPECT_EQ(CallsTo(addr::Stub_Args1)[0].r3(), 0x4848u);
  }
}

}  // namespace
