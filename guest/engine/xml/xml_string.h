// The XML reader's string record and its allocation table, shared by every routine of the reader.
//
// An XmlString is three big-endian words {buffer, capacity, length}. A capacity of 0 means the string has
// no buffer: its text is then the game's shared empty text and its length 0, whatever the other words say.
// Every buffer, node and attribute of the reader comes from the allocation table whose address the guest
// word kMemHooksWord holds: {Alloc(size, alignment, category, 0), Free(block), AllocObject(class index),
// FreeObject(block, class index)}.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/engine/xml/routines.h"

namespace guest::xml {

inline constexpr uint32_t kMemHooksWord = 0x83A4E920u;
inline constexpr uint32_t kDefaultMemHooks = 0x83A4E910u;
inline constexpr uint32_t kEmptyString = 0x8200354Bu;

// Allocation categories the reader passes to Alloc.
inline constexpr uint32_t kCategoryPlain = 0;   // text copies, the whole-file buffer
inline constexpr uint32_t kCategoryString = 2;  // string buffers
inline constexpr uint32_t kAllocAlignment = 16;

// XmlString fields.
inline constexpr uint32_t kStrBuffer = 0;
inline constexpr uint32_t kStrCapacity = 4;
inline constexpr uint32_t kStrLength = 8;
inline constexpr uint32_t kStringSize = 12;

// The allocation table's entries, each a guest routine of the running image called with the caller given.
uint32_t Alloc(Caller& call, uint8_t* base, uint32_t size, uint32_t category);
void Free(Caller& call, uint8_t* base, uint32_t block);
uint32_t AllocObject(Caller& call, uint8_t* base, uint32_t class_index);
void FreeObject(Caller& call, uint8_t* base, uint32_t block, uint32_t class_index);

inline uint8_t ByteAt(const uint8_t* base, uint32_t p) { return vela::Load8(base, p); }

// The text and length of a string under the reader's two rules.
uint32_t StringText(const uint8_t* base, uint32_t string);
uint32_t StringLength(const uint8_t* base, uint32_t string);
// Bytes of a zero-terminated guest text before its zero.
uint32_t TextLength(const uint8_t* base, uint32_t text);

// The string operations; `string` is the record worked on. A failed Alloc leaves the string as it was.
uint32_t XmlString_Construct(Caller& call, uint8_t* base, uint32_t string, uint32_t text);
void StringFree(Caller& call, uint8_t* base, uint32_t string);
void XmlString_Assign(Caller& call, uint8_t* base, uint32_t string, uint32_t text);
void XmlString_AssignString(Caller& call, uint8_t* base, uint32_t string, uint32_t source);
void XmlString_Append(Caller& call, uint8_t* base, uint32_t string, uint32_t text);
void XmlString_AppendN(Caller& call, uint8_t* base, uint32_t string, uint32_t text, uint32_t count);
void XmlString_AppendChar(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t string, uint8_t character);
void XmlString_AppendString(Caller& call, uint8_t* base, uint32_t string, uint32_t other);
int32_t XmlString_FindChar(const uint8_t* base, uint32_t string, uint8_t character, uint32_t start);
bool XmlString_Equals(const uint8_t* base, uint32_t a, uint32_t b);

// A one-word holder of an allocated copy of a string's text (Alloc category 0); 0 when Alloc failed.
uint32_t XmlTextCopy_Construct(Caller& call, uint8_t* base, uint32_t holder, uint32_t string);
void XmlTextCopy_Destruct(Caller& call, uint8_t* base, uint32_t holder);

// Record sizes the reader's allocate-by-class routine hands out, by class index (4 bytes above 12).
uint32_t ClassRecordSize(uint32_t class_index);
// The reader's own allocate-by-class entry (r3 = class index): a block of the class's record size from the
// C runtime's malloc; for the place the game's default table names.
PPC_FUNC(Xml_AllocByClass);

}  // namespace guest::xml
