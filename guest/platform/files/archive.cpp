// The packed asset archive: a 2048-byte header, an index of 16-byte entries keyed by the CRC-32 of the
// upper-cased path, and one zlib stream per entry, inflated on the first read of an open entry.
#include <zlib.h>

#include "guest/platform/files/files_common.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/services/call_helpers.h"
#include "guest/platform/services/routines.h"

namespace guest::archive_detail {

using namespace files;

constexpr uint32_t kHeaderSize = 2048;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kNameBufferSize = 260;
// An index larger than this is not a real archive (it would not even fit in the table's 32-bit size).
constexpr uint32_t kMaxEntries = 0x00100000;

// Entry fields.
constexpr uint32_t kHash = 0;
// Offset of the packed stream counted from the start of the archive file, since it goes to ReadAt
// unchanged, with neither header nor index size added.
constexpr uint32_t kOffset = 4;
constexpr uint32_t kPackedSize = 8;
constexpr uint32_t kUnpackedSize = 12;

// Allocates from the guest C runtime's heap and answers 0 on failure. Like the other helpers here
// it overwrites the argument registers, so a caller has to copy its own arguments out of ctx
// first.
uint32_t Malloc(vela::PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t from) {
  ctx.r3.u64 = size;
  CallA(ctx, base, kCrtMalloc, from);
  return ctx.r3.u32;
}

void Free(vela::PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t from) {
  ctx.r3.u64 = block;
  CallA(ctx, base, kCrtFree, from);
}

void CloseHandle(vela::PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t from) {
  ctx.r3.u64 = handle;
  CallA(ctx, base, kCloseHandle, from);
}

// Reads from the archive's one handle through its one overlapped block, so reads share that state.
// Callers use the destination as soon as this answers true.
bool ReadAt(vela::PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t destination, uint32_t count,
            uint32_t from) {
  ctx.r3.u64 = vela::Load32(base, GA(kArchiveHandle));
  ctx.r4.u64 = GA(kArchiveOverlapped);
  ctx.r5.u64 = offset;
  ctx.r6.u64 = destination;
  ctx.r7.u64 = count;
  CallA(ctx, base, addr::DiskFile_ReadAt, from);
  return ctx.r3.u32 != 0;
}

// Reverses each word in place: file bytes 10 00 00 00 load as 0x10000000 and are stored back as
// 0x00000010. A second run over the same words would undo the first.
void SwapWordsFromLittleEndian(uint8_t* base, uint32_t address, uint32_t words) {
  for (uint32_t i = 0; i < words; ++i) {
    const uint32_t a = address + 4 * i;
    vela::Store32(base, a, __builtin_bswap32(vela::Load32(base, a)));
  }
}

uint32_t EntryAddress(uint8_t* base, uint32_t index) {
  return vela::Load32(base, GA(kArchiveEntryTable)) + kEntrySize * index;
}

// Refuses the -1 that Archive_FindEntry answers for an unknown name. The table test is needed
// besides the count, because Archive_Shutdown clears the table word but leaves the count as it
// was.
bool ValidIndex(uint8_t* base, int32_t index) {
  return vela::Load32(base, GA(kArchiveEntryTable)) != 0 && index >= 0 &&
         uint32_t(index) < vela::Load32(base, GA(kArchiveEntryCount));
}

// Closes the archive's read event and file handle and marks both invalid.
void CloseArchive(vela::PPCContext& ctx, uint8_t* base, uint32_t from) {
  CloseHandle(ctx, base, vela::Load32(base, GA(kArchiveOverlapped) + 16), from);
  vela::Store32(base, GA(kArchiveOverlapped) + 16, kInvalidHandle);
  CloseHandle(ctx, base, vela::Load32(base, GA(kArchiveHandle)), from);
  vela::Store32(base, GA(kArchiveHandle), kInvalidHandle);
}

// Gives up an archive that cannot be used: the game then runs from plain files.
void Abandon(vela::PPCContext& ctx, uint8_t* base, uint32_t from) {
  // Frees no table: a caller that has already allocated one must release it itself.
  CloseArchive(ctx, base, from);
  vela::Store32(base, GA(kArchiveEntryCount), 0);
}

}  // namespace guest::archive_detail

