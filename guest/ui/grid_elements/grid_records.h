// Making a grid, overlay or cell record: the tagged allocation, the class table and the class's set-up.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::ui_grid {

struct RecordTags {
  uint32_t bytes, source, site, line, class_table;
};

// The new record, or 0 when the memory is refused.
inline uint32_t NewRecord(Caller& call, uint8_t* base, const RecordTags& tags) {
  const uint32_t record = call(addr::Mem_AllocTagged, {tags.bytes, GA(tags.source), GA(tags.site), tags.line});
  if (record == 0) return 0;
  vela::Store32(base, record + kElementClassTable, GA(tags.class_table));
  call.Virtual(record, kSlotInit);
  return record;
}

}  // namespace guest::ui_grid
