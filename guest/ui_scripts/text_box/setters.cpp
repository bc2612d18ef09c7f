// The text box's setters: its placement codes, clearing its runs, a run by index, and its font with the
// default font as fallback.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/text_box/routines.h"
#include "guest/ui_scripts/text_box/text_box.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_box_setters_detail {

using text_box::Box;

// The UI root (its word +16 is the font manager), the default font's name and the log format texts.
constexpr uint32_t kBoxUIRoot = 0x847FAF4Cu;
constexpr uint32_t kBoxRootFontManager = 16;
constexpr uint32_t kBoxDefaultFontName = 0x8200151Cu;
// The same text that UITextBox_AddRun logs when the run array is full, so the log alone does not
// tell the two cases apart.
constexpr uint32_t kBoxNoRunFormat = 0x82029050u;
// A font type that always takes the default font.
constexpr uint32_t kBoxDefaultFontType = 3;

}  // namespace text_box_setters_detail

// Changes only the box's own code. Each run holds a copy taken when it was added or placed, so
// runs already laid out keep the old code until the next layout. The same goes for placement B.
PPC_FUNC(UITextBox_SetPlacementA) {
  vela::Store32(base, ctx.r3.u32 + text_box::Box::placement_a, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UITextBox_SetPlacementB) {
  vela::Store32(base, ctx.r3.u32 + text_box::Box::placement_b, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

// Setting the count to zero is what empties the box: the next UITextBox_AddRun builds its run in
// place at index 0, over whatever the array held there. UITextBox_Layout calls this first, before
// it adds any run.
PPC_FUNC(UITextBox_ClearRuns) {
  using namespace text_box_setters_detail;
  Caller call(ctx, base, addr::UITextBox_ClearRuns);
  const uint32_t box = ctx.r3.u32;
  vela::Store32(base, box + Box::run_count, 0);
  call(addr::DynArray_DataWord, {vela::Load32(base, box + Box::runs)});
  ctx.r3.u64 = 0;
}

// The index is not compared with run_count, and UITextBox_AddRun relies on that: it asks for the
// element at run_count, one past the last run, and raises the count only after building the run
// there. A result of 0 is logged and passed on, so callers must test it.
PPC_FUNC(UITextBox_GetRun) {
  using namespace text_box_setters_detail;
  Caller call(ctx, base, addr::UITextBox_GetRun);
  const uint32_t box = ctx.r3.u32;
  const uint32_t run = call(addr::DynArray_At, {vela::Load32(base, box + Box::runs), ctx.r4.u64});
  if (run == 0) call(addr::DebugLogChannelPrint, {GA(kBoxNoRunFormat)});
  ctx.r3.u64 = run;
}

// Returns 0 when the wanted font was found and -2 when the box was given the fallback instead.
// Nothing is laid out again here, so existing runs keep their font until the next layout.
PPC_FUNC(UITextBox_SetFont) {
  using namespace text_box_setters_detail;
  Caller call(ctx, base, addr::UITextBox_SetFont);
  const uint32_t box = ctx.r3.u32;
  uint32_t name = ctx.r4.u32;
  uint32_t type = ctx.r5.u32;
  // A null name and the default type are treated alike: both name and type are replaced, so the
  // lookup below never sees type 3.
  if (name == 0 || type == kBoxDefaultFontType) {
    name = GA(kBoxDefaultFontName);
    type = 0;
  }
  const uint32_t manager = vela::Load32(base, vela::Load32(base, GA(kBoxUIRoot)) + kBoxRootFontManager);
  const uint32_t entry = call(addr::UIFont_Measure, {manager, name, 0, type});
  vela::Store32(base, box + Box::font, entry);
  // Word 0 of an entry is the font object that the layout measures with, so an entry whose word 0
  // is zero counts as not found.
  if (entry != 0 && vela::Load32(base, entry) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // The fallback goes by the hash of the default name, not by the name itself, and overwrites the
  // entry stored above.
  const uint32_t hash = call(addr::HashName, {GA(kBoxDefaultFontName)});
  vela::Store32(base, box + Box::font, call(addr::UIFont_Lookup, {manager, hash, 0}));
  ctx.r3.s64 = -2;
}

}  // namespace guest

namespace guest {

namespace text_box_parts_detail {

constexpr uint32_t kPartKind = 0;               // a plain element
constexpr uint32_t kPartSetupSlot = 10;         // the part's set-up from its name and argument
constexpr uint32_t kReleaseSlot = 4;
constexpr uint32_t kNoPartFormat = 0x82029118u;
constexpr uint32_t kBadSlotFormat = 0x820290E8u;

}  // namespace text_box_parts_detail

// Everything the box refers to is let go before the box itself, because the addresses are read
// from its record. Null buffers and a null run array are passed over, so a box that never got them
// can be released too.
PPC_FUNC(UITextBox_Release) {
  using text_box::Box;
  Caller call(ctx, base, addr::UITextBox_Release);
  const uint32_t box = ctx.r3.u32;
  const uint32_t font = vela::Load32(base, box + Box::font);
  if (font != 0) vela::Store32(base, font, 0);
  for (const uint32_t buffer : {Box::source, Box::display}) {
    const uint32_t block = vela::Load32(base, box + buffer);
    if (block != 0) call(addr::Mem_FreeTagged, {block});
  }
  vela::Store32(base, box + Box::capacity, 0);
  const uint32_t runs = vela::Load32(base, box + Box::runs);
  if (runs != 0) call(addr::ArrayRecord_Clear, {runs});
  call(addr::Mem_FreeTagged, {box});
  ctx.r3.u64 = 0;
}

// Creates a part, sets it up, stores it in one of the box's three slots and then lays out the
// parts. Returns 0 on success, -1 for a slot out of range and -2 when no part could be created.
PPC_FUNC(UITextBox_AttachPart) {
  using text_box::Box;
  using namespace text_box_parts_detail;
  Caller call(ctx, base, addr::UITextBox_AttachPart);
  const uint32_t box = ctx.r3.u32;
  const uint32_t slot = ctx.r4.u32;
  const uint32_t name = ctx.r5.u32;
  const uint32_t argument = ctx.r6.u32;
  const uint32_t part = call(addr::UIElement_SetStateNamed, {kPartKind});
  if (part == 0) {
    call(addr::DebugLogChannelPrint, {GA(kNoPartFormat)});
    ctx.r3.s64 = -2;
    return;
  }
  call.Virtual(part, kPartSetupSlot, {name, argument});
  // The three fields do not lie side by side (offsets 432, 484 and 488), so the slot number picks
  // from a table and cannot be scaled into an offset.
  constexpr uint32_t kSlots[] = {Box::part0, Box::part1, Box::part2};
  // The slot is unsigned, so a negative number from the caller also ends up here. The part already
  // exists by now and has no owner, hence its release.
  if (slot >= 3) {
    call.Virtual(part, kReleaseSlot);
    call(addr::DebugLogChannelPrint, {GA(kBadSlotFormat), slot});
    ctx.r3.s64 = -1;
    return;
  }
  vela::Store32(base, box + kSlots[slot], part);
  call(addr::UITextBox_LayoutParts, {box});
  ctx.r3.u64 = 0;
}

}  // namespace guest

namespace guest {

namespace text_box_text_detail {

constexpr uint32_t kTooLongFormat = 0x82029190u;
constexpr uint32_t kPlainText = 0xFFFFFFFFu;

// Counts the bytes before the NUL. The address must not be null; UITextBox_SetText deals with null
// text before it gets here.
uint32_t TextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

}  // namespace text_box_text_detail

// Replaces the box's text with plain text and lays it out. Markup and string id are reset first,
// since the layout would otherwise apply the former text's markup to the new one.
PPC_FUNC(UITextBox_SetText) {
  using text_box::Box;
  using namespace text_box_text_detail;
  Caller call(ctx, base, addr::UITextBox_SetText);
  const uint32_t box = ctx.r3.u32;
  const uint32_t text = ctx.r4.u32;
  vela::Store32(base, box + Box::markup, 0);
  vela::Store32(base, box + Box::string_id, kPlainText);
  const uint32_t source = vela::Load32(base, box + Box::source);
  const uint32_t capacity = vela::Load32(base, box + Box::capacity);
  if (source != 0 && text == 0) {
    vela::Store8(base, source, 0);
  } else if (source != 0 && capacity != 0) {  // a buffer of no bytes takes nothing
    // The last byte is kept for the NUL. With a capacity of 8, room is 7: a text of 10 characters
    // is logged and cut to its first 7, with the NUL at index 7, while "ab" is followed by zeros
    // up to the end.
    const uint32_t room = capacity - 1;
    if (TextLength(base, text) > room) call(addr::DebugLogPrintA, {GA(kTooLongFormat), text});
    // The runtime's strncpy: at most room bytes, the rest of them filled with zeros.
    bool ended = false;
    // Once the NUL has been read, nothing more is loaded from the text, so the copy does not run
    // past its end.
    for (uint32_t i = 0; i < room; ++i) {
      const uint8_t c = ended ? 0 : vela::Load8(base, text + i);
      ended = ended || c == 0;
      vela::Store8(base, source + i, c);
    }
    // Needed when the text fills the whole room, as the loop has then copied no NUL.
    vela::Store8(base, source + room, 0);
  }
  call(addr::UITextBox_Layout, {box});
  ctx.r3.u64 = 0;
}

// Sets the text by string id. The id and markup are stored after UITextBox_SetText because that
// call resets both.
PPC_FUNC(UITextBox_SetTextId) {
  using text_box::Box;
  Caller call(ctx, base, addr::UITextBox_SetTextId);
  const uint32_t box = ctx.r3.u32;
  const uint32_t id = ctx.r4.u32;
  const uint32_t text = call(addr::StringTable_GetText, {id});
  call(addr::UITextBox_SetText, {box, text});
  vela::Store32(base, box + Box::string_id, id);
  const uint32_t markup = call(addr::StringTable_GetMarkup, {id});
  vela::Store32(base, box + Box::markup, markup);
  // The layout inside UITextBox_SetText ran without markup and merely stepped over the escape
  // characters, so a text with markup is laid out a second time to apply it.
  if (markup != 0) call(addr::UITextBox_Layout, {box});
  ctx.r3.u64 = 0;
}

}  // namespace guest

namespace guest {

namespace text_box_new_detail {

constexpr uint32_t kRecordSize = 560;
constexpr uint32_t kClassTable = 0x82029098u;
constexpr uint32_t kTagA = 0x8202924Cu;
constexpr uint32_t kTagB = 0x82029268u;
constexpr uint32_t kTagLine = 55;
constexpr uint32_t kInitSlot = 1;
constexpr uint32_t kReleaseSlot = 4;
constexpr uint32_t kRunSize = 464;
constexpr uint32_t kTextBoxClass = 2;
constexpr uint32_t kWrapLookback = 15;
constexpr uint32_t kPartSpacing = 20;
constexpr uint32_t kPlainCapacity = 255;
// The four rows copied into the box, in the game's read-only data.
constexpr uint32_t kRows[] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kFontScale = 0x82004B88u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kScreenWidth = 0x83A4EFF0u;
constexpr uint32_t kScreenHeight = 0x83A4EFF4u;

// The fields of the record beyond the base element.
struct Field {
  // Where this list and text_box::Box name the same word, the offsets must agree: table is
  // string_table, wrap_lookback is lookback, line_spacing is spacing, and spacing_a and spacing_b
  // are bar_width and reserve.
  static constexpr uint32_t class_word = 20;
  static constexpr uint32_t table = 368;
  static constexpr uint32_t run_capacity = 440;
  static constexpr uint32_t wrap_lookback = 388;
  static constexpr uint32_t line_spacing = 392;
  static constexpr uint32_t font_scale = 404;
  static constexpr uint32_t scroll_x = 448;
  static constexpr uint32_t scroll_b = 452;
  static constexpr uint32_t scroll_y = 456;
  static constexpr uint32_t scroll_low = 460;
  static constexpr uint32_t line_breaks = 464;
  static constexpr uint32_t total_height = 468;
  static constexpr uint32_t spacing_a = 476;
  static constexpr uint32_t spacing_b = 480;
  static constexpr uint32_t part3 = 492;
  // Four rows of 16 bytes from 496 end at 560, exactly the record size.
  static constexpr uint32_t rows = 496;
};

// The fourth source row does not follow the third in memory, so each row has its own address.
void CopyRows(uint8_t* base, uint32_t box) {
  for (uint32_t i = 0; i < 4; ++i) vela::GuestCopy(base, box + Field::rows + 16 * i, GA(kRows[i]), 16);
}

}  // namespace text_box_new_detail

// The floats arrive as top, left, bottom, right but are stored as left, top, right, bottom. The
// rectangle lives in this routine's stack frame, so its address is good only during the call.
PPC_FUNC(UITextBox_SetRect) {
  Caller call(ctx, base, addr::UITextBox_SetRect);
  const StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t rect = frame.Local(0);
  const uint32_t box = ctx.r3.u32;
  vela::StoreFloat(base, rect, float(ctx.f2.f64));       // left
  vela::StoreFloat(base, rect + 4, float(ctx.f1.f64));   // top
  vela::StoreFloat(base, rect + 8, float(ctx.f4.f64));   // right
  vela::StoreFloat(base, rect + 12, float(ctx.f3.f64));  // bottom
  call(addr::UITextBox_ApplyRect, {box, rect});
  ctx.r3.u64 = 0;
}

// Builds an empty box covering the screen; the argument is the run capacity. UITextBox_AddRun
// refuses a run once count + 1 reaches it, so a capacity of 10 holds 9 runs. Returns 0 if the
// record or the run array cannot be had.
PPC_FUNC(UITextBox_New) {
  using text_box::Box;
  using namespace text_box_new_detail;
  Caller call(ctx, base, addr::UITextBox_New);
  const uint32_t capacity = ctx.r3.u32;
  const uint32_t box = call(addr::Mem_AllocTagged, {kRecordSize, GA(kTagA), GA(kTagB), kTagLine});
  if (box == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // The class table must be in place first, because the virtual calls below find their methods
  // through it.
  vela::Store32(base, box, GA(kClassTable));
  call.Virtual(box, kInitSlot);
  vela::Store32(base, box + Field::class_word, kTextBoxClass);
  CopyRows(base, box);
  vela::Store32(base, box + Field::table, 0);
  vela::Store32(base, box + Box::run_count, 0);
  vela::Store32(base, box + Field::run_capacity, capacity);
  const uint32_t runs = call(addr::DynArray_Push, {capacity, kRunSize});
  vela::Store32(base, box + Box::runs, runs);
  if (runs == 0) {
    call.Virtual(box, kReleaseSlot);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t zero_bits = vela::Load32(base, GA(kZero));
  // The box starts without text buffers: until source and capacity are set, UITextBox_SetText has
  // nowhere to copy a text.
  for (const uint32_t field : {Box::capacity, Box::source, Box::display, Box::markup, Box::font}) {
    vela::Store32(base, box + field, 0);
  }
  vela::Store32(base, box + Field::spacing_a, kPartSpacing);
  vela::Store32(base, box + Field::spacing_b, kPartSpacing);
  vela::Store32(base, box + Field::font_scale, vela::Load32(base, GA(kFontScale)));
  vela::Store32(base, box + Field::total_height, zero_bits);
  vela::Store32(base, box + Box::string_id, 0xFFFFFFFFu);
  vela::Store32(base, box + Field::wrap_lookback, kWrapLookback);
  vela::Store32(base, box + Field::line_spacing, vela::Load32(base, GA(kOne)));
  for (const uint32_t field : {Box::placement_a, Box::placement_b, Field::line_breaks, Box::part0, Box::part1,
                               Box::part2, Field::part3}) {
    vela::Store32(base, box + field, 0);
  }
  for (const uint32_t field : {Field::scroll_x, Field::scroll_b, Field::scroll_y, Field::scroll_low}) {
    vela::Store32(base, box + field, zero_bits);
  }
  CopyRows(base, box);
  const double zero = vela::LoadFloat(base, GA(kZero));
  // The screen size is stored as signed integers; each is rounded to single precision and widened
  // again before being passed as a float argument.
  const double height = double(float(double(int32_t(vela::Load32(base, GA(kScreenHeight))))));
  const double width = double(float(double(int32_t(vela::Load32(base, GA(kScreenWidth))))));
  // In the order top, left, bottom, right: a 1280 by 720 screen passes 0, 0, 720, 1280 and gives
  // the rectangle 0, 0, 1280, 720.
  call(addr::UITextBox_SetRect, {box}, {zero, zero, height, width});
  ctx.r3.u64 = box;
}

// An id of -1 means plain text and takes a fixed capacity; for other ids the capacity is one more
// than the length returned, so 40 gives 41. On that path only the id is recorded here, and a
// failed creation is returned as 0.
PPC_FUNC(UITextBox_NewForTextId) {
  using text_box::Box;
  using namespace text_box_new_detail;
  Caller call(ctx, base, addr::UITextBox_NewForTextId);
  const int32_t id = ctx.r3.s32;
  const uint32_t name = ctx.r4.u32;
  const uint32_t type = ctx.r5.u32;
  const uint32_t runs = ctx.r6.u32;
  if (id == -1) {
    call.Tail(addr::UITextBox_Create, {kPlainCapacity, name, type, runs});
    return;
  }
  const uint32_t capacity = call(addr::LongestOfTenNames, {uint64_t(int64_t(id))}) + 1;
  const uint32_t box = call(addr::UITextBox_Create, {capacity, name, type, runs});
  if (box != 0) vela::Store32(base, box + Box::string_id, uint32_t(id));
  ctx.r3.u64 = box;
}

}  // namespace guest
