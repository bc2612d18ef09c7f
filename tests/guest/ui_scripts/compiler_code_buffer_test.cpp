// The code buffer and its label table: instruction words, inline words and strings, the header, labels
// and the resolution of jumps, the finished block, and a full buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_code_buffer_test {

using compiler_test::CompilerTest;
using compiler_test::kText;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

// Exercises the script compiler's code buffer from construction to destruction, together with the
// label table it owns. Instructions and inline words are appended up to a reserved capacity. A
// jump is first written with a label number, and a later pass replaces that number with a distance
// in words to the instruction that defines the label. Failures such as a full buffer or an
// undefined label do not stop the calls that follow; they set the incomplete flag, which the tests
// read at the end.
constexpr uint32_t kBuffer = 0x43300000u;

// Operation in the low byte, length in words in the next, operand from bit 16 up: Op(18, 2) is
// 0x212 and Op(5, 1, 4) is 0x40105.
constexpr uint32_t Op(uint32_t op, uint32_t length = 1, uint32_t operand = 0) {
  return op | length << 8 | operand << 16;
}

class CodeBufferTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    StubVectorsAndStrings();
  }
  // A constructed buffer with room for `words`.
  void Make(uint32_t words) {
    // Construction takes the old contents of the buffer for garbage, so a repeated Make starts
    // with an empty label table whose numbers begin at 0 again.
    Do(addr::CodeBuffer_Construct, {kBuffer});
    ASSERT_EQ(Do(addr::CodeBuffer_Reserve, {kBuffer, words}), 1u);
  }
  uint32_t Code() const { return U32(kBuffer + sc::kCodeWords); }
  uint32_t Count() const { return U32(kBuffer + sc::kCodeCount); }
  uint32_t Flags() const { return U32(kBuffer + sc::kCodeFlags); }
  uint32_t Table() const { return U32(kBuffer + sc::kCodeLabels); }
  std::vector<uint32_t> Words() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < Count(); ++i) out.push_back(U32(Code() + 4 * i));
    return out;
  }
  void Emit(uint32_t op, uint32_t length, uint32_t operand) { Do(addr::CodeBuffer_Emit, {kBuffer, op, length, operand}); }
  uint32_t NewLabel() { return Do(addr::LabelTable_NewLabel, {Table()}); }
};

