// Code generation: the syntax tree's statements and expressions turned into code words, with conditions
// compiled to jumps between labels, and calls compiled to native-call or script-call instructions whose
// native is resolved by its name's hash against the registry as it stands.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace code_gen_detail {

using namespace script_compiler;

uint32_t L32(const uint8_t* base, uint32_t a) { return vela::Load32(base, a); }

// The bit is or-ed in, so other flags survive. Marking does not stop generation: callers return or
// carry on, and the flag tells afterwards that words are missing.
void MarkIncomplete(uint8_t* base, uint32_t buffer) {
  vela::Store32(base, buffer + kCodeFlags, L32(base, buffer + kCodeFlags) | kCodeIncomplete);
}

// Whether the buffer has code words and room for one more; marks it incomplete when not.
bool HasRoom(uint8_t* base, uint32_t buffer) {
  // Tests for a single word. With capacity 100 and count 99 this passes, yet a two-word push would
  // then store its first word, lose its second and mark the buffer through the append.
  if (L32(base, buffer + kCodeWords) != 0 && L32(base, buffer + kCodeCount) < L32(base, buffer + kCodeCapacity))
    return true;
  MarkIncomplete(base, buffer);
  return false;
}

// Gives 0 when the buffer has no label table, which the goto and label statements test before
// using it.
uint32_t Labels(const uint8_t* base, uint32_t buffer) { return L32(base, buffer + kCodeLabels); }

// The length counts all words of the instruction, its first included. CodeGen_ResolveJumps steps
// by it, so an instruction with inline data must state it or its data would be read as an opcode.
void Emit(Caller& call, uint32_t buffer, uint32_t op, uint32_t operand = 0, uint32_t length = 1) {
  call(addr::CodeBuffer_Emit, {buffer, op, length, operand});
}

// The number can go into jumps before the label has a position: jumps carry label numbers until
// CodeGen_ResolveJumps turns them into distances.
uint32_t NewLabel(Caller& call, const uint8_t* base, uint32_t buffer) {
  return call(addr::LabelTable_NewLabel, {Labels(base, buffer)});
}

// Writes a one-word label instruction at the current place; its index in the code later becomes
// the label's position.
void Define(Caller& call, uint32_t buffer, uint32_t label) { call(addr::CodeGen_DefineLabel, {buffer, label}); }

// The text is an image address that GA maps. Reporting leaves the buffer's flags alone, so code
// that must count as incomplete needs MarkIncomplete too.
void Diagnostic(Caller& call, uint32_t text, uint32_t arg = 0) {
  call(addr::DebugPrintfDiscard, {GA(text), arg});
}

// Folds A to Z alone ('A' 65 becomes 97) and compares other bytes exactly. A text that is a prefix
// of the other differs at its terminator, so "ab" does not match "abc".
bool SameTextNoCase(const uint8_t* base, uint32_t a, uint32_t b) {
  const auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; };
  for (;; ++a, ++b) {
    const uint8_t x = lower(vela::Load8(base, a)), y = lower(vela::Load8(base, b));
    if (x != y) return false;
    if (x == 0) return true;
  }
}

}  // namespace code_gen_detail

namespace cg = code_gen_detail;
namespace sc = script_compiler;

// (buffer, operator, true label, false label): the integer comparison's jump, then the jump to false.
PPC_FUNC(CodeGen_EmitIntCompareJump) {
  Caller call(ctx, base, addr::CodeGen_EmitIntCompareJump);
  const uint32_t buffer = ctx.r3.u32, op = ctx.r4.u32, yes = ctx.r5.u32, no = ctx.r6.u32;
  // Operators 1 to 6 are offsets from the base opcode, so 3 gives kOpIntCompare + 3; others give
  // opcode 0. When this jump is not taken, the next instruction goes to the false label, so
  // neither label has to follow directly.
  cg::Emit(call, buffer, op >= 1 && op <= 6 ? sc::kOpIntCompare + op : 0, yes);
  cg::Emit(call, buffer, sc::kOpJump, no);
}

