// The sound command ring: its one writer, the mute rule, the native services' writer, the stereo position of
// an object and the request routines the arcade program calls with values in its registers.
//
// A record is 16 bytes: +0 the first argument, +2 the command, +4/+6 the low and high halves of r5, +8/+10 the
// high and low halves of r6; +12..+15 are never written. The writer never looks at the reader: it may lap it.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/sound_ring.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_sound_detail {

namespace wr = arcade::work_ram;
namespace ring = arcade::sound_ring;

constexpr uint32_t kSideVariantWord = 0x83C19F2Cu;  // 0 or 0x00010000: the second side's object sound
constexpr uint32_t kMemSections = 0x83E38260u;
constexpr uint32_t kSoundSection = 6;
constexpr uint32_t kStageMusicTable = 0x83A352E0u;
constexpr uint16_t kStageWithBoss = 8, kBossMusic = 0x00D5, kFrozenStageShift = 13;

// The stereo positions of a positioned request: the start position and the offset added after the start.
constexpr uint32_t kLeft = 0xFFFFFFE1u;              // -31
constexpr uint32_t kRightR5 = 31, kLeftR5 = 0x0000FFE1u;
constexpr uint32_t kLeftOffset = 0xFFE10000u, kRightOffset = 0x001F0000u;

uint32_t SignExtendWord(uint16_t v) { return uint32_t(int32_t(int16_t(v))); }

// D1 holds a sound pair: the first side's sound in D1.w, the second side's in the high half.
void SwapHalves(Arc& arc, int n) {
  const uint32_t v = arc.DL(n);
  arc.SetDL(n, (v << 16) | (v >> 16));
}

bool SecondSide(uint8_t* base, uint32_t object) {
  return vela::Load8(base, object + wr::player::kSideIndex) != 0;
}

// The mute rule: a record is dropped only when +0x38F and +0x3C9 are clear and +0x398 is set.
bool Muted(const uint8_t* base) {
  const uint32_t ram = wr::Base(base);
  if (vela::Load8(base, ram + wr::global::kSoundMute) != 0) return false;
  if (vela::Load8(base, ram + wr::global::kSuperMoveTest) != 0) return false;
  return vela::Load8(base, ram + wr::global::kDemoPlay) != 0;
}

void Request(Caller& call, uint32_t first, uint32_t command, uint32_t r5, uint32_t r6) {
  call(addr::SoundCmd_Request, {first & 0xFFFFu, command & 0xFFFFu, r5, r6});
}

// The stereo position of an object: (x - camera x) clamped to -192..575, divided by 6 toward zero, less 32,
// clamped to -31..31.
int16_t ObjectPan(const uint8_t* base, uint32_t object) {
  const uint32_t ram = wr::Base(base);
  int32_t d = int16_t(uint16_t(vela::Load16(base, object + wr::object::kX) - vela::Load16(base, ram + wr::kCameraX)));
  if (d < -192) d = -192;
  if (d > 575) d = 575;
  int32_t p = d / 6 - 32;
  if (p < -31) p = -31;
  if (p > 31) p = 31;
  return int16_t(p);
}

// The control senders: a command with every other field 0, or with the first argument D0.w.
enum class Route : uint8_t { Push, Send2 };
struct Sender {
  uint16_t command;
  Route route;
  bool first_from_d0;
};
constexpr Sender kSendFF00{0xFF00, Route::Push, false};
constexpr Sender kSendFF01{0xFF01, Route::Send2, false};
constexpr Sender kSendFF05{0xFF05, Route::Send2, false};
constexpr Sender kSendFF06{0xFF06, Route::Send2, true};
constexpr Sender kSendFF07{0xFF07, Route::Send2, true};
constexpr Sender kSendFF13{0xFF13, Route::Send2, true};
constexpr Sender kSend64{64, Route::Push, false};
constexpr Sender kSend65{65, Route::Push, false};
constexpr Sender kSend66{66, Route::Push, false};
constexpr Sender kSend67{67, Route::Push, false};
constexpr Sender kSend69{69, Route::Push, false};

void Send(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Sender& s) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  const uint32_t first = s.first_from_d0 ? arc.DW(0) : 0u;
  if (s.route == Route::Push) {
    call(addr::SoundCmd_Push, {first, s.command, 0, 0});
  } else {
    call(addr::SoundCmd_Send2, {first, s.command});
  }
}

// The side's sound of the pair in D1 (the object in address register `object` tells the side), swept across
// the screen; the caller's D1, D2, D3, D5 and A4 are kept.
void PlaySideVariant(vela::PPCContext& ctx, uint8_t* base, uint32_t self, int object) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  call(addr::SaveArcadeRegisters);
  if (SecondSide(base, arc.A(object))) SwapHalves(arc, 1);
  call.Tail(addr::SoundCmd_PlaySide);
}

}  // namespace arcade_sound_detail

