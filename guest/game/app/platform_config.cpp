// The game's platform configuration at the engine's earliest start-up: once, the display size and shape, the
// archive use, the disk interface, the wide-screen constants, the notification listener and the boot-time
// pump; and, on every call without the flag, the start mode chosen by the command line's option words.
#include <cctype>
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_platform_config_detail {

constexpr uint32_t kPlatformConfig = 0x8480BCD0u;
constexpr uint32_t kStartMode = 4, kDisplayWidth = 40, kDisplayHeight = 44, kAspect = 48, kArchiveFlag = 52;
constexpr uint32_t kFlag60 = 60, kLineCount = 64, kWideFlag = 68, kWord76 = 76;
constexpr uint32_t kDisplayLines = 1080;
constexpr uint32_t kWidthSetting = 0x83A38754u, kHeightSetting = 0x83A38758u;
constexpr uint32_t kConfigured = 0x83C1E0F4u;
constexpr uint32_t kDiskInterface = 0x83A4EDD0u, kDiskInterfaceWord = 0x83A4EDA4u;
constexpr uint32_t kVideoModeBytes = 48, kVideoModeWide = 12;
constexpr uint32_t kWideScreenFlag = 0x83C1A828u, kWideDisplayOption = 0x83E37F68u, kWideScreenFactor = 0x83A21350u;
constexpr uint32_t kWideFactor = 0x820083E8u, kNarrowFactor = 0x82000A30u;
constexpr uint32_t kNotifyAreas = 237, kNotifyListener = 0x83A388B4u;
constexpr uint32_t kNotifyState[3] = {0x83E38CE8u, 0x83E38CECu, 0x83E38CF0u};
constexpr uint32_t kArgs = 0x8480BC88u, kArgCount = 0x8480BC8Cu;
constexpr uint32_t kOptionWords[3] = {0x82008404u, 0x820083F8u, 0x820083ECu};

// The C runtime's case-insensitive compare of two guest strings: equal when they match letter for letter.
bool SameWordIgnoringCase(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const int ca = std::tolower(vela::Load8(base, a + i)), cb = std::tolower(vela::Load8(base, b + i));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

}  // namespace game_platform_config_detail

namespace game_app {

// The engine's file layer takes its disk interface from here on.
void File_SetDiskInterface(uint8_t* base, uint32_t disk) {
  guest_values::SetWord(base, game_platform_config_detail::kDiskInterfaceWord, disk);
}

// The console's system notification listener, and the engine's notification state reset.
void Notify_CreateListener(Caller& call, uint8_t* base) {
  namespace d = game_platform_config_detail;
  guest_values::SetWord(base, d::kNotifyListener, call(addr::Console_XNotifyCreateListener, {d::kNotifyAreas}));
  guest_values::SetWord(base, d::kNotifyState[0], 1);
  guest_values::SetWord(base, d::kNotifyState[1], 0);
  guest_values::SetWord(base, d::kNotifyState[2], 0);
}

}  // namespace game_app

PPC_FUNC(Game_ConfigurePlatform) {
  namespace d = game_platform_config_detail;
  Caller call(ctx, base, addr::Game_ConfigurePlatform);
  StackFrame<0x60> frame(ctx, base, d::kVideoModeBytes);
  const uint32_t config = GA(d::kPlatformConfig);
  if (ctx.r3.u8 == 0) {
    const uint32_t args = guest_values::Word(base, d::kArgs), count = guest_values::Word(base, d::kArgCount);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t arg = vela::Load32(base, args + 4 * i);
      for (uint32_t mode = 0; mode < 3; ++mode) {
        if (!d::SameWordIgnoringCase(base, arg, GA(d::kOptionWords[mode]))) continue;
        vela::Store32(base, config + d::kStartMode, mode);
        break;
      }
    }
    return;
  }
  if (guest_values::Byte(base, d::kConfigured) == 1) return;
  vela::Store8(base, GA(d::kConfigured), 1);
  game_app::File_SetDiskInterface(base, GA(d::kDiskInterface));
  vela::Store8(base, config + 1, 1);
  vela::Store8(base, config + 0, 1);
  vela::Store32(base, config + d::kStartMode, 0);
  vela::Store8(base, config + d::kArchiveFlag, 0);
  const uint32_t width = guest_values::Word(base, d::kWidthSetting), height = guest_values::Word(base, d::kHeightSetting);
  vela::Store32(base, config + d::kDisplayWidth, width);
  vela::Store32(base, config + d::kDisplayHeight, height);
  const double aspect = double(float(width)) / double(float(height));  // a height of 0 gives infinity
  vela::StoreFloat(base, config + d::kAspect, ConsoleNaN(float(aspect)));
  const uint32_t mode = frame.Local(0);
  vela::GuestFill(base, mode, 0, d::kVideoModeBytes);
  call(addr::XGetVideoMode, {mode});
  const bool wide = vela::Load32(base, mode + d::kVideoModeWide) != 0;
  vela::Store8(base, config + d::kWideFlag, wide ? 1 : 0);
  guest_values::SetWord(base, d::kWideScreenFactor, guest_values::Word(base, wide ? d::kWideFactor : d::kNarrowFactor));
  vela::Store8(base, GA(d::kWideScreenFlag), wide ? 1 : 0);
  guest_values::SetWord(base, d::kWideDisplayOption, wide ? 1 : 0);
  vela::Store32(base, config + d::kLineCount, d::kDisplayLines);
  vela::Store8(base, config + d::kFlag60, 0);
  vela::Store32(base, config + d::kWord76, 0);
  game_app::Notify_CreateListener(call, base);
  call(addr::Input_SetActivePad, {GACode(addr::LoadingFrame_PumpNotifications)});
}

}  // namespace guest
