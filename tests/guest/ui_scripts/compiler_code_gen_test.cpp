// Code generation from syntax trees built by the tree's constructors: statements, conditions and their
// jumps, expressions, native calls with their object and argument words, script calls and unknown names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/guest/ui_scripts/compiler_test_support.h"

namespace compiler_code_gen_test {

using compiler_test::CompilerTest;
namespace sc = guest::script_compiler;
namespace addr = guest::addr;

// Compiles small syntax trees and compares the resulting instruction words one by one. The
// builders call the tree's own constructors, so the nodes have the layout that the generator
// reads; Compile then writes a header, walks the statement list and finishes the buffer. Name
// hashes, operand converters and the lookup of other scripts are stubs with recognisable answers.
// Later tests call single compilers directly, on full buffers, without a label table or with null
// nodes. Label numbers go on counting within one buffer, so a test that needs them from 0 again
// constructs the buffer anew.
constexpr uint32_t kBuffer = 0x43300000u;
constexpr uint32_t kReady = 0x83900200u, kFade = 0x83900210u, kMove = 0x83900220u, kVoid = 0x83900230u;
// What the lookup stub answers for "Helper", 0x04000005; a script call carries it as an inline
// word.
constexpr uint32_t kHelperHandle = 1u << 26 | 5u;

// Operation in bits 0 to 7, length in words in bits 8 to 15, operand above them. The 0x217 in the
// script call test is Op(0x17, 2).
constexpr uint32_t Op(uint32_t op, uint32_t length = 1, uint32_t operand = 0) {
  return op | length << 8 | operand << 16;
}
// The bit pattern that an inline float word holds.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
// FNV-1a in 32 bits over the text with A to Z lowered, so "SELF" and "self" give one hash. The
// natives are registered under the same function that answers the hash stub, which is how a name
// in a tree finds its native.
uint32_t TextHash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (const char c : text) h = (h ^ uint8_t(c >= 'A' && c <= 'Z' ? c + 32 : c)) * 16777619u;
  return h;
}

class CodeGenTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    StubVectorsAndStrings();
    // The reset has to come before the registrations below, which fill the table again.
    guest::NativeTable_Reset(base());
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = TextHash(String(c.r3.u32)); });
    // Kind 40 is the one kind that passes here; the first parameter of Check has it.
    Stub(addr::ScriptKind_Check, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 40 ? 1 : 0; });
    // The converter gives the constant's integer form; the default word names its type.
    Stub(addr::ScriptKind_EncodeOperand, [this](vela::PPCContext& c, uint8_t*) {
      // Kind 99 reports an error through the word at r5 and still answers a value.
      if (c.r3.u32 == 99) PutU32(c.r5.u32, 1);
      c.r3.u64 = U32(c.r4.u32 + sc::kConstInt);
    });
    Stub(addr::ScriptKind_DefaultOperand, [this](vela::PPCContext& c, uint8_t*) {
      if (c.r3.u32 == 98) PutU32(c.r4.u32, 1);
      // The kind can be read back from the word: 5 gives 0xD005 and 98 gives 0xD062.
      c.r3.u64 = 0xD000u + c.r3.u32;
    });
    Stub(addr::FormatValueIfSet, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, String(c.r4.u32)); });
    Stub(addr::NamedEntryTable_Find, [this](vela::PPCContext& c, uint8_t*) {
      // For other names the answer means not found, so the call counts as unknown.
      c.r3.u64 = String(c.r3.u32) == "Helper" ? kHelperHandle : 0x0003FFFFu;
    });
    PutString(sc::kReservedObjectName, "self");
    PutString(sc::kOtherObjectName, "other");
    // Natives: Ready() -> integer; Fade(integer, text, float) -> float; Move(object, integer); Void (no
    // signature of its own).
    Signature(20, 2, {});
    Signature(21, 5, {2, 10, 5});
    Signature(22, 0, {16, 2});
    Signature(23, 2, {40, 2});
    ready_ = Register(TextHash("Ready"), 20, kReady);
    fade_ = Register(TextHash("Fade"), 21, kFade);
    move_ = Register(TextHash("Move"), 22, kMove);
    check_ = Register(TextHash("Check"), 23, kMove);
    void_ = Register(TextHash("Odd"), 471, kVoid);
    Do(addr::CodeBuffer_Construct, {kBuffer});
    Do(addr::CodeBuffer_Reserve, {kBuffer, 2048});
  }
  void Signature(uint32_t id, uint32_t result, std::vector<uint32_t> params) {
    // A native finds its row through the number it is registered with; the parameter types lie in
    // the row as words side by side.
    const uint32_t s = sc::kSignatures + sc::kSignatureBytes * id;
    PutU32(s + sc::kSignatureResultType, result);
    PutU32(s + sc::kSignatureParamCount, uint32_t(params.size()));
    for (size_t i = 0; i < params.size(); ++i) PutU32(s + sc::kSignatureParamTypes + 4 * uint32_t(i), params[i]);
  }

  // Tree builders.
  uint32_t Name(const std::string& n) { return Do(addr::ScriptString_Duplicate, {Text(n)}); }
  uint32_t Int(int32_t v) { return Do(addr::ScriptExpr_NewInt, {uint32_t(v)}); }
  uint32_t Float(float v) {
    // The constructor takes its value in f1, so the list of integer arguments stays empty.
    ctx().f1.f64 = v;
    return Do(addr::ScriptExpr_NewFloat, {});
  }
  uint32_t Str(const std::string& s) { return Do(addr::ScriptExpr_NewString, {Name(s)}); }
  uint32_t Call(const std::string& name, std::vector<uint32_t> args = {}, const char* object = nullptr) {
    // The list starts as 0, and the address that an append answers is handed to the next one; a
    // call without arguments keeps 0. A missing object is passed as 0 too.
    uint32_t list = 0;
    for (const uint32_t a : args) list = Do(addr::ScriptArgList_Append, {list, a});
    return Do(addr::ScriptExpr_NewCall, {Name(name), object ? Name(object) : 0, list});
  }
  uint32_t OpExpr(uint32_t l, uint32_t op, uint32_t r) { return Do(addr::ScriptExpr_NewOperator, {l, op, r}); }
  uint32_t ExprStmt(uint32_t e) { return Do(addr::ScriptStmt_NewExpr, {e}); }
  uint32_t List(std::vector<uint32_t> stmts) {
    uint32_t list = 0;
    for (const uint32_t s : stmts) list = Do(addr::ScriptList_Append, {list, s});
    return list;
  }

  // The words of a script of these statements: header (no name), code, end.
  std::vector<uint32_t> Compile(std::vector<uint32_t> stmts) {
    // The empty name keeps the header at 4 words, so the code starts at word 4, where the loop
    // below begins to copy.
    Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
    Do(addr::CodeGen_EmitTree, {kBuffer, List(stmts)});
    Do(addr::CodeBuffer_Finish, {kBuffer});
    std::vector<uint32_t> out;
    const uint32_t code = U32(kBuffer), count = U32(kBuffer + sc::kCodeCount);
    for (uint32_t i = 4; i < count; ++i) out.push_back(U32(code + 4 * i));
    // Finish has put the whole count into the first word from bit 20 up, so total_ includes the
    // header and the end word.
    total_ = U32(code) >> 20;
    return out;
  }
  uint32_t Flags() const { return U32(kBuffer + sc::kCodeFlags); }
  uint32_t total_ = 0, ready_ = 0, fade_ = 0, move_ = 0, check_ = 0, void_ = 0;
};

using Words = std::vector<uint32_t>;

// Operation 24 pushes the call's result, operation 5 jumps when it is false, and the plain jump 4
// takes the true case. Counted from the header, the jump at 6 reaches 6 + 5 = 11, the label behind
// the body, and the one at 7 reaches 8, the label before it. Nine words and the header's 4 make
// 13.
TEST_F(CodeGenTest, IfWithoutElse) {
  // if (Ready()) 7;
  const Words words = Compile({Do(addr::ScriptStmt_NewIf, {Call("Ready"), ExprStmt(Int(7)), 0})});
  EXPECT_EQ(words, (Words{Op(0x16, 1, ready_), Op(24), Op(5, 1, 5), Op(4, 1, 1), Op(2, 1, 0), Op(18, 2), 7,
                          Op(2, 1, 1), 0xFF}));
  EXPECT_EQ(total_, 13u);
  EXPECT_EQ(Flags(), 0u);
}

