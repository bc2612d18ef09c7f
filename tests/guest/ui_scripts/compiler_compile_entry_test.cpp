// The compile entry and the parse step: a text compiled into one block of its exact size through the given
// or the engine's allocation, the failures that give no block, the check pass over native calls, the size
// of a block and the release of script-heap blocks.
#include <gtest/gtest.h>

#include <string>

#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_compile_entry_test {

using compiler_test::CompilerTest;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

constexpr uint32_t kBlock = 0x45000000u;
constexpr uint32_t kAllocator = 0x83900300u;
constexpr uint32_t kReady = 0x83900310u;

// 32-bit FNV-1a: xor in the byte, then multiply, with unsigned wraparound. The uint8_t cast keeps
// bytes above 0x7F from being sign-extended into the hash. Registration and the HashName stub both
// use it, so a native is found only if both sides hash the same spelling.
uint32_t TextHash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (const char c : text) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// The parser stub hands over tree_ whatever the source says, so Compile("x") can produce the code
// of a much longer script. Set tree_ before compiling, and build a new tree for each compile,
// because a compile frees the one it was given.
class CompileEntryTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    StubVectorsAndStrings();
    // Passes the word at the address in r4 through unchanged, so an integer argument shows up in
    // the code as its own value.
    Stub(addr::ScriptKind_EncodeOperand, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U32(c.r4.u32); });
    // Marks a filled-in argument with its parameter kind: kind 10 becomes 0xD00A and kind 5
    // becomes 0xD005.
    Stub(addr::ScriptKind_DefaultOperand, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xD000u + c.r3.u32; });
    guest::NativeTable_Reset(base());
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = TextHash(String(c.r3.u32)); });
    Stub(addr::ScriptKind_Classify);
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBlock; });
    Stub(addr::EngineAlloc_Thunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBlock; });
    Stub(kAllocator, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBlock + 0x1000; });
    // The parser: builds the tree the test chose for the text, or reports an error.
    Stub(addr::ScriptParser_Parse, [this](vela::PPCContext& c, uint8_t*) {
      parsed_text_ = String(U32(sc::kTokenText));
      if (fail_parse_) {
        PutU32(sc::kParseError, sc::kParseErrorReported);
        // The root is set on failure too, so a test can prove that a leftover tree is not returned
        // once an error has been reported.
        PutU32(sc::kParseRoot, tree_);
      } else {
        PutU32(sc::kParseRoot, tree_);
      }
      c.r3.u64 = fail_parse_ ? 1 : 0;
    });
    // Signature 30 declares three parameters, but the scripts here pass Ready one argument. The
    // other two, kinds 10 and 5, must therefore come from the default-operand stub.
    const uint32_t sig = sc::kSignatures + sc::kSignatureBytes * 30;
    PutU32(sig + sc::kSignatureResultType, 2);
    PutU32(sig + sc::kSignatureParamCount, 3);
    PutWords(sig + sc::kSignatureParamTypes, {2, 10, 5});
    ready_ = Register(TextHash("Ready"), 30, kReady);
  }
  // Ready(4); 7;
  uint32_t Tree() {
    // A list argument of 0 starts a new list. The callee name is duplicated so that the tree holds
    // its own copy, which the later checks for live blocks also cover.
    const uint32_t args = Do(addr::ScriptArgList_Append, {0, Do(addr::ScriptExpr_NewInt, {4})});
    const uint32_t callee = Do(addr::ScriptString_Duplicate, {Text("Ready")});
    const uint32_t first = Do(addr::ScriptStmt_NewExpr, {Do(addr::ScriptExpr_NewCall, {callee, 0, args})});
    const uint32_t second = Do(addr::ScriptStmt_NewExpr, {Do(addr::ScriptExpr_NewInt, {7})});
    return Do(addr::ScriptList_Append, {Do(addr::ScriptList_Append, {0, first}), second});
  }
  // An allocate value of 0 selects the engine's allocation; any other value is the address of the
  // routine to call for the block.
  uint32_t Compile(const std::string& source, uint32_t allocate = 0) {
    return Do(addr::ScriptSource_Compile, {Text("fx"), Text(source), allocate});
  }
  uint32_t tree_ = 0, ready_ = 0;
  bool fail_parse_ = false;
  std::string parsed_text_;
};

