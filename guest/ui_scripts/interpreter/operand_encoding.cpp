// The value kinds' operand encoding: the operand word the script loader writes for a written argument of a
// kind, the one it writes for an omitted argument, and the text of a value in trace lines.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_kinds;

namespace {

// Each address holds the address of an optional routine, 0 for none, read again on every use. The
// encode routine gets (kind, token) and the default routine (kind, status); they are asked only
// for kinds that the code below does not settle itself.
constexpr uint32_t ScriptKind_EncodeHook = 0x8484B664u;
constexpr uint32_t ScriptKind_DefaultHook = 0x8484B660u;
// Loaded as raw words, so an operand receives the float's bit pattern without conversion.
constexpr uint32_t kFloatZeroWord = 0x82000AA0u, kFloatOneWord = 0x82000A30u;
constexpr uint32_t kNoEncodingFormat = 0x82028450u;
constexpr uint32_t kResourceName = 0x820284ECu;
constexpr uint32_t kHandlerMessage = 0x820232B0u, kKind41Message = 0x82028494u;
// Indexed by kind - 35, so the order must follow kinds 35 to 40.
constexpr uint32_t kResourceMessages[] = {0x820284E0u, 0x820284D4u, 0x820284C8u, 0x820284C0u, 0x820284B8u, 0x820284B0u};
// It has none of the bits in 0x3C000000, so it fails the same test that marks a handler lookup as
// unsuccessful when encoding.
constexpr uint32_t kUnsetHandler = 0x0003FFFFu;
constexpr uint32_t kNoStatus = 0xFFFFFFFFu;
// Text of the trace lines: the default text and the formats.
constexpr uint32_t kDefaultText = 0x820284F4u, kDefaultTextBytes = 12;
constexpr uint32_t kIntFormat = 0x82003504u, kHexFormat = 0x82028354u, kFloatFormat = 0x82028518u;
constexpr uint32_t kBlockFormat = 0x82028510u, kSelfText = 0x82028508u, kSelfTextBytes = 5;
// Byte offset of the name's characters inside the object itself; it is not the offset of a pointer
// to them.
constexpr uint32_t kObjectName = 356;

struct NameEntry {
  uint32_t hash, operand;
};
struct NameTable {
  const NameEntry* entries;
  uint32_t count;
  uint32_t message;  // 0: no report
  // Operand returned when no hash matches. For kTableD it is 3, which two listed names also give,
  // so the operand alone does not reveal a failed lookup.
  uint32_t missing;
};

constexpr NameEntry kTableA[] = {{0x10AF9A8Bu, 2}, {0x3A06E0FAu, 3}, {0x522878BEu, 0}, {0xB7F7A96Fu, 4}};
constexpr NameEntry kTableB[] = {{0x12AD1BDAu, 1}, {0x4905ED7Bu, 0}, {0x644D5775u, 16},
                                 {0x64EB3691u, 4}, {0xCCFAC817u, 8}, {0xEC7940BCu, 2}};
constexpr NameEntry kTableC[] = {{0x03D352C3u, 2}, {0x801F78B9u, 1}};
// Several names may share an operand: two hashes give 3 and two give 4, hence 23 entries for the
// operands 0 to 20.
constexpr NameEntry kTableD[] = {
    {0x2B70A2C7u, 0},  {0xEB5FBF43u, 1},  {0x28DB4238u, 2},  {0xFD6DB14Bu, 3},  {0x589A9DB3u, 3},  {0xE2189B6Au, 4},
    {0x189C06C0u, 4},  {0xBF5D1F36u, 5},  {0x598741F3u, 6},  {0x4B11BC29u, 7},  {0x40C04DCBu, 8},  {0x58ACA663u, 9},
    {0xA86D1D79u, 10}, {0x0D6634EAu, 11}, {0x461A6BA1u, 12}, {0x53B9A612u, 13}, {0x258592C6u, 14}, {0x486C176Bu, 15},
    {0x076E8D06u, 16}, {0x002BCA0Du, 17}, {0x8F871216u, 18}, {0x8560EFE5u, 19}, {0xD5452DD1u, 20}};
// The operands skip 9, 14 and 15, so an entry's position cannot stand in for its operand.
constexpr NameEntry kTableE[] = {{0x4CF20ADCu, 0},  {0x439EB7A4u, 1},  {0xED7EEA1Au, 2},  {0x2A6A7D8Fu, 3},
                                 {0xDFA57BD8u, 4},  {0x46AC2A62u, 5},  {0x31AB1AF4u, 6},  {0xAFCF8F57u, 7},
                                 {0x682D973Fu, 8},  {0x61FD217Du, 10}, {0xA28CDDC8u, 11}, {0x34004EADu, 12},
                                 {0x8FC87852u, 13}, {0xB8EFE862u, 16}, {0xB9D15191u, 17}};
// The counts are written by hand and must match the arrays, and TableOf picks entries by position.
// Only kTableC has no message, so an unknown name there yields 0 silently.
constexpr NameTable kTables[] = {{kTableA, 4, 0x820284A0u, 0}, {kTableB, 6, 0x82028488u, 0}, {kTableC, 2, 0, 0},
                                 {kTableD, 23, 0x82028478u, 3}, {kTableE, 15, 0x82028470u, 0}};

const NameTable* TableOf(uint32_t kind) {
  switch (kind) {
    case 13: return &kTables[0];
    case 28: return &kTables[1];
    case 29: return &kTables[2];
    case 30: return &kTables[3];
    case 43: return &kTables[4];
    default: return nullptr;
  }
}

uint32_t Token(const uint8_t* base, uint32_t token, uint32_t offset) { return vela::Load32(base, token + offset); }

void Report(Caller& call, uint32_t message, uint32_t text) { call(addr::ScriptLoad_ReportOperand, {GA(message), text, 0}); }

// Copies up to and including the zero byte, so an empty text still terminates the output. There is
// no length limit: the output must have room for the whole text.
void CopyText(uint8_t* base, uint32_t out, uint32_t text) {
  uint32_t i = 0;
  uint8_t c;
  do {
    c = vela::Load8(base, text + i);
    vela::Store8(base, out + i, c);
    ++i;
  } while (c != 0);
}

}  // namespace

