// The script parser's driver over a small grammar laid out where the game keeps its parser tables. Tokens
// come from a stand-in scanner.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/guest/ui_scripts/compiler_parse_tables.h"
#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_parser_test {

using compiler_test::CompilerTest;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

using compiler_parse_tables::kInt;
using compiler_parse_tables::kSemi;

class ParserTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    compiler_parse_tables::LayOut(base());
    Stub(addr::ScriptScanner_NextToken, [this](vela::PPCContext& c, uint8_t*) {
      if (next_ < tokens_.size()) {
        PutU32(sc::kTokenValue, tokens_[next_].second);
        c.r3.u64 = tokens_[next_++].first;
      } else {
        c.r3.u64 = 0;
      }
    });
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
