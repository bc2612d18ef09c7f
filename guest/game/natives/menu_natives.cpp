// The menus' remaining natives and the routines beside them: the sign-in requirement before anything that
// needs a profile, the one-button error message box, the region query, the scene synchronisation, the music
// stream switch and the bank reload, the two button tests on the pads, and the test whether a side of a running
// fight still waits for its data.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_menu_natives_detail {

constexpr uint32_t kOptionsLoaded = 101;
constexpr uint32_t kOptionStorage = 0x83C31F78u;
constexpr uint32_t kLoadWaitMilliseconds = 100;
// The message box block: result word, overlapped record, title and button text pointers, and the two texts'
// names.
constexpr uint32_t kBoxResult = 0x83C27A18u, kBoxOverlapped = 0x83C27A20u, kBoxOverlappedBytes = 28;
constexpr uint32_t kBoxTitle = 0x83C27A3Cu, kBoxButton = 0x83C27A40u;
constexpr uint32_t kButtonTextName = 0x82008ED4u, kTitleTextName = 0x82008EC0u;
constexpr uint32_t kAnyUser = 255, kBoxFlags = 1, kWideChars = 256;
constexpr uint32_t kRegionCodeFF = 0xFF;
constexpr uint32_t kSceneTree = 0x847FAFB8u;
constexpr uint32_t kStreamBankOn = 38, kStreamBankOff = 62;
// The running fight's state words and the per-side ready bytes.
constexpr uint32_t kFightState = 0x83A2130Cu, kFightStateRunning = 2, kFightHold = 0x83A2D05Au;
constexpr uint32_t kSideReady[2] = {0x83C1A2E0u, 0x83C1A2E1u};
constexpr uint32_t kRuleSet = 0x83A3876Du, kWorkRamPeople = 0x3A2, kWorkRamDemo = 0x5C66;
constexpr uint8_t kLocalVersus = 0;
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kReloadedBankTrack = 60;
// What holds the menus' button tests back: the game's input hold byte, bit 3 of word +40 of the record that
// the game's application object names at +36, and the UI input object's enable word +116. The pad records of
// the button tests are the input layer's, 32 bytes a pad from the button's id.
constexpr uint32_t kInputHold = 0x83E38488u;
constexpr uint32_t kAppObject = 0x83C1A880u, kAppHolder = 36, kHolderFlags = 40, kMenuInputOff = 0x8;
constexpr uint32_t kInputEnabled = 116;

bool MenuInputOff(const uint8_t* base) {
  const uint32_t holder = vela::Load32(base, guest_values::Word(base, kAppObject) + kAppHolder);
  if ((vela::Load32(base, holder + kHolderFlags) & kMenuInputOff) != 0) return true;
  return vela::Load32(base, guest_values::Word(base, game_natives::kInputObject) + kInputEnabled) == 0;
}

// The pad (1..4) of a user, 0 for all four pads.
uint32_t PortOf(int32_t user) { return uint32_t(user + 1); }

uint32_t LookUpText(Caller& call, uint32_t name) {
  const uint32_t id = call(addr::StringTable_FindId, {call(addr::HashName, {GA(name)})});
  return call(addr::Text_ToWide, {call(addr::StringTable_GetText, {id})});
}

}  // namespace game_menu_natives_detail

// Whether the user is signed in with options loaded or being loaded; a user not signed in gets the sign-in
// panel.
PPC_FUNC(Live_RequireSignIn) {
  namespace d = game_menu_natives_detail;
  Caller call(ctx, base, addr::Live_RequireSignIn);
  StackFrame<0x60> frame(ctx, base);
  uint32_t user = ctx.r4.u32;
  if (ctx.r3.u32 != 0) {
    user = guest_values::Word(base, game_natives::kActiveUser);
    if (int32_t(user) == -1) {
      ctx.r3.u64 = 0;
      return;
    }
  }
  if (call(addr::Console_XamUserGetSigninState, {user}) == 0) {
    call(addr::XamShowSigninUI, {1, 0});
    ctx.r3.u64 = 0;
    return;
  }
  if (vela::Load32(base, game_natives::AppliedSettings(user)) == d::kOptionsLoaded) {
    ctx.r3.u64 = 1;
    return;
  }
  call(addr::Options_BeginLoad, {user});
  call(addr::Console_Sleep, {d::kLoadWaitMilliseconds, 0});
  ctx.r3.u64 = call(addr::OptionStorage_IsBusy, {GA(d::kOptionStorage)});
}

