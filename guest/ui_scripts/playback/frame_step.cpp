// The per-frame step of the playback records, following the state of each record's playback object, and the
// event routine the playback objects report their progress through.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"

namespace guest {

namespace playback_frame_step {

namespace {

constexpr uint8_t kSpace = 32, kLineFeed = 10;
// The search resumes two bytes on, just past the space and line feed written over a match.
constexpr uint32_t kMarkerStep = 2;
constexpr uint32_t kEventAccepted = 0, kEventLooped = 1, kEventEnded2 = 2, kEventEnded3 = 3, kEventAttach = 4;

// The name is a guest data address; the screens receive only its hash.
void Broadcast(Caller& call, uint32_t name) {
  const uint32_t hash = call(addr::HashName, {GA(name)});
  call(addr::ScreenStack_Broadcast, {hash});
}

void Hook(Caller& call, uint32_t name) {
  const uint32_t hash = call(addr::HashName, {GA(name)});
  call(addr::CallRegisteredHook, {hash, 0, 0});
}

// A difference in length shows up as a byte mismatch: "ab" against "abc" fails at index 2, 0
// against 'c'. Neither text is read past its terminator.
bool SameText(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, a + i);
    if (c != vela::Load8(base, b + i)) return false;
    if (c == 0) return true;
  }
}

// The address of the first occurrence of `marker` at or after `from`, 0 when there is none.
uint32_t Find(const uint8_t* base, uint32_t from, uint32_t marker) {
  // With text "xaab" and marker "ab", offset 1 fails on its second byte and offset 2 is returned.
  // A text that ends inside a partial match stops the inner loop, because its 0 differs from the
  // marker's next byte.
  for (uint32_t at = from; vela::Load8(base, at) != 0; ++at) {
    uint32_t i = 0;
    while (vela::Load8(base, marker + i) != 0 && vela::Load8(base, at + i) == vela::Load8(base, marker + i)) ++i;
    if (vela::Load8(base, marker + i) == 0) return at;
  }
  return 0;
}

// Every occurrence of the marker in the object's text becomes a space and a line feed.
void BreakAtMarkers(uint8_t* base, uint32_t text) {
  const uint32_t marker = GA(playback::data::kMarkerText);
  if (vela::Load8(base, marker) == 0) return;  // an empty marker would match without end
  for (uint32_t at = Find(base, text, marker); at != 0; at = Find(base, at + kMarkerStep, marker)) {
    vela::Store8(base, at, kSpace);
    vela::Store8(base, at + 1, kLineFeed);
  }
}

// The terminator goes at index kTextLength, after the copied range, so the record's field needs
// kTextLength + 1 bytes.
void StoreCurrentText(uint8_t* base, uint32_t rec, uint32_t text) {
  playback_record_ops::CopyTextN(base, rec + playback::record::kCurrentText, text, playback::record::kTextLength);
  vela::Store8(base, rec + playback::record::kCurrentText + playback::record::kTextLength, 0);
}

}  // namespace

}  // namespace playback_frame_step

// Takes the record in r3 and returns 0. A pending start is tried first, then the object's state is
// read afresh, so a record that begins playing here also gets its text handled in the same call.
PPC_FUNC(PlaybackRecord_Update) {
  using namespace playback;
  namespace fs = playback_frame_step;
  Caller call(ctx, base, addr::PlaybackRecord_Update);
  const uint32_t rec = ctx.r3.u32;
  const auto flags = [&] { return vela::Load32(base, rec + record::kFlags); };
  const auto set_flags = [&](uint32_t f) { vela::Store32(base, rec + record::kFlags, f); };
  ctx.r3.u64 = 0;
  uint32_t obj = vela::Load32(base, rec + record::kObject);
  if (obj == 0) return;
  uint32_t state = vela::Load32(base, obj + object::kState);
  if ((state == object::kStateStarting || state == object::kStateStarting2) && (flags() & flag::kStartPending)) {
    call.Virtual(obj, object::kOpPlay);
    // The object word is read again after a virtual call because PlaybackRecord_OnEvent can
    // replace or clear it.
    obj = vela::Load32(base, rec + record::kObject);
    if (vela::Load32(base, obj + object::kState) == object::kStatePlaying) {
      // Swapping the pending flag for the playing one keeps the started event from being broadcast
      // again on later frames.
      set_flags((flags() & ~flag::kStartPending) | flag::kPlaying);
      fs::Broadcast(call, data::kEventStarted);
    }
  }
  obj = vela::Load32(base, rec + record::kObject);
  state = vela::Load32(base, obj + object::kState);
  if (state == object::kStatePlaying) {
    const uint32_t text = call.Virtual(obj, object::kOpCurrentText);
    if (text == 0) {
      // With no text the stored copy stays as it was; only the change flag drops.
      set_flags(flags() & ~flag::kTextChanged);
    } else if (vela::Load8(base, text) == 0) {
      // An empty text counts as a change on each frame it is seen, and the reset text replaces the
      // stored copy.
      set_flags(flags() | flag::kTextChanged);
      fs::StoreCurrentText(base, rec, GA(data::kResetText));
    } else if (fs::SameText(base, text, rec + record::kCurrentText)) {
      set_flags(flags() & ~flag::kTextChanged);
    } else {
      set_flags(flags() | flag::kTextChanged);
      // The breaks are written into the object's own text before the copy, so the record's copy
      // has them too.
      fs::BreakAtMarkers(base, text);
      fs::StoreCurrentText(base, rec, text);
    }
  } else if (state != object::kStateLeftAlone) {
    // The request flag comes from the accepted event and stays set here; an ended event clears it.
    if ((flags() & flag::kPlayRequested) && state == object::kStatePrepared) {
      const int32_t selector = int32_t(vela::Load32(base, GA(global::kSelector)));
      // A negative selector means none is passed on, and the object runs with what it has.
      if (selector >= 0) call.Virtual(obj, object::kOpSetSelector, {uint32_t(selector)});
      obj = vela::Load32(base, rec + record::kObject);
      call.Virtual(obj, object::kOpRun);
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(PlaybackPool_UpdateAll) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackPool_UpdateAll);
  const uint32_t pool = vela::Load32(base, GA(global::kPool));
  if (pool != 0) {
    playback_record_ops::ForEachRecord(base, pool,
                                       [&](uint32_t rec) { call(addr::PlaybackRecord_Update, {rec}); });
    // The entries are scanned after the records' updates, so a release during this frame's updates
    // is already noticed. Without a pool the table is left untouched.
    const int32_t count = int32_t(vela::Load32(base, GA(global::kEntryCount)));
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t at = GA(global::kEntryTable) + entry::kSize * uint32_t(i);
      const uint32_t live = vela::Load32(base, at + entry::kLiveObject);
      if (live != 0 && vela::Load32(base, live + object::kState) == object::kStateReleased) {
        vela::Store32(base, at + entry::kLiveObject, 0);
      }
    }
  }
  ctx.r3.u64 = 0;
}

