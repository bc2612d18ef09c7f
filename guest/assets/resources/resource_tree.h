// The layout of the resource tree's records as the tree routines and the chunk loaders see them.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace guest::resources {

// Globals of the tree.
inline constexpr uint32_t kRootGroup = 0x83E5EF78u, kCurrentGroup = 0x83E5EF7Cu;
inline constexpr uint32_t kTextureFindHook = 0x83E5EF80u, kAnimClipFindHook = 0x83E5EF88u;
inline constexpr uint32_t kResourceAllocator = 0x83E5F3F8u;  // the address of {alloc, free}

// A list {first, last, count} and a node {next, previous, owning list}.
inline constexpr uint32_t kListFirst = 0, kListLast = 4, kListCount = 8;
inline constexpr uint32_t kNodeNext = 0, kNodePrevious = 4, kNodeOwner = 8;

// A group's five lists.
inline constexpr uint32_t kTypeWord = 0;
inline constexpr uint32_t kTextureList = 4, kShaderList = 16, kAnimClipList = 28, kModelList = 40;
inline constexpr uint32_t kPlayerEntryList = 52;
inline constexpr uint32_t kGroupType = 66;

// A texture record.
inline constexpr uint32_t kTextureType = 84;
inline constexpr uint32_t kTextureHeader = 4, kTextureCount = 88, kTextureNode = 92, kTextureFormat = 104;
inline constexpr uint32_t kTextureName = 105;

// A shader: count at +4, node at +16, name inline at +128.
inline constexpr uint32_t kShaderCount = 4, kShaderNode = 16, kShaderName = 128;

// Clips, models and player entries: node at +4, count at +16; a clip's name inline at +52, a model's
// through the pointer at +104.
inline constexpr uint32_t kMemberNode = 4, kMemberCount = 16, kAnimClipName = 52, kModelNamePointer = 104;

// Subtracts one reference from a count word; true on the transition from exactly 1 to 0, the only one that
// destroys the record.
inline bool DropReference(uint8_t* base, uint32_t count_word) {
  const uint32_t count = vela::Load32(base, count_word);
  vela::Store32(base, count_word, count - 1);
  return count == 1;
}

}  // namespace guest::resources
