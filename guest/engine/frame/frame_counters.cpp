// The engine frame's small services: the frame counters and the frame-rate measurement over fixed timer
// windows, the file-name part of a path, and forwarders to the engine settings defaults, the services'
// shut-down, a category-named allocation, a job with three floats and a string-table storage request.
#include <algorithm>

#include "guest/core/convert.h"
#include "guest/engine/engine_support.h"
#include "guest/engine/frame/routines.h"

namespace guest {

namespace frame_counters_detail {

constexpr uint32_t kWindowFrames = 0x8480BAA0u;  // u64
constexpr uint32_t kLastRate = 0x8480BAA8u;
constexpr uint32_t kLowestRate = 0x8480BAACu;
constexpr uint32_t kFramesSinceStart = 0x8480BAB0u;
constexpr uint32_t kSeriesWindows = 0x8480BBD4u;
constexpr uint32_t kWindowMark = 0x8480BBD8u;  // u64
constexpr uint32_t kRateTimer = 0x8480BCB8u;
constexpr uint32_t kRestartByte = 0x83A4ED08u;
constexpr uint32_t kShakenCameraRequest = 0x83A4EC68u;
// Frames per window unit, turning frames over a window into a rate.
constexpr uint32_t kRateFactor = 0x82022D80u;
constexpr uint64_t kWindowUnits = 100000;
constexpr uint64_t kLongestSpan = 0x7FFFFFFF;
constexpr int32_t kSeriesLength = 30;

constexpr uint32_t kEngineSettings = 0x8480BCD0u;
constexpr uint32_t kEngineServices = 0x8480BCB0u;
constexpr uint32_t kCategoryFormat = 0x82023078u;
constexpr uint32_t kCategoryNames = 0x83A4ED78u;
constexpr uint32_t kActiveSlotIndex = 0x83A4EB08u;
constexpr uint32_t kCategoryNameBytes = 64;
constexpr uint32_t kJobQueue = 0x847CBFB0u;
constexpr uint32_t kJobKindFloats = 8;

uint64_t ElapsedMilliseconds(vela::PPCContext& ctx, Caller& call) {
  call(addr::Timer_ElapsedMilliseconds, {GA(kRateTimer)});
  return ctx.r3.u64;
}

}  // namespace frame_counters_detail

namespace fcd = frame_counters_detail;

// Counts one frame in the window and since start; the shaken-camera request lasts one frame.
PPC_FUNC(FrameCounters_Advance) {
  eng::AddU64(base, GA(fcd::kWindowFrames), 1);
  const uint32_t total = GA(fcd::kFramesSinceStart);
  vela::Store32(base, total, vela::Load32(base, total) + 1);
  vela::Store32(base, GA(fcd::kShakenCameraRequest), 0);
}

// One step of the frame-rate measurement: when more than a window's units have passed since the mark, the
// window's rate is computed and kept as the last rate, the series' lowest rate follows it (a series of thirty
// windows; the next window starts a new series with its own rate), and a new window starts.
PPC_FUNC(FrameRate_Update) {
  Caller call(ctx, base, addr::FrameRate_Update);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t mark_word = GA(fcd::kWindowMark);
  const uint32_t restart = GA(fcd::kRestartByte);
  if (vela::Load8(base, restart) != 0) {
    vela::Store64(base, mark_word, fcd::ElapsedMilliseconds(ctx, call));
    vela::Store8(base, restart, 0);
  }
  const uint64_t now = fcd::ElapsedMilliseconds(ctx, call);
  const uint64_t mark = vela::Load64(base, mark_word);
  if (!(now > mark + fcd::kWindowUnits)) return;
  const uint64_t span = std::min<uint64_t>(now - mark, fcd::kLongestSpan);
  const int32_t frames = int32_t(uint32_t(vela::Load64(base, GA(fcd::kWindowFrames))));
  const double factor = vela::LoadFloat(base, fcd::kRateFactor);
  const double rate = DivS(MulS(double(float(frames)), factor), double(float(span)));
  vela::StoreFloat(base, GA(fcd::kLastRate), float(rate));
  const uint32_t lowest_word = GA(fcd::kLowestRate);
  const uint32_t count_word = GA(fcd::kSeriesWindows);
  int32_t n = vela::LoadS32(base, count_word);
  if (n < fcd::kSeriesLength) {
    if (!(double(vela::LoadFloat(base, lowest_word)) < rate)) vela::StoreFloat(base, lowest_word, float(rate));
    n += 1;
  } else {
    vela::StoreFloat(base, lowest_word, float(rate));
    n = 0;
  }
  vela::Store32(base, count_word, uint32_t(n));
  vela::Store64(base, mark_word, now);
  vela::Store64(base, GA(fcd::kWindowFrames), 0);
}

// Path_FileName(path): the text after the last backslash or slash, or the path itself.
PPC_FUNC(Path_FileName) {
  const uint32_t path = ctx.r3.u32;
  const uint32_t length = vela::GuestStrLen(base, path, 0xFFFFFFFFu - path);
  for (uint32_t i = length; i > 0; --i) {
    const uint8_t c = vela::Load8(base, path + i - 1);
    if (c == '\\' || c == '/') {
      ctx.r3.u64 = path + i;
      return;
    }
  }
  ctx.r3.u64 = path;
}

PPC_FUNC(EngineSettings_ApplyDefaults) {
  Caller call(ctx, base, addr::EngineSettings_ApplyDefaults);
  call.Tail(addr::EngineSettings_SetDefaults, {GA(fcd::kEngineSettings)});
}

PPC_FUNC(EngineServices_Shutdown) {
  Caller call(ctx, base, addr::EngineServices_Shutdown);
  call.Tail(addr::EngineServices_Close, {GA(fcd::kEngineServices)});
}

// Mem_AllocCategory(size, alignment, category): an aligned allocation named after its category; categories 6
// and 7 carry the flag 128 while a script slot is active.
PPC_FUNC(Mem_AllocCategory) {
  Caller call(ctx, base, addr::Mem_AllocCategory);
  StackFrame<0x60> frame(ctx, base, fcd::kCategoryNameBytes);
  const uint32_t size = ctx.r3.u32, alignment = ctx.r4.u32, category = ctx.r5.u32;
  const uint32_t name = frame.Local(0);
  const uint32_t text = vela::Load32(base, GA(fcd::kCategoryNames) + 4 * category);
  call(addr::FormatString, {name, GA(fcd::kCategoryFormat), text});
  const bool slot_active = vela::LoadS32(base, GA(fcd::kActiveSlotIndex)) >= 0;
  const uint32_t flag = slot_active && (category == 6 || category == 7) ? 128u : 0u;
  ctx.r3.u64 = call(addr::Mem_AllocAlignedNoInit, {size, alignment, flag, name});
}

// Job_SubmitType8(f1, f2, f3): job 8 of the engine's job queue with the three floats as its block.
PPC_FUNC(Job_SubmitType8) {
  Caller call(ctx, base, addr::Job_SubmitType8);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t block = frame.Local(0);
  vela::StoreFloat(base, block, float(ctx.f1.f64));
  vela::StoreFloat(base, block + 4, float(ctx.f2.f64));
  vela::StoreFloat(base, block + 8, float(ctx.f3.f64));
  ctx.r3.u64 = call(addr::JobQueue_Submit, {GA(fcd::kJobQueue), fcd::kJobKindFloats, 0, block});
}

// StorageRequest_WithStringText(index, r4): the storage-device request with the string table's text.
PPC_FUNC(StorageRequest_WithStringText) {
  Caller call(ctx, base, addr::StorageRequest_WithStringText);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint64_t r4 = ctx.r4.u64;
  const uint32_t text = call(addr::StringTable_GetText, {ctx.r3.u32});
  ctx.r4.u64 = r4;
  ctx.r3.u64 = text;
  call(addr::Storage_BeginDeviceRequest);
}

}  // namespace guest
