// The engine frame's small services: frame counters, the frame-rate windows, the engine hook forwarders,
// the file-name part of a path and the forwarders to other services.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "guest/engine/frame/routines.h"
#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Checks the guest's per-frame bookkeeping through the engine words it keeps at fixed addresses,
// and several thin forwarders through their recorded calls. The counters are linked: the advance
// step adds to a 64-bit frame count, and the rate update divides that count by the time since a
// mark, then clears the count and moves the mark once a window is complete. Time comes from a
// stubbed timer, so a window's length is set by choosing the mark and the timer's answer. The last
// test repeats hook and counter checks with both images, whose words lie at different addresses.
constexpr uint32_t kWindowFrames = 0x8480BAA0u;
constexpr uint32_t kLastRate = 0x8480BAA8u;
constexpr uint32_t kLowestRate = 0x8480BAACu;
constexpr uint32_t kFramesSinceStart = 0x8480BAB0u;
constexpr uint32_t kSeriesWindows = 0x8480BBD4u;
constexpr uint32_t kWindowMark = 0x8480BBD8u;
constexpr uint32_t kRateTimer = 0x8480BCB8u;
constexpr uint32_t kRestartByte = 0x83A4ED08u;
constexpr uint32_t kShakeRequest = 0x83A4EC68u;
// The rate is frames times this factor divided by the span. The tests write it themselves, 1000 or
// 1, to get rates that are easy to work out.
constexpr uint32_t kRateFactor = 0x82022D80u;

class FrameCountersTest : public GuestTest {
 protected:
  // The measurement timer answers `now` (a 64-bit count), and `restart` for the restart mark.
  void StubTimer(uint64_t now) {
    // Repeated calls get the same count, so a mark set from the timer and a measurement taken
    // right after it are zero units apart.
    Stub(addr::Timer_ElapsedMilliseconds, [now](vela::PPCContext& c, uint8_t*) { c.r3.u64 = now; });
  }
};

TEST_F(FrameCountersTest, AdvanceCountsOneFrameAndEndsTheShakeRequest) {
  // One more frame carries into the upper word, which a 32-bit counter would lose by wrapping to
  // 0.
  PutU64(kWindowFrames, 0xFFFFFFFFull);
  PutU32(kFramesSinceStart, 41);
  PutU32(kShakeRequest, 1);
  auto snap = Snapshot();
  Run(guest::FrameCounters_Advance);
  EXPECT_EQ(U64(kWindowFrames), 0x100000000ull);
  EXPECT_EQ(U32(kFramesSinceStart), 42u);
  EXPECT_EQ(U32(kShakeRequest), 0u);
  EXPECT_TRUE(snap.ChangesOutside({{kWindowFrames, 8}, {kFramesSinceStart, 4}, {kShakeRequest, 4}}).empty());
}

TEST_F(FrameCountersTest, AWindowCompletesOnlyPastItsLength) {
  struct Case {
    const char* name;
    uint64_t mark, now;
    bool completes;
    float rate;  // frames 300, factor 1000
  };
  // A span of 101000 - 1000 = 100000 does not complete the window, while 100001 does and gives
  // 300000 / 100001, just under 3. In the last row the span 0x100000000 does not fit 31 bits, so
  // the division uses 0x7FFFFFFF instead.
  const Case cases[] = {
      {"exactly the window", 1000, 101000, false, 0},
      {"one unit more", 1000, 101001, true, float(300.0f * 1000.0f) / float(100001)},
      {"span past 31 bits", 0, 0x100000000ull, true, float(300.0f * 1000.0f) / float(0x7FFFFFFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutFloat(kRateFactor, 1000.0f);
    PutU64(kWindowMark, c.mark);
    PutU64(kWindowFrames, 300);
    PutFloat(kLastRate, -1.0f);
    // The start value is far above any rate in the table, so a completed window must replace it.
    PutFloat(kLowestRate, 1e9f);
    PutU32(kSeriesWindows, 3);
    StubTimer(c.now);
    Run(guest::FrameRate_Update);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].r3(), kRateTimer);
    if (c.completes) {
      EXPECT_EQ(Float(kLastRate), c.rate);
      EXPECT_EQ(Float(kLowestRate), c.rate);
      EXPECT_EQ(U32(kSeriesWindows), 4u);
      // The next window starts at the very count that closed this one, so no time is lost between
      // windows.
      EXPECT_EQ(U64(kWindowMark), c.now);
      EXPECT_EQ(U64(kWindowFrames), 0u);
    } else {
      EXPECT_EQ(Float(kLastRate), -1.0f);
      EXPECT_EQ(U64(kWindowMark), c.mark);
      EXPECT_EQ(U64(kWindowFrames), 300u);
    }
  }
}

