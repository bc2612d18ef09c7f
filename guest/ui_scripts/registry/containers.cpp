// The growable array engine of the script registries' containers: insertion with growth by half the
// capacity, erasure, push-back, storage, copy construction and assignment, over any element kind.
#include "guest/ui_scripts/registry/containers.h"

#include <cstdint>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::registry_containers {

namespace {

namespace sr = script_registry;

// The guest standard library's allocation-failure exception: its class table.
constexpr uint32_t kBadAllocClass = 0x820233C4u;

// An array is three guest addresses: live elements fill first up to last, and raw storage runs
// from last up to end. A null first means no storage, and count and capacity are then 0. Raw slots
// must be copy-constructed and live ones assigned, so the routines below split their ranges at
// last.
uint32_t First(const uint8_t* base, uint32_t a) { return vela::Load32(base, a + sr::kVecFirst); }
uint32_t Last(const uint8_t* base, uint32_t a) { return vela::Load32(base, a + sr::kVecLast); }
uint32_t End(const uint8_t* base, uint32_t a) { return vela::Load32(base, a + sr::kVecEnd); }
void Set(uint8_t* base, uint32_t a, uint32_t first, uint32_t last, uint32_t end) {
  vela::Store32(base, a + sr::kVecFirst, first);
  vela::Store32(base, a + sr::kVecLast, last);
  vela::Store32(base, a + sr::kVecEnd, end);
}
uint32_t Count(const uint8_t* base, const ElementKind& k, uint32_t a) {
  return First(base, a) == 0 ? 0 : (Last(base, a) - First(base, a)) / k.size;
}
uint32_t Capacity(const uint8_t* base, const ElementKind& k, uint32_t a) {
  return First(base, a) == 0 ? 0 : (End(base, a) - First(base, a)) / k.size;
}

// For raw destinations only. A kind without a copy routine is plain data and is copied byte by
// byte.
void CopyOne(Caller& call, uint8_t* base, const ElementKind& k, uint32_t to, uint32_t from) {
  if (k.copy_construct != 0) {
    call(k.copy_construct, {to, from});
  } else {
    vela::GuestCopy(base, to, from, k.size);
  }
}
// For live destinations: the kind's assign routine can deal with what the element already owns,
// which constructing over it would not.
void AssignOne(Caller& call, uint8_t* base, const ElementKind& k, uint32_t to, uint32_t from) {
  if (k.assign != 0) {
    call(k.assign, {to, from});
  } else {
    vela::GuestCopy(base, to, from, k.size);
  }
}
void FillAssign(Caller& call, uint8_t* base, const ElementKind& k, uint32_t first, uint32_t last, uint32_t value) {
  for (uint32_t p = first; p != last; p += k.size) AssignOne(call, base, k, p, value);
}

}  // namespace

// Returns the address behind the last copy, which callers use as the new last or as the place to
// go on writing.
uint32_t CopyUninit(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t first, uint32_t last, uint32_t to) {
  for (uint32_t p = first; p != last; p += kind.size, to += kind.size) {
    if (to != 0) CopyOne(call, base, kind, to, p);
  }
  return to;
}

uint32_t FillUninit(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t to, uint32_t count, uint32_t value) {
  for (uint32_t i = 0; i < count; ++i, to += kind.size) {
    if (to != 0) CopyOne(call, base, kind, to, value);
  }
  return to;
}

// Front to back, so an overlapping range may only move to lower addresses, as when EraseRange
// closes a gap.
uint32_t AssignForward(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t first, uint32_t last, uint32_t to) {
  for (uint32_t p = first; p != last; p += kind.size, to += kind.size) AssignOne(call, base, kind, to, p);
  return to;
}

// Back to front, for an overlapping move to higher addresses; going forwards would overwrite
// elements not yet moved. The destination is given by its end.
uint32_t AssignBackward(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t first, uint32_t last,
                        uint32_t to_end) {
  while (last != first) {
    last -= kind.size;
    to_end -= kind.size;
    AssignOne(call, base, kind, to_end, last);
  }
  return to_end;
}

