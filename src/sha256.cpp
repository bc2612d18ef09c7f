/*
 * Computes SHA-256 digests of memory blocks and files and writes them as lowercase hex. Update
 * gathers input into a 64-byte buffer and hands each full block to Transform, which mixes it into
 * the eight state words; Finish pads the rest and reads the digest out of those words. The hex
 * helpers run that sequence on a fresh object. Finish does not reset the state or the byte count,
 * so one object serves one message.
 */
#include "src/sha256.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pugil {

namespace {

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr size_t kFileChunk = 1048576;

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256() { std::memcpy(state_, kInitialState, sizeof(state_)); }

void Sha256::Transform(const uint8_t* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Bytes are read big-endian, so 61 62 63 80 becomes 0x61626380 on any host. The casts keep a
    // byte of 0x80 or more from being shifted into the sign bit of an int.
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           block[4 * i + 3];
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
    const uint32_t ch = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + ch + kRoundConstants[i] + w[i];
    const uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
    const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + maj;
    // The order matters: each variable takes its neighbour's old value before that neighbour is
    // overwritten, so e must be set before d.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Update(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  total_ += size;
  while (size > 0) {
    // With 60 bytes buffered and 10 arriving, 4 complete the block and 6 start the next. A full
    // block is flushed at once, so buffered_ is below 64 between calls.
    const size_t n = std::min<size_t>(size, 64 - size_t(buffered_));
    std::memcpy(buffer_ + buffered_, p, n);
    buffered_ += n;
    p += n;
    size -= n;
    if (buffered_ == 64) {
      Transform(buffer_);
      buffered_ = 0;
    }
  }
}

Sha256::Digest Sha256::Finish() {
  const uint64_t bits = total_ * 8;
  buffer_[buffered_++] = 0x80;
  // The length needs the last 8 bytes. With 55 bytes buffered the marker makes 56 and one block is
  // enough; with 56 it makes 57, so this block is zero-filled and the length goes into another.
  if (buffered_ > 56) {
    std::memset(buffer_ + buffered_, 0, 64 - size_t(buffered_));
    Transform(buffer_);
    buffered_ = 0;
  }
  std::memset(buffer_ + buffered_, 0, 56 - size_t(buffered_));
  for (int i = 0; i < 8; ++i) buffer_[56 + i] = uint8_t(bits >> (56 - 8 * i));
  Transform(buffer_);
  buffered_ = 0;
  Digest digest;
  for (int i = 0; i < 8; ++i) {
    digest[4 * i] = uint8_t(state_[i] >> 24);
    digest[4 * i + 1] = uint8_t(state_[i] >> 16);
    digest[4 * i + 2] = uint8_t(state_[i] >> 8);
    digest[4 * i + 3] = uint8_t(state_[i]);
  }
  return digest;
}

std::string Sha256ToHex(const Sha256::Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(64, '0');
  for (size_t i = 0; i < digest.size(); ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return text;
}

std::string Sha256Hex(const void* data, size_t size) {
  Sha256 sha;
  sha.Update(data, size);
  return Sha256ToHex(sha.Finish());
}

// Returns an empty string and sets error on failure; on success error is left untouched. An empty
// file still gives a 64-character digest.
std::string HashFileSha256(const std::filesystem::path& path, std::string& error) {
  const auto fail = [&] {
    error = "Cannot read " + path.string() + ".";
    return std::string();
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return fail();
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kFileChunk]);
  Sha256 sha;
  for (;;) {
    const size_t got = std::fread(buffer.get(), 1, kFileChunk, file.get());
    if (got > 0) sha.Update(buffer.get(), got);
    // A short read means end of file or an error, which ferror tells apart below. A file of
    // exactly 1048576 bytes takes a second read that returns 0.
    if (got < kFileChunk) break;
  }
  // A folder opens but cannot be read: that is a read error, not an empty file.
  if (std::ferror(file.get())) return fail();
  return Sha256ToHex(sha.Finish());
}

}  // namespace pugil
