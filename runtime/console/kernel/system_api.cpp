// The system API layer of the console SDK: sleep, handles, the performance counter, semaphores, events,
// waits, files on the "game:" device, physical memory and the memory status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/kernel/xevent.h"
#include "runtime/vela/kernel/xfile.h"
#include "runtime/vela/kernel/xsemaphore.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::system_api_detail {

using namespace console;
using vela::system::XEvent;
using vela::system::XFile;

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kCreateNew = 1, kCreateAlways = 2, kOpenExisting = 3, kOpenAlways = 4, kTruncateExisting = 5;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;

// Reads or writes the whole count at a file offset; the bytes moved, or -1 on an error.
int64_t Transfer(int fd, uint8_t* data, uint32_t count, uint64_t offset, bool write) {
  uint64_t done = 0;
  while (done < count) {
    const ssize_t n = write ? ::pwrite(fd, data + done, count - done, off_t(offset + done))
                            : ::pread(fd, data + done, count - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += uint64_t(n);
  }
  return int64_t(done);
}

// ReadFile and WriteFile: r3 handle, r4 buffer, r5 count, r6 address for the bytes moved or 0, r7 overlapped
// record or 0. With an overlapped record the offset comes from it and the transfer completes at once: the
// record gets status 0 and the byte count, and its event is signalled.
void FileTransfer(vela::PPCContext& ctx, uint8_t* base, bool write) {
  const uint32_t handle = ctx.r3.u32;
  const uint32_t buffer = ctx.r4.u32;
  const uint32_t count = ctx.r5.u32;
  const uint32_t moved_out = ctx.r6.u32;
  const uint32_t overlapped = ctx.r7.u32;
  const auto file = LookupAs<XFile>(handle);
  if (!file) {
    SetLastError(kErrorInvalidHandle);
    ctx.r3.u64 = 0;
    return;
  }
  const uint64_t offset = overlapped ? (uint64_t(vela::Load32(base, overlapped + 12)) << 32) |
                                           vela::Load32(base, overlapped + 8)
                                     : file->position;
  const int64_t n = Transfer(file->fd(), vela::GuestPtr(base, buffer), count, offset, write);
  if (n < 0) {
    SetLastError(write ? kErrorAccessDenied : kErrorInvalidParameter);
    ctx.r3.u64 = 0;
    return;
  }
  if (!overlapped) file->position += uint64_t(n);
  if (moved_out) vela::Store32(base, moved_out, uint32_t(n));
  if (overlapped) {
    vela::Store32(base, overlapped, 0);
    vela::Store32(base, overlapped + 4, uint32_t(n));
    if (const auto event = LookupAs<XEvent>(vela::Load32(base, overlapped + 16))) event->Set();
  }
  SetLastError(0);
  ctx.r3.u64 = 1;
}

std::string GuestString(const uint8_t* base, uint32_t address) {
  return address ? vela::LoadCString(base, address, 4096) : std::string();
}

}  // namespace guest::system_api_detail

namespace guest {

// Sleep: r3 milliseconds, r4 alertable (not used).
PPC_FUNC(Console_Sleep) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ctx.r3.u32));
  ctx.r3.u64 = 0;
}

// XPhysicalAlloc: r3 size, r4 highest acceptable address, r5 alignment (0 = 4 KB), r6 protection.
PPC_FUNC(Console_XPhysicalAlloc) {
  using namespace console;
  const uint32_t size = ctx.r3.u32;
  uint32_t alignment = ctx.r5.u32 ? ctx.r5.u32 : 4096u;
  vela::memory::Memory* memory = AttachedMemory();
  const uint32_t block = memory && (alignment & (alignment - 1)) == 0 ? memory->SystemHeapAlloc(size, alignment) : 0;
  ctx.r3.u64 = block <= ctx.r4.u32 ? block : 0;
}

// XPhysicalFree: r3 address.
PPC_FUNC(Console_XPhysicalFree) {
  if (vela::memory::Memory* memory = console::AttachedMemory()) memory->SystemHeapFree(ctx.r3.u32);
}

