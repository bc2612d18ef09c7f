// The material parameter block, the smallest shader payload: switches, three word fields, four vectors and
// three scalars, answering the parameter identifiers 0 to 26. Its stream form is twelve bytes (switches as 0
// or 1, word fields as their low byte), fill to a 4-byte boundary, then x, y and z of the four vectors and the
// three scalars. Creation and reading are reached through the kind tables; a block that cannot be allocated
// is not written.
#include <cstdint>
#include <iterator>

#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::models {

namespace material_block_detail {

enum class Field : uint8_t { Flag, Word, Float };

// The twelve bytes of the stream form, in order: the field each fills and whether it is a word.
struct StreamByte {
  uint32_t offset;
  Field kind;
};
constexpr StreamByte kStreamBytes[] = {
    {4, Field::Flag},   {5, Field::Flag},   {92, Field::Word},  {96, Field::Flag},
    {108, Field::Flag}, {109, Field::Flag}, {97, Field::Flag},  {98, Field::Flag},
    {100, Field::Word}, {104, Field::Word}, {110, Field::Flag}, {111, Field::Flag},
};

// Defaults: the switches, flags and words, then the vectors and scalars from the game's constants.
constexpr struct {
  uint32_t offset;
  Field kind;
  uint32_t value;
} kDefaults[] = {
    {4, Field::Flag, 1},   {5, Field::Flag, 0},   {92, Field::Word, 0},   {96, Field::Flag, 1},
    {97, Field::Flag, 1},  {98, Field::Flag, 1},  {100, Field::Word, 5},  {104, Field::Word, 2},
    {108, Field::Flag, 1}, {109, Field::Flag, 1}, {110, Field::Flag, 1},  {111, Field::Flag, 1},
};
constexpr uint32_t kVectors[] = {16, 32, 48, 64};
constexpr uint32_t kVectorDefaults[] = {kOnes, kOnes, kRowW, kOnes};
constexpr uint32_t kScalars[] = {80, 84, 88};  // S0, S1, S2: in the stream and the writer's order
constexpr uint32_t kScalarDefaults[] = {kScalarS0, kOne, kZero};

// The parameter identifiers 0 to 26: the field each reads.
constexpr struct {
  uint32_t offset;
  Field kind;
} kParams[] = {
    {4, Field::Flag},   {5, Field::Flag},   {16, Field::Float}, {20, Field::Float}, {24, Field::Float},
    {84, Field::Float}, {32, Field::Float}, {36, Field::Float}, {40, Field::Float}, {48, Field::Float},
    {52, Field::Float}, {56, Field::Float}, {64, Field::Float}, {68, Field::Float}, {72, Field::Float},
    {80, Field::Float}, {88, Field::Float}, {92, Field::Word},  {96, Field::Flag},  {97, Field::Flag},
    {98, Field::Flag},  {100, Field::Word}, {104, Field::Word}, {108, Field::Flag}, {109, Field::Flag},
    {110, Field::Flag}, {111, Field::Flag},
};

uint32_t NewBlock(Caller& call, uint8_t* base, uint32_t owner) {
  const uint32_t block = Allocate(call, base, kMaterialBlockSize, 19, owner != 0 ? owner + shader::kName : 0);
  if (block != 0) vela::Store32(base, block, owner);
  return block;
}

// Fill bytes up to the next 4-byte boundary of the stream address.
void Pad(uint8_t* base, uint32_t cursor_word) {
  uint32_t cursor = vela::Load32(base, cursor_word);
  while (cursor % 4 != 0) vela::Store8(base, cursor++, 0);
  vela::Store32(base, cursor_word, cursor);
}

// The create and read operations as the kind tables reach them: r3 the owner shader (r4 the cursor's address).
// Their calls are made from the class's code, next to its parameter read.
PPC_FUNC(CreateEntry) {
  Caller call(ctx, base, addr::MaterialBlock_GetParam);
  ctx.r3.u64 = MaterialBlock_CreateDefault(call, base, ctx.r3.u32);
}
PPC_FUNC(ReadEntry) {
  Caller call(ctx, base, addr::MaterialBlock_GetParam);
  ctx.r3.u64 = MaterialBlock_Read(call, base, ctx.r3.u32, ctx.r4.u32);
}

}  // namespace material_block_detail

