// The high-score name entry: the rank lookup and the insertion into the table, the stick stepping with its
// auto-repeat, entering, deleting and ending, the blinking cursor cell, the time and idle limits, and the
// whole entry from the side machine's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/arcade/post_match_fixture.h"

namespace post_match_name_entry_test {

using pugil::testing::DescribeChanges;
using pugil::testing::PostMatchTest;
namespace addr = guest::addr;

// The table is handled as six entries of eight bytes, a score long followed by four text bytes, so
// entry 2 has its score at +16 and its name at +20.
constexpr uint32_t kTable = 0x83C98358u, kCharacters = 0x83A2DFB0u;
constexpr uint32_t kSpaces = 0x20202020u;
// Low four bits are the stick and higher bits are buttons; the tests also use 0x0100 and 0x0400 as
// buttons.
constexpr uint16_t kRight = 0x0001, kLeft = 0x0002, kPunch = 0x0010;

class NameEntryTest : public PostMatchTest {
 protected:
  void SetUp() override {
    PostMatchTest::SetUp();
    // Characters 0..25 are the letters, 26 a dot, 27 the blank, 28 and 29 the delete and end marks.
    for (uint8_t i = 0; i < 26; ++i) PutU8(kCharacters + i, uint8_t('A' + i));
    PutBytes(kCharacters + 26, {'.', ' ', '<', '>'});
  }
  // Writes the entries in order and names each one "AAA" plus its starting index, so a test can
  // tell after a sort which row moved, even between equal scores. Slots past the list keep their
  // old contents.
  void Scores(std::initializer_list<uint32_t> scores) {
    uint32_t at = kTable;
    for (const uint32_t s : scores) {
      PutU32(at, s);
      PutU32(at + 4, 0x41414100u | uint8_t('0' + (at - kTable) / 8));
      at += 8;
    }
  }
  std::vector<uint32_t> TableScores() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 6; ++i) out.push_back(U32(kTable + 8 * i));
    return out;
  }
  std::string Text(uint32_t at) const {
    std::string s;
    for (uint32_t i = 0; i < 4; ++i) s += char(U8(at + i));
    return s;
  }
  // The routine leaves its result in D6, and only the low word counts as the rank.
  uint16_t Rank() {
    Run(addr::PostMatch_FindRank);
    return uint16_t(arc().DL(6));
  }
  // One frame of the entry with the side's input now and one frame earlier.
  void EntryFrame(uint16_t now, uint16_t before) {
    Input(now, before);
    Run(addr::PostMatch_NameEntry);
  }
  // A press of `buttons` and its release, two frames.
  void Press(uint16_t buttons) {
    EntryFrame(buttons, 0);
    EntryFrame(0, buttons);
  }
  // Address of the sprite-list cell for a name position. The two sides start at different offsets
  // and each cell takes eight bytes, so cursor 1 on the second side lies 0x58 past the window.
  uint32_t Cell(int cursor) const { return kSpriteList + kWindow + (side_ != 0 ? 0x50 : 0x18) + 8 * cursor; }
};

