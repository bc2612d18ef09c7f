// The start-up services: the configuration record, the game context on a first start and on a restart with
// the engine's callback table, the boot set-up that runs once, the engine callbacks, the view record and the
// game clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/game/app/routines.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// Drives the start-up, callback, view and clock routines with most callees stubbed, then compares
// the order of the calls, their argument registers and the guest words written. The stubs for
// allocators and creators return fixed addresses, so a pointer can be followed from the call that
// made it to the global word that keeps it. Several tests take a snapshot first and allow changes
// only inside listed ranges. Run clears the call list and resets the stack pointer but leaves the
// argument registers alone, so a test loads r3, r4 or f1 itself.
constexpr uint32_t kConfig = 0x83C1DA98u, kBudget = 0x83A4EAF4u;
constexpr uint32_t kCallbackTable = 0x8480BD34u, kUiRootWord = 0x8480BD80u, kReady = 0x83A378BCu;
constexpr uint32_t kDisplayWord = 0x847FAF4Cu, kDisplay = 0x40000000u, kSceneWord = 0x83C1A880u;
constexpr uint32_t kRoot = 0x40100000u, kUiScene = 0x40200000u, kScene = 0x40300000u, kHandlers = 0x40400000u;
// Routines may leave their frames in these 0x1000 bytes below the stack top, so the snapshot
// checks leave them out.
constexpr uint32_t kStackLow = GuestTest::kStackTop - 0x1000u;
// The named-entry table whose global instances, frozen, become the global handler table.
constexpr uint32_t kNamedEntryTable = 0x84818240u;

using pugil::testing::Targets;

class StartupServicesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    for (const uint32_t callee :
         {addr::Game_ConfigurePlatform, addr::GameConfig_Apply, addr::ScriptEventQueues_Construct,
          addr::Mem_CreateScopedHeap, addr::ScreenSetTable_Reset, addr::Mem_ResetScopedHeap,
          addr::ScreenSet_LoadFile, addr::ScreenFlow_Init, addr::SceneTable_RunForSlot, addr::ScreenSetTable_Clear,
          addr::Mem_DestroyScopedHeap, addr::TrackPlayer_Register, addr::ScreenFlow_RegisterSlotScenes,
          addr::UiLinkPools_Init, addr::MemTracker_SetCategory, addr::ScriptRuntime_Init, addr::LoadHelpText,
          addr::BootScript_OpenEntry, addr::ActiveUser_Set, addr::MemSections_Leave, addr::View_SelectTarget,
          addr::FrameTiming_Update, addr::FileRequestQueue_ProcessOne, addr::Game_RelaunchTitle}) {
      Stub(callee);
    }
    // The stub reads root_ at the time of the call, so a test can set it to 0 before Run to make
    // the allocation fail.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = root_; });
    Stub(addr::UIScene_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kUiScene; });
    Stub(addr::EngineAlloc_Thunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kScene; });
    // This one runs for real while the freeze it branches to is stubbed, which is why the expected
    // call list names the freeze and not the handler table's creation.
    Install(addr::HandlerTable_Create, guest::HandlerTable_Create);
    Stub(addr::NamedEntryTable_FreezeGlobal, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kHandlers; });
    Stub(addr::BootScript_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40500000u; });
    Stub(addr::UiRoot_Acquire, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kDisplay; });
    // Only key 9 is found; any other key gives 0, so the open-entry test can reach both outcomes.
    Stub(addr::BootScript_Lookup, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 9 ? 0x82001000u : 0; });
  }
  void Run(uint32_t routine) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
  uint32_t root_ = kRoot;
};

