// The four users' settings records and the option natives. Each user has an edit copy, which the option
// screens change, and an applied copy, which the game plays with and which is saved to the user's save
// content. Commit makes the edit copy the applied one, applies it and saves it; revert throws the edits away.
// The option natives read and step single options of the active user's edit copy; three more step two
// option bytes of the arcade program.
//
// The records come back from the user's save, so every value in them may be anything: the natives take
// each word as it is and fall back as the game does (a cycled option above its range starts again, a
// lowered level stops at the floor); no value read from a record is used as an index.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/audio.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_settings_detail {

using game_natives::AppliedSettings;
using game_natives::EditSettings;

constexpr uint32_t kCommitBusy = 0x83C338F8u;       // byte
constexpr uint32_t kCommittedLevels = 0x83A38618u;  // four floats: +32, +36, +44, +48 of the last commit
constexpr uint32_t kLevelFields[] = {32, 36, 44, 48};
constexpr uint32_t kAlternativeMusic = 0x83A38784u;  // byte
constexpr uint32_t kMusicSetChanged = 0x83C275D8u;   // byte
constexpr uint32_t kAppliedFlag92 = 0x83A2127Du;     // byte
constexpr uint32_t kSaveRequest = 0x83C31F78u;
constexpr uint32_t kRequestUser = 40, kRequestThread = 44;
constexpr uint32_t kArcadeOptionA = 0x83CD512Cu, kArcadeOptionB = 0x83CD512Du;  // bytes
constexpr uint32_t kDefaultWord88 = 0x83C1A828u;  // byte: the console's video mode
constexpr uint32_t kModeHandler = 0x83C1A820u;

// Record fields.
constexpr uint32_t kOption4 = 4, kOption8 = 8, kOption12 = 12, kSlots = 16, kSlotCount = 4;
constexpr uint32_t kEffectsLevel = 32, kMusicLevel = 36, kAlternativeMusicOption = 40, kLevel44 = 44, kLevel48 = 48,
                   kOption84 = 84, kWord88 = 88, kFlag92 = 92, kOption96 = 96;
struct ButtonDefault {
  uint32_t field, action;
};
// The default layout, in the order the game stores it.
constexpr ButtonDefault kDefaultButtons[] = {{60, 0}, {64, 1}, {68, 2}, {52, 3}, {56, 4}, {72, 5}, {76, 6}, {80, 6}};

// Float constants of the executable.
constexpr uint32_t kDefaultLevel = 0x82000A30u, kLevelWithoutUser = 0x82000AA0u, kLevelStep = 0x82000E1Cu,
                   kLevelFloor = 0x82000E08u;
constexpr uint32_t kTrack72Factor = 0x82000AD8u, kAlternativeFactor52 = 0x82004A4Cu, kAlternativeFactor = 0x8200B5CCu;
constexpr int32_t kTrack72 = 72, kTrack52 = 52;

// A float constant of the executable, as the single-precision value it is.
float ConstantF(const uint8_t* base, uint32_t address) { return float(guest_values::Constant(base, address)); }

using game_natives::ActiveEditCopy;

// The applied copy's display-mode word, flag and alternative music option made the game's.
void ApplyWords(uint8_t* base, uint32_t applied) {
  guest_values::SetWord(base, game_natives::kDisplayModeFlag, vela::Load32(base, applied + kWord88));
  vela::Store8(base, GA(kAppliedFlag92), vela::Load32(base, applied + kFlag92) != 0 ? 1 : 0);
}

// The music level of the applied copy for the track that plays, set on that track's record.
void ApplyMusicLevel(Caller& call, const uint8_t* base, uint32_t applied) {
  float level = vela::LoadFloat(base, applied + kMusicLevel);
  const int32_t music = guest_values::SignedWord(base, game_audio::CurrentMusicId);
  if (music == kTrack72)
    level *= ConstantF(base, kTrack72Factor);
  else if (guest_values::Byte(base, kAlternativeMusic) != 0)
    level *= ConstantF(base, music == kTrack52 ? kAlternativeFactor52 : kAlternativeFactor);
  if (music != -1)
    call(addr::SoundVoice_SetVolume, {game_audio::MusicRecordAt(uint32_t(music))}, {double(level), double(level)});
}

}  // namespace game_settings_detail