PPC_FUNC(CodeGen_EmitFloatCompareJump) {
  Caller call(ctx, base, addr::CodeGen_EmitFloatCompareJump);
  const uint32_t buffer = ctx.r3.u32, op = ctx.r4.u32, yes = ctx.r5.u32, no = ctx.r6.u32;
  // Same scheme as the integer version with its own opcode base; the caller must have emitted both
  // operands as floats, as no conversion happens here.
  cg::Emit(call, buffer, op >= 1 && op <= 6 ? sc::kOpFloatCompare + op : 0, yes);
  cg::Emit(call, buffer, sc::kOpJump, no);
}

// (buffer, expression, true label, false label): jumps to the true label when it holds, else to the false.
PPC_FUNC(CodeGen_EmitCondition) {
  Caller call(ctx, base, addr::CodeGen_EmitCondition);
  const uint32_t buffer = ctx.r3.u32, expr = ctx.r4.u32, yes = ctx.r5.u32, no = ctx.r6.u32;
  // A missing condition emits no jump, so control runs into whatever follows; in an if or a while
  // that is the label of the body.
  if (expr == 0) return;
  // Operator expressions branch by themselves and leave no value to test; other kinds push a value
  // that the jump-if-zero below consumes.
  if (cg::L32(base, expr + sc::kNodeKind) == sc::kOperatorExpr) {
    call.Tail(addr::CodeGen_EmitOperatorCondition, {buffer, expr, yes, no});
    return;
  }
  call(addr::CodeGen_EmitExpr, {buffer, expr, yes, no});
  // Zero means false. The unconditional jump after it handles every other value, so both outcomes
  // leave through a jump.
  cg::Emit(call, buffer, sc::kOpJumpIfZero, no);
  cg::Emit(call, buffer, sc::kOpJump, yes);
}

PPC_FUNC(CodeGen_EmitConversion) {
  Caller call(ctx, base, addr::CodeGen_EmitConversion);
  const uint32_t buffer = ctx.r3.u32, expr = ctx.r4.u32;
  // The expression's own type is the target of the conversion; the source type is held in a
  // separate field.
  const uint32_t to = cg::L32(base, expr + sc::kExprType), from = cg::L32(base, expr + sc::kConvSource);
  // The operand's code has to come first, since the conversion instruction works on the value it
  // leaves.
  call(addr::CodeGen_EmitExpr, {buffer, cg::L32(base, expr + sc::kConvOperand), ctx.r5.u32, ctx.r6.u32});
  // Two pairs need an instruction: integer to float and truth to integer. For other pairs the
  // operand's value passes on unchanged.
  if (to == sc::kTypeFloat && from == sc::kTypeInt) cg::Emit(call, buffer, sc::kOpIntToFloat);
  else if (to == sc::kTypeInt && from == sc::kTypeTruth) cg::Emit(call, buffer, sc::kOpTruthToInt);
}

PPC_FUNC(CodeGen_EmitSquare) {
  Caller call(ctx, base, addr::CodeGen_EmitSquare);
  const uint32_t buffer = ctx.r3.u32, expr = ctx.r4.u32;
  // Another operator emits no code at all, unlike a bad operand below, which still pushes a value.
  if (cg::L32(base, expr + sc::kOpCode) != 1) {
    cg::Diagnostic(call, sc::kSquareOperatorText);
    return;
  }
  const uint32_t operand = cg::L32(base, expr + sc::kOpLeft);
  uint32_t value = 0;
  if (operand != 0 && cg::L32(base, operand + sc::kNodeKind) == sc::kIntExpr) {
    // The square is worked out at compile time, so 7 becomes a push of 49. The unsigned product
    // wraps at 32 bits: 65536 squared gives 0.
    const uint32_t v = cg::L32(base, operand + sc::kExprValue);
    value = v * v;
  } else {
    // The value stays 0 here and is still pushed, so code that expects an operand finds one.
    cg::Diagnostic(call, sc::kSquareOperandText);
  }
  // Length 2 covers this word and the value word appended next.
  cg::Emit(call, buffer, sc::kOpPushInt, 0, 2);
  call(addr::CodeBuffer_AppendWord, {buffer, value});
}