uint32_t MaterialBlock_CreateDefault(Caller& call, uint8_t* base, uint32_t owner) {
  using namespace material_block_detail;
  const uint32_t block = NewBlock(call, base, owner);
  if (block == 0) return 0;
  for (const auto& d : kDefaults) {
    if (d.kind == Field::Word) {
      vela::Store32(base, block + d.offset, d.value);
    } else {
      vela::Store8(base, block + d.offset, uint8_t(d.value));
    }
  }
  for (uint32_t i = 0; i < 4; ++i) vela::GuestCopy(base, block + kVectors[i], GA(kVectorDefaults[i]), 16);
  for (uint32_t i = 0; i < 3; ++i) vela::Store32(base, block + kScalars[i], vela::Load32(base, GA(kScalarDefaults[i])));
  return block;
}

uint32_t MaterialBlock_Read(Caller& call, uint8_t* base, uint32_t owner, uint32_t cursor_word) {
  using namespace material_block_detail;
  const uint32_t block = NewBlock(call, base, owner);
  if (block == 0) return 0;
  uint32_t cursor = vela::Load32(base, cursor_word);
  for (const auto& b : kStreamBytes) {
    const uint8_t v = vela::Load8(base, cursor++);
    if (b.kind == Field::Word) {
      vela::Store32(base, block + b.offset, v);
    } else {
      vela::Store8(base, block + b.offset, v != 0 ? 1 : 0);
    }
  }
  cursor = AlignUp(cursor, 4);
  // x, y and z from the stream; where the lane mask is set, the constant's bits instead (its w).
  const uint32_t constant = GA(kOnes), mask = GA(kLaneSelect);
  for (const uint32_t vector : kVectors) {
    for (uint32_t lane = 0; lane < 4; ++lane) {
      const uint32_t m = vela::Load32(base, mask + 4 * lane);
      const uint32_t read = vela::Load32(base, cursor + 4 * lane);
      vela::Store32(base, block + vector + 4 * lane, (m & vela::Load32(base, constant + 4 * lane)) | (~m & read));
    }
    cursor += 12;
  }
  for (const uint32_t scalar : kScalars) {
    vela::Store32(base, block + scalar, vela::Load32(base, cursor));
    cursor += 4;
  }
  vela::Store32(base, cursor_word, cursor);
  return block;
}

vela::PPCFunc* MaterialBlockCreateRoutine() { return material_block_detail::CreateEntry; }
vela::PPCFunc* MaterialBlockReadRoutine() { return material_block_detail::ReadEntry; }

}  // namespace guest::models

namespace guest {

PPC_FUNC(MaterialBlock_GetParam) {
  using namespace models::material_block_detail;
  const uint32_t block = ctx.r3.u32, id = ctx.r4.u32;
  if (id >= std::size(kParams)) {
    ctx.r3.u64 = 0;
    return;
  }
  const auto& p = kParams[id];
  ctx.r3.u64 = p.kind == Field::Flag ? (vela::Load8(base, block + p.offset) != 0 ? 1 : 0)
                                     : vela::Load32(base, block + p.offset);
}

PPC_FUNC(MaterialBlock_Write) {
  using namespace models;
  using namespace models::material_block_detail;
  Caller call(ctx, base, addr::MaterialBlock_Write);
  const uint32_t block = ctx.r3.u32, cursor_word = ctx.r4.u32;
  uint32_t cursor = vela::Load32(base, cursor_word);
  for (const auto& b : kStreamBytes) {
    const uint32_t v = b.kind == Field::Word ? vela::Load32(base, block + b.offset) & 0xFF
                                             : (vela::Load8(base, block + b.offset) != 0 ? 1 : 0);
    vela::Store8(base, cursor++, uint8_t(v));
  }
  vela::Store32(base, cursor_word, cursor);
  Pad(base, cursor_word);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t copy = frame.Local(0);
  for (const uint32_t vector : kVectors) {
    vela::GuestCopy(base, copy, block + vector, 16);
    call(addr::Stream_WriteVec3, {copy, cursor_word});
  }
  const uint32_t writer = resources::StreamFloatWriter(base);
  for (const uint32_t scalar : kScalars) {
    ctx.f1.f64 = double(vela::LoadFloat(base, block + scalar));
    call.At(writer, {cursor_word});
  }
}

}  // namespace guest
