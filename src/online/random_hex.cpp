#include "src/online/random_hex.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace pugil::online {

bool FillRandomBytes(uint8_t* data, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = getrandom(data + filled, size - filled, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  return true;
}

std::string RandomHex(size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::vector<uint8_t> bytes(n, 0);
  if (!FillRandomBytes(bytes.data(), bytes.size())) {
    return std::string();
  }
  std::string text;
  text.reserve(2 * n);
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace pugil::online
