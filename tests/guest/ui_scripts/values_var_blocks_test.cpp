// Variable block access and text value parsing on synthetic memory: flags and slots at the ends of their
// ranges, additions that wrap, float slots, and the boolean, flag and three-float parsers of attribute texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_var_blocks_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

constexpr uint32_t kBlock = 0x40000000u;
constexpr uint32_t kText = 0x40010000u;
constexpr uint32_t kFlags = 0x40020000u;
constexpr uint32_t kVector = 0x40030000u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kVector3Format = 0x82025D80u;

// The block begins with one signature word, so slot s is at 4 + 4 * s. Slot 254 is at +1020 and
// fills the last word of the 1024 bytes.
uint32_t Slot(uint32_t s) { return kBlock + 4 + 4 * s; }

class VarBlocksTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kZero, 0.0f);
    PutString(kVector3Format, "%f %f %f");
    // Stands in for the word reader with the same limit the setters are tested for. The comparison
    // is unsigned, so 0xFFFFFFFF is refused like 255 and gives 0.
    Stub(guest::addr::VarBlock_GetWord, [](vela::PPCContext& c, uint8_t* m) {
      c.r3.u64 = c.r4.u32 <= 254 ? vela::Load32(m, c.r3.u32 + 4 + 4 * c.r4.u32) : 0;
    });
  }
  // Writes the text into guest memory first, because the parser takes an address; each call
  // replaces the text before it.
  uint32_t Bool(const std::string& text) {
    PutString(kText, text);
    return CallWith(guest::addr::Text_ParseBool, {kText});
  }
};

TEST_F(VarBlocksTest, ClearSetsTheWholeBlockToZeroThroughMemset) {
  // This stub only records the call and fills nothing, so the test is about the arguments: the
  // block, the value 0 and 1024 bytes, which is the signature plus 255 slots of four bytes.
  Stub(guest::addr::Console_memset);
  CallWith(guest::addr::VarBlock_Clear, {kBlock});
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kBlock);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[0].r5(), 1024u);
}

TEST_F(VarBlocksTest, FlagsAtTheEndsOfTheRange) {
  // Flag 8158 = 254 * 32 + 30, so it is bit 30 of the last slot. In the same way 33 is bit 1 of
  // slot 1, which makes that word 2.
  CallWith(guest::addr::VarBlock_SetBit, {kBlock, 8158, 1});
  EXPECT_EQ(U32(Slot(254)), 1u << 30);
  EXPECT_EQ(CallWith(guest::addr::VarBlock_TestBit, {kBlock, 8158}), 1u);
  // Any value other than zero sets the single bit; the 7 is not stored as it is.
  CallWith(guest::addr::VarBlock_SetBit, {kBlock, 0, 7});
  EXPECT_EQ(U32(Slot(0)), 1u);
  CallWith(guest::addr::VarBlock_SetBit, {kBlock, 33, 1});
  EXPECT_EQ(U32(Slot(1)), 2u);
  CallWith(guest::addr::VarBlock_SetBit, {kBlock, 33, 0});
  EXPECT_EQ(U32(Slot(1)), 0u);
  // Flag 8159 would be bit 31 of slot 254. With all bits of that slot set, a clear that went
  // through would change memory and a test that went through would return 1, so both refusals can
  // be seen.
  PutU32(Slot(254), 0xFFFFFFFFu);
  const auto before = Snapshot();
  for (const uint32_t flag : {8159u, 8160u, 0xFFFFFFFFu}) {
    CallWith(guest::addr::VarBlock_SetBit, {kBlock, flag, 0});
    EXPECT_EQ(CallWith(guest::addr::VarBlock_TestBit, {kBlock, flag}), 0u) << flag;
  }
  const auto changes = before.ChangesOutside({});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // Flag 8126 is bit 30 of slot 253. It reads 0 beside a full slot 254, so the slot number is part
  // of the lookup.
  EXPECT_EQ(CallWith(guest::addr::VarBlock_TestBit, {kBlock, 8158 - 32}), 0u);
}

TEST_F(VarBlocksTest, WordSlotsIgnoreSlotsAbove254AndNeverTouchTheSignature) {
  PutU32(kBlock, 0x5151);
  CallWith(guest::addr::VarBlock_SetWord, {kBlock, 254, 0xAB});
  EXPECT_EQ(U32(Slot(254)), 0xABu);
  const auto before = Snapshot();
  // Without the limit, slot 0xFFFFFFFF would wrap around to 4 - 4 = 0 and overwrite the signature
  // word, which is why that word is checked at the end.
  for (const uint32_t slot : {255u, 256u, 0xFFFFFFFFu}) CallWith(guest::addr::VarBlock_SetWord, {kBlock, slot, 1});
  for (const uint32_t slot : {255u, 0xFFFFFFFFu}) {
    ctx().f1.f64 = 2.0;
    CallWith(guest::addr::VarBlock_SetFloat, {kBlock, slot});
  }
  const auto changes = before.ChangesOutside({});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  EXPECT_EQ(U32(kBlock), 0x5151u);
}

