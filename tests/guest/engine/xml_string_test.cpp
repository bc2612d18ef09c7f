// The XML reader's strings and its allocation table.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_string.h"
#include "tests/guest/engine/xml_test_support.h"

namespace {

namespace xml = guest::xml;
using xml_test::kAllocEntry;
using xml_test::kFreeEntry;
using xml_test::kHeapStart;
using xml_test::XmlTest;

// Checks the reader's string records, its one-word text copies, the installing of its allocation
// table and its record sizes by class. A string is three words, buffer, capacity and length, where
// the capacity counts the closing zero and the length does not. Tests place records and texts at
// the fixed addresses below, run an operation, then look at the raw words, the recorded allocation
// calls and the set of live blocks. Together these show whether a buffer was reused, replaced,
// leaked or freed twice.
constexpr uint32_t kStr = 0x40010000u;    // the string under test
constexpr uint32_t kOther = 0x40010040u;  // a second string
constexpr uint32_t kText = 0x40020000u;   // texts laid out by the tests
constexpr uint32_t kText2 = 0x40020100u;

// Reads the record's words at offsets 0, 4 and 8 directly, so a test can tell the stored state
// from what the reading rules make of it.
class XmlStringTest : public XmlTest {
 protected:
  // Goes through the reader's own rule, so a record with capacity 0 reads as the shared empty text
  // whatever its buffer word says.
  std::string Text(uint32_t string) { return String(xml::StringText(base(), string)); }
  uint32_t Buffer(uint32_t string) { return U32(string); }
  uint32_t Capacity(uint32_t string) { return U32(string + 4); }
  uint32_t Length(uint32_t string) { return U32(string + 8); }
  // Gives the string a buffer of its own holding `text`.
  void Make(uint32_t string, const char* text) {
    // Uses kText2, so a text the test has put at kText survives. Construct does not free what the
    // record held before, so call this only on a record without a buffer of its own.
    PutString(kText2, text);
    auto call = MakeCaller();
    xml::XmlString_Construct(call, base(), string, kText2);
  }
};

TEST_F(XmlStringTest, ReadRulesTreatAStringWithoutCapacityAsTheSharedEmptyText) {
  PutString(kText, "stale");
  // The buffer and the length are set but the capacity is 0, and the capacity alone decides: the
  // text reads as empty and its length as 0.
  PutXmlString(kStr, kText, 0, 5);
  EXPECT_EQ(xml::StringText(base(), kStr), xml::kEmptyString);
  EXPECT_EQ(xml::StringLength(base(), kStr), 0u);
  PutXmlString(kStr, kText, 6, 5);
  EXPECT_EQ(Text(kStr), "stale");
  EXPECT_EQ(xml::StringLength(base(), kStr), 5u);
}

TEST_F(XmlStringTest, ConstructCopiesTheTextWithItsZeroIntoAStringBuffer) {
  PutString(kText, "name");
  // Construct must treat the record as raw memory. Had it tried to free the bogus buffer 1, the
  // free stub would have failed the test.
  PutXmlString(kStr, 1, 2, 3);
  auto call = MakeCaller();
  EXPECT_EQ(xml::XmlString_Construct(call, base(), kStr, kText), kStr);
  // The test heap hands out blocks in rising order, so the first allocation of a test is at
  // kHeapStart.
  EXPECT_EQ(Buffer(kStr), kHeapStart);
  EXPECT_EQ(Capacity(kStr), 5u);
  EXPECT_EQ(Length(kStr), 4u);
  EXPECT_EQ(Text(kStr), "name");
  const auto alloc = CallsTo(kAllocEntry);
  ASSERT_EQ(alloc.size(), 1u);
  // Four characters and the closing zero.
  EXPECT_EQ(alloc[0].r3(), 5u);
  EXPECT_EQ(alloc[0].r4(), 16u);
  EXPECT_EQ(alloc[0].r5(), xml::kCategoryString);
  EXPECT_EQ(alloc[0].r6(), 0u);
}

TEST_F(XmlStringTest, ConstructOfZeroTextOrFailedAllocGivesThreeZeroWords) {
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    PutXmlString(kStr, 1, 2, 3);
    PutString(kText, "abc");
    FailNext(fail ? 1 : 0);
    auto call = MakeCaller();
    // The first round passes a text address of 0 with a working allocator, the second a real text
    // with a failing one. Both must leave the same empty record, not the junk laid out above.
    xml::XmlString_Construct(call, base(), kStr, fail ? kText : 0);
    EXPECT_EQ(Bytes(kStr, 12), std::vector<uint8_t>(12, 0));
  }
  EXPECT_TRUE(Live().empty());
}