// (buffer, operator expression, true label, false label): comparisons and the logical operators as jumps.
PPC_FUNC(CodeGen_EmitOperatorCondition) {
  Caller call(ctx, base, addr::CodeGen_EmitOperatorCondition);
  const uint32_t buffer = ctx.r3.u32, expr = ctx.r4.u32, yes = ctx.r5.u32, no = ctx.r6.u32;
  if (expr == 0) return;
  const uint32_t op = cg::L32(base, expr + sc::kOpCode);
  const uint32_t left = cg::L32(base, expr + sc::kOpLeft), right = cg::L32(base, expr + sc::kOpRight);
  // kOpNot is the one operator allowed without a right operand. Both labels are required, so a
  // comparison used as a plain statement, which passes kNoLabel twice, emits nothing.
  if (op == 0 || left == 0 || (right == 0 && op != sc::kOpNot) || yes == sc::kNoLabel || no == sc::kNoLabel) return;
  if (op <= 6) {
    // Left before right fixes the order in which the comparison finds its two values.
    call(addr::CodeGen_EmitExpr, {buffer, left, yes, no});
    call(addr::CodeGen_EmitExpr, {buffer, right, yes, no});
    // The left operand's type alone picks the comparison; a mismatch is reported but code is still
    // emitted.
    const uint32_t type = cg::L32(base, left + sc::kExprType);
    if (type != cg::L32(base, right + sc::kExprType)) cg::Diagnostic(call, sc::kOperandTypesText);
    call(type == sc::kTypeFloat ? addr::CodeGen_EmitFloatCompareJump : addr::CodeGen_EmitIntCompareJump,
         {buffer, op, yes, no});
  } else if (op == 7 || op == 8) {
    // The middle label stands before the right operand's code. It is reached only when the left
    // side has not settled the result.
    const uint32_t middle = cg::NewLabel(call, base, buffer);
    // Operator 7 jumps to true as soon as the left side holds; operator 8 jumps to false as soon
    // as it fails. In both cases the right side is then skipped, including any calls in it.
    if (op == 7) call(addr::CodeGen_EmitCondition, {buffer, left, yes, middle});
    else call(addr::CodeGen_EmitCondition, {buffer, left, middle, no});
    cg::Define(call, buffer, middle);
    call(addr::CodeGen_EmitCondition, {buffer, right, yes, no});
  } else if (op == sc::kOpNot) {
    // Negation costs no instruction: the operand is compiled with its two labels swapped.
    call(addr::CodeGen_EmitCondition, {buffer, left, no, yes});
  } else {
    cg::Diagnostic(call, sc::kUnknownOperatorText);
  }
}

// (buffer, expression or 0, true label, false label): the expression's value code.
PPC_FUNC(CodeGen_EmitExpr) {
  // The labels matter to operator expressions, directly or under a conversion; other kinds ignore
  // them. Name and string expressions are reported and push nothing.
  Caller call(ctx, base, addr::CodeGen_EmitExpr);
  const uint32_t buffer = ctx.r3.u32, expr = ctx.r4.u32, yes = ctx.r5.u32, no = ctx.r6.u32;
  if (expr == 0) return;
  switch (cg::L32(base, expr + sc::kNodeKind)) {
    case sc::kNameExpr: cg::Diagnostic(call, sc::kNameValueText); break;
    case sc::kStringExpr: cg::Diagnostic(call, sc::kStringValueText); break;
    case sc::kIntExpr:
      cg::Emit(call, buffer, sc::kOpPushInt, 0, 2);
      call(addr::CodeBuffer_AppendWord, {buffer, cg::L32(base, expr + sc::kExprValue)});
      break;
    case sc::kFloatExpr:
      cg::Emit(call, buffer, sc::kOpPushFloat, 0, 2);
      // The float widens to double because that is how float arguments are passed;
      // CodeBuffer_AppendFloat narrows it back to the same bits.
      call(addr::CodeBuffer_AppendFloat, {buffer}, {double(vela::LoadFloat(base, expr + sc::kExprValue))});
      break;
    case sc::kConversionExpr: call(addr::CodeGen_EmitConversion, {buffer, expr, yes, no}); break;
    case sc::kCallExpr: {
      const uint32_t type = call(addr::CodeGen_EmitCall, {buffer, expr});
      // A call leaves its result outside the operand values, so a push must follow it. Any type
      // but float, 0 included, takes kOpPushResult.
      cg::Emit(call, buffer, type == sc::kTypeFloat ? sc::kOpPushFloatResult : sc::kOpPushResult);
      break;
    }
    // An operator expression produces jumps to the two labels, not a pushed value.
    case sc::kOperatorExpr: call(addr::CodeGen_EmitOperatorCondition, {buffer, expr, yes, no}); break;
    case sc::kSquareExpr: call(addr::CodeGen_EmitSquare, {buffer, expr}); break;
    default: cg::Diagnostic(call, sc::kUnknownExprText); break;
  }
}

