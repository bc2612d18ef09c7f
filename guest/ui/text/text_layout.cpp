// Keeping a text object ready to draw: breaking its text into lines that fit the wrap width, loading the
// text of its string id with its tokens expanded, binding a string id, and the per-frame step.
#include <cctype>
#include <string>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/text/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace text_layout_detail {

// Rebuilds a text object's string in its own buffer and breaks it into lines there. Loading copies
// the source text, binds event markers, expands tokens through a scratch area and rebuilds the
// colours when markers or tokens were found; layout then overwrites spaces with line feeds.
// Because loading starts again from the source, it discards earlier breaks and layout has to
// follow it. The per-frame step keeps that order, then refreshes the matrix and colours if due and
// lets the reveal change the finished colours.
constexpr uint32_t kFlags = 112, kScale = 144, kStrings = 372, kEvents = 376, kClock = 384, kLength = 388;
constexpr uint32_t kFont = 400, kWrap = 404, kCapacity = 408, kStringId = 412, kWidest = 416, kBuffer = 420;
constexpr uint32_t kWorldDue = 0x10, kColoursDue = 0x20, kAnimated = 0x1000, kTokens = 0x2000;
constexpr uint32_t kTextSet = 0x4000, kColoursBuilt = 0x8000, kNoLayout = 0x10000, kUpperCase = 0x20000;
constexpr uint32_t kFontKind = 4, kGlyphSet = 8, kGlyphAdvance = 8, kMeasureSlot = 2;
constexpr uint32_t kRest = 0x82000AA0u, kSecondary = 0x84817E68u, kUiRoot = 0x847FAF4Cu, kRootChanged = 128;
constexpr uint32_t kEntryProvider = 4, kEntryArgument = 8;
// Size of each of the two scratch areas, one for the expanded text and one for a token name. Both
// hold at most 1,023 bytes and a zero, so a text is cut there even if its buffer is larger.
constexpr uint32_t kArea = 1024;
// A provider's text naming its own token would be expanded for ever: the passes stop after this many.
constexpr int kMostPasses = 16;

uint32_t Get(const uint8_t* base, uint32_t text, uint32_t field) { return vela::Load32(base, text + field); }
void AddFlags(uint8_t* base, uint32_t text, uint32_t set, uint32_t clear) {
  vela::Store32(base, text + kFlags, (vela::Load32(base, text + kFlags) & ~clear) | set);
}
uint32_t Length(const uint8_t* base, uint32_t at) {
  uint32_t n = 0;
  while (vela::Load8(base, at + n) != 0) ++n;
  return n;
}
float Max(float a, float b) { return a > b ? a : b; }

// Drops a last byte that is the first half of a two-byte character after a one-byte character.
void DropHalfCharacter(uint8_t* base, uint32_t text, uint32_t buffer) {
  const uint32_t n = Length(base, buffer);
  if (n < 2) return;
  const uint8_t last = vela::Load8(base, buffer + n - 1), before = vela::Load8(base, buffer + n - 2);
  // If the byte before also has its high bit set, the two are taken as a pair and kept. For 'a',
  // 'b', 0x82 the last byte goes, since 'b' is 0x62.
  if ((last & 0x80) && before >= 1 && before <= 127) {
    vela::Store8(base, buffer + n - 1, 0);
    vela::Store32(base, text + kLength, Get(base, text, kLength) - 1);
    // The capacity shrinks too, so the next load stops one byte earlier. With capacity 4 three
    // bytes are copied and the third is dropped; with capacity 3 only two are copied.
    vela::Store32(base, text + kCapacity, Get(base, text, kCapacity) - 1);
  }
}

}  // namespace text_layout_detail

namespace tld = text_layout_detail;

