#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/status.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/runtime.h"
#include "tests/runtime/xex_builder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using pugil::testing::MakeXexVersion;
using pugil::testing::XexBuilder;

// Written into each executable that GameExecutable builds and expected back from the kernel state
// after a load.
constexpr uint32_t kTitleId = 0x584109C2u;

// The routines are plain functions with no test object to report to, so they count in globals. The
// test that reads the counts sets both to zero first.
int g_first_calls = 0;
int g_second_calls = 0;

// Each routine leaves its own value in r3, so a test can tell from the context alone which one a
// call reached.
PPC_FUNC(FirstRoutine) {
  ++g_first_calls;
  ctx.r3.u64 = 0x1111;
}
PPC_FUNC(SecondRoutine) {
  ++g_second_calls;
  ctx.r3.u64 = 0x2222;
}

// The image info takes this table as a bare pointer without a length, so the entry of zeros closes
// it. The second address lies just inside the code range, which ends at 0x82170000 + 0x018AC244 =
// 0x83A1C244, 16 bytes further on.
const vela::FunctionTableEntry kTable[] = {
    {0x82170000u, &FirstRoutine},
    {0x83A1C234u, &SecondRoutine},
    {0x90000000u, &SecondRoutine},  // outside the code range: skipped
    {0, nullptr},
};

// The code range sits inside the image range, which runs from 0x82000000 up to 0x84C10000. The
// result points at kTable, which is static and so outlives any runtime that uses it.
vela::PPCImageInfo MakeImage() {
  vela::PPCImageInfo image{};
  image.code_base = 0x82170000u;
  image.code_size = 0x018AC244u;
  image.image_base = 0x82000000u;
  image.image_size = 0x02C10000u;
  image.function_table = kTable;
  return image;
}

// With no argument the game folder is empty, which is enough for tests that load nothing. The user
// folder is a fixed path that the last test reads back.
std::unique_ptr<vela::Runtime> MakeRuntime(const fs::path& game = {}) {
  return std::make_unique<vela::Runtime>(game, fs::path("/tmp/user"), fs::path(), fs::path(), fs::path());
}

// Whether what `body` logs marks the session as one that launched the game.
template <typename Body>
bool MarksGameLaunch(Body body) {
  auto sink = std::make_shared<vela::LogCaptureSink>();
  // The pattern reduces each captured line to the bare message. With a time or level in front, the
  // prefix test below would not match.
  sink->set_pattern("%v");
  vela::AddSink(sink);
  // An ASSERT that fails inside the body returns from that lambda only, so the sink is still
  // removed afterwards.
  body();
  vela::RemoveSink(sink);
  bool marked = false;
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test.
  for (const auto& line : sink->Lines()) marked = marked || line.text.rfind("Guest memory arena mapped", 0) == 0;
  return marked;
}

TEST(RuntimeSetupTest, SetupInstallsTheImageTableSoCallsReachItsRoutines) {
  g_first_calls = g_second_calls = 0;
  auto runtime = MakeRuntime();
  const vela::PPCImageInfo image = MakeImage();
  // A failed ASSERT here leaves the lambda and not the test, so the lines below check the memory
  // pointers again before using them.
  EXPECT_TRUE(MarksGameLaunch([&] { ASSERT_EQ(runtime->Setup(&image, {}), vela::kStatusSuccess); }));
  ASSERT_NE(runtime->memory(), nullptr);
  uint8_t* base = runtime->memory()->virtual_membase();
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(runtime->image());
  EXPECT_EQ(runtime->image()->image_base, 0x82000000u);

  auto ctx = std::make_unique<vela::PPCContext>();
  // The third argument is the guest address to call and the fourth is the return address, which
  // has to turn up in lr.
  vela::Call(*ctx, base, 0x83A1C234u, 0x82200010u);
  EXPECT_EQ(g_second_calls, 1);
  EXPECT_EQ(ctx->r3.u64, 0x2222u);
  EXPECT_EQ(ctx->lr, 0x82200010u);
  vela::Call(*ctx, base, 0x82170000u, 0x82200020u);
  EXPECT_EQ(g_first_calls, 1);
  EXPECT_EQ(ctx->r3.u64, 0x1111u);

  // Four bytes past the start of FirstRoutine there is no entry: the lookup matches exact start
  // addresses, not the routine an address falls in.
  EXPECT_EQ(vela::LookupFunction(base, 0x82170004u), nullptr);
}