// The end address moves back to the first one: with 3 words, 0x4F00100C becomes 0x4F001000, while
// the start and the storage end stay. For an empty array the two are equal already. No recorded
// call means that nothing was freed.
TEST_F(CodeBufferTest, ClearingAWordArrayKeepsItsStorage) {
  constexpr uint32_t kArray = 0x4F000000u;
  for (const uint32_t words : {0u, 3u}) {
    PutWords(kArray, {0x77, 0x4F001000u, 0x4F001000u + 4 * words, 0x4F001040u});
    const auto before = Snapshot();
    Do(addr::WordArray_Clear, {kArray});
    EXPECT_EQ((std::vector<uint32_t>{U32(kArray), U32(kArray + 4), U32(kArray + 8), U32(kArray + 12)}),
              (std::vector<uint32_t>{0x77, 0x4F001000u, 0x4F001000u, 0x4F001040u}));
    EXPECT_TRUE(before.ChangesOutside({{kArray + 8, 4}}).empty());
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(CodeBufferTest, ConstructAndReserve) {
  // Garbage in the five words shows that the constructor sets them itself and does not count on
  // cleared memory.
  PutBytes(kBuffer, std::vector<uint8_t>(20, 0xEE));
  EXPECT_EQ(Do(addr::CodeBuffer_Construct, {kBuffer}), kBuffer);
  for (const uint32_t f : {sc::kCodeWords, sc::kCodeCount, sc::kCodeCapacity, sc::kCodeFlags}) EXPECT_EQ(U32(kBuffer + f), 0u);
  const uint32_t table = Table();
  ASSERT_NE(table, 0u);
  auto allocs = CallsTo(addr::ScriptMem_Alloc);
  ASSERT_EQ(allocs.size(), 1u);
  // The label table takes 36 bytes: 32 zero bytes, then the exit label's word, which starts out as
  // no label.
  EXPECT_EQ(allocs[0].r3(), 36u);
  EXPECT_EQ(allocs[0].r4(), sc::kCodeSourceTag);
  EXPECT_EQ(allocs[0].r5(), 170u);
  EXPECT_EQ(Bytes(table, 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(U32(table + sc::kLabelExit), sc::kNoLabel);
  EXPECT_EQ(Do(addr::CodeBuffer_Reserve, {kBuffer, 2048}), 1u);
  allocs = CallsTo(addr::ScriptMem_Alloc);
  // 2048 words of 4 bytes each; the capacity itself is kept in words.
  EXPECT_EQ(allocs.back().r3(), 8192u);
  EXPECT_EQ(allocs.back().r5(), 205u);
  EXPECT_EQ(U32(kBuffer + sc::kCodeCapacity), 2048u);
  // A second reserve gives the first block back.
  const uint32_t first = Code();
  EXPECT_EQ(Do(addr::CodeBuffer_Reserve, {kBuffer, 16}), 1u);
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{first}));
  // When the allocation fails, the reserve answers 0 and the code address is 0, not that of the
  // block held before. A failed construction likewise leaves the table address 0.
  FailAllocationsAfter(0);
  EXPECT_EQ(Do(addr::CodeBuffer_Reserve, {kBuffer, 16}), 0u);
  EXPECT_EQ(Code(), 0u);
  Do(addr::CodeBuffer_Construct, {kBuffer});
  EXPECT_EQ(Table(), 0u);
}

TEST_F(CodeBufferTest, EmitAndInlineWords) {
  Make(8);
  Emit(18, 2, 0);
  Do(addr::CodeBuffer_AppendWord, {kBuffer, 0xFFFFFFF9u});
  Emit(19, 2, 0);
  // The float arrives as a double in f1 and is stored in single precision, so the expected bits
  // are those of 0.1f.
  ctx().f1.f64 = 0.1;
  Do(addr::CodeBuffer_AppendFloat, {kBuffer});
  Emit(0x16, 1, 0x123);
  const float tenth = 0.1f;
  uint32_t bits;
  std::memcpy(&bits, &tenth, 4);
  EXPECT_EQ(Words(), (std::vector<uint32_t>{Op(18, 2), 0xFFFFFFF9u, Op(19, 2), bits, Op(0x16, 1, 0x123)}));
  EXPECT_EQ(Flags(), 0u);
}

// A string of n kept characters takes (n + 1) / 4 + 1 words, the division rounded down: 2 gives 1,
// 3 gives 2, 7 gives 3. So "abc" takes a second word although it would fit in one with its
// terminator. A limit of 0 means no limit; a limit of 3 cuts "abcdefg" to "abc".
TEST_F(CodeBufferTest, InlineStringsTakeWholeWords) {
  struct Case { const char* text; uint32_t limit; uint32_t words; const char* kept; };
  const Case cases[] = {{"", 0, 1, ""}, {"ab", 0, 1, "ab"}, {"abc", 0, 2, "abc"}, {"abcdefg", 0, 3, "abcdefg"},
                        {"abcdefg", 3, 2, "abc"}, {"ab", 5, 1, "ab"}};
  for (const Case& c : cases) {
    Make(8);
    // Old bytes of 0xEE make a padding byte visible that was not written as zero.
    PutBytes(Code(), std::vector<uint8_t>(32, 0xEE));
    const uint32_t text = Text(c.text);
    // Taken after Text has stored the string, so that this write is not counted as a change.
    const auto snapshot = Snapshot();
    Do(addr::CodeBuffer_AppendString, {kBuffer, text, c.limit});
    EXPECT_EQ(Count(), c.words) << c.text;
    EXPECT_EQ(String(Code()), c.kept) << c.text;
    const std::vector<uint8_t> bytes = Bytes(Code(), 4 * c.words);
    for (size_t i = std::strlen(c.kept); i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0u) << c.text << " byte " << i;
    EXPECT_TRUE(snapshot.ChangesOutside({{Code(), 4 * c.words}, {kBuffer, 20}}).empty()) << c.text;
  }
}

// Three fixed words come first, then the name as an inline string. "a_long_name" has 11
// characters, which take 12 / 4 + 1 = 4 words, so the header's length is 7.
TEST_F(CodeBufferTest, TheHeaderCountsItsOwnWords) {
  struct Case { const char* name; uint32_t length; };
  const Case cases[] = {{"ab", 4}, {"abc", 5}, {"", 4}, {"a_long_name", 7}};
  for (const Case& c : cases) {
    Make(16);
    Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text(c.name)});
    EXPECT_EQ(Count(), c.length) << c.name;
    EXPECT_EQ(U32(Code()), Op(1, c.length)) << c.name;
    EXPECT_EQ(U32(Code() + 4), 0x1FFFFFFFu);
    EXPECT_EQ(U32(Code() + 8), 0u);
    EXPECT_EQ(String(Code() + 12), c.name);
  }
}

