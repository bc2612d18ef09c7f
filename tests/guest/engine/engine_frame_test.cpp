// The engine's initialise, frame and shut-down routines and the allocation callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "guest/engine/frame/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// The option record occupies 96 bytes from here. The tests address its fields as offsets from this
// base, so a moved field shows up as a changed offset rather than a new constant.
constexpr uint32_t kOptions = 0x8480BCD0u;
// This byte lies below the 96-byte record at 0x8480BCD0, so clearing the record with a memset does
// not clear the mark that the defaults were set.
constexpr uint32_t kOptionsSet = 0x8480BC96u;
constexpr uint32_t kGameArgList = 0x8480BC88u;
constexpr uint32_t kGameArgCount = 0x8480BC8Cu;
// Each callback table holds five words, 20 bytes. This one therefore ends at 0x8480BC60 + 0x14 =
// 0x8480BC74, exactly where the asset table starts, and that one ends at the argument list word
// 0x8480BC88. A sixth entry would overwrite its neighbour.
constexpr uint32_t kDeviceAllocCallbacks = 0x8480BC60u;
constexpr uint32_t kAssetAllocCallbacks = 0x8480BC74u;
constexpr uint32_t kMainView = 0x8480BC90u;
constexpr uint32_t kDeviceSelectPending = 0x8480BC95u;
constexpr uint32_t kHoldFrameCallback = 0x8480BCA0u;
constexpr uint32_t kDisplayHoldMode = 0x8480BCA4u;
constexpr uint32_t kUiPassRequest = 0x8480BCACu;
constexpr uint32_t kCurrentView = 0x83E5EFB0u;
constexpr uint32_t kDeviceSelectDone = 0x8481A2E5u;
constexpr uint32_t kDeviceSelectResult = 0x83A4F0A4u;
constexpr uint32_t kMemArenaBase = 0x847F9C9Cu;
constexpr uint32_t kUiRootPointer = 0x847FAF4Cu;
constexpr uint32_t kUiLayerStep = 0x83C1A8C4u;

// Routines the engine calls.
constexpr uint32_t kDebugPoint = 0x8394B190u;
constexpr uint32_t kMemorySystemInit = 0x8242CC80u;
constexpr uint32_t kPlatformServicesSetup = 0x82430838u;
constexpr uint32_t kConsoleMemset = 0x839FF3C0u;
constexpr uint32_t kSetDeviceParams = 0x823F3E20u;
constexpr uint32_t kDisplaySetup = 0x823F6BF8u;
constexpr uint32_t kJobQueueInit = 0x82410A10u;
constexpr uint32_t kJobQueueShutdown = 0x82410A20u;
constexpr uint32_t kAssetSystemInit = 0x83A14CD8u;
constexpr uint32_t kAssetSystemShutdown = 0x83A14D48u;
constexpr uint32_t kBuiltinTextures = 0x823FD4F8u;
constexpr uint32_t kViewCreateMain = 0x823FF2A0u;
constexpr uint32_t kViewFree = 0x82408A50u;
constexpr uint32_t kSetDefaultStates = 0x83A13A50u;
constexpr uint32_t kGameInit = 0x823BCB60u;
constexpr uint32_t kDisplayHoldUpdate = 0x82435158u;
constexpr uint32_t kGameFrameUpdate = 0x823BC5E8u;
constexpr uint32_t kBeginFrame = 0x823F6DB0u;
constexpr uint32_t kFrameClock = 0x82434880u;
constexpr uint32_t kUnbindTexture0 = 0x823F7578u;
constexpr uint32_t kUnbindTexture = 0x823F5B68u;
constexpr uint32_t kViewPush = 0x823FFD68u;
constexpr uint32_t kViewPop = 0x823FF268u;
constexpr uint32_t kMainViewUpdate = 0x824352F8u;
constexpr uint32_t kFrameCounter = 0x824342D8u;
constexpr uint32_t kViewCopy = 0x82435398u;
constexpr uint32_t kDepthWriteOff = 0x823F4430u;
constexpr uint32_t kDepthWriteOn = 0x823F4420u;
constexpr uint32_t kUiOffscreen = 0x82470E90u;
constexpr uint32_t kUiViewUpdate = 0x82434588u;
constexpr uint32_t kUiRenderFrame = 0x824341E8u;
constexpr uint32_t kUiLayerAdvance = 0x824650D0u;
constexpr uint32_t kScreenPass = 0x8245B8B0u;
constexpr uint32_t kUiOverlay = 0x8242FD70u;
constexpr uint32_t kViewRestore = 0x823EAD58u;
constexpr uint32_t kAssetStreaming = 0x823FCB88u;
constexpr uint32_t kPresent = 0x823F73C8u;
constexpr uint32_t kHashName = 0x824308A0u;
constexpr uint32_t kCallRegisteredHook = 0x82435D78u;
constexpr uint32_t kRunFrameCallbacks = 0x823F1E18u;
constexpr uint32_t kInputStateUpdate = 0x82446458u;
constexpr uint32_t kFormatString = 0x823F19B8u;
constexpr uint32_t kMemLibAllocAligned = 0x8242CE18u;
constexpr uint32_t kMemLibResize = 0x8242D450u;
constexpr uint32_t kMemLibFree = 0x8242D508u;