PPC_FUNC(UserSettings_DefaultGame) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::EditSettings(ctx.r3.u32);
  vela::Store32(base, edit + d::kOption4, 3);
  vela::Store32(base, edit + d::kOption8, 2);
  vela::Store32(base, edit + d::kOption12, 0);
  vela::Store32(base, edit + d::kOption84, 0);
  vela::Store32(base, edit + d::kWord88, guest_values::Byte(base, d::kDefaultWord88));
  vela::Store32(base, edit + d::kFlag92, 1);
  vela::Store32(base, edit + d::kOption96, 2);
}

// The music set option goes back to the second set only while no mode handler runs (no fight is on).
PPC_FUNC(UserSettings_DefaultAudio) {
  namespace d = game_settings_detail;
  const float level = d::ConstantF(base, d::kDefaultLevel);
  for (uint32_t copy : {d::EditSettings(ctx.r3.u32), d::AppliedSettings(ctx.r3.u32)}) {
    vela::StoreFloat(base, copy + d::kEffectsLevel, level);
    vela::StoreFloat(base, copy + d::kMusicLevel, level);
  }
  if (guest_values::Word(base, d::kModeHandler) == 0)
    vela::Store32(base, d::EditSettings(ctx.r3.u32) + d::kAlternativeMusicOption, 1);
}

PPC_FUNC(UserSettings_DefaultLevels) {
  namespace d = game_settings_detail;
  const float level = d::ConstantF(base, d::kDefaultLevel);
  for (uint32_t copy : {d::EditSettings(ctx.r3.u32), d::AppliedSettings(ctx.r3.u32)}) {
    vela::StoreFloat(base, copy + d::kLevel44, level);
    vela::StoreFloat(base, copy + d::kLevel48, level);
  }
}

PPC_FUNC(UserSettings_DefaultButtons) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::EditSettings(ctx.r3.u32);
  for (const d::ButtonDefault& b : d::kDefaultButtons) vela::Store32(base, edit + b.field, b.action);
}

PPC_FUNC(UserSettings_ToggleOption12) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::ActiveEditCopy(base);
  if (edit == 0) return;
  const int32_t next = WrapAdd(int32_t(vela::Load32(base, edit + d::kOption12)), 1);
  vela::Store32(base, edit + d::kOption12, next >= 2 ? 0 : uint32_t(next));
}

PPC_FUNC(UserSettings_ClearSlots) {
  namespace d = game_settings_detail;
  for (uint32_t copy : {d::EditSettings(ctx.r3.u32), d::AppliedSettings(ctx.r3.u32)})
    for (uint32_t i = 0; i < d::kSlotCount; ++i) vela::Store32(base, copy + d::kSlots + 4 * i, 0xFFFFFFFFu);
}

PPC_FUNC(UserSettings_Reset) {
  namespace d = game_settings_detail;
  Caller call(ctx, base, addr::UserSettings_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t user = ctx.r3.u32;
  for (uint32_t step :
       {addr::UserSettings_DefaultGame, addr::UserSettings_DefaultAudio, addr::UserSettings_DefaultLevels,
        addr::UserSettings_DefaultButtons, addr::UserSettings_ClearSlots})
    call(step, {user});
  vela::GuestCopy(base, d::AppliedSettings(user), d::EditSettings(user), game_natives::kSettingsBytes);
}

PPC_FUNC(UserSettings_ResetAllUsers) {
  Caller call(ctx, base, addr::UserSettings_ResetAllUsers);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t user = 0; user < game_natives::kUsers; ++user) call(addr::UserSettings_Reset, {user});
}

