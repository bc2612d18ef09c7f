// The layout of the resource tree's records as the tree routines and the chunk loaders see them.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::resources {

// Globals of the tree.
inline constexpr uint32_t kRootGroup = 0x83E5EF78u, kCurrentGroup = 0x83E5EF7Cu;
inline constexpr uint32_t kTextureFindHook = 0x83E5EF80u, kShaderFindHook = 0x83E5EF84u;
inline constexpr uint32_t kAnimClipFindHook = 0x83E5EF88u, kModelFindHook = 0x83E5EF8Cu;
inline constexpr uint32_t kPlayerEntryFindHook = 0x83E5EF90u;
inline constexpr uint32_t kResourceAllocator = 0x83E5F3F8u;  // the address of {alloc, free}
// The stream writers of the game's data: the float writer is its third word.
inline constexpr uint32_t kStreamWriters = 0x83B738F8u, kFloatWriter = 8;

// A list {first, last, count} and a node {next, previous, owning list}.
inline constexpr uint32_t kListFirst = 0, kListLast = 4, kListCount = 8;
inline constexpr uint32_t kNodeNext = 0, kNodePrevious = 4, kNodeOwner = 8;

// A group's five lists.
inline constexpr uint32_t kTypeWord = 0;
inline constexpr uint32_t kTextureList = 4, kShaderList = 16, kAnimClipList = 28, kModelList = 40;
inline constexpr uint32_t kPlayerEntryList = 52;
inline constexpr uint32_t kGroupType = 66, kGroupSize = 64;

// A texture record.
inline constexpr uint32_t kTextureType = 84;
inline constexpr uint32_t kTextureHeader = 4, kTextureCount = 88, kTextureNode = 92, kTextureFormat = 104;
inline constexpr uint32_t kTextureName = 105;

// A shader: count at +4, node at +16, name inline at +128.
inline constexpr uint32_t kShaderCount = 4, kShaderNode = 16, kShaderName = 128;

// Clips, models and player entries: node at +4, count at +16; a clip's name inline at +52, a model's
// through the pointer at +104.
inline constexpr uint32_t kMemberNode = 4, kMemberCount = 16, kAnimClipName = 52, kModelNamePointer = 104;
// A player entry holds its pose at +20.
inline constexpr uint32_t kPlayerEntryPose = 20;

// Allocator tags of the tree's own blocks.
inline constexpr uint32_t kGroupTag = 0, kRecordAlignment = 16;

// The allocator's two entries: alloc (size, alignment, tag, name) and free (block).
inline constexpr uint32_t kAllocEntry = 0, kFreeEntry = 4;

// Subtracts one reference from a count word; true on the transition from exactly 1 to 0, the only one that
// destroys the record.
inline bool DropReference(uint8_t* base, uint32_t count_word) {
  const uint32_t count = vela::Load32(base, count_word);
  vela::Store32(base, count_word, count - 1);
  return count == 1;
}

// A block from the allocator's alloc entry (0 when it has none to give).
inline uint32_t AllocateBlock(uint8_t* base, Caller& call, uint32_t size, uint32_t alignment, uint32_t tag,
                              uint32_t name) {
  const uint32_t allocator = vela::Load32(base, GA(kResourceAllocator));
  return call.At(vela::Load32(base, allocator + kAllocEntry), {size, alignment, tag, name});
}

// A block back to the allocator's free entry.
inline void FreeBlock(uint8_t* base, Caller& call, uint32_t block) {
  const uint32_t allocator = vela::Load32(base, GA(kResourceAllocator));
  call.At(vela::Load32(base, allocator + kFreeEntry), {block});
}

// The stream's float writer: called with the sink in r3 and the float in f1.
inline uint32_t StreamFloatWriter(const uint8_t* base) {
  return vela::Load32(base, GA(kStreamWriters) + kFloatWriter);
}

// The group that owns a record from its node's owning-list word and the list's place in a group; 0 when the
// record is in no list.
inline uint32_t OwningGroup(const uint8_t* base, uint32_t owner_word, uint32_t list) {
  const uint32_t owner = vela::Load32(base, owner_word);
  return owner == 0 ? 0 : owner - list;
}

// The first step of destroying a record whose count reached 0 while it is still linked (a holder outside the
// group let go of the last reference): it leaves its group through the kind's remove-child routine, whose own
// release then takes the count below 0 and destroys nothing again. An owning-list word of 0, or one that
// would name group 0, is no group.
inline void LeaveGroup(uint8_t* base, Caller& call, uint32_t record, uint32_t node, uint32_t list,
                       uint32_t remover) {
  const uint32_t owner = vela::Load32(base, record + node + kNodeOwner);
  if (owner != 0 && owner != list) call(remover, {owner - list, record});
}

}  // namespace guest::resources
