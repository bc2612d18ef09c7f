// The entry form's text checks on synthetic records and texts: the address check against a class table, the
// name filter with its excluded character and listed words, the cut on a character boundary, and the two
// string searches; every text also at its boundaries (a lead byte at the end, an empty text, a full field).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/presentation/entry_form_fixture.h"

namespace {

using namespace entry_form_test;

constexpr uint32_t kClasses = 0x83A22948u, kNameBuffer = 0x83BE9ADCu, kListedWords = 0x83A28EB0u;
constexpr uint32_t kExcluded = 0x82003500u, kWords = 0x40000000u, kText = 0x40001000u;
const std::string kEx = "\x81\x40";  // the excluded character of these tests

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class EntryFormTextTest : public EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    // '!' and '#' may not stand in an address; everything else of 32..127 may.
    PutU8(kClasses + ('!' - 32), 0x80);
    PutU8(kClasses + ('#' - 32), 0x81);
    PutU8(kClasses + ('a' - 32), 0x7F);  // other bits mean nothing to the check
    PutText(kExcluded, kEx);
    // Listed words: kA kI, kU, then the empty text that ends the list.
    PutWords(kListedWords, {kWords, kWords + 0x10, kWords + 0x20});
    PutString(kWords, kA + kI);
    PutString(kWords + 0x10, kU);
  }
  uint32_t Check(uint32_t r) { return Call(addr::EntryForm_CheckAddress, {r}); }
  void Filter(uint32_t s) { Call(addr::EntryForm_FilterName, {s}); }
  void Truncate(uint32_t s, int32_t n) { Call(addr::Text_TruncateBytes, {s, uint64_t(int64_t(n))}); }
};

TEST_F(EntryFormTextTest, AddressesPassWithAnAtAfterTheFirstCharacterAndADotAtOrAfterIt) {
  const struct {
    std::string text;
    uint32_t result;
  } cases[] = {
      {"a@b.c", 0}, {"@b.c", 1},      {"abc", 1},          {"a.b@c", 1},    {"", 1},
      {"a@.c", 0},  {"a.b@c.d", 0},   {"a@b", 1},          {"a@b.", 0},     {"x y@z.w", 0},
      {"a!@b.c", 1}, {"a#@b.c", 1},   {"a\x1F@b.c", 1},    {"a@b.c\x7F", 0}, {"a\x82\xA0@b.c", 1},
      {"a@b.c\xFF", 1}, {"~@~.~", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (uint32_t r : {0u, 1u}) {
      PutBytes(Record(r) + 0x80, std::vector<uint8_t>(128, 0));
      PutString(Record(r) + 0x80, c.text);
      const auto before = Snapshot();
      EXPECT_EQ(Check(r), c.result) << "record " << r;
      const auto changes = before.ChangesOutside({kStack});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    }
  }
}

TEST_F(EntryFormTextTest, TheCheckReadsOnlyTheChosenRecordsAddress) {
  PutString(Record(0) + 0x80, "a@b.c");
  PutString(Record(1) + 0x80, "nothing");
  EXPECT_EQ(Check(0), 0u);
  EXPECT_EQ(Check(1), 1u);
  EXPECT_EQ(Check(0x100), 0u) << "only the low byte names the record";
  PutString(Record(2) + 0x80, "a@b.c");
  EXPECT_EQ(Check(2), 0u) << "index 2 names the address text after the two records";
}

TEST_F(EntryFormTextTest, AFullFieldPassesAndATextRunningPastItFails) {
  const std::string full = std::string(123, 'a') + "@b.c";  // 127 bytes and the terminator
  PutString(Record(0) + 0x80, full);
  EXPECT_EQ(Check(0), 0u);
  PutText(Record(0) + 0x80, std::string(124, 'a') + "@b.c");  // 128 bytes, no terminator in the field
  PutString(Record(0) + 0x100, "tail");
  EXPECT_EQ(Check(0), 1u);
}

TEST_F(EntryFormTextTest, TheCheckSearchesItsCopyThroughTheForwarder) {
  Stub(addr::Text_FindChar, [this](vela::PPCContext& c, uint8_t*) {
    const std::string s = String(c.r3.u32);
    const size_t at = s.find(char(c.r4.u32));
    c.r3.u64 = at == std::string::npos ? 0 : c.r3.u32 + uint32_t(at);
  });
  PutString(Record(1) + 0x80, "ab@cd.e");
  EXPECT_EQ(Check(1), 0u);
  const auto calls = CallsTo(addr::Text_FindChar);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r4(), uint32_t('@'));
  EXPECT_EQ(String(calls[0].r3()), "ab@cd.e") << "a copy of the record's text";
  EXPECT_NE(calls[0].r3(), Record(1) + 0x80);
  EXPECT_EQ(calls[1].r3(), calls[0].r3() + 2) << "the '.' is sought from the '@'";
  EXPECT_EQ(calls[1].r4(), uint32_t('.'));
}

