// Sound files: one little-endian RIFF WAVE file (PCM or XMA) read into one sound record, and the set of
// effect and voice sounds loaded at start-up, one file per sound id.
//
// A sound file is outside input: every chunk is checked against the end of the file before it is read, a
// format chunk must hold the whole format the record keeps, and an XMA format with more than the one stream
// the record's copy holds is refused (the record then gets no format and never a voice).
#include <cstdint>
#include <string_view>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/audio.h"
#include "guest/game/audio/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_sound_files_detail {

using namespace game_audio;

constexpr uint32_t kPathBytes = 260;
constexpr uint32_t kFileRecordBytes = 32;
// Every bank path names a file with an extension: a path without one names no sound bank.
constexpr uint8_t kNamingMark = '.';
constexpr uint32_t kReadMode = 0x82000A9Cu;
constexpr uint32_t kOpenFailureLine = 834, kReadFailureLine = 843;
constexpr uint32_t kHighestAddress = 0xFFFFFFFFu, kReadWrite = 4;

constexpr uint32_t kChunkRiff = 0x52494646u, kChunkWave = 0x57415645u, kChunkFormat = 0x666D7420u,
                   kChunkData = 0x64617461u, kChunkAdta = 0x61647461u;
constexpr uint32_t kChunkHeaderBytes = 8, kRiffHeaderBytes = 12;

// The fields of a format copy turned big-endian: 16-bit and 32-bit offsets.
constexpr uint32_t kPcm16Fields[] = {2, 12, 14, 16};
constexpr uint32_t kPcm32Fields[] = {4, 8};
constexpr uint32_t kXma16Fields[] = {2, 4, 6, 8};
constexpr uint32_t kXmaStream32Fields[] = {0, 4, 8, 12};
constexpr uint32_t kXmaStream16Field = 18;

// The names and paths of the sound set's files: the name is the file number, the path names the file.
constexpr std::string_view kSoundNameFormat = "%d";
constexpr std::string_view kSoundPathFormat = "game:\\sound\\%s.wav";
constexpr uint32_t kNameBytes = 1024, kFormatBytes = 32;
constexpr uint32_t kVoiceFile = 0x800;
constexpr uint32_t kSharedVoicesFirst = 310, kSharedVoicesLast = 384, kSharedVoicesOffset = 214;

uint32_t Load32LE(const uint8_t* base, uint32_t at) {
  return uint32_t(vela::Load8(base, at)) | uint32_t(vela::Load8(base, at + 1)) << 8 |
         uint32_t(vela::Load8(base, at + 2)) << 16 | uint32_t(vela::Load8(base, at + 3)) << 24;
}
uint16_t Load16LE(const uint8_t* base, uint32_t at) {
  return uint16_t(vela::Load8(base, at) | vela::Load8(base, at + 1) << 8);
}

bool HasNamingMark(const uint8_t* base, uint32_t path) {
  for (uint32_t i = 0; i < kPathBytes; ++i) {
    const uint8_t c = vela::Load8(base, path + i);
    if (c == 0) return false;
    if (c == kNamingMark) return true;
  }
  return false;
}

