// Player helpers of the common states: the orbiting-objects effect with its random duration, the press
// count by which a player works free, a pending horizontal shift, the timed spark effect, the super meter
// under the game mode, and two resets.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace player_effects_detail {

using namespace fighters;

inline constexpr uint32_t kOrbitRows = 0x83A29460u, kOrbitRowsSecond = 0x83A29440u;
inline constexpr uint32_t kOrbitDurations = 0x83A29340u;
// The first mask picks one of 32 row bytes. The second leaves an even offset from 0 to 62, one of
// the 32 words in a 64-byte row, which is why the row number is shifted by 6.
inline constexpr uint16_t kRowMask = 0x001F, kDurationMask = 0x003E;
inline constexpr unsigned kRowShift = 6;

// The two masks share bits 0 to 2, so one new press can count under both.
inline constexpr uint16_t kDirections = 0x000F, kWorkFreeButtons = 0x7007;
inline constexpr uint32_t kRandomMasks = 0x83B3D670u;  // the long holding their address
inline constexpr uint32_t kPressSteps = 0x83A29480u;
inline constexpr uint32_t kBitMask = 0x1F;

inline constexpr uint8_t kEffectWait = 8;
// Only bits 5 and 13 are clear, and a clear bit means fire: that is the chance of 2 in 16.
inline constexpr uint16_t kEffectChances = 0xDFDF;
inline constexpr uint8_t kSparkType = 0x28;
inline constexpr uint16_t kSparkRise = 0x50;
inline constexpr uint32_t kObjectType = 0x20, kObjectOwner = 0x28, kObjectVersion = 0x82;
inline constexpr uint16_t kSparkTask = 0x2012;
inline constexpr uint32_t kEffectPointers = 0x83B3D744u;  // the long holding their address
// Byte offsets into the table of pointers, not to be confused with field::kEffectPointer, the
// player's own field.
inline constexpr uint16_t kEffectPointer = 0x84, kEffectPointerVersion = 0x88;
inline constexpr uint32_t kEffectPointerA = 0x84A40918u, kEffectPointerB = 0x84A40922u;

inline constexpr int8_t kMeterCap = 48;
inline constexpr uint32_t kMeterEnable = 0x83CA6C84u, kExtraMeterEnable = 0x83CA6C88u;
inline constexpr uint8_t kMeterOn = 2;

// A random byte of the arcade generator in D0.b.
inline uint8_t Random(Caller& call, Arc& arc) {
  call(addr::Arcade_RandomByte);
  return arc.DB(0);
}

// Two random draws: the first picks a row through the row table, the second a duration within that
// row. The duration is stored before the objects are spawned.
void PlayerStartOrbitEffect(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetA(0, GA(p.U8(field::kOrbitRowTable) == 1 ? kOrbitRowsSecond : kOrbitRows));
  Random(call, arc);
  arc.SetDW(0, arc.DW(0) & kRowMask);
  // Only the low byte is replaced. The mask has already cleared the high byte, so D0.w is exactly
  // the row number.
  arc.SetDB(0, vela::Load8(base, arc.A(0) + arc.DW(0)));
  arc.SetDW(6, arc.DW(0));
  // Row 2 starts at byte 128. A second draw of 0x2B masks to 42, so the duration is the word at
  // offset 170. D6.w keeps the row while D0 is reused.
  arc.SetDW(0, uint16_t(arc.DW(0) << kRowShift));
  arc.SetA(0, GA(kOrbitDurations) + arc.DW(0));
  Random(call, arc);
  arc.SetDW(0, arc.DW(0) & kDurationMask);
  p.Set16(field::kOrbitDuration, vela::Load16(base, arc.A(0) + arc.DW(0)));
  call(addr::Player_SpawnOrbitObjects);
}

