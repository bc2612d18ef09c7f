// The script scanner over a small automaton laid out where the game keeps its tables: the token codes and
// values of its patterns, skipped text, start conditions, the end of input, and its input buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/compiler_scan_tables.h"
#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_scanner_test {

using compiler_test::CompilerTest;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

// Drives the scanner over the small automaton and checks its tokens, its working words and its
// input buffers. Scan is the main path: it requests a restart, makes a buffer from the text, then
// pulls tokens until code 0 and turns each into a short string that a case can list. Other tests
// call the buffer routines directly and read the buffer record's fields. The scanner's state lives
// in guest memory and outlasts a single Scan, which is why a test that scans a second text deletes
// the first buffer through buffer_.
class ScannerTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    compiler_scan_tables::LayOut(base());
    // The fifth argument, r7, points at the matched text. It is copied during the call because the
    // scanner ends a token with a temporary NUL in its buffer, and that place changes as scanning
    // goes on.
    Stub(addr::DebugOutputSink, [this](vela::PPCContext& c, uint8_t*) { sunk_.push_back(String(c.r7.u32)); });
  }
  std::vector<std::string> sunk_;

  // Every token of a text, each as its code and, where it has one, its value.
  std::vector<std::string> Scan(const std::string& source) {
    const uint32_t text = Text(source);
    // The request has to come before the first token is read. A text begun this way starts in
    // condition 1 even if the previous one ended in condition 2.
    Do(addr::ScriptScanner_RequestRestart, {});
    buffer_ = Do(addr::ScriptScanner_ScanString, {text});
    std::vector<std::string> out;
    // The limit makes a scanner that never reports the end fail the comparison instead of hanging.
    // It also means a text of more than 1000 tokens would be cut short.
    for (int guard = 0; guard < 1000; ++guard) {
      const uint32_t code = Do(addr::ScriptScanner_NextToken, {});
      if (code == 0) break;
      // The value word is read for each token but used only for names, strings, integers and
      // floats; punctuation and the equality operator are recorded by code alone.
      const uint32_t value = U32(sc::kTokenValue);
      std::string t = std::to_string(code);
      if (code == sc::kTokenName || code == sc::kTokenString) t += ":" + String(value);
      if (code == sc::kTokenInt) t += ":" + std::to_string(int32_t(value));
      if (code == sc::kTokenFloat) {
        float f;
        // The value word holds the float's bits, so they are copied, not converted as an integer.
        std::memcpy(&f, &value, 4);
        t += ":" + std::to_string(f);
      }
      out.push_back(t);
    }
    return out;
  }
  uint32_t buffer_ = 0;
};

using Tokens = std::vector<std::string>;

