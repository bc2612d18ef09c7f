// The match preparation that writes the match settings by game mode, and the select stage steps around the
// character select: its opening, the timed stage, the fight-start task and the stage reset.
#include "guest/arcade/core/prepare_fight.h"
#include "guest/arcade/select/routines.h"
#include "guest/arcade/select/select.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace match_setup_detail {

using namespace arcade::select;
namespace flow = arcade::flow;

constexpr uint32_t kSoundBankBits = 0x83C2A6E4u;
constexpr uint32_t kClearedWord = 0x83BE5BDCu, kCopiedWord = 0x83BE5BE4u;
constexpr uint32_t kOptionRecords = 0x83C31DD8u, kOptionRecordSize = 100;
constexpr uint32_t kActiveUser = 0x83A38770u, kCurrentOptionRecord = 0x83A38628u;
constexpr uint32_t kSessionKind = 0x83C24DACu, kSessionOptionStage = 0x83C24DB4u, kSessionSpeed = 0x83C24D98u;
constexpr uint32_t kSettingsByte179 = 0x83CD5179u, kSettingsByte178 = 0x83CD5178u, kSettingsByte17F = 0x83CD517Fu;
constexpr uint32_t kSpeedTable = 0x83A2D170u;

constexpr uint32_t kStatusSenderOn = 0x83E09DB0u;
constexpr uint32_t kLobbyFlag = 0x83CD6288u, kLobbyFighter = 0x83CD628Cu, kOverride = 0x83C133C4u;
constexpr uint32_t kNotLobbyFlag = 0x83C133E8u, kExtraChoice = 0x83C133A8u, kDisplayed = 0x83CA6C9Cu;
constexpr uint32_t kShownFighter[2] = {0x83A21374u, 0x83A21378u};
constexpr uint32_t kSelectCountdown = 0x83CA6C98u;
constexpr uint8_t kExtraFighterId = 16, kExtraFighterShown = 32;

// Player fields.
constexpr uint32_t kPadControlled = 0x382, kFighter = 0x39D, kDemoPadControlled = 0x3AE, kExtraFighter = 0x3C1;
constexpr uint32_t kNoChoiceStage = 0x3C5;
// Work RAM fields.
constexpr uint32_t kEveryFrameExtraPass = 0x39F, kByte3A3 = 0x3A3, kDemoPlay = 0x398, kStartTaskDone = 0x491;
constexpr uint32_t kFreeze = 0x496, kSelectSetting = 0x45A, kSpeed = 0x504, kEffectBusy = 0x667;

// Here number_long is the address of a global holding the record index, not the index itself.
// Records are 100 bytes apart, so index 2 with field 84 reads the 32-bit word 284 bytes into the
// table and keeps only its low byte.
uint8_t OptionRecordByte(const uint8_t* base, uint32_t number_long, uint32_t field) {
  const uint32_t record = GA(kOptionRecords) + Global32(base, number_long) * kOptionRecordSize;
  return uint8_t(vela::Load32(base, record + field));
}

}  // namespace match_setup_detail

