// The string tables: texts looked up by the hash of their key in the game's global table and the running
// script's table, key files hashed line by line, per-language text files whose lines become the texts in
// key order with their markup compiled, and the language selection.
#include <cstdint>

#include "guest/console/crt_string/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/text/routines.h"
#include "guest/ui_scripts/text/text_layer.h"
#include "guest/ui_scripts/files/guest_words.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::text_layer {

using namespace ui_words;

namespace {


// A name part counts as given when it is there and not empty.
bool Given(const uint8_t* base, uint32_t part) { return part != 0 && vela::Load8(base, part) != 0; }

// The local buffer a table file's name is formatted into.
constexpr uint32_t kPathBuffer = 512;
// The largest count whose array of words still fits the 32-bit size the allocators take.
constexpr uint32_t kMaxEntries = 0x3FFFFFFFu;

// The formatted file name from the fixed parts and the given name parts A and B.
void FormatName(Caller& call, uint8_t* base, uint32_t buffer, const uint32_t (&formats)[3], uint32_t fixed,
                uint32_t language_part, bool with_language, uint32_t a, uint32_t b) {
  // The number of given parts picks the format, and the given parts close up. With a language and
  // only B given, the arguments are fixed, language, B, 0 with formats[1], so B stands where A
  // would.
  const bool has_a = Given(base, a), has_b = Given(base, b);
  const uint32_t format = has_a && has_b ? formats[2] : has_a || has_b ? formats[1] : formats[0];
  uint64_t args[4] = {fixed, 0, 0, 0};
  uint32_t n = 1;
  if (with_language) args[n++] = language_part;
  if (has_a) args[n++] = a;
  if (has_b) args[n++] = b;
  call(addr::FormatString, {buffer, GA(format), args[0], args[1], args[2], args[3]});
}

uint32_t TextAllocator(const uint8_t* base) { return Global(base, kTextAllocatorPtr); }

// The release function is read from the current text allocator's record, so a block must come from
// that same allocator.
void TextFree(Caller& call, const uint8_t* base, uint32_t block) {
  call.At(Word(base, TextAllocator(base) + kTextFree), {block});
}

// The first number of a table file's header line (the line the splitter has ended with NUL); unless the
// header holds the two numbers its format asks for, `ok` is false.
uint32_t HeaderCount(uint8_t* base, uint32_t line, uint32_t locals, bool& ok) {
  // Both words start at 0, so a header without a readable first number gives a count of 0 even to
  // a caller that ignores `ok`.
  SetWord(base, locals, 0);
  SetWord(base, locals + 4, 0);
  ok = ScanFormat(base, line, GA(kHeaderFormat), {locals, locals + 4}) == 2;
  return Word(base, locals);
}

}  // namespace

// Keys stay in file order, so the search is linear and the position found is also the index into
// each language's texts. The first of two equal keys wins.
uint32_t StringTable_FindKey(const uint8_t* base, uint32_t table, uint32_t key) {
  const uint32_t keys = Word(base, table + kTableKeys), count = Word(base, table + kTableCount);
  if (keys == 0 || count == 0) return kNotFound;
  for (uint32_t i = 0; i < count; ++i) {
    if (Word(base, keys + 4 * i) == key) return i;
  }
  return kNotFound;
}

uint32_t StringTable_GetTextIn(const uint8_t* base, uint32_t index, uint32_t language) {
  uint32_t table = Global(base, kStringTablePrimary);
  // The marker bit is removed only when there is a secondary table. Otherwise it stays in the
  // index, and the range test against the primary table's count decides.
  if ((index & kSecondaryIndex) != 0 && Global(base, kStringTableSecondary) != 0) {
    table = Global(base, kStringTableSecondary);
    index &= ~kSecondaryIndex;
  }
  const uint32_t texts = Word(base, table + kTableTexts + 4 * language);
  // A language that was not loaded has a zero texts word and takes this path as well.
  if (texts == 0 || index >= Word(base, table + kTableCount)) return GA(kEmptyString);
  return Word(base, texts + 4 * index);
}

uint32_t StringTable_SetEmptyText(uint8_t* base, uint32_t text) {
  SetWord(base, GA(kStringTableEmptyText), text);
  return text;
}

// Walks each of the root's trees that exists and has Element_ClearFlag4000IfType1 called on the
// elements, passed as a guest code address.
void UIRoot_InvalidateTexts(Caller& call, uint8_t* base, uint32_t root) {
  for (const uint32_t tree : kRootTrees) {
    const uint32_t element = Word(base, root + tree);
    if (element != 0) {
      call(addr::UIElement_ForEachDescendant, {element, GACode(addr::Element_ClearFlag4000IfType1), 0});
    }
  }
}

// A match at position 2 of the hash table selects language 3; a hash that matches nothing selects
// language 0.
void Language_SetByName(Caller& call, uint32_t hash) {
  uint32_t language = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    if (kLanguageHashes[i] == hash) language = i + 1;
  }
  call(addr::Language_Set, {language});
}

uint32_t TextWordTable_Get(const uint8_t* base, uint32_t index) {
  return Word(base, GA(kTextWordTable) + 4 * index);
}

}  // namespace guest::text_layer

