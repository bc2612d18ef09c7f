// The game file layer: whole files read into one block and served as memory streams, with the optional
// cache of whole files, and the allocator hooks the blocks come from.
//
// A GameFile is 16 bytes {cache entry or 0, contents, size, read position}; the last three words are the
// memory-stream layout MemStream_Read works on. A FileCacheEntry is 20 bytes {path copy, contents, size,
// next (towards the least recently used end), previous}. A FileAllocator is {alloc(size, tag), free(block)}.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace guest::file_layer {

// Globals.
inline constexpr uint32_t kFileCacheEnabled = 0x8480BD04u;  // byte
inline constexpr uint32_t kFileAllocatorPtr = 0x83A4EDA4u;
inline constexpr uint32_t kFileCacheHead = 0x84817D3Cu;
inline constexpr uint32_t kFileCacheTail = 0x84817D40u;
inline constexpr uint32_t kFileCacheBytes = 0x84817D44u;
inline constexpr uint32_t kFileCacheCount = 0x84817D48u;
// The engine's allocator record that platform set-up installs, and the tag every file block carries.
inline constexpr uint32_t kEngineFileAllocator = 0x83A4EDD0u;
inline constexpr uint32_t kFileTag = 0x820231E0u;
// The read mode the loaders pass.
inline constexpr uint32_t kReadMode = 0x82000A9Cu;

inline constexpr uint32_t kFileCacheMaxEntries = 128;
inline constexpr uint32_t kFileCacheMaxBytes = 0x1000000u;

// GameFile fields.
inline constexpr uint32_t kFileEntry = 0, kFileData = 4, kFileSize = 8, kFilePosition = 12;
inline constexpr uint32_t kGameFileSize = 16;
// FileCacheEntry fields.
inline constexpr uint32_t kEntryPath = 0, kEntryData = 4, kEntrySize = 8, kEntryNext = 12, kEntryPrevious = 16;
inline constexpr uint32_t kCacheEntrySize = 20;
// FileAllocator fields.
inline constexpr uint32_t kAllocHook = 0, kFreeHook = 4;
// The normalised path the open keeps as the cache key.
inline constexpr uint32_t kPathBufferSize = 272;

// The calls of routines whose own address is not known yet are made as from this address.
inline constexpr uint32_t kUnplacedRoutine = 0;
// The scene tree's update of a node as a root has no known guest address yet: a call of it reaches the
// unresolved-call path.
inline constexpr uint32_t kSceneTreeUpdateRootRoutine = 0;

// Blocks through the allocator record in use (read at each call, so a block must go back through the record
// that gave it).
uint32_t FileAlloc(Caller& call, uint8_t* base, uint32_t size);
void FileFree(Caller& call, uint8_t* base, uint32_t block);

// The whole-file load under the open: 1 when the whole file was read into a new block (+4 and +8 set).
uint32_t File_LoadWhole(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t path,
                        uint32_t mode);
// File_SetAllocator(record): a null record is ignored.
void File_SetAllocator(uint8_t* base, uint32_t allocator);

// The cache's own operations.
uint32_t FileCache_Find(const uint8_t* base, uint32_t path);
void FileCache_Unlink(uint8_t* base, uint32_t entry);
void FileCache_InsertHead(uint8_t* base, uint32_t entry);
uint32_t FileCache_Create(Caller& call, uint8_t* base, uint32_t path, uint32_t contents, uint32_t size);
void FileCache_MakeRoom(Caller& call, uint8_t* base, uint32_t size);
void FileCache_Evict(Caller& call, uint8_t* base, uint32_t entry);

// The hook routines that allocator records in the game's data name: the engine heap's pair (placed where the
// engine's record names them, routines.def), and the C runtime's free and reallocation, whose record is not
// known yet.
PPC_FUNC(FileAlloc_EngineHeap);
PPC_FUNC(FileFree_EngineHeap);
PPC_FUNC(CrtHeap_Free);
PPC_FUNC(CrtHeap_Realloc);

}  // namespace guest::file_layer
