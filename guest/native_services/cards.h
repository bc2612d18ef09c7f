// The text cards (`TextCard`, two records of 553 bytes) and the edit buffers a native menu edits one
// through (`TextCardEditBuffers`), with the menu's step bytes the card openers and the edit screen share.
#pragma once

#include <cstdint>

namespace guest::native_cards {

inline constexpr uint32_t kCards = 0x83C9F130u, kCardSize = 553;
// Card fields.
inline constexpr uint32_t kCardT1 = 0x000, kCardT2 = 0x080, kCardT3 = 0x100, kCardT4 = 0x140, kCardDigits = 0x180;
inline constexpr uint32_t kCardT5 = 0x18A, kCardT6 = 0x200, kCardN1 = 0x212, kCardN2 = 0x216, kCardK = 0x220;
inline constexpr uint32_t kCardL = 0x221;

// The edit buffers.
inline constexpr uint32_t kBufferN2 = 0x83CA07BCu, kBufferDigits = 0x83CA07DCu, kBufferT5 = 0x83CA07E8u;
inline constexpr uint32_t kBufferT4 = 0x83CA0860u, kBufferLine = 0x83CA08A0u, kBufferT3 = 0x83CA0920u;
inline constexpr uint32_t kBufferT2 = 0x83CA0960u, kBufferT1 = 0x83CA09E0u, kBufferT6 = 0x83CA0A70u;
inline constexpr uint32_t kBufferL = 0x83CA0A84u, kBufferCardKind = 0x83C9F0DFu, kBufferN1 = 0x83C9F113u;
inline constexpr uint32_t kBufferK = 0x83C9F117u;
inline constexpr uint32_t kDigitsSize = 10, kLineSize = 128, kLSize = 6;
inline constexpr uint8_t kCardKind1 = 2;
// The six bytes card 0 takes in place of its own (game data).
inline constexpr uint32_t kFixedL = 0x82007D84u;

// The menu's shared bytes: the openers' step bytes, the byte that tells the menu what follows, and the
// window task the openers wait for (its handler step must pass 1).
inline constexpr uint32_t kOpenStep0 = 0x83CA07D2u, kOpenStep1 = 0x83CA07CEu, kMenuNext = 0x83CA07D3u;
inline constexpr uint32_t kWindowTask = 0x83C1A254u, kTaskStep = 0x04;

}  // namespace guest::native_cards
