// The script parser's driver over a small grammar laid out where the game keeps its parser tables, with the
// game's rule numbers for the rules it uses: program: list | (empty); list: stmt | list stmt;
// stmt: expr ";" | error ";"; expr: INT. Tokens come from a stand-in scanner.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_parser_test {

using compiler_test::CompilerTest;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

constexpr uint32_t kInt = 259, kSemi = ';';
enum Symbol : uint8_t { kEnd = 0, kError = 1, kUndefined = 2, kIntSym = 3, kSemiSym = 4 };
enum Nonterminal : uint8_t { kAccept = 32, kProgram, kList, kStmt, kExpr };

class ParserTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    LayOutGrammar();
    Stub(addr::ScriptScanner_NextToken, [this](vela::PPCContext& c, uint8_t*) {
      if (next_ < tokens_.size()) {
        PutU32(sc::kTokenValue, tokens_[next_].second);
        c.r3.u64 = tokens_[next_++].first;
      } else {
        c.r3.u64 = 0;
      }
    });
  }
  void Put8(uint32_t table, uint32_t index, int v) { PutU8(table + index, uint8_t(v)); }
  void LayOutGrammar() {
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
  uint32_t Parse(std::vector<std::pair<uint32_t, uint32_t>> tokens) {
    tokens_ = std::move(tokens);
    next_ = 0;
    Do(addr::ScriptParser_ResetResult, {});
    return Do(addr::ScriptParser_Parse, {});
  }
  // The integer values of the statements of a tree of expression statements.
  std::vector<int32_t> Values(uint32_t tree) {
    std::vector<int32_t> out;
    for (uint32_t cell = tree; cell != 0; cell = U32(cell + 4)) {
      const uint32_t stmt = U32(cell);
      if (stmt == 0) {
        out.push_back(-1000);
        continue;
      }
      out.push_back(int32_t(U32(U32(stmt + sc::kStmtExpr) + sc::kExprValue)));
    }
    return out;
  }
  std::vector<std::pair<uint32_t, uint32_t>> tokens_;
  size_t next_ = 0;
};

TEST_F(ParserTest, StatementsBuildTheTree) {
  EXPECT_EQ(Parse({{kInt, 7}, {kSemi, 0}, {kInt, 8}, {kSemi, 0}}), 0u);
  EXPECT_EQ(U32(sc::kParseError), 0u);
  EXPECT_EQ(Values(U32(sc::kParseRoot)), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(U32(sc::kParseErrorCount), 0u);
  EXPECT_EQ(next_, 4u);
}

TEST_F(ParserTest, AnEmptyTextLeavesNoTree) {
  PutU32(sc::kParseRoot, 0);
  EXPECT_EQ(Parse({}), 0u);
  EXPECT_EQ(U32(sc::kParseRoot), 0u);
  EXPECT_EQ(U32(sc::kParseError), 0u);
}

TEST_F(ParserTest, AnErrorIsReportedAndRecoveredFrom) {
  // 7 7 ; 9 ;  -- the second integer is unexpected; recovery skips to the ";".
  EXPECT_EQ(Parse({{kInt, 7}, {kInt, 7}, {kSemi, 0}, {kInt, 9}, {kSemi, 0}}), 0u);
  EXPECT_EQ(U32(sc::kParseError), sc::kParseErrorReported);
  EXPECT_EQ(U32(sc::kParseErrorCount), 1u);
  EXPECT_EQ(Values(U32(sc::kParseRoot)), (std::vector<int32_t>{-1000, 9}));
  const auto reports = CallsTo(addr::DebugPrintfDiscard);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].r3(), sc::kSyntaxErrorText);
  // The parse step hands out no tree for it.
  EXPECT_EQ(Do(addr::ScriptParser_TakeResult, {}), 0u);
}

TEST_F(ParserTest, AnErrorAtTheEndAbandonsTheParse) {
  EXPECT_EQ(Parse({{kInt, 7}}), 1u);
  EXPECT_EQ(U32(sc::kParseError), sc::kParseErrorReported);
}

TEST_F(ParserTest, TokenCodesAboveTheTableAreUndefined) {
  EXPECT_EQ(Parse({{300, 0}, {kSemi, 0}}), 0u);
  EXPECT_EQ(U32(sc::kParseError), sc::kParseErrorReported);
  EXPECT_EQ(Parse({{kInt, 1}, {kSemi, 0}}), 0u);  // a second parse starts clean once the words are reset
  EXPECT_EQ(U32(sc::kParseError), 0u);
  EXPECT_EQ(Values(U32(sc::kParseRoot)), (std::vector<int32_t>{1}));
}

TEST_F(ParserTest, ALongScriptParsesWithoutDeepStacks) {
  std::vector<std::pair<uint32_t, uint32_t>> tokens;
  for (uint32_t i = 0; i < 500; ++i) tokens.insert(tokens.end(), {{kInt, i}, {kSemi, 0}});
  EXPECT_EQ(Parse(tokens), 0u);
  EXPECT_EQ(Values(U32(sc::kParseRoot)).size(), 500u);
}

}  // namespace compiler_parser_test
