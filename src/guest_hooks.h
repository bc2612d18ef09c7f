// Hooks that the program's start-up places in the running image's function table, each in front of the routine
// the table held at its guest address. A hook keeps that routine and calls it as its replaced routine; where the
// table held nothing yet (the routine is not carried over), calling it misses as any call into an empty slot does.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/context.h"

namespace pugil {

// A hook body: the routine's register file and memory, and the routine it stands in front of.
using GuestHookBody = void (*)(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced);

// Runs what the table held at `address`; with nothing there, the call goes to the indirect-call resolver.
void CallReplacedRoutine(vela::PPCFunc* replaced, uint32_t address, vela::PPCContext& ctx, uint8_t* base);

// Places `entry` at `address` and keeps the routine it displaced in `replaced`. Placing the same entry again
// keeps the routine first displaced, so a second registration never makes a hook its own replaced routine.
void PlaceGuestHook(uint8_t* base, uint32_t address, vela::PPCFunc* entry, std::atomic<vela::PPCFunc*>& replaced);

// One hook at one guest address: its table entry and the routine it replaced.
template <GuestHookBody Body, uint32_t Address>
struct GuestHook {
  static inline std::atomic<vela::PPCFunc*> replaced{nullptr};
  static void Replaced(vela::PPCContext& ctx, uint8_t* base) {
    CallReplacedRoutine(replaced.load(std::memory_order_acquire), Address, ctx, base);
  }
  static void Entry(vela::PPCContext& ctx, uint8_t* base) { Body(ctx, base, &Replaced); }
  static void Place(uint8_t* base) { PlaceGuestHook(base, Address, &Entry, replaced); }
};

// A hook body written for both images, taking the image's record, with the record of one image bound:
// GuestHook<&WithRecord<kSomeImageRecord, &SomeHook>, address>.
template <const auto& Record, auto Hook>
void WithRecord(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  Hook(ctx, base, Record, replaced);
}

// Runs the routine the table holds at `Address` now, keeping the caller's link register.
template <uint32_t Address>
void CallTableRoutine(vela::PPCContext& ctx, uint8_t* base) {
  CallReplacedRoutine(vela::LookupFunction(base, Address), Address, ctx, base);
}

}  // namespace pugil
