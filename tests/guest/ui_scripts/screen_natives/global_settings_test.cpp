// The natives on single global settings and on single flags and bytes of an element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Tests natives that store, read or flip single words at fixed guest addresses, and some that
// change one flag or byte of an element. Each test plants a value, runs the native and reads the
// memory back; there is no fixture state beyond the shared support. Where a native hands on to
// another routine, that routine is stubbed and its arguments are checked.
constexpr uint32_t kMode = 0x83A4F2C8u, kDefaultLevel = 0x83A4F2CCu, kWordD0 = 0x83A4F2D0u;
constexpr uint32_t kToggle = 0x8484BBDCu, kLevelA = 0x83B73954u, kLevelB = 0x83B73950u, kLevelScale = 0x8200E1E4u;
constexpr uint32_t kElement = 0x4E000000u;

using GlobalSettingsTest = ScreenNativesTest;

TEST_F(GlobalSettingsTest, TheDefaultLevelKeepsOnlyLevelsFromZeroToOne) {
  struct {
    double level;
    float stored;
  } const cases[] = {{1.5, 0.0f}, {-0.5, 0.0f}, {1.0, 1.0f}, {0.0, 0.0f}, {0.25, 0.25f}};
  for (const auto& c : cases) {
    // 9.0 is not an expected result, so a stored 0.0 is seen as a write. A level out of range
    // becomes 0.0 and is not clamped: 1.5 gives 0.0, not 1.0.
    PutFloat(kDefaultLevel, 9.0f);
    ctx().f1.f64 = c.level;
    Run(guest::EngineObjectDefaultLevel_Set);
    EXPECT_EQ(Float(kDefaultLevel), c.stored) << c.level;
  }
  // Comparisons with a NaN are false, so neither bound rejects it and it is stored.
  ctx().f1.f64 = NAN;
  Run(guest::EngineObjectDefaultLevel_Set);
  EXPECT_TRUE(std::isnan(Float(kDefaultLevel))) << "a NaN fails both tests";
}

TEST_F(GlobalSettingsTest, WordsAndLevelsAreStored) {
  PutU32(kMode, 7);
  Run(guest::EngineObjectModeNative_Get);
  EXPECT_EQ(ctx().r3.u32, 7u);
  RunWith(guest::EngineObjectWordD0Native_Set, {0xD0D0});
  EXPECT_EQ(U32(kWordD0), 0xD0D0u);
  // The second level is the first times this factor read from memory: 3.0 * 0.5 = 1.5.
  PutFloat(kLevelScale, 0.5f);
  ctx().f1.f64 = 3.0;
  Run(guest::GlobalLevels_Set);
  EXPECT_EQ(Float(kLevelA), 3.0f);
  EXPECT_EQ(Float(kLevelB), 1.5f);
  Stub(addr::UIObject_SetWord116);
  RunWith(guest::UIInput_SetWord116, {0x116});
  ASSERT_EQ(CallsTo(addr::UIObject_SetWord116).size(), 1u);
  // The native puts the input object first and moves its own argument to second place.
  EXPECT_EQ(CallsTo(addr::UIObject_SetWord116)[0].r3(), kInputObject);
  EXPECT_EQ(CallsTo(addr::UIObject_SetWord116)[0].r4(), 0x116u);
}

TEST_F(GlobalSettingsTest, TheToggleIsSetReadAndFlipped) {
  RunWith(guest::ScriptGlobalToggle_Set, {0x999, 5});
  EXPECT_EQ(U32(kToggle), 5u) << "the second argument";
  RunWith(guest::ScriptGlobalToggle_Get, {0x999});
  EXPECT_EQ(ctx().r3.u32, 5u);
  Run(guest::ScriptGlobalToggle_Flip);
  EXPECT_EQ(U32(kToggle), 0u) << "5 flips to 0";
  Run(guest::ScriptGlobalToggle_Flip);
  EXPECT_EQ(U32(kToggle), 1u);
}

TEST_F(GlobalSettingsTest, ElementFlagsAndTheModeByte) {
  PutU32(kElement + 112, 0xF0F0F0F0u);
  // Any non-zero argument sets just the one bit: 7 turns F0 into F1, not F7.
  RunWith(guest::UIElement_SetFlagBit0, {kElement, 7});
  EXPECT_EQ(U32(kElement + 112), 0xF0F0F0F1u);
  RunWith(guest::UIElement_SetFlagBit1, {kElement, 1});
  EXPECT_EQ(U32(kElement + 112), 0xF0F0F0F3u);
  RunWith(guest::UIElement_SetFlagBit0, {kElement, 0});
  EXPECT_EQ(U32(kElement + 112), 0xF0F0F0F2u);

  Stub(addr::UIScript_ReportResultError,
       [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0xAB ? 0x105 : 0; });
  RunWith(guest::UIElement_SetByte277ByName, {kElement, 0xAB});
  EXPECT_EQ(U8(kElement + 277), 0x05) << "the low byte of the index";
  RunWith(guest::UIElement_SetByte277ByName, {kElement, 0xCD});
  EXPECT_EQ(U8(kElement + 277), 0);
}

TEST_F(GlobalSettingsTest, TheDebugPrintAndTheEmptyNativeChangeNothing) {
  const auto before = Snapshot();
  RunWith(guest::ScriptDebugPrint, {0, 0x1234});
  RunWith(guest::ScriptNative_Nothing, {1, 2});
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
  // The single line comes from the debug print, so the empty native logs nothing.
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), 0x1234u);
}

}  // namespace
