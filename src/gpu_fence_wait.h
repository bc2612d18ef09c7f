// The GPU fence-wait hook. The game's Direct3D runtime waits for the GPU by calling one small routine in a loop
// that checks once whether a write-back word has reached its value. The hook runs that routine and, when the
// guest would only poll again, first blocks on the watched word for at most 2 ms, so that the GPU emulation's
// write (followed by its wake call on the word) lets the guest go on at once instead of spinning a core.
//
// Only three known call sites block. A site that proves blocking useless or wrong there switches itself off
// for the rest of the process, with one warning, and the guest polls as on the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/vela/ppc/context.h"

namespace pugil {

struct GpuWaitSite {
  const char* name;
  uint32_t return_address;  // guest address after the call in the waiting loop
  uint32_t word_offset;     // of the watched word in the GPU write-back block
};

inline constexpr size_t kGpuWaitSiteCount = 3;

// The hooked routine and the sites that call it, per image.
inline constexpr uint32_t kGpuFenceWaitRoutineBase013 = 0x839A14B8u;
inline constexpr uint32_t kGpuFenceWaitRoutineTu023 = 0x839A1C10u;
inline constexpr GpuWaitSite kGpuWaitSitesBase013[kGpuWaitSiteCount] = {
    {"fence", 0x839B18D8u, 0x00},
    {"ring_space", 0x839B0BC4u, 0x3C},
    {"ring_progress", 0x839B0B20u, 0x04},
};
inline constexpr GpuWaitSite kGpuWaitSitesTu023[kGpuWaitSiteCount] = {
    {"fence", 0x839B2038u, 0x00},
    {"ring_space", 0x839B1324u, 0x3C},
    {"ring_progress", 0x839B1280u, 0x04},
};

// Runs `body` (the hooked routine's translated body) and then perhaps blocks; never changes the body's results.
void BlockUntilWordWritten(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* body,
                           std::span<const GpuWaitSite, kGpuWaitSiteCount> sites);

// Whether the site at this position (fence, ring_space, ring_progress) still blocks.
bool GpuWaitSiteEnabled(size_t position);

// The host address of the guest's physical-memory view, from the runtime's guest memory; null when the memory
// has none, and then no site blocks. Set by whoever owns the runtime's memory.
using PhysicalViewSource = uint8_t* (*)();
void SetPhysicalViewSource(PhysicalViewSource source);

// The address wait itself; tests put a scripted one in place (null restores the system's).
enum class GpuWaitOutcome { kWoken, kTimedOut, kFailed };
using GpuAddressWait = GpuWaitOutcome (*)(volatile uint32_t* word, uint32_t compare, uint32_t timeout_ms);
void SetGpuAddressWait(GpuAddressWait wait);

// Every site back on with no misses, and the calling thread's wait forgotten (for tests).
void ResetGpuWaitState();

}  // namespace pugil