TEST_F(FrameCountersTest, TheLowestRateFollowsASeriesOfThirtyWindows) {
  struct Case {
    int32_t windows;
    float lowest, frames;
    float lowest_after;
    int32_t windows_after;
  };
  // Factor 1 over a span of 200000 units: 400000 frames make a rate of 2, 100000 a rate of 0.5.
  const Case cases[] = {
      {0, 1.0f, 400000, 1.0f, 1},   // a higher rate leaves the lowest
      {29, 1.0f, 100000, 0.5f, 30},  // a lower one replaces it
      {30, 1.0f, 400000, 2.0f, 0},   // the 31st window starts a new series with its own rate
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutFloat(kRateFactor, 1.0f);
    // With the mark at 0 and the timer at 200000, the span is past the 100000 limit and a window
    // completes in every row.
    PutU64(kWindowMark, 0);
    PutU64(kWindowFrames, uint64_t(c.frames));
    PutFloat(kLowestRate, c.lowest);
    PutU32(kSeriesWindows, uint32_t(c.windows));
    StubTimer(200000);
    Run(guest::FrameRate_Update);
    EXPECT_EQ(Float(kLowestRate), c.lowest_after) << c.windows;
    EXPECT_EQ(int32_t(U32(kSeriesWindows)), c.windows_after) << c.windows;
  }
}

TEST_F(FrameCountersTest, ARestartRequestMarksANewWindowFirst) {
  PutU8(kRestartByte, 1);
  PutU64(kWindowMark, 5);
  PutU64(kWindowFrames, 10);
  // Without the restart the span would be 700000 - 5 = 699995, long enough to complete a window
  // and clear the 10 frames. The restart moves the mark to 700000 first, so the span is 0 and the
  // frames stay.
  StubTimer(700000);
  Run(guest::FrameRate_Update);
  // The timer is read twice, once for the new mark and once for the measurement.
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(U8(kRestartByte), 0u);
  EXPECT_EQ(U64(kWindowMark), 700000u) << "the window starts now, so it does not complete";
  EXPECT_EQ(U64(kWindowFrames), 10u);
}

TEST_F(FrameCountersTest, EngineHooksForwardOrAnswerTheirDefault) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t word;  // hook word n
    std::optional<uint32_t> empty_result;
  };
  // The last column is the answer given while the hook word is empty. With nullopt the routine
  // leaves r3 alone, so the caller gets its own 0x77 back.
  const Case cases[] = {
      {guest::EngineHook_Call1, 1, 0u},        {guest::EngineHook_Call2, 2, std::nullopt},
      {guest::EngineHook_Call3, 3, std::nullopt}, {guest::EngineHook_Call4, 4, 1u},
      {guest::EngineHook_Call7, 7, 0u},        {guest::EngineHook_Call8, 8, std::nullopt},
      {guest::EngineHook_Call10, 10, std::nullopt}, {guest::EngineHook_Call12, 12, 0u},
  };
  constexpr uint32_t kHookTable = 0x8480BD34u;
  constexpr uint32_t kInstalled = addr::GameFrameUpdate;  // any routine of the game stands in
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ClearCalls();
    // The whole table is cleared so that a routine reading the wrong word finds it empty and fails
    // the second half, where just one word is filled.
    for (uint32_t n = 0; n < 15; ++n) PutU32(kHookTable + 4 * n, 0);
    ctx().r3.u64 = 0x77;
    ctx().r4.u64 = 0x88;
    Run(c.fn);
    EXPECT_EQ(ctx().r3.u32, c.empty_result.value_or(0x77));
    EXPECT_TRUE(Calls().empty());

    PutU32(kHookTable + 4 * c.word, kInstalled);
    Stub(kInstalled, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x99; });
    // r3 is set again because the empty run may have replaced it with the default. r4 is not, so
    // the check for 0x88 also shows that the empty run kept it.
    ctx().r3.u64 = 0x77;
    Run(c.fn);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].r3(), 0x77u);
    EXPECT_EQ(Calls()[0].r4(), 0x88u);
    EXPECT_EQ(Calls()[0].lr, kTestReturn) << "a jump: the routine returns to the caller";
    EXPECT_EQ(ctx().r3.u32, 0x99u);
  }
}

