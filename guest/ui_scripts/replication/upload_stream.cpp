// The upload stream: a block of bytes a script hands over to the other players, sent in chunks that fill
// the rest of the replicated event buffer; its end is reported with event 112 and the script's completion
// native. Beside it the byte cursor of the event payload writer.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/replication/routines.h"

namespace guest {

namespace upload_stream {

namespace {

// NetUploadStream fields; the data block holds the byte size at +4 and the data pointer at +8.
constexpr uint32_t kOpen = 0, kBlock = 12, kFinishPending = 16, kCompletion = 24;
constexpr uint32_t kBlockData = 8;
constexpr uint32_t kNoCompletion = 0xFFFFFFFFu;
constexpr uint32_t kFinishEvent = 112;
constexpr uint32_t kNativeRoutine = 4;

}  // namespace

}  // namespace upload_stream

// (stream): frees the data and the block, then marks the stream closed with no block.
PPC_FUNC(NetUploadStream_Free) {
  namespace us = upload_stream;
  Caller call(ctx, base, addr::NetUploadStream_Free);
  const uint32_t stream = ctx.r3.u32;
  const uint32_t block = vela::Load32(base, stream + us::kBlock);
  call(addr::Mem_Free, {vela::Load32(base, block + us::kBlockData)});
  call(addr::Mem_Free, {vela::Load32(base, stream + us::kBlock)});
  vela::Store32(base, stream + us::kBlock, 0);
  vela::Store32(base, stream + us::kOpen, 0);
}

// (stream): once the last chunk has gone and event 112 could be recorded, the completion native (when the
// stream names one) gets the data block, and the stream is freed. When the event finds no room or no
// replication runs, nothing changes and the finish is tried again later.
PPC_FUNC(NetUploadStream_Finish) {
  namespace us = upload_stream;
  Caller call(ctx, base, addr::NetUploadStream_Finish);
  const uint32_t stream = ctx.r3.u32;
  if (vela::Load32(base, stream + us::kOpen) == 0 || vela::Load32(base, stream + us::kFinishPending) == 0) return;
  if (call(addr::ScriptSync_BeginMessage, {us::kFinishEvent, 0}) == 0) return;
  const uint32_t native = vela::Load32(base, stream + us::kCompletion);
  if (native != us::kNoCompletion) {
    const uint32_t entry = GA(script_natives::NativeTable) + script_natives::kNativeEntryBytes * native;
    call.At(vela::Load32(base, entry + us::kNativeRoutine), {vela::Load32(base, stream + us::kBlock)});
  }
  call(addr::NetUploadStream_Free, {stream});
  vela::Store32(base, stream + us::kFinishPending, 0);
}

// (four floats, address of a cursor word): each float goes out as four big-endian bytes, one byte at a
// time, so the cursor need not be aligned; the cursor word moves on by 16.
PPC_FUNC(ByteCursor_WriteVec4) {
  const uint32_t source = ctx.r3.u32, cursor_word = ctx.r4.u32;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t cursor = vela::Load32(base, cursor_word);
    const uint32_t bits = vela::Load32(base, source + 4 * i);
    for (uint32_t b = 0; b < 4; ++b) vela::Store8(base, cursor + b, uint8_t(bits >> (24 - 8 * b)));
    vela::Store32(base, cursor_word, cursor + 4);
  }
}

}  // namespace guest