// An active side counts its button presses. An inactive one gains a fixed step at random instead.
void PlayerUpdatePressCount125(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  uint8_t count = p.U8(field::kPressCount);
  if (p.U8(field::kSideActive) != 0) {
    const uint16_t last = p.U16(field::kButtonsPrevious);
    const bool from_rest = (last & kDirections) == 0;
    arc.SetDL(1, from_rest ? 1 : 0);
    // Only buttons that are down now and were up before count, so holding one adds nothing. A new
    // direction scores 2 only if no direction was held before. From 0 to 0x1001 adds 2 + 1 = 3.
    const uint16_t pressed = uint16_t(~last & p.U16(field::kButtons));
    arc.SetDW(2, pressed);
    if (from_rest && (pressed & kDirections)) count = uint8_t(count + 2);
    if (pressed & kWorkFreeButtons) count = uint8_t(count + 1);
    p.Set8(field::kPressCount, count);
    return;
  }
  const uint32_t masks = vela::Load32(base, GA(kRandomMasks));
  arc.SetDL(2, vela::Load32(base, masks + 4u * p.U16(field::kMaskIndex)));
  // The low five random bits pick one bit of the 32-bit mask, and the count rises only if it is
  // set. A mask with eight bits set thus succeeds for 8 of the 32 picks.
  const uint32_t bit = Random(call, arc) & kBitMask;
  if ((arc.DL(2) & (1u << bit)) == 0) return;
  const uint8_t index = p.U8(field::kExtraFighter) != 0 ? kExtraFighterSelector : p.U8(field::kFighter);
  p.Set8(field::kPressCount, uint8_t(count + vela::Load8(base, GA(kPressSteps) + index)));
}

void PlayerApplyPendingShift(uint8_t* base) {
  Arc arc(base);
  const fighters::Player p(base);
  arc.SetFA(0);
  if (p.U8(fighters::field::kPendingShiftFlag) == 0) return;
  uint16_t shift = p.U16(fighters::field::kPendingShift);
  // Facing 0 reverses the shift by 16-bit negation: a shift of 8 becomes 0xFFF8 and takes X from
  // 0x0100 to 0x00F8.
  if (p.U8(fighters::field::kFacing) == 0) shift = uint16_t(-shift);
  arc.SetDW(0, shift);
  // This changes the high word of the 32-bit position and leaves the fraction below it. Clearing
  // the flag afterwards makes the shift apply only once.
  p.Set16(fighters::field::kX, uint16_t(p.U16(fighters::field::kX) + shift));
  p.Set8(fighters::field::kPendingShiftFlag, 0);
}

// Waits eight frames after the first request, then fires with a chance of 2 in 16 each frame: a spark object
// above the player and the task that goes with it, and the player's effect pointer switched.
void PlayerUpdateEffect14C(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(field::kEffectRequest) == 0) return;
  // The counter stops at 8 and is not reset in this routine, so the wait is not repeated while it
  // stays there.
  if (const uint8_t counted = p.U8(field::kEffectCounter); counted < kEffectWait) {
    p.Set8(field::kEffectCounter, uint8_t(counted + 1));
    return;
  }
  const uint32_t n = Random(call, arc) & 0x0F;
  arc.SetDW(1, kEffectChances);
  if (kEffectChances & (1u << n)) return;
  // The request is dropped before the allocation. If no object is free, the spark and its task are
  // skipped, but the effect pointer below is still switched.
  p.Set8(field::kEffectRequest, 0);
  const bool version = p.U8(field::kSideActive) != 0 && p.U8(field::kVersion) != 0;
  call(addr::Obj_Alloc);
  if (arc.FR() != 0) {
    const uint32_t spark = arc.A(4);
    vela::Store8(base, spark, 1);
    vela::Store8(base, spark + kObjectType, kSparkType);
    vela::Store16(base, spark + kObjectOwner, uint16_t(p.at()));
    vela::Store16(base, spark + field::kX, p.U16(field::kX));
    vela::Store16(base, spark + field::kY, uint16_t(p.U16(field::kY) + kSparkRise));
    vela::Store8(base, spark + field::kFacing, p.U8(field::kFacing));
    vela::Store8(base, spark + kObjectVersion, version ? 1 : 0);
    if (p.Ram8(ram::kNoTaskRequests) == 0) {
      arc.SetDW(0, kSparkTask);
      // The task gets the opposite side number: 1 for side 0 and 0 for side 1.
      arc.SetDL(1, p.U8(field::kSideIndex) ^ 1u);
      call(addr::TaskQueue_Push);
    }
  }
  arc.SetA(0, vela::Load32(base, GA(kEffectPointers)));
  arc.SetDW(0, version ? kEffectPointerVersion : kEffectPointer);
  const uint32_t now = vela::Load32(base, p.at() + field::kEffectPointer);
  // Once the player holds either of these two pointers, it is set to the second. Any other value
  // is replaced from the table, at 0x84 or, for the version flag, 0x88.
  if (now == GA(kEffectPointerA) || now == GA(kEffectPointerB)) {
    p.Set32(field::kEffectPointer, GA(kEffectPointerB));
  } else {
    p.Set32(field::kEffectPointer, vela::Load32(base, arc.A(0) + arc.DW(0)));
  }
}

}  // namespace player_effects_detail