// The file's format chunk at `body` (its tag already big-endian), copied into the record.
void TakeFormat(Caller& call, uint8_t* base, uint32_t record, uint32_t body, uint64_t room) {
  const uint16_t tag = vela::Load16(base, body);
  const bool pcm = tag == kPcmFormat;
  if (!pcm && tag != kXmaFormat) return;
  const uint32_t bytes = pcm ? kPcmFormatBytes : kXmaFormatBytes;
  if (room < bytes) return;
  if (!pcm && Load16LE(base, body + kXmaStreamCount) > 1) return;
  // A second format chunk takes the place of the first.
  if (const uint32_t old = vela::Load32(base, record + kRecordFormat); old != 0) call(addr::Mem_Free, {old});
  const uint32_t copy = call(addr::Mem_Alloc, {bytes});
  vela::Store32(base, record + kRecordFormat, copy);
  if (copy == 0) return;
  vela::GuestCopy(base, copy, body, bytes);
  if (pcm) {
    for (uint32_t at : kPcm16Fields) call(addr::ByteSwap16InPlace, {copy + at});
    for (uint32_t at : kPcm32Fields) call(addr::ByteSwap32InPlace, {copy + at});
    return;
  }
  for (uint32_t at : kXma16Fields) call(addr::ByteSwap16InPlace, {copy + at});
  const uint32_t streams = vela::Load16(base, copy + kXmaStreamCount);
  for (uint32_t i = 0; i < streams; ++i) {
    const uint32_t stream = copy + kXmaStreams + kXmaStreamBytes * i;
    for (uint32_t at : kXmaStream32Fields) call(addr::ByteSwap32InPlace, {stream + at});
    call(addr::ByteSwap16InPlace, {stream + kXmaStream16Field});
  }
}

// The file's data chunk copied into physical memory for the record.
void TakeData(Caller& call, uint8_t* base, uint32_t record, uint32_t body, uint32_t size) {
  // A second data chunk takes the place of the first.
  if (const uint32_t old = vela::Load32(base, record + kRecordData); old != 0) call(addr::Console_XPhysicalFree, {old});
  vela::Store32(base, record + kRecordDataSize, size);
  const uint32_t data = call(addr::Console_XPhysicalAlloc, {size, kHighestAddress, 0, kReadWrite});
  vela::Store32(base, record + kRecordData, data);
  if (data != 0) vela::GuestCopy(base, data, body, size);
}

// Each 16-bit sample of 16-bit PCM data turned big-endian; an odd last byte stays as it is.
void SwapSamples(uint8_t* base, uint32_t record) {
  const uint32_t format = vela::Load32(base, record + kRecordFormat);
  const uint32_t data = vela::Load32(base, record + kRecordData);
  if (format == 0 || data == 0) return;
  if (vela::Load16(base, format) != kPcmFormat || vela::Load16(base, format + kPcmBitsPerSample) != 16) return;
  const uint32_t samples = vela::Load32(base, record + kRecordDataSize) / 2;
  for (uint32_t i = 0; i < samples; ++i) {
    const uint32_t at = data + 2 * i;
    vela::Store16(base, at, Load16LE(base, at));
  }
}

uint32_t PutText(uint8_t* base, uint32_t at, std::string_view text) {
  vela::GuestWrite(base, at, text.data(), uint32_t(text.size()));
  vela::Store8(base, at + uint32_t(text.size()), 0);
  return at;
}

// The file number of a sound id.
uint32_t FileNumber(uint32_t id, uint32_t flags) {
  if ((flags & kVoiceFile) == 0) return id;
  if (id >= kSharedVoicesFirst && id <= kSharedVoicesLast) return id - kSharedVoicesOffset;
  if (id >= 498) return id - 44;
  return id - 34;
}

}  // namespace game_sound_files_detail

