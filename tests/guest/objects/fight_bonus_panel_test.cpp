// The bonus panel (type 0x88): the pair spawn and its gates, the wait for a request, the slide and the show
// steps, the bonus added to the decimal score, the counted line's digits, and the high-definition hand-over.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::kPlayer1;
using pugil::testing::objects_fight::kPlayer2;
using pugil::testing::objects_fight::kWorkRam;
using pugil::testing::objects_fight::Slot;

constexpr uint32_t kRootTable = 0x83A344A0u, kGameMode = 0x83CA294Fu, kHd = 0x83A2127Eu;
constexpr uint32_t kKeys = 0x83A3448Cu, kTemplatesLong = 0x83B54350u;
constexpr uint32_t kMessages0 = 0x83B70000u, kMessages1 = 0x83B70100u, kTemplates = 0x83B70200u;
constexpr uint32_t kTemplate = 0x83B70300u;
// Side 1's line comes first in memory and side 0's begins 0x100 bytes later, so side 1's line has
// room for 0x80 words.
constexpr uint32_t kLine0 = 0x83C98258u, kLine1 = 0x83C98158u;

class FightBonusPanelTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::RuleFlags_TestBit, addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::Arcade_NoOpC,
             addr::HdMessage_ShowKind, addr::HdMessage_ShowCount});
    // Two-digit decimal bytes with the extend flag, as the arcade program adds them.
    Stub(addr::Arcade_AddDecimalWithExtend, [](vela::PPCContext& c, uint8_t* b) {
      // r3 addresses the byte to add and r4 the byte that receives the sum. The extend flag is
      // carry in and carry out, so a multi-byte sum works only from the lowest byte upwards. For
      // example 0x99 + 0x05 makes 104, which stores 0x04 and sets the flag.
      guest::Arc a(b);
      const auto value = [](uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
      uint32_t sum = value(vela::Load8(b, c.r3.u32)) + value(vela::Load8(b, c.r4.u32)) + a.FX();
      a.SetFX(sum >= 100 ? 1 : 0);
      if (sum >= 100) sum -= 100;
      vela::Store8(b, c.r4.u32, uint8_t(((sum / 10) << 4) | (sum % 10)));
    });
    // The state byte steps by 2: 0 enters the wait routine and 2 the show routine.
    PutWords(kRootTable, {addr::ObjType88_Wait, addr::ObjType88_Show, 0, 0});
    PutU32(0x83B54354u, kMessages0);
    PutU32(0x83B54358u, kMessages1);
    // A message record is a frame address followed by a decimal amount. Each address encodes its
    // side and entry, so a test can tell which record was read. Entries 0 to 4 serve the normal
    // panel and 5 to 9 the alternative one.
    for (uint32_t e = 0; e < 10; ++e) {
      PutU32(kMessages0 + 8 * e, 0x83B80000u + 0x10 * e);
      PutU32(kMessages0 + 8 * e + 4, 0x100u * (e + 1));
      PutU32(kMessages1 + 8 * e, 0x83B81000u + 0x10 * e);
      PutU32(kMessages1 + 8 * e + 4, 0x100u * (e + 1));
    }
    for (uint32_t k = 0; k < 5; ++k) PutU32(kKeys + 4 * k, 0x83B90000u + k);
    // Templates are reached through one more level than messages: this long points to an array of
    // addresses, and each of those points to a list of words.
    PutU32(kTemplatesLong, kTemplates);
    for (uint32_t t = 0; t < 8; ++t) PutU32(kTemplates + 4 * t, kTemplate + 0x20 * t);
    for (uint32_t t = 0; t < 8; ++t) {
      // Every word names its origin: the high byte is the template number plus one and the low
      // byte the position. A cell reading 0x0709 is therefore word 9 of the seventh template, left
      // as copied.
      for (uint32_t w = 0; w < 12; ++w) PutU16(kTemplate + 0x20 * t + 2 * w, uint16_t(0x100 * (t + 1) + w));
      PutU16(kTemplate + 0x20 * t + 24, 0xFFFF);
    }
    // Each fighter holds the low address word of the other one here, which links a panel's owner
    // to its opponent.
    PutU16(kPlayer1 + 0x39E, 0xB00);
    PutU16(kPlayer2 + 0x39E, 0x700);
    arc().SetA(4, kPlayer1);
  }
  void Panel(uint8_t side) {
    PutU8(kObject + 0x21, side);
    PutU16(kObject + 0x28, side ? 0xB00 : 0x700);
  }
  // Fills the request fields a fighter hands to its panel. A kind of 0 means no request, and
  // amount and score hold one decimal digit per four bits.
  void Request(uint32_t player, uint8_t kind, uint8_t count, uint32_t amount, uint32_t score) {
    PutU8(player + 0x291, kind);
    PutU8(player + 0x292, count);
    PutU32(player + 0x294, amount);
    PutU32(player + 0x3B8, score);
  }
  // The offset is in bytes but the count is in 16-bit cells.
  std::vector<uint16_t> Line(uint32_t line, uint32_t from, uint32_t n) {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(U16(line + from + 2 * i));
    return out;
  }
};

