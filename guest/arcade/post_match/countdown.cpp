// The continue countdown of an out-of-play side (a digit from 9 down to 0 on screen, hurried by the attack
// buttons, restarted when the watched count rises, taken by an accepted user) and the timed message.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/arcade/post_match/routines.h"
#include "guest/arcade/post_match/side.h"
#include "guest/core/call.h"

namespace guest {

namespace post_match_countdown {

namespace pm = arcade::post_match;
namespace f = arcade::post_match::side_field;
namespace r = arcade::post_match::side_ram;

// The digit must already be below 7, so the buttons have no effect on 9, 8 and 7.
constexpr uint16_t kFirstDigit = 9, kHurryBelow = 7;
constexpr uint16_t kLongPeriod = 90, kShortPeriod = 80, kLongPeriodChoice = 2, kPeriodAfterContinue = 2;
constexpr uint16_t kTimedMessageFrames = 128;
constexpr uint32_t kCaption = 12, kTimedMessage = 8;
constexpr uint16_t kDigitTiles = 0x80;

// The digit's sprite and the banner test, by side index.
struct SideLayout {
  uint16_t x, y, record;
  uint32_t banner_offset, banner_data;
};
constexpr SideLayout kLayouts[] = {{0x68, 0xF0, 0x30, 0x1082, 0x83A2DFD4u}, {0x168, 0xF0, 0x68, 0x10CA, 0x83A2DFD0u}};
const SideLayout& LayoutOf(uint8_t side) { return kLayouts[side != 0 ? 1 : 0]; }

// Frames per digit. Digit 0 also lasts a full period, so an undisturbed countdown takes 10 x 80 =
// 800 frames, or 900 with the long period.
uint16_t Period(const pm::WorkRam& ram) {
  return ram.U16(r::kPeriodChoice) == kLongPeriodChoice ? kLongPeriod : kShortPeriod;
}

}  // namespace post_match_countdown

// The watched count is copied first, so that PostMatch_CheckCountGrew reacts only to rises after
// this point. The side's mask bit stays set until the countdown runs out or PostMatch_JoinMarked
// clears it.
PPC_FUNC(PostMatch_StartCountdown) {
  namespace d = post_match_countdown;
  const d::pm::WorkRam ram(base);
  const d::pm::SidePlayer side(base);
  arcade::NextState(base, side.at(d::f::kSubState));
  side.Set8(d::f::kSeenCount, ram.U8(d::r::kWatchedCount));
  d::pm::SetMaskBit(ram, d::r::kCountdownMask, side.SideBit());
  TailA(ctx, base, addr::PostMatch_RestartCountdown);
}

// The three checks run before the period is decremented, and each may rewrite it. A hurry sets it
// to 1, so the digit drops in this same call, while a risen count overrides the hurry with a fresh
// start at 9.
PPC_FUNC(PostMatch_Countdown) {
  namespace d = post_match_countdown;
  Caller call(ctx, base, addr::PostMatch_Countdown);
  Arc arc(base);
  call(addr::PostMatch_HurryCountdown);
  call(addr::PostMatch_CheckCountGrew);
  call(addr::PostMatch_CheckContinue);
  const d::pm::WorkRam ram(base);
  const d::pm::SidePlayer side(base);
  const uint16_t period = uint16_t(side.U16(d::f::kPeriod) - 1);
  side.Set16(d::f::kPeriod, period);
  if (period != 0) return;
  // Zero is tested before the subtraction, so the digit never borrows below 0. The side then
  // leaves the countdown for state 8.
  if (side.U16(d::f::kDigit) == 0) {
    d::pm::ClearMaskBit(ram, d::r::kCountdownMask, side.SideBit());
    side.Set8(d::f::kState, 8);
    side.Set8(d::f::kSubState, 0);
    return;
  }
  side.Set16(d::f::kPeriod, d::Period(ram));
  // The decimal subtraction also takes off the extend flag, so it must be clear or the digit would
  // drop by two. The arguments point at the low bytes of D1 and D0, which are the last bytes of
  // big-endian longs, and the result lands in D0.
  arc.SetFX(0);
  arc.SetDW(0, side.U16(d::f::kDigit));
  arc.SetDL(1, 1);
  call(addr::Arcade_BcdSubtract, {GA(ArcDAddress(1)) + 3, GA(ArcDAddress(0)) + 3});
  side.Set16(d::f::kDigit, arc.DW(0));
  call.Tail(addr::PostMatch_ShowCountdown);
}

PPC_FUNC(PostMatch_RestartCountdown) {
  namespace d = post_match_countdown;
  const d::pm::SidePlayer side(base);
  side.Set16(d::f::kDigit, d::kFirstDigit);
  side.Set16(d::f::kPeriod, d::Period(d::pm::WorkRam(base)));
  TailA(ctx, base, addr::PostMatch_ShowCountdown);
}

PPC_FUNC(PostMatch_CheckCountGrew) {
  namespace d = post_match_countdown;
  const d::pm::WorkRam ram(base);
  const d::pm::SidePlayer side(base);
  const uint8_t count = ram.U8(d::r::kWatchedCount);
  // The signed byte difference survives a wrap: from 0xFF to 0x00 is +1 and restarts the
  // countdown. A fall returns without updating the seen count, so after 3 to 2 a return to 3 is no
  // rise, but 4 is.
  if (int8_t(uint8_t(count - side.U8(d::f::kSeenCount))) <= 0) return;
  side.Set8(d::f::kSeenCount, count);
  TailA(ctx, base, addr::PostMatch_RestartCountdown);
}

PPC_FUNC(PostMatch_CheckContinue) {
  namespace d = post_match_countdown;
  Caller call(ctx, base, addr::PostMatch_CheckContinue);
  Arc arc(base);
  // The answer comes back in D0, and zero means no accepted user pressed.
  call(addr::PostMatch_CheckSideUserB);
  if (arc.DL(0) == 0) return;
  const d::pm::WorkRam ram(base);
  const d::pm::SidePlayer side(base);
  ram.Set16(d::r::kContinues, uint16_t(ram.U16(d::r::kContinues) + 1));
  call(addr::Match_LowerWord4BEOnContinue);
  arc.SetDB(1, uint8_t(side.side() ^ 1u));
  call(addr::Arcade_NoOpB);
  arc.SetDB(1, side.side());
  call(addr::Arcade_NoOpB);
  if (ram.U8(d::r::kDebugNotice) != 0) {
    arc.SetDL(0, 1);
    call(addr::DebugOutputSink);
  }
  side.Set8(d::f::kSubState, ram.U8(d::r::kJoinMode) != 0 ? 6 : 4);
  // PostMatch_Countdown still decrements the period after this returns. The 2 becomes 1 there and
  // the call ends, whereas a 1 would reach zero and draw the next digit over the erased message.
  side.Set16(d::f::kPeriod, d::kPeriodAfterContinue);
  call.Tail(addr::PostMatch_EraseSideMessage);
}

PPC_FUNC(PostMatch_HurryCountdown) {
  namespace d = post_match_countdown;
  const d::pm::SidePlayer side(base);
  if (side.U16(d::f::kDigit) >= d::kHurryBelow) return;
  // Any single attack button is enough.
  if ((d::pm::SideNewPresses(d::pm::WorkRam(base), side.side()) & d::pm::kAttackButtons) != 0)
    side.Set16(d::f::kPeriod, 1);
}

PPC_FUNC(PostMatch_ShowCountdown) {
  namespace d = post_match_countdown;
  Caller call(ctx, base, addr::PostMatch_ShowCountdown);
  Arc arc(base);
  // Suppression replaces only the drawing; the countdown itself goes on.
  if (d::pm::WorkRam(base).U8(d::r::kSuppress) != 0) {
    call.Tail(addr::PostMatch_EraseSideMessage);
    return;
  }
  call(addr::PostMatch_EraseBannerIfShown);
  const d::pm::SidePlayer side(base);
  // Captions 12 and 13 belong to sides 0 and 1.
  arc.SetDL(0, d::kCaption);
  arc.SetDB(0, uint8_t(arc.DB(0) + side.side()));
  call(addr::Grid_SelectSourceE000);
  const d::SideLayout& layout = d::LayoutOf(side.side());
  arc.SetDW(5, layout.x);
  arc.SetDW(6, layout.y);
  arc.SetDW(4, layout.record);
  // The sprite record below is written from D5 as this call leaves it, so the layout must be
  // loaded before it.
  call(addr::Arcade_DisplayFlagsUpdate);
  // Digit 9 uses tile 0x89 and digit 0 uses tile 0x80.
  arc.SetDW(0, uint16_t(side.U16(d::f::kDigit) + d::kDigitTiles));
  arc.SetDW(3, 0);
  d::pm::WriteSpriteRecord(base, layout.record, arc.DL(5), arc.DW(0), arc.DW(3));
  call.Tail(addr::Arcade_RequestTimer31A);
}

PPC_FUNC(PostMatch_EraseBannerIfShown) {
  namespace d = post_match_countdown;
  Arc arc(base);
  const uint8_t side = d::pm::SidePlayer(base).side();
  const d::SideLayout& layout = d::LayoutOf(side);
  const uint32_t shown = vela::Load32(base, GA(d::pm::kSpriteListWord)) + layout.banner_offset;
  const uint32_t banner = GA(layout.banner_data);
  arc.SetA(0, shown);
  arc.SetA(1, banner);
  // Both leading words must match the banner's data; otherwise something else occupies the place
  // and it is left alone.
  if (vela::Load16(base, banner) != vela::Load16(base, shown)) return;
  if (vela::Load16(base, banner + 2) != vela::Load16(base, shown + 2)) return;
  arc.SetDW(0, 0x0080);
  // The side is added twice, giving text 0x80 for side 0 and 0x82 for side 1.
  arc.SetDB(0, uint8_t(arc.DB(0) + side));
  arc.SetDB(0, uint8_t(arc.DB(0) + side));
  TailA(ctx, base, addr::Grid_WriteTextE000);
}

PPC_FUNC(PostMatch_StartTimedMessage) {
  namespace d = post_match_countdown;
  const d::pm::SidePlayer side(base);
  arcade::NextState(base, side.at(d::f::kSubState));
  // The digit field doubles as the frame counter here, so this must run before
  // PostMatch_TimedMessageWait, where a starting value of 0 would wrap to 65535.
  side.Set16(d::f::kDigit, d::kTimedMessageFrames);
  Arc arc(base);
  arc.SetDL(0, d::kTimedMessage);
  arc.SetDB(0, uint8_t(arc.DB(0) + side.side()));
  TailA(ctx, base, addr::PostMatch_ShowMessage);
}

// Ends the side on the 128th call after the start.
PPC_FUNC(PostMatch_TimedMessageWait) {
  namespace d = post_match_countdown;
  const d::pm::SidePlayer side(base);
  const uint16_t left = uint16_t(side.U16(d::f::kDigit) - 1);
  side.Set16(d::f::kDigit, left);
  if (left == 0) TailA(ctx, base, addr::PostMatch_EndSide);
}

}  // namespace guest
