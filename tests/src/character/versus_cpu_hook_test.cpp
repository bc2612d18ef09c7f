/*
 * Calls the versus CPU hooks directly on guest memory, with Body in place of the routine they
 * replace, and repeats the fixture's tests for both images. Body counts its calls, notes the
 * controller words it read and leaves a fixed answer in r3, so a test can tell a hook that answers
 * by itself from one that passes the routine's answer on. Presses go through the menu hook and
 * build up the shared VersusCpuState, which the other hooks then read. SetUp and TearDown clear
 * that state so that no test inherits a CPU side.
 */
#include "src/character/versus_cpu_hook.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "src/settings.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/scoped_env.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace character_versus_cpu_hook_test {

namespace {

namespace c = pugil::character;

constexpr const c::VersusCpuImage* kImages[] = {&c::Base013VersusCpu::kImage, &c::TitleUpdate023VersusCpu::kImage};
constexpr uint32_t kWorkRam = 0x40000000u;
constexpr uint32_t kBodyAnswer = 0x12345678u;

// Body is handed over as a plain function pointer and cannot carry a test object, so what it sees
// and the image it reads from go through these globals.
int g_body_calls = 0;
int32_t g_controller_seen[2] = {};
const c::VersusCpuImage* g_image = nullptr;
// The replaced routine: counts, notes the controller words it saw and answers kBodyAnswer.
void Body(vela::PPCContext& ctx, uint8_t* base) {
  ++g_body_calls;
  for (int s = 0; s < 2; ++s) g_controller_seen[s] = int32_t(vela::Load32(base, g_image->side_controller + 4 * s));
  ctx.r3.u64 = kBodyAnswer;
}

class VersusCpuHookTest : public pugil::testing::GuestTest,
                          public ::testing::WithParamInterface<const c::VersusCpuImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    g_image = GetParam();
    g_body_calls = 0;
    // The state outlives a test. Clearing it also drops text_block, a guest address that belonged
    // to the previous test's kernel state.
    c::VersusCpuState() = {};
    c::ResetVersusCpu();
    PutU8(image().game_mode, 1);
    // The starting point for the tests: side 0 has a controller and side 1, at -1, is free.
    // Together with game mode 1 this is a setup in which button 3 may add the CPU.
    Controllers(0, -1);
    PutU32(image().work_ram_pointer, kWorkRam);
  }
  void TearDown() override {
    c::VersusCpuState() = {};
    pugil::BrazilianPortugueseActive = false;
    // The global pointer is cleared before the object goes, so it does not point at a destroyed
    // kernel state.
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  const c::VersusCpuImage& image() const { return *GetParam(); }
  void Controllers(int32_t side0, int32_t side1) {
    PutU32(image().side_controller, uint32_t(side0));
    PutU32(image().side_controller + 4, uint32_t(side1));
  }
  using Hook = void (*)(vela::PPCContext&, uint8_t*, const c::VersusCpuImage&, vela::PPCFunc*);
  // r3 carries the first argument in and the result out, so a hook that leaves it to Body returns
  // kBodyAnswer here.
  uint32_t RunHook(Hook hook, uint32_t r3) {
    ctx().r3.u64 = r3;
    hook(ctx(), base(), image(), &Body);
    return ctx().r3.u32;
  }
  void Press(uint32_t command) { RunHook(&c::VersusCpuMenuHook, command); }

  std::unique_ptr<vela::system::KernelState> kernel_;
};

TEST_P(VersusCpuHookTest, ButtonThreeAddsTheCpuOnTheFreeSideAndStepsTheLevelRoundEightToOne) {
  // The level and the CPU's side live in host state. The snapshot shows that nine presses write
  // nothing to guest memory and, with the call count still 0, that the game's own difficulty is
  // not set either.
  const pugil::testing::MemorySnapshot before = Snapshot();
  for (int32_t level = 1; level <= 4; ++level) {
    Press(8);
    EXPECT_EQ(c::VersusCpuState().level, level);
  }
  EXPECT_EQ(c::VersusCpuState().cpu_side, 1);
  for (int i = 0; i < 4; ++i) Press(8);
  EXPECT_EQ(c::VersusCpuState().level, 8);
  Press(8);
  EXPECT_EQ(c::VersusCpuState().level, 1);
  EXPECT_EQ(g_body_calls, 0);
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());

  Press(9);  // button 4 removes it
  EXPECT_EQ(c::VersusCpuState().level, 0);
  EXPECT_EQ(c::VersusCpuState().cpu_side, -1);
  Press(5);  // any other difficulty is the game's own
  EXPECT_EQ(g_body_calls, 1);
}