TEST_F(StartupServicesTest, ConfigurationRecordAndBudgets) {
  const auto before = Snapshot();
  Run(addr::GameConfig_Init);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Game_ConfigurePlatform, addr::GameConfig_Apply}));
  EXPECT_EQ(Calls()[0].r3(), 1u);
  EXPECT_EQ(Calls()[1].r3(), kConfig);
  EXPECT_EQ(U32(kBudget), 0x08F00000u);
  EXPECT_EQ(U32(kBudget + 4), 0x03BFE000u);
  EXPECT_EQ(U32(kBudget + 8), 0x15400000u);
  const uint32_t head[] = {0, 2, 0x00161480u};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(kConfig + 4 * i), head[i]);
  // Two records of eight words start at +20 and +56. In both, word 6 repeats word 1, as 0x0054CCE0
  // and 0x00500000 show.
  const uint32_t a[] = {0, 0x0054CCE0u, 0, 0, 1, 2, 0x0054CCE0u, 0};
  const uint32_t b[] = {1, 0x00500000u, 1, 2, 1, 2, 0x00500000u, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(U32(kConfig + 20 + 4 * i), a[i]) << i;
    EXPECT_EQ(U32(kConfig + 56 + 4 * i), b[i]) << i;
  }
  EXPECT_EQ(U32(kConfig + 600), 1u);
  // The slot scene tests reach the configuration through this same word and take the slot count
  // from +596 of the record.
  EXPECT_EQ(U32(0x83A4EB00u), kConfig);
  // Bytes +12 to +19 and +92 to +599 are not listed, so a change there fails the test; the slot
  // count at +596 is among them.
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kBudget, 12}, {kConfig, 12}, {kConfig + 20, 72},
                                     {kConfig + 600, 4}, {0x83A4EB00u, 4}}).empty());
}

TEST_F(StartupServicesTest, SubRecordTakesItsSecondValueForAMissingSeventh) {
  ctx().r1.u64 = kStackTop;
  // The record's address and seven values use up r3 to r10, so the eighth value is read from the
  // caller's stack at r1 + 0x54 and has to be there before the call.
  PutU32(kStackTop + 0x54, 0x77);
  const uint64_t args[] = {0x40600000u, 10, 11, 12, 13, 14, 15, 0xFFFFFFFFFFFFFFFFull};
  for (int i = 0; i < 8; ++i) ctx().gpr(3 + i).u64 = args[i];
  CallGuest(addr::ConfigSubRecord_Fill);
  // The seventh value is all ones, which stands for missing, so word 6 takes the second value, 11.
  // The eighth, 0x77, comes from the stack.
  const uint32_t expected[] = {10, 11, 12, 13, 14, 15, 11, 0x77};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(0x40600000u + 4 * i), expected[i]) << i;
}

