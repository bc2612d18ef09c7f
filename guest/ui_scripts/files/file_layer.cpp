// The game file layer: File_Open reads a whole file into one block (or takes it from the whole-file cache)
// and the caller then reads it as a memory stream; File_Close gives it back or leaves it cached.
#include "guest/ui_scripts/files/file_layer.h"

#include <cstdint>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/crt_alloc/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/files/guest_words.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::file_layer {

using namespace ui_words;

namespace {

// Loads whole files into single blocks and, when the cache flag is set, keeps them in a doubly
// linked list ordered from most to least recently used. File_Open looks the normalised path up,
// loads the file on a miss, and puts the entry at the head; MemStream_Read then copies out of the
// block that the record points to. With the cache on, the entry owns the block and the record only
// borrows it; with it off, the record owns it. File_Close decides by the flag as it stands then,
// so the flag must not change while a file is open.
bool CacheEnabled(const uint8_t* base) { return vela::Load8(base, GA(kFileCacheEnabled)) != 0; }

// The disk-file record the whole-file load keeps on its stack.
constexpr uint32_t kDiskFileRecordSize = 32;

// From the least recently used end towards the head, the first entry whose size is (or is not) 0.
uint32_t FromTail(const uint8_t* base, bool empty) {
  for (uint32_t e = Global(base, kFileCacheTail); e != 0; e = Word(base, e + kEntryPrevious)) {
    // Size 0 marks, among others, the entries File_Open keeps for failed loads. They hold no
    // counted bytes, so one caller looks for them and the other passes over them.
    if ((Word(base, e + kEntrySize) == 0) == empty) return e;
  }
  return 0;
}

}  // namespace

// The hook is a guest address taken from the allocator record, so a record has to be installed
// before the first load.
uint32_t FileAlloc(Caller& call, uint8_t* base, uint32_t size) {
  const uint32_t allocator = Global(base, kFileAllocatorPtr);
  return call.At(Word(base, allocator + kAllocHook), {size, GA(kFileTag)});
}

void FileFree(Caller& call, uint8_t* base, uint32_t block) {
  const uint32_t allocator = Global(base, kFileAllocatorPtr);
  call.At(Word(base, allocator + kFreeHook), {block});
}

void File_SetAllocator(uint8_t* base, uint32_t allocator) {
  if (allocator != 0) SetGlobal(base, kFileAllocatorPtr, allocator);
}

// On failure the record is not cleaned up: it may hold the file's size and even the address of a
// block already freed. Callers must therefore clear both words when this answers 0.
uint32_t File_LoadWhole(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t path,
                        uint32_t mode) {
  StackFrame<0x50> frame(ctx, base, kDiskFileRecordSize);
  const uint32_t disk = frame.Local(0);
  if (call(addr::DiskFile_Open, {disk, path, mode}) == 0) return 0;
  call(addr::FileAccessLog_WritePath, {path});
  const uint32_t size = call(addr::DiskFile_GetSize, {disk});
  SetWord(base, record + kFileSize, size);
  // Room is made before the allocation, so that the memory of evicted files is already back with
  // the allocator when the new block is requested.
  if (CacheEnabled(base)) FileCache_MakeRoom(call, base, size);
  const uint32_t block = FileAlloc(call, base, size);
  SetWord(base, record + kFileData, block);
  if (block == 0) {
    call(addr::DiskFile_Close, {disk});
    return 0;
  }
  const uint32_t read = call(addr::DiskFile_Read, {disk, block, size});
  call(addr::DiskFile_Close, {disk});
  if (read == size) return 1;
  // A short read gives the block back: the caller then clears +4 and loses nothing.
  FileFree(call, base, block);
  return 0;
}

// Compares byte for byte, so the path must be normalised the same way as the stored copies. The
// zero test comes after the equality test, so both strings must end together: "ab" does not match
// "abc". An entry for a failed load is found like any other.
uint32_t FileCache_Find(const uint8_t* base, uint32_t path) {
  for (uint32_t e = Global(base, kFileCacheHead); e != 0; e = Word(base, e + kEntryNext)) {
    const uint32_t copy = Word(base, e + kEntryPath);
    for (uint32_t i = 0;; ++i) {
      const uint8_t c = vela::Load8(base, path + i);
      if (vela::Load8(base, copy + i) != c) break;
      if (c == 0) return e;
    }
  }
  return 0;
}

// The entry must not be in the list already. Both of its links are overwritten, so a new entry may
// arrive with them unset; in an empty list it becomes the tail as well.
void FileCache_InsertHead(uint8_t* base, uint32_t entry) {
  const uint32_t head = Global(base, kFileCacheHead);
  SetWord(base, entry + kEntryPrevious, 0);
  SetWord(base, entry + kEntryNext, head);
  if (head != 0) {
    SetWord(base, head + kEntryPrevious, entry);
  } else {
    SetGlobal(base, kFileCacheTail, entry);
  }
  SetGlobal(base, kFileCacheHead, entry);
}