PPC_FUNC(UserSettings_Commit) {
  namespace d = game_settings_detail;
  Caller call(ctx, base, addr::UserSettings_Commit);
  StackFrame<0x60> frame(ctx, base);
  if (guest_values::Byte(base, d::kCommitBusy) != 0) return;
  vela::Store8(base, GA(d::kCommitBusy), 1);
  // Only -1 means no user; any other index works on the records at that index, as the console does.
  const int32_t user = game_natives::ActiveUser(base);
  if (user != -1) {
    const uint32_t u = uint32_t(user), applied = d::AppliedSettings(u);
    vela::GuestCopy(base, applied, d::EditSettings(u), game_natives::kSettingsBytes);
    vela::Store32(base, applied, game_natives::kSettingsApplied);
    for (uint32_t i = 0; i < 4; ++i)
      vela::Store32(base, GA(d::kCommittedLevels) + 4 * i, vela::Load32(base, applied + d::kLevelFields[i]));
    d::ApplyWords(base, applied);
    const uint8_t alternative = vela::Load32(base, applied + d::kAlternativeMusicOption) != 0 ? 1 : 0;
    vela::Store8(base, GA(d::kMusicSetChanged), alternative != guest_values::Byte(base, d::kAlternativeMusic));
    vela::Store8(base, GA(d::kAlternativeMusic), alternative);
    d::ApplyMusicLevel(call, base, applied);
    if (guest_values::Byte(base, d::kMusicSetChanged) != 0) {
      call(addr::SoundBank_LoadCommon);
      vela::Store8(base, GA(d::kMusicSetChanged), 0);
    }
    call(addr::UserSettings_Save, {game_natives::SaveRecord(u), GA(game_natives::kSettingsContentName)});
  }
  vela::Store8(base, GA(d::kCommitBusy), 0);
}

PPC_FUNC(UserSettings_Revert) {
  namespace d = game_settings_detail;
  Caller call(ctx, base, addr::UserSettings_Revert);
  StackFrame<0x60> frame(ctx, base);
  // Only -1 means no user; any other index works on the records at that index, as the console does.
  const int32_t user = game_natives::ActiveUser(base);
  if (user == -1) return;
  const uint32_t u = uint32_t(user), applied = d::AppliedSettings(u);
  for (uint32_t i = 0; i < 4; ++i)
    vela::Store32(base, applied + d::kLevelFields[i], vela::Load32(base, GA(d::kCommittedLevels) + 4 * i));
  vela::GuestCopy(base, d::EditSettings(u), applied, game_natives::kSettingsBytes);
  d::ApplyWords(base, applied);
  vela::Store8(base, GA(d::kAlternativeMusic), vela::Load32(base, applied + d::kAlternativeMusicOption) != 0 ? 1 : 0);
  d::ApplyMusicLevel(call, base, applied);
}

// Each side's working copy, kept among the stored records by side, goes back over its user's live record.
PPC_FUNC(UserSettings_RevertSides) {
  namespace d = game_settings_detail;
  for (uint32_t side = 0; side < 2; ++side) {
    const int32_t user = game_natives::SideUser(base, side);
    if (user == -1) continue;
    vela::GuestCopy(base, d::EditSettings(uint32_t(user)), d::AppliedSettings(side), game_natives::kSettingsBytes);
  }
  game_natives::ReleaseSidesUnlessKept(base);
}

PPC_FUNC(UserSettings_SaveAsync) {
  namespace d = game_settings_detail;
  Caller call(ctx, base, addr::UserSettings_SaveAsync);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t request = GA(d::kSaveRequest);
  if (vela::Load32(base, request + d::kRequestThread) != 0) return;
  const int32_t user = vela::LoadS32(base, request + d::kRequestUser);
  if (user == -1) return;
  call(addr::ContentThread_Start, {request, GA(game_natives::kSettingsContentName), d::AppliedSettings(uint32_t(user)),
                                   game_natives::kSettingsBytes});
}

// The option natives.

PPC_FUNC(SettingsNative_GetOption4) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::ActiveEditCopy(base);
  ctx.r3.u64 = edit != 0 ? vela::Load32(base, edit + d::kOption4) : 3;
}

PPC_FUNC(SettingsNative_GetOption8Odd) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::ActiveEditCopy(base);
  ctx.r3.u64 = edit != 0 ? uint32_t(2 * vela::Load32(base, edit + d::kOption8) - 1) : 0;
}

