// The mote generator and its motes on a synthetic work RAM: the generator's period, limit and odds, a mote's
// start near its home, its waits and rise, its jitter from home, and its end that lowers the count.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// A generator and its motes share one type routine, told apart by the variant byte at 0x21: 0 runs
// the generator, 1 a mote. The generator counts its live motes at 0x80 and leaves the low half of
// its own address in each mote at 0x28. A mote uses that link when it ends, to take itself off the
// count, so the link must stay intact for its whole life. In a mote, 0x80 and 0x82 hold the home
// position instead, and two counters run side by side: 0x1A for the waits and 0x1B for the jitter.
constexpr uint32_t kHomes = 0x83A32EB0u, kHeightOffsets = 0x83A32EA0u;
constexpr uint32_t kFirstWaits = 0x83A32E9Cu, kSecondWaits = 0x83A32ED0u;
constexpr uint32_t kJitterLong = 0x83B3E884u, kAnimListLong = 0x83B4464Cu;
constexpr uint32_t kJitter = 0x83B70000u, kAnimList = 0x83B71000u;
constexpr uint32_t kGenerator = Slot(7);
constexpr uint32_t kHandler = 0x82F30000u;

class SceneMotesTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    for (uint32_t i = 0; i < 8; ++i) {
      // A home is a pair of words, x then y, four bytes apart: entry 3 is (400, 40).
      PutU16(kHomes + 4 * i, uint16_t(100 * (i + 1)));
      PutU16(kHomes + 4 * i + 2, uint16_t(10 * (i + 1)));
      PutU16(kHeightOffsets + 2 * i, uint16_t(i));
      PutU8(kSecondWaits + i, uint8_t(20 + i));
    }
    for (uint32_t i = 0; i < 4; ++i) PutU8(kFirstWaits + i, uint8_t(i == 1 ? 0 : 3 + i));
    for (uint32_t i = 0; i < 16; ++i) {
      // A jitter entry is also a pair, in 8.8: entry 3 is +3.0 in x and -1.5 in y.
      PutU16(kJitter + 4 * i, uint16_t(0x100 * i));
      PutU16(kJitter + 4 * i + 2, uint16_t(-0x80 * int(i)));
    }
    PutU32(kJitterLong, kJitter);
    PutU32(kAnimListLong, kAnimList);
  }
  // Runs the generator as its type routine runs it, from slot 7.
  std::vector<uint32_t> RunGenerator() {
    // The routines find their object through A6, so it points at the generator for the call and is
    // then set back to kSelf for the runs that follow.
    arc().SetA(6, kGenerator);
    Call(addr::Mote_TypeRoutine);
    arc().SetA(6, kSelf);
    return Called();
  }
};

TEST_F(SceneMotesTest, TheGeneratorTriesEveryThirtyFramesWithinItsLimitAndOdds) {
  PutU8(kGenerator + 0x21, 0);
  PutU16(kGenerator + 0x06, 0x0033);
  // A stale count must be cleared by the first run, or the limit would block new motes.
  PutU16(kGenerator + 0x80, 0x5555);
  EXPECT_EQ(RunGenerator(), std::vector<uint32_t>{});
  EXPECT_EQ(U8(kGenerator + 0x02), 2);
  EXPECT_EQ(U8(kGenerator + 0x1A), 30);
  EXPECT_EQ(U16(kGenerator + 0x80), 0);
  const struct {
    uint16_t live;
    uint8_t random;
    int free;
    bool made;
  } cases[] = {{0, 0, 1, true}, {0, 5, 1, true}, {6, 14, 1, true}, {0, 1, 1, false},
               {7, 0, 1, false}, {0, 9, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.live << " live, random " << int(c.random));
    PutU16(kGenerator + 0x80, c.live);
    PutU8(kGenerator + 0x1A, 30);
    RandomBytes({c.random});
    FreeRecords(c.free ? std::vector<uint32_t>{Slot(1)} : std::vector<uint32_t>{});
    PutBytes(Slot(1), std::vector<uint8_t>(kRecordSize, 0));
    // Twenty-nine calls only count down. The snapshot comes after them, so the write check covers
    // the thirtieth call alone.
    for (int i = 1; i < 30; ++i) EXPECT_EQ(RunGenerator(), std::vector<uint32_t>{});
    const auto before = Snapshot();
    RunGenerator();
    // The counter reloads even when no mote is made, so a failed try waits the full thirty frames
    // again.
    EXPECT_EQ(U8(kGenerator + 0x1A), 30);
    EXPECT_EQ(U16(kGenerator + 0x80), c.made ? c.live + 1 : c.live);
    // The limit is tested before the draw: at seven live motes no random byte is used up.
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), c.live < 7 ? 1u : 0u);
    if (c.made) {
      EXPECT_EQ(U8(Slot(1) + 0x00), 1);
      EXPECT_EQ(U8(Slot(1) + 0x20), 0x11);
      EXPECT_EQ(U8(Slot(1) + 0x21), 1);
      EXPECT_EQ(U16(Slot(1) + 0x06), 0x0033);
      // Only the low 16 bits of the generator's address fit in the field.
      EXPECT_EQ(U16(Slot(1) + 0x28), uint16_t(kGenerator));
      ExpectWroteOnly(before, {{kGenerator + 0x1A, 1}, {kGenerator + 0x80, 2}, {Slot(1), kRecordSize}});
    } else {
      ExpectWroteOnly(before, {{kGenerator + 0x1A, 1}});
    }
  }
}