TEST_F(FightBonusPanelTest, ThePairIsMadeWithItsGates) {
  const struct {
    uint8_t freeze, mode;
    uint32_t rule;
    uint8_t version1, version2;
    uint32_t free;
    uint8_t made;
    // Expected flags at +0x46. A game mode other than 0 sets both; otherwise a side gets the flag
    // only if the rule bit is set and its own version byte is 0, so the rule alone or a clear
    // version byte alone changes nothing.
    uint8_t alternative1, alternative2;
  } cases[] = {
      {0, 0, 0, 1, 1, 2, 2, 0, 0},
      {0, 3, 0, 1, 1, 2, 2, 1, 1},  // a game mode other than 0
      {0, 0, 1, 0, 1, 2, 2, 1, 0},  // the rule bit and a clear version flag
      {0, 0, 0, 0, 0, 2, 2, 0, 0},
      {0, 0, 0, 1, 1, 1, 1, 0, 0},  // one free object: side 0 only
      {1, 0, 0, 1, 1, 2, 0, 0, 0},  // frozen: none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " free " << c.free);
    PutU8(kWorkRam + 0x496, c.freeze);
    PutU8(kGameMode, c.mode);
    PutU8(kPlayer1 + 0x382, c.version1);
    PutU8(kPlayer2 + 0x382, c.version2);
    // The stub refers to the current case, so it is installed again for each one. r3 carries the
    // bit number in and the answer out.
    Stub(addr::RuleFlags_TestBit, [&](vela::PPCContext& x, uint8_t*) {
      EXPECT_EQ(x.r3.u32, 20u);
      x.r3.u64 = c.rule;
    });
    for (uint32_t s = 0; s < 2; ++s) {
      for (uint32_t i = 0; i < 192; ++i) PutU8(Slot(s) + i, 0);
    }
    FreeSlots(c.free);
    const auto before = Snapshot();
    RunOn(addr::SpawnObjectType88Pair, 0);
    for (uint8_t side = 0; side < 2; ++side) {
      const uint32_t p = Slot(side);
      if (side >= c.made) {
        EXPECT_EQ(U8(p), 0u);
        continue;
      }
      EXPECT_EQ(U8(p + 0x00), 1u);
      EXPECT_EQ(U8(p + 0x20), 0x88u);
      EXPECT_EQ(U8(p + 0x21), side);
      EXPECT_EQ(U16(p + 0x28), side ? 0xB00u : 0x700u);
      EXPECT_EQ(U8(p + 0x46), side ? c.alternative2 : c.alternative1);
      EXPECT_EQ(U8(p + 0x25), 0xFFu);
      EXPECT_EQ(U8(p + 0x10), 2u);
      EXPECT_EQ(U16(p + 0x50), 0xE000u);
      EXPECT_EQ(U16(p + 0x84), side ? 0x160u : 0x20u);
      // +0x80 is the start of the slide and +0x84 its target. Side 0 goes from -192 (0xFF40) to
      // 32, side 1 from 576 to 352.
      EXPECT_EQ(U16(p + 0x80), side ? 0x240u : 0xFF40u);
      EXPECT_EQ(U16(p + 0x0C), 0x98u);
    }
    ExpectOnlyWrote(before, {{Slot(0), 2 * 192}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// A request needs a nonzero kind and at least one of three things: the demo byte, the alternative
// flag or the fighter's version byte. The second case has none of the three, and the last has a
// version but no kind.
TEST_F(FightBonusPanelTest, ARequestIsTakenOnlyThroughTheVersionGate) {
  const struct {
    uint8_t demo, alternative, version, kind;
    bool taken;
  } cases[] = {
      {0, 0, 1, 2, true}, {0, 0, 0, 2, false}, {1, 0, 0, 2, true}, {0, 1, 0, 2, true}, {0, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "demo " << int(c.demo) << " alternative " << int(c.alternative));
    Panel(0);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x46, c.alternative);
    PutU32(kObject + 0x80, 0xFF400000u);
    PutU32(kObject + 0x08, 0);
    PutU8(kWorkRam + 0x398, c.demo);
    PutU8(kPlayer1 + 0x382, c.version);
    Request(kPlayer1, c.kind, 0, 0, 0);
    RunOn(addr::ObjType88_Root);
    EXPECT_EQ(U8(kObject + 0x02), c.taken ? 2u : 0u);
    if (!c.taken) continue;
    EXPECT_EQ(U8(kObject + 0x1A), 120u);
    // The step that takes the request only places the panel at its start; the slide begins with
    // the next step.
    EXPECT_EQ(U32(kObject + 0x08), 0xFF400000u);
    EXPECT_EQ(U8(kPlayer1 + 0x291), 0u);
  }
}

TEST_F(FightBonusPanelTest, TheBonusIsAddedToTheDecimalScore) {
  const struct {
    uint8_t side, kind, alternative;
    // The entry is kind - 1, plus 5 for the alternative panel: kind 2 there gives 1 + 5 = 6 and
    // adds 0x700. In the second case 0x50 + 0x00 stays 0x50, 0x99 + 0x05 leaves 0x04 with a carry,
    // and that carry turns the two upper bytes into 0x00.
    uint32_t score, score_after, frame;
  } cases[] = {
      {0, 3, 0, 0x00001000u, 0x00001300u, 0x83B80020u},  // entry 2: amount 0x300
      {1, 5, 0, 0x99999950u, 0x00000450u, 0x83B81040u},  // a carry out of the eighth digit is dropped
      {0, 2, 1, 0x00000001u, 0x00000701u, 0x83B80060u},  // the second half of the list: entry 6
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " side " << int(c.side));
    const uint32_t player = c.side ? kPlayer2 : kPlayer1;
    Panel(c.side);
    PutU8(kObject + 0x46, c.alternative);
    PutU8(kObject + 0x02, 2);
    // The count and amount are deliberately nonzero: for kinds other than 1 the sum comes from the
    // message record, and the request's own values are merely cleared.
    Request(player, c.kind, 4, 0x12345678u, c.score);
    arc().SetA(4, player);
    arc().SetDL(0, c.kind);
    const auto before = Snapshot();
    Call(addr::ObjType88_ApplyBonus);
    EXPECT_EQ(U32(player + 0x3B8), c.score_after);
    EXPECT_EQ(U8(player + 0x291), 0u);
    EXPECT_EQ(U8(player + 0x292), 0u);
    EXPECT_EQ(U32(player + 0x294), 0u);
    ASSERT_FALSE(CallsTo(addr::CurObj_StartFrame).empty());
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], c.frame);
    ASSERT_EQ(CallsTo(addr::Arcade_NoOpC).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Arcade_NoOpC)[0].d[0], c.side);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    ExpectOnlyWrote(before, {{player + 0x291, 0x0B}, {player + 0x3B8, 4}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightBonusPanelTest, TheCountedLineShowsTheAmountAndTheCount) {
  const struct {
    uint8_t side, count, alternative;
    uint32_t amount;
    // Leading zeros are not drawn and leave the template's cells in place. Side 0 packs the digits
    // to the left and side 1 to the right, so 0x500 fills the first three cells or the last three.
    // An amount of zero, or the alternative panel, leaves all five cells alone.
    std::vector<uint16_t> digits;  // the five cells from the line's +10
    // The number shown is count + 2, in cells 0x80 to 0x89: count 0 shows 2, count 8 shows 10 and
    // count 17 shows 19. Below 10 the tens cell keeps the template's word.
    std::vector<uint16_t> number;  // the cells at +20 and +22
  } cases[] = {
      {0, 0, 0, 0x00012340u, {0xB1, 0xB2, 0xB3, 0xB4, 0xB0}, {0x0100 + 10, 0x82}},
      {0, 8, 0, 0x00000500u, {0xB5, 0xB0, 0xB0, 0x0100 + 8, 0x0100 + 9}, {0x81, 0x80}},
      {1, 17, 0, 0x00000500u, {0x0200 + 5, 0x0200 + 6, 0xB5, 0xB0, 0xB0}, {0x81, 0x89}},
      {0, 18, 0, 0x00000000u, {0x0100 + 5, 0x0100 + 6, 0x0100 + 7, 0x0100 + 8, 0x0100 + 9}, {0x82, 0x80}},
      {0, 3, 1, 0x00099999u, {0x0100 + 5, 0x0100 + 6, 0x0100 + 7, 0x0100 + 8, 0x0100 + 9}, {0x0100 + 10, 0x85}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << int(c.side) << " count " << int(c.count));
    const uint32_t player = c.side ? kPlayer2 : kPlayer1, line = c.side ? kLine1 : kLine0;
    for (uint32_t i = 0; i < 0x40; ++i) PutU8(line + i, 0);
    Panel(c.side);
    PutU8(kObject + 0x46, c.alternative);
    Request(player, 1, c.count, c.amount, 0);
    arc().SetA(4, player);
    arc().SetA(0, player + 0x294);
    const auto before = Snapshot();
    Call(addr::ObjType88_BuildLine);
    // The template of the side: entry 4 x side; its words fill the line from the start, the end mark not.
    EXPECT_EQ(U16(line), 0x0100u * (1 + c.side) + 0);
    EXPECT_EQ(U16(line + 22), c.number[1]);
    // The template's end mark sits at byte 24, so a zero here proves that it was not copied.
    EXPECT_EQ(U16(line + 24), 0u);
    EXPECT_EQ(Line(line, 10, 5), c.digits);
    EXPECT_EQ(Line(line, 20, 2), c.number);
    ExpectOnlyWrote(before, {{line, 0x40}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The opponent's word at +0x2C has its sign bit set. The amount is doubled in decimal before it is
// used, 0x4600 to 0x9200, so the score becomes 0x9300 and the line shows 9200 as well.
TEST_F(FightBonusPanelTest, AStrickenOpponentDoublesACountedAmount) {
  Panel(0);
  PutU8(kPlayer1 + 0x2C1, 1);
  PutU16(kPlayer2 + 0x2C, 0x8000);
  Request(kPlayer1, 1, 0, 0x00004600u, 0x00000100u);
  arc().SetA(4, kPlayer1);
  arc().SetDL(0, 1);
  Call(addr::ObjType88_ApplyBonus);
  EXPECT_EQ(U32(kPlayer1 + 0x3B8), 0x00009300u);
  // Template entry 0x10 + 8: the seventh.
  EXPECT_EQ(U16(kLine0), 0x0700u);
  EXPECT_EQ(Line(kLine0, 10, 5), (std::vector<uint16_t>{0xB9, 0xB2, 0xB0, 0xB0, 0x0700 + 9}));
}

TEST_F(FightBonusPanelTest, TheHighDefinitionPresentationTakesTheMessage) {
  PutU8(kHd, 1);
  const struct {
    uint8_t side, kind, count, line_group;
    uint16_t opponent_hit_points;
    uint32_t routine;
    // The kind call takes the side and the key at kind - 1. The counted call takes the side, count
    // + 2 and two flags, which are both 1 when the line group is set and the opponent's word is
    // negative, and both 0 when neither holds.
    std::vector<uint32_t> args;
  } cases[] = {
      {1, 4, 0, 0, 0, addr::HdMessage_ShowKind, {1, 0x83B90003u}},
      {0, 1, 7, 1, 0x8000, addr::HdMessage_ShowCount, {0, 9, 1, 1}},
      {1, 1, 0, 0, 0x0010, addr::HdMessage_ShowCount, {1, 2, 0, 0}},
  };
  for (const auto& c : cases) {
    const uint32_t player = c.side ? kPlayer2 : kPlayer1;
    Panel(c.side);
    PutU8(kObject + 0x02, 2);
    PutU8(player + 0x2C1, c.line_group);
    PutU16((c.side ? kPlayer1 : kPlayer2) + 0x2C, c.opponent_hit_points);
    Request(player, c.kind, c.count, 0x500, 0x1000);
    arc().SetA(4, player);
    arc().SetDL(0, c.kind);
    Call(addr::ObjType88_ApplyBonus);
    EXPECT_EQ(Called(), std::vector<uint32_t>{c.routine});
    const auto& call = Calls()[0];
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(uint32_t(call.r[i]), c.args[i]) << "argument " << i;
    // The panel goes straight back to waiting and only the kind is consumed; the count, amount and
    // score keep their values on this path.
    EXPECT_EQ(U8(kObject + 0x02), 0u);
    EXPECT_EQ(U8(player + 0x291), 0u);
    EXPECT_EQ(U8(player + 0x292), c.count);
    EXPECT_EQ(U32(player + 0x294), 0x500u);
    EXPECT_EQ(U32(player + 0x3B8), 0x1000u);
  }
}

TEST_F(FightBonusPanelTest, AKindPastTheFiveReadsTheEntryAfterTheMessageTables) {
  // Kind 9 takes entry 8, the data after side 0's five messages (here the test's ninth record), and applies it.
  Panel(0);
  PutU8(kObject + 0x02, 2);
  Request(kPlayer1, 9, 1, 0x500, 0x1000);
  arc().SetDL(0, 9);
  Call(addr::ObjType88_ApplyBonus);
  const auto frames = CallsTo(addr::CurObj_StartFrame);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].a[0], 0x83B80080u);
  // Entry 8 carries 0x900, so the score goes from 0x1000 to 0x1900.
  EXPECT_EQ(U32(kPlayer1 + 0x3B8), 0x1900u);
  EXPECT_EQ(U8(kPlayer1 + 0x291), 0u);
  EXPECT_EQ(U32(kPlayer1 + 0x294), 0u);
}

TEST_F(FightBonusPanelTest, ThePanelSlidesAnEighthPerStepAndGoesBackToWaiting) {
  const struct {
    uint8_t side;
    uint32_t start, target;
  } cases[] = {{0, 0xFF400000u, 0x00200000u}, {1, 0x02400000u, 0x01600000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << int(c.side));
    const uint32_t player = c.side ? kPlayer2 : kPlayer1;
    Panel(c.side);
    PutU32(kObject + 0x80, c.start);
    PutU32(kObject + 0x84, c.target);
    PutU32(kObject + 0x08, c.start);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x1A, 120);
    Request(player, 0, 0, 0, 0);
    int32_t x = int32_t(c.start);
    for (int step = 1; step < 120; ++step) {
      EXPECT_EQ(RunOn(addr::ObjType88_Root), std::vector<uint32_t>{addr::CurObj_DispatchByte22});
      // The first step of side 0 covers 224 / 8 = 28 units, from -192 to -164. The shift rounds
      // down, so from below a remainder under 8 adds nothing and the panel may stop up to 7 short,
      // in the lowest bits of the fraction. From above, even -1 shifts to -1, so side 1 arrives
      // exactly.
      x += (int32_t(c.target) - x) >> 3;
      ASSERT_EQ(int32_t(U32(kObject + 0x08)), x) << "step " << step;
    }
    const int32_t short_by = int32_t(c.target) - x;
    if (c.side == 0) {
      EXPECT_GE(short_by, 0);
      EXPECT_LE(short_by, 7);
    } else {
      EXPECT_EQ(short_by, 0);
    }
    // The 120th step ends the show without a display.
    EXPECT_TRUE(RunOn(addr::ObjType88_Root).empty());
    EXPECT_EQ(U8(kObject + 0x02), 0u);
  }
  // A new request during the show starts the slide again from the edge.
  Panel(0);
  PutU8(kPlayer1 + 0x382, 1);
  PutU32(kObject + 0x80, 0xFF400000u);
  PutU32(kObject + 0x84, 0x00200000u);
  PutU32(kObject + 0x08, 0x00100000u);
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x1A, 50);
  // Unlike a request taken while waiting, this one resets the position and slides in the same
  // step, so x ends at 0xFF5C0000 and not at the start.
  Request(kPlayer1, 2, 0, 0, 0);
  RunOn(addr::ObjType88_Root);
  EXPECT_EQ(U8(kObject + 0x1A), 120u);
  EXPECT_EQ(U32(kObject + 0x08), uint32_t(int32_t(0xFF400000u) + ((0x00200000 - int32_t(0xFF400000u)) >> 3)));
}

}  // namespace

namespace {

// The source has no 0xFFFF in its 0x100 words, so only the size limit can end the copy: 0x80 words
// are written, the last being 0x37F. One word more would overwrite the start of side 0's line.
TEST_F(FightBonusPanelTest, ATemplateWithoutItsEndMarkStopsAtTheLinesRoom) {
  const uint32_t from = 0x83B72000u;
  for (uint32_t w = 0; w < 0x100; ++w) PutU16(from + 2 * w, uint16_t(0x300 + w));
  arc().SetA(1, from);
  arc().SetA(2, kLine1);
  const auto before = Snapshot();
  Call(addr::WordList_CopyUntilEnd);
  EXPECT_EQ(arc().A(2), kLine1);
  EXPECT_EQ(U16(kLine1 + 2 * 0x7F), 0x37Fu);
  ExpectOnlyWrote(before, {{kLine1, 0x100}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

}  // namespace
