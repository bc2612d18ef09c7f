// Starting the track player's tracks: the alternating stream slot, a transition file from the current entry
// to the requested one (or the entry's own file, down to its first leaf), the path handed to the stream
// service, and switches between siblings now or at a bar boundary.
#include <string>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/tracks/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace track_playback_detail {

// Chooses what the track player streams next and starts it. The natives find an entry by index,
// id, chance or sibling order. They either hand it to TrackPlayer_PlayEntry or store it as the
// requested entry and go through TrackPlayer_RequestSwitch, which reaches the same routine by way
// of TrackPlayer_PlayRequested, at once or from a timer. All of them share the guest record behind
// the player word, with its current entry, requested entry, transition and slots. The slot has to
// be picked before the transition is looked up, because picking can reset the player and so clear
// the transition.
constexpr uint32_t kPlayerPtr = 0x848189CCu, kSelected = 0x848189D0u, kSelectedTime = 0x848189D4u;
constexpr uint32_t kGameTime = 0x83A4F00Cu, kTimerList = 0x8484BC54u;
constexpr uint32_t kState = 0x04, kStartKind = 0x08, kCurrent = 0x0C, kSlot = 0x10, kRequested = 0x1C;
constexpr uint32_t kTransition = 0x20, kNextSlot = 0x24, kEntryCount = 0x2C, kEntries = 0x30;
// Stored as 0xFFFFFFFE; zero can't be the empty mark, since 0 is a slot that can be picked.
constexpr uint32_t kNoSlot = uint32_t(-2);
// Byte offsets within a 540-byte entry. Parent, first child and next sibling hold guest addresses,
// 0 for none, so siblings are linked forward but not back.
constexpr uint32_t kEntrySize = 540, kFileName = 132, kFlags = 388, kParent = 516, kFirstChild = 520;
constexpr uint32_t kNextSibling = 524, kTransitionFile = 8;
constexpr uint32_t kDirectory = 136, kSlotCount = 276;
constexpr uint32_t kPathSize = 256;

uint32_t Player(const uint8_t* base) { return Word(base, kPlayerPtr); }
uint32_t Get(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void Set(uint8_t* base, uint32_t record, uint32_t field, uint32_t v) { vela::Store32(base, record + field, v); }

// The stream directory followed by a file name, in the 256-byte path buffer (a longer path is cut there).
void ComposePath(Caller& call, uint8_t* base, uint32_t path, uint32_t file) {
  const uint32_t block = call(addr::LazyBlock280_Get);
  std::string s;
  for (uint32_t part : {block + kDirectory, file}) {
    // The length test covers both parts together: at most 255 characters are gathered, which
    // leaves the last byte for the terminator. After a 250-character directory, 5 characters of
    // the file name fit.
    for (uint32_t i = 0; s.size() < kPathSize - 1; ++i) {
      const char c = char(vela::Load8(base, part + i));
      if (c == 0) break;
      s.push_back(c);
    }
  }
  vela::GuestWrite(base, path, s.c_str(), uint32_t(s.size() + 1));
}

// Requests an entry and switches to it, unless there is none (1).
uint32_t Switch(Caller& call, uint8_t* base, uint32_t player, uint32_t entry, double delay) {
  if (entry == 0) return 1;
  // The request must be stored before the call, because TrackPlayer_RequestSwitch takes the entry
  // from the player record and not from its arguments.
  Set(base, player, kRequested, entry);
  call(addr::TrackPlayer_RequestSwitch, {player}, {delay});
  return 0;
}

}  // namespace track_playback_detail

namespace tbd = track_playback_detail;