TEST_F(ScannerTest, TokensAndTheirValues) {
  struct Case { const char* text; Tokens tokens; };
  // Single punctuation marks use their character code, so "(" is 40 and ";" is 59. The longest
  // match wins: in "eqx" the automaton goes from kE1 to kEq and then to kName, giving the name
  // 258, while "eq" alone stops in kEq and gives 268. "7." moves from kInt to kFloat on the dot
  // and so is a float without further digits.
  const Case cases[] = {
      {"", {}},
      {"Fade(1);", {"258:Fade", "40", "259:1", "41", "59"}},
      {"if (a eq b)", {"258:if", "40", "258:a", "268", "258:b", "41"}},
      {"a == b", {"258:a", "268", "258:b"}},  // the equality test's two spellings, one code
      {"x 2.5 7.", {"258:x", "260:2.500000", "260:7.000000"}},
      {"\"hello world\" \"\"", {"261:hello world", "261:"}},
      {"obj.Call()", {"258:obj", "46", "258:Call", "40", "41"}},
      {"eqx e eq", {"258:eqx", "258:e", "268"}},
      {"12abc", {"259:12", "258:abc"}},
      {"name", {"258:name"}},        // a text that ends inside a token still yields it
      {"\"open", {"258:open"}},      // an unclosed quote is echoed, then the name
      {"a ! b", {"258:a", "258:b"}},  // unmatched characters are skipped
      {"a # skipped ; ( # b", {"258:a", "258:b"}},  // condition 2 skips up to the next "#"
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
}

TEST_F(ScannerTest, ALoneEqualsSignGoesToTheDiagnosticSink) {
  // The "=" produces no token, and scanning carries on to "b" in the same call.
  EXPECT_EQ(Scan("a = b"), (Tokens{"258:a", "258:b"}));
  const auto sink = CallsTo(addr::DebugOutputSink);
  ASSERT_EQ(sink.size(), 1u);
  EXPECT_EQ(sink[0].r3(), 4u);
  EXPECT_EQ(sink[0].r4(), 4u);
  EXPECT_EQ(sink[0].r5(), sc::kScanSkipTextA);
  EXPECT_EQ(sink[0].r6(), sc::kScanSkipTextB);
  EXPECT_EQ(sunk_, (std::vector<std::string>{"="}));
}

TEST_F(ScannerTest, EveryTextStartsInConditionOne) {
  // The first text ends inside condition 2; the next one still scans its names.
  EXPECT_EQ(Scan("a # b"), (Tokens{"258:a"}));
  // In this automaton a condition's start state is twice its number plus one: 5 is condition 2 and
  // 3 is condition 1.
  EXPECT_EQ(U32(sc::kStartState), 5u);
  Do(addr::ScriptScanner_DeleteBuffer, {buffer_});
  EXPECT_EQ(Scan("c d"), (Tokens{"258:c", "258:d"}));
  EXPECT_EQ(U32(sc::kStartState), 3u);
}

TEST_F(ScannerTest, TheEndOfInputRepeats) {
  EXPECT_EQ(Scan("x"), (Tokens{"258:x"}));
  // Scan has already consumed one end code, so these are the second and third requests after the
  // end.
  EXPECT_EQ(Do(addr::ScriptScanner_NextToken, {}), 0u);
  EXPECT_EQ(Do(addr::ScriptScanner_NextToken, {}), 0u);
}

TEST_F(ScannerTest, TokenTextAndHeldCharacter) {
  const uint32_t text = Text("abc;");
  Do(addr::ScriptScanner_RequestRestart, {});
  Do(addr::ScriptScanner_ScanString, {text});
  EXPECT_EQ(Do(addr::ScriptScanner_NextToken, {}), sc::kTokenName);
  const uint32_t token = U32(sc::kTokenText);
  EXPECT_EQ(String(token), "abc");  // a NUL stands where ";" was
  EXPECT_EQ(U32(sc::kTokenLength), 3u);
  EXPECT_EQ(U8(sc::kHeldChar), ';');
  EXPECT_EQ(Do(addr::ScriptScanner_NextToken, {}), uint32_t(';'));
  // The held ";" was put back before this match, so the new token starts exactly where the NUL
  // stood.
  EXPECT_EQ(U32(sc::kTokenText), token + 3);
  EXPECT_EQ(U8(token + 4), 0u);
  EXPECT_EQ(String(text), "abc;");  // the caller's text is never touched
}

TEST_F(ScannerTest, ScanBytesOwnsACopyWithTwoNuls) {
  const uint32_t text = Text("ab");
  const uint32_t buffer = Do(addr::ScriptScanner_ScanBytes, {text, 2});
  ASSERT_NE(buffer, 0u);
  EXPECT_EQ(U32(sc::kCurrentBuffer), buffer);
  const uint32_t chars = U32(buffer + sc::kBufChars);
  EXPECT_NE(chars, text);
  EXPECT_EQ(Bytes(chars, 4), (std::vector<uint8_t>{'a', 'b', 0, 0}));
  EXPECT_EQ(U32(buffer + sc::kBufPos), chars);
  EXPECT_EQ(U32(buffer + sc::kBufSize), 2u);
  // Size and count leave out the two closing NULs, although the allocation includes them: 2
  // characters need 4 bytes.
  EXPECT_EQ(U32(buffer + sc::kBufCount), 2u);
  EXPECT_EQ(U32(buffer + sc::kBufInput), 0u);
  EXPECT_EQ(U32(buffer + sc::kBufOwnsChars), 1u);
  EXPECT_EQ(U32(buffer + sc::kBufAtLineStart), 1u);
  // With no input stream and refilling off, the closing NULs mean the end of input.
  EXPECT_EQ(U32(buffer + sc::kBufRefill), 0u);
  EXPECT_EQ(U32(buffer + sc::kBufStatus), sc::kBufStatusNew);
  const auto allocs = CallsTo(addr::ScriptMem_Alloc);
  ASSERT_EQ(allocs.size(), 2u);
  EXPECT_EQ(allocs[0].r3(), 4u);
  EXPECT_EQ(allocs[0].r4(), sc::kScanSourceTag);
  EXPECT_EQ(allocs[0].r5(), 1866u);
  EXPECT_EQ(allocs[1].r3(), sc::kBufBytes);
  ClearCalls();
  Do(addr::ScriptScanner_DeleteBuffer, {buffer});
  // The characters go first because their address is kept in the buffer record, which is freed
  // after them.
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{chars, buffer}));
  // Deleting the current buffer also clears the current-buffer word, so it does not keep a freed
  // address.
  EXPECT_EQ(U32(sc::kCurrentBuffer), 0u);
  ClearCalls();
  Do(addr::ScriptScanner_DeleteBuffer, {0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ScannerTest, ScanBufferChecksItsEndNuls) {
  struct Case { std::vector<uint8_t> bytes; bool made; };
  const Case cases[] = {{{'a', 0, 0}, true}, {{0, 0}, true}, {{'a', 'b', 0}, false}, {{'a', 0, 'b'}, false},
                        {{0}, false}};
  for (const Case& c : cases) {
    PutBytes(compiler_test::kText, c.bytes);
    const auto snapshot = Snapshot();
    // The size passed here includes both NULs. The three bytes 'a', 0, 0 give a count of 1, two
    // NULs alone give an empty buffer, and a single byte is too short.
    const uint32_t buffer = Do(addr::ScriptScanner_ScanBuffer, {compiler_test::kText, c.bytes.size()});
    EXPECT_EQ(buffer != 0, c.made);
    if (!c.made) {
      // A refusal comes before anything is allocated or written.
      EXPECT_TRUE(snapshot.Changes().empty());
      continue;
    }
    // The buffer uses the caller's bytes in place, so they have to outlive it, and the ownership
    // flag is 0.
    EXPECT_EQ(U32(buffer + sc::kBufChars), compiler_test::kText);
    EXPECT_EQ(U32(buffer + sc::kBufCount), c.bytes.size() - 2);
    EXPECT_EQ(U32(buffer + sc::kBufOwnsChars), 0u);
    Do(addr::ScriptScanner_DeleteBuffer, {buffer});
  }
}

TEST_F(ScannerTest, CreateBufferAndRestart) {
  const uint32_t buffer = Do(addr::ScriptScanner_CreateBuffer, {0x1234, 64});
  EXPECT_EQ(U32(buffer + sc::kBufSize), 64u);
  // The characters are the second allocation here, after the record, whereas ScanBytes allocates
  // them first. 64 characters plus two NULs make 66.
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc)[1].r3(), 66u);
  EXPECT_EQ(U32(buffer + sc::kBufInput), 0x1234u);
  EXPECT_EQ(U32(buffer + sc::kBufRefill), 1u);
  EXPECT_EQ(U32(buffer + sc::kBufOwnsChars), 1u);
  EXPECT_EQ(U32(buffer + sc::kBufCount), 0u);
  EXPECT_EQ(U32(sc::kCurrentBuffer), 0u);  // not made current
  // A restart without a current buffer makes one of 16,384 characters.
  ClearCalls();
  Do(addr::ScriptScanner_Restart, {0x5678});
  const uint32_t current = U32(sc::kCurrentBuffer);
  ASSERT_NE(current, 0u);
  EXPECT_EQ(U32(current + sc::kBufSize), sc::kScanDefaultBufferChars);
  EXPECT_EQ(U32(current + sc::kBufInput), 0x5678u);
  EXPECT_EQ(U32(sc::kScanInput), 0x5678u);
}