TEST_F(StartupServicesTest, FirstStartBuildsTheSceneAndTheCallbackTable) {
  PutU32(kDisplayWord, kDisplay);
  PutU8(kDisplay + 24, 3);
  const auto before = Snapshot();
  // A low byte of 1 in r3 selects the first start; the restart test passes 0x100, whose low byte
  // is 0.
  ctx().r3.u64 = 1;
  Run(addr::Game_InitContext);
  // The order matters: the scoped heap is created third and destroyed thirteenth, so loading the
  // screen set, building the scene, freezing the handlers and clearing the screen-set table all
  // happen while it exists.
  const std::vector<uint32_t> expected = {
      addr::Mem_Alloc,          addr::ScriptEventQueues_Construct, addr::Mem_CreateScopedHeap,
      addr::ScreenSetTable_Reset, addr::Mem_ResetScopedHeap,       addr::ScreenSet_LoadFile,
      addr::UIScene_Create,     addr::EngineAlloc_Thunk,           addr::ScreenFlow_Init,
      addr::SceneTable_RunForSlot, addr::NamedEntryTable_FreezeGlobal, addr::ScreenSetTable_Clear,
      addr::Mem_DestroyScopedHeap, addr::UiLinkPools_Init};
  ASSERT_EQ(Targets(Calls()), expected);
  EXPECT_EQ(Calls()[0].r3(), 2076u);
  EXPECT_EQ(Calls()[1].r3(), kRoot);
  EXPECT_EQ(Calls()[2].r3(), 0x300000u);
  EXPECT_EQ(Calls()[2].r4(), 3u) << "byte +24 of the display object";
  EXPECT_EQ(Calls()[5].r3(), 0x820084FCu);
  EXPECT_EQ(Calls()[6].r3(), 0xB14F365Eu);
  EXPECT_EQ(Calls()[6].r5(), 255u);
  const StubCall& alloc = Calls()[7];
  EXPECT_EQ(alloc.r3(), 68u);
  EXPECT_EQ(alloc.r4(), 0x820084C0u);
  EXPECT_EQ(alloc.r5(), 192u);
  EXPECT_EQ(alloc.r6(), 0x820084E4u);
  // The index counts from r3, so entry 4 is the fifth argument, r7.
  EXPECT_EQ(uint32_t(alloc.r[4]), 0x820084F4u);
  EXPECT_EQ(Calls()[8].r3(), kScene);
  EXPECT_EQ(Calls()[8].r4(), kUiScene);
  EXPECT_EQ(Calls()[8].r5(), 255u);
  EXPECT_EQ(Calls()[9].r4(), 255u);
  // The handler table is the named-entry table's global instances, frozen through a tail branch.
  EXPECT_EQ(Calls()[10].r3(), kNamedEntryTable);
  // A tail branch does not set a new return address, so the link register still matches the one
  // recorded for the call before.
  EXPECT_EQ(Calls()[10].lr, Calls()[9].lr);
  EXPECT_EQ(Calls()[12].r3(), 0x300000u);
  EXPECT_EQ(Calls()[12].r4(), 0u);
  const uint32_t callbacks[] = {
      addr::GameCallback_OpenEntry,      addr::GameCallback_DisplayCall,   addr::GameCallback_SelectView,
      addr::GameCallback_SetUiStepEarly, addr::GameCallback_ReturnOne,     addr::GameCallback_IsSceneActive,
      addr::GameCallback_GetUiEventFlag, addr::GameCallback_IsStarting,    addr::GameCallback_MarkUiScene,
      addr::UiEvent_SendHash,            addr::GameCallback_SetUiEventFlag, addr::GameCallback_SceneRunA,
      addr::GameCallback_SceneQuery,     addr::GameCallback_SceneRunB,     addr::GameCallback_GetSceneWord40};
  // The position in the table is the slot number, so reordering the list changes which callback a
  // slot holds. Fifteen words make up the 60 bytes allowed in the change check below.
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(U32(kCallbackTable + 4 * i), callbacks[i]) << "slot " << i;
  EXPECT_EQ(U32(kUiRootWord), kRoot);
  // This is the active-slot word; it takes the same 255 that went to the scene creation, the
  // screen flow and the scene table.
  EXPECT_EQ(U32(0x83A4EB08u), 255u);
  EXPECT_EQ(U32(kSceneWord), kScene);
  // The handler table is kept in two words. A restart fills 0x84819E10 again from the copy at
  // 0x83C1A864.
  EXPECT_EQ(U32(0x83C1A864u), kHandlers);
  EXPECT_EQ(U32(0x84819E10u), kHandlers);
  EXPECT_EQ(U32(kReady), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kCallbackTable, 60}, {kUiRootWord, 4},
                                     {0x83A4EB08u, 4}, {kSceneWord, 4}, {0x83C1A864u, 4}, {0x84819E10u, 4},
                                     {kReady, 4}}).empty());
}