namespace guest {

// Answers the index of the entry whose hash equals that of the normalized name, or -1. The search
// is linear and compares hashes only, so with duplicate hashes the lowest index wins.
PPC_FUNC(Archive_FindEntry) {
  using namespace archive_detail;
  const uint32_t name = ctx.r3.u32;
  if (vela::Load32(base, GA(kArchiveEntryTable)) == 0) {
    ctx.r3.s64 = -1;
    return;
  }
  StackFrame<0x50> frame(ctx, base, kNameBufferSize + platform::kFrameSpare);
  const uint32_t buffer = frame.Local(0);
  // Names are at most 259 characters; a longer one is cut there rather than left unterminated.
  uint32_t n = 0;
  for (; n < kNameBufferSize - 1; ++n) {
    const uint8_t c = vela::Load8(base, name + n);
    if (!c) break;
    vela::Store8(base, buffer + n, c);
  }
  vela::Store8(base, buffer + n, 0);
  ctx.r3.u64 = buffer;
  CallA(ctx, base, kCrtStrlwr, addr::Archive_FindEntry);
  // Both slash spellings must hash alike: "a\b" becomes "a/b" before hashing. Lower-casing keeps
  // the length, so n still covers the whole name.
  for (uint32_t i = 0; i < n; ++i) {
    if (vela::Load8(base, buffer + i) == '\\') vela::Store8(base, buffer + i, '/');
  }
  ctx.r3.u64 = buffer;
  CallA(ctx, base, addr::HashStringNoCase, addr::Archive_FindEntry);
  const uint32_t hash = ctx.r3.u32;
  const uint32_t count = vela::Load32(base, GA(kArchiveEntryCount));
  for (uint32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, EntryAddress(base, i) + kHash) == hash) {
      ctx.r3.u64 = i;
      return;
    }
  }
  ctx.r3.s64 = -1;
}

// Answers the inflated size, which is the length a reader sees. An invalid index gives 0, the same
// as an empty entry.
PPC_FUNC(Archive_GetEntrySize) {
  using namespace archive_detail;
  const int32_t index = ctx.r3.s32;
  ctx.r3.u64 = ValidIndex(base, index) ? vela::Load32(base, EntryAddress(base, uint32_t(index)) + kUnpackedSize) : 0;
}