namespace guest {

using namespace text_layer;

PPC_FUNC(GetCurrentLanguage) { ctx.r3.u64 = S(int32_t(vela::Load32(base, GA(kCurrentLanguage)))); }

// The primary table wins when both hold the key, and without a primary table the secondary is not
// searched.
PPC_FUNC(StringTable_FindId) {
  const uint32_t key = ctx.r3.u32;
  const uint32_t primary = vela::Load32(base, GA(kStringTablePrimary));
  uint32_t index = kNotFound;
  if (primary != 0) {
    index = StringTable_FindKey(base, primary, key);
    const uint32_t secondary = vela::Load32(base, GA(kStringTableSecondary));
    if (index == kNotFound && secondary != 0) {
      const uint32_t found = StringTable_FindKey(base, secondary, key);
      // Position 5 in the secondary table is returned as 5 | kSecondaryIndex;
      // StringTable_GetTextIn takes the bit off again to choose the table.
      if (found != kNotFound) index = found | kSecondaryIndex;
    }
  }
  ctx.r3.u64 = S(int32_t(index));
}

// Replaces the table's key hashes with those of a key file, one per line after the header. Returns
// 0, or -1 on failure.
PPC_FUNC(StringTable_LoadKeys) {
  Caller call(ctx, base, addr::StringTable_LoadKeys);
  StackFrame<0x60> frame(ctx, base, kPathBuffer + 16);
  const uint32_t table = ctx.r3.u32, a = ctx.r4.u32, b = ctx.r5.u32;
  const uint32_t path = frame.Local(0), size_word = frame.Local(kPathBuffer), header = frame.Local(kPathBuffer + 8);
  const auto fail = [&] { ctx.r3.u64 = S(-1); };
  if (const uint32_t keys = vela::Load32(base, table + kTableKeys); keys != 0) {
    TextFree(call, base, keys);
    // Zeroed at once, so that a failure further down does not leave the table pointing at a freed
    // block.
    vela::Store32(base, table + kTableKeys, 0);
  }
  FormatName(call, base, path, {kKeyPathFormat0, kKeyPathFormat1, kKeyPathFormat2}, GA(kTableBaseName), 0, false,
             a, b);
  const uint32_t data = call(addr::TextFile_Read, {path, size_word, TextAllocator(base)});
  if (data == 0) return fail();
  const uint32_t end = data + vela::Load32(base, size_word);
  // Must come before the header is scanned, because it puts the NUL that ends the first line.
  uint32_t cursor = call(addr::Text_NextLine, {data, end});
  bool ok = false;
  const uint32_t announced = HeaderCount(base, data, header, ok);
  if (!ok) {
    TextFree(call, base, data);
    return fail();
  }
  // A table that already has texts in its first language slot keeps its count; otherwise the key
  // file's header sets it.
  if (vela::Load32(base, table + kTableTexts) == 0) vela::Store32(base, table + kTableCount, announced);
  const uint32_t count = vela::Load32(base, table + kTableCount);
  // A count whose key array would not fit a 32-bit size is no allocation the file can have.
  const uint32_t keys = count <= kMaxEntries ? call.At(vela::Load32(base, TextAllocator(base) + kTextAlloc),
                                                       {count * 4})
                                             : 0;
  vela::Store32(base, table + kTableKeys, keys);
  if (keys == 0) {
    TextFree(call, base, data);
    return fail();
  }
  // If the file has fewer lines than the count, the remaining keys stay 0.
  vela::GuestFill(base, keys, 0, count * 4);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < count && cursor < end; ++i) {
    const uint32_t line = cursor;
    cursor = call(addr::Text_NextLine, {cursor, end});
    const uint32_t key = call(addr::HashName, {line});
    vela::Store32(base, keys + 4 * i, key);
    // The sum wraps at 32 bits and does not depend on the order of the lines.
    sum += key;
  }
  vela::Store32(base, table + kTableHashSum, sum);
  // Only hashes were kept, so the file text can go, unlike in StringTable_LoadLanguage, whose
  // texts point into its buffer.
  TextFree(call, base, data);
  ctx.r3.u64 = 0;
}

// Measures in bytes. Languages without loaded texts count with the length of kEmptyString.
PPC_FUNC(LongestOfTenNames) {
  const uint32_t index = ctx.r3.u32;
  int32_t longest = 0;
  for (uint32_t language = 0; language < kLanguages; ++language) {
    const int32_t length = int32_t(vela::GuestStrLen(base, StringTable_GetTextIn(base, index, language)));
    if (length >= longest) longest = length;
  }
  ctx.r3.u64 = S(longest);
}

PPC_FUNC(Language_Set) {
  Caller call(ctx, base, addr::Language_Set);
  const uint32_t language = ctx.r3.u32;
  // Choosing the current language again leaves the interface elements untouched.
  if (vela::Load32(base, GA(kCurrentLanguage)) == language) return;
  StackFrame<0x50> frame(ctx, base);
  // Stored before the trees are walked, so whatever asks for the language during the walk gets the
  // new one.
  vela::Store32(base, GA(kCurrentLanguage), language);
  if (const uint32_t root = vela::Load32(base, GA(kUIRoot)); root != 0) UIRoot_InvalidateTexts(call, base, root);
}

