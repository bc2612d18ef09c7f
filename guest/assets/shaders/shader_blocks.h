// Shader records' blocks from the resource allocator: a record made for a material (labelled with its name)
// or for none, and the engine's preset arrays of five record words each, made at start-up and freed at
// shut-down without a destructor (a preset owns no other allocation).
#pragma once

#include <cstdint>

#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::shaders {

// A block of `size` bytes (alignment 16, tag 19, labelled with the owner's name when there is an owner), the
// owner stored at `owner_field`, then `construct` run on it; its result, the block. When the allocator gives
// no block nothing is written or constructed and the result is 0.
inline uint32_t CreateShaderBlock(uint8_t* base, Caller& call, uint32_t size, uint32_t owner, uint32_t owner_field,
                                  uint32_t construct) {
  const uint32_t allocator = vela::Load32(base, GA(resources::kResourceAllocator));
  const uint32_t block = call.At(vela::Load32(base, allocator + kAllocEntry),
                                 {size, kShaderAlignment, kShaderTag, owner != 0 ? owner + kMaterialName : 0});
  if (block == 0) return 0;
  vela::Store32(base, block + owner_field, owner);
  return call(construct, {block});
}

// Creates the five records of one array (no owner), each passed with its index to `prepare`. A record that
// could not be made leaves its word 0 and is not prepared.
inline void CreatePresetArray(uint8_t* base, Caller& call, uint32_t create, uint32_t array, uint32_t prepare) {
  for (uint32_t i = 0; i < kPresetCount; ++i) {
    const uint32_t record = call(create, {0});
    vela::Store32(base, GA(array) + 4 * i, record);
    if (record != 0) call(prepare, {record, i});
  }
}

// Hands each word of an array, in address order, to the resource allocator's free entry; the words stay as
// they were.
inline void FreePresetArray(uint8_t* base, Caller& call, uint32_t array) {
  const uint32_t allocator = vela::Load32(base, GA(resources::kResourceAllocator));
  for (uint32_t i = 0; i < kPresetCount; ++i)
    call.At(vela::Load32(base, allocator + kFreeEntry), {vela::Load32(base, GA(array) + 4 * i)});
}

}  // namespace guest::shaders