// Packs an instruction word: opcode in bits 0 to 7, length in words from bit 8, operand from bit
// 16. Op(18, 2) is 0x212. The fields are not masked, so a length above 255 would spill into the
// operand.
constexpr uint32_t Op(uint32_t op, uint32_t length = 1, uint32_t operand = 0) {
  return op | length << 8 | operand << 16;
}

TEST_F(CompileEntryTest, ATextCompilesIntoOneBlockOfItsExactSize) {
  tree_ = Tree();
  const uint32_t block = Compile("Ready(4); 7;");
  ASSERT_EQ(block, kBlock);
  EXPECT_EQ(parsed_text_, "Ready(4); 7;");
  const auto allocs = CallsTo(addr::EngineAlloc_Thunk);
  ASSERT_EQ(allocs.size(), 1u);
  // Eleven words: four for the header, four for the call (instruction, 4 and two defaults), two
  // for the constant 7 and one end word.
  EXPECT_EQ(allocs[0].r3(), 4u * 11);
  EXPECT_EQ(allocs[0].r4(), sc::kCompileSourceTag);
  EXPECT_EQ(allocs[0].r5(), sc::kAllocateLine);
  EXPECT_EQ(U32(block) >> 20, 11u);
  // Every heap block given back: the tree, the scanner's buffer, the code words and the label table.
  EXPECT_TRUE(Live().empty()) << Live().size();
  // The check pass classified the call's parameter kinds up to the inline text.
  const auto kinds = CallsTo(addr::ScriptKind_Classify);
  // Ready's kinds are 2, 10 and 5. The pass stops after classifying 10, so 5 must not appear.
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].r3(), 2u);
  EXPECT_EQ(kinds[1].r3(), 10u);
}

TEST_F(CompileEntryTest, TheBlockHoldsTheWordsAsWritten) {
  tree_ = Tree();
  const uint32_t block = Compile("x");
  ASSERT_EQ(block, kBlock);
  // The first word carries the total of 11 from bit 20 upwards, beside its own opcode and length.
  // The name "fx" is packed high byte first and padded with zeros, giving 0x66780000.
  const std::vector<uint32_t> expected = {Op(1, 4) | 11u << 20, 0x1FFFFFFFu, 0, 0x66780000u,
                                          Op(0x16, 4, ready_), 4, 0xD00Au, 0xD005u, Op(18, 2), 7, 0xFFu};
  std::vector<uint32_t> got;
  for (uint32_t i = 0; i < 11; ++i) got.push_back(U32(block + 4 * i));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Do(addr::ScriptCode_ByteSize, {block}), 44u);
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk).at(0).r3(), 44u);
}

