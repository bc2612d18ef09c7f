// strtok as the C library has it, for the fuzz targets' stand-ins of the guest runtime's tokeniser, on one
// text buffer [text, end): a start of `text` begins a new split (any other non-zero start fails the check),
// 0 goes on after the previous token (kept in `next`); every byte it reads lies inside the buffer.
#pragma once

#include <cstdint>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz {

// The token's address, or 0 when only delimiters remain.
inline uint32_t GuestStrtok(uint8_t* base, uint32_t start, uint32_t text, uint64_t end, bool (*is_delimiter)(uint8_t),
                            uint32_t& next) {
  uint32_t p = start ? start : next;
  if (start) FUZZ_CHECK(start == text);
  if (p == 0) return 0;
  auto at = [&](uint32_t a) {
    FUZZ_CHECK(a >= text && a < end);
    return vela::Load8(base, a);
  };
  while (is_delimiter(at(p))) ++p;
  if (at(p) == 0) {
    next = 0;
    return 0;
  }
  const uint32_t token = p;
  while (at(p) != 0 && !is_delimiter(at(p))) ++p;
  if (at(p) != 0) {
    vela::Store8(base, p, 0);
    next = p + 1;
  } else {
    next = 0;
  }
  return token;
}

}  // namespace pugil::fuzz
