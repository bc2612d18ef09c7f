// The players' input words on a synthetic work RAM: history and delay, recorded input, mirrored relative
// words and the attack-button check.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
namespace wr = guest::arcade::work_ram;
namespace addr = guest::addr;

constexpr uint32_t kRam = pugil::testing::kArcadeWorkRam;
// The two player records lie 0x400 bytes apart in work RAM.
constexpr uint32_t kP1 = kRam + 0x700, kP2 = kRam + 0xB00;
// The histories are 0x20 bytes apart, which is room for 16 words each, newest word first.
constexpr uint32_t kHistory1 = 0x83C19F40u, kHistory2 = 0x83C19F60u;
constexpr uint32_t kDelay = 0x83CD516Du, kGameMode = 0x83CA294Fu;
constexpr uint32_t kRecording = 0x40100000u;  // synthetic recorded input entries

class InputTest : public pugil::testing::ArcadeCoreTest {
 protected:
  // The debug sink is stubbed so that its calls can be counted; the attack check relies on that
  // count.
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    Stub(addr::DebugOutputSink);
  }
  // One call is one game step: the raw words of both sides go in and the routine turns them into
  // the players' button words.
  void Step(uint16_t side1, uint16_t side2) {
    PutU16(kRam + wr::global::kInputSide1, side1);
    PutU16(kRam + wr::global::kInputSide2, side2);
    CallGuest(addr::Input_UpdateSides);
  }
  uint16_t Buttons(uint32_t player) const { return U16(player + wr::player::kButtons); }
};

