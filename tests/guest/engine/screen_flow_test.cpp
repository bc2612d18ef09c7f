// The screen flow: its scene table, requests, pushes and pops, the per-frame update and its set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/guest/engine/ui_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
using ui_test::Seen;
using ui_test::SeenCalls;
namespace addr = guest::addr;

constexpr uint32_t kFindKey = 0x82436070u;
constexpr uint32_t kAppend = 0x82449B20u;
constexpr uint32_t kGetKeyList = 0x8244D2C8u;
constexpr uint32_t kSceneCreate = 0x8244A8C8u;
constexpr uint32_t kSceneUpdate = 0x824718F0u;
constexpr uint32_t kSetActive = 0x82471268u;
constexpr uint32_t kRegisterSet = 0x82471170u;
constexpr uint32_t kSlotPush = 0x82439008u;
constexpr uint32_t kSlotPop = 0x824390A8u;
constexpr uint32_t kEngineAlloc = 0x82438488u;
constexpr uint32_t kMemAlloc = 0x8242DC08u;
constexpr uint32_t kFormatIntTemp = 0x824308A8u;
constexpr uint32_t kDebugOutput = 0x8394B190u;

// The flow record as the tests use it: number of saved scenes (+0), eight saved scenes (+4 to
// +32), current scene (+36), scene table (+44 to +56), requested scene (+60) and the pop request
// byte (+64). The four words of the table are its entries, capacity, allocation mode and count.
constexpr uint32_t kFlow = 0x40001000u;
// A table entry is 12 bytes: key, scene and slot.
constexpr uint32_t kEntries = 0x40002000u;
constexpr uint32_t kDescs = 0x40003000u;

// Scene i lives at 0x40010000 + 0x100 i; its description (word +0) holds its key at +48.
constexpr uint32_t Scene(uint32_t i) { return 0x40010000u + 0x100u * i; }

class ScreenFlowTest : public GuestTest {
 protected:
  // The flow routines call one another by guest address, so those they rely on are installed and
  // run for real. The lookups, allocations and scene calls around them are stubbed. A test that
  // needs other behaviour, such as a scene creator that returns scenes, adds its own stub.
  void SetUp() override {
    GuestTest::SetUp();
    for (auto [a, fn] : {std::pair{addr::ScreenFlow_Push, &guest::ScreenFlow_Push},
                         std::pair{addr::ScreenFlow_Pop, &guest::ScreenFlow_Pop},
                         std::pair{addr::ScreenFlow_FindScene, &guest::ScreenFlow_FindScene},
                         std::pair{addr::ScreenFlow_AddScene, &guest::ScreenFlow_AddScene},
                         std::pair{addr::ScreenFlow_RequestScene, &guest::ScreenFlow_RequestScene},
                         std::pair{addr::SceneTable_Init, &guest::SceneTable_Init},
                         std::pair{addr::SceneTable_Alloc, &guest::SceneTable_Alloc}}) {
      Install(a, fn);
    }
    // Finds the first entry with the key by walking the table in order and gives 0 when there is
    // none. It receives the flow record, hence the offsets +44 and +56.
    Stub(kFindKey, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t entries = vela::Load32(b, c.r3.u32 + 44), count = vela::Load32(b, c.r3.u32 + 56);
      c.r3.u64 = 0;
      for (uint32_t i = 0; i < count; ++i) {
        if (vela::Load32(b, entries + 12 * i) == c.r4.u32) {
          c.r3.u64 = entries + 12 * i;
          return;
        }
      }
    });
    // Receives the table itself, so the count is at +12 here, which is +56 of the flow. It returns
    // the address of the new entry and leaves the caller to fill it.
    Stub(kAppend, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t count = vela::Load32(b, c.r3.u32 + 12);
      vela::Store32(b, c.r3.u32 + 12, count + 1);
      c.r3.u64 = vela::Load32(b, c.r3.u32) + 12 * count;
    });
    Stub(kEngineAlloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEntries; });
    for (uint32_t a : {kSceneUpdate, kSetActive, kRegisterSet, kSlotPush, kSlotPop, kFormatIntTemp, kDebugOutput}) {
      Stub(a);
    }
    PutU32(kFlow + 44, kEntries);
  }
  uint32_t MakeScene(uint32_t i, uint32_t key) {
    PutU32(Scene(i), kDescs + 0x100 * i);
    PutU32(kDescs + 0x100 * i + 48, key);
    return Scene(i);
  }
  // Writes the entry straight into the table, past the duplicate check of ScreenFlow_AddScene, so
  // a test can have several scenes under one key.
  void Entry(uint32_t key, uint32_t scene, uint32_t slot) {
    const uint32_t n = U32(kFlow + 56);
    PutWords(kEntries + 12 * n, {key, scene, slot});
    PutU32(kFlow + 56, n + 1);
  }
  void Request(uint32_t key, vela::PPCFunc* fn = guest::ScreenFlow_RequestScene) {
    ctx().r3.u64 = kFlow;
    ctx().r4.u64 = key;
    Run(fn);
  }
  void Update() {
    ctx().r3.u64 = kFlow;
    ctx().r5.u64 = 0x40050000u;
    ctx().f1.f64 = 0.5;
    Run(guest::ScreenFlow_Update);
  }
  // Lists the scenes in the order in which they were stepped, which shows on which side of a push
  // or pop each step happened.
  std::vector<uint32_t> Stepped() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(kSceneUpdate)) out.push_back(c.r3());
    return out;
  }
};

