// The save storage's file operations: the player's file written into the save content on the chosen device
// and read back from it, each on a worker thread of its own, and the listing of the user's save contents.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/image.h"
#include "guest/engine/storage/routines.h"
#include "guest/engine/storage/storage_common.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace storage {

namespace files_detail {

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kNormalFile = 0x80;
constexpr uint32_t kContentCreateAlways = 2;
constexpr uint32_t kContentOpenExisting = 3;
constexpr uint32_t kItemsPerCall = 10;
constexpr uint32_t kPathSize = 256;

// Copies at most `limit` - 1 bytes of a text and terminates the copy; returns the address after the copy.
uint32_t CopyText(uint8_t* base, uint32_t to, uint32_t from, uint32_t limit) {
  uint32_t n = 0;
  for (; n + 1 < limit; ++n) {
    const uint8_t c = vela::Load8(base, from + n);
    if (c == 0) break;
    vela::Store8(base, to + n, c);
  }
  vela::Store8(base, to + n, 0);
  return to + n;
}

// The path of a file of the mounted content: root name, separator and file name, into a local buffer.
void BuildPath(uint8_t* base, uint32_t path, uint32_t record, uint32_t name, uint32_t name_limit) {
  const uint32_t end = path + kPathSize;
  uint32_t at = CopyText(base, path, record + kRootName, kRootNameSize + 1);
  at = CopyText(base, at, GA(kSaveStoragePathSeparator), end - at);
  CopyText(base, at, name, end - at < name_limit ? end - at : name_limit);
}

// The waits of the save: while the answer is pending, the overlapped-result query waiting for the end, then a
// sleep.
uint32_t WaitBlocking(Worker& w, uint32_t record, uint32_t status) {
  while (status == kIoPending || status == kIoIncomplete) {
    status = w.call(addr::XGetOverlappedResult, {record + kOverlapped, 0, 1});
    Sleep(w);
  }
  return status;
}

// Closes the content. The event is closed when the close ends well, and with `close_event_at_once` also when
// its first answer is not pending. Returns the close's final answer.
uint32_t CloseContent(Worker& w, uint32_t record, bool close_event_at_once) {
  const uint32_t first = w.call(addr::XamContentClose, {record + kRootName, record + kOverlapped});
  const uint32_t status = first == kIoPending ? WaitBlocking(w, record, first) : first;
  if (status == 0 || (first != kIoPending && close_event_at_once)) {
    w.call(addr::Console_CloseHandle, {vela::Load32(w.base, record + kEvent)});
  }
  return status;
}

}  // namespace files_detail

