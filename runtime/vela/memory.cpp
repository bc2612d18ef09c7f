/*
 * Reserves one host mapping for the whole guest space and runs a first-fit heap inside it. The
 * heap's records stay outside guest memory, in two maps keyed by start address that heap_mutex_
 * guards. Allocation returns 0 until Initialize has succeeded. Mapping, resetting and unmapping
 * are each reported through NoteLookupChanged, because the indirect-call lookup lies inside the
 * same reservation.
 */
#include "runtime/vela/memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstring>

#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace vela::memory {

namespace {
std::atomic<size_t> g_mapped{0};
}  // namespace

size_t Memory::MappedCount() { return g_mapped.load(std::memory_order_acquire); }

// Copies of the lookup's routines taken from this memory are dropped whenever its lookup may differ from
// them: a new memory may lie where an old one did, and the count of memories changes.
Memory::~Memory() {
  if (!base_) return;
  munmap(base_, kGuestReservationSize);
  // The count drops before the notice, so an observer that reads MappedCount sees the new number.
  g_mapped.fetch_sub(1, std::memory_order_acq_rel);
  NoteLookupChanged(base_);
}

bool Memory::Initialize() {
  if (base_) return true;
  void* p = mmap(nullptr, kGuestReservationSize, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  base_ = static_cast<uint8_t*>(p);
  g_mapped.fetch_add(1, std::memory_order_acq_rel);
  NoteLookupChanged(base_);
  std::lock_guard lock(heap_mutex_);
  ResetHeapLocked();
  return true;
}

// The lookup's slots are zeroed with the rest, so the function table has to be installed again
// afterwards.
void Memory::Reset() {
  if (base_ && madvise(base_, kGuestReservationSize, MADV_DONTNEED) != 0) {
    std::memset(base_, 0, kGuestReservationSize);
  }
  if (base_) NoteLookupChanged(base_);
  std::lock_guard lock(heap_mutex_);
  ResetHeapLocked();
}

void Memory::SetSystemHeapRange(uint32_t base, uint32_t size) {
  std::lock_guard lock(heap_mutex_);
  heap_base_ = base;
  heap_size_ = size;
  ResetHeapLocked();
}

// The caller holds heap_mutex_. Blocks still in use are forgotten, and their addresses can be
// handed out again.
void Memory::ResetHeapLocked() {
  free_.clear();
  used_.clear();
  free_[heap_base_] = heap_size_;
}

uint32_t Memory::SystemHeapAlloc(uint32_t size, uint32_t alignment, uint32_t /*flags*/) {
  if (size == 0 || !base_) return 0;
  if (alignment < 32) alignment = 32;
  if (alignment & (alignment - 1)) return 0;
  const uint64_t want = (uint64_t(size) + 31) & ~uint64_t(31);
  std::lock_guard lock(heap_mutex_);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    const uint64_t start = it->first;
    const uint64_t end = start + it->second;
    // For 100 bytes aligned to 0x1000 in a free range at 0x70000020, want is 128 and the block
    // starts at 0x70001000; the 0xFE0 bytes before it and any from 0x70001080 on stay free.
    const uint64_t aligned = (start + alignment - 1) & ~uint64_t(alignment - 1);
    if (aligned + want > end) continue;
    free_.erase(it);
    if (aligned > start) free_[uint32_t(start)] = uint32_t(aligned - start);
    if (aligned + want < end) free_[uint32_t(aligned + want)] = uint32_t(end - aligned - want);
    used_[uint32_t(aligned)] = uint32_t(want);
    std::memset(GuestPtr(base_, uint32_t(aligned)), 0, size_t(want));
    return uint32_t(aligned);
  }
  return 0;
}

bool Memory::SystemHeapFree(uint32_t address, uint32_t* size_out) {
  std::lock_guard lock(heap_mutex_);
  auto it = used_.find(address);
  if (it == used_.end()) {
    if (size_out) *size_out = 0;
    return false;
  }
  uint32_t start = it->first;
  uint32_t size = it->second;
  if (size_out) *size_out = size;
  used_.erase(it);
  // Merge with the free neighbours on both sides.
  auto next = free_.lower_bound(start);
  if (next != free_.end() && next->first == start + size) {
    size += next->second;
    // erase yields the range after the merged one, so prev(next) is still the nearest free range
    // below the block.
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      prev->second += size;
      return true;
    }
  }
  free_[start] = size;
  return true;
}

uint32_t Memory::SystemHeapFreePages() {
  std::lock_guard lock(heap_mutex_);
  uint32_t pages = 0;
  for (const auto& [start, size] : free_) {
    // The start rounds up and the end rounds down: a free range from 0x70000020 to 0x70003000
    // counts two pages, not three.
    const uint64_t first = (uint64_t(start) + kPageSize - 1) / kPageSize;
    const uint64_t end = (uint64_t(start) + size) / kPageSize;
    if (end > first) pages += uint32_t(end - first);
  }
  return pages;
}

}  // namespace vela::memory
