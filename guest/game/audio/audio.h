// The sound records of the game's audio layer and the tables that hold them, shared with the settings code
// that sets the music level.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"

namespace guest::game_audio {

// A sound record: 28 bytes.
struct SoundRecord {
  static constexpr uint32_t waveFormat = 0;    // guest pointer to the record's copy of the wave format, 0 = none
  static constexpr uint32_t sampleData = 4;    // sample data in physical memory, 0 = none
  static constexpr uint32_t sampleSize = 8;    // bytes of sample data
  static constexpr uint32_t voiceHandle = 12;  // the audio library's voice, 0 = none
  static constexpr uint32_t loadId = 16;       // compared by the file loader; nothing stores it
  static constexpr uint32_t paused = 20;       // byte: the voice is stopped and keeps its queued data
  static constexpr uint32_t playing = 21;      // byte
  static constexpr uint32_t cueId = 24;        // the name's hash; 0 = never loaded
  static constexpr uint32_t kBytes = 28;
};
inline constexpr uint32_t kRecordFormat = SoundRecord::waveFormat;
inline constexpr uint32_t kRecordData = SoundRecord::sampleData;
inline constexpr uint32_t kRecordDataSize = SoundRecord::sampleSize;
inline constexpr uint32_t kRecordVoice = SoundRecord::voiceHandle;
inline constexpr uint32_t kRecordLoadId = SoundRecord::loadId;
inline constexpr uint32_t kRecordPaused = SoundRecord::paused;
inline constexpr uint32_t kRecordPlaying = SoundRecord::playing;
inline constexpr uint32_t kRecordNameHash = SoundRecord::cueId;
inline constexpr uint32_t kSoundRecordBytes = SoundRecord::kBytes;

inline constexpr uint32_t SoundRecords = 0x83C2AEE8u;  // 512 records by sound id
inline constexpr uint32_t SoundTable = SoundRecords;
inline constexpr uint32_t kSoundRecords = 512;
inline constexpr uint32_t CueRecords = 0x83C2A6E8u;  // records by bank id (music among them), up to the sound table
inline constexpr uint32_t MusicTable = CueRecords;
inline constexpr uint32_t CurrentCueIndex = 0x83A37DA8u;  // the current music's bank id, -1 = none
inline constexpr uint32_t CurrentMusicId = CurrentCueIndex;
inline constexpr uint32_t SoundVoiceMask = 0x83C2A6E4u;   // the categories whose voices exist
inline constexpr uint32_t SoundClassKeep = 0x83C2A6CCu;   // bytes by fighter class: set = the class keeps its voices
inline constexpr uint32_t SoundFlagTable = 0x83A37DB0u;  // a word per sound id, -1 = no sound
inline constexpr uint32_t kNoSound = 0xFFFFFFFFu;

// Wave format tags and the fields the sound layer reads from a record's format copy.
inline constexpr uint16_t kPcmFormat = 1, kXmaFormat = 0x165;
inline constexpr uint32_t kPcmChannels = 2, kPcmSampleRate = 4, kPcmBitsPerSample = 14;
inline constexpr uint32_t kXmaStreamCount = 8, kXmaStreams = 12, kXmaStreamBytes = 20;
inline constexpr uint32_t kXmaStreamSampleRate = 4, kXmaStreamChannels = 17;
inline constexpr uint32_t kPcmFormatBytes = 18, kXmaFormatBytes = 32;

inline uint32_t SoundRecordAt(uint32_t id) { return GA(SoundTable) + kSoundRecordBytes * id; }
inline uint32_t MusicRecordAt(uint32_t id) { return GA(MusicTable) + kSoundRecordBytes * id; }

// Which bits make a sound and a mask by category meet through their set number: the release takes any of
// 0x21F on both sides, the Title Update only the numbered-set bit 0x200.
struct NumberedSetRule {
  uint32_t bits;
};
inline constexpr NumberedSetRule kReleaseNumberedSets{0x21F};
inline constexpr NumberedSetRule kTitleUpdateNumberedSets{0x200};

// The voices of every sound the mask selects created, or dropped, in id order; a mask by category is
// noted in (or taken out of) the loaded categories. `call` is the routine's own.
void CreateVoicesForMask(Caller& call, uint8_t* base, uint32_t mask, const NumberedSetRule& rule);
void DropVoicesForMask(Caller& call, uint8_t* base, uint32_t mask, const NumberedSetRule& rule);

}  // namespace guest::game_audio
