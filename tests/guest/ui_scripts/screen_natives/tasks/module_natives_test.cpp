// The module switches' per-module steps over switch tables the test lays out, the global setting word, the
// game parameter block and the engine object parameter natives.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "guest/core/call.h"
#include "guest/ui_scripts/files/active_slots.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/call.h"
#include "tests/guest/ui_scripts/screen_natives/tasks/tasks_support.h"

namespace {

namespace addr = guest::addr;
namespace st = guest::script_tasks;

// Guest addresses for the structures the tests build, spaced so that none overlaps the next.
constexpr uint32_t kObjects = 0x42000000u, kModule = 0x42000100u, kRecord = 0x42000200u, kTable = 0x42000300u;
constexpr uint32_t kEntries = 0x42000400u, kBlock = 0x42001000u;

class ModuleNativesTest : public tasks_test::TasksTest {
 protected:
  // Module 1 has a switch table of three entries {flags, key, second key}.
  void LayOutSwitches() {
    // The lookup follows a chain: global pointer, object array, module object, record, switch
    // table, entries. Slot 0 of the array is null, so module 0 stands for a module without an
    // object.
    PutU32(st::kModuleObjectsPtr, kObjects);
    PutWords(kObjects, {0, kModule});
    PutU32(kModule + st::kModuleRecord, kRecord);
    PutU32(kRecord + st::kRecordSwitchTable, kTable);
    PutU32(kTable + st::kSwitchCount, 3);
    PutU32(kTable + st::kSwitchEntries, kEntries);
    // An entry takes 16 bytes. Key 0xAA is the first key of entry 0 and the second key of entry 1,
    // while entry 2 has neither. Bit 0x2 of the flags is the switch itself; bit 0x1 is there to
    // show that other flags survive.
    PutWords(kEntries, {0x1, 0xAA, 0x11, 0});
    PutWords(kEntries + 16, {0x3, 0xBB, 0xAA, 0});
    PutWords(kEntries + 32, {0x0, 0xCC, 0xCC, 0});
  }
};

TEST_F(ModuleNativesTest, ASwitchKeyMatchesAnEntrysKeyOrItsSecondKey) {
  LayOutSwitches();
  const auto snap = Snapshot();
  // Entry 0 goes from 0x1 to 0x3; entry 1 is already on and stays 0x3. Switching off then clears
  // 0x2 in both and leaves 0x1.
  EXPECT_EQ(st::Module_SwitchOn(base(), 1, 0, 0xAA), 1u);
  EXPECT_EQ(U32(kEntries), 0x3u);
  EXPECT_EQ(U32(kEntries + 16), 0x3u);
  EXPECT_EQ(U32(kEntries + 32), 0x0u);
  EXPECT_EQ(st::Module_SwitchOff(base(), 1, 0, 0xAA), 1u);
  EXPECT_EQ(U32(kEntries), 0x1u);
  EXPECT_EQ(U32(kEntries + 16), 0x1u);
  EXPECT_TRUE(snap.ChangesOutside({{kEntries, 48}}).empty());
  EXPECT_EQ(st::SwitchTable_SetByKey(base(), kTable, 0xCC, 0, 1), 1u);
  // The table routine answers 0 when no entry matches, whereas the module routines below answer 1
  // even with nothing to change.
  EXPECT_EQ(st::SwitchTable_SetByKey(base(), kTable, 0xDD, 0xDD, 1), 0u);
  // A module without an object, or an object without a switch table, changes nothing and still answers 1.
  const auto none = Snapshot();
  EXPECT_EQ(st::Module_SwitchOn(base(), 0, 0, 0xAA), 1u);
  PutU32(kRecord + st::kRecordSwitchTable, 0);
  // Taken after the table pointer is cleared, so the test's own write does not count as a change.
  const auto none2 = Snapshot();
  EXPECT_EQ(st::Module_SwitchOn(base(), 1, 0, 0xAA), 1u);
  EXPECT_TRUE(none2.Changes().empty());
  // Entry 0 would match 0xAA, yet the answer is 0: the count is taken as signed, and -1 visits no
  // entry.
  PutU32(kTable + st::kSwitchCount, 0xFFFFFFFFu);
  EXPECT_EQ(st::SwitchTable_SetByKey(base(), kTable, 0xAA, 0xAA, 1), 0u);
}

TEST_F(ModuleNativesTest, TheSettingWordIsSetAndResetToItsDefault) {
  // The default lives in a word of its own, and 9 differs from the 5 set below, so the reset has
  // to read it.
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
  // The registers hold 1.5 to 6.5, so a stored value tells which register it came from.
  for (int i = 1; i <= 6; ++i) ctx().fpr(i).f64 = double(i) + 0.5;
  auto snap = Snapshot();
  Run(guest::ParamBlock_SetVectors);
  // The four words at +44 are copied to +68 as well as the new vectors being stored; losing this
  // copy would leave the old contents at +68.
  EXPECT_EQ(Bytes(kBlock + 68, 16), Bytes(kBlock + 44, 16));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Float(kBlock + 84 + 4 * i), 1.5f + float(i));
    // The second vector, f4 to f6, is stored twice, at +116 and at +132.
    EXPECT_EQ(Float(kBlock + 116 + 4 * i), 4.5f + float(i));
    EXPECT_EQ(Float(kBlock + 132 + 4 * i), 4.5f + float(i));
  }
  // The first range is the 16 copied bytes plus the 12 of the first vector. The word after each
  // three-float vector, at +96, +128 and +144, must stay as it was.
  EXPECT_TRUE(snap.ChangesOutside({{kBlock + 68, 28}, {kBlock + 116, 12}, {kBlock + 132, 12}}).empty());
  snap = Snapshot();
  Run(guest::ParamBlock_SetPairs);
  EXPECT_EQ(Float(kBlock + 108), 1.5f);
  EXPECT_EQ(Float(kBlock + 112), 2.5f);
  // The second pair, f3 and f4, is stored twice, at +148 and +156, which together make the 16
  // bytes allowed below.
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
  // The object's type indexes a table of 4-byte setter addresses, so type 2 finds its setter at 2
  // * 4 = 8.
  PutU32(st::kParameterSetters + 8, kSetter);
  Stub(kSetter);
  ctx().r3.u64 = kEngineObject;
  ctx().f1.f64 = 0.75;
  Run(guest::ObjectParam16_Set);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kSetter);
  EXPECT_EQ(Calls()[0].r3(), 0x5151u);
  EXPECT_EQ(Calls()[0].r4(), 16u);
  // The setter takes the value as single-precision bits in an integer register, not in f1.
  EXPECT_EQ(Calls()[0].r5(), std::bit_cast<uint32_t>(0.75f));
  ctx().r3.u64 = 0;
  Run(guest::ObjectParam16_Set);
  // A null object returns before the setter lookup, so the count stays at the one earlier call.
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(ModuleNativesTest, TheDistanceRunsFromTheObjectsPositionToTheValuesVector) {
  constexpr uint32_t kScriptObject = 0x42003000u, kPosition = 0x42003100u, kValue = 0x42003200u;
  PutU32(kScriptObject + st::kObjectPosition, kPosition);
  // The fourth floats, 99 here and -7 in the value, must be ignored. The differences are 3, 4 and
  // 0, so the distance is sqrt(9 + 16) = 5.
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

namespace {

constexpr uint32_t kLayout = 0x42010000u, kInfos = 0x42010100u, kMessage = 0x42010400u;
constexpr uint32_t kLastModule = 0x42010800u, kLastRecord = 0x42010900u, kLastTable = 0x42010A00u;
constexpr uint32_t kLastEntries = 0x42010B00u;

class LobbyNativesTest : public ModuleNativesTest {
 protected:
  void SetUp() override {
    ModuleNativesTest::SetUp();
    // The stubs read the members at call time, so a test can change gate_ or message_ between runs
    // without stubbing again.
    Stub(addr::Lobby_LocalPlayerGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    Stub(addr::ScriptSync_BeginMessage, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = message_; });
  }
  // Three modules of kinds 7, 3 and 7, module 1 with the switch table; the last module is never visited.
  void LayOutModules() {
    // Comes first because it writes the object array, which is written again below with a third
    // module.
    LayOutSwitches();
    PutU32(guest::active_slots::kSlotLayoutPtr, kLayout);
    PutU32(kLayout + 4, 3);
    PutU32(st::kModuleInfoArrayPtr, kInfos);
    // Info records are 48 bytes apart with the kind at +4. The three modules get kind 7 here, and
    // a test that needs another kind overwrites it afterwards.
    PutU32(kInfos + 4, 7);
    PutU32(kInfos + 48 + 4, 7);
    PutU32(kInfos + 96 + 4, 7);
    PutWords(kObjects, {0, kModule, kLastModule});
    PutU32(kLastModule + st::kModuleRecord, kLastRecord);
    PutU32(kLastRecord + st::kRecordSwitchTable, kLastTable);
    PutU32(kLastTable + st::kSwitchCount, 1);
    PutU32(kLastTable + st::kSwitchEntries, kLastEntries);
    // The last module's entry would match 0xAA on either key, so its flags staying 0 shows that
    // the module was skipped.
    PutWords(kLastEntries, {0x0, 0xAA, 0xAA, 0});
  }
  uint32_t gate_ = 1, message_ = kMessage;
};

TEST_F(LobbyNativesTest, TheReadyTestIsTheLobbyGate) {
  for (const uint32_t answer : {0u, 1u}) {
    gate_ = answer;
    ClearCalls();
    Run(guest::Lobby_LocalPlayerReady);
    EXPECT_EQ(ctx().r3.u32, answer);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, addr::Lobby_LocalPlayerGate);
    // The native jumps to the gate with the caller's return address intact, so the gate's answer
    // goes straight back.
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
  }
}

TEST_F(LobbyNativesTest, AHandlerReferenceRunsWithTheObjectAndTheValue) {
  uint32_t word = 0;
  Stub(addr::HandlerRef_InvokeWithObjects,
       [&word](vela::PPCContext& c, uint8_t* b) { word = vela::Load32(b, c.r3.u32); });
  ctx().r3.u64 = 0x42020000u;
  ctx().r4.u64 = 0x0800ABCDu;
  ctx().r5.u64 = 77;
  const auto snap = Snapshot();
  Run(guest::HandlerRef_Call);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(word, 0x0800ABCDu) << "the reference is passed by the address of a word that holds it";
  // The arguments shift: the object moves from r3 to r4 to make room for the reference's address,
  // and the value stays in r5.
  EXPECT_EQ(Calls()[0].r4(), 0x42020000u);
  EXPECT_EQ(Calls()[0].r5(), 77u);
  EXPECT_EQ(ctx().r1.u64, kStackTop);
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x100, 0x100}}).empty());
}

