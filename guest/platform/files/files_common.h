// Addresses shared by the disk-file layer and the packed archive.
#pragma once

#include <cstdint>

namespace guest::files {

// System API layer.
constexpr uint32_t kCloseHandle = 0x839C4160;
constexpr uint32_t kGetOverlappedResult = 0x839C4900;
constexpr uint32_t kGetLastError = 0x839C49A8;
constexpr uint32_t kReadFile = 0x839C49B0;
constexpr uint32_t kWriteFile = 0x839C4B38;
constexpr uint32_t kGetFileSize = 0x839C4E10;
constexpr uint32_t kCreateFile = 0x839C4E78;
constexpr uint32_t kCreateEvent = 0x839C50E0;

// C runtime.
constexpr uint32_t kCrtMemcpy = 0x839FF460;
constexpr uint32_t kCrtStrstr = 0x839FFDD0;
constexpr uint32_t kCrtFree = 0x83A00960;
constexpr uint32_t kCrtMalloc = 0x83A00BD0;
constexpr uint32_t kCrtStrlwr = 0x83A05628;

// Strings of the executable's read-only data.
constexpr uint32_t kWriteMarker = 0x8200E000;
constexpr uint32_t kReadMarker = 0x8200E004;
constexpr uint32_t kDeviceMarker = 0x8200E008;
constexpr uint32_t kArchivePath = 0x8200E00C;

// Globals.
constexpr uint32_t kDiskWaitCallback = 0x83E3A038;
constexpr uint32_t kFileRootIndex = 0x83E39F28;
constexpr uint32_t kFileRootTable = 0x83A389D0;
constexpr uint32_t kArchiveOverlapped = 0x83E39708;
constexpr uint32_t kArchiveHandle = 0x83E3971C;
constexpr uint32_t kArchiveHeader = 0x83E39720;
constexpr uint32_t kArchiveEntryCount = 0x83E39724;
constexpr uint32_t kArchiveEntryTable = 0x83E39F20;

constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
constexpr uint32_t kErrorIoIncomplete = 996;
constexpr uint32_t kErrorIoPending = 997;

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kShareRead = 1;

// The normalised path buffer the open keeps on its stack.
constexpr uint32_t kPathBufferSize = 272;

}  // namespace guest::files
