// Native registration, the job natives, the user-interface link pools and the running handler's target.
#include <gtest/gtest.h>

#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/guest/engine/ui_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Each test calls a guest routine through Run, and these addresses are where its callees are
// stubbed, so a test can check the arguments handed over and not what the callees do. kJobQueue is
// data: the natives pass it in r3 to both cancel and submit.
constexpr uint32_t kJobQueue = 0x847CBFB0u;
constexpr uint32_t kCancel = 0x82410968u;
constexpr uint32_t kSubmit = 0x82411080u;
constexpr uint32_t kMemAlloc = 0x8242DC08u;
constexpr uint32_t kPoolInit = 0x8245CDC0u;

class NativesTest : public GuestTest {};

TEST_F(NativesTest, RegisterAllRunsTheEngineRegistrarThenTheUserInterfaces) {
  const std::vector<uint32_t> order = {0x82476E08u, 0x82473E78u, 0x824741A0u, 0x82472698u};
  for (uint32_t a : order) Stub(a);
  Run(guest::RegisterAllNatives);
  // The whole call list is compared, so a missing, extra or reordered call fails here.
  EXPECT_EQ(Targets(Calls()), order);
}

TEST_F(NativesTest, RestartJobCancelsTheJobOrTheWholeFirstGroupAndSubmitsIt) {
  Stub(kCancel);
  // 0x5A is an arbitrary value. Finding it in r3 afterwards shows that the native hands back the
  // submit result.
  Stub(kSubmit, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5A; });
  struct Case {
    int32_t id;
    std::vector<uint32_t> cancelled;
  };
  // Ids 0 and 1 both cancel 0, 1 and 2 in that order, while 3, 5 and -1 cancel only themselves.
  // The -1 reaches the cancel routine as the word 0xFFFFFFFF, with no range check in between.
  for (const Case& c : {Case{1, {0, 1, 2}}, Case{0, {0, 1, 2}}, Case{5, {5}}, Case{3, {3}},
                        Case{-1, {0xFFFFFFFFu}}}) {
    SCOPED_TRACE(c.id);
    ClearCalls();
    ctx().r3.s64 = c.id;
    Run(guest::Native_RestartJob);
    EXPECT_EQ(ctx().r3.u64, 0x5Au);
    std::vector<uint32_t> cancelled;
    for (const auto& call : CallsTo(kCancel)) {
      EXPECT_EQ(call.r3(), kJobQueue);
      cancelled.push_back(call.r4());
    }
    EXPECT_EQ(cancelled, c.cancelled);
    // Submit has to be the last call, so the cancels come before the new job enters the queue.
    ASSERT_EQ(Targets(Calls()).back(), kSubmit);
    const auto submit = Calls().back();
    EXPECT_EQ(submit.r3(), kJobQueue);
    EXPECT_EQ(submit.r4(), uint32_t(c.id));
    EXPECT_EQ(submit.r5(), 0u);
    EXPECT_EQ(submit.r6(), 0u);
  }
}

