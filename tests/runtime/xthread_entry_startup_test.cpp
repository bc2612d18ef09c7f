// The launch places the console C runtime's start-up at the loaded executable's entry point, and the guest main
// thread runs it: GameMain gets the executable's path as argv[0], the title ends, the thread ends with main's
// result.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "guest/console/crt_startup/routines.h"
#include "runtime/console/crt_exit/exit_list.h"
#include "runtime/console/crt_startup/crt_startup.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xthread.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/runtime.h"
#include "tests/runtime/xex_builder.h"
#include "tests/support/temp_folder.h"

namespace xthread_entry_startup_test {

namespace fs = std::filesystem;
using pugil::testing::XexBuilder;

// The address lies past the 0x2000-byte image that SetUp builds at 0x82000000, so none of that
// image's bytes stand there. What runs is decided by the function registered for the address,
// which is why the tests look it up and count misses.
constexpr uint32_t kEntry = 0x8217A5B0u;

// The guest main thread writes this record and the test's thread reads it, so both take `lock`
// first.
struct MainSeen {
  std::mutex lock;
  int calls = 0;
  uint32_t count = 0;
  std::vector<std::string> arguments;
};
// The hook is a plain function with no captures, so it can reach its record only through a global,
// and SetUp has to empty it between tests.
MainSeen g_main;

// Stands in for the game's main under the guest calling convention: r3 holds the argument count,
// r4 the guest address of the pointer array, and r3 carries the result back.
PPC_FUNC(GameMainStandIn) {
  const std::lock_guard<std::mutex> hold(g_main.lock);
  ++g_main.calls;
  g_main.count = ctx.r3.u32;
  for (uint32_t i = 0; i < ctx.r3.u32; ++i) {
    // Guest pointers are 4 bytes wide, so argument 0 is read at r4 and argument 1 at r4 + 4.
    // Load32 gives the string's guest address, and 260 bounds the read.
    g_main.arguments.push_back(vela::LoadCString(base, vela::Load32(base, ctx.r4.u32 + 4 * i), 260));
  }
  // 0x2A is the value that the first test expects back as the thread's exit code, which shows that
  // the result passes through the start-up.
  ctx.r3.u64 = 0x2A;
}

class EntryStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      const std::lock_guard<std::mutex> hold(g_main.lock);
      g_main.calls = 0;
      g_main.count = 0;
      g_main.arguments.clear();
    }
    // The exit list is reached through a free function before any runtime exists, so a new runtime
    // does not empty it. Without this, functions left by an earlier test could still be listed
    // when this title exits.
    guest::console_exit::ClearExitFunctions();
    runtime_ = std::make_unique<vela::Runtime>(game_, fs::path("/tmp/user"), fs::path(), fs::path(), fs::path());
    ASSERT_EQ(runtime_->Setup(nullptr, {}), vela::kStatusSuccess);
    // The executable has to be in the game folder before LoadXexImage below looks for it under
    // "game:".
    ASSERT_TRUE(XexBuilder()
                    .ExecutionInfo(0x103, 0x584109C2u)
                    .EntryPoint(kEntry)
                    .ImageBase(0x82000000u)
                    .PlainImage(std::vector<uint8_t>(0x2000, 0))
                    .WriteTo(game_ / "default.xex"));
    ASSERT_EQ(runtime_->LoadXexImage("game:\\default.xex"), vela::kStatusSuccess);
  }
  void TearDown() override { runtime_.reset(); }

  uint8_t* base() const { return runtime_->memory()->virtual_membase(); }

  // Resumes the main thread, waits for its end and gives its exit code.
  static uint32_t RunToEnd(vela::system::XThread* thread) {
    thread->Resume();
    EXPECT_EQ(thread->Wait(0, 0, false, nullptr), vela::system::kWaitSuccess);
    // The code is read before Release, because giving up the reference may end the object that
    // holds it.
    const uint32_t code = thread->exit_code();
    thread->Release();
    return code;
  }

  pugil::testing::TempFolder folder_;
  // `folder_` is declared first because `game_` is initialized from it, and it outlives the
  // runtime that uses the folder.
  fs::path game_ = folder_.path();
  std::unique_ptr<vela::Runtime> runtime_;
};

