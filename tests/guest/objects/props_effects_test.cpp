// The variant-animated objects and the table-driven effects on a synthetic object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/props/routines.h"
#include "tests/guest/objects/props_fixture.h"

namespace {

using namespace props_test;

// Adds fills with rising values to the props fixture. Since neighbouring entries differ, a result
// shows which index the routine used, and an index that is off by one fails.
class PropsEffectsTest : public PropsTest {
 protected:
  void LayBytes(uint32_t at, uint32_t count, uint8_t first) {
    for (uint32_t i = 0; i < count; ++i) PutU8(at + i, uint8_t(first + i));
  }
  void LayWords(uint32_t at, uint32_t count, uint16_t first) {
    for (uint32_t i = 0; i < count; ++i) PutU16(at + 2 * i, uint16_t(first + i));
  }
};

// The two starts that take a layer by variant and write a cell list for variant 0.
TEST_F(PropsEffectsTest, TheTiledStartsTakeTheVariantsLayerAndWriteTheirListOnlyForVariantZero) {
  // Both routines keep the same contract and differ in their data addresses, so one loop checks
  // them in turn.
  const struct {
    uint32_t routine, layers, list, animations;
  } starts[] = {{addr::VariantAnim_StartWithTiles, 0x83A336E0u, 0x83A336D0u, 0x83B4ABF4u},
                {addr::CellEffect_Start, 0x83A33B04u, 0x83A33AF4u, 0x83B4CF38u}};
  for (const auto& s : starts) {
    LayBytes(s.layers, 8, 0x40);
    PutU8(s.layers + 8, 0xEE);
    // The variant indexes as an unsigned byte with no upper limit. 0x90 reads 0x90 bytes above the
    // start of the table; taken as a signed byte it would read below it.
    PutU8(s.layers + 0x90, 0x5A);
    PutU32(s.animations, 0x40060000u);
    for (uint8_t variant : {uint8_t(0), uint8_t(1), uint8_t(7), uint8_t(8), uint8_t(0x90)}) {
      SCOPED_TRACE(testing::Message() << std::hex << s.routine << " " << int(variant));
      // Each start moves the state from 0 to 2, so the state is put back before every variant. The
      // 0x77 in +0x10 can come from none of the table bytes laid here, which proves that the layer
      // was written.
      PutU8(kObject + 0x02, 0);
      PutU8(kObject + 0x21, variant);
      PutU8(kObject + 0x10, 0x77);
      const auto before = Snapshot();
      Call(s.routine);
      EXPECT_EQ(U8(kObject + 0x02), 2);
      EXPECT_EQ(U8(kObject + 0x25), 0xFF);
      // Past the table: the byte the variant names in the data after it.
      EXPECT_EQ(U8(kObject + 0x10), variant < 8 ? 0x40 + variant : variant == 8 ? 0xEE : 0x5A);
      std::vector<uint32_t> expected;
      // For variant 0 the cell list is written before the animation starts, and the comparison of
      // the whole call list fixes that order.
      if (variant == 0) expected.push_back(addr::VideoRam_WriteFromList);
      expected.push_back(addr::CurObj_StartAnimationFromList);
      ASSERT_EQ(Called(), expected);
      if (variant == 0) EXPECT_EQ(Calls()[0].a[0], s.list);
      // The routine passes on the pointer stored at s.animations, not that address itself, and
      // leaves the variant in the low byte of D0 to choose within the list.
      EXPECT_EQ(Calls().back().a[0], 0x40060000u);
      EXPECT_EQ(Calls().back().d[0] & 0xFF, variant);
      ExpectOnlyObjectWrote(before);
    }
  }
}

// Variant 5 adds a signed word from a table of sixteen to its x at +0x08. Bits 1 to 4 of the
// random byte are the byte offset as they stand: 0xE3 masked with 0x1E is 2, entry 1, which holds
// -7, so x goes from 0x0100 to 0x00F9. The other variants must not draw, as a draw would shift the
// random values later callers get.
TEST_F(PropsEffectsTest, OnlyVariantFiveScattersItsXWithOneRandomDraw) {
  constexpr uint32_t kScatter = 0x83A336F8u;
  for (uint32_t i = 0; i < 16; ++i) PutU16(kScatter + 2 * i, uint16_t(int16_t(i) - 8));
  PutU32(0x83B4AD6Cu, 0x40061000u);
  const struct {
    uint8_t variant, random;
    uint16_t x;
    int draws;
  } cases[] = {{5, 0x00, 0x0100 - 8, 1}, {5, 0x1F, 0x0100 + 7, 1}, {5, 0xE3, 0x0100 - 7, 1},  // bits 1 to 4
               {4, 0x1F, 0x0100, 0}, {6, 0x1F, 0x0100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " " << int(c.random));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x11, 1);
    PutU8(kObject + 0x12, 0);
    // The layer at +0x10 is expected to take this byte whatever the variant, so it is independent
    // of the scatter.
    PutU8(kObject + 0x46, 0x0A);
    PutU16(kObject + 0x08, 0x0100);
    Random({c.random});
    // The fixture's counter runs on across calls, so it is cleared to count the draws of this row
    // alone.
    draws_ = 0;
    const auto before = Snapshot();
    Call(addr::ScatterAnim_Start);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x12), 1);
    EXPECT_EQ(U8(kObject + 0x10), 0x0A);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(draws_, c.draws);
    EXPECT_EQ(Calls().back().a[0], 0x40061000u);
    EXPECT_EQ(Calls().back().d[0] & 0xFF, c.variant);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(PropsEffectsTest, TheThunkRunsTheFirstVariantDispatcher) {
  constexpr uint32_t kTable = 0x83A3368Cu, kRoutine = 0x82F43000u;
  // State 4 selects the third long: the state goes up in twos and the entries in fours, which
  // makes the offset 8.
  PutU32(kTable + 8, kRoutine);
  Stub(kRoutine);
  PutU8(kObject + 0x02, 4);
  Call(addr::VariantAnim_Dispatch1Thunk);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kRoutine});
}