TEST_F(VarBlocksTest, AddWordWrapsAndSkipsSlotsOutOfRange) {
  PutU32(Slot(3), 0x7FFFFFFFu);
  CallWith(guest::addr::VarBlock_AddWord, {kBlock, 3, 1});
  EXPECT_EQ(U32(Slot(3)), 0x80000000u);
  // Adding 0xFFFFFFFF is adding -1, so the wrapped sum 0x80000000 returns to 0x7FFFFFFF.
  CallWith(guest::addr::VarBlock_AddWord, {kBlock, 3, 0xFFFFFFFFu});
  EXPECT_EQ(U32(Slot(3)), 0x7FFFFFFFu);
  const auto before = Snapshot();
  CallWith(guest::addr::VarBlock_AddWord, {kBlock, 255, 5});
  const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(VarBlocksTest, FloatSlotsRoundToSingleAndReadZeroAbove254) {
  ctx().f1.f64 = 0.1;
  CallWith(guest::addr::VarBlock_SetFloat, {kBlock, 7});
  EXPECT_EQ(Float(Slot(7)), 0.1f);
  CallWith(guest::addr::VarBlock_GetFloat, {kBlock, 7});
  EXPECT_EQ(ctx().f1.f64, double(0.1f));
  PutFloat(kZero, 0.0f);
  // Without the limit, a read of slot 255 would return this 9 in place of 0.
  PutFloat(kBlock + 4 + 4 * 255, 9.0f);  // past the block
  CallWith(guest::addr::VarBlock_GetFloat, {kBlock, 255});
  EXPECT_EQ(ctx().f1.f64, 0.0);
  ctx().f1.f64 = 0.2;
  CallWith(guest::addr::VarBlock_AddFloat, {kBlock, 7});
  // The added number is rounded to single precision before the sum, and the sum is rounded again
  // when stored; the expected value repeats these steps to match to the last bit.
  EXPECT_EQ(Float(Slot(7)), float(double(0.1f) + double(float(0.2))));
  ctx().f1.f64 = 1.0;
  CallWith(guest::addr::VarBlock_AddFloat, {kBlock, 300});
  EXPECT_EQ(Float(kBlock + 4 + 4 * 255), 9.0f);
}

TEST_F(VarBlocksTest, ParseBoolCases) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  // A text counts as true when it starts with t or T, or when the whole number at its start is not
  // zero. Reading stops at the first character that does not fit, so "0x1" is 0, and "- 5" has no
  // digit after its sign. A number too large to hold still counts as true.
  for (const Case c : {Case{"True", 1}, Case{"t", 1}, Case{"1", 1}, Case{"17", 1}, Case{"2", 1}, Case{"-1", 1},
                       Case{"  +3", 1}, Case{"99999999999999", 1}, Case{"", 0}, Case{"0", 0}, Case{"F", 0},
                       Case{"false", 0}, Case{"no", 0}, Case{"off", 0}, Case{"yes", 0}, Case{"abc", 0},
                       Case{"0x1", 0}, Case{"-0", 0}, Case{" 00", 0}, Case{"- 5", 0}}) {
    EXPECT_EQ(Bool(c.text), c.value) << c.text;
  }
  // Address 0 stands for no text and gives false.
  EXPECT_EQ(CallWith(guest::addr::Text_ParseBool, {0}), 0u);
}

TEST_F(VarBlocksTest, ApplyBoolFlagSetsOrClearsTheMask) {
  PutU32(kFlags, 0x0F);
  PutString(kText, "1");
  CallWith(guest::addr::Text_ApplyBoolFlag, {kText, kFlags, 0x30});
  EXPECT_EQ(U32(kFlags), 0x3Fu);
  PutString(kText, "0");
  // Only the mask's bits change: 0x3F without 0x30 is 0x0F, and without 0x03 after that it is
  // 0x0C.
  CallWith(guest::addr::Text_ApplyBoolFlag, {kText, kFlags, 0x30});
  EXPECT_EQ(U32(kFlags), 0x0Fu);
  CallWith(guest::addr::Text_ApplyBoolFlag, {kText, kFlags, 0x03});
  EXPECT_EQ(U32(kFlags), 0x0Cu);
}

TEST_F(VarBlocksTest, ParseVector3FillsThreeLanesAtTheAlignedDestination) {
  for (uint32_t i = 0; i < 4; ++i) PutFloat(kVector + 4 * i, 7.0f);
  PutString(kText, "1.5 -2 30");
  const auto before = Snapshot();
  // The destination is rounded down to 16 bytes, so the three numbers land at kVector although
  // kVector + 4 was passed. The fourth lane becomes 0, replacing the 7 laid before.
  CallWith(guest::addr::Text_ParseVector3, {kText, kVector + 4});
  EXPECT_EQ(Float(kVector), 1.5f);
  EXPECT_EQ(Float(kVector + 4), -2.0f);
  EXPECT_EQ(Float(kVector + 8), 30.0f);
  EXPECT_EQ(U32(kVector + 12), 0u);
  const auto changes = before.ChangesOutside({{kVector, 16}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // With one number in the text, the missing two lanes become 0 and do not keep the -2 and 30 of
  // the first parse.
  PutString(kText, "4");
  CallWith(guest::addr::Text_ParseVector3, {kText, kVector});
  EXPECT_EQ(Float(kVector), 4.0f);
  EXPECT_EQ(U32(kVector + 4), 0u);
  EXPECT_EQ(U32(kVector + 8), 0u);
}

}  // namespace values_var_blocks_test
