/*
 * Reads asset files into memory under a size limit and decodes them into the header's structures.
 * The parsers check size and magic before they read further, and copy what they keep, so the
 * buffer can be dropped afterwards. Formats of variable length are walked with an offset `at` that
 * never passes `size`, which keeps `size - at` from wrapping. A failed parse may leave its output
 * partly filled, so callers have to go by the return value.
 */
#include "src/character/vezov_assets.h"

#include <cstring>
#include <fstream>

namespace pugil {

namespace vezov_assets_detail {

// Built from single bytes, so the result depends neither on the host's byte order nor on
// alignment.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Compares 8 bytes without the terminator; the caller must first make sure that many are there.
bool MagicIs(const uint8_t* data, const char* magic) { return std::memcmp(data, magic, 8) == 0; }

// The sheet slot of an image kind, or -1 for a kind that is checked and skipped.
int SlotOfKind(uint32_t kind) {
  switch (kind) {
    case 0xE0: return 0;
    case 0xE1: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return -1;
  }
}

}  // namespace vezov_assets_detail

bool ParseSpriteSheet(const uint8_t* data, size_t size, SpriteSheet& sheet) {
  namespace d = vezov_assets_detail;
  if (size < 12 || !d::MagicIs(data, kSpriteSheetMagic)) return false;
  const uint32_t count = d::Le32(data + 8);
  if (count > kSpriteRecordMax) return false;
  size_t at = 12;
  for (uint32_t i = 0; i < count; ++i) {
    if (size - at < 16) return false;
    const uint8_t* head = data + at;
    const uint32_t kind = d::Le32(head);
    const uint32_t width = d::Le32(head + 4);
    const uint32_t height = d::Le32(head + 8);
    const bool has_palette = d::Le32(head + 12) != 0;
    if (width < 1 || width > kSpriteImageMaxSide || height < 1 || height > kSpriteImageMaxSide) return false;
    // Both sides are at most 2048, so the product cannot overflow. A 64 x 32 picture with a
    // palette has 1024 + 2048 = 3072 payload bytes, and its record takes 3088 with the head.
    const size_t pixel_bytes = size_t(width) * height;
    const size_t payload = (has_palette ? 1024 : 0) + pixel_bytes;
    // Tested before the kind is looked at: a skipped record must be complete too, or the next head
    // would be sought past the end.
    if (size - at - 16 < payload) return false;
    const uint8_t* body = head + 16;
    if (const int slot = d::SlotOfKind(kind); slot >= 0) {
      // A second record of the same kind replaces the first.
      SpriteImage& image = sheet.slots[size_t(slot)];
      image.width = width;
      image.height = height;
      image.has_palette = has_palette;
      if (has_palette) std::memcpy(image.palette.data(), body, 1024);
      const uint8_t* pixels = body + (has_palette ? 1024 : 0);
      image.pixels.assign(pixels, pixels + pixel_bytes);
    }
    at += 16 + payload;
  }
  // Slot 5 may stay empty. Bytes after the last record are not looked at.
  for (size_t slot = 0; slot < 5; ++slot) {
    if (sheet.slots[slot].pixels.empty()) return false;
  }
  return true;
}

std::string ParseVoiceBank(const uint8_t* data, size_t size, const char* magic, VoiceBank& bank, size_t clip_count) {
  namespace d = vezov_assets_detail;
  // Sized before any check, so even a failed bank has `clip_count` entries.
  bank.clips.resize(clip_count);
  if (size < 12 || !d::MagicIs(data, magic)) return "decode";
  const uint32_t count = d::Le32(data + 8);
  size_t at = 12;
  for (uint32_t i = 0; i < count; ++i) {
    if (size - at < 12) return "truncated";
    const uint8_t* head = data + at;
    const uint32_t clip = d::Le32(head);
    const uint32_t rate = d::Le32(head + 4);
    const uint32_t samples = d::Le32(head + 8);
    // Clip numbers start at 1. A value out of range is reported with the same text as a record cut
    // short. The sample limit keeps the doubled size at 960000 bytes or less.
    if (clip == 0 || clip > clip_count || rate == 0 || rate > kVoiceRateMax || samples == 0 ||
        samples > kVoiceSamplesMax || size - at - 12 < size_t(samples) * 2) {
      return "truncated";
    }
    VoiceClip& out = bank.clips[clip - 1];
    out.sample_rate = rate;
    out.samples.resize(samples);
    for (uint32_t s = 0; s < samples; ++s) out.samples[s] = int16_t(d::Le16(head + 12 + 2 * s));
    at += 12 + size_t(samples) * 2;
  }
  // The file's count need not equal `clip_count`: a clip may be repeated, the last one winning,
  // but none may be missing.
  for (const VoiceClip& clip : bank.clips) {
    if (clip.samples.empty()) return "missing clip";
  }
  return {};
}

bool ParsePaletteFile(const uint8_t* data, size_t size, FighterPalettes& palettes) {
  namespace d = vezov_assets_detail;
  if (size != kPaletteFileSize || !d::MagicIs(data, kPaletteMagic) || d::Le32(data + 8) != kPaletteCount) return false;
  for (size_t p = 0; p < kPaletteCount; ++p) {
    // Each palette takes 64 bytes: 16 recognition words, then 16 replacement words. Palette 3
    // starts at 12 + 192 = 204 and fills rows 3 and 13.
    const uint8_t* words = data + 12 + 64 * p;
    for (size_t w = 0; w < 16; ++w) {
      palettes.rows[p][w] = d::Le16(words + 2 * w);
      palettes.rows[kPaletteCount + p][w] = d::Le16(words + 32 + 2 * w);
    }
  }
  return true;
}

bool ReadPaletteFile(const std::filesystem::path& path, FighterPalettes& palettes) {
  const std::optional<std::vector<uint8_t>> bytes = ReadBoundedFile(path, kPaletteFileReadMax);
  return bytes && ParsePaletteFile(bytes->data(), bytes->size(), palettes);
}

int FindPaletteRow(const FighterPalettes& palettes, const uint16_t* game_palette) {
  for (size_t p = 0; p < kPaletteCount; ++p) {
    bool match = true;
    // Words 0 and 15 do not take part. For a match p the replacement colours are in row p + 10.
    for (size_t w = 1; w <= 14 && match; ++w) match = palettes.rows[p][w] == game_palette[w];
    if (match) return int(p);
  }
  return -1;
}

bool ParseHdPalettes(const uint8_t* data, size_t size, HdPalettes& palettes) {
  namespace d = vezov_assets_detail;
  // The exact size is 12 + 11 x 1024 = 11276, so the copy below ends at the last byte.
  if (size != kHdPaletteFileSize || !d::MagicIs(data, kHdPaletteMagic) || d::Le32(data + 8) != kHdPaletteCount) {
    return false;
  }
  std::memcpy(palettes.data(), data + 12, kHdPaletteBytes);
  return true;
}

bool ParseHudIcon(const uint8_t* data, size_t size, HudIconTexels& texels) {
  if (size != kHudIconFileSize || !vezov_assets_detail::MagicIs(data, kHudIconMagic)) return false;
  std::memcpy(texels.data(), data + 8, kHudIconBytes);
  return true;
}

bool ParseGameplayData(const uint8_t* data, size_t size, GameplayData& gameplay) {
  namespace d = vezov_assets_detail;
  gameplay.sequences.clear();
  gameplay.patches.clear();
  gameplay.overrides.clear();
  if (size < 20 || !d::MagicIs(data, kGameplayMagic)) return false;
  const uint32_t sequences = d::Le32(data + 8);
  const uint32_t patches = d::Le32(data + 12);
  const uint32_t overrides = d::Le32(data + 16);
  if (sequences > kGameplaySequenceMax || patches > kGameplayPatchMax || overrides > kGameplayOverrideMax) return false;
  if (sequences != 0 && size < 24) return false;
  size_t at = 20;
  for (uint32_t s = 0; s < sequences; ++s) {
    if (size - at < 4) return false;
    const uint8_t* head = data + at;
    // Byte 2 is the frame count, at most 255; byte 3 is not read. A sequence of 3 frames takes 4 +
    // 42 = 46 bytes.
    const size_t frames = head[2];
    if (frames < 1 || size - at - 4 < 14 * frames) return false;
    AnimSequence sequence;
    sequence.key = {head[0], head[1]};
    sequence.frames.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
      std::memcpy(sequence.frames[f].data(), head + 4 + 14 * f, 14);
      sequence.frames[f][13] = sequence.frames[f][13] != 0 ? 1 : 0;
    }
    gameplay.sequences.push_back(std::move(sequence));
    at += 4 + 14 * frames;
  }
  // One check covers the whole patch table, so the loop needs none per record.
  if (size - at < size_t(8) * patches) return false;
  for (uint32_t p = 0; p < patches; ++p) {
    const uint8_t* record = data + at + 8 * size_t(p);
    // Records are 8 bytes apart though six are kept. A byte 3 above 4 rejects the whole file.
    if (record[3] > 4) return false;
    std::array<uint8_t, 6> patch{};
    std::memcpy(patch.data(), record, 6);
    gameplay.patches.push_back(patch);
  }
  at += size_t(8) * patches;
  // Tests for inequality, so leftover bytes are refused as well as missing ones.
  if (size - at != size_t(18) * overrides) return false;
  for (uint32_t o = 0; o < overrides; ++o) {
    std::array<uint8_t, 18> record{};
    std::memcpy(record.data(), data + at + 18 * size_t(o), 18);
    record[1] = record[1] != 0 ? 1 : 0;
    gameplay.overrides.push_back(record);
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadBoundedFile(const std::filesystem::path& path, size_t max_size) {
  // Opened at the end so that tellg gives the length, which is checked before the buffer is
  // allocated.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff length = in.tellg();
  // tellg returns -1 on failure; the first test catches that before the cast to unsigned.
  if (length <= 0 || uintmax_t(length) > max_size) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  // A file that became shorter after its length was taken is refused.
  if (size_t(in.gcount()) != bytes.size()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadAssetFile(const std::filesystem::path& path) {
  return ReadBoundedFile(path, kAssetFileMax);
}

std::vector<uint8_t> ReadVoiceFile(const std::filesystem::path& path) {
  std::optional<std::vector<uint8_t>> bytes = ReadBoundedFile(path, kVoiceFileMax);
  // An empty buffer can only mean failure, as ReadBoundedFile refuses empty files.
  return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

}  // namespace pugil
