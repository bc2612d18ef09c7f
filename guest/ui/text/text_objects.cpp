// The user interface's text objects: the bare record with its defaults, its font chosen by name or key, the
// names of UI objects, small reads and writes of its fields, the keyword tables of the text elements'
// reader, and the setting of its text, numbers and wrap width.
#include <cctype>
#include <cstring>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/text/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace text_objects_detail {

// UIText fields.
constexpr uint32_t kNameHash = 16, kType = 20, kName = 28, kNameEnd = 91, kFlags = 112, kKind = 368;
constexpr uint32_t kStrings = 372, kEvents = 376, kCursor = 380, kClock = 384, kLength = 388;
// kCapacity counts bytes with the terminating zero among them, so a capacity of 32 holds at most
// 31 characters.
constexpr uint32_t kLayout1 = 392, kLayout2 = 396, kFont = 400, kWrap = 404, kCapacity = 408, kStringId = 412;
// kColours points to a block of four bytes for each byte of capacity, made and replaced together
// with kBuffer. kWorld begins four rows of 16 bytes, so it runs up to offset 496.
constexpr uint32_t kWidest = 416, kBuffer = 420, kReserved = 424, kColours = 428, kWorld = 432;
// UITextFlags.
constexpr uint32_t kColoursDue = 0x20, kAnimated = 0x1000, kTokens = 0x2000, kTextSet = 0x4000;
constexpr uint32_t kColoursBuilt = 0x8000, kNoLayout = 0x10000, kUpperCase = 0x20000;

constexpr uint32_t kTag = 0x82025158u, kSecondTag = 0x82025170u;
constexpr uint32_t kClassKind1 = 0x82025130u, kClassOther = 0x82025108u;
constexpr uint32_t kDefaultWrap = 0x83A4F01Cu;
constexpr uint32_t kWorldRows[4] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kUiRoot = 0x847FAF4Cu, kRootFonts = 16, kRootScreens = 52, kRootChanged = 128;
constexpr uint32_t kDefaultFontName = 0x8200151Cu;
constexpr uint32_t kScratch = 0x84819E20u, kScratchSize = 1024;
// These are the addresses of floats, not the numbers themselves; SetText loads them each time it
// sets the clock.
constexpr uint32_t kRevealRate = 0x83A4F014u, kRevealMargin = 0x82000A30u, kRevealRest = 0x82000AA0u;
constexpr uint32_t kIntFormat = 0x82003504u, kFloatPattern = 0x82025268u, kEmptyString = 0x8200354Bu;
// The size of a first buffer when there is no string to measure, and the upper bound when there is
// one.
constexpr uint32_t kFirstTextSize = 1024;

uint32_t Field(const uint8_t* base, uint32_t text, uint32_t field) { return vela::Load32(base, text + field); }
void SetField(uint8_t* base, uint32_t text, uint32_t field, uint32_t v) { vela::Store32(base, text + field, v); }
// Bits are cleared before they are set, so a bit named in both masks ends up set. Bits in neither
// mask keep their value.
void SetFlags(uint8_t* base, uint32_t text, uint32_t set, uint32_t clear) {
  SetField(base, text, kFlags, (Field(base, text, kFlags) & ~clear) | set);
}
// Gives the address of the new block. Callers take zero to mean that no block was had.
uint32_t Tagged(Caller& call, uint32_t size, uint32_t line) {
  return call(addr::Mem_AllocTagged, {size, GA(kTag), GA(kSecondTag), line});
}

// The keyword tables: each entry's text and the number it reads as; a text that matches none gives `none`.
struct Keywords {
  uint32_t table, count;
  // Sized for the longest table. A shorter table pads the rest, and ParseKeyword stops at count
  // before it reaches the padding.
  uint32_t values[3];
  uint32_t none;
};
// The values follow the order of the table's entries: the second entry reads as 2 and the third as
// 1.
constexpr Keywords kKeywordsA{0x83A4F020u, 3, {0, 2, 1}, 0};
constexpr Keywords kKeywordsB{0x83A4F02Cu, 3, {0, 2, 1}, 0};
// Here a text that matches nothing gives 3, which no entry has, so a caller can tell it apart. In
// the two tables above it gives 0, the same as the first entry.
constexpr Keywords kKeywordsC{0x83A4F038u, 2, {0, 1, 0}, 3};

