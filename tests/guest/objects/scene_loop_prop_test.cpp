// The looping stage prop on a synthetic object: its pause and play cycle, the cell strip written when the
// image nibble settles, the debris burst on nibble 6 with its latch, and the two type routines by variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// The prop's behaviour hangs on two things that these tests drive separately: the sub-state at
// 0x03, which alternates between pause and play, and the low nibble of the image word at 0x14,
// which triggers the cell strip and the debris. The bytes from 0x80 remember the nibble last seen
// and, at 0x83, whether the burst has already been thrown. Called routines are recorded, so the
// order of calls is checked along with the memory they leave. The pauses and the two offset tables
// follow one another without a gap: 8 bytes, then ten words each.
constexpr uint32_t kPauses = 0x83A32C5Cu, kDebrisY = 0x83A32C64u, kDebrisX = 0x83A32C78u;
constexpr uint32_t kFirstFrameLong = 0x83B439FCu, kStripsLong = 0x83B43A04u;
constexpr uint32_t kFirstFrame = 0x83B70000u, kStrips = 0x83B71000u;
constexpr uint32_t kHandler = 0x82F30000u;

class SceneLoopPropTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    PutU32(kFirstFrameLong, kFirstFrame);
    PutU32(kStripsLong, kStrips);
    // Entry 3 is zero on purpose, to reach the wrap of the byte counter; the others run from 5 to
    // 12.
    for (uint32_t i = 0; i < 8; ++i) PutU8(kPauses + i, uint8_t(i == 3 ? 0 : 5 + i));
    // The offsets grow with the index, x downwards by 1 and y upwards by 10, so a piece's position
    // shows which pass made it.
    for (uint32_t i = 0; i < 10; ++i) {
      PutU16(kDebrisX + 2 * i, uint16_t(-int(i)));
      PutU16(kDebrisY + 2 * i, uint16_t(10 * i));
    }
    for (uint32_t i = 0; i < 3; ++i) Stub(kHandler + 4 * i);
    for (uint32_t i = 0; i < 3; ++i) PutU32(0x83A32C9Cu + 4 * i, kHandler + 4 * i);
  }
};

TEST_F(SceneLoopPropTest, TheSetUpClearsItsTrackingAndShowsTheFirstFrame) {
  PutU16(kSelf + 0x80, 0x1234);
  // Leaves stale values in all four tracking bytes, including the burst latch at 0x83, so that the
  // clear is seen to reach each of them.
  PutU16(kSelf + 0x82, 0x0101);
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::LoopProp_Init), std::vector<uint32_t>{addr::CurObj_StartFrame});
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  EXPECT_EQ(U8(kSelf + 0x10), 6);
  EXPECT_EQ(U32(kSelf + 0x80), 0u);
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], kFirstFrame);
  ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {kSelf + 0x10, 1}, {kSelf + 0x80, 4}});
}

TEST_F(SceneLoopPropTest, ThePausePlaysFiftyFramesAndRewinds) {
  const struct {
    uint8_t random;
    // The draw is masked to three bits: 0x0F picks entry 7, which is 12. The counter is lowered
    // before it is tested, so a pause of 0 goes to 0xFF and needs 256 calls.
    int pause;
  } cases[] = {{1, 6}, {0x0F, 12}, {3, 256}};  // a pause of 0 wraps to 256
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.random));
    PutU8(kSelf + 0x03, 0);
    RandomBytes({c.random});
    RunOnSelf(addr::LoopProp_PickPause);
    EXPECT_EQ(U8(kSelf + 0x03), 2);
    int steps = 0;
    while (U8(kSelf + 0x03) == 2 && steps < 1000) {
      EXPECT_EQ(RunOnSelf(addr::LoopProp_Pause), std::vector<uint32_t>{});
      ++steps;
    }
    EXPECT_EQ(steps, c.pause);
    EXPECT_EQ(U8(kSelf + 0x1A), 50);
    // Forty-nine calls step the animation. The fiftieth starts the first frame again in place of a
    // step and returns to sub-state 0, where the next pause is drawn.
    for (int i = 1; i < 50; ++i) EXPECT_EQ(RunOnSelf(addr::LoopProp_Play), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    EXPECT_EQ(RunOnSelf(addr::LoopProp_Play), std::vector<uint32_t>{addr::CurObj_StartFrame});
    EXPECT_EQ(U8(kSelf + 0x03), 0);
  }
}