// The false jump at 6 reaches 6 + 6 = 12, the label of the else part. The then part ends with a
// jump from 11 to 11 + 4 = 15, behind the else part; without it both parts would run.
TEST_F(CodeGenTest, IfWithElse) {
  // if (Ready()) 1; else 2;
  const Words words =
      Compile({Do(addr::ScriptStmt_NewIf, {Call("Ready"), ExprStmt(Int(1)), ExprStmt(Int(2))})});
  EXPECT_EQ(words, (Words{Op(0x16, 1, ready_), Op(24), Op(5, 1, 6), Op(4, 1, 1),  // 4..7
                          Op(2, 1, 0), Op(18, 2), 1, Op(4, 1, 4),                  // 8..11: then, jump to L3
                          Op(2, 1, 1), Op(18, 2), 2, Op(2, 1, 2), 0xFF}));          // 12..16
}

// The jump back at 11 holds 4089, which is -7 in 12 bits, and lands on 4, so the condition is
// evaluated again. A false condition leaves from 7 to 12. The return goes from 10 to 13, the exit
// label that Finish places before the end word.
TEST_F(CodeGenTest, WhileWithReturn) {
  // while (Ready()) return;
  const Words words = Compile({Do(addr::ScriptStmt_NewWhile, {Call("Ready"), Do(addr::ScriptStmt_NewReturn, {0})})});
  EXPECT_EQ(words, (Words{Op(2, 1, 0), Op(0x16, 1, ready_), Op(24), Op(5, 1, 5), Op(4, 1, 1),  // 4..8
                          Op(2, 1, 1), Op(4, 1, 3), Op(4, 1, 4089), Op(2, 1, 2),               // 9..12
                          Op(2, 1, 3), 0xFF}));                                                // exit label, end
}

// Operators 1 to 6 become the jump operations 6 to 11 for integers and 12 to 17 for floats. The
// comparison is itself the jump: both sides are pushed, and no result word is pushed and tested in
// between.
TEST_F(CodeGenTest, ComparisonsChooseIntegerOrFloatJumps) {
  for (uint32_t op = 1; op <= 6; ++op) {
    for (const bool floats : {false, true}) {
      // A new reserve starts the code over but keeps the label table, whose numbers go on rising.
      // That is why the two label words below are checked by their low byte only.
      Do(addr::CodeBuffer_Reserve, {kBuffer, 64});
      const uint32_t l = floats ? Float(2.0f) : Int(1), r = floats ? Float(1.5f) : Int(2);
      const Words words = Compile({Do(addr::ScriptStmt_NewIf, {OpExpr(l, op, r), 0, 0})});
      const uint32_t push = floats ? 19 : 18;
      const uint32_t a = floats ? Bits(2.0f) : 1, b = floats ? Bits(1.5f) : 2;
      const uint32_t compare = (floats ? 11 : 5) + op;
      ASSERT_EQ(words.size(), 9u);
      EXPECT_EQ(words[0], Op(push, 2));
      EXPECT_EQ(words[1], a);
      EXPECT_EQ(words[2], Op(push, 2));
      EXPECT_EQ(words[3], b);
      EXPECT_EQ(words[4], Op(compare, 1, 2)) << op << floats;  // to L1, two words on
      EXPECT_EQ(words[5], Op(4, 1, 2));
      EXPECT_EQ(words[6] & 0xFF, 2u);
      EXPECT_EQ(words[7] & 0xFF, 2u);
    }
  }
}

// Operation 20 turns the integer into a float and must stand right behind the push of 3, before
// the second value is pushed. The jump then takes the float form, 11 + 4 = 15.
TEST_F(CodeGenTest, IntegerAgainstFloatComparesAsFloats) {
  const Words words = Compile({Do(addr::ScriptStmt_NewIf, {OpExpr(Int(3), 4, Float(2.5f)), 0, 0})});
  EXPECT_EQ(words, (Words{Op(18, 2), 3, Op(20), Op(19, 2), Bits(2.5f), Op(15, 1, 2), Op(4, 1, 2), Op(2, 1, 0),
                          Op(2, 1, 1), 0xFF}));
}

