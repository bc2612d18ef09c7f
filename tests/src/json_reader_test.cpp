/*
 * Pins down how the JSON reader accepts, rejects and converts text, and how the resulting value
 * tree may be read, copied and shared between threads. Three tables drive parameterised tests:
 * rejected texts with their exact message, numbers, and strings. Rejections go through one helper
 * that insists on failure and hands back the message, so rewording an error or reordering the
 * parser's checks shows up here. The remaining tests cover nesting limits, very long input, key
 * order, lookup, and a repeatable stream of random bytes.
 */
#include "launcher_kit/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/case_names.h"

namespace lumo::update::json {
namespace {

// The depth is the number of opening characters: Nested(3, '[', ']') gives "[[[]]]".
std::string Nested(int depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

// Parses a text that must fail and returns the message.
std::string ErrorOf(std::string_view text) {
  // Starting with text in the string shows that a failure replaces it; a parser that appended or
  // wrote nothing would not match the expected message.
  std::string error = "left over";
  const auto value = JsonParse(text, &error);
  EXPECT_FALSE(value.has_value()) << "accepted: " << text;
  return error;
}

struct BadCase {
  // A std::string rather than a C string, because one row holds a zero byte and must keep its full
  // length.
  std::string text;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup; PrintToString escapes control bytes, so a
// failing row stays readable.
void PrintTo(const BadCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class JsonRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(JsonRejects, WithTheFirstErrorsMessage) { EXPECT_EQ(ErrorOf(GetParam().text), GetParam().message); }

// Alternates the two container kinds, 33 arrays and 32 objects, to show that they count towards
// one shared depth limit. Each closer is put at the front, so the closers come out in reverse
// order of the openers.
std::string Mixed65() {
  std::string open, close;
  for (int i = 0; i < 65; ++i) {
    open += (i % 2) ? "{\"k\":" : "[";
    close.insert(0, (i % 2) ? "}" : "]");
  }
  return open + "0" + close;
}

// A value that starts with no known character is treated as a number, which is why "True", "NaN"
// and the gap in "[1,]" all report a bad number. A value that ends early leaves the rest behind:
// "01" reads 0 and then complains about the 1, and "0x10" does the same at the x. Nonzero numbers
// too small for a double, such as 1e-400, are refused just like those that are too large.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonRejects,
    ::testing::Values(
        BadCase{"", "unexpected end of JSON"}, BadCase{" \t\r\n", "unexpected end of JSON"},
        BadCase{"[", "unexpected end of JSON"}, BadCase{"{\"a\":", "unexpected end of JSON"},
        BadCase{"\xEF\xBB\xBF{}", "invalid JSON number"},  // byte-order mark
        BadCase{Nested(65, '[', ']'), "JSON nesting is too deep"},
        BadCase{Mixed65(), "JSON nesting is too deep"},
        BadCase{"[1,]", "invalid JSON number"}, BadCase{"{\"a\":1,}", "expected a JSON string"},
        BadCase{"{\"a\"}", "expected ':' after a JSON object key"},
        BadCase{"{\"a\"", "expected ':' after a JSON object key"}, BadCase{"{a:1}", "expected a JSON string"},
        BadCase{"[1 2]", "expected ',' or ']' in a JSON array"}, BadCase{"[1", "expected ',' or ']' in a JSON array"},
        BadCase{"{\"a\":1 \"b\":2}", "expected ',' or '}' in a JSON object"},
        BadCase{"{\"a\":1", "expected ',' or '}' in a JSON object"},
        BadCase{"{\"a\":1,\"a\":2}", "duplicate JSON object key"},
        BadCase{"{\"a\":1,\"\\u0061\":2}", "duplicate JSON object key"},
        // The second value is parsed before the key is compared, so its own error is the one reported.
        BadCase{"{\"a\":1,\"a\":tru}", "invalid JSON literal"},
        BadCase{"True", "invalid JSON number"}, BadCase{"nul", "invalid JSON literal"},
        BadCase{"fals", "invalid JSON literal"}, BadCase{"truex", "unexpected text after the JSON value"},
        BadCase{"nullx", "unexpected text after the JSON value"}, BadCase{"{} {}", "unexpected text after the JSON value"},
        BadCase{"1e400", "invalid JSON number"}, BadCase{"-1e400", "invalid JSON number"},
        BadCase{"1e-400", "invalid JSON number"}, BadCase{"1e99999999999999999999", "invalid JSON number"},
        BadCase{"01", "unexpected text after the JSON value"}, BadCase{"-", "invalid JSON number"},
        BadCase{"1.", "invalid JSON number"}, BadCase{"1e", "invalid JSON number"}, BadCase{"1e+", "invalid JSON number"},
        BadCase{"+1", "invalid JSON number"}, BadCase{".5", "invalid JSON number"}, BadCase{"-a", "invalid JSON number"},
        BadCase{"NaN", "invalid JSON number"}, BadCase{"Infinity", "invalid JSON number"},
        BadCase{"-Infinity", "invalid JSON number"}, BadCase{"0x10", "unexpected text after the JSON value"},
        BadCase{"\"abc", "unfinished JSON string"}, BadCase{"\"", "unfinished JSON string"},
        BadCase{"\"a\tb\"", "control character in a JSON string"},
        BadCase{std::string("\"a\0b\"", 5), "control character in a JSON string"},
        BadCase{"\"\\", "unfinished escape in a JSON string"}, BadCase{"\"\\x\"", "invalid escape in a JSON string"},
        BadCase{"\"\\'\"", "invalid escape in a JSON string"}, BadCase{"\"\\u12", "unfinished unicode escape in a JSON string"},
        BadCase{"\"\\u12G4\"", "invalid unicode escape in a JSON string"},
        BadCase{"\"\\uD83D\"", "unpaired high surrogate in a JSON string"},
        BadCase{"\"\\uD83Dx\"", "unpaired high surrogate in a JSON string"},
        BadCase{"\"\\uDE00\"", "unpaired low surrogate in a JSON string"},
        BadCase{"\"\\uD83D\\u0041\"", "invalid low surrogate in a JSON string"},
        BadCase{"\"\\uD83D\\uD83D\"", "invalid low surrogate in a JSON string"},
        BadCase{"\"\\uD83D\\u12\"", "unfinished unicode escape in a JSON string"},
        BadCase{"\"\\uD83D\\uDEzz\"", "invalid unicode escape in a JSON string"},
        BadCase{"\"\xC3\x28\"", "invalid UTF-8 in a JSON string"}, BadCase{"\"\xC3\"", "invalid UTF-8 in a JSON string"},
        BadCase{"\"\x80\"", "invalid UTF-8 in a JSON string"}, BadCase{"\"\xF8\x80\x80\x80\x80\"", "invalid UTF-8 in a JSON string"},
        BadCase{"\"\xE2\x82\"", "invalid UTF-8 in a JSON string"},
        BadCase{"{\"\xFF\":1}", "invalid UTF-8 in a JSON string"}), ::pugil::testing::CaseName());

// Callers must judge success by the returned value, not by the error string, which may still hold
// an earlier message.
TEST(JsonParse, LeavesTheErrorAloneOnSuccessAndAcceptsNoErrorString) {
  std::string error = "earlier";
  ASSERT_TRUE(JsonParse("{}", &error).has_value());
  EXPECT_EQ(error, "earlier");
  EXPECT_FALSE(JsonParse("[", nullptr).has_value());
  EXPECT_TRUE(JsonParse(" [ ] ", nullptr).has_value());
}

TEST(JsonParse, NestingUpToSixtyFourLevels) {
  auto value = JsonParse(Nested(64, '[', ']'));
  ASSERT_TRUE(value.has_value());
  int depth = 0;
  const Value* v = &*value;
  // Steps inwards once for each array that has an element. Of the 64 arrays the innermost is
  // empty, so the walk ends after 63 steps.
  while (v->kind == Kind::Array && !v->AsArray().empty()) {
    v = &v->AsArray()[0];
    ++depth;
  }
  EXPECT_EQ(depth, 63);
  std::string objects;
  // 63 objects with a key around one empty object make exactly 64 levels.
  for (int i = 0; i < 63; ++i) objects += "{\"k\":";
  objects += "{}" + std::string(63, '}');
  EXPECT_TRUE(JsonParse(objects).has_value());
  // Depth is counted for open containers only: many closed siblings never add up.
  std::string siblings = "[";
  // With the outer array each sibling reaches depth 61, under the limit, although 60000 inner
  // arrays are opened in total.
  for (int i = 0; i < 1000; ++i) siblings += Nested(60, '[', ']') + ",";
  siblings += "0]";
  EXPECT_TRUE(JsonParse(siblings).has_value());
}

TEST(JsonParse, HostileDeepInputFailsWithoutCrashing) {
  EXPECT_EQ(ErrorOf(std::string(1000000, '[')), "JSON nesting is too deep");
  // The second brace stands where a key is required, so this fails long before the depth limit
  // matters. The chain below supplies keys and does reach it.
  EXPECT_EQ(ErrorOf(std::string(1000000, '{')), "expected a JSON string");
  std::string chain;
  for (int i = 0; i < 100000; ++i) chain += "{\"a\":";
  EXPECT_EQ(ErrorOf(chain), "JSON nesting is too deep");
  // Numbers of any length are judged by their value.
  EXPECT_EQ(ErrorOf("1" + std::string(100000, '0')), "invalid JSON number");
  // The value is tiny but not zero, so it counts as out of range instead of being rounded down to
  // 0.
  EXPECT_EQ(ErrorOf("0." + std::string(100000, '0') + "1"), "invalid JSON number");
  // A long run of digits is no error in itself: this one is exactly 1.
  const auto long_one = JsonParse("1." + std::string(100000, '0'));
  ASSERT_TRUE(long_one);
  EXPECT_EQ(long_one->number, 1.0);
  EXPECT_EQ(ErrorOf("\"" + std::string(100000, 'a')), "unfinished JSON string");
}

TEST(JsonParse, Literals) {
  auto t = JsonParse("true");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->kind, Kind::Bool);
  EXPECT_TRUE(t->boolean);
  auto f = JsonParse(" false ");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, Kind::Bool);
  EXPECT_FALSE(f->boolean);
  auto n = JsonParse("null");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->kind, Kind::Null);
}

// For a number that is not an integer the integer field is expected to be 0, so both fields are
// checked in each row.
struct NumberCase {
  const char* text;
  double number;
  bool is_integer;
  int64_t integer;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class JsonNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumbers, ConvertToDoubleAndInteger) {
  const NumberCase& c = GetParam();
  auto value = JsonParse(c.text);
  ASSERT_TRUE(value) << c.text;
  EXPECT_EQ(value->kind, Kind::Number);
  // The comparison is exact, with no tolerance, so the conversion has to round correctly to the
  // last bit.
  EXPECT_EQ(value->number, c.number) << c.text;
  // -0.0 equals 0.0, so only the sign bit can show that "-0" kept its sign.
  EXPECT_EQ(std::signbit(value->number), std::signbit(c.number)) << c.text;
  EXPECT_EQ(value->isInteger, c.is_integer) << c.text;
  EXPECT_EQ(value->integer, c.integer) << c.text;
}

// A number counts as an integer only when it is written without fraction or exponent and fits in
// int64_t. "1.0" and "1e3" therefore do not, and 9223372036854775808 is one past the maximum while
// its negative is exactly the minimum. Zero with a huge exponent is still zero, so "0e999999" is
// accepted where "1e400" is not.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonNumbers,
    ::testing::Values(NumberCase{"0", 0.0, true, 0}, NumberCase{"-0", -0.0, true, 0},
                      NumberCase{"42", 42.0, true, 42}, NumberCase{"-17", -17.0, true, -17},
                      NumberCase{"9223372036854775807", 9223372036854775807.0, true, INT64_MAX},
                      NumberCase{"-9223372036854775808", -9223372036854775808.0, true, INT64_MIN},
                      NumberCase{"9223372036854775808", 9223372036854775808.0, false, 0},
                      NumberCase{"-9223372036854775809", -9223372036854775809.0, false, 0},
                      NumberCase{"1.0", 1.0, false, 0}, NumberCase{"1e3", 1000.0, false, 0},
                      NumberCase{"1E+3", 1000.0, false, 0}, NumberCase{"25e-1", 2.5, false, 0},
                      NumberCase{"0e999999", 0.0, false, 0}, NumberCase{"-0.0e-999999", -0.0, false, 0},
                      NumberCase{"0.1", 0.1, false, 0}, NumberCase{"1.7976931348623157e308", 1.7976931348623157e308, false, 0},
                      NumberCase{"4.9e-324", std::numeric_limits<double>::denorm_min(), false, 0},
                      NumberCase{"2.2250738585072011e-308", 2.2250738585072011e-308, false, 0},
                      // Halfway between 1 and the next double: ties go to even.
                      NumberCase{"1.00000000000000011102230246251565404236316680908203125", 1.0, false, 0},
                      NumberCase{"123456789012345678901234567890", 123456789012345678901234567890.0, false, 0}),
    ::pugil::testing::CaseName());

