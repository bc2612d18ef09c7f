// The small operations on a playback record that the script natives call once they have found the record
// by its id, and the few that work on the playback globals.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"

namespace guest {

namespace playback_record_ops {

// The current text goes back to the short reset text, and the record notes that it changed.
void ResetCurrentText(uint8_t* base, uint32_t rec) {
  // Two bytes are the text and its terminator, so anything after them from a longer earlier text
  // is no longer part of the string.
  vela::GuestCopy(base, rec + playback::record::kCurrentText, GA(playback::data::kResetText), 2);
  const uint32_t flags = vela::Load32(base, rec + playback::record::kFlags);
  vela::Store32(base, rec + playback::record::kFlags, flags | playback::flag::kTextChanged);
}

// The second loop starts where the first one stopped, at the terminator. With "ab" and a count of
// 127, bytes 0 to 2 are copied and bytes 2 to 126 are filled with 0. A source of 127 or more
// characters fills the whole count and leaves no terminator, so callers write one at byte 127
// themselves.
void CopyTextN(uint8_t* base, uint32_t dst, uint32_t src, uint32_t count) {
  uint32_t i = 0;
  for (; i < count; ++i) {
    const uint8_t c = vela::Load8(base, src + i);
    vela::Store8(base, dst + i, c);
    if (c == 0) break;
  }
  for (; i < count; ++i) vela::Store8(base, dst + i, 0);
}

}  // namespace playback_record_ops

// Gives the address of the record's name, not its text. Nothing is loaded, so the result follows
// later changes of the name.
PPC_FUNC(AddTwelve) { ctx.r3.u64 = uint32_t(ctx.r3.u32 + playback::record::kName); }

PPC_FUNC(PlaybackRecord_EntryText) { ctx.r3.u64 = uint32_t(ctx.r3.u32 + playback::record::kEntryText); }

// Resets the current text whether or not an object is attached, then lets go of the object. The
// idle flag is set only for a record that has a token; otherwise the flags change only by
// kTextChanged.
PPC_FUNC(PlaybackRecord_DetachObject) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_DetachObject);
  const uint32_t rec = ctx.r3.u32;
  playback_record_ops::ResetCurrentText(base, rec);
  const uint32_t object = vela::Load32(base, rec + record::kObject);
  if (object != 0) {
    call(addr::Object_InvokeSlot3, {object});
    // Cleared after the call, so the later operations on this record take their path for no
    // object.
    vela::Store32(base, rec + record::kObject, 0);
  }
  if (vela::Load32(base, rec + record::kToken) != 0) {
    vela::Store32(base, rec + record::kFlags, vela::Load32(base, rec + record::kFlags) | flag::kIdle);
  }
}

// Keeps the element word and kElementLinked in step: the bit is set exactly when the stored
// element is not 0. Write the field through here to keep that true. The element itself is not
// told.
PPC_FUNC(EngineObject_SetWord424) {
  using namespace playback;
  const uint32_t rec = ctx.r3.u32, element = ctx.r4.u32;
  vela::Store32(base, rec + record::kElement, element);
  const uint32_t flags = vela::Load32(base, rec + record::kFlags);
  vela::Store32(base, rec + record::kFlags,
                element != 0 ? (flags | flag::kElementLinked) : (flags & ~flag::kElementLinked));
}

// Only notes the request: it runs no play operation, which is the work of
// PlaybackRecord_SetPlaying. The bit it sets is the one PlaybackObject_IsPlaying reports and
// PlaybackObject_Stop clears. Flags of 0x20 become 0xA1, because resetting the text adds 0x80 to
// the 0x1 set here.
PPC_FUNC(PlaybackRecord_RequestPlay) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_RequestPlay);
  const uint32_t rec = ctx.r3.u32;
  const uint32_t object = vela::Load32(base, rec + record::kObject);
  const int32_t selector = int32_t(vela::Load32(base, GA(global::kSelector)));
  // A negative selector means none is chosen, so the object keeps its own setting.
  if (object != 0 && selector >= 0) call.Virtual(object, object::kOpSetSelector, {uint32_t(selector)});
  vela::Store32(base, rec + record::kFlags, vela::Load32(base, rec + record::kFlags) | flag::kPlayRequested);
  playback_record_ops::ResetCurrentText(base, rec);
  vela::Store32(base, GA(global::kManagerWords), 0);
  vela::Store32(base, GA(global::kManagerWords) + 4, 0);
}

// A value outside [lo, hi] (below as well as above) becomes hi; the object is told the value as received.
PPC_FUNC(PlaybackRecord_SetParameter) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_SetParameter);
  const uint32_t rec = ctx.r3.u32;
  const double received = ctx.f1.f64;
  const double lo = vela::LoadFloat(base, GA(data::kZero)), hi = vela::LoadFloat(base, GA(data::kOne));
  // Written so that NaN, which fails both comparisons, also ends up as `hi`.
  const double value = (received >= lo && received <= hi) ? received : hi;
  vela::StoreFloat(base, rec + record::kStartParameter, float(value));
  // One global word serves all records, so it holds the value set last, whichever record that was
  // for.
  vela::StoreFloat(base, GA(global::kParameterCopy), float(value));
  const uint32_t object = vela::Load32(base, rec + record::kObject);
  if (object != 0) {
    // The operation takes its float argument from f1, so the unclamped value is put there right
    // before the call.
    ctx.f1.f64 = received;
    call.Virtual(object, object::kOpSetParameter);
  }
}

