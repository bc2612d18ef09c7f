// The script syntax tree: the node constructors the parser's rule actions call, the text helpers, the
// release routines of the node classes, the expression base's deleting destructor and the visitor dispatch
// routines that stand in the node class tables. Nodes, cells and texts live on the script heap.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace syntax_tree_detail {

using namespace script_compiler;

uint32_t TreeAlloc(Caller& call, uint32_t size, uint32_t line) {
  return call(addr::ScriptMem_Alloc, {size, GA(kTreeSourceTag), line, 0});
}

uint32_t TextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

void CopyBytes(uint8_t* base, uint32_t to, uint32_t from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) vela::Store8(base, to + i, vela::Load8(base, from + i));
}

// A child held in a field: its own release routine, then its block back to the heap, then the field cleared.
void ReleaseChild(Caller& call, uint8_t* base, uint32_t field) {
  const uint32_t child = vela::Load32(base, field);
  if (child == 0) return;
  call.Virtual(child, kReleaseSlot);
  call(addr::ScriptMem_Free, {child});
  vela::Store32(base, field, 0);
}

// A block held in a field, freed without releasing what it holds.
void FreeField(Caller& call, uint8_t* base, uint32_t field) {
  const uint32_t block = vela::Load32(base, field);
  if (block == 0) return;
  call(addr::ScriptMem_Free, {block});
  vela::Store32(base, field, 0);
}

// A list from `first`: each cell's item released and freed, then every cell after the first freed from the
// last back to the second. The console recurses once per cell; the walks give the same order of frees
// without growing the host stack for long scripts.
void ReleaseCells(Caller& call, uint8_t* base, uint32_t first, uint32_t item, uint32_t next) {
  for (uint32_t cell = first; cell != 0; cell = vela::Load32(base, cell + next)) ReleaseChild(call, base, cell + item);
  for (;;) {
    uint32_t prev = first;
    if (vela::Load32(base, prev + next) == 0) break;
    while (vela::Load32(base, vela::Load32(base, prev + next) + next) != 0) prev = vela::Load32(base, prev + next);
    FreeField(call, base, prev + next);
  }
}

// A list's first cell after its cells are released: freed and the field cleared.
void FreeList(Caller& call, uint8_t* base, uint32_t field, uint32_t release) {
  const uint32_t first = vela::Load32(base, field);
  if (first == 0) return;
  call(release, {first});
  call(addr::ScriptMem_Free, {first});
  vela::Store32(base, field, 0);
}

uint32_t NewNode(Caller& call, uint8_t* base, uint32_t size, uint32_t line, uint32_t cls, uint32_t kind) {
  const uint32_t node = TreeAlloc(call, size, line);
  if (node == 0) return 0;
  vela::Store32(base, node + kNodeClass, GA(cls));
  vela::Store32(base, node + kNodeKind, kind);
  return node;
}

// A node with its words at the given offsets.
uint32_t NewWith(Caller& call, uint8_t* base, uint32_t size, uint32_t line, uint32_t cls, uint32_t kind,
                 std::initializer_list<std::pair<uint32_t, uint32_t>> words) {
  const uint32_t node = NewNode(call, base, size, line, cls, kind);
  if (node == 0) return 0;
  for (const auto& [offset, value] : words) vela::Store32(base, node + offset, value);
  return node;
}

uint32_t NewExpr(Caller& call, uint8_t* base, uint32_t size, uint32_t line, uint32_t cls, uint32_t kind,
                 uint32_t type, uint32_t value) {
  const uint32_t node = NewNode(call, base, size, line, cls, kind);
  if (node == 0) return 0;
  vela::Store32(base, node + kExprType, type);
  vela::Store32(base, node + kExprValue, value);
  return node;
}

// A goto or label statement: a copy of its name, or of the empty text.
uint32_t NewNamedStmt(Caller& call, uint8_t* base, uint32_t name, uint32_t line, uint32_t cls, uint32_t kind) {
  const uint32_t node = NewNode(call, base, 16, line, cls, kind);
  if (node == 0) return 0;
  vela::Store32(base, node + 8, 0);
  const uint32_t text = call(addr::ScriptString_Duplicate, {name != 0 ? name : GA(kEmptyLabelText)});
  vela::Store32(base, node + kStmtName, text);
  return node;
}

