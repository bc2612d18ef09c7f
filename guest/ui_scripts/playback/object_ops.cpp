// The playback operations the script natives run on a record: the level query, and the operations without a
// guest address of their own (stop, decoder operations 12 and 13, naming from a string-table text and the
// idle query of an entry's stream).
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"

namespace guest {

namespace playback_object_ops {

namespace {

using namespace playback;

constexpr uint32_t kOpDecoder12 = 12, kOpDecoder13 = 13;
// Counting in PlaybackObject_SetNameFromText runs one character past this, so a longer text can be
// told apart without reading it to its end.
constexpr uint32_t kNameLimit = 128;

void ClearManagerWords(uint8_t* base) {
  vela::Store32(base, GA(global::kManagerWords), 0);
  vela::Store32(base, GA(global::kManagerWords) + 4, 0);
}

// Runs operation `op` only when the record has an object. The manager's words are cleared after
// the operation, so whatever it leaves in them is gone on return.
void DecoderOp(Caller& call, uint8_t* base, uint32_t rec, uint32_t op) {
  const uint32_t object = vela::Load32(base, rec + record::kObject);
  if (object != 0) call.Virtual(object, op);
  ClearManagerWords(base);
}

bool EmptyText(const uint8_t* base, uint32_t text) { return text == 0 || vela::Load8(base, text) == 0; }

}  // namespace

}  // namespace playback_object_ops

PPC_FUNC(PlaybackObject_GetLevel) {
  // The level is the float that PlaybackRecord_SetFloat396 stored in the record. It is widened to
  // double because a float result is returned in f1; no object is asked.
  ctx.f1.f64 = double(vela::LoadFloat(base, ctx.r3.u32 + playback::record::kFloat396));
}

namespace playback {

void PlaybackObject_Stop(Caller& call, uint8_t* base, uint32_t rec) {
  if (vela::Load32(base, rec + record::kObject) != 0) {
    // The text is reset while the object is still attached and before the halt. This also sets
    // kTextChanged, which the flag update below keeps, since it reloads the flags after the halt
    // and clears one bit only.
    playback_record_ops::ResetCurrentText(base, rec);
    call(addr::PlaybackObject_Halt, {rec});
    vela::Store32(base, rec + record::kFlags, vela::Load32(base, rec + record::kFlags) & ~flag::kPlayRequested);
  }
  playback_object_ops::ClearManagerWords(base);
}

void PlaybackObject_DecoderOp12(Caller& call, uint8_t* base, uint32_t rec) {
  playback_object_ops::DecoderOp(call, base, rec, playback_object_ops::kOpDecoder12);
}

void PlaybackObject_DecoderOp13(Caller& call, uint8_t* base, uint32_t rec) {
  playback_object_ops::DecoderOp(call, base, rec, playback_object_ops::kOpDecoder13);
}

void PlaybackObject_SetNameFromText(Caller& call, uint8_t* base, uint32_t rec, uint32_t string_index) {
  const uint32_t text = call(addr::StringTable_GetText, {string_index});
  if (playback_object_ops::EmptyText(base, text)) {
    call(addr::DebugLogPrintA, {GA(data::kMsgUnknown), string_index});
    return;
  }
  // A text of 200 characters stops the count at 129, which is above 128 and gets logged. The copy
  // below still goes ahead and keeps the first 127.
  uint32_t length = 0;
  while (length <= playback_object_ops::kNameLimit && vela::Load8(base, text + length) != 0) ++length;
  if (length > playback_object_ops::kNameLimit) call(addr::DebugLogPrintA, {GA(data::kMsgUnknown), string_index});
  playback_record_ops::CopyTextN(base, rec + record::kName, text, record::kTextLength);
  // CopyTextN writes no terminator when the text fills all 127 bytes, so the last byte of the
  // 128-byte field is set here.
  vela::Store8(base, rec + record::kName + record::kTextLength, 0);
}

uint32_t PlaybackStream_IsIdle(Caller& call, uint8_t* base, uint32_t string_index) {
  const uint32_t text = call(addr::StringTable_GetText, {string_index});
  if (playback_object_ops::EmptyText(base, text)) {
    call(addr::DebugLogPrintA, {GA(data::kMsgUnknown), string_index});
    return 0;
  }
  const uint32_t index = call(addr::PlaybackStream_Find, {string_index});
  const uint32_t at = GA(global::kEntryTable) + entry::kSize * index;
  // The index alone proves nothing: the entry counts as found only if its key is the string index
  // asked for.
  if (vela::Load32(base, at + entry::kKey) != string_index) {
    call(addr::DebugLogPrintA, {GA(data::kMsgUnknown), string_index});
    return 0;
  }
  const uint32_t object = vela::Load32(base, at + entry::kLiveObject);
  // The test for 0 comes first, so the state word is read only through a live object. The
  // conditional applies to the whole "or" expression.
  return object == 0 || vela::Load32(base, object + object::kState) == 0 ? 1 : 0;
}

}  // namespace playback

}  // namespace guest
