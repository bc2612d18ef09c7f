// The parser's helpers: symbol names without their quotes, the text copy, the error report and the hand-over
// of the parse result, and the shared 280-byte block.
#include <gtest/gtest.h>

#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_parser_support_test {

using compiler_test::CompilerTest;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

// Runs the parser's small helper routines one at a time on guest memory and checks their results
// together with the memory they changed. Text places an input, Do runs a routine with its register
// arguments, and a Snapshot taken just before the run shows any write outside the expected ranges.
// Reporting, taking and resetting a result share the root and error words, so those tests set and
// read the words directly. The last test stubs the allocator to give the shared block a known
// address.
constexpr uint32_t kOut = 0x43200000u;

class ParserSupportTest : public CompilerTest {};

TEST_F(ParserSupportTest, SymbolNames) {
  struct Case { const char* name; const char* produced; };
  const Case cases[] = {
      {"\"x\"", "x"},
      {"\"if\"", "if"},
      {"NAME", "NAME"},
      {"\"a,b\"", "\"a,b\""},
      {"\"it's\"", "\"it's\""},
      {"\"a\\\\b\"", "a\\b"},
      {"\"a\\nb\"", "\"a\\nb\""},
      {"\"open", "\"open"},  // no closing quote: used whole, nothing read past its end
      {"\"\"", ""},
  };
  for (const Case& c : cases) {
    const uint32_t name = Text(c.name);
    // The '#' filling makes a missing closing NUL visible, because String would then read on into
    // the marks.
    PutString(kOut, std::string(32, '#'));
    const auto snapshot = Snapshot();
    const uint32_t written = Do(addr::ScriptParser_SymbolName, {kOut, name});
    EXPECT_EQ(String(kOut), c.produced) << c.name;
    EXPECT_EQ(written, std::string(c.produced).size()) << c.name;
    // The returned length leaves out the NUL, hence the + 1: "x" in quotes returns 1 and may
    // change two bytes.
    EXPECT_TRUE(snapshot.ChangesOutside({{kOut, written + 1}}).empty()) << c.name;
    const auto counting = Snapshot();
    // An output address of 0 only measures: the length is the same and nothing is written.
    EXPECT_EQ(Do(addr::ScriptParser_SymbolName, {0, name}), written) << c.name;
    EXPECT_TRUE(counting.Changes().empty()) << c.name;
  }
}

TEST_F(ParserSupportTest, CopyEndAndLength) {
  const uint32_t text = Text("abc");
  // The result is the address of the copied NUL, so a further copy can start there.
  EXPECT_EQ(Do(addr::ScriptParser_CopyEnd, {kOut, text}), kOut + 3);
  EXPECT_EQ(String(kOut), "abc");
  EXPECT_EQ(Do(addr::ScriptText_Length, {text}), 3u);
  EXPECT_EQ(Do(addr::ScriptText_Length, {Text("")}), 0u);
}

TEST_F(ParserSupportTest, ReportErrorMarksTheParseFailed) {
  const uint32_t message = Text("syntax error");
  const auto snapshot = Snapshot();
  Do(addr::ScriptParser_ReportError, {message});
  ASSERT_EQ(CallsTo(addr::DebugPrintfDiscard).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugPrintfDiscard)[0].r3(), message);
  EXPECT_EQ(U32(sc::kParseError), sc::kParseErrorReported);
  EXPECT_TRUE(snapshot.ChangesOutside({{sc::kParseError, 4}}).empty());
}

TEST_F(ParserSupportTest, TheResultIsHandedOutOnlyWithoutAnError) {
  struct Case { uint32_t root, error, result; };
  const Case cases[] = {{0x42000000u, 0, 0x42000000u}, {0x42000000u, 666, 0}, {0, 0, 0}, {0, 666, 0}};
  for (const Case& c : cases) {
    PutU32(sc::kParseRoot, c.root);
    PutU32(sc::kParseError, c.error);
    // A root is handed out only while the error word is 0, and both words are cleared in either
    // case, so no error carries over to the next parse.
    EXPECT_EQ(Do(addr::ScriptParser_TakeResult, {}), c.result);
    EXPECT_EQ(U32(sc::kParseRoot), 0u);
    EXPECT_EQ(U32(sc::kParseError), 0u);
  }
  PutU32(sc::kParseRoot, 5);
  PutU32(sc::kParseError, 666);
  const auto snapshot = Snapshot();
  Do(addr::ScriptParser_ResetResult, {});
  EXPECT_EQ(U32(sc::kParseRoot), 0u);
  EXPECT_EQ(U32(sc::kParseError), 0u);
  // The eight bytes from kParseRoot cover both the root and the error word.
  EXPECT_TRUE(snapshot.ChangesOutside({{sc::kParseRoot, 8}}).empty());
}

TEST_F(ParserSupportTest, TheSharedBlockIsMadeOnce) {
  constexpr uint32_t kBlockPtr = 0x84855A04u;
  Stub(addr::Console_malloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x42800000u; });
  const auto snapshot = Snapshot();
  EXPECT_EQ(Do(addr::LazyBlock280_Get, {}), 0x42800000u);
  ASSERT_EQ(CallsTo(addr::Console_malloc).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Console_malloc)[0].r3(), 280u);
  EXPECT_EQ(U32(kBlockPtr), 0x42800000u);
  EXPECT_TRUE(snapshot.ChangesOutside({{kBlockPtr, 4}}).empty());
  // The second call must return the stored pointer. The calls are not cleared in between, so the
  // count of 1 covers both.
  EXPECT_EQ(Do(addr::LazyBlock280_Get, {}), 0x42800000u);
  EXPECT_EQ(CallsTo(addr::Console_malloc).size(), 1u);
}

}  // namespace compiler_parser_support_test
