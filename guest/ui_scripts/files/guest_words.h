// Word reads and writes of the UI script support: at a plain guest address, and at a global's image A
// address (chosen for the running image).
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::ui_words {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return vela::Load32(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { vela::Store32(base, address, value); }
inline uint32_t Global(const uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }
inline void SetGlobal(uint8_t* base, uint32_t address, uint32_t value) { vela::Store32(base, GA(address), value); }

}  // namespace guest::ui_words
