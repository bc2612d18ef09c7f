// The arcade program's sound requests (position and side variants, a voice chosen by stage) and the native
// helpers of the sound system: the command ring's reset, an option lookup, the common banks, one bank's
// release and the start of a music fade-in.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/services/routines.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/logging.h"

namespace guest {

namespace sound_requests_detail {

using arcade::flow::Global8;
using arcade::flow::SetGlobal32;
using arcade::flow::SetGlobal8;
using arcade::flow::WorkRam;

constexpr uint32_t kSideIndex = 0x381, kFacing = 0x12;
constexpr uint32_t kVariantWord = 0x83C19F2Cu, kSecondSide = 0x10000;
constexpr uint32_t kVoiceTable = 0x83A35308u;
constexpr uint16_t kStageWithModeVoice = 8, kFrozenStageOffset = 13, kDefaultVoice = 214;
constexpr uint32_t kStageNumber = 0x480, kFreeze = 0x496;

constexpr uint32_t kRing = 0x83CD4058u, kRingBytes = 4096, kWriteIndex = 0x83CD4050u, kReadIndex = 0x83CD204Cu;
constexpr uint32_t kOptionTable = 0x83A35218u, kOptionByteA = 0x83CD5170u, kOptionByteB = 0x83CA6C8Eu;
constexpr uint32_t kSoundRecords = 0x83C2A6E8u, kSoundRecordSize = 28, kSoundSetOption = 0x83A38784u;
constexpr uint32_t kFadeDirection = 0x83C19F09u, kFadeStart = 0x83C19F0Cu, kFadeStep = 0x83C19F10u;
constexpr uint32_t kMusicState = 0x83CA6C96u;

// Texts are held as guest addresses. SoundBank_LoadCommon takes file_set when the option byte at
// kSoundSetOption is nonzero and file_clear when it is 0.
struct CommonBank {
  uint32_t id;
  uint32_t file_set, file_clear, name;  // texts of the game's data
};
constexpr CommonBank kCommonBanks[] = {
    {52, 0x82007618u, 0x82007518u, 0x8200721Cu}, {53, 0x82007600u, 0x82007508u, 0x82007214u},
    {69, 0x820075CCu, 0x820074F4u, 0x820071B0u}, {70, 0x820075B0u, 0x820074E0u, 0x820071A4u},
    {54, 0x82007594u, 0x820074CCu, 0x82007208u}, {57, 0x8200757Cu, 0x820074B8u, 0x820064ECu},
    {56, 0x82007560u, 0x820074A4u, 0x820071F0u}, {55, 0x82007544u, 0x82007490u, 0x820071FCu},
    {67, 0x8200752Cu, 0x8200747Cu, 0x820071C4u},
};
constexpr uint32_t kFreedBank = 60;

// Records are 28 bytes each and indexed by id from 0, so record 52 starts 1456 bytes into the
// table.
uint32_t SoundRecord(uint32_t id) { return GA(kSoundRecords) + kSoundRecordSize * id; }
// Exchanges the two 16-bit halves: 0x00AA00BB becomes 0x00BB00AA. An id pair in D1 thus brings its
// other id into D1.w.
uint32_t Swap(uint32_t v) { return v << 16 | v >> 16; }

// The position is sign-extended to the full 64-bit register, so a negative one arrives as the same
// negative number.
void Request(Caller& call, uint32_t target, uint32_t kind, uint16_t id, int32_t position, uint32_t parameter) {
  call(target, {kind, id, uint64_t(int64_t(position)), parameter});
}

// The side-2 object requests the high half of the id pair, marked as the second side's.
void PlayAtObjectVariant(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool side_from_a2) {
  // The object is in A2 or A6, as the caller's flag says. The id stays in D1, where
  // SoundCmd_PlayAtObject is left to find it, so the swap has to come before that call.
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Cleared on each request, so a mark left by an earlier second-side sound does not carry over to
  // a first-side one.
  vela::Store32(base, GA(kVariantWord), 0);
  if (vela::Load8(base, arc.A(side_from_a2 ? 2 : 6) + kSideIndex) != 0) {
    arc.SetDL(1, Swap(arc.DL(1)));
    vela::Store32(base, GA(kVariantWord), kSecondSide);
  }
  call(addr::SoundCmd_PlayAtObject);
}

}  // namespace sound_requests_detail

PPC_FUNC(SoundCmd_PlayCentre) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::SoundCmd_PlayCentre);
  StackFrame<0x60> frame(ctx, base);
  // The id is the low word of D1. SoundCmd_PlayRight sends the same request with position 31 in
  // place of 0.
  Request(call, addr::SoundCmd_Request, 0, Arc(base).DW(1), 0, 0);
}

PPC_FUNC(SoundCmd_PlayRight) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::SoundCmd_PlayRight);
  StackFrame<0x60> frame(ctx, base);
  Request(call, addr::SoundCmd_Request, 0, Arc(base).DW(1), 31, 0);
}

PPC_FUNC(SoundCmd_Send68) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::SoundCmd_Send68);
  StackFrame<0x60> frame(ctx, base);
  // Goes straight to SoundCmd_Push with a fixed id, without the SoundCmd_Request step that the
  // positioned sounds take.
  Request(call, addr::SoundCmd_Push, 0, 68, 0, 0);
}

PPC_FUNC(SoundCmd_SendFF12) {
  Caller call(ctx, base, addr::SoundCmd_SendFF12);
  StackFrame<0x60> frame(ctx, base);
  call(addr::SoundCmd_Send2, {Arc(base).DW(0), 0xFF12});
}

PPC_FUNC(SoundCmd_PlayAtObjectVariant) {
  sound_requests_detail::PlayAtObjectVariant(ctx, base, addr::SoundCmd_PlayAtObjectVariant, false);
}