// The engine reaches this address only through the pointer word at kHoldFrameCallback, so it has
// to be stubbed like a named routine before a test stores it there.
constexpr uint32_t kHoldCallback = 0x82F00000u;
// The tests compare this value as a handle only. The view routines that receive it are stubbed, so
// no view record has to exist at the address.
constexpr uint32_t kTheMainView = 0x40100000u;

// Fixture for the engine routines. The services around them are replaced by recording stubs, so a
// test seeds guest memory and registers, runs one routine and then reads the call log, the
// arguments and the memory left behind. Only the view push and pop stubs carry state between
// calls.
class EngineFrameTest : public GuestTest {
 protected:
  // Stubs every service of the engine frame; the view stack behaves as a stack, so the frame's tests of
  // `CurrentView` see what a real stack would leave.
  void StubFrameServices(std::vector<uint32_t> view_stack = {}) {
    // The vector's last element is the view in force, and the guest word must agree with it before
    // the frame starts. An empty vector is published as 0, which stands for no current view.
    view_stack_ = std::move(view_stack);
    PutU32(kCurrentView, view_stack_.empty() ? 0 : view_stack_.back());
    // These stubs only record the call and leave guest memory alone. A test that needs an effect
    // installs its own stub for the same address after calling this helper.
    for (uint32_t a : {kDisplayHoldUpdate, kGameFrameUpdate, kBeginFrame, kFrameClock, kDebugPoint, kUnbindTexture0,
                       kMainViewUpdate, kFrameCounter, kViewCopy, kDepthWriteOff, kDepthWriteOn, kUiOffscreen,
                       kUiViewUpdate, kUiRenderFrame, kUiLayerAdvance, kScreenPass, kUiOverlay, kViewRestore,
                       kAssetStreaming, kPresent, kCallRegisteredHook, kRunFrameCallbacks, kInputStateUpdate,
                       kHoldCallback}) {
      Stub(a);
    }
    // The lambda captures the fixture, not a local, because it runs long after this helper has
    // returned. The pushed handle arrives in r3 and becomes the current view at once.
    Stub(kViewPush, [this](vela::PPCContext& c, uint8_t*) {
      view_stack_.push_back(c.r3.u32);
      PutU32(kCurrentView, c.r3.u32);
    });
    // Popping the last view publishes 0, and a pop on an empty stack is tolerated and publishes 0
    // again. The frame can therefore see its stack run out, as the pop counts in the tests below
    // depend on.
    Stub(kViewPop, [this](vela::PPCContext&, uint8_t*) {
      if (!view_stack_.empty()) view_stack_.pop_back();
      PutU32(kCurrentView, view_stack_.empty() ? 0 : view_stack_.back());
    });
    // A fixed, recognisable hash lets a test prove that the hook received the result of this call
    // and not the name's address.
    Stub(kHashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5E1EC7EDu; });
    PutU32(kMainView, kTheMainView);
  }
  // Clearing the log first means Calls() describes just this frame, so a test can run several
  // frames in a row and compare each with a complete list.
  void RunFrame() {
    ClearCalls();
    Run(guest::EngineFrame);
  }
  // Mirrors the guest's view stack for the push and pop stubs. It is a member so that it outlives
  // the set-up call and can be inspected after the frame.
  std::vector<uint32_t> view_stack_;
};

