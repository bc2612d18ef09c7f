// The two images' descriptions and function tables, generated from the routine lists.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/image.h"

namespace guest {

extern const vela::FunctionTableEntry kBase013FunctionTable[];
extern const uint32_t kBase013FunctionCount;
extern const vela::PPCImageInfo kBase013Image;

extern const vela::FunctionTableEntry kTitleUpdate023FunctionTable[];
extern const uint32_t kTitleUpdate023FunctionCount;
extern const vela::PPCImageInfo kTitleUpdate023Image;

}  // namespace guest