// Ends the elements' lives but neither frees the storage nor changes last; the caller does both. A
// kind with neither routine needs no work.
void DestroyRange(Caller& call, const ElementKind& kind, uint32_t first, uint32_t last) {
  if (kind.destroy_range != 0) {
    call(kind.destroy_range, {first, last});
    return;
  }
  if (kind.destroy == 0) return;
  for (uint32_t p = first; p != last; p += kind.size) call(kind.destroy, {p});
}

uint32_t AllocateElements(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind,
                          uint32_t count) {
  // The bound keeps count * size within 32 bits: for 80-byte declarations it is 53687091, or
  // 4294967280 bytes.
  if (count > kind.max_count) {
    StackFrame<0x60> frame(ctx, base, 0x10);
    vela::Store32(base, frame.Local(0), GA(kBadAllocClass));
    call(addr::Std_RaiseException, {frame.Local(0)});  // does not return on the console
    return 0;
  }
  return call(addr::Mem_AllocAligned16, {count * kind.size});
}

bool AllocateStorage(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t array, uint32_t count) {
  // Cleared first, so a zero or excessive count leaves a valid empty array. Old storage is not
  // freed here; a caller that owns some must release it beforehand.
  Set(base, array, 0, 0, 0);
  if (count == 0) return false;
  if (count > kind.max_count) {
    call(addr::Std_LengthError);  // does not return on the console
    return false;
  }
  const uint32_t storage = call(kind.allocate, {count});
  // Last equals first because nothing is constructed yet; the caller moves last once the elements
  // are in place.
  Set(base, array, storage, storage, storage + count * kind.size);
  return true;
}

void InsertN(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
             uint64_t position, uint32_t count, uint32_t value, uint32_t temp) {
  if (PositionContainer(position) != array) {
    ppc_trap(ctx, base, sr::kContainerTrap);
    return;
  }
  // The value may be an element of this same array, which the moves below could overwrite or free,
  // so the copies are made from temp. Temp must have room for one element and is destroyed at the
  // end.
  CopyOne(call, base, kind, temp, value);
  const uint32_t pos = PositionItem(position);
  const uint32_t first = First(base, array), last = Last(base, array);
  const uint32_t size = Count(base, kind, array), capacity = Capacity(base, kind, array);
  if (count == 0) {
  } else if (kind.max_count - size < count) {
    call(addr::Std_LengthError);  // does not return on the console
  } else if (capacity < size + count) {
    // Grows by half, or to the exact need if that is more: a full array of 10 grows to 15 for one
    // more element and to 18 for eight. If growing by half would pass the maximum, grown starts at
    // 0 and the exact need is used.
    uint32_t grown = kind.max_count - capacity / 2 < capacity ? 0 : capacity + capacity / 2;
    if (grown < size + count) grown = size + count;
    const uint32_t storage = call(kind.allocate, {grown});
    // The new block is built as the elements before the position, the new copies, then the rest.
    // The old block stays whole until all three parts are copied.
    uint32_t p = CopyUninit(call, base, kind, first, pos, storage);
    p = FillUninit(call, base, kind, p, count, temp);
    CopyUninit(call, base, kind, pos, last, p);
    if (first != 0) {
      DestroyRange(call, kind, first, last);
      call(addr::Mem_DeleteObject, {first});
    }
    Set(base, array, storage, storage + (size + count) * kind.size, storage + grown * kind.size);
  } else if ((last - pos) / kind.size < count) {
    // The new copies reach past the old last. Inserting 3 at index 3 of 5 elements copies slots 3
    // and 4 to 6 and 7, constructs one copy in raw slot 5, then assigns slots 3 and 4.
    CopyUninit(call, base, kind, pos, last, pos + count * kind.size);
    FillUninit(call, base, kind, last, count - (last - pos) / kind.size, temp);
    vela::Store32(base, array + sr::kVecLast, last + count * kind.size);
    FillAssign(call, base, kind, pos, last, temp);
  } else {
    // The tail is at least as long as the insertion. Inserting 2 at index 1 of 5 elements
    // constructs slots 5 and 6 from 3 and 4, assigns 1 and 2 up into 3 and 4 from the back, then
    // fills slots 1 and 2.
    const uint32_t moved = last - count * kind.size;
    vela::Store32(base, array + sr::kVecLast, CopyUninit(call, base, kind, moved, last, last));
    AssignBackward(call, base, kind, pos, moved, last);
    FillAssign(call, base, kind, pos, pos + count * kind.size, temp);
  }
  DestroyRange(call, kind, temp, temp + kind.size);
}

