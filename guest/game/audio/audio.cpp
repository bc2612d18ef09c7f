// The game's audio layer over the console's audio library. Every sound the game plays is a 28-byte sound
// record: 512 of them for the effects and voices, one per track for the music. Voices are created and
// dropped for whole categories of sounds; one record's voice is started (or resumed), stopped and dropped
// here; scripts and the game play sounds and music by the hash of their names at the levels the user's
// settings ask for.
#include "guest/game/audio/audio.h"

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_audio_detail {

using namespace game_audio;

constexpr uint32_t kAlternativeMusic = 0x83A38784u;
constexpr uint32_t kSettingsUser = 0x83A38628u;
constexpr uint32_t kActiveSettings = 0x83C31DD8u;
constexpr uint32_t kSettingsBytes = 100;
constexpr uint32_t kSettingsEffectsLevel = 32, kSettingsMusicLevel = 36;
constexpr uint32_t kCreateVoiceOnStart = 0x83E09DB0u;
constexpr uint32_t kStartingLevel = 0x82000A30u, kAlternativeMusicFactor = 0x8200B5CCu, kEffectsGain = 0x82004B1Cu;
constexpr uint32_t kEngineSettingsData = 0x8214D4E8u;

// Category bits: a mask with any of them selects by category, one without them by class.
constexpr uint32_t kCategoryBits = 0x3E0, kFighterSounds = 0x10, kClassBits = 0x3EF;
constexpr uint32_t kSharedCategoryBits[] = {0x20, 0x80, 0x40, 0x100};
constexpr uint32_t kSetNumber = 0xF;

// An XMA format block gives the loop count and each stream's loop points.
constexpr uint32_t kXmaLoopCount = 10;
constexpr uint32_t kBufferDescriptionBytes = 88;

// Music ids whose level the alternative music option leaves alone.
constexpr int32_t kUnscaledMusic[] = {52, 72};

enum class Pass { Create, Drop };

// Whether the pass of the mask takes the sound of this id.
bool Selected(const uint8_t* base, uint32_t mask, uint32_t id, Pass pass, const NumberedSetRule& rule) {
  const uint32_t flags = vela::Load32(base, GA(SoundFlagTable) + 4 * id);
  if (flags == kNoSound) return false;
  if ((mask & kCategoryBits) == 0) {
    if (vela::Load32(base, SoundRecordAt(id) + kRecordNameHash) == 0) return false;
    if (mask == kFighterSounds) {
      if ((flags & kFighterSounds) == 0) return false;
      return pass == Pass::Create || vela::Load8(base, GA(SoundClassKeep) + (flags & kClassBits)) == 0;
    }
    return (flags & kClassBits) == mask;
  }
  if (flags == 0) return false;
  for (uint32_t bit : kSharedCategoryBits)
    if ((flags & bit) != 0 && (mask & bit) != 0) return true;
  return (flags & rule.bits) != 0 && (mask & rule.bits) != 0 && (flags & kSetNumber) == (mask & kSetNumber);
}

// One category pass: every selected record's voice created or dropped in id order; a pass by category
// notes (or forgets) the mask's categories as loaded.
void CategoryPass(Caller& call, uint8_t* base, uint32_t mask, Pass pass, const NumberedSetRule& rule) {
  for (uint32_t id = 0; id < kSoundRecords; ++id) {
    if (!Selected(base, mask, id, pass, rule)) continue;
    if (pass == Pass::Create)
      call(addr::SoundVoice_Create, {SoundRecordAt(id), 0});
    else
      call(addr::SoundVoice_Drop, {SoundRecordAt(id)});
  }
  if ((mask & kCategoryBits) == 0) return;
  const uint32_t loaded = guest_values::Word(base, SoundVoiceMask);
  guest_values::SetWord(base, SoundVoiceMask, pass == Pass::Create ? loaded | mask : loaded & ~mask);
}

// The level the settings user's record scales by, when there is such a user and the record is present.
float SettingsScaled(const uint8_t* base, float level, uint32_t field) {
  const int32_t user = guest_values::SignedWord(base, kSettingsUser);
  if (user == -1) return level;
  const uint32_t record = GA(kActiveSettings) + kSettingsBytes * uint32_t(user);
  if (vela::Load32(base, record) == 0) return level;
  return level * vela::LoadFloat(base, record + field);
}

// A float constant of the executable, as the single-precision value it is.
float ConstantF(const uint8_t* base, uint32_t address) { return float(guest_values::Constant(base, address)); }

}  // namespace game_audio_detail

