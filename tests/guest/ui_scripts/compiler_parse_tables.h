// A small grammar laid out where the game keeps its parser tables, with the game's rule numbers for the
// rules it uses: program: list | (empty); list: stmt | list stmt; stmt: expr ";" | error ";"; expr: INT.
// Its terminals are the scanner's integer token and ";"; the accepting state is the game's.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/ui_scripts/compiler/compiler.h"
#include "runtime/vela/ppc/memory.h"

namespace compiler_parse_tables {

namespace sc = guest::script_compiler;

inline constexpr uint32_t kInt = 259, kSemi = ';';
enum Symbol : uint8_t { kEnd = 0, kError = 1, kUndefined = 2, kIntSym = 3, kSemiSym = 4 };
enum Nonterminal : uint8_t { kAccept = 32, kProgram, kList, kStmt, kExpr };

inline void LayOut(uint8_t* base) {
  const auto Put8 = [base](uint32_t table, uint32_t index, int v) { vela::Store8(base, table + index, uint8_t(v)); };
  for (uint32_t i = 0; i <= 278; ++i) Put8(sc::kParseTranslate, i, kUndefined);
  Put8(sc::kParseTranslate, 0, kEnd);
  Put8(sc::kParseTranslate, kInt, kIntSym);
  Put8(sc::kParseTranslate, kSemi, kSemiSym);
  const std::pair<uint32_t, std::pair<int, int>> rules[] = {  // rule: {left side, length}
      {1, {kAccept, 2}}, {2, {kProgram, 1}}, {3, {kProgram, 0}}, {4, {kList, 1}},
      {5, {kList, 2}},   {15, {kStmt, 2}},   {17, {kStmt, 2}},   {54, {kExpr, 1}}};
  for (const auto& [rule, shape] : rules) {
    Put8(sc::kParseRuleLhs, rule, shape.first);
    Put8(sc::kParseRuleLength, rule, shape.second);
  }
  for (uint32_t i = 0; i <= 135; ++i) Put8(sc::kParseCheck, i, -1);
  for (uint32_t s = 0; s < 92; ++s) Put8(sc::kParseActionBase, s, -26);
  const auto shift = [&](uint32_t state, int base, std::vector<std::pair<int, int>> moves) {
    Put8(sc::kParseActionBase, state, base);
    for (const auto& [symbol, to] : moves) {
      Put8(sc::kParseCheck, uint32_t(base + symbol), symbol);
      Put8(sc::kParseAction, uint32_t(base + symbol), to);
    }
  };
  shift(0, 0, {{kIntSym, 1}, {kError, 2}});
  shift(2, 4, {{kSemiSym, 7}});
  shift(3, 10, {{kEnd, 49}});
  shift(4, 11, {{kIntSym, 1}, {kError, 2}});
  shift(6, 16, {{kSemiSym, 9}});
  const std::pair<uint32_t, int> defaults[] = {{0, 3}, {1, 54}, {4, 2}, {5, 4}, {7, 17}, {8, 5}, {9, 15}};
  for (const auto& [state, rule] : defaults) Put8(sc::kParseDefaultRule, state, rule);
  // Gotos: program 3, list 4, stmt 5 (8 from state 4), expr 6.
  const int gotos[] = {0, 3, 4, 5, 6};
  for (int n = 0; n < 5; ++n) {
    Put8(sc::kParseDefaultGoto, uint32_t(n), gotos[n]);
    Put8(sc::kParseGotoBase, uint32_t(n), 100);
  }
  Put8(sc::kParseGotoBase, kStmt - 32, 30);
  Put8(sc::kParseCheck, 34, 4);
  Put8(sc::kParseAction, 34, 8);
}

}  // namespace compiler_parse_tables
