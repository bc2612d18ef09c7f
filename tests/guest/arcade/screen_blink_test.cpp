// Delayed-call timer B: the blink start, the firing every 25 ticks with the text number's bit 7 flipped, and the
// draw routine chosen by the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;

class BlinkTest : public ScreenTest {
 protected:
  static constexpr uint32_t kRecord = 0x40140000u, kCurrentTask = 0x83A2DA2Cu;
  static constexpr uint32_t kTimerBRecord = 0x83C1330Cu, kTimerBActive = 0x83C13314u, kDrawTable = 0x83A2ACA4u;
  // The text writer the draw table names, stubbed by a routine of the lists.
  static constexpr uint32_t kWriter = addr::SpriteGroup_Hide;
  void SetUp() override {
    ScreenTest::SetUp();
    Stub(kWriter);
    PutU32(kCurrentTask, kRecord);
    PutU32(kDrawTable + 8, kWriter);
    PutU32(kRecord, 0x0C);        // the task's state
    PutU8(kRecord + 0x19, 0x05);  // text 5
    PutU8(kRecord + 0x1A, 0x33);
    PutU8(kRecord + 0x1B, 0x02);  // draw routine 2
  }
  std::vector<uint8_t> Drawn() const {
    std::vector<uint8_t> out;
    for (const auto& c : CallsTo(kWriter)) out.push_back(uint8_t(c.d[0]));
    return out;
  }
};

TEST_F(BlinkTest, StartTakesTheRecordAndDrawsOnce) {
  Run(addr::Task_StartBlink);
  EXPECT_EQ(U32(kTimerBRecord), kRecord);
  EXPECT_EQ(U8(kTimerBActive), 1);
  EXPECT_EQ(arc().A(6), kRecord);
  EXPECT_EQ(U8(kRecord + 0x1C), 1);
  EXPECT_EQ(U8(kRecord + 0x1D), 0x02);
  EXPECT_EQ(U8(kRecord + 0x1E), 0x33);
  EXPECT_EQ(U8(kRecord + 0x1F), 0x05);
  EXPECT_EQ(Drawn(), std::vector<uint8_t>{0x05});
  EXPECT_EQ(CallsTo(kWriter)[0].a[1], kWriter);
  EXPECT_EQ(U32(kRecord + 4), 24u);
  EXPECT_EQ(U32(kRecord), 0x0Cu);  // the task stays alive
}

TEST_F(BlinkTest, TicksFireEveryTwentyFiveFramesFlippingTheText) {
  struct Case {
    uint8_t number, first_firing;
  };
  for (const Case& c : {Case{0x05, 0x85}, Case{0x85, 0x05}}) {
    SCOPED_TRACE(int(c.number));
    ClearCalls();
    PutU8(kRecord + 0x19, c.number);
    Run(addr::BlinkTimer_Start);
    std::vector<int> firings;
    for (int tick = 1; tick <= 50; ++tick) {
      const size_t before = CallsTo(kWriter).size();
      Run(addr::DelayTimerB_Tick);
      if (CallsTo(kWriter).size() != before) firings.push_back(tick);
    }
    EXPECT_EQ(firings, (std::vector<int>{25, 50}));
    EXPECT_EQ(Drawn(), (std::vector<uint8_t>{c.number, c.first_firing, c.number}));
    EXPECT_EQ(U32(kRecord + 4), 24u);
  }
}

TEST_F(BlinkTest, DrawTakesANegativeIndexBeforeTheTable) {
  PutU32(kDrawTable - 4, kWriter);
  PutU8(kRecord + 0x1D, 0xFF);
  Run(addr::BlinkTimer_Draw);
  EXPECT_EQ(Drawn(), std::vector<uint8_t>{0x05});
}

}  // namespace
