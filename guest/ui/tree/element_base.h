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
