// The one shape of the 17 fighter pool builders: a pool member (its routines, table, pool, guard words and
// registration slot) and the items of the pool, each a staging record composed once under its guard bit or
// an initial content copied from the executable's read-only data.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/vela/ppc/context.h"

namespace guest {

// One member of the pool builder family (image A addresses; image B moves through `GA`).
struct FighterPoolMember {
  uint32_t builder;      // `FighterPool_Build` of this pool
  uint32_t filler;       // `FighterPool_FillItemTable` of this pool
  uint32_t items;        // number of items
  uint32_t item_table;   // the pool's `FighterPoolItemTable`, one long per item
  uint32_t pool;         // first byte of the pool (item 0, the `FighterPoolHeader`)
  uint32_t pool_end;     // first byte after the pool
  uint32_t guards[4];    // guard words 1 to 4 of the staging area
  uint32_t slot;         // slot of the registration arrays that receives the pool's roots
};

// A 16-bit displacement or 32-bit address field of a staging record, by item number.
struct FighterPoolField {
  enum Kind : uint8_t { kDisplacement, kAddress };
  Kind kind;
  uint16_t offset;  // in the staging record
  uint16_t target;  // item named
  uint16_t from;    // item the displacement is measured from (unused for an address)
};

// One item of a pool: its address and room are its item-table entry and the next one; a staging record
// (record number 1 to 115) is composed from its fields, any other item copies `length` bytes from `source`.
struct FighterPoolItem {
  uint32_t address;
  uint16_t record;   // 0: no staging record
  uint32_t source;   // staging record address, or the initial content's address
  uint32_t length;   // bytes copied into the item
  std::span<const FighterPoolField> fields;
};

// The members of the family, pool 1 first.
extern const FighterPoolMember kFighterPoolMembers[17];

// Stores the item addresses into the member's item table, entry 0 first.
void FighterPool_FillItemTable(uint8_t* base, const FighterPoolMember& member, std::span<const FighterPoolItem> items);

// Calls the member's filler, then writes every item once in item order.
void FighterPool_Build(vela::PPCContext& ctx, uint8_t* base, const FighterPoolMember& member,
                       std::span<const FighterPoolItem> items);

}  // namespace guest