// The zero test comes after the comparison, so it is reached only when both strings end at the
// same place. "ab" against "ABC" fails at index 2, where 0 meets 'c'. Loading the bytes as
// unsigned keeps them in the range std::tolower accepts.
bool SameNoCase(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t x = vela::Load8(base, a + i), y = vela::Load8(base, b + i);
    if (std::tolower(x) != std::tolower(y)) return false;
    if (x == 0) return true;
  }
}

uint32_t ParseKeyword(const uint8_t* base, uint32_t text, const Keywords& k) {
  for (uint32_t i = 0; i < k.count; ++i) {
    // The table holds 32-bit string addresses, hence the step of 4. The first match wins.
    if (SameNoCase(base, text, vela::Load32(base, GA(k.table) + 4 * i))) return k.values[i];
  }
  return k.none;
}

// The shared body of the deleting destructors. A class with a destructor of its own passes it in
// destruct; one without passes 0 and a class address, which is written to the object's first word
// instead. The arguments are taken from the registers before any call can overwrite them.
void DeleteTextUnit(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t destruct, uint32_t cls) {
  const uint32_t object = ctx.r3.u32, flags = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  if (destruct != 0) {
    call(destruct, {object});
  } else {
    vela::Store32(base, object, GA(cls));
  }
  // Bit 0 of the flags asks for the memory to be given back as well. It must follow the
  // destruction, which still uses the object. The object's address is returned in either case.
  if (flags & 1) call(addr::Mem_DeleteObject, {object});
  ctx.r3.u64 = object;
}

}  // namespace text_objects_detail

namespace tod = text_objects_detail;

// UIText_Create(kind): a text object with no buffers yet and its defaults.
PPC_FUNC(UIText_Create) {
  const uint32_t kind = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_Create);
  // Kind 1 needs the larger record; every other kind shares the 512-byte one.
  const uint32_t text = tod::Tagged(call, kind == 1 ? 560 : 512, kind == 1 ? 112 : 117);
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // The class address goes into the first word before the virtual call, which needs the object's
  // class to find its function.
  vela::Store32(base, text, GA(kind == 1 ? tod::kClassKind1 : tod::kClassOther));
  call.Virtual(text, 1);
  tod::SetField(base, text, tod::kKind, kind);
  tod::SetField(base, text, tod::kType, 1);
  if (kind == 1) {
    call(addr::UIText_SetUpCompanion, {text});
  } else {
    // Kinds other than 1 start with kAnimated set, which decides how SetText fills the clock.
    tod::SetFlags(base, text, tod::kAnimated, 0);
  }
  // The flags are changed bit by bit from here on, so whatever the calls above left in the other
  // bits stays.
  tod::SetFlags(base, text, 0, tod::kColoursBuilt);
  tod::SetField(base, text, tod::kWrap, Word(base, tod::kDefaultWrap));
  // UINT32_MAX stands for "no string id". UIText_CreateFromTemplate tests for it to tell a literal
  // text from one with an id.
  tod::SetField(base, text, tod::kStringId, UINT32_MAX);
  tod::SetField(base, text, tod::kLength, 0);
  tod::SetField(base, text, tod::kReserved, UINT32_MAX);
  // The zero in kBuffer matters most: it is how SetText knows that it has to allocate the first
  // buffer.
  for (uint32_t f : {tod::kBuffer, tod::kCursor, tod::kEvents, tod::kColours, tod::kLayout1, tod::kLayout2}) {
    tod::SetField(base, text, f, 0);
  }
  // The four rows come from separate addresses, so they are copied one at a time. The last lands
  // at 480 and still fits the smaller record.
  for (uint32_t row = 0; row < 4; ++row) vela::GuestCopy(base, text + tod::kWorld + 16 * row, GA(tod::kWorldRows[row]), 16);
  tod::SetFlags(base, text, 0, tod::kNoLayout);
  tod::SetField(base, text, tod::kStrings, 0);
  ctx.r3.u64 = text;
}