// (message, text, flag): one line to the debug sink (and, with the flag, a second line that is dropped).
PPC_FUNC(ScriptLoad_ReportOperand) {
  Caller call(ctx, base, addr::ScriptLoad_ReportOperand);
  StackFrame<0x60> frame(ctx, base);
  call(addr::DebugOutputSink, {ctx.r3.u32, ctx.r4.u32});
}

// (kind, token, status) -> the operand word for a written argument of the kind.
PPC_FUNC(ScriptKind_EncodeOperand) {
  Caller call(ctx, base, addr::ScriptKind_EncodeOperand);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t kind = ctx.r3.u32, token = ctx.r4.u32, status = ctx.r5.u32;
  // Both words are read before the kind is looked at, so the token must be readable even for kinds
  // that take no operand.
  const uint32_t name = Token(base, token, 16), text = Token(base, token, 20);
  const auto result = [&](uint32_t v) { ctx.r3.u64 = v; };
  // These kinds take the name word as it is. Coming first, this test keeps them away from the
  // placeholder lookup and the range check.
  if (call(addr::ScriptKind_Check, {kind}) != 0 || kind == 23 || kind == 16) return result(name);
  if (call(addr::ScriptKind_EncodePlaceholder, {frame.Local(0), kind, token}) != 0)
    return result(vela::Load32(base, frame.Local(0)));
  // Status -1 tells "no operand" from a genuine operand of 0. The other paths here leave the
  // status word alone, so the caller must set it beforehand.
  const auto none = [&]() {
    vela::Store32(base, status, kNoStatus);
    return result(0);
  };
  // The subtraction is unsigned: kind 0 wraps to 0xFFFFFFFF and is caught together with kinds
  // above 46.
  if (kind - 1 >= 46) {
    const uint32_t hook = vela::Load32(base, GA(ScriptKind_EncodeHook));
    if (hook != 0) return result(call.At(hook, {kind, token}));
    call(addr::DebugOutputSink, {4, 4, GA(kNoEncodingFormat), kind});
    return none();
  }
  if (const NameTable* table = TableOf(kind)) {
    for (uint32_t i = 0; i < table->count; ++i)
      if (table->entries[i].hash == name) return result(table->entries[i].operand);
    // A report does not stop the encoding; the table's fallback operand is still returned and the
    // status stays unchanged.
    if (table->message != 0) Report(call, table->message, text);
    return result(table->missing);
  }
  switch (kind) {
    case 1: case 10: return none();
    case 2: return result(Token(base, token, 4));
    case 3: case 6: case 8: return result(Token(base, token, 0));
    case 4: case 17: case 45: case 46: return result(Token(base, token, 12));
    case 5: case 33: return result(Token(base, token, 8));
    case 11: case 12: case 14: case 26: case 27: case 34: return result(name);
    case 31: return result(call(addr::ScriptKind31_FromName, {name}));
    case 35: case 36: case 37: case 38: case 39: case 40: {
      // Kinds 35 to 37 give categories 1 to 3, and 38 to 40 repeat them: kind 39 gives 4 % 3 + 1 =
      // 2. The two groups differ in the first argument of the lookup, a resource name or 0.
      const uint32_t category = (kind - 35) % 3 + 1;
      const uint32_t index = call(addr::ScriptResource_Find, {kind <= 37 ? GA(kResourceName) : 0, category, name});
      if (index == 0xFFFFFFFFu) Report(call, kResourceMessages[kind - 35], text);
      return result(index);
    }
    case 41: {
      const uint32_t v = call(addr::ScriptKind41_FromName, {name});
      if (v == 0) Report(call, kKind41Message, text);
      return result(v);
    }
    case 42: {
      // Looks up by the written text, unlike the neighbouring cases, which pass the name word. A
      // result with bits 26 to 29 all clear is reported but still becomes the operand.
      const uint32_t ref = call(addr::NamedEntryTable_Find, {text});
      if ((ref & 0x3C000000u) == 0) Report(call, kHandlerMessage, text);
      return result(ref);
    }
    case 44: return result(call(addr::InputAction_FromName, {name}));
    default: break;  // kinds that only a hook encodes
  }
  // Reached by kinds within 1 to 46 that have neither a table nor a case, such as 7 or 32.
  const uint32_t hook = vela::Load32(base, GA(ScriptKind_EncodeHook));
  if (hook != 0) return result(call.At(hook, {kind, token}));
  call(addr::DebugOutputSink, {4, 4, GA(kNoEncodingFormat), kind});
  none();
}

