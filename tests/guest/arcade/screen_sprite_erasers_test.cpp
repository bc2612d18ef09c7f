// The sprite-window erasers: the entries each text and group eraser blanks, with their marks, spaces and
// rows, the blank entry's flag word, the paced erasers' waits and their typed-text end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::SpriteWindowTest;
namespace addr = guest::addr;

// kCurrentTask holds a pointer, which SetUp aims at kTask. The plain text erasers set kSourceWord
// to 0, while the paced one tested with an empty text leaves it alone.
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kSourceWord = 0x83C1331Cu;

// Erase builds one record in guest memory and runs an eraser over it; Blanked and Marked then tell
// what happened to twelve prepared entries. An entry counts as blank only if the window and its
// mirror agree. The frame pump, cell marking, timer request and task end are stubbed, so waits,
// marks and the ending are read from the recorded calls. A test that runs several cases has to
// refill the entries and clear the calls before each one.
class SpriteEraserTest : public SpriteWindowTest {
 protected:
  static constexpr uint32_t kTexts = 0x40230000u, kRecord = kTexts + 0x100, kTask = 0x40140000u;
  void SetUp() override {
    SpriteWindowTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump,
             addr::Task_EndCurrentThunk});
    // All four table pointers lead to the same block, so one record serves every eraser whichever
    // of them it reads.
    for (uint32_t word : {0x83B3D8E0u, 0x83B3D9E0u, 0x83B3DA24u, 0x83B3DDD0u}) PutU32(word, kTexts);
    PutU32(kCurrentTask, kTask);
    FillEntries();
  }
  // Twelve window entries and their mirrors holding something.
  void FillEntries() {
    SetW(0x318, 0xA000);
    for (uint32_t i = 0; i < 12; ++i)
      for (uint32_t at : {kWindow + 0x20 + 8 * i, kMirror + 0x20 + 8 * i}) {
        PutU32(at, 0x11112222u);
        PutU32(at + 4, 0x33334444u);
      }
  }
  // Record 3 at kRecord: entry offset 0x20, then `body`; erased with D0.w = 6.
  void Erase(uint32_t routine, const std::vector<uint8_t>& body) {
    // D0.w is a byte offset into a table of words: 6 finds the value 0x100, which leads from
    // kTexts to kRecord. The record's first word, 0x20, is in turn the offset of its first entry
    // in the window.
    PutU16(kTexts + 6, 0x100);
    PutU16(kRecord, 0x20);
    PutBytes(kRecord + 2, body);
    arc().SetDL(0, 6);
    Run(routine);
  }
  // How many entries from the first are blank (x = the flag word, the rest 0) in both copies.
  uint32_t Blanked() const {
    // The count stops at the first entry that is not blank in both copies, so a skipped entry
    // shows up as a lower number.
    uint32_t n = 0;
    while (n < 12 && U32(kWindow + 0x20 + 8 * n) == 0xA0000000u && U32(kWindow + 0x24 + 8 * n) == 0 &&
           U32(kMirror + 0x20 + 8 * n) == 0xA0000000u && U32(kMirror + 0x24 + 8 * n) == 0)
      ++n;
    return n;
  }
  bool Untouched(uint32_t i) const { return U32(kWindow + 0x20 + 8 * i) == 0x11112222u; }
  std::vector<uint32_t> Marked() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::ArcadePosToCell)) {
      EXPECT_EQ(c.r4(), 2u);
      // Turns an address into an entry number: kWindow + 0x30 becomes 2.
      out.push_back((c.r3() - kWindow - 0x20) / 8);
    }
    return out;
  }
};

TEST_F(SpriteEraserTest, TextErasersBlankOneEntryPerCharacter) {
  struct Case {
    uint32_t eraser;
    std::vector<uint8_t> body;
    uint32_t blanked;
    bool marks;
  };
  // Byte texts open with three bytes that are not characters and wide ones with five. 0x2F starts
  // a new row and is followed by as many again. A space uses no entry there, so A, B, space, C, D
  // blanks four. In word texts 0xFFFF starts the row, and 0x20 does take an entry: 0x20, 5 and 7
  // make three.
  const Case cases[] = {
      {addr::SpriteText_EraseBytes, {1, 2, 3, 'A', 'B', ' ', 'C', 'D', 0}, 4, true},
      {addr::SpriteText_EraseBytes, {1, 2, 3, 'A', 'B', 0x2F, 9, 9, 9, 'C', 'D', 0}, 4, true},
      {addr::SpriteText_EraseWide, {1, 2, 3, 4, 5, 'A', ' ', 'B', 0x2F, 1, 2, 3, 4, 5, 'C', 0}, 3, true},
      {addr::SpriteText_EraseWords, {0, 1, 0, 2, 0, 3, 0, 0x20, 0, 5, 0xFF, 0xFF, 0, 1, 0, 2, 0, 3, 0, 7, 0, 0}, 3,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eraser);
    ClearCalls();
    FillEntries();
    PutU16(kSourceWord, 0xE000);
    Erase(c.eraser, c.body);
    EXPECT_EQ(Blanked(), c.blanked);
    EXPECT_TRUE(Untouched(c.blanked));
    std::vector<uint32_t> marks;
    if (c.marks)
      for (uint32_t i = 0; i < c.blanked; ++i) marks.push_back(i);  // the window copy only
    EXPECT_EQ(Marked(), marks);
    EXPECT_EQ(U16(kSourceWord), 0);
    EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 1u);
    EXPECT_EQ(Count(addr::Arcade_RunFramePump), 0u);
  }
}