PPC_FUNC(CodeGen_EmitIf) {
  Caller call(ctx, base, addr::CodeGen_EmitIf);
  const uint32_t buffer = ctx.r3.u32, stmt = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) return;
  const uint32_t l1 = cg::NewLabel(call, base, buffer), l2 = cg::NewLabel(call, base, buffer);
  // Code order with an else part: condition, l1, then part, jump to l3, l2, else part, l3. Without
  // one, l2 simply follows the then part and l3 is never made.
  call(addr::CodeGen_EmitCondition, {buffer, cg::L32(base, stmt + sc::kStmtCondition), l1, l2});
  cg::Define(call, buffer, l1);
  const uint32_t otherwise = cg::L32(base, stmt + sc::kStmtElse);
  if (otherwise != 0) {
    const uint32_t l3 = cg::NewLabel(call, base, buffer);
    call(addr::CodeGen_EmitStatement, {buffer, cg::L32(base, stmt + sc::kStmtThen)});
    // Without this jump the then part would run on into the else part.
    cg::Emit(call, buffer, sc::kOpJump, l3);
    cg::Define(call, buffer, l2);
    call(addr::CodeGen_EmitStatement, {buffer, otherwise});
    cg::Define(call, buffer, l3);
  } else {
    call(addr::CodeGen_EmitStatement, {buffer, cg::L32(base, stmt + sc::kStmtThen)});
    cg::Define(call, buffer, l2);
  }
}

PPC_FUNC(CodeGen_EmitWhile) {
  Caller call(ctx, base, addr::CodeGen_EmitWhile);
  const uint32_t buffer = ctx.r3.u32, stmt = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) return;
  // Fresh numbers for each loop keep nested loops apart: l1 is the test, l2 the body, l3 the way
  // out.
  const uint32_t l1 = cg::NewLabel(call, base, buffer), l2 = cg::NewLabel(call, base, buffer),
                 l3 = cg::NewLabel(call, base, buffer);
  // Defined ahead of the condition, so the jump at the end of the body evaluates the condition
  // again on each pass.
  cg::Define(call, buffer, l1);
  call(addr::CodeGen_EmitCondition, {buffer, cg::L32(base, stmt + sc::kStmtCondition), l2, l3});
  cg::Define(call, buffer, l2);
  call(addr::CodeGen_EmitStatement, {buffer, cg::L32(base, stmt + sc::kStmtBody)});
  cg::Emit(call, buffer, sc::kOpJump, l1);
  cg::Define(call, buffer, l3);
}

PPC_FUNC(CodeGen_EmitGoto) {
  Caller call(ctx, base, addr::CodeGen_EmitGoto);
  const uint32_t buffer = ctx.r3.u32, stmt = ctx.r4.u32;
  const uint32_t name = cg::L32(base, stmt + sc::kStmtName);
  if (!cg::HasRoom(base, buffer)) return;
  // With no name or no label table there is no number to jump to, so the buffer is marked and no
  // jump is written.
  if (name == 0 || cg::Labels(base, buffer) == 0) {
    cg::MarkIncomplete(base, buffer);
    return;
  }
  // A forward goto creates the label here, and the later label statement finds the same number by
  // its exact text. If no such statement follows, CodeGen_ResolveJumps marks the code incomplete.
  cg::Emit(call, buffer, sc::kOpJump, call(addr::LabelTable_FindOrAdd, {cg::Labels(base, buffer), name}));
}

