// The common part of every user-interface element record and the element tree's walk rules.
#pragma once

#include <cstdint>

namespace guest::ui_tree {

// UIElement: the fields the tree, the message delivery and the screen-set readers use (0x170 bytes, the size
// of a group element; every kind extends it from +0x170).
inline constexpr uint32_t kElementVtable = 0x00;
inline constexpr uint32_t kElementNameHash = 0x10;
inline constexpr uint32_t kElementKind = 0x14;
inline constexpr uint32_t kElementName = 0x1C;
inline constexpr uint32_t kElementHandlerRefs = 0x60;
inline constexpr uint32_t kElementNamedAnims = 0x64;
inline constexpr uint32_t kElementSoundEvents = 0x68;
inline constexpr uint32_t kElementCurrentAnim = 0x6C;
inline constexpr uint32_t kElementFlags = 0x70;
inline constexpr uint32_t kElementPosition = 0x80;
inline constexpr uint32_t kElementSize = 0x90;
inline constexpr uint32_t kElementColour = 0xA0;
inline constexpr uint32_t kElementRotation = 0xB0;
inline constexpr uint32_t kElementPivot = 0xC0;
inline constexpr uint32_t kElementLoadedPosition = 0xD0;
inline constexpr uint32_t kElementLoadedSize = 0xDC;
inline constexpr uint32_t kElementLoadedRotation = 0xE8;
inline constexpr uint32_t kElementLoadedPivot = 0xF4;
inline constexpr uint32_t kElementLoadedColour = 0x100;
inline constexpr uint32_t kElementLoadedFlags = 0x110;
inline constexpr uint32_t kElementBlendMode = 0x114;
inline constexpr uint32_t kElementNamedByte = 0x115;
inline constexpr uint32_t kElementLocalMatrix = 0x120;
inline constexpr uint32_t kElementLink = 0x160;
inline constexpr uint32_t kElementFirstChild = 0x164;
inline constexpr uint32_t kElementNextSibling = 0x168;
inline constexpr uint32_t kElementTemplate = 0x16C;
inline constexpr uint32_t kElementSubKind = 0x170;
inline constexpr uint32_t kElementCommonSize = 0x170;

// UIElementKind (word +0x14).
enum UIElementKind : int32_t {
  kKindNone = -1,
  kKindGroup = 0,
  kKindText = 1,
  kKind2 = 2,
  kKindGraphic = 3,
  kKind4 = 4,
  kKindGrid = 5,
  kKind7 = 7,
  kKindScreen = 8,
  kKind9 = 9,
  kKind10 = 10,
};

// UIElementFlags (word +0x70), as far as the common code sets or tests them.
enum UIElementFlags : uint32_t {
  kFlagEnabled = 0x00000001u,
  kFlagVisible = 0x00000002u,
  kFlagMatrixStale = 0x00000008u,
  kFlagMoved = 0x00000010u,
  kFlagChanged = 0x00000020u,
  kFlagLinkTarget = 0x00000040u,
  kFlagBool80 = 0x00000080u,
  kFlagBool100 = 0x00000100u,
  kFlagBool200 = 0x00000200u,
};

// What a descendant walk's callback answers: 0 descends into the child, kWalkSkip passes over its subtree,
// anything else ends the sibling list it was returned in (the kind search answers kWalkFound).
inline constexpr int32_t kWalkDescend = 0;
inline constexpr int32_t kWalkSkip = -7;
inline constexpr int32_t kWalkFound = -6;

// The kind of an element tag by the name hash of the tag, or kKindNone for a property tag.
int32_t KindFromTagHash(uint32_t tag_hash);

}  // namespace guest::ui_tree
