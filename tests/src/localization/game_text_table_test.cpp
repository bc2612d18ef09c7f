// The Brazilian Portuguese game text table: row parsing, escapes and applying rows to the English text by CRC.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "src/localization/game_text_table.h"

namespace localization_game_text_table_test {

namespace {

// CRC-32 over the line's bytes without its line break, which is what the crc column of a row is
// compared with.
uint32_t Crc(const std::string& line) {
  return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(line.data()), uInt(line.size())));
}

// Eight digits with leading zeros and the final zero fill the 9 bytes exactly.
std::string Hex(uint32_t value) {
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08x", value);
  return buffer;
}

TEST(GameTextTableTest, RowErrorsNameTheRowAndTheFault) {
  struct Case {
    std::string row;
    std::string error;  // empty: the row is accepted
  };
  // The limits are set by value, not by digit count: 4294967295 is the largest 32-bit number, and
  // the next one fails. Likewise "0ffffffff" passes with nine hex digits, while "123456789" needs
  // more than 32 bits. Of the \x escapes, 7f and a0 lie outside the accepted range. A \n is
  // refused too, since one row stands for one line.
  const Case cases[] = {
      {"4294967295\tid\t0\tx", ""},
      {"4294967296\tid\t0\tx", "bad line number"},
      {"+1\tid\t0\tx", "bad line number"},
      {" 1\tid\t0\tx", "bad line number"},
      {"1a\tid\t0\tx", "bad line number"},
      {"\tid\t0\tx", "bad line number"},
      {"\xEF\xBB\xBF" "1\tid\t0\tx", "bad line number"},
      {"1\tid\t123456789\tx", "bad crc"},
      {"1\tid\t0ffffffff\tx", ""},
      {"1\tid\t0x1\tx", "bad crc"},
      {"1\tid\t\tx", "bad crc"},
      {"1\tid\tAbCdEf01\tx", ""},
      {"1\tid\t0", "expected line, id, crc and text"},
      {"1\tid\t0\t\\x7f", "bad escape in text"},
      {"1\tid\t0\t\\xa0", "bad escape in text"},
      {"1\tid\t0\t\\n", "bad escape in text"},
      {"1\tid\t0\tend\\x8", "bad escape in text"},
      {"1\tid\t0\tend\\", "bad escape in text"},
  };
  for (const Case& c : cases) {
    // The empty row in front is skipped but still counted, so each fault must be reported for row
    // 2.
    const pugil::GameTextTable table = pugil::ParseGameTextTable("\n" + c.row + "\n");
    if (c.error.empty()) {
      EXPECT_TRUE(table.errors.empty()) << c.row;
      EXPECT_EQ(table.rows.size(), 1u) << c.row;
    } else {
      // Stops the test here when there is no error, as the next line reads the first one.
      ASSERT_EQ(table.errors.size(), 1u) << c.row;
      EXPECT_EQ(table.errors[0], "row 2: " + c.error) << c.row;
      EXPECT_TRUE(table.rows.empty()) << c.row;
    }
  }
}

// A lone "=" keeps the English line. "= " and "==" are ordinary text, and an empty column is an
// empty translation, not a request to keep English. Tabs after the third belong to the text.
TEST(GameTextTableTest, TextColumnKeepsMarksTabsAndEscapes) {
  const pugil::GameTextTable table = pugil::ParseGameTextTable(
      "1\ta\t0\t=\n2\tb\t0\t= \n3\tc\t0\t==\n4\td\t0\t\n5\te\t0\tone\ttwo\n6\tf\t0\t\\x8A\\x8a\\\\n\\t[break]ã\n");
  ASSERT_TRUE(table.errors.empty());
  ASSERT_EQ(table.rows.size(), 6u);
  EXPECT_TRUE(table.rows[0].keep_english);
  EXPECT_TRUE(table.rows[0].text.empty());
  EXPECT_FALSE(table.rows[1].keep_english);
  EXPECT_EQ(table.rows[1].text, "= ");
  EXPECT_EQ(table.rows[2].text, "==");
  EXPECT_FALSE(table.rows[3].keep_english);
  EXPECT_EQ(table.rows[3].text, "");
  EXPECT_EQ(table.rows[4].text, "one\ttwo");
  // Both spellings of \x8A become U+008A, which is C2 8A in UTF-8. The doubled backslash is read
  // as one backslash, so the n after it stays a letter.
  EXPECT_EQ(table.rows[5].text, "\xC2\x8A\xC2\x8A\\n\t[break]ã");
  EXPECT_EQ(table.rows[5].id, "f");
}