// With views left over from earlier, a user interface pass requested and a hold callback set, the
// frame takes its longest path here. The exact list fixes both which services run and their order.
TEST_F(EngineFrameTest, AFullFrameRunsItsServicesInOrder) {
  StubFrameServices({0x40200000u, 0x40300000u});  // two views still applied from earlier
  PutU32(kUiPassRequest, 1);
  PutU8(kOptions + 0x01, 1);
  PutU32(kUiRootPointer, 0x40400000u);
  PutU32(kHoldFrameCallback, kHoldCallback);
  // A quarter is exact in binary floating point, so the value can be compared without a tolerance
  // after it is widened to double in the register.
  PutFloat(kUiLayerStep, 0.25f);
  // Kept to check that the stack pointer is restored, and to locate the view copy relative to the
  // frame's stack area.
  const uint32_t sp = ctx().r1.u32;
  RunFrame();
  // Follow the stack through the three pops: the first removes 0x40300000, the push then adds the
  // main view, the second pop removes it after the screen pass, and the third removes 0x40200000
  // after the overlay. The display update comes before everything else, because its outcome
  // decides whether the rest is drawn.
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{kDisplayHoldUpdate, kBeginFrame,       kFrameClock,      kDebugPoint,
                                   kUnbindTexture0,    kViewPop,          kMainViewUpdate,  kGameFrameUpdate,
                                   kFrameCounter,      kViewCopy,         kViewPush,        kDepthWriteOff,
                                   kUiOffscreen,       kUiViewUpdate,     kDepthWriteOn,    kUiRenderFrame,
                                   kUiLayerAdvance,    kScreenPass,       kViewPop,         kUiOverlay,
                                   kViewPop,           kViewRestore,      kHoldCallback,    kAssetStreaming,
                                   kDebugPoint,        kPresent,          kRunFrameCallbacks, kInputStateUpdate}));
  // Using at() turns a missing call into a reported exception instead of a read past the end. For
  // targets called more than once, such as the view pop, this yields the earliest call only.
  auto first = [this](uint32_t target) { return CallsTo(target).at(0); };
  // The clock and the counter must be handed the same record, since one frame's timing is kept in
  // one place.
  EXPECT_EQ(first(kFrameClock).r3(), 0x83A4EB40u);
  EXPECT_EQ(first(kFrameCounter).r3(), 0x83A4EB40u);
  const StubCall copy = first(kViewCopy);
  // The guest stack grows downwards, so a local buffer lies below the stack pointer held on entry.
  // The bound of 0x400 bytes accepts any reasonable frame layout without fixing the offset, while
  // the address itself must be a multiple of 16.
  EXPECT_LT(copy.r3(), sp);
  EXPECT_GE(copy.r3(), sp - 0x400);
  EXPECT_EQ(copy.r3() % 16, 0u);
  EXPECT_EQ(copy.r4(), kTheMainView);
  EXPECT_EQ(first(kViewPush).r3(), kTheMainView);
  EXPECT_EQ(first(kUiOffscreen).r3(), 0x847FB158u);
  EXPECT_EQ(first(kUiRenderFrame).r3(), 0x847FAFB8u);
  EXPECT_EQ(first(kUiLayerAdvance).r3(), 0x847FAF9Cu);
  EXPECT_EQ(first(kUiLayerAdvance).f[0], 0.25);
  EXPECT_EQ(first(kScreenPass).r3(), 0x847FB108u);
  EXPECT_EQ(first(kUiOverlay).r3(), 0x40400000u);
  EXPECT_EQ(first(kViewRestore).r3(), kTheMainView);
  EXPECT_EQ(first(kViewRestore).r4(), copy.r3()) << "the view is restored from the frame's own copy";
  // The request is consumed by the frame that serves it, so one request yields one pass.
  EXPECT_EQ(U32(kUiPassRequest), 0u);
  // Two views at the start plus one pushed make three, and all three have to be gone at the end.
  EXPECT_TRUE(view_stack_.empty());
  EXPECT_EQ(ctx().r1.u32, sp);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

