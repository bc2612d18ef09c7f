// The natives on engine objects named by the hash of their names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

constexpr uint32_t kSystemPtr = 0x8484BBD4u, kSystem = 0x50000000u;
constexpr uint32_t kNodeA = 0x50001000u, kNodeB = 0x50002000u;
constexpr uint32_t kObject = kNodeB + 8, kPlayer = 0x50003000u, kOps = 0x50004000u;
constexpr uint32_t kHashA = 0xAAAA0000u, kHashB = 0xBBBB0000u;
constexpr uint32_t kOpBase = 0x82FF1000u;  // slot n of the player at kOpBase + 4n
constexpr uint32_t kRecordTable = 0x8484B6D0u, kFloat408Copy = 0x83B73948u, kCallWords = 0x84BD21C0u;
constexpr uint32_t kTextAt = 0x50005000u;

class EngineObjectsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    PutU32(kSystemPtr, kSystem);
    PutU32(kSystem + 20, kNodeA);
    PutWords(kNodeA, {0, kNodeB, kHashA});
    PutWords(kNodeB, {0, 0, kHashB});
    PutU32(kObject + 416, kPlayer);
    PutU32(kPlayer, kOps);
    for (uint32_t slot = 0; slot < 18; ++slot) {
      PutU32(kOps + 4 * slot, kOpBase + 4 * slot);
      Stub(kOpBase + 4 * slot);
    }
    PutFloat(sn::kZeroFloat, 0.0f);
    PutFloat(sn::kOneFloat, 1.0f);
    PutWords(kCallWords, {5, 6});
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 7 ? kTextAt : 0; });
  }
  size_t OpCalls(uint32_t slot) const { return CallsTo(kOpBase + 4 * slot).size(); }
  uint32_t ObjectFlags() const { return U32(kObject + 4); }
};