TEST_F(ScannerTest, WithoutATextTheFirstTokenMakesABufferOnTheInputStream) {
  // The input stream gives nothing here: the first token is the end of input.
  PutU32(sc::kCurrentBuffer, 0);
  PutU32(sc::kScanInitPending, 1);
  PutU32(sc::kStartState, 0);
  EXPECT_EQ(Do(addr::ScriptScanner_NextToken, {}), 0u);
  EXPECT_EQ(U32(sc::kScanInitPending), 0u);
  // Without a restart request the first token settles on start state 1, which is condition 0.
  EXPECT_EQ(U32(sc::kStartState), 1u);
  const uint32_t buffer = U32(sc::kCurrentBuffer);
  ASSERT_NE(buffer, 0u);
  EXPECT_EQ(U32(buffer + sc::kBufSize), sc::kScanDefaultBufferChars);
  EXPECT_EQ(U32(buffer + sc::kBufRefill), 1u);
  EXPECT_EQ(U32(buffer + sc::kBufStatus), sc::kBufStatusEofPending);
  EXPECT_EQ(Do(addr::ScriptScanner_NextToken, {}), 0u);
}

TEST_F(ScannerTest, NumberConversions) {
  EXPECT_EQ(Do(addr::ScriptScanner_ParseIntA, {Text("-42")}), uint32_t(-42));
  EXPECT_EQ(Do(addr::ScriptScanner_ParseIntA, {Text("x")}), 0u);
  // A null text gives 0, the same result as a text with no number in it.
  EXPECT_EQ(Do(addr::ScriptScanner_ParseIntA, {0}), 0u);
  EXPECT_EQ(Do(addr::ScriptScanner_ParseIntB, {Text("1f")}), 0x1Fu);
  Do(addr::ScriptScanner_ParseFloat, {Text("0.25")});
  // A float result comes back in f1, so it is read from the context instead of from Do. 0.25 has
  // an exact binary form, which allows a plain comparison.
  EXPECT_EQ(ctx().f1.f64, 0.25);
  Do(addr::ScriptScanner_ParseFloat, {Text("zz")});
  EXPECT_EQ(ctx().f1.f64, 0.0);
  Do(addr::ScriptScanner_ParseFloat, {0});
  EXPECT_EQ(ctx().f1.f64, 0.0);
}

