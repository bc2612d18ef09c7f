// The script syntax tree: constructors, lists, the balancing of operator operands, a call's result type,
// the text helpers, the release of a whole tree and the visitor dispatch.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_syntax_tree_test {

using compiler_test::CompilerTest;
using compiler_test::kText;
using ui_scripts_test::kNativeA;
using ui_scripts_test::kNativeB;
using ui_scripts_test::kNativeC;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

// Builds script syntax trees through the guest's own constructors and checks the words of each
// node, what is allocated and what is freed. Constructors take child addresses and store them, so
// tests can pass real nodes or plain marker values. Trees are then released or visited, with Live,
// Freed and Calls as the record of ownership and order. HashName is stubbed with TextHash, and
// natives are registered under the same hash, which lets a call node find its native by name.
uint32_t TextHash(const std::string& text) {
  uint32_t h = 2166136261u;
  // The cast keeps a character above 127 from being sign-extended, so the hash is the same whether
  // char is signed or not.
  for (const char c : text) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

class SyntaxTreeTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    // The native table is emptied first so that a registration from an earlier test cannot decide
    // a call's result type.
    guest::NativeTable_Reset(base());
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = TextHash(String(c.r3.u32)); });
  }
  uint32_t Int(int32_t v) { return Do(addr::ScriptExpr_NewInt, {uint32_t(v)}); }
  uint32_t Float(double v) {
    // The constructor takes its value in f1, while Do is given only integer arguments, so the
    // register is set just before the call.
    ctx().f1.f64 = v;
    return Do(addr::ScriptExpr_NewFloat, {});
  }
  // Gives a node of any type code by overwriting the type word of an integer node. Operand
  // balancing can then be tried with types that no simple constructor here produces.
  uint32_t Typed(uint32_t type) {
    const uint32_t node = Int(0);
    PutU32(node + sc::kExprType, type);
    return node;
  }
};

TEST_F(SyntaxTreeTest, StatementConstructorsFillTheirRecords) {
  const uint32_t e = Int(5), s1 = Do(addr::ScriptStmt_NewExpr, {e});
  EXPECT_EQ(U32(s1), sc::kClassStmtBase);
  EXPECT_EQ(U32(s1 + 4), sc::kExprStmt);
  EXPECT_EQ(U32(s1 + 8), e);

  // The else address is only a marker, not a node: the constructor stores its three arguments
  // without following them.
  const uint32_t with_else = Do(addr::ScriptStmt_NewIf, {e, s1, s1 + 0x100});
  EXPECT_EQ(U32(with_else), sc::kClassIf);
  EXPECT_EQ(U32(with_else + 4), sc::kIfStmt);
  EXPECT_EQ(U32(with_else + 8), e);
  EXPECT_EQ(U32(with_else + 12), s1);
  EXPECT_EQ(U32(with_else + 16), s1 + 0x100);
  const uint32_t without_else = Do(addr::ScriptStmt_NewIf, {e, s1, 0});
  EXPECT_EQ(U32(without_else + 16), 0u);

  const uint32_t w = Do(addr::ScriptStmt_NewWhile, {e, s1});
  EXPECT_EQ(U32(w), sc::kClassWhile);
  EXPECT_EQ(U32(w + 4), sc::kWhileStmt);
  EXPECT_EQ(U32(w + 8), e);
  EXPECT_EQ(U32(w + 12), s1);

  const uint32_t r = Do(addr::ScriptStmt_NewReturn, {0});
  EXPECT_EQ(U32(r), sc::kClassReturn);
  EXPECT_EQ(U32(r + 4), sc::kReturnStmt);
  EXPECT_EQ(U32(r + 8), 0u);

  // Only the low byte of the argument is kept, so 0x101 is stored as 1.
  const uint32_t f = Do(addr::ScriptStmt_NewFlag, {0x101});
  EXPECT_EQ(U32(f), sc::kClassFlag);
  EXPECT_EQ(U32(f + 4), sc::kFlagStmt);
  EXPECT_EQ(U32(f + 8), 0u);
  EXPECT_EQ(U8(f + 12), 1u);

  const uint32_t b = Do(addr::ScriptStmt_NewBlock, {0x1234});
  EXPECT_EQ(U32(b), sc::kClassBlock);
  EXPECT_EQ(U32(b + 4), sc::kBlockStmt);
  EXPECT_EQ(U32(b + 12), 0x1234u);
}