TEST(GameTextTableTest, AppliesRowsWhoseCrcMatches) {
  const std::string english = "zero\nOK\nYes\nchanged\nlast";
  const std::string table = "1\tok\t" + Hex(Crc("OK")) + "\t=\n" + "2\tyes\t" + Hex(Crc("Yes")) + "\tSim\n" +
                            "2\tyes\t" + Hex(Crc("Yes")) + "\tSegundo\n" + "3\tch\t" + Hex(Crc("original")) +
                            "\tMudou\n" + "4\tl\t" + Hex(Crc("last")) + "\t\n" + "9\tgone\t0\tNada\n";
  const pugil::TranslatedText result = pugil::ApplyGameTextTable(english, pugil::ParseGameTextTable(table));
  EXPECT_EQ(result.text, "zero\nOK\nSim\nchanged\n");
  EXPECT_EQ(result.replaced, 2u);
  EXPECT_EQ(result.kept, 1u);
  EXPECT_EQ(result.stale, 1u);
}

TEST(GameTextTableTest, LineBreaksAndCarriageReturnsStayAsTheyAre) {
  const std::string table = "0\ta\t" + Hex(Crc("Yes")) + "\tSim\n";
  const pugil::GameTextTable parsed = pugil::ParseGameTextTable(table);
  EXPECT_EQ(pugil::ApplyGameTextTable("Yes\n", parsed).text, "Sim\n");
  EXPECT_EQ(pugil::ApplyGameTextTable("Yes", parsed).text, "Sim");
  // Only the LF ends a line, so the line here is "Yes\r". Its CRC differs from that of "Yes", and
  // the row is stale.
  const pugil::TranslatedText windows = pugil::ApplyGameTextTable("Yes\r\nNo\r\n", parsed);
  EXPECT_EQ(windows.text, "Yes\r\nNo\r\n");
  EXPECT_EQ(windows.stale, 1u);
  EXPECT_EQ(pugil::ApplyGameTextTable("", parsed).text, "");
}

// The table is handed out by reference, and two calls must give the same object. The rows are
// looked up by id, so their order does not matter, but a changed line number, CRC or text leaves
// the flag false.
TEST(GameTextTableTest, EmbeddedTableHoldsItsRows) {
  const pugil::GameTextTable& table = pugil::PtBrGameTextTable();
  EXPECT_TRUE(table.errors.empty());
  EXPECT_EQ(&table, &pugil::PtBrGameTextTable());
  bool pressStart = false, yes = false, ok = false;
  for (const pugil::GameTextRow& row : table.rows) {
    if (row.id == "PRESS_START_ACTIVATE") {
      pressStart = row.line == 986 && row.crc == 0xe5f1c213u && row.text == "Pressione START para ativar";
    }
    if (row.id == "save_failed_yes") yes = row.line == 1988 && row.crc == 0x4daa7349u && row.text == "Sim";
    if (row.id == "em_ok") ok = row.line == 1958 && row.crc == 0xec58f9e5u && row.keep_english;
  }
  EXPECT_TRUE(pressStart);
  EXPECT_TRUE(yes);
  EXPECT_TRUE(ok);
}

}  // namespace

}  // namespace localization_game_text_table_test