TEST_F(EngineObjectsTest, ObjectsAreFoundByNameOverTheLiveList) {
  RunWith(guest::EngineObject_FindById, {kHashB});
  EXPECT_EQ(ctx().r3.u32, kObject);
  RunWith(guest::EngineObject_FindById, {kHashA});
  EXPECT_EQ(ctx().r3.u32, kNodeA + 8);
  EXPECT_EQ(Logs(), 0u);
  RunWith(guest::EngineObject_FindById, {0x1234u});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 0x1234u);
  PutU32(kSystemPtr, 0);
  RunWith(guest::EngineObjects_FindByHash, {0, kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u) << "no system";

  ClearCalls();
  RunWith(guest::EngineObjectNative_TestFlag2, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(Logs(), 2u) << "the finder and the native";
  ClearCalls();
  RunWith(guest::EngineObjectNative_TestFlag128, {kHashB});
  EXPECT_EQ(Logs(), 1u) << "this one logs once";
  ctx().f1.f64 = 5.0;
  RunWith(guest::EngineObjectNative_GetFloat396, {kHashB});
  EXPECT_EQ(ctx().f1.f64, 0.0);
}

TEST_F(EngineObjectsTest, FlagsFieldsAndAddresses) {
  PutU32(kObject + 4, 0x87);
  struct {
    vela::PPCFunc* fn;
    uint32_t expected;
  } const cases[] = {
      {guest::EngineObjectNative_TestFlag1, 1},
      {guest::EngineObjectNative_TestFlag2, 2},
      {guest::EngineObjectNative_TestFlag4, 4},
      {guest::EngineObjectNative_TestFlag128, 128},
      {guest::EngineObjectNative_GetTextAddress, kObject + 12},
      {guest::EngineObjectNative_GetField140Address, kObject + 140},
      {guest::EngineObjectNative_GetField268Address, kObject + 268},
  };
  for (const auto& c : cases) {
    RunWith(c.fn, {kHashB});
    EXPECT_EQ(ctx().r3.u32, c.expected);
  }
  RunWith(guest::EngineObjectNative_SetWord400, {kHashB, 0x400});
  EXPECT_EQ(U32(kObject + 400), 0x400u);
  ctx().f1.f64 = 0.75;
  RunWith(guest::EngineObjectNative_SetFloat396, {kHashB});
  EXPECT_EQ(Float(kObject + 396), 0.75f);
  RunWith(guest::EngineObjectNative_GetFloat396, {kHashB});
  EXPECT_EQ(ctx().f1.f64, 0.75);
}

TEST_F(EngineObjectsTest, TheLevelIsClampedCopiedAndHandedToThePlayer) {
  for (const auto& [value, stored] : {std::pair{1.5, 1.0f}, std::pair{-2.0, 0.0f}, std::pair{0.5, 0.5f}}) {
    ctx().f1.f64 = value;
    RunWith(guest::EngineObjectNative_SetFloat408, {kHashB});
    EXPECT_EQ(Float(kObject + 408), stored);
    EXPECT_EQ(Float(kFloat408Copy), stored);
    EXPECT_EQ(CallsTo(kOpBase + 44).back().f[0], double(stored));
  }
  EXPECT_EQ(OpCalls(11), 3u);
}

TEST_F(EngineObjectsTest, StateAndFlagFourGoThroughThePlayer) {
  RunWith(guest::EngineObjectNative_SetState2, {kHashB, 1});
  EXPECT_EQ(OpCalls(7), 1u);
  EXPECT_EQ(ObjectFlags(), 0x100u) << "pending until the player reaches state 9";
  EXPECT_EQ(U32(kCallWords), 0u);
  EXPECT_EQ(U32(kCallWords + 4), 0u);
  Stub(kOpBase + 28, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32 + 4, 9); });
  RunWith(guest::EngineObjectNative_SetState2, {kHashB, 1});
  EXPECT_EQ(ObjectFlags(), 0x2u);
  RunWith(guest::EngineObjectNative_ToggleState2, {kHashB});
  EXPECT_EQ(ObjectFlags(), 0u);
  EXPECT_EQ(OpCalls(9), 1u);

  PutU32(kObject + 4, 0x4);
  RunWith(guest::EngineObjectNative_ToggleFlag4, {kHashB});
  RunWith(guest::EngineObjectNative_ToggleFlag4, {kHashB});
  EXPECT_EQ(ObjectFlags(), 0x4u) << "twice leaves the bit as it was";
  ASSERT_EQ(OpCalls(14), 2u);
  EXPECT_EQ(CallsTo(kOpBase + 56)[0].r4(), 0u);
  EXPECT_EQ(CallsTo(kOpBase + 56)[1].r4(), 1u);
  RunWith(guest::EngineObjectNative_SetFlag4, {kHashB, 0});
  EXPECT_EQ(ObjectFlags(), 0u);

  PutWords(kCallWords, {5, 6});
  RunWith(guest::EngineObjectNative_PlayerOp12, {kHashB});
  RunWith(guest::EngineObjectNative_PlayerOp13, {kHashB});
  EXPECT_EQ(OpCalls(12), 1u);
  EXPECT_EQ(OpCalls(13), 1u);
  EXPECT_EQ(U32(kCallWords), 0u);

  PutU32(kObject + 416, 0);
  ClearCalls();
  RunWith(guest::EngineObjectNative_SetState2, {kHashB, 1});
  RunWith(guest::EngineObjectNative_PlayerOp12, {kHashB});
  RunWith(guest::EngineObjectNative_SetFlag4, {kHashB, 1});
  EXPECT_EQ(ObjectFlags(), 0x4u);
  for (uint32_t slot = 0; slot < 18; ++slot) EXPECT_EQ(OpCalls(slot), 0u) << "no player";
}

TEST_F(EngineObjectsTest, TheTableEntryIsBusyWhenItsWordsDiffer) {
  PutU32(kObject + 8, 2);
  PutWords(kRecordTable + 80 + 8, {3, 3});
  RunWith(guest::EngineObjectNative_TableEntryBusy, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u);
  PutU32(kRecordTable + 80 + 12, 4);
  RunWith(guest::EngineObjectNative_TableEntryBusy, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 1u);
  PutU32(kObject + 416, 0);
  RunWith(guest::EngineObjectNative_TableEntryBusy, {kHashB});
  EXPECT_EQ(ctx().r3.u32, 0u) << "no player";
}

