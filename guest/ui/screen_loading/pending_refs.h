// The loader's pending references: ordered maps from an element to a list of words, and lists of words, in the
// layout of the guest runtime library's containers (a red-black tree and a doubly linked ring, each behind a
// sentinel head node).
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::pending_refs {

// The three containers, built by the image's static initialisers.
inline constexpr uint32_t kPendingNameMap = 0x8481ABF8u;
inline constexpr uint32_t kPendingDetachList = 0x8481AC04u;
inline constexpr uint32_t kPendingChildMap = 0x8481AC10u;

// A container's header (12 bytes): a word not used here, the head node, the count.
inline constexpr uint32_t kHeaderHead = 0x4, kHeaderCount = 0x8;
// A list node (12 bytes).
inline constexpr uint32_t kListNext = 0x0, kListPrev = 0x4, kListValue = 0x8, kListNodeSize = 12;
// A map node (32 bytes): links, key, the value list's header, colour and the head node's mark.
inline constexpr uint32_t kMapLeft = 0x0, kMapParent = 0x4, kMapRight = 0x8, kMapKey = 0xC, kMapValue = 0x10;
inline constexpr uint32_t kMapColour = 0x1C, kMapIsHead = 0x1D, kMapNodeSize = 32;
inline constexpr uint8_t kRed = 0, kBlack = 1;

// The node of the key, or 0 when the map has none (or no head yet).
uint32_t MapFind(const uint8_t* base, uint32_t map, uint32_t key);
// The node of the key, made with an empty list when missing; 0 when no node could be made.
uint32_t MapFindOrInsert(Caller& call, uint8_t* base, uint32_t map, uint32_t key);
// Frees every entry with its list; the map is empty afterwards.
void MapClear(Caller& call, uint8_t* base, uint32_t map);

// Appends a value at the end of the list.
void ListPushBack(Caller& call, uint8_t* base, uint32_t list, uint32_t value);
// Frees every node; the list is empty afterwards.
void ListClear(Caller& call, uint8_t* base, uint32_t list);

// Visits the values of a list first to last.
template <typename Visit>
void ForEachValue(const uint8_t* base, uint32_t list, Visit visit);

}  // namespace guest::pending_refs

#include "runtime/vela/ppc/memory.h"

template <typename Visit>
void guest::pending_refs::ForEachValue(const uint8_t* base, uint32_t list, Visit visit) {
  const uint32_t head = vela::Load32(base, list + kHeaderHead);
  if (head == 0) return;
  for (uint32_t n = vela::Load32(base, head + kListNext); n != head && n != 0; n = vela::Load32(base, n + kListNext)) {
    visit(vela::Load32(base, n + kListValue));
  }
}