// Keeps a slot that is already picked. Otherwise it alternates: with slot 0 in use (0 - 1) & 1
// gives 1, with slot 1 in use (1 - 1) & 1 gives 0.
PPC_FUNC(TrackPlayer_PickStreamSlot) {
  const uint32_t p = ctx.r3.u32;
  if (tbd::Get(base, p, tbd::kNextSlot) != tbd::kNoSlot) return;
  const uint32_t in_use = tbd::Get(base, p, tbd::kSlot);
  if (in_use == tbd::kNoSlot) {
    tbd::Set(base, p, tbd::kNextSlot, 0);
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackPlayer_PickStreamSlot);
  int32_t s = int32_t((in_use - 1) & 1);
  const int32_t last = int32_t(vela::Load32(base, call(addr::LazyBlock280_Get) + tbd::kSlotCount)) - 1;
  // With a slot count of 1 the last slot is 0, so a pick of 1 is cut back to 0. If that slot is in
  // use, the player is reset first; the pick is stored afterwards because the reset sets the next
  // slot to none.
  if (s > last) s = last;
  if (uint32_t(s) == in_use) call(addr::TrackPlayer_Reset);
  tbd::Set(base, p, tbd::kNextSlot, uint32_t(s));
}

PPC_FUNC(TrackPlayer_StartEntryStream) {
  const uint32_t e = ctx.r3.u32, slot = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, tbd::kPathSize);
  Caller call(ctx, base, addr::TrackPlayer_StartEntryStream);
  const uint32_t path = frame.Local(0);
  tbd::ComposePath(call, base, path, e + tbd::kFileName);
  // The third argument is bit 2 of the entry's flags as 0 or 1: flags 6 give 1, flags 3 give 0.
  // For a transition file TrackPlayer_PlayEntry passes 0 instead.
  call(addr::Stub_ReturnZero, {path, slot, (tbd::Get(base, e, tbd::kFlags) >> 2) & 1});
}

// TrackPlayer_PlayEntry(entry or 0): a transition into the entry (or into its first children) when one
// leads there from the current entry, else the entry's own file; no entry resets the player.
PPC_FUNC(TrackPlayer_PlayEntry) {
  const uint32_t e = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, tbd::kPathSize);
  Caller call(ctx, base, addr::TrackPlayer_PlayEntry);
  ctx.r3.u64 = 0;
  const uint32_t p = tbd::Player(base);
  if (e == 0 || p == 0) {
    call(addr::TrackPlayer_Reset);
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::TrackPlayer_PickStreamSlot, {p});
  tbd::Set(base, p, tbd::kRequested, e);
  if (const uint32_t k = tbd::Get(base, p, tbd::kCurrent)) {
    tbd::Set(base, p, tbd::kTransition, call(addr::TrackEntry_FindTransition, {k, e}));
  }
  // Walks down the first children until a transition is found or a leaf is reached. Say A is
  // requested, its first child is B, and B's is C. Without a transition into A, the pair A to B is
  // tried and B becomes the request. If that pair has a transition the loop ends there, else B to
  // C is tried. With none at all, C's own file is played.
  for (;;) {
    const uint32_t r = tbd::Get(base, p, tbd::kRequested);
    const uint32_t child = tbd::Get(base, r, tbd::kFirstChild);
    if (child == 0 || tbd::Get(base, p, tbd::kTransition) != 0) break;
    tbd::Set(base, p, tbd::kTransition, call(addr::TrackEntry_FindTransition, {r, child}));
    tbd::Set(base, p, tbd::kRequested, child);
  }
  if (const uint32_t t = tbd::Get(base, p, tbd::kTransition)) {
    tbd::Set(base, p, tbd::kStartKind, 1);
    const uint32_t path = frame.Local(0);
    tbd::ComposePath(call, base, path, t + tbd::kTransitionFile);
    call(addr::Stub_ReturnZero, {path, tbd::Get(base, p, tbd::kNextSlot), 0});
  } else {
    tbd::Set(base, p, tbd::kStartKind, 2);
    call(addr::TrackPlayer_StartEntryStream, {tbd::Get(base, p, tbd::kRequested), tbd::Get(base, p, tbd::kNextSlot)});
  }
  ctx.r3.u64 = 0;
}