TEST_F(LobbyNativesTest, TheItemSetIsAttachedWholeOrItsMarkedPartsDetached) {
  constexpr uint32_t kGame = 0x42030000u, kScenes = 0x42031000u, kSetRecord = 0x42032000u;
  PutU32(guest::active_slots::kGameRecordPtr, kGame);
  PutU32(kGame + 7988, kScenes);
  // The second word of the array is the one used; the first is there to expose a wrong index.
  PutWords(kScenes, {0x11110000u, 0x22220000u});
  PutU32(kGame + 6292, kSetRecord);
  PutU32(kSetRecord + 196, 0x33330000u);
  Stub(addr::ModelParts_AttachAll);
  Stub(addr::ModelParts_DetachSelected);
  for (const uint32_t all : {1u, 0u}) {
    ClearCalls();
    const auto snap = Snapshot();
    ctx().r3.u64 = all;
    Run(guest::ItemSet_Apply);
    ASSERT_EQ(Calls().size(), 1u);
    // A nonzero argument attaches and zero detaches; both calls take the same two arguments.
    EXPECT_EQ(Calls()[0].target, all != 0 ? addr::ModelParts_AttachAll : addr::ModelParts_DetachSelected);
    EXPECT_EQ(Calls()[0].r3(), 0x22220000u);
    EXPECT_EQ(Calls()[0].r4(), 0x33330000u);
    EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x100, 0x100}}).empty());
  }
}