PPC_FUNC(CodeGen_EmitLabelStatement) {
  Caller call(ctx, base, addr::CodeGen_EmitLabelStatement);
  const uint32_t buffer = ctx.r3.u32, stmt = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) return;
  const uint32_t name = cg::L32(base, stmt + sc::kStmtName);
  if (name == 0 || cg::Labels(base, buffer) == 0) {
    cg::MarkIncomplete(base, buffer);
    return;
  }
  // A label that an earlier goto has already added keeps its number. If a name is defined twice,
  // the later position overwrites the earlier one when jumps are resolved.
  cg::Define(call, buffer, call(addr::LabelTable_FindOrAdd, {cg::Labels(base, buffer), name}));
}

// (buffer, return statement): the value into the result word, then the jump to the exit label. Like every
// statement compiler it checks the buffer's room first; the label table is read as the buffer holds it.
PPC_FUNC(CodeGen_EmitReturn) {
  Caller call(ctx, base, addr::CodeGen_EmitReturn);
  const uint32_t buffer = ctx.r3.u32, stmt = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) return;
  // All returns in a buffer share one exit label, made on first use. CodeBuffer_Finish defines it
  // just before the end word, and leaves it out when no return asked for it.
  const uint32_t exit = call(addr::LabelTable_GetExitLabel, {cg::Labels(base, buffer)});
  const uint32_t value = cg::L32(base, stmt + sc::kStmtExpr);
  if (value != 0) {
    call(addr::CodeGen_EmitExpr, {buffer, value, exit, exit});
    // The pop has to stand before the jump to take effect; a return without a value leaves the
    // result word as it was.
    cg::Emit(call, buffer, sc::kOpPopResult);
  }
  cg::Emit(call, buffer, sc::kOpJump, exit);
}

// (buffer, statement): the statement's code by its kind.
PPC_FUNC(CodeGen_EmitStatement) {
  Caller call(ctx, base, addr::CodeGen_EmitStatement);
  const uint32_t buffer = ctx.r3.u32, stmt = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) return;
  switch (cg::L32(base, stmt + sc::kNodeKind)) {
    case sc::kIfStmt: call(addr::CodeGen_EmitIf, {buffer, stmt}); break;
    case sc::kBlockStmt:
      // An empty block emits nothing; a filled one recurses through CodeGen_EmitTree, so nesting
      // depth becomes call depth.
      if (const uint32_t list = cg::L32(base, stmt + sc::kStmtList)) call(addr::CodeGen_EmitTree, {buffer, list});
      break;
    case sc::kWhileStmt: call(addr::CodeGen_EmitWhile, {buffer, stmt}); break;
    case sc::kGotoStmt: call(addr::CodeGen_EmitGoto, {buffer, stmt}); break;
    case sc::kReturnStmt: call(addr::CodeGen_EmitReturn, {buffer, stmt}); break;
    case sc::kLabelStmt: call(addr::CodeGen_EmitLabelStatement, {buffer, stmt}); break;
    // The flag is read as one byte, so the operand lies between 0 and 255.
    case sc::kFlagStmt: cg::Emit(call, buffer, sc::kOpFlag, vela::Load8(base, stmt + sc::kStmtFlag)); break;
    default: {
      const uint32_t expr = cg::L32(base, stmt + sc::kStmtExpr);
      if (expr == 0) break;
      // A call used as a statement bypasses CodeGen_EmitExpr, which would push a result that
      // nothing takes off again.
      if (cg::L32(base, expr + sc::kNodeKind) == sc::kCallExpr) call(addr::CodeGen_EmitCall, {buffer, expr});
      else call(addr::CodeGen_EmitExpr, {buffer, expr, sc::kNoLabel, sc::kNoLabel});
      break;
    }
  }
}

// (buffer, statement list): each statement in order; the room check once, before the first.
PPC_FUNC(CodeGen_EmitTree) {
  Caller call(ctx, base, addr::CodeGen_EmitTree);
  const uint32_t buffer = ctx.r3.u32, list = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) return;
  // The walk goes on even if the buffer fills on the way, since CodeGen_EmitStatement checks the
  // room for itself. Cells without a statement are skipped.
  for (uint32_t cell = list; cell != 0; cell = cg::L32(base, cell + sc::kCellNext))
    if (const uint32_t stmt = cg::L32(base, cell + sc::kCellStmt)) call(addr::CodeGen_EmitStatement, {buffer, stmt});
}

