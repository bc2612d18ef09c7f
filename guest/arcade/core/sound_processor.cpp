// The native sound command processor: one record of the sound command ring per call, control commands for
// music, held voices and pause, and sound ids turned into driver commands through the sound definitions and
// the priority check of their voice slots.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/sound_ring.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_sound_processor_detail {

namespace ring = arcade::sound_ring;
namespace wr = arcade::work_ram;

// Sound definitions: 512 records of 16 bytes reached through the pointer word.
constexpr uint32_t kDefinitionPointer = 0x83CD50E8u;
constexpr uint32_t kDefinitionCount = 512, kDefinitionSize = 16;
constexpr uint32_t kDefKind = 0, kDefSubCommand = 1, kDefSlot = 2, kDefLevelArg = 5, kDefPriority = 6;
constexpr uint32_t kDefLevel = 8, kDefExtra = 12, kDefChain = 14;

// Voice slots.
constexpr uint32_t kSlotHandles = 0x83CD5058u, kSlotPriorities = 0x83CD5098u, kSlotStatus = 0x83CD50A8u;
constexpr uint32_t kStreamHandles = 0x83CD5078u, kStreamStatus = 0x83CD50C8u;
constexpr uint32_t kSlots = 8;

// Driver state.
constexpr uint32_t kCurrentVoice = 0x83C19F14u;
constexpr uint32_t kCurrentDefinition = 0x83C19F04u;
constexpr uint32_t kLevelOption = 0x83CA6C8Au;   // signed byte
constexpr uint32_t kLevelOffsets = 0x83A351D8u;  // longs
constexpr uint32_t kClassTable = 0x83A37DB0u;    // one long per sound record id
constexpr uint32_t kSoundRecords = 0x83C2AEE8u, kSoundRecordSize = 28;  // 512 records
constexpr uint32_t kHeld1 = 0x83C2A6C4u, kHeld2 = 0x83C2A6C8u, kHeld3 = 0x83C2A6BCu, kHeld4 = 0x83C2A6C0u;
constexpr uint32_t kPaused = 0x83CA6C8Fu, kFadeFlag = 0x83CA6C92u;

constexpr uint32_t kNotDone = 0x0A000001u;
constexpr uint32_t kStatusWord = 0x18;  // of the platform status area

enum : uint16_t {
  kPause = 0xFF10, kResume = 0xFF11, kReleaseHeld3 = 0x01B0, kReleaseHeld4 = 0x01B1,
  kReleaseAll = 0xFF00, kReleaseAllB = 0xFF01, kStopMusic = 0xFF05, kFadeOut = 0xFF06, kFadeIn = 0xFF07,
  kUpdateStream = 0xFF12,
};
enum : uint32_t { kSubStart = 1, kSubStop = 2, kSubLevel = 8, kSubPan = 9, kSubExtra = 10 };

// The record of a sound id (512 records; a larger id names the memory after them, as the game does).
uint32_t SoundRecord(uint32_t id) { return GA(kSoundRecords) + kSoundRecordSize * id; }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Releases the voice of a held word when it holds one, then clears the word.
void ReleaseHeld(Caller& call, uint8_t* base, uint32_t held) {
  const uint32_t id = vela::Load32(base, GA(held));
  if (id != 0) call(addr::SoundVoice_Release, {SoundRecord(id)});
  vela::Store32(base, GA(held), 0);
}

// A held word takes a new sound; the old one is released first.
void ReplaceHeld(Caller& call, uint8_t* base, uint32_t held, uint32_t id) {
  const uint32_t old = vela::Load32(base, GA(held));
  if (old != 0) call(addr::SoundVoice_Release, {SoundRecord(old)});
  vela::Store32(base, GA(held), id);
}

