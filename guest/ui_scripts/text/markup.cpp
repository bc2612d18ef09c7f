// The text markup: bracketed tags compiled in place into control bytes with a segment record per tag, the
// handlers of the game's tag table, the line splitter of the table loaders, in-place text replacement and
// the text word table.
#include <cstdint>
#include <string>

#include "guest/console/crt_string/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/text/routines.h"
#include "guest/ui_scripts/text/text_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::text_layer {

namespace {

uint8_t Byte(const uint8_t* base, uint32_t address) { return vela::Load8(base, address); }
uint32_t Length(const uint8_t* base, uint32_t text) { return vela::GuestStrLen(base, text); }

bool StartsWith(const uint8_t* base, uint32_t text, uint32_t word, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (Byte(base, text + i) != Byte(base, word + i)) return false;
  }
  return true;
}

// The two hash tags: the special word stores the hash of `special` and writes nothing; otherwise the first
// token of the argument is hashed and written after the control byte, most significant byte first.
void HashCode(vela::PPCContext& ctx, uint8_t* base, uint8_t code, uint32_t special) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t segment = ctx.r3.u32, argument = ctx.r4.u32, out = ctx.r5.u32;
  ctx.r3.u64 = 0;
  if (StartsWith(base, argument, GA(kWordS7), 7)) {
    vela::Store32(base, segment + kSegmentValue, call(addr::HashName, {special}));
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t text_end = argument + Length(base, argument);
  const uint32_t token = call(addr::Console_strtok, {argument, GA(kTokenDelimiters)});
  if (token == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t hash = call(addr::HashName, {token});
  vela::Store32(base, segment + kSegmentValue, hash);
  const uint32_t token_end = token + Length(base, token);
  // The five bytes go where the tag's own text was read; a tag too short to hold them writes none.
  if (token_end - out < 5) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store8(base, out, code);
  vela::Store32(base, out + 1, hash);
  if (token_end < text_end) vela::Store8(base, token_end, ']');
  ctx.r3.u64 = 5;
}

void SingleCode(vela::PPCContext& ctx, uint8_t* base, uint8_t code) {
  vela::Store32(base, ctx.r3.u32 + kSegmentValue, 0);
  vela::Store8(base, ctx.r5.u32, code);
  ctx.r3.u64 = 1;
}

uint32_t Find(Caller& call, uint32_t text, uint32_t searched) { return call(addr::Console_strstr, {text, searched}); }

}  // namespace

uint32_t TextMarkup_AllocSegments(Caller& call, uint8_t* base, uint32_t text) {
  uint32_t brackets = 0;
  for (uint32_t p = text; Byte(base, p) != 0; ++p) brackets += Byte(base, p) == '[' ? 1 : 0;
  if (brackets == 0) return 0;
  const uint32_t allocator = vela::Load32(base, GA(kTextAllocatorPtr));
  return call.At(vela::Load32(base, allocator + kTextAllocTagged), {(brackets + 1) * kSegmentSize, GA(kTextTag)});
}

void TextMarkup_Compile(Caller& call, uint8_t* base, uint32_t text, uint32_t segments) {
  if (segments == 0) return;
  const uint32_t tags = GA(kMarkupTags), tag_count = vela::Load32(base, GA(kMarkupTagCount));
  uint32_t read = text, write = text, segment = segments;
  for (uint8_t c; (c = Byte(base, read)) != 0;) {
    if (c == '[' && read != text && Byte(base, read - 1) == '\\') {
      // An escaped bracket: the backslash already written is taken back and the bracket written plainly.
      --write;
      vela::Store8(base, write++, '[');
      ++read;
      continue;
    }
    if (c != '[') {
      if (write != read) vela::Store8(base, write, c);
      ++write, ++read;
      continue;
    }
    ++read;
    for (uint32_t i = 0; i < tag_count; ++i) {
      const uint32_t tag = tags + kMarkupTagSize * i;
      const uint32_t name = vela::Load32(base, tag + kTagName);
      const uint32_t length = Length(base, name);
      if (!StartsWith(base, read, name, length)) continue;
      read += length;
      // The separator is skipped only up to the text's end: a tag cut off there never reads the next text.
      for (uint32_t k = vela::Load32(base, tag + kTagSkip); k > 0 && Byte(base, read) != 0; --k) ++read;
      const uint32_t written = call.At(vela::Load32(base, tag + kTagHandler), {segment, read, write});
      vela::Store32(base, segment + kSegmentId, vela::Load32(base, tag + kTagId));
      vela::Store32(base, segment + kSegmentOffset, write - text);
      segment += kSegmentSize;
      while (Byte(base, read) != 0 && Byte(base, read) != ']') ++read;
      if (Byte(base, read) == ']') ++read;
      if (written > 0) {
        write += written;
      } else {
        vela::Store8(base, write++, 0x01);
      }
      // A hash token found past the tag's first ']' leaves its bytes beyond the read position: reading goes on
      // after them, so the write position never passes the read position (and the text's end).
      if (write > read) read = write;
      break;
    }
    // A name the table does not hold: the bracket is dropped and the name stays as text.
  }
  vela::Store32(base, segment + kSegmentId, 0xFFFFFFFFu);
  vela::Store32(base, segment + kSegmentOffset, write - text);
  vela::Store8(base, write, 0);
}

