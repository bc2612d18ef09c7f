// The engine's callbacks into the game: the UI event post, the scene slot test, the application object's word
// +40, the small accessors, the active slot, a slot's scene and the key map lookup.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/game/app/routines.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "tests/support/guest_fixture.h"

namespace engine_callbacks_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// kGameScene is the address of a global word, not of the object. SetUp writes kScene into it and
// kHolder at kScene + 36, so a routine reaches the holder in two loads.
constexpr uint32_t kGameScene = 0x83C1A880u, kScene = 0x40000000u, kHolder = 0x40001000u;
constexpr uint32_t kUiRoot = 0x8480BD80u, kHost = 0x40002000u;
constexpr uint32_t kEngine = 0x847FAF4Cu, kSingleton = 0x40003000u, kSlotScene = 0x40004000u;

// Each test plants values in guest memory, runs one routine through Run, then checks r3, the
// recorded stub calls and the memory that changed.
class EngineCallbacksTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    ctx().r1.u64 = kStackTop;
    PutU32(kGameScene, kScene);
    PutU32(kScene + 36, kHolder);
  }
  // Places the arguments in r3 upward and returns the low 32 bits of r3. Registers without an
  // argument keep what the previous run left there. Calls recorded earlier are dropped first, so
  // CallsTo afterwards sees this run alone.
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    ClearCalls();
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

