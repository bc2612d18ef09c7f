// What the sprite table's build shares between its files: the build's start, the draw lists with their saved
// copies, and the one code that draws a list.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/sprites/routines.h"
#include "guest/core/call.h"

namespace guest::draw_list_detail {

constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kGridBase = 0x83E09CC4u;
constexpr uint32_t kYFlags = 0x83C19FF4u;
constexpr uint16_t kPlainYFlags = 0x4000;

// Work RAM.
constexpr uint32_t kBuildUnderWay = 0x43E, kBuildStarted = 0x416, kTileBudget = 0x312;

// The build's start: slot 501, 500 free slots, 704 tiles.
constexpr uint32_t kFirstSlot = 0xFA8;
constexpr uint16_t kFreeSlots = 500, kBudget = 0x02C0;

// One DrawList: its count byte and pointer long, and its DrawListSave copies, as work RAM offsets.
struct DrawList {
  uint32_t count, pointer, saved_count, saved_pointer;
};

constexpr DrawList Layer(uint32_t k) { return {0x5CB + k, 0x620 + 4 * k, 0x5D5 + k, 0x640 + 4 * k}; }
constexpr DrawList Extra(uint32_t j) { return {0x5C7 + j, 0x604 + 4 * j, 0x5DD + j, 0x610 + 4 * j}; }

inline uint32_t GridBase(uint8_t* base) { return vela::Load32(base, GA(kGridBase)); }
inline uint32_t WorkRamBase(uint8_t* base) { return vela::Load32(base, GA(kWorkRamBase)); }

inline void SetYFlags(uint8_t* base, uint16_t flags) { vela::Store16(base, GA(kYFlags), flags); }
inline void SetPlainYFlags(uint8_t* base) { SetYFlags(base, kPlainYFlags); }

// Draws the objects of the list at `count`/`pointer` from the pointer upwards, emptying it: A4 ends at the
// stack base, which goes back into the pointer.
inline void DrawEntries(Caller& call, uint8_t* base, Arc& arc, uint32_t count, uint32_t pointer) {
  const uint32_t ram_base = WorkRamBase(base);
  arc.SetA(4, vela::Load32(base, pointer));
  do {
    arc.SetA(1, ram_base + vela::Load16(base, arc.A(4)));
    arc.SetA(4, arc.A(4) + 2);
    call(addr::Obj_DrawFrameArt);
    vela::Store8(base, count, uint8_t(vela::Load8(base, count) - 1));
  } while (vela::Load8(base, count) != 0);
  vela::Store32(base, pointer, arc.A(4));
}

// The DrawList_Run family: every layer and extra list is drawn by this one code on its own list.
inline void DrawList_Run(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const DrawList& list) {
  Caller call(ctx, base, self);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  SetPlainYFlags(base);
  const uint8_t count = vela::Load8(base, ram + list.count);
  vela::Store8(base, ram + list.saved_count, count);
  vela::Store32(base, ram + list.saved_pointer, vela::Load32(base, ram + list.pointer));
  arc.SetDB(0, count);
  arcade::SetResultFlags(arc, count, arcade::Size::Byte);
  if (count == 0) return;
  DrawEntries(call, base, arc, ram + list.count, ram + list.pointer);
}

// A build's seed: A0 at slot 501, the free slots and the tile budget.
inline void SeedBuild(uint8_t* base, Arc& arc) {
  arc.SetA(0, GridBase(base) + kFirstSlot);
  arc.SetDW(7, kFreeSlots);
  vela::Store16(base, arc.A(5) + kTileBudget, kBudget);
}

// The start of every build: under way, started, then the seed.
inline void StartBuild(uint8_t* base, Arc& arc) {
  const uint32_t ram = arc.A(5);
  vela::Store8(base, ram + kBuildUnderWay, 0xFF);
  vela::Store8(base, ram + kBuildStarted, 1);
  SeedBuild(base, arc);
}

}  // namespace guest::draw_list_detail