TEST_F(SceneMotesTest, AMoteStartsNearItsHome) {
  PutU8(kSelf + 0x21, 1);
  PutU8(kSelf + 0x02, 0);
  arc().SetDL(0, 0);
  RandomBytes({0x0C, 0x0F, 0x06, 0x02});  // home 3, shift +7, height offset 3, first wait 0
  RunOnSelf(addr::Mote_Init);
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  EXPECT_EQ(U8(kSelf + 0x25), 0);
  EXPECT_EQ(U8(kSelf + 0x10), 6);
  EXPECT_EQ(U8(kSelf + 0x5A), 1);
  // The draw 0x0C is a byte offset to home 3, x 400, and 0x0F gives the shift 15 - 8 = +7, hence
  // 407. The height is 40 plus offset entry 3, which makes 43.
  EXPECT_EQ(U16(kSelf + 0x08), 407);
  EXPECT_EQ(U16(kSelf + 0x0C), 43);
  // The start position is stored a second time as the home, which the jitter later measures from.
  EXPECT_EQ(U16(kSelf + 0x80), 407);
  EXPECT_EQ(U16(kSelf + 0x82), 43);
  EXPECT_EQ(U8(kSelf + 0x1A), 5);
  EXPECT_EQ(U8(kSelf + 0x1B), 30);
  EXPECT_EQ(U32(kSelf + 0x30), kJitter);
  const auto start = CallsTo(addr::CurObj_StartAnimationFromList).at(0);
  EXPECT_EQ(start.a[0], kAnimList);
  EXPECT_EQ(start.d[0], 0u);
  RandomBytes({0x00});
  RunOnSelf(addr::Mote_Init);
  // The other end of the shift: home 0 at x 100, less 8.
  EXPECT_EQ(U16(kSelf + 0x08), 100 - 8);
}

TEST_F(SceneMotesTest, TheWaitsLeadToTheRiseWhichEndsTheStateAtItsLastFrame) {
  PutU8(kSelf + 0x02, 2);
  PutU8(kSelf + 0x03, 0);
  PutU8(kSelf + 0x1A, 2);
  // A count of 2 takes one quiet call; the second call ends the wait.
  EXPECT_EQ(RunOnSelf(addr::Mote_Wait), std::vector<uint32_t>{});
  RandomBytes({0x0B});
  RunOnSelf(addr::Mote_Wait);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  // 0x0B is masked to entry 3 of the second waits, 20 + 3.
  EXPECT_EQ(U8(kSelf + 0x1A), 23);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList).at(0).d[0], 1u);
  PutU8(kSelf + 0x1A, 1);
  RunOnSelf(addr::Mote_StartRise);
  EXPECT_EQ(U8(kSelf + 0x03), 4);
  EXPECT_EQ(U16(kSelf + 0x3E), 0x20);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList).at(0).d[0], 2u);
  PutU32(kSelf + 0x0C, 50u << 16);
  PutU16(kSelf + 0x14, 0x0001);
  RunOnSelf(addr::Mote_Rise);
  // The speed 0x20 in 8.8 adds 0x2000 to the 16.16 height, an eighth of a unit per frame.
  EXPECT_EQ(U32(kSelf + 0x0C), (50u << 16) + 0x2000);
  // The rise carries the home height along; otherwise the next jitter would throw the mote back to
  // where it began.
  EXPECT_EQ(U16(kSelf + 0x82), 50);
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  // Bit 15 of the word at 0x14 marks the last frame. It moves the state on to 4 and leaves the
  // sub-state as it was.
  PutU16(kSelf + 0x14, 0x8001);
  RunOnSelf(addr::Mote_Rise);
  EXPECT_EQ(U8(kSelf + 0x02), 4);
  EXPECT_EQ(U8(kSelf + 0x03), 4);
}