// The status refresh of one set of handles: the platform query fills a status area in the frame.
void RefreshStatus(Caller& call, uint8_t* base, uint32_t handles, uint32_t status, uint32_t area) {
  for (uint32_t i = 0; i < kSlots; ++i) {
    const uint32_t handle = vela::Load32(base, GA(handles) + 4 * i);
    if (handle == 0) continue;
    call(addr::Stub_Args2Ret0, {handle, area});
    vela::Store32(base, GA(status) + 4 * i, vela::Load32(base, area + kStatusWord));
  }
}

// The pause or resume platform call on every stream voice that exists.
void EachStreamVoice(Caller& call, uint8_t* base) {
  for (uint32_t i = 0; i < kSlots; ++i) {
    const uint32_t handle = vela::Load32(base, GA(kStreamHandles) + 4 * i);
    if (handle != 0) call(addr::Stub_Args1Ret0, {handle});
  }
}

uint32_t Slot(Caller& call, uint32_t command, uint32_t slot, uint32_t r5, uint32_t r6) {
  return call(addr::SoundCmd_SlotCommand, {command & 0xFFFFu, slot & 0xFFFFu, r5 & 0xFFFFu, r6 & 0xFFFFu});
}

// A chain of definitions longer than the table must come back on itself: it is ended there.
constexpr uint32_t kChainLimit = kDefinitionCount;

// Carries out command `cmd` of the record at `rec` (and the chain of its definitions); the last driver
// result, 0 when the record is finished.
uint32_t Dispatch(Caller& call, uint8_t* base, uint32_t rec, uint16_t cmd) {
  uint32_t hold = 0;
  for (uint32_t step = 0; step < kChainLimit; ++step) {
    hold = 0;
    switch (cmd) {
      case kReleaseAll:
      case kReleaseAllB: call(addr::SoundCmd_ReleaseHeldVoices); return hold;
      case kStopMusic: call(addr::SoundCmd_StopMusic); return hold;
      case kFadeIn:
        vela::Store8(base, GA(kFadeFlag), 0);
        call(addr::Sound_StartMusicFadeIn, {vela::Load16(base, rec + ring::kFirst)});
        return hold;
      case kFadeOut:
        vela::Store8(base, GA(kFadeFlag), vela::Load16(base, rec + ring::kR5Low) != 0 ? 1 : 0);
        call(addr::SoundCmd_FadeOutMusic, {vela::Load16(base, rec + ring::kFirst)});
        return hold;
      case kUpdateStream: call(addr::SoundCmd_UpdateStream); return hold;
      default: break;
    }
    if ((cmd & 0xFF00u) == 0x5000u) {
      call(addr::SoundCmd_StartSound, {cmd & 0xFFu});
      return hold;
    }
    if ((cmd & 0xFF00u) == 0xFF00u) return hold;  // the other control commands do nothing

    const uint32_t def = vela::Load32(base, GA(kDefinitionPointer)) + (cmd & 0x1FFu) * kDefinitionSize;
    vela::Store32(base, GA(kCurrentDefinition), def);
    const uint16_t slot = vela::Load16(base, def + kDefSlot);
    const int32_t pan = Clamp(int16_t(vela::Load16(base, rec + ring::kR5Low)), -31, 31);
    const uint8_t kind = vela::Load8(base, def + kDefKind);
    if (kind == 0) {
      hold = Slot(call, kSubLevel, slot, vela::Load16(base, def + kDefLevel), vela::Load8(base, def + kDefLevelArg));
      hold = Slot(call, kSubPan, slot, uint32_t(pan), 0);
      hold = Slot(call, kSubExtra, slot, vela::Load16(base, def + kDefExtra), 0);
      hold = Slot(call, kSubStart, slot, vela::Load16(base, rec + ring::kCommand), vela::Load16(base, rec + ring::kR5High));
      if (vela::Load16(base, rec + ring::kFirst) != 0) {
        const int32_t moved = Clamp(pan + int16_t(vela::Load16(base, rec + ring::kR6High)), -31, 31);
        const uint32_t value = uint32_t(int32_t(int16_t(uint16_t(vela::Load16(base, rec + ring::kR6Low) * 4u))));
        hold = Slot(call, kSubPan, slot, uint32_t(moved), value);
      }
    } else if (kind == 8) {
      hold = Slot(call, vela::Load16(base, def + kDefKind), slot, vela::Load16(base, def + kDefLevel), 0);
    } else if (kind == 9) {
      hold = Slot(call, vela::Load16(base, def + kDefKind), slot, uint32_t(pan), 0);
    } else {
      hold = Slot(call, vela::Load16(base, def + kDefKind), slot, 0, 0);
    }
    const uint16_t next = vela::Load16(base, def + kDefChain);
    if (next == 0 || next == 0xFFFF) return hold;
    cmd = next;
  }
  return hold;
}

}  // namespace arcade_sound_processor_detail

