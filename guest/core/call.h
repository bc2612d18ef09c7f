// The one way a routine calls another: through the function table, with the return address the console
// would leave in lr, the arguments in r3..r10 and f1.., and the result in r3 or f1.
//
// A call is made from a routine, named by its image A address (`self`). The return address of every call a
// routine makes is one rule: the slot after the calling routine's own address in the running image
// (ReturnAddress). Nothing in guest code returns through lr, so which of the routine's call sites a call
// came from is not kept.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// The return address of every call made from the routine at image A address `self`.
inline uint32_t ReturnAddress(uint32_t self) { return CodeAddressInImage(self) + 4; }

// Calls the routine at a code address of the running image (read from guest memory, or chosen per image)
// from the routine `self`; the caller has placed the arguments.
inline void CallResolved(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t self) {
  vela::Call(ctx, base, target, ReturnAddress(self));
}

// A call of the routine at an image A code address with the return address already chosen: the routine its
// code slot keeps, one read as for a call by a running-image address, otherwise the slow way (the lookup, the
// resolver, or a logged miss). Either image goes this one way; only what the slow way reads differs.
inline void CallAReturningTo(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t return_address) {
  using image_detail::g_code_routines;
  // A branch, not a clamped index: the read of the routine waits for no compare.
  if (const uint32_t index = vela::CodeSlotNumber(target); index < vela::kCodeSlotCount) [[likely]] {
    vela::PPCFunc* fn = std::atomic_ref<vela::PPCFunc*>(g_code_routines[index]).load(std::memory_order_acquire);
    if (fn) [[likely]] {
      ctx.lr = return_address;
      fn(ctx, base);
      return;
    }
  }
  image_detail::CallThroughLookup(ctx, base, target, return_address);
}

// The same for a target given as an image A code address, called from the routine `self`. In image A both
// addresses stand as they are; in image B both come from the resolved code slots (the return address is the
// one rule of ReturnAddress, with no branch on the image).
inline void CallA(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t self) {
  using image_detail::CodeSlotIndex, image_detail::g_code_slots, image_detail::g_code_distance_mask;
  const uint32_t distance = g_code_slots[CodeSlotIndex(self)].distance & g_code_distance_mask;
  CallAReturningTo(ctx, base, target, self + distance + 4);
}

// The routine in virtual slot `slot` of a guest object: the word at (its table) + 4 x slot, an address of the
// running image.
inline uint32_t SlotTarget(const uint8_t* base, uint32_t object, uint32_t slot) {
  return vela::Load32(base, vela::Load32(base, object) + 4 * slot);
}

// A routine without a stack frame that calls others keeps its own return address for its caller, as the
// console's routines save lr on entry and load it back before they return: made at the top of the body, it
// puts lr back when the body ends, on every path.
class KeepReturnAddress {
 public:
  explicit KeepReturnAddress(vela::PPCContext& ctx) : ctx_(ctx), lr_(ctx.lr) {}
  ~KeepReturnAddress() { ctx_.lr = lr_; }
  KeepReturnAddress(const KeepReturnAddress&) = delete;
  KeepReturnAddress& operator=(const KeepReturnAddress&) = delete;

 private:
  vela::PPCContext& ctx_;
  uint64_t lr_;
};

// A routine's own address in the running image, for a routine that has no image A address: one the game
// reaches only through an entry of its tables, which the binder placed where the entry says
// (`Caller call(ctx, base, InImage(PlacedAt(placed::Name)));`, table_entry.h).
struct InImage {
  explicit InImage(uint32_t running_address) : address(running_address) {}
  uint32_t address;
};

// The console passes eight integer arguments in registers; a ninth goes on the stack (StackFrame::Arg).
inline constexpr size_t kRegisterArguments = 8;
// And thirteen floating-point arguments, in f1..f13.
inline constexpr size_t kFloatArguments = 13;