TEST_F(NativesTest, TheFloatJobsHandTheirArgumentsInABlock) {
  std::vector<uint8_t> block;
  Stub(kSubmit, [&](vela::PPCContext& c, uint8_t*) {
    // The bytes are copied inside the stub because the block lies in the native's stack frame,
    // which is gone once the native returns. Job 12 has four floats and a word, 20 bytes. The
    // others have three floats, 12 bytes.
    block = Bytes(c.r6.u32, c.r4.u32 == 12 ? 20 : 12);
    c.r3.u64 = 7;
  });
  struct Case {
    vela::PPCFunc* fn;
    uint32_t job;
    std::vector<uint8_t> bytes;
  };
  // The expected bytes are big-endian singles: 1.5 is 3FC00000, 2.5 is 40200000, 3.5 is 40600000
  // and 4.5 is 40900000. The last word of job 12 is the integer argument from r7.
  const Case cases[] = {
      {guest::Native_SubmitJob3, 3, {0x3F, 0xC0, 0, 0, 0x40, 0x20, 0, 0, 0x40, 0x60, 0, 0}},
      {guest::Native_SubmitJob9, 9, {0x3F, 0xC0, 0, 0, 0x40, 0x20, 0, 0, 0x40, 0x60, 0, 0}},
      {guest::Native_SubmitJob12, 12, {0x3F, 0xC0, 0, 0, 0x40, 0x20, 0, 0, 0x40, 0x60, 0, 0, 0x40, 0x90, 0, 0,
                                        0, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    ClearCalls();
    ctx().f1.f64 = 1.5;
    ctx().f2.f64 = 2.5;
    ctx().f3.f64 = 3.5;
    ctx().f4.f64 = 4.5;
    ctx().r7.u64 = 7;
    Run(c.fn);
    EXPECT_EQ(ctx().r3.u64, 7u);
    ASSERT_EQ(Calls().size(), 1u) << "nothing is cancelled";
    EXPECT_EQ(Calls()[0].r3(), kJobQueue);
    EXPECT_EQ(Calls()[0].r4(), c.job);
    EXPECT_EQ(Calls()[0].r5(), 0u);
    EXPECT_LT(Calls()[0].r6(), kStackTop) << "the block is on the stack";
    EXPECT_EQ(block, c.bytes);
  }
}

TEST_F(NativesTest, TheFloatArgumentsAreRoundedToSinglePrecision) {
  std::vector<uint8_t> block;
  Stub(kSubmit, [&](vela::PPCContext& c, uint8_t*) { block = Bytes(c.r6.u32, 4); });
  ctx().f1.f64 = 0.1;
  Run(guest::Native_SubmitJob3);
  // The nearest single to 0.1 is 3DCCCCCD. Cutting off the extra bits of the double would give
  // 3DCCCCCC, so the last byte tells rounding from truncation.
  EXPECT_EQ(block, (std::vector<uint8_t>{0x3D, 0xCC, 0xCC, 0xCD}));
}

TEST_F(NativesTest, TheLinkPoolsAreCreatedOnceEach) {
  uint32_t next = 0x40001000u;
  bool fail_second = true;
  Stub(kMemAlloc, [&](vela::PPCContext& c, uint8_t*) {
    // The address advances even when the request is refused. The three requests of the first run
    // therefore get 0x40001000, 0 and 0x40001200.
    c.r3.u64 = (fail_second && next == 0x40001100u) ? 0 : next;
    next += 0x100;
  });
  Stub(kPoolInit);
  Run(guest::UiLinkPools_Init);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(U32(0x8480BD74u), 0x40001000u);
  EXPECT_EQ(U32(0x8480BD78u), 0u) << "a failed header leaves the word 0";
  EXPECT_EQ(U32(0x8480BD7Cu), 0x40001200u);
  struct Init {
    uint32_t header, size, align, count;
  };
  std::vector<Init> inits;
  for (const auto& c : CallsTo(kPoolInit)) {
    // Index 4 is the fifth argument, r7, because the array starts at r3.
    EXPECT_EQ(uint32_t(c.r[4]), 0u);
    inits.push_back({c.r3(), c.r4(), c.r5(), c.r6()});
  }
  // The refused header is skipped without a pool set-up and does not stop the third pool from
  // being made.
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[0].size, 60u);
  EXPECT_EQ(inits[0].align, 16u);
  EXPECT_EQ(inits[0].count, 128u);
  EXPECT_EQ(inits[1].header, 0x40001200u);
  EXPECT_EQ(inits[1].size, 20u);
  EXPECT_EQ(inits[1].count, 384u);
  ClearCalls();
  // The two words that are already set must be left alone, so the second run makes only the middle
  // pool, with elements of 64 bytes and a count of 640.
  fail_second = false;
  Run(guest::UiLinkPools_Init);
  ASSERT_EQ(CallsTo(kPoolInit).size(), 1u) << "only the missing pool is made";
  EXPECT_EQ(CallsTo(kPoolInit)[0].r4(), 64u);
  EXPECT_EQ(CallsTo(kPoolInit)[0].r6(), 640u);
  ClearCalls();
  Run(guest::UiLinkPools_Init);
  // Once the three words are set, not even the memory manager is called.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(NativesTest, TheHandlerTargetIsRecorded) {
  // The zero comes second, over a recorded target, which shows that a null target is stored too
  // and clears the word.
  for (uint32_t target : {0x40005000u, 0u}) {
    ctx().r3.u64 = target;
    Run(guest::ScriptHandlerTarget_Set);
    EXPECT_EQ(U32(0x8480BD70u), target);
  }
}

}  // namespace
