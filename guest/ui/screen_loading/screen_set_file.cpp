// A screen-set file: its size, its included files, its screens with their elements, each screen registered
// under its name hash with a table of its elements by name hash, and the set's slot array.
#include <utility>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/screen_loading/pending_refs.h"
#include "guest/ui/screen_loading/routines.h"
#include "guest/ui/tree/element_base.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace screen_set_file {
namespace {

namespace t = ui_tree;
namespace xt = element_xml::xml_text;

// ScreenSet fields.
constexpr uint32_t kSetNameHash = 0x0, kSetSlotCount = 0x8, kSetSlots = 0x10, kSetWidth = 0x14, kSetHeight = 0x18;
constexpr uint32_t kSetScreenCount = 0x2C, kSetScreenMap = 0x30;
// UIScreen fields beyond the element base.
constexpr uint32_t kScreenTable = 0x174;
// The loader's globals and the view size.
constexpr uint32_t kLoadingSet = 0x8481ABECu, kLoadingScreen = 0x8481ABF0u;
constexpr uint32_t kCurrentHeapWord = 0x83A4EB08u, kSavedHeapWord = 0x83A4F0C8u;
constexpr uint32_t kViewWidth = 0x83A4EFF0u, kViewHeight = 0x83A4EFF4u;
// The XML reader's allocator and the document's destroy operation.
constexpr uint32_t kXmlAllocatorWord = 0x83A4E920u, kAllocObjectEntry = 0x08, kDocumentClassIndex = 11;
constexpr uint32_t kDeleteSlot = 0, kDeleteAndFree = 1;
// Element names of the file.
constexpr uint32_t kNameWidth = 0x82026744u, kNameHeight = 0x82026734u, kNameIncludes = 0x82026718u;
constexpr uint32_t kNameInclude = 0x820266E0u, kIncludeFolder = 0x820266A4u, kDefaultFolder = 0x82026750u;
constexpr uint32_t kNameScreen = 0x82026698u, kNameScreenName = 0x820233D8u, kNameSubRecord = 0x820264F8u;
// Children of a screen by name hash.
constexpr uint32_t kTagElements = 0x29DDD45Eu, kTagScreenBool = 0xBB73BADCu, kTagScreenFloat = 0xBF140E00u;
constexpr uint32_t kFlagScreenSetBool = 0x10000u;
// Allocation texts and lines.
constexpr uint32_t kSourceFile = 0x82025E30u, kSlotsTag = 0x8202667Cu, kTableTag = 0x8202650Cu;
constexpr uint32_t kSlotsLine = 611, kTableLine = 1429;
// Debug messages.
constexpr uint32_t kMsgNoSetOrName = 0x820265B4u, kMsgLoading = 0x82026760u, kMsgNoFile = 0x8202630Cu;
constexpr uint32_t kMsgNoIncludes = 0x820266ECu, kMsgIncludeFailed = 0x820266B4u, kMsgScreenFailed = 0x8202660Cu;
constexpr uint32_t kMsgNoSlots = 0x82026638u, kMsgLoaded = 0x820265E0u;
constexpr uint32_t kMsgScreenNoArgument = 0x820264ACu, kMsgScreenEmpty = 0x82026594u, kMsgScreenNoMemory = 0x8202656Cu;
constexpr uint32_t kMsgScreenNoName = 0x82026540u, kMsgScreenName = 0x82026528u, kMsgScreenDone = 0x820264DCu;
// The path rebase: its two formats, the suffix and the empty text.
constexpr uint32_t kFormatWithSeparator = 0x8200DFF8u, kFormatWithout = 0x82025900u, kSuffix = 0x82024FBCu;
constexpr uint32_t kEmptyText = 0x8200354Bu;
// Counts the terminator, so a path holds at most 1,023 characters. Path_RebaseWithSuffix works to
// this size too, so a buffer passed to it must be this large.
constexpr uint32_t kPathBytes = 1024;

// A bounded copy of at most 1,023 characters, the rest of the buffer zero as the bounded copy leaves it.
void CopyBounded(uint8_t* base, uint32_t to, uint32_t from) {
  uint32_t i = 0;
  for (; i < kPathBytes - 1; ++i) {
    const uint8_t c = vela::Load8(base, from + i);
    if (c == 0) break;
    vela::Store8(base, to + i, c);
  }
  // Carries on from where the copy stopped, at index 1,023 at the latest, so the text always ends
  // in a zero. A 5-character text is followed by 1,019 zero bytes.
  for (; i < kPathBytes; ++i) vela::Store8(base, to + i, 0);
}

// A text with no zero within the limit gives the limit itself, so the result never exceeds it and
// no byte at or past it is read.
uint32_t Length(const uint8_t* base, uint32_t text, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// Goes through the document's own virtual table. Once ScreenSet_LoadXml has a document, each of
// its exits must pass here exactly once, and no node or tag text of the document may be used
// afterwards.
void Destroy(Caller& call, uint32_t document) { call.Virtual(document, kDeleteSlot, {kDeleteAndFree}); }

}  // namespace
}  // namespace screen_set_file

