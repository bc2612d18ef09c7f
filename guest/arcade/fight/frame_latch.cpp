// The frame latch: once per frame the arcade program's video register values (scroll words and the bases of
// its video memory regions) are copied into the latch block the presentation draws from, with the small
// per-frame counters beside them.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace frame_latch_detail {

using namespace arcade::fight;

// The latch block.
inline constexpr uint32_t kLatchScrollCopy = 0x83BE84A4u;
inline constexpr uint32_t kLatchScrollLow = 0x83BE84B4u, kLatchScroll = 0x83BE84B8u;
inline constexpr uint32_t kLatchWord56 = 0x83BE84BCu, kLatchWord54 = 0x83BE84C0u, kLatchWord4E = 0x83BE84C4u;
inline constexpr uint32_t kLatchWord70 = 0x83BE84C8u;
inline constexpr uint32_t kLatchBaseC0 = 0x83BE84E4u, kLatchBaseBC = 0x83BE84E8u, kLatchBaseB8 = 0x83BE84ECu;
inline constexpr uint32_t kLatchBaseB4 = 0x83BE84F0u, kLatchBaseB0 = 0x83BE84F4u;
// Keeps the low nine bits: 0x0234 is latched as 0x0034.
inline constexpr uint16_t kScrollLowMask = 0x1FF;

// The video memory region longs; a region's address is its long with the lowest byte cleared.
inline constexpr uint32_t kRegionC0 = 0x83E09CE8u, kRegionFixedC0 = 0x83E09CF8u;
inline constexpr uint32_t kRegionFixedB4 = 0x83E09D0Cu, kRegionFixedB8 = 0x83E09D14u;
inline constexpr uint32_t kRegionAlternative = 0x83E09EECu;
inline constexpr uint32_t kRegionMask = 0xFFFFFF00u;
inline constexpr uint32_t kAlternativeEnable = 0x83C983D2u;

// The frame-flag mode, the register snapshot and the frame counters.
inline constexpr uint32_t kFrameFlagMode = 0x83CA6C38u;
// The seven address registers fill 0x83C134B4 to 0x83C134CF. Four bytes stay unused before the
// data registers, and A7 is not part of the snapshot.
inline constexpr uint32_t kSnapshotA0 = 0x83C134B4u, kSnapshotD0 = 0x83C134D4u;
inline constexpr int kSnapshotAddressRegisters = 7, kSnapshotDataRegisters = 8;
inline constexpr uint32_t kFrameCounted = 0x83CA6CAEu;
inline constexpr uint32_t kFrameCount = 0x83CD694Cu, kCountEnable = 0x83C9F0DEu, kEnabledCount = 0x83C9F120u;
inline constexpr uint32_t kPendingCall = 0x83CD693Cu, kPendingArgument = 0x83CD6948u;
inline constexpr uint32_t kIdleResults[] = {6, 0};

inline constexpr uint16_t kVideoTaskRequest = 0x1000;

// Clears the low byte of the stored long, so 0x12345678 yields 0x12345600.
inline uint32_t Region(const uint8_t* base, uint32_t word) { return vela::Load32(base, GA(word)) & kRegionMask; }
inline void Put16(uint8_t* base, uint32_t at, uint16_t v) { vela::Store16(base, GA(at), v); }
inline void Put32(uint8_t* base, uint32_t at, uint32_t v) { vela::Store32(base, GA(at), v); }

// Both scroll latches: the scroll pair and the copy of the latched +0x70 word.
inline void LatchScroll(uint8_t* base, uint16_t scroll, uint16_t low) {
  Put16(base, kLatchScroll, scroll);
  Put16(base, kLatchScrollLow, low & kScrollLowMask);
  // Copies from the latch block and not from work RAM, so the result depends on whether the +0x70
  // latch has been refreshed yet.
  Put16(base, kLatchScrollCopy, vela::Load16(base, GA(kLatchWord70)));
}

}  // namespace frame_latch_detail