PPC_FUNC(UIText_ApplyFont) {
  const uint32_t text = ctx.r3.u32, font = ctx.r4.u32;
  // A font of zero is refused with 254 and the text keeps the font it had; success gives 0.
  if (font == 0) {
    ctx.r3.u64 = 254;
    return;
  }
  tod::SetField(base, text, tod::kFont, font);
  ctx.r3.u64 = 0;
}

// UIText_SetFontByName(text, name, mode): the named font of the UI root, else its default font (-2).
PPC_FUNC(UIText_SetFontByName) {
  const uint32_t text = ctx.r3.u32;
  uint32_t name = ctx.r4.u32, mode = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_SetFontByName);
  // Mode 3 discards even a name that was given. The creators below that have no font to name pass
  // 0 and 3 to land here.
  if (name == 0 || mode == 3) {
    name = GA(tod::kDefaultFontName);
    mode = 0;
  }
  const uint32_t fonts = vela::Load32(base, Word(base, tod::kUiRoot) + tod::kRootFonts);
  // The call gives the address of a word that holds the font's handle, or zero, so a second load
  // is needed. The slot may exist and still hold zero.
  const uint32_t slot = call(addr::UIFont_Measure, {fonts, name, 0, mode});
  const uint32_t handle = slot != 0 ? vela::Load32(base, slot) : 0;
  // The handle is stored even when it is zero; the fallback below then overwrites it.
  tod::SetField(base, text, tod::kFont, handle);
  if (handle != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t key = call(addr::HashName, {GA(tod::kDefaultFontName)});
  const uint32_t fallback = call(addr::UIFont_Lookup, {fonts, key, 0});
  tod::SetField(base, text, tod::kFont, fallback != 0 ? vela::Load32(base, fallback) : 0);
  // The result is -2 whether or not the default font was found, so it tells only that the
  // requested one was missing. If the default is missing too, kFont is left at 0.
  ctx.r3.u64 = S(-2);
}

// UIText_SetFont(text, key): the font of that key among the screens' fonts; the text keeps its font when
// there is none.
PPC_FUNC(UIText_SetFont) {
  const uint32_t text = ctx.r3.u32, key = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_SetFont);
  const uint32_t root = Word(base, tod::kUiRoot);
  // Each step is taken only if the one before gave something, so a missing root, screen object or
  // font list ends in a slot of zero instead of a load from a zero address.
  const uint32_t screens = root != 0 ? call(addr::UIObject_GetField136, {root}) : 0;
  const uint32_t fonts = screens != 0 ? vela::Load32(base, screens + tod::kRootScreens) : 0;
  const uint32_t slot = fonts != 0 ? call(addr::UIFont_Lookup, {fonts, key, 1}) : 0;
  if (slot != 0) {
    // The result is ApplyFont's: 0 when the font was set, 254 when the slot held zero.
    ctx.r3.u64 = call(addr::UIText_ApplyFont, {text, vela::Load32(base, slot)});
    return;
  }
  call(addr::FormatIntTemp, {key});  // for a message the build leaves out
}