// Copies up to count bytes from the entry's inflated buffer and answers how many. r4 and r5 are
// addresses of words owned by the open file: the buffer, which must be 0 before the first read,
// and the read position. Any failure answers 0 and leaves both words unchanged.
PPC_FUNC(Archive_ReadEntry) {
  using namespace archive_detail;
  const int32_t index = ctx.r3.s32;
  const uint32_t buffer_word = ctx.r4.u32;
  const uint32_t position_word = ctx.r5.u32;
  const uint32_t destination = ctx.r6.u32;
  const uint32_t count = ctx.r7.u32;
  if (!ValidIndex(base, index)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t entry = EntryAddress(base, uint32_t(index));
  const uint32_t unpacked_size = vela::Load32(base, entry + kUnpackedSize);

  if (vela::Load32(base, buffer_word) == 0) {
    const uint32_t packed_size = vela::Load32(base, entry + kPackedSize);
    const uint32_t packed = Malloc(ctx, base, packed_size, addr::Archive_ReadEntry);
    if (packed == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    if (!ReadAt(ctx, base, vela::Load32(base, entry + kOffset), packed, packed_size, addr::Archive_ReadEntry)) {
      Free(ctx, base, packed, addr::Archive_ReadEntry);
      ctx.r3.u64 = 0;
      return;
    }
    const uint32_t unpacked = Malloc(ctx, base, unpacked_size, addr::Archive_ReadEntry);
    if (unpacked == 0) {
      Free(ctx, base, packed, addr::Archive_ReadEntry);
      ctx.r3.u64 = 0;
      return;
    }
    // On input this is the room in the output block, which uncompress will not exceed; on return
    // it holds the length really produced.
    uLongf produced = unpacked_size;
    const int result = uncompress(vela::GuestPtr(base, unpacked), &produced, vela::GuestPtr(base, packed), packed_size);
    Free(ctx, base, packed, addr::Archive_ReadEntry);
    // A stream that ends short of the entry's size is as damaged as one that does not inflate.
    if (result != Z_OK || produced != unpacked_size) {
      Free(ctx, base, unpacked, addr::Archive_ReadEntry);
      ctx.r3.u64 = 0;
      return;
    }
    // Stored only after a full inflation, so a failed read leaves 0 here and the next read starts
    // over. The block then lives until DiskFile_FreeEntryBuffer.
    vela::Store32(base, buffer_word, unpacked);
  }

  const uint32_t position = vela::Load32(base, position_word);
  // A position at or past the end gives 0 instead of wrapping below zero. With 1000 unpacked
  // bytes, position 900 and count 300, left and n are 100, the position becomes 1000 and the next
  // read answers 0.
  const uint32_t left = position < unpacked_size ? unpacked_size - position : 0;
  const uint32_t n = count < left ? count : left;
  if (n != 0) {
    ctx.r3.u64 = destination;
    ctx.r4.u64 = vela::Load32(base, buffer_word) + position;
    ctx.r5.u64 = n;
    CallA(ctx, base, kCrtMemcpy, addr::Archive_ReadEntry);
  }
  vela::Store32(base, position_word, position + n);
  ctx.r3.u64 = n;
}

// Clearing the word makes a repeated call do nothing and lets a later Archive_ReadEntry inflate
// the entry again. The read position is not touched.
PPC_FUNC(DiskFile_FreeEntryBuffer) {
  using namespace archive_detail;
  const uint32_t buffer_word = ctx.r4.u32;
  const uint32_t buffer = vela::Load32(base, buffer_word);
  if (buffer != 0) Free(ctx, base, buffer, addr::DiskFile_FreeEntryBuffer);
  vela::Store32(base, buffer_word, 0);
}

PPC_FUNC(Archive_Shutdown) {
  using namespace archive_detail;
  // An invalid handle means that Archive_Init gave up or that shutdown has already run, so nothing
  // is closed or freed twice.
  if (vela::Load32(base, GA(kArchiveHandle)) == kInvalidHandle) return;
  CloseArchive(ctx, base, addr::Archive_Shutdown);
  Free(ctx, base, vela::Load32(base, GA(kArchiveEntryTable)), addr::Archive_Shutdown);
  vela::Store32(base, GA(kArchiveEntryTable), 0);
}

// Opens the archive, creates its read event, then loads header and index. The table word is
// written last, and the lookups treat a zero there as no archive.
PPC_FUNC(Archive_Init) {
  using namespace archive_detail;
  constexpr uint32_t from = addr::Archive_Init;
  StackFrame<0x50> frame(ctx, base, kPathBufferSize + platform::kFrameSpare);
  ctx.r3.u64 = frame.Local(0);
  ctx.r4.u64 = GA(kArchivePath);
  CallA(ctx, base, addr::NormalizePath, from);

  ctx.r3.u64 = frame.Local(0);
  ctx.r4.u64 = kGenericRead;
  ctx.r5.u64 = kShareRead;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = kOpenExisting;
  ctx.r8.u64 = 0x60000000;  // overlapped, unbuffered
  ctx.r9.u64 = 0;
  CallA(ctx, base, kCreateFile, from);
  vela::Store32(base, GA(kArchiveHandle), ctx.r3.u32);
  if (ctx.r3.u32 == kInvalidHandle) return;

  vela::Store32(base, GA(kArchiveOverlapped) + 8, 0);
  vela::Store32(base, GA(kArchiveOverlapped) + 12, 0);
  ctx.r3.u64 = 0;
  ctx.r4.u64 = 1;  // manual reset
  ctx.r5.u64 = 0;  // not signalled
  ctx.r6.u64 = 0;
  CallA(ctx, base, kCreateEvent, from);
  vela::Store32(base, GA(kArchiveOverlapped) + 16, ctx.r3.u32);
  // Only the file handle is closed here, as there is no event yet for CloseArchive to close.
  if (ctx.r3.u32 == 0) {
    CallA(ctx, base, kGetLastError, from);
    CallA(ctx, base, kGetLastError, from);
    CloseHandle(ctx, base, vela::Load32(base, GA(kArchiveHandle)), from);
    vela::Store32(base, GA(kArchiveHandle), kInvalidHandle);
    return;
  }

  // A header or index that cannot be read, or an index too large to be real, leaves no table: every open
  // then goes to the file system.
  if (!ReadAt(ctx, base, 0, GA(kArchiveHeader), kHeaderSize, from)) {
    Abandon(ctx, base, from);
    return;
  }
  SwapWordsFromLittleEndian(base, GA(kArchiveHeader), 2);
  const uint32_t count = vela::Load32(base, GA(kArchiveEntryCount));
  if (count > kMaxEntries) {
    Abandon(ctx, base, from);
    return;
  }
  // Rounds the index up to whole 2048-byte blocks for the unbuffered handle: 200 entries take 3200
  // bytes and become 4096. The entry limit keeps the product within 32 bits. A count of 0 gives 0
  // bytes, so an empty archive is abandoned below.
  const uint32_t table_bytes = (kEntrySize * count + 2047u) & ~2047u;
  const uint32_t table = table_bytes ? Malloc(ctx, base, table_bytes, from) : 0;
  if (table == 0) {
    Abandon(ctx, base, from);
    return;
  }
  if (!ReadAt(ctx, base, kHeaderSize, table, table_bytes, from)) {
    Free(ctx, base, table, from);
    Abandon(ctx, base, from);
    return;
  }
  // Four words per entry; the padding read after the last entry stays unswapped.
  SwapWordsFromLittleEndian(base, table, 4 * count);
  // Published only once the words are in guest order, because Archive_FindEntry compares them
  // directly.
  vela::Store32(base, GA(kArchiveEntryTable), table);
}

}  // namespace guest
