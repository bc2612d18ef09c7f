// The screen sets' value texts on synthetic memory: integers decimal or hexadecimal by the presence of an 'x',
// floats with the engine's 0.0 when nothing converts, and four-float vectors stored at the aligned
// destination.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_text_values_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

constexpr uint32_t kText = 0x40010000u;
constexpr uint32_t kVector = 0x40030000u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kDecimalFormat = 0x82003504u, kHexFormat = 0x820232C8u;
constexpr uint32_t kFloatFormat = 0x8201F1E0u, kVector4Format = 0x82024774u;

class TextValuesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kZero, 0.0f);
    PutString(kDecimalFormat, "%d");
    PutString(kHexFormat, "%x");
    PutString(kFloatFormat, "%f");
    PutString(kVector4Format, "%f %f %f %f");
  }
  int32_t Int(const std::string& text) {
    PutString(kText, text);
    return int32_t(CallWith(guest::addr::Text_ParseInt, {kText}));
  }
  double Float(const std::string& text) {
    PutString(kText, text);
    CallWith(guest::addr::Text_ParseFloat, {kText});
    return ctx().f1.f64;
  }
};

TEST_F(TextValuesTest, IntegersAreHexadecimalWhereverAnXStands) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"17", 17}, {"0x10", 16}, {"0x1f", 31}, {"12x", 0x12}, {"-40", -40},
               {"ff", 0},  // no 'x': decimal, and nothing converts
               {"0X10", 0},  // an upper-case X leaves the decimal form, which stops at the X
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(Int(c.text), c.value) << c.text;
}

TEST_F(TextValuesTest, FloatsFallBackOnTheEnginesZero) {
  EXPECT_EQ(Float("1.500000"), 1.5);
  EXPECT_EQ(Float("386"), 386.0);
  EXPECT_EQ(Float("0.1"), double(0.1f));  // a single float, widened
  PutFloat(kZero, -0.0f);  // the value is the constant's, not a literal
  EXPECT_TRUE(std::signbit(Float("letters")));
  EXPECT_EQ(Float(""), 0.0);
}

TEST_F(TextValuesTest, FourFloatsGoToTheAlignedDestinationAndNowhereElse) {
  PutString(kText, "0.274510 0.349020 0.537255 0");
  for (uint32_t i = 0; i < 32; ++i) PutU8(kVector - 8 + i, 0xEE);
  const auto snapshot = Snapshot();
  CallWith(guest::addr::Text_ParseVector4, {kText, kVector + 6});
  EXPECT_EQ(GuestTest::Float(kVector), 0.274510f);
  EXPECT_EQ(GuestTest::Float(kVector + 4), 0.349020f);
  EXPECT_EQ(GuestTest::Float(kVector + 8), 0.537255f);
  EXPECT_EQ(GuestTest::Float(kVector + 12), 0.0f);
  EXPECT_TRUE(snapshot.ChangesOutside({{kVector, 16}, {kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snapshot.Changes());
  PutString(kText, "2 3");  // lanes that do not convert are 0
  CallWith(guest::addr::Text_ParseVector4, {kText, kVector});
  EXPECT_EQ(GuestTest::Float(kVector), 2.0f);
  EXPECT_EQ(GuestTest::Float(kVector + 4), 3.0f);
  EXPECT_EQ(U32(kVector + 8), 0u);
  EXPECT_EQ(U32(kVector + 12), 0u);
}

}  // namespace values_text_values_test
