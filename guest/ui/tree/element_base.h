// The fields of the element record that its set-up, copies and binding lists use beyond element_tree.h.
#pragma once

#include <cstdint>

#include "guest/ui/tree/element_tree.h"

namespace guest::ui_tree {

inline constexpr uint32_t kElementFloat24 = 0x18;
inline constexpr uint32_t kElementScriptBindings = kElementHandlerRefs;    // 16-byte records
inline constexpr uint32_t kElementAnimBindings = kElementNamedAnims;       // 12-byte records
inline constexpr uint32_t kElementNameBindings = kElementSoundEvents;      // 12-byte records
inline constexpr uint32_t kElementEngineObject = kElementCurrentAnim;
inline constexpr uint32_t kElementDrawEffect = kElementNamedByte;
inline constexpr uint32_t kElementAddressModeU = 0x116;
inline constexpr uint32_t kElementAddressModeV = 0x117;

// The set-up values of the flag word, the blend mode and the texture address modes.
inline constexpr uint32_t kInitialFlags = kFlagEnabled | kFlagVisible;
inline constexpr uint8_t kInitialBlendMode = 1;
inline constexpr uint8_t kInitialAddressMode = 2;

// A binding record: the next record at +0, then its words.
inline constexpr uint32_t kBindingNext = 0x0;
inline constexpr uint32_t kScriptBindingSize = 16;
inline constexpr uint32_t kAnimBindingSize = 12;
inline constexpr uint32_t kNameBindingSize = 12;

// The class table's entries: the set-up routine and the copy of a kind-9 element.
inline constexpr uint32_t kClassSetupSlot = 1;
inline constexpr uint32_t kClassCountSlot = 8;
inline constexpr uint32_t kClassCopySlot = 11;

// The group element: the base record alone.
inline constexpr uint32_t kGroupClassTable = 0x82022784u;

}  // namespace guest::ui_tree

namespace guest::ui_tree {

// A screen's element count (+368).
inline constexpr uint32_t kScreenElementCount = 0x170;
// The alpha of the colour vector.
inline constexpr uint32_t kElementAlpha = kElementColour + 12;

// More flag bits: raised (moved up by the raise offset) and a screen's screen-set boolean.
inline constexpr uint32_t kFlagRaised = 0x1000u;
inline constexpr uint32_t kFlagScreenSetBool = 0x10000u;
inline constexpr uint32_t kScreenSetBoolShift = 16;

// The class table's collection and update operations.
inline constexpr uint32_t kClassUpdateSlot = 5;
inline constexpr uint32_t kClassCollectSlot = 7;

// The walk answer of a null element.
inline constexpr int32_t kWalkNull = -2;

// A script binding (16 bytes) and the other two kinds (12 bytes): the event hash and the bound word.
inline constexpr uint32_t kBindingEvent = 0x4, kBindingTarget = 0x8, kScriptBindingWord = 0xC;
// The handler reference a cleared script binding holds.
inline constexpr uint32_t kClearedHandler = 0x0003FFFFu;

// A collection record: capacity, count and the entry array.
inline constexpr uint32_t kCollectCapacity = 0x0, kCollectCount = 0x4, kCollectEntries = 0x8;

}  // namespace guest::ui_tree
