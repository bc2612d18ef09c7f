// What the game layer's text and screen-element routines share: the fixed texts, the current screen of the
// user interface's root, the presentation gate, the string table's texts by key, and texts composed into the
// game's fixed buffers.
#pragma once

#include <cstdint>
#include <string>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/game/text/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::game_text {

inline constexpr uint32_t kEmptyString = 0x8200354Bu;
inline constexpr uint32_t kBlankText = 0x820BCE48u;  // the banners' and panels' default text
inline constexpr uint32_t kNotFound = 0xFFFFFFFFu;  // a string index for a key the tables lack
// The colours of a shown and of a hidden element.
inline constexpr uint32_t kShown = 0xFFFFFFFFu, kHidden = 0;

inline constexpr uint32_t kGameMode = 0x83CA294Fu;  // byte; 3 = online match
inline constexpr uint32_t kHudElements = 0x83C27568u;  // the fight HUD's container, then its 27 elements
inline constexpr uint32_t kHudDimLevel = 0x83C132D0u;  // signed 16-bit, 0..255
inline constexpr uint32_t kFightSetUp = 0x83E09DB0u;   // byte, set for the full fight display
inline constexpr uint32_t kWorkRamPointer = 0x83E09CC0u;
inline constexpr uint32_t kWinTextSides = 0x83E37F90u;  // two words: side 0's and side 1's won rounds
inline constexpr uint32_t kLobbyDecorated = 0x83C24DA4u;  // names are decorated while it is non-zero
inline constexpr uint32_t kUsesListedSession = 0x83C24DACu;
inline constexpr uint32_t kPlayerSessionRef = 0x8481A240u, kListedSessionRef = 0x8481A264u;

// The screen-stack object of the user interface's root: the current screen, 0 when there is none.
inline uint32_t CurrentScreen(Caller& call) {
  return call(addr::UIObject_GetField136, {call(addr::GetGameGlobal847FAF4C)});
}
// The presentation gate: false while work that must not repeat (rollback re-simulation) is held back.
inline bool PresentationOpen(Caller& call) { return call(addr::NetMatch_PresentationGate) != 0; }

// The string index of a key name at a guest address of the running image, kNotFound when unknown.
inline uint32_t KeyId(Caller& call, uint32_t key) {
  return call(addr::StringTable_FindId, {call(addr::HashName, {key})});
}
// The text of a key of the executable's data, by its image A address (the empty text when unknown).
inline uint32_t KeyText(Caller& call, uint32_t key) {
  return call(addr::StringTable_GetText, {KeyId(call, GA(key))});
}

// A zero-terminated text of guest memory.
inline std::string GuestText(const uint8_t* base, uint32_t address) {
  std::string out;
  for (uint8_t c; (c = vela::Load8(base, address)) != 0; ++address) out.push_back(char(c));
  return out;
}
// Writes a text into a fixed buffer of `size` bytes, cut to what fits beside its terminator.
inline void PutText(uint8_t* base, uint32_t buffer, const std::string& text, uint32_t size) {
  const uint32_t n = text.size() < size ? uint32_t(text.size()) : size - 1;
  for (uint32_t i = 0; i < n; ++i) vela::Store8(base, buffer + i, uint8_t(text[i]));
  vela::Store8(base, buffer + n, 0);
}

}  // namespace guest::game_text
