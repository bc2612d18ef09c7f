// The script runtime's records and the routines of this folder that have no guest address of their own:
// object references, the search by identifier, and the link of a loaded script's code.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::script_runtime {

// The game record and its slot records: slot record 0 at the game record's word +7976, the next ones a
// stride apart; the slot layout's slot count and child-slot entries per slot.
inline constexpr uint32_t GameRecordPtr = 0x83C1A8B8u;
inline constexpr uint32_t kSlotRecords = 7976;
inline constexpr uint32_t SlotRecordStride = 0x84817E7Cu;
inline constexpr uint32_t SlotLayoutPtr = 0x83A4EB00u;
inline constexpr uint32_t kLayoutSlotCount = 596;
inline constexpr uint32_t kLayoutChildEntries = 600;
// Slot record fields: the pools' record bases, their object counts and tables, the child-slot entries.
inline constexpr uint32_t kPoolABase = 228, kPoolBBase = 232;
inline constexpr uint32_t kPoolACount = 236, kPoolBCount = 240;
inline constexpr uint32_t kPoolATable = 384, kPoolBTable = 396;
inline constexpr uint32_t kChildSlots = 372, kChildSlotBytes = 112;
// Script object fields: its pool record and its identifier; pool record fields: flags and slot.
inline constexpr uint32_t kObjectPoolRecord = 16, kObjectId = 88, kObjectContext = 212;
inline constexpr uint32_t kPoolFlags = 32, kPoolSlot = 54;
inline constexpr uint32_t kInPoolA = 0x8000000u, kInPoolB = 0x4000000u;
// The word every reference is built on.
inline constexpr uint32_t NullObjectRef = 0x8484B6CCu;
// Object reference bits.
inline constexpr uint32_t kRefValid = 1u << 19, kRefPoolA = 1u << 18;
inline constexpr uint32_t kEndOfSlots = 0xFFFFFFFFu;

// The address of a slot's record.
uint32_t SlotRecord(const uint8_t* base, uint32_t slot);

}  // namespace guest::script_runtime

namespace guest {

// The context word in which a native call's operands are linked: the context record word of the object its
// first operand names, when the first parameter takes an object; else `fallback`.
uint32_t NativeCall_LinkContext(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t module,
                                uint32_t fallback, uint32_t signature, uint32_t first_operand);
// One operand linked by its parameter kind; raises bit 2 of the flags byte at `flags` for an object operand.
// A flags address of 0 links nothing.
uint32_t NativeOperand_Link(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t module, uint32_t context,
                            int32_t kind, uint32_t operand, uint32_t flags);
// The silent link reports: their texts go to the debug sink, which drops them.
void LinkReport_Value(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t value,
                      uint32_t extra);
void LinkReport_Pair(Caller& call, uint8_t* base, uint32_t a, uint32_t b, uint8_t format);

// Whether the instruction after a script's first one is a trace setting of 0 (which keeps the script's start
// out of the trace), and the address of a script object's name.
bool ScriptCode_SecondIsOp3Zero(const uint8_t* base, uint32_t code);
inline uint32_t ScriptObject_NameField(uint32_t object) { return object + 356; }

// The target a handler reference designates: the entry's word +8 of a kind-1 reference whose named entry
// exists, the module function of any other kind (0 when there is none). This is the link pass's
// HandlerRef_Resolve; that name belongs to the screen sets' handler-text resolver at its own address, so the
// link pass's test is named HandlerRef_Target here.
uint32_t HandlerRef_Target(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t ref);
// Links a loaded script's code block of `size` bytes once: the function start's module and context, the
// handler calls' references (blanked when they designate nothing) and the native calls' operands, then marks
// the block linked. A block whose instructions reach past its end before an end marker, or that has none,
// is not linked: its first word becomes a linked end marker, so it never runs.
void ScriptCode_LinkWords(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t module, uint32_t context,
                          uint32_t code, uint32_t size);

}  // namespace guest

