// SHA-256 digests, handed around as 64 lowercase hexadecimal characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pugil {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  void Update(const void* data, size_t size);
  // Pads, compresses the last block and returns the digest; the context is spent afterwards.
  Digest Finish();
  // One compression of a 64-byte block (sixteen big-endian words) into the state.
  void Transform(const uint8_t* block);

 private:
  uint32_t state_[8];
  uint8_t buffer_[64];
  uint64_t buffered_ = 0;
  uint64_t total_ = 0;
};

// Whether this processor has the SHA extensions (and the SSSE3 and SSE4.1 they are used with); then the
// compression runs on them, else on the portable code.
bool Sha256ShaExtensionsAvailable();
// True makes every context use the portable code even where the extensions exist; for tests and benchmarks
// that compare the two. False (the start) goes back to the fastest available.
void Sha256UsePortableCode(bool portable);

std::string Sha256ToHex(const Sha256::Digest& digest);
std::string Sha256Hex(const void* data, size_t size);
inline std::string Sha256Hex(std::string_view bytes) { return Sha256Hex(bytes.data(), bytes.size()); }

// The digest of the whole file; on failure an empty text, with `error` set to "Cannot read <path>.".
std::string HashFileSha256(const std::filesystem::path& path, std::string& error);

}  // namespace pugil