TEST_F(ScreenFlowTest, ARequestIsPushedAndTheNewSceneSteppedInTheSameUpdate) {
  Entry(0xB, Scene(1), 0xFF);
  PutU32(kFlow + 36, Scene(0));
  Request(0xB);
  EXPECT_EQ(U32(kFlow + 60), Scene(1));
  // The request also sets the bit 0x200 in the word at +40 of the current scene, before any push
  // takes place.
  EXPECT_EQ(U32(Scene(0) + 40), 0x200u);
  Update();
  // The old scene is stepped while it is still current, then the push makes Scene(1) current and
  // the update steps it too, with the same r5 and f1.
  EXPECT_EQ(Stepped(), (std::vector<uint32_t>{Scene(0), Scene(1)}));
  EXPECT_EQ(CallsTo(kSceneUpdate).at(1).r5(), 0x40050000u);
  EXPECT_EQ(CallsTo(kSceneUpdate).at(1).f[0], 0.5);
  EXPECT_EQ(U32(kFlow), 1u);
  EXPECT_EQ(U32(kFlow + 4), Scene(0));
  EXPECT_EQ(U32(kFlow + 36), Scene(1));
  EXPECT_EQ(U32(kFlow + 60), 0u);
  EXPECT_TRUE(CallsTo(kSetActive).empty()) << "neither scene of a push is told";
}

TEST_F(ScreenFlowTest, RequestingTheCurrentSceneSavesItOnce) {
  Entry(0xA, Scene(0), 0xFF);
  PutU32(kFlow + 36, Scene(0));
  Request(0xA);
  Update();
  // There is no special case for a scene that is already current: it is saved and made current
  // again, so the depth is 1 and a pop would return to the same scene.
  EXPECT_EQ(U32(kFlow), 1u);
  EXPECT_EQ(U32(kFlow + 4), Scene(0));
  EXPECT_EQ(U32(kFlow + 36), Scene(0));
}

TEST_F(ScreenFlowTest, ARequestAndAPopInOneFramePushStepThenPopBack) {
  Entry(0xB, Scene(1), 0xFF);
  PutU32(kFlow + 36, Scene(0));
  Request(0xB);
  // The pop is requested before the update runs, so the push and the pop are both pending in a
  // single frame.
  PutU8(kFlow + 64, 1);
  Update();
  // The order is step, push, step, pop, step. The scene that is left is told through the
  // set-active routine, with 0 as second argument, before the old one is stepped again.
  EXPECT_EQ(Stepped(), (std::vector<uint32_t>{Scene(0), Scene(1), Scene(0)}));
  EXPECT_EQ(SeenCalls(CallsTo(kSetActive)), (std::vector<Seen>{{kSetActive, Scene(1), 0, 0x40050000u}}));
  EXPECT_EQ(U32(kFlow), 0u);
  // A pop clears the saved word as well as lowering the count.
  EXPECT_EQ(U32(kFlow + 4), 0u);
  EXPECT_EQ(U32(kFlow + 36), Scene(0));
  EXPECT_EQ(U8(kFlow + 64), 0u);
}