PPC_FUNC(SoundBank_LoadFile) {
  namespace d = game_sound_files_detail;
  using namespace game_audio;
  Caller call(ctx, base, addr::SoundBank_LoadFile);
  StackFrame<0x60> frame(ctx, base, d::kPathBytes + d::kFileRecordBytes);
  const uint32_t record = ctx.r3.u32, source = ctx.r4.u32, load_id = ctx.r5.u32, name = ctx.r6.u32;

  const uint32_t path = frame.Local(0), file = frame.Local(d::kPathBytes);
  uint32_t length = 0;
  for (; length + 1 < d::kPathBytes; ++length) {
    const uint8_t c = vela::Load8(base, source + length);
    if (c == 0) break;
    vela::Store8(base, path + length, c);
  }
  vela::Store8(base, path + length, 0);
  if (!d::HasNamingMark(base, path)) return;

  vela::Store32(base, record + kRecordNameHash, call(addr::HashName, {name}));
  if (vela::Load32(base, record + kRecordData) != 0 && vela::Load32(base, record + kRecordLoadId) == load_id) return;
  call(addr::SoundBank_Free, {record});

  // Online the read-failure handler returns: the load then ends with nothing loaded.
  if (call(addr::DiskFile_Open, {file, path, GA(d::kReadMode)}) == 0) {
    call(addr::HandleDiscReadError, {path, d::kOpenFailureLine});
    return;
  }
  const uint32_t size = call(addr::DiskFile_GetSize, {file});
  const uint32_t buffer = call(addr::Console_XPhysicalAlloc, {size, d::kHighestAddress, 0, d::kReadWrite});
  if (buffer == 0 || call(addr::DiskFile_Read, {file, buffer, size}) == 0) {
    call(addr::HandleDiscReadError, {path, d::kReadFailureLine});
    call(addr::DiskFile_Close, {file});
    if (buffer != 0) call(addr::Console_XPhysicalFree, {buffer});
    return;
  }
  call(addr::DiskFile_Close, {file});

  const uint64_t end = uint64_t(buffer) + size;
  for (uint64_t at = buffer; at + d::kChunkHeaderBytes <= end;) {
    const uint32_t chunk = uint32_t(at);
    const uint32_t id = vela::Load32(base, chunk);
    const uint32_t chunk_size = d::Load32LE(base, chunk + 4);
    const uint32_t body = chunk + d::kChunkHeaderBytes;
    const uint64_t room = end - body;
    uint64_t step = uint64_t(chunk_size) + d::kChunkHeaderBytes;
    if (id == d::kChunkRiff) {
      step = d::kRiffHeaderBytes;
      if (at + d::kRiffHeaderBytes > end || vela::Load32(base, body) != d::kChunkWave) {
        call(addr::Console_XPhysicalFree, {buffer});
        return;
      }
    } else if (id == d::kChunkFormat) {
      if (room < 2) break;
      call(addr::ByteSwap16InPlace, {body});
      d::TakeFormat(call, base, record, body, room);
    } else if (id == d::kChunkData || id == d::kChunkAdta) {
      if (chunk_size > room) break;
      d::TakeData(call, base, record, body, chunk_size);
    }
    at += step;
  }
  d::SwapSamples(base, record);
  call(addr::Console_XPhysicalFree, {buffer});
}

PPC_FUNC(LoadSoundSet) {
  namespace d = game_sound_files_detail;
  using namespace game_audio;
  Caller call(ctx, base, addr::LoadSoundSet);
  StackFrame<0x60> frame(ctx, base, 2 * d::kNameBytes + 2 * d::kFormatBytes);
  const uint32_t name = frame.Local(0), path = frame.Local(d::kNameBytes);
  const uint32_t name_format = d::PutText(base, frame.Local(2 * d::kNameBytes), d::kSoundNameFormat);
  const uint32_t path_format = d::PutText(base, frame.Local(2 * d::kNameBytes + d::kFormatBytes), d::kSoundPathFormat);
  const uint32_t flags_table = GA(SoundFlagTable);
  for (uint32_t id = 0; id < kSoundRecords; ++id) {
    uint32_t flags = vela::Load32(base, flags_table + 4 * id);
    if (flags == kNoSound) continue;
    const uint32_t number = d::FileNumber(id, flags);
    if ((flags & d::kVoiceFile) != 0 && id >= d::kSharedVoicesFirst && id <= d::kSharedVoicesLast) {
      flags |= vela::Load32(base, flags_table + 4 * number);
      vela::Store32(base, flags_table + 4 * id, flags);
    }
    call(addr::FormatString, {name, name_format, number});
    call(addr::FormatString, {path, path_format, name});
    call(addr::SoundBank_LoadFile, {SoundRecordAt(id), path, id, name});
  }
}

}  // namespace guest
