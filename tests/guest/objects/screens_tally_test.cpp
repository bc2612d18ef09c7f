// The bonus tally on a synthetic object, synthetic work RAM and globals and synthetic game data: the digit
// writer, the start and the run by variant, the block copy, and the bonus lines and total line that add
// the bonuses up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/screens/routines.h"
#include "tests/guest/objects/screens_fixture.h"

namespace {

namespace addr = guest::addr;
using screens_test::kObject;
using screens_test::kObjectRange;
using screens_test::kRegisterRange;
using screens_test::kStateRoutines;

constexpr uint32_t kRam = 0x40000000u;
// The tables hold five entries each: 5 * 4 = 0x14 bytes lead from the start routines to the
// positions and on to the run routines. The variant counts in twos, so half of it is the index.
constexpr uint32_t kStartTable = 0x83A33878u, kPositions = 0x83A3388Cu, kRunTable = 0x83A338A0u;
constexpr uint32_t kBlockTablePointer = 0x83B4C228u, kBlockTable = 0x40046000u, kDestinations = 0x83A33848u;
constexpr uint32_t kBlockTargets = 0x40047000u;  // four synthetic destinations, 0x40 bytes apart
constexpr uint32_t kDrawSuppressed = 0x83C19CD4u;
// These three tie the lines together. The total line sets the enable byte, a bonus line then adds
// its value to the decimal total, and each bonus line has its own bit in the pending byte: bit 0
// for the byte bonus, bit 1 for the player bonus.
constexpr uint32_t kAddingEnabled = 0x83C983D0u, kPending = 0x83C983D1u, kTotal = 0x83C983D4u;
constexpr uint32_t kBonusText = 0x83C98144u, kPlayerText = 0x83C7786Cu, kTotalText = 0x83C98410u;
constexpr uint32_t kFramePointers[3] = {0x83B4C244u, 0x83B4C248u, 0x83B4C24Cu};
constexpr uint32_t kFrames[3] = {0x40045000u, 0x40045100u, 0x40045200u};

// Two-digit packed-decimal add with the extend flag, as the arcade program's helper does it.
void AddBcd(uint8_t* base, vela::PPCContext& ctx) {
  guest::Arc arc(base);
  const uint32_t source = uint32_t(ctx.r3.u64), destination = uint32_t(ctx.r4.u64);
  const auto decimal = [](uint8_t b) { return (b >> 4) * 10 + (b & 0xF); };
  int sum = decimal(vela::Load8(base, source)) + decimal(vela::Load8(base, destination)) + int(arc.FX());
  const bool carry = sum >= 100;
  if (carry) sum -= 100;
  vela::Store8(base, destination, uint8_t((sum / 10) << 4 | (sum % 10)));
  arc.SetFX(carry ? 1 : 0);
}

class ScreensTallyTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    arc().SetA(5, kRam);
    StubAll({addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::DebugOutputSink, addr::Task_Request,
             addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters});
    Stub(addr::Arcade_AddDecimalWithExtend, [](vela::PPCContext& ctx, uint8_t* base) { AddBcd(base, ctx); });
    for (int i = 0; i < 3; ++i) PutU32(kFramePointers[i], kFrames[i]);
  }
  // The task word is the low half of D0, so the upper half is cut off before comparing.
  std::vector<uint16_t> Tasks() const {
    std::vector<uint16_t> out;
    for (const auto& c : CallsTo(addr::Task_Request)) out.push_back(uint16_t(c.d[0]));
    return out;
  }
};

