// The script parser: an LALR(1) automaton driven by the grammar tables in the game's data, reading the
// scanner's tokens and building the syntax tree through the rule actions; errors are reported, recovered
// from through the grammar's error token, and mark the parse failed.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace parser_detail {

using namespace script_compiler;

// These loaders apply GA themselves, so callers pass a table's plain address plus an index.
uint32_t U8(const uint8_t* base, uint32_t a) { return vela::Load8(base, GA(a)); }
// The sign matters: row offsets in the action and goto tables may be negative.
int32_t S8(const uint8_t* base, uint32_t a) { return int8_t(vela::Load8(base, GA(a))); }

// The result of rule `rule` over the values of its right side (`v` points at the top one).
uint32_t RuleAction(Caller& call, uint8_t* base, uint32_t rule, const uint32_t* v, uint32_t first) {
  // Indexes are 0 or negative. With ten values on the stack and a rule of length 3, at(-2), at(-1)
  // and at(0) are elements 7, 8 and 9.
  const auto at = [&](int i) { return v[i]; };
  const auto op = [&](uint32_t code) { return call(addr::ScriptExpr_NewOperator, {at(-2), code, at(0)}); };
  switch (rule) {
    case 2: vela::Store32(base, GA(kParseRoot), at(0)); return at(0);
    case 3: vela::Store32(base, GA(kParseRoot), 0); return first;
    // Rule 4 starts a list by appending to 0; rule 5 extends the list already built to its left.
    // Rules 51 and 52 do the same for arguments.
    case 4: return call(addr::ScriptList_Append, {0, at(0)});
    case 5: return call(addr::ScriptList_Append, {at(-1), at(0)});
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 25: case 26: case 27: case 29: case 31:
    case 34: case 39: case 41: case 47:
      return at(0);
    case 13: return call(addr::ScriptStmt_NewFlag, {1});
    case 14: return call(addr::ScriptStmt_NewFlag, {0});
    case 15: return call(addr::ScriptStmt_NewExpr, {at(-1)});
    case 16: return call(addr::ScriptStmt_NewBlock, {at(-1)});
    case 17: return 0;
    case 18: return call(addr::ScriptStmt_NewIf, {at(-4), at(-2), at(0)});
    // With no third part in the rule, 0 takes the place that at(0) fills in rule 18.
    case 19: return call(addr::ScriptStmt_NewIf, {at(-2), at(0), 0});
    case 20: return call(addr::ScriptStmt_NewWhile, {at(-2), at(0)});
    case 21: return call(addr::ScriptStmt_NewReturn, {at(-1)});
    case 22: return call(addr::ScriptStmt_NewReturn, {0});
    case 23: return call(addr::ScriptStmt_NewGoto, {at(-1)});
    case 24: return call(addr::ScriptStmt_NewLabel, {at(-1)});
    case 28: return op(7);
    case 30: return op(8);
    case 32: return op(1);
    case 33: return op(2);
    case 35: return op(4);
    case 36: return op(3);
    case 37: return op(6);
    case 38: return op(5);
    case 40: return call(addr::ScriptExpr_NewOperator, {at(0), kOpNot, 0});
    // The four call rules share one builder; 0 is passed for the second or third argument when the
    // rule has no value for it.
    case 42: return call(addr::ScriptExpr_NewCall, {at(-3), at(-5), at(-1)});
    case 43: return call(addr::ScriptExpr_NewCall, {at(-2), at(-4), 0});
    case 44: return call(addr::ScriptExpr_NewCall, {at(-3), 0, at(-1)});
    case 45: return call(addr::ScriptExpr_NewCall, {at(-2), 0, 0});
    case 46: return call(addr::ScriptExpr_NewName, {at(-2)});
    case 48: return call(addr::ScriptExpr_NewName, {at(0)});
    case 49: return call(addr::ScriptExpr_NewString, {at(0)});
    case 50: return at(-1);
    case 51: return call(addr::ScriptArgList_Append, {0, at(0)});
    case 52: return call(addr::ScriptArgList_Append, {at(-2), at(0)});
    case 53: {
      // The scanner stored the float's bit pattern in the token value, so it is reinterpreted, not
      // converted: 0x3F800000 gives 1.0.
      const uint32_t bits = at(0);
      float f;
      __builtin_memcpy(&f, &bits, 4);
      return call.FloatsOnly(addr::ScriptExpr_NewFloat, {double(f)});
    }
    case 54: return call(addr::ScriptExpr_NewInt, {at(0)});
    // A rule without an action takes the value of its first right-side symbol, or 0 when its right
    // side is empty.
    default: return first;
  }
}

}  // namespace parser_detail

namespace pd = parser_detail;
namespace sc = script_compiler;

