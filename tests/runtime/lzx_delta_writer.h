// Writes LZX DELTA data for tests of the Title Update patch, as the patch holds it: each 32 KiB frame of output led
// by its chunk size (16 bits, high byte first), the stream itself in 16-bit little-endian words, high bit first.
// Two forms: an uncompressed block of given bytes, and a verbatim block of literals and matches whose distances
// all fall in one position slot, so that its trees stay small (each literal a 9-bit code, the eight match symbols
// of the slot 4-bit codes, the lengths 2 to 8 needing no length code).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pugil::testing {

class LzxBitWriter {
 public:
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      word_ = (word_ << 1) | ((value >> i) & 1u);
      if (++bits_ == 16) Flush16();
    }
  }
  // Pads to the next 16-bit boundary: 1 to 16 bits when `always`, else 0 to 15.
  void Align(bool always) {
    if (bits_ != 0 || always) Put(0, 16 - bits_);
  }
  void Byte(uint8_t value) { out_.push_back(value); }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  void Flush16() {
    out_.push_back(uint8_t(word_));
    out_.push_back(uint8_t(word_ >> 8));
    word_ = 0;
    bits_ = 0;
  }
  std::vector<uint8_t> out_;
  uint32_t word_ = 0;
  int bits_ = 0;
};

// Chunks of a stream: `frames` holds the stream's bytes of each frame.
inline std::vector<uint8_t> LzxChunks(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> out;
  for (const auto& frame : frames) {
    out.push_back(uint8_t(frame.size() >> 8));
    out.push_back(uint8_t(frame.size()));
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// One uncompressed block holding `bytes`: the translation bit (off), type 3, the 24-bit size, padding, the three
// repeat offsets, then the bytes, cut into 32 KiB frames.
inline std::vector<uint8_t> LzxDeltaStored(const std::vector<uint8_t>& bytes) {
  LzxBitWriter w;
  w.Put(0, 1);
  w.Put(3, 3);
  w.Put(uint32_t(bytes.size()), 24);
  w.Align(true);
  std::vector<uint8_t> head = w.bytes();
  for (int r = 0; r < 3; ++r) head.insert(head.end(), {1, 0, 0, 0});
  std::vector<std::vector<uint8_t>> frames;
  for (size_t at = 0; at < bytes.size() || frames.empty(); at += 0x8000) {
    std::vector<uint8_t> frame = frames.empty() ? head : std::vector<uint8_t>{};
    const size_t end = std::min(bytes.size(), at + 0x8000);
    frame.insert(frame.end(), bytes.begin() + long(at), bytes.begin() + long(end));
    if (end == bytes.size() && (bytes.size() & 1)) frame.push_back(0);
    frames.push_back(std::move(frame));
  }
  return LzxChunks(frames);
}

// One step of a verbatim block: a literal byte (distance 0) or a match of 2 to 8 bytes `distance` back.
struct LzxStep {
  uint32_t distance = 0;
  uint32_t length = 0;
  uint8_t literal = 0;
};

inline constexpr uint32_t kLzxPositionBase[] = {0,    1,    2,    3,    4,     6,     8,     12,    16,
                                               24,   32,   48,   64,   96,    128,   192,   256,   384,
                                               512,  768,  1024, 1536, 2048,  3072,  4096,  6144,  8192,
                                               12288, 16384, 24576, 32768, 49152, 65536, 98304, 131072, 196608};
inline constexpr int kLzxExtraBits[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7,
                                        8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16};

// The position slot of a match distance (3 to 35; the first three slots are the repeat offsets).
inline int LzxSlotOf(uint32_t distance) {
  for (int slot = 3; slot < 36; ++slot) {
    if (distance + 2 >= kLzxPositionBase[slot] && distance + 2 < kLzxPositionBase[slot] + (1u << kLzxExtraBits[slot])) {
      return slot;
    }
  }
  return -1;
}

// The position slots of a window of 2^bits bytes (17 to 21).
inline int LzxSlotsOfWindow(int bits) { return bits <= 19 ? 2 * bits : (bits == 20 ? 42 : 50); }

// A verbatim block of `steps` (making at most 32 KiB) for a window of 2^window_bits bytes; every match's distance
// must lie in `slot`.
inline std::vector<uint8_t> LzxDeltaVerbatim(const std::vector<LzxStep>& steps, int window_bits, int slot) {
  uint32_t size = 0;
  for (const LzxStep& s : steps) size += s.distance == 0 ? 1 : s.length;
  const int main_size = 256 + 8 * LzxSlotsOfWindow(window_bits);
  std::vector<int> main_lengths(size_t(main_size), 0);
  for (int i = 0; i < 256; ++i) main_lengths[size_t(i)] = 9;
  for (int h = 0; h < 8; ++h) main_lengths[size_t(256 + slot * 8 + h)] = 4;
  std::vector<int> length_lengths(249, 0);
  for (int i = 0; i < 4; ++i) length_lengths[size_t(i)] = 2;

  LzxBitWriter w;
  // A tree's lengths after a pretree of sixteen 4-bit codes: each length as its difference from 0, mod 17.
  auto tree = [&](const std::vector<int>& lengths, size_t from, size_t to) {
    for (int i = 0; i < 20; ++i) w.Put(i < 16 ? 4 : 0, 4);
    for (size_t i = from; i < to; ++i) w.Put(uint32_t((17 - lengths[i]) % 17), 4);
  };
  w.Put(0, 1);
  w.Put(1, 3);
  w.Put(size, 24);
  tree(main_lengths, 0, 256);
  tree(main_lengths, 256, main_lengths.size());
  tree(length_lengths, 0, length_lengths.size());
  // Canonical codes: by length, then by symbol.
  std::vector<uint32_t> codes(main_lengths.size());
  uint32_t next = 0;
  for (int length = 1; length <= 16; ++length) {
    for (size_t s = 0; s < main_lengths.size(); ++s) {
      if (main_lengths[s] == length) codes[s] = next++;
    }
    next <<= 1;
  }
  for (const LzxStep& s : steps) {
    if (s.distance == 0) {
      w.Put(codes[s.literal], 9);
      continue;
    }
    w.Put(codes[size_t(256 + slot * 8 + int(s.length) - 2)], 4);
    w.Put(s.distance + 2 - kLzxPositionBase[slot], kLzxExtraBits[slot]);
  }
  w.Align(false);
  return LzxChunks({w.bytes()});
}

// The same stream as a plain LZX stream: the chunk sizes left out.
inline std::vector<uint8_t> LzxPlain(const std::vector<uint8_t>& chunked) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at + 2 <= chunked.size();) {
    const size_t size = (size_t(chunked[at]) << 8) | chunked[at + 1];
    out.insert(out.end(), chunked.begin() + long(at + 2), chunked.begin() + long(at + 2 + size));
    at += 2 + size;
  }
  return out;
}

}  // namespace pugil::testing
