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
uint32_t StringConstruct(Caller& call, uint8_t* base, uint32_t string, uint32_t text);
void StringFree(Caller& call, uint8_t* base, uint32_t string);
void StringAssign(Caller& call, uint8_t* base, uint32_t string, uint32_t text);
void StringAssignString(Caller& call, uint8_t* base, uint32_t string, uint32_t source);
void StringAppend(Caller& call, uint8_t* base, uint32_t string, uint32_t text);
void StringAppendN(Caller& call, uint8_t* base, uint32_t string, uint32_t text, uint32_t count);
void StringAppendChar(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t string, uint8_t character);
void StringAppendString(Caller& call, uint8_t* base, uint32_t string, uint32_t other);
int32_t StringFindChar(const uint8_t* base, uint32_t string, uint8_t character, uint32_t start);
bool StringEquals(const uint8_t* base, uint32_t a, uint32_t b);

// A one-word holder of an allocated copy of a string's text (Alloc category 0); 0 when Alloc failed.
uint32_t TextCopyConstruct(Caller& call, uint8_t* base, uint32_t holder, uint32_t string);
void TextCopyDestruct(Caller& call, uint8_t* base, uint32_t holder);

// Record sizes the reader's allocate-by-class routine hands out, by class index (4 bytes above 12).
uint32_t ClassRecordSize(uint32_t class_index);

}  // namespace guest::xml
