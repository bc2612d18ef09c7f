// The formatted scan of guest texts: integer and float conversions, widths and sizes, literals, and the
// count it answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "guest/core/scan_format.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// The tests pass these addresses in order: text, format, then destinations from kOut upwards, four
// bytes apart for words.
constexpr uint32_t kText = 0x40000000u, kFormat = 0x40001000u, kOut = 0x40002000u;

class ScanFormatTest : public GuestTest {};

TEST_F(ScanFormatTest, ConversionsStoreToTheGivenAddressesInTurn) {
  const struct {
    const char* name;
    const char* text;
    const char* format;
    // -1 means the text ended before the first conversion; 0 means there was text, but nothing was
    // converted.
    int32_t result;
    // These are the raw words expected in guest memory, so floats appear as their bits: "-2.5e1"
    // is -25.0, stored as 0xC1C80000. 0xEEEEEEEE marks a word the scan must leave alone.
    uint32_t first, second;
  } cases[] = {
      {"two decimals", "12 34\r", "%d %d", 2, 12, 34},
      {"one of two", "12", "%d %d", 1, 12, 0xEEEEEEEEu},
      {"nothing to read", "", "%d %d", -1, 0xEEEEEEEEu, 0xEEEEEEEEu},
      {"not a number", "ab", "%d", 0, 0xEEEEEEEEu, 0xEEEEEEEEu},
      {"negative and hexadecimal", "-7 ff", "%d %x", 2, 0xFFFFFFF9u, 0xFF},
      {"i reads the prefix", "0x1A 010", "%i %i", 2, 0x1A, 8},
      {"a width", "12345", "%2d%d", 2, 12, 345},
      {"a literal", "3,4", "%d,%d", 2, 3, 4},
      {"a literal that differs", "3;4", "%d,%d", 1, 3, 0xEEEEEEEEu},
      {"a float", "1.5", "%f", 1, 0x3FC00000u, 0xEEEEEEEEu},
      {"a float with an exponent", "-2.5e1 7", "%f %d", 2, 0xC1C80000u, 7},
      {"an exponent without digits", "2e", "%f", 1, 0x40000000u, 0xEEEEEEEEu},
      {"no more addresses", "1 2", "%d %d", 1, 1, 0xEEEEEEEEu},
      {"a conversion it does not read", "x", "%c", 0, 0xEEEEEEEEu, 0xEEEEEEEEu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutString(kText, c.text);
    PutString(kFormat, c.format);
    // Refilled for each case, so a value left by the case before cannot pass for a fresh store.
    PutWords(kOut, {0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu});
    // This row is picked out by its name, so renaming it would pass two addresses and store the 2
    // that must be dropped.
    const bool one = std::string(c.name) == "no more addresses";
    const int32_t result = one ? guest::ScanFormat(base(), kText, kFormat, {kOut})
                               : guest::ScanFormat(base(), kText, kFormat, {kOut, kOut + 4});
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(U32(kOut), c.first);
    EXPECT_EQ(U32(kOut + 4), c.second);
    // No case passes this third address, so a change here means a store ran past its word.
    EXPECT_EQ(U32(kOut + 8), 0xEEEEEEEEu);
  }
}

TEST_F(ScanFormatTest, SizesStoreBytesHalfwordsAndDoubles) {
  PutString(kText, "300 70000 2.0");
  PutString(kFormat, "%hhd %hd %lf");
  PutWords(kOut, {0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu});
  EXPECT_EQ(guest::ScanFormat(base(), kText, kFormat, {kOut, kOut + 4, kOut + 8}), 3);
  // 300 is 0x12C, so one byte keeps 0x2C; the filler after it shows that no wider store was made.
  EXPECT_EQ(U8(kOut), 300 & 0xFF);
  EXPECT_EQ(U8(kOut + 1), 0xEE);
  // 70000 less 65536 leaves 4464 in the halfword.
  EXPECT_EQ(U16(kOut + 4), 70000 & 0xFFFF);
  EXPECT_EQ(Double(kOut + 8), 2.0);
}

}  // namespace
