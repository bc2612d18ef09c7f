// The kernel's system time and its split into calendar fields, and the C runtime's pseudo-random numbers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "guest/console/crt_math/routines.h"
#include "guest/console/kernel/routines.h"
#include "tests/support/guest_fixture.h"

namespace system_time_test {

// Checks the kernel's clock, its calendar split and the C runtime's random numbers against known
// values. Times are counts of 100-nanosecond units since 1 January 1601, passed through guest
// memory at kTime, and the split leaves eight 16-bit fields at kFields.
constexpr uint32_t kTime = 0x40100000u, kFields = 0x40100010u;

class SystemTimeTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_kernel);
    InstallTable(guest::routine_lists::console_crt_math);
  }
  // The fields come back in guest order: year, month, day, hour, minute, second, millisecond and
  // weekday, with Sunday as 0.
  std::vector<uint16_t> Fields(uint64_t time) {
    PutU64(kTime, time);
    CallWith(guest::addr::RtlTimeToTimeFields, {kTime, kFields});
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < 8; ++i) out.push_back(U16(kFields + 2 * i));
    return out;
  }
};

TEST_F(SystemTimeTest, TimeSplitIntoCalendarFields) {
  struct Case { uint64_t time; std::vector<uint16_t> fields; };
  // 116444736000000000 is the distance from 1601 to 1970. The later cases add Unix milliseconds
  // times 10000, so 250 ms becomes 2500000 units.
  const Case cases[] = {
      {0, {1601, 1, 1, 0, 0, 0, 0, 1}},
      {116444736000000000ull, {1970, 1, 1, 0, 0, 0, 0, 4}},
      // 2009-03-07 14:05:09.250, a Saturday.
      {116444736000000000ull + (1236434709250ull * 10000), {2009, 3, 7, 14, 5, 9, 250, 6}},
      // 2024-02-29 23:59:59.999, a Thursday.
      {116444736000000000ull + (1709251199999ull * 10000), {2024, 2, 29, 23, 59, 59, 999, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.time), c.fields) << c.time;
}

TEST_F(SystemTimeTest, SystemTimeFollowsTheHostClock) {
  CallWith(guest::addr::KeQuerySystemTime, {kTime});
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const uint64_t expected = 116444736000000000ull + uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) * 10;
  const uint64_t got = U64(kTime);
  // The smaller value is taken from the larger because an unsigned difference would wrap; 50000000
  // units of 100 ns are five seconds.
  EXPECT_LT(expected > got ? expected - got : got - expected, 50000000ull) << "within five seconds";
}

TEST_F(SystemTimeTest, RandomNumbersOfTheRuntimesGenerator) {
  // The first draws of a thread seeded with 1.
  std::vector<uint32_t> draws;
  // The generator keeps its state per thread, so a new thread gives the first draws whatever ran
  // before. The first is 1 * 214013 + 2531011 = 2745024, whose upper half is 41.
  std::thread([&] {
    vela::PPCContext local{};
    for (int i = 0; i < 3; ++i) {
      vela::imports::__imp__Console_rand(local, base());
      draws.push_back(local.r3.u32);
    }
  }).join();
  EXPECT_EQ(draws, (std::vector<uint32_t>{41, 18467, 6334}));
}

}  // namespace system_time_test