TEST_F(CodeGenTest, LogicalOperatorsShortCircuit) {
  // if (Ready() or Ready()) ; -- the left's true jump goes straight to L0, its false jump to the middle label.
  const uint32_t n = Op(0x16, 1, ready_), r = Op(24);
  // A false left side goes from 2 to 4, the middle label in front of the right side. A true one
  // goes from 3 to 3 + 6 = 9, the then label, so the second call is passed over.
  EXPECT_EQ(Compile({Do(addr::ScriptStmt_NewIf, {OpExpr(Call("Ready"), 7, Call("Ready")), 0, 0})}),
            (Words{n, r, Op(5, 1, 2), Op(4, 1, 6), Op(2, 1, 2), n, r, Op(5, 1, 3), Op(4, 1, 1), Op(2, 1, 0),
                   Op(2, 1, 1), 0xFF}));
  // if (Ready() and Ready()) ; -- the left's false jump goes straight to L1.
  Do(addr::CodeBuffer_Construct, {kBuffer});
  Do(addr::CodeBuffer_Reserve, {kBuffer, 64});
  // A false left side goes from 2 to 2 + 8 = 10, behind the then part. A true one goes from 3 to
  // the middle label at 4, and the right side decides.
  EXPECT_EQ(Compile({Do(addr::ScriptStmt_NewIf, {OpExpr(Call("Ready"), 8, Call("Ready")), 0, 0})}),
            (Words{n, r, Op(5, 1, 8), Op(4, 1, 1), Op(2, 1, 2), n, r, Op(5, 1, 3), Op(4, 1, 1), Op(2, 1, 0),
                   Op(2, 1, 1), 0xFF}));
  EXPECT_EQ(Flags(), 0u);
}

// The negation writes no instruction of its own; the condition is compiled with its two targets
// exchanged. The false jump at 2 now reaches 4, the then label, and the plain jump at 3 reaches 5,
// behind it. A negation has no right operand, so that is 0.
TEST_F(CodeGenTest, NotSwapsItsLabels) {
  const Words words = Compile({Do(addr::ScriptStmt_NewIf, {OpExpr(Call("Ready"), 9, 0), 0, 0})});
  EXPECT_EQ(words, (Words{Op(0x16, 1, ready_), Op(24), Op(5, 1, 2), Op(4, 1, 2), Op(2, 1, 0), Op(2, 1, 1), 0xFF}));
}

// Numbers are pushed although nothing uses them, and the comparison vanishes without a diagnostic.
// The statement with no expression and the null entry at the end of the list write nothing.
TEST_F(CodeGenTest, ExpressionStatements) {
  // 7; name; "text"; 1 eq 2; Ready(); -- the call statement pushes no result.
  const Words words = Compile({ExprStmt(Int(7)), ExprStmt(Do(addr::ScriptExpr_NewName, {Name("n")})),
                               ExprStmt(Str("t")), ExprStmt(OpExpr(Int(1), 1, Int(2))), ExprStmt(Call("Ready")),
                               ExprStmt(Float(0.5f)), Do(addr::ScriptStmt_NewFlag, {1}), ExprStmt(0), 0});
  EXPECT_EQ(words, (Words{Op(18, 2), 7, Op(0x16, 1, ready_), Op(19, 2), Bits(0.5f), Op(3, 1, 1), 0xFF}));
  EXPECT_EQ(CallsTo(addr::DebugPrintfDiscard).size(), 2u);  // the name and the text have no value
}

TEST_F(CodeGenTest, ReturnWithAValue) {
  const Words words = Compile({Do(addr::ScriptStmt_NewReturn, {Call("Fade", {Int(1)})}), ExprStmt(Int(9))});
  ASSERT_GE(words.size(), 4u);
  EXPECT_EQ(words[0] & 0xFF, 0x16u);
  // The call's own length field leads to the next instruction, so the test does not depend on how
  // many words the missing text argument takes.
  const uint32_t after = (words[0] >> 8) & 0xFF;
  EXPECT_EQ(words[after], Op(26));      // a float result
  EXPECT_EQ(words[after + 1], Op(25));  // into the result word
  // The statement behind the return is compiled all the same, and this jump passes its two words:
  // from after + 2 to after + 5.
  EXPECT_EQ(words[after + 2], Op(4, 1, 3));  // to the exit label, after "9;"
  EXPECT_EQ(words[after + 3], Op(18, 2));
  EXPECT_EQ(words[after + 5], Op(2, 1, 0));
  EXPECT_EQ(words.back(), 0xFFu);
}

