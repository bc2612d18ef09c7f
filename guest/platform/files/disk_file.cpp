// The record-based disk-file layer: read-only opens are served from the packed archive when it holds the
// name, everything else goes to the file system. Every path is normalised to the console's separator style
// and put under the current root prefix.
#include <string>

#include "guest/platform/files/files_common.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/services/call_helpers.h"

namespace guest::disk_file_detail {

using namespace files;

// DiskFileRecord fields.
constexpr uint32_t kRoot = 0;
constexpr uint32_t kHandle = 4;
constexpr uint32_t kSize = 8;
constexpr uint32_t kEntry = 12;
constexpr uint32_t kPosition = 16;
constexpr uint32_t kBuffer = 20;
constexpr uint32_t kError = 24;
constexpr uint32_t kRecordSize = 28;

constexpr uint32_t kRootPrefixSize = 64;

uint32_t LastError(vela::PPCContext& ctx, uint8_t* base, uint32_t from) {
  CallA(ctx, base, kGetLastError, from);
  return ctx.r3.u32;
}

// strstr through the C runtime; the address of the first match or 0.
uint32_t Find(vela::PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t pattern, uint32_t from) {
  ctx.r3.u64 = text;
  ctx.r4.u64 = pattern;
  CallA(ctx, base, kCrtStrstr, from);
  return ctx.r3.u32;
}

// ReadFile or WriteFile of `count` bytes at `buffer` on the record's `handle`, the count done going to a stack
// word: true with that count in `done`, or false with the system's error kept in the record.
bool Transfer(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t record, uint32_t handle,
              uint32_t buffer, uint32_t count, uint32_t from, uint32_t& done) {
  StackFrame<0x50> frame(ctx, base, 8 + platform::kFrameSpare);
  vela::Store32(base, frame.Local(0), 0);
  ctx.r3.u64 = handle;
  ctx.r4.u64 = buffer;
  ctx.r5.u64 = count;
  ctx.r6.u64 = frame.Local(0);
  ctx.r7.u64 = 0;
  CallA(ctx, base, routine, from);
  if (ctx.r3.u32 == 0) {
    vela::Store32(base, record + kError, LastError(ctx, base, from));
    return false;
  }
  done = vela::Load32(base, frame.Local(0));
  return true;
}

std::string ReadString(uint8_t* base, uint32_t address, size_t limit) {
  std::string s;
  for (size_t i = 0; i < limit; ++i) {
    const char c = char(vela::Load8(base, address + uint32_t(i)));
    if (!c) break;
    s.push_back(c);
  }
  return s;
}

// The separator and parent-segment rules, applied in place.
std::string Normalize(std::string s) {
  // Separators: '/' becomes '\', and of two adjacent separators past position 1 the first goes. The scan
  // steps on after a removal, so the character that moved into the examined place is not looked at again.
  const size_t length = s.size();
  for (size_t g = 0; g < length && g < s.size(); ++g) {
    if (s[g] == '/') s[g] = '\\';
    if (g > 1 && s[g - 1] == '\\' && s[g] == '\\') s.erase(g - 1, 1);
  }
  // Parent segments: "x\.." folds away together with the segment before it.
  size_t i = 0;
  while (s.size() >= 2 && i < s.size() - 1) {
    if (s[i] == '.' && s[i + 1] == '.' && i >= 2) {
      size_t p = i - 2;
      while (p > 0 && s[p] != '\\') --p;
      s.erase(p, i + 2 - p);
      i = p;
      continue;
    }
    ++i;
  }
  if (!s.empty() && s[0] == '\\') s.erase(0, 1);
  return s;
}

}  // namespace guest::disk_file_detail

