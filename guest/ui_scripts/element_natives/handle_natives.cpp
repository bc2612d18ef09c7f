// The element handle natives and the text-path natives. The services behind them are the game's fixed
// answers (the zero answer, the -1 answer and the empty debug sink), called with the full arguments.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace handle_natives_detail {

namespace en = element_natives;

double One(const uint8_t* base) { return double(vela::LoadFloat(base, GA(en::kOneFloat))); }

// The default operation: the -1 answer with four words and the unit float.
void DefaultOp(Caller& call, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  call.Tail(addr::ReturnMinusOne, {a, b, c, d});
}

// Appends the text at `text` to the path in `buffer` (of `used` bytes so far) and terminates it. The texts
// come from the string table, a file of the game's data, so the path is cut where the buffer ends.
uint32_t Append(uint8_t* base, uint32_t buffer, uint32_t used, uint32_t text) {
  for (uint32_t i = 0; used + 1 < en::kPathBufferBytes; ++i) {
    const uint8_t c = vela::Load8(base, text + i);
    if (c == 0) break;
    vela::Store8(base, buffer + used++, c);
  }
  vela::Store8(base, buffer + used, 0);
  return used;
}

// The path of a string-table text: the block's prefix, the joining text, then the text itself.
void BuildPath(Caller& call, uint8_t* base, uint32_t buffer, uint32_t text) {
  const uint32_t block = call(addr::LazyBlock280_Get);
  uint32_t used = Append(base, buffer, 0, block + en::kBlockPrefixText);
  used = Append(base, buffer, used, GA(en::kPathJoinText));
  Append(base, buffer, used, text);
}

// Records a replicated event and fills its word; a recorder answering 0 skips it.
void RecordEvent(Caller& call, uint8_t* base, uint32_t kind, uint32_t object, uint32_t word) {
  const uint32_t record = call(addr::ScriptSync_BeginMessage, {kind, object});
  if (record != 0) vela::Store32(base, record + en::kEventWord, word);
}

}  // namespace handle_natives_detail

PPC_FUNC(UINative_DefaultOpWithArg) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_DefaultOpWithArg);
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32;
  ctx.f1.f64 = hn::One(base);
  hn::DefaultOp(call, a, 0, 0, b);
}

// (sound name hash, 0) -> r3 -1: the sound player is asked for with the routine's arguments; the game's player
// lookup is its zero answer, so no sound is played.
PPC_FUNC(UISound_PlayByHash) {
  Caller call(ctx, base, addr::UISound_PlayByHash);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Stub_ReturnZero, {ctx.r3.u32, ctx.r4.u32});
  ctx.r3.u64 = uint64_t(int64_t(-1));
}

PPC_FUNC(UINative_DefaultOp) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_DefaultOp);
  const uint32_t a = ctx.r3.u32;
  ctx.f1.f64 = hn::One(base);
  hn::DefaultOp(call, a, 0, 0, 0);
}

PPC_FUNC(UINative_PostEvent106) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_PostEvent106);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t value = ctx.r3.u32;
  const uint32_t record = call(addr::ScriptSync_BeginMessage, {hn::en::kEventValue, 0});
  if (record != 0) vela::Store32(base, record + hn::en::kEventWord, value);
  ctx.r3.u64 = record;
}

PPC_FUNC(UINative_PostEvent106DefaultOp) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_PostEvent106DefaultOp);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t value = ctx.r3.u32;
  call(addr::UINative_PostEvent106, {value});
  ctx.f1.f64 = hn::One(base);
  call(addr::ReturnMinusOne, {value, 0, 0, 0});
}

PPC_FUNC(UINative_QueryThenDefaultOp) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_QueryThenDefaultOp);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32, third = ctx.r5.u32;
  call(addr::Stub_ReturnZero, {name});
  ctx.f1.f64 = hn::One(base);
  call(addr::ReturnMinusOne, {name, element, 0, third});
}

