// The game's whole-file read as the text-file targets stand it in: the file opened, its size taken, a heap
// buffer of size + 1 taken for its text, the whole file read into it, the file closed, the buffer freed once
// the text has been parsed. The input is the file.
#pragma once

#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::fuzz {

struct WholeFileRun {
  const uint8_t* file = nullptr;
  uint32_t size = 0;
  uint32_t text = 0;   // the text buffer the reader took
  uint32_t frees = 0;  // how often it was given back
};

// The read: into the reader's buffer, the whole file at once (what the read answers is the caller's).
inline void ReadWholeFile(WholeFileRun& run, vela::PPCContext& ctx, uint8_t* base) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 32) && ctx.r4.u32 == run.text && ctx.r5.u32 == run.size);
  if (run.size) std::memcpy(base + ctx.r4.u32, run.file, run.size);
}
// The buffer: one, of the file's size and a terminator.
inline void TakeTextBuffer(WholeFileRun& run, GuardedHeap& heap, vela::PPCContext& ctx) {
  FUZZ_CHECK(run.text == 0 && ctx.r3.u32 == run.size + 1);
  run.text = heap.Alloc(ctx.r3.u32);
  ctx.r3.u64 = run.text;
}
inline void GiveBackTextBuffer(WholeFileRun& run, GuardedHeap& heap, vela::PPCContext& ctx) {
  FUZZ_CHECK(ctx.r3.u32 == run.text && heap.Free(ctx.r3.u32));
  ++run.frees;
}

inline PPC_FUNC(CloseStandIn) { FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 32)); }
// A read of the whole file never fails here.
inline PPC_FUNC(DiscErrorStandIn) { FUZZ_CHECK(false); }

}  // namespace pugil::fuzz
