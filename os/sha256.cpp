/*
 * Computes SHA-256 over byte ranges or a whole file and returns it as raw bytes or lowercase hex.
 * Update gathers input into 64-byte blocks, Finish pads the last one, and both reach the
 * eight-word state through Compress, which picks the processor's SHA instructions or the portable
 * rounds at run time. Both routes read and leave the state in the same word order, so they are
 * interchangeable between any two calls. One object serves one message: Update any number of
 * times, then Finish once.
 */
#include "os/sha256.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define PUGIL_SHA256_X86 1
#endif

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

// n must stay between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// The portable compression of `blocks` 64-byte blocks into the state.
void CompressPortable(uint32_t* state, const uint8_t* data, size_t blocks) {
  for (; blocks > 0; --blocks, data += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      // Message words are big-endian whatever the host: bytes 61 62 63 80 become 0x61626380. The
      // casts come before the shifts because a byte promoted to int could overflow when shifted by
      // 24.
      w[i] = uint32_t(data[4 * i]) << 24 | uint32_t(data[4 * i + 1]) << 16 | uint32_t(data[4 * i + 2]) << 8 |
             data[4 * i + 3];
    }
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
      const uint32_t ch = (e & f) ^ (~e & g);
      const uint32_t t1 = h + s1 + ch + kRoundConstants[i] + w[i];
      const uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
      const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
      const uint32_t t2 = s0 + maj;
      h = g;
      g = f;
      f = e;
      // The shift of the working variables runs from h down to a so that each one is copied before
      // it is overwritten; e takes d's old value here, before d is replaced on the next line.
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#ifdef PUGIL_SHA256_X86

// The compression on the processor's SHA instructions. The state is kept as the two halves the instructions
// take, ABEF and CDGH; each SHA256RNDS2 runs two rounds, and SHA256MSG1/MSG2 extend the message four words at a
// time.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressShaExtensions(uint32_t* state, const uint8_t* data,
                                                                        size_t blocks) {
  // Reverses the bytes inside each 32-bit lane while leaving the four lanes in order, which gives
  // the big-endian words the portable code builds by shifting.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  // Lanes from low to high are now f, e, b, a, and in cdgh below h, g, d, c, the order SHA256RNDS2
  // expects.
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i w[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byte_swap);
    }
#pragma GCC unroll 16
    for (int group = 0; group < 16; ++group) {
      const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * group));
      __m128i words = _mm_add_epi32(w[group & 3], k);
      // The result is the new ABEF, while the old ABEF serves as the new CDGH. The variables
      // therefore swap roles here and swap back with the second call, so the names are right again
      // at the end of each group.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
      // SHA256RNDS2 reads only the two low lanes, so the upper two words are moved down for the
      // second pair of rounds.
      words = _mm_shuffle_epi32(words, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
      // Group 11 produces words 60 to 63, the last ones needed. w is a ring of four vectors in
      // which the oldest is replaced: group 0 overwrites words 0 to 3 with 16 to 19.
      if (group < 12) {
        // The words of group + 4 from those of group .. group + 3.
        const __m128i w0 = w[group & 3];
        const __m128i w1 = w[(group + 1) & 3];
        const __m128i w2 = w[(group + 2) & 3];
        const __m128i w3 = w[(group + 3) & 3];
        // The alignr picks the words seven places back, across two vectors: for words 16 to 19 it
        // yields 9 to 12. MSG1 adds the s0 terms, and MSG2 below adds the s1 terms, including
        // those of 18 and 19 that depend on the new 16 and 17.
        const __m128i partial = _mm_add_epi32(_mm_sha256msg1_epu32(w0, w1), _mm_alignr_epi8(w3, w2, 4));
        w[group & 3] = _mm_sha256msg2_epu32(partial, w3);
      }
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }

  // Undoes the shuffles made on entry, so that the state is stored as a to h again.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