// With an empty stack and no pass requested, the single push of the main view is matched by a
// single pop. The pop before the main view update and the one after the overlay are both absent,
// which shows that they depend on a view still being current.
TEST_F(EngineFrameTest, AFrameWithoutUserInterfacePassStillDrawsTheMainViewAndPresents) {
  StubFrameServices();
  RunFrame();
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{kDisplayHoldUpdate, kBeginFrame, kFrameClock, kDebugPoint, kMainViewUpdate,
                                   kGameFrameUpdate, kFrameCounter, kViewCopy, kViewPush, kViewPop, kViewRestore,
                                   kAssetStreaming, kDebugPoint, kPresent, kRunFrameCallbacks, kInputStateUpdate}));
}

// While the display is held, nothing is begun, drawn or presented, yet the game update, the hold
// callback, the frame callbacks and the input update still run.
TEST_F(EngineFrameTest, AHeldDisplayRunsOnlyTheReducedFrame) {
  StubFrameServices();
  PutU32(kHoldFrameCallback, kHoldCallback);
  PutU32(kUiPassRequest, 1);
  // The mode is raised inside the update call, not before the frame. A frame that read the mode
  // before calling the update would still take the full path and fail the list below.
  Stub(kDisplayHoldUpdate, [this](vela::PPCContext&, uint8_t*) { PutU32(kDisplayHoldMode, 1); });
  RunFrame();
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDisplayHoldUpdate, kGameFrameUpdate, kHoldCallback,
                                                      kRunFrameCallbacks, kInputStateUpdate}));
  EXPECT_EQ(U32(kUiPassRequest), 1u) << "the pass waits for a displayed frame";

  // A zero callback word must be skipped and not called. The mode is still 1, so the reduced path
  // is taken again and only the callback drops out of the list.
  PutU32(kHoldFrameCallback, 0);
  RunFrame();
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{kDisplayHoldUpdate, kGameFrameUpdate, kRunFrameCallbacks, kInputStateUpdate}));
}

// The event goes through two steps: the name chosen from the result is hashed, and the hash is
// passed to the registered hook with two zero arguments. Both flags are cleared in the same frame,
// which is what keeps the event from repeating.
TEST_F(EngineFrameTest, AFinishedDeviceSelectionRaisesItsEventOnce) {
  struct Case {
    uint32_t result;
    uint32_t name;
  };
  // Results 0 and 183 choose the name at 0x8202308C, while 5 and 0xFFFFFFFF choose the one at
  // 0x820230A4. A plain test for zero would send 183 to the wrong name.
  for (const Case& c : {Case{0, 0x8202308Cu}, Case{183, 0x8202308Cu}, Case{5, 0x820230A4u},
                        Case{0xFFFFFFFFu, 0x820230A4u}}) {
    SCOPED_TRACE(c.result);
    StubFrameServices();
    PutU32(kDisplayHoldMode, 1);  // the event is checked in the reduced frame as well
    Stub(kDisplayHoldUpdate);
    PutU8(kDeviceSelectPending, 1);
    PutU8(kDeviceSelectDone, 1);
    PutU32(kDeviceSelectResult, c.result);
    RunFrame();
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDisplayHoldUpdate, kGameFrameUpdate, kHashName,
                                                        kCallRegisteredHook, kRunFrameCallbacks, kInputStateUpdate}));
    EXPECT_EQ(CallsTo(kHashName).at(0).r3(), c.name);
    const StubCall hook = CallsTo(kCallRegisteredHook).at(0);
    EXPECT_EQ(hook.r3(), 0x5E1EC7EDu);
    EXPECT_EQ(hook.r4(), 0u);
    EXPECT_EQ(hook.r5(), 0u);
    EXPECT_EQ(U8(kDeviceSelectPending), 0);
    EXPECT_EQ(U8(kDeviceSelectDone), 0);
    // Neither flag is set again before this second frame, so the hook has to stay silent although
    // the result word is unchanged.
    RunFrame();
    EXPECT_TRUE(CallsTo(kCallRegisteredHook).empty());
  }
}

