// The XAM wrappers of the console SDK that the platform layer calls: sign-in state, the notification
// listener, controller state, vibration and keystrokes.
#include <memory>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/imports.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xnotify_listener.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::xam_detail {

constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr uint32_t kErrorEmpty = 4306;

// The running runtime's input system, or null when there is none (the system's own pad store answers then).
std::shared_ptr<vela::input::InputSystem> RuntimeInput() {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  return kernel ? kernel->input_system() : nullptr;
}

}  // namespace guest::xam_detail

namespace guest {

// XamUserGetSigninState: r3 user index 0..3; r3 = the state, 0 = not signed in.
PPC_FUNC(Console_XamUserGetSigninState) { ctx.r3.u64 = console::SigninState(ctx.r3.u32); }

// XNotifyCreateListener: r3 the areas (a bit mask); r3 = the listener handle. The listener is a handle like any
// other; its notifications wait in the notification hub under that handle.
PPC_FUNC(Console_XNotifyCreateListener) {
  const uint64_t areas = ctx.r3.u64;
  const uint32_t handle = console::AddNewObject<vela::system::XNotifyListener>();
  if (handle != 0) console::AddNotificationListener(handle, areas);
  ctx.r3.u64 = handle;
}

// XInputGetState: r3 pad, r4 state record (packet number, buttons, two triggers, four stick values);
// r3 = 0, or 1167 when no pad is connected there. The running runtime's input system answers when there is one;
// otherwise the system's own pad store does.
PPC_FUNC(Console_XInputGetState) {
  const uint32_t pad = ctx.r3.u32;
  const uint32_t record = ctx.r4.u32;
  if (const std::shared_ptr<vela::input::InputSystem> input = xam_detail::RuntimeInput()) {
    ctx.r3.u64 = input->GetState(pad, vela::GuestPtr(base, record));
    return;
  }
  uint32_t packet = 0;
  const console::PadState state = console::GetPadState(pad, &packet);
  if (pad >= 4 || !state.connected) {
    ctx.r3.u64 = xam_detail::kErrorDeviceNotConnected;
    return;
  }
  vela::Store32(base, record, packet);
  vela::Store16(base, record + 4, state.buttons);
  vela::Store8(base, record + 6, state.left_trigger);
  vela::Store8(base, record + 7, state.right_trigger);
  vela::Store16(base, record + 8, uint16_t(state.left_x));
  vela::Store16(base, record + 10, uint16_t(state.left_y));
  vela::Store16(base, record + 12, uint16_t(state.right_x));
  vela::Store16(base, record + 14, uint16_t(state.right_y));
  ctx.r3.u64 = 0;
}

// XInputSetState: r3 pad, r4 vibration record (left and right motor speeds); r3 = 0 or 1167. The running runtime's
// input system gives the speeds to the pad's device when there is one; otherwise a pad is connected where the pad
// store has one. The pad store keeps the last speeds of a connected pad either way.
PPC_FUNC(Console_XInputSetState) {
  const uint32_t pad = ctx.r3.u32;
  const console::Vibration vibration{vela::Load16(base, ctx.r4.u32), vela::Load16(base, ctx.r4.u32 + 2)};
  uint32_t result = xam_detail::kErrorDeviceNotConnected;
  if (const std::shared_ptr<vela::input::InputSystem> input = xam_detail::RuntimeInput()) {
    result = input->SetVibration(pad, vibration.left, vibration.right);
  } else if (pad < 4 && console::GetPadState(pad, nullptr).connected) {
    result = 0;
  }
  if (result == 0) console::SetVibration(pad, vibration);
  ctx.r3.u64 = result;
}

// XInputGetKeystroke: r3 user (255 = any), r4 flags, r5 keystroke record (virtual key, character, flags, user
// index, HID code); r3 = 0 when one was read, 4306 when the queue holds none for the user, 1167 for a user without
// a device. The running runtime's input system answers when there is one; otherwise the pad store's queue does.
PPC_FUNC(Console_XInputGetKeystroke) {
  const uint32_t user = ctx.r3.u32;
  const uint32_t record = ctx.r5.u32;
  if (const std::shared_ptr<vela::input::InputSystem> input = xam_detail::RuntimeInput()) {
    ctx.r3.u64 = input->GetKeystroke(user, vela::GuestPtr(base, record));
    return;
  }
  console::Keystroke key;
  for (;;) {
    if (!console::PopKeystroke(&key)) {
      ctx.r3.u64 = xam_detail::kErrorEmpty;
      return;
    }
    if (user == 255 || key.user == user) break;
  }
  vela::Store16(base, record, key.virtual_key);
  vela::Store16(base, record + 2, key.unicode);
  vela::Store16(base, record + 4, key.flags);
  vela::Store8(base, record + 6, key.user);
  vela::Store8(base, record + 7, key.hid_code);
  ctx.r3.u64 = 0;
}

}  // namespace guest