PPC_FUNC(UINative_DefaultOpSwapped) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_DefaultOpSwapped);
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32, c = ctx.r5.u32;
  ctx.f1.f64 = hn::One(base);
  hn::DefaultOp(call, b, 0, a, c);
}

PPC_FUNC(UINative_PassHandle) {
  namespace en = element_natives;
  Caller call(ctx, base, addr::UINative_PassHandle);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t handle = vela::Load32(base, ctx.r3.u32 + en::kElementHandle);
  if (handle != en::kNoHandle) call(addr::DebugOutputSink, {handle});
  ctx.r3.u64 = handle;
}

PPC_FUNC(UINative_Empty) {}

PPC_FUNC(UINative_QueryTextPath) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_QueryTextPath);
  StackFrame<0x60> frame(ctx, base, hn::en::kPathBufferBytes);
  const uint32_t text = call(addr::StringTable_GetText, {ctx.r3.u32});
  if (text == 0 || vela::Load8(base, text) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t buffer = frame.Local(0);
  hn::BuildPath(call, base, buffer, text);
  call(addr::Stub_ReturnZero, {buffer, 0, 0});
}

PPC_FUNC(UINative_SelectStyleByText) {
  Caller call(ctx, base, addr::UINative_SelectStyleByText);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t text = call(addr::StringTable_GetText, {ctx.r3.u32});
  const uint32_t hash = call(addr::HashName, {text});
  const uint32_t answer = call(addr::TrackNative_PlayId, {hash});
  ctx.r3.u64 = answer == 0 ? 1 : 0;
}

PPC_FUNC(UINative_QueryTextPathF) {
  namespace hn = handle_natives_detail;
  Caller call(ctx, base, addr::UINative_QueryTextPathF);
  StackFrame<0x60> frame(ctx, base, hn::en::kPathBufferBytes);
  const double value = ctx.f1.f64;
  const uint32_t buffer = frame.Local(0);
  vela::GuestFill(base, buffer, 0, hn::en::kPathBufferBytes);
  const uint32_t text = call(addr::StringTable_GetText, {ctx.r3.u32});
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if (vela::Load8(base, text) != 0) hn::BuildPath(call, base, buffer, text);
  call(addr::Stub_ReturnZero, {buffer}, {value});
}

PPC_FUNC(UIElement_StartHandle) {
  namespace en = element_natives;
  Caller call(ctx, base, addr::UIElement_StartHandle);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32;
  const uint32_t handle = vela::Load32(base, element + en::kElementHandle);
  if (handle != en::kNoHandle) {
    call(addr::DebugOutputSink, {handle});
    vela::Store32(base, element + en::kElementHandle, en::kNoHandle);
  }
  // The zero answer names no operation, so the element is left without one.
  if (name != 0) call(addr::Stub_ReturnZero, {name});
  vela::Store32(base, element + en::kElementHandle, en::kNoHandle);
}

PPC_FUNC(UIElement_StopHandle) {
  namespace hn = handle_natives_detail;
  namespace en = element_natives;
  Caller call(ctx, base, addr::UIElement_StopHandle);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t element = ctx.r3.u32;
  if (vela::Load32(base, element + en::kElementHandle) == en::kNoHandle) return;
  const uint32_t record = vela::Load32(base, element + en::kElementRecord);
  if ((vela::Load32(base, record + en::kRecordFlags) & en::kNotReplicated) == 0) {
    if (call(addr::ScriptSync_ObjectIsShared, {element}) != 0) {
      hn::RecordEvent(call, base, en::kEventStop, element, en::kNoHandle);
    } else {
      const uint32_t remote = vela::Load32(base, element + en::kElementRemoteRef);
      if (remote != en::kNoHandle) hn::RecordEvent(call, base, en::kEventStop, 0, remote);
    }
  }
  call(addr::DebugOutputSink, {vela::Load32(base, element + en::kElementHandle)});
  vela::Store32(base, element + en::kElementHandle, en::kNoHandle);
}

}  // namespace guest
