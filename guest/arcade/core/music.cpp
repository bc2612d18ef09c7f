// Music and the larger sound banks: the music records, one per track or bank number, with one current track;
// its start, stop, pause and fades, the stream bank switch, and the set-up and reset of the sound system.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_music_detail {

// Music and bank records: 28 bytes each, up to the first of the 512 sound records. A track number is not
// tested against them: past them it names the sound records and what follows, as the game reads them.
constexpr uint32_t kMusicRecords = 0x83C2A6E8u, kRecordSize = 28;
constexpr uint32_t kCueId = 0x18;
constexpr uint32_t kCurrentMusic = 0x83A37DA8u;
constexpr uint32_t kStreamBank = 0x83A351D0u;  // -1 = none
constexpr uint32_t kTrackTable = 0x83A34FD0u;
constexpr uint32_t kNameSetOption = 0x83A38784u;
constexpr uint32_t kMusicState = 0x83CA6C96u;
constexpr uint32_t kFadeStep = 0x83C19F10u, kFadeCounter = 0x83C19F0Cu, kFadeDirection = 0x83C19F09u;
constexpr uint32_t kStreamA = 0x83CB1784u, kStreamB = 0x83C77868u;
constexpr uint32_t kStreamAData = 0x83CB1788u, kStreamBData = 0x83C77880u, kStreamSize = 0x208C4;
constexpr uint32_t kVolumeTrack48 = 0x82000AD8u, kVolumeTrack34 = 0x82004A4Cu;  // floats
constexpr uint32_t kNameFormatSet = 0x82007644u, kNameFormatPlain = 0x82007634u;
constexpr uint32_t kBank60Track = 0x83A350C0u;
constexpr uint32_t kStreamBankSlot = 52, kBank60 = 60;
constexpr uint32_t kNameBuffer = 0x100;

// Sound-system state the reset and set-up write.
constexpr uint32_t kSlotHandles = 0x83CD5058u, kStreamHandles = 0x83CD5078u, kSlots = 8;
constexpr uint32_t kDefinitionPointers = 0x83CD50E8u, kDefinitionPointerCount = 5;
constexpr uint32_t kDefinitions = 0x83CD2050u;
constexpr uint32_t kPaused = 0x83CA6C8Fu, kLevelOption = 0x83CA6C8Au, kOption8B = 0x83CA6C8Bu, kOption8E = 0x83CA6C8Eu;
constexpr uint32_t kNoStreamFlag = 0x83CD5170u, kStreamFlag = 0x83C19F00u;
constexpr uint32_t kStartLongA = 0x83CD62D0u, kStartLongB = 0x83CD62CCu;
constexpr uint32_t kStartByteA = 0x83C19F08u, kStartByteB = 0x83CA6C93u;

uint32_t Record(uint32_t n) { return GA(kMusicRecords) + kRecordSize * n; }

// The current track's record.
uint32_t CurrentRecord(const uint8_t* base) { return Record(vela::Load32(base, GA(kCurrentMusic))); }

void SetVolume(Caller& call, uint32_t record, double volume) { call(addr::SoundVoice_SetVolume, {record}, {volume, volume}); }

// The bank's file name formatted into `buffer` from its track value.
void FormatBankName(Caller& call, uint8_t* base, uint32_t buffer, uint32_t track) {
  const uint32_t format = vela::Load8(base, GA(kNameSetOption)) != 0 ? kNameFormatSet : kNameFormatPlain;
  call(addr::FormatString, {buffer, GA(format), track});
}

// The stream bank, when one is loaded and it is not `keep`, is dropped and freed.
void FreeStreamBank(Caller& call, uint8_t* base, uint32_t keep) {
  const uint32_t bank = vela::Load32(base, GA(kStreamBank));
  if (bank == 0xFFFFFFFFu || bank == keep) return;
  call(addr::SoundVoice_Drop, {Record(bank)});
  call(addr::SoundBank_Free, {Record(bank)});
  vela::Store32(base, GA(kStreamBank), 0xFFFFFFFFu);
}

}  // namespace arcade_music_detail