TEST_F(EngineObjectsTest, TextsAreCopiedUpToTheBuffer) {
  const std::string longer(200, 'x');
  PutString(kTextAt, longer);
  RunWith(guest::EngineObjectNative_SetText, {kHashB, 7});
  EXPECT_EQ(String(kObject + 12, 200), std::string(127, 'x'));
  EXPECT_EQ(U8(kObject + 139), 0);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "a long text is logged";

  PutString(kTextAt, "ok");
  ClearCalls();
  RunWith(guest::EngineObjectNative_SetText, {kHashB, 7});
  EXPECT_EQ(String(kObject + 12), "ok");
  EXPECT_EQ(U8(kObject + 12 + 100), 0) << "the rest of the buffer is cleared";
  EXPECT_EQ(Logs(), 0u);

  RunWith(guest::EngineObjectNative_SetText, {kHashB, 8});
  PutString(kTextAt, "");
  const auto after_missing = Snapshot();
  RunWith(guest::EngineObjectNative_SetText, {kHashB, 7});
  EXPECT_TRUE(after_missing.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << "an empty text";
  EXPECT_EQ(String(kObject + 12), "ok") << "a missing text changes nothing";
}

TEST_F(EngineObjectsTest, ObjectsAttachOnlyToObjectHostElements) {
  constexpr uint32_t kHostElement = 0x50006000u, kTextElement = 0x50007000u;
  PutU32(kHostElement + 20, 3);
  PutU32(kTextElement + 20, 1);
  Stub(addr::UI_FindElementLogged, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 == 1 ? kHostElement : c.r3.u32 == 2 ? kTextElement : 0;
  });
  Stub(addr::EngineObject_SetWord424);
  RunWith(guest::EngineObjectNative_AttachToElement, {kHashB, 1});
  EXPECT_EQ(U32(kHostElement + 528), kObject);
  ASSERT_EQ(CallsTo(addr::EngineObject_SetWord424).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EngineObject_SetWord424)[0].r3(), kObject);
  EXPECT_EQ(CallsTo(addr::EngineObject_SetWord424)[0].r4(), kHostElement);

  RunWith(guest::EngineObjectNative_AttachToElement, {kHashB, 2});
  EXPECT_EQ(U32(kTextElement + 528), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).back().r4(), kHashB) << "logs the object's hash";
  PutU32(kHostElement + 368, 1);
  RunWith(guest::EngineObjectNative_AttachToElement, {kHashA, 1});
  EXPECT_EQ(U32(kHostElement + 528), kObject) << "another sub-kind is not linked";
  EXPECT_EQ(CallsTo(addr::EngineObject_SetWord424).size(), 1u);
}

TEST_F(EngineObjectsTest, TheModeGoesToEveryPlayerAndAModePastTenIsNone) {
  constexpr uint32_t kPlayerA = 0x50008000u;
  PutU32(kNodeA + 8 + 416, kPlayerA);
  PutU32(kPlayerA, kOps);
  // The first player unlinks its own object: the walk has taken the next node already.
  Stub(kOpBase + 68, [](vela::PPCContext& c, uint8_t* b) {
    if (c.r3.u32 == 0x50008000u) vela::Store32(b, kNodeA + 4, 0);
  });
  RunWith(guest::EngineObjectModeNative_Set, {10});
  EXPECT_EQ(U32(0x83A4F2C8u), 10u);
  const auto calls = CallsTo(kOpBase + 68);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r3(), kPlayerA);
  EXPECT_EQ(calls[1].r3(), kPlayer);
  EXPECT_EQ(calls[1].r4(), 10u);

  ClearCalls();
  RunWith(guest::EngineObjectModeNative_Set, {11});
  EXPECT_EQ(U32(0x83A4F2C8u), 0xFFFFFFFFu);
  EXPECT_EQ(OpCalls(17), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  RunWith(guest::EngineObjectModeNative_Get, {});
  EXPECT_EQ(ctx().r3.s32, -1);
}

}  // namespace