TEST_F(CompileEntryTest, NativesAreResolvedAsTheScriptIsCompiled) {
  // Ready(1); Missing(2); Other(3, 4); -- one native found, one name registered nowhere, one native whose
  // signature takes an object first and a float where the script passes an integer.
  const uint32_t other_sig = sc::kSignatures + sc::kSignatureBytes * 32;
  PutU32(other_sig + sc::kSignatureResultType, 0);
  PutU32(other_sig + sc::kSignatureParamCount, 3);
  PutWords(other_sig + sc::kSignatureParamTypes, {16, 5, 99});
  const uint32_t other = Register(TextHash("Other"), 32, kReady);
  // Replaces the fixture's stub. Writing 1 through r5 reports that the value does not fit, yet the
  // word is still returned, so the test can see that the mismatched argument stays in the code.
  Stub(addr::ScriptKind_EncodeOperand, [this](vela::PPCContext& c, uint8_t*) {
    if (c.r3.u32 == 5) PutU32(c.r5.u32, 1);  // an integer constant does not fit a float parameter here
    c.r3.u64 = U32(c.r4.u32);
  });
  const auto stmt = [this](const char* name, std::vector<int32_t> values) {
    uint32_t args = 0;
    for (const int32_t v : values) args = Do(addr::ScriptArgList_Append, {args, Do(addr::ScriptExpr_NewInt, {uint32_t(v)})});
    return Do(addr::ScriptStmt_NewExpr,
              {Do(addr::ScriptExpr_NewCall, {Do(addr::ScriptString_Duplicate, {Text(name)}), 0, args})});
  };
  uint32_t list = 0;
  // A braced list is evaluated left to right, so the statements are built and appended in script
  // order.
  for (const uint32_t s : {stmt("Ready", {1}), stmt("Missing", {2}), stmt("Other", {3, 4})})
    list = Do(addr::ScriptList_Append, {list, s});
  tree_ = list;
  const uint32_t block = Compile("x");
  ASSERT_EQ(block, kBlock);
  std::vector<uint32_t> got;
  // Starts past the four header words and stops at the total stored in the first word.
  for (uint32_t i = 4; i < (U32(block) >> 20); ++i) got.push_back(U32(block + 4 * i));
  // The unregistered call leaves no words at all, while the call with the differing signature is
  // still emitted with all three of its operands.
  EXPECT_EQ(got, (std::vector<uint32_t>{Op(0x16, 4, ready_), 1, 0xD00Au, 0xD005u,  // found
                                        Op(0x16, 4, other), 0xC87B6F93u, 3, 4,        // differing signature
                                        0xFFu}));
  std::vector<uint32_t> texts;
  for (const auto& d : CallsTo(addr::DebugPrintfDiscard)) texts.push_back(d.r3());
  EXPECT_EQ(texts, (std::vector<uint32_t>{sc::kUnknownCallText, sc::kArgConvertText, sc::kUnknownCallText}));
}

TEST_F(CompileEntryTest, TheCallersAllocationRoutine) {
  tree_ = Tree();
  EXPECT_EQ(Compile("x", kAllocator), kBlock + 0x1000);
  const auto calls = CallsTo(kAllocator);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), 44u);
  EXPECT_EQ(calls[0].r4(), sc::kCompileSourceTag);
  EXPECT_EQ(calls[0].r5(), sc::kCompileAllocLine);
  EXPECT_EQ(calls[0].r6(), sc::kCompileTypeTag);
  EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
  EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());
}

TEST_F(CompileEntryTest, TheTagModeChoosesTheEngineAllocation) {
  PutU32(sc::kTagModeWord, 0xFFFFFFFFu);
  ClearCalls();
  EXPECT_EQ(Do(addr::ScriptCode_Allocate, {64}), kBlock);
  ASSERT_EQ(CallsTo(addr::Mem_Alloc).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 64u);
  // The calls are not cleared here because each routine's calls are counted separately.
  PutU32(sc::kTagModeWord, 0);
  Do(addr::ScriptCode_Allocate, {64});
  const auto tagged = CallsTo(addr::EngineAlloc_Thunk);
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged[0].r6(), sc::kAllocateTagA);
  // The recorded registers start at r3, so index 4 is the fifth argument.
  EXPECT_EQ(uint32_t(tagged[0].r[4]), sc::kAllocateTagB);
}

TEST_F(CompileEntryTest, TextsThatGiveNoBlock) {
  // No text and an empty text never reach the parser.
  EXPECT_EQ(Do(addr::ScriptSource_Compile, {Text("fx"), 0, 0}), 0u);
  EXPECT_EQ(Compile(""), 0u);
  EXPECT_TRUE(CallsTo(addr::ScriptParser_Parse).empty());
  // A text that parses into no tree.
  tree_ = 0;
  EXPECT_EQ(Compile("   "), 0u);
  EXPECT_TRUE(Live().empty());
  // A parse error: the tree the parser left is not handed out; a diagnostic names the text.
  tree_ = Tree();
  fail_parse_ = true;
  ClearCalls();
  EXPECT_EQ(Compile("if ("), 0u);
  const auto diagnostics = CallsTo(addr::DebugPrintfDiscard);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0].r3(), sc::kParseFailedText);
  EXPECT_EQ(String(diagnostics[0].r4()), "if (");
  // Both globals must be zero again after a failure, or the next parse would inherit a stale tree
  // or error.
  EXPECT_EQ(U32(sc::kParseRoot), 0u);
  EXPECT_EQ(U32(sc::kParseError), 0u);
  EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
}