TEST_F(SyntaxTreeTest, EachConstructorAllocatesWithTheCompilerTagAndItsLine) {
  struct Case { uint32_t routine; uint32_t size; uint32_t line; };
  // Label and goto are not listed because they also allocate a copy of their name, and a call with
  // a null name allocates nothing. Each routine here makes exactly one allocation, whose third
  // argument is the number in the last column.
  const Case cases[] = {
      {addr::ScriptStmt_NewExpr, 12, 51},   {addr::ScriptStmt_NewIf, 20, 63},
      {addr::ScriptStmt_NewWhile, 16, 77},  {addr::ScriptStmt_NewReturn, 12, 109},
      {addr::ScriptStmt_NewFlag, 16, 141},  {addr::ScriptStmt_NewBlock, 16, 153},
      {addr::ScriptList_Append, 8, 165},    {addr::ScriptArgList_Append, 12, 187},
      {addr::ScriptExpr_NewName, 16, 209},  {addr::ScriptExpr_NewString, 16, 229},
      {addr::ScriptExpr_NewInt, 16, 250},   {addr::ScriptExpr_NewFloat, 16, 262},
      {addr::ScriptExpr_NewConversion, 20, 310}, {addr::ScriptExpr_NewOperator, 24, 323},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // Null children are accepted by all of these constructors, and with no operands an operator
    // asks for no conversion, so the node itself is the only block.
    Do(c.routine, {0, 0, 0});
    const auto allocs = CallsTo(addr::ScriptMem_Alloc);
    ASSERT_EQ(allocs.size(), 1u) << std::hex << c.routine;
    EXPECT_EQ(allocs[0].r3(), c.size) << std::hex << c.routine;
    EXPECT_EQ(allocs[0].r4(), sc::kTreeSourceTag) << std::hex << c.routine;
    EXPECT_EQ(allocs[0].r5(), c.line) << std::hex << c.routine;
  }
}

TEST_F(SyntaxTreeTest, AFailedAllocationGivesZeroAndWritesNothing) {
  const uint32_t routines[] = {addr::ScriptStmt_NewExpr,   addr::ScriptStmt_NewIf,      addr::ScriptStmt_NewWhile,
                               addr::ScriptStmt_NewReturn, addr::ScriptStmt_NewFlag,    addr::ScriptStmt_NewBlock,
                               addr::ScriptStmt_NewLabel,  addr::ScriptStmt_NewGoto,    addr::ScriptList_Append,
                               addr::ScriptArgList_Append, addr::ScriptExpr_NewName,    addr::ScriptExpr_NewString,
                               addr::ScriptExpr_NewInt,    addr::ScriptExpr_NewFloat,   addr::ScriptExpr_NewConversion,
                               addr::ScriptExpr_NewOperator, addr::ScriptString_Duplicate,
                               addr::ScriptString_CopyToken};
  // One quoted text serves as the first argument of every routine: for some it is a child address,
  // for the string helpers a source long enough to be copied.
  const uint32_t name = Text("\"name\"");
  FailAllocationsAfter(0);
  for (const uint32_t r : routines) {
    const auto snapshot = Snapshot();
    EXPECT_EQ(Do(r, {name, 0, 0}), 0u) << std::hex << r;
    EXPECT_TRUE(snapshot.Changes().empty()) << std::hex << r << DescribeChanges(snapshot.Changes());
  }
}