TEST_F(XmlStringTest, FreeReturnsTheBufferAndClearsTheRecord) {
  Make(kStr, "abc");
  const uint32_t buffer = Buffer(kStr);
  ClearCalls();
  PutU32(0x40030000u, 0xAAAAAAAAu);
  const auto snap = Snapshot();
  ctx().r3.u64 = kStr;
  Run(guest::XmlString_Free);
  ASSERT_EQ(CallsTo(kFreeEntry).size(), 1u);
  EXPECT_EQ(CallsTo(kFreeEntry)[0].r3(), buffer);
  EXPECT_EQ(Bytes(kStr, 12), std::vector<uint8_t>(12, 0));
  // Apart from the stack, only the twelve bytes of the record may change, so the freed buffer's
  // own contents are left as they were.
  EXPECT_TRUE(snap.ChangesOutside({{kStr, 12}, {kStackTop - kStackSize, kStackSize}}).empty());
  // A record without a buffer frees nothing.
  ClearCalls();
  // The first call cleared the buffer word, which is what makes a second free of the same record
  // harmless.
  ctx().r3.u64 = kStr;
  Run(guest::XmlString_Free);
  EXPECT_TRUE(CallsTo(kFreeEntry).empty());
  EXPECT_TRUE(Live().empty());
}

TEST_F(XmlStringTest, AssignReplacesTheTextAndMayBeGivenItsOwnText) {
  Make(kStr, "old");
  const uint32_t old = Buffer(kStr);
  auto call = MakeCaller();
  xml::XmlString_Assign(call, base(), kStr, old);  // its own text: copied before the old buffer goes
  EXPECT_EQ(Text(kStr), "old");
  EXPECT_NE(Buffer(kStr), old);
  PutString(kText, "longer text");
  xml::XmlString_Assign(call, base(), kStr, kText);
  EXPECT_EQ(Text(kStr), "longer text");
  // Eleven characters and the zero: Assign allocates exactly what it needs, unlike Append, which
  // doubles.
  EXPECT_EQ(Capacity(kStr), 12u);
  EXPECT_EQ(Length(kStr), 11u);
  // Three buffers have been made by now, and only the newest may still be live.
  EXPECT_EQ(Live().size(), 1u);
  xml::XmlString_Assign(call, base(), kStr, 0);
  EXPECT_EQ(Bytes(kStr, 12), std::vector<uint8_t>(12, 0));
  EXPECT_TRUE(Live().empty());
}

TEST_F(XmlStringTest, AssignWhoseAllocFailsKeepsTheOldText) {
  Make(kStr, "kept");
  PutString(kText, "new");
  FailNext(1);
  auto call = MakeCaller();
  // The old buffer may be released only once the new one exists; freeing first would lose "kept"
  // when the allocation fails.
  xml::XmlString_Assign(call, base(), kStr, kText);
  EXPECT_EQ(Text(kStr), "kept");
  EXPECT_EQ(Live().size(), 1u);
}

TEST_F(XmlStringTest, AssignStringFromAnEmptyOrBufferlessSourceLeavesNoBuffer) {
  struct Case {
    const char* name;
    bool source_has_buffer;
    const char* source;
  };
  // Both sources have length 0, one without a buffer and one with. Either way the target's old
  // buffer goes and no empty one replaces it.
  for (const Case& c : {Case{"no buffer", false, ""}, Case{"empty", true, ""}}) {
    SCOPED_TRACE(c.name);
    Make(kStr, "target");
    PutXmlString(kOther, 0, 0, 0);
    if (c.source_has_buffer) Make(kOther, c.source);
    auto call = MakeCaller();
    xml::XmlString_AssignString(call, base(), kStr, kOther);
    EXPECT_EQ(Bytes(kStr, 12), std::vector<uint8_t>(12, 0));
    xml::StringFree(call, base(), kOther);
  }
  Make(kOther, "source");
  auto call = MakeCaller();
  xml::XmlString_AssignString(call, base(), kStr, kOther);
  EXPECT_EQ(Text(kStr), "source");
  // The text is copied, not shared, so each string can free its own buffer.
  EXPECT_NE(Buffer(kStr), Buffer(kOther));
}

