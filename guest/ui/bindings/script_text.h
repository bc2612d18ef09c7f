// A script handler named by a text of a screen set: a handler name looked up in the named-entry table, or
// (a text with a ';') inline script code compiled under a new name made from its owner's name hash and
// the inline-script counter. Include it after the area's routines.h, whose list names the routines used.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_text {

// The named-entry table inline code is compiled into, the counter of inline handlers and their name format.
inline constexpr uint32_t kNamedEntryTable = 0x84818240u, kInlineScriptCounter = 0x8481ABE8u;
inline constexpr uint32_t kInlineNameFormat = 0x82025E00u;
// The local text buffer a name is formatted into; a longer name (the file is the player's) is looked up as
// the empty name, which names no handler.
inline constexpr uint32_t kNameBufferBytes = 512, kLongestName = 255;

inline bool LongerThan(const uint8_t* base, uint32_t text, uint32_t limit) {
  for (uint32_t i = 0; i <= limit; ++i) {
    if (vela::Load8(base, text + i) == 0) return false;
  }
  return true;
}

inline bool HasSemicolon(const uint8_t* base, uint32_t text) {
  for (uint32_t at = text;; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 0) return false;
    if (c == ';') return true;
  }
}

// The handler reference of a name: formatted into `buffer`, then looked up in the named-entry table.
inline uint32_t ResolveName(Caller& call, uint8_t* base, uint32_t buffer, uint32_t name) {
  vela::Store8(base, buffer, 0);
  if (!LongerThan(base, name, kLongestName)) call(addr::FormatValueIfSet, {buffer, name});
  return call(addr::NamedEntryTable_Find, {buffer});
}

// The handler reference of a script text: `buffer` holds kNameBufferBytes, `result` one word.
inline uint32_t Resolve(Caller& call, uint8_t* base, uint32_t buffer, uint32_t result, uint32_t owner_hash,
                        uint32_t text) {
  if (!HasSemicolon(base, text)) return ResolveName(call, base, buffer, text);
  const uint32_t counter = GA(kInlineScriptCounter);
  const uint32_t v = vela::Load32(base, counter);
  vela::Store32(base, counter, v + 1);
  const uint32_t owner_text = call(addr::FormatIntTemp, {owner_hash});
  call(addr::FormatString, {buffer, GA(kInlineNameFormat), owner_text, v});
  const uint32_t slot = call(addr::ScriptObject_Construct, {result, GA(kNamedEntryTable), buffer, text});
  return vela::Load32(base, slot);
}

}  // namespace guest::script_text
