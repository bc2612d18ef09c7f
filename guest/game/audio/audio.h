// The sound records of the game's audio layer and the tables that hold them, shared with the settings code
// that sets the music level.
#pragma once

#include <cstdint>

#include "guest/core/image.h"

namespace guest::game_audio {

// A sound record: 28 bytes.
inline constexpr uint32_t kRecordFormat = 0;     // guest pointer to the wave format block, 0 = none
inline constexpr uint32_t kRecordData = 4;       // sample data in physical memory, 0 = none
inline constexpr uint32_t kRecordDataSize = 8;   // bytes of sample data
inline constexpr uint32_t kRecordVoice = 12;     // the audio library's voice, 0 = none
inline constexpr uint32_t kRecordLoadId = 16;    // compared by the file loader; nothing stores it
inline constexpr uint32_t kRecordPaused = 20;    // byte
inline constexpr uint32_t kRecordPlaying = 21;   // byte
inline constexpr uint32_t kRecordNameHash = 24;  // 0 = empty record
inline constexpr uint32_t kSoundRecordBytes = 28;

inline constexpr uint32_t SoundTable = 0x83C2AEE8u;  // 512 records by sound id
inline constexpr uint32_t kSoundRecords = 512;
inline constexpr uint32_t MusicTable = 0x83C2A6E8u;      // records by music id, up to the sound table
inline constexpr uint32_t CurrentMusicId = 0x83A37DA8u;  // -1 = none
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

}  // namespace guest::game_audio