TEST_F(CodeBufferTest, AScriptWithoutStatementsIsItsHeaderAndTheEndWord) {
  Make(16);
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("ab")});
  Do(addr::CodeBuffer_Finish, {kBuffer});
  ASSERT_EQ(Count(), 5u);
  // Finish puts the total count, end word included, into the first word from bit 20 up: 0x401
  // becomes 0x500401. No exit label was asked for, so no label word stands before the end word.
  EXPECT_EQ(U32(Code()), Op(1, 4) | 5u << 20);
  EXPECT_EQ(U32(Code() + 16), 0x000000FFu);
  EXPECT_EQ(Flags(), 0u);
}

// Generated and named labels share one run of numbers and one list of names. A generated label is
// named by its number written as text, which is why "0" finds label 0. A name address of 0 gives
// no label.
TEST_F(CodeBufferTest, LabelsAreNumberedAndNamed) {
  Make(4);
  EXPECT_EQ(NewLabel(), 0u);
  EXPECT_EQ(Do(addr::LabelTable_FindOrAdd, {Table(), Text("done")}), 1u);
  EXPECT_EQ(NewLabel(), 2u);
  EXPECT_EQ(Do(addr::LabelTable_FindOrAdd, {Table(), Text("done")}), 1u);
  EXPECT_EQ(Do(addr::LabelTable_FindOrAdd, {Table(), Text("1")}), 3u);  // "1" was never a name: label 1 is "done"
  EXPECT_EQ(Do(addr::LabelTable_FindOrAdd, {Table(), Text("0")}), 0u);  // a generated label's name is found
  EXPECT_EQ(Do(addr::LabelTable_FindOrAdd, {Table(), 0}), sc::kNoLabel);
  const uint32_t names = U32(Table() + sc::kLabelNames + sc::kVecFirst);
  EXPECT_EQ(String(U32(names)), "0");
  EXPECT_EQ(String(U32(names + 4)), "done");
  EXPECT_EQ(String(U32(names + 8)), "2");
  const auto formats = CallsTo(addr::FormatString);
  // One call for label 0 and one for label 2: a label that comes with a name needs no formatting.
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].r4(), sc::kLabelNameFormat);
  EXPECT_EQ(formats[1].r5(), 2u);
  // The exit label is made once.
  const uint32_t exit = Do(addr::LabelTable_GetExitLabel, {Table()});
  // Labels 0 to 3 exist by now, the name "1" having become label 3, so the exit label is 4.
  EXPECT_EQ(exit, 4u);
  EXPECT_EQ(Do(addr::LabelTable_GetExitLabel, {Table()}), 4u);
  EXPECT_EQ(U32(Table() + sc::kLabelExit), 4u);
}

