// The small steps the object types share, on a synthetic object: the timed-state countdown, the palette line
// merge, the random frame-sequence player and the one-call animation and culling entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/pool/routines.h"
#include "tests/guest/objects/pool_fixture.h"

namespace {

namespace addr = guest::addr;
using pool_test::kObject;
using pool_test::kObjectSize;

// SetUp of the frame-sequence fixture writes four pointers at this address, one long per sequence.
constexpr uint32_t kSequences = 0x83A32A34u;
// Entries here are 8 bytes apart and only the first long of each is laid, while the table they are
// copied to packs its longs 4 bytes apart.
constexpr uint32_t kFrameSources = 0x83B42138u;
// The filled flag sits directly behind the eight longs of the table: 0x83C19C64 + 8 * 4 =
// 0x83C19C84. A frame number of 8 therefore lands on the flag itself.
constexpr uint32_t kFrameTable = 0x83C19C64u, kFrameTableFilled = 0x83C19C84u;
constexpr uint32_t kSequenceData = 0x40040000u;  // four synthetic sequences, 0x10 bytes apart
constexpr uint32_t kFrameData = 0x40041000u;     // eight synthetic frames, 0x20 bytes apart

class PoolStepsTest : public pool_test::PoolObjectTest {
 protected:
  // Allows writes to the object and to the arcade register block, so a stray write elsewhere fails
  // while scratch registers may change. Take the snapshot after the inputs are laid, or those
  // writes would count against the routine.
  void ExpectOnlyObjectWrote(const pugil::testing::MemorySnapshot& before) {
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
};

// The timer is the word at +0x1A, the state the byte at +0x02 and the sub-state the byte at +0x03.
// Reaching 0 adds 2 to the state and clears the sub-state; any other result leaves both alone. The
// decrement comes before the test for zero, so a timer of 1 expires on this call and a timer of 0
// becomes 0xFFFF and keeps running.
TEST_F(PoolStepsTest, TheCountdownAdvancesTheStateWhenTheTimerReachesZero) {
  // In these rows fr is the new timer sign-extended from 16 bits, and fa is the old timer
  // exclusive-or the new one, extended the same way: 2 and 1 give 3, 0x8000 and 0x7FFF give
  // 0xFFFF, which is -1.
  const struct {
    uint16_t timer;
    uint8_t state, sub_state;
    uint16_t timer_after;
    uint8_t state_after, sub_state_after;
    int32_t fa, fr;
  } cases[] = {
      {1, 4, 6, 0, 6, 0, 1, 0},                    // expires at once
      {1, 0, 0, 0, 2, 0, 1, 0},                    // the sub-state is cleared even when already 0
      {2, 4, 6, 1, 4, 6, 3, 1},                    // still running
      {0, 4, 6, 0xFFFF, 4, 6, -1, -1},             // 0 wraps: 65,535 more steps
      {0x8000, 2, 2, 0x7FFF, 2, 2, -1, 0x7FFF},
      {1, 0xFE, 2, 0, 0x00, 0, 1, 0},              // the state byte wraps as a byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    PutU16(kObject + 0x1A, c.timer);
    PutU8(kObject + 0x02, c.state);
    PutU8(kObject + 0x03, c.sub_state);
    const auto before = Snapshot();
    Call(addr::CurObj_CountDownAndAdvance);
    EXPECT_EQ(U16(kObject + 0x1A), c.timer_after);
    EXPECT_EQ(U8(kObject + 0x02), c.state_after);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state_after);
    EXPECT_EQ(arc().FA(), c.fa);
    EXPECT_EQ(arc().FR(), c.fr);
    // Stricter than the helper above: two bytes for state and sub-state, the timer word, and
    // twelve bytes of flag registers. A data or address register left changed would fail here.
    ExpectOnlyWrote(before, {{kObject + 0x02, 2}, {kObject + 0x1A, 2}, {guest::kArcFA, 12}});
  }
}

// The state byte is not laid here, so the loop needs it to start at 0; with another value it would
// end before the first call. The timer goes 5, 4, 3, 2, 1, 0, and the fifth call moves the state
// to 2.
TEST_F(PoolStepsTest, ACountdownOfNExpiresOnItsNthCall) {
  PutU16(kObject + 0x1A, 5);
  int calls = 0;
  // The limit of 10 turns a countdown that never expires into a failed expectation instead of an
  // endless loop.
  while (U8(kObject + 0x02) == 0 && calls < 10) {
    Call(addr::CurObj_CountDownAndAdvance);
    ++calls;
  }
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(U8(kObject + 0x02), 2);
}

// Each result is the source word with the destination's bit 15 or-ed in; the destination's other
// 15 bits are lost. So 0x7FFF over 0x8000 gives 0xFFFF, and 0x0000 over 0xFFFF gives 0x8000. A
// flag set in the source also survives, as 0x8001 over 0x0000 shows.
TEST_F(PoolStepsTest, ThePaletteMergeKeepsTheDestinationsFlagBits) {
  constexpr uint32_t kSource = 0x40050000u, kLine = 0x40060000u;
  // Two lines in a row: every word combination of the flag bit in source and destination.
  const uint16_t source[4] = {0x7FFF, 0x8001, 0x0000, 0x8000};
  const uint16_t line[4] = {0x8000, 0x0000, 0xFFFF, 0x7FFF};
  const uint16_t merged[4] = {0xFFFF, 0x8001, 0x8000, 0x8000};
  // One call handles 16 words, so 32 words fill the two lines. The four patterns repeat, which
  // puts each of them in both lines.
  for (uint32_t i = 0; i < 32; ++i) {
    PutU16(kSource + 2 * i, source[i % 4]);
    PutU16(kLine + 2 * i, line[i % 4]);
  }
  arc().SetA(0, kSource);
  arc().SetA(1, kLine);
  const auto before = Snapshot();
  Call(addr::Palette_MergeIntoA1KeepBit15);
  EXPECT_EQ(arc().A(0), kSource + 32);
  EXPECT_EQ(arc().A(1), kLine + 32);
  // A0 and A1 are not set again: the first call leaves them 32 bytes further on, and the second
  // line depends on that.
  Call(addr::Palette_MergeIntoA1KeepBit15);
  EXPECT_EQ(arc().A(0), kSource + 64);
  EXPECT_EQ(arc().A(1), kLine + 64);
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(U16(kLine + 2 * i), merged[i % 4]) << i;
  // D0 keeps the last long that was written, words 30 and 31 of the destination, here 0x80008000.
  EXPECT_EQ(arc().DL(0), U32(kLine + 60));
  // Both address registers advance, so the eight bytes from A1's slot have to cover A0 as well.
  ExpectOnlyWrote(before, {{kLine, 64}, {guest::ArcDAddress(0), 4}, {guest::ArcAAddress(1), 8}});
}

// Lays the pointer tables and replaces the random byte, the frame start and the animation step
// with stubs. The player keeps its position in the object: +0x03 selects the step (0 picks a
// sequence, 2 reads the next entry, 4 shows the frame), +0x80 is the entry index, +0x84 the
// sequence and +0x88 the frame.
class PoolFrameSequenceTest : public PoolStepsTest {
 protected:
  void SetUp() override {
    PoolStepsTest::SetUp();
    for (uint32_t s = 0; s < 4; ++s) PutU32(kSequences + 4 * s, kSequenceData + 0x10 * s);
    for (uint32_t k = 0; k < 8; ++k) PutU32(kFrameSources + 8 * k, kFrameData + 0x20 * k);
    // The stub reads random_ when it is called, so a test can change the value between calls. It
    // sets just the low byte of D0, leaving the caller to deal with the rest of the register.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    // The frame start: the frame's duration and image word become current.
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) {
      const uint32_t frame = arc().A(0);
      PutU32(kObject + 0x1C, frame);
      PutU16(kObject + 0x18, U16(frame));
      PutU16(kObject + 0x14, U16(frame + 2));
    });
    Stub(addr::CurObj_StepAnimation);
  }
  uint8_t random_ = 0;
};

