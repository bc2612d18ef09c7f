// Small helpers the engine routines share: a guest stack frame, calls by guest address and the 64-bit
// traffic counters.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::eng {

// Bytes at the bottom of every frame that callees may use: back chain, link words and the argument save area.
inline constexpr uint32_t kFrameHeader = 96;

// A guest stack frame for the life of one routine: lowers r1 (16-byte aligned) and stores the back chain;
// restores r1 and lr on the way out, as the routine's epilogue does.
class StackFrame {
 public:
  StackFrame(vela::PPCContext& ctx, uint8_t* base, uint32_t locals)
      : ctx_(ctx), caller_sp_(ctx.r1.u32), caller_lr_(ctx.lr) {
    sp_ = (caller_sp_ - kFrameHeader - ((locals + 15u) & ~15u)) & ~15u;
    vela::Store32(base, sp_, caller_sp_);
    ctx.r1.u64 = sp_;
  }
  ~StackFrame() {
    ctx_.r1.u64 = caller_sp_;
    ctx_.lr = caller_lr_;
  }
  StackFrame(const StackFrame&) = delete;
  StackFrame& operator=(const StackFrame&) = delete;

  // Guest address of a local at `offset` in the frame's locals (16-byte aligned at offset 0).
  uint32_t Local(uint32_t offset) const { return sp_ + kFrameHeader + offset; }
  uint32_t caller_sp() const { return caller_sp_; }

 private:
  vela::PPCContext& ctx_;
  uint32_t caller_sp_;
  uint64_t caller_lr_;
  uint32_t sp_;
};

// Calls the routine at an image A code address (moved for the active image); `from` is the calling routine's
// image A address, whose successor is used as the return address.
inline void CallA(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t from) {
  vela::Call(ctx, base, GA(target), GA(from) + 4);
}

// Continues in another routine as a tail branch: the caller's return address stays in lr.
inline void TailA(vela::PPCContext& ctx, uint8_t* base, uint32_t target) {
  vela::Call(ctx, base, GA(target), uint32_t(ctx.lr));
}

// Adds to a big-endian 64-bit counter in guest memory.
inline void AddU64(uint8_t* base, uint32_t address, uint64_t amount) {
  vela::Store64(base, address, vela::Load64(base, address) + amount);
}

// The unsigned block-ownership test of the engine heaps: [first block - 16, end).
inline bool HeapOwns(const uint8_t* base, uint32_t heap, uint32_t block) {
  const uint32_t start = vela::Load32(base, heap + 892) - 16u;
  const uint32_t end = vela::Load32(base, heap + 900);
  return start <= block && block < end;
}

// Length of a NUL-terminated guest string, looking at most `limit` bytes ahead.
inline uint32_t GuestStrLen(const uint8_t* base, uint32_t address, uint32_t limit = 0xFFFFFFFFu) {
  uint32_t n = 0;
  while (n < limit && vela::Load8(base, address + n) != 0) ++n;
  return n;
}

}  // namespace guest::eng
