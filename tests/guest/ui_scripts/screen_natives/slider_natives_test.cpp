// The natives on slider elements, over the engine core's own slider routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs the slider natives on one synthetic slider, with the engine's value and field routines
// installed instead of stubbed, so both layers are tested together. The slider stores a position
// at + 372, and its value is min + (max - min) * position, with min at + 384 and max at + 388.
// Setting a value moves the position, while changing the range leaves it alone and so changes the
// value. The Now forms also write + 376, and + 392 holds a separate float. The last test covers
// elements that are not sliders.
constexpr uint32_t kSlider = 0x4B000000u, kText = 0x4B001000u;
constexpr uint32_t kImmediateOffset = 0x82004BCCu;
constexpr uint32_t kUntouched = 0xDDDDDDDDu;

class SliderNativesTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    Install(addr::UISlider_SetValue, guest::UIObject_SetRangeValue);
    Install(addr::UISlider_GetValue, guest::LerpFloatAt384);
    Install(addr::UISlider_GetPosition, guest::GetFloatAt372);
    Install(addr::SetFloatAt384, guest::SetFloatAt384);
    Install(addr::GetFloatAt384, guest::GetFloatAt384);
    Install(addr::SetFloatAt388, guest::SetFloatAt388);
    Install(addr::GetFloatAt388, guest::GetFloatAt388);
    Install(addr::SetFloatAt392, guest::SetFloatAt392);
    Install(addr::GetFloatAt392, guest::GetFloatAt392);
    // The Now natives subtract this float from the position. It is read from guest memory, so the
    // test has to supply it.
    PutFloat(kImmediateOffset, 0.25f);
    PutFloat(sn::kZeroFloat, 0.0f);
    // The word at + 20 tells the kinds of element apart: 4 for the slider, 1 for the text element
    // that the natives must refuse.
    PutU32(kSlider + 20, 4);
    PutString(kSlider + 28, "slider");
    PutU32(kText + 20, 1);
    PutString(kText + 28, "text");
    Range(0.0f, 10.0f);
    PutU32(kSlider + 376, kUntouched);
  }
  void Range(float min, float max) {
    PutFloat(kSlider + 384, min);
    PutFloat(kSlider + 388, max);
  }
  // The value travels in f1 and the element in r3, so the float takes up no integer register;
  // SetInt puts its value in r4 instead.
  void SetFloat(vela::PPCFunc* fn, uint32_t element, double v) {
    ctx().f1.f64 = v;
    RunWith(fn, {element});
  }
  void SetInt(vela::PPCFunc* fn, uint32_t element, int32_t v) { RunWith(fn, {element, uint32_t(v)}); }
  double GetFloat(vela::PPCFunc* fn, uint32_t element) {
    // A getter that failed to set f1 would give 99 and could not pass on a result left by an
    // earlier call.
    ctx().f1.f64 = 99.0;
    RunWith(fn, {element});
    return ctx().f1.f64;
  }
  int32_t GetInt(vela::PPCFunc* fn, uint32_t element) {
    RunWith(fn, {element});
    return ctx().r3.s32;
  }
  float Position() const { return Float(kSlider + 372); }
};

TEST_F(SliderNativesTest, ValuesAreClampedIntoTheRange) {
  SetFloat(guest::UISliderNative_SetValue, kSlider, 12.5);
  EXPECT_EQ(Position(), 1.0f);
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetValue, kSlider), 10.0);
  SetFloat(guest::UISliderNative_SetValue, kSlider, -3.0);
  EXPECT_EQ(Position(), 0.0f);
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetValue, kSlider), 0.0);
  SetInt(guest::UISliderNative_SetValueInt, kSlider, 4);
  // 4 of 10 is 0.4 in single precision, which differs from the double 0.4, hence the cast.
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetPosition, kSlider), double(0.4f));
  EXPECT_EQ(U32(kSlider + 376), kUntouched) << "a plain value change leaves the immediate field";

  // 5 of 10 is position 0.5, and 0.5 - 0.25 = 0.25 goes to + 376. The value 10 below gives 1.0 -
  // 0.25 = 0.75.
  SetFloat(guest::UISliderNative_SetValueNow, kSlider, 5.0);
  EXPECT_EQ(Position(), 0.5f);
  EXPECT_EQ(Float(kSlider + 376), 0.25f);
  SetInt(guest::UISliderNative_SetValueIntNow, kSlider, 10);
  EXPECT_EQ(Float(kSlider + 376), 0.75f);
}

