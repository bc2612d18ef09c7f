// File-name rebasing and element gathering for the screens and elements.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::element_helpers {

// Keeps the path's file name (from its last separator on, without the extension), puts it under `folder`
// when that is not 0, and appends the derived file's suffix; the path buffer receives the result.
void Path_RebaseFileName(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t path, uint32_t folder);
// Stores the element at the address held in the cursor word and advances the cursor by 4; 0 (go on).
int32_t ElementArray_AppendCallback(uint8_t* base, uint32_t element, uint32_t cursor);
// For the runtime's sort of element pointers: -1 when a's word +16 is the larger (unsigned), 1 when it is
// the smaller, 0 when they are equal.
int32_t ElementPtr_CompareByWord16(const uint8_t* base, uint32_t a, uint32_t b);

}  // namespace guest::element_helpers