TEST_F(SyntaxTreeTest, LabelsAndGotosKeepACopyOfTheirName) {
  const uint32_t name = Text("done");
  const uint32_t label = Do(addr::ScriptStmt_NewLabel, {name});
  EXPECT_EQ(U32(label), sc::kClassLabel);
  EXPECT_EQ(U32(label + 4), sc::kLabelStmt);
  EXPECT_EQ(U32(label + 8), 0u);
  EXPECT_NE(U32(label + 12), name);
  EXPECT_EQ(String(U32(label + 12)), "done");
  // A null name becomes a fresh copy of the empty text, not the shared constant. A goto therefore
  // owns its name block whatever it was given.
  const uint32_t go = Do(addr::ScriptStmt_NewGoto, {0});
  EXPECT_EQ(U32(go), sc::kClassGoto);
  EXPECT_EQ(U32(go + 4), sc::kGotoStmt);
  EXPECT_NE(U32(go + 12), sc::kEmptyLabelText);
  EXPECT_EQ(String(U32(go + 12)), "");
  const auto dup = CallsTo(addr::ScriptMem_Alloc);
  EXPECT_EQ(dup.back().r3(), 1u);  // the empty text's copy: its NUL alone
  EXPECT_EQ(dup.back().r5(), 24u);
}

TEST_F(SyntaxTreeTest, ExpressionConstructorsAndTheirTypes) {
  const uint32_t text = Text("x");
  const uint32_t n = Do(addr::ScriptExpr_NewName, {text});
  EXPECT_EQ(U32(n), sc::kClassName);
  EXPECT_EQ(U32(n + 4), sc::kNameExpr);
  EXPECT_EQ(U32(n + 8), sc::kTypeText);
  EXPECT_EQ(U32(n + 12), text);  // the token's own text, not a copy
  // Unlike a goto, a name expression without a text points straight at the shared empty constant.
  EXPECT_EQ(U32(Do(addr::ScriptExpr_NewName, {0}) + 12), sc::kEmptyNameText);
  const uint32_t s = Do(addr::ScriptExpr_NewString, {0});
  EXPECT_EQ(U32(s), sc::kClassString);
  EXPECT_EQ(U32(s + 4), sc::kStringExpr);
  EXPECT_EQ(U32(s + 8), sc::kTypeText);
  EXPECT_EQ(U32(s + 12), sc::kEmptyNameText);
  const uint32_t i = Int(-7);
  EXPECT_EQ(U32(i), sc::kClassInt);
  EXPECT_EQ(U32(i + 8), sc::kTypeInt);
  EXPECT_EQ(int32_t(U32(i + 12)), -7);
  // The argument is a double and the node stores a single, so the expected bits come from 0.1f and
  // not from the double.
  const uint32_t f = Float(0.1);
  EXPECT_EQ(U32(f), sc::kClassFloat);
  EXPECT_EQ(U32(f + 4), sc::kFloatExpr);
  EXPECT_EQ(U32(f + 8), sc::kTypeFloat);
  const float expected = 0.1f;
  uint32_t bits;
  std::memcpy(&bits, &expected, 4);
  EXPECT_EQ(U32(f + 12), bits);  // exactly the single-precision rounding
  // The arguments are operand, source type and target type. The target, 5, becomes the node's own
  // type at +8, and the source, 2, is kept at +12.
  const uint32_t c = Do(addr::ScriptExpr_NewConversion, {i, 2, 5});
  EXPECT_EQ(U32(c), sc::kClassConversion);
  EXPECT_EQ(U32(c + 4), sc::kConversionExpr);
  EXPECT_EQ(U32(c + 8), 5u);
  EXPECT_EQ(U32(c + 12), 2u);
  EXPECT_EQ(U32(c + 16), i);
}