TEST_F(LobbyNativesTest, ModuleSwitchesChangeEveryModuleButTheLastAndTellTheLobby) {
  LayOutModules();
  PutU32(kInfos + 4, 3);  // module 0 is no switch module
  ctx().r3.u64 = 0xAA;
  Run(guest::ModuleSwitches_Enable);
  EXPECT_EQ(U32(kEntries), 0x3u);
  EXPECT_EQ(U32(kEntries + 16), 0x3u);
  EXPECT_EQ(U32(kLastEntries), 0x0u) << "the last module is not visited";
  ASSERT_EQ(CallsTo(addr::ScriptSync_BeginMessage).size(), 1u);
  // The message is number 92 with no object. Its record carries the key at +4 and a one-byte state
  // at +8.
  EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage)[0].r3(), 92u);
  EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage)[0].r4(), 0u);
  EXPECT_EQ(U32(kMessage + 4), 0xAAu);
  EXPECT_EQ(U8(kMessage + 8), 1u);
  // Switching off; the message's state byte is 0 and its other bytes stay.
  PutU32(kMessage + 8, 0x01FFFFFFu);
  ClearCalls();
  ctx().r3.u64 = 0xAA;
  Run(guest::ModuleSwitches_Disable);
  EXPECT_EQ(U32(kEntries), 0x1u);
  // Guest memory is big-endian, so the byte at +8 is the top byte of this word: clearing it turns
  // 0x01FFFFFF into 0x00FFFFFF. A word-sized store would wipe the other three bytes.
  EXPECT_EQ(U32(kMessage + 8), 0x00FFFFFFu);
  EXPECT_EQ(Calls()[0].target, addr::Lobby_LocalPlayerGate) << "the modules are switched before the message";
}