PPC_FUNC(UIText_GetFont) { ctx.r3.u64 = tod::Field(base, ctx.r3.u32, tod::kFont); }
PPC_FUNC(UIText_GetField420) { ctx.r3.u64 = tod::Field(base, ctx.r3.u32, tod::kBuffer); }
PPC_FUNC(UIText_GetWidestLine) { ctx.f1.f64 = vela::LoadFloat(base, ctx.r3.u32 + tod::kWidest); }
// This setter and the next only store their word. The layout is not run again here.
PPC_FUNC(UIText_SetLayoutWord1) {
  tod::SetField(base, ctx.r3.u32, tod::kLayout1, ctx.r4.u32);
  ctx.r3.u64 = 0;
}
PPC_FUNC(UIText_SetLayoutWord2) {
  tod::SetField(base, ctx.r3.u32, tod::kLayout2, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

// UIText_CountLineFeeds(text), UIText_HasLineFeed(text): a text without a buffer holds none.
PPC_FUNC(UIText_CountLineFeeds) {
  const uint32_t buffer = tod::Field(base, ctx.r3.u32, tod::kBuffer);
  uint32_t n = 0;
  // Testing buffer first keeps a missing buffer from being read. Each comparison adds 0 or 1, so
  // "a", line feed, "b", line feed gives 2.
  for (uint32_t at = buffer; buffer != 0 && vela::Load8(base, at) != 0; ++at) n += vela::Load8(base, at) == 10;
  ctx.r3.u64 = n;
}
PPC_FUNC(UIText_HasLineFeed) {
  const uint32_t buffer = tod::Field(base, ctx.r3.u32, tod::kBuffer);
  uint32_t found = 0;
  // Unlike the count above, this stops at the first line feed.
  for (uint32_t at = buffer; buffer != 0 && !found && vela::Load8(base, at) != 0; ++at) found = vela::Load8(base, at) == 10;
  ctx.r3.u64 = found;
}

PPC_FUNC(UIText_Release) {
  const uint32_t text = ctx.r3.u32;
  // The fields are zeroed before the block goes back, since the record may not be touched
  // afterwards.
  for (uint32_t f : {tod::kFont, tod::kLength, tod::kCapacity, tod::kWrap}) tod::SetField(base, text, f, 0);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_Release);
  call(addr::Mem_FreeTagged, {text});
  ctx.r3.u64 = 0;
}

PPC_FUNC(TextKeyword_ParseA) { ctx.r3.u64 = tod::ParseKeyword(base, ctx.r3.u32, tod::kKeywordsA); }
PPC_FUNC(TextKeyword_ParseB) { ctx.r3.u64 = tod::ParseKeyword(base, ctx.r3.u32, tod::kKeywordsB); }
PPC_FUNC(TextKeyword_ParseC) { ctx.r3.u64 = tod::ParseKeyword(base, ctx.r3.u32, tod::kKeywordsC); }

// The base class has no destructor to call, so only its class address is written. The two classes
// below pass their destructors and leave the class address at 0, which is then unused.
PPC_FUNC(TextUnitBase_DeletingDestructor) {
  tod::DeleteTextUnit(ctx, base, addr::TextUnitBase_DeletingDestructor, 0, 0x8202508Cu);
}
PPC_FUNC(TextUnitClassA_DeletingDestructor) {
  tod::DeleteTextUnit(ctx, base, addr::TextUnitClassA_DeletingDestructor, addr::TextUnitA_Destruct, 0);
}
PPC_FUNC(TextUnitClassB_DeletingDestructor) {
  tod::DeleteTextUnit(ctx, base, addr::TextUnitClassB_DeletingDestructor, addr::TextUnitB_Destruct, 0);
}

// UIObject_SetName(object, name): its hash and at most 63 of its characters.
PPC_FUNC(UIObject_SetName) {
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIObject_SetName);
  // The hash is stored even when the name is zero; the return below then leaves the characters of
  // the old name in place.
  tod::SetField(base, object, tod::kNameHash, call(addr::HashName, {name}));
  if (name == 0) return;
  bool ended = false;
  // The loop writes 63 bytes, offsets 28 to 90, and the line after it puts the terminator at 91.
  // Once the name has ended it writes zeros without reading the source further, so nothing of a
  // longer old name remains. A name of 70 characters keeps its first 63, while its hash was taken
  // from the whole name.
  for (uint32_t i = 0; i < tod::kNameEnd - tod::kName; ++i) {
    const uint8_t c = ended ? 0 : vela::Load8(base, name + i);
    ended = ended || c == 0;
    vela::Store8(base, object + tod::kName + i, c);
  }
  vela::Store8(base, object + tod::kNameEnd, 0);
}

PPC_FUNC(UIText_SetEventList) {
  const uint32_t text = ctx.r3.u32, list = ctx.r4.u32;
  // Setting the same list again must not rewind it: the cursor and the built colours are kept. A
  // different list starts from 0 and has its colours marked as not built.
  if (tod::Field(base, text, tod::kEvents) == list) return;
  tod::SetField(base, text, tod::kEvents, list);
  tod::SetField(base, text, tod::kCursor, 0);
  tod::SetFlags(base, text, 0, tod::kColoursBuilt);
}

