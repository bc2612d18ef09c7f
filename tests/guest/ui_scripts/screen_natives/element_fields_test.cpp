// The natives of table-bound elements and the small element accessors.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

constexpr uint32_t kBound = 0x4D000000u, kHost = 0x4D001000u, kText = 0x4D002000u, kTable = 0x4D003000u;
constexpr uint32_t kDispatcherPtr = 0x8480BD80u, kDispatcher = 0x4D004000u;

class ElementFieldsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    PutWords(kBound + 20, {3});
    PutU32(kBound + 368, 1);
    PutU32(kHost + 20, 3);
    PutU32(kText + 20, 1);
    PutU32(kDispatcherPtr, kDispatcher);
    Stub(addr::UIScript_DispatchEvent);
    Stub(addr::UIElement_SetVisibleFlag);
  }
};

TEST_F(ElementFieldsTest, TableBoundNativesNeedKindThreeSubKindOne) {
  RunWith(guest::UIBoundNative_SetSource, {kBound, kTable});
  EXPECT_EQ(U32(kBound + 384), kTable);
  RunWith(guest::UIBoundNative_SendToSource, {kBound, 0xEE});
  ASSERT_EQ(CallsTo(addr::UIScript_DispatchEvent).size(), 1u);
  const auto sent = CallsTo(addr::UIScript_DispatchEvent)[0];
  const uint64_t expected[] = {kDispatcher, kTable, kTable, 0xEE, 0, 0, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sent.r[i], expected[i]) << "argument " << i;
  EXPECT_EQ(Logs(), 0u);

  const auto before = Snapshot();
  for (const uint32_t element : {kHost, kText}) {
    RunWith(guest::UIBoundNative_SetSource, {element, kTable});
    RunWith(guest::UIBoundNative_SendToSource, {element, 0xEE});
  }
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
  EXPECT_EQ(CallsTo(addr::UIScript_DispatchEvent).size(), 1u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 4u);
  for (const auto& log : CallsTo(addr::DebugLogChannelPrint)) {
    EXPECT_TRUE(log.r4() == kHost + 28 || log.r4() == kText + 28) << "with the element's name";
  }
  RunWith(guest::UIBound_StoreSource, {kHost, 0x77});
  EXPECT_EQ(U32(kHost + 384), 0x77u);
}

TEST_F(ElementFieldsTest, ShowingSetsTheBitAndTheVisibleWordHidingOnlyTheBit) {
  PutU32(kText + 112, 0x100);
  RunWith(guest::UIElementNative_SetShown, {kText, 1});
  EXPECT_EQ(U32(kText + 112), 0x102u);
  ASSERT_EQ(CallsTo(addr::UIElement_SetVisibleFlag).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_SetVisibleFlag)[0].r3(), kText);
  EXPECT_EQ(CallsTo(addr::UIElement_SetVisibleFlag)[0].r4(), 1u);
  RunWith(guest::UIElementNative_SetShown, {kText, 0});
  EXPECT_EQ(U32(kText + 112), 0x100u);
  EXPECT_EQ(CallsTo(addr::UIElement_SetVisibleFlag).size(), 1u) << "hiding leaves the visible word";
}

TEST_F(ElementFieldsTest, FieldAccessorsAndTheirNullAnswers) {
  PutFloat(sn::kOneFloat, 1.0f);
  PutFloat(kText + 412, 0.75f);
  PutU32(kText + 420, 0x4200);
  RunWith(guest::UIElementNative_GetFloat412, {kText});
  EXPECT_EQ(ctx().f1.f64, 0.75);
  RunWith(guest::UIElementNative_GetFloat412, {0});
  EXPECT_EQ(ctx().f1.f64, 1.0);
  RunWith(guest::UIElementNative_GetWord420, {kText});
  EXPECT_EQ(ctx().r3.u32, 0x4200u);
  RunWith(guest::UIElementNative_GetWord420, {0});
  EXPECT_EQ(ctx().r3.u32, 0u);
  ctx().f1.f64 = 3.5;
  RunWith(guest::UIElementNative_SetFloat416, {kText});
  EXPECT_EQ(Float(kText + 416), 3.5f);
  const auto before = Snapshot();
  RunWith(guest::UIElementNative_SetFloat416, {0});
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
}

}  // namespace