TEST_F(EntryStartupTest, TheMainThreadStartsInTheStartUpWhichCallsGameMainAndEndsTheTitle) {
  // The start-up is only handed over here; PrepareModuleLaunch is what calls it, so it has to be
  // set before that call.
  runtime_->SetEntryStartup(&guest::console_startup::PlaceCrtStartup);
  vela::RegisterHook(base(), guest::addr::GameMain, &GameMainStandIn);
  vela::ResetUnresolvedCallStats();
  vela::system::XThread* thread = runtime_->PrepareModuleLaunch();
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->entry(), kEntry);
  EXPECT_EQ(vela::LookupFunction(base(), kEntry), &guest::Console_CrtStartup) << "placed before the thread runs";
  EXPECT_FALSE(runtime_->kernel_state()->title_terminated());

  // RunToEnd waits for the thread's end with no time limit, so the record and the title's state
  // are final when they are checked below.
  EXPECT_EQ(RunToEnd(thread), 0x2Au) << "the thread ends with GameMain's result";
  const std::lock_guard<std::mutex> hold(g_main.lock);
  EXPECT_EQ(g_main.calls, 1);
  EXPECT_EQ(g_main.count, 1u);
  EXPECT_EQ(g_main.arguments, (std::vector<std::string>{"game:\\default.xex"}));
  EXPECT_TRUE(runtime_->kernel_state()->title_terminated()) << "the exit ends the title";
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u) << "the launch counts no miss";
}

TEST_F(EntryStartupTest, WithoutGameMainTheRunHasAMissAndStillEndsTheTitle) {
  runtime_->SetEntryStartup(&guest::console_startup::PlaceCrtStartup);
  // The miss statistics are shared by the whole process; the reset makes the count of 1 below
  // belong to this run alone.
  vela::ResetUnresolvedCallStats();
  vela::system::XThread* thread = runtime_->PrepareModuleLaunch();
  ASSERT_NE(thread, nullptr);
  RunToEnd(thread);
  const vela::UnresolvedCallStats misses = vela::GetUnresolvedCallStats();
  EXPECT_EQ(misses.count, 1u);
  EXPECT_EQ(misses.last_target, guest::addr::GameMain);
  EXPECT_TRUE(runtime_->kernel_state()->title_terminated());
}

TEST_F(EntryStartupTest, AStartUpThatCannotBePlacedLaunchesNoThread) {
  std::vector<std::string> seen;
  uint32_t seen_entry = 0;
  // The lambda writes to locals of this test, which works because it is called within
  // PrepareModuleLaunch. Its false answer is what turns the launch into a null thread.
  runtime_->SetEntryStartup([&](uint8_t*, uint32_t entry, const std::vector<std::string>& command_line) {
    seen_entry = entry;
    seen = command_line;
    return false;
  });
  EXPECT_EQ(runtime_->PrepareModuleLaunch(), nullptr);
  EXPECT_EQ(seen_entry, kEntry);
  EXPECT_EQ(seen, (std::vector<std::string>{"game:\\default.xex"}));
}

TEST_F(EntryStartupTest, WithoutAStartUpTheThreadStartsAtWhatStandsAtTheEntry) {
  vela::ResetUnresolvedCallStats();
  vela::system::XThread* thread = runtime_->PrepareModuleLaunch();
  ASSERT_NE(thread, nullptr);
  RunToEnd(thread);
  // The miss is the entry point itself rather than GameMain, and the title stays unterminated,
  // since the step that ends it belongs to the start-up.
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, kEntry);
  EXPECT_FALSE(runtime_->kernel_state()->title_terminated());
}

}  // namespace xthread_entry_startup_test