// r3 = the track; 0xC1 plays track 0x40 and other numbers with bit 7 set are 0x90 further on.
PPC_FUNC(SoundCmd_StartSound) {
  using namespace arcade_music_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_StartSound);
  uint32_t n = ctx.r3.u32;
  if (n & 0x80u) n = n == 0xC1u ? 0x40u : n - 0x90u;
  if (vela::Load32(base, GA(kTrackTable) + 4 * n) == 0) return;
  const uint32_t current = CurrentRecord(base);
  if (vela::Load32(base, current + kCueId) != vela::Load32(base, Record(n) + kCueId)) {
    call(addr::SoundVoice_Release, {current});
    vela::Store32(base, GA(kCurrentMusic), n);
  }
  call(addr::Music_GetVolume);
  double volume = call.F1();
  if (n == 0x48) volume = MulS(volume, vela::LoadFloat(base, GA(kVolumeTrack48)));
  if (n == 0x34 && vela::Load8(base, GA(kNameSetOption)) != 0)
    volume = MulS(volume, vela::LoadFloat(base, GA(kVolumeTrack34)));
  FreeStreamBank(call, base, n);
  const uint32_t record = CurrentRecord(base);
  call(addr::SoundVoice_Create, {record, 1});
  SetVolume(call, record, volume);
  call(addr::Audio_StartCue, {record});
}

PPC_FUNC(SoundCmd_StopMusic) {
  using namespace arcade_music_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_StopMusic);
  const uint32_t record = CurrentRecord(base);
  call(addr::SoundVoice_Release, {record});
  call(addr::SoundVoice_Drop, {record});
  for (const uint32_t stream : {kStreamA, kStreamB}) {
    const uint32_t handle = vela::Load32(base, GA(stream));
    if (handle == 0) continue;
    vela::Store8(base, GA(kMusicState), 0);
    call(addr::Stub_Args1, {handle});
    call(addr::Stub_Args1, {handle});
    vela::Store32(base, GA(stream), 0);
  }
}

// r3 = 1 pauses the current track, 0 restarts it at the settings' volume.
PPC_FUNC(SoundCmd_SetMusicPaused) {
  using namespace arcade_music_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_SetMusicPaused);
  const uint8_t flag = uint8_t(ctx.r3.u32);
  const uint32_t record = CurrentRecord(base);
  if (flag != 0) {
    call(addr::SoundVoice_Pause, {record});
  } else {
    call(addr::Music_GetVolume);
    SetVolume(call, record, call.F1());
    call(addr::Audio_StartCue, {record});
  }
  const uint32_t handle = vela::Load32(base, GA(kStreamA));
  if (handle == 0) return;
  vela::Store8(base, GA(kMusicState), uint8_t(flag + 1));
  call(addr::Stub_Args2, {handle, flag});
}

// r3 = the fade's length in frames. A length of 0 fades out at once.
PPC_FUNC(SoundCmd_FadeOutMusic) {
  using namespace arcade_music_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_FadeOutMusic);
  const uint32_t length = ctx.r3.u32 & 0xFFFFu;
  const uint32_t record = CurrentRecord(base);
  call(addr::SoundVoice_Release, {record});
  call(addr::SoundVoice_Drop, {record});
  if (vela::Load8(base, GA(kMusicState)) != 1) return;
  vela::Store8(base, GA(kMusicState), 4);
  const uint32_t step = length == 0 ? 0x10000u : 0x10000u / length;
  vela::Store32(base, GA(kFadeStep), step);
  vela::Store32(base, GA(kFadeCounter), uint32_t(-int32_t(999u / step)));
  vela::Store8(base, GA(kFadeDirection), 255);
}

PPC_FUNC(SoundCmd_UpdateStream) {
  using namespace arcade_music_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_UpdateStream);
  const uint32_t handle = vela::Load32(base, GA(kStreamA));
  if (handle == 0) return;
  const uint32_t value = call(addr::Sound_LookupOptionValue);
  call(addr::Stub_Args2, {handle, value});
}

