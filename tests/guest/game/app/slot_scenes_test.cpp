// The active slot, the scene a slot opens and the holder's key map lookup.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/game/app/routines.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "tests/support/guest_fixture.h"

namespace slot_scenes_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kActiveSlot = 0x83A4EB08u, kConfigWord = 0x83A4EB00u, kConfig = 0x40000000u;
constexpr uint32_t kGameRecord = 0x83C1A8B8u, kGameObject = 0x40010000u, kSlots = 0x40020000u;
constexpr uint32_t kStride = 0x84817E7Cu, kSlotBytes = 0x400;
constexpr uint32_t kGroupCallback = 0x84817DCCu, kCurrentGroup = 0x83E5EF7Cu;
constexpr uint32_t kDisplayWord = 0x847FAF4Cu, kDisplay = 0x40030000u;
constexpr uint32_t kSceneName = 0x40040000u, kScene = 0x40050000u, kFunctions = 0x40060000u;

class SlotScenesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    ctx().r1.u64 = kStackTop;
    PutU32(kConfigWord, kConfig);
    PutU32(kConfig + 596, 4);
    PutU32(kGameRecord, kGameObject);
    PutU32(kGameObject + 7976, kSlots);
    PutU32(kStride, kSlotBytes);
    PutU32(kGroupCallback, 0);
    for (uint32_t s = 0; s < 4; ++s) PutU32(kSlots + kSlotBytes * s + 344, 0x41000000u + s);
    PutU32(kDisplayWord, kDisplay);
  }
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    ClearCalls();
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

// The slot is stored as it is; only a slot inside the slot count makes its record's resource group current.
TEST_F(SlotScenesTest, TheActiveSlotIsStoredAndAppliedOnlyInsideTheSlotCount) {
  struct Case {
    int32_t slot;
    uint32_t group;  // the current group afterwards (0x5EED = untouched)
  };
  for (const Case& k : {Case{0, 0x41000000u}, Case{3, 0x41000003u}, Case{-1, 0x5EEDu}, Case{4, 0x5EEDu}}) {
    SCOPED_TRACE(k.slot);
    PutU32(kCurrentGroup, 0x5EEDu);
    const auto before = Snapshot();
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
  Stub(addr::EngineScene_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kScene; });
  Stub(addr::EngineScene_BindSlot);
  Stub(addr::NamedEntryTable_BuildSlotFunctions, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFunctions; });
  Stub(addr::EngineSingleton_SetScene);
  const auto before = Snapshot();
  Run(addr::Slot_OpenScene, {kSceneName, 2});
  EXPECT_EQ(U32(kActiveSlot), 2u);
  EXPECT_EQ(U32(kCurrentGroup), 0x41000002u);
  const auto create = CallsTo(addr::EngineScene_Create);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].r3(), kDisplay);
  EXPECT_EQ(create[0].r4(), kSceneName);
  EXPECT_EQ(create[0].r5(), 0u);
  EXPECT_EQ(create[0].r6(), 2u);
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
  constexpr uint32_t kHolder = 0x40070000u, kMap = 0x40071000u, kPairs = 0x40072000u;
  PutU32(kHolder + 8, kMap);
  PutU32(kMap + 0, kPairs);
  PutU32(kMap + 4, 3);
  PutU32(kMap + 8, 8);
  const uint32_t pairs[3][2] = {{0x10u, 0xA}, {0x20u, 0xB}, {0x80000000u, 0xC}};
  for (uint32_t i = 0; i < 3; ++i) {
    PutU32(kPairs + 8 * i, pairs[i][0]);
    PutU32(kPairs + 8 * i + 4, pairs[i][1]);
  }
  struct Case {
    uint32_t key, value;
  };
  for (const Case& k : {Case{0x10u, 0xA}, Case{0x20u, 0xB}, Case{0x80000000u, 0xC}, Case{0x15u, 0}, Case{0, 0}}) {
    EXPECT_EQ(Run(addr::Map_LookupOrZero, {kHolder, k.key}), k.value) << std::hex << k.key;
  }
}

}  // namespace slot_scenes_test