// Appends a new cell to a list whose cells link through `next`; returns the head.
uint32_t Append(uint8_t* base, uint32_t list, uint32_t cell, uint32_t next) {
  if (cell == 0) return 0;
  if (list == 0) return cell;
  uint32_t last = list;
  while (vela::Load32(base, last + next) != 0) last = vela::Load32(base, last + next);
  vela::Store32(base, last + next, cell);
  return list;
}

// The visitor dispatch: the node and the visitor swap places, then the visitor's operation at `offset`.
void Accept(vela::PPCContext& ctx, uint8_t* base, uint32_t offset) {
  const uint32_t node = ctx.r3.u32, visitor = ctx.r4.u32;
  ctx.r3.u64 = visitor;
  ctx.r4.u64 = node;
  const uint32_t target = vela::Load32(base, vela::Load32(base, visitor) + offset);
  vela::Call(ctx, base, target, uint32_t(ctx.lr));
}

}  // namespace syntax_tree_detail

namespace st = syntax_tree_detail;
namespace sc = script_compiler;

namespace syntax_tree_detail {

// (node, flags) -> the node: the base class's table back in place, the block freed when bit 0 is set.
void DeletingDestructor(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t base_class) {
  Caller call(ctx, base, self);
  const uint32_t node = ctx.r3.u32, flags = ctx.r4.u32;
  vela::Store32(base, node + script_compiler::kNodeClass, GA(base_class));
  if (flags & 1) call(addr::Mem_DeleteObject, {node});
  ctx.r3.u64 = node;
}

}  // namespace syntax_tree_detail

// The statement base's and the expression base's deleting destructors.
PPC_FUNC(ScriptStmt_DeletingDestructor) {
  syntax_tree_detail::DeletingDestructor(ctx, base, addr::ScriptStmt_DeletingDestructor, sc::kClassStmtBase);
}
PPC_FUNC(ScriptExpr_DeletingDestructor) {
  syntax_tree_detail::DeletingDestructor(ctx, base, addr::ScriptExpr_DeletingDestructor, sc::kClassExprBase);
}

// (text) -> a script-heap copy of the text, or 0.
PPC_FUNC(ScriptString_Duplicate) {
  Caller call(ctx, base, addr::ScriptString_Duplicate);
  const uint32_t text = ctx.r3.u32;
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t n = st::TextLength(base, text);
  const uint32_t copy = st::TreeAlloc(call, n + 1, 24);
  if (copy != 0) st::CopyBytes(base, copy, text, n + 1);
  ctx.r3.u64 = copy;
}

PPC_FUNC(ScriptNode_ReleaseName12) {
  Caller call(ctx, base, addr::ScriptNode_ReleaseName12);
  st::FreeField(call, base, ctx.r3.u32 + sc::kExprText);
}

PPC_FUNC(ScriptNode_ReleaseOperands) {
  Caller call(ctx, base, addr::ScriptNode_ReleaseOperands);
  const uint32_t node = ctx.r3.u32;
  st::ReleaseChild(call, base, node + sc::kOpLeft);
  st::ReleaseChild(call, base, node + sc::kOpRight);
}

PPC_FUNC(ScriptNode_ReleaseChild16) {
  Caller call(ctx, base, addr::ScriptNode_ReleaseChild16);
  st::FreeField(call, base, ctx.r3.u32 + sc::kConvOperand);
}

// (argument cell): its expression, then the rest of the list, cell by cell.
PPC_FUNC(ScriptArgList_Release) {
  Caller call(ctx, base, addr::ScriptArgList_Release);
  st::ReleaseCells(call, base, ctx.r3.u32, sc::kArgExpr, sc::kArgNext);
}

PPC_FUNC(ScriptStmt_Release) {
  Caller call(ctx, base, addr::ScriptStmt_Release);
  st::ReleaseChild(call, base, ctx.r3.u32 + sc::kStmtExpr);
}

PPC_FUNC(ScriptStmt_ReleaseIf) {
  Caller call(ctx, base, addr::ScriptStmt_ReleaseIf);
  const uint32_t node = ctx.r3.u32;
  call(addr::ScriptStmt_Release, {node});
  st::ReleaseChild(call, base, node + sc::kStmtThen);
  st::ReleaseChild(call, base, node + sc::kStmtElse);
}

PPC_FUNC(ScriptStmt_ReleaseWhile) {
  Caller call(ctx, base, addr::ScriptStmt_ReleaseWhile);
  const uint32_t node = ctx.r3.u32;
  call(addr::ScriptStmt_Release, {node});
  st::ReleaseChild(call, base, node + sc::kStmtBody);
}