uint32_t Text_ReplaceFirst(Caller& call, uint8_t* base, uint32_t text, uint32_t searched, uint32_t replacement) {
  if (text == 0 || searched == 0 || Byte(base, text) == 0 || Byte(base, searched) == 0) return 0;
  const uint32_t at = Find(call, text, searched);
  if (at == 0) return 0;
  const uint32_t searched_length = Length(base, searched), replacement_length = Length(base, replacement);
  const uint32_t rest = at + searched_length;
  const uint32_t rest_length = Length(base, rest);
  vela::GuestCopy(base, at, replacement, replacement_length);
  // The rest moves down (the replacement is never longer than what it replaces), its NUL with it.
  for (uint32_t i = 0; i <= rest_length; ++i) {
    vela::Store8(base, at + replacement_length + i, Byte(base, rest + i));
  }
  return 1;
}

void Text_ApplyFixedReplace(Caller& call, uint32_t text) {
  call(addr::Text_ReplaceAll, {text, GA(kFixedSearched), GA(kFixedReplacement)});
}

void Text_ReplaceAllOnePass(uint8_t* base, uint32_t text, uint32_t searched, uint32_t replacement) {
  const uint32_t searched_length = Length(base, searched), replacement_length = Length(base, replacement);
  if (searched_length == 0) return;
  uint32_t read = text, write = text;
  bool replaced = false;
  while (Byte(base, read) != 0) {
    if (StartsWith(base, read, searched, searched_length)) {
      for (uint32_t i = 0; i < replacement_length; ++i) vela::Store8(base, write++, Byte(base, replacement + i));
      read += searched_length;
      replaced = true;
    } else {
      vela::Store8(base, write++, Byte(base, read++));
    }
  }
  if (replaced) vela::Store8(base, write, 0);
}

PPC_FUNC(MarkupTag_HashCode2) { HashCode(ctx, base, 0x02, GA(kWordS7)); }
PPC_FUNC(MarkupTag_HashCode3) { HashCode(ctx, base, 0x03, GA(kHashCode3Special)); }
PPC_FUNC(MarkupTag_Code4) { SingleCode(ctx, base, 0x04); }
PPC_FUNC(MarkupTag_Code5) { SingleCode(ctx, base, 0x05); }

PPC_FUNC(MarkupTag_Plain) {
  vela::Store32(base, ctx.r3.u32 + kSegmentValue, 0);
  ctx.r3.u64 = 0;
}

PPC_FUNC(MarkupTag_Value) {
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t segment = ctx.r3.u32, argument = ctx.r4.u32;
  uint32_t value = 0;
  if (StartsWith(base, argument, GA(kWordS7), 7)) {
    value = 0x01010101u;
  } else if (StartsWith(base, argument, GA(kWordS8), 8)) {
    value = 0x01010102u;
  } else {
    vela::Store32(base, frame.Local(0), 0);
    if (ScanFormat(base, argument, GA(kValueFormat), {frame.Local(0)}) == 1) value = vela::Load32(base, frame.Local(0));
  }
  vela::Store32(base, segment + kSegmentValue, value);
  ctx.r3.u64 = 0;
}

PPC_FUNC(MarkupTag_NamedLookup) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base, kNamedLookupLimit + 1);
  const uint32_t segment = ctx.r3.u32, argument = ctx.r4.u32;
  const uint32_t name = frame.Local(0);
  uint32_t n = 0;
  for (; n < kNamedLookupLimit; ++n) {
    const uint8_t c = Byte(base, argument + n);
    if (c == 0 || c == ']') break;
    vela::Store8(base, name + n, c);
  }
  vela::Store8(base, name + n, 0);
  const uint32_t hash = call(addr::HashName, {name});
  const uint32_t value = call(addr::Stub_ReturnZero, {hash, vela::Load32(base, GA(kCurrentSlot))});
  vela::Store32(base, segment + kSegmentValue, value);
  ctx.r3.u64 = 0;
}

PPC_FUNC(MarkupTag_Float) {
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t segment = ctx.r3.u32;
  uint32_t argument = ctx.r4.u32;
  const uint32_t value = frame.Local(0);
  vela::Store32(base, value, vela::Load32(base, GA(kFloatDefault)));
  while (Byte(base, argument) == ' ' || Byte(base, argument) == '=') ++argument;
  ScanFormat(base, argument, GA(kFloatFormat), {value});
  vela::Store32(base, segment + kSegmentValue, vela::Load32(base, value));
  ctx.r3.u64 = 0;
}

}  // namespace guest::text_layer

namespace guest {

using namespace text_layer;

PPC_FUNC(Text_NextLine) {
  const uint32_t start = ctx.r3.u32, end = ctx.r4.u32;
  uint32_t p = start;
  bool line_feed = false;
  for (;; ++p) {
    const uint8_t c = vela::Load8(base, p);
    if (c == '\n') {
      line_feed = true;
      break;
    }
    if (p >= end) break;
  }
  if (line_feed && p < end) {
    vela::Store8(base, p, 0);
    if (p > start && vela::Load8(base, p - 1) == '\r') vela::Store8(base, p - 1, 0);
  }
  ctx.r3.u64 = p + 1;
}

PPC_FUNC(Text_ReplaceAll) {
  Caller call(ctx, base, addr::Text_ReplaceAll);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t text = ctx.r3.u32, searched = ctx.r4.u32, replacement = ctx.r5.u32;
  // A replacement that holds the searched text would be found again at once, round after round for ever:
  // that one is replaced once.
  const bool endless = searched != 0 && vela::Load8(base, searched) != 0 && replacement != 0 &&
                       vela::LoadCString(base, replacement).find(vela::LoadCString(base, searched)) != std::string::npos;
  while (Text_ReplaceFirst(call, base, text, searched, replacement) != 0) {
    if (endless) break;
  }
}

}  // namespace guest