// The delay table has two words, and the variant reaches beyond it unchecked. The animation is
// already started here, although the run routine holds back its steps until the delay is over.
TEST_F(PropsEffectsTest, TheDelayedEffectStartsWithItsVariantsDelay) {
  PutU16(0x83A33B1Cu, 3);
  PutU16(0x83A33B1Eu, 0x0010);
  PutU16(0x83A33B20u, 0x7777);  // the datum after the table
  PutU32(0x83B4D7C4u, 0x40062000u);
  const struct {
    uint8_t variant;
    uint16_t delay;
  } cases[] = {{0, 3}, {1, 0x10}, {2, 0x7777}, {0xFF, 0x1234}};  // past the table: the data after it
  // The offset is the full 2 * 0xFF = 0x1FE. Doubling within a byte would give 0xFE and read
  // another word, so this row tells the two apart.
  PutU16(0x83A33B1Cu + 2 * 0xFF, 0x1234);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, c.variant);
    PutU16(kObject + 0x1A, 0x5555);
    const auto before = Snapshot();
    Call(addr::DelayedEffect_Start);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U16(kObject + 0x1A), c.delay);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
    EXPECT_EQ(Calls()[0].a[0], 0x40062000u);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.variant);
    ExpectOnlyObjectWrote(before);
  }
}

// A positive delay is counted down and the call ends there, even when it reaches 0: a delay of 1
// still costs one idle call. With 0 or a negative delay the animation steps, and the object is
// dispatched last.
TEST_F(PropsEffectsTest, TheDelayedEffectWaitsThenAnimatesAndCallsOnEveryMarkedStep) {
  const struct {
    uint16_t delay, delay_after;
    uint8_t image_low;
    bool runs, calls;
  } cases[] = {
      {2, 1, 0x80, false, false}, {1, 0, 0x80, false, false},
      {0, 0, 0x00, true, false},  {0, 0, 0x80, true, true},  {0, 0, 0xFF, true, true},
      {0x8000, 0x8000, 0x7F, true, false},  // a negative delay is over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delay << " " << int(c.image_low));
    PutU16(kObject + 0x1A, c.delay);
    // This is the low byte of the image word at +0x14, and its bit 7 is the mark: 0x80 and 0xFF
    // request the sound, 0x7F does not.
    PutU8(kObject + 0x15, c.image_low);
    const auto before = Snapshot();
    Call(addr::DelayedEffect_Run);
    EXPECT_EQ(U16(kObject + 0x1A), c.delay_after);
    std::vector<uint32_t> expected;
    if (c.runs) expected.push_back(addr::CurObj_StepAnimation);
    if (c.calls) {
      // The sound request takes its arguments in D1 to D3, so the registers are saved around it
      // and restored before the dispatch that follows.
      expected.insert(expected.end(), {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                       addr::RestoreArcadeRegisters});
    }
    if (c.runs) expected.push_back(addr::CurObj_DispatchByte22);
    ASSERT_EQ(Called(), expected);
    if (c.calls) {
      const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
      EXPECT_EQ(sound.d[1], 0xCCu);
      EXPECT_EQ(sound.d[2], 0x71020u);
      EXPECT_EQ(sound.d[3], 0x100u);
    }
    ExpectOnlyObjectWrote(before);
  }
}

// The selector at +0x46 is doubled as a byte before it indexes the words. 15 gives offset 30 and
// the last word, 16 gives 32 and the datum behind the table, and 0x80 wraps to 0 and reads the
// first word again.
TEST_F(PropsEffectsTest, TheAttributeEffectTakesItsWordByTheSelector) {
  LayWords(0x83A33B20u, 16, 0x0300);
  PutU16(0x83A33B40u, 0x7777);  // the datum after the table
  PutU32(0x83B4D7D0u, 0x40063000u);
  const struct {
    uint8_t selector;
    uint16_t word;
  } cases[] = {{0, 0x0300}, {15, 0x030F}, {16, 0x7777}, {0x80, 0x0300}};  // twice 0x80 is 0 as a byte
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.selector));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x11, 1);
    PutU8(kObject + 0x46, c.selector);
    PutU8(kObject + 0x21, 3);
    PutU16(kObject + 0x16, 0x0555);
    // Cleared so that the offset depends on the selector alone and not on what the row before left
    // in D0.
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::AttributeEffect_Start);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 4);
    EXPECT_EQ(U8(kObject + 0x13), 1);
    EXPECT_EQ(U8(kObject + 0x12), 1);
    EXPECT_EQ(U16(kObject + 0x16), c.word);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
    EXPECT_EQ(Calls()[0].a[0], 0x40063000u);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 3u);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(PropsEffectsTest, TheIdleStateChangesNothing) {
  const auto before = Snapshot();
  Call(addr::Obj_StateIdle);
  EXPECT_TRUE(Called().empty());
  // No range is allowed, so the arcade registers and flags have to stay as they were too.
  ExpectOnlyWrote(before, {});
}

}  // namespace
