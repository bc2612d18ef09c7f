// Event handler tables and listener filters, the state list's pending entry, the base element's delete and
// the value roll's reset and message.
#include "guest/ui_scripts/values/event_handlers.h"

#include <cstdint>
#include <utility>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/files/xml_values.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::event_handlers {

namespace {

// There is no range check, so i must be below EntryCount. Entry 2 lies 24 bytes into the array.
uint32_t Entry(const uint8_t* base, uint32_t owner, int32_t i) {
  return vela::Load32(base, owner + kTableData) + kEntryBytes * uint32_t(i);
}
// Read as signed, so a negative count makes the loops over the table run zero times.
int32_t EntryCount(const uint8_t* base, uint32_t owner) { return int32_t(vela::Load32(base, owner + kTableCount)); }

// The value roll: its fields and their values after a reset (the engine's 0.0 and 1.0 for the floats).
constexpr uint32_t kRollFlags = 112, kRollRunning = 0x00020000u;
// These are the same offsets as Counter in counting_text.cpp, which runs the count set up here; a
// change to one layout must be made in both.
constexpr uint32_t kRollKind = 512, kRollMessage = 516, kRollDuration = 520, kRollStart = 524, kRollEnd = 528,
                   kRollTextId = 532, kRollCurrent = 536, kRollElapsed = 540, kRollRunDuration = 544;
// Guest addresses of the two float constants, to be read through Word before use.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
// The roll's properties by the hash of their element's name.
constexpr uint32_t kPropEase = 0x12AE6FAAu, kPropMessage = 0xBC707D42u, kPropDuration = 0x406C1C8Cu,
                   kPropStart = 0x747458D2u, kPropEnd = 0xAD295E7Eu, kPropTextId = 0xA73FCD10u;

// The element's text: the value of its first child node; 0 when there is none, the shared empty text when it
// is empty.
uint32_t ElementText(const uint8_t* base, uint32_t element) {
  namespace xv = xml_values;
  if (element == 0) return 0;
  const uint32_t child = vela::Load32(base, element + xv::kNodeFirstChild);
  if (child == 0) return 0;
  // The length decides, not the value pointer. An empty text therefore gives a non-zero address,
  // and callers must test its first byte as well as the address.
  return vela::Load32(base, child + xv::kNodeValueLength) == 0 ? GA(xv::kEmptyString)
                                                                  : vela::Load32(base, child + xv::kNodeValue);
}

}  // namespace

uint32_t EventHandlerTable_FindHandler(const uint8_t* base, uint32_t owner, uint32_t id) {
  for (int32_t i = 0; i < EntryCount(base, owner); ++i) {
    const uint32_t e = Entry(base, owner, i);
    // Sender filters are not consulted here. A matching entry whose handler word is 0 gives the
    // same answer as no match.
    if (vela::Load32(base, e + kEntryEvent) == id) return vela::Load32(base, e + kEntryHandler);
  }
  return 0;
}

uint32_t EventListener_Rejects(const uint8_t* base, uint32_t listener, uint32_t sender) {
  const uint32_t flags = vela::Load32(base, listener + kListenerFlags);
  const uint32_t target = vela::Load32(base, listener + kListenerTarget);
  // This test comes before the list, so the target's own id is rejected even when the list would
  // admit it. kNoTargetTest or a null target skips it.
  if ((flags & kNoTargetTest) == 0 && target != 0 && vela::Load32(base, target + kTargetId) == sender) return 1;
  bool listed = false;
  const uint32_t senders = vela::Load32(base, listener + kListenerSenders);
  for (int32_t i = 0; i < int32_t(vela::Load32(base, listener + kListenerSenderCount)); ++i) {
    if (vela::Load32(base, senders + 4 * uint32_t(i)) == sender) {
      listed = true;
      break;
    }
  }
  // kAdmitListed turns the list from a block list into an admit list. With senders 7 and 9, the
  // flag set admits 7 and rejects 5; the flag clear rejects 7 and admits 5. An empty list rejects
  // everyone with the flag set and nobody without it.
  return (flags & kAdmitListed) != 0 ? (listed ? 0 : 1) : (listed ? 1 : 0);
}

uint32_t EventHandlerTable_FindListener(const uint8_t* base, uint32_t owner, uint32_t id, uint32_t sender) {
  for (int32_t i = 0; i < EntryCount(base, owner); ++i) {
    const uint32_t e = Entry(base, owner, i);
    if (vela::Load32(base, e + kEntryEvent) != id) continue;
    const uint32_t listener = vela::Load32(base, e + kEntryListener);
    // A rejection does not end the search: a later entry with the same event id may have a
    // listener that accepts the sender.
    if (EventListener_Rejects(base, listener, sender) == 0) return listener;
  }
  return 0;
}

// The handler reference is passed by address. HandlerRef_InvokeOnObject answers 0 for a reference
// of kind 0, so the stored result is overwritten even when no handler runs.
void EventListener_Invoke(Caller& call, uint8_t* base, uint32_t listener, uint32_t object) {
  vela::Store32(base, listener + kListenerResult,
                call(addr::HandlerRef_InvokeOnObject, {listener + kListenerHandler, object}));
}

