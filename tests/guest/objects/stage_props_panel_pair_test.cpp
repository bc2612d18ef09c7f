// The sliding panel pair on a synthetic work RAM: the delay, both variants' slide in and out, the wait for
// the shared step counter and the values the panels write into it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Steps one panel object through its root routine, from the delay to the end of the slide back,
// for both variants. Byte 0x02 of the object picks the outer phase and byte 0x03 the part within
// it, so the two tables laid in SetUp decide which routine a step reaches. The byte at kRam +
// 0x3C4 is the shared counter: the test writes it to release the wait, and a variant may write it
// on arriving or leaving.
constexpr uint32_t kFrame = 0x40050000u, kAfter = 0x82F40000u;

class StagePropsPanelPairTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // The phase bytes go up in twos, so 0, 2 and 4 select the first, second and third entry. Byte
    // 0x03 indexes the next table the same way.
    LayJumpTable(0x83A34750u, {addr::PanelPair_DelayAndInit, addr::PanelPair_DispatchSub, kAfter});
    LayJumpTable(0x83A34744u, {addr::PanelPair_SlideIn, addr::PanelPair_WaitCue, addr::PanelPair_SlideOut});
    PutU32(0x83B56F1Cu, kFrame);
    Stub(kAfter);
    Stub(addr::CurObj_StartFrame);
    Stub(addr::CurObj_DispatchByte22);
    StubAccelerateAndMove();
  }
  void Step() { RunRoot(addr::CurObj_DispatchByte2_4750); }
};

TEST_F(StagePropsPanelPairTest, EachVariantSlidesInWaitsForItsCueAndSlidesBackOut) {
  const struct {
    uint8_t variant;
    // 0xFFD0 is -48, so both variants travel 64 in 32 steps, 2 a step: 240 down to 176, or -48 up
    // to 16.
    uint16_t start_y, in_y;
    uint8_t arrival_mark, leaving_mark;
  } cases[] = {{0, 240, 176, 0, 7}, {1, 0xFFD0, 16, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, c.variant);
    PutU8(kRam + 0x3C4, 0);
    uint32_t delay = 0;
    // The bound makes a delay that never ends fail the count below instead of hanging the test.
    while (U8(kObject + 0x02) == 0 && delay < 100) {
      Step();
      ++delay;
    }
    EXPECT_EQ(delay, 61u);
    EXPECT_EQ(U16(kObject + 0x08), 192);
    EXPECT_EQ(U16(kObject + 0x0C), c.start_y);
    EXPECT_EQ(U8(kObject + 0x10), 2);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], kFrame);
    for (int step = 0; step < 32; ++step) Step();
    EXPECT_EQ(U16(kObject + 0x0C), c.in_y);
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U8(kRam + 0x3C4), c.arrival_mark);
    for (int step = 0; step < 5; ++step) {
      Step();
      EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), 1u);  // drawn while it waits too
    }
    EXPECT_EQ(U8(kObject + 0x03), 2);
    PutU8(kRam + 0x3C4, 6);
    Step();
    EXPECT_EQ(U8(kObject + 0x03), 4);
    for (int step = 0; step < 32; ++step) Step();
    EXPECT_EQ(U16(kObject + 0x0C), c.start_y);
    EXPECT_EQ(U8(kObject + 0x02), 4);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    // A leaving mark of 0 means no write, so variant 1 leaves the 6 that released its wait.
    EXPECT_EQ(U8(kRam + 0x3C4), c.leaving_mark ? c.leaving_mark : 6);
  }
}

}  // namespace
