// Records linked in pairs: a pair record names its first and second end, and each end names the pair it
// belongs to. The walks climb from pair to pair, marking every record they pass and calling a routine for
// each active other end.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/ui_scripts/session_lists/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_nodes_detail {

struct Node {
  static constexpr uint32_t pair = 0;     // the pair this record belongs to, 0 for none
  static constexpr uint32_t first = 4;    // of a pair record: its first end
  static constexpr uint32_t second = 8;   // of a pair record: its second end
  static constexpr uint32_t payload = 12; // payload word, also the visit mark
  static constexpr uint32_t active = 16;  // u8
};

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }

// Which end of its pair a record is.
enum class Side { kNoPair, kFirst, kSecond, kNeither };

Side SideOf(const uint8_t* base, uint32_t end, uint32_t pair) {
  if (pair == 0) return Side::kNoPair;
  if (Word(base, pair, Node::first) == end) return Side::kFirst;
  if (Word(base, pair, Node::second) == end) return Side::kSecond;
  return Side::kNeither;
}

// The other end of `pair` from `end`, 0 when `end` is not one of its ends.
uint32_t OtherEnd(const uint8_t* base, uint32_t end, uint32_t pair) {
  switch (SideOf(base, end, pair)) {
    case Side::kFirst:
      return Word(base, pair, Node::second);
    case Side::kSecond:
      return Word(base, pair, Node::first);
    default:
      return 0;
  }
}

}  // namespace list_nodes_detail

PPC_FUNC(ListNode_Clear) {
  using list_nodes_detail::Node;
  const uint32_t node = ctx.r3.u32;
  for (uint32_t field = Node::pair; field <= Node::payload; field += 4) vela::Store32(base, node + field, 0);
  vela::Store8(base, node + Node::active, 0);
}

PPC_FUNC(ListNode_Reset) {
  Caller call(ctx, base, addr::ListNode_Reset);
  call.Tail(addr::ListNode_Clear);
}

PPC_FUNC(Ref_GetWord12) { ctx.r3.u64 = list_nodes_detail::Word(base, ctx.r3.u32, list_nodes_detail::Node::payload); }

PPC_FUNC(Ref_HasWord4) {
  ctx.r3.u64 = list_nodes_detail::Word(base, ctx.r3.u32, list_nodes_detail::Node::first) != 0 ? 1 : 0;
}

PPC_FUNC(Ref_SetWord0) { vela::Store32(base, ctx.r3.u32 + list_nodes_detail::Node::pair, ctx.r4.u32); }

PPC_FUNC(Ref_GetWord0) { ctx.r3.u64 = list_nodes_detail::Word(base, ctx.r3.u32, list_nodes_detail::Node::pair); }

PPC_FUNC(Ref_GetWord8) { ctx.r3.u64 = list_nodes_detail::Word(base, ctx.r3.u32, list_nodes_detail::Node::second); }

PPC_FUNC(Ref_GetByte16) { ctx.r3.u64 = vela::Load8(base, ctx.r3.u32 + list_nodes_detail::Node::active); }

PPC_FUNC(ListPair_Link) {
  using list_nodes_detail::Node;
  Caller call(ctx, base, addr::ListPair_Link);
  const uint32_t pair = ctx.r3.u32;
  const uint32_t first = ctx.r4.u32;
  const uint32_t second = ctx.r5.u32;
  vela::Store32(base, pair + Node::first, first);
  vela::Store32(base, pair + Node::second, second);
  call(addr::Ref_SetWord0, {first, pair});
  call(addr::Ref_SetWord0, {second, pair});
}

PPC_FUNC(ListPair_Other) {
  using namespace list_nodes_detail;
  const uint32_t end = ctx.r3.u32;
  ctx.r3.u64 = OtherEnd(base, end, Word(base, end, Node::pair));
}

PPC_FUNC(ListNode_IsTailNotHead) {
  using namespace list_nodes_detail;
  const uint32_t end = ctx.r3.u32;
  const Side side = SideOf(base, end, Word(base, end, Node::pair));
  ctx.r3.s64 = side == Side::kNoPair ? -1 : (side == Side::kSecond ? 1 : 0);
}

PPC_FUNC(NodeList_ForEachMarked) {
  using list_nodes_detail::Node;
  using list_nodes_detail::Word;
  Caller call(ctx, base, addr::NodeList_ForEachMarked);
  uint32_t node = ctx.r3.u32;
  uint32_t mark = ctx.r4.u32;
  const uint32_t routine = ctx.r5.u32;
  const uint32_t argument = ctx.r6.u32;
  while (node != 0 && Word(base, node, Node::payload) == 0 && mark != 0) {
    vela::Store32(base, node + Node::payload, mark);
    const uint32_t other = call(addr::ListPair_Other, {node});
    if (other == 0) return;
    if (call(addr::Ref_GetByte16, {other}) == 0) return;
    if (routine != 0) call.At(routine, {Word(base, other, Node::payload), argument});
    mark = Word(base, node, Node::payload);
    node = Word(base, node, Node::pair);
  }
}

PPC_FUNC(ListNode_Visit) {
  using namespace list_nodes_detail;
  Caller call(ctx, base, addr::ListNode_Visit);
  const uint32_t node = ctx.r3.u32;
  const uint32_t routine = ctx.r4.u32;
  const uint32_t argument = ctx.r5.u32;
  const uint32_t follow = ctx.r6.u32;
  uint32_t pair = Word(base, node, Node::pair);
  if (pair == 0 || Word(base, pair, Node::payload) != 0) return;
  vela::Store8(base, node + Node::active, 1);
  if (routine != 0) call.At(routine, {Word(base, node, Node::payload), argument});
  if (follow == 0) return;
  pair = Word(base, node, Node::pair);
  if (pair == 0) return;
  const Side side = SideOf(base, node, pair);
  if (side != Side::kFirst && side != Side::kSecond) return;
  const uint32_t other = OtherEnd(base, node, pair);
  call(addr::NodeList_ForEachMarked, {pair, Word(base, other, Node::payload), routine, argument});
}

}  // namespace guest