void EventListener_InvokeSecond(Caller& call, uint32_t record, uint32_t object) {
  call(addr::HandlerRef_CallOnObject, {record + kSecondHandler, object});
}

uint32_t StateList_TakePending(uint8_t* base, uint32_t owner) {
  const int32_t count = int32_t(vela::Load32(base, owner + kStateCount));
  if (count <= 0) return 0;
  int32_t pending = int32_t(vela::Load32(base, owner + kStatePending));
  // The -1 that means none pending, and an index left beyond the end, both fall back to entry 0.
  if (pending < 0 || pending >= count) pending = 0;
  const uint32_t data = vela::Load32(base, owner + kStateData);
  uint32_t result = vela::Load32(base, data + 4 * uint32_t(pending));
  // Scans from the start only when the chosen entry is null; if the whole list is null the result
  // stays 0.
  for (int32_t i = 0; result == 0 && i < count; ++i) result = vela::Load32(base, data + 4 * uint32_t(i));
  vela::Store32(base, owner + kStateCurrent, uint32_t(pending));
  // The request is used up. With three non-null entries and pending 2, this call returns entry 2,
  // and a second call without a new request returns entry 0.
  vela::Store32(base, owner + kStatePending, 0xFFFFFFFFu);
  return result;
}

uint32_t ScreenSetElement_DeleteBase(Caller& call, uint8_t* base, uint32_t element, uint32_t flags) {
  // The table must be stored before the delete, since the element may be gone afterwards. The
  // address is returned in both cases, so a caller that set kDeleteFlag must not use it as an
  // object.
  vela::Store32(base, element, GA(kBaseElementClass));
  if (flags & kDeleteFlag) call(addr::Mem_DeleteObject, {element});
  return element;
}

void UIText_ResetValueRoll(uint8_t* base, uint32_t text) {
  // Added with an OR so the other bits of the flags word survive.
  vela::Store32(base, text + kRollFlags, vela::Load32(base, text + kRollFlags) | kRollRunning);
  const uint32_t zero = guest_values::Word(base, kZero), one = guest_values::Word(base, kOne);
  // The defaults count from 0 to 1 over a duration of 1. Both durations are set, because the
  // update reads only the running one and would end the count at once if it were zero.
  for (const auto& [field, value] : {std::pair{kRollKind, 0u}, std::pair{kRollMessage, 0u}, std::pair{kRollDuration, one},
                                     std::pair{kRollStart, zero}, std::pair{kRollEnd, one}, std::pair{kRollTextId, 0u},
                                     std::pair{kRollCurrent, zero}, std::pair{kRollElapsed, zero},
                                     std::pair{kRollRunDuration, one}}) {
    vela::Store32(base, text + field, value);
  }
}

// The hash is what UIText_UpdateCounter broadcasts when the count ends.
void UIText_SetValueRollMessage(uint8_t* base, uint32_t text, uint32_t hash) {
  vela::Store32(base, text + kRollMessage, hash);
}

void UIText_SetValueRollProperty(Caller& call, uint8_t* base, uint32_t text, uint32_t hash, uint32_t element) {
  const uint32_t value_text = ElementText(base, element);
  const auto name_hash = [&] {
    // A missing text is hashed as the empty string, so HashName is not handed a null address.
    return call(addr::HashName, {value_text != 0 ? value_text : GA(xml_values::kEmptyString)});
  };
  const auto number = [&](uint32_t field, uint32_t fallback) {
    // The null test must come first, as the byte is read through that address. The fallback is a
    // raw word, stored without conversion.
    if (value_text == 0 || vela::Load8(base, value_text) == 0) {
      vela::Store32(base, text + field, fallback);
      return;
    }
    call(addr::Text_ParseFloat, {value_text});
    // The parsed number comes back in f1, not as the call's integer result.
    guest_values::PutFloat(base, text + field, call.F1());
  };
  switch (hash) {
    case kPropEase:
      // Two steps: the text becomes a hash, and the hash an ease kind. The message below stores
      // its hash directly.
      vela::Store32(base, text + kRollKind, call(addr::EaseKind_FromNameHash, {name_hash()}));
      break;
    case kPropMessage:
      vela::Store32(base, text + kRollMessage, name_hash());
      break;
    case kPropDuration:
      // Sets only the configured duration; UIText_RestartCounter carries it, and the start value,
      // into the running count.
      number(kRollDuration, guest_values::Word(base, kOne));
      break;
    case kPropStart:
      number(kRollStart, guest_values::Word(base, kZero));
      break;
    case kPropEnd:
      number(kRollEnd, guest_values::Word(base, kOne));
      break;
    case kPropTextId:
      // A missing or empty text gives id 0 without calling the parser.
      vela::Store32(base, text + kRollTextId,
                    value_text == 0 || vela::Load8(base, value_text) == 0 ? 0 : call(addr::Text_ParseInt, {value_text}));
      break;
    default:
      break;
  }
}

}  // namespace guest::event_handlers
