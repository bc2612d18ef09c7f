// The option natives of the active user's live option record, the music volume natives, the storage
// natives and the arcade program's engine setting natives with the rule check.
//
// The records may hold anything a save gave back: the natives take each word as it is and wrap at the ends
// of their ranges; no value read from a record is used as an index.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/audio.h"
#include "guest/game/options/options.h"
#include "guest/game/options/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_option_natives_detail {

namespace o = game_options;

constexpr uint32_t EngineSettingChoice = 0x83CD512Cu, EngineSettingValue = 0x83CD512Du,
                   EngineSettingSwitch = 0x83CD5140u;
constexpr uint32_t RuleSetByte = 0x83A3876Du, RuleFlags = 0x83CA6C44u;
// The rule mask that the rule selection writes for each rule set: bits 32..63, then bits 0..31.
constexpr uint32_t kBuiltInRules[2][2] = {{0xE4000180u, 0xD640FFBFu}, {0xE7F83E00u, 0x84320040u}};
constexpr uint32_t kItems = 64;

// The record of the active user, whose index the option natives of the storage screen take as it stands.
uint32_t UncheckedActiveRecord(const uint8_t* base) {
  return o::LiveRecord(guest_values::Word(base, o::ActiveUserIndex));
}
// The active user's live record, or 0 without an active user.
uint32_t ActiveRecord(const uint8_t* base) { return game_natives::ActiveEditCopy(base); }

int32_t Field(const uint8_t* base, uint32_t record, uint32_t field) { return vela::LoadS32(base, record + field); }
void SetField(uint8_t* base, uint32_t record, uint32_t field, int32_t value) {
  vela::Store32(base, record + field, uint32_t(value));
}

// A choice stepped up: from `top` on it starts again at `first`.
void StepUp(uint8_t* base, uint32_t record, uint32_t field, int32_t top, int32_t first) {
  if (record == 0) return;
  const int32_t next = WrapAdd(Field(base, record, field), 1);
  SetField(base, record, field, next >= top ? first : next);
}
// A choice stepped down: at or below `bottom` it becomes `last`.
void StepDown(uint8_t* base, uint32_t record, uint32_t field, int32_t bottom, int32_t last) {
  if (record == 0) return;
  const int32_t next = WrapSub(Field(base, record, field), 1);
  SetField(base, record, field, next <= bottom ? last : next);
}

// An item's word and bit in a 64-bit set.
uint32_t ItemWord(uint32_t record, uint32_t set, uint32_t item) { return record + set + (item >= 32 ? 4 : 0); }
uint32_t ItemBit(uint32_t item) { return 1u << (item & 31); }
void SetItemBit(uint8_t* base, uint32_t record, uint32_t set, uint32_t item, bool on) {
  const uint32_t word = ItemWord(record, set, item);
  const uint32_t bits = vela::Load32(base, word);
  vela::Store32(base, word, on ? bits | ItemBit(item) : bits & ~ItemBit(item));
}
bool ItemBitSet(const uint8_t* base, uint32_t record, uint32_t set, uint32_t item) {
  return (vela::Load32(base, ItemWord(record, set, item)) & ItemBit(item)) != 0;
}
uint32_t ItemState(const uint8_t* base, uint32_t record, uint32_t item) {
  if (ItemBitSet(base, record, o::kSetA, item)) return 2;
  return ItemBitSet(base, record, o::kSetB, item) ? 1 : 0;
}
// Puts an item in state 0 (no bit), 1 (set B's bit) or 2 (set A's bit).
void PutItemState(uint8_t* base, uint32_t record, uint32_t item, uint32_t state) {
  SetItemBit(base, record, o::kSetA, item, state == 2);
  SetItemBit(base, record, o::kSetB, item, state == 1);
}

