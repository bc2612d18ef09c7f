// What the platform layer's routines share about their calls and stack frames: the calls by guest address,
// the console's float-to-integer conversions and the guest stack frame, and the size the layer's frames keep.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"

namespace guest::platform {

// The layer's routines keep their locals above the 0x50-byte header (StackFrame<0x50>) and keep 16 bytes to
// spare above the locals they use.
inline constexpr uint32_t kFrameSpare = 16;

}  // namespace guest::platform