PPC_FUNC(SettingsNative_CycleOption8) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::ActiveEditCopy(base);
  if (edit == 0) return;
  const int32_t next = int32_t(vela::Load32(base, edit + d::kOption8) + 1);
  vela::Store32(base, edit + d::kOption8, next > 3 ? 1 : uint32_t(next));
}

PPC_FUNC(SettingsNative_ToggleOption12) {
  Caller call(ctx, base, addr::SettingsNative_ToggleOption12);
  StackFrame<0x60> frame(ctx, base);
  if (game_settings_detail::ActiveEditCopy(base) == 0) return;
  call(addr::UserSettings_ToggleOption12);
}

PPC_FUNC(SettingsNative_GetOption84) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::ActiveEditCopy(base);
  ctx.r3.u64 = edit != 0 ? vela::Load32(base, edit + d::kOption84) : 0;
}

// The natives that run a routine of one user for the active user.
PPC_FUNC(SettingsNative_DefaultGame) {
  Caller call(ctx, base, addr::SettingsNative_DefaultGame);
  StackFrame<0x60> frame(ctx, base);
  const int32_t user = game_natives::ActiveUser(base);
  if (game_settings_detail::ActiveEditCopy(base) != 0) call(addr::UserSettings_DefaultGame, {uint32_t(user)});
}

PPC_FUNC(SettingsNative_ClearSlots) {
  Caller call(ctx, base, addr::SettingsNative_ClearSlots);
  StackFrame<0x60> frame(ctx, base);
  const int32_t user = game_natives::ActiveUser(base);
  if (game_settings_detail::ActiveEditCopy(base) != 0) call(addr::UserSettings_ClearSlots, {uint32_t(user)});
}

// The new sound-effect level goes into both copies, so it is heard at once.
PPC_FUNC(SettingsNative_SetEffectsLevel) {
  namespace d = game_settings_detail;
  const int32_t user = game_natives::ActiveUser(base);
  if (d::ActiveEditCopy(base) == 0) return;
  const float level = float(ctx.f1.f64);
  vela::StoreFloat(base, d::EditSettings(uint32_t(user)) + d::kEffectsLevel, level);
  vela::StoreFloat(base, d::AppliedSettings(uint32_t(user)) + d::kEffectsLevel, level);
}

PPC_FUNC(SettingsNative_LowerLevel44) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::ActiveEditCopy(base);
  if (edit == 0) return;
  const float lowered = vela::LoadFloat(base, edit + d::kLevel44) - d::ConstantF(base, d::kLevelStep);
  const float floor = d::ConstantF(base, d::kLevelFloor);
  vela::StoreFloat(base, edit + d::kLevel44, floor > lowered ? floor : lowered);
}

PPC_FUNC(SettingsNative_GetLevel48) {
  namespace d = game_settings_detail;
  const uint32_t edit = d::ActiveEditCopy(base);
  ctx.f1.f64 = double(edit != 0 ? vela::LoadFloat(base, edit + d::kLevel48) : d::ConstantF(base, d::kLevelWithoutUser));
}

PPC_FUNC(SettingsNative_GetArcadeOptionA) {
  ctx.r3.u64 = guest_values::Byte(base, game_settings_detail::kArcadeOptionA);
}

PPC_FUNC(SettingsNative_NextArcadeOptionB) {
  namespace d = game_settings_detail;
  Caller call(ctx, base, addr::SettingsNative_NextArcadeOptionB);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t next = uint8_t(guest_values::Byte(base, d::kArcadeOptionB) + 1);
  vela::Store8(base, GA(d::kArcadeOptionB), next > 2 ? 0 : next);
  call(addr::NativeSvc_RunWithRegs);
}

PPC_FUNC(SettingsNative_PrevArcadeOptionB) {
  namespace d = game_settings_detail;
  Caller call(ctx, base, addr::SettingsNative_PrevArcadeOptionB);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t option = guest_values::Byte(base, d::kArcadeOptionB);
  vela::Store8(base, GA(d::kArcadeOptionB), option == 0 ? 2 : uint8_t(option - 1));
  call(addr::NativeSvc_RunWithRegs);
}

}  // namespace guest