TEST_F(LobbyNativesTest, ModuleSwitchesWithoutTheGateOrARecordOrModulesToVisit) {
  LayOutModules();
  // With the gate shut no message is begun, but the switches still change.
  gate_ = 0;
  ctx().r3.u64 = 0xAA;
  Run(guest::ModuleSwitches_Enable);
  EXPECT_EQ(U32(kEntries), 0x3u);
  EXPECT_TRUE(CallsTo(addr::ScriptSync_BeginMessage).empty());
  // No message record: nothing is written.
  gate_ = 1;
  message_ = 0;
  ClearCalls();
  auto snap = Snapshot();
  ctx().r3.u64 = 0xAA;
  Run(guest::ModuleSwitches_Disable);
  EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage).size(), 1u);
  // The entries may change, as the switching does not depend on the message. A write through the
  // null record would show up outside these ranges.
  EXPECT_TRUE(snap.ChangesOutside({{kEntries, 48}, {kStackTop - 0x100, 0x100}}).empty());
  // One module (the last) is not visited; the message is still begun.
  message_ = kMessage;
  // The walk stops before the last module, so a count of 1 leaves none to visit.
  PutU32(kLayout + 4, 1);
  ClearCalls();
  snap = Snapshot();
  ctx().r3.u64 = 0xAA;
  Run(guest::ModuleSwitches_Enable);
  // Five bytes are allowed in the record: the key word and the state byte.
  EXPECT_TRUE(snap.ChangesOutside({{kMessage + 4, 5}, {kStackTop - 0x100, 0x100}}).empty());
  // Still 0x1 from the disable above, which shows that this enable did not reach module 1.
  EXPECT_EQ(U32(kEntries), 0x1u);
  EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage).size(), 1u);
}

}  // namespace

