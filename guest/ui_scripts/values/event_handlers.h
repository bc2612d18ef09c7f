// The event handler tables of the screen sets' objects and their listeners' sender filters, the pending
// entry of a state list, the base element's delete and the value roll's reset and finish message: steps of
// the game that have no known address of their own (they are reached through class tables whose slots are
// not known, or inlined by their callers), kept as helpers that a routine's caller runs.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::event_handlers {

// An object's handler table: entries of 12 bytes {event id, listener, handler word} at owner +32, count +44.
inline constexpr uint32_t kTableData = 32, kTableCount = 44, kEntryBytes = 12;
inline constexpr uint32_t kEntryEvent = 0, kEntryListener = 4, kEntryHandler = 8;
// A listener: its target (whose +4 is its id), its handler reference, flags, sender list and count, result.
inline constexpr uint32_t kListenerTarget = 4, kListenerHandler = 12, kListenerFlags = 16, kListenerSenders = 20,
                          kListenerSenderCount = 24, kListenerResult = 28, kTargetId = 4;
inline constexpr uint32_t kAdmitListed = 0x1, kNoTargetTest = 0x2;
// The second handler reference of a listener record.
inline constexpr uint32_t kSecondHandler = 20;
// A state list: its entries {data +16, count +20}, the pending index +28 (-1 none) and the current +32.
inline constexpr uint32_t kStateData = 16, kStateCount = 20, kStatePending = 28, kStateCurrent = 32;
// The base element's class table, and the delete flag that frees the element.
inline constexpr uint32_t kBaseElementClass = 0x82028EB8u, kDeleteFlag = 0x1;

// (owner, event id) -> the handler word of the first entry of that id, or 0.
uint32_t EventHandlerTable_FindHandler(const uint8_t* base, uint32_t owner, uint32_t id);
// (listener, sender) -> 1 when the listener ignores the sender, else 0.
uint32_t EventListener_Rejects(const uint8_t* base, uint32_t listener, uint32_t sender);
// (owner, event id, sender) -> the listener of the first entry of that id that does not reject the sender, or 0.
uint32_t EventHandlerTable_FindListener(const uint8_t* base, uint32_t owner, uint32_t id, uint32_t sender);
// The listener's handler run on the object; its result goes to the listener's +28.
void EventListener_Invoke(Caller& call, uint8_t* base, uint32_t listener, uint32_t object);
// The record's second handler reference (+20) run on the object, without a result.
void EventListener_InvokeSecond(Caller& call, uint32_t record, uint32_t object);
// (owner) -> the pending entry (or the first non-null one), which becomes current; 0 for an empty list.
uint32_t StateList_TakePending(uint8_t* base, uint32_t owner);
// (element, flags) -> element: the base class table stored, the element freed when flag bit 0 is set.
uint32_t ScreenSetElement_DeleteBase(Caller& call, uint8_t* base, uint32_t element, uint32_t flags);
// The value roll of a UI text object reset to its defaults (running flag set), and its finish message set.
void UIText_ResetValueRoll(uint8_t* base, uint32_t text);
void UIText_SetValueRollMessage(uint8_t* base, uint32_t text, uint32_t hash);
// One property of the value roll from a screen-set element, selected by the hash of the element's name: the
// ease kind and the finish message as name hashes of the element's text, the duration, start and end values
// as floats and the string id as an integer (each its default when the element has no text). Another hash
// changes nothing.
void UIText_SetValueRollProperty(Caller& call, uint8_t* base, uint32_t text, uint32_t hash, uint32_t element);

}  // namespace guest::event_handlers
