// The screen fade on a synthetic work RAM and colour memory: the colour lift, the set-up and its wait, and
// the three fades with their level steps, frame pumps, sources and end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Checks how colour words are lifted towards white, then how the fades use that lift on the 0x1000
// bytes of colour memory. The object holds the state: byte 0x81 is the level, byte 0x80 counts
// down to the next level change and is reloaded from byte 0x46, and byte 0x02 goes to 4 when a
// fade ends. Colour memory and the sources are filled from a function of the address, so expected
// words are recomputed instead of saved. Tests that run several cases refill the colour memory
// first, as a fade changes it in place.
constexpr uint32_t kVideo = 0x40080000u;
constexpr uint32_t kMain = 0x40090000u, kSource400 = 0x400A0000u, kSource800 = 0x400B0000u;
constexpr uint32_t kSourceC00 = 0x400C0000u, kSourceC00Rule = 0x400D0000u;
constexpr uint16_t kBackground = 2;

// The word depends only on its address, so a copy from the wrong block or offset is caught, and
// untouched memory can be checked without a saved copy.
uint16_t Pattern(uint32_t address) { return uint16_t((address * 0x9E37u) >> 3); }
// The mask clears bits 0, 5 and 10 and keeps bit 15. A lift at level 0 does the same, which is why
// it also describes a finished fade back.
uint16_t FieldsEven(uint16_t w) { return uint16_t(w & 0xFBDE); }  // bit 0 of each field cleared

class StagePropsScreenFadeTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // The low byte 0x77 is there to be dropped: the colour memory the tests expect begins at
    // kVideo itself.
    PutU32(0x83E09CE8u, kVideo + 0x77);
    PutU32(0x83B3C918u, kMain);
    PutU32(0x83B3C908u, kSource400);
    PutU32(0x83B3C904u, kSource800);
    PutU32(0x83B3C8FCu, kSourceC00);
    PutU32(0x83B3C900u, kSourceC00Rule);
    PutU16(kRam + 0x49A, kBackground);
    for (uint32_t at = 0; at < 0x1000; at += 2) PutU16(kVideo + at, Pattern(kVideo + at));
    for (uint32_t source : {kMain, kSource400, kSource800, kSourceC00, kSourceC00Rule}) {
      // Each source must reach past the highest block used: the rule's block in kMain starts at
      // 0x400 + 0x29 x 0x400 = 0xA800.
      for (uint32_t at = 0; at < 0xC000; at += 2) PutU16(source + at, Pattern(source + at));
    }
    Stub(addr::Arcade_RunFramePump, [this](vela::PPCContext&, uint8_t*) { EXPECT_EQ(arc().DL(0), 1u); });
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& ctx, uint8_t*) {
      EXPECT_EQ(uint32_t(ctx.r3.u64), 16u);
      ctx.r3.u64 = rule16_ ? 1 : 0;
    });
    // Starting from a nonzero byte makes its clearing at the end of a fade visible.
    PutU8(kRam + 0x497, 5);
  }
  // The object in its fade, changing level on this step.
  void Fading(uint8_t level) {
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x46, 3);
    // With the countdown at 1 the next call changes the level, and 0x46 then reloads it with 3.
    PutU8(kObject + 0x80, 1);
    PutU8(kObject + 0x81, level);
  }
  void ExpectUntouched(uint32_t from, uint32_t to) {
    for (uint32_t at = from; at < to; at += 2) ASSERT_EQ(U16(kVideo + at), Pattern(kVideo + at)) << std::hex << at;
  }
  // Colour memory from `at` to `to` holds the source from `source`, bit 0 of each field cleared.
  void ExpectCopied(uint32_t at, uint32_t to, uint32_t source) {
    for (uint32_t i = 0; at + i < to; i += 2) {
      ASSERT_EQ(U16(kVideo + at + i), FieldsEven(Pattern(source + i))) << std::hex << at + i;
    }
  }
  bool rule16_ = false;
};

