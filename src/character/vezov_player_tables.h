// The extra fighters' patched player tables: the 16-byte motion record (+0x30) and the per-fighter entry table
// (+0x34) of an extra fighter's player point at patched copies in guest memory, made once per source table and
// kept, two per table kind and fighter.
// Threads: the guest thread of the arcade fight program only.
#pragma once

#include <cstdint>

namespace pugil::character {

// Two cached copies of one table kind of one fighter; slot = counter & 1 for each new copy.
struct TableCopyCache {
  uint32_t source[2] = {};
  uint32_t copy[2] = {};
  uint64_t counter = 0;
};
enum TableCache : int {
  kDarkTavorMotionCache,
  kSavageDaskMotionCache,
  kDarkTavorEntryCache,
  kSavageDaskEntryCache,
};
TableCopyCache& PlayerTableCache(TableCache which);

// Redirects the player's motion record (+0x30) to a copy whose two speed words get `larger` and `smaller` by
// magnitude, each keeping its sign (Dark Tavor 920 / 616, Savage Dask 1024 / 768); a zero speed word leaves the
// game's record in place.
void PatchMotionRecord(uint8_t* base, uint32_t player, TableCache cache, int16_t larger, int16_t smaller);

// Fills `copy` (0x1800 bytes) from Dark Tavor's carrier entry table at `source`.
void BuildDarkTavorEntryTable(uint8_t* base, uint32_t source, uint32_t copy);
// Redirects +0x34 to Dark Tavor's patched copy.
void CopyDarkTavorEntryTable(uint8_t* base, uint32_t player);
// Redirects +0x34 to Savage Dask's copy with his gameplay file's overrides; nothing without the file.
void CopySavageDaskEntryTable(uint8_t* base, uint32_t player);

}  // namespace pugil::character
