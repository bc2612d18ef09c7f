// The arcade start-up services: the data-file entry, the platform start-up's calls and retry rule, and the
// per-side timing bytes, on synthetic tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Each test calls one start-up routine with its callees stubbed, then checks the recorded calls,
// their registers or the bytes written. Results for the retried call come from results_ and
// attempt_, which a test sets before Call and the stub reads and advances.
class StartupServicesTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    StubAll({addr::ArcadeData_ReloadGroup, addr::DebugOutputSink, addr::Stub_Args1, addr::Stub_Args2,
             addr::Stub_Args3, addr::Stub_ReturnZero, addr::ArcadeData_DebugTrace});
    Stub(addr::Stub_Args4Ret0, [this](vela::PPCContext& c, uint8_t*) {
      // Past the end of the list the answer is 0, so an empty list means success at the first
      // attempt. The int64_t step sign-extends, so -23 stays negative across all of r3.
      c.r3.u64 = uint64_t(int64_t(attempt_ < results_.size() ? results_[attempt_] : 0));
      ++attempt_;
    });
  }
  std::vector<int32_t> results_;
  size_t attempt_ = 0;
};

TEST_F(StartupServicesTest, TheDataFileEntryPassesTheLowByteSigned) {
  // Only the low byte counts, taken as signed: 0x1FF gives 0xFF, which is -1, while 0x104 gives 4.
  for (auto [in, out] : {std::pair<uint32_t, uint32_t>{0x1FF, 0xFFFFFFFFu}, {0x104, 4}, {0x80, 0xFFFFFF80u}}) {
    ctx().r3.u64 = in;
    Call(addr::ArcadeData_LoadFile);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::ArcadeData_ReloadGroup});
    EXPECT_EQ(Calls()[0].r3(), out);
  }
}

TEST_F(StartupServicesTest, TheTimingBytesComeFromTheRowOfTheWord) {
  // The tables lie 16 bytes apart. Word 0x0013 must pick row 3 by its low four bits; used whole,
  // it would land in the next table and read 0x13 instead of 3.
  const uint32_t tables[] = {0x83A296B4u, 0x83A296C4u, 0x83A296D4u};
  const uint32_t pairs[] = {0x83CA6C8Cu, 0x83CA6C90u, 0x83CA6C94u};
  for (uint32_t t = 0; t < 3; ++t) {
    for (uint32_t i = 0; i < 16; ++i) PutU8(tables[t] + i, uint8_t(0x10 * t + i));
  }
  // Mode 3 adds one to the byte, so 0xFF shows that the sum wraps to 0.
  PutU8(tables[2] + 3, 0xFF);
  for (uint8_t mode : {0, 3}) {
    PutU16(kRam + 0x504, 0x0013);
    PutU8(0x83CA294Fu, mode);
    const auto before = Snapshot();
    Call(addr::Match_SetSideTimingBytes);
    ExpectOnlyWrote(before, {{0x83CA6C8Cu, 2}, {0x83CA6C90u, 2}, {0x83CA6C94u, 2}});
    for (uint32_t t = 0; t < 3; ++t) {
      const uint8_t want = uint8_t((t == 2 ? 0xFF : 0x10 * t + 3) + (mode == 3 ? 1 : 0));
      EXPECT_EQ(U8(pairs[t]), want) << t;
      EXPECT_EQ(U8(pairs[t] + 1), want) << t;
    }
  }
}

TEST_F(StartupServicesTest, ThePlatformStartUpRetriesAndReports) {
  const std::vector<uint32_t> opening{addr::DebugOutputSink, addr::Stub_Args2, addr::Stub_Args1, addr::Stub_Args3,
                                      addr::DebugOutputSink, addr::Stub_Args3, addr::DebugOutputSink,
                                      addr::Stub_ReturnZero};
  // The counts fit one report for each negative result and none for a positive one: -23, 7, 0
  // gives one, the last row three plus the closing one. A ninth attempt there would get 0 and make
  // the count 9.
  const struct {
    std::vector<int32_t> results;
    uint32_t attempts, reports;
  } cases[] = {
      {{}, 1, 0},
      {{-23, 7, 0}, 3, 1},
      {{-5, -33, -23, 1, 2, 3, 4, 5}, 8, 4},  // every attempt fails: the failure is reported once more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attempts);
    results_ = c.results;
    attempt_ = 0;
    ctx().r3.u64 = 0x31;
    ctx().r4.u64 = 0;
    ctx().r5.u64 = 1;
    Call(addr::Arcade_StartPlatformServices);
    const auto called = Called();
    ASSERT_GE(called.size(), opening.size());
    EXPECT_EQ(std::vector<uint32_t>(called.begin(), called.begin() + long(opening.size())), opening);
    EXPECT_EQ(CallsTo(addr::Stub_Args4Ret0).size(), c.attempts);
    EXPECT_EQ(CallsTo(addr::ArcadeData_DebugTrace).size(), c.reports);
    const auto args3 = CallsTo(addr::Stub_Args3);
    EXPECT_EQ(args3[0].r3(), 0x31u);
    EXPECT_EQ(args3[0].r5(), 1u);
    EXPECT_EQ(args3[1].r4(), 0x83C07218u);
    EXPECT_EQ(CallsTo(addr::Stub_Args4Ret0)[0].r6(), 0x83BEEE40u);
  }
}

}  // namespace