// Each 5-bit field first loses its bit 0 and is then raised to twice the level if it is lower. At
// level 5 the floor is 10, so fields 3, 20 and 9 become 10, 20 and 10. The comparison is signed,
// so level 0x40, doubled to -128, raises nothing.
TEST_F(StagePropsScreenFadeTest, TheLiftRaisesEachFieldToTwiceTheLevelAndKeepsTheFlag) {
  const struct {
    uint16_t word;
    uint8_t level;
    uint16_t lifted;
  } cases[] = {
      {0xFFFF, 0, 0xFBDE},                                // level 0: bit 0 of each field cleared
      {0x0000, 15, 0x7BDE},                               // level 15: white
      {uint16_t(3 | 20 << 5 | 9 << 10), 5, uint16_t(10 | 20 << 5 | 10 << 10)},
      {uint16_t(0x8000 | 7 << 10), 2, uint16_t(0x8000 | 4 | 4 << 5 | 6 << 10)},
      {uint16_t(5 | 17 << 5), 0x40, uint16_t(4 | 16 << 5)},  // 2 x 0x40 is negative as a byte
      {0x0000, 20, 0xA528},  // past 15: 2 x 20 = 0x28 in each field reaches its neighbour and the flag
      {uint16_t(30 << 5), 16, uint16_t(0x20 | 0x20 << 5 | 0x20 << 10)},  // 32 is larger than white too
  };
  constexpr uint32_t kWords = 0x40070000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " level " << int(c.level));
    PutU8(kObject + 0x81, c.level);
    PutU16(kWords, c.word);
    PutU16(kWords + 2, 0x1234);
    arc().SetA(1, kWords);
    // D3 holds the number of words less one: 0 handles a single word and leaves 0xFFFF behind.
    arc().SetDW(3, 0);
    Call(addr::ColourWords_RaiseInPlace);
    EXPECT_EQ(U16(kWords), c.lifted);
    EXPECT_EQ(U16(kWords + 2), 0x1234);
    EXPECT_EQ(arc().A(1), kWords + 2);
    EXPECT_EQ(arc().DW(3), 0xFFFF);
  }
}

TEST_F(StagePropsScreenFadeTest, TheCopyFormsLiftFromTheSourceIntoTheDestination) {
  constexpr uint32_t kFrom = 0x40070000u, kTo = 0x40071000u;
  // The 513th source word is nonzero, so the destination word after the block staying 0 proves
  // that the copy stops at 512.
  for (uint32_t i = 0; i < 513; ++i) PutU16(kFrom + 2 * i, uint16_t(i * 0x3F1));
  PutU8(kObject + 0x81, 0);
  arc().SetA(0, kFrom);
  arc().SetA(1, kTo);
  Call(addr::ColourWords_RaiseCopy512);
  for (uint32_t i = 0; i < 512; ++i) ASSERT_EQ(U16(kTo + 2 * i), FieldsEven(uint16_t(i * 0x3F1))) << i;
  EXPECT_EQ(U16(kTo + 1024), 0);
  EXPECT_EQ(arc().A(0), kFrom + 1024);
  EXPECT_EQ(arc().A(1), kTo + 1024);
}

// A variant past the four reads the level byte and wait word after the tables, as the arcade program does:
// variant 4's level is the first byte of the routine table that follows, its wait the levels' first word.
TEST_F(StagePropsScreenFadeTest, AVariantPastTheTablesReadsTheDataAfterThem) {
  LayJumpTable(0x83A3400Cu, {addr::CurObj_DispatchByte3_3FF8});
  LayJumpTable(0x83A33FF8u, {addr::ScreenFade_Setup, addr::CurObj_CountDownAndAdvance});
  // The waits are words from 0x83A33FEC and the levels bytes from 0x83A33FF4. Index 4 gives
  // 0x83A33FEC + 8 = 0x83A33FF4 for the wait and 0x83A33FF4 + 4 = 0x83A33FF8 for the level.
  PutU16(0x83A33FF4, 0x0203);
  PutU8(kObject + 0x21, 4);
  RunRoot(addr::CurObj_DispatchByte2_400C);
  EXPECT_EQ(U8(kObject + 0x81), U8(0x83A33FF8u));
  EXPECT_EQ(U16(kObject + 0x1A), 0x0203 - 1);  // counted down once in the same step
}

