// The overlay table of the fighter data image that has one (unit B6 of series B): the slot that names the
// table's place in the image, read by the image header's step.
#include <cstdint>

#include "guest/core/image.h"
#include "guest/data_tables/dataimages/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace overlay_tables_detail {

// `OverlayTableSlot` of unit B6, between its blob and record address tables, and the table's image address.
constexpr uint32_t kOverlayTableSlotB6 = 0x83AB9368u, kOverlayTableB6 = 0x84910688u;

}  // namespace overlay_tables_detail

PPC_FUNC(DataImage_SetOverlayTableSlotB6) {
  vela::Store32(base, GA(overlay_tables_detail::kOverlayTableSlotB6), overlay_tables_detail::kOverlayTableB6);
}

}  // namespace guest