// Rewrites the path in place as folder, base name and suffix, dropping the old directories and
// extension. The folder text must not lie inside the path buffer, since it is read while that
// buffer is written.
PPC_FUNC(Path_RebaseWithSuffix) {
  namespace sf = screen_set_file;
  Caller call(ctx, base, addr::Path_RebaseWithSuffix);
  const KeepReturnAddress keep(ctx);
  StackFrame<0x50> frame(ctx, base, sf::kPathBytes);
  const uint32_t path = ctx.r3.u32, folder = ctx.r4.u32, stem = frame.Local(0);
  // The base name: after the last separator, cut before its first '.'.
  const uint32_t length = sf::Length(base, path, sf::kPathBytes - 1);
  // Both kinds of slash count as separators. A path ending in one leaves start equal to length and
  // so an empty base name.
  uint32_t start = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t c = vela::Load8(base, path + i);
    if (c == '/' || c == '\\') start = i + 1;
  }
  // Stops at the first dot of the base name, not the last: "a/menu.old.xml" gives "menu", and a
  // name that begins with a dot gives an empty one.
  uint32_t end = start;
  while (end < length && vela::Load8(base, path + end) != '.') ++end;
  // The path comes from the player's files: the base name is cut so that the result fits the buffer.
  const uint32_t folder_length = folder != 0 ? sf::Length(base, folder, sf::kPathBytes) : 0;
  const uint32_t suffix_length = sf::Length(base, GA(sf::kSuffix), sf::kPathBytes);
  // The two extra bytes are a separator, counted even when none is added, and the terminator. With
  // a folder of 10 characters and a suffix of 4, fixed is 16 and the base name may take 1,008.
  const uint32_t fixed = folder_length + 1 + suffix_length + 1;
  // The comparison keeps the unsigned subtraction from wrapping to a huge room when the folder
  // alone fills the buffer.
  const uint32_t room = fixed < sf::kPathBytes ? sf::kPathBytes - fixed : 0;
  if (end - start > room) end = start + room;
  // The base name moves to the frame first because FormatString writes its result over the path
  // buffer the name lies in.
  vela::GuestCopy(base, stem, path + start, end - start);
  vela::Store8(base, stem + (end - start), 0);
  // Stays false for a null or empty folder, so the result then starts with the base name and not
  // with a separator.
  bool separator = false;
  if (folder != 0 && folder_length > 0) {
    const uint8_t last = vela::Load8(base, folder + folder_length - 1);
    separator = last != '/' && last != '\\';
  }
  const uint32_t format = GA(separator ? sf::kFormatWithSeparator : sf::kFormatWithout);
  call(addr::FormatString, {path, format, folder != 0 ? folder : GA(sf::kEmptyText), stem, GA(sf::kSuffix)});
}

