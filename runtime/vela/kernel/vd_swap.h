// The kernel's swap call: the last step of every frame the title presents. The console hands the finished front
// buffer to the video hardware here. This runtime has no GPU and no presenter behind it, so a swap only counts the
// frame and keeps the call's arguments for whoever wants to look at the last one; nothing is drawn.
//
// The guest passes ten arguments: r3 to r10, then the two words at r1+0x54 and r1+0x5C of its stack. Each is a
// guest address, handed on as a mapped pointer (host address and guest address together).
#pragma once

#include <array>
#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace vela::kernel {

// A guest address together with its host address in the guest memory; the host address is null for guest
// address 0.
template <typename T>
struct GuestPointer {
  T* host = nullptr;
  uint32_t guest = 0;

  explicit operator bool() const { return host != nullptr; }
};

template <typename T>
inline GuestPointer<T> MapGuestPointer(uint8_t* base, uint32_t guest_address) {
  if (guest_address == 0) return {nullptr, 0};
  return {reinterpret_cast<T*>(vela::GuestPtr(base, guest_address)), guest_address};
}

}  // namespace vela::kernel

namespace vela::kernel::xboxkrnl {

using SwapPointer = GuestPointer<void>;
using SwapWordPointer = GuestPointer<vela::be<uint32_t>>;

// Presents one guest frame. Arguments 1 to 5 point at untyped memory, 6 to 10 at big-endian words.
void VdSwap_entry(SwapPointer p1, SwapPointer p2, SwapPointer p3, SwapPointer p4, SwapPointer p5,
                  SwapWordPointer p6, SwapWordPointer p7, SwapWordPointer p8, SwapWordPointer p9,
                  SwapWordPointer p10);

// Reads the ten arguments of the guest's swap call (r3..r10, the words at r1+0x54 and r1+0x5C) and calls
// VdSwap_entry with them. Sets no result register.
void VdSwapFromGuest(vela::PPCContext& ctx, uint8_t* base);

// The swaps seen so far and the last one's ten arguments, guest and host addresses (any thread).
struct VdSwapRecord {
  uint64_t frames = 0;
  std::array<uint32_t, 10> last_guest{};
  std::array<const void*, 10> last_host{};
};
VdSwapRecord ReadVdSwapRecord();
// Forgets the count and the last arguments (tests).
void ResetVdSwapRecord();

}  // namespace vela::kernel::xboxkrnl

namespace vela::imports {
// The import's export: what the title's VdSwap thunk jumps to when no hook stands there.
PPC_FUNC(__imp__VdSwap);
}  // namespace vela::imports
