// One sound record's voice: its creation from the record's wave format, its pause, its two-channel level,
// and the release of everything the record owns.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/audio.h"
#include "guest/game/audio/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_sound_records_detail {

using namespace game_audio;

// The voice-creation block the audio library takes: 92 bytes.
struct VoiceCreateBlock {
  static constexpr uint32_t kBytes = 92;
  // Stream i has its rate at 8 + 8 * i and its channel byte at 12 + 8 * i, so six streams fill
  // bytes 8 to 55 and end right where the flag begins.
  static constexpr uint32_t sampleType = 0, channels = 4, sampleRate = 8, streamChannels = 12, streamStep = 8,
                            flag = 56, knownFormat = 59;
};
constexpr uint32_t kBlockBytes = VoiceCreateBlock::kBytes;
constexpr uint32_t kBlockSampleType = VoiceCreateBlock::sampleType, kBlockChannels = VoiceCreateBlock::channels,
                   kBlockSampleRate = VoiceCreateBlock::sampleRate,
                   kBlockStreamChannels = VoiceCreateBlock::streamChannels,
                   kBlockStreamStep = VoiceCreateBlock::streamStep, kBlockFlag = VoiceCreateBlock::flag,
                   kBlockKnownFormat = VoiceCreateBlock::knownFormat;
constexpr uint8_t kPcm16 = 1, kPcm8 = 2, kXma = 4;
// The block has room for six streams; a record's format copy holds one.
constexpr uint32_t kStreamsHeld = 1;

// The output-volume description of one output (index 0) with a channel map of two entries, each a channel
// byte and a float level: the map at +0, its head at +16, the output entry at +24, the description at +32.
constexpr uint32_t kVolumeBytes = 40;
constexpr uint32_t kMapEntryBytes = 8, kMapHead = 16, kOutputEntry = 24, kDescription = 32;

}  // namespace game_sound_records_detail

// Takes the record in r3 and the flag byte in r4. The outcome is left only in the record's voice
// word, which stays 0 when no voice could be made.
PPC_FUNC(SoundVoice_Create) {
  namespace d = game_sound_records_detail;
  using namespace game_audio;
  Caller call(ctx, base, addr::SoundVoice_Create);
  StackFrame<0x60> frame(ctx, base, d::kBlockBytes);
  const uint32_t record = ctx.r3.u32;
  const uint8_t flag = uint8_t(ctx.r4.u32);
  // Creating over an existing voice would overwrite its handle, and SoundBank_Free could then no
  // longer release it.
  if (vela::Load32(base, record + kRecordVoice) != 0 || vela::Load32(base, record + kRecordData) == 0) return;

  // A record loaded from a file without a format it can use has none, and gets no voice.
  const uint32_t format = vela::Load32(base, record + kRecordFormat);
  if (format == 0) return;
  const uint32_t block = frame.Local(0);
  // Fields not set below must read as zero: the unused stream slots and, for a tag that is neither
  // PCM nor XMA, the sample type and the known-format byte.
  vela::GuestFill(base, block, 0, d::kBlockBytes);
  vela::Store8(base, block + d::kBlockFlag, flag);
  const uint16_t tag = vela::Load16(base, format);
  if (tag == kPcmFormat) {
    const uint16_t bits = vela::Load16(base, format + kPcmBitsPerSample);
    // Any other depth, such as 24 bits, ends here with the voice word still 0.
    if (bits != 16 && bits != 8) return;
    vela::Store8(base, block + d::kBlockSampleType, bits == 16 ? d::kPcm16 : d::kPcm8);
    vela::Store8(base, block + d::kBlockChannels, uint8_t(vela::Load16(base, format + kPcmChannels)));
    vela::Store32(base, block + d::kBlockSampleRate, vela::Load32(base, format + kPcmSampleRate));
    vela::Store8(base, block + d::kBlockKnownFormat, 1);
  } else if (tag == kXmaFormat) {
    const uint32_t streams = vela::Load16(base, format + kXmaStreamCount);
    vela::Store8(base, block + d::kBlockSampleType, d::kXma);
    // For XMA this byte carries the number of streams; the channel count goes into each stream's
    // own slot below.
    vela::Store8(base, block + d::kBlockChannels, uint8_t(streams));
    vela::Store8(base, block + d::kBlockKnownFormat, 1);
    // The format copy is 32 bytes, 12 of head and 20 for one stream, so a second pass would read
    // beyond it. A count of 0 leaves rate and channels at zero.
    for (uint32_t i = 0; i < streams && i < d::kStreamsHeld; ++i) {
      const uint32_t stream = format + kXmaStreams + kXmaStreamBytes * i;
      vela::Store32(base, block + d::kBlockSampleRate + d::kBlockStreamStep * i,
                    vela::Load32(base, stream + kXmaStreamSampleRate));
      vela::Store8(base, block + d::kBlockStreamChannels + d::kBlockStreamStep * i,
                   vela::Load8(base, stream + kXmaStreamChannels));
    }
  }
  const uint32_t voice_word = record + kRecordVoice;
  // The library writes the handle straight into the record. On failure the word is put back to 0,
  // because the other routines take any other value for a live voice.
  if (call(addr::AudioLib_CreateVoice, {block, voice_word}) != 0 || vela::Load32(base, voice_word) == 0)
    vela::Store32(base, voice_word, 0);
}