TEST_F(SyntaxTreeTest, ACallTakesItsNativesResultType) {
  // The result type is found in steps: the name's hash gives the native's number, and the number
  // selects a signature record. Writing 5 into record 12 makes "GetScale" a call of type 5.
  PutU32(sc::kSignatures + sc::kSignatureBytes * 12 + sc::kSignatureResultType, 5);
  Register(TextHash("GetScale"), 12, kNativeA);
  Register(TextHash("Odd"), 471, kNativeB);
  struct Case { const char* name; uint32_t type; };
  // Native 471 is registered but gives type 0, while a name that is not registered at all falls
  // back to type 2.
  const Case cases[] = {{"GetScale", 5}, {"Odd", 0}, {"NoSuchNative", 2}};
  for (const Case& k : cases) {
    const uint32_t name = Text(k.name), object = Text("target");
    const uint32_t call = Do(addr::ScriptExpr_NewCall, {name, object, 0x4444});
    ASSERT_NE(call, 0u);
    EXPECT_EQ(U32(call), sc::kClassCall);
    EXPECT_EQ(U32(call + 4), sc::kCallExpr);
    EXPECT_EQ(U32(call + 8), k.type) << k.name;
    EXPECT_EQ(U32(call + 12), name);
    EXPECT_EQ(U32(call + 16), object);
    EXPECT_EQ(U32(call + 20), 0x4444u);
  }
  ClearCalls();
  // A null name is refused before any hashing or allocation, as the empty call list shows.
  EXPECT_EQ(Do(addr::ScriptExpr_NewCall, {0, 0, 0}), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SyntaxTreeTest, OperatorOperandsAreBalanced) {
  // left type, right type, which side gets a conversion (0 none, 1 left, 2 right), source, target.
  struct Case { uint32_t l, r; int side; uint32_t from, to; };
  // Types 2 and 5 meet at 5, and 3 and 2 meet at 2, whichever side they are on: for {5, 2} the
  // right operand is wrapped in a conversion from 2 to 5. Equal types, and any pair with a 6, are
  // left alone without a message.
  const Case cases[] = {
      {2, 5, 1, 2, 5}, {5, 2, 2, 2, 5}, {3, 2, 1, 3, 2}, {2, 3, 2, 3, 2},
      {5, 5, 0, 0, 0}, {5, 6, 0, 0, 0}, {6, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, {2, 1, 0, 0, 0},
  };
  for (const Case& k : cases) {
    const uint32_t left = Typed(k.l), right = Typed(k.r);
    // Clearing here limits the message count below to what this one operator printed.
    ClearCalls();
    const uint32_t op = Do(addr::ScriptExpr_NewOperator, {left, 3, right});
    EXPECT_EQ(U32(op), sc::kClassOperator);
    EXPECT_EQ(U32(op + 4), sc::kOperatorExpr);
    EXPECT_EQ(U32(op + 8), sc::kTypeOperator);
    EXPECT_EQ(U32(op + 12), 3u);
    const uint32_t l = U32(op + 16), r = U32(op + 20);
    if (k.side == 0) {
      EXPECT_EQ(l, left);
      EXPECT_EQ(r, right);
      // The pairs {1, 2} and {2, 1} have no conversion. The operator is still built with its
      // operands unchanged, and one diagnostic is printed.
      const bool unbalanced = k.l != k.r && k.l != 6 && k.r != 6;
      EXPECT_EQ(CallsTo(addr::DebugPrintfDiscard).size(), unbalanced ? 1u : 0u) << k.l << "/" << k.r;
      continue;
    }
    const uint32_t conv = k.side == 1 ? l : r;
    // Only one side is ever wrapped, and the other must still be the original node.
    EXPECT_EQ(k.side == 1 ? r : l, k.side == 1 ? right : left);
    EXPECT_EQ(U32(conv + 4), sc::kConversionExpr);
    EXPECT_EQ(U32(conv + 8), k.to);
    EXPECT_EQ(U32(conv + 12), k.from);
    EXPECT_EQ(U32(conv + 16), k.side == 1 ? left : right);
  }
  const uint32_t operand = Typed(2);
  // A unary operator has a null right operand, so there is no second type to balance and the left
  // one stays as it is.
  const uint32_t negation = Do(addr::ScriptExpr_NewOperator, {operand, sc::kOpNot, 0});
  EXPECT_EQ(U32(negation + 16), operand);
  EXPECT_EQ(U32(negation + 20), 0u);
}

TEST_F(SyntaxTreeTest, AConversionThatCannotBeMadeLeavesANullOperand) {
  const uint32_t left = Typed(2), right = Typed(5);
  // One allocation succeeds, and that is the operator node; the conversion for the left operand is
  // the one that fails.
  FailAllocationsAfter(1);
  const uint32_t op = Do(addr::ScriptExpr_NewOperator, {left, 1, right});
  ASSERT_NE(op, 0u);
  // The slot is null instead of falling back to the unconverted operand, so code that walks
  // operators can meet a null left side.
  EXPECT_EQ(U32(op + 16), 0u);
  EXPECT_EQ(U32(op + 20), right);
}

TEST_F(SyntaxTreeTest, ListsAppendAtTheirEnd) {
  const uint32_t first = Do(addr::ScriptList_Append, {0, 0x11});
  EXPECT_EQ(U32(first), 0x11u);
  EXPECT_EQ(U32(first + 4), 0u);
  uint32_t head = first;
  // Appending returns the head, not the new cell, so the result can be passed straight to the next
  // append.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(head = Do(addr::ScriptList_Append, {head, 0x12 + i}), first);
  uint32_t cell = first;
  // A plain list cell is two words, the item and then the next cell. The walk has to meet 0x11 to
  // 0x14 in order and then a null link.
  for (uint32_t want = 0x11; want <= 0x14; ++want, cell = U32(cell + 4)) EXPECT_EQ(U32(cell), want);
  EXPECT_EQ(cell, 0u);

  const uint32_t args = Do(addr::ScriptArgList_Append, {0, 0x21});
  EXPECT_EQ(U32(args), sc::kClassArgCell);
  EXPECT_EQ(U32(args + 4), 0x21u);
  EXPECT_EQ(Do(addr::ScriptArgList_Append, {args, 0x22}), args);
  // An argument cell starts with a class word, which moves the item to +4 and the next cell to +8.
  EXPECT_EQ(U32(U32(args + 8) + 4), 0x22u);
  FailAllocationsAfter(0);
  // A failed append returns 0 and not the existing head.
  EXPECT_EQ(Do(addr::ScriptList_Append, {first, 0x15}), 0u);
}

TEST_F(SyntaxTreeTest, TextHelpers) {
  EXPECT_EQ(String(Do(addr::ScriptString_Duplicate, {Text("abc")})), "abc");
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc).back().r3(), 4u);
  EXPECT_EQ(Do(addr::ScriptString_Duplicate, {0}), 0u);
  EXPECT_EQ(String(Do(addr::ScriptString_CopyToken, {Text("\"abc\"")})), "abc");
  // Five characters less the two quotes leave three, and the NUL makes four bytes.
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc).back().r3(), 4u);
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc).back().r5(), 40u);
  EXPECT_EQ(String(Do(addr::ScriptString_CopyToken, {Text("\"\"")})), "");
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc).back().r3(), 1u);
  // Shorter than a quoted text: the empty text, never a copy of minus one character.
  for (const char* t : {"\"", ""}) {
    const auto snapshot = Snapshot();
    const uint32_t copy = Do(addr::ScriptString_CopyToken, {Text(t)});
    EXPECT_EQ(String(copy), "");
    // Text writes the source after the snapshot was taken, so its area is left out along with the
    // one-byte copy.
    EXPECT_TRUE(snapshot.ChangesOutside({{copy, 1}, {kText, 0x1000}}).empty());
  }
  EXPECT_EQ(Do(addr::ScriptString_CopyToken, {0}), 0u);
}