TEST_F(CodeGenTest, ALabelAndAGotoOfOneNameAreOneLabel) {
  // Whichever statement comes first makes the label from its name, and the other finds it there. A
  // goto before its label gets the distance 1; one behind it gets -1, written 4095.
  for (const bool goto_first : {true, false}) {
    Do(addr::CodeBuffer_Construct, {kBuffer});
    Do(addr::CodeBuffer_Reserve, {kBuffer, 64});
    const uint32_t go = Do(addr::ScriptStmt_NewGoto, {Text("again")});
    const uint32_t label = Do(addr::ScriptStmt_NewLabel, {Text("again")});
    const Words words = Compile(goto_first ? std::vector<uint32_t>{go, label} : std::vector<uint32_t>{label, go});
    EXPECT_EQ(words, goto_first ? (Words{Op(4, 1, 1), Op(2, 1, 0), 0xFF}) : (Words{Op(2, 1, 0), Op(4, 1, 4095), 0xFF}));
  }
}

TEST_F(CodeGenTest, NativeCallArguments) {
  // Fade(5, "abc") -> the integer, the inline text, the float parameter's default word.
  const Words words = Compile({ExprStmt(Call("Fade", {Int(5), Str("abc")}))});
  // The length 5 counts the call word, one word for the integer, two for the text and one for the
  // default. The first character lies in the highest byte, so "abc" is 0x61626300, with a word of
  // zeros after it.
  EXPECT_EQ(words, (Words{Op(0x16, 5, fade_), 5, 0x61626300u, 0, 0xD005u, 0xFF}));
  // Surplus arguments write nothing; a text parameter takes at most 32 characters.
  Do(addr::CodeBuffer_Reserve, {kBuffer, 64});
  const std::string longer(40, 'x');
  const Words cut = Compile({ExprStmt(Call("Fade", {Int(1), Str(longer), Float(2.0f), Int(4), Int(5)}))});
  // The 40 characters are cut to 32, which take 33 / 4 + 1 = 9 words with their padding.
  EXPECT_EQ(cut[0], Op(0x16, 1 + 1 + 9 + 1, fade_));
  // The text starts behind the 4 header words, the call word and the integer.
  EXPECT_EQ(String(U32(kBuffer) + 4 * 6), std::string(32, 'x'));
  EXPECT_EQ(cut[11], 2u);  // the float literal's integer form, from the converter
}

// The first parameter of Move has kind 16: it is filled with the object's hash and uses up no
// argument, so the 3 goes to the second parameter. A call without an object gives the same word as
// one on "SELF".
TEST_F(CodeGenTest, ObjectWords) {
  struct Case { const char* object; uint32_t word; };
  const Case cases[] = {{nullptr, 0xC87B6F93u}, {"Player", TextHash("Player")}, {"SELF", 0xC87B6F93u},
                        {"Other", 0x2E0CF790u}};
  for (const Case& c : cases) {
    Do(addr::CodeBuffer_Reserve, {kBuffer, 64});
    const Words words = Compile({ExprStmt(Call("Move", {Int(3)}, c.object))});
    EXPECT_EQ(words, (Words{Op(0x16, 3, move_), c.word, 3, 0xFF})) << (c.object ? c.object : "none");
  }
  // A first parameter the kind test marks takes the object word too; another gets an argument.
  Do(addr::CodeBuffer_Reserve, {kBuffer, 64});
  // Check gets the object word because kind 40 passes the stubbed test, and the 6 moves on to its
  // second parameter. The first kind of Fade is 2, so there the 6 comes first.
  EXPECT_EQ(Compile({ExprStmt(Call("Check", {Int(6)}))}), (Words{Op(0x16, 3, check_), 0xC87B6F93u, 6, 0xFF}));
  Do(addr::CodeBuffer_Reserve, {kBuffer, 64});
  EXPECT_EQ(Compile({ExprStmt(Call("Fade", {Int(6)}))})[1], 6u);
}

// Without a parameter list there is nothing to convert the arguments by, so both are dropped and
// the call stays one word long.
TEST_F(CodeGenTest, ANativeWithoutASignatureTakesNoArguments) {
  const Words words = Compile({ExprStmt(Call("Odd", {Int(1), Int(2)}))});
  EXPECT_EQ(words, (Words{Op(0x16, 1, void_), 0xFF}));
}

// "Helper" is no native but has a script handle, so it becomes operation 0x17 with the handle
// inline. A name found in neither place writes nothing as a statement, its argument included, and
// is reported by name.
TEST_F(CodeGenTest, ScriptCallsAndUnknownNames) {
  const Words words = Compile({ExprStmt(Call("Helper")), ExprStmt(Call("Nowhere", {Int(1)})),
                               ExprStmt(OpExpr(Call("Nowhere"), 1, Int(0)))});
  // The unknown call in a value position still pushes the result word.
  EXPECT_EQ(words, (Words{0x217u, kHelperHandle, 0xFF}));
  const auto diagnostics = CallsTo(addr::DebugPrintfDiscard);
  ASSERT_GE(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0].r3(), sc::kUnknownCallText);
  EXPECT_EQ(String(diagnostics[0].r4()), "Nowhere");
}