// r3 word, r4 word, r5 long, r6 long. Nothing is written while rollback frames are re-simulated.
PPC_FUNC(SoundCmd_Push) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_Push);
  const uint32_t first = ctx.r3.u32, command = ctx.r4.u32, r5 = ctx.r5.u32, r6 = ctx.r6.u32;
  if (uint8_t(call(addr::NetMatch_PresentationGate)) == 0) return;
  arcade::sound_ring::Append(base, first, command, r5, r6);
}

PPC_FUNC(SoundCmd_Request) {
  if (arcade_sound_detail::Muted(base)) return;
  TailA(ctx, base, addr::SoundCmd_Push);
}

PPC_FUNC(SoundCmd_Send2) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_Send2);
  call.Tail(addr::SoundCmd_Push, {ctx.r3.u32 & 0xFFFFu, ctx.r4.u32 & 0xFFFFu, 0, 0});
}

// The writer of the native services: music starts (0x05nn) and stops go straight to the music routines with
// the sound section current; every other request leaves the section and is appended.
PPC_FUNC(SoundCmd_PlayQueued) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayQueued);
  const uint32_t first = ctx.r3.u32, command = ctx.r4.u32 & 0xFFFFu, r5 = ctx.r5.u32, r6 = ctx.r6.u32;
  if (uint8_t(call(addr::NetMatch_PresentationGate)) == 0) return;
  call(addr::MemTracker_SetCategory, {GA(kMemSections), kSoundSection});
  if ((command & 0xFF00u) == 0x0500u) {
    call(addr::SoundCmd_StartSound, {command & 0xFFu});
    return;
  }
  if (command == 0xFF05u || command == 0xFF10u || command == 0xFF11u) {
    call(addr::SoundCmd_StopMusic);
    return;
  }
  call(addr::MemSections_Leave, {GA(kMemSections), kSoundSection});
  arcade::sound_ring::Append(base, first, command, r5, r6);
}

// r3 = the current object's stereo position, zero-extended from 16 bits.
PPC_FUNC(SoundCmd_ObjectPan) {
  Arc arc(base);
  ctx.r3.u64 = uint16_t(arcade_sound_detail::ObjectPan(base, arc.A(6)));
}

PPC_FUNC(SoundCmd_SendFF00) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_SendFF00, arcade_sound_detail::kSendFF00); }
PPC_FUNC(SoundCmd_SendFF01) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_SendFF01, arcade_sound_detail::kSendFF01); }
PPC_FUNC(SoundCmd_SendFF05) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_SendFF05, arcade_sound_detail::kSendFF05); }
PPC_FUNC(SoundCmd_SendFF06) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_SendFF06, arcade_sound_detail::kSendFF06); }
PPC_FUNC(SoundCmd_SendFF07) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_SendFF07, arcade_sound_detail::kSendFF07); }
PPC_FUNC(SoundCmd_SendFF13) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_SendFF13, arcade_sound_detail::kSendFF13); }
PPC_FUNC(SoundCmd_Send64) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_Send64, arcade_sound_detail::kSend64); }
PPC_FUNC(SoundCmd_Send65) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_Send65, arcade_sound_detail::kSend65); }
PPC_FUNC(SoundCmd_Send66) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_Send66, arcade_sound_detail::kSend66); }
PPC_FUNC(SoundCmd_Send67) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_Send67, arcade_sound_detail::kSend67); }
PPC_FUNC(SoundCmd_Send69) { arcade_sound_detail::Send(ctx, base, addr::SoundCmd_Send69, arcade_sound_detail::kSend69); }

// Sound D1.w from the far left.
PPC_FUNC(SoundCmd_PlayLeft) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayLeft);
  Arc arc(base);
  Request(call, 0, arc.DW(1), kLeft, 0);
}

// Sound D1.w swept across the screen: from the right toward the left for D0.b = 0, the other way otherwise;
// D3.w is the value of the positioned request. Ends with the register restore that its side-variant callers
// bracket with their save.
PPC_FUNC(SoundCmd_PlaySide) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlaySide);
  Arc arc(base);
  const bool from_right = arc.DB(0) == 0;
  Request(call, 1, arc.DW(1), from_right ? kRightR5 : kLeftR5,
          (from_right ? kLeftOffset : kRightOffset) | SignExtendWord(arc.DW(3)));
  call(addr::RestoreArcadeRegisters);
}

PPC_FUNC(SoundCmd_PlaySideVariantA2) {
  arcade_sound_detail::PlaySideVariant(ctx, base, addr::SoundCmd_PlaySideVariantA2, 2);
}

