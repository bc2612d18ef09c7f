// Small helpers the platform layer's routines share: calls through the function table and guest stack frames
// for the buffers a routine keeps on its own stack.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "guest/core/image.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::platform {

// Calls the guest routine at an image A address (moved to image B when that image is running). `from` is the
// caller's own address; the return address stored in lr is the next instruction slot after it.
inline void CallAt(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t from) {
  vela::Call(ctx, base, GA(target), GA(from) + 4);
}

// A frame under the caller's stack pointer for the duration of a routine. The bottom 0x50 bytes are the
// back chain and the argument area that callees may store their register arguments into; `locals` is the
// first byte above it. The stack pointer is restored when the frame goes out of scope.
class GuestFrame {
 public:
  static constexpr uint32_t kHeader = 0x50;

  GuestFrame(vela::PPCContext& ctx, uint8_t* base, uint32_t local_bytes) : ctx_(ctx), saved_(ctx.r1.u32) {
    const uint32_t frame = (saved_ - (kHeader + local_bytes + 15u)) & ~15u;
    vela::Store32(base, frame, saved_);  // back chain
    ctx_.r1.u64 = frame;
    locals = frame + kHeader;
  }
  ~GuestFrame() { ctx_.r1.u64 = saved_; }
  GuestFrame(const GuestFrame&) = delete;
  GuestFrame& operator=(const GuestFrame&) = delete;

  uint32_t locals = 0;

 private:
  vela::PPCContext& ctx_;
  uint32_t saved_;
};

// Float to signed 32-bit integer as the console converts: toward zero, saturating, NaN gives INT32_MIN.
inline int32_t TruncToInt32(float v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// Double to signed 64-bit integer the same way: NaN gives INT64_MIN, out-of-range values saturate.
inline int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return std::numeric_limits<int64_t>::min();
  if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(v);
}

}  // namespace guest::platform
