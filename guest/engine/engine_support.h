// Small helpers the engine routines share: the neighbouring routines and globals that several parts of the
// engine reach, the 64-bit traffic counters, the heaps' ownership test and the guest string length. It brings
// in the guest stack frame and the calls by guest address of guest/core.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/routines.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::eng {

// Routines of the neighbouring areas that several parts of the engine call.
inline constexpr uint32_t kMemAlloc = ::guest::addr::Mem_Alloc;
inline constexpr uint32_t kEngineAllocThunk = ::guest::addr::EngineAlloc_Thunk;
inline constexpr uint32_t kPoolInit = ::guest::addr::Pool_Init;
inline constexpr uint32_t kPoolAlloc = ::guest::addr::Pool_Alloc;
// The empty debug output routine: the engine passes text to it, or merely calls it, at its debug output points.
inline constexpr uint32_t kDebugOutputSink = ::guest::addr::DebugOutputSink;

// Globals.
inline constexpr uint32_t kCurrentView = 0x83E5EFB0u;
inline constexpr uint32_t kUiRootPtr = 0x847FAF4Cu;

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
using vela::GuestStrLen;

}  // namespace guest::eng
