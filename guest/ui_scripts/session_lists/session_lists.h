// The session lists' records, and the keyed-entry operations that the session wrappers call directly.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::session_lists {

// The list header: entry count and the entry array.
struct List {
  static constexpr uint32_t count = 0;    // s32
  static constexpr uint32_t entries = 4;  // guest pointer, 0 when none
};

// One 40-byte entry standing for a lobby player.
struct Entry {
  static constexpr uint32_t used = 0;     // u8, non-zero when used
  static constexpr uint32_t player = 4;   // guest pointer to the LobbyPlayer record (the key)
  static constexpr uint32_t uses = 8;     // u32 usage count
  static constexpr uint32_t name = 12;    // 20-byte zero-terminated copy of the player's name (the payload)
  static constexpr uint32_t name_size = 20;
  static constexpr uint32_t payload_byte = 28;  // the last byte cleared with the payload words
  static constexpr uint32_t id = 32;      // u64 player id
  static constexpr uint32_t size = 40;
};

// The payload of an entry: words +0, +4, +8, +12 and the byte +16 after them.
struct Payload {
  static constexpr uint32_t words = 4;
  static constexpr uint32_t last_byte = 16;
};

// The payload address (entry +12) of the used entry keyed by `key`, or 0.
uint32_t SessionRef_FindPayload40(Caller& call, uint8_t* base, uint32_t holder, uint32_t key);
// Clears the entry keyed by `key` and moves the used entries together; nothing when no entry has that key.
void SessionRef_RemoveEntry40(Caller& call, uint8_t* base, uint32_t holder, uint32_t key);
// Moves the used entries of `entries` (count slots) down over the free ones, keeping their order.
void SessionRef_Compact40(uint8_t* base, uint32_t entries, int32_t count);
// Zeroes a payload: its four words and the byte after them.
void SessionRef_ClearPayload(uint8_t* base, uint32_t payload);

}  // namespace guest::session_lists
