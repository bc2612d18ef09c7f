// A small scanner automaton laid out where the game keeps its scanner tables, for the compiler's tests and
// fuzz target. Its patterns: names (letters, digits after the first), the word "eq" and "==" (the equality
// operator's two spellings), integers, floats ("1.5"), quoted strings, white space (skipped), "(" ")" ";" ".",
// a lone "=" (the diagnostic pattern), "#" entering start condition 2 and, there, "#" going back to
// condition 1 while everything else is skipped; any other character is echoed; a NUL ends the buffer.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "guest/ui_scripts/compiler/compiler.h"
#include "runtime/vela/ppc/memory.h"

namespace compiler_scan_tables {

namespace sc = guest::script_compiler;

enum Class : uint32_t { kNul = 1, kLetter, kDigit, kSpace, kOpen, kClose, kSemi, kQuote, kOther, kDot, kE, kQ,
                        kEquals, kHash, kClassCount };

enum State : uint32_t { kStart0 = 1, kStart1 = 3, kStart2 = 5, kName = 7, kE1, kEq, kInt, kFloat, kSpaces,
                        kParenOpen, kParenClose, kSemicolon, kPeriod, kQuote1, kQuote2, kQuoteBody, kEquals1, kEquals2,
                        kHashIn, kOtherChar, kEnd, kHashOut, kSkip2, kDefault, kStateCount };

inline uint32_t ClassOf(uint8_t c) {
  if (c == 0) return kNul;
  if (c == 'e') return kE;
  if (c == 'q') return kQ;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return kLetter;
  if (c >= '0' && c <= '9') return kDigit;
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': return kSpace;
    case '(': return kOpen;
    case ')': return kClose;
    case ';': return kSemi;
    case '"': return kQuote;
    case '.': return kDot;
    case '=': return kEquals;
    case '#': return kHash;
    default: return kOther;
  }
}

inline void LayOut(uint8_t* base) {
  std::map<uint32_t, std::map<uint32_t, uint32_t>> moves;  // state -> class -> state
  std::map<uint32_t, int16_t> accept = {
      {kName, 31}, {kE1, 31}, {kEq, 20}, {kInt, 34}, {kFloat, 32}, {kSpaces, 2}, {kParenOpen, 39},
      {kParenClose, 40}, {kSemicolon, 38}, {kPeriod, 44}, {kQuote1, 55}, {kQuote2, 11}, {kEquals1, 54},
      {kEquals2, 45}, {kHashIn, 7}, {kOtherChar, 55}, {kEnd, 56}, {kHashOut, 1}, {kSkip2, 3}};
  for (const uint32_t s : {kStart0, kStart1}) {
    auto& m = moves[s];
    m[kLetter] = kName, m[kQ] = kName, m[kE] = kE1, m[kDigit] = kInt, m[kSpace] = kSpaces;
    m[kOpen] = kParenOpen, m[kClose] = kParenClose, m[kSemi] = kSemicolon, m[kDot] = kPeriod;
    m[kQuote] = kQuote1, m[kEquals] = kEquals1, m[kHash] = kHashIn, m[kOther] = kOtherChar, m[kNul] = kEnd;
  }
  for (const uint32_t s : {kName, kEq})
    for (const uint32_t c : {kLetter, kE, kQ, kDigit}) moves[s][c] = kName;
  moves[kE1] = {{kLetter, kName}, {kE, kName}, {kDigit, kName}, {kQ, kEq}};
  moves[kInt] = {{kDigit, kInt}, {kDot, kFloat}};
  moves[kFloat] = {{kDigit, kFloat}};
  moves[kSpaces] = {{kSpace, kSpaces}};
  for (const uint32_t s : {kQuote1, kQuoteBody})
    for (uint32_t c = kLetter; c < kClassCount; ++c) moves[s][c] = c == kQuote ? kQuote2 : kQuoteBody;
  moves[kEquals1] = {{kEquals, kEquals2}};
  for (uint32_t c = kLetter; c < kClassCount; ++c) moves[kStart2][c] = c == kHash ? kHashOut : kSkip2;
  moves[kStart2][kNul] = kEnd;
  moves[kStart2 + 1] = moves[kStart2];
  moves[kStart0 + 1] = moves[kStart0];
  moves[kStart1 + 1] = moves[kStart1];

  // Packing: the default state's full row goes first, mapping every class to the jam state; every other
  // state keeps only its own moves, in the first free slots, and falls back to the default state.
  std::vector<int32_t> owner(256, -1);
  std::vector<int16_t> next(256, 0);
  std::map<uint32_t, int16_t> rows;
  rows[kDefault] = 0;
  for (uint32_t c = 0; c < kClassCount; ++c) owner[c] = kDefault, next[c] = int16_t(sc::kScanJamState);
  for (const auto& [state, m] : moves) {
    for (int16_t b = 0;; ++b) {
      bool fits = true;
      for (const auto& [c, to] : m) fits = fits && owner[b + c] < 0;
      if (!fits) continue;
      rows[state] = b;
      for (const auto& [c, to] : m) owner[b + c] = int32_t(state), next[b + c] = int16_t(to);
      break;
    }
  }
  for (uint32_t i = 0; i < 256; ++i) {
    vela::Store16(base, sc::kScanNext + 2 * i, uint16_t(next[i]));
    vela::Store16(base, sc::kScanCheck + 2 * i, uint16_t(int16_t(owner[i] < 0 ? 0 : owner[i])));
  }
  for (uint32_t s = 0; s < 136; ++s) {
    const auto a = accept.find(s);
    vela::Store16(base, sc::kScanAccept + 2 * s, uint16_t(a == accept.end() ? 0 : a->second));
    const auto r = rows.find(s);
    // States without moves of their own use a row that no move owns.
    vela::Store16(base, sc::kScanBase + 2 * s, uint16_t(r == rows.end() ? 200 : r->second));
    vela::Store16(base, sc::kScanDefault + 2 * s, uint16_t(kDefault));
  }
  vela::Store16(base, sc::kScanBase + 2 * kDefault, 0);
  for (uint32_t c = 0; c < 256; ++c) vela::Store32(base, sc::kScanClass + 4 * c, ClassOf(uint8_t(c)));
  for (uint32_t c = 0; c < kClassCount; ++c) vela::Store32(base, sc::kScanMeta + 4 * c, c);
  // The scan formats and the float constant the scanner reads.
  const auto put = [&](uint32_t at, const char* text) {
    for (uint32_t i = 0;; ++i) {
      vela::Store8(base, at + i, uint8_t(text[i]));
      if (text[i] == 0) break;
    }
  };
  put(sc::kIntFormatA, "%d");
  put(sc::kIntFormatB, "%x");
  put(sc::kFloatFormat, "%f");
  vela::StoreFloat(base, 0x82000AA0u, 0.0f);
  vela::Store32(base, sc::kScanInitPending, 1);
}

}  // namespace compiler_scan_tables
