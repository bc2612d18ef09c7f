// Randomness from the operating system's cryptographic generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pugil::online {

// Fills size bytes; false when the generator fails.
bool FillRandomBytes(uint8_t* data, size_t size);

// 2n lower-case hexadecimal characters from n random bytes; empty when the generator fails.
std::string RandomHex(size_t n);

}  // namespace pugil::online