// (expression) -> the text of a name or string expression, else 0.
PPC_FUNC(ScriptExpr_GetName) {
  const uint32_t expr = ctx.r3.u32;
  // A null expression is treated as an integer kind, which leads to the 0 result without reading
  // through the pointer.
  const uint32_t kind = expr != 0 ? cg::L32(base, expr + sc::kNodeKind) : sc::kIntExpr;
  ctx.r3.u64 = kind == sc::kNameExpr || kind == sc::kStringExpr ? cg::L32(base, expr + sc::kExprText) : 0;
}

// (object name) -> its hash; the two reserved names have fixed hashes.
PPC_FUNC(CodeGen_HashObjectName) {
  Caller call(ctx, base, addr::CodeGen_HashObjectName);
  const uint32_t name = ctx.r3.u32;
  // Both reserved names match in any letter case and never reach HashName.
  if (cg::SameTextNoCase(base, name, GA(sc::kReservedObjectName))) ctx.r3.u64 = sc::kNoObjectHash;
  else if (cg::SameTextNoCase(base, name, GA(sc::kOtherObjectName))) ctx.r3.u64 = sc::kOtherObjectHash;
  else call.Tail(addr::HashName, {name});
}

// (value record, expression): the integer, float and hash forms of a constant argument.
PPC_FUNC(CodeGen_ConstArgValue) {
  Caller call(ctx, base, addr::CodeGen_ConstArgValue);
  const uint32_t out = ctx.r3.u32, expr = ctx.r4.u32;
  if (out == 0 || expr == 0) return;
  const uint32_t name = call(addr::ScriptExpr_GetName, {expr});
  vela::Store32(base, out + sc::kConstName, name);
  // Numeric constants have no name, so the name and both hash fields end up 0 for them.
  const uint32_t hash = name != 0 ? call(addr::HashName, {name}) : 0;
  vela::Store32(base, out + sc::kConstHash, hash);
  const uint32_t object_hash = hash == sc::kNoObjectHash || hash == sc::kOtherObjectHash ? hash
                               : name != 0 ? call(addr::HashName, {name}) : 0;
  vela::Store32(base, out + sc::kConstObjectHash, object_hash);
  const uint32_t kind = cg::L32(base, expr + sc::kNodeKind);
  if (kind == sc::kIntExpr) {
    const uint32_t v = cg::L32(base, expr + sc::kExprValue);
    vela::Store32(base, out + sc::kConstInt, v);
    vela::Store32(base, out + sc::kConstInt2, v);
    // The word is taken as signed before it becomes a float: 0xFFFFFFFF gives -1.0, not
    // 4294967295.
    vela::StoreFloat(base, out + sc::kConstFloat, float(int32_t(v)));
  } else if (kind == sc::kFloatExpr) {
    const float f = vela::LoadFloat(base, expr + sc::kExprValue);
    // The integer forms drop the fraction, so 2.75 is stored as 2, while the float form keeps
    // 2.75.
    const uint32_t v = uint32_t(TruncToS32(double(f)));
    vela::Store32(base, out + sc::kConstInt, v);
    vela::Store32(base, out + sc::kConstInt2, v);
    vela::StoreFloat(base, out + sc::kConstFloat, f);
  } else {
    // Names, strings and other kinds get zero numbers, so no stale stack contents remain in the
    // record's number fields.
    vela::Store32(base, out + sc::kConstInt, 0);
    vela::Store32(base, out + sc::kConstInt2, 0);
    vela::StoreFloat(base, out + sc::kConstFloat, vela::LoadFloat(base, GA(sc::kFloatZero)));
  }
}

// (buffer, parameter type): the default word of a missing argument.
PPC_FUNC(CodeGen_EmitDefaultArg) {
  Caller call(ctx, base, addr::CodeGen_EmitDefaultArg);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t buffer = ctx.r3.u32, type = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) return;
  // Cleared first because the test after the append reads this word as the error sign.
  vela::Store32(base, frame.Local(0), 0);
  const uint32_t word = call(addr::NativeArg_DefaultWord, {type, frame.Local(0)});
  // The word goes in even when the error is set, which keeps the following arguments in their
  // places; the mark then tells that the code is not usable as it stands.
  call(addr::CodeBuffer_AppendWord, {buffer, word});
  if (vela::Load32(base, frame.Local(0)) != 0) cg::MarkIncomplete(base, buffer);
}