TEST(RuntimeSetupTest, SetupWithoutAnImageGivesMemoryAndKernelState) {
  auto runtime = MakeRuntime();
  EXPECT_FALSE(runtime->is_set_up());
  // The mapped guest memory is what marks a session log as one that launched the game: a runtime without the
  // game's image (the launcher reading achievements) launches nothing and leaves the mark out.
  EXPECT_FALSE(MarksGameLaunch([&] { ASSERT_EQ(runtime->Setup(nullptr, {}), vela::kStatusSuccess); }));
  EXPECT_TRUE(runtime->is_set_up());
  EXPECT_FALSE(runtime->image());
  ASSERT_NE(runtime->memory(), nullptr);
  EXPECT_TRUE(runtime->memory()->initialized());
  ASSERT_NE(runtime->kernel_state(), nullptr);
  EXPECT_EQ(runtime->kernel_state()->memory(), runtime->memory());
  EXPECT_EQ(vela::system::kernel_state(), runtime->kernel_state());
  // The title id comes from a loaded executable, so it is still zero after a bare set-up.
  EXPECT_EQ(runtime->kernel_state()->title_id(), 0u);
  EXPECT_EQ(runtime->kernel_state()->GetExecutableModule(), nullptr);
  EXPECT_EQ(runtime->PrepareModuleLaunch(), nullptr) << "guest threads cannot be started yet";

  EXPECT_EQ(runtime->Setup(nullptr, {}), vela::kStatusInvalidDeviceState) << "a second set-up is refused";
  EXPECT_FALSE(vela::IsSuccessStatus(vela::kStatusInvalidDeviceState));

  runtime.reset();
  // The kernel state is also reachable through a global function, which must give null once its
  // owner is gone and not a dangling pointer.
  EXPECT_EQ(vela::system::kernel_state(), nullptr) << "a destroyed runtime's kernel state stays unreachable";
}

// Reports its own destruction through a flag owned by the test, so that flag must outlive the
// runtime holding this object.
struct FakeGraphics : vela::IGraphicsSystem {
  explicit FakeGraphics(bool* destroyed) : destroyed(destroyed) {}
  ~FakeGraphics() override { *destroyed = true; }
  bool* destroyed;
};