namespace {

constexpr uint32_t kEffectObject = 0x42040000u, kEffectVtable = 0x42040800u, kEffectPosition = 0x42040900u;
constexpr uint32_t kBoneSlot = 0x82FE0008u, kSceneSlot = 0x82FE0010u, kScene = 0x42041000u;
constexpr uint32_t kBones = 0x42042000u, kDefinition = 0xDEF0u, kNode = 0x42043000u;
constexpr uint32_t kLaneMask = 0x8200DBB0u, kLaneVector = 0x8200DAF0u;

// A script object whose class answers a bone table (slot 2, no pose for the bone matrix) and a scene (slot 3);
// the effect scene stores the node it makes in the receiving word and keeps the position it was given.
class ObjectEffectTest : public LobbyNativesTest {
 protected:
  void SetUp() override {
    LobbyNativesTest::SetUp();
    PutU32(kEffectObject, kEffectVtable);
    // Vtable slots are 4 bytes wide, so slot 2 is at +8 and slot 3 at +12.
    PutU32(kEffectVtable + 8, kBoneSlot);
    PutU32(kEffectVtable + 12, kSceneSlot);
    PutU32(kEffectObject + 16, kEffectPosition);
    // 0xFFFFFFFF means none in both words: no network id at +92 and no bone at +256.
    PutU32(kEffectObject + 92, 0xFFFFFFFFu);
    PutU32(kEffectObject + 256, 0xFFFFFFFFu);
    // Mode 0 takes its place from this vector and mode 1 from the one behind the pointer at +16.
    // Their fourth floats, 4 and 8, should never reach the spawn.
    PutFloats(kEffectObject + 64, {1, 2, 3, 4});
    PutFloats(kEffectPosition, {5, 6, 7, 8});
    // The mask is set in the fourth lane alone, so that lane comes from the constant vector and
    // the other three from the source position.
    PutWords(kLaneMask, {0, 0, 0, 0xFFFFFFFFu});
    PutFloats(kLaneVector, {0, 0, 0, 1});
    // The fallback bone records: bone 1's matrix, translation row (10, 11, 12, 13).
    PutU32(kEffectObject + 200, 2);
    PutU32(kEffectObject + 208, kBones);
    // Bone records are 176 bytes, with the matrix at +80 and its translation row 48 bytes into it.
    // For bone 1 that is 176 + 80 + 48 = 304. The count of 2 above makes index 1 valid.
    PutFloats(kBones + 176 + 80 + 48, {10, 11, 12, 13});
    Stub(kBoneSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(kSceneSlot, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = scene_; });
    Stub(addr::ScriptSync_ObjectIsShared, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = shared_; });
    // Sign-extended so that -1 reads as not found.
    Stub(addr::PairTable_FindKey, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(bone_)); });
    Stub(addr::EffectSystem_SpawnByName, [this](vela::PPCContext& c, uint8_t* b) {
      // The position is passed by address, so it is copied while the call is running.
      for (uint32_t i = 0; i < 4; ++i) spawned_at_[i] = vela::LoadFloat(b, c.r5.u32 + 4 * i);
      // The receiving address may be null: a spawn at a value's vector passes 0 and keeps no node.
      if (c.r6.u32 != 0) vela::Store32(b, c.r6.u32, kNode);
      c.r3.u64 = 1;
    });
    Stub(addr::EmitterGroup_Stop);
  }
  void PutFloats(uint32_t at, std::initializer_list<float> fs) {
    for (const float f : fs) {
      PutFloat(at, f);
      at += 4;
    }
  }
  // Clears the recorded calls first, so the counts a test checks belong to this attach alone.
  void Attach(uint32_t mode, uint32_t key = 0) {
    ClearCalls();
    ctx().r3.u64 = kEffectObject;
    ctx().r4.u64 = kDefinition;
    ctx().r5.u64 = mode;
    ctx().r6.u64 = key;
    Run(guest::ObjectEffect_Attach);
  }
  std::vector<uint32_t> MessageWords(uint32_t n) const {
    std::vector<uint32_t> w;
    // Starts at +4, so word 0 of the record is left out of the comparison.
    for (uint32_t i = 1; i <= n; ++i) w.push_back(U32(kMessage + 4 * i));
    return w;
  }
  uint32_t scene_ = kScene, shared_ = 1;
  int32_t bone_ = -1;
  float spawned_at_[4] = {};
};