// Without a voice nothing changes, not even the paused byte.
PPC_FUNC(SoundVoice_Pause) {
  using namespace game_audio;
  Caller call(ctx, base, addr::SoundVoice_Pause);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  const uint32_t voice = vela::Load32(base, record + kRecordVoice);
  if (voice == 0) return;
  call(addr::AudioLib_StopVoice, {voice, 0});
  vela::Store8(base, record + kRecordPaused, 1);
}

// Takes the record in r3 and the levels of channels 0 and 1 in f1 and f2, narrowed to the 32-bit
// floats the map holds.
PPC_FUNC(SoundVoice_SetVolume) {
  namespace d = game_sound_records_detail;
  Caller call(ctx, base, addr::SoundVoice_SetVolume);
  StackFrame<0x60> frame(ctx, base, d::kVolumeBytes);
  const uint32_t voice = vela::Load32(base, ctx.r3.u32 + game_audio::kRecordVoice);
  if (voice == 0) return;
  const float levels[2] = {float(ctx.f1.f64), float(ctx.f2.f64)};
  const uint32_t map = frame.Local(0);
  vela::GuestFill(base, map, 0, d::kVolumeBytes);
  for (uint32_t channel = 0; channel < 2; ++channel) {
    vela::Store8(base, map + d::kMapEntryBytes * channel, uint8_t(channel));
    vela::StoreFloat(base, map + d::kMapEntryBytes * channel + 4, levels[channel]);
  }
  // The pointers are linked from the inside out: the head at +16 counts 2 entries and points to
  // the map, the output entry points to the head, and the description counts 1 output and points
  // to that entry.
  vela::Store8(base, map + d::kMapHead, 2);
  vela::Store32(base, map + d::kMapHead + 4, map);
  vela::Store32(base, map + d::kOutputEntry, 0);
  vela::Store32(base, map + d::kOutputEntry + 4, map + d::kMapHead);
  vela::Store32(base, map + d::kDescription, 1);
  vela::Store32(base, map + d::kDescription + 4, map + d::kOutputEntry);
  call(addr::AudioLib_SetVoiceVolume, {voice, map + d::kDescription});
}

// Each handle is cleared once released, so a second call frees nothing twice. The name hash is
// left alone: SoundBank_LoadFile stores it before calling here.
PPC_FUNC(SoundBank_Free) {
  using namespace game_audio;
  Caller call(ctx, base, addr::SoundBank_Free);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  vela::Store8(base, record + kRecordPaused, 0);
  // The voice goes before the sample memory, as it may still have that data queued.
  if (const uint32_t voice = vela::Load32(base, record + kRecordVoice); voice != 0) {
    call(addr::AudioLib_ReleaseVoice, {voice});
    vela::Store32(base, record + kRecordVoice, 0);
  }
  if (const uint32_t data = vela::Load32(base, record + kRecordData); data != 0) {
    call(addr::Console_XPhysicalFree, {data});
    // With this word at 0, SoundVoice_Create refuses the record and SoundBank_LoadFile does not
    // take it as already loaded. The size keeps its old value, so it means nothing without the
    // pointer.
    vela::Store32(base, record + kRecordData, 0);
  }
  if (const uint32_t format = vela::Load32(base, record + kRecordFormat); format != 0) {
    // The format copy came from Mem_Alloc, unlike the physical memory of the samples, so each goes
    // back through its own routine.
    call(addr::Mem_Free, {format});
    vela::Store32(base, record + kRecordFormat, 0);
  }
}

}  // namespace guest