uint32_t EraseRange(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
                    uint64_t first, uint64_t last) {
  const uint32_t from = PositionItem(first), to = PositionItem(last);
  if (PositionContainer(first) != array || PositionContainer(last) != array || to < from) {
    ppc_trap(ctx, base, sr::kContainerTrap);
    return from;
  }
  const uint32_t old_last = Last(base, array);
  // Erasing indexes 1 and 2 of 6 elements assigns slots 3 to 5 onto 1 to 3, destroys the vacated
  // slots 4 and 5, and leaves 4 elements. Capacity is unchanged.
  const uint32_t new_last = AssignForward(call, base, kind, to, old_last, from);
  DestroyRange(call, kind, new_last, old_last);
  vela::Store32(base, array + sr::kVecLast, new_last);
  return from;
}

void PushBack(Caller& call, vela::PPCContext&, uint8_t* base, const ElementKind& kind, uint32_t array, uint32_t value,
              uint32_t result) {
  const uint32_t last = Last(base, array);
  if (First(base, array) != 0 && last < End(base, array)) {
    // No element moves on this path, so the value needs no temporary copy even when it lies in
    // this array.
    CopyOne(call, base, kind, last, value);
    vela::Store32(base, array + sr::kVecLast, last + kind.size);
    return;
  }
  if (kind.insert_one != 0) {
    // Only this form writes a position to result; insert_n leaves it untouched.
    call(kind.insert_one, {result, array, MakePosition(array, last), value});
  } else {
    call(kind.insert_n, {array, MakePosition(array, last), 1, value});
  }
}

void CopyConstruct(Caller& call, uint8_t* base, const ElementKind& kind, uint32_t array, uint32_t source) {
  // The target's old words are ignored, so it must be raw or own nothing. An empty source gives an
  // array without storage.
  if (AllocateStorage(call, base, kind, array, Count(base, kind, source))) {
    vela::Store32(base, array + sr::kVecLast,
                  CopyUninit(call, base, kind, First(base, source), Last(base, source), First(base, array)));
  }
}

void Assign(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
            uint32_t source) {
  // Assigning an array to itself changes nothing.
  if (array == source) return;
  const uint32_t n = Count(base, kind, source);
  const uint32_t first = First(base, array), last = Last(base, array);
  const uint32_t from = First(base, source), from_last = Last(base, source);
  if (n == 0) {
    EraseRange(call, ctx, base, kind, array, MakePosition(array, first), MakePosition(array, last));
  } else if (n <= Count(base, kind, array)) {
    // Copying 2 elements over 5 assigns the first two and erases the other three.
    const uint32_t p = AssignForward(call, base, kind, from, from_last, first);
    EraseRange(call, ctx, base, kind, array, MakePosition(array, p), MakePosition(array, last));
  } else if (n <= Capacity(base, kind, array)) {
    // The source is split at the target's count: with 2 live elements and 5 to copy, two are
    // assigned and three constructed behind them.
    const uint32_t mid = from + Count(base, kind, array) * kind.size;
    AssignForward(call, base, kind, from, mid, first);
    vela::Store32(base, array + sr::kVecLast, CopyUninit(call, base, kind, mid, from_last, last));
  } else {
    if (first != 0) {
      // The old elements go before AllocateStorage clears the three words that lead to them.
      DestroyRange(call, kind, first, last);
      call(addr::Mem_DeleteObject, {first});
    }
    if (AllocateStorage(call, base, kind, array, n)) {
      vela::Store32(base, array + sr::kVecLast, CopyUninit(call, base, kind, from, from_last, First(base, array)));
    }
  }
}

}  // namespace guest::registry_containers