namespace guest {

PPC_FUNC(DiskFile_ReadAt) {
  using namespace disk_file_detail;
  const uint32_t handle = ctx.r3.u32;
  const uint32_t overlapped = ctx.r4.u32;
  const uint32_t offset = ctx.r5.u32;
  const uint32_t destination = ctx.r6.u32;
  const uint32_t count = ctx.r7.u32;
  vela::Store32(base, overlapped + 8, offset);

  ctx.r3.u64 = handle;
  ctx.r4.u64 = destination;
  ctx.r5.u64 = count;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = overlapped;
  CallA(ctx, base, kReadFile, addr::DiskFile_ReadAt);
  if (ctx.r3.u32 != 0) {
    ctx.r3.u64 = 1;
    return;
  }
  if (LastError(ctx, base, addr::DiskFile_ReadAt) != kErrorIoPending) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x50> frame(ctx, base, 8 + platform::kFrameSpare);
  for (;;) {
    ctx.r3.u64 = handle;
    ctx.r4.u64 = overlapped;
    ctx.r5.u64 = frame.Local(0);
    ctx.r6.u64 = 0;  // do not wait
    CallA(ctx, base, kGetOverlappedResult, addr::DiskFile_ReadAt);
    if (ctx.r3.u32 != 0) {
      ctx.r3.u64 = 1;
      return;
    }
    if (LastError(ctx, base, addr::DiskFile_ReadAt) != kErrorIoIncomplete) {
      ctx.r3.u64 = 0;
      return;
    }
    const uint32_t callback = vela::Load32(base, GA(kDiskWaitCallback));
    if (callback != 0) CallResolved(ctx, base, callback, addr::DiskFile_ReadAt);
  }
}

PPC_FUNC(DiskFile_Read) {
  using namespace disk_file_detail;
  const uint32_t record = ctx.r3.u32;
  const uint32_t destination = ctx.r4.u32;
  const uint32_t count = ctx.r5.u32;
  vela::Store32(base, record + kError, 0);

  if (vela::LoadS32(base, record + kEntry) >= 0) {
    ctx.r3.u64 = vela::Load32(base, record + kEntry);
    ctx.r4.u64 = record + kBuffer;
    ctx.r5.u64 = record + kPosition;
    ctx.r6.u64 = destination;
    ctx.r7.u64 = count;
    CallA(ctx, base, addr::Archive_ReadEntry, addr::DiskFile_Read);
    return;
  }
  const uint32_t handle = vela::Load32(base, record + kHandle);
  // A closed record transfers nothing, and says so.
  if (handle == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t done = 0;
  ctx.r3.u64 = Transfer(ctx, base, kReadFile, record, handle, destination, count, addr::DiskFile_Read, done) ? done : 0;
}

PPC_FUNC(DiskFile_Write) {
  using namespace disk_file_detail;
  const uint32_t record = ctx.r3.u32;
  const uint32_t source = ctx.r4.u32;
  const uint32_t count = ctx.r5.u32;
  vela::Store32(base, record + kError, 0);
  const uint32_t handle = vela::Load32(base, record + kHandle);
  // Archive entries are read-only; their handle word is not theirs.
  if (handle == 0 || vela::LoadS32(base, record + kEntry) >= 0) {
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t written = 0;
  if (!Transfer(ctx, base, kWriteFile, record, handle, source, count, addr::DiskFile_Write, written)) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, record + kSize, vela::Load32(base, record + kSize) + written);
  ctx.r3.u64 = written;
}

PPC_FUNC(DiskFile_Close) {
  using namespace disk_file_detail;
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + kError, 0);
  if (vela::LoadS32(base, record + kEntry) < 0) {
    const uint32_t handle = vela::Load32(base, record + kHandle);
    if (handle != kInvalidHandle) {
      ctx.r3.u64 = handle;
      CallA(ctx, base, kCloseHandle, addr::DiskFile_Close);
      vela::Store32(base, record + kError, LastError(ctx, base, addr::DiskFile_Close));
      vela::Store32(base, record + kHandle, 0);
    }
    return;
  }
  ctx.r4.u64 = record + kBuffer;
  CallA(ctx, base, addr::DiskFile_FreeEntryBuffer, addr::DiskFile_Close);
  vela::Store32(base, record + kBuffer, 0);
  vela::Store32(base, record + kEntry, uint32_t(-1));
}

PPC_FUNC(DiskFile_GetSize) {
  using namespace disk_file_detail;
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + kError, 0);
  ctx.r3.u64 = vela::Load32(base, record + kSize);
}

// The output holds the root prefix and the normalised path. It is written up to the size of the path buffer
// the layer's own callers provide (272 bytes, terminator included), so a long path cannot run past it.
PPC_FUNC(NormalizePath) {
  using namespace disk_file_detail;
  const uint32_t output = ctx.r3.u32;
  const uint32_t path = ctx.r4.u32;
  std::string result = Normalize(ReadString(base, path, 4096));
  const uint32_t root = vela::Load32(base, GA(kFileRootIndex));
  std::string text = ReadString(base, GA(kFileRootTable) + kRootPrefixSize * root, kRootPrefixSize) + result;
  if (text.size() > kPathBufferSize - 1) text.resize(kPathBufferSize - 1);
  vela::GuestWrite(base, output, text.data(), uint32_t(text.size()));
  vela::Store8(base, output + uint32_t(text.size()), 0);
}

