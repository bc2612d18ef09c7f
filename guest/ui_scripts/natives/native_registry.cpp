// The script native registry: entries are appended in the order of registration and found by the hash of
// the native's name, the earliest entry first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_natives;

void NativeTable_Reset(uint8_t* base) {
  vela::Store32(base, GA(NativeCount), 0);
  vela::Store32(base, GA(NativeCapacity), kNativeTableSlots);
  for (uint32_t i = 0; i < kNativeTableSlots; ++i) {
    vela::Store32(base, EntryAddress(i) + 0, 0);
    vela::Store32(base, EntryAddress(i) + 4, 0);
  }
}

// (): the game's set-up empties the registry before its registrars run.
PPC_FUNC(NativeTable_Reset) { NativeTable_Reset(base); }

uint32_t NativeTable_AllocSlot(uint8_t* base) {
  const uint32_t count = vela::Load32(base, GA(NativeCount));
  if (count >= vela::Load32(base, GA(NativeCapacity))) return kNoNative;
  vela::Store32(base, GA(NativeCount), count + 1);
  return count;
}

// (name hash, signature id, routine) -> the new entry's index, or -1 when the table is full.
PPC_FUNC(NativeTable_Insert) {
  const uint32_t hash = ctx.r3.u32, signature = ctx.r4.u32, routine = ctx.r5.u32;
  const uint32_t index = NativeTable_AllocSlot(base);
  if (index != kNoNative) {
    const uint32_t entry = EntryAddress(index);
    vela::Store32(base, entry + 0, signature);
    vela::Store32(base, entry + 4, routine);
    vela::Store32(base, entry + 8, hash);
  }
  ctx.r3.u64 = S(int32_t(index));
}

// (name, signature id, routine) -> the entry's index; a null name registers nothing and gives 0.
PPC_FUNC(RegisterNativeByName) {
  Caller call(ctx, base, addr::RegisterNativeByName);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t name = ctx.r3.u32, signature = ctx.r4.u32, routine = ctx.r5.u32;
  if (name == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t hash = call(addr::HashName, {name});
  ctx.r3.u64 = S(int32_t(call(addr::NativeTable_Insert, {hash, signature, routine})));
}

// (name hash) -> the index of the first entry below the count with that hash, or -1.
PPC_FUNC(NativeTable_FindByHash) {
  const uint32_t hash = ctx.r3.u32;
  const uint32_t count = RegisteredNatives(base);
  uint32_t found = kNoNative;
  for (uint32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, EntryAddress(i) + 8) == hash) {
      found = i;
      break;
    }
  }
  ctx.r3.u64 = S(int32_t(found));
}

}  // namespace guest
