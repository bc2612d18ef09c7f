// The arcade program's host-side start-up state and the per-frame input, scroll and line-handler latches.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// The two addresses are 0x4E0 bytes apart, which is 8 * 156, so the pair sits where records 8 and
// 9 of the same 156-byte stride would be.
constexpr uint32_t kSideRecords = 0x83CD62F0u, kPair = 0x83CD67D0u;
// Made-up code addresses: a test writes them into a routine table and then counts the calls that
// reach them.
constexpr uint32_t kHandler = 0x82640000u, kSetUp = 0x82640100u;

// Runs the installed arcade_flow routines against guest memory, with the listed callees replaced
// by recording stubs. A test seeds memory, calls one routine through Run, then checks both the
// memory it left and the calls it made.
class HostStateTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::ArcadeSvc_StartUp, addr::SoundSystem_Init, addr::SlotTable_Reset, addr::Input_MapButtonBits,
             addr::Input_MapSideButtons, kSetUp});
  }
  // Guest address of side record k; for example Side(1) is 0x83CD638C.
  static uint32_t Side(uint32_t k) { return kSideRecords + 156 * k; }
};

TEST_F(HostStateTest, StartUpFillsTheHostGlobals) {
  // The five source words hold different bit patterns (1.0, 2.0, 3.0, 8.0 and 9.0 as floats), so
  // each checked global shows which source it was loaded from. The last three sources each feed
  // two globals.
  PutU32(0x82006858u, 0x3F800000u);
  PutU32(0x82000AE0u, 0x40000000u);
  PutU32(0x82000A30u, 0x40400000u);
  PutU32(0x82004B84u, 0x41000000u);
  PutU32(0x82006854u, 0x41100000u);
  // The words at +0 and +8 are seeded because the set-up must leave them alone while it fills
  // +0x18, +0x1A and +0x24 of the same record.
  for (uint32_t k = 0; k < 4; ++k) {
    PutU32(Side(k), 2);
    PutU32(Side(k) + 8, 0xAAAA);
  }
  PutU32(0x83C13508u, 0x5555);  // an event record beyond the reset ones (record 2 lies at 0x83C13508)
  Run(addr::Arcade_SetUpNativeState);
  EXPECT_EQ(U32(0x83C1351Cu), 49u);
  EXPECT_EQ(U32(0x83CD62A4u), 0x3F800000u);
  EXPECT_EQ(U32(0x83CD62A0u), 0x40000000u);
  EXPECT_EQ(U32(0x83CD629Cu), 0x40400000u);
  EXPECT_EQ(U32(0x83CD6298u), 0x40400000u);
  EXPECT_EQ(U16(0x83CD6294u), 1);
  EXPECT_EQ(U16(0x83CD6928u), 640);
  EXPECT_EQ(U16(0x83CD6924u), 480);
  EXPECT_EQ(U32(0x83C1352Cu), 100000u);
  // The cast gives the two's complement form, 0xFFFE7960, that the unsigned read returns for the
  // lower limit.
  EXPECT_EQ(U32(0x83C13524u), uint32_t(-100000));
  EXPECT_EQ(U32(0x83CB1778u), 0x41000000u);
  EXPECT_EQ(U32(0x83CB1780u), 0x41000000u);
  EXPECT_EQ(U32(0x83CA6D74u), 0x41100000u);
  EXPECT_EQ(U32(0x83CB177Cu), 0x41100000u);
  EXPECT_EQ(U32(0x83CD693Cu), 1u);
  EXPECT_EQ(U8(0x83CA6CB2u), 1);
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(U16(Side(k) + 0x18), 64);
    EXPECT_EQ(U16(Side(k) + 0x1A), 64);
    EXPECT_EQ(U32(Side(k) + 0x24), k);
    EXPECT_EQ(U32(Side(k)), 2u);
    EXPECT_EQ(U32(Side(k) + 8), 0xAAAAu);
  }
  // The index stored at +0x24 starts again from 0 for the pair; it does not carry on from the four
  // records above.
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(U16(kPair + 156 * k + 0x18), 64);
    EXPECT_EQ(U32(kPair + 156 * k + 0x24), k);
  }
  // These six flag bytes start right after event record 2, which fills 0x83C13508 to 0x83C1350F,
  // so the reset that writes them has to skip that record.
  for (uint32_t b = 0x83C13510u; b < 0x83C13516u; ++b) EXPECT_EQ(U8(b), 1);
  EXPECT_EQ(U32(0x83C13508u), 0x5555u);
  // The count is asserted first because the next line indexes the list of calls.
  ASSERT_EQ(Count(addr::ArcadeSvc_StartUp), 1u);
  const auto startup = CallsTo(addr::ArcadeSvc_StartUp)[0];
  EXPECT_EQ(startup.r3(), 49u);
  EXPECT_EQ(startup.r4(), 0u);
  EXPECT_EQ(startup.r5(), 1u);
  // The full list checks the order, and also that set-up makes no other recorded call, such as one
  // to the input mapping stubs.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ArcadeSvc_StartUp, addr::SoundSystem_Init, addr::SlotTable_Reset}));
}