// The needed size is the old length plus the added length plus 1. If it exceeds the capacity, the
// new capacity is twice the needed size: "abc" plus "d" needs 5, has 4 and gets 10. An exact fit,
// such as "abc" plus nothing with capacity 4, stays where it is.
TEST_F(XmlStringTest, AppendGrowsToTwiceTheNeededSize) {
  struct Case {
    const char* start;  // nullptr: a string without a buffer
    const char* add;
    const char* result;
    uint32_t capacity;
  };
  const Case cases[] = {
      {nullptr, "", "", 2},           // the empty text still gives a 2-byte buffer
      {nullptr, "ab", "ab", 6},       // needed 3
      {"abc", "d", "abcd", 10},       // capacity 4 < needed 5
      {"abc", "", "abc", 4},          // fits: no growth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    PutXmlString(kStr, 0, 0, 0);
    if (c.start) Make(kStr, c.start);
    PutString(kText, c.add);
    auto call = MakeCaller();
    xml::XmlString_Append(call, base(), kStr, kText);
    EXPECT_EQ(Text(kStr), c.result);
    EXPECT_EQ(Length(kStr), std::string(c.result).size());
    EXPECT_EQ(Capacity(kStr), c.capacity);
    // Growing moves the text to a new buffer, and the old one must have been given back.
    EXPECT_EQ(Live().size(), 1u);
    xml::StringFree(call, base(), kStr);
  }
}

TEST_F(XmlStringTest, AppendInPlaceWhenTheBufferHasRoom) {
  Make(kStr, "ab");
  auto call = MakeCaller();
  PutString(kText, "cdef");
  xml::XmlString_Append(call, base(), kStr, kText);  // capacity 3 -> 14
  const uint32_t buffer = Buffer(kStr);
  PutString(kText, "gh");
  ClearCalls();
  // The text needs 6 + 2 + 1 = 9 bytes and has 14, so it is extended without an allocation.
  xml::XmlString_Append(call, base(), kStr, kText);
  EXPECT_EQ(Buffer(kStr), buffer);
  EXPECT_TRUE(CallsTo(kAllocEntry).empty());
  EXPECT_EQ(Text(kStr), "abcdefgh");
  EXPECT_EQ(Length(kStr), 8u);
}

TEST_F(XmlStringTest, AppendWhoseAllocFailsChangesNothing) {
  Make(kStr, "abc");
  const auto before = Bytes(kStr, 12);
  PutString(kText, "more");
  // One failure for each of the two calls below. Both need more than the capacity of 4, namely 8
  // and 6 bytes, so both reach the allocator.
  FailNext(2);
  auto call = MakeCaller();
  xml::XmlString_Append(call, base(), kStr, kText);
  xml::XmlString_AppendN(call, base(), kStr, kText, 2);
  EXPECT_EQ(Bytes(kStr, 12), before);
  EXPECT_EQ(Text(kStr), "abc");
}