// UIText_SetText(text, string or 0): the literal text, cut to the capacity; the colours, layout and reveal
// follow it.
PPC_FUNC(UIText_SetText) {
  const uint32_t text = ctx.r3.u32, string = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_SetText);
  // A literal text ends any link to a string id. A caller that wants an id must therefore store it
  // after this call, as UIText_CreateForStringId does.
  tod::SetField(base, text, tod::kStringId, UINT32_MAX);
  // fresh records that the buffer is made in this call, and cut that the string did not fit a
  // buffer that was already there.
  bool fresh = false, cut = false;
  uint32_t buffer = tod::Field(base, text, tod::kBuffer);
  int32_t length = 0;
  const uint32_t scratch = GA(tod::kScratch);
  if (buffer == 0) {
    fresh = true;
    int32_t capacity = tod::kFirstTextSize;
    if (string != 0) {
      const int32_t n = int32_t(call(addr::Text_ExpandedLength, {string, S(-1)}));
      // The first buffer is made to measure but never above 1024 bytes. A length of 5 gives a
      // capacity of 6; a length of 3000 gives 1023 characters and a capacity of 1024.
      length = n >= int32_t(tod::kFirstTextSize) ? int32_t(tod::kFirstTextSize) - 1 : n;
      capacity = length + 1;
    }
    buffer = tod::Tagged(call, uint32_t(capacity), string != 0 ? 1225 : 1233);
    const uint32_t colours = tod::Tagged(call, 4 * uint32_t(capacity), string != 0 ? 1226 : 1234);
    tod::SetField(base, text, tod::kBuffer, buffer);
    tod::SetField(base, text, tod::kColours, colours);
    tod::SetField(base, text, tod::kCapacity, uint32_t(capacity));
    // Without a buffer there is no text to hold.
    if (buffer == 0) {
      tod::SetField(base, text, tod::kLength, 0);
      ctx.r3.u64 = 0;
      return;
    }
  } else {
    // The previous text, within the scratch buffer.
    const uint32_t old = std::min<uint32_t>(tod::Field(base, text, tod::kLength), tod::kScratchSize - 1);
    uint32_t i = 0;
    for (; i < old; ++i) {
      const uint8_t c = vela::Load8(base, buffer + i);
      if (c == 0) break;
      vela::Store8(base, scratch + i, c);
    }
    vela::Store8(base, scratch + i, 0);
    if (string != 0) {
      const int32_t capacity = int32_t(tod::Field(base, text, tod::kCapacity));
      const int32_t n = int32_t(call(addr::Text_ExpandedLength, {string, S(-1)}));
      // An existing buffer does not grow; the string is cut instead. With a capacity of 32 and a
      // length of 40, cut is true and 31 characters are copied.
      cut = n > capacity - 1;
      length = cut ? capacity - 1 : n;
    }
  }
  if (string != 0) {
    bool ended = false;
    // The length was measured on the expanded text and may exceed the bytes the string really has.
    // After its zero the rest is filled with zeros, so the string is not read past its end.
    for (int32_t i = 0; i < length; ++i) {
      const uint8_t c = ended ? 0 : vela::Load8(base, string + uint32_t(i));
      ended = ended || c == 0;
      vela::Store8(base, buffer + uint32_t(i), c);
    }
    vela::Store8(base, buffer + uint32_t(length), 0);
    if (cut && length >= 2) {
      const uint8_t last = vela::Load8(base, buffer + uint32_t(length) - 1);
      const uint8_t before = vela::Load8(base, buffer + uint32_t(length) - 2);
      // After a cut, a last byte of 128 or more that follows a plain one is taken as the start of
      // a multi-byte character whose remainder was lost. It is dropped so that no half character
      // is left at the end.
      if ((last & 0x80) && before >= 1 && before <= 127) {
        vela::Store8(base, buffer + uint32_t(length) - 1, 0);
        --length;
        tod::SetField(base, text, tod::kCapacity, tod::Field(base, text, tod::kCapacity) - 1);
      }
    }
    // The change is made in the text's own buffer, so the caller's string stays as it was. Only a
    // to z are converted; bytes of 128 and up are left alone.
    if (tod::Field(base, text, tod::kFlags) & tod::kUpperCase) {
      for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = vela::Load8(base, buffer + uint32_t(i));
        if (c >= 'a' && c <= 'z') vela::Store8(base, buffer + uint32_t(i), uint8_t(c - 'a' + 'A'));
      }
    }
    // The length has to be in the record by now, since UIText_BuildColors is handed nothing but
    // the record.
    tod::SetField(base, text, tod::kLength, uint32_t(length));
    call(addr::UIText_BuildColors, {text});
  } else {
    // With no string the buffer is kept and emptied, and the colours are not rebuilt.
    vela::Store8(base, buffer, 0);
    tod::SetField(base, text, tod::kLength, 0);
  }
  const uint32_t tokens = call(addr::UIText_LoadIdText, {text});
  // kTokens remembers whether that call found anything. UIText_FlattenLines looks at it to decide
  // whether to make the call again.
  tod::SetFlags(base, text, tokens != 0 ? tod::kTokens : 0, tokens != 0 ? 0 : tod::kTokens);
  if (const uint32_t root = Word(base, tod::kUiRoot)) vela::Store32(base, root + tod::kRootChanged, 1);
  call(addr::UIText_Layout, {text});
  // A fresh buffer always counts as changed. Otherwise the loop stops at the first difference or
  // at a shared terminator. The scratch copy ends by index 1023, so a longer old text differs
  // there and counts as changed even when set again.
  bool changed = fresh;
  for (uint32_t i = 0; !changed; ++i) {
    const uint8_t now = vela::Load8(base, buffer + i), before = vela::Load8(base, scratch + i);
    if (now != before) changed = true;
    if (now == 0) break;
  }
  if (changed) {
    const uint32_t flags = tod::Field(base, text, tod::kFlags);
    const uint32_t shown = tod::Field(base, text, tod::kLength);
    // An animated text takes the fixed value. For the others the time grows with the length: with
    // a rate of 20 and a margin of 0.5, 40 characters would give 40 / 20 + 0.5 = 2.5. The
    // arithmetic is in single precision. An unchanged text skips this, so its clock runs on.
    const double clock = (flags & tod::kAnimated)
                             ? double(vela::LoadFloat(base, GA(tod::kRevealRest)))
                             : AddS(vela::LoadFloat(base, GA(tod::kRevealMargin)),
                                    DivS(double(float(int32_t(shown))), vela::LoadFloat(base, GA(tod::kRevealRate))));
    vela::StoreFloat(base, text + tod::kClock, float(clock));
  }
  // These flags are set even when the text is the same as before; only the clock depends on a
  // change.
  tod::SetFlags(base, text, tod::kTextSet | tod::kColoursDue, 0);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIText_SetInt) {
  const uint32_t text = ctx.r3.u32, value = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 64);
  Caller call(ctx, base, addr::UIText_SetInt);
  // An event list belongs to the text being replaced, so it is detached first; this also resets
  // the cursor.
  call(addr::UIText_SetEventList, {text, 0});
  const uint32_t buffer = frame.Local(0);
  call(addr::FormatString, {buffer, GA(tod::kIntFormat), S(int32_t(value))});
  // The number is formatted in this function's frame, which is gone on return. That works because
  // SetText copies the characters into the text's own buffer.
  call(addr::UIText_SetText, {text, buffer});
  ctx.r3.u64 = 0;
}