// One flag without the other raises nothing and, just as important, is not cleared. A selection
// that is pending in one frame can thus still be completed in a later one.
TEST_F(EngineFrameTest, ADeviceSelectionNeedsBothFlags) {
  for (auto [pending, done] : {std::pair{1, 0}, std::pair{0, 1}}) {
    StubFrameServices();
    PutU8(kDeviceSelectPending, uint8_t(pending));
    PutU8(kDeviceSelectDone, uint8_t(done));
    RunFrame();
    EXPECT_TRUE(CallsTo(kCallRegisteredHook).empty());
    EXPECT_EQ(U8(kDeviceSelectPending), pending);
    EXPECT_EQ(U8(kDeviceSelectDone), done);
  }
}

// Initialisation reads the option record and argument words that are already in memory, so they
// are filled in first. The game's own start comes last, when the display, job queue, assets and
// main view are in place.
TEST_F(EngineFrameTest, InitBringsUpTheEngineInOrderAndRunsTheGame) {
  for (uint32_t a : {kSetDeviceParams, kDisplaySetup, kJobQueueInit, kAssetSystemInit, kBuiltinTextures, kDebugPoint,
                     kSetDefaultStates, kGameInit}) {
    Stub(a);
  }
  // The creation routine returns the new view in r3, and the engine must store that value in the
  // main view word, which is checked further down.
  Stub(kViewCreateMain, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTheMainView; });
  PutU32(kOptions + 0x4C, 2);
  PutU32(kOptions + 0x48, 0x900000);
  PutU32(kOptions + 0x40, 720);
  PutU8(kOptions + 0x44, 1);
  PutU8(kOptions + 0x00, 1);
  PutU32(kGameArgCount, 3);
  PutU32(kGameArgList, 0x40500000u);
  Run(guest::EngineInit);
  // A fatal assertion is needed because the checks below index the log up to entry 8; a shorter
  // log would be read out of bounds.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kSetDeviceParams, kDisplaySetup, kJobQueueInit, kAssetSystemInit,
                                                      kBuiltinTextures, kViewCreateMain, kDebugPoint,
                                                      kSetDefaultStates, kGameInit}));
  // The two words go to the device parameters in the opposite order to their place in the record:
  // offset 0x4C in r3 and offset 0x48 in r4.
  EXPECT_EQ(Calls()[0].r3(), 2u);
  EXPECT_EQ(Calls()[0].r4(), 0x900000u);
  EXPECT_EQ(Calls()[1].r3(), kDeviceAllocCallbacks);
  EXPECT_EQ(Calls()[1].r4(), 720u);
  EXPECT_EQ(Calls()[1].r5(), 1u);
  EXPECT_EQ(Calls()[1].r6(), 1u);
  EXPECT_EQ(Calls()[3].r3(), kAssetAllocCallbacks);
  EXPECT_EQ(Calls()[8].r3(), 3u);
  EXPECT_EQ(Calls()[8].r4(), 0x40500000u);
  EXPECT_EQ(U32(kMainView), kTheMainView);
  // The two tables differ in their first entry only. The other four are shared, and the address
  // 0x82434E90 fills both the second and the fifth slot.
  const std::vector<uint32_t> common = {0x82434E90u, 0x82434EA0u, 0x82434EB8u, 0x82434E90u};
  std::vector<uint32_t> device = {0x82434EC0u}, asset = {0x82434E28u};
  device.insert(device.end(), common.begin(), common.end());
  asset.insert(asset.end(), common.begin(), common.end());
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(U32(kDeviceAllocCallbacks + 4 * i), device[i]) << i;
    EXPECT_EQ(U32(kAssetAllocCallbacks + 4 * i), asset[i]) << i;
  }
}

// Teardown runs against the order of initialisation: the view was created after the asset system,
// and that after the job queue, so they are released as view, assets, queue. All texture stages
// are unbound before any of this.
TEST_F(EngineFrameTest, ShutdownUnbindsEveryStageThenFreesTheViewAndStopsTheSystems) {
  for (uint32_t a : {kUnbindTexture, kViewFree, kAssetSystemShutdown, kJobQueueShutdown}) Stub(a);
  PutU32(kMainView, kTheMainView);
  Run(guest::EngineShutdown);
  std::vector<uint32_t> expected(8, kUnbindTexture);
  expected.insert(expected.end(), {kViewFree, kAssetSystemShutdown, kJobQueueShutdown});
  ASSERT_EQ(Targets(Calls()), expected);
  // The stage number travels in r3 and must count from 0 to 7, so each stage is unbound exactly
  // once.
  for (uint32_t stage = 0; stage < 8; ++stage) EXPECT_EQ(Calls()[stage].r3(), stage);
  EXPECT_EQ(Calls()[8].r3(), kTheMainView);
  EXPECT_EQ(U32(kMainView), kTheMainView) << "the main view word keeps its last value";
}