int32_t SaveStorage_Save(Worker& w, uint32_t record, uint32_t name, uint32_t data, uint32_t size) {
  namespace d = files_detail;
  uint8_t* base = w.base;
  if (SaveStorage_EnsureDevice(w, record) == 0) return kNoDeviceSave;
  StackFrame<0x60> frame(w.ctx, base, kContentDataSize + 4 + 12 + d::kPathSize);
  const uint32_t content = frame.Local(0);
  const uint32_t written = frame.Local(kContentDataSize);
  const uint32_t path = frame.Local(kContentDataSize + 16);
  const uint32_t user = UserOf(base, record);
  const uint32_t device = DeviceOf(base, record);

  vela::GuestFill(base, content, 0, kContentDataSize);
  vela::Store32(base, content + kContentDevice, device);
  vela::Store32(base, content + kContentType, kSavedGame);
  vela::GuestCopy(base, content + kContentDisplayName, record + kDisplayName, kDisplayNameSize);
  d::CopyText(base, content + kContentFileName, name, kContentFileNameSize);

  ClearOverlapped(base, record);
  vela::Store32(base, record + kEvent, w.call(addr::Console_CreateEvent, {0, 0, 0, 0}));
  uint32_t status = w.call(addr::XamContentCreateEx,
                           {user, record + kRootName, content, d::kContentCreateAlways, 0, 0, record + kOverlapped});
  status = d::WaitBlocking(w, record, status);
  if (status != 0) {
    w.call(addr::Console_CloseHandle, {vela::Load32(base, record + kEvent)});
    return DeviceState(w, device) == kDeviceNotConnected ? kNoDeviceSave : int32_t(status);
  }

  d::BuildPath(base, path, record, name, kContentFileNameSize);
  uint32_t file = w.call(addr::Console_CreateFile, {path, d::kGenericWrite, 0, 0, d::kCreateAlways, d::kNormalFile, 0});
  // A file that could not be opened or written is the save's failure (with the system's last error), unless the
  // device went away, which counts first.
  uint32_t write_error = 0;
  if (file == kInvalidHandle) {
    write_error = w.call(addr::Console_GetLastError);
  } else if (w.call(addr::Console_WriteFile, {file, data, size, written, 0}) == 0) {
    write_error = w.call(addr::Console_GetLastError);
  }

  uint32_t state = DeviceState(w, device);
  if (state == 0) {
    if (file != kInvalidHandle) w.call(addr::Console_CloseHandle, {file});
    file = kInvalidHandle;
    const uint32_t last = w.call(addr::Console_GetLastError);
    state = last != 0 ? last : DeviceState(w, device);
  }
  if (state == kDeviceNotConnected) {
    if (file != kInvalidHandle) w.call(addr::Console_CloseHandle, {file});
    d::CloseContent(w, record, false);
    return kNoDeviceSave;
  }
  if (file != kInvalidHandle) w.call(addr::Console_CloseHandle, {file});
  const uint32_t closed = d::CloseContent(w, record, true);
  state = DeviceState(w, device);
  if (state == kDeviceNotConnected) return kNoDeviceSave;
  if (state == 0 && write_error != 0) return int32_t(write_error);
  if (state == 0 && closed != 0) return int32_t(closed);
  return int32_t(state);
}

int32_t SaveStorage_Enumerate(Worker& w, uint32_t record) {
  namespace d = files_detail;
  uint8_t* base = w.base;
  if (SaveStorage_EnsureDevice(w, record) == 0) return kNoDeviceLoad;
  StackFrame<0x60> frame(w.ctx, base, 16);
  const uint32_t handle = frame.Local(0);
  vela::Store32(base, handle, kInvalidHandle);
  const uint32_t created = w.call(addr::XamContentCreateEnumerator,
                                  {UserOf(base, record), DeviceOf(base, record), kSavedGame, 0, d::kItemsPerCall, 0,
                                   handle});
  uint32_t status = created;
  if (status == 0) {
    status = w.call(addr::XamEnumerate, {vela::Load32(base, handle), record + kList, kListBytes, record + kListCount, 0});
  }
  if (status != 0) vela::Store32(base, record + kListCount, 0);
  if (created == 0) w.call(addr::Console_CloseHandle, {vela::Load32(base, handle)});
  return int32_t(status);
}

int32_t SaveStorage_Load(Worker& w, uint32_t record, uint32_t name, uint32_t buffer, uint32_t size) {
  uint8_t* base = w.base;
  if (SaveStorage_EnsureDevice(w, record) == 0) return kNoDeviceLoad;
  const int32_t status = SaveStorage_Enumerate(w, record);
  if (status == int32_t(kNoMoreFiles)) return kNotFound;
  if (status != 0) return status;
  // The count comes from the system's listing of the player's storage: no entry past the list's room is read,
  // and no file name past its field.
  const uint32_t count = vela::Load32(base, record + kListCount);
  for (uint32_t i = 0; i < count && i < kListRoom; ++i) {
    const uint32_t entry_name = record + kList + kContentDataSize * i + kContentFileName;
    bool same = true;
    for (uint32_t k = 0; k < kContentFileNameSize; ++k) {
      const uint8_t a = vela::Load8(base, entry_name + k), b = vela::Load8(base, name + k);
      if (a != b) {
        same = false;
        break;
      }
      if (a == 0) break;
    }
    if (same) return SaveStorage_ReadEntry(w, record, i, buffer, size);
  }
  return kNotFound;
}

