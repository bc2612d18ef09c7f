// Animation instances from the shared pools and the scene table's look-ups and per-slot step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "guest/engine/debug/routines.h"
#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs the animation-instance and scene-table routines on guest memory with most of their callees
// stubbed, then checks returned registers, written words and recorded calls. For the instances,
// three pool addresses are planted in guest globals, and both the allocator stub and the recorded
// releases carry the pool in r3, so a test can tell which pool gave an item or got it back. The
// scene-table tests use no pools: they lay out the table and its entries by hand. The call record
// grows across runs, so a test that counts calls per run clears it in between.
constexpr uint32_t kInstancePool = 0x83CE0000u;
constexpr uint32_t kValuePool = 0x83CE1000u;
constexpr uint32_t kFurtherPool = 0x83CE2000u;
constexpr uint32_t kDef = 0x83CE3000u;
constexpr uint32_t kElement = 0x83CE4000u;

class AnimInstancesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The allocator stub knows a pool by comparing r3 with these same constants, and anything that
    // is neither the instance pool nor the value pool counts against the further pool.
    PutU32(0x8480BD74u, kInstancePool);
    PutU32(0x8480BD78u, kValuePool);
    PutU32(0x8480BD7Cu, kFurtherPool);
    PutFloat(0x82000AA0u, 0.0f);
    // Each pool hands out items from its own range until its allowance runs out.
    Stub(addr::Pool_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t pool = c.r3.u32;
      int& left = pool == kInstancePool ? instances_left_ : pool == kValuePool ? values_left_ : further_left_;
      // An exhausted pool answers null, which is how a test makes one chosen allocation fail.
      if (left <= 0) {
        c.r3.u64 = 0;
        return;
      }
      --left;
      // Items lie 0x80 bytes apart from pool + 0x100: the value pool gives 0x83CE1100, then
      // 0x83CE1180. Ten items end at pool + 0x600, short of the next pool's address.
      const uint32_t item = pool + 0x100 + 0x80 * uint32_t(taken_[pool]++);
      // A slot word that the routine forgets to write then reads 0xCDCDCDCD, so checks for 0
      // really show that the slot was cleared.
      for (uint32_t k = 0; k < 0x80; k += 4) PutU32(item + k, 0xCDCDCDCDu);  // items come back dirty
      c.r3.u64 = item;
    });
    // Records only: r3 is the pool and r4 the item, which Released() reads back.
    Stub(addr::IntrusiveList_Remove);
    for (uint32_t a : {addr::AnimInstance_Init, addr::AnimInstance_Rewind, addr::DebugLogChannelPrint}) Stub(a);
    // Both getters read straight from the object in r3, so a test steers them by writing floats at
    // kDef + 52 and kDef + 44.
    Stub(addr::AnimDef_GetFloat52, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = Float(c.r3.u32 + 52); });
    Stub(addr::UIElement_GetFloatProp, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = Float(c.r3.u32 + 44); });
    // Installed for real, not stubbed, so that releases made through it still arrive at the
    // recorded IntrusiveList_Remove.
    Install(addr::UIObject_UnlinkAll, guest::UIObject_UnlinkAll);
  }
  // Returns what the routine leaves in r3: the new instance, or 0 on failure. The definition's
  // words must be in place before the call.
  uint32_t Create() {
    ctx().r3.u64 = kDef;
    Run(guest::AnimInstance_Create);
    return ctx().r3.u32;
  }
  // Items given back, pool by pool.
  std::vector<std::pair<uint32_t, uint32_t>> Released() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    // Pairs are pool, then item, in call order; tests rely on that order to see the instance
    // released last.
    for (const auto& c : CallsTo(addr::IntrusiveList_Remove)) out.push_back({c.r3(), c.r4()});
    return out;
  }
  int instances_left_ = 10, values_left_ = 10, further_left_ = 10;
  std::map<uint32_t, int> taken_;
};

