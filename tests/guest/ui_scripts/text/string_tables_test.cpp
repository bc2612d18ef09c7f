// The string tables: key files, per-language text files, lookups in the two tables and the language
// selection.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/text/text_support.h"

namespace {

using namespace text_test;

// The tests drive the string table routines by guest address, with key and text files supplied
// through files_. A key file becomes an array of name hashes, and a language file becomes texts at
// the same indexes, so finding a hash gives the index with which a text is read in a chosen
// language. Run passes arguments in registers, Load writes the language list first, and TextOf
// reads a result back. Lookups go through the primary and secondary table pointers, which the
// tests also set by hand.
constexpr uint32_t kTable = 0x41000000u, kLanguageList = 0x41001000u;

class StringTablesTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The formats differ only in how many name parts they take after the base name; text files
    // have the language word in between. With "menu", language 2 and no parts the name is
    // "menu_de.txt".
    PutString(tl::kKeyPathFormat0, "%s.keys");
    PutString(tl::kKeyPathFormat1, "%s_%s.keys");
    PutString(tl::kKeyPathFormat2, "%s_%s_%s.keys");
    PutString(tl::kTableBaseName, "menu");
    PutString(tl::kFixedSearched, "~");
    PutString(tl::kFixedReplacement, " ");
    PutString(tl::kTextPathFormat0, "%s_%s.txt");
    PutString(tl::kTextPathFormat1, "%s_%s_%s.txt");
    PutString(tl::kTextPathFormat2, "%s_%s_%s_%s.txt");
    PutString(tl::kHeaderFormat, "%d %d");
    const char* names[] = {"en", "fr", "de", "it", "es", "pt", "pl", "ru", "ja", "ko"};
    // The table holds pointers to the words, and the position is the language number: 0 is "en", 2
    // is "de", 5 is "pt".
    for (uint32_t l = 0; l < 10; ++l) PutU32(tl::kTextWordTable + 4 * l, Text(names[l]));
    PutU32(tl::kMissingTextPtr, Text("?"));
    PutU32(tl::kStringTablePrimary, kTable);
  }
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args) {
    int r = 3;
    // Arguments go into consecutive registers from r3, and the result comes back in r3.
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  uint32_t Load(std::vector<uint32_t> languages, int32_t count, uint32_t a = 0, uint32_t b = 0) {
    PutWords(kLanguageList, languages);
    // The count is sign-extended to the full register, and a and b stay null when a test wants no
    // extra name parts.
    return Run(addr::StringTable_Load, {kTable, kLanguageList, uint64_t(int64_t(count)), a, b});
  }
  std::string TextOf(uint32_t index, uint32_t language) {
    return String(tl::StringTable_GetTextIn(base(), index, language));
  }
};