TEST(RuntimeSetupTest, SetupTakesTheSystemsAndRunsTheKernelInitializer) {
  auto runtime = MakeRuntime();
  char context_stand_in = 0;  // only passed through, never used
  auto* context = reinterpret_cast<vela::ui::WindowedAppContext*>(&context_stand_in);
  runtime->app_context = context;

  bool graphics_destroyed = false;
  auto graphics = std::make_unique<FakeGraphics>(&graphics_destroyed);
  // Taken before the unique pointer moves into the config, since the test needs the address
  // afterwards to compare.
  FakeGraphics* graphics_ptr = graphics.get();
  // The audio and input systems are only named by the runtime; their owners here are plain objects that let the
  // test see when the runtime lets go of them.
  auto audio_owner = std::make_shared<int>(1);
  auto input_owner = std::make_shared<int>(2);
  // Weak pointers observe the owners without keeping them alive, so they expire when the last real
  // owner lets go.
  std::weak_ptr<int> audio_alive = audio_owner, input_alive = input_owner;
  // The raw addresses are taken now because both owners are moved into the factories below. They
  // are compared and never dereferenced as systems.
  auto* audio_ptr = reinterpret_cast<vela::audio::AudioSystem*>(audio_owner.get());
  auto* input_ptr = reinterpret_cast<vela::input::InputSystem*>(input_owner.get());

  vela::ui::WindowedAppContext* seen_dispatcher = nullptr;
  int input_calls = 0;
  bool seen_headless = false;
  int kernel_calls = 0;
  vela::Runtime* seen_runtime = nullptr;
  vela::system::KernelState* seen_kernel = nullptr;
  bool memory_ready_in_initializer = false;

  vela::RuntimeConfig config;
  config.graphics_system = std::move(graphics);
  config.gpu_plugin = "null";
  // The lambda is mutable because it moves its owner out, so it can hand over a live owner only
  // once. The returned pointer shares the count of the int but points at audio_ptr, which ties the
  // life of the fake system to audio_alive.
  config.audio_factory = [&, owner = std::move(audio_owner)](vela::ui::WindowedAppContext* dispatcher) mutable {
    seen_dispatcher = dispatcher;
    return std::shared_ptr<vela::audio::AudioSystem>(std::move(owner), audio_ptr);
  };
  config.input_factory = [&, owner = std::move(input_owner)](bool headless) mutable {
    ++input_calls;
    seen_headless = headless;
    return std::shared_ptr<vela::input::InputSystem>(std::move(owner), input_ptr);
  };
  config.kernel_initializer = [&](vela::Runtime* r, vela::system::KernelState* k) {
    ++kernel_calls;
    seen_runtime = r;
    seen_kernel = k;
    // Records the state at the moment of the call: guest memory and the input system must already
    // be in place when the initializer runs.
    memory_ready_in_initializer = r->memory() && r->memory()->initialized() && r->input_system() == input_ptr;
  };
  config.headless = true;

  ASSERT_EQ(runtime->Setup(nullptr, std::move(config)), vela::kStatusSuccess);
  EXPECT_EQ(runtime->graphics_system(), graphics_ptr);
  EXPECT_EQ(runtime->gpu_plugin(), "null");
  EXPECT_EQ(seen_dispatcher, context);
  EXPECT_EQ(runtime->audio_system(), audio_ptr);
  EXPECT_EQ(input_calls, 1);
  EXPECT_TRUE(seen_headless);
  EXPECT_EQ(runtime->input_system(), input_ptr);
  EXPECT_EQ(kernel_calls, 1);
  EXPECT_EQ(seen_runtime, runtime.get());
  EXPECT_EQ(seen_kernel, runtime->kernel_state());
  EXPECT_TRUE(memory_ready_in_initializer);

  // The factories gave their owners away, so the runtime is what keeps both alive here, and the
  // reset below must expire them.
  EXPECT_FALSE(audio_alive.expired());
  EXPECT_FALSE(input_alive.expired());
  EXPECT_FALSE(graphics_destroyed);
  runtime.reset();
  EXPECT_TRUE(graphics_destroyed);
  EXPECT_TRUE(audio_alive.expired());
  EXPECT_TRUE(input_alive.expired());
}

// A set-up runtime over a temporary game folder.
class LoadXexImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(game_.empty());
    runtime_ = MakeRuntime(game_);
    ASSERT_EQ(runtime_->Setup(nullptr, {}), vela::kStatusSuccess);
  }
  // Destroys the runtime while the temporary folder it was built over still exists.
  void TearDown() override { runtime_.reset(); }

  // Returns the builder and not a file, so a test can write it to disk or take the bytes and
  // damage them first.
  static XexBuilder GameExecutable(uint32_t version) {
    return XexBuilder()
        .ExecutionInfo(version, kTitleId)
        .EntryPoint(0x8217A5B0u)
        .ImageBase(0x82000000u)
        .PlainImage(std::vector<uint8_t>(0x2000, 0x5A));
  }

  pugil::testing::TempFolder folder_;
  // Initialised from folder_, so it must stay declared after it.
  fs::path game_ = folder_.path();
  std::unique_ptr<vela::Runtime> runtime_;
};