// Loads one language's texts in place: the file buffer stays in memory, and each text pointer
// leads to a line inside it. The lines must follow the order of the key file, since key and text
// share an index.
PPC_FUNC(StringTable_LoadLanguage) {
  Caller call(ctx, base, addr::StringTable_LoadLanguage);
  StackFrame<0x60> frame(ctx, base, kPathBuffer + 16);
  const uint32_t table = ctx.r3.u32, language = ctx.r4.u32, a = ctx.r5.u32, b = ctx.r6.u32;
  const uint32_t path = frame.Local(0), size_word = frame.Local(kPathBuffer), header = frame.Local(kPathBuffer + 8);
  const auto fail = [&] { ctx.r3.u64 = S(-1); };
  FormatName(call, base, path, {kTextPathFormat0, kTextPathFormat1, kTextPathFormat2}, GA(kTableBaseName),
             TextWordTable_Get(base, language), true, a, b);
  const uint32_t data = call(addr::TextTable_ReadFile, {path, size_word, TextAllocator(base)});
  // The table keeps this address because the texts live in the buffer; a failed read stores 0.
  vela::Store32(base, table + kTableBuffers + 4 * language, data);
  if (data == 0) return fail();
  const uint32_t end = data + vela::Load32(base, size_word);
  uint32_t cursor = call(addr::Text_NextLine, {data, end});
  bool ok = false;
  const uint32_t count = HeaderCount(base, data, header, ok);
  if (count == 0) return fail();
  vela::Store32(base, table + kTableCount, count);
  const uint32_t tagged = vela::Load32(base, TextAllocator(base) + kTextAllocTagged);
  // The limit matters because 0x40000000 * 4 would wrap to 0, while 0x3FFFFFFF * 4 = 0xFFFFFFFC
  // still fits.
  const uint32_t texts = count <= kMaxEntries ? call.At(tagged, {count * 4, GA(kTextTag)}) : 0;
  vela::Store32(base, table + kTableTexts + 4 * language, texts);
  if (texts == 0) return fail();
  const uint32_t segments = call.At(tagged, {count * 4, GA(kTextTag)});
  vela::Store32(base, table + kTableSegments + 4 * language, segments);
  if (segments == 0) return fail();
  const uint32_t missing = vela::Load32(base, GA(kMissingTextPtr));
  // Every slot gets the shared missing text first, so a file with fewer lines than its header
  // announces still leaves a usable pointer at each index.
  for (uint32_t i = 0; i < count; ++i) {
    vela::Store32(base, texts + 4 * i, missing);
    vela::Store32(base, segments + 4 * i, 0);
  }
  for (uint32_t i = 0; i < count && cursor < end; ++i) {
    const uint32_t text = cursor;
    vela::Store32(base, texts + 4 * i, text);
    // Ends the line with NUL before the steps below, which would otherwise run on into the
    // following lines.
    cursor = call(addr::Text_NextLine, {cursor, end});
    // Comes before the markup steps, since the segments are sized from the brackets in the text
    // and record offsets into it.
    Text_ApplyFixedReplace(call, text);
    const uint32_t compiled = TextMarkup_AllocSegments(call, base, text);
    vela::Store32(base, segments + 4 * i, compiled);
    // A text without '[' has no segments, and the compiler then returns at once and leaves it as
    // it is.
    TextMarkup_Compile(call, base, text, compiled);
  }
  ctx.r3.u64 = 0;
}

// Loads the keys and then up to kLanguages languages from the caller's array into a table that
// becomes the secondary one. Returns -1 for no languages, failed keys or any failed language.
PPC_FUNC(StringTable_Load) {
  Caller call(ctx, base, addr::StringTable_Load);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t table = ctx.r3.u32, languages = ctx.r4.u32, a = ctx.r6.u32, b = ctx.r7.u32;
  int32_t count = ctx.r5.s32;
  if (languages == 0 || count < 1) {
    ctx.r3.u64 = S(-1);
    return;
  }
  if (count > int32_t(kLanguages)) count = int32_t(kLanguages);
  // Zeroes the words before the hash sum without freeing what they point to, so a table that still
  // owns blocks must be released first. With the texts words at 0, StringTable_LoadKeys takes the
  // count from the file.
  vela::GuestFill(base, table, 0, kTableHashSum);
  if (call(addr::StringTable_LoadKeys, {table, a, b}) != 0) {
    ctx.r3.u64 = S(-1);
    return;
  }
  // Set only once the keys are in, and kept even if a language fails below.
  vela::Store32(base, GA(kStringTableSecondary), table);
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t language = vela::Load32(base, languages + 4 * uint32_t(i));
    // One failed language does not stop the others; it only turns the final result into -1.
    if (call(addr::StringTable_LoadLanguage, {table, language, a, b}) != 0) result = -1;
  }
  ctx.r3.u64 = S(result);
}

}  // namespace guest
