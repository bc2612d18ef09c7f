// The script heap's allocation entry, and the helpers on compiled code blocks: a copy from a chosen
// allocator, the content hash that tells identical blocks apart, and a string slot's script-heap copy.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace script_heap_detail {

uint32_t TextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}
}  // namespace script_heap_detail

// (size, tags) -> a block of the script heap, or 0 while there is no live heap.
PPC_FUNC(ScriptMem_Alloc) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::ScriptMem_Alloc);
  const uint32_t size = ctx.r3.u32;
  const uint32_t heap = vela::Load32(base, GA(sr::kScriptHeapPtr));
  if (heap == 0 || vela::Load8(base, heap + sr::kScriptHeapLive) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call.Tail(addr::Heap_Alloc, {heap, size});
}

PPC_FUNC(ScriptMem_Noop) {
  (void)ctx;
  (void)base;
}

// (code block or 0, allocation routine) -> a copy of the block in that routine's storage, or 0.
PPC_FUNC(ScriptCode_Clone) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::ScriptCode_Clone);
  const uint32_t block = ctx.r3.u32;
  const uint32_t allocate = ctx.r4.u32;
  if (block == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t size = call(addr::ScriptCode_ByteSize, {block});
  if (size == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t copy = call.At(allocate, {size, GA(sr::kCloneSourceTag), sr::kCloneLine, GA(sr::kCloneTag)});
  if (copy != 0) vela::GuestCopy(base, copy, block, size);
  ctx.r3.u64 = copy;
}

// (string slot, text): the slot's old string back to the script heap and a fresh copy of the text in it.
// When the heap cannot give the copy, the slot is left empty (0) rather than pointing at nothing.
PPC_FUNC(ScriptString_Assign) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::ScriptString_Assign);
  const uint32_t slot = ctx.r3.u32;
  const uint32_t text = ctx.r4.u32;
  if (slot == 0 || text == 0) return;
  const uint32_t old = vela::Load32(base, slot);
  if (old != 0) call(addr::ScriptMem_Free, {old});
  const uint32_t length = script_heap_detail::TextLength(base, text);
  const uint32_t copy =
      call(addr::ScriptMem_Alloc, {length + 1, GA(sr::kCloneSourceTag), sr::kStringLine, GA(sr::kStringTag)});
  vela::Store32(base, slot, copy);
  if (copy != 0) vela::GuestCopy(base, copy, text, length + 1);
}

// (code block or 0) -> the CRC-32 of the whole block, plus the secondary string table's salt when one is
// loaded; 0 for no block or a block of fewer than two words.
PPC_FUNC(ScriptCode_ContentHash) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::ScriptCode_ContentHash);
  const uint32_t block = ctx.r3.u32;
  if (block == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t header = vela::Load32(base, block);
  if (header < sr::kHashableHeader) {
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t hash = call(addr::Crc32, {0, block, (header >> sr::kBlockLengthShift) * 4});
  const uint32_t table = vela::Load32(base, GA(sr::kSecondaryStringTable));
  if (table != 0) hash += vela::Load32(base, table + sr::kStringTableHashSalt);
  ctx.r3.u64 = hash;
}

}  // namespace guest