// UIText_SetFloat(text, -, argument, value): the pattern formatted with the argument gives the format of
// the value.
PPC_FUNC(UIText_SetFloat) {
  const uint32_t text = ctx.r3.u32, argument = ctx.r5.u32;
  const double value = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 128);
  Caller call(ctx, base, addr::UIText_SetFloat);
  call(addr::UIText_SetEventList, {text, 0});
  // The 128 local bytes are split in two: the first 64 hold the generated format, the other 64 the
  // finished number.
  const uint32_t format = frame.Local(0), out = frame.Local(64);
  call(addr::FormatString, {format, GA(tod::kFloatPattern), argument});
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  // The value is passed twice, as raw bits and as a floating-point argument, because a variadic
  // function on PowerPC may fetch a double from a general register.
  call(addr::FormatString, {out, format, bits}, {value});
  call(addr::UIText_SetText, {text, out});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIText_FlattenLines) {
  const uint32_t text = ctx.r3.u32;
  const uint32_t buffer = tod::Field(base, text, tod::kBuffer);
  if (buffer != 0) {
    for (uint32_t at = buffer; vela::Load8(base, at) != 0; ++at) {
      // A line feed becomes one space, so the length does not change and the stored length and the
      // colours for each character still line up.
      if (vela::Load8(base, at) == 10) vela::Store8(base, at, 32);
    }
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_FlattenLines);
  // This has to follow the loop, so that it works on the flattened buffer.
  if (tod::Field(base, text, tod::kFlags) & tod::kTokens) call(addr::UIText_LoadIdText, {text});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIText_SetWrapWidth) {
  const uint32_t text = ctx.r3.u32;
  const int32_t width = int32_t(ctx.r4.u32);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_SetWrapWidth);
  // The width is stored first because UIText_Layout receives only the text. Flattening comes next,
  // so that the layout does not meet old line feeds. A width of zero or less is stored and the
  // text flattened, but no layout follows.
  tod::SetField(base, text, tod::kWrap, uint32_t(width));
  call(addr::UIText_FlattenLines, {text});
  if (width > 0) call(addr::UIText_Layout, {text});
  ctx.r3.u64 = 0;
}