// (kind, status) -> the operand word for an omitted argument of the kind; status -1 when it has none.
PPC_FUNC(ScriptKind_DefaultOperand) {
  Caller call(ctx, base, addr::ScriptKind_DefaultOperand);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t kind = ctx.r3.u32, status = ctx.r4.u32;
  // Cleared before the kind is examined, so a default routine starts from status 0 and can
  // overwrite it through the address it is given.
  vela::Store32(base, status, 0);
  uint32_t operand = 0;
  bool has = true;
  switch (kind) {
    // Counts as settled, so the default routine is not asked: the operand is 0 with status -1.
    case 1: vela::Store32(base, status, kNoStatus); break;
    case 2: case 6: case 10: case 11: case 12: case 13: case 14: case 26: case 27: case 28: case 29: case 30:
    case 31: case 35: case 36: case 38: case 39: case 46: operand = 0; break;
    case 5: case 37: case 40: operand = vela::Load32(base, GA(kFloatZeroWord)); break;
    case 33: operand = vela::Load32(base, GA(kFloatOneWord)); break;
    case 15: case 16: case 23: case 45: operand = kPlaceholderContextA; break;
    case 42: operand = kUnsetHandler; break;
    default: has = false; break;
  }
  if (!has) {
    const uint32_t hook = vela::Load32(base, GA(ScriptKind_DefaultHook));
    if (hook != 0) {
      ctx.r3.u64 = call.At(hook, {kind, status});
      return;
    }
    vela::Store32(base, status, kNoStatus);
  }
  ctx.r3.u64 = operand;
}

// (out, kind, value): the text of a value of the plain kinds; the default text for the rest.
PPC_FUNC(ScriptValue_FormatBasic) {
  Caller call(ctx, base, addr::ScriptValue_FormatBasic);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, kind = ctx.r4.u32, value = ctx.r5.u32;
  const auto format = [&](uint32_t fmt) { call(addr::FormatString, {out, GA(fmt), value}); };
  switch (kind) {
    case 2: case 3: case 6: format(kIntFormat); return;
    case 4: case 11: case 12: case 14: case 26: case 27: case 43: format(kHexFormat); return;
    case 5: case 33:
      // The word is reinterpreted as float bits, so 0x3F800000 prints as 1.0, and widened to
      // double. It travels in f1, which is why the call below does not list it.
      ctx.f1.f64 = double(std::bit_cast<float>(value));
      call(addr::FormatString, {out, GA(kFloatFormat)});
      return;
    case 10:
      // A zero value writes nothing, so the output keeps what the caller put there.
      if (value != 0) format(kBlockFormat);
      return;
    case 45:
      if (value == kPlaceholderContextA) vela::GuestCopy(base, out, GA(kSelfText), kSelfTextBytes);
      return;
    case 15: case 16: case 23:
      return;  // named by FormatText, or nothing
    default:
      vela::GuestCopy(base, out, GA(kDefaultText), kDefaultTextBytes);
      return;
  }
}

// (out, kind, value): the text of a value in a trace line: an object's name, or the plain kinds' text.
PPC_FUNC(ScriptValue_FormatText) {
  Caller call(ctx, base, addr::ScriptValue_FormatText);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, kind = ctx.r4.u32, value = ctx.r5.u32;
  if (kind == 16) {
    // Two steps lead to the object: the value addresses a record whose word at offset 16 is the
    // object's address. A zero at either step leaves the output untouched.
    const uint32_t object = value != 0 ? vela::Load32(base, value + 16) : 0;
    if (object != 0) CopyText(base, out, object + kObjectName);
    return;
  }
  if (call(addr::ScriptKind_Check, {kind}) != 0) {
    // Here the value is the object's address itself, without the intermediate record of kind 16.
    if (value != 0) CopyText(base, out, value + kObjectName);
    return;
  }
  if (kind != 23) call(addr::ScriptValue_FormatBasic, {out, kind, value});
}

}  // namespace guest