TEST_F(XmlStringTest, AppendNTakesAtMostCountBytesBeforeTheZero) {
  struct Case {
    const char* add;
    uint32_t count;
    const char* result;
  };
  // The count is an upper limit: "defgh" with 2 gives "de", while "de" with 9 stops at its zero. A
  // count of 0 or an empty text adds nothing.
  const Case cases[] = {{"defgh", 2, "abcde"}, {"de", 9, "abcde"}, {"xyz", 0, "abc"}, {"", 5, "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Make(kStr, "abc");
    const auto before = Bytes(kStr, 12);
    PutString(kText, c.add);
    auto call = MakeCaller();
    xml::XmlString_AppendN(call, base(), kStr, kText, c.count);
    EXPECT_EQ(Text(kStr), c.result);
    EXPECT_EQ(Length(kStr), std::string(c.result).size());
    // When nothing is added, even the buffer and the capacity must stay as they were.
    if (std::string(c.result) == "abc") EXPECT_EQ(Bytes(kStr, 12), before);
    xml::StringFree(call, base(), kStr);
  }
  EXPECT_TRUE(Live().empty());
}

TEST_F(XmlStringTest, AppendCharStoresInPlaceOrGoesThroughAppend) {
  auto call = MakeCaller();
  // A character that does not fit is first laid out as a short text on the guest stack, so r1 has
  // to be back at this value at the end.
  const uint32_t sp = ctx().r1.u32;
  PutXmlString(kStr, 0, 0, 0);
  xml::XmlString_AppendChar(call, ctx(), base(), kStr, 'x');  // no buffer: a text on the stack
  EXPECT_EQ(Text(kStr), "x");
  // A one-character text needs 2 bytes, and Append doubles that.
  EXPECT_EQ(Capacity(kStr), 4u);
  ClearCalls();
  xml::XmlString_AppendChar(call, ctx(), base(), kStr, 'y');
  xml::XmlString_AppendChar(call, ctx(), base(), kStr, 'z');  // length 2 < 3: still in place
  EXPECT_TRUE(CallsTo(kAllocEntry).empty());
  EXPECT_EQ(Text(kStr), "xyz");
  // Length 3 with capacity 4 leaves no place for another character and the zero, so Append takes
  // over: 5 bytes needed, 10 allocated.
  xml::XmlString_AppendChar(call, ctx(), base(), kStr, 'w');  // full: grows
  EXPECT_EQ(Text(kStr), "xyzw");
  EXPECT_EQ(Capacity(kStr), 10u);
  EXPECT_EQ(ctx().r1.u32, sp) << "the stack frame is given back";
}

TEST_F(XmlStringTest, AppendCharOfZeroCountsTheByte) {
  Make(kStr, "ab");
  auto call = MakeCaller();
  PutString(kText, "cd");
  // Grows the buffer to 10 bytes, so the zero that follows is stored in place. The length then
  // counts it and becomes 5, while a reader of the text still stops after "abcd".
  xml::XmlString_Append(call, base(), kStr, kText);
  xml::XmlString_AppendChar(call, ctx(), base(), kStr, 0);
  EXPECT_EQ(Length(kStr), 5u);
  EXPECT_EQ(Text(kStr), "abcd");
}

TEST_F(XmlStringTest, AppendStringAppendsTheOtherText) {
  Make(kStr, "ab");
  Make(kOther, "cd");
  auto call = MakeCaller();
  xml::XmlString_AppendString(call, base(), kStr, kOther);
  EXPECT_EQ(Text(kStr), "abcd");
  // A source without a buffer reads as the shared empty text, so appending it adds nothing.
  PutXmlString(kOther, 0, 0, 0);
  xml::XmlString_AppendString(call, base(), kStr, kOther);
  EXPECT_EQ(Text(kStr), "abcd");
}

TEST_F(XmlStringTest, FindCharFromAStart) {
  Make(kStr, "a=b=c");
  struct Case {
    uint8_t ch;
    uint32_t start;
    int32_t index;
  };
  // The index counts from the beginning of the text, not from the start position: from 2, the next
  // '=' is at 3. A start at the length, 5, or far beyond it finds nothing.
  for (const Case& c : {Case{'=', 0, 1}, Case{'=', 2, 3}, Case{'=', 4, -1}, Case{'a', 5, -1}, Case{'a', 99, -1},
                        Case{'q', 0, -1}}) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(xml::XmlString_FindChar(base(), kStr, c.ch, c.start), c.index);
  }
  PutXmlString(kOther, 0, 0, 0);
  // The byte searched for is 0, yet the closing zero of the shared empty text is not reported as a
  // match.
  EXPECT_EQ(xml::XmlString_FindChar(base(), kOther, 0, 0), -1);
}

TEST_F(XmlStringTest, EqualsNeedsBuffersOnBothSides) {
  PutXmlString(kStr, 0, 0, 0);
  PutXmlString(kOther, 0, 0, 0);
  // Two strings without buffers are not equal, though both read as empty.
  EXPECT_FALSE(xml::XmlString_Equals(base(), kStr, kOther));
  PutString(kText, "");
  auto call = MakeCaller();
  // Appending the empty text gives the string a real buffer, so here only one side has one. Once
  // the other side gets its own, the two empty texts compare equal.
  xml::XmlString_Append(call, base(), kStr, kText);
  EXPECT_FALSE(xml::XmlString_Equals(base(), kStr, kOther));
  xml::XmlString_Append(call, base(), kOther, kText);
  EXPECT_TRUE(xml::XmlString_Equals(base(), kStr, kOther));
  PutString(kText, "ab");
  xml::XmlString_Append(call, base(), kStr, kText);
  EXPECT_FALSE(xml::XmlString_Equals(base(), kStr, kOther));
  PutString(kText, "abc");
  xml::XmlString_Append(call, base(), kOther, kText);
  // "ab" against "abc": a common beginning is not enough.
  EXPECT_FALSE(xml::XmlString_Equals(base(), kStr, kOther));
}

