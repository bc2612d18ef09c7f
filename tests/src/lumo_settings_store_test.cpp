/*
 * Checks how a settings store turns stored text into bool, int32_t and float values, and when it
 * falls back on the caller's default. The getter tests put raw text straight into the values map
 * of an in-memory store and read it back by key, so the conversion is tested apart from any file
 * format. The TOML store is asked only for its words for true and false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "launcher_kit/settings_store.h"
#include "launcher_kit/text_settings.h"
#include "tests/src/lumo_memory_store.h"

namespace {

using lumo_test::MemoryStore;

TEST(LumoSettingsStore, GetBoolReadsTheWordsAndUsualSpellingsExactly) {
  MemoryStore store("ja", "nein");
  struct Case {
    const char* text;
    int expected;  // 1 true, 0 false, -1 default
  };
  const Case cases[] = {{"ja", 1},   {"1", 1},    {"on", 1},  {"yes", 1},   {"true", 1},  {"nein", 0},
                        {"0", 0},    {"no", 0},   {"off", 0}, {"false", 0}, {"TRUE", -1}, {"On", -1},
                        {" on", -1}, {"on ", -1}, {"", -1},   {"2", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    store.values["k"] = c.text;
    // Each text is read under both defaults, as only the pair of answers shows whether it was
    // recognised: "TRUE" gives true and then false, so it followed the default, while "1" gives
    // true twice.
    EXPECT_EQ(store.GetBool("k", true), c.expected == -1 ? true : c.expected == 1);
    EXPECT_EQ(store.GetBool("k", false), c.expected == -1 ? false : c.expected == 1);
  }
  EXPECT_TRUE(store.GetBool("missing", true));
}

TEST(LumoSettingsStore, TheTrueWordWinsOverTheUsualFalseSpellings) {
  MemoryStore store("off", "on");  // a perverse store: its own words come first
  store.values["k"] = "off";
  EXPECT_TRUE(store.GetBool("k", false));
  store.values["k"] = "on";
  EXPECT_TRUE(store.GetBool("k", false));  // "on" is in the usual true list, checked before the false word
}

TEST(LumoSettingsStore, TextFileSettingsWriteTomlBooleans) {
  lumo::TextFileSettings store("/nonexistent/settings.toml");
  EXPECT_EQ(store.true_word(), "true");
  EXPECT_EQ(store.false_word(), "false");
}

TEST(LumoSettingsStore, GetIntReadsLeadingDecimalDigits) {
  MemoryStore store("on", "off");
  struct Case {
    const char* text;
    int32_t expected;
  };
  // Reading stops at the first character that cannot continue the number, so "0x10" gives 0 from
  // the digit before the x. Without a digit the default comes back, and a value outside int32_t is
  // clamped to the nearer limit, even one too long for 64 bits.
  const Case cases[] = {{"42", 42},       {"-7", -7},         {"  +5", 5},
                        {"12abc", 12},    {"0x10", 0},        {"abc", -99},
                        {"", -99},        {"-", -99},         {"99999999999", INT32_MAX},
                        {"-99999999999", INT32_MIN}, {"99999999999999999999999", INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    store.values["k"] = c.text;
    EXPECT_EQ(store.GetInt("k", -99), c.expected);
  }
  EXPECT_EQ(store.GetInt("missing", 3), 3);
}

TEST(LumoSettingsStore, GetFloatReadsTheLeadingNumber) {
  MemoryStore store("on", "off");
  struct Case {
    const char* text;
    float expected;
  };
  const Case cases[] = {{"1e3", 1000.0f}, {"1.5x", 1.5f}, {"-0.25", -0.25f}, {".", -1.0f}, {"", -1.0f},
                        {"abc", -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    store.values["k"] = c.text;
    EXPECT_FLOAT_EQ(store.GetFloat("k", -1.0f), c.expected);
  }
}

}  // namespace
