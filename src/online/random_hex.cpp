/*
 * Draws random bytes from the kernel and returns them as hex text.
 */
#include "src/online/random_hex.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

#include "src/online/service_texts.h"

namespace pugil::online {

bool FillRandomBytes(uint8_t* data, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    // One call may deliver fewer bytes than asked, so each pass requests only the remainder.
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
  std::vector<uint8_t> bytes(n, 0);
  if (!FillRandomBytes(bytes.data(), bytes.size())) {
    // An empty string signals failure; a partly filled buffer is never encoded.
    return std::string();
  }
  return HexEncode(bytes.data(), bytes.size());
}

}  // namespace pugil::online