// Callback for the descendant walk in ScreenSet_LoadScreen. The second argument is the address of
// a word that holds the next free table position. Each call stores one element there and moves the
// position on by 4 bytes, with no limit of its own, so the table must be sized for the whole walk
// beforehand.
PPC_FUNC(UIElement_AppendToCursor) {
  const uint32_t cursor = ctx.r4.u32;
  const uint32_t at = vela::Load32(base, cursor);
  vela::Store32(base, at, ctx.r3.u32);
  vela::Store32(base, cursor, at + 4);
  ctx.r3.u64 = 0;
}

// The sort passes addresses of table entries, so two loads are needed: entry to element, then
// element to name hash.
PPC_FUNC(UIElement_CompareNameHashDesc) {
  const uint32_t a = vela::Load32(base, vela::Load32(base, ctx.r3.u32) + ui_tree::kElementNameHash);
  const uint32_t b = vela::Load32(base, vela::Load32(base, ctx.r4.u32) + ui_tree::kElementNameHash);
  // Compares the hashes as unsigned values instead of subtracting them, as a difference could come
  // out with the wrong sign. 0xF0000000 against 0x10000000 gives -1 and so sorts first.
  ctx.r3.s64 = a > b ? -1 : a < b ? 1 : 0;
}

// Builds one screen from its XML node and adds it to the set. Returns 0 on success, -1 when the
// node has no content or no name, and -2 for a null argument or a failed creation.
// ScreenSet_LoadXml treats both negative results as the failure of the whole set.
PPC_FUNC(ScreenSet_LoadScreen) {
  namespace t = ui_tree;
  namespace sf = screen_set_file;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::ScreenSet_LoadScreen);
  const KeepReturnAddress keep(ctx);
  StackFrame<0x50> frame(ctx, base, 4);
  const uint32_t set = ctx.r3.u32, node = ctx.r4.u32;
  if (set == 0 || node == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgScreenNoArgument)});
    ctx.r3.s64 = -2;
    return;
  }
  if (!xt::HasText(base, node)) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgScreenEmpty)});
    ctx.r3.s64 = -1;
    return;
  }
  const uint32_t screen = call(addr::UIScreen_New);
  if (screen == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgScreenNoMemory)});
    ctx.r3.s64 = -2;
    return;
  }
  const uint32_t name = call(addr::XmlNode_FirstChildElementNamed, {node, GA(sf::kNameScreenName)});
  if (name == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgScreenNoName)});
    ctx.r3.s64 = -1;
    return;
  }
  // Names the screen being read for the duration of the calls below. No return lies between this
  // store and the reset at the end, so an early exit never leaves this screen in the global.
  vela::Store32(base, GA(sf::kLoadingScreen), screen);
  const uint32_t text = xt::TagText(base, name);
  vela::Store32(base, screen + t::kElementNameHash, call(addr::HashName, {text}));
  call(addr::DebugLogPrintA, {GA(sf::kMsgScreenName), text});
  call(addr::UIElement_ReadCommonXml, {screen, node});
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    // Children are told apart by the hash of their tag. Other tags fall through without an error,
    // among them the name and the sub-records, which are looked up separately.
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    if (hash == sf::kTagElements) {
      call(addr::ScreenSet_ReadElementList, {set, screen, child});
    } else if (hash == sf::kTagScreenBool) {
      call(addr::Text_ParseBoolIntoFlags, {xt::TagText(base, child), screen + t::kElementFlags, sf::kFlagScreenSetBool});
    } else if (hash == sf::kTagScreenFloat) {
      // The parsed number comes back in f1, and the setter is handed only the screen, so no other
      // call may come between these two.
      call(addr::Text_ParseFloat, {xt::TagText(base, child)});
      call(addr::SetFloatAt392, {screen});
    }
  }
  // The key is read back from the screen, so it is whatever hash the element holds after its XML
  // has been read.
  call(addr::IntMap_Insert, {vela::Load32(base, set + sf::kSetScreenMap), vela::Load32(base, screen + t::kElementNameHash), screen});
  vela::Store32(base, set + sf::kSetScreenCount, vela::Load32(base, set + sf::kSetScreenCount) + 1);
  const uint32_t count = vela::Load32(base, screen + t::kScreenElementCount);
  // Adds this screen's elements to the total that later sizes the set's slot array. Screens with 3
  // and 5 elements bring it to 8, which makes a 32-byte array.
  vela::Store32(base, set + sf::kSetSlotCount, vela::Load32(base, set + sf::kSetSlotCount) + count);
  if (int32_t(count) > 0) {
    const uint32_t table = call(addr::Mem_AllocTagged, {4 * count, GA(sf::kSourceFile), GA(sf::kTableTag), sf::kTableLine});
    // A failed table allocation does not fail the screen: it stays registered, but its table field
    // is not written here.
    if (table != 0) {
      vela::Store32(base, screen + sf::kScreenTable, table);
      const uint32_t cursor = frame.Local(0);
      vela::Store32(base, cursor, table);
      call(addr::UIElement_ForEachDescendant, {screen, GACode(addr::UIElement_AppendToCursor), cursor});
      // Must follow the walk, which fills the table in tree order. Afterwards the highest name
      // hash comes first, and a search of the table has to expect that direction.
      call(addr::Console_qsort, {table, count, 4, GACode(addr::UIElement_CompareNameHashDesc)});
    }
  }
  // Sub-records get their own pass, after the screen is in the map and its name table is sorted.
  for (uint32_t sub = call(addr::XmlNode_FirstChildElementNamed, {node, GA(sf::kNameSubRecord)}); sub != 0;
       sub = call(addr::XmlNode_NextSiblingElementNamed, {sub, GA(sf::kNameSubRecord)})) {
    call(addr::UIScreen_ReadSubRecord, {screen, sub});
  }
  vela::Store32(base, GA(sf::kLoadingScreen), 0);
  call(addr::DebugLogPrintA, {GA(sf::kMsgScreenDone), text});
  ctx.r3.u64 = 0;
}

