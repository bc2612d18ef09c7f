// The lobby's request queue: a 16,384-byte ring of tag words and their argument blocks (marker 1, a size word
// and the bytes), with a write index at +0x4000 and a read index at +0x4004. One byte always stays free.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace request_queue {

inline constexpr uint32_t kRing = 0x4000, kWrite = 0x4000, kRead = 0x4004, kRecordSize = 0x4008;
inline constexpr uint32_t kMarker = 1;
// The log formats of the tag lines and the names of tags 0 and 1 in the game's data; the channel word where
// the lobby's initialisation installs its tag-name routine.
inline constexpr uint32_t kPutFormat = 0x82021DA8u, kPeekFormat = 0x82021DBCu, kGetFormat = 0x82021DE0u;
inline constexpr uint32_t kDefaultNames = 0x83A4EA44u, kRequestNames = 0x83A4EA68u, kTagNameRoutine = 0x847F89F8u;

uint32_t Held(const uint8_t* base, uint32_t queue) {
  const uint32_t w = vela::Load32(base, queue + kWrite), r = vela::Load32(base, queue + kRead);
  return w >= r ? w - r : w + kRing - r;
}

// An append that fails while the fatal-error routine of an earlier failed append still runs (it queues the
// leave itself) is final: the routine is not entered again, so a queue that stays full cannot recurse.
thread_local int g_fatal_depth = 0;

}  // namespace request_queue

PPC_FUNC(LobbyMsg_DefaultTagName) {
  ctx.r3.u64 = ctx.r3.u32 <= 1 ? vela::Load32(base, GA(request_queue::kDefaultNames) + 4 * ctx.r3.u32) : 0;
}

PPC_FUNC(LobbyMsg_Reset) {
  const uint32_t queue = ctx.r3.u32;
  vela::GuestFill(base, queue, 0, request_queue::kRing);
  vela::Store32(base, queue + request_queue::kWrite, 0);
  vela::Store32(base, queue + request_queue::kRead, 0);
}

PPC_FUNC(LobbyMsg_IsEmpty) {
  const uint32_t queue = ctx.r3.u32;
  ctx.r3.u64 = vela::Load32(base, queue + request_queue::kWrite) == vela::Load32(base, queue + request_queue::kRead);
}

PPC_FUNC(LobbyMsg_Append) {
  using namespace request_queue;
  Caller call(ctx, base, addr::LobbyMsg_Append);
  const uint32_t queue = ctx.r3.u32, source = ctx.r4.u32, count = ctx.r5.u32;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t w = vela::Load32(base, queue + kWrite);
    const uint32_t next = (w + 1) % kRing;
    if (next == vela::Load32(base, queue + kRead)) {
      if (g_fatal_depth > 0) return;
      ++g_fatal_depth;
      call(addr::Lobby_LeaveOnError, {S(-2000)});
      --g_fatal_depth;
      return;
    }
    vela::Store8(base, queue + (w % kRing), vela::Load8(base, source + i));
    vela::Store32(base, queue + kWrite, next);
  }
  ctx.r3.u64 = queue;
}

PPC_FUNC(LobbyMsg_Peek) {
  using namespace request_queue;
  const uint32_t queue = ctx.r3.u32, destination = ctx.r4.u32, count = ctx.r5.u32;
  const uint32_t w = vela::Load32(base, queue + kWrite);
  uint32_t position = vela::Load32(base, queue + kRead);
  for (uint32_t i = 0; i < count; ++i) {
    if (position == w) {
      ctx.r3.u64 = 0;
      return;
    }
    if (destination != 0) vela::Store8(base, destination + i, vela::Load8(base, queue + (position % kRing)));
    position = (position + 1) % kRing;
  }
  ctx.r3.u64 = count;
}

PPC_FUNC(LobbyMsg_Read) {
  Caller call(ctx, base, addr::LobbyMsg_Read);
  const uint32_t queue = ctx.r3.u32, count = ctx.r5.u32;
  const uint32_t got = call(addr::LobbyMsg_Peek, {queue, ctx.r4.u64, count});
  if (got != count) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t r = vela::Load32(base, queue + request_queue::kRead);
  vela::Store32(base, queue + request_queue::kRead, (r + count) % request_queue::kRing);
  ctx.r3.u64 = count;
}

PPC_FUNC(LobbyMsg_ContainsTag) {
  using namespace request_queue;
  Caller call(ctx, base, addr::LobbyMsg_ContainsTag);
  const uint32_t queue = ctx.r3.u32, tag = ctx.r4.u32;
  if (call(addr::LobbyMsg_IsEmpty, {queue}) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, kRing);
  const uint32_t buffer = frame.Local(0);
  const uint32_t held = Held(base, queue);
  call(addr::LobbyMsg_Peek, {queue, buffer, held});
  uint32_t found = 0;
  for (uint32_t offset = 0; offset < held;) {
    const uint32_t word = vela::Load32(base, buffer + offset);
    if (word == kMarker) {
      offset += 8 + vela::Load32(base, buffer + offset + 4);
    } else if (word == tag) {
      found = 1;
      break;
    } else {
      offset += 4;
    }
  }
  ctx.r3.u64 = found;
}

PPC_FUNC(LobbyMsg_TagName) {
  Caller call(ctx, base, addr::LobbyMsg_TagName);
  const uint32_t tag = ctx.r4.u32;
  const uint32_t routine = vela::Load32(base, GA(request_queue::kTagNameRoutine));
  uint32_t name = routine != 0 ? call.At(routine, {tag}) : 0;
  if (name == 0) name = call(addr::LobbyMsg_DefaultTagName, {tag});
  ctx.r3.u64 = name;
}