TEST_F(StartupServicesTest, RestartPutsTheSavedEngineObjectsBack) {
  root_ = 0;  // the UI root cannot be allocated: nothing is constructed
  const uint32_t saved[] = {0x40700000u, 0x40710000u, kDisplay, 0x40720000u, 0x40730000u, 0x40740000u};
  // Entry i of this list holds saved[i] before the restart. For example, 0x83C1A864 holds
  // 0x40710000, which must turn up at 0x84819E10, and 0x83C1A86C holds the display object, which
  // must turn up in kDisplayWord.
  const uint32_t slots[] = {0x83C1A860u, 0x83C1A864u, 0x83C1A86Cu, 0x83C1A870u, 0x83C1A874u, 0x83C1A878u};
  for (int i = 0; i < 6; ++i) PutU32(slots[i], saved[i]);
  PutU32(0x83C1A884u, 0x40750000u);
  PutU32(kSceneWord, kScene);
  // Nonzero filler makes the clearing of these three display words visible.
  for (const uint32_t w : {136u, 140u, 144u}) PutU32(kDisplay + w, 0x99);
  ctx().r3.u64 = 0x100;  // only the low byte counts: a restart
  Run(addr::Game_InitContext);
  // No heap is created, no file loaded and no scene built: the scene saved in kSceneWord is used
  // again. Since the allocation gave 0, the event queues are not constructed either.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_Alloc, addr::TrackPlayer_Register,
                                                     addr::ScreenFlow_RegisterSlotScenes, addr::UiLinkPools_Init}));
  EXPECT_EQ(Calls()[1].r3(), 0x40750000u);
  EXPECT_EQ(Calls()[2].r3(), kScene);
  EXPECT_EQ(Calls()[2].r4(), 255u);
  EXPECT_EQ(U32(kUiRootWord), 0u);
  EXPECT_EQ(U32(kDisplayWord), kDisplay);
  for (const uint32_t w : {136u, 140u, 144u}) EXPECT_EQ(U32(kDisplay + w), 0u);
  EXPECT_EQ(U32(0x848189C8u), 0x40720000u);
  EXPECT_EQ(U32(0x8481899Cu), 0x40730000u);
  // Besides being put back, this object gets a new word at +4.
  EXPECT_EQ(U32(0x40730004u), 0x83A4EB40u);
  EXPECT_EQ(U32(0x8480BD30u), 0x40740000u);
  EXPECT_EQ(U32(0x84819E10u), 0x40710000u);
  // This is the primary string table's word, restored from 0x83C1A860, where the language
  // selection saves it.
  EXPECT_EQ(U32(0x84817E6Cu), 0x40700000u);
  EXPECT_EQ(U32(kReady), 1u);
}

TEST_F(StartupServicesTest, BootSetUpRunsOnce) {
  const auto before = Snapshot();
  Run(addr::Game_BootSetUpOnce);
  const std::vector<uint32_t> expected = {
      addr::MemTracker_SetCategory, addr::BootScript_Create, addr::Mem_CreateScopedHeap, addr::ScriptRuntime_Init,
      addr::Mem_DestroyScopedHeap,  addr::UiRoot_Acquire,    addr::LoadHelpText,         addr::BootScript_OpenEntry,
      addr::ActiveUser_Set,         addr::MemSections_Leave};
  // The tracker address passed first is also passed last, to MemSections_Leave, so the whole
  // set-up lies between the two calls. The scoped heap of 0x7D000 bytes encloses only the script
  // runtime's initialization.
  ASSERT_EQ(Targets(Calls()), expected);
  EXPECT_EQ(Calls()[0].r3(), 0x83E38260u);
  EXPECT_EQ(Calls()[0].r4(), 1u);
  EXPECT_EQ(Calls()[1].r3(), 0x8200844Cu);
  EXPECT_EQ(Calls()[2].r3(), 0x7D000u);
  EXPECT_EQ(Calls()[3].r3(), 1u);
  EXPECT_EQ(Calls()[7].r3(), 0x82008438u);
  EXPECT_EQ(Calls()[7].r4(), 0u);
  EXPECT_EQ(Calls()[8].r3(), 0u);
  EXPECT_EQ(Calls()[9].r3(), 0x83E38260u);
  // The open-entry callback takes its script from this word, so it depends on the boot set-up
  // having run.
  EXPECT_EQ(U32(0x83C1A824u), 0x40500000u);
  EXPECT_EQ(U32(0x83C1A87Cu), 0x40500000u);
  // This saved copy is the one a restart puts back into kDisplayWord.
  EXPECT_EQ(U32(0x83C1A86Cu), kDisplay);
  EXPECT_EQ(U32(kDisplay + 20), 0x00D80000u);
  // The first start passes this byte as the second argument when it creates its scoped heap.
  EXPECT_EQ(U8(kDisplay + 24), 1u);
  EXPECT_EQ(U8(0x83E37F58u), 1u);
  EXPECT_EQ(U8(0x83C1E0F5u), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {0x83C1A824u, 4}, {0x83C1A86Cu, 4}, {0x83C1A87Cu, 4},
                                     {kDisplay + 20, 5}, {0x83E37F58u, 1}, {0x83C1E0F5u, 1}}).empty());
  const auto second = Snapshot();
  Run(addr::Game_BootSetUpOnce);
  EXPECT_TRUE(Calls().empty());
  // No range is excepted here, not even the stack: a second run must leave memory exactly as it
  // found it.
  EXPECT_TRUE(second.Changes().empty());
}