PPC_FUNC(ScriptStmt_ReleaseNamed) {
  Caller call(ctx, base, addr::ScriptStmt_ReleaseNamed);
  const uint32_t node = ctx.r3.u32;
  call(addr::ScriptStmt_Release, {node});
  st::FreeField(call, base, node + sc::kStmtName);
}

PPC_FUNC(ScriptStmt_ReleaseBase) { TailA(ctx, base, addr::ScriptStmt_Release); }

// (statement cell): each cell's statement released and freed; every cell after the first freed.
PPC_FUNC(ScriptStmtList_Release) {
  Caller call(ctx, base, addr::ScriptStmtList_Release);
  st::ReleaseCells(call, base, ctx.r3.u32, sc::kCellStmt, sc::kCellNext);
}

PPC_FUNC(ScriptNode_Accept72) { st::Accept(ctx, base, 72); }
PPC_FUNC(ScriptNode_Accept68) { st::Accept(ctx, base, 68); }
PPC_FUNC(ScriptNode_Accept64) { st::Accept(ctx, base, 64); }
PPC_FUNC(ScriptNode_Accept60) { st::Accept(ctx, base, 60); }
PPC_FUNC(ScriptNode_Accept56) { st::Accept(ctx, base, 56); }
PPC_FUNC(ScriptNode_Accept44) { st::Accept(ctx, base, 44); }
PPC_FUNC(ScriptNode_Accept52) { st::Accept(ctx, base, 52); }
PPC_FUNC(ScriptNode_Accept36) { st::Accept(ctx, base, 36); }
PPC_FUNC(ScriptNode_Accept28) { st::Accept(ctx, base, 28); }
PPC_FUNC(ScriptNode_Accept32) { st::Accept(ctx, base, 32); }
PPC_FUNC(ScriptNode_Accept24) { st::Accept(ctx, base, 24); }
PPC_FUNC(ScriptNode_Accept20) { st::Accept(ctx, base, 20); }
PPC_FUNC(ScriptNode_Accept16) { st::Accept(ctx, base, 16); }

// (quoted token text) -> a copy without its first and last character, or 0.
PPC_FUNC(ScriptString_CopyToken) {
  Caller call(ctx, base, addr::ScriptString_CopyToken);
  const uint32_t text = ctx.r3.u32;
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // A token shorter than two characters (which the scanner never hands over) gives the empty text
  // instead of a copy of minus one character.
  const uint32_t n = st::TextLength(base, text);
  const uint32_t inner = n >= 2 ? n - 2 : 0;
  const uint32_t copy = st::TreeAlloc(call, n >= 2 ? n - 1 : 1, 40);
  if (copy != 0) {
    st::CopyBytes(base, copy, text + 1, inner);
    vela::Store8(base, copy + inner, 0);
  }
  ctx.r3.u64 = copy;
}

PPC_FUNC(ScriptStmt_NewExpr) {
  Caller call(ctx, base, addr::ScriptStmt_NewExpr);
  ctx.r3.u64 = st::NewWith(call, base, 12, 51, sc::kClassStmtBase, sc::kExprStmt, {{sc::kStmtExpr, ctx.r3.u32}});
}

PPC_FUNC(ScriptStmt_NewIf) {
  Caller call(ctx, base, addr::ScriptStmt_NewIf);
  ctx.r3.u64 = st::NewWith(call, base, 20, 63, sc::kClassIf, sc::kIfStmt,
                           {{sc::kStmtCondition, ctx.r3.u32}, {sc::kStmtThen, ctx.r4.u32}, {sc::kStmtElse, ctx.r5.u32}});
}

PPC_FUNC(ScriptStmt_NewWhile) {
  Caller call(ctx, base, addr::ScriptStmt_NewWhile);
  ctx.r3.u64 = st::NewWith(call, base, 16, 77, sc::kClassWhile, sc::kWhileStmt,
                           {{sc::kStmtCondition, ctx.r3.u32}, {sc::kStmtBody, ctx.r4.u32}});
}

PPC_FUNC(ScriptStmt_NewGoto) {
  Caller call(ctx, base, addr::ScriptStmt_NewGoto);
  ctx.r3.u64 = st::NewNamedStmt(call, base, ctx.r3.u32, 89, sc::kClassGoto, sc::kGotoStmt);
}

PPC_FUNC(ScriptStmt_NewReturn) {
  Caller call(ctx, base, addr::ScriptStmt_NewReturn);
  ctx.r3.u64 = st::NewWith(call, base, 12, 109, sc::kClassReturn, sc::kReturnStmt, {{sc::kStmtExpr, ctx.r3.u32}});
}

