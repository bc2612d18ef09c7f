// The checks and cuts the entry form applies to the texts the player enters: the address check, the name
// filter for double-byte names, the cut of a text to a byte length on a character boundary, and the two
// string searches the game reaches through small forwarders.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/entry_form/entry_form.h"
#include "guest/presentation/entry_form/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_entry_form {

// One class byte per character code 32 to 127; bit 7 marks a character no address may hold.
constexpr uint32_t kAddressClasses = 0x83A22948u, kFirstClassCode = 32;
constexpr uint8_t kNotInAddress = 0x80;
constexpr uint32_t kAddressPass = 0, kAddressFail = 1;

// The compacted name (18 bytes and a terminator), the words no name may be, and the two-byte character a
// name drops.
constexpr uint32_t kNameBuffer = 0x83BE9ADCu, kNameBufferBytes = 18;
constexpr uint32_t kListedWords = 0x83A28EB0u, kExcludedCharacter = 0x82003500u;

// The name the filter is handed is a record's name field: a text without its terminator there is no name.
constexpr uint32_t kFilterSourceExtent = kNameSize;

bool AddressPasses(Caller& call, uint8_t* base, uint32_t record_index, uint32_t copy) {
  const uint32_t text = RecordAddress(record_index) + kRecAddress;
  const uint32_t length = BoundedLength(base, text, kAddressSize);
  if (length == kAddressSize) return false;  // the text does not end inside its field
  vela::GuestCopy(base, copy, text, length + 1);
  const int8_t n = int8_t(length);
  const uint32_t classes = GA(kAddressClasses);
  for (int8_t k = 0; k < n; ++k) {
    const int8_t c = int8_t(vela::Load8(base, copy + uint32_t(k)));
    if (c < int8_t(kFirstClassCode)) return false;
    if ((vela::Load8(base, classes + uint32_t(c) - kFirstClassCode) & kNotInAddress) != 0) return false;
  }
  const uint32_t at = call(addr::Text_FindChar, {copy, '@'});
  if (at == 0 || at == copy) return false;
  return call(addr::Text_FindChar, {at, '.'}) != 0;
}

// The name at `s` with the excluded character left out, in the name buffer; false when the name is not made
// of whole two-byte characters or does not fit the buffer. The buffer's text is ended in every case.
bool CompactName(uint8_t* base, uint32_t s) {
  const uint32_t name = GA(kNameBuffer), excluded = GA(kExcludedCharacter);
  uint32_t to = name;
  vela::Store8(base, name, 0);
  for (uint32_t from = s;; from += 2) {
    const uint8_t c = vela::Load8(base, from);
    const bool whole = IsLeadByte(c) && vela::Load8(base, from + 1) != 0 && from - s + 2 < kFilterSourceExtent;
    if (c == 0 || !whole) {
      vela::Store8(base, to, 0);
      return c == 0;
    }
    if (CompareTexts(base, from, excluded, 2) == 0) continue;
    if (to + 2 > name + kNameBufferBytes) {
      vela::Store8(base, to, 0);
      return false;
    }
    vela::Store16(base, to, vela::Load16(base, from));
    to += 2;
  }
}

bool IsListedWord(const uint8_t* base, uint32_t name) {
  for (uint32_t entry = GA(kListedWords);; entry += 4) {
    const uint32_t word = vela::Load32(base, entry);
    if (vela::Load8(base, word) == 0) return false;
    if (CompareTexts(base, word, name, kNameBufferBytes + 1) == 0) return true;
  }
}

}  // namespace presentation_entry_form

// r3 = the text, r4 = the character: the C runtime's strchr.
PPC_FUNC(Text_FindChar) { ctx.r3.u64 = presentation_entry_form::FindChar(base, ctx.r3.u32, ctx.r4.u32); }

// r3 = the record index (low byte). Result: 0 when the record's address text is a plausible address (only
// allowed characters, an '@' after the first character and a '.' at or after it), 1 when it is not.
PPC_FUNC(EntryForm_CheckAddress) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::EntryForm_CheckAddress);
  StackFrame<0x60> frame(ctx, base, kAddressSize);
  const bool passes = AddressPasses(call, base, uint8_t(ctx.r3.u32), frame.Local(0));
  ctx.r3.u64 = passes ? kAddressPass : kAddressFail;
}

// r3 = the text, r4 = the byte limit (signed): the text ends before the first character that would take it
// past the limit. A two-byte character is never split.
PPC_FUNC(Text_TruncateBytes) {
  using namespace presentation_entry_form;
  const uint32_t s = ctx.r3.u32;
  const WholeCharacters kept = MeasureWholeCharacters(base, s, int32_t(ctx.r4.u32));
  if (kept.cut) vela::Store8(base, s + kept.length, 0);
}

// r3 = a name. The name stays only if it is made of two-byte characters, is not made only of the excluded
// character, and without that character is none of the listed words; otherwise it is emptied. The name
// buffer keeps it compacted.
PPC_FUNC(EntryForm_FilterName) {
  using namespace presentation_entry_form;
  const uint32_t s = ctx.r3.u32;
  const bool keep = CompactName(base, s) && vela::Load8(base, GA(kNameBuffer)) != 0 &&
                    !IsListedWord(base, GA(kNameBuffer));
  if (!keep) vela::Store8(base, s, 0);
}

// r3 = the text, r4 = the text sought: the C runtime's strstr.
PPC_FUNC(Text_FindSubstring) {
  ctx.r3.u64 = presentation_entry_form::FindSubstring(base, ctx.r3.u32, ctx.r4.u32);
}

}  // namespace guest