TEST_F(SyntaxTreeTest, FreeingATreeReturnsEveryBlock) {
  // if (o.f(1, "s") eq 2) { a: goto a; } else return x;  followed by an empty statement and a trace flag.
  const uint32_t args = Do(addr::ScriptArgList_Append,
                           {Do(addr::ScriptArgList_Append, {0, Int(1)}),
                            Do(addr::ScriptExpr_NewString, {Do(addr::ScriptString_Duplicate, {Text("s")})})});
  // Names and strings are handed over as heap copies because releasing the tree frees them with
  // their nodes. Labels and gotos below can take a plain Text, since their constructors make the
  // copy themselves.
  const uint32_t callee = Do(addr::ScriptString_Duplicate, {Text("f")});
  const uint32_t object = Do(addr::ScriptString_Duplicate, {Text("o")});
  const uint32_t call = Do(addr::ScriptExpr_NewCall, {callee, object, args});
  const uint32_t cond = Do(addr::ScriptExpr_NewOperator, {call, 1, Int(2)});
  const uint32_t inner = Do(addr::ScriptList_Append, {Do(addr::ScriptList_Append, {0, Do(addr::ScriptStmt_NewLabel, {Text("a")})}),
                                                    Do(addr::ScriptStmt_NewGoto, {Text("a")})});
  const uint32_t then = Do(addr::ScriptStmt_NewBlock, {inner});
  const uint32_t otherwise = Do(addr::ScriptStmt_NewReturn, {Do(addr::ScriptExpr_NewName, {Do(addr::ScriptString_Duplicate, {Text("x")})})});
  uint32_t tree = Do(addr::ScriptList_Append, {0, Do(addr::ScriptStmt_NewIf, {cond, then, otherwise})});
  // A null statement is a valid list item, and the release has to step over it and still free its
  // cell.
  tree = Do(addr::ScriptList_Append, {tree, 0});
  tree = Do(addr::ScriptList_Append, {tree, Do(addr::ScriptStmt_NewFlag, {1})});
  tree = Do(addr::ScriptList_Append, {tree, Do(addr::ScriptStmt_NewWhile, {Int(1), Do(addr::ScriptStmt_NewExpr, {Int(2)})})});
  const size_t made = Live().size();
  ASSERT_GT(made, 20u);
  Do(addr::ScriptTree_Free, {tree});
  EXPECT_TRUE(Live().empty()) << Live().size() << " blocks left, first " << std::hex << (Live().empty() ? 0u : *Live().begin()) << " " << (Live().empty() ? 0u : U32(*Live().begin()));
  // With no block left alive and as many frees as blocks were made, nothing was freed twice or
  // missed.
  EXPECT_EQ(Freed().size(), made);  // each block once
  EXPECT_EQ(Freed().back(), tree);  // the first cell last
  ClearCalls();
  Do(addr::ScriptTree_Free, {0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SyntaxTreeTest, AListOfEmptyStatementsFreesOnlyItsCells) {
  uint32_t tree = 0;
  for (int i = 0; i < 3; ++i) tree = Do(addr::ScriptList_Append, {tree, 0});
  const uint32_t second = U32(tree + 4), third = U32(second + 4);
  Do(addr::ScriptTree_Free, {tree});
  // Cells are freed from the last to the first, so each next link is still readable when it is
  // needed.
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{third, second, tree}));
  // The links are cleared as well. They can be read here because the test heap leaves a freed
  // block's memory in place.
  EXPECT_EQ(U32(tree + 4), 0u);
  EXPECT_EQ(U32(second + 4), 0u);
}