// () -> 0: the pool's records are walked with nothing done to them.
PPC_FUNC(EngineObjects_Walk) {
  using namespace playback;
  const uint32_t pool = vela::Load32(base, GA(global::kPool));
  if (pool != 0) playback_record_ops::ForEachRecord(base, pool, [](uint32_t) {});
  ctx.r3.u64 = 0;
}

// (id) -> the first record of the pool whose word +0 is the id, or 0 (also without a pool).
PPC_FUNC(EngineObjects_Find) {
  using namespace playback;
  const uint32_t id = ctx.r3.u32;
  const uint32_t pool = vela::Load32(base, GA(global::kPool));
  uint32_t found = 0;
  if (pool != 0) {
    // The walk goes on after a match; the test on found keeps a later record with the same id from
    // replacing the first.
    playback_record_ops::ForEachRecord(base, pool, [&](uint32_t rec) {
      if (found == 0 && vela::Load32(base, rec + record::kId) == id) found = rec;
    });
  }
  ctx.r3.u64 = found;
}

// Takes the playback object in r3, the record in r4 and the event in r5. The flags, token and
// object word set here steer the next PlaybackRecord_Update.
PPC_FUNC(PlaybackRecord_OnEvent) {
  using namespace playback;
  namespace fs = playback_frame_step;
  Caller call(ctx, base, addr::PlaybackRecord_OnEvent);
  const uint32_t obj = ctx.r3.u32, rec = ctx.r4.u32, event = ctx.r5.u32;
  if (rec == 0) return;
  const uint32_t at = GA(global::kEntryTable) + entry::kSize * vela::Load32(base, rec + record::kEntryIndex);
  // This runs for every event and before the switch, so a looped event asks about looping after it
  // was turned off.
  if (vela::Load32(base, at + entry::kNoLoopingOnEvent) != 0) call(addr::PlaybackRecord_SetLooping, {rec, 0});
  const bool pending = vela::Load8(base, GA(global::kStarterPending)) != 0;
  const auto flags = [&] { return vela::Load32(base, rec + record::kFlags); };
  const auto set_flags = [&](uint32_t f) { vela::Store32(base, rec + record::kFlags, f); };
  switch (event) {
    case fs::kEventAccepted:
      // While the starter is pending an accepted event is dropped whole, whereas an ended event
      // loses only its hook and still cleans up.
      if (pending) break;
      // A token already held is kept; the object's is taken only when the record has none.
      if (vela::Load32(base, rec + record::kToken) == 0) {
        vela::Store32(base, rec + record::kToken, vela::Load32(base, obj + object::kToken));
      }
      // If both tokens are 0, no flag changes and nothing is announced.
      if (vela::Load32(base, rec + record::kToken) != 0) {
        set_flags((flags() & ~flag::kIdle) | flag::kPlayRequested);
        fs::Hook(call, data::kEventAccepted);
        fs::Broadcast(call, data::kEventAccepted);
        fs::Hook(call, data::kEventAcceptedAfter);
      }
      break;
    case fs::kEventLooped:
      if (call(addr::PlaybackRecord_IsLooping, {rec}) != 0 && !pending) fs::Hook(call, data::kEventLooped);
      break;
    case fs::kEventEnded2:
    case fs::kEventEnded3:
      if (!pending) fs::Hook(call, event == fs::kEventEnded2 ? data::kEventEnded2 : data::kEventEnded3);
      // Idle is set only when a token was held, so a second ended event does not set it again.
      if (vela::Load32(base, rec + record::kToken) != 0) {
        vela::Store32(base, rec + record::kToken, 0);
        set_flags(flags() | flag::kIdle);
      }
      // With the object word at 0, PlaybackRecord_Update returns at once until an attach event
      // stores an object.
      if (vela::Load32(base, rec + record::kObject) != 0) vela::Store32(base, rec + record::kObject, 0);
      set_flags(flags() & ~flag::kPlayRequested);
      break;
    case fs::kEventAttach:
      vela::Store32(base, rec + record::kObject, obj);
      break;
    default:
      break;
  }
}

}  // namespace guest