PPC_FUNC(Audio_GetEffectsVolume) {
  namespace d = game_audio_detail;
  ctx.f1.f64 = double(d::SettingsScaled(base, d::ConstantF(base, d::kStartingLevel), d::kSettingsEffectsLevel));
}

PPC_FUNC(Audio_GetMusicVolume) {
  namespace d = game_audio_detail;
  float level = d::ConstantF(base, d::kStartingLevel);
  const int32_t music = guest_values::SignedWord(base, game_audio::CurrentMusicId);
  if (guest_values::Byte(base, d::kAlternativeMusic) != 0 && music != -1 && music != d::kUnscaledMusic[0] &&
      music != d::kUnscaledMusic[1]) {
    level *= d::ConstantF(base, d::kAlternativeMusicFactor);
  }
  ctx.f1.f64 = double(d::SettingsScaled(base, level, d::kSettingsMusicLevel));
}

PPC_FUNC(Audio_Init) {
  namespace d = game_audio_detail;
  Caller call(ctx, base, addr::Audio_Init);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t settings = frame.Local(0);
  vela::Store32(base, settings, 0x00003000u);  // bytes 0, 0, 48, 0
  vela::Store32(base, settings + 4, GA(d::kEngineSettingsData));
  vela::Store32(base, settings + 8, 0);
  call(addr::AudioLib_Init, {settings, 0});
}

// The C runtime's strrchr: the last place of the character in the zero-terminated string (its terminator
// included when the character is 0), or 0.
PPC_FUNC(Str_FindLastChar) {
  const uint32_t text = ctx.r3.u32;
  const uint8_t wanted = uint8_t(ctx.r4.u32);
  uint32_t found = 0;
  for (uint32_t at = text;; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == wanted) found = at;
    if (c == 0) break;
  }
  ctx.r3.u64 = found;
}

namespace game_audio {

void CreateVoicesForMask(Caller& call, uint8_t* base, uint32_t mask, const NumberedSetRule& rule) {
  game_audio_detail::CategoryPass(call, base, mask, game_audio_detail::Pass::Create, rule);
}

void DropVoicesForMask(Caller& call, uint8_t* base, uint32_t mask, const NumberedSetRule& rule) {
  game_audio_detail::CategoryPass(call, base, mask, game_audio_detail::Pass::Drop, rule);
}

}  // namespace game_audio

PPC_FUNC(Sound_CreateVoicesForMask) {
  Caller call(ctx, base, addr::Sound_CreateVoicesForMask);
  StackFrame<0x60> frame(ctx, base);
  game_audio::CreateVoicesForMask(call, base, ctx.r3.u32, game_audio::kReleaseNumberedSets);
}

PPC_FUNC(Sound_DropVoicesForMask) {
  Caller call(ctx, base, addr::Sound_DropVoicesForMask);
  StackFrame<0x60> frame(ctx, base);
  game_audio::DropVoicesForMask(call, base, ctx.r3.u32, game_audio::kReleaseNumberedSets);
}

PPC_FUNC(SoundVoice_Drop) {
  Caller call(ctx, base, addr::SoundVoice_Drop);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  const uint32_t voice = vela::Load32(base, record + game_audio::kRecordVoice);
  if (voice == 0) return;
  call(addr::AudioLib_ReleaseVoice, {voice});
  vela::Store32(base, record + game_audio::kRecordVoice, 0);
}

PPC_FUNC(SoundVoice_Release) {
  Caller call(ctx, base, addr::SoundVoice_Release);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  vela::Store8(base, record + game_audio::kRecordPaused, 0);
  vela::Store8(base, record + game_audio::kRecordPlaying, 0);
  const uint32_t voice = vela::Load32(base, record + game_audio::kRecordVoice);
  if (voice == 0) return;
  call(addr::AudioLib_StopVoice, {voice, 0});
  call(addr::AudioLib_FlushVoice, {voice});
}

PPC_FUNC(Audio_Shutdown) {
  Caller call(ctx, base, addr::Audio_Shutdown);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t id = 0; id < game_audio::kSoundRecords; ++id)
    call(addr::SoundBank_Free, {game_audio::SoundRecordAt(id)});
  call(addr::AudioLib_ReleaseEngine);
}