// Bits 2 and 3 of the random byte choose the sequence, and masked with 0x0C they already form the
// offset into the table of longs. 0x0B gives 8, sequence 2; 0xF3 gives 0, sequence 0, since its
// set bits lie outside the mask.
TEST_F(PoolFrameSequenceTest, PickingASequenceTakesOneOfFourByTheRandomByte) {
  const struct {
    uint8_t random;
    uint32_t sequence;
  } cases[] = {{0x00, 0}, {0x04, 1}, {0x0B, 2}, {0xFF, 3}, {0xF3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.random));
    random_ = c.random;
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x80, 5);
    // The word in D0 starts as 0x5600 and the stub replaces its low byte alone. The check of DW(0)
    // below thus proves that the routine clears the high byte before indexing; otherwise the
    // offset would run far past the four pointers.
    arc().SetDL(0, 0x12345600u);
    const auto before = Snapshot();
    Call(addr::FrameSeq_PickSequence);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_RandomByte});
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U8(kObject + 0x80), 0);
    EXPECT_EQ(U32(kObject + 0x84), kSequenceData + 0x10 * c.sequence);
    EXPECT_EQ(arc().DW(0), 4 * c.sequence);
    ExpectOnlyObjectWrote(before);
  }
}

// Each sequence byte is a frame number that the table turns into a pointer: byte 3 gives
// kFrameData + 3 * 0x20, or +0x60. The byte 0x80 ends the sequence, which returns the sub-state to
// 0 and leaves +0x88 as it was.
TEST_F(PoolFrameSequenceTest, TheFrameTableIsFilledOnceAndEntriesNameTheirFrames) {
  PutBytes(kSequenceData, {3, 0, 7, 0x80});
  PutU32(kObject + 0x84, kSequenceData);
  // Bit 0 is the filled mark. It is clear in 0xF0, so the first call copies the sources and sets
  // it, giving 0xF1.
  PutU32(kFrameTableFilled, 0xF0);  // other bits of the long are kept
  const struct {
    uint8_t entry;
    uint8_t sub_state_after;
    uint32_t frame;  // 0: +0x88 unchanged
  } cases[] = {{0, 4, kFrameData + 0x60}, {1, 4, kFrameData}, {2, 4, kFrameData + 0xE0}, {3, 0, 0}};
  // The order of the rows matters: entry 0 has to come first, because it is the call that fills
  // the table and the later rows expect no write there.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.entry));
    PutU8(kObject + 0x03, 2);
    PutU8(kObject + 0x80, c.entry);
    PutU32(kObject + 0x88, 0xCAFEF00Du);
    const auto before = Snapshot();
    Call(addr::FrameSeq_NextEntry);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state_after);
    EXPECT_EQ(U32(kObject + 0x88), c.frame ? c.frame : 0xCAFEF00Du);
    EXPECT_EQ(U32(kFrameTableFilled), 0xF1u);
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(U32(kFrameTable + 4 * k), kFrameData + 0x20 * k);
    if (c.entry == 0) {
      // The 36 bytes are the eight longs of the table and the long with the flag behind them.
      ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                               {kFrameTable, 36}});
      // Sources changed later are not copied again.
      PutU32(kFrameSources, 0x11111111u);
    } else {
      ExpectOnlyObjectWrote(before);
    }
  }
  EXPECT_EQ(U32(kFrameTable), kFrameData);
}