// The positions get their size from the names when they are reset. With three labels, 3 is the
// first number outside: setting its position changes nothing, and reading it gives no label.
TEST_F(CodeBufferTest, PositionsOutsideTheTableAreIgnored) {
  Make(4);
  for (int i = 0; i < 3; ++i) NewLabel();
  Do(addr::LabelTable_ResetPositions, {Table()});
  for (uint32_t l = 0; l < 3; ++l) EXPECT_EQ(Do(addr::LabelTable_GetPosition, {Table(), l}), sc::kNoLabel);
  Do(addr::LabelTable_SetPosition, {Table(), 1, 7});
  const auto snapshot = Snapshot();
  Do(addr::LabelTable_SetPosition, {Table(), 3, 9});
  Do(addr::LabelTable_SetPosition, {Table(), sc::kNoLabel, 9});
  EXPECT_TRUE(snapshot.Changes().empty());
  EXPECT_EQ(Do(addr::LabelTable_GetPosition, {Table(), 1}), 7u);
  EXPECT_EQ(Do(addr::LabelTable_GetPosition, {Table(), 3}), sc::kNoLabel);
  // Positions are reset to -1 whatever they held, sized to the names.
  NewLabel();
  Do(addr::LabelTable_ResetPositions, {Table()});
  for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(Do(addr::LabelTable_GetPosition, {Table(), l}), sc::kNoLabel);
}

// A distance is the label's position minus the jump's, kept in 12 bits: from 1 to 5 is 4, from 4
// to 0 is -4, written 4092, and from 6 to 5 is -1, written 4095. The label words stay in the code,
// so no position shifts while jumps are rewritten.
TEST_F(CodeBufferTest, JumpsBecomeDistances) {
  Make(32);
  const uint32_t top = NewLabel(), out = NewLabel();
  Do(addr::CodeGen_DefineLabel, {kBuffer, top});   // 0
  Emit(5, 1, out);                                  // 1: forward 3
  Emit(18, 2, 0);                                   // 2
  Do(addr::CodeBuffer_AppendWord, {kBuffer, 0x04000000u});  // 3: inline data that looks like a jump is skipped
  Emit(4, 1, top);                                  // 4: back 4
  Do(addr::CodeGen_DefineLabel, {kBuffer, out});   // 5 (the distance from 1 is 4)
  Emit(9, 1, out);                                  // 6: back 1
  Do(addr::CodeBuffer_AppendWord, {kBuffer, 0xFF});
  Do(addr::CodeGen_ResolveJumps, {kBuffer});
  EXPECT_EQ(Words(), (std::vector<uint32_t>{Op(2, 1, 0), Op(5, 1, 4), Op(18, 2), 0x04000000u, Op(4, 1, 4092),
                                            Op(2, 1, 1), Op(9, 1, 4095), 0xFFu}));
  EXPECT_EQ(Flags(), 0u);
}

// The label has a number but no defining word in the code, so there is no position to measure the
// jump to.
TEST_F(CodeBufferTest, AJumpToAnUndefinedLabelMarksTheCodeIncomplete) {
  Make(8);
  const uint32_t nowhere = NewLabel();
  Emit(4, 1, nowhere);
  Do(addr::CodeBuffer_Finish, {kBuffer});
  EXPECT_EQ(Flags(), sc::kCodeIncomplete);
}

// Finish writes the exit label's word itself once that label was asked for. The header takes words
// 0 to 3, the jump 4, the label 5 and the end word 6, which gives a total of 7 and a distance of
// 1.
TEST_F(CodeBufferTest, TheExitLabelIsDefinedBeforeTheEndWord) {
  Make(8);
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
  const uint32_t exit = Do(addr::LabelTable_GetExitLabel, {Table()});
  Emit(4, 1, exit);
  Do(addr::CodeBuffer_Finish, {kBuffer});
  EXPECT_EQ(Words(), (std::vector<uint32_t>{Op(1, 4) | 7u << 20, 0x1FFFFFFFu, 0, 0, Op(4, 1, 1), Op(2, 1, exit), 0xFF}));
}