int32_t SaveStorage_ReadEntry(Worker& w, uint32_t record, uint32_t index, uint32_t buffer, uint32_t size) {
  namespace d = files_detail;
  uint8_t* base = w.base;
  if (SaveStorage_EnsureDevice(w, record) == 0) return kNoDeviceLoad;
  const uint32_t entry = record + kList + kContentDataSize * index;
  const uint32_t status = w.call(addr::XamContentCreateEx,
                                 {UserOf(base, record), record + kRootName, entry, d::kContentOpenExisting, 0, 0, 0});
  if (status == kFileCorrupt) {
    uint32_t pressed = 0;
    return MessageBox(w, record, kStrCorruptTitle, kStrCorruptText, {kStrOkButton}, 1, &pressed);
  }
  if (status != 0) return int32_t(status);

  StackFrame<0x60> frame(w.ctx, base, 16 + d::kPathSize);
  const uint32_t moved = frame.Local(0);
  const uint32_t path = frame.Local(16);
  d::BuildPath(base, path, record, entry + kContentFileName, kContentFileNameSize);
  const uint32_t file = w.call(addr::Console_CreateFile,
                               {path, d::kGenericRead, d::kShareRead, 0, d::kOpenExisting, d::kNormalFile, 0});
  int32_t result = 0;
  if (file == kInvalidHandle || w.call(addr::Console_ReadFile, {file, buffer, size, moved, 0}) == 0) {
    result = int32_t(w.call(addr::Console_GetLastError));
  }
  if (file != kInvalidHandle) w.call(addr::Console_CloseHandle, {file});
  ClearOverlapped(base, record);
  w.call(addr::XamContentClose, {record + kRootName, record + kOverlapped});
  w.call(addr::XGetOverlappedResult, {record + kOverlapped, 0, 1});
  return result;
}

}  // namespace storage

namespace storage::files_detail {

// A starter of a save or a load: the request words kept (not while busy) and the worker started.
void StartRequest(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t worker) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  if (vela::Load32(base, record + kBusy) == 0) {
    vela::Store32(base, record + kRequestName, ctx.r4.u32);
    vela::Store32(base, record + kRequestData, ctx.r5.u32);
    vela::Store32(base, record + kRequestSize, ctx.r6.u32);
  }
  ctx.r3.u64 = uint64_t(int64_t(StartWorker(base, call, record, worker, 0)));
}

// A worker of a save or a load: the operation on the manager's request words, then its completion routine.
void RunRequest(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t done,
                int32_t (*operation)(Worker&, uint32_t, uint32_t, uint32_t, uint32_t)) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Worker w{ctx, base, call};
  const uint32_t record = vela::Load32(base, GA(kSaveStorageInstance));
  const int32_t result = operation(w, record, vela::Load32(base, record + kRequestName),
                                   vela::Load32(base, record + kRequestData), vela::Load32(base, record + kRequestSize));
  EndWorker(w, record, done, result);
}

}  // namespace storage::files_detail

PPC_FUNC(SaveStorage_StartSave) {
  storage::files_detail::StartRequest(ctx, base, addr::SaveStorage_StartSave, addr::SaveStorage_SaveWorker);
}

PPC_FUNC(SaveStorage_StartLoad) {
  storage::files_detail::StartRequest(ctx, base, addr::SaveStorage_StartLoad, addr::SaveStorage_LoadWorker);
}

}  // namespace guest

namespace vela::imports {

// The save and load workers: the request words of the manager, then the completion routine with the result.
PPC_FUNC(__imp__SaveStorage_SaveWorker) {
  namespace s = guest::storage;
  s::files_detail::RunRequest(ctx, base, guest::addr::SaveStorage_SaveWorker, s::kSaveStorageSaveDone, &s::SaveStorage_Save);
}

PPC_FUNC(__imp__SaveStorage_LoadWorker) {
  namespace s = guest::storage;
  s::files_detail::RunRequest(ctx, base, guest::addr::SaveStorage_LoadWorker, s::kSaveStorageLoadDone, &s::SaveStorage_Load);
}

}  // namespace vela::imports