TEST_F(ObjectEffectTest, AnEffectIsAttachedAtTheObjectsVectorItsPositionOrABone) {
  struct Case {
    uint32_t mode;
    int32_t bone;
    float x, y, z;
  } cases[] = {{0, -1, 1, 2, 3}, {1, -1, 5, 6, 7}, {2, 1, 10, 11, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // An attach does nothing while +224 holds a node, so it is emptied for each case. The bone
    // index at +256 is not reset, and the bone case runs last so that no other case starts with
    // its index.
    PutU32(kEffectObject + 224, 0);
    bone_ = c.bone;
    Attach(c.mode, 0x6B6B);
    // The words are the definition, a constant 1, the mode and the key. They go out in full even
    // in modes 0 and 1, where the key picks no bone.
    EXPECT_EQ(MessageWords(4), (std::vector<uint32_t>{kDefinition, 1, c.mode, 0x6B6B}));
    EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage)[0].r3(), 108u);
    EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage)[0].r4(), kEffectObject);
    const auto spawns = CallsTo(addr::EffectSystem_SpawnByName);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].r3(), kScene);
    EXPECT_EQ(spawns[0].r4(), kDefinition);
    // The spawn is given the address of the object's own word, so it stores the node there
    // directly.
    EXPECT_EQ(spawns[0].r6(), kEffectObject + 224);
    EXPECT_EQ(spawned_at_[0], c.x);
    EXPECT_EQ(spawned_at_[1], c.y);
    EXPECT_EQ(spawned_at_[2], c.z);
    EXPECT_EQ(spawned_at_[3], 1.0f) << "the mask's lane comes from the constant vector";
    EXPECT_EQ(U32(kEffectObject + 224), kNode);
    EXPECT_EQ(U32(kEffectObject + 256), c.mode == 2 ? 1u : 0xFFFFFFFFu);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
  }
  // A second attach while an effect is attached changes nothing and sends nothing.
  ClearCalls();
  // The node of the last case is still attached, which is what blocks this attach.
  const auto snap = Snapshot();
  Attach(0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.Changes().empty());
  ctx().r3.u64 = 0;
  Run(guest::ObjectEffect_Attach);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ObjectEffectTest, AMissingBoneOrSceneOrAnUnknownModeCreatesNothingButTheMessageGoes) {
  struct Case {
    // The cases fail for different reasons: no bone found, a mode with no position, and no scene
    // to spawn in.
    uint32_t mode, scene;
  } cases[] = {{2, kScene}, {7, kScene}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    scene_ = c.scene;
    bone_ = -1;
    Attach(c.mode, 0x6B6B);
    EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage).size(), 1u);
    EXPECT_TRUE(CallsTo(addr::EffectSystem_SpawnByName).empty());
    EXPECT_EQ(U32(kEffectObject + 224), 0u);
    // A bone index is recorded after a successful lookup, so even mode 2 leaves none here.
    EXPECT_EQ(U32(kEffectObject + 256), 0xFFFFFFFFu);
  }
}

TEST_F(ObjectEffectTest, AnObjectThatIsNotSharedIsAnnouncedByItsNetworkId) {
  shared_ = 0;
  PutU32(kEffectObject + 92, 0x55);
  Attach(1, 0x6B6B);
  // Message 107 goes out with no object, so the network id leads its words and the four words of
  // message 108 follow.
  EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage)[0].r3(), 107u);
  EXPECT_EQ(CallsTo(addr::ScriptSync_BeginMessage)[0].r4(), 0u);
  EXPECT_EQ(MessageWords(5), (std::vector<uint32_t>{0x55, kDefinition, 1, 1, 0x6B6B}));
  // Without a network id nothing is announced; with no message record nothing is written.
  PutU32(kEffectObject + 224, 0);
  PutU32(kEffectObject + 92, 0xFFFFFFFFu);
  Attach(1);
  EXPECT_TRUE(CallsTo(addr::ScriptSync_BeginMessage).empty());
  // The effect is still created on the object; just the announcement is left out.
  EXPECT_EQ(U32(kEffectObject + 224), kNode);
  shared_ = 1;
  message_ = 0;
  PutU32(kEffectObject + 224, 0);
  const auto snap = Snapshot();
  Attach(1);
  // With no record, the node word and the native's frame are the sole places that may change.
  EXPECT_TRUE(snap.ChangesOutside({{kEffectObject + 224, 4}, {kStackTop - 0x200, 0x200}}).empty());
}