PPC_FUNC(Audio_StartCue) {
  namespace d = game_audio_detail;
  using namespace game_audio;
  Caller call(ctx, base, addr::Audio_StartCue);
  StackFrame<0x60> frame(ctx, base, d::kBufferDescriptionBytes);
  const uint32_t record = ctx.r3.u32;
  const auto started = [&] {
    vela::Store8(base, record + kRecordPaused, 0);
    vela::Store8(base, record + kRecordPlaying, 1);
  };
  if (vela::Load8(base, record + kRecordPaused) != 0) {
    call(addr::AudioLib_StartVoice, {vela::Load32(base, record + kRecordVoice), 0});
    started();
    return;
  }
  call(addr::SoundVoice_Release, {record});
  const uint32_t format = vela::Load32(base, record + kRecordFormat);
  const uint32_t data = vela::Load32(base, record + kRecordData);
  if (format == 0 || data == 0) return;

  const uint32_t buffer = frame.Local(0);
  vela::GuestFill(base, buffer, 0, d::kBufferDescriptionBytes);
  vela::Store32(base, buffer, data);
  vela::Store32(base, buffer + 4, vela::Load32(base, record + kRecordDataSize));
  if (vela::Load16(base, format) == d::kXmaFormat) {
    vela::Store32(base, buffer + 8, vela::Load8(base, format + d::kXmaLoopCount));
    const uint32_t streams = vela::Load16(base, format + d::kXmaStreamCount);
    for (uint32_t i = 0; i < streams; ++i) {
      const uint32_t stream = format + d::kXmaStreams + d::kXmaStreamBytes * i;
      const uint32_t entry = buffer + 12 + 12 * i;
      const uint8_t sub_frames = vela::Load8(base, stream + 16);
      vela::Store32(base, entry, vela::Load32(base, stream + 8));
      vela::Store32(base, entry + 4, vela::Load32(base, stream + 12));
      vela::Store8(base, entry + 8, uint8_t(sub_frames >> 4));
      vela::Store8(base, entry + 9, uint8_t(sub_frames & 0xF));
      vela::Store16(base, entry + 10, 0);
    }
  }
  if (guest_values::Byte(base, d::kCreateVoiceOnStart) != 0 && vela::Load32(base, record + kRecordVoice) == 0)
    call(addr::SoundVoice_Create, {record, 0});
  const uint32_t voice = vela::Load32(base, record + kRecordVoice);
  if (voice == 0) return;
  if (int32_t(call(addr::AudioLib_SubmitBuffer, {voice, buffer, 1})) < 0) return;
  call(addr::AudioLib_StartVoice, {voice, 0});
  started();
}

PPC_FUNC(Audio_PlayCue) {
  namespace d = game_audio_detail;
  using namespace game_audio;
  Caller call(ctx, base, addr::Audio_PlayCue);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t hash = ctx.r3.u32;
  const bool full_level = uint8_t(ctx.r4.u32) != 0;
  const auto play = [&](uint32_t record, double level) {
    call(addr::SoundVoice_SetVolume, {record}, {level, level});
    call(addr::Audio_StartCue, {record});
    ctx.r3.u64 = 1;
  };
  const int32_t music = guest_values::SignedWord(base, CurrentMusicId);
  if (music != -1) {
    const uint32_t record = MusicRecordAt(uint32_t(music));
    if (vela::Load32(base, record + kRecordNameHash) == hash) {
      call(addr::Audio_GetMusicVolume);
      play(record, ctx.f1.f64);
      return;
    }
  }
  for (uint32_t id = 0; id < kSoundRecords; ++id) {
    const uint32_t record = SoundRecordAt(id);
    if (vela::Load32(base, record + kRecordNameHash) != hash) continue;
    const float gain = d::ConstantF(base, d::kEffectsGain);
    float level = gain;
    if (!full_level) {
      call(addr::Audio_GetEffectsVolume);
      level = gain * float(ctx.f1.f64);
    }
    play(record, double(level));
    return;
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(Audio_PlayCueById) {
  Caller call(ctx, base, addr::Audio_PlayCueById);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::Audio_PlayCue, {ctx.r3.u32, 0});
}

}  // namespace guest