// The rank is the number of entries strictly above the score, plus one if the other player's score
// is higher. 450 has one entry above it and the other player's 460 makes it 2. A signed compare
// would put 0x80000000 below all five entries instead of at 0.
TEST_F(NameEntryTest, RankCountsTheEntriesAboveTheScoreAndTheOtherPlayer) {
  const struct {
    const char* name;
    uint32_t score, other;
    uint16_t rank;
  } cases[] = {
      {"best", 600, 0, 0},       {"equal to the best places above it", 500, 0, 0},
      {"second", 450, 0, 1},     {"equal to entry 5 places above it", 100, 0, 4},
      {"below entry 5", 99, 0, 5}, {"the other player higher", 450, 460, 2},
      {"below entry 5 and the other player", 99, 1000, 6},
      {"scores are unsigned", 0x80000000u, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Scores({500, 400, 300, 200, 100});
    SelectSide(1);
    SetP32(0x398, c.score);
    PutU32(kSide1 + 0x398, c.other);
    // Taken after the case's own writes, so what remains in the comparison is the lookup's doing;
    // it may change registers only.
    const auto before = Snapshot();
    EXPECT_EQ(Rank(), c.rank) << c.name;
    const auto changes = before.ChangesOutside({Registers()});
    EXPECT_TRUE(changes.empty()) << c.name << DescribeChanges(changes);
  }
}

TEST_F(NameEntryTest, InsertionSortsTheNewEntryInAndSwapsEqualNeighbours) {
  Scores({500, 400, 300, 200, 100});
  // The new row goes into the sixth slot and moves up past 100 and 200. It also swaps with the
  // equal 300, so it stops at index 2 and the old row "AAA2" moves to index 3.
  SetP32(0x398, 300);
  SetP32(0x3E8, 0x4E455720u);  // "NEW "
  Run(addr::PostMatch_InsertScore);
  EXPECT_EQ(TableScores(), (std::vector<uint32_t>{500, 400, 300, 300, 200, 100}));
  EXPECT_EQ(Text(kTable + 16 + 4), "NEW ") << "an equal score ends above the entry it meets";
  EXPECT_EQ(Text(kTable + 24 + 4), "AAA2");
  // Equal scores already in the table change order on every pass.
  Scores({500, 500, 300, 200, 100});
  SetP32(0x398, 10);
  Run(addr::PostMatch_InsertScore);
  // The 10 replaces the 100 that the first insertion left in the sixth slot. On the way through,
  // the two equal 500s swap, which puts "AAA1" before "AAA0".
  EXPECT_EQ(TableScores(), (std::vector<uint32_t>{500, 500, 300, 200, 100, 10}));
  EXPECT_EQ(Text(kTable + 4), "AAA1");
  EXPECT_EQ(Text(kTable + 8 + 4), "AAA0");
}

TEST_F(NameEntryTest, StartOpensTheEntryOrSkipsAScoreThatDoesNotPlace) {
  // 450 ranks 1 and opens the entry. 50 has five entries above it, and rank 5 does not place.
  for (const uint32_t score : {uint32_t(450), uint32_t(50)}) {
    SetUp();
    Scores({500, 400, 300, 200, 100});
    SelectSide(1);
    SetP8(0x384, 4);
    SetP32(0x398, score);
    // Stale cursor, letter and repeat values, so the zeros expected below prove that starting
    // resets them in both outcomes.
    SetP8(0x3E4, 2);
    SetP8(0x3E5, 9);
    SetP16(0x3E2, 7);
    Run(addr::PostMatch_StartNameEntry);
    EXPECT_EQ(P8(0x3E4), 0);
    EXPECT_EQ(P8(0x3E5), 0);
    EXPECT_EQ(P16(0x3E2), 0);
    EXPECT_EQ(P16(0x3E0), 3600);
    EXPECT_EQ(P16(0x3EC), 720);
    EXPECT_EQ(P32(0x3E8), kSpaces);
    if (score == 450) {
      // The top state stays and the sub-state moves to 2, which selects the entry routine on the
      // next frame. The score must survive here because the insertion at the end still needs it.
      EXPECT_EQ(P8(0x384), 4);
      EXPECT_EQ(P8(0x385), 2);
      EXPECT_EQ(P16(0x3E6), 1);
      EXPECT_EQ(Messages(addr::Grid_WriteTextE000), (std::vector<uint16_t>{uint16_t(3 + 2 * 1 + 1)}));
      EXPECT_EQ(P32(0x398), score);
    } else {
      // Skipping moves straight on to top state 6 and clears the score, with no text written.
      EXPECT_EQ(P8(0x384), 6);
      EXPECT_EQ(P8(0x385), 0);
      EXPECT_EQ(P32(0x398), 0u);
      EXPECT_TRUE(Messages(addr::Grid_WriteTextE000).empty());
    }
    EXPECT_EQ(Messages(), (std::vector<uint16_t>{0x81}));
  }
}

TEST_F(NameEntryTest, HeldStickStepsOnThe1st20th26thFrames) {
  std::vector<int> steps;
  uint8_t letter = 0;
  // A fresh push steps at once, the first repeat comes 19 frames later and further ones every 6
  // frames, so 40 held frames give five steps.
  for (int frame = 1; frame <= 40; ++frame) {
    Input(kRight);
    Run(addr::PostMatch_CycleLetter);
    if (P8(0x3E5) != letter) steps.push_back(frame);
    letter = P8(0x3E5);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 20, 26, 32, 38}));
  Input(0);
  Run(addr::PostMatch_CycleLetter);
  EXPECT_EQ(P16(0x3E2), 0) << "releasing resets the counter";
  Input(0x0010);
  // A non-zero start value makes the zero below show a real reset, not a counter that had not
  // started.
  SetP16(0x3E2, 5);
  Run(addr::PostMatch_CycleLetter);
  EXPECT_EQ(P16(0x3E2), 0) << "a button without the stick resets it too";
}