PPC_FUNC(SoundCmd_PlayAtObjectVariantA2) {
  sound_requests_detail::PlayAtObjectVariant(ctx, base, addr::SoundCmd_PlayAtObjectVariantA2, true);
}

PPC_FUNC(SoundCmd_PlayAtObjectFacing) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::SoundCmd_PlayAtObjectFacing);
  StackFrame<0x60> frame(ctx, base);
  // The pan is worked out first and cut to a signed 16-bit value; the object and the id pair are
  // read from the registers after that call.
  const int16_t position = int16_t(call(addr::SoundCmd_ObjectPan));
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (vela::Load8(base, object + kSideIndex) != 0) arc.SetDL(1, Swap(arc.DL(1)));
  // The high half is a signed word, -31 (0xFFE1) for a nonzero facing and 31 (0x001F) for 0. D3.w
  // is then merged in below it: facing 0 with a D3.w of 5 gives 0x001F0005.
  uint32_t parameter = vela::Load8(base, object + kFacing) != 0 ? 0xFFE10000u : 0x001F0000u;
  parameter |= uint32_t(int32_t(int16_t(arc.DW(3))));
  Request(call, addr::SoundCmd_Request, 1, arc.DW(1), position, parameter);
}

// Puts a voice number in D0.w and hands over to SoundCmd_PlayVoice5000. The number comes from the
// table by stage, except on stage 8 when the mode flag's answer is 0: then it is the fixed 214 and
// the table is not read.
PPC_FUNC(SoundCmd_PlayVoiceByWord480) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::SoundCmd_PlayVoiceByWord480);
  StackFrame<0x60> frame(ctx, base);
  const uint16_t stage = WorkRam(base).U16(kStageNumber);
  Arc arc(base);
  bool from_table = true;
  if (stage == kStageWithModeVoice) {
    call(addr::Match_IsModeFlagA82);
    if (arc.FR() == 0) {
      arc.SetDW(0, kDefaultVoice);
      from_table = false;
    }
  }
  if (from_table) {
    // While the freeze byte is nonzero the table is indexed from 13 lower: stage 15 then reads
    // entry 2, which is 4 bytes into the table. The index is taken as a signed word.
    const uint16_t index = WorkRam(base).U8(kFreeze) != 0 ? uint16_t(stage - kFrozenStageOffset) : stage;
    arc.SetDW(0, vela::Load16(base, GA(kVoiceTable) + uint32_t(2 * int32_t(int16_t(index)))));
  }
  call(addr::SoundCmd_PlayVoice5000);
}

PPC_FUNC(SoundCmdRing_Reset) {
  using namespace sound_requests_detail;
  vela::GuestFill(base, GA(kRing), 0, kRingBytes);
  vela::Store16(base, GA(kWriteIndex), 0);
  // The read index is copied from the write index just cleared, so both end at 0 and agree.
  vela::Store16(base, GA(kReadIndex), vela::Load16(base, GA(kWriteIndex)));
}

PPC_FUNC(Sound_LookupOptionValue) {
  using namespace sound_requests_detail;
  // The first byte is inverted in its lowest bit and the second picks a pair of longs. With bytes
  // 0 and 1 the index is 1 + 2 = 3, so the long 12 bytes into the table is returned; with 1 and 0
  // it is entry 0.
  const int32_t index = (int32_t(int8_t(Global8(base, kOptionByteA))) ^ 1) + 2 * int32_t(int8_t(Global8(base, kOptionByteB)));
  ctx.r3.u64 = vela::Load32(base, GA(kOptionTable) + uint32_t(4 * index));
}

PPC_FUNC(SoundBank_LoadCommon) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::SoundBank_LoadCommon);
  StackFrame<0x60> frame(ctx, base);
  for (const CommonBank& bank : kCommonBanks) {
    // The option is read again for each bank, so a change made during one load applies to the
    // banks after it.
    const bool set = Global8(base, kSoundSetOption) != 0;
    call(addr::SoundBank_LoadFile, {SoundRecord(bank.id), GA(set ? bank.file_set : bank.file_clear), bank.id, GA(bank.name)});
  }
}

PPC_FUNC(SoundBank_FreeRecord60) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::SoundBank_FreeRecord60);
  StackFrame<0x60> frame(ctx, base);
  // Record 60 is not among the banks that SoundBank_LoadCommon loads, so this leaves those alone.
  call(addr::SoundBank_Free, {SoundRecord(kFreedBank)});
}

PPC_FUNC(Sound_StartMusicFadeIn) {
  using namespace sound_requests_detail;
  Caller call(ctx, base, addr::Sound_StartMusicFadeIn);
  StackFrame<0x60> frame(ctx, base);
  // Only the low 16 bits count, so a length of 0x10000 is also taken as 0.
  const uint16_t duration = uint16_t(ctx.r3.u32);
  // A fade of no length has no step: the request is refused rather than divided by.
  if (duration == 0) {
    vela::LogWarn("arcade", "Music fade-in of length 0 ignored");
    return;
  }
  // The added 1 keeps the step at 2 or more, so the division below has a nonzero divisor. A length
  // of 1000 gives 65 + 1 = 66 and a start of 999 / 66 = 15; the longest, 65535, gives a step of 2
  // and a start of 499.
  const uint32_t step = 0x10000u / duration + 1;
  SetGlobal32(base, kFadeStep, step);
  SetGlobal32(base, kFadeStart, uint32_t(999 / int32_t(step)));
  SetGlobal8(base, kFadeDirection, 1);
  SetGlobal8(base, kMusicState, 1);
  // Sent last, when the step, start, direction and state of the fade are already in place.
  call(addr::SoundCmd_SetMusicPaused, {0});
}

}  // namespace guest
