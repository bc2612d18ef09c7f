// The kernel imports that guest code calls through their thunks in the function table.
#include "runtime/console/kernel/imports.h"

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"

#include <map>
#include <mutex>

#include "runtime/vela/memory.h"

namespace vela::imports {

// XNotifyGetNext: r3 listener handle, r4 id to look for (0 = any), r5 address for the id, r6 address for the
// parameter (either may be 0). r3 = 1 when a notification was taken, else 0.
PPC_FUNC(__imp__XNotifyGetNext) {
  uint32_t id = 0, parameter = 0;
  const bool found = guest::console::NextNotification(ctx.r3.u32, ctx.r4.u32, &id, &parameter);
  if (found) {
    if (ctx.r5.u32) vela::Store32(base, ctx.r5.u32, id);
    if (ctx.r6.u32) vela::Store32(base, ctx.r6.u32, parameter);
  }
  ctx.r3.u64 = found ? 1 : 0;
}

// RtlInitializeCriticalSection: r3 address of a 28-byte critical section, made free: its dispatcher header
// (a synchronization event, not signalled, with an empty wait list that points at itself), a lock count of
// -1, no recursion and no owning thread.
PPC_FUNC(__imp__RtlInitializeCriticalSection) {
  const uint32_t section = ctx.r3.u32;
  if (!section) return;
  vela::GuestFill(base, section, 0, 28);
  vela::Store8(base, section + 0, 1);  // type: synchronization event
  vela::Store8(base, section + 2, 4);  // header size in words
  vela::Store32(base, section + 8, section + 8);
  vela::Store32(base, section + 12, section + 8);
  vela::Store32(base, section + 16, 0xFFFFFFFFu);
}

// KeTlsAlloc: r3 = a free thread-local slot, or 0xFFFFFFFF when none is left.
PPC_FUNC(__imp__KeTlsAlloc) { ctx.r3.u64 = guest::console::TlsAlloc(); }

// KeTlsFree: r3 slot; r3 = 1 when it was allocated, else 0.
PPC_FUNC(__imp__KeTlsFree) { ctx.r3.u64 = guest::console::TlsFree(ctx.r3.u32) ? 1 : 0; }

// KeTlsGetValue: r3 slot; r3 = the calling thread's value in it (0 when it set none).
PPC_FUNC(__imp__KeTlsGetValue) { ctx.r3.u64 = guest::console::TlsGetValue(ctx.r3.u32); }

// KeTlsSetValue: r3 slot, r4 value for the calling thread; r3 = 1, or 0 for a slot not allocated.
PPC_FUNC(__imp__KeTlsSetValue) { ctx.r3.u64 = guest::console::TlsSetValue(ctx.r3.u32, ctx.r4.u32) ? 1 : 0; }

// XGetVideoMode: r3 address of a 48-byte video-mode record, filled with the current mode.
PPC_FUNC(__imp__XGetVideoMode) {
  const uint32_t record = ctx.r3.u32;
  if (!record) return;
  const guest::console::VideoMode& mode = guest::console::CurrentVideoMode();
  vela::GuestFill(base, record, 0, 48);
  vela::Store32(base, record + 0, mode.width);
  vela::Store32(base, record + 4, mode.height);
  vela::Store32(base, record + 8, mode.interlaced ? 1 : 0);
  vela::Store32(base, record + 12, mode.widescreen ? 1 : 0);
  vela::Store32(base, record + 16, mode.high_definition ? 1 : 0);
  vela::StoreFloat(base, record + 20, mode.refresh_rate);
  vela::Store32(base, record + 24, mode.standard);
}


namespace imports_detail {

constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInvalidAddress = 487;

// The ranges committed at fixed addresses: start -> size.
std::mutex virtual_mutex;
std::map<uint32_t, uint32_t> virtual_ranges;

}  // namespace imports_detail

}  // namespace vela::imports

namespace guest::console {

void ResetVirtualAllocations() {
  std::lock_guard<std::mutex> lock(vela::imports::imports_detail::virtual_mutex);
  vela::imports::imports_detail::virtual_ranges.clear();
}

}  // namespace guest::console

namespace vela::imports {

// SetLastError: r3 the calling thread's new last-error value.
PPC_FUNC(__imp__SetLastError) { guest::console::SetLastError(ctx.r3.u32); }

// The SDK's virtual allocation: r3 address, r4 size, r5 allocation type, r6 protection; r3 = the address, or 0
// with the thread's last error set. The whole guest space is reserved already and backed on first touch, so a
// range at a fixed address below the system heap that no earlier allocation holds is handed out as it is.
PPC_FUNC(__imp__NtAllocateVirtualMemory) {
  namespace d = imports_detail;
  const uint32_t address = ctx.r3.u32, size = ctx.r4.u32;
  if (size == 0) {
    guest::console::SetLastError(d::kErrorInvalidParameter);
    ctx.r3.u64 = 0;
    return;
  }
  const uint64_t end = uint64_t{address} + size;
  std::lock_guard<std::mutex> lock(d::virtual_mutex);
  bool free = address != 0 && end <= vela::memory::Memory::kSystemHeapBase;
  if (free) {
    auto next = d::virtual_ranges.lower_bound(address);
    if (next != d::virtual_ranges.end() && next->first < end) free = false;
    if (next != d::virtual_ranges.begin() && uint64_t{std::prev(next)->first} + std::prev(next)->second > address) {
      free = false;
    }
  }
  if (!free) {
    guest::console::SetLastError(d::kErrorInvalidAddress);
    ctx.r3.u64 = 0;
    return;
  }
  d::virtual_ranges[address] = size;
  ctx.r3.u64 = address;
}

}  // namespace vela::imports