// The flag is updated first and the object, if there is one, is told afterwards. Looping switched
// off before PlaybackRecord_Bind does not last, since a successful bind sets the flag again.
PPC_FUNC(PlaybackRecord_SetLooping) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_SetLooping);
  const uint32_t rec = ctx.r3.u32;
  const bool on = ctx.r4.u32 != 0;
  const uint32_t flags = vela::Load32(base, rec + record::kFlags);
  vela::Store32(base, rec + record::kFlags, on ? (flags | flag::kLooping) : (flags & ~flag::kLooping));
  const uint32_t object = vela::Load32(base, rec + record::kObject);
  if (object != 0) call.Virtual(object, object::kOpSetLooping, {on ? 1u : 0u});
}

// (a block with its flags word at +4, a playback record or a render slot's track block): its playing bit.
PPC_FUNC(TrackSet_IsPlaying) {
  // The result is the masked bit, 0x2 or 0, so callers should test for nonzero rather than compare
  // with 1.
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + playback::record::kFlags) & playback::flag::kPlaying;
}

PPC_FUNC(PlaybackRecord_IsLooping) {
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + playback::record::kFlags) & playback::flag::kLooping;
}

// Reads the record's flag, not the object's state, and passes the opposite on, so the flag and the
// object are both updated by PlaybackRecord_SetLooping.
PPC_FUNC(PlaybackRecord_ToggleLooping) {
  Caller call(ctx, base, addr::PlaybackRecord_ToggleLooping);
  const uint32_t rec = ctx.r3.u32;
  const bool looping = (vela::Load32(base, rec + playback::record::kFlags) & playback::flag::kLooping) != 0;
  call.Tail(addr::PlaybackRecord_SetLooping, {rec, looping ? 0u : 1u});
}

PPC_FUNC(PlaybackRecord_SetWord400) { vela::Store32(base, ctx.r3.u32 + playback::record::kWord400, ctx.r4.u32); }

PPC_FUNC(PlaybackRecord_TextChanged) {
  // Returns 0x80 or 0 and leaves the flag set, so asking twice gives the same answer.
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + playback::record::kFlags) & playback::flag::kTextChanged;
}

PPC_FUNC(PlaybackRecord_EntryArgsDiffer) {
  using namespace playback;
  const uint32_t rec = ctx.r3.u32;
  // Without an object the answer is 0 and the entry index is not used.
  if (vela::Load32(base, rec + record::kObject) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // The index stored by PlaybackRecord_Bind picks the entry: index 3 lies 3 * 40 = 120 bytes into
  // the table.
  const uint32_t at =
      GA(global::kEntryTable) + entry::kSize * vela::Load32(base, rec + record::kEntryIndex);
  ctx.r3.u64 = vela::Load32(base, at + entry::kStartArg9) != vela::Load32(base, at + entry::kStartArg10) ? 1 : 0;
}

PPC_FUNC(PlaybackRecord_SetFloat396) {
  vela::StoreFloat(base, ctx.r3.u32 + playback::record::kFloat396, float(ctx.f1.f64));
}

// Only returns the block to the pool. PlaybackRecord_Release detaches the element first and then
// calls this, so calling it directly skips that step.
PPC_FUNC(PlaybackRecord_Free) {
  Caller call(ctx, base, addr::PlaybackRecord_Free);
  const uint32_t rec = ctx.r3.u32;
  call(addr::IntrusiveList_Remove, {vela::Load32(base, GA(playback::global::kPool)), rec});
  ctx.r3.u64 = 0;
}

// The word is returned zero-extended, so a stored -1 comes back as 0xFFFFFFFF and has to be read
// as a signed 32-bit value.
PPC_FUNC(Playback_GetSelector) { ctx.r3.u64 = vela::Load32(base, GA(playback::global::kSelector)); }

PPC_FUNC(Playback_SetGlobalWord) { vela::Store32(base, GA(playback::global::kSetWord), ctx.r3.u32); }

// Searches from the start, and the first entry with the key wins. A key that is not in the table
// gives 0, the same result as a match at the first entry; a caller that must tell them apart has
// to compare the entry's key. The count is signed, so zero or a negative count searches nothing.
PPC_FUNC(PlaybackEntry_IndexOf) {
  using namespace playback;
  const uint32_t key = ctx.r3.u32;
  const int32_t count = int32_t(vela::Load32(base, GA(global::kEntryCount)));
  uint32_t found = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, GA(global::kEntryTable) + entry::kSize * uint32_t(i) + entry::kKey) == key) {
      found = uint32_t(i);
      break;
    }
  }
  ctx.r3.u64 = found;
}

PPC_FUNC(PlaybackPool_GetWord8) { ctx.r3.u64 = vela::Load32(base, GA(playback::global::kPoolWord8)); }

}  // namespace guest