// The tree must be built before the limit is set, since building it allocates too and would use up
// the three permitted allocations.
TEST_F(CompileEntryTest, AFailedReservationStillFreesTheTree) {
  tree_ = Tree();
  const size_t tree_blocks = Live().size();
  // The scanner's two blocks and the label table succeed; the 8,192-byte reservation fails.
  FailAllocationsAfter(3);
  EXPECT_EQ(Compile("x"), 0u);
  EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
  EXPECT_TRUE(Live().empty()) << Live().size() << " of " << tree_blocks;
  const auto allocs = CallsTo(addr::ScriptMem_Alloc);
  // The failed reservation is also the last request: nothing is retried or allocated after it.
  EXPECT_EQ(allocs.back().r3(), 8192u);
}

TEST_F(CompileEntryTest, CodeThatRanOutOfRoomGivesNoBlock) {
  uint32_t list = 0;
  // Each statement takes two words, so 1,100 of them need 2,200 before the header and end word.
  // The 8,192-byte reservation holds only 2,048.
  for (int i = 0; i < 1100; ++i) list = Do(addr::ScriptList_Append, {list, Do(addr::ScriptStmt_NewExpr, {Do(addr::ScriptExpr_NewInt, {1})})});
  tree_ = list;
  EXPECT_EQ(Compile("x"), 0u);
  EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
  EXPECT_TRUE(Live().empty());
}

TEST_F(CompileEntryTest, TheParseStepStartsCleanAndEndsClean) {
  // Stale values are planted in the root, the error and the start state. The parse must succeed
  // regardless, so none of them may leak into its result.
  PutU32(sc::kParseRoot, 0x1234);
  PutU32(sc::kParseError, 666);
  PutU32(sc::kStartState, 5);
  tree_ = Tree();
  EXPECT_EQ(Do(addr::ScriptSource_Parse, {Text("ok")}), tree_);
  EXPECT_EQ(U32(sc::kScanRestartRequest), 1u);  // condition 1 again from the next token on
  // The root is cleared once the tree is returned, leaving the caller as its only holder.
  EXPECT_EQ(U32(sc::kParseRoot), 0u);
  EXPECT_EQ(U32(sc::kCurrentBuffer), 0u);
  EXPECT_EQ(Do(addr::ScriptSource_Parse, {Text("")}), 0u);
  // Still one call: the empty text returned 0 without reaching the parser.
  EXPECT_EQ(CallsTo(addr::ScriptParser_Parse).size(), 1u);
}

TEST_F(CompileEntryTest, ByteSize) {
  constexpr uint32_t kCode = 0x45100000u;
  // The total starts at bit 20. A shift of 18 would read 15 words, or 60 bytes, instead of 3 words
  // and 12 bytes.
  PutU32(kCode, 0x003C0101u);  // total 3, with bits 18 and 19 set
  EXPECT_EQ(Do(addr::ScriptCode_ByteSize, {kCode}), 12u);
  EXPECT_EQ(Do(addr::ScriptCode_ByteSize, {0}), 0u);
}