TEST_F(ObjectEffectTest, DetachingHandsTheNodeToTheSceneAndForgetsItEvenWithoutAScene) {
  for (const uint32_t scene : {kScene, 0u}) {
    SCOPED_TRACE(scene);
    scene_ = scene;
    PutU32(kEffectObject + 224, kNode);
    // Set to a real index so that the return to 0xFFFFFFFF can be seen.
    PutU32(kEffectObject + 256, 3);
    ClearCalls();
    ctx().r3.u64 = kEffectObject;
    ctx().r4.u64 = 0;
    Run(guest::ObjectEffect_Detach);
    // The first word is 0 where an attach sends its definition. The second is 3 when the flag is
    // clear and 2 below when it is set.
    EXPECT_EQ(MessageWords(2), (std::vector<uint32_t>{0, 3}));
    const auto passes = CallsTo(addr::EmitterGroup_Stop);
    ASSERT_EQ(passes.size(), scene != 0 ? 1u : 0u);
    if (scene != 0) {
      EXPECT_EQ(passes[0].r3(), kScene);
      EXPECT_EQ(passes[0].r4(), kNode);
    }
    // Cleared with or without a scene; a node left here would block the next attach.
    EXPECT_EQ(U32(kEffectObject + 224), 0u);
    EXPECT_EQ(U32(kEffectObject + 256), 0xFFFFFFFFu);
  }
  // With the flag the node goes to the scene as a root (action 2): that update is not placed yet, so the call
  // reaches the unresolved-call path.
  scene_ = kScene;
  PutU32(kEffectObject + 224, kNode);
  ClearCalls();
  ctx().r3.u64 = kEffectObject;
  ctx().r4.u64 = 1;
  Run(guest::ObjectEffect_Detach);
  EXPECT_EQ(MessageWords(2), (std::vector<uint32_t>{0, 2}));
  EXPECT_TRUE(CallsTo(addr::EmitterGroup_Stop).empty());
  // The count is exact, so no other call in this test may go unresolved.
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 1u);
  EXPECT_EQ(U32(kEffectObject + 224), 0u);
  // No effect: nothing at all.
  ClearCalls();
  const auto snap = Snapshot();
  Run(guest::ObjectEffect_Detach);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.Changes().empty());
}