// (buffer, parameter type, argument expression): one argument entry.
PPC_FUNC(CodeGen_EmitNativeArg) {
  Caller call(ctx, base, addr::CodeGen_EmitNativeArg);
  StackFrame<0x70> frame(ctx, base, 32);
  const uint32_t buffer = ctx.r3.u32, type = ctx.r4.u32, arg = ctx.r5.u32;
  if (!cg::HasRoom(base, buffer)) return;
  if (arg == 0) {
    cg::Diagnostic(call, sc::kMissingArgText);
    return;
  }
  // Inline text is the one type that can take several words: a text of 5 characters needs (5 + 1)
  // / 4 + 1 = 2. An argument that is not a string expression becomes the empty name text.
  if (type == sc::kTypeInlineText) {
    const uint32_t text = cg::L32(base, arg + sc::kNodeKind) == sc::kStringExpr ? cg::L32(base, arg + sc::kExprText) : 0;
    call(addr::CodeBuffer_AppendString, {buffer, text != 0 ? text : GA(sc::kEmptyNameText), sc::kInlineTextLimit});
    return;
  }
  // The error word sits directly behind the value record in the same stack locals.
  const uint32_t value = frame.Local(0), error = frame.Local(sc::kConstValueBytes);
  call(addr::CodeGen_ConstArgValue, {value, arg});
  vela::Store32(base, error, 0);
  const uint32_t word = call(addr::NativeArg_ConvertConst, {type, value, error});
  call(addr::CodeBuffer_AppendWord, {buffer, word});
  // A failed conversion is only reported: its word is already in the code, and the buffer is not
  // marked for it.
  if (vela::Load32(base, error) != 0) cg::Diagnostic(call, sc::kArgConvertText);
}

// (buffer, native index, call expression) -> the native's result type; the native-call instruction.
PPC_FUNC(CodeGen_EmitNativeCall) {
  Caller call(ctx, base, addr::CodeGen_EmitNativeCall);
  const uint32_t buffer = ctx.r3.u32, index = ctx.r4.u32, expr = ctx.r5.u32;
  if (index == sc::kNoLabel) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t id = cg::L32(base, GA(sc::kNativeEntries) + sc::kNativeEntryBytes * index + sc::kNativeSignatureId);
  const uint32_t sig = GA(sc::kSignatures) + sc::kSignatureBytes * id;
  // An id past the last signature gives no parameters and result 0 without reading the signature's
  // fields. The call word is still written, and CodeGen_EmitCall reports the 0.
  const bool known = id <= sc::kLastSignatureId;
  const uint32_t params = known ? cg::L32(base, sig + sc::kSignatureParamCount) : 0;
  const uint32_t result = known ? cg::L32(base, sig + sc::kSignatureResultType) : 0;
  // Remembered because the instruction's length is known only after its arguments, when the first
  // word is patched.
  const uint32_t start = cg::L32(base, buffer + sc::kCodeCount);
  call(addr::CodeBuffer_AppendWord, {buffer, sc::kOpCallNative | index << sc::kOperandShift});
  if (params != 0) {
    uint32_t p = 0;
    const uint32_t object = cg::L32(base, expr + sc::kCallObject);
    const uint32_t first_type = cg::L32(base, sig + sc::kSignatureParamTypes);
    // An object before the call fills parameter 0 with its hash, and the written arguments then
    // start at parameter 1.
    if (object != 0) {
      call(addr::CodeBuffer_AppendWord, {buffer, call(addr::CodeGen_HashObjectName, {object})});
      // With no object given but an object type expected first, the placeholder hash takes that
      // place, so the first written argument is not mistaken for the object.
      p = 1;
    } else if (call(addr::ScriptKind_Check, {first_type}) != 0 || first_type == sc::kTypeObject) {
      call(addr::CodeBuffer_AppendWord, {buffer, sc::kNoObjectHash});
      p = 1;
    }
    uint32_t arg = cg::L32(base, expr + sc::kCallArgs);
    // The signature sets the number of entries: with 3 parameters, an object and one argument, p =
    // 1 takes the argument and p = 2 a default. Arguments beyond the signature are ignored.
    for (; p < params; ++p) {
      const uint32_t type = cg::L32(base, sig + sc::kSignatureParamTypes + 4 * p);
      if (arg != 0) {
        call(addr::CodeGen_EmitNativeArg, {buffer, type, cg::L32(base, arg + sc::kArgExpr)});
        arg = cg::L32(base, arg + sc::kArgNext);
      } else {
        call(addr::CodeGen_EmitDefaultArg, {buffer, type});
      }
    }
  }
  const uint32_t code = cg::L32(base, buffer + sc::kCodeWords);
  const uint32_t count = cg::L32(base, buffer + sc::kCodeCount);
  // False when even the call word did not fit; there is then no instruction at start to patch.
  if (code != 0 && count > start) {
    const uint32_t word = cg::L32(base, code + 4 * start);
    // With start 10 and count 14 the length becomes 4. The mask keeps a large count from spilling
    // into the operand bits, which hold the native's index.
    vela::Store32(base, code + 4 * start,
                  (word & ~sc::kLengthMask) | ((count - start) << sc::kLengthShift & sc::kLengthMask));
  }
  ctx.r3.u64 = result;
}