// Set-up goes straight on into the countdown, so a wait of 3 reads 2 after the first step and 1
// after the second, and the third step moves the object to its fade.
TEST_F(StagePropsScreenFadeTest, TheSetUpTakesItsLevelAndWaitByVariantAndCountsTheFirstWaitStep) {
  LayJumpTable(0x83A3400Cu, {addr::CurObj_DispatchByte3_3FF8});
  LayJumpTable(0x83A33FF8u, {addr::ScreenFade_Setup, addr::CurObj_CountDownAndAdvance});
  PutU16(0x83A33FEC + 2, 3);
  PutU8(0x83A33FF4 + 1, 9);
  PutU8(kObject + 0x21, 1);
  PutU8(kObject + 0x46, 4);
  const auto before = Snapshot();
  for (int step = 0; step < 2; ++step) RunRoot(addr::CurObj_DispatchByte2_400C);
  EXPECT_EQ(U8(kObject + 0x02), 0);
  EXPECT_EQ(U8(kObject + 0x81), 9);
  EXPECT_EQ(U8(kObject + 0x80), 4);
  EXPECT_EQ(U16(kObject + 0x1A), 1);
  RunRoot(addr::CurObj_DispatchByte2_400C);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  ExpectOnlyObjectWrote(before);
}

TEST_F(StagePropsScreenFadeTest, TheLevelChangesEveryStepsPerLevelSteps) {
  for (uint8_t per_level : {1, 3, 0}) {
    SCOPED_TRACE(int(per_level));
    Fading(0);
    PutU8(kObject + 0x46, per_level);
    PutU8(kObject + 0x80, per_level);
    // The countdown is a byte that is decremented before it is tested, so 0 wraps to 255 and a
    // level lasts 256 steps.
    const int period = per_level == 0 ? 256 : per_level;
    std::vector<int> changes;
    for (int step = 1; step <= 2 * period; ++step) {
      const uint8_t level = U8(kObject + 0x81);
      Call(addr::ScreenFade_ToWhite);
      if (U8(kObject + 0x81) != level) changes.push_back(step);
    }
    EXPECT_EQ(changes, (std::vector<int>{period, 2 * period}));
  }
}

TEST_F(StagePropsScreenFadeTest, TheLastStepToWhiteLeavesEveryFieldWhiteAndEndsTheFade) {
  Fading(14);
  const auto before = Snapshot();
  Call(addr::ScreenFade_ToWhite);
  EXPECT_EQ(U8(kObject + 0x81), 15);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kObject + 0x80), 3);
  EXPECT_EQ(U8(kRam + 0x497), 0);
  // The first 16 colour words are left out of the fade; the rest turn white but keep their own bit
  // 15.
  ExpectUntouched(0, 0x20);
  for (uint32_t at = 0x20; at < 0x1000; at += 2) {
    ASSERT_EQ(U16(kVideo + at), (Pattern(kVideo + at) & 0x8000) | 0x7BDE) << std::hex << at;
  }
  EXPECT_EQ(CallsTo(addr::Arcade_RunFramePump).size(), 3u);
  ExpectOnlyWrote(before, {{kObject, 192}, {kVideo + 0x20, 0xFE0}, {kRam + 0x497, 1}, {guest::kArcRegisterBlock, 84}});
}