// The condition needs a value to test, so operation 24 is written although no call stands before
// it; without it the jump at 1 would test something that was not pushed for it. That jump goes to
// 1 + 3 = 4, the one at 2 to 3.
TEST_F(CodeGenTest, AnUnknownCallInAValuePositionPushesTheResultWord) {
  const Words words = Compile({Do(addr::ScriptStmt_NewIf, {Call("Nowhere"), 0, 0})});
  EXPECT_EQ(words, (Words{Op(24), Op(5, 1, 3), Op(4, 1, 1), Op(2, 1, 0), Op(2, 1, 1), 0xFF}));
}

// Kinds 99 and 98 make the stubs report an error, one for the given argument and one for the
// missing one. Both words are written even so, and the call keeps its length of 3, so the words
// behind it stay in step.
TEST_F(CodeGenTest, ArgumentConversionErrorsAndDefaults) {
  Signature(24, 2, {99, 98});
  const uint32_t odd = Register(TextHash("Strict"), 24, kMove);
  const Words words = Compile({ExprStmt(Call("Strict", {Int(4)}))});
  EXPECT_EQ(words, (Words{Op(0x16, 3, odd), 4, 0xD062u, 0xFF}));
  EXPECT_EQ(CallsTo(addr::DebugPrintfDiscard).back().r3(), sc::kArgConvertText);
  EXPECT_EQ(Flags(), sc::kCodeIncomplete);  // the default converter's error
}

// A constant is laid out in several forms at once: the integer twice, the float, and the hash
// twice. 2.75 is cut to 2, and -1e20, below the 32-bit range, becomes 0x80000000. A name has zeros
// for its numbers and a hash instead.
TEST_F(CodeGenTest, ConstantArgumentValues) {
  constexpr uint32_t kValue = 0x43500000u;
  struct Case { uint32_t expr; uint32_t i; float f; uint32_t hash; };
  const uint32_t name = Do(addr::ScriptExpr_NewName, {Name("Left")});
  const Case cases[] = {{Int(-3), uint32_t(-3), -3.0f, 0}, {Float(2.75f), 2, 2.75f, 0},
                        {Float(-1e20f), 0x80000000u, -1e20f, 0}, {name, 0, 0.0f, TextHash("Left")}};
  for (const Case& c : cases) {
    Do(addr::CodeGen_ConstArgValue, {kValue, c.expr});
    EXPECT_EQ(U32(kValue + sc::kConstInt), c.i);
    EXPECT_EQ(U32(kValue + sc::kConstInt2), c.i);
    EXPECT_EQ(vela::LoadFloat(base(), kValue + sc::kConstFloat), c.f);
    EXPECT_EQ(U32(kValue + sc::kConstHash), c.hash);
    EXPECT_EQ(U32(kValue + sc::kConstObjectHash), c.hash);
  }
  // The name was the last case, so the value still describes it; it holds the address of the
  // expression's text, not a copy.
  EXPECT_EQ(U32(kValue + sc::kConstName), U32(name + sc::kExprText));
  const auto snapshot = Snapshot();
  // If either address is 0, nothing is written, not even at guest address 0.
  Do(addr::CodeGen_ConstArgValue, {0, name});
  Do(addr::CodeGen_ConstArgValue, {kValue, 0});
  EXPECT_TRUE(snapshot.Changes().empty());
}

TEST_F(CodeGenTest, TheSquareExpression) {
  constexpr uint32_t kNode = 0x43600000u;
  // These nodes are laid out by hand, with the operand in the fifth word. The square of -6 is
  // worked out while compiling and pushed as 36, a float operand gives 0, and the node with 2 in
  // its fourth word writes nothing.
  PutWords(kNode, {0x8202ADA0u, sc::kSquareExpr, sc::kTypeInt, 1, Int(-6), 0});
  PutWords(kNode + 0x40, {0x8202ADA0u, sc::kSquareExpr, sc::kTypeInt, 1, Float(1.0f), 0});
  PutWords(kNode + 0x80, {0x8202ADA0u, sc::kSquareExpr, sc::kTypeInt, 2, Int(2), 0});
  const Words words = Compile({ExprStmt(kNode), ExprStmt(kNode + 0x40), ExprStmt(kNode + 0x80)});
  EXPECT_EQ(words, (Words{Op(18, 2), 36, Op(18, 2), 0, 0xFF}));
}

