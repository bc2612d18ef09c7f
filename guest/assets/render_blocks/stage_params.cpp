// The stage block's parameter writes by identifier (933 to 1166) in its three variants, and its owner
// update. Values arrive as one 32-bit word: an integer, an index, a switch or a float's bit pattern; the
// write turns indices into OpenGL codes, floats into bytes or fixed-point words and switches into bits.
#include <bit>
#include <cmath>
#include <cstdint>

#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {
namespace render_blocks {

void SyncOwner(uint8_t* base, uint32_t owner, uint32_t stored_class) {
  if (owner == 0) return;
  vela::Store8(base, owner + kShaderPassClass, OwnerPassClass(stored_class));
  vela::Store8(base, owner + kShaderPassSet, 1);
}

namespace stage_params_detail {

using namespace stage;

// Which blend tables a variant writes with: variants 1 and 3 keep their own paired tables, variant 2 calls
// the natural-order converters.
enum class Variant { Paired, Natural };

using guest_values::Constant;

// The rounding term carrying the sign of p is added in double precision, then the sum truncated toward zero
// with the console's saturation.
int32_t RoundToInt(uint8_t* base, float p) {
  const double half = std::copysign(Constant(base, kHalf), double(p));
  return TruncToS32(double(p) + half);
}

int32_t Scaled(uint8_t* base, float f, uint32_t scale) {
  return RoundToInt(base, float(MulS(double(f), Constant(base, scale))));
}

uint32_t Clamp(int32_t v, int32_t high) { return uint32_t(v < 0 ? 0 : v > high ? high : v); }

// A field the parameter writes, and how the value becomes the stored form.
enum class Form : uint8_t {
  Word,      // the 32-bit value as it is
  Level,     // a float to the fixed-point level word, 0 to 0xC00
  Bias,      // a float to the 13-bit two's complement bias
  PlusOne,   // an index stored plus one (low 8 bits)
  Channel,   // a float to a byte, 0 to 255
  Byte,      // the low 8 bits
  Bit,       // one bit of a byte: value != 0
  Filter,    // an index 0 to 2 to a filter code of the field's list; others leave the byte
  Switch,    // a byte 1 or 0
  Equation,  // an equation index to its code
  Factor,    // a factor index to its code
  Face,      // a face index to its code
  LogicOp,   // 0 off, else 0x14FF + value
  Compare,   // 0x200 + value
  PassClass, // the byte, then the owner update
};

struct Field {
  Form form;
  uint16_t offset;
  uint8_t bit = 0;        // Bit: which bit
  uint8_t codes[3] = {};  // Filter: the codes of indices 0, 1, 2 (0 where the index has none)
};

// A stage record's 24 parameters, j = 0 to 23, at offsets of the record.
constexpr Field kStageFields[] = {
    {Form::Level, 0},           {Form::Level, 2},           {Form::Bias, 8},
    {Form::PlusOne, 10},        {Form::PlusOne, 11},        {Form::PlusOne, 12},
    {Form::Channel, 5},         {Form::Channel, 6},         {Form::Channel, 7},
    {Form::Channel, 4},         {Form::Byte, 13},           {Form::Byte, 14},
    {Form::Bit, 15, 0},         {Form::Bit, 15, 1},         {Form::Bit, 15, 2},
    {Form::Filter, 16, 0, {1, 2, 7}}, {Form::Filter, 17, 0, {1, 2, 4}}, {Form::Filter, 18, 0, {1, 2, 0}},
    {Form::PlusOne, 19},        {Form::Byte, 20},           {Form::Bit, 21, 0},
    {Form::Bit, 21, 1},         {Form::Bit, 21, 2},         {Form::Bit, 21, 3},
};
static_assert(sizeof(kStageFields) / sizeof(kStageFields[0]) == kRecordSize);

// The block's parameters 1145 to 1166, at offsets of the block.
constexpr Field kBlockFields[] = {
    {Form::Word, 280},     {Form::PassClass, 310}, {Form::Equation, 284}, {Form::Factor, 286},
    {Form::Factor, 288},   {Form::Equation, 290},  {Form::Factor, 292},   {Form::Factor, 294},
    {Form::Channel, 297},  {Form::Channel, 298},   {Form::Channel, 299},  {Form::Channel, 296},
    {Form::LogicOp, 308},  {Form::Compare, 306},   {Form::Bit, 301, 0},   {Form::Bit, 302, 0},
    {Form::Bit, 303, 0},   {Form::Bit, 300, 0},    {Form::Switch, 311},   {Form::Face, 304},
    {Form::Switch, 312},   {Form::Switch, 313},
};
static_assert(sizeof(kBlockFields) / sizeof(kBlockFields[0]) == uint32_t(kLastId - kFirstBlockId + 1));

// The vector lanes of parameters 935 to 952: V0 x..w, V1 x..z, V2 x..z, V3 x..w, V4 x..w.
constexpr uint16_t kLanes[] = {0, 4, 8, 12, 16, 20, 24, 32, 36, 40, 48, 52, 56, 60, 64, 68, 72, 76};

void Write(Caller& call, uint8_t* base, Variant variant, uint32_t block, uint32_t at, const Field& field,
           uint32_t value) {
  const float f = std::bit_cast<float>(value);
  switch (field.form) {
    case Form::Word:
      vela::Store32(base, at, value);
      return;
    case Form::Level:
      vela::Store16(base, at, uint16_t(Clamp(Scaled(base, f, kLevelScale), 0xC00)));
      return;
    case Form::Bias:
      vela::Store16(base, at, uint16_t(uint32_t(Scaled(base, f, kLevelScale)) & 0x1FFFu));
      return;
    case Form::PlusOne:
      vela::Store8(base, at, uint8_t(value + 1));
      return;
    case Form::Channel:
      vela::Store8(base, at, uint8_t(Clamp(Scaled(base, f, kColourScale), 255)));
      return;
    case Form::Byte:
      vela::Store8(base, at, uint8_t(value));
      return;
    case Form::Bit: {
      const uint8_t mask = uint8_t(1u << field.bit), old = vela::Load8(base, at);
      vela::Store8(base, at, uint8_t(value != 0 ? old | mask : old & ~mask));
      return;
    }
    case Form::Filter:
      if (value < 3 && field.codes[value] != 0) vela::Store8(base, at, field.codes[value]);
      return;
    case Form::Switch:
      vela::Store8(base, at, value != 0 ? 1 : 0);
      return;
    case Form::Equation:
      vela::Store16(base, at, uint16_t(variant == Variant::Natural ? call(addr::BlendEquation_ToCode, {value})
                                                                    : BlendEquation_FromIndex(value)));
      return;
    case Form::Factor:
      vela::Store16(base, at, uint16_t(variant == Variant::Natural ? call(addr::BlendFactor_ToCode, {value})
                                                                    : BlendFactor_FromIndexPaired(value)));
      return;
    case Form::Face:
      vela::Store16(base, at, uint16_t(call(addr::CullFace_ToCode, {value})));
      return;
    case Form::LogicOp:
      vela::Store16(base, at, value == 0 ? 0 : uint16_t((value & 0xFFFFu) + 0x14FFu));
      return;
    case Form::Compare:
      vela::Store16(base, at, uint16_t((value & 0xFFFFu) + 0x200u));
      return;
    case Form::PassClass:
      vela::Store8(base, at, uint8_t(value));
      SyncOwner(base, vela::Load32(base, block + kOwner), uint8_t(value));
      return;
  }
}

void SetParam(vela::PPCContext& ctx, uint8_t* base, uint32_t self, Variant variant) {
  Caller call(ctx, base, self);
  const uint32_t block = ctx.r3.u32, value = ctx.r5.u32;
  const int32_t id = ctx.r4.s32;
  if (id == kFirstId + 1) {
    vela::Store32(base, block + kProgram, value);
  } else if (id > kFirstId + 1 && id < kFirstStageId) {
    vela::Store32(base, block + kLanes[id - (kFirstId + 2)], value);
  } else if (id >= kFirstStageId && id < kFirstBlockId) {
    const uint32_t k = uint32_t(id - kFirstStageId) / kRecordSize, j = uint32_t(id - kFirstStageId) % kRecordSize;
    const Field& field = kStageFields[j];
    Write(call, base, variant, block, block + kRecords + kRecordSize * k + field.offset, field, value);
  } else if (id >= kFirstBlockId && id <= kLastId) {
    const Field& field = kBlockFields[id - kFirstBlockId];
    Write(call, base, variant, block, block + field.offset, field, value);
  }
}

}  // namespace stage_params_detail

PPC_FUNC(StageBlock_SyncOwner) {
  const uint32_t block = ctx.r3.u32;
  SyncOwner(base, vela::Load32(base, block + stage::kOwner), vela::Load8(base, block + stage::kPassClass));
}

}  // namespace render_blocks

PPC_FUNC(StageBlock_SetParam1) {
  using namespace render_blocks::stage_params_detail;
  SetParam(ctx, base, addr::StageBlock_SetParam1, Variant::Paired);
}

PPC_FUNC(StageBlock_SetParam2) {
  using namespace render_blocks::stage_params_detail;
  SetParam(ctx, base, addr::StageBlock_SetParam2, Variant::Natural);
}

PPC_FUNC(StageBlock_SetParam3) {
  using namespace render_blocks::stage_params_detail;
  SetParam(ctx, base, addr::StageBlock_SetParam3, Variant::Paired);
}

}  // namespace guest