// One step takes level 1 to 0, where the lift adds nothing and the result is the source with bit 0
// of each field cleared. Bit 15 comes from the source here, not from colour memory. Only the block
// at 0x200 depends on the rule, which selects palette 0x29 in place of the background number.
TEST_F(StagePropsScreenFadeTest, TheFadeBackEndsOnTheSelectedSourcePalettes) {
  for (bool rule : {false, true}) {
    SCOPED_TRACE(rule);
    rule16_ = rule;
    for (uint32_t at = 0; at < 0x1000; at += 2) PutU16(kVideo + at, Pattern(kVideo + at));
    Fading(1);
    Call(addr::ScreenFade_BackFromWhite);
    EXPECT_EQ(U8(kObject + 0x81), 0);
    EXPECT_EQ(U8(kObject + 0x02), 4);
    EXPECT_EQ(U8(kRam + 0x497), 0);
    ExpectUntouched(0, 0x20);
    ExpectCopied(0x20, 0x200, kMain + 0x40);
    ExpectCopied(0x200, 0x400, kMain + 0x400 + (rule ? 0x29u : kBackground) * 0x400);
    ExpectCopied(0x400, 0x800, kSource400 + kBackground * 0x400);  // the rule is not asked here
    ExpectCopied(0x800, 0xC00, kSource800 + kBackground * 0x400);
    ExpectUntouched(0xC00, 0x1000);
    EXPECT_EQ(CallsTo(addr::Arcade_RunFramePump).size(), 4u);
    PutU8(kRam + 0x497, 5);
  }
}

// The level climbs by 2 and the fade ends at 15. From 14 the sum of 16 is brought back to 15, so
// an even start ends too. Levels already at 16 or 17 go on to 18 and 19 without ending, and 254
// and 255 wrap to 0 and 1.
TEST_F(StagePropsScreenFadeTest, TheFadeInOfTheLastBlockClimbsFromBlackByTwoLevels) {
  const struct {
    uint8_t level_before, level_after;
    bool rule, ends;
  } cases[] = {{13, 15, false, true},  {13, 15, true, true},    {1, 3, false, false},
               {14, 15, false, true},  {17, 19, false, false},  {255, 1, false, false},
               {16, 18, false, false}, {254, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.level_before) << (c.rule ? " rule" : ""));
    rule16_ = c.rule;
    for (uint32_t at = 0; at < 0x1000; at += 2) PutU16(kVideo + at, Pattern(kVideo + at));
    Fading(c.level_before);
    PutU8(kRam + 0x497, 5);
    Call(addr::ScreenFade_InBlockC00);
    EXPECT_EQ(U8(kObject + 0x81), c.level_after);
    EXPECT_EQ(U8(kObject + 0x02), c.ends ? 4 : 2);
    EXPECT_EQ(U8(kRam + 0x497), c.ends ? 0 : 5);
    ExpectUntouched(0, 0xC00);
    // Without the rule the background number picks a 0x400-byte palette, here at 0x800; with it
    // the source is read from its start.
    const uint32_t source = c.rule ? kSourceC00Rule : kSourceC00 + kBackground * 0x400;
    for (uint32_t i = 0; i < 0x400; i += 2) {
      const uint16_t w = Pattern(source + i), under = Pattern(kVideo + 0xC00 + i);
      uint16_t expected = uint16_t((w | under) & 0x8000);
      for (unsigned shift : {0u, 5u, 10u}) {
        // A field is lowered by 30 less twice the level and stops at 0: at level 3 a field of 30
        // gives 6 and one of 24 gives 0, while level 15 shows the source's value. Above 15 the sum
        // can outgrow its five bits, as 30 + 8 = 38 at level 19, and the extra bit is ORed into
        // the next field.
        const int field = ((w >> shift) & 0x1E) + 2 * c.level_after - 30;
        expected = uint16_t(expected | ((field > 0 ? field : 0) << shift));
      }
      ASSERT_EQ(U16(kVideo + 0xC00 + i), expected) << i;
    }
    EXPECT_TRUE(CallsTo(addr::Arcade_RunFramePump).empty());
  }
}

}  // namespace