TEST_F(StringTablesTest, KeysAreHashedLineByLineUnderTheAnnouncedCount) {
  const struct {
    const char* name;
    std::string file;
    std::vector<uint32_t> keys;
  } cases[] = {
      {"three keys", "3 0\nalpha\nBeta\r\ngamma\n", {Crc("alpha"), Crc("BETA"), Crc("gamma")}},
      {"five announced, three lines", "5 0\na\nb\nc\n", {Crc("a"), Crc("b"), Crc("c"), 0, 0}},
      {"more lines than announced", "2 0\na\nb\nc\n", {Crc("a"), Crc("b")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files_["menu.keys"] = c.file;
    // With no texts loaded the routine takes the count from the file; the end of this test shows
    // the other case.
    PutU32(kTable + tl::kTableTexts, 0);
    ClearCalls();
    const auto snapshot = Snapshot();
    EXPECT_EQ(Run(addr::StringTable_LoadKeys, {kTable, 0, 0}), 0u);
    EXPECT_EQ(U32(kTable + tl::kTableCount), c.keys.size());
    const uint32_t key_array = U32(kTable + tl::kTableKeys);
    // Besides the heap and the stack, only the key words, the hash sum and the key array may
    // change.
    const auto changes = snapshot.ChangesOutside({{kTable + tl::kTableKeys, 8}, {kTable + tl::kTableHashSum, 4},
                                                  {key_array, uint32_t(4 * c.keys.size())}, {kHeapStart, 0x100000},
                                                  {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    // The calls: the file name, the file, its lines, the key array, the hashes, the buffer back.
    std::vector<uint32_t> order = {addr::FormatString, addr::File_LoadTextUntagged, kPlainHook};
    std::vector<uint32_t> seen;
    for (const auto& call : Calls()) {
      // Hash and free calls vary with the case, so they are left out of the order and counted
      // separately below.
      if (call.target != addr::HashName && call.target != kFreeHook) seen.push_back(call.target);
    }
    EXPECT_EQ(seen, order);
    // The first case has no earlier array to free. The later ones replace the array left by the
    // case before.
    EXPECT_EQ(CallsTo(kFreeHook).size(), &c == &cases[0] ? 1u : 2u) << "the file buffer, and a key array loaded before";
    // Hashing stops at the announced count or at the last line: 3, 3 and 2 calls for the three
    // cases.
    EXPECT_EQ(CallsTo(addr::HashName).size(), std::min<size_t>(c.keys.size(), 3));
    const uint32_t keys = U32(kTable + tl::kTableKeys);
    uint32_t sum = 0;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(U32(keys + 4 * uint32_t(i)), c.keys[i]) << i;
      sum += c.keys[i];
    }
    // The sum wraps at 32 bits, as the test's own does, and the unused zero keys add nothing.
    EXPECT_EQ(U32(kTable + tl::kTableHashSum), sum);
    EXPECT_EQ(Live().size(), 1u) << "only the key array stays; the file buffer went back";
    EXPECT_EQ(CallsTo(addr::File_LoadTextUntagged).back().r5(), kAllocator);
  }
  // A loaded language keeps the table's count.
  PutU32(kTable + tl::kTableTexts, 0x12340000u);
  // The file announces 4 keys, but the table keeps 1 because its text pointer is not null.
  PutU32(kTable + tl::kTableCount, 1);
  files_["menu.keys"] = "4 0\nx\ny\n";
  EXPECT_EQ(Run(addr::StringTable_LoadKeys, {kTable, 0, 0}), 0u);
  EXPECT_EQ(U32(kTable + tl::kTableCount), 1u);
  EXPECT_EQ(Live().size(), 1u) << "the old key array was freed";
}

TEST_F(StringTablesTest, KeyFilesThatCannotServeLeaveNoKeys) {
  const struct {
    const char* name;
    std::string file;
    bool present;
  } cases[] = {{"missing", "", false}, {"one header value", "3\na\n", true}, {"no header", "alpha\n", true},
               {"a count no array fits", "1073741825 0\na\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files_.clear();
    if (c.present) files_["menu.keys"] = c.file;
    PutU32(kTable + tl::kTableTexts, 0);
    EXPECT_EQ(int32_t(Run(addr::StringTable_LoadKeys, {kTable, 0, 0})), -1);
    EXPECT_EQ(U32(kTable + tl::kTableKeys), 0u);
    // A failure after the file was loaded must still give its buffer back.
    EXPECT_TRUE(Live().empty());
  }
}

TEST_F(StringTablesTest, TheNamePartsChooseTheFileNameFormats) {
  files_["menu.keys"] = "1 0\nk\n";
  files_["menu_A.keys"] = "1 0\nk\n";
  files_["menu_A_B.keys"] = "1 0\nk\n";
  files_["menu_en_A_B.txt"] = "1 0\nhello\n";
  const uint32_t a = Text("A"), b = Text("B"), empty = Text("");
  // Both parts are set, so the keys come from menu_A_B.keys and the texts from menu_en_A_B.txt.
  EXPECT_EQ(Load({0}, 1, a, b), 0u);
  EXPECT_EQ(TextOf(0, 0), "hello");
  // An empty first part counts as absent, and the second part then takes its place in the one-part
  // format.
  EXPECT_EQ(Run(addr::StringTable_LoadKeys, {kTable, empty, a}), 0u);
  EXPECT_EQ(String(CallsTo(addr::File_LoadTextUntagged).back().r3()), "menu_A.keys");
  EXPECT_EQ(Run(addr::StringTable_LoadKeys, {kTable, 0, empty}), 0u);
  EXPECT_EQ(String(CallsTo(addr::File_LoadTextUntagged).back().r3()), "menu.keys");
}

TEST_F(StringTablesTest, LanguagesLoadTheirLinesAsTextsInKeyOrder) {
  files_["menu.keys"] = "3 0\nyes\nno\nlong\n";
  files_["menu_en.txt"] = "3 0\nYes\r\nNo~way\nLonger text\n";
  files_["menu_de.txt"] = "2 0\nJa\n";
  // Language 5 has no file. Its failure sets the result without undoing languages 0 and 2.
  EXPECT_EQ(Load({0, 2, 5}, 3), uint32_t(-1)) << "the missing language fails, the others load";
  EXPECT_EQ(U32(tl::kStringTableSecondary), kTable);
  EXPECT_EQ(TextOf(0, 0), "Yes") << "no carriage return";
  EXPECT_EQ(TextOf(1, 0), "No way") << "the fixed replacement";
  EXPECT_EQ(TextOf(0, 2), "Ja");
  // The German file announces two texts but has one line. A slot without a line reads as the
  // missing text, while a language that was never loaded reads as an empty string.
  EXPECT_EQ(TextOf(1, 2), "?") << "no line: the missing text";
  EXPECT_EQ(TextOf(0, 5), "") << "a language not loaded";
  // The English file announced 3 and the German one 2, and each successful load overwrites the
  // count.
  EXPECT_EQ(U32(kTable + tl::kTableCount), 2u) << "the count of the last file read";
  EXPECT_EQ(tagged_loads_, 2);
  EXPECT_EQ(U32(kTable + tl::kTableBuffers + 4 * 5), 0u);

  EXPECT_EQ(Run(addr::StringTable_FindId, {Crc("NO")}), 1u);
  EXPECT_EQ(int32_t(Run(addr::StringTable_FindId, {Crc("maybe")})), -1);
  // The longest of the ten texts: language 0's "No way" against German's missing text.
  EXPECT_EQ(Run(addr::LongestOfTenNames, {1}), 6u);
}

TEST_F(StringTablesTest, LoadRefusesNoLanguagesAndCutsAtTen) {
  // A marker in the table shows that a zero count and a null list are refused before anything is
  // written.
  PutU32(kTable + 4, 0xABCD);
  EXPECT_EQ(int32_t(Load({0}, 0)), -1);
  EXPECT_EQ(int32_t(Run(addr::StringTable_Load, {kTable, 0, 1, 0, 0})), -1);
  EXPECT_EQ(U32(kTable + 4), 0xABCDu) << "the table is not touched";
  files_["menu.keys"] = "1 0\nk\n";
  for (const char* l : {"en", "fr", "de", "it", "es", "pt", "pl", "ru", "ja", "ko"}) {
    files_[std::string("menu_") + l + ".txt"] = "1 0\nt\n";
  }
  // The old sum must be replaced: had the new keys been added to it, the result would be 0x5555
  // too high.
  PutU32(kTable + tl::kTableHashSum, 0x5555);
  // Twelve languages are asked for, but only the first ten entries are loaded, which leaves out
  // the repeated 0 and 1.
  EXPECT_EQ(Load({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}, 12), 0u);
  EXPECT_EQ(CallsTo(addr::File_LoadText).size(), 10u);
  EXPECT_EQ(U32(kTable + tl::kTableHashSum), Crc("k"));
}

TEST_F(StringTablesTest, TheSecondaryTableAnswersWithBit31) {
  constexpr uint32_t kSecondary = 0x41002000u, kKeysA = 0x41003000u, kKeysB = 0x41004000u;
  constexpr uint32_t kTextsA = 0x41005000u, kTextsB = 0x41006000u;
  PutWords(kKeysA, {0x10, 0x20});
  PutWords(kKeysB, {0x20, 0x30});
  PutWords(kTextsA, {Text("a0"), Text("a1")});
  PutWords(kTextsB, {Text("b0"), Text("b1")});
  PutU32(kTable + tl::kTableKeys, kKeysA);
  PutU32(kTable + tl::kTableCount, 2);
  // The table's first word is the text array of language 0, indexed like the key array.
  PutU32(kTable, kTextsA);
  PutU32(kSecondary + tl::kTableKeys, kKeysB);
  PutU32(kSecondary + tl::kTableCount, 2);
  PutU32(kSecondary, kTextsB);
  PutU32(tl::kStringTableSecondary, kSecondary);
  EXPECT_EQ(Run(addr::StringTable_FindId, {0x20}), 1u) << "a key in both is the primary table's";
  // The key is at index 1 of the secondary table, and bit 31 marks that table: 0x80000000 + 1.
  EXPECT_EQ(Run(addr::StringTable_FindId, {0x30}), 0x80000001u);
  EXPECT_EQ(TextOf(0x80000001u, 0), "b1");
  // This is the "not found" id, -1, which also has bit 31 set; its index lies far beyond the table
  // and gives the empty text.
  EXPECT_EQ(TextOf(0xFFFFFFFFu, 0), "");
  PutU32(tl::kStringTableSecondary, 0);
  EXPECT_EQ(int32_t(Run(addr::StringTable_FindId, {0x30})), -1);
  EXPECT_EQ(TextOf(0x80000001u, 0), "") << "without the secondary table the index is the primary's, beyond its count";
  PutU32(tl::kStringTablePrimary, 0);
  EXPECT_EQ(int32_t(Run(addr::StringTable_FindId, {0x10})), -1);
  EXPECT_EQ(tl::StringTable_SetEmptyText(base(), 0x41007000u), 0x41007000u);
  EXPECT_EQ(U32(tl::kStringTableEmptyText), 0x41007000u);
}

TEST_F(StringTablesTest, ChangingTheLanguageInvalidatesTheTextsOnce) {
  constexpr uint32_t kRoot = 0x41008000u;
  Stub(addr::UIElement_ForEachDescendant);
  PutU32(tl::kUIRoot, kRoot);
  // Three pointers from offset 140 name the trees to walk. The null one in the middle has to be
  // skipped, hence two walks below.
  PutWords(kRoot + 140, {0x41009000u, 0, 0x4100A000u});
  PutU32(tl::kCurrentLanguage, 1);
  // Setting the language that is already current must not start a walk.
  Run(addr::Language_Set, {1});
  EXPECT_TRUE(CallsTo(addr::UIElement_ForEachDescendant).empty());
  Run(addr::Language_Set, {3});
  EXPECT_EQ(U32(tl::kCurrentLanguage), 3u);
  const auto walks = CallsTo(addr::UIElement_ForEachDescendant);
  ASSERT_EQ(walks.size(), 2u);
  EXPECT_EQ(walks[0].r3(), 0x41009000u);
  EXPECT_EQ(walks[0].r4(), addr::Element_ClearFlag4000IfType1);
  EXPECT_EQ(walks[1].r3(), 0x4100A000u);
  EXPECT_EQ(Run(addr::GetCurrentLanguage, {}), 3u);

  const struct {
    uint32_t hash, language;
  } names[] = {{0x629FCAA4u, 1}, {0xF8577E22u, 2}, {0x0C64735Eu, 3}, {0xBB244D9Cu, 4}, {0x12345678u, 0}};
  for (const auto& n : names) {
    guest::Caller call(ctx(), base(), addr::Language_Set);
    tl::Language_SetByName(call, n.hash);
    EXPECT_EQ(U32(tl::kCurrentLanguage), n.language);
  }
}

}  // namespace
