// Addresses shared by the disk-file layer and the packed archive.
#pragma once

#include <cstdint>

#include "guest/console/crt_alloc/routines.h"
#include "guest/console/crt_string/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/console/routines.h"

namespace guest::files {

// System API layer.
constexpr uint32_t kCloseHandle = addr::Console_CloseHandle;
// DiskFile_ReadAt calls this in a loop without waiting, so the wait callback can run between two
// polls.
constexpr uint32_t kGetOverlappedResult = addr::Console_GetOverlappedResult;
constexpr uint32_t kGetLastError = addr::Console_GetLastError;
constexpr uint32_t kReadFile = addr::Console_ReadFile;
constexpr uint32_t kWriteFile = addr::Console_WriteFile;
constexpr uint32_t kGetFileSize = addr::Console_GetFileSize;
constexpr uint32_t kCreateFile = addr::Console_CreateFile;
constexpr uint32_t kCreateEvent = addr::Console_CreateEvent;

// C runtime.
constexpr uint32_t kCrtMemcpy = addr::Console_memcpy;
constexpr uint32_t kCrtStrstr = addr::Console_strstr;
constexpr uint32_t kCrtFree = addr::Console_free;
constexpr uint32_t kCrtMalloc = addr::Console_malloc;
constexpr uint32_t kCrtStrlwr = addr::Console_strlwr;

// Strings of the executable's read-only data.
constexpr uint32_t kWriteMarker = 0x8200E000;
constexpr uint32_t kReadMarker = 0x8200E004;
constexpr uint32_t kDeviceMarker = 0x8200E008;
constexpr uint32_t kArchivePath = 0x8200E00C;

// Globals.
constexpr uint32_t kDiskWaitCallback = 0x83E3A038;
// Selects one of the 64-byte prefixes in the table below: index 2 reads the prefix at table + 128.
constexpr uint32_t kFileRootIndex = 0x83E39F28;
constexpr uint32_t kFileRootTable = 0x83A389D0;
constexpr uint32_t kArchiveOverlapped = 0x83E39708;
constexpr uint32_t kArchiveHandle = 0x83E3971C;
constexpr uint32_t kArchiveHeader = 0x83E39720;
constexpr uint32_t kArchiveEntryCount = 0x83E39724;
// Zero here makes DiskFile_Open skip the archive lookup and go straight to the file system.
constexpr uint32_t kArchiveEntryTable = 0x83E39F20;

// Result of a failed create. DiskFile_Close makes no system call for it.
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
// The read is still running: DiskFile_ReadAt polls again on this error and gives up on others.
constexpr uint32_t kErrorIoIncomplete = 996;
// The read was started but has not finished, which DiskFile_ReadAt takes as the cue to begin
// polling, not as a failure.
constexpr uint32_t kErrorIoPending = 997;

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
// Fails when the file is missing, which lets DiskFile_Exists use a read open as its test.
constexpr uint32_t kOpenExisting = 3;
// Creates a missing file and keeps the contents of an existing one.
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kShareRead = 1;

// The normalised path buffer the open keeps on its stack.
constexpr uint32_t kPathBufferSize = 272;

}  // namespace guest::files