TEST_F(EngineCallbacksTest, AUiEventGoesToTheApplicationsUiHolderWithItsTwoArguments) {
  PutU32(kUiRoot, kHost);
  Stub(addr::UIScript_DispatchEvent);
  ctx().r5.u64 = 0xBBBB;
  Run(addr::Game_PostUiEvent, {0x12345678u, 0xAAAA, 0xBBBB});
  const auto calls = CallsTo(addr::UIScript_DispatchEvent);
  ASSERT_EQ(calls.size(), 1u);
  // Entry i is register r(3 + i). The caller's three arguments move up by three registers, from
  // r3-r5 to r6-r8, to make room for the host, the holder and a zero.
  const uint64_t expected[8] = {kHost, kHolder, 0, 0x12345678u, 0xAAAA, 0xBBBB, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(calls[0].r[i], expected[i]) << "r" << i + 3;
}

TEST_F(EngineCallbacksTest, ASceneSlotHoldsASceneOfAnId) {
  PutU32(kEngine, kSingleton);
  // The scene slots are 4-byte pointers starting at +140, so slot 2 is the word at +148. The
  // scene's id is the first word of the scene it points to.
  PutU32(kSingleton + 140 + 4 * 2, kSlotScene);
  PutU32(kSlotScene, 0x77);
  EXPECT_EQ(Run(addr::Game_IsSceneAt, {2, 0x77}), 1u);
  EXPECT_EQ(Run(addr::Game_IsSceneAt, {2, 0x78}), 0u);
  const auto before = Snapshot();
  // Id 0 is the telling question here: a routine that compared the slot's null word itself with
  // the id would answer 1.
  EXPECT_EQ(Run(addr::Game_IsSceneAt, {1, 0}), 0u);  // an empty slot: its scene is not read
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(EngineCallbacksTest, TheApplicationsWordFortyIsSetAndMarked) {
  const auto before = Snapshot();
  Run(addr::Game_SetAppWord40, {0xCAFE});
  EXPECT_EQ(U32(kScene + 40), 0xCAFEu);
  EXPECT_EQ(U8(kScene + 64), 1u);
  // The stack range is exempt because the routine may use its own frame there. Beyond it, the word
  // at +40 and the byte at +64 are the permitted writes.
  EXPECT_TRUE(before.ChangesOutside({{kScene + 40, 4}, {kScene + 64, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Run(addr::ReadWordAt40, {kScene}), 0xCAFEu);
}

TEST_F(EngineCallbacksTest, TheSmallAccessors) {
  EXPECT_EQ(Run(addr::Pass_SecondArgument, {1, 0x99}), 0x99u);
  const auto before = Snapshot();
  Run(addr::Routine_DoNothing, {5});
  // The routine must leave r3 alone, so the argument 5 is still there after the return.
  EXPECT_EQ(ctx().r3.u32, 5u);
  EXPECT_TRUE(before.Changes().empty());
  ctx().r1.u64 = kStackTop;
  const uint32_t record = 0x40005000u;
  // Eight arguments fill r3 to r10. The third, 0x500000 in r5, must land at +24 of the record.
  Run(addr::HeapDescription_Init, {record, 1, 0x500000, 3, 4, 5, 6, uint64_t(-1)});
  EXPECT_EQ(U32(record + 24), 0x500000u);
}

TEST_F(EngineCallbacksTest, TheDebugFormatterFormatsIntoItsOwnFrame) {
  Stub(addr::FormatString);
  Run(addr::Game_FormatDebugText, {0x11, 0x22});
  const auto calls = CallsTo(addr::FormatString);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_LT(calls[0].r3(), uint32_t(kStackTop));
  // Together with the check above, this bounds the buffer: it starts below the stack top, but by
  // no more than 512 + 272 = 784 bytes.
  EXPECT_GE(calls[0].r3() + 272, uint32_t(kStackTop) - 0x200);
  EXPECT_EQ(calls[0].r4(), 0x820083C8u);
  EXPECT_EQ(calls[0].r5(), 0x11u);
  EXPECT_EQ(uint32_t(calls[0].r[3]), 0x22u);
  // The frame must be released: r1 returns to its value from before the call.
  EXPECT_EQ(ctx().r1.u64, uint64_t(kStackTop));
}

// The active slot, the scene a slot opens and the holder's key map lookup.
namespace slot_scenes {

constexpr uint32_t kActiveSlot = 0x83A4EB08u, kConfigWord = 0x83A4EB00u, kConfig = 0x40100000u;
constexpr uint32_t kGameRecord = 0x83C1A8B8u, kGameObject = 0x40110000u, kSlots = 0x40120000u;
constexpr uint32_t kStride = 0x84817E7Cu, kSlotBytes = 0x400;
constexpr uint32_t kGroupCallback = 0x84817DCCu, kCurrentGroup = 0x83E5EF7Cu;
// The same global word as kEngine above, here pointed at another object.
constexpr uint32_t kDisplayWord = 0x847FAF4Cu, kDisplay = 0x40130000u;
// This kScene hides the outer one inside this namespace. The base SetUp still uses the outer
// value, so the two scenes are separate objects.
constexpr uint32_t kSceneName = 0x40140000u, kScene = 0x40150000u, kFunctions = 0x40160000u;

// Adds four slot records to the base setup. The count is at kConfig + 596, the records' address at
// kGameObject + 7976 and the record size in the word at kStride, so record s starts at kSlots +
// 0x400 * s.
class SlotScenesTest : public EngineCallbacksTest {
 protected:
  void SetUp() override {
    EngineCallbacksTest::SetUp();
    PutU32(kConfigWord, kConfig);
    PutU32(kConfig + 596, 4);
    PutU32(kGameRecord, kGameObject);
    PutU32(kGameObject + 7976, kSlots);
    PutU32(kStride, kSlotBytes);
    PutU32(kGroupCallback, 0);
    // Every record gets a different group at +344, so the current group reveals which record was
    // read.
    for (uint32_t s = 0; s < 4; ++s) PutU32(kSlots + kSlotBytes * s + 344, 0x41000000u + s);
    PutU32(kDisplayWord, kDisplay);
  }
};

// The slot is stored as it is; only a slot inside the slot count makes its record's resource group current.
TEST_F(SlotScenesTest, TheActiveSlotIsStoredAndAppliedOnlyInsideTheSlotCount) {
  struct Case {
    int32_t slot;
    uint32_t group;  // the current group afterwards (0x5EED = untouched)
  };
  // Slots 0 and 3 are the two ends of the valid range for a count of 4; -1 and 4 lie just outside
  // it.
  for (const Case& k : {Case{0, 0x41000000u}, Case{3, 0x41000003u}, Case{-1, 0x5EEDu}, Case{4, 0x5EEDu}}) {
    SCOPED_TRACE(k.slot);
    // Reset on each pass, since an earlier slot's group would otherwise hide whether this pass
    // wrote the word.
    PutU32(kCurrentGroup, 0x5EEDu);
    const auto before = Snapshot();
    // The slot is sign-extended to the full register, so -1 arrives as 64 one bits, and the stored
    // word is then 0xFFFFFFFF.
    Run(addr::ActiveSlot_Set, {uint64_t(int64_t(k.slot))});
    EXPECT_EQ(U32(kActiveSlot), uint32_t(k.slot));
    EXPECT_EQ(U32(kCurrentGroup), k.group);
    EXPECT_TRUE(before.ChangesOutside({{kActiveSlot, 4}, {kCurrentGroup, 4}, {kStackTop - kStackSize, kStackSize}})
                    .empty());
  }
}

// The scene of the slot: loaded for the slot, bound to it, kept at +348 of the slot's record with the slot's
// script functions at +304, and made the display object's first scene.
TEST_F(SlotScenesTest, ASlotsSceneIsLoadedBoundKeptAndMadeTheFirstScene) {
  // The stubs for creating the scene and building the functions return known pointers in r3, which
  // lets the test follow each one to where the routine stores it or passes it on.
  Stub(addr::EngineScene_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kScene; });
  Stub(addr::EngineScene_BindSlot);
  Stub(addr::NamedEntryTable_BuildSlotFunctions, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFunctions; });
  Stub(addr::EngineSingleton_SetScene);
  const auto before = Snapshot();
  Run(addr::Slot_OpenScene, {kSceneName, 2});
  // Opening a scene also makes its slot active, with the same two effects as ActiveSlot_Set: the
  // stored slot and the current group.
  EXPECT_EQ(U32(kActiveSlot), 2u);
  EXPECT_EQ(U32(kCurrentGroup), 0x41000002u);
  const auto create = CallsTo(addr::EngineScene_Create);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].r3(), kDisplay);
  EXPECT_EQ(create[0].r4(), kSceneName);
  EXPECT_EQ(create[0].r5(), 0u);
  EXPECT_EQ(create[0].r6(), 2u);
  // For slot 2 this is 0x40120000 + 2 * 0x400 = 0x40120800.
  const uint32_t record = kSlots + 2 * kSlotBytes;
  EXPECT_EQ(U32(record + 348), kScene);
  EXPECT_EQ(U32(record + 304), kFunctions);
  ASSERT_EQ(CallsTo(addr::EngineScene_BindSlot).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EngineScene_BindSlot)[0].r3(), kScene);
  EXPECT_EQ(CallsTo(addr::EngineScene_BindSlot)[0].r4(), 2u);
  EXPECT_EQ(CallsTo(addr::NamedEntryTable_BuildSlotFunctions)[0].r4(), 2u);
  const auto scene = CallsTo(addr::EngineSingleton_SetScene);
  ASSERT_EQ(scene.size(), 1u);
  EXPECT_EQ(scene[0].r3(), kDisplay);
  EXPECT_EQ(scene[0].r4(), 0u);
  EXPECT_EQ(scene[0].r5(), kScene);
  EXPECT_TRUE(before
                  .ChangesOutside({{kActiveSlot, 4},
                                   {kCurrentGroup, 4},
                                   {record + 304, 4},
                                   {record + 348, 4},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty());
}

// The key map is the one whose address the holder keeps at +8: its value for a present key, else 0.
TEST_F(SlotScenesTest, TheKeyMapLookupAnswersTheKeysValueOrZero) {
  constexpr uint32_t kHolder = 0x40170000u, kMap = 0x40171000u, kPairs = 0x40172000u;
  PutU32(kHolder + 8, kMap);
  PutU32(kMap + 0, kPairs);
  // The count must match the pairs written below. Each pair takes 8 bytes, the key first and its
  // value at +4.
  PutU32(kMap + 4, 3);
  PutU32(kMap + 8, 8);
  // The keys ascend as unsigned numbers. Read as signed, 0x80000000 would be negative and belong
  // before 0x10, so this key shows that the lookup copes with the top bit.
  const uint32_t pairs[3][2] = {{0x10u, 0xA}, {0x20u, 0xB}, {0x80000000u, 0xC}};
  for (uint32_t i = 0; i < 3; ++i) {
    PutU32(kPairs + 8 * i, pairs[i][0]);
    PutU32(kPairs + 8 * i + 4, pairs[i][1]);
  }
  struct Case {
    uint32_t key, value;
  };
  // The last two keys are absent: 0x15 falls between two stored keys and 0 lies below the first. A
  // result of 0 alone cannot tell a missing key from a stored zero.
  for (const Case& k : {Case{0x10u, 0xA}, Case{0x20u, 0xB}, Case{0x80000000u, 0xC}, Case{0x15u, 0}, Case{0, 0}}) {
    EXPECT_EQ(Run(addr::Map_LookupOrZero, {kHolder, k.key}), k.value) << std::hex << k.key;
  }
}

}  // namespace slot_scenes

}  // namespace engine_callbacks_test
