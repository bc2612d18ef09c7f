// A task table for the tests: every record free, the free stack full with index 0 on top, serial 1.
#pragma once

#include <cstdint>

#include "guest/ui_scripts/runtime/script_tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace ui_scripts_test {

inline constexpr uint32_t kTaskTable = 0x42000000u;

inline void LayOutTaskTable(uint8_t* base) {
  using namespace guest::script_tasks;
  vela::Store32(base, HandleTable112Ptr, kTaskTable);
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = kTaskTable + kRecordBytes * i;
    for (uint32_t f : {kNext, kPrevious, kOwnHandle}) vela::Store16(base, r + f, kNoTask);
    vela::Store32(base, kTaskTable + kFreeStack + 4 * i, kRecords - 1 - i);
  }
  vela::Store32(base, kTaskTable + kFreeTop, kRecords - 1);
  vela::Store32(base, kTaskTable + kSerial, 1);
}

// An empty task list header.
inline void LayOutTaskList(uint8_t* base, uint32_t list) {
  using namespace guest::script_tasks;
  vela::Store16(base, list + kFirst, kNoTask);
  vela::Store16(base, list + kLast, kNoTask);
  vela::Store16(base, list + kCount, 0);
  vela::Store16(base, list + kFlags, 0);
  vela::Store32(base, list + kNesting, 0);
}

}  // namespace ui_scripts_test