// Leaves the byte and entry totals alone, so that unlinking and reinserting merely moves an entry
// to the head. Clearing the links at the end makes a second call on the same entry change nothing,
// since the head and tail are replaced only if they name it.
void FileCache_Unlink(uint8_t* base, uint32_t entry) {
  const uint32_t next = Word(base, entry + kEntryNext), previous = Word(base, entry + kEntryPrevious);
  if (previous != 0) {
    SetWord(base, previous + kEntryNext, next);
  } else if (Global(base, kFileCacheHead) == entry) {
    SetGlobal(base, kFileCacheHead, next);
  }
  if (next != 0) {
    SetWord(base, next + kEntryPrevious, previous);
  } else if (Global(base, kFileCacheTail) == entry) {
    SetGlobal(base, kFileCacheTail, previous);
  }
  SetWord(base, entry + kEntryNext, 0);
  SetWord(base, entry + kEntryPrevious, 0);
}

// The order matters: the links, path, contents and size are all read from the entry, so the entry
// itself is freed after them. Contents are 0 for a remembered failed load.
void FileCache_Evict(Caller& call, uint8_t* base, uint32_t entry) {
  FileCache_Unlink(base, entry);
  FileFree(call, base, Word(base, entry + kEntryPath));
  const uint32_t contents = Word(base, entry + kEntryData);
  if (contents != 0) FileFree(call, base, contents);
  SetGlobal(base, kFileCacheBytes, Global(base, kFileCacheBytes) - Word(base, entry + kEntrySize));
  FileFree(call, base, entry);
  SetGlobal(base, kFileCacheCount, Global(base, kFileCacheCount) - 1);
}

// Takes over the contents block and makes its own copy of the path, which File_Open builds in a
// stack buffer. The entry comes back counted but not linked, with its links unset, so
// FileCache_InsertHead must follow.
uint32_t FileCache_Create(Caller& call, uint8_t* base, uint32_t path, uint32_t contents, uint32_t size) {
  while (Global(base, kFileCacheCount) >= kFileCacheMaxEntries) {
    // Entries of size 0 go first, the oldest of them, because losing one costs no cached contents;
    // only without any does the tail go. At 128 entries one eviction leaves 127, and the new entry
    // brings the count back to 128.
    uint32_t victim = FromTail(base, true);
    if (victim == 0) victim = Global(base, kFileCacheTail);
    if (victim == 0) break;  // a count with no list behind it: nothing left to evict
    FileCache_Evict(call, base, victim);
  }
  const uint32_t entry = FileAlloc(call, base, kCacheEntrySize);
  const uint32_t length = vela::GuestStrLen(base, path);
  const uint32_t copy = FileAlloc(call, base, length + 1);
  vela::GuestCopy(base, copy, path, length + 1);
  SetWord(base, entry + kEntryPath, copy);
  SetWord(base, entry + kEntryData, contents);
  SetWord(base, entry + kEntrySize, size);
  SetGlobal(base, kFileCacheCount, Global(base, kFileCacheCount) + 1);
  SetGlobal(base, kFileCacheBytes, Global(base, kFileCacheBytes) + size);
  return entry;
}

// Evicts files from the tail until the new one fits; filling the limit exactly is allowed. With 15
// MiB cached and 2 MiB wanted, dropping a 3 MiB file leaves 12 + 2 = 14 of 16 MiB. A file larger
// than the limit drains every entry with a size and is loaded all the same.
void FileCache_MakeRoom(Caller& call, uint8_t* base, uint32_t size) {
  while (Global(base, kFileCacheBytes) + size > kFileCacheMaxBytes) {
    const uint32_t victim = FromTail(base, false);
    if (victim == 0) return;
    FileCache_Evict(call, base, victim);
  }
}

PPC_FUNC(FileAlloc_EngineHeap) {
  Caller call(ctx, base, InImage(PlacedAt(placed::FileAlloc_EngineHeap)));
  // The game passes its own source tag text and line; the heap ignores both.
  call.Tail(addr::EngineAlloc_Thunk, {ctx.r3.u32, 0, 26});
}

PPC_FUNC(FileFree_EngineHeap) { TailA(ctx, base, addr::Mem_Free); }

PPC_FUNC(CrtHeap_Free) { TailA(ctx, base, addr::Console_free); }