// Loads a whole set: document, name and size, included files, screens, then the slot array.
// Returns 0 on success, -1 when a screen fails, and -2 for a null argument, a file that can't be
// loaded or a missing includes element.
PPC_FUNC(ScreenSet_LoadXml) {
  namespace sf = screen_set_file;
  namespace xt = element_xml::xml_text;
  namespace pr = pending_refs;
  Caller call(ctx, base, addr::ScreenSet_LoadXml);
  const KeepReturnAddress keep(ctx);
  StackFrame<0x50> frame(ctx, base, 2 * sf::kPathBytes);
  const uint32_t set = ctx.r3.u32, name = ctx.r4.u32, folder = ctx.r5.u32;
  const uint32_t path = frame.Local(0), include = frame.Local(sf::kPathBytes);
  // Runs before the argument check, so even a refused call empties the pending names.
  pr::MapClear(call, base, GA(pr::kPendingNameMap));
  if (set == 0 || name == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgNoSetOrName)});
    ctx.r3.s64 = -2;
    return;
  }
  call(addr::DebugLogPrintA, {GA(sf::kMsgLoading), name});
  vela::Store32(base, GA(sf::kSavedHeapWord), vela::Load32(base, GA(sf::kCurrentHeapWord)));
  // Works on a copy because the rebase writes in place, while the caller's name is still needed
  // for the set's hash and the messages.
  sf::CopyBounded(base, path, name);
  call(addr::Path_RebaseWithSuffix, {path, folder != 0 ? folder : GA(sf::kDefaultFolder)});
  const uint32_t allocator = vela::Load32(base, GA(sf::kXmlAllocatorWord));
  // The allocator's table holds the routine's address at +8, and the class index tells it which
  // object to allocate. Construction is a separate step, taken only when memory was obtained.
  const uint32_t document = call.At(vela::Load32(base, allocator + sf::kAllocObjectEntry), {sf::kDocumentClassIndex});
  if (document != 0) call(addr::XmlDocument_ConstructNamed, {document, path});
  if (document == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgNoFile), name});
    ctx.r3.s64 = -2;
    return;
  }
  if (call(addr::XmlDocument_LoadNamedFile, {document, 0}) == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgNoFile), name});
    sf::Destroy(call, document);
    ctx.r3.s64 = -2;
    return;
  }
  // Written only once the file has loaded, so a failed load leaves the previous value in place.
  vela::Store32(base, GA(sf::kLoadingSet), set);
  call(addr::FileAccessLog_WritePath, {path});
  vela::Store32(base, set + sf::kSetNameHash, call(addr::HashName, {name}));
  // Has to be zeroed before any screen is read, as ScreenSet_LoadScreen only adds to it. The
  // screen count is not reset here.
  vela::Store32(base, set + sf::kSetSlotCount, 0);
  const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
  // The view size, held as signed integers, serves as the default. The loop below replaces width
  // and height independently, so a file giving only a width keeps the view's height.
  vela::StoreFloat(base, set + sf::kSetWidth, float(int32_t(vela::Load32(base, GA(sf::kViewWidth)))));
  vela::StoreFloat(base, set + sf::kSetHeight, float(int32_t(vela::Load32(base, GA(sf::kViewHeight)))));
  for (auto [element_name, field] : {std::pair{sf::kNameWidth, sf::kSetWidth}, std::pair{sf::kNameHeight, sf::kSetHeight}}) {
    const uint32_t size = call(addr::XmlNode_FirstChildElementNamed, {root, GA(element_name)});
    if (size == 0) continue;
    call(addr::Text_ParseFloat, {xt::TagText(base, size)});
    vela::StoreFloat(base, set + field, float(ctx.f1.f64));
  }
  // The element itself is required, but it may be empty: the loop then runs zero times and loading
  // continues.
  const uint32_t includes = call(addr::XmlNode_FirstChildElementNamed, {root, GA(sf::kNameIncludes)});
  if (includes == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgNoIncludes)});
    sf::Destroy(call, document);
    ctx.r3.s64 = -2;
    return;
  }
  for (uint32_t file = call(addr::XmlNode_FirstChildElementNamed, {includes, GA(sf::kNameInclude)}); file != 0;
       file = call(addr::XmlNode_NextSiblingElementNamed, {file, GA(sf::kNameInclude)})) {
    sf::CopyBounded(base, include, xt::TagText(base, file));
    call(addr::Path_RebaseWithSuffix, {include, GA(sf::kIncludeFolder)});
    // A failing include is only logged and the next one is tried, unlike a failing screen, which
    // ends the load.
    if (call(addr::ScreenSet_LoadXmlFile, {set, include}) != 0) {
      call(addr::DebugLogPrintA, {GA(sf::kMsgIncludeFailed), include});
    }
  }
  for (uint32_t screen = call(addr::XmlNode_FirstChildElementNamed, {root, GA(sf::kNameScreen)}); screen != 0;
       screen = call(addr::XmlNode_NextSiblingElementNamed, {screen, GA(sf::kNameScreen)})) {
    if (call(addr::ScreenSet_LoadScreen, {set, screen}) != 0) {
      call(addr::DebugLogPrintA, {GA(sf::kMsgScreenFailed)});
      sf::Destroy(call, document);
      ctx.r3.s64 = -1;
      return;
    }
  }
  // Read only now because every screen loaded above has raised it.
  const uint32_t slots = vela::Load32(base, set + sf::kSetSlotCount);
  const uint32_t array = call(addr::Mem_AllocTagged, {4 * slots, GA(sf::kSourceFile), GA(sf::kSlotsTag), sf::kSlotsLine});
  // Without memory the set still loads and 0 is returned, with the slots field unwritten, so a
  // result of 0 does not prove that the array exists.
  if (array == 0) {
    call(addr::DebugLogPrintA, {GA(sf::kMsgNoSlots)});
  } else {
    vela::GuestFill(base, array, 0, 4 * slots);
    vela::Store32(base, set + sf::kSetSlots, array);
  }
  call(addr::DebugLogPrintA, {GA(sf::kMsgLoaded), name});
  sf::Destroy(call, document);
  ctx.r3.u64 = 0;
}

}  // namespace guest
