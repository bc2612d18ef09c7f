// The combiner block's parameters by identifier (59 to 932): one table of record groups, each a run of
// identifiers over equal records, and one table of field encodings; get decodes the stored form, set
// encodes the value and stores it, ignoring what the field's encoding ignores.
#include <bit>
#include <cstdint>

#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {
namespace render_blocks {

namespace combiner_params_detail {

using namespace combiner;

// A code table: the code of each value 0 to count - 1, kNone where the value has none.
inline constexpr uint16_t kNone = 0xFFFF;
struct CodeTable {
  uint8_t count;
  uint16_t codes[28];
};
constexpr CodeTable kSwapOneTwo = {3, {0, 2, 1}};
constexpr CodeTable kControlKind = {3, {2, 1, 3}};
constexpr CodeTable kRate = {12, {0, 30, 60, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 30, 30}};
constexpr CodeTable kThirds = {21, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 61}};
constexpr CodeTable kStageOp = {5, {0, 1, 5, 6, 7}};
constexpr CodeTable kStageArgA = {24, {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23,
                                       24, 25, 26, 27, 28, 29, 30, 31}};
constexpr CodeTable kStageArgB = {28, {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17,
                                       18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}};
constexpr CodeTable kStageScale = {10, {0, 1, 2, 3, 6, 7, 10, 11, 14, 15}};
constexpr CodeTable kIndirectFormat = {10, {0, 1, 2, 3, 5, 6, 7, 9, 10, 11}};

enum class Enc : uint8_t {
  SwitchByte,   // a byte 0 or 1; reads 1 for any byte but 0
  SwitchWord,   // a word 0 or 1; reads 1 only for 1
  RangeRaw,     // a word up to n, larger values ignored; reads as stored
  RangeListed,  // the same; reads 0 for a stored value above n
  Clear,        // a word up to n, larger values store 0; reads 0 above n
  Code,         // a listed value's code; reads the value of the code, 0 for none
  Raw8,
  Raw16,
  Raw32,
  Colour,       // a float channel to a byte of a colour word
  Bias,         // a float to a signed fixed-point byte
  IndexOrNone,  // 0: the none byte set; v: the index v - 1 in the word 8 bytes on
  BitPair,      // two bytes: bits 0 and 1 of a value 0 to 3
  Constant,     // reads 1, never stored
  BitSetOnOne,  // bit 0 of the bit word: set for 1
  BitSetOnZero, // bit 1: set for 0, reads 1 while clear
  BitSetOnAny,  // bit 2: set for anything but 0
  PassClass,    // the pass class word, then the owner update
  Mode,         // the two mode flags and the mode word
  Limit,        // the setting 0 to 7 with its flag
};

struct Field {
  Enc enc;
  uint8_t offset;
  uint8_t n = 0;
  const CodeTable* table = nullptr;
};

// Members of the records.
constexpr Field kPair[] = {{Enc::SwitchByte, 0}, {Enc::Colour, 4}, {Enc::Colour, 5}, {Enc::Colour, 6},
                           {Enc::Colour, 7}};
constexpr Field kControl[] = {{Enc::SwitchByte, 0},      {Enc::RangeListed, 4, 1}, {Enc::RangeListed, 8, 1},
                              {Enc::Code, 12, 0, &kSwapOneTwo}, {Enc::Code, 16, 0, &kControlKind},
                              {Enc::Raw8, 1}};
constexpr Field kSampler[] = {{Enc::Code, 0, 0, &kSwapOneTwo}, {Enc::Code, 4, 0, &kSwapOneTwo},
                              {Enc::SwitchWord, 8},      {Enc::SwitchWord, 12},    {Enc::RangeListed, 16, 1},
                              {Enc::Bias, 20},           {Enc::RangeListed, 24, 2}, {Enc::SwitchByte, 28},
                              {Enc::RangeRaw, 32, 7}};
constexpr Field kGenerator[] = {{Enc::IndexOrNone, 0},   {Enc::Raw16, 2},          {Enc::Raw16, 4},
                                {Enc::BitPair, 12},      {Enc::BitPair, 14},       {Enc::RangeListed, 16, 3},
                                {Enc::RangeListed, 20, 12}, {Enc::RangeListed, 24, 1}, {Enc::RangeListed, 28, 1},
                                {Enc::RangeRaw, 32, 7},  {Enc::RangeRaw, 36, 6},   {Enc::Code, 40, 0, &kRate},
                                {Enc::SwitchByte, 44},   {Enc::Code, 48, 0, &kThirds}};
constexpr Field kVector[] = {{Enc::Raw32, 0}, {Enc::Raw32, 4}, {Enc::Raw32, 8}, {Enc::Raw32, 12}, {Enc::Raw32, 16}};
constexpr Field kSelector[] = {{Enc::Clear, 0, 3}};
constexpr Field kStage[] = {
    {Enc::SwitchByte, 0},         {Enc::RangeRaw, 4, 7},        {Enc::RangeRaw, 8, 7},
    {Enc::Code, 12, 0, &kStageOp}, {Enc::Code, 16, 0, &kStageArgA}, {Enc::Code, 20, 0, &kStageArgB},
    {Enc::RangeListed, 24, 3},    {Enc::RangeListed, 28, 3},    {Enc::Code, 32, 0, &kStageScale},
    {Enc::RangeListed, 36, 3},    {Enc::Clear, 40, 15},         {Enc::Clear, 44, 15},
    {Enc::Clear, 48, 15},         {Enc::Clear, 52, 15},         {Enc::SwitchByte, 56},
    {Enc::RangeListed, 60, 2},    {Enc::RangeListed, 64, 3},    {Enc::Code, 68, 0, &kStageScale},
    {Enc::RangeListed, 72, 3},    {Enc::Clear, 76, 7},          {Enc::Clear, 80, 7},
    {Enc::Clear, 84, 7},          {Enc::Clear, 88, 7},          {Enc::SwitchByte, 92},
    {Enc::RangeListed, 96, 2},    {Enc::RangeListed, 100, 3},
};
constexpr Field kIndirect[] = {{Enc::RangeRaw, 0, 7}, {Enc::RangeRaw, 4, 7}, {Enc::RangeListed, 8, 8},
                               {Enc::RangeListed, 12, 8}};
constexpr Field kStageIndirect[] = {{Enc::RangeListed, 0, 3}, {Enc::RangeListed, 4, 3}, {Enc::RangeListed, 8, 7},
                                    {Enc::Code, 12, 0, &kIndirectFormat}, {Enc::RangeListed, 16, 6},
                                    {Enc::RangeListed, 20, 6}, {Enc::SwitchByte, 24}, {Enc::SwitchByte, 25},
                                    {Enc::RangeListed, 28, 3}};
// Single settings, each its own group of one.
constexpr Field kConstant[] = {{Enc::Constant, 0}};
constexpr Field kCount2[] = {{Enc::RangeRaw, 0, 2}};
constexpr Field kCount4[] = {{Enc::RangeRaw, 0, 4}};
constexpr Field kCount8[] = {{Enc::RangeRaw, 0, 8}};
constexpr Field kCount16[] = {{Enc::RangeRaw, 0, 16}};
constexpr Field kBits[] = {{Enc::BitSetOnOne, 0}, {Enc::BitSetOnZero, 0}, {Enc::BitSetOnAny, 0}};
constexpr Field kWord[] = {{Enc::Raw32, 0}};
constexpr Field kPassClassField[] = {{Enc::PassClass, 0}};
constexpr Field kModeField[] = {{Enc::Mode, 0}};
constexpr Field kListed7[] = {{Enc::RangeListed, 0, 7}};
constexpr Field kListed15[] = {{Enc::RangeListed, 0, 15}};
constexpr Field kListed2[] = {{Enc::RangeListed, 0, 2}};
constexpr Field kSwitch[] = {{Enc::SwitchByte, 0}};
constexpr Field kLimitField[] = {{Enc::Limit, 0}};

// A run of identifiers: `records` records of `members` parameters each; record r lies at
// base + (r / inner) * outer + (r % inner) * inner_stride.
struct Group {
  int32_t first_id;
  uint16_t records;
  uint16_t base;
  uint16_t outer;
  uint8_t inner;
  uint8_t inner_stride;
  const Field* fields;
  uint8_t members;
};

template <size_t N>
constexpr Group Run(int32_t first, uint16_t records, uint16_t base, uint16_t outer, uint8_t inner,
                    uint8_t inner_stride, const Field (&fields)[N]) {
  return {first, records, base, outer, inner, inner_stride, fields, uint8_t(N)};
}
template <size_t N>
constexpr Group One(int32_t id, uint16_t offset, const Field (&fields)[N]) {
  return {id, 1, offset, 0, 1, 0, fields, uint8_t(N)};
}

constexpr Group kGroups[] = {
    One(59, 0, kConstant),
    One(60, kChannelCount, kCount2),
    One(61, kGeneratorCount, kCount8),
    One(62, kStageCount, kCount16),
    One(63, kIndirectCount, kCount4),
    Run(64, 4, kUnits, kUnitSize, 2, 8, kPair),
    Run(84, 4, kUnits + kControl0, kUnitSize, 2, 20, kControl),
    Run(108, kSamplerCount, kSamplers, kSamplerSize, 1, 0, kSampler),
    One(180, kBitWord, kBits),
    Run(183, kGeneratorCount8, kGenerators, kGeneratorSize, 1, 0, kGenerator),
    Run(295, kVectorCount, kVectors, kVectorSize, 1, 0, kVector),
    Run(330, kSelectorCount, kSelectors, 4, 1, 0, kSelector),
    Run(346, kStageCount16, kStages, kStageSize, 1, 0, kStage),
    Run(762, kIndirectCount4, kIndirects, kIndirectSize, 1, 0, kIndirect),
    Run(778, kStageCount16, kStageIndirects, kStageIndirectSize, 1, 0, kStageIndirect),
    One(922, kFloatSetting, kWord),
    One(923, kPassClass, kPassClassField),
    One(924, kModeFlagA, kModeField),
    One(925, 3304, kListed7),
    One(926, 3308, kListed7),
    One(927, 3300, kListed15),
    One(928, 3312, kSwitch),
    One(929, 3313, kSwitch),
    One(930, 3316, kLimitField),
    One(931, 3320, kListed2),
    One(932, 3324, kSwitch),
};

// The field an identifier names and its address in the block; false for an identifier the class does not
// answer.
bool Locate(int32_t id, uint32_t block, const Field** field, uint32_t* at) {
  for (const Group& g : kGroups) {
    const int32_t span = int32_t(g.records) * g.members;
    if (id < g.first_id || id >= g.first_id + span) continue;
    const uint32_t i = uint32_t(id - g.first_id), r = i / g.members, m = i % g.members;
    *field = &g.fields[m];
    *at = block + g.base + (r / g.inner) * g.outer + (r % g.inner) * g.inner_stride + g.fields[m].offset;
    return true;
  }
  return false;
}

using guest_values::Constant;

uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(ConsoleNaN(f)); }

