/*
 * Walks a list of routines that ends at a null routine, reads each one's guest address from the
 * running image's tables, and puts the host routine in the function lookup there. Each successful
 * placement is also recorded in the entry's shared atomic place, which PlacedAt reads and later
 * runs compare with. The executable must be in guest memory before binding.
 */
#include "guest/core/table_entry.h"

#include "guest/core/image.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

TableBindResult BindTableEntryRoutines(uint8_t* base, const TableEntryRoutine* list) {
  TableBindResult result;
  for (const TableEntryRoutine* e = list; e && e->routine; ++e) {
    const uint32_t entry = GA(e->table) + 4 * e->index;
    const uint32_t target = vela::Load32(base, entry);
    if (target == 0 || !vela::IsGuestCodeAddress(target)) {
      vela::LogWarn("guest", "Table 0x{:08X} entry {} (0x{:08X}) holds 0x{:08X}, no code address: {} is not placed",
                    e->table, e->index, entry, target, e->name);
      ++result.empty;
      continue;
    }
    const uint32_t placed = e->place->load(std::memory_order_acquire);
    if (placed == target) {
      // A second entry holding the same address, or a second run: the routine stands there once.
      if (!vela::LookupFunction(base, target)) vela::StoreSlot(base, target, e->routine);
      continue;
    }
    if (placed != 0) {
      vela::LogWarn("guest", "Table 0x{:08X} entry {} holds 0x{:08X}, but {} stands at 0x{:08X} already: not placed "
                    "again", e->table, e->index, target, e->name, placed);
      ++result.refused;
      continue;
    }
    // The same routine already standing here is no conflict: it is stored again and counted as
    // placed.
    if (vela::PPCFunc* there = vela::LookupFunction(base, target); there && there != e->routine) {
      vela::LogWarn("guest", "Table 0x{:08X} entry {} holds 0x{:08X}, where another routine stands: {} is not placed",
                    e->table, e->index, target, e->name);
      ++result.refused;
      continue;
    }
    vela::StoreSlot(base, target, e->routine);
    // Stored after the slot, with release, so a reader that acquires a non-zero place also sees
    // the routine there.
    e->place->store(target, std::memory_order_release);
    ++result.placed;
  }
  return result;
}

// Without this, binding the list to an executable whose entries hold other addresses would refuse
// them.
void ForgetTableEntryPlaces(const TableEntryRoutine* list) {
  for (const TableEntryRoutine* e = list; e && e->routine; ++e) e->place->store(0, std::memory_order_release);
}

}  // namespace guest