// The 30 characters form a ring, so left from 0 gives 29 and right from 29 gives 0. At cursor 3 no
// letter can be chosen: either direction swaps 28 and 29.
TEST_F(NameEntryTest, StickStepsWrapAndTheLastCellOnlySwitchesBetweenDeleteAndEnd) {
  const struct {
    uint8_t cursor, letter;
    uint16_t stick;
    uint8_t after;
  } cases[] = {
      {0, 0, kLeft, 29},  {0, 29, kRight, 0}, {1, 5, kRight, 6}, {1, 5, kLeft, 4},
      {2, 5, kLeft | kRight, 4},  // the backward bit is tested first
      {3, 29, kRight, 28}, {3, 28, kLeft, 29}, {3, 28, kRight, 29},
  };
  // Each case needs a fresh set-up, because a repeat counter left by the case before would delay
  // the step past the single frame run here.
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x3E4, c.cursor);
    SetP8(0x3E5, c.letter);
    Input(c.stick);
    Run(addr::PostMatch_CycleLetter);
    EXPECT_EQ(P8(0x3E5), c.after) << int(c.cursor) << " " << int(c.letter);
  }
}

TEST_F(NameEntryTest, EnteringDeletingAndEnding) {
  // Enter: the character is stored at the cursor, which moves on; the third selects end.
  SetP32(0x3E8, kSpaces);
  SetP16(0x3E0, 3000);
  SetP8(0x3E5, 2);
  Input(kPunch);
  Run(addr::PostMatch_EnterLetter);
  EXPECT_EQ(Text(Player() + 0x3E8), "C   ");
  EXPECT_EQ(P8(0x3E4), 1);
  // The cursor jumps over cell 1, so the text reads "C D " with the untouched blank between the
  // letters.
  SetP8(0x3E4, 2);
  SetP8(0x3E5, 3);
  Input(0x0100);
  Run(addr::PostMatch_EnterLetter);
  EXPECT_EQ(Text(Player() + 0x3E8), "C D ");
  EXPECT_EQ(P8(0x3E4), 3);
  EXPECT_EQ(P8(0x3E5), 29);
  // Delete draws the blank in the cell, steps back and blanks the text byte.
  SetP8(0x3E5, 28);
  ClearCalls();
  // The input is still the new 0x0100 press from above, so this run acts on the delete mark at
  // once.
  Run(addr::PostMatch_EnterLetter);
  EXPECT_EQ(P8(0x3E4), 2);
  EXPECT_EQ(P8(0x3E5), 28);
  EXPECT_EQ(Text(Player() + 0x3E8), "C   ");
  EXPECT_EQ(U16(Cell(3) + 4), 0x80 + ' ') << "character 27 drawn over the old cursor cell";
  // Delete at cursor 0 stays at 0.
  SetP8(0x3E4, 0);
  Run(addr::PostMatch_EnterLetter);
  EXPECT_EQ(P8(0x3E4), 0);
  EXPECT_EQ(Text(Player() + 0x3E8), "    ");
  // End sets the time to 1.
  SetP8(0x3E5, 29);
  Run(addr::PostMatch_EnterLetter);
  // A time of 1 leaves the countdown a single frame, so the end mark finishes through the same
  // path as running out of time.
  EXPECT_EQ(P16(0x3E0), 1);
  // The stick and a held button enter nothing.
  SetP8(0x3E5, 4);
  // The punch bit is set in both frames and only the stick bits are new. Entering needs a button
  // that was up one frame earlier, so the cursor must not move.
  Input(0x000F | kPunch, kPunch);
  Run(addr::PostMatch_EnterLetter);
  EXPECT_EQ(P8(0x3E4), 0);
}

