// The code buffer that compiled script code is written into, word by word, and its label table: labels
// made and named, their positions recorded, and jumps resolved into word distances when the code is done.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace code_buffer_detail {

using namespace script_compiler;

uint32_t VecSize(const uint8_t* base, uint32_t vec) {
  return (vela::Load32(base, vec + kVecEnd) - vela::Load32(base, vec + kVecFirst)) / 4;
}
uint32_t VecAt(const uint8_t* base, uint32_t vec, uint32_t i) {
  return vela::Load32(base, vela::Load32(base, vec + kVecFirst) + 4 * i);
}

void MarkIncomplete(uint8_t* base, uint32_t buffer) {
  vela::Store32(base, buffer + kCodeFlags, vela::Load32(base, buffer + kCodeFlags) | kCodeIncomplete);
}

// Whether one more word fits; a full buffer (or one without code) is marked incomplete instead.
bool Room(uint8_t* base, uint32_t buffer, uint32_t words) {
  const uint32_t code = vela::Load32(base, buffer + kCodeWords);
  const uint64_t count = vela::Load32(base, buffer + kCodeCount);
  if (code != 0 && count + words <= vela::Load32(base, buffer + kCodeCapacity)) return true;
  MarkIncomplete(base, buffer);
  return false;
}

void Append(uint8_t* base, uint32_t buffer, uint32_t word) {
  if (!Room(base, buffer, 1)) return;
  const uint32_t count = vela::Load32(base, buffer + kCodeCount);
  vela::Store32(base, vela::Load32(base, buffer + kCodeWords) + 4 * count, word);
  vela::Store32(base, buffer + kCodeCount, count + 1);
}

uint32_t TextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

