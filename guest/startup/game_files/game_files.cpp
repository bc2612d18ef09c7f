// The game file loader: a resource already loaded under the name is handed out with one more reference;
// otherwise the file (prefix + name + suffix) is read whole into the shared load buffer, its chunk stream
// is walked to the first resource block, and the resource made from it joins the current resource group.
#include <cstdint>
#include <string>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/game_files/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_files_detail {

constexpr uint32_t kPathPrefix = 0x8200D0C0u, kPathPrefixBytes = 10;  // nine characters and the NUL
constexpr uint32_t kPathSuffix = 0x82000A34u;
constexpr uint32_t kPathBytes = 1024;
constexpr uint32_t kReadMode = 0x82000A9Cu;
constexpr uint32_t kSourceText = 0x8200D094u, kOpenLine = 1097, kReadLine = 1103;
constexpr uint32_t kLoadBufferWord = 0x83C339E4u, kLoadBufferBytes = 0x500000u;
constexpr uint32_t kResourceBlock = 3;

// The frame's locals: the path, the disk-file record and the chunk reader (data, cursor, size).
constexpr uint32_t kPathAt = 0, kRecordAt = kPathBytes, kRecordBytes = 28;
constexpr uint32_t kReaderAt = kRecordAt + 32, kReaderBytes = 12;
constexpr uint32_t kLocals = kReaderAt + 16;
static_assert(kRecordAt + kRecordBytes <= kReaderAt && kReaderAt + kReaderBytes <= kLocals);

}  // namespace game_files_detail

PPC_FUNC(LoadGameFile) {
  using namespace game_files_detail;
  Caller call(ctx, base, addr::LoadGameFile);
  StackFrame<0x60> frame(ctx, base, kLocals);
  const uint32_t name = ctx.r3.u32;
  const uint32_t path = frame.Local(kPathAt), record = frame.Local(kRecordAt), reader = frame.Local(kReaderAt);
  const auto report = [&](uint32_t line) { call(addr::HandleDiscReadError, {GA(kSourceText), line}); };

  // The path buffer holds 1,024 bytes with the NUL; a longer path is refused as a file that cannot be
  // opened, after the same look-up by the bare name.
  const std::string prefix = vela::LoadCString(base, GA(kPathPrefix), kPathPrefixBytes - 1);
  const std::string full = prefix + vela::LoadCString(base, name, kPathBytes) +
                           vela::LoadCString(base, GA(kPathSuffix), kPathBytes);
  const bool fits = full.size() < kPathBytes;
  if (fits) vela::GuestWrite(base, path, full.c_str(), uint32_t(full.size() + 1));

  const uint32_t found = call(addr::Resource_FindByName, {name});
  if (found != 0) {
    call(addr::Resource_AddRef, {found});
    ctx.r3.u64 = found;
    return;
  }
  if (!fits || call(addr::DiskFile_Open, {record, path, GA(kReadMode)}) == 0) {
    report(kOpenLine);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t buffer = vela::Load32(base, GA(kLoadBufferWord));
  const uint32_t size = call(addr::DiskFile_GetSize, {record});
  // The load buffer holds 0x500000 bytes: a larger file is refused as a failed read.
  if (size > kLoadBufferBytes || call(addr::DiskFile_Read, {record, buffer, size}) == 0) {
    report(kReadLine);
    call(addr::DiskFile_Close, {record});
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::DiskFile_Close, {record});

  if (call(addr::ParseTexture, {reader, buffer, size}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  for (;;) {
    if (call(addr::ChunkReader_PeekWord, {reader}) == kResourceBlock) {
      const uint32_t resource = call(addr::ChunkReader_LoadChild, {reader, 0, name});
      if (resource != 0) {
        call(addr::Resource_SetParent, {call(addr::ResourceGroup_GetCurrent), resource});
      }
      ctx.r3.u64 = resource;
      return;
    }
    if (call(addr::ChunkReader_PeekWord, {reader}) != 0) break;
    // Past the end of the data the reader answers 0 as for a block of kind 0: the stream has ended without
    // a resource block.
    const uint32_t consumed = vela::Load32(base, reader + 4) - vela::Load32(base, reader + 0);
    if (consumed >= vela::Load32(base, reader + 8)) break;
    call(addr::ChunkReader_SkipBlock, {reader});
    // A block's length is the file's: one that takes the cursor back, or nowhere (a length of -8), would walk
    // the same blocks for ever. The stream ends there without a resource block.
    if (vela::Load32(base, reader + 4) - vela::Load32(base, reader + 0) <= consumed) break;
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