// A count past a text record's cells writes on below it, zeros once the value's digits are used up: 0x8002
// leaves 0x7FFF to count down, 32768 cells; 0x8003 leaves the lowest count, which the first cell's decrement
// wraps to 0x7FFF, 32769 cells.
TEST_F(ScreensTallyTest, TheDigitWriterWritesItsCountOfDigitsUnitsFirstBelowA1) {
  constexpr uint32_t kCells = 0x40048020u;
  const struct {
    uint16_t value, count;
    std::vector<uint16_t> cells;  // at A1 - 2, A1 - 4, ...; the rest of `written` are zero digits
    uint32_t written;
  } cases[] = {
      {0x0107, 5, {0x8107, 0x8100, 0x8101}, 3},
      {0x0045, 4, {0x8105, 0x8104}, 2},
      {0x0009, 3, {0x8109}, 1},
      {0x0012, 2, {0x8102}, 1},  // below 3 still one digit
      {0x0012, 0x8002, {0x8102, 0x8101}, 0x8000},
      {0x0012, 0x8003, {0x8102, 0x8101}, 0x8001},
      {0x4321, 0x7FFF, {0x8101, 0x8102, 0x8103, 0x8104}, 0x7FFD},
      {0x4321, 10, {0x8101, 0x8102, 0x8103, 0x8104}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.value << " " << c.count);
    const uint32_t bytes = 2 * c.written;
    // Clears the cells and one word on either side, so digits left by an earlier row cannot pass
    // for new ones.
    PutBytes(kCells - bytes - 2, std::vector<uint8_t>(bytes + 4, 0));
    arc().SetDW(0, c.value);
    arc().SetDW(2, c.count);
    arc().SetA(1, kCells);
    const auto before = Snapshot();
    Call(addr::Tally_WriteDigits);
    for (uint32_t i = 0; i < c.written; ++i) {
      const uint16_t expected = i < c.cells.size() ? c.cells[i] : uint16_t(0x8100);
      // Fatal on purpose: with up to 32768 cells a plain expectation could flood the log after the
      // first wrong one.
      ASSERT_EQ(U16(kCells - 2 * (i + 1)), expected) << i;
    }
    // A1 is lowered before each write, so it ends on the last cell written, not below it.
    EXPECT_EQ(arc().A(1), kCells - bytes);
    ExpectOnlyWrote(before, {{kCells - bytes, bytes}, kRegisterRange});
  }
}

// The start runs the variant's own routine first and passes the address that it leaves in A0 to
// the frame start. The stub below sets A0 to a known value to prove this hand-over.
TEST_F(ScreensTallyTest, TheStartPlacesTheLineCopiesItsBlockAndStartsTheVariantsFrame) {
  for (uint32_t i = 0; i < 5; ++i) {
    PutU32(kStartTable + 4 * i, kStateRoutines + 4 * i);
    Stub(kStateRoutines + 4 * i, [](vela::PPCContext&, uint8_t* base) { guest::Arc(base).SetA(0, 0x40049000u); });
    PutU16(kPositions + 4 * i, uint16_t(0x100 + i));
    PutU16(kPositions + 4 * i + 2, uint16_t(0x200 + i));
  }
  PutU32(kBlockTablePointer, kBlockTable);
  for (uint32_t v = 0; v < 4; ++v) {
    // The block table begins with one word per variant, an offset from the table's own start.
    // Variant 2 is index 1, reads 0x30 and finds its block at 0x40046030.
    PutU16(kBlockTable + 2 * v, uint16_t(0x10 + 0x20 * v));
    PutU32(kDestinations + 4 * v, kBlockTargets + 0x40 * v);
    // The source has 24 bytes but at most 22 are copied, so the non-zero tail reveals a copy that
    // runs too far.
    for (uint32_t b = 0; b < 24; ++b) PutU8(kBlockTable + 0x10 + 0x20 * v + b, uint8_t(0x40 * v + b + 1));
  }
  for (const uint8_t variant : {0, 2, 4, 6, 8}) {
    SCOPED_TRACE(int(variant));
    PutBytes(kBlockTargets, std::vector<uint8_t>(0x100, 0));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, variant);
    // The value word has to be cleared by the start, otherwise a line would begin with an amount
    // from an earlier use of the object.
    PutU16(kObject + 0x80, 0x7777);
    const auto before = Snapshot();
    Call(addr::Tally_Start);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    EXPECT_EQ(U8(kObject + 0x10), 2);
    EXPECT_EQ(U16(kObject + 0x80), 0);
    EXPECT_EQ(U16(kObject + 0x08), 0x100 + variant / 2);
    EXPECT_EQ(U16(kObject + 0x0C), 0x200 + variant / 2);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{kStateRoutines + 2u * variant, addr::CurObj_StartFrame}));
    EXPECT_EQ(Calls()[1].a[0], 0x40049000u);
    // The length depends on the variant: 20 bytes, 22 for variant 6, and for variant 8 no copy at
    // all, so that its start may write to none of the four targets.
    const uint32_t copied = variant == 8 ? 0 : variant == 6 ? 22 : 20;
    if (copied != 0) {
      const uint32_t target = kBlockTargets + 0x40 * (variant / 2);
      for (uint32_t b = 0; b < copied; ++b) EXPECT_EQ(U8(target + b), uint8_t(0x20 * variant + b + 1)) << b;
      ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {target, copied}});
    } else {
      ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
    }
  }
}