uint32_t ValueOfCode(const CodeTable& t, uint32_t code) {
  for (uint32_t v = 0; v < t.count; ++v) {
    if (t.codes[v] != kNone && t.codes[v] == code) return v;
  }
  return 0;
}

uint32_t Get(uint8_t* base, const Field& f, uint32_t at) {
  const uint32_t word = vela::Load32(base, at);
  switch (f.enc) {
    case Enc::SwitchByte:
      return vela::Load8(base, at) != 0 ? 1 : 0;
    case Enc::SwitchWord:
      return word == 1 ? 1 : 0;
    case Enc::RangeRaw:
    case Enc::Raw32:
      return word;
    case Enc::RangeListed:
    case Enc::Clear:
      return word <= f.n ? word : 0;
    case Enc::Code:
      return ValueOfCode(*f.table, word);
    case Enc::Raw8:
      return vela::Load8(base, at);
    case Enc::Raw16:
      return vela::Load16(base, at);
    case Enc::Colour:
      return FloatBits(float(MulS(double(vela::Load8(base, at)), Constant(base, kColourUnscale))));
    case Enc::Bias:
      return FloatBits(
          float(MulS(double(int8_t(vela::Load8(base, at))), Constant(base, kBiasUnscale))));
    case Enc::IndexOrNone:
      return vela::Load8(base, at) != 0 ? 0 : vela::Load32(base, at + 8) + 1;
    case Enc::BitPair:
      return (vela::Load8(base, at) != 0 ? 1u : 0u) + (vela::Load8(base, at + 1) != 0 ? 2u : 0u);
    case Enc::Constant:
      return 1;
    case Enc::BitSetOnOne:
      return word & 1u;
    case Enc::BitSetOnZero:
      return (word & 2u) != 0 ? 0 : 1;
    case Enc::BitSetOnAny:
      return (word >> 2) & 1u;
    case Enc::PassClass:
      return word;
    case Enc::Mode: {
      const bool a = vela::Load8(base, at) != 0, b = vela::Load8(base, at + 1) != 0;
      if (b && !a) return 2;
      if (a == b) return 0;
      return vela::Load32(base, at + 4) != 0 ? 3 : 1;
    }
    case Enc::Limit:
      return word <= 7 ? word : 0;
  }
  return 0;
}