PPC_FUNC(CrtHeap_Realloc) {
  Caller call(ctx, base, kUnplacedRoutine);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t old = ctx.r3.u32, size = ctx.r4.u32;
  const uint32_t block = call(addr::Console_malloc, {size});
  if (block != 0) vela::GuestCopy(base, block, old, size);
  call(addr::Console_free, {old});
  ctx.r3.u64 = block;
}

}  // namespace guest::file_layer

namespace guest {

using namespace file_layer;

// Without the cache the record owns its block and its entry word is 0. With it, a hit and a miss
// both end in the shared lines below, which link the entry at the head and fill the record from
// it.
PPC_FUNC(File_Open) {
  Caller call(ctx, base, addr::File_Open);
  StackFrame<0x60> frame(ctx, base, kPathBufferSize);
  const uint32_t record = ctx.r3.u32, path = ctx.r4.u32, mode = ctx.r5.u32;
  if (!CacheEnabled(base)) {
    const uint32_t loaded = File_LoadWhole(call, ctx, base, record, path, mode);
    if (loaded == 0) {
      vela::Store32(base, record + kFileData, 0);
      vela::Store32(base, record + kFileSize, 0);
    }
    vela::Store32(base, record + kFileEntry, 0);
    vela::Store32(base, record + kFilePosition, 0);
    ctx.r3.u64 = loaded;
    return;
  }
  // The normalised path is the cache key; the disk is still asked with the caller's path.
  const uint32_t key = frame.Local(0);
  call(addr::NormalizePath, {key, path});
  uint32_t result;
  uint32_t entry = FileCache_Find(base, key);
  if (entry != 0) {
    FileCache_Unlink(base, entry);
    // An entry without contents remembers a load that failed, so the open fails again without
    // asking the disk.
    result = vela::Load32(base, entry + kEntryData) != 0 ? 1 : 0;
  } else {
    result = File_LoadWhole(call, ctx, base, record, path, mode);
    // These words must be cleared before the entry is created from them; otherwise it would take
    // over a block that the failed load has already freed.
    if (result == 0) {
      vela::Store32(base, record + kFileData, 0);
      vela::Store32(base, record + kFileSize, 0);
    }
    entry = FileCache_Create(call, base, key, vela::Load32(base, record + kFileData),
                             vela::Load32(base, record + kFileSize));
  }
  FileCache_InsertHead(base, entry);
  vela::Store32(base, record + kFileEntry, entry);
  vela::Store32(base, record + kFileData, vela::Load32(base, entry + kEntryData));
  vela::Store32(base, record + kFileSize, vela::Load32(base, entry + kEntrySize));
  // The position belongs to the record and not to the entry, so each open of a cached file reads
  // from the start.
  vela::Store32(base, record + kFilePosition, 0);
  ctx.r3.u64 = result;
}

PPC_FUNC(File_Close) {
  Caller call(ctx, base, addr::File_Close);
  const uint32_t record = ctx.r3.u32;
  const uint8_t keep = ctx.r4.u8;
  // A failed open leaves no contents, so closing it does nothing, and the entry remembering the
  // failure stays cached.
  if (vela::Load32(base, record + kFileData) == 0) return;
  StackFrame<0x50> frame(ctx, base);
  if (CacheEnabled(base)) {
    // The keep flag counts only here: nonzero leaves the entry in the list for a later open, zero
    // frees it at once.
    if (keep == 0) FileCache_Evict(call, base, vela::Load32(base, record + kFileEntry));
    return;
  }
  FileFree(call, base, vela::Load32(base, record + kFileData));
  // Makes a repeated close of an uncached file return early.
  vela::Store32(base, record + kFileData, 0);
}

// Delivers whole elements only and answers how many. With size 100, position 90 and element size
// 4, (100 - 90) / 4 = 2 elements are available; a request for 5 copies 8 bytes, moves the position
// to 98 and answers 2. The last 2 bytes stay unread.
PPC_FUNC(MemStream_Read) {
  const uint32_t stream = ctx.r3.u32, destination = ctx.r4.u32, count = ctx.r5.u32, element = ctx.r6.u32;
  const uint32_t size = vela::Load32(base, stream + kFileSize);
  const uint32_t position = vela::Load32(base, stream + kFilePosition);
  uint32_t available = 0;
  if (element != 0) {
    available = (size - position) / element;
  } else {
    ppc_trap(ctx, base, 0);  // the divide check of the console's code
  }
  const uint32_t n = int32_t(count) < int32_t(available) ? count : available;
  const uint32_t bytes = n * element;
  vela::GuestCopy(base, destination, vela::Load32(base, stream + kFileData) + position, bytes);
  vela::Store32(base, stream + kFilePosition, position + bytes);
  ctx.r3.u64 = n;
}

PPC_FUNC(EngineAlloc_Thunk) { TailA(ctx, base, addr::Mem_Alloc); }

}  // namespace guest