// Native: r3 = the amount.
PPC_FUNC(Player_AddSuperMeterByMode) {
  using namespace player_effects_detail;
  Caller call(ctx, base, addr::Player_AddSuperMeterByMode);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t amount = uint8_t(ctx.r3.u32);
  const Player p(base);
  const uint32_t ram = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  if (vela::Load8(base, ram + ram::kDemo) != 0 || vela::Load8(base, ram + ram::kMeterOff) != 0 ||
      p.U8(field::kVersion) != 0) {
    return;
  }
  const uint8_t side = p.U8(field::kSideIndex);
  // An extra fighter gains meter only if bit 7 of its side's byte is set.
  if ((vela::Load8(base, GA(kExtraMeterEnable) + side) & 0x80) == 0 && p.U8(field::kExtraFighter) != 0) return;
  // In mode 2 the mode mask test decides. In the other modes the side's enable byte must be
  // exactly 2.
  if (vela::Load8(base, GA(kGameModeByte)) == 2) {
    if (call(addr::Arcade_TestModeMaskBit, {0}) == 0) return;
  } else if (vela::Load8(base, GA(kMeterEnable) + side) != kMeterOn) {
    return;
  }
  // The sum is read as a signed byte before the cap, so it has to stay at or below 127: from a
  // meter of 48, an amount up to 79. For example, 40 + 12 = 52 is stored as 48.
  const int8_t meter = int8_t(uint8_t(p.U8(field::kSuperMeter) + amount));
  p.Set8(field::kSuperMeter, uint8_t(meter > kMeterCap ? kMeterCap : meter));
}

namespace player_effects_detail {

void PlayerClearByte1B2(Caller& call, uint8_t* base) {
  fighters::Player(base).Set8(fighters::field::kByte1B2, 0);
  call(addr::Player_ClearHitFlags);
}

void PlayerAdvanceRoutineByte2(Caller& call, uint8_t* base) {
  const fighters::Player p(base);
  // The routine byte moves on before the pose call, so that call already finds the new value.
  p.Set8(fighters::field::kRoutine, uint8_t(p.U8(fighters::field::kRoutine) + 2));
  call(addr::Player_InitAndStartPose);
}

}  // namespace player_effects_detail

PUGIL_FIGHTER_ROUTINE(Player_StartOrbitEffect, player_effects_detail::PlayerStartOrbitEffect)
PUGIL_FIGHTER_ROUTINE(Player_UpdatePressCount125, player_effects_detail::PlayerUpdatePressCount125)
PUGIL_FIGHTER_LEAF(Player_ApplyPendingShift, player_effects_detail::PlayerApplyPendingShift)
PUGIL_FIGHTER_ROUTINE(Player_UpdateEffect14C, player_effects_detail::PlayerUpdateEffect14C)
PUGIL_FIGHTER_ROUTINE(Player_AdvanceRoutineByte2, player_effects_detail::PlayerAdvanceRoutineByte2)
PUGIL_FIGHTER_ROUTINE(Player_ClearByte1B2, player_effects_detail::PlayerClearByte1B2)

}  // namespace guest
