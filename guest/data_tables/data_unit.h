// The start-up data units of the arcade program's animation data (`StartupDataUnit`s): address-table fillers,
// block-pool builders and the units' top-level initialisers, told by their layouts and run by one engine on
// the initialiser pair engine. A unit fills its own `AddressTable`, calls its hook points and pool builders
// (each filling an `ItemPool` of `FrameBlock`s), then builds its guarded objects under its `InitGuardWord`
// (`AnimList`s and other `OffsetTable16`s in temporaries, runs of `AnimFrame`s or `AnimFrameEx` frames in
// `RecordTemplate`s, their block and continue addresses written as `EmbeddedAddress`es) and copies every
// object into its pool item.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "guest/core/init_pair.h"
#include "runtime/vela/ppc/context.h"

namespace guest::startup_unit {

// The two bytes every 2-byte `FrameBlock` is a copy of, made one byte at a time.
inline constexpr uint32_t kTwoByteBlock = 0x820BCE48u;

// `n` blocks of `size` bytes each, back to back.
struct Run {
  uint16_t size;
  uint16_t count = 1;
};

// The block sizes of a list of runs, in order.
std::vector<uint16_t> Sizes(std::initializer_list<Run> runs);
// The address of every block packed from `first`: entry k is `first` plus the sizes of blocks 0 to k - 1.
std::vector<uint32_t> Packed(uint32_t first, std::span<const uint16_t> sizes);
std::vector<uint32_t> Packed(uint32_t first, std::initializer_list<Run> runs);

// An `AddressTable` filler's work: one big-endian store per entry, entry 0 first.
void FillTable(uint8_t* base, uint32_t table, std::span<const uint32_t> entries);

// A block-pool builder: its filler, then each block copied from its read-only template to the address its
// filler stores (2-byte blocks a byte at a time from `kTwoByteBlock`, every other block by one call of the
// memory copy routine).
struct BlockPool {
  uint32_t builder;
  uint32_t filler;
  std::vector<uint32_t> blocks;   // destination of block k
  std::vector<uint16_t> sizes;    // bytes of block k
  std::vector<uint32_t> sources;  // template of block k
};
void CopyBlocks(vela::PPCContext& ctx, uint8_t* base, const BlockPool& pool, uint32_t memory_copy);
// A pool of blocks packed from `first` whose templates are given in block order, the 2-byte blocks left out
// (they are copies of `kTwoByteBlock`).
BlockPool PoolOn(uint32_t builder, uint32_t filler, uint32_t first, std::vector<uint16_t> sizes,
                 std::span<const uint32_t> templates);

// Templates that lie back to back walking downward from `first`: each next template lies below the one before
// it by its own size rounded up to a multiple of `align`.
std::vector<uint32_t> Downward(uint32_t first, std::span<const uint16_t> sizes, uint32_t align);

// A table entry that a unit reads while it writes an object: entry `entry` of the unit's table `table`.
struct Ref {
  uint8_t table;
  uint16_t entry;
};

// One frame of a run: its block, and (from the second frame on) its duration and image word.
struct Frame {
  Ref block;
  uint16_t duration = 0;
  uint16_t image = 0;
};

// The bytes from +4 on of a run of frames of `frame_size` bytes (24-byte `AnimFrame`s with sixteen zero bytes,
// or 8-byte `AnimFrameEx`), written one at a time in ascending order, then the continue address if it has one.
std::vector<InitField> Frames(uint32_t frame_size, std::span<const Frame> frames, std::optional<Ref> next);
inline std::vector<InitField> Frames(uint32_t frame_size, std::initializer_list<Frame> frames,
                                     std::optional<Ref> next) {
  return Frames(frame_size, std::span<const Frame>(frames.begin(), frames.size()), next);
}

// An `OffsetTable16`: entry j is the low 16 bits of entry targets[j] minus entry `own` of table `table`; with
// `zero_end` a constant 0 closes it.
std::vector<InitField> Offsets(uint8_t table, uint16_t own, std::span<const uint16_t> targets, bool zero_end);
inline std::vector<InitField> Offsets(uint8_t table, uint16_t own, std::initializer_list<uint16_t> targets,
                                      bool zero_end) {
  return Offsets(table, own, std::span<const uint16_t>(targets.begin(), targets.size()), zero_end);
}

// A run of 32-bit entries, each the value of a table entry, stored as whole words.
std::vector<InitField> Words(std::span<const Ref> entries);

// A top-level initialiser: the routines it calls first (its filler, hook points, pool builders and table
// builder, in order), then its objects in building order, each guarded object on the next guard bit.
struct Unit {
  uint32_t self = 0;
  std::vector<uint32_t> calls;
  std::vector<uint32_t> tables;  // the tables its fields read, by index
  std::vector<uint32_t> guards;  // its `InitGuardWord`s, the first holding bits 0 to 31
  std::vector<InitItem> items;
  std::vector<std::vector<InitField>> fields;

  // A guarded object: written in `staging` (a template or a temporary) while its bit is clear, then copied.
  Unit& Guarded(uint32_t item, uint32_t staging, uint32_t length, std::vector<InitField> written);
  // An object copied whole from read-only data on every run, with no guard bit.
  Unit& Copied(uint32_t item, uint32_t source, uint32_t length);
  // Points every guarded object at its fields; called once the unit is complete.
  Unit& Bind();

 private:
  uint16_t next_guard_ = 0;
};

void RunUnit(vela::PPCContext& ctx, uint8_t* base, const Unit& unit, uint32_t memory_copy);

}  // namespace guest::startup_unit