TEST_F(ScreenFlowTest, AnUnknownKeyChangesNothing) {
  Entry(0xB, Scene(1), 0xFF);
  PutU32(kFlow + 36, Scene(0));
  auto snap = Snapshot();
  Request(0xC);
  // Stack space is excluded because the routines may write their own frames there.
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
  // A key without a scene is formatted for the debug output, and no request is left behind.
  EXPECT_EQ(CallsTo(kFormatIntTemp).at(0).r3(), 0xCu);
}

TEST_F(ScreenFlowTest, TheSlotRequestPrefersThePlayersOwnSlot) {
  constexpr uint32_t kVm = 0x40060000u, kPlayers = 0x40061000u;
  PutU32(0x83A4EB00u, kVm);
  PutU32(0x83C1A8CCu, kPlayers);
  PutU32(kPlayers + 8, 1);       // player record 0: slot 1
  PutU32(kPlayers + 48 + 8, 2);  // player record 1: slot 2
  // The entry with slot 0xFF is also the first one under the key, so it is what a plain lookup
  // finds. The entries for slots 2 and 1 follow it.
  Entry(0xB, Scene(1), 0xFF);
  Entry(0xB, Scene(2), 2);
  Entry(0xB, Scene(3), 1);
  struct Case {
    int32_t count;
    uint32_t chosen;
  };
  // The number of player records tried is one less than the count: 3 tries records 0 and 1, 2
  // tries record 0, and 1 or 0 tries none and falls back to the plain lookup. With counts 3 and 2,
  // record 0 names slot 1, which leads to Scene(3).
  for (const Case& c : {Case{3, Scene(3)}, Case{2, Scene(3)}, Case{1, Scene(1)}, Case{0, Scene(1)}}) {
    PutU32(kVm + 4, uint32_t(c.count));
    // Cleared between the cases so that a request left from the case before cannot pass for a new
    // one.
    PutU32(kFlow + 60, 0);
    Request(0xB, guest::ScreenFlow_RequestSceneForSlot);
    EXPECT_EQ(U32(kFlow + 60), c.chosen) << c.count;
  }
  PutU32(kPlayers + 8, 7);  // record 0 names a slot without the key: record 1's slot is tried next
  PutU32(kVm + 4, 3);
  Request(0xB, guest::ScreenFlow_RequestSceneForSlot);
  EXPECT_EQ(U32(kFlow + 60), Scene(2));
}

TEST_F(ScreenFlowTest, AddSceneKeepsTheFirstSceneOfAKey) {
  ctx().r3.u64 = kFlow;
  // Both scenes carry the key 0x77 in their descriptions, which is where the routine gets it; r5
  // passes the slot. The second scene finds the key taken and is dropped, leaving the first
  // entry's scene and slot intact.
  for (uint32_t i : {1u, 2u}) {
    MakeScene(i, 0x77);
    ctx().r3.u64 = kFlow;
    ctx().r4.u64 = Scene(i);
    ctx().r5.u64 = i;
    Run(guest::ScreenFlow_AddScene);
  }
  EXPECT_EQ(U32(kFlow + 56), 1u);
  EXPECT_EQ(U32(kEntries), 0x77u);
  EXPECT_EQ(U32(kEntries + 4), Scene(1));
  EXPECT_EQ(U32(kEntries + 8), 1u);
}

TEST_F(ScreenFlowTest, InitWithoutARootOnlyPreparesATableWhenAskedTo) {
  // Nonzero leftovers in the fields show which of them a set-up clears and which it leaves.
  PutWords(kFlow, {3, 1, 2, 3, 4, 5, 6, 7, 8, 0x1234});
  PutU32(kFlow + 60, 0x99);
  PutU8(kFlow + 64, 1);
  PutWords(kFlow + 44, {0x5555, 9, 9, 9});
  ctx().r3.u64 = kFlow;
  ctx().r4.u64 = 0;
  ctx().r5.u64 = 0xFF;
  ctx().r6.u64 = 0;
  Run(guest::ScreenFlow_Init);
  EXPECT_EQ(U32(kFlow), 0u);
  EXPECT_EQ(U32(kFlow + 36), 0u);
  EXPECT_EQ(U32(kFlow + 60), 0u);
  EXPECT_EQ(U8(kFlow + 64), 0u);
  EXPECT_EQ(U32(kFlow + 44), 0x5555u) << "the table is untouched";
  // The saved scenes keep their old words here, and the zero count makes them unreachable for a
  // pop. The second call, which prepares a table, clears this word too.
  EXPECT_EQ(U32(kFlow + 4), 1u);
  EXPECT_TRUE(Calls().empty());
  ctx().r3.u64 = kFlow;
  ctx().r4.u64 = 0;
  ctx().r6.u64 = 5;
  Run(guest::ScreenFlow_Init);
  EXPECT_EQ(U32(kFlow + 44), kEntries);
  EXPECT_EQ(U32(kFlow + 48), 5u);
  EXPECT_EQ(U32(kFlow + 52), 2u);
  EXPECT_EQ(U32(kFlow + 56), 0u);
  EXPECT_EQ(U32(kFlow + 4), 0u);
  // Five entries of 12 bytes. The allocation mode stored beside the capacity is 2, which goes to
  // the engine allocator.
  EXPECT_EQ(CallsTo(kEngineAlloc).at(0).r3(), 60u);
}

