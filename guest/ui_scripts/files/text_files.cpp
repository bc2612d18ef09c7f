// The file access log (one opened path per line, while the log's record is open) and the loaders that read
// a whole text file into a new zero-terminated buffer.
#include "guest/ui_scripts/files/text_files.h"

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/files/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::text_files {

namespace {

using file_layer::kFileSize;
using file_layer::kGameFileSize;
using file_layer::kReadMode;

// The two loaders differ in the allocation: the tagged one names the file to the allocator.
void LoadText(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool tagged) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base, kGameFileSize);
  const uint32_t name = ctx.r3.u32, size_word = ctx.r4.u32, memory = ctx.r5.u32;
  const uint32_t stream = frame.Local(0);
  if (call(addr::File_Open, {stream, name, GA(kReadMode)}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::FileAccessLog_WritePath, {name});
  const uint32_t size = vela::Load32(base, stream + kFileSize);
  vela::Store32(base, size_word, size);
  uint32_t buffer = 0;
  if (size != 0) {
    buffer = tagged ? call.At(vela::Load32(base, memory + kTextAllocTagged), {size + 1, name})
                    : call.At(vela::Load32(base, memory + kTextAlloc), {size + 1});
    // A block the allocator could not give is not read into.
    if (buffer != 0) {
      call(addr::MemStream_Read, {stream, buffer, size, 1});
      vela::Store8(base, buffer + size, 0);
    }
  }
  call(addr::File_Close, {stream, 1});
  ctx.r3.u64 = buffer;
}

}  // namespace

uint32_t TextFile_Load(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t buffer_word,
                       uint32_t size_word) {
  StackFrame<0x60> frame(ctx, base, kGameFileSize);
  const uint32_t stream = frame.Local(0);
  if (call(addr::File_Open, {stream, path, GA(kReadMode)}) == 0) return 0;
  call(addr::FileAccessLog_WritePath, {path});
  const uint32_t size = vela::Load32(base, stream + kFileSize);
  vela::Store32(base, size_word, size);
  if (size == 0) {
    call(addr::File_Close, {stream, 1});
    return 0;
  }
  const uint32_t buffer = call(addr::Mem_Alloc, {size + 2});
  vela::Store32(base, buffer_word, buffer);
  if (buffer == 0) {  // no block: nothing is read, and the caller gets no text
    call(addr::File_Close, {stream, 1});
    return 0;
  }
  call(addr::MemStream_Read, {stream, buffer, size, 1});
  vela::Store8(base, buffer + size, 0);
  call(addr::File_Close, {stream, 1});
  // The text ends at its first 0 byte; every 0x7F byte before it is dropped.
  uint32_t write = buffer;
  for (uint32_t read = buffer;; ++read) {
    const uint8_t c = vela::Load8(base, read);
    if (c == 0) break;
    if (c != 0x7F) vela::Store8(base, write++, c);
  }
  vela::Store8(base, write, 0x00);
  vela::Store8(base, write + 1, 0xFF);
  return 1;
}

namespace {

// The record's eight words set to 0.
void ClearDiskFileRecord(uint8_t* base, uint32_t record) {
  for (uint32_t i = 0; i < kDiskFileRecordWords; ++i) vela::Store32(base, record + 4 * i, 0);
}

}  // namespace

}  // namespace guest::text_files

namespace guest {

using namespace text_files;

PPC_FUNC(FileAccessLog_WritePath) {
  Caller call(ctx, base, addr::FileAccessLog_WritePath);
  if (vela::Load32(base, GA(kFileAccessLogOpen)) == 0) return;
  const uint32_t path = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, kLogPathLimit + 1);
  const uint32_t line = frame.Local(0);
  // The bounded copy: at most 511 characters, the rest of the buffer zero-filled.
  uint32_t length = 0;
  for (; length < kLogPathLimit; ++length) {
    const uint8_t c = vela::Load8(base, path + length);
    if (c == 0) break;
    vela::Store8(base, line + length, c == '\\' ? '/' : c);
  }
  vela::GuestFill(base, line + length, 0, kLogPathLimit + 1 - length);
  call(addr::DiskFile_Write, {GA(kFileAccessLog), line, length});
  call(addr::DiskFile_Write, {GA(kFileAccessLog), GA(kLogLineEnd), kLogLineEndSize});
}

PPC_FUNC(DiskFileRecord_Clear) { ClearDiskFileRecord(base, ctx.r3.u32); }

PPC_FUNC(DiskRequest_Construct) { TailA(ctx, base, addr::DiskFileRecord_Clear); }

// The destructor clears the record's eight words itself.
PPC_FUNC(ScriptWords_Destruct) { ClearDiskFileRecord(base, ctx.r3.u32); }

PPC_FUNC(File_LoadText) { LoadText(ctx, base, addr::File_LoadText, true); }

PPC_FUNC(File_LoadTextUntagged) { LoadText(ctx, base, addr::File_LoadTextUntagged, false); }

}  // namespace guest