// With nothing held, the cases follow bit 4 of the time: 0x10 and 0x30 draw, 0x0F and 0x2F clear
// the cell. Left or a button forces drawing, while stick bit 0x0004 does not.
TEST_F(NameEntryTest, CursorCellBlinksAndStaysWhileTheStickOrAButtonIsHeld) {
  SelectSide(1);
  SetP8(0x3E4, 1);
  SetP8(0x3E5, 7);
  const struct {
    uint16_t time, held;
    bool drawn;
  } cases[] = {{0x10, 0, true}, {0x0F, 0, false}, {0x0F, kLeft, true}, {0x0F, 0x0400, true},
               {0x0F, 0x0004, false}, {0x2F, 0, false}, {0x30, 0, true}};
  for (const auto& c : cases) {
    SetP16(0x3E0, c.time);
    // Filling the cell first makes both a draw and a clear visible as a write.
    PutU32(Cell(1), 0xFFFFFFFFu);
    Input(c.held);
    const auto before = Snapshot();
    Run(addr::PostMatch_DrawCursorLetter);
    // The cell is written at the same offset in the sprite list and in its mirror, and both copies
    // must agree.
    for (const uint32_t cell : {Cell(1), Cell(1) - kSpriteList + kSpriteMirror}) {
      if (c.drawn) {
        EXPECT_EQ(U32(cell), 0xFAF00000u | (0x24 + 12 * 2 + 0x108)) << c.time << " " << c.held;
        EXPECT_EQ(U16(cell + 4), 0x80 + 'H');
      } else {
        EXPECT_EQ(U64(cell), 0u) << c.time << " " << c.held;
      }
    }
    const auto changes =
        before.ChangesOutside({{Cell(1), 8}, {Cell(1) - kSpriteList + kSpriteMirror, 8}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
  EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 7u);
}

// Input sets the idle count to 300, less than the 720 the entry starts with. Without input it runs
// 2, 1, 0, and only on reaching 0 does it cut the entry time to 1.
TEST_F(NameEntryTest, IdleInputEndsTheEntry) {
  SetP16(0x3EC, 2);
  SetP16(0x3E0, 500);
  Input(0x0004);
  Run(addr::PostMatch_IdleTimeout);
  EXPECT_EQ(P16(0x3EC), 300);
  SetP16(0x3EC, 2);
  Input(0);
  Run(addr::PostMatch_IdleTimeout);
  EXPECT_EQ(P16(0x3E0), 500);
  Run(addr::PostMatch_IdleTimeout);
  EXPECT_EQ(P16(0x3EC), 0);
  EXPECT_EQ(P16(0x3E0), 1);
}

// Drives the entry through the side's top-state and sub-state tables, so opening, editing, ending
// and storing happen in sequence as frames pass, rather than by calling single routines.
class NameEntryRunTest : public NameEntryTest {
 protected:
  void SetUp() override {
    NameEntryTest::SetUp();
    // Top states go up in twos, so state 4 takes the third long. The second table works the same
    // way: sub-state 0 starts the entry and 2 runs it.
    PutWords(0x83A2E00Cu, {0, 0, addr::PostMatch_DispatchByte385B});
    PutWords(0x83A2DFE0u, {addr::PostMatch_StartNameEntry, addr::PostMatch_NameEntry});
    Scores({500, 400, 300, 200, 100});
    SelectSide(0);
    SetP8(0x384, 4);
    // 350 lies between 400 and 300, so it ranks 2 and its row ends up 16 bytes into the table.
    SetP32(0x398, 350);
    Run(addr::PostMatch_RunSide);  // opens the entry
  }
  void EntryFrame(uint16_t now, uint16_t before) {
    Input(now, before);
    Run(addr::PostMatch_RunSide);
  }
  // The release frame matters: it resets the stick's repeat counter and lets the next button press
  // count as new.
  void Press(uint16_t buttons) {
    EntryFrame(buttons, 0);
    EntryFrame(0, buttons);
  }
  void StartPress() {
    SetB(0x80, 0x10);
    SetB(0x81, 0);
    Run(addr::PostMatch_RunSide);
    SetB(0x80, 0);
  }
  bool Ended() const { return P8(0x384) == 6; }
};

TEST_F(NameEntryRunTest, TakesEditsAndEndsAName) {
  EXPECT_EQ(P8(0x385), 2);
  EXPECT_EQ(P16(0x3E6), 2);
  // B: one step right, enter; A: enter; delete the A; X: 23 steps left from A; Y: one right, enter.
  Press(kRight);
  Press(kPunch);
  Press(kPunch);  // "BB" (the selection stays on B)
  // The selection goes 1, 0, 29, 28, wrapping past the start of the ring to the delete mark.
  for (int i = 0; i < 3; ++i) Press(kLeft);  // B -> A -> end -> delete
  EXPECT_EQ(P8(0x3E5), 28);
  Press(kPunch);
  EXPECT_EQ(P8(0x3E4), 1);
  EXPECT_EQ(Text(Player() + 0x3E8), "B   ");
  Press(kLeft);  // delete -> 27 (the blank)
  Press(kLeft);  // 26 '.'
  Press(kLeft);  // 25 'Z'
  Press(kPunch);
  Press(kPunch);
  EXPECT_EQ(P8(0x3E4), 3);
  EXPECT_EQ(P8(0x3E5), 29) << "the third character selects end";
  ASSERT_FALSE(Ended());
  // The end mark cuts the time to 1, and the entry closes within this press's two frames.
  Press(kPunch);  // end
  EXPECT_TRUE(Ended());
  EXPECT_EQ(P8(0x385), 0);
  EXPECT_EQ(P8(0x386), 0);
  EXPECT_EQ(TableScores(), (std::vector<uint32_t>{500, 400, 350, 300, 200, 100}));
  EXPECT_EQ(Text(kTable + 16 + 4), "BZZ ");
  // Once the row is in the table, the player's score is zeroed and the name goes back to blanks.
  EXPECT_EQ(P32(0x398), 0u);
  EXPECT_EQ(P32(0x3E8), kSpaces);
}

// One letter was entered and C is only selected at cursor 1, yet the stored name is "AC  ": start
// takes the selected character as well.
TEST_F(NameEntryRunTest, StartStoresTheSelectedCharacterAtTheCursor) {
  Press(kPunch);  // "A"
  Press(kRight);
  Press(kRight);  // C selected, not entered
  StartPress();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Text(kTable + 16 + 4), "AC  ");
}

TEST_F(NameEntryRunTest, DeleteAndEndAreNotStoredWhenStartEndsTheEntry) {
  Press(kPunch);
  Press(kLeft);
  Press(kLeft);  // A -> end -> delete
  EXPECT_EQ(P8(0x3E5), 28);
  StartPress();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Text(kTable + 16 + 4), "A   ");
}

TEST_F(NameEntryRunTest, NothingEnteredStoresTheDefaultText) {
  int frames = 0;
  // The stick moves the selection but enters nothing; the idle limit does not end the entry while held.
  while (!Ended() && frames < 4000) {
    EntryFrame(kRight, kRight);
    ++frames;
  }
  // Holding the stick keeps renewing the idle count, so only the entry time of 3600 frames can end
  // it. The stored name then starts with a blank but is not all blanks.
  EXPECT_EQ(frames, 3600) << "the entry time";
  const std::string text = Text(kTable + 16 + 4);
  EXPECT_EQ(U32(kTable + 16), 350u);
  EXPECT_EQ(text[0], ' ');
  EXPECT_NE(text, "    ");
}

// On the 720th frame the idle count reaches 0 and sets the time to 1, and the entry still ends
// within that frame. The idle check therefore takes effect before the time runs out.
TEST_F(NameEntryRunTest, IdleFor720FramesEndsTheEntry) {
  int frames = 0;
  while (!Ended() && frames < 4000) {
    EntryFrame(0, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 720);
}

}  // namespace post_match_name_entry_test