TEST_F(ScannerTest, ReallocCopiesIntoANewBlock) {
  PutString(compiler_test::kText, "abcdef");
  const uint32_t block = Do(addr::ScriptScanner_ReallocForward, {compiler_test::kText, 4});
  // The copy length is the new size, 4, so "ef" is not carried over, and the old block is freed
  // afterwards.
  EXPECT_EQ(Bytes(block, 4), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc).back().r5(), 31u);
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{compiler_test::kText}));
}

TEST_F(ScannerTest, SmallRoutines) {
  EXPECT_EQ(Do(addr::ReturnOne, {}), 1u);
  Do(addr::ScriptScanner_RequestRestart, {});
  EXPECT_EQ(U32(sc::kScanRestartRequest), 1u);
  const auto snapshot = Snapshot();
  Do(addr::ScriptScanner_Nop, {});
  EXPECT_TRUE(snapshot.Changes().empty());
}

using ScannerDeathTest = ScannerTest;

// The routine ends the process, so it runs in a death test's child process, and the message is
// matched against that child's error output. The text must be in guest memory beforehand because
// the scanner takes it from there.
TEST_F(ScannerDeathTest, AFailedBufferAllocationEndsTheProgram) {
  PutString(sc::kScanNoBytesText, "out of dynamic memory");
  FailAllocationsAfter(0);
  EXPECT_EXIT(Do(addr::ScriptScanner_ScanString, {Text("abc")}), ::testing::ExitedWithCode(2),
              "out of dynamic memory");
}

}  // namespace compiler_scanner_test