// Suppressing leaves out the drawing alone; the variant's routine still runs, so the sums go on in
// the background.
TEST_F(ScreensTallyTest, TheRunByVariantRunsItsRoutineAndDrawsUnlessSuppressed) {
  for (uint32_t i = 0; i <= 5; ++i) {
    PutU32(kRunTable + 4 * i, kStateRoutines + 4 * i);
    Stub(kStateRoutines + 4 * i);
  }
  const struct {
    uint8_t variant, suppressed;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 0, {kStateRoutines, addr::CurObj_DispatchByte22}},
      {8, 0, {kStateRoutines + 16, addr::CurObj_DispatchByte22}},
      {4, 1, {kStateRoutines + 8}},
      {10, 0, {kStateRoutines + 20, addr::CurObj_DispatchByte22}},  // past the table: the word after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kObject + 0x21, c.variant);
    PutU8(kDrawSuppressed, c.suppressed);
    arc().SetDL(0, 0);
    Call(addr::Tally_RunByVariant);
    EXPECT_EQ(Called(), c.called);
  }
  PutU8(kObject + 0x02, 4);
  // The plain start moves the state from 4 to 6 and sets the layer, but starts no frame.
  Call(addr::Tally_StartPlain);
  EXPECT_EQ(U8(kObject + 0x02), 6);
  EXPECT_EQ(U8(kObject + 0x10), 2);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::DebugOutputSink});
}

// Follows one bonus through its life: the start shows it and marks it pending, the add does
// nothing until adding is enabled, then the whole value goes into the total in one call, and the
// call after that clears the pending bit.
TEST_F(ScreensTallyTest, TheByteBonusShowsTheCounterAndAddsItOnceAddingIsEnabled) {
  PutU8(kRam + 0x580, 0x45);
  // A foreign bit is set beforehand, because setting and clearing this line's bit must leave the
  // others alone.
  PutU8(kPending, 0x80);
  Call(addr::TallyBonus_Start);
  EXPECT_EQ(U8(kObject + 0x80), 0x45);
  EXPECT_EQ(U16(kBonusText), 4);
  // The cell at 0x10 is a fixed zero behind the counter's own digits, so 45 reads as 450 on the
  // screen. The count of 4 covers the two digits below it.
  EXPECT_EQ(U16(kBonusText + 0x10), 0x8100);
  EXPECT_EQ(U16(kBonusText + 0x0E), 0x8105);
  EXPECT_EQ(U16(kBonusText + 0x0C), 0x8104);
  EXPECT_EQ(U8(kPending), 0x81);
  EXPECT_EQ(arc().A(0), kFrames[0]);

  PutU16(kTotal, 0x0160);
  Call(addr::TallyBonus_Add);  // adding not enabled yet
  EXPECT_EQ(U8(kObject + 0x80), 0x45);
  EXPECT_TRUE(Called().empty());
  PutU8(kAddingEnabled, 1);
  PutU8(kRam + 0x54A, 1);
  Call(addr::TallyBonus_Add);
  // The sum is decimal: 160 + 45 = 205. In binary it would have been 0x01A5.
  EXPECT_EQ(U16(kTotal), 0x0205);
  EXPECT_EQ(U8(kObject + 0x80), 0);
  // One task is asked for per unit of each digit, the tens first: four for the 4 and five for the
  // 5. The side byte at 0x54A goes along in D1.
  EXPECT_EQ(Tasks(), (std::vector<uint16_t>{0x2008, 0x2008, 0x2008, 0x2008, 0x2002, 0x2002, 0x2002, 0x2002, 0x2002}));
  for (const auto& c : CallsTo(addr::Task_Request)) EXPECT_EQ(c.d[1], 1u);
  EXPECT_EQ(U8(kPending), 0x81);
  Call(addr::TallyBonus_Add);
  EXPECT_EQ(U8(kPending), 0x80);  // the frame after: no longer pending
  EXPECT_TRUE(Called().empty());
}

