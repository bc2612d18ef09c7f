// One 16-colour palette line loaded from A0 into the line at A1, keeping the flag bit (bit 15) of every colour
// word already there; both pointers end 32 bytes on, so calls in a row load consecutive lines.
#include "guest/core/arc.h"
#include "guest/objects/pool/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace palette_merge_detail {
inline constexpr uint32_t kLongs = 8;
inline constexpr uint32_t kKeptBits = 0x80008000u;
}  // namespace palette_merge_detail

PPC_FUNC(Palette_MergeIntoA1KeepBit15) {
  using namespace palette_merge_detail;
  Arc arc(base);
  uint32_t source = arc.A(0), line = arc.A(1), merged = arc.DL(0);
  for (uint32_t i = 0; i < kLongs; ++i, source += 4, line += 4) {
    merged = (vela::Load32(base, line) & kKeptBits) | vela::Load32(base, source);
    vela::Store32(base, line, merged);
  }
  arc.SetDL(0, merged);
  arc.SetA(0, source);
  arc.SetA(1, line);
}

}  // namespace guest
