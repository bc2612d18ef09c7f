// The system's storage device selector. The system has one storage device: when it is there with room for the
// bytes asked for, it is the player's choice; otherwise the selector ends as when the player backs out of it.
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/xam_overlapped.h"

namespace vela::imports {

// XamShowDeviceSelectorUI: r3 user, r4 content type, r5 flags, r6 bytes requested, r7 address for the device id,
// r8 overlapped record. r3 = 997 with the record completed (extended error 0, or 1223 when no device was
// chosen); 87 without a record or a device-id address.
PPC_FUNC(__imp__XamShowDeviceSelectorUI) {
  using namespace guest::console;
  constexpr uint32_t kErrorCancelled = 1223;
  const uint32_t user = ctx.r3.u32, device_out = ctx.r7.u32, overlapped = ctx.r8.u32;
  if (overlapped == 0 || device_out == 0 || user > 3) {
    ctx.r3.u64 = kErrorInvalidParameter;
    return;
  }
  const bool room = ctx.r6.u64 <= StorageDeviceCapacity();
  const bool chosen = StorageDeviceAvailable() && room;
  vela::Store32(base, device_out, chosen ? kStorageDevice : 0);
  ctx.r3.u64 = FinishXamCall(base, overlapped, chosen ? 0 : kErrorCancelled);
}

}  // namespace vela::imports