TEST_F(EntryFormTextTest, NamesOfWholeDoubleByteCharactersSurviveTheFilter) {
  const struct {
    std::string name;
    bool kept;
    std::string compacted;  // the name buffer after the call
  } cases[] = {
      {kA, true, kA},
      {kA + kI, false, kA + kI},                 // a listed word
      {kA + kEx + kI, false, kA + kI},           // listed once the excluded character is left out
      {kA + kEx + kU, true, kA + kU},
      {kEx + kU, false, kU},                     // listed
      {kEx + kEx, false, ""},                    // only the excluded character
      {"", false, ""},
      {kA + "B", false, kA},                     // an ASCII letter
      {"A" + kA, false, ""},
      {kA + " ", false, kA},
      {kA + "1", false, kA},
      {kHigh + kNine, true, kHigh + kNine},      // lead bytes 0xE0 and 0x93
      {"\xF0\x40", false, ""},                   // 0xF0 starts no two-byte character
      {"\xA0\x82", false, ""},
      {Repeat(kA, 9), true, Repeat(kA, 9)},      // 18 bytes: the buffer is full
      {Repeat(kA, 4) + kEx + Repeat(kI, 5), true, Repeat(kA, 4) + Repeat(kI, 5)},
      {Repeat(kA, 10), false, Repeat(kA, 9)},    // does not fit the buffer
      {kA + "\x82", false, kA},                  // a lead byte at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    PutBytes(kText, std::vector<uint8_t>(64, 0));
    PutBytes(kNameBuffer, std::vector<uint8_t>(19, 0xEE));
    PutString(kText, c.name);
    PutText(kText + uint32_t(c.name.size()) + 1, kI);  // bytes past the terminator are not part of the name
    const auto before = Snapshot();
    Filter(kText);
    EXPECT_EQ(String(kText), c.kept ? c.name : "");
    EXPECT_EQ(String(kNameBuffer, 19), c.compacted);
    const auto changes = before.ChangesOutside({kStack, {kNameBuffer, 19}, {kText, 1}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(EntryFormTextTest, AFilteredNameNeverRunsPastItsFieldOrTheNameBuffer) {
  // 128 bytes of the excluded character with no terminator, then a name that would fit.
  PutText(kText, Repeat(kEx, 64));
  PutString(kText + 128, kU);
  PutU8(0x83BE9AEFu, 0x40);
  Filter(kText);
  EXPECT_EQ(U8(kText), 0) << "a name that does not end inside its field is no name";
  EXPECT_EQ(U8(0x83BE9AEFu), 0x40) << "the byte after the name buffer";
  PutString(kText, Repeat(kU, 30));
  Filter(kText);
  EXPECT_EQ(U8(kText), 0);
  EXPECT_EQ(U8(0x83BE9AEFu), 0x40);
}

TEST_F(EntryFormTextTest, TheListEndsAtItsEmptyWord) {
  PutWords(kListedWords, {kWords + 0x20, kWords});  // the empty word first: kA kI is not looked at
  PutString(kText, kA + kI);
  Filter(kText);
  EXPECT_EQ(String(kText), kA + kI);
}

TEST_F(EntryFormTextTest, TruncationKeepsWholeCharactersWithinTheLimit) {
  const struct {
    std::string text;
    int32_t n;
    std::string kept;
  } cases[] = {
      {kA + kI + kU, 5, kA + kI},
      {kA + kI + kU, 6, kA + kI + kU},
      {kA + kI + kU, 100, kA + kI + kU},
      {kA + kI + kU, 0, ""},
      {kA + kI + kU, 1, ""},
      {"abc", 0, ""},
      {"abc", -1, ""},
      {"abc", 2, "ab"},
      {"a" + kA + "b", 2, "a"},
      {"a" + kA + "b", 3, "a" + kA},
      {"a" + kA + "b", 4, "a" + kA + "b"},
      {"", 0, ""},
      {"", -5, ""},
      {"ab\x82", 3, "ab"},       // a lead byte at the end counts two bytes
      {"ab\x82", 4, "ab\x82"},   // and the walk stops at the terminator after it
      {"\xF0\xF1\xF2", 2, "\xF0\xF1"},
      {kHigh + "x", 2, kHigh},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " n=" + std::to_string(c.n));
    PutBytes(kText, std::vector<uint8_t>(16, 0));
    PutString(kText, c.text);
    PutText(kText + uint32_t(c.text.size()) + 1, "zz");
    const auto before = Snapshot();
    Truncate(kText, c.n);
    EXPECT_EQ(String(kText), c.kept);
    const auto changes = before.ChangesOutside({kStack, {kText + uint32_t(c.kept.size()), 1}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    EXPECT_EQ(String(kText + uint32_t(c.text.size()) + 1), "zz");
  }
}

TEST_F(EntryFormTextTest, TheForwardersSearchLikeTheRuntime) {
  PutString(kText, "hello.world");
  const struct {
    uint32_t routine;
    uint64_t sought;
    uint32_t found;
  } chars[] = {
      {addr::Text_FindChar, 'o', kText + 4}, {addr::Text_FindChar, 'z', 0},
      {addr::Text_FindChar, 0, kText + 11},  {addr::Text_FindChar, 0x100 | 'w', kText + 6},
  };
  for (const auto& c : chars) {
    SCOPED_TRACE(c.sought);
    EXPECT_EQ(Call(c.routine, {kText, c.sought}), c.found);
  }
  const struct {
    std::string sought;
    uint32_t found;
  } words[] = {{"ll", kText + 2}, {"", kText}, {"world", kText + 6}, {"worlds", 0}, {"o.w", kText + 4}, {"x", 0}};
  for (const auto& w : words) {
    SCOPED_TRACE(w.sought);
    PutString(kWords + 0x100, w.sought);
    EXPECT_EQ(Call(addr::Text_FindSubstring, {kText, kWords + 0x100}), w.found);
  }
  PutString(kText + 0x40, "");
  EXPECT_EQ(Call(addr::Text_FindSubstring, {kText + 0x40, kWords + 0x100}), 0u) << "nothing in an empty text";
}

}  // namespace
