// `MotionStepPool`: 69 `MotionStepTable`s of (dx, dy) steps in 1/256 pixel, built from the builder's own
// constants in its stack frame and copied into the pool: two-entry tables (+R, 0), (-R, 0) and direction
// tables of 8 to 128 entries that go round from +y towards +x, taken from a quarter-wave table.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/startup_unit.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::data_tables::motion_step_tables {

constexpr uint32_t MotionStepPointers = 0x83B3E800u;
constexpr uint32_t MotionStepPool = 0x84A4FFC8u;
constexpr uint32_t kTables = 69;
constexpr uint32_t kFrame = 0x14F0;
constexpr uint32_t kBuffers = 4 * kTables;  // the tables' buffers follow the copy slots

// Q[0] to Q[32]: a quarter wave in units of 1/4096.
constexpr int32_t kQuarterWave[33] = {0,    201,  401,  601,  798,  991,  1187, 1380, 1564, 1751, 1929,
                                      2106, 2273, 2440, 2596, 2751, 2895, 3035, 3166, 3290, 3403, 3510,
                                      3608, 3703, 3780, 3855, 3915, 3973, 4014, 4052, 4075, 4091, 4096};
constexpr int32_t kRadii16[18] = {256, 384, 512, 576, 640, 704, 768, 832, 896,
                                  1024, 1152, 1280, 1408, 1536, 1664, 1792, 1920, 2048};

int32_t Wave(uint32_t a) {
  a &= 127;
  if (a <= 32) return kQuarterWave[a];
  if (a <= 64) return kQuarterWave[64 - a];
  if (a <= 96) return -kQuarterWave[a - 64];
  return -kQuarterWave[128 - a];
}

struct Step {
  int16_t dx;
  int16_t dy;
};

// The entries of table k.
std::vector<Step> Table(uint32_t k) {
  std::vector<Step> steps;
  if (k <= 16) {
    const int16_t r = int16_t(128 * k);
    steps = {{r, 0}, {int16_t(-r), 0}};
    if (k == 4) steps.insert(steps.end(), 2, Step{0, 0});
    if (k == 8) steps.push_back({0, 0});
    return steps;
  }
  uint32_t n = 0;
  int32_t r = 0;
  if (k <= 31) {
    n = 8, r = int32_t(128 * (k - 15));
  } else if (k <= 49) {
    n = 16, r = kRadii16[k - 32];
  } else if (k <= 64) {
    n = 32, r = int32_t(128 * (k - 48));
  } else {
    static constexpr uint32_t kN[4] = {64, 64, 128, 64};
    static constexpr int32_t kR[4] = {768, 2560, 256, 2560};
    n = kN[k - 65], r = kR[k - 65];
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t a = 128 * i / n;
    const int32_t dx = r * Wave(a) / 4096;
    const int32_t exact = 7 * r * Wave(a + 32);  // dy in units of 1/32768
    int32_t dy = exact / 32768;
    // Table 68 keeps its dy values in -2048..2047: those outside move by 4096 towards zero.
    if (k == 68 && (dy < -2048 || dy > 2047)) dy = (exact + (exact > 0 ? -4096 : 4096) * 32768) / 32768;
    steps.push_back({int16_t(dx), int16_t(dy)});
  }
  return steps;
}

const std::vector<std::vector<Step>>& AllTables() {
  static const std::vector<std::vector<Step>> tables = [] {
    std::vector<std::vector<Step>> t;
    for (uint32_t k = 0; k < kTables; ++k) t.push_back(Table(k));
    return t;
  }();
  return tables;
}

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> sizes;
    for (const std::vector<Step>& t : AllTables()) sizes.push_back(4 * uint32_t(t.size()));
    return PointerTable{MotionStepPointers, Packed(MotionStepPool, sizes)};
  }();
  return table;
}

}  // namespace guest::data_tables::motion_step_tables

namespace guest {

PPC_FUNC(MotionStepTables_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::motion_step_tables::Pointers());
}

PPC_FUNC(MotionStepTables_Init) {
  using namespace data_tables::motion_step_tables;
  Caller call(ctx, base, addr::MotionStepTables_Init);
  StackFrame<0x50> frame(ctx, base, kFrame - 0x50);
  call(addr::MotionStepTables_InitPointers);
  uint32_t buffer = frame.Local(kBuffers);
  for (uint32_t k = 0; k < kTables; ++k) {
    const std::vector<Step>& steps = AllTables()[k];
    for (uint32_t i = 0; i < steps.size(); ++i) {
      vela::Store16(base, buffer + 4 * i, uint16_t(steps[i].dx));
      vela::Store16(base, buffer + 4 * i + 2, uint16_t(steps[i].dy));
    }
    const uint32_t destination = GA(Pointers().entries[k]);
    vela::Store32(base, frame.Local(4 * k), destination);
    const uint32_t size = 4 * uint32_t(steps.size());
    call(addr::Console_memcpy, {vela::Load32(base, frame.Local(4 * k)), buffer, size});
    buffer += size;
  }
}

}  // namespace guest