// Settles the frame flags first, then runs the register latch between a save and a restore of the
// registers, so the caller finds A0 to A6 and D0 to D7 as they were.
PPC_FUNC(Arcade_LatchFrame) {
  using namespace frame_latch_detail;
  Caller call(ctx, base, addr::Arcade_LatchFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  arc.SetFA(0);
  const auto settle = [&] {
    ram.Set8(ram::kTimerStarted, 0);
    ram.Set8(ram::kFrameFlag43F, 1);
  };
  if (vela::Load8(base, GA(kFrameFlagMode)) != 0) {
    // With the mode byte set, a pending one-frame flag is used up and puts off settling until the
    // next call. With the mode byte clear, settling depends on kFrameFlag43E being zero instead.
    if (ram.U8(ram::kOneFrameFlag) != 0) {
      ram.Set8(ram::kOneFrameFlag, 0);
    } else {
      settle();
    }
  } else if (ram.U8(ram::kFrameFlag43E) == 0) {
    settle();
  }
  // The latch routine loads A5 and may load D0, hence the save. The snapshot has a single fixed
  // place in guest globals, so a nested call would overwrite it.
  for (int n = 0; n < kSnapshotDataRegisters; ++n) Put32(base, kSnapshotD0 + 4 * uint32_t(n), arc.DL(n));
  for (int n = 0; n < kSnapshotAddressRegisters; ++n) Put32(base, kSnapshotA0 + 4 * uint32_t(n), arc.A(n));
  call(addr::Arcade_LatchVideoRegisters);
  call(addr::DebugOutputSink);
  call(addr::DebugOutputSink);
  for (int n = 0; n < kSnapshotDataRegisters; ++n) arc.SetDL(n, vela::Load32(base, GA(kSnapshotD0 + 4 * uint32_t(n))));
  for (int n = 0; n < kSnapshotAddressRegisters; ++n) arc.SetA(n, vela::Load32(base, GA(kSnapshotA0 + 4 * uint32_t(n))));
}

PPC_FUNC(Arcade_LatchVideoRegisters) {
  using namespace frame_latch_detail;
  Caller call(ctx, base, addr::Arcade_LatchVideoRegisters);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // A5 is loaded from the stored base word, so the routine does not rely on its caller for it.
  // This has to come before Ram is built, because Ram keeps the address it finds.
  arc.SetA(5, vela::Load32(base, GA(arcade::work_ram::kBaseWord)));
  const Ram ram(arc, base);
  Put32(base, kLatchBaseBC, ram.U32(ram::kVideoBaseBC));
  Put32(base, kLatchBaseB0, ram.U32(ram::kVideoBaseB0));
  const uint8_t fixed = ram.U8(ram::kFixedBase);
  ram.Set8(ram::kFixedBaseCopy, fixed);
  if (fixed != 0) {
    Put32(base, kLatchBaseB4, Region(base, kRegionFixedB4));
    Put32(base, kLatchBaseB8, Region(base, kRegionFixedB8));
  } else {
    Put32(base, kLatchBaseB4, ram.U32(ram::kVideoBaseB4));
    Put32(base, kLatchBaseB8, ram.U32(ram::kVideoBaseB8));
  }
  Put16(base, kLatchWord4E, ram.U16(ram::kVideoWord4E));
  Put16(base, kLatchWord54, ram.U16(ram::kVideoWord54));
  Put16(base, kLatchWord56, ram.U16(ram::kVideoWord56));
  // Runs before the new +0x70 word is latched, so a scroll latch made inside this call copies the
  // word from the previous pass.
  call(addr::Fight_LatchScroll);
  Put16(base, kLatchWord70, ram.U16(ram::kVideoWord70));
  ram.Set32(ram::kVideoBaseC0, Region(base, kRegionC0));
  // The work RAM base was just set to the masked region. The alternative replaces it unmasked, and
  // only while the live kFixedBase byte is zero.
  if (vela::Load8(base, GA(kAlternativeEnable)) != 0 && ram.U8(ram::kFixedBase) == 0) {
    ram.Set32(ram::kVideoBaseC0, vela::Load32(base, GA(kRegionAlternative)));
  }
  Put32(base, kLatchBaseC0,
        ram.U8(ram::kFixedBaseCopy) != 0 ? Region(base, kRegionFixedC0) : ram.U32(ram::kVideoBaseC0));
  // The countdown's sound, and with it the video task request of a demo that nothing holds back.
  if (const uint8_t countdown = ram.U8(ram::kSound64Countdown); countdown != 0) {
    // Lowered before the sound is sent. A count of 3 sounds on this pass and on the next two, if
    // nothing rewrites it.
    ram.Set8(ram::kSound64Countdown, uint8_t(countdown - 1));
    call(addr::SoundCmd_Send64);
    if (ram.U8(ram::kDemo) != 0 && ram.U8(ram::kLatchGuard396) == 0 && ram.U8(ram::kLatchGuard391) == 0 &&
        ram.U8(ram::kLatchGuard494) == 0) {
      arc.SetDW(0, kVideoTaskRequest);
      call(addr::TaskQueue_Push);
    }
  }
  // Advances once per pass and wraps from 255 to 0.
  ram.Set8(ram::kFrameByte, uint8_t(ram.U8(ram::kFrameByte) + 1));
}

PPC_FUNC(Arcade_LatchScrollA) {
  Arc arc(base);
  const arcade::fight::Ram ram(arc, base);
  frame_latch_detail::LatchScroll(base, ram.U16(arcade::fight::ram::kScrollWord7A),
                                  ram.U16(arcade::fight::ram::kScrollWord7C));
}

PPC_FUNC(Arcade_LatchScrollB) {
  using namespace arcade::fight;
  Arc arc(base);
  const Ram ram(arc, base);
  // The sum is kept to 16 bits, so 0xFFF0 plus 0x0020 gives 0x0010. The same value is left in D0.
  const uint16_t scroll = uint16_t(ram.U16(ram::kScrollWord76) + ram.U16(ram::kScrollOffset));
  arc.SetDW(0, scroll);
  frame_latch_detail::LatchScroll(base, scroll, ram.U16(ram::kScrollWord78));
}

PPC_FUNC(Arcade_CountFrame) {
  using namespace frame_latch_detail;
  Caller call(ctx, base, addr::Arcade_CountFrame);
  StackFrame<0x60> frame(ctx, base);
  vela::Store8(base, GA(kFrameCounted), 1);
  // This count rises on every call; kEnabledCount rises only while its enable byte is nonzero, so
  // the two can drift apart.
  Put32(base, kFrameCount, vela::Load32(base, GA(kFrameCount)) + 1);
  call(addr::DebugOutputSink);
  if (vela::Load8(base, GA(kCountEnable)) != 0) Put32(base, kEnabledCount, vela::Load32(base, GA(kEnabledCount)) + 1);
  if (vela::Load32(base, GA(kPendingCall)) != 0) {
    call(addr::Stub_Args1, {vela::Load32(base, GA(kPendingArgument))});
    // Zeroing the word makes the request run once. Without it the call would be repeated on each
    // frame.
    Put32(base, kPendingCall, 0);
  }
  const uint32_t result = call(addr::ReturnThree);
  for (uint32_t idle : kIdleResults) {
    // At most one match is acted on, and a result other than 6 or 0 skips the stub.
    if (result == idle) {
      call(addr::Stub_ReturnZero);
      break;
    }
  }
  call(addr::Native_StubCall);
}

}  // namespace guest