TEST_F(PoolFrameSequenceTest, AnEntryPastTheEightFramesReadsTheDataAfterTheTable) {
  // Frame 8 is the word after the table (its filled flag), frame 0x7F the word 0x1FC bytes in.
  PutU32(kFrameTableFilled, 1);
  // With the flag already set the routine skips its copy, so the table has to be laid by hand. It
  // also keeps the flag long at 1, the value the first entry reads as its frame.
  for (uint32_t k = 0; k < 8; ++k) PutU32(kFrameTable + 4 * k, kFrameData + 0x20 * k);
  PutU32(kFrameTable + 0x1FC, 0x40012345u);
  PutBytes(kSequenceData, {8, 0x7F, 1});
  PutU32(kObject + 0x84, kSequenceData);
  // Frame 8 lies at 8 * 4 = 32 bytes, where the flag holds 1; frame 0x7F lies at 0x7F * 4 = 0x1FC.
  // The number is not limited to 7, and the long found there is stored as the frame pointer
  // whatever it is.
  const uint32_t frames[] = {1, 0x40012345u};
  for (uint8_t entry : {0, 1}) {
    PutU8(kObject + 0x03, 2);
    PutU8(kObject + 0x80, entry);
    PutU32(kObject + 0x88, kFrameData + 0x40);
    Call(addr::FrameSeq_NextEntry);
    EXPECT_EQ(U8(kObject + 0x03), 4);
    EXPECT_EQ(U32(kObject + 0x88), frames[entry]);
  }
}

