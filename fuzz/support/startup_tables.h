// What the fuzz targets of the start-up table builders share: the three ranges a group of builders works in
// (the read-only data it copies from, the data section of its pointer tables and the zeroed area of its pools),
// the stand-ins of the hook point and the memory copy, and the run of the group twice on any read-only bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz::startup_tables {

struct Space {
  uint32_t read_only, read_only_size;
  uint32_t data_section, data_section_size;
  uint32_t zero_area, zero_area_size;
};

inline void HookPoint(vela::PPCContext&, uint8_t*) {}
inline void MemoryCopy(vela::PPCContext& ctx, uint8_t* base) {
  vela::GuestCopy(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

inline void Open(const Space& s) {
  OpenGuest(s.read_only, s.read_only_size);
  OpenGuest(s.data_section, s.data_section_size);
  OpenGuest(s.zero_area, s.zero_area_size);
}

inline void RunAll(std::span<const uint32_t> builders) {
  for (const uint32_t builder : builders) {
    vela::PPCContext ctx{};
    CallGuest(ctx, builder);
  }
}

inline bool Same(const uint8_t* base, uint32_t a, uint32_t b, uint32_t size) {
  return std::memcmp(base + a, base + b, size) == 0;
}

// Lays the input at the start of the read-only range (the rest zero, the two other ranges zero), runs the
// builders, lets `check` look at what they built, then runs them again: the second run leaves the same bytes.
// An input larger than the read-only range is not run.
template <typename Check>
void RunTwice(uint8_t* base, const Space& s, std::span<const uint32_t> builders, const uint8_t* data, size_t size,
              Check check) {
  if (size > s.read_only_size) return;
  ZeroGuest(s.read_only, s.read_only_size);
  ZeroGuest(s.data_section, s.data_section_size);
  ZeroGuest(s.zero_area, s.zero_area_size);
  if (size) std::memcpy(base + s.read_only, data, size);
  RunAll(builders);
  check();
  const std::vector<uint8_t> zero_area(base + s.zero_area, base + s.zero_area + s.zero_area_size);
  const std::vector<uint8_t> data_section(base + s.data_section, base + s.data_section + s.data_section_size);
  RunAll(builders);
  FUZZ_CHECK(std::memcmp(base + s.zero_area, zero_area.data(), s.zero_area_size) == 0);
  FUZZ_CHECK(std::memcmp(base + s.data_section, data_section.data(), s.data_section_size) == 0);
}

}  // namespace pugil::fuzz::startup_tables