TEST_F(AnimInstancesTest, ADefinitionWithoutTracksTakesOnlyTheInstance) {
  const uint32_t inst = Create();
  EXPECT_EQ(inst, kInstancePool + 0x100);
  EXPECT_EQ(CallsTo(addr::Pool_Alloc).size(), 1u);
  // Offsets 8 to 36 are the eight track slots. They must be written with 0 even when no track is
  // used, because the item arrives dirty.
  for (uint32_t k = 8; k < 40; k += 4) EXPECT_EQ(U32(inst + k), 0u) << k;
  ASSERT_EQ(CallsTo(addr::AnimInstance_Init).size(), 1u);
  EXPECT_EQ(CallsTo(addr::AnimInstance_Init)[0].r3(), inst);
  EXPECT_EQ(CallsTo(addr::AnimInstance_Init)[0].r4(), kDef);
}

TEST_F(AnimInstancesTest, EachUsedTrackTakesAnItemOfItsPool) {
  // Slots 0, 2 and 6 are in use. Slots 0 to 4 draw from the value pool and 5 to 7 from the further
  // pool, so slot 2 (offset 16) gets the second value item and slot 6 (offset 32) the first
  // further item.
  PutWords(kDef + 8, {1, 0, 1, 0, 0, 0, 1, 0});
  const uint32_t inst = Create();
  EXPECT_EQ(U32(inst + 8), kValuePool + 0x100);
  EXPECT_EQ(U32(inst + 12), 0u);
  EXPECT_EQ(U32(inst + 16), kValuePool + 0x180);
  EXPECT_EQ(U32(inst + 28), 0u);
  EXPECT_EQ(U32(inst + 32), kFurtherPool + 0x100);
  EXPECT_EQ(U32(inst + 36), 0u);
}

TEST_F(AnimInstancesTest, TheStartTimeComesFromTheDefinition) {
  struct Case {
    float f52, f44, start;
  };
  // A negative float at 52 selects the float at 44 as the start time: -1 gives 3. From 0 upward
  // the start is 0, and the middle case pins that boundary.
  for (const Case& c : {Case{-1.0f, 3.0f, 3.0f}, Case{0.0f, 3.0f, 0.0f}, Case{2.0f, 3.0f, 0.0f}}) {
    ClearCalls();
    PutFloat(kDef + 52, c.f52);
    PutFloat(kDef + 44, c.f44);
    const uint32_t inst = Create();
    const auto rewinds = CallsTo(addr::AnimInstance_Rewind);
    ASSERT_EQ(rewinds.size(), 1u);
    EXPECT_EQ(rewinds[0].r3(), inst);
    EXPECT_EQ(rewinds[0].f[0], double(c.start)) << c.f52;
  }
}

TEST_F(AnimInstancesTest, FailuresReportAndLeaveNoItemTaken) {
  struct Case {
    const char* name;
    bool definition;
    int instances, values, further;
    // Guest address of the message expected in r3 of the log call; the two track failures share
    // one message.
    uint32_t text;
    size_t released;
  };
  const Case cases[] = {
      {"no definition", false, 10, 10, 10, 0x82023184u, 0},
      {"no instance", true, 0, 10, 10, 0x820231A8u, 0},
      {"second value track", true, 10, 1, 10, 0x82023150u, 2},   // the first value track and the instance
      {"further track", true, 10, 10, 0, 0x82023150u, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // Restarting the item count makes each case's instance land at kInstancePool + 0x100 again,
    // the address compared below.
    taken_.clear();
    instances_left_ = c.instances;
    values_left_ = c.values;
    further_left_ = c.further;
    // Slots 0, 1 and 5 are wanted. With one value item left, slot 1 fails, and slot 0's item and
    // the instance go back: 2 releases. With no further item, slot 5 fails after two value items:
    // 3 releases.
    PutWords(kDef + 8, {1, 1, 0, 0, 0, 1, 0, 0});
    ctx().r3.u64 = c.definition ? kDef : 0;
    Run(guest::AnimInstance_Create);
    EXPECT_EQ(ctx().r3.u32, 0u);
    ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
    EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), c.text);
    EXPECT_TRUE(CallsTo(addr::AnimInstance_Init).empty());
    const auto released = Released();
    EXPECT_EQ(released.size(), c.released);
    if (!released.empty()) {
      EXPECT_EQ(released.back(), (std::pair{kInstancePool, kInstancePool + 0x100u}));
    }
    // A failure part way leaves later slots unfilled. Unless they were cleared before the first
    // track allocation, the clean-up would take the dirty fill for an item and release it.
    for (const auto& r : released) EXPECT_NE(r.second, 0xCDCDCDCDu) << "no stale word is released";
  }
}