PPC_FUNC(DiskFile_Open) {
  using namespace disk_file_detail;
  const uint32_t record = ctx.r3.u32;
  const uint32_t path = ctx.r4.u32;
  const uint32_t mode = ctx.r5.u32;
  vela::Store32(base, record + kError, 0);
  vela::Store32(base, record + kRoot, vela::Load32(base, GA(kFileRootIndex)));

  StackFrame<0x50> frame(ctx, base, kPathBufferSize + 8 + platform::kFrameSpare);
  const uint32_t normalized = frame.Local(0);
  const uint32_t io_word = frame.Local(kPathBufferSize);
  ctx.r3.u64 = normalized;
  ctx.r4.u64 = path;
  CallA(ctx, base, addr::NormalizePath, addr::DiskFile_Open);

  uint32_t archive_name = normalized;
  if (const uint32_t match = Find(ctx, base, normalized, GA(kDeviceMarker), addr::DiskFile_Open)) {
    archive_name = match + 2;
  }
  uint32_t access = 0;
  if (Find(ctx, base, mode, GA(kReadMarker), addr::DiskFile_Open)) access = kGenericRead;
  const bool write = Find(ctx, base, mode, GA(kWriteMarker), addr::DiskFile_Open) != 0;
  if (write) access |= kGenericWrite;
  const uint32_t disposition = write ? kOpenAlways : kOpenExisting;
  const uint32_t flags = write ? 0x80u : 0x08000000u;

  vela::Store32(base, record + kBuffer, 0);
  vela::Store32(base, record + kPosition, 0);
  vela::Store32(base, record + kEntry, uint32_t(-1));

  if (!write && vela::Load32(base, GA(kArchiveEntryTable)) != 0) {
    ctx.r3.u64 = archive_name;
    CallA(ctx, base, addr::Archive_FindEntry, addr::DiskFile_Open);
    const int32_t entry = ctx.r3.s32;
    vela::Store32(base, record + kEntry, uint32_t(entry));
    if (entry >= 0) {
      ctx.r3.u64 = uint32_t(entry);
      CallA(ctx, base, addr::Archive_GetEntrySize, addr::DiskFile_Open);
      vela::Store32(base, record + kSize, ctx.r3.u32);
      ctx.r3.u64 = 1;
      return;
    }
  }

  vela::Store32(base, record + kHandle, kInvalidHandle);
  ctx.r3.u64 = normalized;
  ctx.r4.u64 = access;
  ctx.r5.u64 = kShareRead;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = disposition;
  ctx.r8.u64 = flags;
  ctx.r9.u64 = 0;
  CallA(ctx, base, kCreateFile, addr::DiskFile_Open);
  const uint32_t handle = ctx.r3.u32;
  vela::Store32(base, record + kHandle, handle);
  vela::Store32(base, record + kError, LastError(ctx, base, addr::DiskFile_Open));
  if (handle == kInvalidHandle) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = handle;
  ctx.r4.u64 = io_word;
  CallA(ctx, base, kGetFileSize, addr::DiskFile_Open);
  vela::Store32(base, record + kSize, ctx.r3.u32);
  vela::Store32(base, record + kError, LastError(ctx, base, addr::DiskFile_Open));
  ctx.r3.u64 = 1;
}

PPC_FUNC(DiskFile_Exists) {
  using namespace disk_file_detail;
  const uint32_t path = ctx.r3.u32;
  StackFrame<0x50> frame(ctx, base, kRecordSize + platform::kFrameSpare);
  ctx.r3.u64 = frame.Local(0);
  ctx.r4.u64 = path;
  ctx.r5.u64 = GA(kReadMarker);
  CallA(ctx, base, addr::DiskFile_Open, addr::DiskFile_Exists);
  if (ctx.r3.u32 == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = frame.Local(0);
  CallA(ctx, base, addr::DiskFile_Close, addr::DiskFile_Exists);
  ctx.r3.u64 = 1;
}

PPC_FUNC(DiskFile_SetWaitCallback) {
  using namespace disk_file_detail;
  vela::Store32(base, GA(kDiskWaitCallback), ctx.r3.u32);
}

}  // namespace guest