// One record per call; a record whose driver answer is not 0 stays for the next call.
PPC_FUNC(SoundCmd_Process) {
  using namespace arcade_sound_processor_detail;
  Caller call(ctx, base, addr::SoundCmd_Process);
  StackFrame<0x50> frame(ctx, base, 0x20);
  const uint32_t status_area = frame.Local(0);
  const uint16_t read = vela::Load16(base, GA(ring::kReadIndex));
  if (read != vela::Load16(base, GA(ring::kWriteIndex))) {
    const uint32_t rec = ring::Record(read);
    const uint16_t cmd = vela::Load16(base, rec + ring::kCommand);
    bool dispatch = true, advance = true;
    uint32_t hold = 0;
    switch (cmd) {
      case kPause:
        vela::Store8(base, GA(kPaused), 1);
        call(addr::SoundCmd_PauseVoices);
        call(addr::SoundCmd_SetMusicPaused, {1});
        call(addr::Stub_ReturnZero);
        call(addr::SoundCmdRing_Reset);  // the ring is emptied: nothing to advance
        dispatch = advance = false;
        break;
      case kResume:
        vela::Store8(base, GA(kPaused), 0);
        call(addr::SoundCmd_ResumeVoices);
        call(addr::SoundCmd_SetMusicPaused, {0});
        break;
      case kReleaseHeld3: ReleaseHeld(call, base, kHeld3); dispatch = false; break;
      case kReleaseHeld4: ReleaseHeld(call, base, kHeld4); dispatch = false; break;
      default: break;
    }
    if (dispatch) hold = Dispatch(call, base, rec, cmd);
    if (advance && hold == 0) vela::Store16(base, GA(ring::kReadIndex), uint16_t((read + 1u) & 0xFFu));
  }
  RefreshStatus(call, base, kStreamHandles, kStreamStatus, status_area);
  RefreshStatus(call, base, kSlotHandles, kSlotStatus, status_area);
}

// r3 command word (driver sub-command in its low byte), r4 slot, r5, r6. A playing slot of higher priority
// than the current definition drops the command (answer 0).
PPC_FUNC(SoundCmd_SlotCommand) {
  using namespace arcade_sound_processor_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_SlotCommand);
  const uint32_t command = ctx.r3.u32, r5 = ctx.r5.u32, r6 = ctx.r6.u32;
  const uint32_t slot = ctx.r4.u32 & 0xFFFFu;
  const uint32_t def = vela::Load32(base, GA(kCurrentDefinition));
  const int16_t priority = int16_t(vela::Load16(base, def + kDefPriority));
  // Slots 0..7 exist; a definition naming another slot is checked against no slot and plays.
  const bool known = slot < kSlots;
  if (known) {
    const bool playing = (vela::Load32(base, GA(kSlotStatus) + 4 * slot) & 1u) != 0;
    if (playing && priority < int8_t(vela::Load8(base, GA(kSlotPriorities) + slot))) {
      ctx.r3.u64 = 0;
      return;
    }
    vela::Store8(base, GA(kSlotPriorities) + slot, uint8_t(priority));
  }
  ctx.r3.u64 = call(addr::SoundDriver_Command, {command & 0xFFu, slot, r5, r6});
}