TEST_F(XmlStringTest, TextCopyHoldsACopyOrZero) {
  constexpr uint32_t kHolder = 0x40010080u;
  Make(kStr, "file.xml");
  auto call = MakeCaller();
  ClearCalls();
  EXPECT_EQ(xml::XmlTextCopy_Construct(call, base(), kHolder, kStr), kHolder);
  ASSERT_EQ(CallsTo(kAllocEntry).size(), 1u);
  // Eight characters and the zero, taken under the plain category and not the one strings use.
  EXPECT_EQ(CallsTo(kAllocEntry)[0].r3(), 9u);
  EXPECT_EQ(CallsTo(kAllocEntry)[0].r5(), xml::kCategoryPlain);
  EXPECT_EQ(String(U32(kHolder)), "file.xml");
  xml::XmlTextCopy_Destruct(call, base(), kHolder);
  // Only the source string's buffer is left, so the holder's copy was its own block.
  EXPECT_EQ(Live().size(), 1u);

  // The filler shows that a failed copy stores 0 in the holder.
  PutU32(kHolder, 0xDEADBEEFu);
  FailNext(1);
  ClearCalls();
  xml::XmlTextCopy_Construct(call, base(), kHolder, kStr);
  EXPECT_EQ(U32(kHolder), 0u);
  xml::XmlTextCopy_Destruct(call, base(), kHolder);  // Free is called even with 0
  ASSERT_EQ(CallsTo(kFreeEntry).size(), 1u);
  EXPECT_EQ(CallsTo(kFreeEntry)[0].r3(), 0u);
}

TEST_F(XmlStringTest, MemHooksSetStoresTheTableOrTheDefault) {
  for (auto image : pugil::testing::kBothImages) {
    // GA gives addresses for the image in force, so the scope must be open before the routine runs
    // and before the expected addresses are worked out.
    pugil::testing::ImageScope scope(image);
    // The real table comes first, so that the following 0 has to replace it with the default for
    // the check to pass.
    for (uint32_t table : {0x40050000u, 0u}) {
      const auto snap = Snapshot();
      ctx().r3.u64 = table;
      Run(guest::MemHooks_Set);
      EXPECT_EQ(U32(guest::GA(xml::kMemHooksWord)), table != 0 ? table : guest::GA(xml::kDefaultMemHooks));
      EXPECT_TRUE(snap.ChangesOutside({{guest::GA(xml::kMemHooksWord), 4}}).empty());
    }
  }
}

TEST_F(XmlStringTest, TheReadersOwnObjectAllocationTakesTheClassSizeFromMalloc) {
  constexpr uint32_t kBlock = 0x40200000u;
  // This routine goes straight to malloc, not through the installed table, so the stub returns a
  // fixed block and only the requested size is of interest.
  Stub(guest::addr::Console_malloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBlock; });
  for (const auto& [index, size] : {std::pair{4u, 104u}, std::pair{11u, 84u}, std::pair{13u, 4u}}) {
    ClearCalls();
    const auto snap = Snapshot();
    ctx().r3.u64 = index;
    Run(guest::xml::Xml_AllocByClass);
    EXPECT_EQ(ctx().r3.u32, kBlock) << index;
    ASSERT_EQ(CallsTo(guest::addr::Console_malloc).size(), 1u) << index;
    EXPECT_EQ(CallsTo(guest::addr::Console_malloc)[0].r3(), size) << index;
    // Nothing in memory changes: the block comes back without being cleared or filled in.
    EXPECT_TRUE(snap.ChangesOutside({}).empty()) << index;
  }
}

// These sizes also drive the test heap, whose object allocation stub takes the size of each block
// from the same function. An index outside the table, such as 0xFFFFFFFF, gives 4.
TEST(XmlClassSizes, RecordSizeByClassIndex) {
  const uint32_t expected[] = {16, 52, 52, 52, 104, 52, 52, 52, 52, 88, 52, 84, 4, 4, 4};
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(guest::xml::ClassRecordSize(i), expected[i]) << i;
  EXPECT_EQ(guest::xml::ClassRecordSize(0xFFFFFFFFu), 4u);
}

}  // namespace