TEST_F(SpriteEraserTest, TheFlagWordIsReadAgainAtEveryRow) {
  Stub(addr::ArcadePosToCell, [this](vela::PPCContext& c, uint8_t*) {
    // The change comes while the second entry is being marked. The third entry, still in the first
    // row, keeps 0xA000, and the fourth, after the row mark, gets 0x4000, so the word is read once
    // per row and not per entry.
    if (c.r3.u32 == kWindow + 0x28) SetW(0x318, 0x4000);  // changed while the first row is erased
  });
  Erase(addr::SpriteText_EraseBytes, {1, 2, 3, 'A', 'B', 'C', 0x2F, 1, 2, 3, 'D', 0});
  EXPECT_EQ(U32(kWindow + 0x30), 0xA0000000u);
  EXPECT_EQ(U32(kWindow + 0x38), 0x40000000u);
  EXPECT_EQ(U32(kMirror + 0x38), 0x40000000u);
}

TEST_F(SpriteEraserTest, AnEmptyTextBlanksNothing) {
  for (uint32_t eraser : {addr::SpriteText_EraseBytes, addr::SpriteText_EraseBytesTyped}) {
    ClearCalls();
    PutU16(kSourceWord, 0xE000);
    const auto before = Snapshot();
    Erase(eraser, {1, 2, 3, 0});
    const bool paced = eraser == addr::SpriteText_EraseBytesTyped;
    EXPECT_EQ(U16(kSourceWord), paced ? 0xE000 : 0);
    EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 1u);
    EXPECT_EQ(Count(addr::Task_EndCurrentThunk), paced ? 1u : 0u);
    // Erase writes the record after the snapshot, so the text block has to be listed as well.
    const auto changes = before.ChangesOutside({{kSourceWord, 2}, {kTexts, 0x200}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(SpriteEraserTest, PacedErasersWaitAfterEveryUnitAndEndAsATypedText) {
  struct Case {
    uint32_t eraser;
    std::vector<uint8_t> body;
    uint8_t delay, fast;
    std::vector<uint16_t> waits;
    uint32_t blanked;
  };
  const std::vector<uint8_t> bytes = {1, 2, 3, 'A', ' ', 'B', 'C', 0};
  const std::vector<uint8_t> words = {0, 1, 0, 2, 0, 3, 0, 5, 0, 6, 0, 0};
  // The first text has four units but only three entries to blank, as its space waits without
  // using one. With delay 6 each unit waits 6, or 1 when byte 0x39F is set. With delay 2 and that
  // byte set, the four units give only two waits.
  const Case cases[] = {
      {addr::SpriteText_EraseBytesTyped, bytes, 6, 1, {1, 1, 1, 1}, 3},  // the space waits too
      {addr::SpriteText_EraseBytesTyped, bytes, 6, 0, {6, 6, 6, 6}, 3},
      {addr::SpriteText_EraseBytesTyped, bytes, 2, 1, {1, 1}, 3},
      {addr::SpriteText_EraseWordsTyped, words, 6, 0, {6, 6}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eraser + c.delay + c.fast);
    ClearCalls();
    FillEntries();
    PutU8(kTask + 0x1B, c.delay);
    SetB(0x39F, c.fast);
    Erase(c.eraser, c.body);
    std::vector<uint16_t> waits;
    for (const auto& w : CallsTo(addr::Arcade_RunFramePump)) waits.push_back(uint16_t(w.d[0]));
    EXPECT_EQ(waits, c.waits);
    EXPECT_EQ(Blanked(), c.blanked);
    std::vector<uint32_t> marks;
    for (uint32_t i = 0; i < c.blanked; ++i) marks.push_back(i);
    EXPECT_EQ(Marked(), marks);  // the paced word eraser marks too
    // One timer request goes with each wait and one more comes on top, so four waits make five.
    EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), c.waits.size() + 1);
    EXPECT_EQ(Count(addr::Task_EndCurrentThunk), 1u);
  }
}

TEST_F(SpriteEraserTest, GroupHideCountsLikeThePlacer) {
  struct Case {
    uint16_t count;
    uint32_t hidden;
  };
  // The top bit of the count is ignored and a count of 0 still hides one entry, so 0x8003 hides
  // three and 0x8000 hides one.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{5, 5}, Case{0x8003, 3}, Case{0x8000, 1}}) {
    SCOPED_TRACE(c.count);
    ClearCalls();
    FillEntries();
    PutU16(kTexts + 6, 0x100);
    PutU16(kRecord, 0x20);
    // The group's count is the word at offset 6 of the record, so the record is built here and not
    // by Erase.
    PutU16(kRecord + 6, c.count);
    arc().SetDL(0, 6);
    Run(addr::SpriteGroup_Hide);
    EXPECT_EQ(Blanked(), c.hidden);
    EXPECT_TRUE(Untouched(c.hidden));
    EXPECT_EQ(Marked().size(), c.hidden);
    EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 1u);
  }
}

}  // namespace
