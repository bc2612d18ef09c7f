// The file access log and the whole-file text loaders.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::text_files {

// The log's disk-file record and its open flag (word +28 of the record).
inline constexpr uint32_t kFileAccessLog = 0x8484B674u;
inline constexpr uint32_t kFileAccessLogOpen = 0x8484B690u;
// The three bytes written after each path.
inline constexpr uint32_t kLogLineEnd = 0x820288A4u;
inline constexpr uint32_t kLogLineEndSize = 3;
inline constexpr uint32_t kLogPathLimit = 511;
inline constexpr uint32_t kDiskFileRecordWords = 8;
// The memory interface record of the string tables: +0 alloc(size, name), +8 alloc(size), +16 free(block).
inline constexpr uint32_t kTextAllocatorPtr = 0x84817E70u;
inline constexpr uint32_t kTextAllocTagged = 0, kTextAlloc = 8, kTextFree = 16;

// TextFile_Load(path, buffer word, size word): the whole file with every 0x7F byte removed and 00 FF after
// it, in a block of the file's size + 2 from the engine heaps; 1 when loaded, 0 when the file cannot be
// opened or is empty (its address is not known yet).
uint32_t TextFile_Load(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t buffer_word,
                       uint32_t size_word);

}  // namespace guest::text_files