// The ten settings are built in a local array and then copied whole over the shared block, so
// nothing from the previous match survives in it. Later select code reads the block through
// Setting(), so this has to run before Select_Begin and the select screen's set-up.
void arcade::PrepareFightA(vela::PPCContext& ctx, uint8_t* base, const arcade::FightSoundDrop& sounds) {
  using namespace match_setup_detail;
  Caller call(ctx, base, addr::Match_PrepareFightA);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t loaded = Global32(base, kSoundBankBits);
  // The test mask decides whether a request is made at all, and the drop mask decides which bits
  // it names. Both are applied to the loaded bits, so a bank that is not loaded is never named.
  if ((loaded & sounds.test) != 0) call(addr::SoundBank_Request, {loaded & sounds.drop});
  ClearSelectionBytes(base);
  flow::SetGlobal16(base, kClearedWord, 0);
  flow::SetGlobal16(base, kCopiedWord, 0);
  // Zero-filled, so each case below names only the bytes that differ from 0. Bytes 8 and 9 are set
  // by no mode and end up as 0.
  uint8_t s[kMatchSettingsSize] = {};
  switch (flow::GameMode(base)) {
    case 1:
      s[0] = 1, s[1] = Global8(base, kSettingsByte179), s[3] = Global8(base, kSettingsByte178);
      s[4] = OptionRecordByte(base, kActiveUser, 84), s[5] = 1, s[7] = Global8(base, kSettingsByte17F);
      break;
    case 2:
      s[0] = 1, s[1] = Global8(base, kSettingsByte179), s[5] = 1;
      break;
    case 3:
      s[0] = 1, s[1] = 1, s[6] = 1;
      // The session's option stage counts only when the session kind is 0; any other kind forces
      // the byte to 0.
      s[4] = Global32(base, kSessionKind) != 0 ? 0 : uint8_t(Global32(base, kSessionOptionStage));
      break;
    default:
      // Modes outside 1 to 3 turn on byte 6 alone, which leaves the lobby fighters (byte 0) off
      // for them.
      s[6] = 1;
      break;
  }
  // Byte 2 is the inverse of the rule set: rule set 0 gives 1, any other gives 0. Outside modes 1
  // to 3 it keeps the 0 from the array.
  if (flow::GameMode(base) >= 1 && flow::GameMode(base) <= 3) s[2] = Global8(base, flow::kRuleSet) == 0 ? 1 : 0;
  for (uint32_t i = 0; i < kMatchSettingsSize; ++i) SetGlobal8(base, kMatchSettings + i, s[i]);
  call(addr::StreamThread_StartOnce);
}

PPC_FUNC(Match_PrepareFightA) { arcade::PrepareFightA(ctx, base, arcade::kReleaseFightSounds); }

PPC_FUNC(Select_Begin) {
  using namespace match_setup_detail;
  Caller call(ctx, base, addr::Select_Begin);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal8(base, kStatusSenderOn, 0);
  ClearSelectionBytes(base);
  if (flow::GameMode(base) == flow::kOnlineMode) {
    SetGlobal8(base, kLobbyFlag + 1, 0);
    SetGlobal8(base, kLobbyFlag, 0);
  }
  // Each byte is the complement of the side's lobby flag. The online flags were cleared just
  // above, so in that mode both sides get 1 here.
  for (unsigned side = 0; side < 2; ++side)
    SetGlobal8(base, kNotLobbyFlag + side, uint8_t(1 - Global8(base, kLobbyFlag + side)));
  const WorkRam ram(base);
  if (Setting(base, setting::kLobbyFighters) != 0) {
    for (unsigned side = 0; side < 2; ++side) {
      // ram.at gives a guest address, so the player record is read and written with plain loads
      // and stores below, not through the WorkRam accessors.
      const uint32_t player = ram.at(SideOffset(side));
      uint8_t fighter = Global8(base, kLobbyFighter + side);
      vela::Store8(base, player + kFighter, fighter);
      // The extra fighter has two numbers: 16 in the fighter field and 32 in the displayed byte.
      // Other fighters use the same number in both.
      uint8_t shown = fighter == kExtraFighterId ? kExtraFighterShown : fighter;
      // A non-zero override replaces both the stored and the displayed fighter, so 0 means no
      // override and cannot be used to force fighter 0.
      if (const uint8_t override = Global8(base, kOverride + side); override != 0) {
        shown = override;
        vela::Store8(base, player + kFighter, override);
      }
      SetGlobal8(base, kDisplayed + side, shown);
      // The extra fighter is not taken from the lobby: the side starts from fighter 0.
      if (vela::Load8(base, player + kExtraFighter) != 0 || shown == kExtraFighterShown ||
          Global32(base, kShownFighter[side]) == kExtraFighterId) {
        // Any one of the three signs is enough to get here. All five places are cleared together,
        // so the displayed byte, the shown long, the extra choice and the player record agree on
        // fighter 0.
        SetGlobal8(base, kDisplayed + side, 0);
        SetGlobal32(base, kShownFighter[side], 0);
        SetGlobal8(base, kExtraChoice + side, 0);
        vela::Store8(base, player + kExtraFighter, 0);
        vela::Store8(base, player + kFighter, 0);
      }
    }
  }
  // Any setting other than 0x00FF marks both sides at +0x3C5, the same byte that the side set-up
  // uses as kChoiceDone.
  if (ram.U16(kSelectSetting) != 0x00FF) {
    ram.Set8(kSide1 + kNoChoiceStage, 1);
    ram.Set8(kSide2 + kNoChoiceStage, 1);
  }
  NextSelectStage(ram);
  ram.Set8(kByte3A3, 0);
  // The request gets its values through the emulated D0 and D1, since the call itself passes no
  // arguments.
  Arc arc(base);
  arc.SetDW(0, 2);
  arc.SetDW(1, 1);
  call(addr::Task_Request);
}

