// The C runtime's strtok on guest memory, for the stubs that stand in for the guest runtime's tokeniser: a
// text given in r3 starts a new split, r3 = 0 goes on after the previous token; delimiter runs are skipped,
// the token's end is stored as 0 and r3 returns the token, or 0 when only delimiters remain.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::testing {

class GuestStrtok {
 public:
  // r3 = text or 0, r4 = the zero-terminated delimiters.
  void operator()(vela::PPCContext& c, uint8_t* b) {
    const std::string delimiters = vela::LoadCString(b, c.r4.u32);
    const auto is_delimiter = [&](uint8_t ch) { return ch != 0 && delimiters.find(char(ch)) != std::string::npos; };
    uint32_t at = c.r3.u32 ? c.r3.u32 : next_;
    while (is_delimiter(vela::Load8(b, at))) ++at;
    if (vela::Load8(b, at) == 0) {
      next_ = at;
      c.r3.u64 = 0;
      return;
    }
    const uint32_t start = at;
    while (vela::Load8(b, at) != 0 && !is_delimiter(vela::Load8(b, at))) ++at;
    if (vela::Load8(b, at) != 0) vela::Store8(b, at++, 0);
    next_ = at;
    c.r3.u64 = start;
  }

 private:
  uint32_t next_ = 0;
};

}  // namespace pugil::testing
