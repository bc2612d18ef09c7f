// The content-install request of the scripts: the system's device selector for the player, then, once the
// run loop finds it completed, the install of the package onto the chosen device.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/storage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::content_install_detail {

constexpr uint32_t kUserIndex = 0x8481A2B8u;
constexpr uint32_t kDeviceId = 0x8481A2BCu;
constexpr uint32_t kOverlapped = 0x8481A2C0u;
constexpr uint32_t kDone = 0x8481A2E5u;  // byte
constexpr uint32_t kPath = 0x8481A2E8u;
constexpr uint32_t kPathSize = 128;
constexpr uint32_t kCompletion = 0x8481A368u;
constexpr uint32_t kResult = 0x83A4F0A4u;
constexpr uint32_t kIoPending = 997;
constexpr uint32_t kSavedGame = 1;
constexpr uint32_t kBytesRequested = 15;
constexpr uint32_t kPathTooLong = 206;  // the system's file-name-too-long code

}  // namespace guest::content_install_detail

namespace guest {

// ContentInstall_Begin: r3 the package path, r4 the user index.
PPC_FUNC(ContentInstall_Begin) {
  namespace d = content_install_detail;
  Caller call(ctx, base, addr::ContentInstall_Begin);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t path = ctx.r3.u32, user = ctx.r4.u32;
  vela::GuestFill(base, GA(d::kOverlapped), 0, 20);
  vela::Store8(base, GA(d::kDone), 0);
  vela::Store32(base, GA(d::kResult), 0);
  // The path buffer holds 128 bytes and the normalising copy is not bounded: a longer path is refused before the
  // player is asked for a device.
  if (vela::GuestStrLen(base, path, d::kPathSize) >= d::kPathSize) {
    vela::Store32(base, GA(d::kResult), d::kPathTooLong);
    vela::Store8(base, GA(d::kDone), 1);
    return;
  }
  const uint32_t r = call(addr::XamShowDeviceSelectorUI,
                          {user, d::kSavedGame, 0, d::kBytesRequested, GA(d::kDeviceId), GA(d::kOverlapped)});
  vela::Store32(base, GA(d::kResult), r);
  if (r == d::kIoPending) {
    call(addr::NormalizePath, {GA(d::kPath), path});
    vela::Store32(base, GA(d::kUserIndex), user);
    vela::Store32(base, GA(d::kCompletion), GA(addr::ContentInstall_Complete));
    return;
  }
  vela::Store8(base, GA(d::kDone), 1);
}

}  // namespace guest

namespace vela::imports {

// ContentInstall_Complete: the install of the kept path onto the chosen device, for the kept user.
PPC_FUNC(__imp__ContentInstall_Complete) {
  namespace d = guest::content_install_detail;
  guest::Caller call(ctx, base, guest::addr::ContentInstall_Complete);
  guest::StackFrame<0x60> frame(ctx, base);
  const uint32_t r = call(guest::addr::XamContentInstall, {vela::Load32(base, guest::GA(d::kUserIndex)),
                                                          vela::Load32(base, guest::GA(d::kDeviceId)),
                                                          guest::GA(d::kPath), 0});
  vela::Store32(base, guest::GA(d::kResult), r);
  if (r != 0) vela::Store8(base, guest::GA(d::kDone), 1);
}

}  // namespace vela::imports
