#include "runtime/vela/kernel/vd_swap.h"

#include <mutex>

namespace vela::kernel::xboxkrnl {

namespace {

std::mutex& RecordMutex() {
  static std::mutex mutex;
  return mutex;
}

VdSwapRecord& Record() {
  static VdSwapRecord record;
  return record;
}

}  // namespace

// No GPU stands behind this runtime: the window's presenter and its ImGui drawer learn nothing new from a swap,
// they keep drawing what they draw. The swap is counted, and its arguments are kept for inspection.
void VdSwap_entry(SwapPointer p1, SwapPointer p2, SwapPointer p3, SwapPointer p4, SwapPointer p5,
                  SwapWordPointer p6, SwapWordPointer p7, SwapWordPointer p8, SwapWordPointer p9,
                  SwapWordPointer p10) {
  std::lock_guard lock(RecordMutex());
  VdSwapRecord& record = Record();
  ++record.frames;
  record.last_guest = {p1.guest, p2.guest, p3.guest, p4.guest, p5.guest,
                       p6.guest, p7.guest, p8.guest, p9.guest, p10.guest};
  record.last_host = {p1.host, p2.host, p3.host, p4.host, p5.host, p6.host, p7.host, p8.host, p9.host, p10.host};
}

void VdSwapFromGuest(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t sp = ctx.r1.u32;
  const uint32_t ninth = vela::Load32(base, sp + 0x54);
  const uint32_t tenth = vela::Load32(base, sp + 0x5C);
  VdSwap_entry(MapGuestPointer<void>(base, ctx.r3.u32), MapGuestPointer<void>(base, ctx.r4.u32),
               MapGuestPointer<void>(base, ctx.r5.u32), MapGuestPointer<void>(base, ctx.r6.u32),
               MapGuestPointer<void>(base, ctx.r7.u32), MapGuestPointer<vela::be<uint32_t>>(base, ctx.r8.u32),
               MapGuestPointer<vela::be<uint32_t>>(base, ctx.r9.u32),
               MapGuestPointer<vela::be<uint32_t>>(base, ctx.r10.u32),
               MapGuestPointer<vela::be<uint32_t>>(base, ninth), MapGuestPointer<vela::be<uint32_t>>(base, tenth));
}

VdSwapRecord ReadVdSwapRecord() {
  std::lock_guard lock(RecordMutex());
  return Record();
}

void ResetVdSwapRecord() {
  std::lock_guard lock(RecordMutex());
  Record() = VdSwapRecord{};
}

}  // namespace vela::kernel::xboxkrnl

namespace vela::imports {

PPC_FUNC(__imp__VdSwap) { vela::kernel::xboxkrnl::VdSwapFromGuest(ctx, base); }

}  // namespace vela::imports