TEST_F(SyntaxTreeTest, ReleasingAStatementClearsWhatItFreed) {
  const uint32_t cond = Int(1), body = Do(addr::ScriptStmt_NewExpr, {Int(2)});
  const uint32_t w = Do(addr::ScriptStmt_NewWhile, {cond, body});
  // Releasing handles only what the node owns. The condition and the body are freed and their
  // words zeroed, while the node keeps its kind and stays allocated for its owner to free.
  Do(addr::ScriptStmt_ReleaseWhile, {w});
  EXPECT_EQ(U32(w + 8), 0u);
  EXPECT_EQ(U32(w + 12), 0u);
  EXPECT_EQ(U32(w + 4), sc::kWhileStmt);
  EXPECT_EQ(Live().size(), 1u);  // the while node itself
}

TEST_F(SyntaxTreeTest, AConversionFreesItsOperandsBlockWithoutReleasingIt) {
  const uint32_t text = Do(addr::ScriptString_Duplicate, {Text("y")});
  const uint32_t name = Do(addr::ScriptExpr_NewName, {text});
  const uint32_t conv = Do(addr::ScriptExpr_NewConversion, {name, 2, 5});
  ClearCalls();
  Do(addr::ScriptNode_ReleaseChild16, {conv});
  // Only the operand's own block is returned. The name's text is not followed, so it is still in
  // the live set afterwards.
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{name}));
  EXPECT_EQ(U32(conv + 16), 0u);
  EXPECT_TRUE(Live().count(text));
}

