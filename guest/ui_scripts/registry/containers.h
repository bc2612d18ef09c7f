// The guest standard library's growable array as the script registries instantiate it: one engine for every
// element kind, each kind told by its size, its maximum count, its storage routine and its special members
// (guest routines, or a plain byte copy and no destruction when the kind has none).
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::registry_containers {

struct ElementKind {
  uint32_t size;
  uint32_t max_count;
  uint32_t allocate;        // r3 count -> r3 storage
  uint32_t copy_construct;  // r3 new element, r4 source; 0: a byte copy
  uint32_t assign;          // r3 element, r4 source; 0: a byte copy
  uint32_t destroy;         // r3 element; 0: nothing to destroy
  uint32_t destroy_range;   // r3 first, r4 last: the kind's own range destruction, or 0
  uint32_t insert_one;      // the kind's single insertion (r3 result, r4 array, r5 position, r6 value), or 0
  uint32_t insert_n;        // without one: its insertion of copies (r3 array, r4 position, r5 count, r6 value)
};

// A checked position passed in one register: the container in the high word, the element in the low word.
inline uint32_t PositionContainer(uint64_t position) { return uint32_t(position >> 32); }
inline uint32_t PositionItem(uint64_t position) { return uint32_t(position); }
inline uint64_t MakePosition(uint32_t container, uint32_t item) { return uint64_t(container) << 32 | item; }
// A checked position stored in a caller's 8-byte record: the container, then the element or node.
inline void StorePosition(uint8_t* base, uint32_t out, uint32_t container, uint32_t item) {
  vela::Store32(base, out, container);
  vela::Store32(base, out + 4, item);
}

// The array operations; `temp` is room for one element on the calling routine's frame.
void InsertN(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
             uint64_t position, uint32_t count, uint32_t value, uint32_t temp);
uint32_t EraseRange(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
                    uint64_t first, uint64_t last);
void PushBack(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
              uint32_t value, uint32_t result);
bool AllocateStorage(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t array, uint32_t count);
void CopyConstruct(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t array, uint32_t source);
void Assign(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
            uint32_t source);
// Element ranges: copies into raw storage (a null destination skipped), assignments forwards and backwards,
// destruction.
uint32_t CopyUninit(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t first, uint32_t last, uint32_t to);
uint32_t FillUninit(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t to, uint32_t count, uint32_t value);
uint32_t AssignForward(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t first, uint32_t last, uint32_t to);
uint32_t AssignBackward(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t first, uint32_t last,
                        uint32_t to_end);
void DestroyRange(Caller& call, const ElementKind& kind, uint32_t first, uint32_t last);
// The storage routine of a kind: count × size through the aligned allocation, the allocation failure raised
// past the maximum.
uint32_t AllocateElements(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind,
                          uint32_t count);

}  // namespace guest::registry_containers