TEST_F(ScreenFlowTest, InitEntersTheRootAndCreatesTheScenesOfItsKeyList) {
  constexpr uint32_t kKeyRecord = 0x40070000u, kKeys = 0x40070100u;
  const uint32_t root = MakeScene(0, 0xA0);
  PutU32(root + 16, 0xDE5C);
  PutU32(0x83A4EB08u, 0xEE);
  // The list holds three cases besides the normal one: 0xA2 gets no scene, 0xA0 is the root's own
  // key and must not be created twice, and 0xA3 shows that the loop goes on after both.
  PutWords(kKeys, {0xA1, 0xA2, 0xA0, 0xA3});
  // The key record gives the list as a begin and an end address: 16 bytes, so four keys.
  PutWords(kKeyRecord + 4, {kKeys, kKeys + 16});
  Stub(kGetKeyList, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kKeyRecord; });
  Stub(kSceneCreate, [this](vela::PPCContext& c, uint8_t*) {
    const uint32_t key = c.r3.u32;
    // A created scene needs a description with its key, because adding it to the table reads the
    // key from there.
    c.r3.u64 = key == 0xA2 ? 0 : MakeScene(key - 0xA0, key);
  });
  ctx().r3.u64 = kFlow;
  ctx().r4.u64 = root;
  ctx().r5.u64 = 1;
  ctx().r6.u64 = 2;
  Run(guest::ScreenFlow_Init);
  EXPECT_EQ(U32(kFlow + 36), root);
  // The 2 passed in r6 does not set the capacity here; the key list does, with 1 + 4.
  EXPECT_EQ(U32(kFlow + 48), 5u) << "room for the root and the four keys";
  EXPECT_EQ(CallsTo(kGetKeyList).at(0).r3(), kDescs);
  EXPECT_EQ(U32(kFlow + 56), 3u);
  // The root is entered first, with its slot 0xEE taken from the global at 0x83A4EB08, while the
  // created scenes get the slot 1 passed in r5. 0xA2 leaves no gap in the table.
  const std::vector<uint32_t> expected = {0xA0, root, 0xEE, 0xA1, Scene(1), 1, 0xA3, Scene(3), 1};
  for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(U32(kEntries + 4 * i), expected[i]) << i;
  std::vector<Seen> creates;
  for (const auto& c : CallsTo(kSceneCreate)) creates.push_back({c.target, c.r3(), c.r4(), c.r5()});
  EXPECT_EQ(creates, (std::vector<Seen>{{kSceneCreate, 0xA1, 0xDE5C, 1}, {kSceneCreate, 0xA2, 0xDE5C, 1},
                                        {kSceneCreate, 0xA3, 0xDE5C, 1}}));
  const auto targets = Targets(Calls());
  EXPECT_LT(std::find(targets.begin(), targets.end(), kSlotPush),
            std::find(targets.begin(), targets.end(), kSceneCreate))
      << "the scenes are created with the player slot pushed";
  ASSERT_FALSE(targets.empty());
  // The pop is the last recorded call, so the slot stays pushed until the last scene has been
  // created.
  EXPECT_EQ(targets.back(), kSlotPop);
  EXPECT_EQ(CallsTo(kSlotPush).at(0).r3(), 1u);
  EXPECT_EQ(CallsTo(kFormatIntTemp).at(0).r3(), 0xA2u) << "the key without a scene goes to the debug output";
}