// A level field of the active record as a float register holds it, or the no-user constant.
double LevelOf(const uint8_t* base, uint32_t field) {
  const uint32_t record = ActiveRecord(base);
  return double(record != 0 ? vela::LoadFloat(base, record + field) : o::ConstantF(base, o::kLevelWithoutUser));
}
// A level raised by the step, kept at or below the level default (single precision).
void RaiseLevel(uint8_t* base, uint32_t field) {
  const uint32_t record = ActiveRecord(base);
  if (record == 0) return;
  const float raised = vela::LoadFloat(base, record + field) + o::ConstantF(base, o::kLevelStep);
  const float top = o::ConstantF(base, o::kLevelDefault);
  vela::StoreFloat(base, record + field, raised > top ? top : raised);
}

// The current music at the music level of a volume; a track without a voice ignores it. Without a track (-1)
// the level goes to the record at that index, as the console does.
void SetMusicLevel(Caller& call, const uint8_t* base, float volume) {
  const int32_t track = guest_values::SignedWord(base, game_audio::CurrentMusicId);
  const double level = double(o::MusicLevel(base, volume));
  call(addr::SoundVoice_SetVolume, {game_audio::MusicRecordAt(uint32_t(track))}, {level, level});
}

// An engine setting byte changed, then applied to the running arcade program.
template <typename Change>
void ChangeEngineSetting(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t address, Change change) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  vela::Store8(base, GA(address), change(guest_values::Byte(base, address)));
  call(addr::NativeSvc_RunWithRegs);
}

}  // namespace game_option_natives_detail

// The options of the storage screen: the active user is taken as it stands.

PPC_FUNC(OptionsNative_FlipWord92) {
  namespace d = game_option_natives_detail;
  const uint32_t record = d::UncheckedActiveRecord(base);
  d::SetField(base, record, game_options::kWord92, WrapSub(1, d::Field(base, record, game_options::kWord92)));
}

PPC_FUNC(OptionsNative_GetWord92) {
  namespace d = game_option_natives_detail;
  ctx.r3.u64 = vela::Load32(base, d::UncheckedActiveRecord(base) + game_options::kWord92);
}

PPC_FUNC(OptionsNative_NextWord96) {
  namespace d = game_option_natives_detail;
  d::StepUp(base, d::UncheckedActiveRecord(base), game_options::kWord96, 4, 0);
}

PPC_FUNC(OptionsNative_PrevWord96) {
  namespace d = game_option_natives_detail;
  d::StepDown(base, d::UncheckedActiveRecord(base), game_options::kWord96, -1, 3);
}

PPC_FUNC(OptionsNative_GetWord88) {
  namespace d = game_option_natives_detail;
  ctx.r3.u64 = vela::Load32(base, d::UncheckedActiveRecord(base) + game_options::kWord88);
}

PPC_FUNC(OptionsNative_ToggleWord40) {
  namespace d = game_option_natives_detail;
  const uint32_t record = d::UncheckedActiveRecord(base);
  d::SetField(base, record, game_options::kMusicSet, d::Field(base, record, game_options::kMusicSet) == 0 ? 1 : 0);
}

PPC_FUNC(OptionsNative_GetWord40) {
  namespace d = game_option_natives_detail;
  ctx.r3.u64 = vela::Load32(base, d::UncheckedActiveRecord(base) + game_options::kMusicSet);
}

PPC_FUNC(OptionStorage_SetUser) { vela::Store32(base, ctx.r3.u32 + game_options::kStorageUser, ctx.r4.u32); }

PPC_FUNC(OptionStorage_IsBusy) {
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + game_options::kStorageThread) != 0 ? 1 : 0;
}

PPC_FUNC(StorageNative_IsBusy) {
  Caller call(ctx, base, addr::StorageNative_IsBusy);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::OptionStorage_IsBusy, {GA(game_options::OptionStorage)});
}

