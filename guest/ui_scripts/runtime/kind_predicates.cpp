// The questions the script runtime asks of a parameter kind: how many operand words it takes, whether its
// operand is an object reference resolved before the call, which kind a type name denotes, and whether an
// operand word is a placeholder filled in at call time.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_kinds;

namespace {

struct KindName {
  uint32_t hash;
  uint32_t kind;
};

// Kind 12 has no name; kind 22 has two. (The hash of kind 9 reads like a code address: it is split.)
constexpr KindName kKindNames[] = {
    {0x15BEDC38u, 1},  {0x7038EFA3u, 2},  {0x74EEF4AEu, 3},  {0xCBE42983u, 4},  {0xD7B8AEDBu, 5},
    {0x0CCB9819u, 6},  {0x68E1BDE3u, 7},  {0xBA9DAB07u, 8},  {0x8367'B7A4u, 9},  {0x3EF2518Bu, 10},
    {0x40741A8Eu, 11}, {0x99FB285Eu, 13}, {0x34CDF6F1u, 14}, {0x019BB1CEu, 15}, {0x4F30C155u, 16},
    {0xA335E81Du, 23}, {0x9C4E9E47u, 24}, {0xF8CAFB27u, 26}, {0x1DB2C348u, 17}, {0xC72D4F35u, 18},
    {0x43C791C7u, 19}, {0xDC3C87D1u, 20}, {0x37645F52u, 21}, {0x252EF147u, 22}, {0x4C7ED036u, 22},
    {0x901C0586u, 25},
};

}  // namespace

// (type-name hash) -> the kind it names, 0 for a hash of no kind.
PPC_FUNC(ScriptKind41_FromName) {
  const uint32_t hash = ctx.r3.u32;
  uint32_t kind = 0;
  for (const KindName& k : kKindNames)
    if (k.hash == hash) kind = k.kind;
  ctx.r3.u64 = kind;
}

// (kind) -> 1 when an operand of that kind is an object reference resolved before the call.
PPC_FUNC(ScriptKind_Check) {
  Caller call(ctx, base, addr::ScriptKind_Check);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t kind = ctx.r3.u32;
  if (kind == 15) {
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t extension = vela::Load32(base, GA(kCheckExtension));
  if (extension == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = call.At(extension, {kind}) != 0 ? 1 : 0;
}

// (kind) -> the operand words one parameter of that kind takes; -2 for the raw operand block.
PPC_FUNC(ScriptKind_Classify) {
  Caller call(ctx, base, addr::ScriptKind_Classify);
  StackFrame<0x60> frame(ctx, base);
  const int32_t kind = int32_t(ctx.r3.u32);
  int32_t words = 1;
  if (kind < 2 || kind == 7 || kind == 21)
    words = 0;
  else if (kind == 10)
    words = -2;
  else if (kind == 18 || kind == 19)
    words = 4;
  else if (kind >= 47) {
    const uint32_t extension = vela::Load32(base, GA(kClassifyExtension));
    if (extension == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    call.At(extension, {uint64_t(uint32_t(kind))});
    return;  // the extension's answer, passed on unchanged
  }
  ctx.r3.u64 = S(words);
}

// (result word address, kind, operand record) -> 1 after storing the record's word +16 at the result address
// when the kind takes a context value and the word is a placeholder; else 0 and nothing stored.
PPC_FUNC(ScriptKind_EncodePlaceholder) {
  Caller call(ctx, base, addr::ScriptKind_EncodePlaceholder);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, kind = ctx.r4.u32, record = ctx.r5.u32;
  if (call(addr::ScriptKind_IsContextValue, {kind}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t word = vela::Load32(base, record + 16);
  if (!IsPlaceholder(word)) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, out, word);
  ctx.r3.u64 = 1;
}

}  // namespace guest
