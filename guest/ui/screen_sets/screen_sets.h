// Layouts, texts and helpers shared by the screen-set routines: the screen script and its member records,
// fixed-capacity arrays, the registry's records and the element path.
#pragma once

#include <cstdint>
#include <string>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/screen_sets/routines.h"

namespace guest::screen_sets {

using namespace ::guest::guest_values;

// HandlerRef words.
inline constexpr uint32_t kUnsetHandler = 0x0003FFFFu;
inline constexpr uint32_t kKindMask = 0x3C000000u;
inline constexpr uint32_t kKindScript = 0x08000000u, kKindNative = 0x10000000u;
// Handler names that are never resolved, and those that are not when a literal is allowed.
inline constexpr uint32_t kNeverResolved = 0xF09F7FDAu;
inline constexpr uint32_t kLiteralWords[5] = {0xC9698F8Au, 0x1F48A462u, 0x3F3FD532u, 0x20CE505Du, 0xBE048B88u};
// The built-in value member every screen script has.
inline constexpr uint32_t kBuiltInMember = 0x8162E3B5u;

// FixedArray.
inline constexpr uint32_t kArrData = 0, kArrCapacity = 4, kArrMode = 8, kArrCount = 12;

// ScreenScript (72 bytes).
inline constexpr uint32_t kScriptSize = 72;
inline constexpr uint32_t kEvents = 0x00, kEventCapacity = 0x04, kEventCount = 0x08, kStringTable = 0x0C;
inline constexpr uint32_t kMembers = 0x10, kBindings = 0x20, kScriptName = 0x30, kBuiltIn = 0x34;
inline constexpr uint32_t kScriptFlag = 0x44;

// Member records: class word, name hash, kind.
inline constexpr uint32_t kClass = 0, kName = 4, kKind = 8;
inline constexpr uint32_t kEventSize = 48, kValueSize = 16, kHandlerSize = 28, kArraySize = 36;
inline constexpr uint32_t kBindingSize = 20, kListBindingSize = 32;
inline constexpr uint32_t kEventClass = 0x82029028u, kValueClass = 0x82028FD4u, kHandlerClass = 0x82028FF0u;
inline constexpr uint32_t kArrayClass = 0x8202900Cu, kBindingClass = 0x82024C18u, kListBindingClass = 0x82024C30u;
// EventRecord fields.
inline constexpr uint32_t kEvHandler1 = 0x0C, kEvHandler2 = 0x10, kEvHandler3 = 0x14, kEvValue = 0x18;
inline constexpr uint32_t kEvGroupWord = 0x1C, kEvTable = 0x20;
// ValueMember, HandlerMember and ArrayMember fields.
inline constexpr uint32_t kMemberWord12 = 0x0C, kMemberWord16 = 0x10, kHmFirst = 0x14, kHmSecond = 0x18;
inline constexpr uint32_t kAmArray = 0x10, kAmLast = 0x20;
// Binding and ListBinding fields.
inline constexpr uint32_t kBdTarget = 0x04, kBdFirst = 0x08, kBdSecond = 0x0C, kBdFlags = 0x10, kLbList = 0x14;
inline constexpr uint32_t kBindingSet = 0x2, kBindingUnresolved = 0x04000000u;

// The source tag of the screen-set units.
inline constexpr uint32_t kScriptSource = 0x82024C40u, kCategory = 0x820084F4u;
inline constexpr uint32_t kArraySource = 0x820230C4u;

// The path pieces appended while a handler is resolved.
inline constexpr uint32_t kPieceHandler = 0x82024CA4u, kPieceEvent1 = 0x82024CB4u, kPieceEvent2 = 0x82024CACu;
inline constexpr uint32_t kPieceEvent3 = 0x8202349Cu, kPieceArray = 0x82024CBCu, kPieceFirst = 0x82024CC4u;

// The element path and the registry's globals.
inline constexpr uint32_t kCurrentScript = 0x848189F0u, kCurrentLine = 0x848189F4u;
inline constexpr uint32_t kPath = 0x848189F8u, kPathSize = 2048;
inline constexpr uint32_t kFileName = 0x848191F8u, kFileNameSize = 1024;
inline constexpr uint32_t kNamedEntries = 0x84818240u;
inline constexpr uint32_t kScreenSetTable = 0x848195F8u, kHashListTable = 0x84819604u;
inline constexpr uint32_t kSecondaryStrings = 0x84817E68u, kLoadSlot = 0x83A4F010u;
inline constexpr uint32_t kEmptyText = 0x8200354Bu;

// ScreenSetRecord (280 bytes) and the word lists (16 bytes).
inline constexpr uint32_t kRecordSize = 280, kRecordScript = 256, kRecordKind = 260, kRecordList = 264;
inline constexpr uint32_t kListFirst = 4, kListLast = 8, kListEnd = 12, kWordListSize = 16;

// The XML node fields the screen-set code reads: the value text and its length word, the node type.
inline constexpr uint32_t kNodeType = 20, kNodeFirstChild = 24, kNodeValue = 32, kNodeValueLength = 36;
inline constexpr uint32_t kNodeRow = 4, kNodeNext = 44;
inline constexpr uint32_t kTextNode = 32;

// A guest text, up to `limit` characters.
inline std::string Text(const uint8_t* base, uint32_t address, uint32_t limit = 4096) {
  std::string s;
  if (address == 0) return s;
  for (uint32_t i = 0; i < limit; ++i) {
    const char c = char(vela::Load8(base, address + i));
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

// The length of a guest text, counted up to `limit` (a longer text gives limit + 1).
inline uint32_t TextLength(const uint8_t* base, uint32_t address, uint32_t limit) {
  for (uint32_t i = 0; i <= limit; ++i) {
    if (vela::Load8(base, address + i) == 0) return i;
  }
  return limit + 1;
}

// An element's tag: its node value, the empty text when the value is empty.
inline uint32_t Tag(const uint8_t* base, uint32_t element) {
  return vela::Load32(base, element + kNodeValueLength) == 0 ? GA(kEmptyText)
                                                              : vela::Load32(base, element + kNodeValue);
}

// Whether two guest texts are equal byte by byte.
inline bool SameText(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t x = vela::Load8(base, a + i), y = vela::Load8(base, b + i);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// An allocation of the screen-set units through the engine's tagged entry.
inline uint32_t Alloc(Caller& call, uint32_t size, uint32_t line, uint32_t type,
                      uint32_t source = kScriptSource) {
  return call(addr::EngineAlloc_Thunk, {size, GA(source), line, GA(type), GA(kCategory)});
}

// The element path's pieces, appended and cut in pairs.
inline void Append(Caller& call, uint32_t text) { call(addr::ElementPath_Append, {text}); }
inline void Cut(Caller& call) { call(addr::ElementPath_Cut); }

}  // namespace guest::screen_sets