TEST_F(FrameCountersTest, FileNameIsTheTextAfterTheLastSeparator) {
  struct Case {
    const char* path;
    size_t offset;
  };
  // Both kinds of slash separate, also when mixed: in the second path the last one is at index 5,
  // so the name starts at 6. A path that ends in a separator gives the address of its terminator,
  // an empty name.
  const Case cases[] = {
      {"game:\\media\\ui\\menu.xml", 15}, {"a/b\\c/file.dds", 6}, {"plain.txt", 0}, {"dir/", 4}, {"", 0},
      {"\\", 1},
  };
  constexpr uint32_t kPath = 0x83A52000u;
  for (const Case& c : cases) {
    PutString(kPath, c.path);
    ctx().r3.u64 = kPath;
    Run(guest::Path_FileName);
    EXPECT_EQ(ctx().r3.u32, kPath + c.offset) << c.path;
  }
}

TEST_F(FrameCountersTest, ForwardersCallTheirServiceWithItsRecord) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t target;
    uint32_t r3;
  };
  // The routines get no arguments here. They load the fixed address of their record into r3
  // themselves and jump to the service.
  for (const Case& c : {Case{guest::EngineSettings_ApplyDefaults, addr::EngineSettings_SetDefaults, 0x8480BCD0u},
                        Case{guest::EngineServices_Shutdown, addr::EngineServices_Close, 0x8480BCB0u}}) {
    ClearCalls();
    Stub(c.target);
    Run(c.fn);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.target);
    EXPECT_EQ(Calls()[0].r3(), c.r3);
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
  }
}

TEST_F(FrameCountersTest, CategoryAllocationNamesTheCategoryAndFlagsSlotCategories) {
  struct Case {
    uint32_t category;
    int32_t slot;
    uint32_t flag;
  };
  // The flag 128 needs both a category of 6 or 7 and a slot that is not negative. Slot 0 counts as
  // set, -1 does not, and categories 5 and 8 get 0 even with slot 0.
  const Case cases[] = {{6, 0, 128}, {7, 3, 128}, {6, -1, 0}, {5, 0, 0}, {8, 0, 0}};
  constexpr uint32_t kNames = 0x83A4ED78u;
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(0x83A4EB08u, uint32_t(c.slot));
    PutU32(kNames + 4 * c.category, 0x82030000u + c.category);
    std::string formatted_into;
    // The stub writes a known text into the buffer it is given, so the allocator stub can tell
    // that it received that same buffer, filled beforehand.
    Stub(addr::FormatString, [this](vela::PPCContext& x, uint8_t*) { PutString(x.r3.u32, "cat"); });
    Stub(addr::Mem_AllocAlignedNoInit, [this](vela::PPCContext& x, uint8_t*) {
      // The text is read during the call, as the buffer need not hold it after the routine
      // returns.
      EXPECT_EQ(String(x.r6.u32), "cat");
      x.r3.u64 = 0x40000080u;
    });
    ctx().r3.u64 = 0x500;
    ctx().r4.u64 = 128;
    ctx().r5.u64 = c.category;
    Run(guest::Mem_AllocCategory);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FormatString, addr::Mem_AllocAlignedNoInit}));
    EXPECT_EQ(Calls()[0].r4(), 0x82023078u);
    EXPECT_EQ(Calls()[0].r5(), 0x82030000u + c.category);
    EXPECT_EQ(Calls()[1].r3(), 0x500u);
    EXPECT_EQ(Calls()[1].r4(), 128u);
    EXPECT_EQ(Calls()[1].r5(), c.flag) << c.category << " slot " << c.slot;
    EXPECT_EQ(Calls()[1].r6(), Calls()[0].r3());
    EXPECT_EQ(ctx().r3.u32, 0x40000080u);
  }
}