TEST_F(AnimInstancesTest, BindingStartsAnInstanceThatStartsAtOnce) {
  constexpr uint32_t kInst = 0x83CE5000u;
  Stub(addr::AnimInstance_Attach);
  Stub(addr::AnimInstance_Start);
  Install(addr::ReadWordAt40, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32 + 40); });
  // Only bit 4 of the word at offset 40 asks for an immediate start; 0x3 shows that the two lower
  // bits do not.
  for (uint32_t flags : {0x0u, 0x4u, 0x3u}) {
    ClearCalls();
    PutU32(kInst + 40, flags);
    ctx().r3.u64 = kInst;
    ctx().r4.u64 = kElement;
    Run(guest::AnimInstance_Bind);
    EXPECT_EQ(ctx().r3.u32, 0u);
    const auto attaches = CallsTo(addr::AnimInstance_Attach);
    ASSERT_EQ(attaches.size(), 1u);
    EXPECT_EQ(attaches[0].r4(), kElement);
    EXPECT_EQ(attaches[0].r5(), 1u);
    EXPECT_EQ(CallsTo(addr::AnimInstance_Start).size(), (flags & 4) ? 1u : 0u);
  }
}

TEST_F(AnimInstancesTest, UnlinkAllReleasesTracksThenTheInstance) {
  constexpr uint32_t kInst = 0x83CE5000u;
  // The slot words are made-up item addresses. They only pass through the stubbed release, so
  // nothing has to exist there.
  PutWords(kInst + 8, {0x11, 0, 0x22, 0, 0x33, 0x44, 0, 0x55});
  ctx().r3.u64 = kInst;
  Run(guest::UIObject_UnlinkAll);
  EXPECT_EQ(ctx().r3.u32, 0u);
  // Zero slots are skipped, and the instance goes last because its own slots name the items to
  // release.
  EXPECT_EQ(Released(), (std::vector<std::pair<uint32_t, uint32_t>>{{kValuePool, 0x11},
                                                                    {kValuePool, 0x22},
                                                                    {kValuePool, 0x33},
                                                                    {kFurtherPool, 0x44},
                                                                    {kFurtherPool, 0x55},
                                                                    {kInstancePool, kInst}}));
  for (uint32_t k = 8; k < 40; k += 4) EXPECT_EQ(U32(kInst + k), 0u);
}

constexpr uint32_t kTable = 0x83CF0000u;
constexpr uint32_t kEntries = 0x83CF1000u;

class SceneTableTest : public GuestTest {
 protected:
  // Offset 44 holds the entry array's address and offset 56 its count. An entry is 12 bytes: key,
  // scene, slot.
  void PutEntries(std::vector<std::array<uint32_t, 3>> entries) {
    PutU32(kTable + 44, kEntries);
    PutU32(kTable + 56, uint32_t(entries.size()));
    for (uint32_t i = 0; i < entries.size(); ++i) PutWords(kEntries + 12 * i, {entries[i][0], entries[i][1], entries[i][2]});
  }
};