TEST_F(SliderNativesTest, AnEmptyOrInvertedRange) {
  // Here max - min is 0 and would be the divisor for the position, so nothing may be stored.
  Range(5.0f, 5.0f);
  PutFloat(kSlider + 372, 0.3f);
  SetFloat(guest::UISliderNative_SetValue, kSlider, 7.0);
  SetInt(guest::UISliderNative_SetValueIntNow, kSlider, 1);
  EXPECT_EQ(Position(), 0.3f) << "an empty range leaves the position";

  // The minimum is tested first: 1 is below 8 and becomes 8. 9 is not below 8 but is above 2, so
  // it becomes 2.
  Range(8.0f, 2.0f);
  SetFloat(guest::UISliderNative_SetValue, kSlider, 1.0);
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetValue, kSlider), 8.0) << "below the minimum: the minimum";
  SetFloat(guest::UISliderNative_SetValue, kSlider, 9.0);
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetValue, kSlider), 2.0) << "anything else: the maximum";
}

TEST_F(SliderNativesTest, RangeAndFurtherSettingFieldsInBothForms) {
  SetFloat(guest::UISliderNative_SetValue, kSlider, 5.0);
  SetFloat(guest::UISliderNative_SetMin, kSlider, 2.9);
  SetInt(guest::UISliderNative_SetMaxInt, kSlider, -7);
  EXPECT_EQ(Float(kSlider + 384), 2.9f);
  EXPECT_EQ(Float(kSlider + 388), -7.0f);
  EXPECT_EQ(Position(), 0.5f) << "a range change does not move the position";
  // Halfway between 2.9 and -7 is 2.9 - 9.9 * 0.5, about -2.05.
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetValue, kSlider), double(float(2.9f + (-7.0f - 2.9f) * 0.5f)));
  // The integer getters cut toward zero, so 2.9 gives 2 and, further down, -2.9 gives -2 and not
  // -3.
  EXPECT_EQ(GetInt(guest::UISliderNative_GetMinInt, kSlider), 2);
  EXPECT_EQ(GetInt(guest::UISliderNative_GetMaxInt, kSlider), -7);
  SetFloat(guest::UISliderNative_SetMax, kSlider, -2.9);
  EXPECT_EQ(GetInt(guest::UISliderNative_GetMaxInt, kSlider), -2);
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetMax, kSlider), double(-2.9f));
  // 16777217 is 2 to the 24th plus 1, the first whole number a float cannot hold.
  SetInt(guest::UISliderNative_SetMinInt, kSlider, 16777217);
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetMin, kSlider), 16777216.0) << "rounded to single precision";

  SetFloat(guest::UISliderNative_SetExtra, kSlider, 3.5);
  EXPECT_EQ(GetFloat(guest::UISliderNative_GetExtra, kSlider), 3.5);
  SetInt(guest::UISliderNative_SetExtraInt, kSlider, 9);
  EXPECT_EQ(GetInt(guest::UISliderNative_GetExtraInt, kSlider), 9);
  struct {
    float stored;
    int32_t expected;
  } const conversions[] = {{3e9f, 0x7FFFFFFF}, {-3e9f, int32_t(0x80000000u)}, {NAN, int32_t(0x80000000u)}};
  // Values out of range go to the nearest limit and NaN to the lowest integer, as in the PowerPC
  // conversion. A plain C++ cast has no defined result for these.
  for (const auto& c : conversions) {
    PutFloat(kSlider + 392, c.stored);
    EXPECT_EQ(GetInt(guest::UISliderNative_GetExtraInt, kSlider), c.expected);
  }
  EXPECT_EQ(Logs(), 0u);
}

TEST_F(SliderNativesTest, OnlyASliderIsTouched) {
  vela::PPCFunc* const setters[] = {guest::UISliderNative_SetValue,    guest::UISliderNative_SetValueNow,
                                    guest::UISliderNative_SetValueInt, guest::UISliderNative_SetMin,
                                    guest::UISliderNative_SetMaxInt,   guest::UISliderNative_SetExtra};
  vela::PPCFunc* const float_getters[] = {guest::UISliderNative_GetValue, guest::UISliderNative_GetPosition,
                                          guest::UISliderNative_GetMin, guest::UISliderNative_GetExtra};
  vela::PPCFunc* const int_getters[] = {guest::UISliderNative_GetMinInt, guest::UISliderNative_GetMaxInt,
                                        guest::UISliderNative_GetExtraInt};
  for (const uint32_t element : {0u, kText}) {
    SCOPED_TRACE(element);
    ClearCalls();
    const auto before = Snapshot();
    // The integer setters in this list get no value in r4 from SetFloat, which is enough because
    // they must stop at the element.
    for (auto* fn : setters) SetFloat(fn, element, 1.0);
    for (auto* fn : float_getters) EXPECT_EQ(GetFloat(fn, element), 0.0);
    for (auto* fn : int_getters) EXPECT_EQ(GetInt(fn, element), 0);
    EXPECT_TRUE(WrittenBeyondStack(before).empty());
    // 6 + 4 + 3 = 13 natives, so the text element gives 13 lines and a null element none.
    const size_t natives = std::size(setters) + std::size(float_getters) + std::size(int_getters);
    EXPECT_EQ(Logs(), element == 0 ? 0u : natives) << "one line per native, with the element's name";
    if (element != 0) EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), kText + 28);
  }
}

}  // namespace