// Two counters run here. The global countdown drops by one on every call and wraps from 0 to
// 0xFFFF, while the work RAM stage timer alone decides when the stage ends. The object pool and
// the frame helpers run on every call, including the one that moves the stage on.
PPC_FUNC(Select_RunTimedStage) {
  using namespace match_setup_detail;
  Caller call(ctx, base, addr::Select_RunTimedStage);
  StackFrame<0x60> frame(ctx, base);
  flow::SetGlobal16(base, kSelectCountdown, uint16_t(vela::Load16(base, GA(kSelectCountdown)) - 1));
  {
    const WorkRam ram(base);
    if (ram.CountDown(kStageTimer)) {
      bool ends = true;
      // With the freeze byte set, the called routine's result decides: 0 holds the stage, anything
      // else lets it end.
      if (ram.U8(kFreeze) != 0) ends = call(addr::ReturnOne) != 0;
      const WorkRam after(base);
      if (ends) {
        after.Set8(kEveryFrameExtraPass, 0);
        NextSelectStage(after);
      } else {
        // The timer goes back to 1, so the next call counts down from 1 again and repeats the
        // question instead of starting from a spent timer.
        after.Set16(kStageTimer, 1);
      }
    }
  }
  call(addr::ObjPool_Run);
  call(addr::Match_RunFrameHelpers);
}

PPC_FUNC(Match_RunStartTask) {
  using namespace match_setup_detail;
  Caller call(ctx, base, addr::Match_RunStartTask);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetDL(3, 1);
  const WorkRam ram(base);
  // Set before the task runs; the select screen's set-up clears it again for the next round.
  ram.Set8(kStartTaskDone, 1);
  if (ram.U8(kDemoPlay) != 0) {
    // The demonstration keeps each player flag in +0x3AE until the select takes it.
    for (unsigned side = 0; side < 2; ++side) {
      const uint32_t player = SideOffset(side);
      // The first run saves the pad flag and the next line clears the live one. On a repeated run
      // the saved flag is already non-zero, so the cleared live flag cannot overwrite it: live 1
      // and saved 0 become 0 and 1, and stay so.
      if (ram.U8(player + kDemoPadControlled) == 0) ram.Set8(player + kDemoPadControlled, ram.U8(player + kPadControlled));
      if (ram.U8(player + kDemoPadControlled) != 0) ram.Set8(player + kPadControlled, 0);
    }
  } else {
    // Online play takes the speed index from the session, so the local option record has no say;
    // other modes read the word at +4 of the current record.
    const uint32_t index = flow::GameMode(base) == flow::kOnlineMode
                               ? Global32(base, kSessionSpeed)
                               : vela::Load32(base, GA(kOptionRecords) + Global32(base, kCurrentOptionRecord) * kOptionRecordSize + 4);
    // Table entries are signed bytes widened to 16 bits, so 0xFF is stored as 0xFFFF and not
    // 0x00FF.
    ram.Set16(kSpeed, uint16_t(int16_t(int8_t(vela::Load8(base, GA(kSpeedTable) + index)))));
  }
  call(addr::Arcade_RunTaskUntilDone);
}

// While the busy byte is set this returns before any write, so the stage and sub-states stay as
// they were and a later call can do the whole reset.
PPC_FUNC(Match_ResetStageUnlessBusy) {
  using namespace match_setup_detail;
  Caller call(ctx, base, addr::Match_ResetStageUnlessBusy);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  if (ram.U8(kEffectBusy) != 0) return;
  ram.Advance(flow::state::kStage);
  // Both sub-states restart with the new stage; Select_DispatchSubState picks its routine by the
  // first of them, so a value left over would enter the stage midway.
  ram.Set16(flow::state::kSub, 0);
  ram.Set16(flow::state::kSub2, 0);
  ram.Set8(kEveryFrameExtraPass, 0);
  call(addr::ObjSystem_Reset);
}

}  // namespace guest