// UIText_CreateWithCapacity(kind, capacity, font name, font mode): a text with buffers of that capacity.
PPC_FUNC(UIText_CreateWithCapacity) {
  const uint32_t kind = ctx.r3.u32, capacity = ctx.r4.u32, name = ctx.r5.u32, mode = ctx.r6.u32;
  // A capacity of zero is turned away before anything is allocated, so there is nothing to give
  // back.
  if (capacity == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_CreateWithCapacity);
  const uint32_t text = call(addr::UIText_Create, {kind});
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  tod::SetField(base, text, tod::kLength, 0);
  const uint32_t buffer = tod::Tagged(call, capacity, 193);
  const uint32_t colours = tod::Tagged(call, 4 * capacity, 194);
  tod::SetField(base, text, tod::kBuffer, buffer);
  tod::SetField(base, text, tod::kColours, colours);
  tod::SetField(base, text, tod::kCapacity, capacity);
  // Both blocks are required. Zero is returned only after the record and whichever block was had
  // have been freed.
  if (buffer == 0 || colours == 0) {
    // The block that was had goes back with the object.
    if (buffer != 0) call(addr::Mem_FreeTagged, {buffer});
    if (colours != 0) call(addr::Mem_FreeTagged, {colours});
    call(addr::Mem_FreeTagged, {text});
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store8(base, buffer, 0);
  call(addr::UIText_SetEventList, {text, 0});
  // As kBuffer is already set, SetText keeps this buffer and its capacity instead of measuring out
  // a new one.
  call(addr::UIText_SetText, {text, GA(tod::kEmptyString)});
  call(addr::UIText_SetFontByName, {text, name, mode});
  ctx.r3.u64 = text;
}

PPC_FUNC(UIText_CreateForStringId) {
  const uint32_t kind = ctx.r3.u32, id = ctx.r4.u32, name = ctx.r5.u32, mode = ctx.r6.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_CreateForStringId);
  // Without an id the result is an ordinary text with room for 31 characters.
  if (id == UINT32_MAX) {
    ctx.r3.u64 = call(addr::UIText_CreateWithCapacity, {kind, 32, name, mode});
    return;
  }
  const uint32_t longest = call(addr::LongestOfTenNames, {id}) + 1;
  const uint32_t string = call(addr::StringTable_GetText, {id});
  // The string serves only to work out the capacity; its characters are not copied here. A
  // capacity of zero makes the creation below fail, and zero is returned.
  const uint32_t capacity = call(addr::Text_ExpandedLength, {string, longest});
  const uint32_t text = call(addr::UIText_CreateWithCapacity, {kind, capacity, name, mode});
  if (text != 0) {
    // The id can be stored only now, because the SetText inside the creation resets it. Clearing
    // kTextSet likewise undoes the mark which that call left.
    tod::SetField(base, text, tod::kStringId, id);
    tod::SetFlags(base, text, 0, tod::kTextSet);
  }
  ctx.r3.u64 = text;
}

}  // namespace guest

