// Small script sources compiled whole, through the scanner and the parser over the small automaton and
// grammar the tests lay out, into code blocks; and bad sources, which give no block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/guest/ui_scripts/compiler_parse_tables.h"
#include "tests/guest/ui_scripts/compiler_scan_tables.h"
#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_sources_test {

using compiler_test::CompilerTest;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

constexpr uint32_t kAllocator = 0x83900400u;

class SourcesTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    compiler_scan_tables::LayOut(base());
    compiler_parse_tables::LayOut(base());
    StubVectorsAndStrings();
    Stub(addr::DebugOutputSink);
    Stub(kAllocator, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = HeapBlock(c.r3.u32); });
  }
  std::vector<uint32_t> Compile(const std::string& source) {
    const uint32_t block = Do(addr::ScriptSource_Compile, {Text("s"), Text(source), kAllocator});
    std::vector<uint32_t> words;
    if (block == 0) return words;
    for (uint32_t i = 0; i < (U32(block) >> 20); ++i) words.push_back(U32(block + 4 * i));
    return words;
  }
};

TEST_F(SourcesTest, StatementsCompileIntoABlock) {
  struct Case { const char* source; std::vector<uint32_t> words; };
  const Case cases[] = {
      {"7;", {0x00700401u, 0x1FFFFFFFu, 0, 0x73000000u, 0x212u, 7, 0xFF}},
      {" 7 ;\n 12;", {0x00900401u, 0x1FFFFFFFu, 0, 0x73000000u, 0x212u, 7, 0x212u, 12, 0xFF}},
      {"  # a comment # 5;", {0x00700401u, 0x1FFFFFFFu, 0, 0x73000000u, 0x212u, 5, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.source), c.words) << c.source;
}

TEST_F(SourcesTest, BadSourcesGiveNoBlock) {
  // A missing ";", a name where the grammar takes none, an unexpected token recovered from, an empty text.
  for (const char* source : {"7", "x;", "7 7; 8;", "", ";"}) {
    ClearCalls();
    EXPECT_TRUE(Compile(source).empty()) << source;
    EXPECT_EQ(U32(sc::kParseError), 0u);
    EXPECT_EQ(U32(sc::kCurrentBuffer), 0u);
  }
  // Each error is reported with the grammar's syntax-error message.
  ClearCalls();
  Compile("7 7; 8;");
  const auto reports = CallsTo(addr::DebugPrintfDiscard);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].r3(), sc::kSyntaxErrorText);
  EXPECT_EQ(reports[1].r3(), sc::kParseFailedText);
}

TEST_F(SourcesTest, ACompileLeavesTheScannerReadyForTheNext) {
  EXPECT_TRUE(Compile("7 # 8;").empty());  // ends inside condition 2
  EXPECT_EQ(Compile("3;").size(), 7u);
}

}  // namespace compiler_sources_test
