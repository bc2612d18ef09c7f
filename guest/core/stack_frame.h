// The guest stack frame of one routine, kept for the life of its C++ body.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// What the routine's prologue and epilogue do with r1 and lr. On entry r1 goes down by the header and the
// locals (the sum rounded up to 16 bytes) and is aligned down to 16, and the back chain (the caller's r1) is
// stored at the new r1. On the way out r1 and lr get their entry values back.
//
// `kHeader` is where the locals begin: the bottom 0x50 bytes are the back chain, the link words and the
// save slots that callees may store their eight register arguments into (r3 at +0x10); each 8-byte slot
// above them takes one stack argument of the calls the routine makes (the ninth argument at +0x50).
template <uint32_t kHeader>
class StackFrame {
  static_assert(kHeader >= 0x50 && kHeader % 8 == 0, "the header holds at least the back chain, link words and save slots");

 public:
  // How many stack arguments the header has room for: the slots between +0x50 and the locals.
  static constexpr uint32_t kStackArgumentSlots = (kHeader - 0x50) / 8;

  StackFrame(vela::PPCContext& ctx, uint8_t* base, uint32_t locals = 0)
      : ctx_(ctx), base_(base), caller_sp_(ctx.r1.u64), caller_lr_(ctx.lr) {
    sp_ = (uint32_t(caller_sp_) - ((kHeader + locals + 15u) & ~15u)) & ~15u;
    vela::Store32(base, sp_, uint32_t(caller_sp_));
    ctx.r1.u64 = sp_;
  }
  ~StackFrame() {
    ctx_.r1.u64 = caller_sp_;
    ctx_.lr = caller_lr_;
  }
  StackFrame(const StackFrame&) = delete;
  StackFrame& operator=(const StackFrame&) = delete;

  uint32_t sp() const { return sp_; }
  // Guest address of the local at `offset` in the locals (16-byte aligned at offset 0).
  uint32_t Local(uint32_t offset) const { return sp_ + kHeader + offset; }
  // Stack argument n of a call made from this frame (0 = the ninth argument): the low word of its slot. A
  // slot past the header would overlap the locals, so the frame's header must have room for it.
  template <uint32_t n>
  void Arg(uint32_t value) const {
    static_assert(n < kStackArgumentSlots, "this frame's header has no slot for that stack argument");
    vela::Store32(base_, sp_ + 0x54 + 8 * n, value);
  }

 private:
  vela::PPCContext& ctx_;
  uint8_t* base_;
  uint64_t caller_sp_;
  uint64_t caller_lr_;
  uint32_t sp_;
};

}  // namespace guest
