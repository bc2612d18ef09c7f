#include "src/gpu_fence_wait.h"

#include <atomic>

#include "os/wait_on_address.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil {

namespace {

constexpr const char* kSource = "src/gpu_fence_wait";
constexpr uint32_t kWaitTimeoutMs = 2;
// Misses in a row (time-outs in which the word changed anyway) after which a site counts as never woken.
constexpr int32_t kMissesBeforeDisable = 8;

// Layout of the Direct3D runtime's records that lead to the watched word.
constexpr uint32_t kRecordKeyOffset = 0x14;
constexpr uint32_t kDeviceWriteBackOffset = 0x2A90;

struct SiteState {
  std::atomic<bool> enabled{true};
  std::atomic<int32_t> missed{0};
};
SiteState g_sites[kGpuWaitSiteCount];

struct ThreadState {
  uint32_t record = 0;
  uint32_t key = 0;
  uint32_t last = 0;
  bool armed = false;
  volatile uint32_t* physical = nullptr;
  volatile uint32_t* virtual_view = nullptr;
};
thread_local ThreadState t_wait;

std::atomic<PhysicalViewSource> g_physical_source{nullptr};

GpuWaitOutcome SystemAddressWait(volatile uint32_t* word, uint32_t compare, uint32_t timeout_ms) {
  switch (os::WaitOnAddress(word, compare, timeout_ms).result) {
    case os::AddressWaitResult::kWoken:
      return GpuWaitOutcome::kWoken;
    case os::AddressWaitResult::kTimedOut:
      return GpuWaitOutcome::kTimedOut;
    default:
      return GpuWaitOutcome::kFailed;
  }
}
std::atomic<GpuAddressWait> g_wait{&SystemAddressWait};

// The word's bytes as they lie in memory; the views are compared with each other only, so no swap is needed.
uint32_t Read(volatile uint32_t* word) { return __atomic_load_n(const_cast<uint32_t*>(word), __ATOMIC_ACQUIRE); }

// The guest's view of the watched word disagrees with a physical word that still holds `value`: the guest reads
// another address than the one watched.
bool GuestReadsAnotherWord(const ThreadState& t, uint32_t value) {
  return Read(t.virtual_view) != value && Read(t.physical) == value;
}

void Disable(size_t position, const GpuWaitSite& site, const char* reason) {
  if (!g_sites[position].enabled.exchange(false)) return;
  vela::Logger("core").log(spdlog::source_loc{kSource, __LINE__, "(anonymous namespace)::BlockUntilWordWritten"},
                           spdlog::level::warn, "GPU wait {}: blocking disabled ({}), the guest polls again",
                           site.name, reason);
}

// First poll of a new wait: find the watched word in both views and remember its value.
void Arm(uint8_t* base, uint32_t record, uint32_t key, const GpuWaitSite& site) {
  ThreadState& t = t_wait;
  t.armed = false;
  const uint32_t device = vela::Load32(base, record);
  const uint32_t block = vela::Load32(base, device + kDeviceWriteBackOffset);
  if (block == 0) return;
  vela::system::KernelState* kernel = vela::system::kernel_state();
  if (!kernel || !kernel->memory()) return;
  const PhysicalViewSource source = g_physical_source.load();
  uint8_t* physical_base = source ? source() : nullptr;
  if (!physical_base || (block & 3u) != 0) return;
  const uint32_t address = block + site.word_offset;
  const uint32_t physical_offset = (address + (((address >> 20) + 0x200) & 0x1000)) & 0x1FFFFFFF;
  t.physical = reinterpret_cast<volatile uint32_t*>(physical_base + physical_offset);
  t.virtual_view = reinterpret_cast<volatile uint32_t*>(vela::GuestPtr(base, address));
  const uint32_t value = Read(t.physical);
  if (GuestReadsAnotherWord(t, value)) return;
  t.record = record;
  t.key = key;
  t.last = value;
  t.armed = true;
}

}  // namespace

void BlockUntilWordWritten(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* body,
                           std::span<const GpuWaitSite, kGpuWaitSiteCount> sites) {
  const uint32_t record = ctx.r3.u32;
  const uint32_t return_address = static_cast<uint32_t>(ctx.lr);
  body(ctx, base);
  if (ctx.r3.u32 == 0) return;

  size_t position = 0;
  while (position < sites.size() && sites[position].return_address != return_address) ++position;
  if (position == sites.size()) return;
  SiteState& state = g_sites[position];
  if (!state.enabled.load()) return;

  const uint32_t key = vela::Load32(base, record + kRecordKeyOffset);
  ThreadState& t = t_wait;
  if (!t.armed || t.record != record || t.key != key) {
    Arm(base, record, key, sites[position]);
    return;  // the first poll of a wait never blocks
  }

  const uint32_t before = Read(t.physical);
  if (before != t.last) {
    t.last = before;  // the GPU moved on since the previous poll
    return;
  }
  const GpuWaitOutcome outcome = g_wait.load()(t.physical, before, kWaitTimeoutMs);
  const uint32_t after = Read(t.physical);

  if (outcome != GpuWaitOutcome::kFailed && GuestReadsAnotherWord(t, after)) {
    Disable(position, sites[position], "the guest reads another address");
  } else if (outcome == GpuWaitOutcome::kFailed) {
    Disable(position, sites[position], "the wait failed");
  } else if (outcome == GpuWaitOutcome::kTimedOut && after != before) {
    if (state.missed.fetch_add(1) >= kMissesBeforeDisable - 1) {
      Disable(position, sites[position], "its writer does not wake it");
    }
  } else if (outcome == GpuWaitOutcome::kWoken && after != before) {
    state.missed.store(0);
  }
  t.last = after;
}

bool GpuWaitSiteEnabled(size_t position) {
  return position < kGpuWaitSiteCount && g_sites[position].enabled.load();
}

void SetPhysicalViewSource(PhysicalViewSource source) { g_physical_source.store(source); }

void SetGpuAddressWait(GpuAddressWait wait) { g_wait.store(wait ? wait : &SystemAddressWait); }

void ResetGpuWaitState() {
  for (SiteState& site : g_sites) {
    site.enabled.store(true);
    site.missed.store(0);
  }
  t_wait = ThreadState{};
}

}  // namespace pugil

#include "guest/console/d3d/routines.h"
#include "guest/core/image.h"

namespace pugil {

// The hook in each image's table, in front of the Direct3D runtime's poll of a wait record: the image's
// translated body of the poll and the image's wait sites.
template <guest::Image I>
void GpuFenceWaitHook(vela::PPCContext& ctx, uint8_t* base) {
  if constexpr (I == guest::Image::Base013) {
    BlockUntilWordWritten(ctx, base, &guest::D3D_PollWaitRecord, kGpuWaitSitesBase013);
  } else {
    BlockUntilWordWritten(ctx, base, &guest::D3D_PollWaitRecord, kGpuWaitSitesTu023);
  }
}

PPC_FUNC(GpuFenceWaitHook_base013) { GpuFenceWaitHook<guest::Image::Base013>(ctx, base); }

PPC_FUNC(GpuFenceWaitHook_tu023) { GpuFenceWaitHook<guest::Image::TitleUpdate023>(ctx, base); }

}  // namespace pugil
