// The reveal of a text object's characters and its timed events: the event list and its markers in the
// string, a string's own event list, and the per-frame step that fades the revealed characters in and fires
// the events the reveal has reached.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/text/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace text_events_detail {

constexpr uint32_t kFlags = 112, kEvents = 376, kCursor = 380, kClock = 384, kLength = 388, kBuffer = 420;
constexpr uint32_t kColours = 428;
constexpr uint32_t kNoLayout = 0x10000;
constexpr uint32_t kEventSize = 12, kEventPosition = 4, kEventArgument = 8;
constexpr int32_t kEndKind = -1;
constexpr uint32_t kRevealRate = 0x83A4F014u, kCueHandle = 0x83A4F018u;
constexpr uint32_t kFadeLow = 0x82000AA0u, kFadeHigh = 0x82000A30u, kAlphaScale = 0x82004BB0u;
constexpr uint32_t kPrimary = 0x84817E6Cu, kSecondary = 0x84817E68u, kLanguage = 0x8481A29Cu;
constexpr uint32_t kTableEventLists = 40, kTableCount = 84;
constexpr uint32_t kTextObjectKind = 45;

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

}  // namespace text_events_detail

namespace ted = text_events_detail;

// UIText_BindEventMarkers(text): the position of each marker byte (1 to 5) of the string, one event record
// per marker in list order; markers past the list's end record are not bound.
PPC_FUNC(UIText_BindEventMarkers) {
  const uint32_t text = ctx.r3.u32;
  const uint32_t string = vela::Load32(base, text + ted::kBuffer);
  uint32_t record = vela::Load32(base, text + ted::kEvents);
  uint32_t found = 0;
  for (uint32_t i = 0; string != 0 && record != 0; ++i) {
    const uint8_t c = vela::Load8(base, string + i);
    if (c == 0) break;
    if (c < 1 || c > 5) continue;
    if (int32_t(vela::Load32(base, record)) == ted::kEndKind) break;
    vela::Store32(base, record + ted::kEventPosition, i);
    record += ted::kEventSize;
    found = 1;
  }
  ctx.r3.u64 = found;
}

// StringTable_GetEventList(index): the event list of a string, from the secondary table for an index with
// bit 31 set.
PPC_FUNC(StringTable_GetEventList) {
  uint32_t index = ctx.r3.u32;
  uint32_t table = 0;
  if ((index & 0x80000000u) && Word(base, ted::kSecondary) != 0) {
    table = Word(base, ted::kSecondary);
    index &= 0x7FFFFFFFu;
  } else {
    table = Word(base, ted::kPrimary);
  }
  if (table == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t lists = vela::Load32(base, table + ted::kTableEventLists + 4 * Word(base, ted::kLanguage));
  ctx.r3.u64 = lists == 0 || index >= vela::Load32(base, table + ted::kTableCount)
                   ? 0
                   : vela::Load32(base, lists + 4 * index);
}

// UIText_RunEvents(text): each revealed character's alpha from the reveal clock, then every event the
// reveal has passed, once each.
PPC_FUNC(UIText_RunEvents) {
  const uint32_t text = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::UIText_RunEvents);
  const double rate = ted::F(base, ted::kRevealRate);
  const double clock = vela::LoadFloat(base, text + ted::kClock);
  const double low = ted::F(base, ted::kFadeLow), high = ted::F(base, ted::kFadeHigh);
  const double scale = ted::F(base, ted::kAlphaScale);
  for (int32_t i = 0; i < int32_t(vela::Load32(base, text + ted::kLength)); ++i) {
    double a = MaddS(rate, clock, -double(float(i)));
    if (a < low) a = low;
    if (a > high) a = high;
    const uint32_t alpha = uint32_t(TruncToS64(MulS(a, scale))) & 0xFF;
    const uint32_t at = vela::Load32(base, text + ted::kColours) + 4 * uint32_t(i);
    vela::Store32(base, at, (vela::Load32(base, at) & 0x00FFFFFFu) | alpha << 24);
  }
  const double threshold = MulS(clock, rate);
  const uint32_t cursor = vela::Load32(base, text + ted::kCursor);
  uint32_t event = 0;
  if (cursor == 0) {
    event = vela::Load32(base, text + ted::kEvents);
    if (event == 0) return;
  } else {
    if (int32_t(vela::Load32(base, cursor)) == ted::kEndKind) return;
    event = cursor + ted::kEventSize;
  }
  if (int32_t(vela::Load32(base, event)) == ted::kEndKind) return;
  while (double(float(int32_t(vela::Load32(base, event + ted::kEventPosition)))) <= threshold) {
    const int32_t kind = int32_t(vela::Load32(base, event));
    switch (kind) {
      case 1: {
        if (Word(base, ted::kCueHandle) != UINT32_MAX) {
          call(addr::DebugOutputSink, {Word(base, ted::kCueHandle)});
          SetWord(base, ted::kCueHandle, UINT32_MAX);
        }
        const uint32_t cue = vela::Load32(base, event + ted::kEventArgument);
        SetWord(base, ted::kCueHandle, call(addr::ReturnMinusOne, {cue, 0, 0, 0}, {high}));
        break;
      }
      case 2: {
        const uint32_t record = frame.Local(0);
        vela::Store32(base, record, text);
        vela::Store32(base, record + 4, ted::kTextObjectKind);
        vela::Store32(base, record + 8, 0);
        vela::Store32(base, record + 12, 0);
        call(addr::HandlerRef_Invoke, {event + ted::kEventArgument, record});
        break;
      }
      case 3:
      case 4:
      case 6:
      case 7:
      case 8:
        vela::Store32(base, text + ted::kFlags, vela::Load32(base, text + ted::kFlags) | ted::kNoLayout);
        break;
      default:
        break;  // kind 0 prints a line the build leaves out; the others do nothing
    }
    vela::Store32(base, text + ted::kCursor, event);
    if (kind == ted::kEndKind) return;
    event += ted::kEventSize;
  }
}

}  // namespace guest
