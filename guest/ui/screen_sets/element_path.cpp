// The element path: a '/'-separated text naming the place in a screen set being read, under which handler
// texts are looked up, with the current XML line and file name for diagnostics.
#include "guest/ui/screen_sets/screen_sets.h"

namespace guest {

using namespace ::guest::guest_values;

namespace element_path_detail {

using namespace ::guest::screen_sets;

constexpr uint32_t kAppendFormat = 0x82024B38u;
constexpr uint32_t kDefaultFileName = 0x82024C28u;

}  // namespace element_path_detail

namespace epd = element_path_detail;

// ElementPath_Append(text or 0): one piece, '/' and the text. A piece that would not fit the buffer is cut
// short at its end.
PPC_FUNC(ElementPath_Append) {
  const uint32_t text = ctx.r3.u32 != 0 ? ctx.r3.u32 : GA(epd::kEmptyText);
  const uint32_t path = GA(epd::kPath);
  const uint32_t length = epd::TextLength(base, path, epd::kPathSize - 1);
  const uint32_t room = epd::kPathSize - 1 - std::min(length, epd::kPathSize - 1);
  const uint32_t piece = epd::TextLength(base, text, epd::kPathSize);
  if (piece + 1 <= room) {
    StackFrame<0x60> frame(ctx, base);
    Caller call(ctx, base, addr::ElementPath_Append);
    call(addr::FormatString, {path + length, GA(epd::kAppendFormat), text});
    return;
  }
  if (room == 0) return;
  vela::Store8(base, path + length, '/');
  for (uint32_t i = 0; i + 1 < room; ++i) vela::Store8(base, path + length + 1 + i, vela::Load8(base, text + i));
  vela::Store8(base, path + length + room, 0);
}

PPC_FUNC(ElementPath_Cut) {
  const uint32_t path = GA(epd::kPath);
  const uint32_t length = epd::TextLength(base, path, epd::kPathSize - 1);
  for (uint32_t i = length; i-- > 0;) {
    if (vela::Load8(base, path + i) == '/') {
      vela::Store8(base, path + i, 0);
      return;
    }
  }
}

PPC_FUNC(ElementPath_Get) { ctx.r3.u64 = GA(epd::kPath); }

PPC_FUNC(ElementPath_Clear) {
  vela::Store8(base, GA(epd::kPath), 0);
  ctx.r3.u64 = GA(epd::kPath);
}

PPC_FUNC(ElementPath_SetLine) { SetWord(base, epd::kCurrentLine, ctx.r3.u32); }

PPC_FUNC(ElementPath_SetFileName) {
  const uint32_t name = ctx.r3.u32, out = GA(epd::kFileName);
  if (name == 0) {
    vela::GuestCopy(base, out, GA(epd::kDefaultFileName), 8);
    return;
  }
  bool ended = false;
  for (uint32_t i = 0; i < epd::kFileNameSize - 1; ++i) {
    const uint8_t c = ended ? 0 : vela::Load8(base, name + i);
    if (c == 0) ended = true;
    vela::Store8(base, out + i, c);
  }
  vela::Store8(base, out + epd::kFileNameSize - 1, 0);
}

PPC_FUNC(Text_IsPlainWord) {
  for (uint32_t at = ctx.r3.u32;; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 0) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '_';
    if (!plain) {
      ctx.r3.u64 = 0;
      return;
    }
  }
  ctx.r3.u64 = 1;
}

// HashNameChecked(text): the name hash, 0 for no text or one longer than 1,024 characters.
PPC_FUNC(HashNameChecked) {
  const uint32_t text = ctx.r3.u32;
  if (text == 0 || epd::TextLength(base, text, 1024) > 1024) {
    ctx.r3.u64 = 0;
    return;
  }
  Caller call(ctx, base, addr::HashNameChecked);
  call.Tail(addr::HashName, {text});
}

// HandlerRef_Resolve(out, text, -, literal allowed): a native's name binds the native; a script function's
// name under the element path joins the screen set's handler list; anything else leaves the reference unset.
PPC_FUNC(HandlerRef_Resolve) {
  const uint32_t out = ctx.r3.u32, text = ctx.r4.u32;
  const bool literal = (ctx.r6.u32 & 0xFF) != 0;
  if (out == 0) return;
  vela::Store32(base, out, epd::kUnsetHandler);
  if (text == 0 || vela::Load8(base, text) == 0) return;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::HandlerRef_Resolve);
  const uint32_t hash = call(addr::HashNameChecked, {text});
  if (literal) {
    for (uint32_t word : epd::kLiteralWords) {
      if (hash == word) return;
    }
  }
  if (hash == epd::kNeverResolved) return;
  call(addr::HandlerRef_BindNative, {out, hash});
  if ((vela::Load32(base, out) & epd::kKindMask) != 0) return;
  if (literal && call(addr::Text_IsPlainWord, {text}) == 1) return;
  const uint32_t script = Word(base, epd::kCurrentScript);
  if (script == 0) return;
  const uint32_t record = call(addr::ScreenSetTable_FindRecord, {vela::Load32(base, script + epd::kScriptName)});
  if (record == 0) return;
  const uint32_t temporary = frame.Local(0);
  const uint32_t path = call(addr::ElementPath_Get);
  const uint32_t written = call(addr::HandlerRef_ResolveScript, {temporary, record, path, text});
  vela::Store32(base, out, vela::Load32(base, written));
}

// HandlerRef_ResolveScript(out, record, path, name): a found script function joins the record's handler list
// and the reference names its place there.
PPC_FUNC(HandlerRef_ResolveScript) {
  const uint32_t out = ctx.r3.u32, record = ctx.r4.u32, path = ctx.r5.u32, name = ctx.r6.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::HandlerRef_ResolveScript);
  vela::Store32(base, out, epd::kUnsetHandler);
  const uint32_t temporary = frame.Local(0);
  call(addr::NamedEntry_ResolveHandler, {temporary, GA(epd::kNamedEntries), path, name});
  const uint32_t found = vela::Load32(base, temporary);
  if ((found & epd::kKindMask) != 0) {
    call(addr::HandlerList_Append, {temporary, record + epd::kRecordKind, found});
    vela::Store32(base, out, vela::Load32(base, temporary));
  }
  ctx.r3.u64 = out;
}

}  // namespace guest