namespace guest {

// UIText_CreateFromTemplate(template): a new text that looks like the template: its text or string id, its
// font, wrap width, layout words, flags, header vectors, name, render settings and element lists.
PPC_FUNC(UIText_CreateFromTemplate) {
  const uint32_t model = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_CreateFromTemplate);
  const uint32_t kind = tod::Field(base, model, tod::kKind), id = tod::Field(base, model, tod::kStringId);
  uint32_t text = 0;
  if (id == UINT32_MAX) {
    // The name of 0 and mode of 3 select the default font for the moment; the template's own font
    // replaces it below.
    text = call(addr::UIText_CreateWithCapacity, {kind, tod::Field(base, model, tod::kCapacity), 0, 3});
    if (text != 0) {
      call(addr::UIText_SetEventList, {text, 0});
      call(addr::UIText_SetText, {text, tod::Field(base, model, tod::kBuffer)});
    }
  } else {
    text = call(addr::UIText_CreateForStringId, {kind, id, 0, 3});
    if (text != 0) call(addr::UIText_ApplyFont, {text, tod::Field(base, model, tod::kFont)});
  }
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if (kind == 1) call(addr::UIText_CopyCompanion, {text, model});
  for (uint32_t f : {tod::kWrap, tod::kFont, tod::kLayout1, tod::kLayout2, tod::kType}) {
    tod::SetField(base, text, f, tod::Field(base, model, f));
  }
  // The flags are taken over whole, replacing those set during creation. The two exceptions
  // describe work done on the template's own buffers, which the new text does not share.
  tod::SetField(base, text, tod::kFlags, tod::Field(base, model, tod::kFlags) & ~(tod::kTextSet | tod::kColoursBuilt));
  for (uint32_t v : {128u, 144u, 160u, 176u, 192u}) vela::GuestCopy(base, text + v, model + v, 16);
  call(addr::UIObject_SetName, {text, model + tod::kName});
  vela::GuestCopy(base, text + 276, model + 276, 2);
  // The second set of vectors is filled from the template's first set, not from its second. Four
  // of them are packed at 12 bytes each, from 208 up to 256, so the last word of each 16-byte
  // source is left behind.
  const std::pair<uint32_t, uint32_t> rests[] = {{208, 128}, {220, 144}, {232, 176}, {244, 192}};
  for (auto [to, from] : rests) vela::GuestCopy(base, text + to, model + from, 12);
  vela::GuestCopy(base, text + 256, model + 160, 16);
  tod::SetField(base, text, 272, tod::Field(base, model, 272));
  tod::SetField(base, text, tod::kStrings, tod::Field(base, model, tod::kStrings));
  const uint32_t capacity = tod::Field(base, model, tod::kCapacity);
  // A text made from a string id was sized for that string and may be smaller than the template.
  // With 40 against 200, both blocks are replaced by ones of 200 and 800 bytes. The old contents
  // are not carried over.
  if (capacity > tod::Field(base, text, tod::kCapacity)) {
    call(addr::Mem_FreeTagged, {tod::Field(base, text, tod::kBuffer)});
    call(addr::Mem_FreeTagged, {tod::Field(base, text, tod::kColours)});
    const uint32_t buffer = tod::Tagged(call, capacity, 356);
    const uint32_t colours = tod::Tagged(call, 4 * capacity, 357);
    tod::SetField(base, text, tod::kBuffer, buffer);
    tod::SetField(base, text, tod::kColours, colours);
    tod::SetField(base, text, tod::kCapacity, capacity);
    if (buffer != 0) vela::Store8(base, buffer, 0);
  }
  call(addr::UIText_ApplyFont, {text, call(addr::UIText_GetFont, {model})});
  call(addr::UIElement_SetText, {text, model});
  ctx.r3.u64 = text;
}

}  // namespace guest
