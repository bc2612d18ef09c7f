/*
 * Calls the console's memory, number parsing and token routines at their guest addresses and
 * checks both the result register and what changed in guest memory. Arguments go into r3 to r5 as
 * a guest caller would pass them; results come back in r3, or in f1 for atof. Snapshots are taken
 * once the inputs are in place, so a change they report comes from the routine. strtok keeps its
 * position from call to call, so the order of calls in its test matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "guest/console/crt_string/routines.h"
#include "guest/console/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

class ConsoleRuntimeTest : public GuestTest {};

TEST_F(ConsoleRuntimeTest, MemcpyAndMemsetReachedByAddress) {
  // The row with a null function ends the table.
  InstallTable((const vela::FunctionTableEntry[]){{guest::addr::Console_memcpy, &guest::Console_memcpy},
                                                   {guest::addr::Console_memset, &guest::Console_memset},
                                                   {guest::addr::Console_memset_2, &guest::Console_memset_2},
                                                   {0, nullptr}});
  PutBytes(0x82000000u, {1, 2, 3, 4, 5});
  auto snap = Snapshot();
  ctx().r3.u64 = 0x82001001u;
  ctx().r4.u64 = 0x82000000u;
  ctx().r5.u64 = 5;
  // The address is written out here and in the two calls below, so they reach the routines only if
  // the addr constants used in the table hold these same values.
  CallGuest(0x839FF460u);
  EXPECT_EQ(ctx().r3.u32, 0x82001001u) << "memcpy returns the destination";
  EXPECT_EQ(Bytes(0x82001001u, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

  ctx().r3.u64 = 0x82001002u;
  ctx().r4.u64 = 0x1FF;  // only the low byte counts
  ctx().r5.u64 = 2;
  CallGuest(0x839FF3C0u);
  EXPECT_EQ(ctx().r3.u32, 0x82001002u);
  ctx().r3.u64 = 0x82001005u;
  ctx().r4.u64 = 0x77;
  ctx().r5.u64 = 1;
  CallGuest(0x839C3A48u);
  // The copy left 1 2 3 4 5; the first fill put 0xFF over the second and third bytes, and the
  // other memset put 0x77 over the fifth.
  EXPECT_EQ(Bytes(0x82001001u, 5), (std::vector<uint8_t>{1, 0xFF, 0xFF, 4, 0x77}));
  EXPECT_TRUE(snap.ChangesOutside({{0x82001001u, 5}}).empty());
}

TEST_F(ConsoleRuntimeTest, AtoiReadsASignedDecimalNumber) {
  InstallTable(guest::routine_lists::console_crt_string);
  // Parsing stops at the first character that doesn't fit, and a sign must stand directly before
  // the digits, so "- 5" gives 0. Values out of range are held at the nearest limit: 2147483648
  // gives 2147483647. The lowest value is written as a subtraction because 2147483648 doesn't fit
  // an int.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},          {"  \t\n-17x", -17}, {"+8", 8},           {"x12", 0},  {"", 0},
      {"- 5", 0},          {"007", 7},           {"2147483647", 2147483647}, {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    PutString(0x82000000u, c.text);
    const auto snap = Snapshot();
    ctx().r3.u64 = 0x82000000u;
    CallGuest(guest::addr::Console_atoi);
    EXPECT_EQ(int32_t(ctx().r3.u32), c.value) << c.text;
    EXPECT_TRUE(snap.Changes().empty()) << c.text;
  }
}

TEST_F(ConsoleRuntimeTest, AtofReadsADecimalFloatingPointNumber) {
  InstallTable(guest::routine_lists::console_crt_string);
  // An exponent without digits is ignored, so "7e" is 7; a comma ends the number; "0x10" is read
  // as hexadecimal; and a value too large becomes infinity.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5},       {"  \t\n-0.25x", -0.25}, {"+8", 8.0},     {"x1.5", 0.0},   {"", 0.0},
      {"- 5", 0.0},       {".5", 0.5},             {"3.", 3.0},     {"1e3", 1000.0}, {"2.5E-2q", 0.025},
      {"7e", 7.0},        {"12,5", 12.0},          {"0x10", 16.0},  {"1e999", HUGE_VAL},
  };
  for (const auto& c : cases) {
    PutString(0x82000000u, c.text);
    const auto snap = Snapshot();
    ctx().r3.u64 = 0x82000000u;
    // No case expects -123, so a routine that leaves f1 alone fails even where the answer is 0.
    ctx().f1.f64 = -123.0;
    CallGuest(guest::addr::Console_atof);
    EXPECT_EQ(ctx().f1.f64, c.value) << c.text;
    EXPECT_TRUE(snap.Changes().empty()) << c.text;
  }
  PutString(0x82000000u, "-inf");
  ctx().r3.u64 = 0x82000000u;
  CallGuest(guest::addr::Console_atof);
  EXPECT_EQ(ctx().f1.f64, -HUGE_VAL);
  PutString(0x82000000u, "nan");
  ctx().r3.u64 = 0x82000000u;
  CallGuest(guest::addr::Console_atof);
  // A NaN is unequal even to itself, so it can't be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(ctx().f1.f64));
}

TEST_F(ConsoleRuntimeTest, StrtokSplitsOnAnyDelimiterAndGoesOnWhereItStopped) {
  InstallTable(guest::routine_lists::console_crt_string);
  constexpr uint32_t kText = 0x82000000u, kDelimiters = 0x82000100u, kOther = 0x82000200u;
  PutString(kText, ",,ab, c,,d,");
  PutString(kDelimiters, ", ");
  // A text address starts a new split; 0 goes on from where the last call stopped.
  const auto token = [this](uint32_t text) {
    ctx().r3.u64 = text;
    ctx().r4.u64 = kDelimiters;
    CallGuest(guest::addr::Console_strtok);
    return ctx().r3.u32;
  };
  const auto snap = Snapshot();
  // In ",,ab, c,,d," the two leading commas are skipped, so the first token is at offset 2. The
  // delimiter at 4 ends it, and the space at 5 is skipped to reach "c" at 6.
  EXPECT_EQ(token(kText), kText + 2);
  EXPECT_EQ(String(kText + 2), "ab");
  EXPECT_EQ(token(0), kText + 6);
  EXPECT_EQ(String(kText + 6), "c");
  EXPECT_EQ(token(0), kText + 9);
  EXPECT_EQ(String(kText + 9), "d");
  EXPECT_EQ(token(0), 0u);
  EXPECT_EQ(token(0), 0u);  // the end stays the end
  // Only the delimiter after each token became a 0.
  const auto changes = snap.Changes();
  // The other delimiters, such as those at offsets 5 and 8, are passed over and keep their bytes.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].address, kText + 4);
  EXPECT_EQ(changes[1].address, kText + 7);
  EXPECT_EQ(changes[2].address, kText + 10);
  // A new text starts afresh; a text of delimiters only has no token.
  PutString(kOther, "last");
  // This token ends at the text's own terminator, so the next call finds nothing left.
  EXPECT_EQ(token(kOther), kOther);
  EXPECT_EQ(token(0), 0u);
  PutString(kOther, " ,, ");
  EXPECT_EQ(token(kOther), 0u);
}

}  // namespace
