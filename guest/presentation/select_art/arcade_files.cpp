// Whole arcade data files loaded by number: the number picks a file name from the game's table, the file is
// read whole into the caller's buffer through the arcade file services, and the number goes into the native
// services' short history of loaded files.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/select_art/routines.h"
#include "guest/presentation/select_art/select_art.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_select_art {

// The file service answers its state record whether or not the file opened; an open that answers 0 is
// tried again at once, ten opens in all.
constexpr int kOpenTries = 10;

}  // namespace presentation_select_art

// r3 = the file name's guest address, r4 = the destination buffer, r5 = a word handed on to the open.
// Answers the file's size when the whole file was read, else 0. The buffer must hold the whole file: the
// size comes from the file, and nothing here knows how large the buffer is.
PPC_FUNC(ArcadeFile_LoadWhole) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::ArcadeFile_LoadWhole);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t name = ctx.r3.u32, destination = ctx.r4.u32, passed_on = ctx.r5.u32;
  uint32_t handle = 0;
  for (int i = 0; i < kOpenTries && handle == 0; ++i) handle = call(addr::ArcadeSvc_OpenFile, {name, passed_on});
  if (handle == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // With no file open the size service writes nothing: the size stays 0, and the read then fails.
  const uint32_t size_word = frame.Local(0);
  vela::Store32(base, size_word, 0);
  call(addr::ArcadeSvc_GetFileSize, {handle, size_word});
  const uint32_t size = vela::Load32(base, size_word);
  const uint32_t status = call(addr::ArcadeSvc_ReadFile, {handle, size, destination});
  call(addr::ArcadeSvc_CloseFile, {handle});
  ctx.r3.u64 = status == 0 ? size : 0;
}

// r3 = the file number, r4 = the destination buffer, r5 = a word handed on. Answers the number of bytes
// loaded, or 0 (an empty file too). The number is noted in the history whatever the load gave.
PPC_FUNC(ArcadeFile_LoadByNumber) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::ArcadeFile_LoadByNumber);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t number = ctx.r3.u32, destination = ctx.r4.u32, passed_on = ctx.r5.u32;
  const uint32_t name = vela::Load32(base, GA(kFileNameTable) + 4u * number);
  const uint32_t size = call(addr::ArcadeFile_LoadWhole, {name, destination, passed_on});
  call(addr::NativeSvc_NoteFileNumber, {uint64_t(int64_t(int16_t(uint16_t(number))))});
  ctx.r3.u64 = size;
}

}  // namespace guest
