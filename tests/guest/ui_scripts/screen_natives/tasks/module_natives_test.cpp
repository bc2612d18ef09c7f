// The module switches' per-module steps over switch tables the test lays out, the global setting word, the
// game parameter block and the engine object parameter natives.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "tests/guest/ui_scripts/screen_natives/tasks/tasks_support.h"

namespace {

namespace addr = guest::addr;
namespace st = guest::script_tasks;

constexpr uint32_t kObjects = 0x42000000u, kModule = 0x42000100u, kRecord = 0x42000200u, kTable = 0x42000300u;
constexpr uint32_t kEntries = 0x42000400u, kBlock = 0x42001000u;

class ModuleNativesTest : public tasks_test::TasksTest {
 protected:
  // Module 1 has a switch table of three entries {flags, key, second key}.
  void LayOutSwitches() {
    PutU32(st::kModuleObjectsPtr, kObjects);
    PutWords(kObjects, {0, kModule});
    PutU32(kModule + st::kModuleRecord, kRecord);
    PutU32(kRecord + st::kRecordSwitchTable, kTable);
    PutU32(kTable + st::kSwitchCount, 3);
    PutU32(kTable + st::kSwitchEntries, kEntries);
    PutWords(kEntries, {0x1, 0xAA, 0x11, 0});
    PutWords(kEntries + 16, {0x3, 0xBB, 0xAA, 0});
    PutWords(kEntries + 32, {0x0, 0xCC, 0xCC, 0});
  }
};

TEST_F(ModuleNativesTest, ASwitchKeyMatchesAnEntrysKeyOrItsSecondKey) {
  LayOutSwitches();
  const auto snap = Snapshot();
  EXPECT_EQ(st::Module_SwitchOn(base(), 1, 0, 0xAA), 1u);
  EXPECT_EQ(U32(kEntries), 0x3u);
  EXPECT_EQ(U32(kEntries + 16), 0x3u);
  EXPECT_EQ(U32(kEntries + 32), 0x0u);
  EXPECT_EQ(st::Module_SwitchOff(base(), 1, 0, 0xAA), 1u);
  EXPECT_EQ(U32(kEntries), 0x1u);
  EXPECT_EQ(U32(kEntries + 16), 0x1u);
  EXPECT_TRUE(snap.ChangesOutside({{kEntries, 48}}).empty());
  EXPECT_EQ(st::SwitchTable_SetByKey(base(), kTable, 0xCC, 0, 1), 1u);
  EXPECT_EQ(st::SwitchTable_SetByKey(base(), kTable, 0xDD, 0xDD, 1), 0u);
  // A module without an object, or an object without a switch table, changes nothing and still answers 1.
  const auto none = Snapshot();
  EXPECT_EQ(st::Module_SwitchOn(base(), 0, 0, 0xAA), 1u);
  PutU32(kRecord + st::kRecordSwitchTable, 0);
  const auto none2 = Snapshot();
  EXPECT_EQ(st::Module_SwitchOn(base(), 1, 0, 0xAA), 1u);
  EXPECT_TRUE(none2.Changes().empty());
  PutU32(kTable + st::kSwitchCount, 0xFFFFFFFFu);
  EXPECT_EQ(st::SwitchTable_SetByKey(base(), kTable, 0xAA, 0xAA, 1), 0u);
}

TEST_F(ModuleNativesTest, TheSettingWordIsSetAndResetToItsDefault) {
  PutU32(st::kGameSettingDefault, 9);
  ctx().r3.u64 = 5;
  Run(guest::GameSettingWord_Set);
  EXPECT_EQ(U32(st::kGameSettingWord), 5u);
  const auto snap = Snapshot();
  Run(guest::GameSettingWord_Reset);
  EXPECT_EQ(U32(st::kGameSettingWord), 9u);
  EXPECT_TRUE(snap.ChangesOutside({{st::kGameSettingWord, 4}}).empty());
}

TEST_F(ModuleNativesTest, TheParameterNativesWriteTheirFieldsOfTheBlock) {
  PutU32(st::kParamBlockPtr, kBlock);
  PutWords(kBlock + 44, {0x11, 0x22, 0x33, 0x44});
  for (int i = 1; i <= 6; ++i) ctx().fpr(i).f64 = double(i) + 0.5;
  auto snap = Snapshot();
  Run(guest::ParamBlock_SetVectors);
  EXPECT_EQ(Bytes(kBlock + 68, 16), Bytes(kBlock + 44, 16));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Float(kBlock + 84 + 4 * i), 1.5f + float(i));
    EXPECT_EQ(Float(kBlock + 116 + 4 * i), 4.5f + float(i));
    EXPECT_EQ(Float(kBlock + 132 + 4 * i), 4.5f + float(i));
  }
  EXPECT_TRUE(snap.ChangesOutside({{kBlock + 68, 28}, {kBlock + 116, 12}, {kBlock + 132, 12}}).empty());
  snap = Snapshot();
  Run(guest::ParamBlock_SetPairs);
  EXPECT_EQ(Float(kBlock + 108), 1.5f);
  EXPECT_EQ(Float(kBlock + 112), 2.5f);
  for (const uint32_t at : {148u, 156u}) {
    EXPECT_EQ(Float(kBlock + at), 3.5f);
    EXPECT_EQ(Float(kBlock + at + 4), 4.5f);
  }
  EXPECT_TRUE(snap.ChangesOutside({{kBlock + 108, 8}, {kBlock + 148, 16}}).empty());
}

TEST_F(ModuleNativesTest, ParameterSixteenGoesToTheObjectsTypeSetter) {
  constexpr uint32_t kEngineObject = 0x42002000u, kSetter = 0x82FF0000u;
  PutU32(kEngineObject + st::kObjectHandle, 0x5151u);
  PutU8(kEngineObject + st::kObjectType, 2);
  PutU32(st::kParameterSetters + 8, kSetter);
  Stub(kSetter);
  ctx().r3.u64 = kEngineObject;
  ctx().f1.f64 = 0.75;
  Run(guest::ObjectParam16_Set);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kSetter);
  EXPECT_EQ(Calls()[0].r3(), 0x5151u);
  EXPECT_EQ(Calls()[0].r4(), 16u);
  EXPECT_EQ(Calls()[0].r5(), std::bit_cast<uint32_t>(0.75f));
  ctx().r3.u64 = 0;
  Run(guest::ObjectParam16_Set);
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(ModuleNativesTest, TheDistanceRunsFromTheObjectsPositionToTheValuesVector) {
  constexpr uint32_t kScriptObject = 0x42003000u, kPosition = 0x42003100u, kValue = 0x42003200u;
  PutU32(kScriptObject + st::kObjectPosition, kPosition);
  const float p[4] = {1, 2, 3, 99};
  for (int i = 0; i < 4; ++i) PutFloat(kPosition + 4 * i, p[i]);
  Stub(addr::ScriptValue_EvalVector, [](vela::PPCContext& c, uint8_t* b) {
    const float v[4] = {4, 6, 3, -7};
    for (int i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, v[i]);
  });
  guest::Caller call(ctx(), base(), 0);
  EXPECT_EQ(st::ObjectValue_Distance(call, ctx(), base(), kScriptObject, kValue), 5.0);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r4(), kValue);
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

}  // namespace