TEST_F(InputTest, PlayersActOnTheInputOfTheDelaysStepsAgo) {
  // After the words 1 to 5, a delay of n takes the word 5 - n, so 3 gives 2. The delay is held
  // within 0 to 15, which is why -4 acts like 0 and 40 like 15. Game mode 3 ignores it.
  const struct {
    const char* name;
    int8_t delay;
    uint8_t mode;
    uint16_t expected_after_5;  // the raw words were 1, 2, 3, 4, 5
  } cases[] = {
      {"no delay", 0, 0, 5},
      {"three steps", 3, 0, 2},
      {"online matches use the newest", 3, 3, 5},
      {"the oldest step the history keeps", 15, 0, 0},
      {"a negative delay takes the newest", -4, 0, 5},
      {"a delay past the history takes its oldest", 40, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 64 bytes cover both histories. Without clearing them, the longest delays would find
    // words of the previous case instead of 0.
    PutBytes(kHistory1, std::vector<uint8_t>(64, 0));
    PutU8(kDelay, uint8_t(c.delay));
    PutU8(kGameMode, c.mode);
    for (uint16_t i = 1; i <= 5; ++i) {
      // This marks the old button word, which has to be saved as the previous one before the new
      // one replaces it.
      PutU16(kP1 + wr::player::kButtons, uint16_t(0x100 + i));
      Step(i, uint16_t(0x10 * i));
      EXPECT_EQ(U16(kP1 + wr::player::kButtonsPrevious), 0x100 + i);  // last step's buttons
    }
    EXPECT_EQ(Buttons(kP1), c.expected_after_5);
    EXPECT_EQ(Buttons(kP2), uint16_t(c.expected_after_5 * 0x10));
    // The newest word sits at index 0, so after five steps the first word has moved to index 4,
    // byte offset 8. Side 2 carries sixteenfold values, so a mix-up of the two histories is
    // noticed.
    EXPECT_EQ(U16(kHistory1), 5);
    EXPECT_EQ(U16(kHistory1 + 8), 1);
    EXPECT_EQ(U16(kHistory2 + 2), 0x40);
  }
  // Sixteen more steps push the first words out of the history.
  PutU8(kDelay, 15);
  PutU8(kGameMode, 0);
  // Words 6 to 21 fill all 16 places. Index 15, byte offset 30, then holds 21 - 15 = 6, and the
  // longest delay picks exactly that word.
  for (uint16_t i = 6; i <= 21; ++i) Step(i, 0);
  EXPECT_EQ(Buttons(kP1), 6);
  EXPECT_EQ(U16(kHistory1 + 30), 6);
}

TEST_F(InputTest, RecordedInputDrivesBothPlayersInDemoPlay) {
  PutU8(kRam + wr::global::kDemoPlay, 1);
  PutU8(kRam + wr::global::kRecordedInputPoll, 1);  // nothing clears it; the read does not wait for it
  // Side 1: buttons 0x11 for 2 steps, a skipped empty entry, then 0x33 for 1 step.
  PutWords(kRecording, {0x00110002u, 0x00220000u, 0x00330001u, 0x00440005u});
  // An entry has the buttons in its upper half and the number of steps in its lower half.
  PutWords(kRecording + 0x100, {0x00AA0004u});
  PutU32(kRam + wr::global::kRecordedReadSide1, kRecording);
  PutU32(kRam + wr::global::kRecordedReadSide2, kRecording + 0x100);
  // A count of 1 runs out on the first step, which makes that step fetch the first entry.
  PutU16(kRam + wr::global::kRecordedFramesSide1, 1);
  PutU16(kRam + wr::global::kRecordedFramesSide2, 1);
  const uint16_t side1[] = {0x11, 0x11, 0x33, 0x44};
  for (int step = 0; step < 4; ++step) {
    // The live words differ from all recorded ones, so they would be recognised if they reached a
    // player.
    Step(0x7777, 0x7777);
    EXPECT_EQ(Buttons(kP1), side1[step]) << step;
    EXPECT_EQ(Buttons(kP2), 0xAA) << step;
  }
  // Four entries have been read, the empty one included: the third step passes over it and takes
  // 0x33 at once. Side 2 loaded 4 on the first step and has counted down to 1.
  EXPECT_EQ(U32(kRam + wr::global::kRecordedReadSide1), kRecording + 16);
  EXPECT_EQ(U16(kRam + wr::global::kRecordedFramesSide1), 5);
  EXPECT_EQ(U16(kRam + wr::global::kRecordedFramesSide2), 1);
  EXPECT_EQ(U16(kHistory1), 0x7777);  // the history still moves on
}

TEST_F(InputTest, MirroredWordsExchangeTheDirectionsAndDropTheUnusedBits) {
  // Bits 0 and 1 change places, so a word with both set stays the same. Of the rest only the bits
  // in 0x077F survive.
  const struct {
    uint16_t in, out;
  } cases[] = {{0x0001, 0x0002}, {0x0002, 0x0001}, {0x0003, 0x0003}, {0x000C, 0x000C},
               {0x0770, 0x0770}, {0xF880, 0x0000}, {0xFFFF, 0x077F}};
  for (const auto& c : cases) {
    arc().SetDL(0, 0xABCD0000u | c.in);
    CallGuest(addr::Input_MirrorWord);
    // The mirrored word comes back in the upper half and the old upper half in the lower:
    // 0xABCD0001 turns into 0x0002ABCD. The word as it came in remains in D1.
    EXPECT_EQ(arc().DL(0), uint32_t(c.out) << 16 | 0xABCDu) << std::hex << c.in;
    EXPECT_EQ(arc().DW(1), c.in);
    arc().SetDL(0, uint32_t(c.in) << 16 | 0x0001u);
    CallGuest(addr::Input_MirrorLong);
    // The long form mirrors both halves and keeps their order. Two word steps in a row give the
    // same, because the exchanges of the halves cancel out.
    EXPECT_EQ(arc().DL(0), uint32_t(c.out) << 16 | 0x0002u) << std::hex << c.in;
  }
}

TEST_F(InputTest, RelativeWordsFollowWhoStandsLeft) {
  // The player with the smaller x gets mirrored words. While the game is frozen the positions are
  // ignored and a set facing byte decides; the row with equal x sets both bytes without a freeze
  // to show that they do not count there.
  const struct {
    const char* name;
    uint16_t x1, x2;
    uint8_t freeze, facing1, facing2;
    bool mirror1, mirror2;
  } cases[] = {
      {"player 1 left", 100, 200, 0, 0, 0, true, false},
      {"player 2 left", 300, 200, 0, 0, 0, false, true},
      {"equal x: neither", 200, 200, 0, 1, 1, false, false},
      {"unsigned: 0x8000 is right of 0x7FFF", 0x8000, 0x7FFF, 0, 0, 0, false, true},
      {"frozen: the facing bytes decide", 100, 200, 1, 0, 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kP1 + wr::object::kX, c.x1);
    PutU16(kP2 + wr::object::kX, c.x2);
    PutU8(kRam + wr::global::kFreeze, c.freeze);
    PutU8(kP1 + wr::object::kFacing, c.facing1);
    PutU8(kP2 + wr::object::kFacing, c.facing2);
    // Writing 32 bits fills the button word and the word after it, and both are converted.
    // 0xF8810082 reduces to 0x0001 and 0x0002 even without mirroring, and mirroring exchanges
    // these two.
    PutU32(kP1 + wr::player::kButtons, 0xF8810082u);
    PutU32(kP2 + wr::player::kButtons, 0x00020771u);
    const auto before = Snapshot();
    CallGuest(addr::Input_UpdateRelativeWords);
    EXPECT_EQ(U32(kP1 + wr::player::kOwnButtons), c.mirror1 ? 0x00020001u : 0x00010002u);
    EXPECT_EQ(U32(kP2 + wr::player::kOwnButtons), c.mirror2 ? 0x00010772u : 0x00020771u);
    // The raw button words are not on this list, so they must come through unchanged.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kP1 + wr::player::kOwnButtons, 4},
                                                     {kP2 + wr::player::kOwnButtons, 4},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - 0x1000, 0x1000}})),
              "");
  }
}