// With the byte at 0x393 set, the line takes no value and leaves its text alone, yet it still sets
// its pending bit. The first add finds a value of 0 and clears the bit straight away, so a line
// without a bonus does not hold up the tally.
TEST_F(ScreensTallyTest, ABonusLineOutsideTheBonusShowsNothingButIsPendingUntilItsFirstRun) {
  PutU8(kRam + 0x393, 1);
  PutU8(kRam + 0x580, 0x45);
  PutU16(kBonusText, 0x7777);
  Call(addr::TallyBonus_Start);
  EXPECT_EQ(U8(kObject + 0x80), 0);
  EXPECT_EQ(U16(kBonusText), 0x7777);
  EXPECT_EQ(U8(kPending), 0x01);
  PutU8(kAddingEnabled, 1);
  Call(addr::TallyBonus_Add);
  EXPECT_EQ(U8(kPending), 0x00);
  EXPECT_TRUE(Called().empty());
}

// 99 + 1 gives 00 and a carry, the upper byte then does the same, and the last carry has nowhere
// to go. The total starts again from 0 and is not held at 9999.
TEST_F(ScreensTallyTest, TheTotalLosesTheCarryOutOfItsTopDigit) {
  PutU16(kTotal, 0x9999);
  PutU8(kAddingEnabled, 1);
  PutU8(kObject + 0x80, 0x01);
  Call(addr::TallyBonus_Add);
  EXPECT_EQ(U16(kTotal), 0x0000);
}

// The player's word decides. 0 gives no bonus, values up to 143 are shown as they are in decimal,
// and from 144 the opponent supplies the value. There the opponent's version byte comes first and
// gives 3, the extra byte gives 8, and otherwise the fighter id reads the table.
TEST_F(ScreensTallyTest, ThePlayerBonusTakesItsValueFromTheScoringPlayerOrItsOpponent) {
  constexpr uint32_t kBonusByFighter = 0x83A33858u, kConverted = 0x83C13310u;
  for (uint32_t id = 0; id < 16; ++id) PutU16(kBonusByFighter + 2 * id, uint16_t(0x0100 + id));
  // Stands in for the conversion from binary to packed decimal: 143 becomes 0x0143 in the long
  // from which the routine takes its result.
  Stub(addr::BcdTable_SumBits, [](vela::PPCContext&, uint8_t* base) {
    guest::Arc arc(base);
    const unsigned v = arc.DW(0);
    vela::Store32(base, kConverted, (v / 100) << 8 | ((v / 10) % 10) << 4 | (v % 10));
  });
  const struct {
    const char* what;
    uint8_t side;
    uint16_t word;
    uint8_t version, id, extra;
    uint16_t value, count;
    bool sound;
  } cases[] = {
      {"no bonus", 0, 0, 0, 0, 0, 0, 0, false},
      {"converted", 0, 143, 0, 0, 0, 0x0143, 5, false},
      {"converted, side 2", 1, 9, 0, 0, 0, 0x0009, 3, false},
      {"opponent's table value", 0, 144, 0, 5, 0, 0x0105, 5, true},
      {"version flag first", 0, 200, 1, 5, 1, 3, 3, true},
      {"extra fighter", 1, 300, 0, 5, 1, 8, 3, true},
      {"an id past the table", 0, 144, 0, 0x20, 0, 0, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t player = kRam + (c.side ? 0xB00 : 0x700);
    const uint32_t opponent = kRam + (c.side ? 0x700 : 0xB00);
    PutU8(kRam + 0x54A, c.side);
    PutU16(player + 0x2C, c.word);
    // The link to the opponent is a word offset from the start of the work RAM, not an address:
    // 0xB00 for side 1 and 0x700 for side 2.
    PutU16(player + 0x39E, uint16_t(opponent - kRam));
    PutU8(opponent + 0x382, c.version);
    PutU8(opponent + 0x39D, c.id);
    PutU8(opponent + 0x3C1, c.extra);
    PutU16(kObject + 0x80, 0);
    PutU16(kPlayerText, 0x7777);
    PutU8(kPending, 0);
    Call(addr::TallyPlayerBonus_Start);
    EXPECT_EQ(U16(kObject + 0x80), c.value);
    // The count is the number of digits plus 2, as the digit writer expects: 0x0143 needs 5 and
    // 0x0009 needs 3. A table value of 0 is still shown, as one digit; the text stays untouched
    // just when the player's word is 0.
    EXPECT_EQ(U16(kPlayerText), c.word == 0 ? 0x7777 : c.count);
    if (c.word != 0) EXPECT_EQ(U16(kPlayerText + 0x0E), 0x8100 + (c.value & 0xF));
    // The bit is set even without a bonus, as with the byte bonus; the add clears it later.
    EXPECT_EQ(U8(kPending), 0x02);
    EXPECT_EQ(arc().A(0), kFrames[1]);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) EXPECT_EQ(sounds[0].d[1], 0xB1u);
  }
}