TEST_F(ObjectEffectTest, ADefinitionIsSpawnedInTheEffectSceneAtAValuesVector) {
  constexpr uint32_t kValue = 0x42050000u;
  Stub(addr::ScriptValue_EvalVector, [](vela::PPCContext& c, uint8_t* b) {
    const float v[4] = {4, 5, 6, 7};
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, v[i]);
  });
  ctx().r3.u64 = kDefinition;
  ctx().r4.u64 = kValue;
  Run(guest::SceneDefinition_SpawnAtValue);
  ASSERT_EQ(CallsTo(addr::ScriptValue_EvalVector).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ScriptValue_EvalVector)[0].r4(), kValue);
  const auto spawns = CallsTo(addr::EffectSystem_SpawnByName);
  ASSERT_EQ(spawns.size(), 1u);
  // The scene is a fixed guest address, not one answered by an object's class as in an attach.
  EXPECT_EQ(spawns[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(spawns[0].r4(), kDefinition);
  // No receiving word is passed, so the native keeps no hold on the node.
  EXPECT_EQ(spawns[0].r6(), 0u);
  EXPECT_EQ(spawned_at_[0], 4.0f);
  // The value's fourth float is 7, but the spawn sees 1, taken from the constant vector as in an
  // attach.
  EXPECT_EQ(spawned_at_[3], 1.0f);
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

}  // namespace

namespace {

// The fade: with 0 and 1 as the executable's constants, a reach r and the distance from the object to the
// value, x = r - distance gives 0 at or past 0, x / d down to d, 1 beyond.
TEST_F(ModuleNativesTest, TheDistanceFadeGoesToTheTargetsSetter) {
  constexpr uint32_t kScriptObject = 0x42060000u, kPosition = 0x42060100u, kValue = 0x42060200u;
  constexpr uint32_t kHolder = 0x42060300u, kTarget = 0x42060400u, kSetter = 0x82FF0040u;
  PutU32(kScriptObject + st::kObjectPosition, kPosition);
  PutU32(kTarget + st::kObjectHandle, 0x6161u);
  PutU8(kTarget + st::kObjectType, 1);
  PutU32(st::kParameterSetters + 4, kSetter);
  // The stubs capture both by reference, so setting them in the loop changes what the native
  // reads. The object's position is not written here, and the value's vector is (distance, 0, 0).
  float distance = 0, reach = 0;
  Stub(kSetter);
  Stub(addr::ScriptValue_Kind, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::ScriptVM_CheckFlags, [&](vela::PPCContext& c, uint8_t* b) {
    // The reach is read from +48 of the holder this call answers, so it is stored just before the
    // holder is returned.
    vela::StoreFloat(b, kHolder + 48, reach);
    c.r3.u64 = kHolder;
  });
  Stub(addr::ScriptValue_EvalVector, [&](vela::PPCContext& c, uint8_t* b) {
    const float v[4] = {distance, 0, 0, 0};
    for (int i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, v[i]);
  });
  struct Case {
    float reach, distance, d, factor;
  } cases[] = {
      {5, 5, 2, 0},      {5, 10, -10, 0.5f}, {5, 20, -10, 1},
      {0, 5, -10, 1},     // no reach and a negative d: the reach is d, x = -15 lies beyond d
      {0, 0, -10, 1},     // x = d exactly: d / d
      {0, 5, 2, 1},       // no reach and a positive d: x = -5 is below d
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    reach = c.reach;
    distance = c.distance;
    ClearCalls();
    ctx().r3.u64 = kScriptObject;
    ctx().r4.u64 = kValue;
    ctx().r5.u64 = kTarget;
    ctx().f1.f64 = double(c.d);
    Run(guest::ObjectParam16_SetDistanceFade);
    const auto sets = CallsTo(kSetter);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].r3(), 0x6161u);
    EXPECT_EQ(sets[0].r4(), 16u);
    EXPECT_EQ(std::bit_cast<float>(sets[0].r5()), c.factor);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
  }
  // No target, no object, or an empty value: nothing.
  for (const auto& [object, target, first] : {std::tuple{0u, kTarget, 0u}, std::tuple{kScriptObject, 0u, 0u},
                                               std::tuple{kScriptObject, kTarget, 0xFFFF0000u}}) {
    PutU32(kValue, first);
    ClearCalls();
    ctx().r3.u64 = object;
    ctx().r4.u64 = kValue;
    ctx().r5.u64 = target;
    Run(guest::ObjectParam16_SetDistanceFade);
    // These cases end before the value is evaluated, so none of the stubs is reached.
    EXPECT_TRUE(Calls().empty());
  }
}

}  // namespace

namespace {

TEST_F(ModuleNativesTest, ADirectionIsStoredWithOneAndTheScaleVectorMadeAgain) {
  constexpr uint32_t kDirected = 0x42070000u;
  // The stub writes nothing, so the 16 changed bytes come from the native itself.
  Stub(addr::DirectionScale_Update);
  ctx().r3.u64 = kDirected;
  ctx().f1.f64 = 0.5;
  ctx().f2.f64 = -2.0;
  ctx().f3.f64 = 3.0;
  const auto snap = Snapshot();
  Run(guest::Object_SetDirection);
  EXPECT_EQ(Float(kDirected + 80), 0.5f);
  EXPECT_EQ(Float(kDirected + 84), -2.0f);
  EXPECT_EQ(Float(kDirected + 88), 3.0f);
  EXPECT_EQ(Float(kDirected + 92), 1.0f);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::DirectionScale_Update);
  EXPECT_EQ(Calls()[0].r3(), kDirected);
  // The update is reached by a jump with the object still in r3, so the vector must be complete
  // before it.
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
  EXPECT_TRUE(snap.ChangesOutside({{kDirected + 80, 16}}).empty());
  ctx().r3.u64 = 0;
  Run(guest::Object_SetDirection);
  // A null object neither stores nor updates, so the count remains 1.
  EXPECT_EQ(Calls().size(), 1u);
}

}  // namespace