// UIText_Layout(text): line feeds in place of the spaces where lines must break, and the widest line.
PPC_FUNC(UIText_Layout) {
  const uint32_t text = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::UIText_Layout);
  float widest = vela::LoadFloat(base, GA(tld::kRest));
  vela::StoreFloat(base, text + tld::kWidest, widest);
  ctx.r3.u64 = 0;
  const uint32_t buffer = tld::Get(base, text, tld::kBuffer);
  // The widest line has already been reset, so a text that is not laid out reports the rest value
  // rather than an old width.
  if ((tld::Get(base, text, tld::kFlags) & tld::kNoLayout) || buffer == 0) return;
  const uint32_t font = tld::Get(base, text, tld::kFont);
  const float wrap = float(int32_t(tld::Get(base, text, tld::kWrap)));
  auto ch = [&](uint32_t i) { return int8_t(vela::Load8(base, buffer + i)); };
  auto done = [&]() { vela::StoreFloat(base, text + tld::kWidest, widest); };
  // This kind of font is measured glyph by glyph here; other fonts measure whole ranges through a
  // virtual call further down.
  if (vela::Load32(base, font + tld::kFontKind) == 1) {
    const uint32_t glyphs = vela::Load32(base, font + tld::kGlyphSet);
    auto advance = [&](uint32_t glyph) { return float(int8_t(vela::Load8(base, glyph + tld::kGlyphAdvance))); };
    uint32_t p = 0;
    while (ch(p) != 0) {
      uint32_t q = p;
      const int64_t line_start = q;
      // One before the line start means that no space has been seen yet.
      int64_t last_space = int64_t(q) - 1;
      uint32_t previous = 0;
      // Bytes without a glyph are skipped until one gives the line its first width and a left
      // neighbour for kerning.
      while (previous == 0) {
        const int8_t c = ch(q);
        if (c == 0) return done();
        previous = call(addr::GlyphSet_FindGlyph, {glyphs, uint32_t(uint8_t(c))});
        ++q;
      }
      float width = advance(previous);
      bool broke = false;
      for (;;) {
        const int8_t c = ch(q);
        if (c == 0 || c == '\n') break;
        if (c == ' ') {
          // The width is recorded before the space is added, so a later break at this space has
          // its line counted already.
          widest = tld::Max(widest, width);
          last_space = q;
        }
        ++q;
        // The cast to uint8_t keeps bytes from 0x80 up in the range 128 to 255 instead of passing
        // them sign-extended. A byte without a glyph adds no width and leaves the kerning
        // neighbour unchanged.
        if (const uint32_t glyph = call(addr::GlyphSet_FindGlyph, {glyphs, uint32_t(uint8_t(c))})) {
          const int16_t kerning = int16_t(call(addr::GlyphSet_GetKerning, {glyphs, previous, glyph}));
          width = float(AddS(AddS(width, float(kerning)), advance(glyph)));
          previous = glyph;
        }
        if (width > wrap) {
          // A line with no space to break at ends the whole layout: it and everything after it
          // stay as they are.
          if (last_space <= line_start) return done();
          // With a wrap of 50 and every advance 10 without kerning, "aaa bbb" reaches 60 at the
          // second 'b'. The space at index 3 becomes a line feed and the next line starts at index
          // 4.
          vela::Store8(base, buffer + uint32_t(last_space), '\n');
          p = uint32_t(last_space) + 1;
          broke = true;
          break;
        }
      }
      if (broke) continue;
      widest = tld::Max(widest, width);
      p = q;
    }
    return done();
  }
  const uint32_t width_at = frame.Local(0), height_at = frame.Local(4);
  auto measure = [&](uint32_t first, uint32_t last) {
    // The scale travels in the floating-point argument register, so it must be set again before
    // each call.
    ctx.f1.f64 = vela::LoadFloat(base, text + tld::kScale);
    call.Virtual(font, tld::kMeasureSlot, {buffer, first, last, 0, width_at, height_at});
    return vela::LoadFloat(base, width_at);
  };
  bool more = true;
  uint32_t p = 0;
  while (more && ch(p) != 0) {
    uint32_t s = p;
    uint32_t e = s + tld::Length(base, buffer + s);
    uint32_t f = s;
    while (ch(f) != 0 && ch(f) != '\n') ++f;
    if (ch(f) == '\n') {
      e = f - 1;
      p = f;
      while (ch(p) == '\n') ++p;
    } else {
      more = false;
    }
    if (e < s) continue;
    float w = measure(s, e);
    while (w > wrap) {
      // The break: the last space from which the line fits.
      uint32_t i = e;
      float fit = 0;
      bool found = false;
      // The search goes backwards and never tries `s` itself, so each break lies beyond the
      // previous one and the outer loop ends.
      while (i > s + 1) {
        --i;
        if (ch(i) != ' ') continue;
        fit = measure(s, i);
        if (!(fit > wrap)) {
          found = true;
          break;
        }
      }
      if (!found) return done();
      widest = tld::Max(widest, fit);
      // For "aa bb cc" with 0 to 8 too wide and 0 to 5 fitting, index 5 becomes the line feed and
      // 5 to 8 is measured next.
      vela::Store8(base, buffer + i, '\n');
      s = i;
      w = measure(i, e);
    }
  }
  done();
}