TEST_F(LoadXexImageTest, LoadingBeforeSetupIsRefused) {
  auto runtime = MakeRuntime(game_);
  // The file is there and valid, so the refusal can only come from the missing set-up.
  ASSERT_TRUE(GameExecutable(0x103).WriteTo(game_ / "default.xex"));
  EXPECT_EQ(runtime->LoadXexImage("game:\\default.xex"), vela::kStatusInvalidDeviceState);
}

TEST_F(LoadXexImageTest, AGoodExecutableExposesItsVersionThroughTheModule) {
  // The name on disk is in upper case and the load asks in lower case, so the match must ignore
  // case. The virtual path keeps the spelling asked for, while the host path and the module name
  // take the one on disk.
  ASSERT_TRUE(GameExecutable(MakeXexVersion(0, 0, 1, 3)).WriteTo(game_ / "DEFAULT.XEX"));
  const uint32_t status = runtime_->LoadXexImage("game:\\default.xex");
  ASSERT_EQ(status, vela::kStatusSuccess);
  EXPECT_TRUE(vela::IsSuccessStatus(status));

  vela::system::KernelState* kernel = runtime_->kernel_state();
  EXPECT_EQ(kernel->title_id(), kTitleId);
  std::shared_ptr<vela::system::UserModule> module = kernel->GetExecutableModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->virtual_path(), "game:\\default.xex");
  EXPECT_EQ(module->host_path(), game_ / "DEFAULT.XEX");
  EXPECT_EQ(module->name(), "DEFAULT.XEX");
  EXPECT_EQ(module->header().entry_point, 0x8217A5B0u);

  std::span<const uint8_t> exec;
  ASSERT_EQ(module->GetOptHeader(0x00040006u, &exec), vela::kStatusSuccess);
  ASSERT_EQ(exec.size(), 24u);
  // The version is stored high byte first in bytes 4 to 7: 00 00 01 03 gives 0x103, the same as
  // version 0, 0, 1, 3.
  const uint32_t version = (uint32_t(exec[4]) << 24) | (uint32_t(exec[5]) << 16) | (uint32_t(exec[6]) << 8) | exec[7];
  EXPECT_EQ(version, 0x00000103u);

  // Starts out filled, so the check below proves that a failed lookup empties the span and does
  // not merely leave it alone.
  std::span<const uint8_t> none(exec);
  EXPECT_EQ(module->GetOptHeader(0x000183FFu, &none), vela::kStatusNotFound);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(vela::IsSuccessStatus(vela::kStatusNotFound));
  module.reset();  // the kernel state keeps its own reference
  EXPECT_NE(kernel->GetExecutableModule(), nullptr);
}

TEST_F(LoadXexImageTest, TheDiscDeviceNamesTheGameFolderToo) {
  fs::create_directory(game_ / "Bin");
  ASSERT_TRUE(GameExecutable(MakeXexVersion(0, 0, 2, 3)).WriteTo(game_ / "Bin" / "default.xex"));
  ASSERT_EQ(runtime_->LoadXexImage("d:\\bin\\default.xex"), vela::kStatusSuccess);
  std::span<const uint8_t> exec;
  ASSERT_EQ(runtime_->kernel_state()->GetExecutableModule()->GetOptHeader(0x00040006u, &exec),
            vela::kStatusSuccess);
  EXPECT_EQ(exec[6], 0x02);
  EXPECT_EQ(exec[7], 0x03);
}

