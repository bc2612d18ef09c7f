// The guest runtime's tokeniser for the fuzz targets of the text readers: strtok as the C library has it, for
// the stand-ins, and the tokens a reader that blanks its comments sees, for the targets' models.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz {

// strtok on one text buffer [text, end): a start of `text` begins a new split (any other non-zero start fails
// the check), 0 goes on after the previous token (kept in `next`); every byte it reads lies inside the buffer.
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

// The tokens a reader that blanks its comments (from two slashes to the line's end) and splits the rest with
// strtok sees in a file: the text up to its first zero byte.
inline std::vector<std::string> CommentFreeTokens(const uint8_t* file, uint32_t size, bool (*is_delimiter)(uint8_t)) {
  std::vector<uint8_t> text(file, file + size);
  text.push_back(0);
  std::vector<bool> blank(text.size(), false);
  for (uint32_t i = 0; i < size; ++i) {
    if (text[i] != '/' || text[i + 1] != '/') continue;
    for (; text[i] != '\n' && text[i] != 0; ++i) blank[i] = true;
  }
  std::vector<std::string> tokens;
  std::string current;
  for (size_t i = 0; text[i] != 0; ++i) {
    if (blank[i] || is_delimiter(text[i])) {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current.push_back(char(text[i]));
    }
  }
  if (!current.empty()) tokens.push_back(current);
  return tokens;
}

}  // namespace pugil::fuzz
