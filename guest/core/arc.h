// The arcade program's emulated 68000-style registers, kept in guest globals.
//
// 21 big-endian longs from 0x83CD52A0: FA, FX, FR, a reserved word, D7..D0, a reserved word, A7..A0.
// A data register's word view is the long's low half (address + 2), its byte view the lowest byte
// (address + 3); writing a view changes only its own bits.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

inline constexpr uint32_t kArcRegisterBlock = 0x83CD52A0u;
inline constexpr uint32_t kArcRegisterBlockSize = 21 * 4;
inline constexpr uint32_t kArcFA = 0x83CD52A0u;
inline constexpr uint32_t kArcFX = 0x83CD52A4u;
inline constexpr uint32_t kArcFR = 0x83CD52A8u;
inline constexpr uint32_t kArcD0 = 0x83CD52CCu;  // Dn at kArcD0 - 4n
inline constexpr uint32_t kArcA0 = 0x83CD52F0u;  // An at kArcA0 - 4n

inline constexpr uint32_t ArcDAddress(int n) { return kArcD0 - 4u * uint32_t(n); }
inline constexpr uint32_t ArcAAddress(int n) { return kArcA0 - 4u * uint32_t(n); }

class Arc {
 public:
  explicit Arc(uint8_t* base) : base_(base) {}

  // Data registers: long, word and byte views.
  uint32_t DL(int n) const { return vela::Load32(base_, GA(ArcDAddress(n))); }
  uint16_t DW(int n) const { return vela::Load16(base_, GA(ArcDAddress(n)) + 2); }
  uint8_t DB(int n) const { return vela::Load8(base_, GA(ArcDAddress(n)) + 3); }
  int32_t DLs(int n) const { return int32_t(DL(n)); }
  int16_t DWs(int n) const { return int16_t(DW(n)); }
  int8_t DBs(int n) const { return int8_t(DB(n)); }
  void SetDL(int n, uint32_t v) { vela::Store32(base_, GA(ArcDAddress(n)), v); }
  void SetDW(int n, uint16_t v) { vela::Store16(base_, GA(ArcDAddress(n)) + 2, v); }
  void SetDB(int n, uint8_t v) { vela::Store8(base_, GA(ArcDAddress(n)) + 3, v); }

  // Address registers are whole longs (guest addresses); A6 is the current object, A5 the work RAM.
  uint32_t A(int n) const { return vela::Load32(base_, GA(ArcAAddress(n))); }
  void SetA(int n, uint32_t v) { vela::Store32(base_, GA(ArcAAddress(n)), v); }

  // Flag words: FR the last result, FA the carry mask or operand XOR, FX the extend flag (0 or 1).
  int32_t FR() const { return int32_t(vela::Load32(base_, GA(kArcFR))); }
  int32_t FA() const { return int32_t(vela::Load32(base_, GA(kArcFA))); }
  uint32_t FX() const { return vela::Load32(base_, GA(kArcFX)); }
  void SetFR(int32_t v) { vela::Store32(base_, GA(kArcFR), uint32_t(v)); }
  void SetFA(int32_t v) { vela::Store32(base_, GA(kArcFA), uint32_t(v)); }
  void SetFX(uint32_t v) { vela::Store32(base_, GA(kArcFX), v); }

  uint8_t* base() const { return base_; }

 private:
  uint8_t* base_;
};

}  // namespace guest