// (buffer, call expression) -> 2 after a call of a named script function, 0 when there is none.
PPC_FUNC(CodeGen_EmitScriptCall) {
  Caller call(ctx, base, addr::CodeGen_EmitScriptCall);
  StackFrame<0x160> frame(ctx, base, 256);
  const uint32_t buffer = ctx.r3.u32, expr = ctx.r4.u32;
  const uint32_t name = expr != 0 ? cg::L32(base, expr + sc::kCallName) : 0;
  if (name == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // Makes the local an empty text in case the formatting call writes nothing.
  vela::Store8(base, frame.Local(0), 0);
  call(addr::FormatValueIfSet, {frame.Local(0), name});
  const uint32_t handle = call(addr::NamedEntryTable_Find, {frame.Local(0)});
  // The four bits from bit 26 up must not all be zero for the handle to count as found: 0x04000000
  // passes, 0x03FFFFFF does not.
  if (((handle >> 26) & 0xF) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // Room for both words is checked before either is written, so a call never lacks its handle. The
  // 64-bit count keeps count + 2 from wrapping.
  const uint64_t count = cg::L32(base, buffer + sc::kCodeCount);
  if (cg::L32(base, buffer + sc::kCodeWords) == 0 || count + 2 > cg::L32(base, buffer + sc::kCodeCapacity)) {
    cg::MarkIncomplete(base, buffer);
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::CodeBuffer_AppendWord, {buffer, sc::kScriptCallWord});
  call(addr::CodeBuffer_AppendWord, {buffer, handle});
  ctx.r3.u64 = 2;
}

// (buffer, call expression or 0) -> the call's result type, or 0 when nothing was emitted.
PPC_FUNC(CodeGen_EmitCall) {
  Caller call(ctx, base, addr::CodeGen_EmitCall);
  const uint32_t buffer = ctx.r3.u32, expr = ctx.r4.u32;
  if (!cg::HasRoom(base, buffer)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t name = expr != 0 ? cg::L32(base, expr + sc::kCallName) : 0;
  if (name == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // Natives are looked up first, so a native hides a script function of the same name. The script
  // lookup runs only when the hash is not registered.
  const uint32_t index = call(addr::NativeTable_FindByHash, {call(addr::HashName, {name})});
  const uint32_t result = index == sc::kNoLabel ? call(addr::CodeGen_EmitScriptCall, {buffer, expr})
                                                : call(addr::CodeGen_EmitNativeCall, {buffer, index, expr});
  // A result of 0 is reported with the name, and the same 0 goes back to the caller.
  if (result == 0) cg::Diagnostic(call, sc::kUnknownCallText, name);
  ctx.r3.u64 = result;
}

}  // namespace guest