PPC_FUNC(ScriptStmt_NewLabel) {
  Caller call(ctx, base, addr::ScriptStmt_NewLabel);
  ctx.r3.u64 = st::NewNamedStmt(call, base, ctx.r3.u32, 121, sc::kClassLabel, sc::kLabelStmt);
}

PPC_FUNC(ScriptStmt_NewFlag) {
  Caller call(ctx, base, addr::ScriptStmt_NewFlag);
  const uint8_t flag = uint8_t(ctx.r3.u32);
  const uint32_t node = st::NewNode(call, base, 16, 141, sc::kClassFlag, sc::kFlagStmt);
  if (node != 0) {
    vela::Store32(base, node + 8, 0);
    vela::Store8(base, node + sc::kStmtFlag, flag);
  }
  ctx.r3.u64 = node;
}

PPC_FUNC(ScriptStmt_NewBlock) {
  Caller call(ctx, base, addr::ScriptStmt_NewBlock);
  ctx.r3.u64 = st::NewWith(call, base, 16, 153, sc::kClassBlock, sc::kBlockStmt, {{8, 0}, {sc::kStmtList, ctx.r3.u32}});
}

// (list or 0, statement) -> the list's head, or 0 when the cell could not be made.
PPC_FUNC(ScriptList_Append) {
  Caller call(ctx, base, addr::ScriptList_Append);
  const uint32_t list = ctx.r3.u32, stmt = ctx.r4.u32;
  const uint32_t cell = st::TreeAlloc(call, sc::kStmtCellBytes, 165);
  if (cell != 0) {
    vela::Store32(base, cell + sc::kCellStmt, stmt);
    vela::Store32(base, cell + sc::kCellNext, 0);
  }
  ctx.r3.u64 = st::Append(base, list, cell, sc::kCellNext);
}

PPC_FUNC(ScriptArgList_Append) {
  Caller call(ctx, base, addr::ScriptArgList_Append);
  const uint32_t list = ctx.r3.u32, expr = ctx.r4.u32;
  const uint32_t cell = st::TreeAlloc(call, sc::kArgCellBytes, 187);
  if (cell != 0) {
    vela::Store32(base, cell + sc::kArgClass, GA(sc::kClassArgCell));
    vela::Store32(base, cell + sc::kArgExpr, expr);
    vela::Store32(base, cell + sc::kArgNext, 0);
  }
  ctx.r3.u64 = st::Append(base, list, cell, sc::kArgNext);
}

PPC_FUNC(ScriptExpr_NewName) {
  Caller call(ctx, base, addr::ScriptExpr_NewName);
  const uint32_t text = ctx.r3.u32;
  ctx.r3.u64 = st::NewExpr(call, base, 16, 209, sc::kClassName, sc::kNameExpr, sc::kTypeText,
                           text != 0 ? text : GA(sc::kEmptyNameText));
}

PPC_FUNC(ScriptExpr_NewString) {
  Caller call(ctx, base, addr::ScriptExpr_NewString);
  const uint32_t text = ctx.r3.u32;
  ctx.r3.u64 = st::NewExpr(call, base, 16, 229, sc::kClassString, sc::kStringExpr, sc::kTypeText,
                           text != 0 ? text : GA(sc::kEmptyNameText));
}

PPC_FUNC(ScriptExpr_NewInt) {
  Caller call(ctx, base, addr::ScriptExpr_NewInt);
  ctx.r3.u64 = st::NewExpr(call, base, 16, 250, sc::kClassInt, sc::kIntExpr, sc::kTypeInt, ctx.r3.u32);
}

PPC_FUNC(ScriptExpr_NewFloat) {
  Caller call(ctx, base, addr::ScriptExpr_NewFloat);
  const float value = float(ctx.f1.f64);
  const uint32_t node = st::NewExpr(call, base, 16, 262, sc::kClassFloat, sc::kFloatExpr, sc::kTypeFloat, 0);
  if (node != 0) vela::StoreFloat(base, node + sc::kExprValue, value);
  ctx.r3.u64 = node;
}

