/*
 * Fills, clears and patches the indirect-call lookup in guest memory, and handles calls that find
 * no routine there. Such a call ends in ResolveIndirectFunction, which searches the late
 * functions, stores a match in the lookup when its address has a slot, and runs it. Without a
 * match it counts the miss, tells the observer and returns to the guest. Late functions and miss
 * statistics have a mutex each, and neither is held while a routine or observer runs.
 */
#include "runtime/vela/ppc/call.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/memory.h"

namespace vela {

namespace {

std::mutex g_late_mutex;
std::unordered_map<uint32_t, PPCFunc*>& LateFunctions() {
  static std::unordered_map<uint32_t, PPCFunc*> map;
  return map;
}

std::mutex g_stats_mutex;
UnresolvedCallStats g_stats;
UnresolvedCallObserver g_observer = nullptr;  // both under g_stats_mutex
void* g_observer_user = nullptr;

std::atomic<LookupChangeObserver> g_lookup_observer{nullptr};

}  // namespace

LookupChangeObserver SetLookupChangeObserver(LookupChangeObserver observer) {
  return g_lookup_observer.exchange(observer, std::memory_order_acq_rel);
}

void NoteLookupChanged(uint8_t* base) {
  // Loaded once, so a removal on another thread cannot turn the pointer null between the test and
  // the call.
  if (LookupChangeObserver observer = g_lookup_observer.load(std::memory_order_acquire)) observer(base);
}

size_t CountFunctionTableEntries(const FunctionTableEntry* table) {
  size_t n = 0;
  if (!table) return 0;
  while (table[n].guest_address != 0 || table[n].host_routine != nullptr) ++n;
  return n;
}

InstallResult InstallFunctionTable(uint8_t* base, const FunctionTableEntry* table) {
  InstallResult result;
  for (size_t i = 0, n = CountFunctionTableEntries(table); i < n; ++i) {
    const uint64_t address = table[i].guest_address;
    // The full 64 bits are checked first: 0x182170000 cut to 32 bits would be 0x82170000, a valid
    // code address.
    if (address > 0xFFFFFFFFull || !IsGuestCodeAddress(uint32_t(address))) {
      ++result.skipped;
      continue;
    }
    std::atomic_ref<PPCFunc*>(*IndirectSlot(base, uint32_t(address)))
        .store(table[i].host_routine, std::memory_order_release);
    ++result.installed;
  }
  if (result.installed) NoteLookupChanged(base);  // once for the whole table
  return result;
}

void ClearFunctionTable(uint8_t* base) {
  uint8_t* start = base + kIndirectTableBase;
  // Dropping the pages gives zero-filled pages back on the next touch, without writing 50 MB.
  if (madvise(start, kIndirectTableSize, MADV_DONTNEED) != 0) {
    std::memset(start, 0, kIndirectTableSize);
  }
  NoteLookupChanged(base);
}

PPCFunc* RegisterHook(uint8_t* base, uint32_t target, PPCFunc* hook) {
  if (!IsGuestCodeAddress(target)) return nullptr;
  return ExchangeSlot(base, target, hook);
}

// The lookup is untouched here: a slot that already holds a routine keeps it, and fn is found only
// once a call misses.
void RegisterLateFunction(uint32_t target, PPCFunc* fn) {
  std::lock_guard lock(g_late_mutex);
  LateFunctions()[target] = fn;
}

// Slots already filled from this map keep their routines.
void ClearLateFunctions() {
  std::lock_guard lock(g_late_mutex);
  LateFunctions().clear();
}

UnresolvedCallStats GetUnresolvedCallStats() {
  std::lock_guard lock(g_stats_mutex);
  return g_stats;
}

void ResetUnresolvedCallStats() {
  std::lock_guard lock(g_stats_mutex);
  g_stats = {};
}

void SetUnresolvedCallObserver(UnresolvedCallObserver observer, void* user) {
  std::lock_guard lock(g_stats_mutex);
  g_observer = observer;
  g_observer_user = user;
}

PPC_FUNC(ResolveIndirectFunction) {
  const uint32_t target = ctx.unresolved_target;
  PPCFunc* fn = nullptr;
  {
    std::lock_guard lock(g_late_mutex);
    auto it = LateFunctions().find(target);
    if (it != LateFunctions().end()) fn = it->second;
  }
  if (fn) {
    if (IsGuestCodeAddress(target)) StoreSlot(base, target, fn);
    // The lock is released by now, since fn may itself make an indirect call that misses and comes
    // back here.
    fn(ctx, base);
    return;
  }
  uint64_t count;
  UnresolvedCallObserver observer;
  void* user;
  {
    std::lock_guard lock(g_stats_mutex);
    // Each miss takes its own number under the lock, and the log limit below tests that number; a
    // stats reset lets 32 more through.
    count = ++g_stats.count;
    g_stats.last_target = target;
    g_stats.last_return = ctx.lr;
    observer = g_observer;
    user = g_observer_user;
  }
  if (observer) observer(user, target, uint32_t(ctx.lr));
  // Only the first few misses are logged, so a guest stuck in a loop cannot flood the log.
  if (count <= 32) {
    LogError("cpu", "Unresolved indirect call to 0x{:08X} (return address 0x{:08X})", target,
             uint32_t(ctx.lr));
  }
}

}  // namespace vela