// GlobalMemoryStatus: r3 = a 32-byte memory-status record; no result. The console's system layer fills it from
// the kernel's memory statistics. This runtime's title memory is the system heap that XPhysicalAlloc hands out,
// so the available-physical word is the heap's free pages times 4096 (0 with no memory attached). The record's
// length word reads 32; the runtime keeps none of the other fields, which read 0.
PPC_FUNC(Console_GlobalMemoryStatus) {
  using namespace console;
  const uint32_t record = ctx.r3.u32;
  vela::memory::Memory* memory = AttachedMemory();
  const uint32_t pages = memory ? memory->SystemHeapFreePages() : 0;
  vela::GuestFill(base, record, 0, kMemoryStatusSize);
  vela::Store32(base, record + kMemoryStatusLength, kMemoryStatusSize);
  vela::Store32(base, record + kMemoryStatusAvailablePhysical, pages * vela::memory::Memory::kPageSize);
}

// CloseHandle: r3 handle; r3 = 1, or 0 with ERROR_INVALID_HANDLE.
PPC_FUNC(Console_CloseHandle) {
  const bool closed = console::CloseObject(ctx.r3.u32);
  console::SetLastError(closed ? 0 : console::kErrorInvalidHandle);
  ctx.r3.u64 = closed ? 1 : 0;
}

// QueryPerformanceCounter / QueryPerformanceFrequency: r3 address of a 64-bit result; r3 = 1.
PPC_FUNC(Console_QueryPerformanceCounter) {
  vela::Store64(base, ctx.r3.u32, console::PerformanceCounter());
  ctx.r3.u64 = 1;
}

PPC_FUNC(Console_QueryPerformanceFrequency) {
  vela::Store64(base, ctx.r3.u32, console::PerformanceFrequency());
  ctx.r3.u64 = 1;
}

// CreateSemaphore: r3 attributes, r4 initial count, r5 maximum count, r6 name; r3 = handle or 0.
PPC_FUNC(Console_CreateSemaphore) {
  const int32_t initial = ctx.r4.s32;
  const int32_t maximum = ctx.r5.s32;
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    console::SetLastError(console::kErrorInvalidParameter);
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = console::AddNewObject<vela::system::XSemaphore>(initial, maximum);
}

// ReleaseSemaphore: r3 handle, r4 count, r5 address for the previous count or 0; r3 = 1 or 0.
PPC_FUNC(Console_ReleaseSemaphore) {
  const auto semaphore = console::LookupAs<vela::system::XSemaphore>(ctx.r3.u32);
  if (!semaphore) {
    console::SetLastError(console::kErrorInvalidHandle);
    ctx.r3.u64 = 0;
    return;
  }
  int32_t previous = 0;
  if (!semaphore->Release(ctx.r4.s32, &previous)) {
    console::SetLastError(console::kErrorTooManyPosts);
    ctx.r3.u64 = 0;
    return;
  }
  if (ctx.r5.u32) vela::Store32(base, ctx.r5.u32, uint32_t(previous));
  ctx.r3.u64 = 1;
}

// WaitForSingleObjectEx: r3 handle, r4 time-out in milliseconds (0xFFFFFFFF: none), r5 alertable. A handle that
// names a file or a listener fails like one not open.
// Thread_BindToHardwareThread: r3 thread handle, r4 hardware thread 0..5; r3 = 1 when bound, else 0. The stand-in
// keeps the binding with the thread (the host schedules it where it will) and binds only the calling thread, named
// by the pseudo-handle -2, as the game's callers do.
PPC_FUNC(Thread_BindToHardwareThread) {
  using namespace system_api_detail;
  constexpr uint32_t kCurrentThread = 0xFFFFFFFEu;
  constexpr uint32_t kHardwareThreads = 6;
  if (ctx.r3.u32 != kCurrentThread || ctx.r4.u32 >= kHardwareThreads) {
    SetLastError(kErrorInvalidParameter);
    ctx.r3.u64 = 0;
    return;
  }
  SetCurrentHardwareThread(int32_t(ctx.r4.u32));
  ctx.r3.u64 = 1;
}

PPC_FUNC(Console_WaitForSingleObjectEx) {
  const auto object = console::LookupAs<vela::system::XObject>(ctx.r3.u32);
  if (!object) {
    console::SetLastError(console::kErrorInvalidHandle);
    ctx.r3.u64 = console::kWaitFailed;
    return;
  }
  const uint32_t milliseconds = ctx.r4.u32;
  const int64_t timeout = -int64_t(milliseconds) * 10000;  // relative, in the kernel's 100 ns units
  const uint32_t result =
      object->Wait(0, 0, ctx.r5.u32 != 0, milliseconds == console::kInfinite ? nullptr : &timeout);
  if (result == console::kWaitFailed) console::SetLastError(console::kErrorInvalidHandle);
  ctx.r3.u64 = result;
}