// The game's one-button message box with a narrow text; the box completes on its own, unwaited for.
PPC_FUNC(MessageBox_ShowText) {
  namespace d = game_menu_natives_detail;
  Caller call(ctx, base, addr::MessageBox_ShowText);
  StackFrame<0x60> frame(ctx, base, 2 * d::kWideChars);
  const uint32_t text = ctx.r3.u32;
  // The system's conversion of the default code page, which passes the game's ASCII texts through unit by unit.
  const uint32_t wide = frame.Local(0);
  for (uint32_t i = 0; i < d::kWideChars; ++i) {
    const uint8_t c = vela::Load8(base, text + i);
    vela::Store16(base, wide + 2 * i, c);
    if (c == 0) break;
    if (i + 1 == d::kWideChars) vela::Store16(base, wide + 2 * i, 0);
  }
  guest_values::SetWord(base, d::kBoxButton, d::LookUpText(call, d::kButtonTextName));
  guest_values::SetWord(base, d::kBoxTitle, d::LookUpText(call, d::kTitleTextName));
  vela::GuestFill(base, GA(d::kBoxOverlapped), 0, d::kBoxOverlappedBytes);
  frame.Arg<0>(GA(d::kBoxOverlapped));
  call(addr::XamShowMessageBoxUI, {d::kAnyUser, guest_values::Word(base, d::kBoxTitle), wide, 1, GA(d::kBoxButton), 0,
                                   d::kBoxFlags, GA(d::kBoxResult)});
  call(addr::Mem_Free, {guest_values::Word(base, d::kBoxButton)});
  call(addr::Mem_Free, {guest_values::Word(base, d::kBoxTitle)});
}

PPC_FUNC(GameNative_IsRegionCodeFF) {
  Caller call(ctx, base, addr::GameNative_IsRegionCodeFF);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::XGetGameRegion) == game_menu_natives_detail::kRegionCodeFF ? 1 : 0;
}

PPC_FUNC(GameNative_SyncScene) {
  Caller call(ctx, base, addr::GameNative_SyncScene);
  call.Tail(addr::SceneTree_SyncWithUIThread, {GA(game_menu_natives_detail::kSceneTree)});
}

PPC_FUNC(MusicNative_SwitchStream) {
  namespace d = game_menu_natives_detail;
  Caller call(ctx, base, addr::MusicNative_SwitchStream);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t on = call(addr::Arcade_ClampInt, {ctx.r3.u32, 0, 1});
  const uint32_t bank = on == 1 ? d::kStreamBankOn : d::kStreamBankOff;
  call(addr::SoundBank_SwitchStream, {bank});
  call(addr::SoundCmd_StartSound, {bank});
}

PPC_FUNC(SoundNative_ReloadBank52) {
  Caller call(ctx, base, addr::SoundNative_ReloadBank52);
  StackFrame<0x50> frame(ctx, base);
  call(addr::SoundBank_LoadBank52);
  call(addr::SoundCmd_StartSound, {game_menu_natives_detail::kReloadedBankTrack});
}

// r3 = the button: the pad (1..4) of the active user that pressed it, any pad's without an active user; 0
// while the menus' input is held back.
PPC_FUNC(InputNative_IsActiveUserButton) {
  namespace d = game_menu_natives_detail;
  const uint32_t button = ctx.r3.u32;
  if (guest_values::Byte(base, d::kInputHold) != 0 || d::MenuInputOff(base)) {
    ctx.r3.u64 = 0;
    return;
  }
  Caller call(ctx, base, addr::InputNative_IsActiveUserButton);
  call.Tail(addr::Input_IsButtonDownForPort, {button, d::PortOf(game_natives::ActiveUser(base))});
}

// r3 = the button: 1 when the user of side 0, of side 1 or the active user pressed it on their pad (in that
// order; a free side or no active user is not asked), else 0.
PPC_FUNC(InputNative_IsAnyPlayerButton) {
  namespace d = game_menu_natives_detail;
  const uint32_t button = ctx.r3.u32;
  ctx.r3.u64 = 0;
  if (d::MenuInputOff(base)) return;
  Caller call(ctx, base, addr::InputNative_IsAnyPlayerButton);
  StackFrame<0x50> frame(ctx, base);
  const int32_t users[] = {game_natives::SideUser(base, 0), game_natives::SideUser(base, 1),
                           game_natives::ActiveUser(base)};
  for (const int32_t user : users) {
    if (user == -1) continue;
    if (call(addr::Input_IsButtonDownForPort, {button, d::PortOf(user)}) != 0) {
      ctx.r3.u64 = 1;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

// 1 while a side of the running fight still waits for its data: in an online match either side, in a local
// versus of the second rule set each side played by a person (the arcade program's people bits, through A5).
PPC_FUNC(Match_IsSideNotReady) {
  namespace d = game_menu_natives_detail;
  uint32_t waiting = 0;
  const uint8_t mode = guest_values::Byte(base, game_natives::kGameMode);
  const bool side0 = guest_values::Byte(base, d::kSideReady[0]) == 0;
  const bool side1 = guest_values::Byte(base, d::kSideReady[1]) == 0;
  if (guest_values::Word(base, d::kModeHandler) == 0 ||
      guest_values::Word(base, d::kFightState) != d::kFightStateRunning || guest_values::Byte(base, d::kFightHold) != 0) {
    waiting = 0;
  } else if (mode == game_natives::kOnlinePlay) {
    waiting = side0 || side1 ? 1 : 0;
  } else if (mode == d::kLocalVersus && guest_values::Byte(base, d::kRuleSet) != 0) {
    const uint32_t work = guest_values::Word(base, game_natives::kArcadeWorkRamWord);
    if (vela::Load8(base, work + d::kWorkRamDemo) == 0) {
      const uint8_t people = vela::Load8(base, Arc(base).A(5) + d::kWorkRamPeople);
      waiting = ((people & 1) != 0 && side0) || ((people & 2) != 0 && side1) ? 1 : 0;
    }
  }
  ctx.r3.u64 = waiting;
}

}  // namespace guest