// A non-zero arena base is the sign that the memory system exists. It gates only that
// initialisation; the platform services are set up on both runs.
TEST_F(EngineFrameTest, MemorySetupInitialisesTheMemorySystemOnlyOnce) {
  Stub(kMemorySystemInit);
  Stub(kPlatformServicesSetup);
  ctx().r3.u64 = 0x8480BCC8u;
  Run(guest::EngineMemory_Setup);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kMemorySystemInit, kPlatformServicesSetup}));
  EXPECT_EQ(Calls()[0].r3(), 0x8480BCC8u) << "r3 reaches the memory system unchanged";
  EXPECT_EQ(Calls()[1].r3(), 0x8480BCB0u);

  ClearCalls();
  // Since the initialiser is a stub, it never wrote the arena base. Any non-zero value placed here
  // plays the part of a completed set-up.
  PutU32(kMemArenaBase, 0x50000000u);
  Run(guest::EngineMemory_Setup);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kPlatformServicesSetup}));
}

// The first call clears the record and fills it, then sets a byte that turns later calls into
// no-ops. The comparison covers all 96 bytes, so a stray write within the record is caught as well
// as a missing one.
TEST_F(EngineFrameTest, OptionDefaultsAreSetOncePerRun) {
  // This stub has to perform the fill, because the byte comparison below relies on the cleared
  // gaps. Destination, byte and length arrive in r3, r4 and r5.
  Stub(kConsoleMemset,
       [](vela::PPCContext& c, uint8_t* b) { vela::GuestFill(b, c.r3.u32, uint8_t(c.r4.u32), c.r5.u32); });
  // Read as a single-precision float this is about 1.7778, the ratio of the 1280 and 720 stored at
  // offsets 0x28 and 0x2C. The routine loads it from guest memory, so it has to be planted before
  // the run.
  PutU32(0x82000A20u, 0x3FE38E39u);  // the aspect constant of the game data
  // A non-zero pattern makes an uncleared byte visible; on zeroed memory a missing clear would go
  // unnoticed.
  for (uint32_t i = 0; i < 96; i += 4) PutU32(kOptions + i, 0xEEEEEEEEu);
  ctx().r3.u64 = kOptions;
  Run(guest::EngineOptions_SetDefaults);
  ASSERT_EQ(CallsTo(kConsoleMemset).size(), 1u);
  EXPECT_EQ(CallsTo(kConsoleMemset)[0].r5(), 96u);
  EXPECT_EQ(U8(kOptionsSet), 1);
  std::vector<uint8_t> expected(96, 0);
  // Guest words are big-endian, so the top byte goes first: 1280 is 0x500 and becomes 00 00 05 00.
  auto put32 = [&](uint32_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) expected[off + i] = uint8_t(v >> (24 - 8 * i));
  };
  expected[0x00] = 1;
  put32(0x04, 1);
  put32(0x28, 1280);
  put32(0x2C, 720);
  put32(0x30, 0x3FE38E39u);
  expected[0x34] = 1;
  expected[0x36] = 1;
  put32(0x38, 999);
  expected[0x3C] = 1;
  put32(0x40, 720);
  expected[0x44] = 1;
  put32(0x48, 0x900000);
  put32(0x50, 4096);
  put32(0x54, 768);
  put32(0x58, 512);
  put32(0x5C, 256);
  EXPECT_EQ(Bytes(kOptions, 96), expected);

  ClearCalls();
  auto snap = Snapshot();
  // A different record address shows that the byte alone decides, not the record passed in.
  ctx().r3.u64 = 0x40600000u;
  Run(guest::EngineOptions_SetDefaults);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.Changes().empty()) << "a second call, whatever its record, changes nothing";
}

