// The art slot words, the art command ring and the resets of the block they live in, with the copy-speed
// measurement the common-data loader takes right after its reset.
//
// The art loading thread reads and fills art slots 3 and 4 while the frame thread's requests store -1 into
// them; neither takes a lock. Each store here is one 16-bit store, so the thread sees either the old
// selection or -1, never half of one.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/select_art/routines.h"
#include "guest/presentation/select_art/select_art.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_select_art {

// The status words the reset clears, the block's timing word and the word ranges it zeroes, in the order
// the reset zeroes them.
constexpr uint32_t kStatusSecond = 0x83CD627Cu, kBlockTiming = 0x83BE9A6Cu;
struct ClearedWords {
  uint32_t start, words;
};
constexpr ClearedWords kClearedWords[] = {{0x83BE9A3Cu, 7}, {0x83BE9A58u, 4}, {0x83BE9A20u, 6},
                                          {kRing, kRingEntries * kRingEntrySize / 4}, {0x83BE95A0u, 32},
                                          {0x83BE9540u, 24}};

// The copy-speed measurement: 100 timed copies of 128 bytes between the two buffers whose addresses the
// region table keeps, and the average kept beside the block (1024 when the timer never moved).
constexpr uint32_t kCopyDestinationWord = 0x83E09EC0u, kCopySourceWord = 0x83E09EC4u, kCopyBytes = 128;
constexpr uint32_t kCopyRounds = 100, kAverageCopyTime = 0x83BE9A68u;
constexpr int32_t kAverageWhenZero = 1024;

void InvalidateSlots(uint8_t* base, int first, int last) {
  for (int n = first; n <= last; ++n) vela::Store16(base, GA(kArtSlots[n]), kNoSelection);
}

// Closes the block's open file, if it has one.
void CloseOpenHandle(Caller& call, uint8_t* base) {
  const uint32_t handle = vela::Load32(base, GA(kOpenHandle));
  if (handle != 0) call(addr::ArcadeSvc_CloseFile, {handle});
  vela::Store32(base, GA(kOpenHandle), 0);
}

}  // namespace presentation_select_art

// r3 = op, r4 = value, r5 = guest address. From the 129th push on the oldest entries are overwritten; the
// push count wraps at 256.
PPC_FUNC(ArtCommand_Push) {
  using namespace presentation_select_art;
  vela::Store8(base, GA(kRingCount), uint8_t(vela::Load8(base, GA(kRingCount)) + 1));
  const uint8_t index = vela::Load8(base, GA(kRingIndex));
  const uint32_t entry = GA(kRing) + kRingEntrySize * (index & (kRingEntries - 1));
  vela::Store8(base, GA(kRingIndex), uint8_t((index + 1) & (kRingEntries - 1)));
  vela::Store16(base, entry, ctx.r3.u16);
  vela::Store32(base, entry + 4, ctx.r5.u32);
  vela::Store16(base, entry + 2, ctx.r4.u16);
}

PPC_FUNC(NativeObj_ResetSlotsHigh) { presentation_select_art::InvalidateSlots(base, 3, 5); }

PPC_FUNC(NativeObj_ResetSlotsLow) { presentation_select_art::InvalidateSlots(base, 0, 2); }

// Empties the ring and the block around it; the art slot words and the measured copy time stay.
PPC_FUNC(NativeObj_ClearState) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::NativeObj_ClearState);
  StackFrame<0x60> frame(ctx, base);
  vela::Store32(base, GA(kStatusSecond), 0);
  vela::Store32(base, GA(kStatusRecord), vela::Load32(base, GA(kStatusSecond)));
  vela::Store32(base, GA(kBlockTiming), 0);
  CloseOpenHandle(call, base);
  for (const ClearedWords& range : kClearedWords) {
    for (uint32_t i = 0; i < range.words; ++i) vela::Store32(base, GA(range.start) + 4 * i, 0);
  }
}

// The loading service's reset once the common data files are in: every slot invalidated, the block empty.
PPC_FUNC(NativeObj_ResetAll) {
  Caller call(ctx, base, addr::NativeObj_ResetAll);
  StackFrame<0x60> frame(ctx, base);
  call(addr::NativeObj_ResetSlotsHigh);
  call(addr::NativeObj_ResetSlotsLow);
  call(addr::NativeObj_ClearState);
}

// The arcade program's reset: the ring empties, the slot words keep the art that is still loaded.
PPC_FUNC(NativeObj_Reset) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::NativeObj_Reset);
  StackFrame<0x60> frame(ctx, base);
  CloseOpenHandle(call, base);
  call(addr::NativeObj_ClearState);
}

PPC_FUNC(NativeObj_MeasureCopySpeed) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::NativeObj_MeasureCopySpeed);
  StackFrame<0x60> frame(ctx, base);
  uint32_t sum = 0;
  for (uint32_t round = 0; round < kCopyRounds; ++round) {
    const uint32_t start = call(addr::ArcadeSvc_ElapsedScaled);
    call(addr::ArcadeSvc_CopyMemory, {vela::Load32(base, GA(kCopyDestinationWord)),
                                      vela::Load32(base, GA(kCopySourceWord)), kCopyBytes});
    const uint32_t end = call(addr::ArcadeSvc_ElapsedScaled);
    sum += end - start;
  }
  const int32_t average = int32_t(sum) / int32_t(kCopyRounds);
  vela::Store32(base, GA(kAverageCopyTime), uint32_t(average != 0 ? average : kAverageWhenZero));
}

}  // namespace guest