TEST_F(SceneTableTest, FindEntryMatchesKeyAndSlot) {
  // Key 7 with slot 1 stands at indexes 1 and 3, and the first match wins: kEntries + 12. Both
  // fields must match, so key 8 with slot 0 finds nothing and returns 0.
  PutEntries({{7, 0x100, 0}, {7, 0x200, 1}, {8, 0x300, 1}, {7, 0x400, 1}});
  struct Case {
    uint32_t key, slot, entry;
  };
  for (const Case& c : {Case{7, 1, kEntries + 12}, Case{7, 0, kEntries}, Case{8, 1, kEntries + 24}, Case{8, 0, 0},
                        Case{9, 1, 0}}) {
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = c.key;
    ctx().r5.u64 = c.slot;
    Run(guest::SceneTable_FindEntry);
    EXPECT_EQ(ctx().r3.u32, c.entry) << c.key << "/" << c.slot;
  }
}

TEST_F(SceneTableTest, IsShownLooksAtTheShownListThenTheCurrentScene) {
  struct Case {
    uint32_t scene, current;
    uint32_t shown;
  };
  // The first word is the count of shown scenes, so 0xC lies just past the list's end and counts
  // as shown only when the word at offset 36 names it.
  PutWords(kTable, {2, 0xA, 0xB, 0xC});
  // In the last case the scene and the current scene are both 0; a scene that was not found must
  // not pass as the current one.
  for (const Case& c : {Case{0xA, 0, 1}, Case{0xB, 0, 1}, Case{0xC, 0, 0}, Case{0xC, 0xC, 1}, Case{0, 0, 0}}) {
    const uint32_t scene = c.scene;
    Stub(addr::SceneTable_FindScene, [scene](vela::PPCContext& x, uint8_t*) { x.r3.u64 = scene; });
    PutU32(kTable + 36, c.current);
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = 5;
    ctx().r5.u64 = 1;
    Run(guest::SceneTable_IsShown);
    EXPECT_EQ(ctx().r3.u32, c.shown) << std::hex << c.scene;
    ASSERT_FALSE(CallsTo(addr::SceneTable_FindScene).empty());
    // Calls pile up over the cases, so the latest one is checked.
    EXPECT_EQ(CallsTo(addr::SceneTable_FindScene).back().r4(), 5u);
    EXPECT_EQ(CallsTo(addr::SceneTable_FindScene).back().r5(), 1u);
  }
}

TEST_F(SceneTableTest, RunForSlotStepsEverySceneOfTheSlotWithItActive) {
  // Slot 2 has three entries, but the second has no scene and is skipped without a push or pop,
  // which leaves steps for 0x100 and 0x400. Scene 0x300 belongs to slot 1.
  PutEntries({{1, 0x100, 2}, {2, 0, 2}, {3, 0x300, 1}, {4, 0x400, 2}});
  for (uint32_t a : {addr::ActiveSlot_Push, addr::UIScene_ApplySlot, addr::ActiveSlot_Pop}) Stub(a);
  ctx().r3.u64 = kTable;
  ctx().r4.u64 = 2;
  ctx().r5.u64 = 0x77;
  Run(guest::SceneTable_RunForSlot);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ActiveSlot_Push, addr::UIScene_ApplySlot, addr::ActiveSlot_Pop,
                                                     addr::ActiveSlot_Push, addr::UIScene_ApplySlot, addr::ActiveSlot_Pop}));
  const auto steps = CallsTo(addr::UIScene_ApplySlot);
  EXPECT_EQ(steps.at(0).r3(), 0x100u);
  EXPECT_EQ(steps.at(1).r3(), 0x400u);
  EXPECT_EQ(steps.at(1).r4(), 2u);
  EXPECT_EQ(steps.at(1).r5(), 0x77u);
  EXPECT_EQ(CallsTo(addr::ActiveSlot_Push).at(0).r3(), 2u);

  ClearCalls();
  ctx().r3.u64 = kTable;
  ctx().r4.u64 = 5;
  Run(guest::SceneTable_RunForSlot);
  EXPECT_TRUE(Calls().empty()) << "no entries for the slot: no active-slot change";
}

}  // namespace