// GetOverlappedResult: r3 handle, r4 overlapped record, r5 address for the bytes moved, r6 wait. Transfers
// here complete at once, so the record's status tells the whole story.
PPC_FUNC(Console_GetOverlappedResult) {
  const uint32_t overlapped = ctx.r4.u32;
  const uint32_t status = vela::Load32(base, overlapped);
  if (status == 997 || status == 0x103) {  // still pending
    console::SetLastError(996);
    ctx.r3.u64 = 0;
    return;
  }
  if (ctx.r5.u32) vela::Store32(base, ctx.r5.u32, vela::Load32(base, overlapped + 4));
  ctx.r3.u64 = status == 0 ? 1 : 0;
  if (status != 0) console::SetLastError(status);
}

PPC_FUNC(Console_GetLastError) { ctx.r3.u64 = console::GetLastError(); }

PPC_FUNC(Console_ReadFile) { system_api_detail::FileTransfer(ctx, base, false); }

PPC_FUNC(Console_WriteFile) { system_api_detail::FileTransfer(ctx, base, true); }

// GetFileSize: r3 handle, r4 address for the high word or 0; r3 = low word, 0xFFFFFFFF on failure.
PPC_FUNC(Console_GetFileSize) {
  const auto file = console::LookupAs<vela::system::XFile>(ctx.r3.u32);
  struct stat st {};
  if (!file || fstat(file->fd(), &st) != 0) {
    console::SetLastError(console::kErrorInvalidHandle);
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  const uint64_t size = uint64_t(st.st_size);
  if (ctx.r4.u32) vela::Store32(base, ctx.r4.u32, uint32_t(size >> 32));
  console::SetLastError(0);
  ctx.r3.u64 = uint32_t(size);
}

// CreateFile: r3 name, r4 access, r5 share mode, r6 attributes, r7 disposition, r8 flags, r9 template.
// Names on the "game:" device open in the host folder that stands for it; r3 = handle, or 0xFFFFFFFF with
// the error.
PPC_FUNC(Console_CreateFile) {
  using namespace system_api_detail;
  const std::string name = GuestString(base, ctx.r3.u32);
  const uint32_t access = ctx.r4.u32;
  const uint32_t disposition = ctx.r7.u32;
  std::filesystem::path path;
  if (const uint32_t error = console::ResolveGuestPath(name, &path)) {
    console::SetLastError(error);
    ctx.r3.u64 = kInvalidHandle;
    return;
  }
  const bool read = (access & kGenericRead) != 0;
  const bool write = (access & kGenericWrite) != 0;
  int flags = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  switch (disposition) {
    case kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kOpenExisting: break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kTruncateExisting: flags |= O_TRUNC; break;
    default:
      console::SetLastError(console::kErrorInvalidParameter);
      ctx.r3.u64 = kInvalidHandle;
      return;
  }
  if (std::filesystem::is_directory(path, ec)) {
    console::SetLastError(console::kErrorAccessDenied);
    ctx.r3.u64 = kInvalidHandle;
    return;
  }
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    console::SetLastError(errno == ENOENT ? (std::filesystem::exists(path.parent_path(), ec)
                                                 ? console::kErrorFileNotFound
                                                 : console::kErrorPathNotFound)
                          : errno == EEXIST ? console::kErrorAlreadyExists
                                            : console::kErrorAccessDenied);
    ctx.r3.u64 = kInvalidHandle;
    return;
  }
  const bool reports_existing = existed && (disposition == kOpenAlways || disposition == kCreateAlways);
  console::SetLastError(reports_existing ? console::kErrorAlreadyExists : 0);
  const uint32_t handle = console::AddNewObject<vela::system::XFile>(fd);
  ctx.r3.u64 = handle != 0 ? handle : kInvalidHandle;
}

// CreateEvent: r3 attributes, r4 manual reset, r5 initially signalled, r6 name; r3 = handle or 0.
PPC_FUNC(Console_CreateEvent) {
  ctx.r3.u64 = console::AddNewObject<vela::system::XEvent>(ctx.r4.u32 != 0, ctx.r5.u32 != 0);
}

}  // namespace guest