TEST_F(SceneLoopPropTest, TheStripIsWrittenWhenANewNibbleHoldsForASecondFrame) {
  // The nibble is not scaled, so the word for nibble 5 starts at the odd address kStrips + 5 and
  // the one for nibble 7 just behind it. Its value is then an offset from kStrips: 0x40 gives the
  // source kStrips + 0x40.
  PutU16(kStrips + 5, 0x0040);  // nibble 5's offset, read at the nibble as a byte offset
  PutU16(kStrips + 7, 0x0080);
  const struct {
    uint16_t image;
    bool strip;
    // Frame by frame: 5 appears and is only noted, holds and is written, holds again and is left
    // alone. Then 7 lasts a single frame and gets no strip, and the returning 5 counts as new, so
    // it must hold once more. The upper digits of the image change on the way to show that they
    // play no part.
    uint32_t source;
  } frames[] = {{0x0100, false, 0}, {0x0105, false, 0}, {0x0205, true, kStrips + 0x40}, {0x0305, false, 0},
                {0x0107, false, 0}, {0x0105, false, 0}, {0x0105, true, kStrips + 0x40}};
  int frame = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE(frame++);
    PutU16(kSelf + 0x14, f.image);
    const auto called = RunOnSelf(addr::LoopProp_Main);
    // The sub-state handler runs first, then the strip if one is due, then the display dispatch.
    std::vector<uint32_t> expected = {kHandler};
    if (f.strip) expected.push_back(addr::CurObj_WriteCellBlockIfVisible);
    expected.push_back(addr::CurObj_DispatchByte22);
    EXPECT_EQ(called, expected);
    if (f.strip) {
      const auto w = CallsTo(addr::CurObj_WriteCellBlockIfVisible).at(0);
      EXPECT_EQ(w.a[1], f.source);
      EXPECT_EQ(w.d[3] & 0xFFFF, 21u);
      EXPECT_EQ(w.d[4] & 0xFFFF, 1u);
    }
    // The nibble is stored on every frame, written or not; the next frame's comparison depends on
    // it.
    EXPECT_EQ(U16(kSelf + 0x80), f.image & 0x0F);
  }
}

TEST_F(SceneLoopPropTest, NibbleSixBurstsOnceUntilItLeavesSix) {
  const struct {
    uint16_t image;
    bool burst;
    // 0x0106 still has nibble 6, so the latch holds and no draw is made. Nibble 7 clears it, and
    // the next 6 bursts again.
    uint8_t latch;
  } frames[] = {{0x0006, true, 1}, {0x0106, false, 1}, {0x0007, false, 0}, {0x0006, true, 1}};
  for (const auto& f : frames) {
    PutU16(kSelf + 0x14, f.image);
    RandomBytes(std::vector<uint8_t>(10, 0));  // even draws: no debris
    const auto called = RunOnSelf(addr::LoopProp_DebrisBurst);
    // One call per pass: ten draws, and no allocation since all of them are even.
    EXPECT_EQ(called.size(), f.burst ? 10u : 0u) << f.image;
    EXPECT_EQ(U8(kSelf + 0x83), f.latch);
  }
}