// (callee name, object name or 0, argument list or 0) -> a call node typed by the native it names.
PPC_FUNC(ScriptExpr_NewCall) {
  Caller call(ctx, base, addr::ScriptExpr_NewCall);
  const uint32_t name = ctx.r3.u32, object = ctx.r4.u32, args = ctx.r5.u32;
  if (name == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t type = sc::kTypeInt;
  const uint32_t index = call(addr::NativeTable_FindByHash, {call(addr::HashName, {name})});
  if (index != 0xFFFFFFFFu) {
    const uint32_t id =
        vela::Load32(base, GA(sc::kNativeEntries) + sc::kNativeEntryBytes * index + sc::kNativeSignatureId);
    type = id <= sc::kLastSignatureId
               ? vela::Load32(base, GA(sc::kSignatures) + sc::kSignatureBytes * id + sc::kSignatureResultType)
               : sc::kTypeNone;
  }
  ctx.r3.u64 = st::NewWith(call, base, 24, 288, sc::kClassCall, sc::kCallExpr,
                           {{sc::kExprType, type}, {sc::kCallName, name}, {sc::kCallObject, object}, {sc::kCallArgs, args}});
}

// (operand, source type, target type) -> a conversion node.
PPC_FUNC(ScriptExpr_NewConversion) {
  Caller call(ctx, base, addr::ScriptExpr_NewConversion);
  ctx.r3.u64 = st::NewWith(call, base, 20, 310, sc::kClassConversion, sc::kConversionExpr,
                           {{sc::kExprType, ctx.r5.u32}, {sc::kConvSource, ctx.r4.u32}, {sc::kConvOperand, ctx.r3.u32}});
}

// (left, operator, right or 0) -> an operator node whose integer and float operands are balanced.
PPC_FUNC(ScriptExpr_NewOperator) {
  Caller call(ctx, base, addr::ScriptExpr_NewOperator);
  const uint32_t left = ctx.r3.u32, op = ctx.r4.u32, right = ctx.r5.u32;
  const uint32_t node = st::NewNode(call, base, 24, 323, sc::kClassOperator, sc::kOperatorExpr);
  if (node == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, node + sc::kExprType, sc::kTypeOperator);
  vela::Store32(base, node + sc::kOpCode, op);
  vela::Store32(base, node + sc::kOpLeft, left);
  vela::Store32(base, node + sc::kOpRight, right);
  if (left != 0 && right != 0) {
    const uint32_t l = vela::Load32(base, left + sc::kExprType), r = vela::Load32(base, right + sc::kExprType);
    if (l != r && l != sc::kTypeOperator && r != sc::kTypeOperator) {
      uint32_t field = 0, from = 0, to = 0;
      if (l == sc::kTypeInt && r == sc::kTypeFloat) field = sc::kOpLeft, from = sc::kTypeInt, to = sc::kTypeFloat;
      else if (l == sc::kTypeFloat && r == sc::kTypeInt) field = sc::kOpRight, from = sc::kTypeInt, to = sc::kTypeFloat;
      else if (l == sc::kTypeTruth && r == sc::kTypeInt) field = sc::kOpLeft, from = sc::kTypeTruth, to = sc::kTypeInt;
      else if (l == sc::kTypeInt && r == sc::kTypeTruth) field = sc::kOpRight, from = sc::kTypeTruth, to = sc::kTypeInt;
      if (field != 0) {
        const uint32_t operand = vela::Load32(base, node + field);
        vela::Store32(base, node + field, call(addr::ScriptExpr_NewConversion, {operand, from, to}));
      } else {
        call(addr::DebugPrintfDiscard, {GA(sc::kUnbalancedText)});
      }
    }
  }
  ctx.r3.u64 = node;
}

// (statement list or 0): the whole tree back to the script heap.
PPC_FUNC(ScriptTree_Free) {
  Caller call(ctx, base, addr::ScriptTree_Free);
  const uint32_t list = ctx.r3.u32;
  if (list == 0) return;
  call(addr::ScriptStmtList_Release, {list});
  call(addr::ScriptMem_Free, {list});
}

PPC_FUNC(ScriptCall_Release) {
  Caller call(ctx, base, addr::ScriptCall_Release);
  const uint32_t node = ctx.r3.u32;
  st::FreeField(call, base, node + sc::kCallName);
  st::FreeField(call, base, node + sc::kCallObject);
  st::FreeList(call, base, node + sc::kCallArgs, addr::ScriptArgList_Release);
}

PPC_FUNC(ScriptStmt_ReleaseBlock) {
  Caller call(ctx, base, addr::ScriptStmt_ReleaseBlock);
  const uint32_t node = ctx.r3.u32;
  call(addr::ScriptStmt_Release, {node});
  st::FreeList(call, base, node + sc::kStmtList, addr::ScriptStmtList_Release);
}

}  // namespace guest
