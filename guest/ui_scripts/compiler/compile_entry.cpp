// The compile entry: a script's source text parsed into a tree, the tree compiled into a code buffer, and
// the finished words copied into one block of their exact size; with the parse step, the block's size, the
// check pass over its native calls and the release of script-heap blocks.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace sc = script_compiler;

// (size, tags) -> a block from the engine heaps, for copies of code that outlive the script heap.
PPC_FUNC(ScriptMem_AllocTagged) {
  Caller call(ctx, base, addr::ScriptMem_AllocTagged);
  call.Tail(addr::Mem_AllocTaggedDebug, {ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, GA(sc::kEngineCopyTag)});
}

// (block): back to the script heap, when there is a live heap and a block.
PPC_FUNC(ScriptMem_Free) {
  Caller call(ctx, base, addr::ScriptMem_Free);
  const uint32_t block = ctx.r3.u32;
  const uint32_t heap = vela::Load32(base, GA(sc::kScriptHeapPtr));
  if (heap == 0 || block == 0 || vela::Load8(base, heap + sc::kScriptHeapLive) == 0) return;
  call.Tail(addr::Heap_Free, {heap, block});
}

// (code block or 0) -> its size in bytes, from the header's total length.
PPC_FUNC(ScriptCode_ByteSize) {
  const uint32_t code = ctx.r3.u32;
  ctx.r3.u64 = code == 0 ? 0 : (vela::Load32(base, code) >> sc::kTotalShift) * 4;
}

// (size) -> a block for compiled code from the engine heap.
PPC_FUNC(ScriptCode_Allocate) {
  Caller call(ctx, base, addr::ScriptCode_Allocate);
  const uint32_t size = ctx.r3.u32;
  if (int32_t(vela::Load32(base, GA(sc::kTagModeWord))) < 0) {
    call.Tail(addr::Mem_Alloc, {size});
  } else {
    call.Tail(addr::EngineAlloc_Thunk,
              {size, GA(sc::kCompileSourceTag), sc::kAllocateLine, GA(sc::kAllocateTagA), GA(sc::kAllocateTagB)});
  }
}

// (source text) -> the syntax tree of a text that parsed without an error, else 0.
PPC_FUNC(ScriptSource_Parse) {
  Caller call(ctx, base, addr::ScriptSource_Parse);
  const uint32_t text = ctx.r3.u32;
  call(addr::ScriptScanner_RequestRestart);
  call(addr::ScriptParser_ResetResult);
  if (text != 0 && vela::Load8(base, text) != 0) {
    const uint32_t buffer = call(addr::ScriptScanner_ScanString, {text});
    call(addr::ScriptParser_Parse);
    if (vela::Load32(base, GA(sc::kParseError)) != 0) call(addr::DebugPrintfDiscard, {GA(sc::kParseFailedText), text});
    call(addr::ScriptScanner_DeleteBuffer, {buffer});
  }
  call.Tail(addr::ScriptParser_TakeResult);
}

// (code block or 0): each native call's parameter kinds classified, up to an inline text parameter.
PPC_FUNC(ScriptCode_CheckNativeCalls) {
  Caller call(ctx, base, addr::ScriptCode_CheckNativeCalls);
  const uint32_t code = ctx.r3.u32;
  if (code == 0) return;
  // The walk stays inside the block's own length (the header's total), which the compiler always sets.
  const uint32_t total = vela::Load32(base, code) >> sc::kTotalShift;
  for (uint32_t i = 0; i < total;) {
    const uint32_t word = vela::Load32(base, code + 4 * i);
    const uint32_t op = word & 0xFF;
    if (op == sc::kOpEnd) break;
    if (op == sc::kOpCallNative) {
      const uint32_t index = (word & sc::kOperandMask) >> sc::kOperandShift;
      const uint32_t id = vela::Load32(base, GA(sc::kNativeEntries) + sc::kNativeEntryBytes * index);
      if (id <= sc::kLastSignatureId) {
        const uint32_t sig = GA(sc::kSignatures) + sc::kSignatureBytes * id;
        const uint32_t params = vela::Load32(base, sig + sc::kSignatureParamCount);
        for (uint32_t p = 0; p < params; ++p) {
          const uint32_t type = vela::Load32(base, sig + sc::kSignatureParamTypes + 4 * p);
          call(addr::ScriptKind_Classify, {type});
          if (type == sc::kTypeInlineText) break;
        }
      }
    }
    const uint32_t length = (word & sc::kLengthMask) >> sc::kLengthShift;
    i += length == 0 ? 1 : length;
  }
}

// (script name, source text, allocation routine or 0) -> the compiled code block, or 0.
PPC_FUNC(ScriptSource_Compile) {
  Caller call(ctx, base, addr::ScriptSource_Compile);
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t name = ctx.r3.u32, text = ctx.r4.u32, allocate = ctx.r5.u32;
  if (text == 0 || vela::Load8(base, text) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t tree = call(addr::ScriptSource_Parse, {text});
  if (tree == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t buffer = frame.Local(0);
  call(addr::CodeBuffer_Construct, {buffer});
  uint32_t block = 0;
  if (call(addr::CodeBuffer_Reserve, {buffer, sc::kCompileBufferWords}) != 0) {
    call(addr::CodeBuffer_WriteHeader, {buffer, name});
    call(addr::CodeGen_EmitTree, {buffer, tree});
    call(addr::CodeBuffer_Finish, {buffer});
    const uint32_t code = vela::Load32(base, buffer + sc::kCodeWords);
    const uint32_t count = vela::Load32(base, buffer + sc::kCodeCount);
    // Code marked incomplete (it ran out of room and has no end word, or a jump has no target) is never
    // handed out: the interpreter would run past it.
    const bool whole = (vela::Load32(base, buffer + sc::kCodeFlags) & sc::kCodeIncomplete) == 0;
    if (code != 0 && count != 0 && whole) {
      const uint32_t size = 4 * count;
      block = allocate != 0 ? call.At(allocate, {size, GA(sc::kCompileSourceTag), sc::kCompileAllocLine,
                                                GA(sc::kCompileTypeTag)})
                            : call(addr::ScriptCode_Allocate, {size});
      if (block != 0) {
        for (uint32_t i = 0; i < count; ++i) vela::Store32(base, block + 4 * i, vela::Load32(base, code + 4 * i));
        call(addr::ScriptCode_CheckNativeCalls, {block});
      }
    }
    call(addr::CodeBuffer_Release, {buffer});
  }
  call(addr::ScriptTree_Free, {tree});
  call(addr::CodeBuffer_Destroy, {buffer});
  ctx.r3.u64 = block;
}

}  // namespace guest