TEST_F(CodeBufferTest, AFullBufferWritesNothingPastItsCapacity) {
  Make(3);
  const uint32_t code = Code();
  // Guard bytes right behind the 12 bytes of code, so that a write past the end would show.
  PutBytes(code + 12, std::vector<uint8_t>(16, 0xEE));
  const uint32_t x = Text("x");
  const auto snapshot = Snapshot();
  Emit(24, 1, 0);
  Emit(24, 1, 0);
  Emit(24, 1, 0);
  // Using the last free word is no failure; the flag comes with the fourth instruction, which
  // finds no room.
  EXPECT_EQ(Flags(), 0u);
  Emit(24, 1, 0);
  EXPECT_EQ(Flags(), sc::kCodeIncomplete);
  Do(addr::CodeBuffer_AppendWord, {kBuffer, 1});
  ctx().f1.f64 = 1.0;
  Do(addr::CodeBuffer_AppendFloat, {kBuffer});
  Do(addr::CodeBuffer_AppendString, {kBuffer, x, 0});
  // There is no room for the end word either, so the count stays 3.
  Do(addr::CodeBuffer_Finish, {kBuffer});
  EXPECT_EQ(Count(), 3u);
  EXPECT_TRUE(snapshot.ChangesOutside({{code, 12}, {kBuffer, 20}}).empty())
      << DescribeChanges(snapshot.ChangesOutside({{code, 12}, {kBuffer, 20}}));
  // A string that does not fit leaves the count as it was.
  Make(2);
  Emit(24, 1, 0);
  // "abcd" needs 2 words and one is left; the string is refused as a whole, not cut to fit.
  Do(addr::CodeBuffer_AppendString, {kBuffer, Text("abcd"), 0});
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(Flags(), sc::kCodeIncomplete);
}

TEST_F(CodeBufferTest, ABufferWithoutCodeOnlyMarksItself) {
  Do(addr::CodeBuffer_Construct, {kBuffer});
  // Nothing was reserved, so the code address is 0 and an unchecked write would land at guest
  // address 0. The text area is left out of the comparison below because Text("n") stores its
  // string after this snapshot.
  const auto snapshot = Snapshot();
  Emit(24, 1, 0);
  Do(addr::CodeBuffer_AppendWord, {kBuffer, 1});
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("n")});
  Do(addr::CodeBuffer_Finish, {kBuffer});
  EXPECT_EQ(Flags(), sc::kCodeIncomplete);
  EXPECT_TRUE(snapshot.ChangesOutside({{kBuffer, 20}, {kText, 0x1000}}).empty());
}

// The names go first, in label order, then the table that lists them, then the code. The addresses
// are saved beforehand because the buffer's own words are 0 afterwards.
TEST_F(CodeBufferTest, DestroyFreesTheNamesTheTableAndTheCode) {
  Make(4);
  NewLabel();
  Do(addr::LabelTable_FindOrAdd, {Table(), Text("x")});
  const uint32_t table = Table(), code = Code();
  const uint32_t names = U32(table + sc::kLabelNames + sc::kVecFirst);
  const uint32_t n0 = U32(names), n1 = U32(names + 4);
  Do(addr::CodeBuffer_Destroy, {kBuffer});
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{n0, n1, table, code}));
  EXPECT_EQ(Table(), 0u);
  EXPECT_EQ(Code(), 0u);
  EXPECT_EQ(U32(kBuffer + sc::kCodeCapacity), 0u);
  // The freed table's words can still be read in guest memory; an end equal to the start says that
  // the list of names was emptied.
  EXPECT_EQ(U32(table + sc::kLabelNames + sc::kVecEnd), names);
}

// The third argument fills added words only: growing to 3 writes 7 three times, and shrinking to 1
// keeps the 7 and does not write the 9.
TEST_F(CodeBufferTest, WordVectorResize) {
  constexpr uint32_t kVec = 0x43400000u;
  Do(addr::WordVector_Resize, {kVec, 3, 7});
  const uint32_t first = U32(kVec + sc::kVecFirst);
  EXPECT_EQ(U32(kVec + sc::kVecEnd), first + 12);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(first + 4 * i), 7u);
  Do(addr::WordVector_Resize, {kVec, 1, 9});
  EXPECT_EQ(U32(kVec + sc::kVecEnd), U32(kVec + sc::kVecFirst) + 4);
  EXPECT_EQ(U32(U32(kVec + sc::kVecFirst)), 7u);
}

}  // namespace compiler_code_buffer_test