// Takes no arguments, so it can serve as the timer's callback. The entry is read when the call
// happens, so a request made while a timer is pending replaces the one that timer was set for.
PPC_FUNC(TrackPlayer_PlayRequested) {
  const uint32_t p = tbd::Player(base);
  Caller call(ctx, base, addr::TrackPlayer_PlayRequested);
  call.Tail(addr::TrackPlayer_PlayEntry, {p != 0 ? tbd::Get(base, p, tbd::kRequested) : 0});
}

// TrackPlayer_RequestSwitch(player, delay in bars): at once for a negative delay, else when a timer fires
// at the bar boundary.
PPC_FUNC(TrackPlayer_RequestSwitch) {
  const uint32_t p = ctx.r3.u32;
  const double delay = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackPlayer_RequestSwitch);
  // The current entry must not be 0, as TrackEntry_FindTransition reads the entry it is given
  // without a check. The natives that come here through Switch make sure of that first.
  tbd::Set(base, p, tbd::kTransition,
           call(addr::TrackEntry_FindTransition, {tbd::Get(base, p, tbd::kCurrent), tbd::Get(base, p, tbd::kRequested)}));
  if (delay < 0.0) {
    call(addr::TrackPlayer_PlayRequested);
    return;
  }
  // Delay 0 waits for the next bar boundary, delay 1 for the one after it.
  call.FloatsOnly(addr::TrackClock_TimeToBar, {delay});
  const double wait = ctx.f1.f64;
  call(addr::TimerList_Add, {Word(base, tbd::kTimerList), GA(addr::TrackPlayer_PlayRequested), 0, 0, 0}, {wait, 0.0});
}

namespace track_playback_detail {

// The entry at an index, with a running player stopped first; 0 when the index names none.
uint32_t EntryStopping(Caller& call, uint8_t* base, uint32_t index) {
  const uint32_t p = Player(base);
  if (p == 0) return 0;
  // Looked up before anything is stopped, so a bad index leaves a running player alone.
  const uint32_t e = call(addr::TrackPlayer_EntryAt, {index});
  if (e == 0) return 0;
  if (Get(base, p, kState) == 1) {
    call(addr::TrackPlayer_Reset);
    // TrackPlayer_Reset keeps the current entry. Clearing it here stops TrackPlayer_PlayEntry from
    // looking for a transition out of the stopped entry.
    Set(base, p, kCurrent, 0);
  }
  return e;
}

}  // namespace track_playback_detail

PPC_FUNC(TrackNative_PlayIndex) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_PlayIndex);
  if (const uint32_t e = tbd::EntryStopping(call, base, ctx.r3.u32)) call(addr::TrackPlayer_PlayEntry, {e});
}

PPC_FUNC(TrackNative_SelectIndex) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_SelectIndex);
  const uint32_t e = tbd::EntryStopping(call, base, ctx.r3.u32);
  if (e == 0) return;
  SetWord(base, tbd::kSelected, e);
  SetWord(base, tbd::kSelectedTime, Word(base, tbd::kGameTime));
  // Runs even when the player's state was not 1; the selection is recorded but no stream is
  // started.
  call(addr::TrackPlayer_Reset);
}