// The calls one routine makes. Make it at the routine's entry, before any call: it keeps the routine's own
// return address (lr on entry) for a tail call, which a frameless routine that has called something no
// longer has in lr.
//
//   Caller call(ctx, base, addr::Self);
//   const uint32_t block = call(addr::Mem_Alloc, {size});          // r3 = size; result r3
//   call(addr::View_Scale, {view}, {0.5});                          // r3 = view, f1 = 0.5
//   call.Tail(addr::Next, {a, b});                                  // continues in Next, lr = entry lr
class Caller {
 public:
  Caller(vela::PPCContext& ctx, uint8_t* base, uint32_t self)
      : ctx_(ctx), base_(base), self_(self), entry_lr_(ctx.lr) {}
  // A routine whose own address is known only at run time (an address of the running image).
  Caller(vela::PPCContext& ctx, uint8_t* base, InImage self)
      : ctx_(ctx), base_(base), self_(self.address), entry_lr_(ctx.lr), self_in_image_(true) {}
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  // A routine at an image A code address, with integer arguments from r3 (and float arguments from f1);
  // returns r3's low word.
  uint32_t operator()(uint32_t target) {
    if (self_in_image_) [[unlikely]] {
      CallAReturningTo(ctx_, base_, target, self_ + 4);
    } else {
      CallA(ctx_, base_, target, self_);
    }
    return ctx_.r3.u32;
  }
  template <size_t N>
  uint32_t operator()(uint32_t target, const uint64_t (&ints)[N]) {
    Ints(ints, 3);
    return (*this)(target);
  }
  template <size_t N, size_t M>
  uint32_t operator()(uint32_t target, const uint64_t (&ints)[N], const double (&floats)[M]) {
    Floats(floats);
    return (*this)(target, ints);
  }

  // A routine whose arguments are floats only, from f1.
  template <size_t M>
  uint32_t FloatsOnly(uint32_t target, const double (&floats)[M]) {
    Floats(floats);
    return (*this)(target);
  }

  // A routine whose guest address was read from memory (already an address of the running image).
  uint32_t At(uint32_t target) {
    vela::Call(ctx_, base_, target, self_in_image_ ? self_ + 4 : ReturnAddress(self_));
    return ctx_.r3.u32;
  }
  template <size_t N>
  uint32_t At(uint32_t target, const uint64_t (&ints)[N]) {
    Ints(ints, 3);
    return At(target);
  }

  // Virtual operation `slot` of an object: r3 = the object, then the arguments from r4.
  uint32_t Virtual(uint32_t object, uint32_t slot) {
    const uint32_t target = SlotTarget(base_, object, slot);
    ctx_.r3.u64 = object;
    return At(target);
  }
  template <size_t N>
  uint32_t Virtual(uint32_t object, uint32_t slot, const uint64_t (&ints)[N]) {
    static_assert(N < kRegisterArguments, "the object takes r3: at most seven more integer arguments");
    Ints(ints, 4);
    return Virtual(object, slot);
  }

  // Continues in the routine at an image A code address as a tail branch: it returns to this routine's
  // caller, so lr gets this routine's own return address back first.
  void Tail(uint32_t target) { CallAReturningTo(ctx_, base_, target, uint32_t(entry_lr_)); }
  template <size_t N>
  void Tail(uint32_t target, const uint64_t (&ints)[N]) {
    Ints(ints, 3);
    Tail(target);
  }
  // The same for a target of the running image.
  void TailAt(uint32_t target) { vela::Call(ctx_, base_, target, uint32_t(entry_lr_)); }

  double F1() const { return ctx_.f1.f64; }
  uint32_t self() const { return self_; }
  uint64_t entry_lr() const { return entry_lr_; }

 private:
  template <size_t N>
  void Ints(const uint64_t (&ints)[N], int first) {
    static_assert(N <= kRegisterArguments, "a ninth integer argument goes on the stack (StackFrame::Arg)");
    for (size_t i = 0; i < N; ++i) ctx_.gpr(first + int(i)).u64 = ints[i];
  }
  template <size_t M>
  void Floats(const double (&floats)[M]) {
    static_assert(M <= kFloatArguments, "at most thirteen float arguments in registers");
    for (size_t i = 0; i < M; ++i) ctx_.fpr(1 + int(i)).f64 = floats[i];
  }

  vela::PPCContext& ctx_;
  uint8_t* base_;
  uint32_t self_;
  uint64_t entry_lr_;
  bool self_in_image_ = false;  // self_ is an address of the running image, not an image A address
};

// Continues in the routine at an image A code address as a tail branch from a routine that has made no call
// yet, so lr still holds its own return address. A routine that calls first tails through its Caller.
inline void TailA(vela::PPCContext& ctx, uint8_t* base, uint32_t target) {
  CallAReturningTo(ctx, base, target, uint32_t(ctx.lr));
}

// The same for a target of the running image (read from memory).
inline void TailResolved(vela::PPCContext& ctx, uint8_t* base, uint32_t target) {
  vela::Call(ctx, base, target, uint32_t(ctx.lr));
}

// A sign-extended register value for a signed 32-bit argument.
inline uint64_t S(int32_t v) { return uint64_t(int64_t(v)); }

}  // namespace guest
