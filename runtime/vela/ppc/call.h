// Guest-to-guest calls through the image's indirect-call lookup.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/image.h"

namespace vela {

// The lookup holds one 8-byte host routine pointer per 4-byte guest code slot, inside the guest reservation.
inline constexpr uint32_t kIndirectTableBase = 0x84C10000u;
inline constexpr uint32_t kGuestCodeBase = 0x82170000u;
// The lookup covers code up to here, which is past the end of either image's code.
inline constexpr uint32_t kGuestCodeLimit = 0x83A20000u;
// Past either image's code and inside the lookup: slots for kernel imports whose thunk addresses are not
// known, so that calls to them still go through the lookup. No guest code branches here.
inline constexpr uint32_t kImportSlotBase = 0x83A1D000u;
inline constexpr uint32_t kImportSlotLimit = kGuestCodeLimit;
inline constexpr uint64_t kIndirectTableSize = uint64_t(kGuestCodeLimit - kGuestCodeBase) * 2;

// The number of a code address's 4-byte slot from kGuestCodeBase, or a number of kCodeSlotCount or more when
// the address is outside the code or not on a 4-byte boundary. One compare tells both: rotated by two, an
// unaligned offset is far above every slot.
inline constexpr uint32_t kCodeSlotCount = (kGuestCodeLimit - kGuestCodeBase) / 4;
inline constexpr uint32_t CodeSlotNumber(uint32_t target) {
  const uint32_t offset = target - kGuestCodeBase;
  return (offset >> 2) | (offset << 30);
}

inline constexpr bool IsGuestCodeAddress(uint32_t target) { return CodeSlotNumber(target) < kCodeSlotCount; }

inline PPCFunc** IndirectSlot(uint8_t* base, uint32_t target) {
  return reinterpret_cast<PPCFunc**>(base + kIndirectTableBase + uint64_t(target - kGuestCodeBase) * 2);
}

// Whoever keeps copies of the lookup's routines (image B's code slots keep the routine of each slot, so that
// a call is one read) is told after each change of a guest memory's lookup: a slot written, the lookup
// cleared, the memory reset, made or unmapped. One observer at a time; null removes it. It runs on the thread
// that made the change, after the change is visible, and must not write the lookup. Returns the one it replaces.
using LookupChangeObserver = void (*)(uint8_t* base);
LookupChangeObserver SetLookupChangeObserver(LookupChangeObserver observer);
void NoteLookupChanged(uint8_t* base);

// Slots are written while guest threads call through them (late registration, hooks), so every read and
// write of one is atomic: a reader sees the old routine or the new one, never a torn pointer, and a routine
// published by a write is seen whole by the reader that finds it. Every write tells the observer above.
inline PPCFunc* LoadSlot(uint8_t* base, uint32_t target) {
  return std::atomic_ref<PPCFunc*>(*IndirectSlot(base, target)).load(std::memory_order_acquire);
}
inline void StoreSlot(uint8_t* base, uint32_t target, PPCFunc* fn) {
  std::atomic_ref<PPCFunc*>(*IndirectSlot(base, target)).store(fn, std::memory_order_release);
  NoteLookupChanged(base);
}
inline PPCFunc* ExchangeSlot(uint8_t* base, uint32_t target, PPCFunc* fn) {
  PPCFunc* old = std::atomic_ref<PPCFunc*>(*IndirectSlot(base, target)).exchange(fn, std::memory_order_acq_rel);
  NoteLookupChanged(base);
  return old;
}

// The routine that stands at a guest code address, or null.
inline PPCFunc* LookupFunction(uint8_t* base, uint32_t target) {
  return IsGuestCodeAddress(target) ? LoadSlot(base, target) : nullptr;
}

// Called when an indirect call finds no routine; the target is in ctx.unresolved_target.
PPC_FUNC(ResolveIndirectFunction);

// Calls the routine at a guest address the way translated code does: the return address goes to lr first.
inline void Call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t return_address) {
  ctx.lr = return_address;
  if (PPCFunc* fn = LookupFunction(base, target)) {
    fn(ctx, base);
    return;
  }
  ctx.unresolved_target = target;
  ResolveIndirectFunction(ctx, base);
}

// The place of a code address's slot in the lookup, as an offset from the guest base (never 0).
inline constexpr uint32_t LookupOffset(uint32_t target) {
  return kIndirectTableBase + 2 * (target - kGuestCodeBase);
}
inline constexpr uint32_t CodeAddressOfLookupOffset(uint32_t offset) {
  return kGuestCodeBase + (offset - kIndirectTableBase) / 2;
}

// The same call for a target given by its slot's LookupOffset (a code address the image's code slots gave):
// the slot is one read at base + offset.
inline void CallCode(PPCContext& ctx, uint8_t* base, uint32_t lookup_offset, uint32_t return_address) {
  ctx.lr = return_address;
  PPCFunc** slot = reinterpret_cast<PPCFunc**>(base + lookup_offset);
  if (PPCFunc* fn = std::atomic_ref<PPCFunc*>(*slot).load(std::memory_order_acquire)) [[likely]] {
    fn(ctx, base);
    return;
  }
  ctx.unresolved_target = CodeAddressOfLookupOffset(lookup_offset);
  ResolveIndirectFunction(ctx, base);
}

// Fills the lookup from a function table (up to its terminator). Entries outside the lookup are skipped and
// counted in the result's second member.
struct InstallResult {
  uint32_t installed = 0;
  uint32_t skipped = 0;
};
InstallResult InstallFunctionTable(uint8_t* base, const FunctionTableEntry* table);

// Clears the lookup, so every call misses until a table is installed again.
void ClearFunctionTable(uint8_t* base);

// Places a host routine at a guest code address for every caller, in place of whatever stood there.
// Returns the routine it replaced (null when none) or null without change when the address is not code.
PPCFunc* RegisterHook(uint8_t* base, uint32_t target, PPCFunc* hook);

// Routines that ResolveIndirectFunction may find later (code made at run time); the lookup is filled on the
// first call that reaches them.
void RegisterLateFunction(uint32_t target, PPCFunc* fn);
void ClearLateFunctions();

// What ResolveIndirectFunction has seen: misses that found nothing.
struct UnresolvedCallStats {
  uint64_t count = 0;
  uint32_t last_target = 0;
  uint64_t last_return = 0;
};
UnresolvedCallStats GetUnresolvedCallStats();
void ResetUnresolvedCallStats();

// A routine told of every miss that found nothing (after the counts above are updated), on the thread that
// made the call: the target and the return address the caller left in lr. One observer at a time; null
// removes it. It must not call guest code.
using UnresolvedCallObserver = void (*)(void* user, uint32_t target, uint32_t return_address);
void SetUnresolvedCallObserver(UnresolvedCallObserver observer, void* user);

}  // namespace vela