// The digits of 1203 give one task for the thousand, two for the hundreds, none for the 0 and
// three for the units. The task word depends on the digit's place. A later call with nothing left
// to add clears bit 1 and keeps bit 0.
TEST_F(ScreensTallyTest, ThePlayerBonusAsksForATaskPerUnitOfEachOfItsFourDigits) {
  PutU8(kAddingEnabled, 1);
  PutU16(kObject + 0x80, 0x1203);
  PutU16(kTotal, 0x0100);
  Call(addr::TallyPlayerBonus_Add);
  EXPECT_EQ(U16(kTotal), 0x1303);
  EXPECT_EQ(U16(kObject + 0x80), 0);
  EXPECT_EQ(Tasks(), (std::vector<uint16_t>{0x2018, 0x2012, 0x2012, 0x2002, 0x2002, 0x2002}));
  PutU8(kPending, 0x03);
  Call(addr::TallyPlayerBonus_Add);
  EXPECT_EQ(U8(kPending), 0x01);
}

// The object's word holds the total last announced. When the two differ, a tick plays the sound
// and takes over the new total, which happens on frame 4 but not on frame 5; a skipped frame
// leaves the old value, so the tick is made up later.
TEST_F(ScreensTallyTest, TheTotalLineShowsTheTotalAndTicksWhileItChanges) {
  PutU16(kTotal, 0x1234);
  Call(addr::TallyTotal_Start);
  EXPECT_EQ(U16(kObject + 0x80), 0x1234);
  EXPECT_EQ(arc().A(0), kFrames[2]);

  const struct {
    uint16_t total, last;
    uint8_t frame;
    bool writes, ticks;
  } cases[] = {
      {0x1234, 0x1234, 0, true, false},
      {0x1240, 0x1234, 4, true, true},
      {0x1240, 0x1234, 5, true, false},
      {0x0000, 0x1234, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.total << " " << int(c.frame));
    PutU16(kTotal, c.total);
    PutU16(kObject + 0x80, c.last);
    PutU8(kRam + 0x1C, c.frame);
    // Cleared in each row to show that the line sets it again each time it is shown, even with a
    // total of 0. This is what lets the bonus lines start adding.
    PutU8(kAddingEnabled, 0);
    PutU16(kTotalText, 0x7777);
    Call(addr::TallyTotal_Show);
    EXPECT_EQ(U8(kAddingEnabled), 1);
    // A total of 0 leaves the text as it was. Otherwise the count is 5, which stands for three
    // digits, so for 0x1234 the cells checked below hold 4, 3 and 2.
    EXPECT_EQ(U16(kTotalText), c.writes ? 5 : 0x7777);
    if (c.writes) {
      EXPECT_EQ(U16(kTotalText + 0x10), 0x0100);
      EXPECT_EQ(U16(kTotalText + 0x0E), 0x8100 + (c.total & 0xF));
      EXPECT_EQ(U16(kTotalText + 0x0C), 0x8100 + ((c.total >> 4) & 0xF));
      EXPECT_EQ(U16(kTotalText + 0x0A), 0x8100 + ((c.total >> 8) & 0xF));
    }
    EXPECT_EQ(U16(kObject + 0x80), c.ticks ? c.total : c.last);
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), c.ticks ? 1u : 0u);
    // The frame is started last, after the text and the possible sound, and also when no text was
    // written.
    EXPECT_EQ(Called().back(), addr::CurObj_StartFrame);
    EXPECT_EQ(Calls().back().a[0], kFrames[2]);
  }
}

}  // namespace