TEST_F(CompileEntryTest, TheCheckPassOverNativeCalls) {
  constexpr uint32_t kCode = 0x45100000u;
  const uint32_t sig = sc::kSignatures + sc::kSignatureBytes * 31;
  PutU32(sig + sc::kSignatureParamCount, 4);
  PutWords(sig + sc::kSignatureParamTypes, {3, 10, 7, 8});
  const uint32_t mid = Register(1, 31, kReady), odd = Register(2, 471, kReady);
  struct Case { std::vector<uint32_t> words; std::vector<uint32_t> kinds; };
  // Each first word has length 1, so the walk begins at the second word. Signature 471 gives no
  // classification, and signature 31 stops after kind 10 without reaching 7 and 8. Without the
  // one-word minimum step, the zero length in the last case would keep the walk on the same word
  // forever.
  const Case cases[] = {
      {{Op(1, 1) | 2u << 20, 0xFF}, {}},
      {{Op(1, 1) | 4u << 20, Op(0x16, 1, odd), 0xFF, 0}, {}},
      {{Op(1, 1) | 4u << 20, Op(0x16, 1, mid), 0xFF, 0}, {3, 10}},
      {{Op(1, 1) | 5u << 20, Op(18, 0), Op(0x16, 1, ready_), 0xFF}, {2, 10}},  // a length of 0 steps one word
  };
  for (const Case& c : cases) {
    PutWords(kCode, c.words);
    ClearCalls();
    // Taken after the words are written, so any change found later was made by the check pass,
    // which must only read.
    const auto snapshot = Snapshot();
    Do(addr::ScriptCode_CheckNativeCalls, {kCode});
    std::vector<uint32_t> kinds;
    for (const auto& k : CallsTo(addr::ScriptKind_Classify)) kinds.push_back(k.r3());
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_TRUE(snapshot.Changes().empty());
  }
  ClearCalls();
  Do(addr::ScriptCode_CheckNativeCalls, {0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(CompileEntryTest, CopiesOfCodeComeFromTheEngineHeaps) {
  Stub(addr::Mem_AllocTaggedDebug, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBlock + 0x2000; });
  // The four arguments must arrive unchanged and in order, with the engine's copy tag added as a
  // fifth.
  EXPECT_EQ(Do(addr::ScriptMem_AllocTagged, {64, 0x82001000u, 12, 0x82002000u}), kBlock + 0x2000);
  const auto calls = CallsTo(addr::Mem_AllocTaggedDebug);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), 64u);
  EXPECT_EQ(calls[0].r4(), 0x82001000u);
  EXPECT_EQ(calls[0].r5(), 12u);
  EXPECT_EQ(calls[0].r6(), 0x82002000u);
  EXPECT_EQ(uint32_t(calls[0].r[4]), sc::kEngineCopyTag);
  EXPECT_TRUE(CallsTo(addr::ScriptMem_Alloc).empty());
}

TEST_F(CompileEntryTest, ScriptMemFreeNeedsALiveHeap) {
  Install(addr::ScriptMem_Free, &guest::ScriptMem_Free);
  Stub(addr::Heap_Free);
  constexpr uint32_t kHeapRecord = 0x45200000u;
  struct Case { uint32_t heap; uint8_t live; uint32_t block; bool freed; };
  // One freeing case, then each condition broken alone: heap not live, no heap pointer, null
  // block. The live byte stays 1 in the third case, so only the null pointer can prevent the free.
  const Case cases[] = {{kHeapRecord, 1, 0x1000, true}, {kHeapRecord, 0, 0x1000, false}, {0, 1, 0x1000, false},
                        {kHeapRecord, 1, 0, false}};
  for (const Case& c : cases) {
    PutU32(sc::kScriptHeapPtr, c.heap);
    PutU8(kHeapRecord + sc::kScriptHeapLive, c.live);
    ClearCalls();
    Do(addr::ScriptMem_Free, {c.block});
    const auto frees = CallsTo(addr::Heap_Free);
    ASSERT_EQ(frees.size(), c.freed ? 1u : 0u);
    if (c.freed) {
      EXPECT_EQ(frees[0].r3(), kHeapRecord);
      EXPECT_EQ(frees[0].r4(), c.block);
    }
  }
}

}  // namespace compiler_compile_entry_test
