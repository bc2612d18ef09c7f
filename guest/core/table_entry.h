// Routines the game reaches only through entries of its own tables (jump tables, hook records, virtual tables)
// and whose guest addresses are known only from those entries. Each is listed by the entry that reaches it
// (a TABLE_ENTRY line: the table's image A data address and the entry's number); once the chosen image's
// executable is in guest memory, the binder reads each entry and places the routine at the address it holds.
// The tables are the executable's data, so in image B the table's image B place is read, and its entries hold
// image B's addresses.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest {

// One entry that reaches a routine: the word at table + 4 x index holds the routine's guest address.
struct TableEntryRoutine {
  uint32_t table;                 // image A data address of the table
  uint32_t index;                 // the entry's number
  vela::PPCFunc* routine;
  std::atomic<uint32_t>* place;   // where the routine was placed (an address of the running image), 0 before
  const char* name;
};

// Every list's entries, up to the terminator (routine null); generated from the lists.
extern const TableEntryRoutine kTableEntryRoutines[];

struct TableBindResult {
  uint32_t placed = 0;   // routines placed at the address an entry holds
  uint32_t empty = 0;    // entries that hold 0 or no code address: nothing placed, logged
  uint32_t refused = 0;  // entries whose address holds another routine, or that disagree with an earlier
                         // entry naming the same routine: nothing placed, logged
};

// Places each routine of `list` at the address its entry holds in the running image. An entry naming a routine
// already placed at the same address places nothing more; one holding another address is refused, as a
// routine stands at one address. An address that already holds another routine keeps it.
TableBindResult BindTableEntryRoutines(uint8_t* base, const TableEntryRoutine* list);

// Forgets the places the binder kept for `list` (the lookup itself is not touched).
void ForgetTableEntryPlaces(const TableEntryRoutine* list);

// The address a routine reached through a table was placed at, for its Caller: call.h's InImage(place).
inline uint32_t PlacedAt(const std::atomic<uint32_t>& place) { return place.load(std::memory_order_acquire); }

}  // namespace guest
