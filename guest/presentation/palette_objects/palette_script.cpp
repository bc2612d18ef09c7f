// The palette script object, an arcade-program object (A6 the current object): a list of timed 8-byte
// records, each writing a block of whole 16-colour palettes into the arcade palette memory when its
// predecessor's time runs out; a record of duration 0 jumps to another record, a negative one ends the
// script and releases the object.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/presentation/palette_objects/palette_objects.h"
#include "guest/presentation/palette_objects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_palette_script {

constexpr uint32_t kRecord = 0x4C, kCountdown = 0x50;  // fields of the object
constexpr uint32_t kRecordSize = 8, kRecordTarget = 4;
constexpr uint32_t kPageCache = 0x83BE7C34u, kPageCacheFlags = 0x83BE7C44u, kPageSize = 0x400;
constexpr uint8_t kLastPage = 3;
constexpr uint32_t kMostEntries = 4 * 256;  // every page with every palette number

}  // namespace presentation_palette_script

PPC_FUNC(PaletteObj_Free) {
  Caller call(ctx, base, addr::PaletteObj_Free);
  call(addr::Obj_FreeToList664);
}

PPC_FUNC(PaletteObj_FreeB) {
  Caller call(ctx, base, addr::PaletteObj_FreeB);
  call(addr::PaletteObj_Free);
}

PPC_FUNC(PaletteScript_Run) {
  namespace p = presentation_palette_script;
  Caller call(ctx, base, addr::PaletteScript_Run);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  // The four page addresses, taken once for the life of the process.
  if ((vela::Load32(base, GA(p::kPageCacheFlags)) & 1u) == 0) {
    vela::Store32(base, GA(p::kPageCacheFlags), vela::Load32(base, GA(p::kPageCacheFlags)) | 1u);
    const uint32_t memory = presentation_palette_objects::PaletteMemory(base);
    for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, GA(p::kPageCache) + 4 * i, memory + p::kPageSize * i);
  }

  const uint16_t left = uint16_t(vela::Load16(base, self + p::kCountdown) - 1);
  vela::Store16(base, self + p::kCountdown, left);
  if (left != 0) return;

  uint32_t a0 = vela::Load32(base, self + p::kRecord) + p::kRecordSize;
  arc.SetDW(0, vela::Load16(base, a0));
  if (arc.DWs(0) < 0) {
    arc.SetA(0, a0);
    call(addr::PaletteObj_FreeB);
    return;
  }
  if (arc.DWs(0) == 0) {
    a0 = vela::Load32(base, a0 + p::kRecordTarget);
    arc.SetDW(0, vela::Load16(base, a0));
  }
  vela::Store16(base, self + p::kCountdown, arc.DW(0));
  vela::Store32(base, self + p::kRecord, a0);
  a0 = vela::Load32(base, a0 + p::kRecordTarget);

  // The block's entries: a page byte, a palette number and sixteen colour words; a page past the last ends it.
  // A block that never ends (one pointed at empty memory reads as page 0 for ever) stops after as many
  // entries as there are distinct targets.
  for (uint32_t entry = 0; entry < p::kMostEntries; ++entry) {
    arc.SetDL(0, 0);
    arc.SetDB(0, vela::Load8(base, a0));
    a0 += 1;
    if ((arc.DB(0) & 0x80) != 0 || arc.DB(0) > p::kLastPage) break;
    uint32_t a1 = vela::Load32(base, GA(p::kPageCache) + 4u * arc.DB(0));
    arc.SetDB(0, vela::Load8(base, a0));
    a0 += 1;
    arc.SetDW(0, uint16_t(arc.DW(0) << 5));
    a1 += uint32_t(int32_t(arc.DWs(0)));
    for (int16_t round = 7; round >= 0; --round) {
      for (int i = 0; i < 2; ++i) {
        vela::Store16(base, a1, vela::Load16(base, a0));
        a0 += 2;
        a1 += 2;
      }
      arc.SetDW(3, uint16_t(round - 1));
    }
    arc.SetA(1, a1);
  }
  arc.SetA(0, a0);
}

}  // namespace guest