// UIText_LoadIdText(text): the string id's text, its tokens replaced by their providers' texts.
PPC_FUNC(UIText_LoadIdText) {
  const uint32_t text = ctx.r3.u32;
  const uint32_t id = tld::Get(base, text, tld::kStringId);
  const uint32_t buffer = tld::Get(base, text, tld::kBuffer);
  // Without a string id or a buffer nothing is touched, so text set by other means survives the
  // per-frame call.
  if (id == UINT32_MAX || buffer == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 2 * tld::kArea);
  Caller call(ctx, base, addr::UIText_LoadIdText);
  const uint32_t out = frame.Local(0), name = frame.Local(tld::kArea);
  const uint32_t source = call(addr::StringTable_GetText, {id});
  int32_t capacity = int32_t(tld::Get(base, text, tld::kCapacity));
  bool ended = false;
  for (int32_t i = 0; i < capacity - 1; ++i) {
    // Once the source has ended it is not read again and the rest of the buffer is filled with
    // zeros. A null source gives an empty text.
    const uint8_t c = ended || source == 0 ? 0 : vela::Load8(base, source + uint32_t(i));
    ended = ended || c == 0;
    vela::Store8(base, buffer + uint32_t(i), c);
  }
  if (capacity >= 1) vela::Store8(base, buffer + uint32_t(capacity - 1), 0);
  tld::DropHalfCharacter(base, text, buffer);
  // Bound markers alone make the result nonzero, even when the text has no token.
  uint32_t result = call(addr::UIText_BindEventMarkers, {text});
  // A provider's text may contain tokens itself, so the result is scanned again until a pass
  // expands nothing.
  for (int pass = 0; pass < tld::kMostPasses; ++pass) {
    bool expanded = false;
    uint32_t cursor = tld::Get(base, text, tld::kEvents);
    int32_t shift = 0;
    uint32_t n = 0;  // output length, kept within the output area
    auto put = [&](uint8_t c) {
      if (n < tld::kArea - 1) vela::Store8(base, out + n++, c);
    };
    for (uint32_t si = 0; vela::Load8(base, buffer + si) != 0;) {
      while (cursor != 0 && int32_t(vela::Load32(base, cursor)) != -1 &&
             int32_t(vela::Load32(base, cursor + 4)) < WrapAdd(int32_t(si), shift)) {
        cursor += 12;
      }
      const uint8_t c = vela::Load8(base, buffer + si);
      if (c != '$') {
        put(c);
        ++si;
        continue;
      }
      uint32_t length = 0;
      while (length < tld::kArea - 1) {
        const uint8_t k = vela::Load8(base, buffer + si + 1 + length);
        if (!(std::isalnum(k) || k == '_')) break;
        vela::Store8(base, name + length, k);
        ++length;
      }
      vela::Store8(base, name + length, 0);
      const uint32_t entry = call(addr::MarkupToken_Find, {name});
      // An unknown name leaves the '$' as plain text and its letters are then copied one by one. A
      // lone '$' collects an empty name, which matches no entry.
      if (entry == 0) {
        put(c);
        ++si;
        continue;
      }
      expanded = true;
      result = 1;
      const uint32_t value = call.At(vela::Load32(base, entry + tld::kEntryProvider),
                                     {vela::Load32(base, entry + tld::kEntryArgument)});
      // A provider that returns null makes the token vanish without moving any event here; the
      // markers are bound again at the end.
      if (value != 0) {
        const uint32_t value_length = tld::Length(base, value);
        for (uint32_t i = 0; i < value_length; ++i) put(vela::Load8(base, value + i));
        // Bytes taken out minus bytes put in. A five-byte token replaced by eight bytes gives -3,
        // so an event at 20 moves to 23.
        const int32_t d = int32_t(length + 1) - int32_t(value_length);
        shift = WrapAdd(shift, d);
        for (uint32_t e = cursor; e != 0 && int32_t(vela::Load32(base, e)) != -1; e += 12) {
          vela::Store32(base, e + 4, uint32_t(WrapSub(int32_t(vela::Load32(base, e + 4)), d)));
        }
      }
      si += 1 + length;
    }
    vela::Store8(base, out + n, 0);
    // Read again because dropping a half character may have lowered it.
    capacity = int32_t(tld::Get(base, text, tld::kCapacity));
    const uint32_t kept = std::min<uint32_t>(n, uint32_t(std::max(capacity - 1, 0)));
    vela::GuestCopy(base, buffer, out, kept);
    vela::Store8(base, buffer + kept, 0);
    vela::Store32(base, text + tld::kLength, kept);
    if (!expanded) break;
  }
  // Runs after the expansion, so the providers' texts are capitalised as well.
  if (tld::Get(base, text, tld::kFlags) & tld::kUpperCase) {
    const uint32_t length = tld::Get(base, text, tld::kLength);
    for (uint32_t i = 0; i < length; ++i) {
      const uint8_t c = vela::Load8(base, buffer + i);
      if (c >= 'a' && c <= 'z') vela::Store8(base, buffer + i, uint8_t(c - 'a' + 'A'));
    }
    vela::Store8(base, buffer + length, 0);
  }
  if (result != 0) {
    // Positions come from the final string. The order matters: building the colours turns some
    // marker bytes into line feeds, and binding matches markers to records by counting them.
    call(addr::UIText_BindEventMarkers, {text});
    call(addr::UIText_BuildColors, {text});
  }
  ctx.r3.u64 = result;
}