TEST_P(VersusCpuHookTest, ButtonThreeDoesNothingWithoutExactlyOneFreeSideOutsideLocalVersusOrForADeveloper) {
  Controllers(-1, -1);
  Press(8);
  Controllers(0, 1);
  Press(8);
  EXPECT_EQ(c::VersusCpuState().level, 0);
  // Side 0 is free now, which would do for a CPU, so it is the game mode alone that refuses this
  // press.
  Controllers(-1, 0);
  PutU8(image().game_mode, 2);
  Press(8);
  EXPECT_EQ(c::VersusCpuState().level, 0);
  // A refused press is still swallowed: command 8 does not reach the game's routine even when no
  // CPU is added.
  EXPECT_EQ(g_body_calls, 0);
  PutU8(image().game_mode, 1);
  {
    const pugil::testing::ScopedEnv env("PUGIL_DEVELOPER", std::string("1"));
    vela::cvar::SetFlagByName("pugil_netplay_role", "host");
    Press(8);
    // The flag is global and the environment scope does not restore it, so it is set back by hand.
    vela::cvar::SetFlagByName("pugil_netplay_role", "off");
  }
  EXPECT_EQ(c::VersusCpuState().level, 0);
  // The same controllers and game mode as in the refused developer press. That it works now shows
  // the developer setup was the reason, and the CPU takes side 0 because that is the free one.
  Press(8);
  EXPECT_EQ(c::VersusCpuState().level, 1);
  EXPECT_EQ(c::VersusCpuState().cpu_side, 0);
}

TEST_P(VersusCpuHookTest, TheJoinRoutineSeesTheCpuSideJoinedAndASecondPlayerRemovesTheCpu) {
  Press(8);
  RunHook(&c::VersusCpuSideHook, 0);
  EXPECT_EQ(g_body_calls, 1);
  // The hook writes -2 into the free side's controller word for the length of the routine, so the
  // routine takes the side as joined, and puts -1 back afterwards. Left in place, the -2 would
  // hide that the side is still free.
  EXPECT_EQ(g_controller_seen[1], -2);
  EXPECT_EQ(int32_t(U32(image().side_controller + 4)), -1);
  EXPECT_EQ(c::VersusCpuState().level, 1);

  Controllers(0, 3);  // a second player has joined
  // Both sides now hold a controller, so the hook drops the CPU, yet it still runs the routine for
  // the player who joined.
  RunHook(&c::VersusCpuSideHook, 0);
  EXPECT_EQ(c::VersusCpuState().level, 0);
  EXPECT_EQ(g_body_calls, 2);
  // With no CPU the hook is the routine alone.
  Controllers(0, -1);
  RunHook(&c::VersusCpuSideHook, 0);
  EXPECT_EQ(g_controller_seen[1], -1);
}

TEST_P(VersusCpuHookTest, SlotQueriesAnswerForTheCpuAndForSlotEight) {
  // Slot 8 asks whether there is a CPU at all, while slots 0 and 1 ask about a side. The hook
  // answers slot 8 itself in both cases.
  EXPECT_EQ(RunHook(&c::VersusCpuSideQueryHook, 8), 0u);  // no CPU: the script offers no removal
  EXPECT_EQ(RunHook(&c::VersusCpuSideQueryHook, 1), kBodyAnswer);
  Press(8);
  EXPECT_EQ(RunHook(&c::VersusCpuSideQueryHook, 8), 1u);
  // The count is kept to show that the CPU side's query is answered without running the routine;
  // side 0 still gets the routine's answer.
  const int calls = g_body_calls;
  EXPECT_EQ(RunHook(&c::VersusCpuSideQueryHook, 1), 1u);
  EXPECT_EQ(g_body_calls, calls);
  EXPECT_EQ(RunHook(&c::VersusCpuSideQueryHook, 0), kBodyAnswer);
  // The CPU is still in the state, but outside local versus it no longer counts: slot 8 says 0 and
  // side 1 goes back to the routine.
  PutU8(image().game_mode, 2);
  EXPECT_EQ(RunHook(&c::VersusCpuSideQueryHook, 8), 0u);
  EXPECT_EQ(RunHook(&c::VersusCpuSideQueryHook, 1), kBodyAnswer);
}

