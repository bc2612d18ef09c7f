// The parameter kind tests of the script runtime that have no guest address of their own, and the extension
// words the kind tests read.
#pragma once

#include <cstdint>

namespace guest::script_kinds {

// Extension routines (guest code addresses, 0 for none) for kinds the tests do not decide themselves.
inline constexpr uint32_t kClassifyExtension = 0x8484B658u;
inline constexpr uint32_t kCheckExtension = 0x8484B668u;
inline constexpr uint32_t kContextValueExtension = 0x8484B670u;
inline constexpr uint32_t kOperandResolveExtension = 0x8484B66Cu;

// Kinds the binder and the conversion treat apart: an object reference, the record kind, a tagged value
// word and a UI element.
inline constexpr uint32_t kKindObject = 15, kKindRecord = 16, kKindValue = 23, kKindElement = 45;

// The three placeholder operand words that are filled in only at call time.
inline constexpr uint32_t kPlaceholderResult = 0xE3920695u;
inline constexpr uint32_t kPlaceholderContextA = 0xC87B6F93u;
inline constexpr uint32_t kPlaceholderContextB = 0x2E0CF790u;
inline constexpr bool IsPlaceholder(uint32_t word) {
  return word == kPlaceholderResult || word == kPlaceholderContextA || word == kPlaceholderContextB;
}

}  // namespace guest::script_kinds
