// The one shape of the 17 fighter pool builders: a start-up initialiser pair per pool, told by its member
// (its routines, item table, pool, guard words and registration slot) and the items of the pool.
#pragma once

#include <cstdint>
#include <span>

#include "guest/core/init_pair.h"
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

// The members of the family, pool 1 first.
extern const FighterPoolMember kFighterPoolMembers[17];

// Stores the item addresses into the member's item table, entry 0 first.
void FighterPool_FillItemTable(uint8_t* base, const FighterPoolMember& member, std::span<const uint32_t> items);

// Calls the member's filler, then writes every item once in item order. A pool's items are its initial
// contents (fixed items) and its staging records (computed items: record r on guard bit r - 1, its
// displacements and address fields naming items of the one pointer table, the item table).
void FighterPool_Build(vela::PPCContext& ctx, uint8_t* base, const FighterPoolMember& member,
                       std::span<const InitItem> items);

}  // namespace guest