bool DetectShaExtensions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Fails when the processor does not report this leaf, which counts as having no SHA
  // instructions. SSSE3 and SSE4.1 are checked too because the byte shuffle, alignr and blend in
  // CompressShaExtensions need them.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool ssse3 = (ecx & (1u << 9)) != 0;
  const bool sse41 = (ecx & (1u << 19)) != 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool sha = (ebx & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

#else

// Lets Compress build unchanged on other processors; with detection false below, it takes the
// portable branch.
void CompressShaExtensions(uint32_t* state, const uint8_t* data, size_t blocks) {
  CompressPortable(state, data, blocks);
}
bool DetectShaExtensions() { return false; }

#endif

bool HasShaExtensions() {
  // CPUID is queried once, on first use; the initialisation of a local static is thread-safe.
  static const bool available = DetectShaExtensions();
  return available;
}

// Shared by all hashing in the process. Relaxed loads suffice because the flag guards no other
// data and either route gives the same state.
std::atomic<bool> g_force_portable{false};

void Compress(uint32_t* state, const uint8_t* data, size_t blocks) {
  if (blocks == 0) return;
  if (HasShaExtensions() && !g_force_portable.load(std::memory_order_relaxed)) {
    CompressShaExtensions(state, data, blocks);
  } else {
    CompressPortable(state, data, blocks);
  }
}

}  // namespace

bool Sha256ShaExtensionsAvailable() { return HasShaExtensions(); }

void Sha256UsePortableCode(bool portable) { g_force_portable.store(portable); }

Sha256::Sha256() { std::memcpy(state_, kInitialState, sizeof(state_)); }

void Sha256::Transform(const uint8_t* block) { Compress(state_, block, 1); }

void Sha256::Update(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  total_ += size;
  if (buffered_ > 0) {
    // Between calls buffered_ stays below 64. With 10 bytes held and 200 arriving, 54 complete the
    // block, two whole blocks (128 bytes) go straight through, and 18 are kept.
    const size_t n = std::min<size_t>(size, 64 - size_t(buffered_));
    std::memcpy(buffer_ + buffered_, p, n);
    buffered_ += n;
    p += n;
    size -= n;
    // Still short of a block means the input is used up, so nothing remains for the code below.
    if (buffered_ < 64) return;
    Compress(state_, buffer_, 1);
    buffered_ = 0;
  }
  // Whole blocks straight from the caller's bytes.
  const size_t blocks = size / 64;
  Compress(state_, p, blocks);
  p += blocks * 64;
  size -= blocks * 64;
  if (size > 0) {
    std::memcpy(buffer_, p, size);
    buffered_ = size;
  }
}

Sha256::Digest Sha256::Finish() {
  // Taken from total_, which counts message bytes only, so the padding added below does not enter
  // the length.
  const uint64_t bits = total_ * 8;
  buffer_[buffered_++] = 0x80;
  // The length needs the last 8 bytes of a block. With 55 bytes held the marker makes 56 and
  // everything fits; with 56 it makes 57, so this block is zero-filled and compressed and the
  // length goes into another one.
  if (buffered_ > 56) {
    std::memset(buffer_ + buffered_, 0, 64 - size_t(buffered_));
    Transform(buffer_);
    buffered_ = 0;
  }
  std::memset(buffer_ + buffered_, 0, 56 - size_t(buffered_));
  // Big-endian bit count: a 3-byte message gives 24, so byte 63 is 0x18 and bytes 56 to 62 are
  // zero.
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
    // High half of the byte first: 0xAB becomes "ab".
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

// Returns the hex digest, or an empty string with `error` filled in; on success `error` is left as
// it was. An empty file is no failure and yields the digest of zero bytes.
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
    // A short count means end of file or a read error, told apart after the loop. A file of
    // exactly kFileChunk bytes takes a second read, which returns 0.
    if (got < kFileChunk) break;
  }
  // A folder opens but cannot be read: that is a read error, not an empty file.
  if (std::ferror(file.get())) return fail();
  return Sha256ToHex(sha.Finish());
}

}  // namespace pugil