// The category number selects a name from a table, the name is formatted into a tag on the stack,
// and the tag accompanies the aligned allocation.
TEST_F(EngineFrameTest, CategoryAllocationIsTaggedWithTheCategoryName) {
  // Table entries are 4-byte pointers, so category 2 is found at 2 * 4 = 8 bytes from the start.
  PutU32(0x83A4ED18u + 8, 0x82030100u);  // name of category 2
  std::string tag_seen;
  Stub(kFormatString, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, "tag:" + String(c.r5.u32)); });
  PutString(0x82030100u, "textures");
  // The tag is copied out while the allocator is being called. Its buffer belongs to the routine's
  // stack frame, so its contents cannot be relied on once the routine has returned.
  Stub(kMemLibAllocAligned, [&](vela::PPCContext& c, uint8_t*) {
    tag_seen = String(c.r6.u32);
    c.r3.u64 = 0x40700000u;
  });
  const uint32_t sp = ctx().r1.u32;
  ctx().r3.u64 = 0x300;
  ctx().r4.u64 = 128;
  ctx().r5.u64 = 2;
  Run(guest::EngineAlloc_Category);
  EXPECT_EQ(ctx().r3.u32, 0x40700000u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kFormatString, kMemLibAllocAligned}));
  EXPECT_EQ(Calls()[0].r4(), 0x82023078u);
  EXPECT_EQ(Calls()[0].r5(), 0x82030100u);
  EXPECT_EQ(Calls()[1].r3(), 0x300u);
  EXPECT_EQ(Calls()[1].r4(), 128u);
  EXPECT_EQ(Calls()[1].r5(), 128u);
  EXPECT_EQ(Calls()[1].r6(), Calls()[0].r3());
  EXPECT_LE(Calls()[1].r6() + 128, sp) << "the tag buffer lies in the routine's own frame";
  EXPECT_EQ(tag_seen, "tag:textures");
  EXPECT_EQ(ctx().r1.u32, sp);
}

// The log is not cleared between these runs. The null release adds nothing to it, so the entries
// are the real release, the aligned allocation and the resize, in that order.
TEST_F(EngineFrameTest, TheOtherCallbacksForwardToTheLibraryEntries) {
  Stub(kMemLibAllocAligned);
  Stub(kMemLibResize);
  Stub(kMemLibFree);
  ctx().r3.u64 = 0;
  Run(guest::EngineAlloc_Free);
  EXPECT_TRUE(Calls().empty()) << "a null block is ignored";
  ctx().r3.u64 = 0x40000100u;
  Run(guest::EngineAlloc_Free);
  ctx().r3.u64 = 0x200;
  Run(guest::EngineAlloc_Aligned16);
  ctx().r3.u64 = 0x40000100u;
  ctx().r4.u64 = 0x400;
  // An arbitrary value that must not get through: the routine has to replace r5 with 0 before the
  // library sees it.
  ctx().r5.u64 = 77;
  Run(guest::EngineAlloc_Resize);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kMemLibFree, kMemLibAllocAligned, kMemLibResize}));
  EXPECT_EQ(Calls()[0].r3(), 0x40000100u);
  EXPECT_EQ(Calls()[1].r3(), 0x200u);
  EXPECT_EQ(Calls()[1].r4(), 16u);
  EXPECT_EQ(Calls()[1].r5(), 0u);
  EXPECT_EQ(Calls()[1].r6(), 0x82023080u);
  EXPECT_EQ(Calls()[2].r3(), 0x40000100u);
  EXPECT_EQ(Calls()[2].r4(), 0x400u);
  EXPECT_EQ(Calls()[2].r5(), 0u);
  // The callee sees the test's own return address, so each routine jumps to the library instead of
  // calling it, and the library returns straight to the routine's caller.
  for (const auto& call : Calls()) EXPECT_EQ(call.lr, kTestReturn);
}

// The whole register context is compared byte by byte, so even a scratch register that changes
// makes this fail.
TEST_F(EngineFrameTest, NopDoesNothing) {
  auto snap = Snapshot();
  // Set before the copy is taken, because the other tests find this value in the link register
  // after a run. Without it, the comparison could fail on a difference the routine did not make.
  ctx().lr = kTestReturn;
  const vela::PPCContext before = ctx();
  Run(guest::Engine_Nop);
  EXPECT_TRUE(snap.Changes().empty());
  EXPECT_EQ(std::memcmp(&before, &ctx(), sizeof(before)), 0);
}

}  // namespace