TEST_P(VersusCpuHookTest, LabelAndNameOfTheCpuSideInTheLobbyAndAfterTheStart) {
  for (int i = 0; i < 3; ++i) Press(8);
  uint32_t text = RunHook(&c::VersusCpuLabelHook, 1);
  EXPECT_EQ(String(text), "CPU Difficulty 3");
  // The routine runs even where its answer is replaced by the label, so its other effects are
  // kept.
  EXPECT_EQ(g_body_calls, 1);
  pugil::BrazilianPortugueseActive = true;
  EXPECT_EQ(String(RunHook(&c::VersusCpuLabelHook, 1)), "Dificuldade CPU 3");
  EXPECT_EQ(RunHook(&c::VersusCpuLabelHook, 0), kBodyAnswer);
  EXPECT_EQ(String(RunHook(&c::VersusCpuNameHook, 1)), "CPU");
  // Label and name are written to the same guest block, so the address stays the same and the text
  // behind an earlier answer changes with the next call. A string has to be read before the hook
  // runs again.
  EXPECT_EQ(RunHook(&c::VersusCpuNameHook, 1), text);  // one kept block

  RunHook(&c::VersusCpuStartHook, 0);
  EXPECT_FALSE(c::VersusCpuState().in_lobby);
  // After the start the label loses both its level and its language, though the level is still 3
  // and Portuguese is still on.
  EXPECT_EQ(String(RunHook(&c::VersusCpuLabelHook, 1)), "CPU");
}

TEST_P(VersusCpuHookTest, WithoutAGuestHeapTheLabelIsTheRoutinesOwn) {
  Press(8);
  // Without a kernel state there is no heap to take the text block from, so the hook has to fall
  // back on the routine's answer and keep text_block at 0.
  vela::system::SetKernelState(nullptr);
  EXPECT_EQ(RunHook(&c::VersusCpuLabelHook, 1), kBodyAnswer);
  EXPECT_EQ(c::VersusCpuState().text_block, 0u);
}

TEST_P(VersusCpuHookTest, TheCpuFollowsTheHumanOnlyOnceTheHumanLeads) {
  Press(8);  // CPU on side 1, human on side 0
  const uint32_t human = kWorkRam + 0x700;
  const uint32_t cpu = kWorkRam + 0xB00;
  PutU16(human + 0x390, 0x0102);
  PutU16(human + 0x392, 0x0304);
  PutU16(cpu + 0x390, 0xFFFF);
  PutU8(human + 0x3AC, 50);
  PutU8(image().select_lock, 1);
  RunHook(&c::VersusCpuControlHook, 0);
  // Until the human has picked, the CPU side's input is cleared, so the stale 0xFFFF is gone and
  // no input of the human's is passed on. The human's byte at 0x3AC drops from 50 to 1 in the same
  // call.
  EXPECT_EQ(U16(cpu + 0x390), 0);
  EXPECT_EQ(U8(human + 0x3AC), 1);
  PutU8(image().side_picked, 1);  // the human has picked
  RunHook(&c::VersusCpuControlHook, 0);
  // With the human's pick made and the CPU's still open, both input words are copied from the
  // human's side, so the human chooses the CPU's fighter.
  EXPECT_EQ(U16(cpu + 0x390), 0x0102);
  EXPECT_EQ(U16(cpu + 0x392), 0x0304);
  EXPECT_EQ(g_body_calls, 2);
  // Once the CPU side has its fighter, its input is its own.
  PutU8(image().side_picked + 1, 1);
  PutU16(human + 0x390, 0x0A0A);
  RunHook(&c::VersusCpuControlHook, 0);
  // The human's new 0x0A0A is not copied; the word keeps what the previous call wrote.
  EXPECT_EQ(U16(cpu + 0x390), 0x0102);
}