TEST_F(LoadXexImageTest, BadFilesAndPathsGiveTheirStatus) {
  XexBuilder::Layout layout;
  const auto good = GameExecutable(0x103).Build(&layout);
  auto wrong_magic = good;
  wrong_magic[3] = '1';
  // The layout gives the offset of the execution info in the file. Cutting 8 bytes into that
  // 24-byte block leaves a header that promises data the file no longer has.
  const std::vector<uint8_t> truncated(good.begin(),
                                       good.begin() + layout.data_offsets[vela::xex::kKeyExecutionInfo] + 8);
  ASSERT_TRUE(XexBuilder::WriteBytes(game_ / "magic.xex", wrong_magic));
  ASSERT_TRUE(XexBuilder::WriteBytes(game_ / "cut.xex", truncated));
  ASSERT_TRUE(XexBuilder::WriteBytes(game_ / "empty.xex", {}));
  fs::create_directory(game_ / "folder.xex");
  // A valid executable next to the game folder: if the path with two dots got through, the load
  // would succeed and the case would fail.
  ASSERT_TRUE(XexBuilder::WriteBytes(game_.parent_path() / "outside.xex", good));

  struct Case {
    const char* path;
    uint32_t status;
  };
  // A known device with no such file gives the name status, and a directory counts as no file. An
  // unknown device, or a path without one, gives the path status.
  const Case cases[] = {
      {"game:\\default.xex", vela::kStatusObjectNameNotFound},
      {"game:\\media\\default.xex", vela::kStatusObjectNameNotFound},
      {"game:\\folder.xex", vela::kStatusObjectNameNotFound},
      {"game:\\magic.xex", vela::kStatusInvalidImageFormat},
      {"game:\\empty.xex", vela::kStatusInvalidImageFormat},
      {"game:\\cut.xex", vela::kStatusFileCorruptError},
      {"game:\\..\\outside.xex", vela::kStatusObjectNameInvalid},
      {"hdd:\\default.xex", vela::kStatusObjectPathNotFound},
      {"default.xex", vela::kStatusObjectPathNotFound},
  };
  for (const auto& c : cases) {
    const uint32_t status = runtime_->LoadXexImage(c.path);
    EXPECT_EQ(status, c.status) << c.path;
    EXPECT_FALSE(vela::IsSuccessStatus(status)) << c.path;
    // The kernel state must stay without a module after each failure, so no case leaves anything
    // behind for the next.
    EXPECT_EQ(runtime_->kernel_state()->GetExecutableModule(), nullptr) << c.path;
  }
  // This file lies outside the folder that the fixture owns, so the test removes it itself.
  fs::remove(game_.parent_path() / "outside.xex");

  // The status values are the console kernel's.
  EXPECT_EQ(vela::kStatusObjectNameNotFound, 0xC0000034u);
  EXPECT_EQ(vela::kStatusInvalidImageFormat, 0xC000007Bu);
}

TEST_F(LoadXexImageTest, AFailedLoadKeepsTheModuleLoadedBefore) {
  ASSERT_TRUE(GameExecutable(0x103).WriteTo(game_ / "default.xex"));
  ASSERT_EQ(runtime_->LoadXexImage("game:\\default.xex"), vela::kStatusSuccess);
  EXPECT_EQ(runtime_->LoadXexImage("game:\\missing.xex"), vela::kStatusObjectNameNotFound);
  ASSERT_NE(runtime_->kernel_state()->GetExecutableModule(), nullptr);
  EXPECT_EQ(runtime_->kernel_state()->title_id(), kTitleId);
}

TEST(RuntimeFolderTest, AnEmptyGameFolderMountsNoDevice) {
  auto runtime = MakeRuntime();
  ASSERT_EQ(runtime->Setup(nullptr, {}), vela::kStatusSuccess);
  // The same path gives the name status when a game folder is mounted but the file is missing.
  // Here the device itself does not exist, so the path status comes back.
  EXPECT_EQ(runtime->LoadXexImage("game:\\default.xex"), vela::kStatusObjectPathNotFound);
  EXPECT_EQ(runtime->user_data_folder(), fs::path("/tmp/user"));
}

}  // namespace