namespace guest {

// Name lookups of the operand linker, one per value kind that names a thing by hash: a slot scene's entry
// (14) or node (34), a bound object of the slot's or the current resource group (26), a switch key of the
// slot (27), a script object's descriptor by id (46); the searches over the script objects of all slots; and
// the four fixed names of kind 31.
uint32_t SlotScene_FindEntryByName(Caller& call, uint8_t* base, uint32_t slot, uint32_t hash);
uint32_t SlotScene_FindNodeByName(Caller& call, uint8_t* base, uint32_t slot, uint32_t hash);
uint32_t Slot_FindBoundObjectByName(Caller& call, uint8_t* base, uint32_t slot, uint32_t hash);
uint32_t ResourceGroup_FindBoundObject(Caller& call, uint8_t* base, uint32_t hash, uint32_t group);
uint32_t Slot_HasSwitchKey(uint8_t* base, uint32_t slot, uint32_t key);
uint32_t ScriptObject_FindDescriptorById(Caller& call, uint8_t* base, uint32_t where, uint32_t id);
uint32_t ScriptObject_FindByDescriptorId(const uint8_t* base, uint32_t where, uint32_t id);
uint32_t ScriptObject_FindByIdInAllSlots(const uint8_t* base, uint32_t where, uint32_t id);
// The number of switch table entries whose key is `key` or whose second key is `second`.
uint32_t SwitchTable_CountByKey(const uint8_t* base, uint32_t table, uint32_t key, uint32_t second);

}  // namespace guest

namespace guest {

// A slot item reference's index byte is set (not 0xFF).
bool SlotItemRef_IsSet(const uint8_t* base, uint32_t ref);
// Script value word helpers: the tag's low bits and kind, the table index of a kind-4 word, the binding of
// the two context placeholders, the float and the slot a value names.
void ScriptValue_OrLowBits(uint8_t* base, uint32_t value, uint32_t bits);
void ScriptValue_SetKind(uint8_t* base, uint32_t value, uint32_t kind);
uint32_t ScriptValue_EntryIndex(const uint8_t* base, uint32_t value);
void ScriptValue_BindContext(Caller& call, uint8_t* base, uint32_t value, uint32_t first, uint32_t second);
double ScriptValue_FloatField(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t value);
uint32_t ScriptValue_Slot(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t value);
// Fills a slot item reference with the first item of the slot whose key is `key` (index 0xFF when none).
void SlotItemRef_Find(uint8_t* base, uint32_t ref, int32_t slot, uint32_t key);

// Named references: a name hash turned into a typed value word by the fixed search order; and the two table
// searches it uses.
uint32_t ScriptRef_FromName(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t hash);
uint32_t SharedRecord_FindByKey(const uint8_t* base, uint32_t where, uint32_t key);
void SlotPointer_FindByKey(uint8_t* base, uint32_t out, uint32_t key);

}  // namespace guest

namespace guest {

// The game's sizing record (the word the game layer sets at initialisation) and its setter.
uint32_t GameSizingParams_Get(const uint8_t* base);
void GameSizingParams_Set(uint8_t* base, uint32_t record);

}  // namespace guest

namespace guest {

// The script runtime's record list: every record's blocks freed (items: their blocks freed and their handler
// reference unset), then the lists emptied.
void ScriptRecordList_Clear(Caller& call, uint8_t* base, uint32_t list);
void ScriptRecord_Clear(Caller& call, uint8_t* base, uint32_t record);
void ScriptRecordItem_Clear(Caller& call, uint8_t* base, uint32_t item);

}  // namespace guest

namespace guest {

// The definition files: (prefix, name) loads the file named by the two and the files' ending, its includes
// first, depth first, then its entries; 1 when the file was loaded. (root) adds one named entry per entry
// element that has both a name and a text.
uint32_t ScriptDefs_LoadFile(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t prefix, uint32_t name);
void ScriptDefs_ReadEntries(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t root);

}  // namespace guest

namespace guest {

// (text) -> the reference of the named entry whose name is the text formatted, 0x0003FFFF for no text.
uint32_t NamedEntryTable_FindFormatted(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t text);
// The markup tag that turns its argument into a named-entry reference: (segment, text) -> 0.
PPC_FUNC(MarkupTag_NamedEntry);

}  // namespace guest

namespace guest {

// The named-entry table's construction at start-up and its destruction at exit: its lists empty, its two
// ordered maps built with a head node each (and destroyed), its flag byte clear.
void NamedEntryTable_StaticInit(Caller& call, uint8_t* base, uint32_t table);
void NamedEntryTable_StaticDestroy(Caller& call, uint8_t* base, uint32_t table);

}  // namespace guest

namespace guest {

// The function list the named-entry table builds for a slot (0 for a slot outside the slots); and a value of a
// named definition (or of the default one for name 0) under a selector and key, 0 while the definitions object
// does not exist.
uint32_t NamedEntryTable_BuildSlotList(Caller& call, uint8_t* base, uint32_t slot);
uint32_t ScriptDefs_FindValue(Caller& call, uint8_t* base, uint32_t name, uint32_t selector, uint32_t key);

}  // namespace guest
