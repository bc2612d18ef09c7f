// Engine service start-up and shut-down: the allocator word, and the fixed order of the services brought up
// and taken down, with every service stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/engine_services/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;

// Calls the start and stop routines with their services stubbed and checks the logged call order
// and the allocator word. Call() empties the log before it runs a routine, so Targets() describes
// the latest routine alone. The allocator word carries over from start to stop, which lets the
// last test check that stopping leaves it as it was.
constexpr uint32_t kAllocatorWord = 0x83E5F3F8u, kDefaultAllocator = 0x83A4E8E4u;

class EngineServicesStartStopTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_engine_services);
    for (const uint32_t t : {addr::Asset_ResetTables, addr::Asset_ResetWords, addr::ResourceTree_Init,
                             addr::ResourceTree_Shutdown, addr::ShaderPresets_Start, addr::ShaderPresets_Stop,
                             addr::SceneDefaults_Init, addr::WorkerPool_Start, addr::WorkerPool_Stop,
                             addr::DebugOutputSink}) {
      Stub(t);
    }
  }
  // Resets the stack pointer on each run, and passes 0 in r3 unless told otherwise, which for the
  // start routine means no allocator given.
  void Call(uint32_t routine, uint32_t r3 = 0) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = r3;
    CallGuest(routine);
  }
  std::vector<uint32_t> Targets() const { return guest_calls::TargetsOf(Calls()); }
  // The stack range is left out of the snapshot comparisons because the routines may use it
  // freely.
  static constexpr std::pair<uint32_t, uint32_t> kStack{kStackTop - kStackSize, kStackSize};
};

TEST_F(EngineServicesStartStopTest, StartStoresTheAllocatorOrTheDefaultOne) {
  // A given value of 0 selects the default allocator's address; the two nonzero addresses must be
  // stored unchanged.
  const struct {
    uint32_t given, stored;
  } cases[] = {{0, kDefaultAllocator}, {0x8480BC74u, 0x8480BC74u}, {0x40000010u, 0x40000010u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // The marker differs from each expected value, so a start that wrote nothing would fail, even
    // after an earlier case.
    PutU32(kAllocatorWord, 0xDEADBEEFu);
    const auto before = Snapshot();
    Call(addr::EngineServices_Start, c.given);
    EXPECT_EQ(U32(kAllocatorWord), c.stored);
    const auto changes = before.ChangesOutside({kStack, {kAllocatorWord, 4}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

// The resource tree exists before the shader presets are made, and the worker pool starts after all of them;
// the allocator word is set before the first service runs.
TEST_F(EngineServicesStartStopTest, StartBringsTheServicesUpInTheirOrder) {
  std::vector<uint32_t> allocator_seen;
  // Asset_ResetTables is the first call of the start sequence, so the word it sees shows whether
  // the store came before the services.
  Stub(addr::Asset_ResetTables, [this, &allocator_seen](vela::PPCContext&, uint8_t*) {
    allocator_seen.push_back(U32(kAllocatorWord));
  });
  Call(addr::EngineServices_Start, 0x8480BC74u);
  const uint32_t sink = addr::DebugOutputSink;
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Asset_ResetTables, sink, sink, sink, sink, addr::Asset_ResetWords,
                                              addr::ResourceTree_Init, addr::ShaderPresets_Start, sink,
                                              addr::SceneDefaults_Init, sink, addr::WorkerPool_Start}));
  // A single entry also shows that the tables were reset once.
  EXPECT_EQ(allocator_seen, (std::vector<uint32_t>{0x8480BC74u}));
}

TEST_F(EngineServicesStartStopTest, StopTakesThemDownInTheReverseOrderAndKeepsTheAllocator) {
  Call(addr::EngineServices_Start, 0x8480BC74u);
  // Taken after the start, so the comparison below covers the stop routine's writes alone.
  const auto before = Snapshot();
  Call(addr::EngineServices_Stop);
  const uint32_t sink = addr::DebugOutputSink;
  // The start ran the resource tree, the shader presets and then the worker pool; the stops come
  // the other way round. The sink calls are part of the expected order too.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::WorkerPool_Stop, sink, sink, sink, addr::ShaderPresets_Stop,
                                              addr::ResourceTree_Shutdown, sink, sink, sink, sink, sink, sink}));
  EXPECT_EQ(U32(kAllocatorWord), 0x8480BC74u);
  const auto changes = before.ChangesOutside({kStack});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

}  // namespace