PPC_FUNC(SoundCmd_PlaySideVariant) { arcade_sound_detail::PlaySideVariant(ctx, base, addr::SoundCmd_PlaySideVariant, 6); }

PPC_FUNC(SoundCmd_PlayOnFacingSide) {
  Arc arc(base);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + arcade::work_ram::object::kFacing));
  TailA(ctx, base, addr::SoundCmd_PlaySideVariant);
}

// The sound of the pair in D1 for the object's side (D1 stays swapped), positioned from the centre toward
// the side the object faces.
PPC_FUNC(SoundCmd_PlayFacingSideCh1) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayFacingSideCh1);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (SecondSide(base, object)) SwapHalves(arc, 1);
  const bool facing = vela::Load8(base, object + arcade::work_ram::object::kFacing) != 0;
  Request(call, 1, arc.DW(1), 0, (facing ? kRightOffset : kLeftOffset) | SignExtendWord(arc.DW(3)));
}

PPC_FUNC(SoundCmd_PlayAtObject) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayAtObject);
  Arc arc(base);
  const uint32_t pan = uint16_t(ObjectPan(base, arc.A(6)));
  Request(call, 0, arc.DW(1), vela::Load32(base, GA(kSideVariantWord)) | pan, 0);
}

// Sound 70..73 by the strength in D0.b, 188 further on for the second side.
PPC_FUNC(SoundCmd_PlayStrengthSound) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayStrengthSound);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t sound = 70u + (arc.DB(0) & 3u) + (SecondSide(base, object) ? 188u : 0u);
  Request(call, 0, sound, uint32_t(int32_t(ObjectPan(base, object))), 0);
}

// Music request 0x5000 | D0.w; the caller keeps D1, D2, D3, D5 and A4.
PPC_FUNC(SoundCmd_PlayVoice5000) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayVoice5000);
  Arc arc(base);
  call(addr::SaveArcadeRegisters);
  Request(call, 0, 0x5000u | arc.DW(0), 0, 0);
  call(addr::RestoreArcadeRegisters);
}

// The stage's music from the executable's table; stage 8 plays the boss music unless the mode flag says
// otherwise, and a frozen fight takes its stage 13 places earlier in the table.
PPC_FUNC(SoundCmd_PlayStageMusic) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayStageMusic);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint16_t stage = vela::Load16(base, ram + wr::global::kStage);
  arcade::SetCompareFlags(arc, stage, kStageWithBoss, arcade::Size::Word, false);
  bool boss = false;
  if (stage == kStageWithBoss) {
    call(addr::Match_IsModeFlagA82);
    boss = arc.FR() == 0;
  }
  if (boss) {
    arc.SetDW(0, kBossMusic);
  } else {
    uint16_t entry = stage;
    if (vela::Load8(base, ram + wr::global::kFreeze) != 0) entry = uint16_t(entry - kFrozenStageShift);
    entry = uint16_t(entry * 2);
    arc.SetDW(0, entry);
    arc.SetDW(0, vela::Load16(base, GA(kStageMusicTable) + uint32_t(int32_t(int16_t(entry)))));
  }
  call.Tail(addr::SoundCmd_PlayVoice5000);
}

// D1.w the sound; D2 = mode (bits 16..23), position (bits 8..15) and movement (bits 0..7), D3.w the value.
PPC_FUNC(SoundCmd_RequestFromRegisters) {
  using namespace arcade_sound_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_RequestFromRegisters);
  Arc arc(base);
  const uint32_t d2 = arc.DL(2);
  const int32_t mode = int8_t(uint8_t(d2 >> 16));
  const int32_t x = int8_t(uint8_t(d2 >> 8));
  const int32_t v = int8_t(uint8_t(d2));
  const uint32_t position = uint32_t(x * 2 - 32);
  const uint32_t value = SignExtendWord(arc.DW(3));
  uint32_t first = 0, r6 = 0;
  if (mode == 3 || mode == 5) {
    first = 1;
    r6 = uint32_t(v) * 0x20000u | value;
  } else if (mode == 4 || mode == 6) {
    first = 1;
    r6 = ((uint32_t(v) * uint32_t(-0x20000)) & 0xFFFE0000u) | value;
  }
  Request(call, first, arc.DW(1), position, r6);
}

// The common sound 81 (281 for the second side); D1 is kept.
PPC_FUNC(SoundCmd_PlayCommonSound) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PlayCommonSound);
  Arc arc(base);
  const uint32_t d1 = arc.DL(1);
  arc.SetDL(1, 0x01190051u);
  call(addr::SoundCmd_PlayAtObjectVariant);
  arc.SetDL(1, d1);
}

PPC_FUNC(SoundCmd_PlayObjectSound) { TailA(ctx, base, addr::SoundCmd_PlayAtObjectVariant); }

}  // namespace guest