// A float times a scale, truncated toward zero (NaN the most negative) and clamped.
int32_t ScaledClamp(uint8_t* base, uint32_t bits, uint32_t scale, int32_t low, int32_t high) {
  const int32_t i = TruncToS32(MulS(double(std::bit_cast<float>(bits)), Constant(base, scale)));
  return i < low ? low : i > high ? high : i;
}

void SetBit(uint8_t* base, uint32_t at, uint32_t mask, bool on) {
  const uint32_t word = vela::Load32(base, at);
  vela::Store32(base, at, on ? word | mask : word & ~mask);
}

void Set(uint8_t* base, const Field& f, uint32_t block, uint32_t at, uint32_t v) {
  switch (f.enc) {
    case Enc::SwitchByte:
      vela::Store8(base, at, v != 0 ? 1 : 0);
      return;
    case Enc::SwitchWord:
      vela::Store32(base, at, v != 0 ? 1 : 0);
      return;
    case Enc::RangeRaw:
    case Enc::RangeListed:
      if (v <= f.n) vela::Store32(base, at, v);
      return;
    case Enc::Clear:
      vela::Store32(base, at, v <= f.n ? v : 0);
      return;
    case Enc::Code:
      if (v < f.table->count && f.table->codes[v] != kNone) vela::Store32(base, at, f.table->codes[v]);
      return;
    case Enc::Raw8:
      vela::Store8(base, at, uint8_t(v));
      return;
    case Enc::Raw16:
      vela::Store16(base, at, uint16_t(v));
      return;
    case Enc::Raw32:
      vela::Store32(base, at, v);
      return;
    case Enc::Colour:
      vela::Store8(base, at, uint8_t(ScaledClamp(base, v, kColourScale, 0, 255)));
      return;
    case Enc::Bias:
      vela::Store8(base, at, uint8_t(int8_t(ScaledClamp(base, v, kBiasScale, -128, 127))));
      return;
    case Enc::IndexOrNone:
      vela::Store8(base, at, v == 0 ? 1 : 0);
      vela::Store32(base, at + 8, v == 0 ? 0 : v - 1);
      return;
    case Enc::BitPair:
      if (v > 3) return;
      vela::Store8(base, at, uint8_t(v & 1));
      vela::Store8(base, at + 1, uint8_t((v >> 1) & 1));
      return;
    case Enc::Constant:
      return;
    case Enc::BitSetOnOne:
      SetBit(base, at, 1, v == 1);
      return;
    case Enc::BitSetOnZero:
      SetBit(base, at, 2, v == 0);
      return;
    case Enc::BitSetOnAny:
      SetBit(base, at, 4, v != 0);
      return;
    case Enc::PassClass:
      vela::Store32(base, at, v);
      SyncOwner(base, vela::Load32(base, block + kOwner), v);
      return;
    case Enc::Mode: {
      if (v > 3) return;
      static constexpr uint8_t kFlags[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}};
      vela::Store8(base, at, kFlags[v][0]);
      vela::Store8(base, at + 1, kFlags[v][1]);
      vela::Store32(base, at + 4, kFlags[v][2]);
      return;
    }
    case Enc::Limit:
      if (v > 7) return;
      vela::Store32(base, at, v);
      vela::Store8(base, block + 3314, v == 7 ? 0 : 1);
      return;
  }
}

}  // namespace combiner_params_detail

PPC_FUNC(CombinerBlock_GetParam) {
  using namespace combiner_params_detail;
  const Field* field = nullptr;
  uint32_t at = 0;
  ctx.r3.u64 = Locate(ctx.r4.s32, ctx.r3.u32, &field, &at) ? Get(base, *field, at) : 0;
}

PPC_FUNC(CombinerBlock_SetParam) {
  using namespace combiner_params_detail;
  const Field* field = nullptr;
  uint32_t at = 0;
  const uint32_t block = ctx.r3.u32;
  if (Locate(ctx.r4.s32, block, &field, &at)) Set(base, *field, block, at, ctx.r5.u32);
}

PPC_FUNC(CombinerBlock_SyncOwner) {
  const uint32_t block = ctx.r3.u32;
  SyncOwner(base, vela::Load32(base, block + combiner::kOwner), vela::Load32(base, block + combiner::kPassClass));
}

PPC_FUNC(CombinerBlock_Size) { ctx.r3.u64 = combiner::kSize; }

}  // namespace render_blocks
}  // namespace guest