// () -> 0 when the text was accepted, 1 when it was abandoned after an error, 2 when the stacks ran out.
PPC_FUNC(ScriptParser_Parse) {
  Caller call(ctx, base, addr::ScriptParser_Parse);
  // The state and value stacks; they grow up to the grammar's depth limit.
  std::vector<uint32_t> states, values;
  states.reserve(200);
  values.reserve(200);
  // The root and error words are not reset here; ScriptParser_ResetResult and
  // ScriptParser_TakeResult clear them.
  vela::Store32(base, GA(sc::kParseErrorCount), 0);
  vela::Store32(base, GA(sc::kParseLookahead), sc::kNoLookahead);
  uint32_t recovering = 0, state = 0, symbol = 0;
  // This filler pairs with the start state, so both stacks have equal size whenever a new state
  // has been pushed.
  values.push_back(0);
  const auto lookahead = [&] { return vela::Load32(base, GA(sc::kParseLookahead)); };
  const auto finish = [&](uint32_t result) { ctx.r3.u64 = result; };
  for (;;) {
    // New state.
    states.push_back(state);
    if (states.size() > sc::kParseMaxDepth) {
      call(addr::ScriptParser_ReportError, {GA(sc::kParserExhaustedText)});
      return finish(2);
    }
    int32_t n = pd::S8(base, sc::kParseActionBase + state);
    // Such a state acts without consulting the next token, so the scanner is not run for it.
    bool take_default = n == sc::kParseDefaultOnly;
    if (!take_default) {
      if (lookahead() == sc::kNoLookahead) vela::Store32(base, GA(sc::kParseLookahead), call(addr::ScriptScanner_NextToken));
      const int32_t code = int32_t(lookahead());
      if (code <= 0) {
        vela::Store32(base, GA(sc::kParseLookahead), 0);
        symbol = 0;
      } else {
        symbol = uint32_t(code) <= sc::kParseLastToken ? pd::U8(base, sc::kParseTranslate + uint32_t(code))
                                                      : sc::kParseUndefinedSymbol;
      }
      // Rows overlap in one array, so the check entry must confirm that the slot belongs to this
      // symbol. Row offset -5 with symbol 12 gives slot 7, valid only if check slot 7 holds 12.
      n += int32_t(symbol);
      if (n < 0 || n > sc::kParseLastIndex || uint32_t(pd::S8(base, sc::kParseCheck + uint32_t(n))) != symbol) {
        take_default = true;
      } else {
        const uint32_t t = pd::U8(base, sc::kParseAction + uint32_t(n));
        // Acceptance can also follow a recovered error; ScriptParser_TakeResult then still returns
        // 0, because the report set the error word.
        if (t == sc::kParseAcceptState) return finish(0);
        if (t != 0) {
          if (recovering != 0) --recovering;
          // End of input stays as the lookahead, so the scanner is not asked for a token beyond
          // it.
          if (lookahead() != 0) vela::Store32(base, GA(sc::kParseLookahead), sc::kNoLookahead);
          values.push_back(vela::Load32(base, GA(sc::kTokenValue)));
          state = t;
          continue;
        }
      }
    }
    uint32_t rule = 0;
    // Rule 0 means there is no reduction. A matching slot whose action is 0 also leaves the rule
    // at 0, and both lead to the error path.
    if (take_default) rule = pd::U8(base, sc::kParseDefaultRule + state);
    if (rule != 0) {
      // Reduce.
      const uint32_t length = pd::U8(base, sc::kParseRuleLength + rule);
      const uint32_t lhs = pd::U8(base, sc::kParseRuleLhs + rule);
      // At least one state must remain after the pop, because the goto below is looked up from it.
      if (length >= states.size()) return finish(1);  // tables that pop past the bottom of the stack
      const uint32_t first = length > 0 ? values[values.size() - length] : 0;
      const uint32_t result = pd::RuleAction(call, base, rule, values.data() + values.size() - 1, first);
      states.resize(states.size() - length);
      values.resize(values.size() - length);
      values.push_back(result);
      // The goto of the rule's left side from the state now on top; it is pushed as the new state.
      const uint32_t top = states.back();
      // Goto rows are indexed by state, so here the check entry is compared with the state on top
      // rather than with a symbol.
      const int32_t g = pd::S8(base, sc::kParseGotoBase + lhs - sc::kParseTerminals) + int32_t(top);
      state = g >= 0 && g <= sc::kParseLastIndex && uint32_t(pd::S8(base, sc::kParseCheck + uint32_t(g))) == top
                  ? pd::U8(base, sc::kParseAction + uint32_t(g))
                  : pd::U8(base, sc::kParseDefaultGoto + lhs - sc::kParseTerminals);
      continue;
    }
    // Error.
    if (recovering == 0) {
      vela::Store32(base, GA(sc::kParseErrorCount), vela::Load32(base, GA(sc::kParseErrorCount)) + 1);
      call(addr::ScriptParser_ReportError, {GA(sc::kSyntaxErrorText)});
    }
    // Still at 3 means nothing was shifted since the last error. The offending token is dropped,
    // as retrying it could fail forever; at end of input there is nothing left to drop.
    if (recovering == 3) {
      if (lookahead() == 0) return finish(1);
      vela::Store32(base, GA(sc::kParseLookahead), sc::kNoLookahead);
    }
    recovering = 3;
    // Pop to a state that can shift the error token.
    for (;;) {
      const int32_t e = pd::S8(base, sc::kParseActionBase + states.back());
      if (e != sc::kParseDefaultOnly) {
        const int32_t i = e + int32_t(sc::kParseErrorSymbol);
        if (i >= 0 && i <= sc::kParseLastIndex && pd::S8(base, sc::kParseCheck + uint32_t(i)) == 1 &&
            pd::U8(base, sc::kParseAction + uint32_t(i)) != 0) {
          state = pd::U8(base, sc::kParseAction + uint32_t(i));
          break;
        }
      }
      // The bottom state is never popped, so states.back() always has an element to read.
      if (states.size() <= 1) return finish(1);
      states.pop_back();
      values.pop_back();
    }
    if (state == sc::kParseAcceptState) return finish(0);
    // The error token needs a value to keep the stacks level, and takes whatever the token word
    // holds. Its shift does not lower the recovery count.
    values.push_back(vela::Load32(base, GA(sc::kTokenValue)));
  }
}

}  // namespace guest
