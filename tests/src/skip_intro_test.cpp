#include "src/skip_intro_hook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::SkipIntroImage;

constexpr uint32_t kResource = 0x40010000u;
constexpr uint32_t kCountOffset = 88;
constexpr uint64_t kCallerLr = 0x82451234u;

// What the replaced presentation step saw.
struct StepCall {
  uint64_t lr;
  uint32_t counter;
  uint32_t resource;
};
std::vector<StepCall> g_steps;
const SkipIntroImage* g_image = nullptr;
void PresentationStep(vela::PPCContext& ctx, uint8_t* base) {
  g_steps.push_back({ctx.lr, vela::Load32(base, g_image->step_counter), vela::Load32(base, g_image->resource)});
}

class SkipIntroTest : public pugil::testing::GuestTest, public ::testing::WithParamInterface<const SkipIntroImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_image = GetParam();
    g_steps.clear();
    if (!vela::cvar::GetFlagInfo("pugil_skip_intro")) {
      flag_ = std::make_unique<vela::cvar::FlagRegistrar>(
          vela::cvar::BoolFlag("pugil_skip_intro", &flag_value_, false, "Skip the intro", "PUGIL"));
    }
    SetSkip(true);
    // The reference-counted object's routines: the count lives at offset 88.
    Stub(image().get_count, [](vela::PPCContext& ctx, uint8_t* base) {
      ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + kCountOffset);
    });
    Stub(image().release, [](vela::PPCContext& ctx, uint8_t* base) {
      const uint32_t object = ctx.r3.u32;
      const int32_t count = int32_t(vela::Load32(base, object + kCountOffset));
      vela::Store32(base, object + kCountOffset, uint32_t(count - 1));
      ctx.r3.u64 = (count == 1 || count - 1 < 0) ? 1 : 0;
      ctx.lr = 0;  // a callee may leave anything in lr
    });
  }
  void TearDown() override {
    vela::cvar::ResetToDefault("pugil_skip_intro");
    flag_.reset();
    GuestTest::TearDown();
  }

  const SkipIntroImage& image() const { return *GetParam(); }
  void SetSkip(bool on) { ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_skip_intro", on ? "true" : "false")); }
  void RunHook() {
    ctx().lr = kCallerLr;
    pugil::BootLogoStep(ctx(), base(), image(), &PresentationStep);
  }
  int SkipLines() const {
    return log_.Count("skip intro: startup presentation bypassed guest=" + std::string(image().label));
  }

  std::unique_ptr<vela::cvar::FlagRegistrar> flag_;
  bool flag_value_ = false;
  pugil::testing::LogLines log_;
};

TEST_P(SkipIntroTest, RunningPresentationIsEndedAndItsResourceReleased) {
  PutU32(image().step_counter, 1);
  PutU32(image().resource, kResource);
  PutU32(kResource + kCountOffset, 3);
  const auto before = Snapshot();
  RunHook();
  EXPECT_EQ(CallsTo(image().get_count).size(), 3u);
  EXPECT_EQ(CallsTo(image().release).size(), 3u);
  for (const auto& call : Calls()) EXPECT_EQ(call.r3(), kResource);
  EXPECT_EQ(U32(kResource + kCountOffset), 0u);
  ASSERT_EQ(g_steps.size(), 1u);
  EXPECT_EQ(g_steps[0].lr, kCallerLr);
  EXPECT_EQ(g_steps[0].counter, 2u);
  EXPECT_EQ(g_steps[0].resource, 0u);
  EXPECT_TRUE(before
                  .ChangesOutside({{image().step_counter, 4},
                                   {image().resource, 4},
                                   {kResource + kCountOffset, 4},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty());
  EXPECT_EQ(SkipLines(), 1);

  // Over now: later steps only run the replaced routine.
  RunHook();
  RunHook();
  EXPECT_EQ(Calls().size(), 6u);
  EXPECT_EQ(g_steps.size(), 3u);
  EXPECT_EQ(SkipLines(), 1);
}

TEST_P(SkipIntroTest, PresentationWithoutResourceOnlyMovesTheCounter) {
  PutU32(image().step_counter, 0);
  RunHook();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(image().step_counter), 2u);
  ASSERT_EQ(g_steps.size(), 1u);
  EXPECT_EQ(g_steps[0].lr, kCallerLr);
  EXPECT_EQ(SkipLines(), 1);
}

TEST_P(SkipIntroTest, LastReferenceGetsExactlyOneRelease) {
  for (int32_t count : {1, 0, -4}) {
    SCOPED_TRACE(count);
    ClearCalls();
    PutU32(image().step_counter, 1);
    PutU32(image().resource, kResource);
    PutU32(kResource + kCountOffset, uint32_t(count));
    RunHook();
    EXPECT_EQ(CallsTo(image().get_count).size(), 1u);
    EXPECT_EQ(CallsTo(image().release).size(), 1u);
    EXPECT_EQ(U32(image().resource), 0u);
  }
}

TEST_P(SkipIntroTest, NothingIsTouchedWhenOffOrAlreadyOver) {
  struct Case {
    const char* name;
    bool skip;
    uint32_t counter;
    uint8_t finished;
  };
  const Case cases[] = {
      {"flag off", false, 1, 0},
      {"counter 2", true, 2, 0},
      {"counter far above", true, 0xFFFFFFFFu, 0},
      {"finished mark set", true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_steps.clear();
    SetSkip(c.skip);
    PutU32(image().step_counter, c.counter);
    PutU8(image().finished_mark, c.finished);
    PutU32(image().resource, kResource);
    PutU32(kResource + kCountOffset, 2);
    const auto before = Snapshot();
    RunHook();
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
    ASSERT_EQ(g_steps.size(), 1u);
    EXPECT_EQ(g_steps[0].lr, kCallerLr);
  }
  EXPECT_EQ(SkipLines(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothImages, SkipIntroTest,
                         ::testing::Values(&pugil::kSkipIntroBase013, &pugil::kSkipIntroTu023),
                         [](const auto& info) { return std::string(info.param->label); });

}  // namespace