TEST_F(SceneMotesTest, TheJitterJumpsFromHomeOnTwoDrawsInEight) {
  const struct {
    uint8_t odds, entry;
    bool jumped;
  } cases[] = {{2, 3, true}, {5, 15, true}, {0x0D, 1, true}, {1, 3, false}, {7, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.odds) << " entry " << int(c.entry));
    PutU32(kSelf + 0x30, kJitter);
    PutU32(kSelf + 0x08, 0x01F41234u);  // 500 and a fraction
    PutU32(kSelf + 0x0C, 0x00645678u);
    PutU16(kSelf + 0x80, 300);
    PutU16(kSelf + 0x82, 40);
    // With 1 left, the counter runs out on this call. It reloads to 30 whether or not the mote
    // jumps.
    PutU8(kSelf + 0x1B, 1);
    RandomBytes({c.odds, c.entry});
    const auto before = Snapshot();
    RunOnSelf(addr::Mote_Jitter);
    EXPECT_EQ(U8(kSelf + 0x1B), 30);
    if (c.jumped) {
      // The jump starts from the home, not from the current place, so jumps do not add up. Only
      // the whole part is replaced: for entry 3, 500 becomes 300 + 3 and the fraction 0x1234
      // stays.
      EXPECT_EQ(U32(kSelf + 0x08), ((300u << 16) | 0x1234u) + (uint32_t(0x100 * c.entry) << 8));
      EXPECT_EQ(U32(kSelf + 0x0C), ((40u << 16) | 0x5678u) + (uint32_t(-0x80 * int(c.entry)) << 8));
      ExpectWroteOnly(before, {{kSelf + 0x08, 8}, {kSelf + 0x1B, 1}});
    } else {
      ExpectWroteOnly(before, {{kSelf + 0x1B, 1}});
    }
  }
}

TEST_F(SceneMotesTest, TheFreeStateLowersTheGeneratorsCountAndFreesTheMote) {
  PutU16(kSelf + 0x28, uint16_t(kGenerator));
  PutU16(kGenerator + 0x80, 5);
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::Mote_FreeState), std::vector<uint32_t>{addr::Obj_Free});
  // The generator is found through the link at 0x28, and its count drops from 5 to 4, which makes
  // room for a new mote.
  EXPECT_EQ(U16(kGenerator + 0x80), 4);
  EXPECT_EQ(CallsTo(addr::Obj_Free).at(0).a[6], kSelf);
  ExpectWroteOnly(before, {{kGenerator + 0x80, 2}});
}

TEST_F(SceneMotesTest, TheTypeRoutineSendsMotesThroughTheirTablesAndTheMainRoutineRunsInOrder) {
  for (uint32_t i = 0; i < 5; ++i) {
    PutU32(0x83A32EE4u + 4 * i, kHandler + 4 * i);
    Stub(kHandler + 4 * i);
  }
  PutU32(0x83A32ED8u, kHandler + 0x100);
  Stub(kHandler + 0x100);
  PutU8(kSelf + 0x21, 1);
  PutU8(kSelf + 0x02, 6);
  arc().SetDL(0, 0);
  EXPECT_EQ(RunOnSelf(addr::Mote_TypeRoutine), std::vector<uint32_t>{kHandler + 12});
  PutU8(kSelf + 0x02, 8);  // past the four states: the word after the table
  EXPECT_EQ(RunOnSelf(addr::Mote_TypeRoutine), std::vector<uint32_t>{kHandler + 16});
  PutU8(kSelf + 0x03, 0);
  // With 5 left the jitter only counts down, so no draw appears among the calls.
  PutU8(kSelf + 0x1B, 5);
  arc().SetDL(0, 0);
  EXPECT_EQ(RunOnSelf(addr::Mote_Main),
            (std::vector<uint32_t>{kHandler + 0x100, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(U8(kSelf + 0x1B), 4);
}

}  // namespace