PPC_FUNC(TrackNative_Restart) {
  const uint32_t p = tbd::Player(base);
  const uint32_t k = p != 0 ? tbd::Get(base, p, tbd::kCurrent) : 0;
  if (k != 0) {
    StackFrame<0x60> frame(ctx, base);
    Caller call(ctx, base, addr::TrackNative_Restart);
    // Cleared so that TrackPlayer_PlayEntry doesn't look for a transition from the entry to
    // itself.
    tbd::Set(base, p, tbd::kCurrent, 0);
    call(addr::TrackPlayer_PlayEntry, {k});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackNative_PlayId) {
  if (tbd::Player(base) == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_PlayId);
  // An unknown id arrives as 0 and so resets the player, whereas an unknown index in
  // TrackNative_PlayIndex changes nothing.
  call(addr::TrackPlayer_PlayEntry, {call(addr::TrackPlayer_FindEntryById, {ctx.r3.u64})});
}

PPC_FUNC(TrackNative_PlayRandom) {
  const uint32_t p = tbd::Player(base);
  if (p == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_PlayRandom);
  const int32_t count = int32_t(tbd::Get(base, p, tbd::kEntryCount));
  if (count <= 0) {
    call(addr::TrackPlayer_PlayEntry, {0});
    return;
  }
  // The upper bound is count - 1 because the range includes both ends: 5 entries give 0 to 4.
  const uint32_t i = call(addr::Random_IntInclusive, {0, S(count - 1)});
  call(addr::TrackPlayer_PlayEntry, {tbd::Get(base, p, tbd::kEntries) + tbd::kEntrySize * i});
}

PPC_FUNC(TrackNative_SwitchToNext) {
  const double delay = ctx.f1.f64;
  const uint32_t p = tbd::Player(base);
  const uint32_t k = p != 0 ? tbd::Get(base, p, tbd::kCurrent) : 0;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_SwitchToNext);
  // Answers 1 when there is no player, no current entry or no next sibling; the last sibling
  // doesn't wrap round to the first.
  ctx.r3.u64 = k == 0 ? 1 : tbd::Switch(call, base, p, tbd::Get(base, k, tbd::kNextSibling), delay);
}

namespace track_playback_detail {

// The first child of the current entry's parent, or 0.
uint32_t FirstSibling(const uint8_t* base, uint32_t player) {
  const uint32_t k = player != 0 ? Get(base, player, kCurrent) : 0;
  // An entry without a parent yields 0 here, so the previous and nth switches answer 1 for it.
  const uint32_t parent = k != 0 ? Get(base, k, kParent) : 0;
  return parent != 0 ? Get(base, parent, kFirstChild) : 0;
}

}  // namespace track_playback_detail

PPC_FUNC(TrackNative_SwitchToPrevious) {
  const double delay = ctx.f1.f64;
  const uint32_t p = tbd::Player(base);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_SwitchToPrevious);
  uint32_t previous = 0;
  if (const uint32_t first = tbd::FirstSibling(base, p)) {
    const uint32_t k = tbd::Get(base, p, tbd::kCurrent);
    for (uint32_t x = first; x != 0 && previous == 0; x = tbd::Get(base, x, tbd::kNextSibling)) {
      // Siblings have no backward link, so the list is searched for the one whose next is the
      // current entry. In A, B, C with C current, B matches. If the current entry is the first,
      // nothing matches and the answer is 1.
      if (tbd::Get(base, x, tbd::kNextSibling) == k) previous = x;
    }
  }
  ctx.r3.u64 = tbd::Switch(call, base, p, previous, delay);
}

PPC_FUNC(TrackNative_SwitchToNth) {
  const int32_t n = int32_t(ctx.r3.u32);
  const double delay = ctx.f1.f64;
  const uint32_t p = tbd::Player(base);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_SwitchToNth);
  uint32_t x = tbd::FirstSibling(base, p);
  for (int32_t i = 0; x != 0 && i < n; ++i) x = tbd::Get(base, x, tbd::kNextSibling);
  // Counting starts at 0, and running off the end leaves 0. A negative number skips the loop and
  // would pick the first sibling, hence the explicit test.
  ctx.r3.u64 = tbd::Switch(call, base, p, n < 0 ? 0 : x, delay);
}

PPC_FUNC(TrackNative_SwitchToId) {
  const uint32_t id = ctx.r3.u32;
  const double delay = ctx.f1.f64;
  const uint32_t p = tbd::Player(base);
  const uint32_t k = p != 0 ? tbd::Get(base, p, tbd::kCurrent) : 0;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackNative_SwitchToId);
  if (k == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t e = call(addr::TrackPlayer_FindEntryById, {id});
  // Equal parents are enough: two entries that both have parent 0 count as siblings, and so does
  // the current entry itself.
  const bool sibling = e != 0 && tbd::Get(base, e, tbd::kParent) == tbd::Get(base, k, tbd::kParent);
  ctx.r3.u64 = tbd::Switch(call, base, p, sibling ? e : 0, delay);
}

}  // namespace guest
