// The kernel's system time, a count of 100-nanosecond steps since 1601-01-01 UTC, and its split into the
// kernel's time fields (year, month, day, hour, minute, second, milliseconds, weekday; 16 bits each).
#include <chrono>
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace vela::imports {

namespace system_time_detail {

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpoch = 116444736000000000ull;
constexpr uint64_t kStepsPerMillisecond = 10000, kMillisecondsPerDay = 86400000;

}  // namespace system_time_detail

// r3 = address of the 64-bit time.
PPC_FUNC(__imp__KeQuerySystemTime) {
  namespace d = system_time_detail;
  const auto since_unix = std::chrono::system_clock::now().time_since_epoch();
  const int64_t steps = std::chrono::duration_cast<std::chrono::nanoseconds>(since_unix).count() / 100;
  vela::Store64(base, ctx.r3.u32, d::kUnixEpoch + uint64_t(steps));
}

// r3 = address of a 64-bit time, r4 = the 16-byte time fields to fill.
PPC_FUNC(__imp__RtlTimeToTimeFields) {
  namespace d = system_time_detail;
  const uint64_t time = vela::Load64(base, ctx.r3.u32);
  const uint64_t ms = time / d::kStepsPerMillisecond;
  const uint64_t days = ms / d::kMillisecondsPerDay, in_day = ms % d::kMillisecondsPerDay;
  // Day 0 of the count is 1601-01-01, 134774 days before 1970-01-01; that day was a Monday.
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{int64_t(days) - 134774}}};
  const uint32_t fields[8] = {uint32_t(int32_t(date.year())),
                              unsigned(date.month()),
                              unsigned(date.day()),
                              uint32_t(in_day / 3600000),
                              uint32_t(in_day / 60000 % 60),
                              uint32_t(in_day / 1000 % 60),
                              uint32_t(in_day % 1000),
                              uint32_t((days + 1) % 7)};
  for (uint32_t i = 0; i < 8; ++i) vela::Store16(base, ctx.r4.u32 + 2 * i, uint16_t(fields[i]));
}

}  // namespace vela::imports