namespace request_queue {

// Logs a tag word with its name through the network log line.
void LogTag(Caller& call, uint32_t queue, uint32_t format, uint32_t tag) {
  const uint32_t name = call(addr::LobbyMsg_TagName, {queue, tag});
  call(addr::NetPrintf, {GA(format), tag, name});
}

}  // namespace request_queue

PPC_FUNC(LobbyMsg_PutTag) {
  Caller call(ctx, base, addr::LobbyMsg_PutTag);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t queue = ctx.r3.u32, tag = ctx.r4.u32;
  vela::Store32(base, frame.Local(0), tag);
  request_queue::LogTag(call, queue, request_queue::kPutFormat, tag);
  call(addr::LobbyMsg_Append, {queue, frame.Local(0), 4});
}

PPC_FUNC(LobbyMsg_PutBlob) {
  Caller call(ctx, base, addr::LobbyMsg_PutBlob);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t queue = ctx.r3.u32, data = ctx.r4.u32, size = ctx.r5.u32;
  vela::Store32(base, frame.Local(0), size);
  call(addr::LobbyMsg_PutTag, {queue, request_queue::kMarker});
  call(addr::LobbyMsg_Append, {queue, frame.Local(0), 4});
  call(addr::LobbyMsg_Append, {queue, data, size});
}

namespace request_queue {

// Takes (or only looks at) the next tag word into a stack word and logs it: the word the buffer holds,
// whatever a short queue left there.
uint32_t NextTag(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t take, uint32_t format) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t queue = ctx.r3.u32;
  vela::Store32(base, frame.Local(0), 0);
  call(take, {queue, frame.Local(0), 4});
  const uint32_t tag = vela::Load32(base, frame.Local(0));
  LogTag(call, queue, format, tag);
  return tag;
}

}  // namespace request_queue

PPC_FUNC(LobbyMsg_PeekTag) {
  ctx.r3.u64 = request_queue::NextTag(ctx, base, addr::LobbyMsg_PeekTag, addr::LobbyMsg_Peek,
                                      request_queue::kPeekFormat);
}

PPC_FUNC(LobbyMsg_GetTag) {
  ctx.r3.u64 = request_queue::NextTag(ctx, base, addr::LobbyMsg_GetTag, addr::LobbyMsg_Read,
                                      request_queue::kGetFormat);
}

PPC_FUNC(LobbyMsg_GetBlob) {
  Caller call(ctx, base, addr::LobbyMsg_GetBlob);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t queue = ctx.r3.u32, destination = ctx.r4.u32, size = ctx.r5.u32;
  call(addr::LobbyMsg_GetTag, {queue});
  vela::Store32(base, frame.Local(0), 0);
  call(addr::LobbyMsg_Read, {queue, frame.Local(0), 4});
  if (vela::Load32(base, frame.Local(0)) != size) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = call(addr::LobbyMsg_Read, {queue, destination, size});
}

PPC_FUNC(LobbyMsg_SkipBlobs) {
  Caller call(ctx, base, addr::LobbyMsg_SkipBlobs);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t queue = ctx.r3.u32;
  uint32_t tag;
  while ((tag = call(addr::LobbyMsg_PeekTag, {queue})) == request_queue::kMarker) {
    call(addr::LobbyMsg_GetTag, {queue});
    vela::Store32(base, frame.Local(0), 0);
    call(addr::LobbyMsg_Read, {queue, frame.Local(0), 4});
    call(addr::LobbyMsg_Read, {queue, 0, vela::Load32(base, frame.Local(0))});
  }
  ctx.r3.u64 = tag;
}

PPC_FUNC(LobbyMsg_RemoveTag) {
  using namespace request_queue;
  Caller call(ctx, base, addr::LobbyMsg_RemoveTag);
  // The local queue, the block buffer and the 8 bytes of a block's marker and size.
  StackFrame<0x60> frame(ctx, base, kRecordSize + kRing + 16);
  const uint32_t queue = ctx.r3.u32, tag = ctx.r4.u32;
  const uint32_t local = frame.Local(0), blocks = frame.Local(kRecordSize + 8), head = frame.Local(kRecordSize);
  call(addr::LobbyMsg_Reset, {local});
  // Reads the block at the head (its marker and size are peeked first) into the block buffer.
  const auto take_block = [&]() {
    call(addr::LobbyMsg_Peek, {queue, head, 8});
    const uint32_t size = vela::Load32(base, head + 4);
    call(addr::LobbyMsg_GetBlob, {queue, blocks, size});
    return size;
  };
  while (call(addr::LobbyMsg_IsEmpty, {queue}) == 0) {
    const uint32_t word = call(addr::LobbyMsg_PeekTag, {queue});
    if (word == tag) {
      call(addr::LobbyMsg_GetTag, {queue});
      while (call(addr::LobbyMsg_IsEmpty, {queue}) == 0 && call(addr::LobbyMsg_PeekTag, {queue}) == kMarker) {
        take_block();
      }
    } else if (word == kMarker) {
      const uint32_t size = take_block();
      call(addr::LobbyMsg_PutBlob, {local, blocks, size});
    } else {
      call(addr::LobbyMsg_GetTag, {queue});
      call(addr::LobbyMsg_PutTag, {local, word});
    }
  }
  vela::GuestCopy(base, queue, local, kRecordSize);
}

PPC_FUNC(LobbyRequest_Name) {
  const uint32_t id = ctx.r3.u32;
  // 35 names, for requests 2 to 36; any other id has none.
  ctx.r3.u64 = id >= 2 && id <= 36 ? vela::Load32(base, GA(request_queue::kRequestNames) + 4 * (id - 2)) : 0;
}

}  // namespace guest