// The sound driver: start, stop, and the level, pan and extra value of the next start.
PPC_FUNC(SoundDriver_Command) {
  using namespace arcade_sound_processor_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundDriver_Command);
  const uint32_t sub = ctx.r3.u32 & 0xFFFFu, r5 = ctx.r5.u32, r6 = ctx.r6.u32;
  uint32_t result = kNotDone;
  const uint32_t handle = vela::Load32(base, GA(kCurrentVoice));
  switch (sub) {
    case kSubStart: {
      // The whole word is the class table's index: an id past the table reads the data after it.
      const bool classed = r5 != 0x018B && r5 != 0x018C;
      const int32_t x = classed ? int32_t(vela::Load32(base, GA(kClassTable) + 4 * r5)) : -1;
      const bool odd15 = x == 15 && (r5 & 1u) != 0;
      if (classed) {
        if (x >= 0 && x <= 31 && !odd15) ReplaceHeld(call, base, kHeld1, r5);
        if ((x & 0x800) != 0 || odd15) ReplaceHeld(call, base, kHeld2, r5);
      }
      result = call(addr::ArcadeSvc_PlaySound, {GA(kCurrentVoice), uint64_t(int64_t(int32_t(r5) >> 8)), r5, 0});
      if (classed && x == 0x480) vela::Store32(base, GA(kHeld3), r5);
      if (classed && x == 0x481) vela::Store32(base, GA(kHeld4), r5);
      break;
    }
    case kSubStop:
      result = handle == 0 ? 0 : call(addr::Stub_Args1Ret0B, {handle});
      break;
    case kSubLevel:
      if (handle != 0) {
        const int32_t offset = int32_t(vela::Load32(base, GA(kLevelOffsets) + uint32_t(4 * int32_t(int8_t(vela::Load8(base, GA(kLevelOption)))))));
        const int32_t v = Clamp(int16_t(uint16_t(r5 + uint32_t(offset))), -127, 127);
        result = call(addr::ArcadeSvc_SetMasterVolume, {handle, uint64_t(int64_t(v)), 0});
      }
      break;
    case kSubPan:
      if (handle != 0)
        result = call(addr::ArcadeSvc_SetVolumeScale,
                      {handle, uint64_t(int64_t(int8_t(uint8_t(r5)))), uint64_t(int64_t(int32_t(r6)))});
      break;
    case kSubExtra:
      if (handle != 0) result = call(addr::ArcadeSvc_SetSoundParam, {handle, r5, 0});
      break;
    default: break;
  }
  ctx.r3.u64 = result;
}

// Every held voice forgotten; the voices of held 3 and 4 are handed back first.
PPC_FUNC(SoundCmd_ReleaseHeldVoices) {
  using namespace arcade_sound_processor_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_ReleaseHeldVoices);
  call(addr::Stub_ReturnZero);
  call(addr::Stub_ReturnZero);
  ReleaseHeld(call, base, kHeld3);
  ReleaseHeld(call, base, kHeld4);
  vela::Store32(base, GA(kHeld1), 0);
  vela::Store32(base, GA(kHeld2), 0);
}

// The held voice of the current object's side: held 2 for side 0, held 1 for side 1.
PPC_FUNC(SoundCmd_StopHeldVoice) {
  using namespace arcade_sound_processor_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_StopHeldVoice);
  Arc arc(base);
  const uint8_t side = vela::Load8(base, arc.A(6) + wr::player::kSideIndex);
  if (side > 1) return;  // only the two sides hold a voice
  const uint32_t held = kHeld2 - 4u * side;
  if (vela::Load32(base, GA(held)) != 0) ReleaseHeld(call, base, held);
}

PPC_FUNC(SoundCmd_PauseVoices) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_PauseVoices);
  arcade_sound_processor_detail::EachStreamVoice(call, base);
}

PPC_FUNC(SoundCmd_ResumeVoices) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SoundCmd_ResumeVoices);
  arcade_sound_processor_detail::EachStreamVoice(call, base);
}

}  // namespace guest
