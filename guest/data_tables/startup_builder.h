// What every start-up table builder of the third and fourth groups shares: the frame it keeps while it calls
// its fillers and copies its items, and the item lists of pools whose items lie back to back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/init_pair.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::startup_tables {

// A builder saves the link register in its caller's frame and opens a frame of its own for its temporaries;
// both come back when the builder returns.
struct LinkSave {
  LinkSave(vela::PPCContext& ctx, uint8_t* base) { vela::Store32(base, uint32_t(ctx.r1.u64) - 8, uint32_t(ctx.lr)); }
};

class BuilderFrame : private LinkSave {
 public:
  BuilderFrame(vela::PPCContext& ctx, uint8_t* base) : LinkSave(ctx, base), frame_(ctx, base) {}
  uint32_t sp() const { return frame_.sp(); }

 private:
  StackFrame<0x60> frame_;
};

// The addresses of items packed from `start` with the given sizes, item 0 first.
inline std::vector<uint32_t> PackedAddresses(uint32_t start, std::span<const uint16_t> sizes) {
  std::vector<uint32_t> out;
  out.reserve(sizes.size());
  for (const uint16_t size : sizes) {
    out.push_back(start);
    start += size;
  }
  return out;
}

// `count` items of `size` bytes each, one after the other: a pool's item sizes written compactly.
struct SizeRun {
  uint16_t count;
  uint16_t size;
};

// The item sizes of a pool, item 0 first, from its runs.
inline std::vector<uint16_t> ExpandRuns(std::span<const SizeRun> runs) {
  std::vector<uint16_t> out;
  for (const SizeRun& run : runs) out.insert(out.end(), run.count, run.size);
  return out;
}

// A block or inline copy of one item from the executable's read-only data.
constexpr InitItem Copy(uint32_t item, uint32_t source, uint32_t size) {
  return {InitItem::kFixed, item, source, size, 0, {}};
}

}  // namespace guest::startup_tables