PPC_FUNC(StorageNative_Start) {
  Caller call(ctx, base, addr::StorageNative_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t operation = ctx.r3.u32;
  const uint32_t storage = GA(game_options::OptionStorage);
  call(addr::OptionStorage_SetUser, {storage, guest_values::Word(base, game_options::ActiveUserIndex)});
  call(addr::Storage_StartOperation, {storage, operation});
}

// The option natives of the option screens: without an active user they change nothing.

PPC_FUNC(OptionsNative_NextWord4) {
  namespace d = game_option_natives_detail;
  d::StepUp(base, d::ActiveRecord(base), game_options::kWord4, 5, 0);
}

PPC_FUNC(OptionsNative_PrevWord4) {
  namespace d = game_option_natives_detail;
  d::StepDown(base, d::ActiveRecord(base), game_options::kWord4, -1, 4);
}

PPC_FUNC(OptionsNative_PrevWord8) {
  namespace d = game_option_natives_detail;
  d::StepDown(base, d::ActiveRecord(base), game_options::kWord8, 0, 3);
}

PPC_FUNC(OptionsNative_GetWord12) {
  namespace d = game_option_natives_detail;
  const uint32_t record = d::ActiveRecord(base);
  ctx.r3.u64 = record != 0 ? vela::Load32(base, record + game_options::kWord12) : 0;
}

PPC_FUNC(OptionsNative_ToggleWord12B) {
  Caller call(ctx, base, addr::OptionsNative_ToggleWord12B);
  StackFrame<0x60> frame(ctx, base);
  call(addr::OptionsNative_ToggleWord12);
}

PPC_FUNC(OptionsNative_ToggleWord84) {
  namespace d = game_option_natives_detail;
  d::StepUp(base, d::ActiveRecord(base), game_options::kWord84, 2, 0);
}

PPC_FUNC(OptionsNative_GetItemState) {
  namespace d = game_option_natives_detail;
  const uint32_t record = d::ActiveRecord(base), item = ctx.r3.u32;
  ctx.r3.u64 = record != 0 && item < d::kItems ? d::ItemState(base, record, item) : 0;
}

PPC_FUNC(OptionsNative_SetItemState) {
  namespace d = game_option_natives_detail;
  const uint32_t record = d::ActiveRecord(base), item = ctx.r3.u32, state = ctx.r4.u32;
  if (record == 0 || item >= d::kItems || state > 2) return;
  d::PutItemState(base, record, item, state);
}

PPC_FUNC(OptionsNative_CycleItemState) {
  namespace d = game_option_natives_detail;
  const uint32_t record = d::ActiveRecord(base), item = ctx.r3.u32;
  if (record == 0 || item >= d::kItems) return;
  const uint32_t state = d::ItemState(base, record, item);
  d::PutItemState(base, record, item, state == 2 ? 0 : state + 1);
}

PPC_FUNC(OptionsNative_GetLevel32) {
  ctx.f1.f64 = game_option_natives_detail::LevelOf(base, game_options::kLevel32);
}

PPC_FUNC(OptionsNative_GetMusicVolume) {
  ctx.f1.f64 = game_option_natives_detail::LevelOf(base, game_options::kMusicVolume);
}

PPC_FUNC(OptionsNative_GetLevel44) {
  ctx.f1.f64 = game_option_natives_detail::LevelOf(base, game_options::kLevel44);
}

PPC_FUNC(OptionsNative_RaiseLevel44) { game_option_natives_detail::RaiseLevel(base, game_options::kLevel44); }

PPC_FUNC(OptionsNative_RaiseLevel48) { game_option_natives_detail::RaiseLevel(base, game_options::kLevel48); }

PPC_FUNC(OptionsNative_LowerLevel48) {
  namespace d = game_option_natives_detail;
  namespace o = game_options;
  const uint32_t record = d::ActiveRecord(base);
  if (record == 0) return;
  const float lowered = vela::LoadFloat(base, record + o::kLevel48) - o::ConstantF(base, o::kLevelStep);
  const float floor = o::ConstantF(base, o::kLevel48Floor);
  vela::StoreFloat(base, record + o::kLevel48, lowered < floor ? floor : lowered);
}

PPC_FUNC(OptionsNative_ResetLevels) {
  Caller call(ctx, base, addr::OptionsNative_ResetLevels);
  StackFrame<0x60> frame(ctx, base);
  if (game_option_natives_detail::ActiveRecord(base) == 0) return;
  call(addr::UserOptions_ResetLevels, {guest_values::Word(base, game_options::ActiveUserIndex)});
}

// The music volume.

PPC_FUNC(MusicNative_SetVolume) {
  namespace d = game_option_natives_detail;
  Caller call(ctx, base, addr::MusicNative_SetVolume);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = d::ActiveRecord(base);
  if (record == 0) return;
  const float volume = float(ctx.f1.f64);
  vela::StoreFloat(base, record + game_options::kMusicVolume, volume);
  d::SetMusicLevel(call, base, volume);
}

PPC_FUNC(MusicNative_ResetVolumes) {
  namespace d = game_option_natives_detail;
  Caller call(ctx, base, addr::MusicNative_ResetVolumes);
  StackFrame<0x60> frame(ctx, base);
  if (d::ActiveRecord(base) != 0)
    call(addr::UserOptions_ResetVolumes, {guest_values::Word(base, game_options::ActiveUserIndex)});
  d::SetMusicLevel(call, base, game_options::ConstantF(base, game_options::kLevelDefault));
}

// The engine setting bytes of the arcade program.

PPC_FUNC(EngineNative_NextChoice) {
  namespace d = game_option_natives_detail;
  d::ChangeEngineSetting(ctx, base, addr::EngineNative_NextChoice, d::EngineSettingChoice,
                         [](uint8_t v) { return uint8_t(v + 1 > 4 ? 0 : v + 1); });
}

PPC_FUNC(EngineNative_PrevChoice) {
  namespace d = game_option_natives_detail;
  d::ChangeEngineSetting(ctx, base, addr::EngineNative_PrevChoice, d::EngineSettingChoice,
                         [](uint8_t v) { return uint8_t(v == 0 ? 4 : v - 1); });
}

PPC_FUNC(EngineNative_SetChoice) {
  namespace d = game_option_natives_detail;
  const uint8_t value = uint8_t(ctx.r3.u32);
  d::ChangeEngineSetting(ctx, base, addr::EngineNative_SetChoice, d::EngineSettingChoice,
                         [value](uint8_t) { return value; });
}

PPC_FUNC(EngineNative_ToggleSwitch) {
  namespace d = game_option_natives_detail;
  d::ChangeEngineSetting(ctx, base, addr::EngineNative_ToggleSwitch, d::EngineSettingSwitch,
                         [](uint8_t v) { return uint8_t(v == 0 ? 1 : 0); });
}

PPC_FUNC(EngineNative_SetSwitch) {
  namespace d = game_option_natives_detail;
  const uint8_t on = ctx.r3.u32 != 0 ? 1 : 0;
  d::ChangeEngineSetting(ctx, base, addr::EngineNative_SetSwitch, d::EngineSettingSwitch,
                         [on](uint8_t) { return on; });
}

PPC_FUNC(EngineNative_GetSwitch) {
  ctx.r3.u64 = guest_values::Byte(base, game_option_natives_detail::EngineSettingSwitch);
}

PPC_FUNC(EngineNative_SetValue) {
  namespace d = game_option_natives_detail;
  const uint8_t value = uint8_t(ctx.r3.u32);
  d::ChangeEngineSetting(ctx, base, addr::EngineNative_SetValue, d::EngineSettingValue,
                         [value](uint8_t) { return value; });
}

PPC_FUNC(EngineNative_GetValue) {
  ctx.r3.u64 = guest_values::Byte(base, game_option_natives_detail::EngineSettingValue);
}

PPC_FUNC(RulesNative_AreBuiltIn) {
  namespace d = game_option_natives_detail;
  const uint32_t* built_in = d::kBuiltInRules[guest_values::Byte(base, d::RuleSetByte) != 0 ? 1 : 0];
  ctx.r3.u64 = guest_values::Word(base, d::RuleFlags) == built_in[0] &&
                       guest_values::Word(base, d::RuleFlags + 4) == built_in[1]
                   ? 1
                   : 0;
}

}  // namespace guest
