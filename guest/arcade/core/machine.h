// The arcade program's condition flags and jump-table dispatch, on the register block that guest::Arc reads.
//
// The program sets flags only where a later test reads them, by these rules:
//   test, move, clear, logical, bit test: FA = 0, FR = the result sign-extended from its size;
//   compare (and tested subtraction): FA = the destination, FR = destination - source truncated to the size
//     and sign-extended; where a carry test follows, FA becomes the borrow mask;
//   counter update: FA = old XOR new, FR = new (both sign-extended); FX = the sign of FA where the carry is kept;
//   a condition returned as a value: the register's long = 1 or 0, FA = 0, FR = the value.
// There is no overflow flag: the signed tests read FR alone.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade {

enum class Size : uint8_t { Byte, Word, Long };

inline int32_t SignExtend(uint32_t v, Size size) {
  switch (size) {
    case Size::Byte: return int8_t(v);
    case Size::Word: return int16_t(v);
    default: return int32_t(v);
  }
}

// Rule 1: a test, move, clear or logical result.
inline void SetResultFlags(Arc& arc, uint32_t result, Size size) {
  arc.SetFA(0);
  arc.SetFR(SignExtend(result, size));
}

// A bit test: FR holds the tested bit in its place.
inline void SetBitTestFlags(Arc& arc, uint32_t value, unsigned bit) {
  arc.SetFA(0);
  arc.SetFR(int32_t(value & (1u << (bit & 31u))));
}

// Rule 2: compare `destination` with `source` (destination - source). With `carry_tested` FA ends as the
// borrow mask: all ones when FR, unsigned, is above the sign-extended destination.
inline void SetCompareFlags(Arc& arc, uint32_t destination, uint32_t source, Size size, bool carry_tested) {
  const int32_t d = SignExtend(destination, size);
  const int32_t fr = SignExtend(uint32_t(d) - uint32_t(SignExtend(source, size)), size);
  arc.SetFA(d);
  arc.SetFR(fr);
  if (carry_tested) arc.SetFA(uint32_t(fr) > uint32_t(d) ? -1 : 0);
}

// Rules 3 and 4: a counter moved from `old_value` to `new_value`; with `keep_extend` FX keeps the carry.
inline void SetCounterFlags(Arc& arc, uint32_t old_value, uint32_t new_value, Size size, bool keep_extend) {
  const int32_t fa = SignExtend(old_value, size) ^ SignExtend(new_value, size);
  arc.SetFA(fa);
  arc.SetFR(SignExtend(new_value, size));
  if (keep_extend) arc.SetFX(fa < 0 ? 1u : 0u);
}

// Rule 5: an answer returned in data register `n` (the whole long), FA = 0 and FR = the answer.
inline void ReturnAnswer(Arc& arc, int n, uint32_t value) {
  arc.SetDL(n, value);
  arc.SetFA(0);
  arc.SetFR(int32_t(value));
}

// A condition returned in data register `n` as 1 or 0.
inline void ReturnCondition(Arc& arc, int n, bool value) { ReturnAnswer(arc, n, value ? 1u : 0u); }

// The condition tests of the program's branches.
inline bool Equal(const Arc& arc) { return arc.FR() == 0; }
inline bool Minus(const Arc& arc) { return arc.FR() < 0; }      // also "less" after a compare
inline bool Greater(const Arc& arc) { return arc.FR() > 0; }
inline bool CarrySet(const Arc& arc) { return arc.FA() < 0; }   // unsigned lower
inline bool ExtendSet(const Arc& arc) { return arc.FX() != 0; }

// Jump-table dispatch: the routine at `table` (an image A data address) + `offset` is called, with lr the
// dispatcher's own return point. Table entries are code addresses of the running image.
inline void DispatchAt(Caller& call, uint8_t* base, uint32_t table, int32_t offset) {
  call.At(vela::Load32(base, GA(table) + uint32_t(offset)));
}

// A state byte moves on to its next even value (the next entry of its jump table).
inline void NextState(uint8_t* base, uint32_t at) { vela::Store8(base, at, uint8_t(vela::Load8(base, at) + 2)); }

// The usual selector: D0.b sign-extended, times 2 (even selectors pick entry s / 2).
inline int32_t ByteSelectorOffset(const Arc& arc) { return int32_t(arc.DBs(0)) * 2; }
// The dispatchers that leave D0's upper bytes to the caller: D0.w sign-extended, times 2.
inline int32_t WordSelectorOffset(const Arc& arc) { return int32_t(arc.DWs(0)) * 2; }

}  // namespace guest::arcade