TEST_F(HostStateTest, EventResetTouchesOnlyEventsZeroAndOne) {
  // Three 8-byte records are filled with 0xFF, so the clearing of records 0 and 1 and the survival
  // of record 2 both show up.
  PutBytes(0x83C134F8u, std::vector<uint8_t>(24, 0xFF));
  const auto before = Snapshot();
  Run(addr::EventFlag_ResetTable);
  EXPECT_EQ(Bytes(0x83C134F8u, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(Bytes(0x83C13508u, 8), std::vector<uint8_t>(8, 0xFF));
  // Besides the two records, only the six bytes at 0x83C13510 may change. The stack is not in the
  // list either, so the routine must do its work without leaving a change there.
  const auto changes = before.ChangesOutside({{0x83C134F8u, 16}, {0x83C13510u, 6}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(HostStateTest, InputLatch) {
  // The latch ORs the two sides' words: 0x18003 | 0x140 gives the 0x18143 checked below. Bit 16 is
  // there to show that the mapping gets only the low half, 0x8003.
  PutU32(Side(0) + 8, 0x00018003u);
  PutU32(Side(1) + 8, 0x00000140u);
  PutU32(Side(0) + 0x10, 0x10);
  PutU32(Side(1) + 0x10, 0x100);
  // Old values for the latch to move along before it takes new ones: byte 0x80 goes to 0x81, word
  // 0x88 to 0x8A and word 0x8C to 0x8E. Moving them after the new input was stored would lose the
  // previous frame.
  SetB(0x80, 0x20);
  SetW(0x88, 0x1111);
  SetW(0x8C, 0x2222);
  std::vector<uint32_t> values;
  // The stub writes a changed value through the pointer in r3. The second mapping step must then
  // receive 0x8003 ^ 0x0F0F = 0x8F0C, which proves that it reads the first step's result and not
  // the raw buttons.
  Stub(addr::Input_MapButtonBits, [&](vela::PPCContext& c, uint8_t*) {
    values.push_back(c.r4.u32);
    PutU16(c.r3.u32, uint16_t(c.r4.u32 ^ 0x0F0F));
  });
  Run(addr::Fight_LatchInput);
  EXPECT_EQ(U32(0x83C13428u), 0x110u);
  EXPECT_EQ(U32(0x83C13420u), 0x18143u);
  EXPECT_EQ(B(0x81), 0x20);
  // 0x10 is what a byte can hold of the combined 0x110; bit 8 survives only in the 32-bit global.
  EXPECT_EQ(B(0x80), 0x10);
  EXPECT_EQ(W(0x8A), 0x1111);
  EXPECT_EQ(W(0x8E), 0x2222);
  EXPECT_EQ(values, (std::vector<uint32_t>{0x8003, 0x0140}));
  const auto maps = CallsTo(addr::Input_MapSideButtons);
  ASSERT_EQ(maps.size(), 2u);
  // Each side is mapped into its own current-input word, +0x88 for side 0 and +0x8C for side 1,
  // with the side number in r5.
  EXPECT_EQ(maps[0].r3(), kRam + 0x88);
  EXPECT_EQ(maps[0].r4(), uint32_t(0x8003 ^ 0x0F0F));
  EXPECT_EQ(maps[0].r5(), 0u);
  EXPECT_EQ(maps[1].r3(), kRam + 0x8C);
  EXPECT_EQ(maps[1].r5(), 1u);
}

TEST_F(HostStateTest, ScrollLatchLoadsThePlaneWords) {
  // The words at 0x30, 0x34 and 0x38 each lose 64 on their way to the plane words: 100 becomes 36,
  // 0 becomes -64 and 64 becomes 0.
  SetW(0x30, 100);
  SetW(0x32, 10);
  SetW(0x34, 0);
  SetW(0x36, 5);
  SetW(0x38, 64);
  SetW(0x3A, 7);
  SetW(0x46, 1);
  // Two different marks for the delay chain 0x10A6, 0x10A8, 0x10AA. The later pair must be copied
  // first, or 0xA6 would reach 0x10AA in a single call.
  SetW(0x10A6, 0xA6);
  SetW(0x10A8, 0xA8);
  Run(addr::Fight_LatchScroll);
  EXPECT_EQ(W(0x5C), 36);
  EXPECT_EQ(W(0x5E), uint16_t(1 - 10));
  EXPECT_EQ(W(0x60), uint16_t(-64));
  EXPECT_EQ(W(0x62), uint16_t(3 - 5));
  EXPECT_EQ(W(0x64), 0);
  EXPECT_EQ(W(0x66), 0);
  EXPECT_EQ(W(0x70), 2);
  // The six plane words at 0x5C to 0x66 are also copied in the same order to 0x72 to 0x7C, from
  // where the line handlers tested below load theirs.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(W(0x72 + 2 * i), W(0x5C + 2 * i));
  EXPECT_EQ(W(0x10AA), 0xA8);
  EXPECT_EQ(W(0x10A8), 0xA6);
  // The globals run downwards in steps of 4 while the work RAM words run upwards, so 0x5C lands in
  // the highest one, 0x83BE84E0.
  EXPECT_EQ(U16(0x83BE84E0u), 36);
  EXPECT_EQ(U16(0x83BE84DCu), uint16_t(-9));
  EXPECT_EQ(U16(0x83BE84D8u), uint16_t(-64));
  EXPECT_EQ(U16(0x83BE84D4u), uint16_t(-2));
  EXPECT_EQ(U16(0x83BE84D0u), 0);
  EXPECT_EQ(U16(0x83BE84CCu), 0);
  EXPECT_EQ(arc().FR(), 0);
}

TEST_F(HostStateTest, TheDelayTakesTwoCalls) {
  SetW(0x10A6, 7);
  Run(addr::Fight_LatchScroll);
  // After the first call the 7 has only reached 0x10A8; the second call moves it on to 0x10AA.
  EXPECT_NE(W(0x10AA), 7);
  Run(addr::Fight_LatchScroll);
  EXPECT_EQ(W(0x10AA), 7);
}

TEST_F(HostStateTest, WithTheSplitFlagTheSetUpRoutineDecides) {
  // Any test that leaves byte 0xF80 at zero takes the direct path, where the latch loads the plane
  // globals itself.
  SetB(0xF80, 0x80);
  SetW(0x4E2, 2);
  // Word 0x4E2 is 2, so the third entry is called. The zeros before it make sure a wrong index
  // cannot reach the stub by chance.
  PutWords(0x83A2D920u, {0, 0, kSetUp});
  PutU16(0x83BE84E0u, 0x7777);
  SetW(0x30, 100);
  Run(addr::Fight_LatchScroll);
  EXPECT_EQ(B(0x3F5), 0x80);
  // -128 is the byte 0x80 sign-extended, where the path without the flag returns 0.
  EXPECT_EQ(arc().FR(), -128);
  EXPECT_EQ(Count(kSetUp), 1u);
  // The latch leaves the plane global to the set-up routine. On the direct path the 100 at 0x30
  // would have put 36 here.
  EXPECT_EQ(U16(0x83BE84E0u), 0x7777);
}

TEST_F(HostStateTest, LineHandlerRunsOnlyForSplitLinesAndKeepsTheRegisters) {
  PutWords(0x83A2D890u, {0, kHandler});
  SetW(0x4E2, 1);
  // The handler spoils D0 to D7 and A0 to A6 on purpose, so the register checks pass only if the
  // caller saves and restores them around the call. The value at 0x83BE84B0 proves that the
  // handler's memory writes are kept.
  Stub(kHandler, [this](vela::PPCContext&, uint8_t*) {
    auto a = arc();
    for (int n = 0; n < 8; ++n) a.SetDL(n, 0xDEAD0000u + n);
    for (int n = 0; n < 7; ++n) a.SetA(n, 0xBEEF0000u + n);
    PutU16(0x83BE84B0u, 0x4242);
  });
  // 1 and 223 are the first and last lines that run a handler, and 0 and 224 are their neighbours
  // outside.
  for (const int16_t line : {0, -5, 224, 262, 1, 223}) {
    SCOPED_TRACE(line);
    ClearCalls();
    auto a = arc();
    for (int n = 0; n < 8; ++n) a.SetDL(n, 0x1000u + n);
    for (int n = 0; n < 7; ++n) a.SetA(n, 0x2000u + n);
    // A5 has to point at the work RAM for the routine to find its words, so it replaces the
    // pattern value the loop has just put there.
    a.SetA(5, kRam);
    PutU16(0x83CA6C3Cu, uint16_t(line));
    // Cleared on every turn so that a 0x4242 left by an earlier line cannot pass for a new run.
    PutU16(0x83BE84B0u, 0);
    const auto before = Snapshot();
    Run(addr::Fight_RunLineHandler);
    const bool runs = line >= 1 && line <= 223;
    EXPECT_EQ(Count(kHandler), runs ? 1u : 0u);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(arc().DL(n), 0x1000u + n);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(arc().A(n), n == 5 ? kRam : 0x2000u + n);
    EXPECT_EQ(U16(0x83BE84B0u), runs ? 0x4242 : 0);
    // On a line without a handler nothing may change except the stack.
    if (!runs) {
      const auto changes = before.ChangesOutside({Stack()});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

TEST_F(HostStateTest, LineHandlersLoadTheirScrollWords) {
  SetW(0x5C, 1);
  SetW(0x5E, 2);
  SetW(0x60, 3);
  SetW(0x62, 4);
  SetW(0x64, 5);
  SetW(0x66, 6);
  Run(addr::LineHandler_LoadPlaneScrollEntry);
  // Guest memory is big-endian and the globals are 4 bytes apart. Each 16-bit word therefore shows
  // as 0, value, followed by two untouched bytes, with the last plane word, 6, at the lowest
  // address.
  EXPECT_EQ(Bytes(0x83BE84CCu, 24), (std::vector<uint8_t>{0, 6, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0}));
  SetW(0x76, 0x76);
  SetW(0x78, 0x78);
  SetW(0x7A, 0x7A);
  // Chosen so that adding 16 passes the 9-bit limit: 0x1F8 + 16 is 0x208, which the mask cuts to
  // 8.
  SetW(0x7C, 0x1F8);
  PutU16(0x83BE84C8u, 0xC8);
  Run(addr::LineHandler_LoadScrollB);
  EXPECT_EQ(U16(0x83BE84B0u), 0x76);
  EXPECT_EQ(U16(0x83BE84ACu), 0x78);
  EXPECT_EQ(U16(0x83BE84A0u), 0x3540);
  EXPECT_EQ(U16(0x83BE84A4u), 0xC8);
  // Cleared so that the last check proves this second handler copies 0x83BE84C8 by itself.
  PutU16(0x83BE84A4u, 0);
  Run(addr::LineHandler_LoadScrollC);
  EXPECT_EQ(U16(0x83BE84B8u), 0x7A);
  EXPECT_EQ(U16(0x83BE84B4u), (0x1F8 + 16) & 0x1FF);
  // D0 keeps the unmasked sum, 0x208; only the value stored in the global is cut to nine bits.
  EXPECT_EQ(arc().DW(0), 0x1F8 + 16);
  EXPECT_EQ(U16(0x83BE84A4u), 0xC8);
}

}  // namespace