// An image word of 0x0005 is copied to +0x16 and marks the object shown at +0x13. 0x0105 moves on
// to the next entry without an animation step. 0 clears +0x13 and keeps sub-state 4 and entry 3,
// so the same frame is started again on the next step.
TEST_F(PoolFrameSequenceTest, ShowingAFrameDependsOnItsImageWord) {
  const struct {
    uint16_t image;
    uint8_t shown_after;
    uint16_t shown_image_after;
    uint8_t sub_state_after, next_entry_after;
    bool steps;
  } cases[] = {
      {0x0005, 1, 0x0005, 2, 4, true},  // shown, next entry
      {0x0105, 9, 0x7777, 2, 4, false},  // passed over: +0x13 and +0x16 untouched
      {0x0000, 0, 0x7777, 4, 3, true},  // hidden and held on the same entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    PutU16(kFrameData + 0x20, 6);
    PutU16(kFrameData + 0x22, c.image);
    PutU32(kObject + 0x88, kFrameData + 0x20);
    PutU8(kObject + 0x03, 4);
    // The values 9, 0x7777 and 3 differ from what the routine writes, so a field left alone can be
    // told from one that was set.
    PutU8(kObject + 0x13, 9);
    PutU16(kObject + 0x16, 0x7777);
    PutU8(kObject + 0x80, 3);
    const auto before = Snapshot();
    Call(addr::FrameSeq_ShowFrame);
    std::vector<uint32_t> called = {addr::CurObj_StartFrame};
    if (c.steps) called.push_back(addr::CurObj_StepAnimation);
    EXPECT_EQ(Called(), called);
    // The frame start takes its frame in A0, which the routine has to load from +0x88 first.
    EXPECT_EQ(Calls()[0].a[0], kFrameData + 0x20);
    EXPECT_EQ(U16(kObject + 0x14), c.image);
    EXPECT_EQ(U8(kObject + 0x13), c.shown_after);
    EXPECT_EQ(U16(kObject + 0x16), c.shown_image_after);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state_after);
    EXPECT_EQ(U8(kObject + 0x80), c.next_entry_after);
    ExpectOnlyObjectWrote(before);
  }
}

// A whole sequence through the three sub-states, as the type's dispatcher runs them step after step.
TEST_F(PoolFrameSequenceTest, ASequenceRunsTwoStepsPerEntryAndPicksAgainAtItsEnd) {
  const uint32_t routines[] = {addr::FrameSeq_PickSequence, addr::FrameSeq_NextEntry, addr::FrameSeq_ShowFrame};
  PutBytes(kSequenceData + 0x10, {2, 5, 0xFF});
  // Frame k gets image 0x10 + k, so the images shown name the frames that were played. None is 0,
  // which would hold the player on one entry.
  for (uint32_t k = 0; k < 8; ++k) PutU16(kFrameData + 0x20 * k + 2, uint16_t(0x10 + k));
  random_ = 0x04;  // sequence 1
  std::vector<uint16_t> shown;
  std::vector<uint8_t> sub_states;
  for (int step = 0; step < 7; ++step) {
    // Sub-states are even, so half of one indexes the routines: 0 picks, 2 reads, 4 shows. The
    // first pass needs the sub-state to start at 0.
    Call(routines[U8(kObject + 0x03) / 2]);
    sub_states.push_back(U8(kObject + 0x03));
    if (Called().size() == 2 && Called()[0] == addr::CurObj_StartFrame) shown.push_back(U16(kObject + 0x16));
  }
  // Step by step: pick, read frame 2, show, read frame 5, show, read 0xFF and fall back to 0, pick
  // again. Images 0x12 and 0x15 are shown on the third and fifth steps.
  EXPECT_EQ(sub_states, (std::vector<uint8_t>{2, 4, 2, 4, 2, 0, 2}));
  EXPECT_EQ(shown, (std::vector<uint16_t>{0x12, 0x15}));
  // A sequence whose first byte ends it sends the object back to pick at once.
  PutBytes(kSequenceData + 0x10, {0x80});
  // The seventh step picked sequence 1 again, so +0x84 still points at the bytes just replaced.
  PutU8(kObject + 0x03, 2);
  PutU8(kObject + 0x80, 0);
  Call(addr::FrameSeq_NextEntry);
  EXPECT_EQ(U8(kObject + 0x03), 0);
}

TEST_F(PoolStepsTest, TheOneCallEntriesCallTheirRoutineForTheObject) {
  const struct {
    uint32_t entry, callee;
  } cases[] = {{addr::AnimationStep_Call, addr::CurObj_StepAnimation},
               {addr::CurObj_CullAndDispatchThunk, addr::CurObj_CullAndDispatch}};
  for (const auto& c : cases) {
    Stub(c.callee);
    const auto before = Snapshot();
    Call(c.entry);
    EXPECT_EQ(Called(), std::vector<uint32_t>{c.callee});
    // The callee finds its object through A6, so the entry must pass that register on unchanged.
    EXPECT_EQ(Calls()[0].a[6], kObject);
    // The empty list forbids even register writes, unlike the checks that allow the whole register
    // block.
    ExpectOnlyWrote(before, {});
  }
}

}  // namespace