TEST_F(SceneLoopPropTest, DebrisTakeTheirOffsetsByPassOnOddDraws) {
  PutU16(kSelf + 0x14, 6);
  PutU16(kSelf + 0x06, 3);
  PutU16(kSelf + 0x08, 500);
  PutU16(kSelf + 0x0C, 60);
  // Passes 9 .. 0: odd draws on passes 9, 6, 5 and 0.
  RandomBytes({1, 0, 2, 3, 0x11, 4, 6, 8, 0x0E, 0x0F});
  FreeRecords({Slot(1), Slot(2), Slot(3), Slot(4)});
  for (int i = 1; i <= 4; ++i) PutBytes(Slot(i), std::vector<uint8_t>(kRecordSize, 0));
  const auto before = Snapshot();
  RunOnSelf(addr::LoopProp_DebrisBurst);
  const int passes[] = {9, 6, 5, 0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t d = Slot(1 + i);
    EXPECT_EQ(U8(d + 0x00), 1);
    EXPECT_EQ(U8(d + 0x20), 0x0E);
    EXPECT_EQ(U16(d + 0x06), 3);
    // Pass 9 puts its piece at x 491 and y 150; pass 0 puts it at the prop's own 500 and 60.
    EXPECT_EQ(U16(d + 0x08), 500 - passes[i]);
    EXPECT_EQ(U16(d + 0x0C), 60 + 10 * passes[i]);
  }
  EXPECT_EQ(arc().A(4), Slot(4));
  // The four records adjoin, so one range covers them. Of the prop itself only the latch may
  // change.
  ExpectWroteOnly(before, {{kSelf + 0x83, 1}, {Slot(1), 4 * kRecordSize}});
}

TEST_F(SceneLoopPropTest, AnEmptyPoolEndsTheBurstAndKeepsTheLatch) {
  PutU16(kSelf + 0x14, 6);
  RandomBytes({1, 1, 1});
  FreeRecords({Slot(1)});
  // The second allocation fails and ends the burst, leaving the third draw unused. The latch is
  // set all the same, so the burst is not tried again while the nibble stays 6.
  const auto called = RunOnSelf(addr::LoopProp_DebrisBurst);
  EXPECT_EQ(called, (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Obj_Alloc, addr::Arcade_RandomByte,
                                           addr::Obj_Alloc}));
  EXPECT_EQ(U8(kSelf + 0x83), 1);
}

TEST_F(SceneLoopPropTest, TheTypeRoutinesChooseTheirTableByVariant) {
  for (uint32_t t = 0; t < 4; ++t)
    for (uint32_t i = 0; i < 5; ++i) {
      // The tables are 0x10 bytes apart, so the fifth entry falls on the next table's first.
      // Filling them in ascending order lets the next pass overwrite it with the right handler.
      PutU32(0x83A32C1Cu + 0x10 * t + 4 * i, kHandler + 0x100 * (t + 1) + 4 * i);
      Stub(kHandler + 0x100 * (t + 1) + 4 * i);
    }
  // This is also the address of kPauses, which this test does not need as pauses.
  PutU32(0x83A32C5Cu, kHandler + 0x500);  // the next datum after the last table
  Stub(kHandler + 0x500);
  const struct {
    uint32_t routine;
    uint8_t variant;
    // Routine A takes table 0 for the nonzero variants here and table 2 for zero. Routine B takes
    // table 1 for 5 and table 3 for 0 and 6.
    uint32_t table;  // 0 .. 3 for 2C1C, 2C2C, 2C3C, 2C4C
  } cases[] = {{addr::StageProp_TypeRoutineA, 1, 0},    {addr::StageProp_TypeRoutineA, 0x80, 0},
               {addr::StageProp_TypeRoutineA, 0, 2},    {addr::StageProp_TypeRoutineB, 5, 1},
               {addr::StageProp_TypeRoutineB, 0, 3},    {addr::StageProp_TypeRoutineB, 6, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " variant " << int(c.variant));
    PutU8(kSelf + 0x21, c.variant);
    PutU8(kSelf + 0x02, 4);
    arc().SetDL(0, 0);
    // State 4 is doubled to byte offset 8, the third long.
    EXPECT_EQ(RunOnSelf(c.routine), std::vector<uint32_t>{kHandler + 0x100 * (c.table + 1) + 8});
    // State 8 lies past the table's four entries: the next table's first entry, or the datum after the last.
    PutU8(kSelf + 0x02, 8);
    EXPECT_EQ(RunOnSelf(c.routine), std::vector<uint32_t>{c.table < 3 ? kHandler + 0x100 * (c.table + 2)
                                                                       : kHandler + 0x500});
  }
}

}  // namespace
