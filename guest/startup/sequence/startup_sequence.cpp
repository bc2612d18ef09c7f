// The game's start-up: the start-up screen, every start-up data table, the boot-logo images, audio, the
// online layer, the language, the front end, the UI root scene, the sounds, the users and the fighter art,
// then the boot logos until they have finished.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/services/routines.h"
#include "guest/startup/boot/boot_common.h"
#include "guest/startup/boot/routines.h"
#include "guest/startup/sequence/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace startup_sequence_detail {

using boot::PerImage;

uint32_t StartupBox() { return PerImage(0x83E38460u, 0x83E38980u); }
uint32_t SideRecord(uint32_t side) { return PerImage(0x83CD62F0u, 0x83CD6808u) + 156u * side; }
uint32_t UserSettings(uint32_t user) { return PerImage(0x83C31DD8u, 0x83C322F0u) + 100u * user; }
uint32_t UserRecord(uint32_t user) { return PerImage(0x83C2E6F8u, 0x83C2EA70u) + 3140u * user; }
uint32_t LogoAFile() { return PerImage(0x8200D55Cu, 0x8200D5B4u); }
uint32_t LogoBFile() { return PerImage(0x8200D540u, 0x8200D598u); }

constexpr uint32_t kClearColourAndDepth = 5;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kStartupSoundMask = 0x160;
constexpr uint32_t kUsers = 4;
constexpr uint32_t kUserSettingsSize = 100;
constexpr uint32_t kSideRecordPad = 2;  // the input source kind of a side record read from its pad


}  // namespace startup_sequence_detail

PPC_FUNC(Game_RunStartup) {
  using namespace startup_sequence_detail;
  Caller call(ctx, base, addr::Game_RunStartup);
  StackFrame<0x70> frame(ctx, base);

  call(addr::StartupBox_Init, {StartupBox()});
  call.At(boot::DisplaySetPresentInterval(), {0});
  ctx.f1.f64 = boot::LoadF(base, boot::kScreenWidthF);
  ctx.f2.f64 = boot::LoadF(base, boot::kScreenHeightF);
  call.At(boot::OverlayPassRender());
  call(addr::Render_Clear, {kClearColourAndDepth, kOpaqueBlack, 0}, {double(boot::LoadF(base, boot::kUnitF))});
  call(addr::DiskFile_SetWaitCallback, {CodeAddressInImage(addr::BootFrame_Step)});
  call(addr::Game_SetInputCodeTable);
  call(addr::StaticInitRunner);

  vela::Store32(base, boot::LogoA(), call(addr::LoadGameFile, {LogoAFile()}));
  call(addr::Timer_LapSeconds, {boot::HoldTimer()});
  call(addr::Timer_LapSeconds, {boot::FadeTimer()});
  vela::Store32(base, boot::LogoB(), call(addr::LoadGameFile, {LogoBFile()}));

  call(addr::Audio_Init);
  call(addr::Online_Init);
  call(addr::Game_SelectLanguage);
  call(addr::FrontEnd_LoadOnce);
  call(addr::Ui_CreateRootScene, {1});
  vela::Store32(base, boot::StartupPhase(), vela::Load32(base, boot::StartupPhase()) + 1);

  call(addr::SoundBank_LoadStartup);
  call(addr::Sound_LoadAll);
  call(addr::Sound_CreateVoicesForMask, {kStartupSoundMask});
  call(addr::Users_InitSettings);
  for (uint32_t i = 0; i < kUsers; ++i) {
    call(addr::UserRecord_Init, {UserRecord(i), i, kUserSettingsSize, UserSettings(i)});
  }
  call(addr::Art_LoadDefinitions);
  call(addr::FighterArt_Init);
  vela::Store32(base, SideRecord(0), kSideRecordPad);
  vela::Store32(base, SideRecord(1), kSideRecordPad);

  // The boot logos end themselves, also when a logo's file held no image (the boot frame moves on then).
  while (vela::Load8(base, boot::BootDone()) == 0) call(addr::BootFrame_Step);

  vela::Store32(base, boot::StartupPhase(), 3);
  vela::Store32(base, boot::kPresentationWord, 0);  // the same place in both images
  boot::FullyRelease(call, base, boot::LogoB());
}

}  // namespace guest