TEST_F(ScreenFlowTest, TheTableAllocationFollowsTheMode) {
  Stub(kMemAlloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40080000u; });
  constexpr uint32_t kTable = 0x40090000u;
  struct Case {
    uint32_t mode, entries, allocator;
  };
  // Mode 1 allocates through kMemAlloc and mode 2 through kEngineAlloc. Mode 3 allocates nothing
  // and keeps the old entries pointer 0x1111, but capacity, mode and count are still set. Six
  // entries need 6 * 12 = 72 bytes.
  for (const Case& c : {Case{1, 0x40080000u, kMemAlloc}, Case{2, kEntries, kEngineAlloc}, Case{3, 0x1111, 0}}) {
    ClearCalls();
    PutWords(kTable, {0x1111, 0, 0, 9});
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = 6;
    ctx().r5.u64 = c.mode;
    Run(guest::SceneTable_Init);
    EXPECT_EQ(U32(kTable), c.entries);
    EXPECT_EQ(U32(kTable + 4), 6u);
    EXPECT_EQ(U32(kTable + 8), c.mode);
    EXPECT_EQ(U32(kTable + 12), 0u);
    if (c.allocator == 0) {
      EXPECT_TRUE(Calls().empty());
    } else {
      ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{c.allocator});
      EXPECT_EQ(Calls()[0].r3(), 72u);
    }
  }
  ClearCalls();
  ctx().r3.u64 = kTable;
  ctx().r4.u64 = 1;
  ctx().r5.u64 = 2;
  Run(guest::SceneTable_Alloc);
  // Run directly with room for one entry, the allocation asks for 12 bytes and passes four more
  // arguments, which are compared with fixed values.
  const auto tagged = CallsTo(kEngineAlloc).at(0);
  EXPECT_EQ(SeenCalls({tagged})[0], (Seen{kEngineAlloc, 12, 0x820230C4u, 22}));
  EXPECT_EQ(tagged.r6(), 0x820230F0u);
  EXPECT_EQ(uint32_t(tagged.r[4]), 0x820084F4u);
}

TEST_F(ScreenFlowTest, RegisterSlotScenesMarksTheScenesOfTheSlot) {
  Entry(1, Scene(1), 0xFF);
  Entry(2, Scene(2), 0);
  // An entry without a scene matches the slot but has to be skipped, since there is no scene to
  // register or mark.
  Entry(3, 0, 0xFF);
  Entry(4, Scene(4), 0xFF);
  PutU32(Scene(4) + 40, 0x1);
  ctx().r3.u64 = kFlow;
  ctx().r4.u64 = 0xFF;
  ctx().r5.u64 = 0x30;
  Run(guest::ScreenFlow_RegisterSlotScenes);
  std::vector<uint32_t> registered;
  for (const auto& c : CallsTo(kRegisterSet)) registered.push_back(c.r3());
  EXPECT_EQ(registered, (std::vector<uint32_t>{Scene(1), Scene(4)}));
  EXPECT_EQ(U32(Scene(1) + 40), 0x30u);
  EXPECT_EQ(U32(Scene(2) + 40), 0u);
  // The bits in r5 are added to those already set: 0x1 | 0x30 = 0x31.
  EXPECT_EQ(U32(Scene(4) + 40), 0x31u);
}

TEST_F(ScreenFlowTest, APopWithNothingSavedOnlyDropsTheRequestAndAFullStackSavesNoMore) {
  PutU32(kFlow + 36, Scene(0));
  PutU8(kFlow + 64, 1);
  Update();
  // With a count of 0 there is no scene to go back to, so the current one stays and just the pop
  // byte is cleared.
  EXPECT_EQ(U32(kFlow + 36), Scene(0));
  EXPECT_EQ(U32(kFlow), 0u);
  EXPECT_EQ(U8(kFlow + 64), 0u);
  EXPECT_TRUE(CallsTo(kSetActive).empty());
  // Eight saved scenes fill +4 to +32, and the next word, +36, is the current scene. A ninth save
  // would land on it, so the push switches scenes without saving, and Scene(0) is not kept for a
  // later pop.
  PutU32(kFlow, 8);
  PutU32(kFlow + 60, Scene(1));
  ctx().r3.u64 = kFlow;
  Run(guest::ScreenFlow_Push);
  EXPECT_EQ(U32(kFlow), 8u);
  EXPECT_EQ(U32(kFlow + 36), Scene(1));
  EXPECT_EQ(U32(kFlow + 60), 0u);
}

}  // namespace
