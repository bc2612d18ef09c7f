// The link pass over a loaded script's code: run once when the code comes into memory, it fills what only
// run time knows (the owning module and context, handler targets, native operands) and marks the block
// linked in bits 16 to 19 of its first word.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/script_vm.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace {

constexpr uint32_t NamedEntryTable = 0x84818240u;
constexpr uint32_t kNamedEntryBytes = 32;
constexpr uint32_t kNoEffectWord = 0x00000100u;  // opcode 0, length 1
constexpr uint32_t kLinkedEnd = 0x000100FFu;      // an end marker with the linked flag
constexpr uint32_t kOpFunctionStart = 1, kOpCallNative = 22, kOpCallHandler = 23, kOpEnd = 0xFF;
// A block's first word holds its length in words from this bit on.
constexpr uint32_t kBlockLengthShift = 20;

uint32_t LinkLength(uint32_t word) {
  const uint32_t length = (word >> 8) & 0xFF;
  return length == 0 ? 1 : length;
}

// The block holds its instructions up to an end marker by the link pass's walk.
bool LinkWalkInside(const uint8_t* base, uint32_t code, uint64_t end) {
  for (uint32_t p = code;;) {
    if (uint64_t(p) + 4 > end) return false;
    const uint32_t w = vela::Load32(base, p);
    if ((w & 0xFF) == kOpEnd) return true;
    if (uint64_t(p) + 4ull * LinkLength(w) > end) return false;
    p += 4 * LinkLength(w);
  }
}

// A run's walk (which steps over opcodes above 27 one word at a time) stops inside the block: at an end
// marker, or at an instruction of length 0, where a run refuses the function before it reads further.
bool RunWalkInside(const uint8_t* base, uint32_t code, uint64_t end) {
  for (uint32_t p = code;;) {
    if (uint64_t(p) + 4 > end) return false;
    const uint32_t w = vela::Load32(base, p);
    const uint32_t op = w & 0xFF;
    if (op == kOpEnd) return true;
    const uint32_t length = op > script_vm::kLastOpcode ? 1 : (w >> 8) & 0xFF;
    if (length == 0) return true;
    p += 4 * length;
  }
}

}  // namespace

uint32_t HandlerRef_Target(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t ref) {
  if (((ref >> 26) & 0xF) == 1) {
    const uint32_t first = vela::Load32(base, GA(NamedEntryTable) + 4);
    const uint32_t used = vela::Load32(base, GA(NamedEntryTable) + 8);
    const uint32_t index = ref & 0x3FFFF;
    if (first == 0 || index >= (used - first) / kNamedEntryBytes) return 0;
    return vela::Load32(base, first + kNamedEntryBytes * index + 8);
  }
  StackFrame<0x60> frame(ctx, base, 0x10);
  vela::Store32(base, frame.Local(0), ref);
  return call(addr::HandlerRef_GetScriptCode, {frame.Local(0)});
}

void ScriptCode_LinkWords(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t module, uint32_t context,
                     uint32_t code, uint32_t size) {
  using namespace script_natives;
  if (code == 0 || size < 4) return;
  const uint64_t end = uint64_t(code) + size;
  if (!LinkWalkInside(base, code, end) || !RunWalkInside(base, code, end)) {
    vela::Store32(base, code, kLinkedEnd);
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t flags = frame.Local(0);
  vela::Store8(base, flags, 0);
  // Operands are written only inside their own instruction: an operand past the instruction's length would
  // be the next instruction's word (or the end marker), and the walk would no longer be the one checked.
  uint32_t length = 0;
  const auto inside = [&](uint32_t offset) { return offset < 4 * length; };
  for (uint32_t p = code;;) {
    const uint32_t w = vela::Load32(base, p);
    const uint32_t op = w & 0xFF;
    if (op == kOpEnd) break;
    length = LinkLength(w);
    if (op == kOpFunctionStart) {
      if (inside(4)) vela::Store32(base, p + 4, module);
      if (inside(8)) vela::Store32(base, p + 8, context);
    } else if (op == kOpCallHandler && inside(4)) {
      const uint32_t ref = vela::Load32(base, p + 4);
      if (HandlerRef_Target(call, ctx, base, ref) != 0) {
        const uint32_t resolved = call(addr::NamedEntryTable_Request, {module, context, ref});
        if (resolved & 0x3C000000u) vela::Store32(base, p + 4, resolved);
      } else {
        vela::Store32(base, p, kNoEffectWord);
        vela::Store32(base, p + 4, kNoEffectWord);
      }
    } else if (op == kOpCallNative) {
      // An index the registry lacks (a name the loader did not find) has no signature here; the run skips it.
      const uint32_t index = (w >> 16) & 0xFFF;
      const uint32_t sig = index < RegisteredNatives(base) ? vela::Load32(base, EntryAddress(index)) : 0xFFFFFFFFu;
      const bool recorded = sig < kSignatureCount;
      const uint32_t count = recorded ? vela::Load32(base, SignatureAddress(sig) + kSigCount) : 0;
      const uint32_t first = inside(4) ? vela::Load32(base, p + 4) : 0;
      const uint32_t linked_context = NativeCall_LinkContext(call, ctx, base, module, context, sig, first);
      for (uint32_t k = 1; k <= count && inside(4 * k); ++k) {
        const uint32_t kind = k <= kMaxParameters ? vela::Load32(base, SignatureAddress(sig) + kSigKinds + 4 * (k - 1)) : 0;
        if (kind == kKindOperandBlock) break;
        const uint32_t operand = vela::Load32(base, p + 4 * k);
        vela::Store32(base, p + 4 * k,
                      NativeOperand_Link(call, ctx, base, module, linked_context, int32_t(kind), operand, flags));
      }
    }
    p += 4 * length;
  }
  const uint32_t first = vela::Load32(base, code);
  vela::Store32(base, code, (first & ~0xF0000u) | (uint32_t(vela::Load8(base, flags) | 1) << 16));
  // The linked words may have changed where a run's walk stops.
  if (!RunWalkInside(base, code, end)) vela::Store32(base, code, kLinkedEnd);
}

// (slot, owner key, code block or 0): a named entry's private copy of its code is linked for its slot and
// owner key (the block's own length bounds the walk), then its native calls are checked.
PPC_FUNC(ScriptCode_Instantiate) {
  Caller call(ctx, base, addr::ScriptCode_Instantiate);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t slot = ctx.r3.u32, key = ctx.r4.u32, block = ctx.r5.u32;
  if (block == 0) return;
  ScriptCode_LinkWords(call, ctx, base, slot, key, block, (vela::Load32(base, block) >> kBlockLengthShift) * 4);
  call(addr::ScriptCode_CheckNativeCalls, {block});
}

}  // namespace guest