TEST_F(InputTest, AttackCheckCountsParticipatingSidesOutsideDemoPlay) {
  // Bit 0 of the sides byte stands for side 1 and bit 1 for side 2, and buttons of a side that is
  // not taking part are ignored. Outside demo play the held byte is written anew each time, so it
  // can also fall back to 0.
  const struct {
    const char* name;
    uint8_t demo, sides;
    uint16_t b1, b2;
    uint8_t before, after;
    bool sink;
  } cases[] = {
      {"side 1 attacks", 0, 1, 0x0010, 0, 1, 1, false},
      {"side 1 does not take part", 0, 2, 0x0010, 0, 1, 0, true},
      {"side 2 attacks", 0, 3, 0, 0x0400, 0, 1, false},
      {"directions are no attack", 0, 3, 0x000F, 0x880F, 1, 0, true},
      {"demo play keeps the byte", 1, 3, 0x0010, 0x0010, 0, 0, true},
      {"demo play keeps a set byte", 1, 3, 0, 0, 1, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kRam + wr::global::kDemoPlay, c.demo);
    PutU8(kRam + wr::global::kParticipatingSides, c.sides);
    PutU16(kP1 + wr::player::kButtons, c.b1);
    PutU16(kP2 + wr::player::kButtons, c.b2);
    PutU8(kRam + wr::global::kAttackHeld, c.before);
    CallGuest(addr::Arcade_CheckAttackButtons);
    EXPECT_EQ(U8(kRam + wr::global::kAttackHeld), c.after);
    EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), c.sink ? 1u : 0u);
  }
  // The low words of D0 and D1 are combined and the direction bits removed: 0x000F and 0x0400
  // leave 0x0400. The upper half of D0, 0x1234, has to survive.
  arc().SetDL(0, 0x1234000Fu);
  arc().SetDL(1, 0x00000400u);
  CallGuest(addr::Match_TestAttackButtons);
  EXPECT_EQ(arc().DL(0), 0x12340400u);
  EXPECT_EQ(arc().FR(), 0x400);
  EXPECT_EQ(arc().FA(), 0);
}

}  // namespace