// Binds a string id by setting its event list and text, then loading, and finally lays the text
// out. The token flag follows the load's result, so a text with event markers and no tokens sets
// it too.
PPC_FUNC(UIText_SetStringId) {
  const uint32_t text = ctx.r3.u32, id = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_SetStringId);
  call(addr::UIText_SetEventList, {text, call(addr::StringTable_GetEventList, {id})});
  call(addr::UIText_SetText, {text, call(addr::StringTable_GetText, {id})});
  // The load below takes the id from the object, so it must be stored first.
  vela::Store32(base, text + tld::kStringId, id);
  if (call(addr::UIText_LoadIdText, {text}) != 0) {
    tld::AddFlags(base, text, tld::kTokens, 0);
    if (const uint32_t root = Word(base, tld::kUiRoot)) vela::Store32(base, root + tld::kRootChanged, 1);
  } else {
    tld::AddFlags(base, text, 0, tld::kTokens);
  }
  call(addr::UIText_Layout, {text});
  ctx.r3.u64 = 0;
}

// UIText_Update(text, frame time): the per-frame step of a text element.
PPC_FUNC(UIText_Update) {
  const uint32_t text = ctx.r3.u32;
  // Taken before the calls, because measuring text in the layout writes to f1.
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_Update);
  // Lookups of ids with bit 31 set go through this shared word, so it must hold this text's own
  // table before any string is fetched.
  SetWord(base, tld::kSecondary, tld::Get(base, text, tld::kStrings));
  call(addr::UIElement_DrawChildren, {text});
  if ((tld::Get(base, text, tld::kFlags) & tld::kTextSet) == 0) {
    const uint32_t id = tld::Get(base, text, tld::kStringId);
    if (id != UINT32_MAX) call(addr::UIText_SetStringId, {text, id});
    // Set even when there is no string id, so the first-time binding is not tried again while the
    // flag stays set.
    tld::AddFlags(base, text, tld::kTextSet, 0);
  }
  call(addr::UIText_FlattenLines, {text});
  call(addr::UIText_LoadIdText, {text});
  call(addr::UIText_Layout, {text});
  if (tld::Get(base, text, tld::kFlags) & tld::kWorldDue) {
    call(addr::UIText_UpdateWorldMatrix, {text});
    call(addr::UIText_FlattenLines, {text});
    call(addr::UIText_Layout, {text});
  }
  const uint32_t flags = tld::Get(base, text, tld::kFlags);
  // If the load has already built the colours this frame, both bits are in order and the work is
  // not repeated, unless something has marked them due since.
  if ((flags & tld::kColoursBuilt) == 0 || (flags & tld::kColoursDue)) call(addr::UIText_BuildColors, {text});
  if (tld::Get(base, text, tld::kFlags) & tld::kAnimated) {
    // The clock moves first, so the fade and the events use this frame's time. This step comes
    // after the colours are built because it rewrites their alpha bytes, which a later build would
    // overwrite.
    vela::StoreFloat(base, text + tld::kClock, float(AddS(vela::LoadFloat(base, text + tld::kClock), dt)));
    call(addr::UIText_RunEvents, {text});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
