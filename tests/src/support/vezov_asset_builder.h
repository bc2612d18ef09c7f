// Builders of the extra fighters' asset files for the tests: little-endian records after an 8-byte magic.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace pugil::testing {

class AssetBytes {
 public:
  explicit AssetBytes(const char* magic) { bytes_.assign(magic, magic + 8); }
  AssetBytes& U8(uint32_t v) {
    bytes_.push_back(uint8_t(v));
    return *this;
  }
  AssetBytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  AssetBytes& U32(uint32_t v) { return U16(v).U16(v >> 16); }
  AssetBytes& Fill(size_t count, uint8_t value) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct SpriteRecord {
  uint32_t kind;
  uint32_t width = 2;
  uint32_t height = 2;
  bool palette = false;
  uint8_t fill = 0x11;         // pixel bytes
  uint8_t palette_fill = 0x22;  // palette bytes
};

inline std::vector<uint8_t> SpriteSheetFile(const std::vector<SpriteRecord>& records, uint32_t count_field,
                                            bool use_count_field = false) {
  AssetBytes b("PUGLDTS2");
  b.U32(use_count_field ? count_field : uint32_t(records.size()));
  for (const SpriteRecord& r : records) {
    b.U32(r.kind).U32(r.width).U32(r.height).U32(r.palette ? 1 : 0);
    if (r.palette) b.Fill(1024, r.palette_fill);
    b.Fill(size_t(r.width) * r.height, r.fill);
  }
  return b.bytes();
}

// The five mandatory kinds, each 2 x 2.
inline std::vector<SpriteRecord> MandatorySprites() { return {{0xE0}, {0xE1}, {1}, {2}, {3}}; }

struct ClipRecord {
  uint32_t clip;
  uint32_t rate = 22050;
  uint32_t samples = 3;
  int16_t first = 1;  // samples first, first + 1, ...
};

inline std::vector<uint8_t> VoiceBankFile(const char* magic, const std::vector<ClipRecord>& clips) {
  AssetBytes b(magic);
  b.U32(uint32_t(clips.size()));
  for (const ClipRecord& c : clips) {
    b.U32(c.clip).U32(c.rate).U32(c.samples);
    for (uint32_t s = 0; s < c.samples; ++s) b.U16(uint16_t(c.first + int32_t(s)));
  }
  return b.bytes();
}

inline std::vector<ClipRecord> AllClips(uint32_t count) {
  std::vector<ClipRecord> clips;
  for (uint32_t c = 1; c <= count; ++c) clips.push_back({c, 22050, 3, int16_t(100 * c)});
  return clips;
}

// Palette p: recognition word w is 0x100 * p + w, replacement word w is 0x8000 + 0x100 * p + w.
inline std::vector<uint8_t> PaletteFile(uint32_t count = 10) {
  AssetBytes b("PUGLDTP1");
  b.U32(count);
  for (uint32_t p = 0; p < 10; ++p) {
    for (uint32_t w = 0; w < 16; ++w) b.U16(0x100 * p + w);
    for (uint32_t w = 0; w < 16; ++w) b.U16(0x8000 + 0x100 * p + w);
  }
  return b.bytes();
}

// Palette n is filled with the byte n.
inline std::vector<uint8_t> HdPaletteFile() {
  AssetBytes b("PUGLDTH1");
  b.U32(11);
  for (uint32_t p = 0; p < 11; ++p) b.Fill(1024, uint8_t(p));
  return b.bytes();
}

inline std::vector<uint8_t> HudIconFile() {
  AssetBytes b("PUGLDTI1");
  for (uint32_t i = 0; i < 65536; ++i) b.U8(i * 7);
  return b.bytes();
}

struct GameplayCounts {
  uint32_t sequences = 1;
  uint32_t frames = 2;
  uint32_t patches = 1;
  uint32_t overrides = 1;
  uint8_t patch_field = 3;
};

// Sequence s has key (4 s, s); frame f has byte 13 = f * 3 (a non-zero mark on every frame after the first).
inline std::vector<uint8_t> GameplayFile(const GameplayCounts& c = {}) {
  AssetBytes b("PUGLSDG1");
  b.U32(c.sequences).U32(c.patches).U32(c.overrides);
  for (uint32_t s = 0; s < c.sequences; ++s) {
    b.U8(4 * s).U8(s).U8(c.frames).U8(0);
    for (uint32_t f = 0; f < c.frames; ++f) {
      for (uint32_t i = 0; i < 13; ++i) b.U8(f * 16 + i);
      b.U8(f * 3);
    }
  }
  for (uint32_t p = 0; p < c.patches; ++p) b.U8(8).U8(1).U8(0).U8(c.patch_field).U8(0x10).U8(0x20).U16(0xFFFF);
  for (uint32_t o = 0; o < c.overrides; ++o) {
    b.U8(o).U8(7);
    b.Fill(16, uint8_t(0x40 + o));
  }
  return b.bytes();
}

}  // namespace pugil::testing