bool SameText(const uint8_t* base, uint32_t a, uint32_t b) {
  for (;; ++a, ++b) {
    const uint8_t x = vela::Load8(base, a), y = vela::Load8(base, b);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// A script-heap copy of `text` appended to the names vector; returns the new label's number.
uint32_t AddName(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t text) {
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t slot = frame.Local(0);
  const uint32_t n = VecSize(base, table + kLabelNames);
  vela::Store32(base, slot, 0);
  call(addr::ScriptString_Assign, {slot, text});
  call(addr::WordVector_PushBack, {table + kLabelNames, slot});
  return n;
}

uint32_t Length(uint32_t word) {
  const uint32_t length = (word & kLengthMask) >> kLengthShift;
  return length == 0 ? 1 : length;
}

}  // namespace code_buffer_detail

namespace cb = code_buffer_detail;
namespace sc = script_compiler;

PPC_FUNC(CodeBuffer_Release) {
  Caller call(ctx, base, addr::CodeBuffer_Release);
  const uint32_t buffer = ctx.r3.u32;
  const uint32_t code = vela::Load32(base, buffer + sc::kCodeWords);
  if (code != 0) call(addr::ScriptMem_Free, {code});
  vela::Store32(base, buffer + sc::kCodeWords, 0);
  vela::Store32(base, buffer + sc::kCodeCount, 0);
  vela::Store32(base, buffer + sc::kCodeCapacity, 0);
}

PPC_FUNC(CodeBuffer_AppendWord) { cb::Append(base, ctx.r3.u32, ctx.r4.u32); }

PPC_FUNC(CodeBuffer_AppendFloat) {
  const float value = float(ctx.f1.f64);
  uint32_t bits;
  __builtin_memcpy(&bits, &value, 4);
  cb::Append(base, ctx.r3.u32, bits);
}

PPC_FUNC(LabelTable_SetPosition) {
  const uint32_t table = ctx.r3.u32, label = ctx.r4.u32, position = ctx.r5.u32;
  const uint32_t positions = table + sc::kLabelPositions;
  if (label >= cb::VecSize(base, positions)) return;
  vela::Store32(base, vela::Load32(base, positions + sc::kVecFirst) + 4 * label, position);
}

PPC_FUNC(LabelTable_GetPosition) {
  const uint32_t table = ctx.r3.u32, label = ctx.r4.u32;
  const uint32_t positions = table + sc::kLabelPositions;
  ctx.r3.u64 = label < cb::VecSize(base, positions) ? cb::VecAt(base, positions, label) : sc::kNoLabel;
}

// (buffer, words) -> 1 when room for that many words was allocated.
PPC_FUNC(CodeBuffer_Reserve) {
  Caller call(ctx, base, addr::CodeBuffer_Reserve);
  const uint32_t buffer = ctx.r3.u32, words = ctx.r4.u32;
  call(addr::CodeBuffer_Release, {buffer});
  vela::Store32(base, buffer + sc::kCodeCapacity, words);
  vela::Store32(base, buffer + sc::kCodeCount, 0);
  const uint32_t code = call(addr::ScriptMem_Alloc, {4ull * words, GA(sc::kCodeSourceTag), 205, 0});
  vela::Store32(base, buffer + sc::kCodeWords, code);
  ctx.r3.u64 = code != 0 ? 1 : 0;
}

// (buffer, text, limit or 0): the text as inline words, NUL-terminated and zero-padded.
PPC_FUNC(CodeBuffer_AppendString) {
  const uint32_t buffer = ctx.r3.u32, text = ctx.r4.u32, limit = ctx.r5.u32;
  uint32_t length = cb::TextLength(base, text);
  if (limit != 0 && limit < length) length = limit;
  const uint32_t words = (length + 1) / 4 + 1;
  if (!cb::Room(base, buffer, words)) return;
  const uint32_t count = vela::Load32(base, buffer + sc::kCodeCount);
  const uint32_t at = vela::Load32(base, buffer + sc::kCodeWords) + 4 * count;
  for (uint32_t i = 0; i < words; ++i) vela::Store32(base, at + 4 * i, 0);
  for (uint32_t i = 0; i < length; ++i) vela::Store8(base, at + i, vela::Load8(base, text + i));
  vela::Store8(base, at + length, 0);
  vela::Store32(base, buffer + sc::kCodeCount, count + words);
}

// (buffer, opcode, length, operand): one instruction word, when it fits.
PPC_FUNC(CodeBuffer_Emit) {
  const uint32_t buffer = ctx.r3.u32;
  const uint32_t word = ctx.r4.u32 | ctx.r5.u32 << sc::kLengthShift | ctx.r6.u32 << sc::kOperandShift;
  const uint32_t code = vela::Load32(base, buffer + sc::kCodeWords);
  const uint32_t count = vela::Load32(base, buffer + sc::kCodeCount);
  if (code == 0 || count >= vela::Load32(base, buffer + sc::kCodeCapacity)) {
    cb::MarkIncomplete(base, buffer);
    return;
  }
  vela::Store32(base, code + 4 * count, word);
  vela::Store32(base, buffer + sc::kCodeCount, count + 1);
}

// (buffer, script name): the header instruction with its slot words and the name.
PPC_FUNC(CodeBuffer_WriteHeader) {
  Caller call(ctx, base, addr::CodeBuffer_WriteHeader);
  const uint32_t buffer = ctx.r3.u32, name = ctx.r4.u32;
  const uint32_t start = vela::Load32(base, buffer + sc::kCodeCount);
  call(addr::CodeBuffer_AppendWord, {buffer, sc::kOpHeader | 1u << sc::kLengthShift});
  call(addr::CodeBuffer_AppendWord, {buffer, sc::kHeaderSlotWord});
  call(addr::CodeBuffer_AppendWord, {buffer, 0});
  call(addr::CodeBuffer_AppendString, {buffer, name, 0});
  const uint32_t count = vela::Load32(base, buffer + sc::kCodeCount);
  const uint32_t code = vela::Load32(base, buffer + sc::kCodeWords);
  if (code == 0 || count == start) return;  // nothing of the header was written
  const uint32_t at = code + 4 * start;
  const uint32_t word = vela::Load32(base, at);
  vela::Store32(base, at, (word & ~sc::kLengthMask) | ((count - start) << sc::kLengthShift & sc::kLengthMask));
}

PPC_FUNC(CodeGen_DefineLabel) {
  Caller call(ctx, base, addr::CodeGen_DefineLabel);
  call.Tail(addr::CodeBuffer_Emit, {ctx.r3.u32, sc::kOpLabel, 1, ctx.r4.u32});
}

// (vector of words): every word erased, the storage kept.
PPC_FUNC(WordArray_Clear) {
  const uint32_t vec = ctx.r3.u32;
  vela::Store32(base, vec + sc::kVecEnd, vela::Load32(base, vec + sc::kVecFirst));
}

// (vector of texts): each text freed, then the vector emptied (its storage kept).
PPC_FUNC(StringVector_FreeAll) {
  Caller call(ctx, base, addr::StringVector_FreeAll);
  const uint32_t vec = ctx.r3.u32;
  const uint32_t n = cb::VecSize(base, vec);
  for (uint32_t i = 0; i < n; ++i) call(addr::ScriptMem_Free, {cb::VecAt(base, vec, i)});
  vela::Store32(base, vec + sc::kVecEnd, vela::Load32(base, vec + sc::kVecFirst));
}

PPC_FUNC(CodeBuffer_Destroy) {
  Caller call(ctx, base, addr::CodeBuffer_Destroy);
  const uint32_t buffer = ctx.r3.u32;
  const uint32_t table = vela::Load32(base, buffer + sc::kCodeLabels);
  if (table != 0) {
    call(addr::StringVector_FreeAll, {table + sc::kLabelNames});
    call(addr::ScriptMem_Free, {table});
    vela::Store32(base, buffer + sc::kCodeLabels, 0);
  }
  call(addr::CodeBuffer_Release, {buffer});
}

// (word vector, count, fill): grown with copies of the fill word, or cut to the count.
PPC_FUNC(WordVector_Resize) {
  Caller call(ctx, base, addr::WordVector_Resize);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t vec = ctx.r3.u32, count = ctx.r4.u32, fill = ctx.r5.u32;
  const uint32_t size = cb::VecSize(base, vec);
  if (count <= size) {
    vela::Store32(base, vec + sc::kVecEnd, vela::Load32(base, vec + sc::kVecFirst) + 4 * count);
    return;
  }
  vela::Store32(base, frame.Local(0), fill);
  for (uint32_t i = size; i < count; ++i) call(addr::WordVector_PushBack, {vec, frame.Local(0)});
}

// (buffer) -> the buffer, emptied, with a new label table (or none when it could not be made).
PPC_FUNC(CodeBuffer_Construct) {
  Caller call(ctx, base, addr::CodeBuffer_Construct);
  const uint32_t buffer = ctx.r3.u32;
  for (const uint32_t field : {sc::kCodeWords, sc::kCodeCount, sc::kCodeCapacity, sc::kCodeFlags})
    vela::Store32(base, buffer + field, 0);
  const uint32_t table = call(addr::ScriptMem_Alloc, {sc::kLabelTableBytes, GA(sc::kCodeSourceTag), 170, 0});
  if (table != 0) {
    for (uint32_t i = 0; i < sc::kLabelExit; i += 4) vela::Store32(base, table + i, 0);
    vela::Store32(base, table + sc::kLabelExit, sc::kNoLabel);
  }
  vela::Store32(base, buffer + sc::kCodeLabels, table);
  ctx.r3.u64 = buffer;
}

// (label table, name) -> the number of the label of that name, made when there is none; -1 for no name.
PPC_FUNC(LabelTable_FindOrAdd) {
  Caller call(ctx, base, addr::LabelTable_FindOrAdd);
  const uint32_t table = ctx.r3.u32, name = ctx.r4.u32;
  if (name == 0) {
    ctx.r3.u64 = sc::kNoLabel;
    return;
  }
  const uint32_t n = cb::VecSize(base, table + sc::kLabelNames);
  for (uint32_t i = 0; i < n; ++i) {
    if (cb::SameText(base, cb::VecAt(base, table + sc::kLabelNames, i), name)) {
      ctx.r3.u64 = i;
      return;
    }
  }
  ctx.r3.u64 = cb::AddName(call, ctx, base, table, name);
}

// (label table) -> a new label, named by its number.
PPC_FUNC(LabelTable_NewLabel) {
  Caller call(ctx, base, addr::LabelTable_NewLabel);
  StackFrame<0x70> frame(ctx, base, 32);
  const uint32_t table = ctx.r3.u32;
  const uint32_t n = cb::VecSize(base, table + sc::kLabelNames);
  call(addr::FormatString, {frame.Local(0), GA(sc::kLabelNameFormat), n});
  ctx.r3.u64 = cb::AddName(call, ctx, base, table, frame.Local(0));
}

PPC_FUNC(LabelTable_GetExitLabel) {
  Caller call(ctx, base, addr::LabelTable_GetExitLabel);
  const uint32_t table = ctx.r3.u32;
  if (vela::Load32(base, table + sc::kLabelExit) == sc::kNoLabel)
    vela::Store32(base, table + sc::kLabelExit, call(addr::LabelTable_NewLabel, {table}));
  ctx.r3.u64 = vela::Load32(base, table + sc::kLabelExit);
}

PPC_FUNC(LabelTable_ResetPositions) {
  Caller call(ctx, base, addr::LabelTable_ResetPositions);
  const uint32_t table = ctx.r3.u32;
  const uint32_t n = cb::VecSize(base, table + sc::kLabelNames);
  call(addr::WordVector_Resize, {table + sc::kLabelPositions, n, sc::kNoLabel});
  const uint32_t first = vela::Load32(base, table + sc::kLabelPositions + sc::kVecFirst);
  for (uint32_t i = 0; i < cb::VecSize(base, table + sc::kLabelPositions); ++i)
    vela::Store32(base, first + 4 * i, sc::kNoLabel);
}

// (buffer): label numbers in jumps become word distances from the jump to its label.
PPC_FUNC(CodeGen_ResolveJumps) {
  Caller call(ctx, base, addr::CodeGen_ResolveJumps);
  const uint32_t buffer = ctx.r3.u32;
  const uint32_t table = vela::Load32(base, buffer + sc::kCodeLabels);
  if (table == 0) return;
  call(addr::LabelTable_ResetPositions, {table});
  const uint32_t code = vela::Load32(base, buffer + sc::kCodeWords);
  // The walks stop at the end word, and never go past the words written (a buffer that ran full has no
  // end word).
  const uint32_t count = code != 0 ? vela::Load32(base, buffer + sc::kCodeCount) : 0;
  for (uint32_t i = 0; i < count;) {
    const uint32_t word = vela::Load32(base, code + 4 * i);
    const uint32_t op = word & 0xFF;
    if (op == sc::kOpEnd) break;
    if (op == sc::kOpLabel) call(addr::LabelTable_SetPosition, {table, (word & sc::kOperandMask) >> sc::kOperandShift, i});
    i += cb::Length(word);
  }
  for (uint32_t i = 0; i < count;) {
    const uint32_t word = vela::Load32(base, code + 4 * i);
    const uint32_t op = word & 0xFF;
    if (op == sc::kOpEnd) break;
    if (op >= sc::kOpJump && op <= sc::kOpLastJump) {
      const uint32_t target = call(addr::LabelTable_GetPosition, {table, (word & sc::kOperandMask) >> sc::kOperandShift});
      // A jump to a label no label instruction defines has nowhere to go: the code is marked incomplete.
      if (target == sc::kNoLabel) cb::MarkIncomplete(base, buffer);
      const uint32_t distance = (target - i) & 0xFFF;
      vela::Store32(base, code + 4 * i, (word & ~sc::kOperandMask) | distance << sc::kOperandShift);
    }
    i += cb::Length(word);
  }
}

// (buffer): the exit label when a return used it, the end word, the total length, and the jumps resolved.
PPC_FUNC(CodeBuffer_Finish) {
  Caller call(ctx, base, addr::CodeBuffer_Finish);
  const uint32_t buffer = ctx.r3.u32;
  const uint32_t code = vela::Load32(base, buffer + sc::kCodeWords);
  if (code == 0 || vela::Load32(base, buffer + sc::kCodeCount) >= vela::Load32(base, buffer + sc::kCodeCapacity)) {
    cb::MarkIncomplete(base, buffer);
    return;
  }
  const uint32_t table = vela::Load32(base, buffer + sc::kCodeLabels);
  if (table != 0 && vela::Load32(base, table + sc::kLabelExit) != sc::kNoLabel)
    call(addr::CodeGen_DefineLabel, {buffer, vela::Load32(base, table + sc::kLabelExit)});
  call(addr::CodeBuffer_AppendWord, {buffer, sc::kEndWord});
  const uint32_t count = vela::Load32(base, buffer + sc::kCodeCount);
  vela::Store32(base, code, (vela::Load32(base, code) & sc::kTotalKeep) | count << sc::kTotalShift);
  call(addr::CodeGen_ResolveJumps, {buffer});
}

}  // namespace guest