TEST_F(StartupServicesTest, OpenEntryCallbackOpensWhatTheScriptHolds) {
  PutU32(0x83C1A824u, 0x40500000u);
  // The key arrives in r4. The lookup then takes the script's address in r3 with the key still in
  // r4, and a result of 0 ends the callback before anything is opened.
  ctx().r4.u64 = 9;
  Run(addr::GameCallback_OpenEntry);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::BootScript_Lookup, addr::BootScript_OpenEntry}));
  EXPECT_EQ(Calls()[0].r3(), 0x40500000u);
  EXPECT_EQ(Calls()[1].r3(), 0x82001000u);
  EXPECT_EQ(Calls()[1].r4(), 0u);
  ctx().r4.u64 = 8;  // a key the script does not hold
  Run(addr::GameCallback_OpenEntry);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::BootScript_Lookup}));
}

TEST_F(StartupServicesTest, SmallCallbacks) {
  PutU32(kSceneWord, kScene);
  PutU32(kScene + 36, kUiScene);
  PutU32(kScene + 40, 0x55);
  PutU32(kUiScene + 40, 0x11);
  ctx().r3.u64 = 7;
  Run(addr::GameCallback_SetUiStepEarly);
  EXPECT_EQ(U32(0x83C1A8A4u), 7u);
  ctx().r3.u64 = 3;
  Run(addr::GameCallback_SetUiEventFlag);
  Run(addr::GameCallback_GetUiEventFlag);
  EXPECT_EQ(ctx().r3.u32, 3u);
  // The answer is the inverse of kReady: 1 while that word is still 0, and 0 once start-up has set
  // it to 1.
  Run(addr::GameCallback_IsStarting);
  EXPECT_EQ(ctx().r3.u32, 1u);
  PutU32(kReady, 1);
  Run(addr::GameCallback_IsStarting);
  EXPECT_EQ(ctx().r3.u32, 0u);
  Run(addr::GameCallback_ReturnOne);
  EXPECT_EQ(ctx().r3.u32, 1u);
  Run(addr::GameCallback_GetSceneWord40);
  EXPECT_EQ(ctx().r3.u32, 0x55u);
  Run(addr::GameCallback_MarkUiScene);
  // The UI scene is found through +36 of the current scene. Bit 0x200 is added and the other bits
  // stay: 0x11 becomes 0x211.
  EXPECT_EQ(U32(kUiScene + 40), 0x211u);
  struct Case { uint32_t word; uint8_t byte; uint32_t active; };
  // Both the word and the byte must be nonzero; either one at 0 makes the scene inactive.
  for (const Case& c : {Case{1, 1, 1}, Case{1, 0, 0}, Case{0, 1, 0}}) {
    PutU32(0x83C1A8A0u, c.word);
    PutU8(0x83C1A902u, c.byte);
    Run(addr::GameCallback_IsSceneActive);
    EXPECT_EQ(ctx().r3.u32, c.active);
  }
  PutU32(kDisplayWord, kDisplay);
  ctx().r3.u64 = 2;
  Run(addr::GameCallback_SelectView);
  ASSERT_EQ(CallsTo(addr::View_SelectTarget).size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kDisplay);
  // The view number moves from r3 to r4 because the display object takes r3.
  EXPECT_EQ(Calls()[0].r4(), 2u);
}

