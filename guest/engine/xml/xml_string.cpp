// The XML reader's strings and its allocation table.
#include "guest/engine/xml/xml_string.h"

#include "guest/core/stack_frame.h"
#include "guest/engine/xml/xml_node.h"

namespace guest::xml {

namespace {

// Manages the XML reader's strings as three-word records in guest memory and gets their buffers
// through a replaceable table of guest routines. Assigning allocates just the text and its zero,
// while appending doubles the needed size so that later appends often fit. Both obtain the new
// block before they free the old one, so a failed allocation leaves the record usable. Construct
// must come first on a raw record, and StringFree returns it to the empty state, ready for reuse.
uint32_t HooksEntry(const uint8_t* base, uint32_t offset) {
  // The table address is read afresh on each request, so a block is freed by the table in force at
  // that moment, not by the one that allocated it.
  const uint32_t table = vela::Load32(base, GA(kMemHooksWord));
  return vela::Load32(base, table + offset);
}

// Only overwrites the three fields; the caller must already have dealt with the old buffer.
void StoreString(uint8_t* base, uint32_t string, uint32_t buffer, uint32_t capacity, uint32_t length) {
  vela::Store32(base, string + kStrBuffer, buffer);
  vela::Store32(base, string + kStrCapacity, capacity);
  vela::Store32(base, string + kStrLength, length);
}

// Copies n + 1 bytes of `source` (its text and zero) into a fresh buffer, frees the old one only then (so a
// string may be given its own text) and stores the new one. Alloc returning 0 leaves the string as it was.
void AssignBytes(Caller& call, uint8_t* base, uint32_t string, uint32_t source, uint32_t n) {
  const uint32_t buffer = Alloc(call, base, n + 1, kCategoryString);
  if (buffer == 0) return;
  vela::GuestCopy(base, buffer, source, n + 1);
  // StringFree also zeroes the record, so the new fields have to be stored after it.
  StringFree(call, base, string);
  StoreString(base, string, buffer, n + 1, n);
}

// Makes room for `needed` bytes (the zero included): a block of twice that, holding the old text's first
// `keep` bytes. False when Alloc failed; the string is then unchanged.
bool Grow(Caller& call, uint8_t* base, uint32_t string, uint32_t needed, uint32_t keep) {
  // Appending 3 characters to 5 needs 9 bytes with the zero, so the block gets 18.
  const uint32_t block = Alloc(call, base, 2 * needed, kCategoryString);
  if (block == 0) return false;
  // Without an old buffer nothing is copied in, and this zero makes the block a valid empty text.
  vela::Store8(base, block, 0);
  const uint32_t old = vela::Load32(base, string + kStrBuffer);
  const bool had_buffer = vela::Load32(base, string + kStrCapacity) != 0 && old != 0;
  if (had_buffer) {
    vela::GuestCopy(base, block, old, keep);
    Free(call, base, old);
  }
  // The length is left to the caller, which updates it once the new characters are in place.
  vela::Store32(base, string + kStrBuffer, block);
  vela::Store32(base, string + kStrCapacity, 2 * needed);
  return true;
}

}  // namespace

uint32_t Alloc(Caller& call, uint8_t* base, uint32_t size, uint32_t category) {
  return call.At(HooksEntry(base, 0), {size, kAllocAlignment, category, 0});
}

void Free(Caller& call, uint8_t* base, uint32_t block) { call.At(HooksEntry(base, 4), {block}); }

uint32_t AllocObject(Caller& call, uint8_t* base, uint32_t class_index) {
  return call.At(HooksEntry(base, 8), {class_index});
}

void FreeObject(Caller& call, uint8_t* base, uint32_t block, uint32_t class_index) {
  call.At(HooksEntry(base, 12), {block, class_index});
}

uint32_t StringText(const uint8_t* base, uint32_t string) {
  if (vela::Load32(base, string + kStrCapacity) == 0) return GA(kEmptyString);
  return vela::Load32(base, string + kStrBuffer);
}

uint32_t StringLength(const uint8_t* base, uint32_t string) {
  if (vela::Load32(base, string + kStrCapacity) == 0) return 0;
  return vela::Load32(base, string + kStrLength);
}

uint32_t TextLength(const uint8_t* base, uint32_t text) { return vela::GuestStrLen(base, text); }

uint32_t XmlString_Construct(Caller& call, uint8_t* base, uint32_t string, uint32_t text) {
  // The record may be raw memory, and AssignBytes frees whatever buffer word it finds, so the
  // fields are zeroed first. Calling this on a live string would lose its buffer.
  StoreString(base, string, 0, 0, 0);
  if (text != 0) AssignBytes(call, base, string, text, TextLength(base, text));
  return string;
}

void StringFree(Caller& call, uint8_t* base, uint32_t string) {
  const uint32_t buffer = vela::Load32(base, string + kStrBuffer);
  if (buffer != 0) Free(call, base, buffer);
  // With the buffer word at 0, a second call frees nothing.
  StoreString(base, string, 0, 0, 0);
}

// A text of 0 leaves the string without a buffer, but an empty text gives it a one-byte buffer
// with capacity 1 and length 0. XmlString_Equals treats the two differently.
void XmlString_Assign(Caller& call, uint8_t* base, uint32_t string, uint32_t text) {
  if (text == 0) {
    StringFree(call, base, string);
    return;
  }
  AssignBytes(call, base, string, text, TextLength(base, text));
}

void XmlString_AssignString(Caller& call, uint8_t* base, uint32_t string, uint32_t source) {
  const uint32_t n = StringLength(base, source);
  // An empty source leaves no buffer here, even when the source itself has one.
  if (n == 0) {
    StringFree(call, base, string);
    return;
  }
  AssignBytes(call, base, string, StringText(base, source), n);
}

// `text` must lie outside the string's own buffer, because Grow frees that buffer before the copy.
void XmlString_Append(Caller& call, uint8_t* base, uint32_t string, uint32_t text) {
  const uint32_t length = vela::Load32(base, string + kStrLength);
  const uint32_t n = TextLength(base, text);
  // The zero is counted, so even an empty text needs 1 byte, and appending it to a string without
  // a buffer allocates 2.
  const uint32_t needed = length + n + 1;
  if (vela::Load32(base, string + kStrCapacity) < needed && !Grow(call, base, string, needed, length + 1)) return;
  vela::GuestCopy(base, vela::Load32(base, string + kStrBuffer) + length, text, n + 1);
  vela::Store32(base, string + kStrLength, needed - 1);
}

void XmlString_AppendN(Caller& call, uint8_t* base, uint32_t string, uint32_t text, uint32_t count) {
  const uint32_t n = vela::GuestStrLen(base, text, count);
  if (n == 0) return;
  const uint32_t length = vela::Load32(base, string + kStrLength);
  const uint32_t needed = length + n + 1;
  // Only the characters are kept, without their zero, since the end of this routine writes a new
  // one.
  if (vela::Load32(base, string + kStrCapacity) < needed && !Grow(call, base, string, needed, length)) return;
  const uint32_t buffer = vela::Load32(base, string + kStrBuffer);
  vela::GuestCopy(base, buffer + length, text, n);
  vela::Store32(base, string + kStrLength, needed - 1);
  // `count` may cut the text before its zero, so the terminator is written separately at length +
  // n.
  vela::Store8(base, buffer + needed - 1, 0);
}

void XmlString_AppendChar(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t string, uint8_t character) {
  const uint32_t buffer = vela::Load32(base, string + kStrBuffer);
  const uint32_t length = vela::Load32(base, string + kStrLength);
  const uint32_t capacity = vela::Load32(base, string + kStrCapacity);
  // Both the character and a new zero must fit: a capacity of 18 holds at most 17 characters. The
  // test for capacity 0 keeps capacity - 1 from wrapping to a huge value.
  if (buffer != 0 && capacity != 0 && length < capacity - 1) {
    vela::Store8(base, buffer + length, character);
    vela::Store32(base, string + kStrLength, length + 1);
    vela::Store8(base, buffer + length + 1, 0);
    return;
  }
  // Without room, the character becomes a two-byte text on the guest stack and XmlString_Append
  // does the growing.
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t text = frame.Local(0);
  vela::Store8(base, text, character);
  vela::Store8(base, text + 1, 0);
  XmlString_Append(call, base, string, text);
}

void XmlString_AppendString(Caller& call, uint8_t* base, uint32_t string, uint32_t other) {
  XmlString_Append(call, base, string, StringText(base, other));
}

int32_t XmlString_FindChar(const uint8_t* base, uint32_t string, uint8_t character, uint32_t start) {
  const uint32_t length = StringLength(base, string);
  // This also covers a string without a buffer, whose length is 0.
  if (start >= length) return -1;
  const uint32_t text = StringText(base, string);
  // The walk ends at the zero, so searching for the zero byte itself answers -1. In "a:b", a
  // search for ':' gives 1 from start 0 and -1 from start 2.
  for (uint32_t i = start; vela::Load8(base, text + i) != 0; ++i) {
    if (vela::Load8(base, text + i) == character) return int32_t(i);
  }
  return -1;
}

bool XmlString_Equals(const uint8_t* base, uint32_t a, uint32_t b) {
  // A string without a buffer equals nothing, not even another one like it.
  if (vela::Load32(base, a + kStrCapacity) == 0 || vela::Load32(base, b + kStrCapacity) == 0) return false;
  const uint32_t ta = vela::Load32(base, a + kStrBuffer);
  const uint32_t tb = vela::Load32(base, b + kStrBuffer);
  for (uint32_t i = 0;; ++i) {
    const uint8_t ca = vela::Load8(base, ta + i);
    if (ca != vela::Load8(base, tb + i)) return false;
    // Equality is decided at the first shared zero byte; the length words play no part.
    if (ca == 0) return true;
  }
}

uint32_t XmlTextCopy_Construct(Caller& call, uint8_t* base, uint32_t holder, uint32_t string) {
  const uint32_t n = StringLength(base, string);
  const uint32_t block = Alloc(call, base, n + 1, kCategoryPlain);
  // The holder is written even when the allocation failed, so it reads 0 instead of old memory.
  vela::Store32(base, holder, block);
  if (block != 0) vela::GuestCopy(base, block, StringText(base, string), n + 1);
  return holder;
}

void XmlTextCopy_Destruct(Caller& call, uint8_t* base, uint32_t holder) {
  Free(call, base, vela::Load32(base, holder));
}

uint32_t ClassRecordSize(uint32_t class_index) {
  static constexpr uint32_t kSizes[13] = {16, 52, 52, 52, 104, 52, 52, 52, 52, 88, 52, 84, 4};
  // The bound test keeps an unknown class index from reading past the 13 sizes. Index 4, for
  // example, gives 104 bytes.
  return class_index < 13 ? kSizes[class_index] : 4;
}

PPC_FUNC(Xml_AllocByClass) {
  Caller call(ctx, base, kReaderSelf);
  // This calls malloc directly and not AllocObject, which would lead back here when the table in
  // force names this routine.
  ctx.r3.u64 = call(addr::Console_malloc, {ClassRecordSize(ctx.r3.u32)});
}

}  // namespace guest::xml

namespace guest {

// Chooses the allocation table of the XML reader; 0 chooses the reader's default table.
PPC_FUNC(MemHooks_Set) {
  const uint32_t table = ctx.r3.u32;
  // Only the table's address is stored, so the table must stay in place for as long as the reader
  // allocates or frees.
  vela::Store32(base, GA(xml::kMemHooksWord), table != 0 ? table : GA(xml::kDefaultMemHooks));
}

PPC_FUNC(XmlString_Free) {
  Caller call(ctx, base, addr::XmlString_Free);
  xml::StringFree(call, base, ctx.r3.u32);
}

}  // namespace guest