TEST_F(FrameCountersTest, JobWithThreeFloatsCarriesThemAsSinglePrecision) {
  std::vector<float> block;
  Stub(addr::JobQueue_Submit, [&](vela::PPCContext& x, uint8_t*) {
    // The block is copied out while the submit call runs, for the same reason. Reading it back as
    // 4-byte floats shows that the doubles were rounded to single precision: 0.1 arrives as 0.1f.
    for (uint32_t i = 0; i < 3; ++i) block.push_back(Float(x.r6.u32 + 4 * i));
    x.r3.u64 = 5;
  });
  ctx().f1.f64 = 0.1;
  ctx().f2.f64 = -2.5;
  ctx().f3.f64 = 1e10;
  Run(guest::Job_SubmitType8);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x847CBFB0u);
  EXPECT_EQ(Calls()[0].r4(), 8u);
  EXPECT_EQ(Calls()[0].r5(), 0u);
  EXPECT_EQ(block, (std::vector<float>{0.1f, -2.5f, 1e10f}));
  EXPECT_EQ(ctx().r3.u32, 5u);
}

TEST_F(FrameCountersTest, StorageRequestTakesItsTextFromTheStringTable) {
  Stub(addr::StringTable_GetText, [](vela::PPCContext& x, uint8_t*) {
    x.r3.u64 = 0x83A53000u;
    x.r4.u64 = 0xDEAD;  // the look-up may change r4
  });
  Stub(addr::Storage_BeginDeviceRequest);
  ctx().r3.u64 = 17;
  ctx().r4.u64 = 0x1234;
  Run(guest::StorageRequest_WithStringText);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::StringTable_GetText, addr::Storage_BeginDeviceRequest}));
  EXPECT_EQ(Calls()[0].r3(), 17u);
  EXPECT_EQ(Calls()[1].r3(), 0x83A53000u);
  // The stub above overwrote r4, so 0x1234 can only come from a copy the routine kept across the
  // look-up.
  EXPECT_EQ(Calls()[1].r4(), 0x1234u);
}

TEST_F(FrameCountersTest, HooksAndCountersUseTheRunningImagesWords) {
  // The Title Update keeps the engine words of 0x8480xxxx 0x520 higher.
  static const guest::DataRelocation moved[] = {{0x84800000u, 0x84820000u, 0x520}};
  guest::SetDataRelocations({moved, 1});
  for (guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    ClearCalls();
    const uint32_t hook_word = guest::GA(0x8480BD34u + 4 * 4);
    // Hook word 4 is at 0x8480BD34 + 16 = 0x8480BD44, and the relocation adds 0x520 to give
    // 0x8480C264. The address is taken inside the image scope because it depends on the running
    // image.
    EXPECT_EQ(hook_word, image == guest::Image::Base013 ? 0x8480BD44u : 0x8480C264u);
    PutU32(hook_word, addr::GameFrameUpdate);
    Stub(addr::GameFrameUpdate, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x55; });
    Run(guest::EngineHook_Call4);
    EXPECT_EQ(ctx().r3.u32, 0x55u);
    PutU32(hook_word, 0);

    const uint32_t frames = guest::GA(kFramesSinceStart);
    PutU32(frames, 9);
    Run(guest::FrameCounters_Advance);
    EXPECT_EQ(U32(frames), 10u);
  }
}

}  // namespace