TEST_P(VersusCpuHookTest, LoadMatchWritesTheDifficultyAndLogsIt) {
  pugil::testing::LogLines log;
  // The logger is shared by the whole test program. Its level is raised to info so the line is
  // written, and put back below.
  const spdlog::level::level_enum saved_level = vela::Logger("core").level();
  vela::Logger("core").set_level(spdlog::level::info);
  for (int i = 0; i < 8; ++i) Press(8);
  // Nonzero values to begin with, so the zeros expected below prove that the hook wrote them.
  PutU8(kWorkRam + 0xB00 + 0x382, 7);
  PutU8(image().side_byte_b + 1, 5);
  const pugil::testing::MemorySnapshot before = Snapshot();
  RunHook(&c::LoadMatch, 0);
  // Level 8 gives 7 here and 15 in the word below; level 1 gives 0 and 1 at the end of the test.
  // Both pairs fit level - 1 and 2 * level - 1.
  EXPECT_EQ(U8(kWorkRam + 0x385), 7);
  EXPECT_EQ(U16(kWorkRam + 0x4D0), 15);
  EXPECT_EQ(U8(kWorkRam + 0xB00 + 0x382), 0);
  EXPECT_EQ(U8(image().side_byte_b + 1), 0);
  // The list names the guest bytes that may differ after the call. A new write in LoadMatch has to
  // be added here or the test fails.
  EXPECT_TRUE(before
                  .ChangesOutside({{kWorkRam + 0x385, 1},
                                   {kWorkRam + 0x4D0, 2},
                                   {kWorkRam + 0xB00 + 0x382, 1},
                                   {kWorkRam + 0xB00 + 0x3B6, 1},
                                   {image().side_byte_b + 1, 1},
                                   {image().side_controller + 4, 4}})
                  .empty());
  // The log counts sides from 1, so cpu_side 1 appears as side 2.
  EXPECT_EQ(log.Count("Versus CPU: side 2 difficulty 8"), 1);
  vela::Logger("core").set_level(saved_level);
  EXPECT_EQ(g_body_calls, 1);

  c::ResetVersusCpu();
  Press(8);
  RunHook(&c::LoadMatch, 0);
  EXPECT_EQ(U8(kWorkRam + 0x385), 0);
  EXPECT_EQ(U16(kWorkRam + 0x4D0), 1);
}

TEST_P(VersusCpuHookTest, ResetRoutineClearsTheCpuAndRunsTheGames) {
  Press(8);
  RunHook(&c::VersusCpuResetHook, 0);
  EXPECT_EQ(c::VersusCpuState().level, 0);
  EXPECT_TRUE(c::VersusCpuState().in_lobby);
  EXPECT_EQ(g_body_calls, 1);
}

TEST_P(VersusCpuHookTest, RegistrationPlacesTheHooksAtTheImagesAddresses) {
  // The routine has to stand at the address before registration, since registration takes whatever
  // it finds there as the hook's replaced routine.
  Install(image().slot_query_a, &Body);
  c::RegisterVersusCpuHooks(base(),
                            GetParam() == kImages[1] ? guest::Image::TitleUpdate023 : guest::Image::Base013);
  ctx().r3.u64 = 8;
  CallGuest(image().set_game_difficulty);
  EXPECT_EQ(c::VersusCpuState().level, 1);
  ctx().r3.u64 = 0;
  CallGuest(image().slot_query_a);  // the routine that stood there is the hook's replaced routine
  EXPECT_EQ(ctx().r3.u32, kBodyAnswer);
  ctx().r3.u64 = 1;
  // The CPU added through the guest address above sits on side 1, so the second query address
  // answers 1 from the same state.
  CallGuest(image().slot_query_b);
  EXPECT_EQ(ctx().r3.u32, 1u);
}

INSTANTIATE_TEST_SUITE_P(BothImages, VersusCpuHookTest, ::testing::ValuesIn(kImages),
                         ::pugil::testing::BothImagesName());

TEST(VersusCpuLabelTest, Texts) {
  EXPECT_EQ(c::MakeCpuLabel(3, true, false), "CPU Difficulty 3");
  EXPECT_EQ(c::MakeCpuLabel(8, true, true), "Dificuldade CPU 8");
  EXPECT_EQ(c::MakeCpuLabel(3, false, true), "CPU");
}

}  // namespace

}  // namespace character_versus_cpu_hook_test