TEST_F(SyntaxTreeTest, TheDeletingDestructorRestoresTheBaseClass) {
  const uint32_t node = Int(3);
  ClearCalls();
  // With bit 0 of the flag clear, the destructor only puts the base class word back and returns
  // the node; with it set, the node also goes to Mem_DeleteObject.
  EXPECT_EQ(Do(addr::ScriptExpr_DeletingDestructor, {node, 0}), node);
  EXPECT_EQ(U32(node), sc::kClassExprBase);
  EXPECT_TRUE(Calls().empty());
  Do(addr::ScriptExpr_DeletingDestructor, {node, 1});
  ASSERT_EQ(CallsTo(addr::Mem_DeleteObject).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObject)[0].r3(), node);
}

TEST_F(SyntaxTreeTest, TheStatementsDeletingDestructorRestoresTheStatementBase) {
  const uint32_t node = Int(4);
  // The marker in the second word would expose a destructor that writes past the class word.
  PutU32(node + 4, 0x5A5A5A5Au);
  ClearCalls();
  const auto before = Snapshot();
  EXPECT_EQ(Do(addr::ScriptStmt_DeletingDestructor, {node, 0x100}), node) << "only bit 0 frees";
  EXPECT_EQ(U32(node), 0x8202ACF8u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{node, 4}}).empty());
  Do(addr::ScriptStmt_DeletingDestructor, {node, 1});
  ASSERT_EQ(CallsTo(addr::Mem_DeleteObject).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObject)[0].r3(), node);
}

TEST_F(SyntaxTreeTest, AcceptSwapsNodeAndVisitorAndCallsTheVisitorsOperation) {
  const std::pair<uint32_t, uint32_t> members[] = {
      {addr::ScriptNode_Accept72, 72}, {addr::ScriptNode_Accept68, 68}, {addr::ScriptNode_Accept64, 64},
      {addr::ScriptNode_Accept60, 60}, {addr::ScriptNode_Accept56, 56}, {addr::ScriptNode_Accept44, 44},
      {addr::ScriptNode_Accept52, 52}, {addr::ScriptNode_Accept36, 36}, {addr::ScriptNode_Accept28, 28},
      {addr::ScriptNode_Accept32, 32}, {addr::ScriptNode_Accept24, 24}, {addr::ScriptNode_Accept20, 20},
      {addr::ScriptNode_Accept16, 16}};
  const uint32_t table = compiler_test::kVisitor + 0x100;
  // The visitor's first word points to its table of operations, and each accept routine picks its
  // operation by byte offset in that table.
  PutU32(compiler_test::kVisitor, table);
  // Every slot from 16 to 72 gets its own target, including 40 and 48, which no listed routine
  // uses. A routine that read the wrong offset would then show a wrong target instead of failing
  // on an empty slot.
  for (uint32_t off = 16; off <= 72; off += 4) {
    PutU32(table + off, kNativeC + off);
    Stub(kNativeC + off);
  }
  for (const auto& [routine, offset] : members) {
    ClearCalls();
    // The node address is a bare marker, since these routines pass the node on without reading it.
    Do(routine, {0x12340, compiler_test::kVisitor});
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, kNativeC + offset);
    // The node comes in first and the visitor second; the operation receives them the other way
    // round, with the visitor as its object in r3.
    EXPECT_EQ(Calls()[0].r3(), compiler_test::kVisitor);
    EXPECT_EQ(Calls()[0].r4(), 0x12340u);
  }
}

}  // namespace compiler_syntax_tree_test
