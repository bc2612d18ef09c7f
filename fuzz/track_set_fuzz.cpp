// The key search and the time range of an animation track over any key times (a screen set's track keys).
//
// Input: bytes 0-3 the time searched for, 4-7 the range margin, then up to 256 big-endian floats, the key
// times (a track of at least one key).
// Properties: the search ends with an index of a key; the range, when no value is NaN, holds every key.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/ui/track_sets/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace addr = guest::addr;
using pugil::fuzz::GuardedHeap;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x00100000u;
constexpr uint32_t kTrackBytes = 88, kKeyCount = 0x4, kRangeStart = 0x14, kRangeEnd = 0x18;
constexpr uint32_t kRangeLeast = 0x24, kRangeMost = 0x28, kRangeMargin = 0x34;
constexpr uint32_t kConstantsPage = 0x82000000u, kOne = 0x82000A30u, kWidening = 0x82000AD8u;
constexpr uint32_t kFlatPageA = 0x8201E000u, kFlatLow = 0x8201EB70u, kFlatPageB = 0x82004000u, kFlatHigh = 0x82004ECCu;
constexpr size_t kMaxKeys = 256;

std::vector<float> g_keys;
size_t g_key_reads = 0;

float BigEndianFloat(const uint8_t* p) {
  const uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The key routine: the index clamped into 0 .. count - 1.
PPC_FUNC(KeyTime) {
  ++g_key_reads;
  int64_t i = ctx.r4.s32;
  const int64_t last = int64_t(g_keys.size()) - 1;
  i = i < 0 ? 0 : (i > last ? last : i);
  ctx.f1.f64 = double(g_keys[size_t(i)]);
}

void Prepare(uint8_t* base) {
  pugil::fuzz::OpenGuest(guest::GA(kConstantsPage), pugil::fuzz::kGuestPage);
  pugil::fuzz::OpenGuest(guest::GA(kFlatPageA), pugil::fuzz::kGuestPage);
  pugil::fuzz::OpenGuest(guest::GA(kFlatPageB), pugil::fuzz::kGuestPage);
  vela::StoreFloat(base, guest::GA(kOne), 1.0f);
  vela::StoreFloat(base, guest::GA(kWidening), 0.5f);
  vela::StoreFloat(base, guest::GA(kFlatLow), -1e-6f);
  vela::StoreFloat(base, guest::GA(kFlatHigh), 1e-6f);
  pugil::fuzz::InstallRoutines(guest::routine_lists::ui_track_sets);
  pugil::fuzz::Place(addr::AnimTrack_KeyTime, KeyTime);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12 || (size - 8) % 4 != 0 || (size - 8) / 4 > kMaxKeys) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  const float t = BigEndianFloat(data), margin = BigEndianFloat(data + 4);
  g_keys.clear();
  for (size_t at = 8; at < size; at += 4) g_keys.push_back(BigEndianFloat(data + at));
  GuardedHeap heap(kHeapBase, kHeapSpan);
  const uint32_t track = heap.Alloc(kTrackBytes);
  FUZZ_CHECK(track != 0);
  vela::Store32(base, track + kKeyCount, uint32_t(g_keys.size()));
  vela::StoreFloat(base, track + kRangeMargin, margin);
  vela::StoreFloat(base, track + kRangeLeast, 0.0f);
  vela::StoreFloat(base, track + kRangeMost, 0.0f);

  vela::PPCContext ctx{};
  ctx.r3.u64 = track;
  ctx.f1.f64 = double(t);
  g_key_reads = 0;
  pugil::fuzz::CallGuest(ctx, addr::AnimTrack_FindKey);
  FUZZ_CHECK(ctx.r3.s32 >= 0 && size_t(ctx.r3.s32) < g_keys.size());
  FUZZ_CHECK(g_key_reads <= 2 * g_keys.size() + 4);

  ctx = {};
  ctx.r3.u64 = track;
  pugil::fuzz::CallGuest(ctx, addr::AnimTrack_ComputeRange);
  bool finite = std::isfinite(margin) && margin >= 0.0f;
  for (float k : g_keys) finite = finite && std::isfinite(k) && std::fabs(k) < 1e30f;
  if (finite && std::fabs(margin) < 1e6f) {
    const float start = vela::LoadFloat(base, track + kRangeStart), end = vela::LoadFloat(base, track + kRangeEnd);
    for (float k : g_keys) FUZZ_CHECK(start <= k && k <= end);
    FUZZ_CHECK(start <= 0.0f && end >= 0.0f);
  }
  heap.Free(track);
  return 0;
}