TEST_F(StartupServicesTest, ViewRecordDefaultsAndScale) {
  // The routine reads its defaults from guest memory, so they are planted here. Different values
  // show which source feeds which field: 0.5 ends up at +500 and 0.75 at +504.
  PutFloat(0x82000D08u, 0.5f);
  PutFloat(0x82000C3Cu, 0.75f);
  PutFloat(0x82000A30u, 1.0f);
  PutFloat(0x82000A20u, 2.0f);
  for (uint32_t i = 0; i < 16; ++i) PutU8(0x8200DB00u + i, uint8_t(0xA0 + i));
  for (uint32_t i = 0; i < 12; ++i) PutU32(0x8200DB40u + 4 * i, i + 1);
  for (uint32_t i = 0; i < 4; ++i) PutU32(0x8200DAF0u + 4 * i, 0x40 + i);
  constexpr uint32_t kView = 0x40800000u;
  // The filler separates fields that are written as zero, such as +256 to +479, from those left
  // alone, such as +64.
  for (uint32_t i = 0; i < 560; i += 4) PutU32(kView + i, 0xEEEEEEEEu);
  ctx().r3.u64 = kView;
  Run(addr::ViewRecord_Init);
  EXPECT_EQ(Bytes(kView, 48), Bytes(0x8200DB40u, 48));
  EXPECT_EQ(Bytes(kView + 48, 16), Bytes(0x8200DAF0u, 16));
  EXPECT_EQ(U32(kView + 64), 0xEEEEEEEEu) << "the rest of the record stays";
  EXPECT_EQ(Bytes(kView + 256, 96), std::vector<uint8_t>(96, 0));
  EXPECT_EQ(Bytes(kView + 352, 128), std::vector<uint8_t>(128, 0));
  EXPECT_EQ(Float(kView + 480), 2.0f);
  EXPECT_EQ(Float(kView + 484), 1.0f);
  EXPECT_EQ(U32(kView + 488), 1u);
  EXPECT_EQ(Float(kView + 492), 1.0f);
  EXPECT_EQ(Float(kView + 496), 2.0f);
  EXPECT_EQ(Float(kView + 500), 0.5f);
  EXPECT_EQ(Float(kView + 504), 0.75f);
  EXPECT_EQ(Bytes(kView + 512, 16), Bytes(0x8200DB00u, 16));
  PutFloat(kView + 484, 3.0f);
  ctx().f1.f64 = 1.0;
  Run(addr::ViewRecord_SetScale);
  EXPECT_EQ(Float(kView + 480), 3.0f) << "a scale of 1 copies +484";
  // SetScale returns the record's address plus 512 in r3, so the record has to be loaded again
  // before the next call.
  ctx().r3.u64 = kView;
  ctx().f1.f64 = 0.1;
  Run(addr::ViewRecord_SetScale);
  // The product is formed in double precision and rounded to float once; multiplying 3.0f by 0.1f
  // could round differently.
  EXPECT_EQ(Float(kView + 480), float(3.0 * 0.1));
  EXPECT_EQ(Float(kView + 496), 0.1f);
  EXPECT_EQ(ctx().r3.u32, kView + 512);
}

TEST_F(StartupServicesTest, PlatformSlotClockAndShutdown) {
  // The global word points to a table whose word at +8 is the function to call. It receives 11 in
  // r3, and its result, 42, comes back unchanged.
  PutU32(0x83A4E920u, 0x40900000u);
  PutU32(0x40900008u, 0x82310000u);
  Stub(0x82310000u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 42; });
  Run(addr::PlatformTable_CallSlot8);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 11u);
  EXPECT_EQ(ctx().r3.u32, 42u);
  PutFloat(0x84817D70u, 0.5f);
  ctx().f1.f64 = 0.016;
  Run(addr::Game_AdvanceClock);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FrameTiming_Update, addr::FileRequestQueue_ProcessOne}));
  EXPECT_DOUBLE_EQ(Calls()[0].f[0], 0.016);
  EXPECT_EQ(Calls()[1].r3(), 0x84817D4Cu);
  EXPECT_EQ(Calls()[1].r4(), 0u);
  // The time step goes to the frame timing alone; the file queue gets the float stored at
  // 0x84817D70, 36 bytes past the address passed in r3.
  EXPECT_DOUBLE_EQ(Calls()[1].f[0], 0.5);
  Run(addr::Game_Shutdown);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Game_RelaunchTitle}));
  // The relaunch returns straight to the caller of Game_Shutdown, so the test's own return address
  // is still in the link register.
  EXPECT_EQ(Calls()[0].lr, GuestTest::kTestReturn) << "a tail branch";
}

}  // namespace