PPC_FUNC(SoundSystem_Reset) {
  using namespace arcade_music_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundSystem_Reset);
  call(addr::SoundCmdRing_Reset);
  for (uint32_t i = 0; i < kSlots; ++i) {
    vela::Store32(base, GA(kSlotHandles) + 4 * i, 0);
    vela::Store32(base, GA(kStreamHandles) + 4 * i, 0);
  }
  for (uint32_t i = 0; i < kDefinitionPointerCount; ++i)
    vela::Store32(base, GA(kDefinitionPointers) + 4 * i, GA(kDefinitions));
  for (const uint32_t b : {kPaused, kLevelOption, kOption8B, kOption8E}) vela::Store8(base, GA(b), 0);
  vela::Store32(base, GA(kFadeCounter), 0);
}

// The platform status query answers in a word of the frame; it writes nothing here, so the word starts at 0
// and the set-up takes that as its answer.
PPC_FUNC(SoundSystem_Init) {
  using namespace arcade_music_detail;
  Caller call(ctx, base, addr::SoundSystem_Init);
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t answer = frame.Local(0);
  call(addr::SoundSystem_Reset);
  vela::Store32(base, answer, 0);
  call(addr::Stub_Args1Ret0, {answer});
  const uint32_t q = vela::Load32(base, answer);
  call(addr::Stub_Args1Ret0, {q == 0 ? 1u : 0u});
  vela::Store8(base, GA(kNoStreamFlag), q == 0 ? 1 : 0);
  vela::Store32(base, GA(kStreamFlag), q != 0 ? 1u : 0u);
  vela::Store32(base, GA(kStreamB), 0);
  vela::Store32(base, GA(kStreamA), 0);
  call(addr::DebugOutputSink);
  call(addr::Stub_Args2, {GACode(addr::Stub_Args2), 0});
  const struct {
    uint32_t data, handle;
  } streams[] = {{kStreamAData, kStreamA}, {kStreamBData, kStreamB}};
  for (const auto& s : streams) {
    const uint32_t handle = call(addr::Stub_Args3Ret0, {2, GA(s.data), kStreamSize});
    vela::Store32(base, GA(s.handle), handle);
    if (handle != 0) call(addr::Stub_Args2, {handle, 2});
  }
  vela::Store32(base, GA(kStartLongA), 0);
  vela::Store32(base, GA(kStartLongB), 0);
  call(addr::Stub_Bytes2Ret0, {0, 0});
  call(addr::Stub_ByteRet0, {1});
  vela::Store8(base, GA(kStartByteA), 0);
  vela::Store8(base, GA(kStartByteB), 0);
}

// r3 = the track whose bank becomes the stream bank.
PPC_FUNC(SoundBank_SwitchStream) {
  using namespace arcade_music_detail;
  Caller call(ctx, base, addr::SoundBank_SwitchStream);
  StackFrame<0x50> frame(ctx, base, kNameBuffer);
  const uint32_t n = ctx.r3.u32;
  const uint32_t buffer = frame.Local(0);
  FreeStreamBank(call, base, 0xFFFFFFFFu);
  const uint32_t track = vela::Load32(base, GA(kTrackTable) + 4 * n);
  FormatBankName(call, base, buffer, track);
  call(addr::SoundBank_LoadFile, {Record(n), buffer, kStreamBankSlot, track});
  vela::Store32(base, GA(kStreamBank), n);
}

PPC_FUNC(SoundBank_LoadBank60) {
  using namespace arcade_music_detail;
  Caller call(ctx, base, addr::SoundBank_LoadBank60);
  StackFrame<0x50> frame(ctx, base, kNameBuffer);
  const uint32_t buffer = frame.Local(0);
  const uint32_t track = vela::Load32(base, GA(kBank60Track));
  FormatBankName(call, base, buffer, track);
  call(addr::SoundBank_LoadFile, {Record(kBank60), buffer, kStreamBankSlot, track});
}

PPC_FUNC(Native_SetFlag19F00) {
  using namespace arcade_music_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Native_SetFlag19F00);
  const bool flag = uint8_t(ctx.r3.u32) != 0;
  vela::Store32(base, GA(kStreamFlag), flag ? 0u : 1u);
  call(addr::Stub_Args1Ret0, {flag ? 1u : 0u});
}

}  // namespace guest