// A buffer whose label table is missing still compiles its return: the exit label is asked of table 0, as
// the game asks it, and the jump to it is written; nothing marks the buffer incomplete.
TEST_F(CodeGenTest, AReturnWithoutALabelTableAsksTheExitLabelOfTableZero) {
  Stub(addr::LabelTable_GetExitLabel, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
  PutU32(kBuffer + sc::kCodeLabels, 0);
  const uint32_t count = U32(kBuffer + sc::kCodeCount);
  Do(addr::CodeGen_EmitReturn, {kBuffer, Do(addr::ScriptStmt_NewReturn, {0})});
  ASSERT_EQ(CallsTo(addr::LabelTable_GetExitLabel).size(), 1u);
  EXPECT_EQ(CallsTo(addr::LabelTable_GetExitLabel)[0].r3(), 0u);
  EXPECT_EQ(U32(kBuffer + sc::kCodeCount), count + 1);
  // No jump has been resolved here, so the operand is still the label number 7 and not a distance.
  EXPECT_EQ(U32(U32(kBuffer) + 4 * count), Op(4, 1, 7));
  EXPECT_EQ(Flags() & sc::kCodeIncomplete, 0u);
}

// A null statement is read where it points, at guest address 0, like any other: a flag statement laid there
// writes its flag instruction.
TEST_F(CodeGenTest, ANullStatementIsReadAtAddressZero) {
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
  // The field offsets serve as addresses here, since they are added to a statement address of 0.
  PutU32(sc::kNodeKind, sc::kFlagStmt);
  PutU8(sc::kStmtFlag, 0x5A);
  const uint32_t count = U32(kBuffer + sc::kCodeCount);
  Do(addr::CodeGen_EmitStatement, {kBuffer, 0});
  EXPECT_EQ(U32(kBuffer + sc::kCodeCount), count + 1);
  EXPECT_EQ(U32(U32(kBuffer) + 4 * count), Op(3, 1, 0x5A));
}

// A return into a full buffer sets the incomplete flag and asks for no label, as every statement compiler
// does.
TEST_F(CodeGenTest, AReturnIntoAFullBufferMarksItAndAsksNoLabel) {
  Stub(addr::LabelTable_GetExitLabel);
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
  // Lowering the capacity to the count makes the buffer full without having to fill it.
  PutU32(kBuffer + sc::kCodeCapacity, U32(kBuffer + sc::kCodeCount));
  Do(addr::CodeGen_EmitReturn, {kBuffer, Do(addr::ScriptStmt_NewReturn, {0})});
  EXPECT_EQ(Flags() & sc::kCodeIncomplete, sc::kCodeIncomplete);
  EXPECT_TRUE(CallsTo(addr::LabelTable_GetExitLabel).empty());
}

TEST_F(CodeGenTest, AFullBufferKeepsWalkingButWritesNothingMore) {
  std::vector<uint32_t> stmts;
  for (int i = 0; i < 6; ++i) stmts.push_back(ExprStmt(Call("Fade", {Int(i), Str("abcdefgh")})));
  const uint32_t list = List(stmts);
  Do(addr::CodeBuffer_Reserve, {kBuffer, 8});  // the last block of the heap
  const uint32_t code = U32(kBuffer);
  // Guard bytes behind the 8 reserved words. The trees had to be built before the reserve, or
  // their nodes could lie in this place.
  PutBytes(code + 32, std::vector<uint8_t>(64, 0xEE));
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
  Do(addr::CodeGen_EmitTree, {kBuffer, list});
  Do(addr::CodeBuffer_Finish, {kBuffer});
  EXPECT_EQ(Flags(), sc::kCodeIncomplete);
  // One such call needs 6 words: the call word, the integer, three for the text and the float's
  // default. With the header's 4 that is more than 8. The count may end below the capacity, since
  // a piece that does not fit is not written.
  EXPECT_LE(U32(kBuffer + sc::kCodeCount), 8u);
  EXPECT_EQ(Bytes(code + 32, 64), std::vector<uint8_t>(64, 0xEE));
}

// A block's statements are compiled where the block stands, in their order; a block without statements writes
// nothing.
TEST_F(CodeGenTest, ABlockCompilesItsStatementsInPlace) {
  // The inner statements form a list of their own under the block. Their words stand between those
  // of the outer 1 and 4, and the block adds none for itself.
  const uint32_t inner = List({ExprStmt(Int(2)), Do(addr::ScriptStmt_NewFlag, {3})});
  const Words words = Compile({ExprStmt(Int(1)), Do(addr::ScriptStmt_NewBlock, {inner}),
                               Do(addr::ScriptStmt_NewBlock, {0}), ExprStmt(Int(4))});
  EXPECT_EQ(words, (Words{Op(18, 2), 1, Op(18, 2), 2, Op(3, 1, 3), Op(18, 2), 4, 0xFF}));
  EXPECT_EQ(Flags(), 0u);
}

// A statement of any kind into a full buffer sets the incomplete flag and hands nothing on to the compiler of
// its kind.
TEST_F(CodeGenTest, AStatementIntoAFullBufferMarksItAndHandsNothingOn) {
  const struct {
    const char* name;
    uint32_t stmt;
  } cases[] = {
      {"call", ExprStmt(Call("Ready"))},
      {"expression", ExprStmt(Int(7))},
      {"if", Do(addr::ScriptStmt_NewIf, {Call("Ready"), ExprStmt(Int(7)), 0})},
      {"block", Do(addr::ScriptStmt_NewBlock, {List({ExprStmt(Int(2))})})},
      {"while", Do(addr::ScriptStmt_NewWhile, {Call("Ready"), ExprStmt(Int(2))})},
      {"goto", Do(addr::ScriptStmt_NewGoto, {Text("again")})},
      {"return", Do(addr::ScriptStmt_NewReturn, {0})},
      {"label", Do(addr::ScriptStmt_NewLabel, {Text("again")})},
  };
  // Stubbed once the trees are built. A compiler that is reached leaves a recorded call, so an
  // empty record shows that none of them was.
  for (const uint32_t compiler : {addr::CodeGen_EmitIf, addr::CodeGen_EmitTree, addr::CodeGen_EmitWhile,
                                  addr::CodeGen_EmitGoto, addr::CodeGen_EmitReturn, addr::CodeGen_EmitLabelStatement,
                                  addr::CodeGen_EmitCall, addr::CodeGen_EmitExpr}) {
    Stub(compiler);
  }
  for (const auto& c : cases) {
    Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
    const uint32_t count = U32(kBuffer + sc::kCodeCount);
    // No word is free from here on. The flag is cleared as well, because the mark left by the case
    // before would let the check pass by itself.
    PutU32(kBuffer + sc::kCodeCapacity, count);
    PutU32(kBuffer + sc::kCodeFlags, 0);
    ClearCalls();
    Do(addr::CodeGen_EmitStatement, {kBuffer, c.stmt});
    EXPECT_EQ(Flags() & sc::kCodeIncomplete, sc::kCodeIncomplete) << c.name;
    EXPECT_TRUE(Calls().empty()) << c.name << ": " << Calls().size() << " calls";
    EXPECT_EQ(U32(kBuffer + sc::kCodeCount), count) << c.name;
  }
}

// An expression statement without an expression compiles nothing, whatever lies at guest address 0.
TEST_F(CodeGenTest, AnExpressionStatementWithoutAnExpressionCompilesNothing) {
  Stub(addr::CodeGen_EmitCall);
  Stub(addr::CodeGen_EmitExpr);
  Do(addr::CodeBuffer_WriteHeader, {kBuffer, Text("")});
  // The word at address 0 now looks like a call expression, so following the null address would
  // lead to one of the two stubs and leave a call.
  PutU32(sc::kNodeKind, sc::kCallExpr);
  const uint32_t stmt = ExprStmt(0);
  const uint32_t count = U32(kBuffer + sc::kCodeCount);
  // Building the statement and writing the header also record calls; they are dropped so that what
  // remains comes from the statement compiler.
  ClearCalls();
  Do(addr::CodeGen_EmitStatement, {kBuffer, stmt});
  EXPECT_TRUE(Calls().empty()) << Calls().size() << " calls";
  EXPECT_EQ(U32(kBuffer + sc::kCodeCount), count);
  EXPECT_EQ(Flags(), 0u);
}

}  // namespace compiler_code_gen_test