TEST(JsonParse, NumberEndsWhereTheGrammarEnds) {
  auto value = JsonParse("[0,-0.5e1]");
  ASSERT_TRUE(value);
  ASSERT_EQ(value->AsArray().size(), 2u);
  EXPECT_EQ(value->AsArray()[1].number, -5.0);
  // A leading zero is a complete number, so the 1 after it is met where a comma or bracket should
  // be. The same text outside an array gives the message about trailing text.
  EXPECT_EQ(ErrorOf("[01]"), "expected ',' or ']' in a JSON array");
  EXPECT_EQ(ErrorOf("[1.5.2]"), "expected ',' or ']' in a JSON array");
}

struct StringCase {
  std::string text;
  // The expected UTF-8 after decoding, also a std::string because an escaped zero is a real byte
  // of the result.
  std::string bytes;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class JsonStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonStrings, DecodeToBytes) {
  auto value = JsonParse(GetParam().text);
  ASSERT_TRUE(value) << GetParam().text;
  EXPECT_EQ(value->kind, Kind::String);
  EXPECT_EQ(value->string, GetParam().bytes);
}

// Raw literals pass the backslashes on to the parser unchanged. Escapes come out as UTF-8, and a
// surrogate pair is joined first: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, stored as
// F0 9F 98 80. Byte 7F is not rejected as a control character.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonStrings,
    ::testing::Values(StringCase{"\"\"", ""}, StringCase{"\"plain\"", "plain"},
                      StringCase{R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
                      StringCase{R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
                      StringCase{R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
                      StringCase{R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
                      StringCase{R"("a\u0000b")", std::string("a\0b", 3)},
                      StringCase{"\"\x7F\"", "\x7F"}, StringCase{"\"\xC3\xA9\"", "\xC3\xA9"},
                      // The check is about the shape of sequences only: overlong forms pass.
                      StringCase{"\"\xC0\x80\"", "\xC0\x80"}, StringCase{"\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"}),
    ::pugil::testing::CaseName());

TEST(JsonParse, ObjectsSortMembersByKeyBytes) {
  auto value = JsonParse(R"({"b":1,"a":2,"ab":3,"\u00e9":4,"B":5,"":6})");
  ASSERT_TRUE(value);
  std::vector<std::string> keys;
  for (const auto& [key, member] : value->AsObject()) keys.push_back(key);
  // Order follows unsigned bytes, not the alphabet or the input: "B" (0x42) comes before "a"
  // (0x61), and the accented key, starting with 0xC3, comes last.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "ab", "b", "\xC3\xA9"}));

  const Value* ab = JsonFindMember(*value, "ab");
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->integer, 3);
  // Lookup is exact, with neither case folding nor trimming.
  EXPECT_EQ(JsonFindMember(*value, "A"), nullptr);
  EXPECT_EQ(JsonFindMember(*value, "ab "), nullptr);
}

TEST(JsonParse, KeysMayHoldZeroBytes) {
  auto value = JsonParse(R"({"a\u0000b":1,"a":2})");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->AsObject().size(), 2u);
  // The explicit length matters: a view made from the bare literal would stop at the zero byte and
  // find the other key, "a".
  ASSERT_NE(JsonFindMember(*value, std::string_view("a\0b", 3)), nullptr);
  EXPECT_EQ(JsonFindMember(*value, std::string_view("a\0b", 3))->integer, 1);
}

TEST(JsonValue, AccessorsOnTheWrongKindGiveEmptyContainers) {
  Value none;
  EXPECT_EQ(none.kind, Kind::Null);
  EXPECT_TRUE(none.AsObject().empty());
  EXPECT_TRUE(none.AsArray().empty());
  EXPECT_EQ(JsonFindMember(none, "a"), nullptr);

  auto array = JsonParse("[1,{\"a\":true}]");
  ASSERT_TRUE(array);
  EXPECT_TRUE(array->AsObject().empty());
  EXPECT_EQ(JsonFindMember(*array, "a"), nullptr);
  // Comparing addresses shows that no empty map is built for each call, so the reference does not
  // depend on the value it was asked from.
  EXPECT_EQ(&none.AsObject(), &array->AsObject());  // one shared empty map

  // A kind set by hand comes with no map behind it, so the accessor has to check the pointer as
  // well as the kind.
  Value object_without_map;
  object_without_map.kind = Kind::Object;
  EXPECT_TRUE(object_without_map.AsObject().empty());
  EXPECT_EQ(JsonFindMember(object_without_map, "a"), nullptr);
}

TEST(JsonValue, CopiesShareTheirTreeAndOutliveTheOriginal) {
  Value copy;
  {
    auto value = JsonParse(R"({"list":[1,2,3]})");
    ASSERT_TRUE(value);
    copy = *value;
    // Copying a value copies the pointer and not the members, so both now refer to the same map.
    EXPECT_EQ(copy.object.get(), value->object.get());
  }
  // The original is gone at this point; the copy alone keeps the tree alive.
  const Value* list = JsonFindMember(copy, "list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->AsArray().size(), 3u);
  EXPECT_EQ(list->AsArray()[2].integer, 3);
}

TEST(JsonValue, ReadableFromSeveralThreads) {
  auto value = JsonParse(R"({"a":[1,2,3],"b":"text"})");
  ASSERT_TRUE(value);
  std::vector<std::thread> readers;
  // Sized before the threads start, so the vector never reallocates, and each thread writes only
  // its own element.
  std::vector<int64_t> sums(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    readers.emplace_back([&, t] {
      // Copying inside the thread makes the shared ownership count change from several threads at
      // once, besides the plain reads.
      Value local = *value;
      for (int i = 0; i < 10000; ++i) {
        for (const Value& v : JsonFindMember(local, "a")->AsArray()) sums[t] += v.integer;
        // Has all four threads ask for the shared empty map at the same time.
        Value().AsObject();
      }
    });
  }
  for (auto& r : readers) r.join();
  // 1 + 2 + 3 is 6, added 10000 times by each thread.
  for (int64_t s : sums) EXPECT_EQ(s, 60000);
}

TEST(JsonParse, ArbitraryBytesNeverCrash) {
  // A fixed pseudo-random stream of short texts built from JSON's own bytes and some invalid ones.
  const char alphabet[] = "[]{}\",:\\u0123456789abcdefEtrnl-+. \t\n\x80\xC3\xFF";
  // The fixed seed makes each run produce the same texts, so a failure can be repeated.
  uint32_t state = 12345;
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Lengths cycle from 0 to 39, so each comes up 500 times, the empty text included.
    const int length = round % 40;
    for (int i = 0; i < length; ++i) {
      // Unsigned overflow wraps by definition, which this generator relies on. The index is taken
      // from the upper bits because the low bits of such a sequence repeat after a short period.
      state = state * 1103515245u + 12345u;
      // The size less one leaves out the literal's closing zero byte.
      text.push_back(alphabet[(state >> 16) % (sizeof(alphabet) - 1)]);
    }
    std::string error;
    const auto value = JsonParse(text, &error);
    if (value) {
      ++accepted;
    } else {
      EXPECT_FALSE(error.empty()) << text;
    }
  }
  // Guards the test itself: if no text were ever accepted, only the failure paths would have been
  // exercised.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace lumo::update::json
