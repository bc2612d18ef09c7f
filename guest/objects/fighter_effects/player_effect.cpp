// The player-attached effect (type 0x23): small effects placed by their owner, a player, that either follow
// the owner step by step or stay in place and blink, drawn on two steps out of three.
#include <cstdint>
#include <utility>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace player_effect_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;

// Spawners take a record, link it to the player in A6 and store a variant, some also a look and a
// side. An init step then starts the animation and places the record at the owner's position plus
// an offset and a random jitter. FollowOwner afterwards adds the owner's movement since the last
// step, while Blink leaves the position alone. Both move the state on once the frame's low image
// byte is set. PlayerEffect_Init must record the owner's position before FollowOwner runs, because
// the movement is measured against it.
constexpr uint8_t kPlayerEffectType = 0x23;
constexpr uint32_t kLayer = 0x10, kImageLow = 0x15, kLook = 0x46;
constexpr uint32_t kOwnerX = 0x88, kOwnerY = 0x8A, kBlink = 0x92, kSide = 0x93;
constexpr uint8_t kLife = 30, kBlinkSteps = 3, kFixedEntry = 8;
constexpr uint8_t kSide0Layer = 8, kSide1Layer = 0x0A;
// The owner's fields.
constexpr uint32_t kOwnerSide = 0x381, kFighterId = 0x39D;
constexpr uint8_t kSecondPairFighter = 2;
// Game data.
constexpr uint32_t kChances = 0x83A3365Cu, kJitter = 0x83A3367Cu, kFixedOffsets = 0x83A33684u;
constexpr uint32_t kAnimations = 0x83B4A6E4u, kFighterOffsets = 0x83B4A6A0u, kRestartFrame = 0x83B4A6FCu;

using fx::AddWord;
using fx::Word;

// A new effect of this type and `variant` for the owner in A6.
void Owned(uint8_t* base, const Arc& arc, uint32_t object, uint8_t variant) {
  vela::Store8(base, object + kVariant, variant);
  // Only the low 16 bits of the owner's address are kept; later steps get the owner back through
  // fx::Linked.
  vela::Store16(base, object + kLink, uint16_t(arc.A(6)));
}
void SetSide(uint8_t* base, const Arc& arc, uint32_t object) {
  vela::Store8(base, object + kSide, fx::Byte(base, arc.A(6) + kOwnerSide));
}

// The random jitter added to the position: D2.w = dx, D3.w = dy.
void Jitter(Caller& call, uint8_t* base, const Arc& arc, uint32_t object) {
  // The results come back in D2 and D3 while D0 and D1 are overwritten, so callers must load those
  // two afterwards.
  call(addr::PlayerEffect_RandomJitter);
  AddWord(base, object + kX, arc.DW(2));
  AddWord(base, object + kY, arc.DW(3));
}

// One blinking step: the counter's third step is not drawn and starts it again.
void BlinkOrDraw(Caller& call, uint8_t* base, uint32_t object) {
  // From 3 the counter goes to 2 and 1, both drawn, then to 0, which skips the drawing and reloads
  // 3.
  const uint8_t left = uint8_t(fx::Byte(base, object + kBlink) - 1);
  vela::Store8(base, object + kBlink, left);
  if (left == 0) {
    vela::Store8(base, object + kBlink, kBlinkSteps);
    return;
  }
  call(addr::CurObj_CullAndDispatch);
}

// The running state ends when the frame's low image byte is set.
bool EndOfAnimation(uint8_t* base, uint32_t object) { return fx::Byte(base, object + kImageLow) != 0; }

}  // namespace player_effect_detail

PPC_FUNC(SpawnObjectType23RandomLook) {
  using namespace player_effect_detail;
  fx::Spawn(ctx, base, addr::SpawnObjectType23RandomLook, kPlayerEffectType,
            [base](Caller& call, Arc& arc, uint32_t object) {
              Owned(base, arc, object, 0);
              call(addr::Arcade_RandomByte);
              arc.SetDB(0, arc.DB(0) & 1);
              vela::Store8(base, object + kLook, arc.DB(0));
              SetSide(base, arc, object);
            });
}

PPC_FUNC(SpawnObjectType23ByChance) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::SpawnObjectType23ByChance);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, arc.DW(0) & 0x1F);
  // A chance byte of 0 means no effect, and no record is taken; any other value n gives look n -
  // 1. With variant 2, a byte of 3 leads to look 2 and animation entry 4.
  arc.SetDB(1, fx::Byte(base, GA(kChances) + arc.DW(0)));
  if (arc.DB(1) == 0) return;
  const uint32_t object = fx::TakeObject(call, base, arc, kPlayerEffectType);
  if (object == 0) return;
  Owned(base, arc, object, 2);
  // D1 still holds the chance byte from before TakeObject, so that call must leave it alone.
  arc.SetDB(1, uint8_t(arc.DB(1) - 1));
  vela::Store8(base, object + kLook, arc.DB(1));
  SetSide(base, arc, object);
}

PPC_FUNC(SpawnObjectType23) {
  using namespace player_effect_detail;
  fx::Spawn(ctx, base, addr::SpawnObjectType23, kPlayerEffectType,
            [base](Caller&, Arc& arc, uint32_t object) { Owned(base, arc, object, 6); });
}

PPC_FUNC(PlayerEffect_FollowOwner) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::PlayerEffect_FollowOwner);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store8(base, object + kLayer, fx::Byte(base, object + kSide) != 0 ? kSide1Layer : kSide0Layer);
  const uint32_t owner = fx::Linked(base, object);
  for (const auto& [at, seen] : {std::pair{kX, kOwnerX}, std::pair{kY, kOwnerY}}) {
    // Adding the difference instead of copying the position keeps the effect's own offset and
    // jitter. If the owner went from 100 to 103, an effect at 90 moves to 93 and 103 becomes the
    // new reference.
    const uint16_t now = Word(base, owner + at);
    AddWord(base, object + at, uint16_t(now - Word(base, object + seen)));
    vela::Store16(base, object + seen, now);
  }
  // Either the end frame or the spent life count ends this state; the else keeps one step from
  // advancing it twice.
  if (EndOfAnimation(base, object)) {
    fx::AddToState(base, object);
  } else if (fx::CountDown(base, arc, object + kCounter) == 0) {
    fx::AddToState(base, object);
  }
  call(addr::CurObj_StepAnimation);
  if (fx::Byte(base, object + kVariant) != 0) {
    call(addr::CurObj_CullAndDispatch);
  } else {
    BlinkOrDraw(call, base, object);
  }
}

PPC_FUNC(PlayerEffect_Blink) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::PlayerEffect_Blink);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  // Only the animation ends this state: neither the life counter nor the owner is read here.
  if (EndOfAnimation(base, object)) fx::AddToState(base, object);
  call(addr::CurObj_StepAnimation);
  BlinkOrDraw(call, base, object);
}

PPC_FUNC(PlayerEffect_StartVariantAnim) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::PlayerEffect_StartVariantAnim);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The list entry is variant plus look, so a look of 2 under variant 0 would land on variant 2's
  // first entry.
  arc.SetDB(0, uint8_t(fx::Byte(base, object + kVariant) + fx::Byte(base, object + kLook)));
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

// The owner's fighter picks a list of (dx, dy) byte pairs, the variant the pair; dx is mirrored when the
// owner faces the other way.
PPC_FUNC(PlayerEffect_PlaceAtOwnerOffset) {
  using namespace player_effect_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6), owner = fx::Linked(base, object);
  arc.SetA(0, owner);
  arc.SetDW(0, uint16_t(2 * int16_t(int8_t(fx::Byte(base, owner + kFighterId)))));
  const uint32_t block = vela::Load32(base, GA(kFighterOffsets));
  // This word is an offset from the start of the block, not an address. Fighter 3 finds it at byte
  // 6.
  arc.SetDW(1, Word(base, block + uint32_t(int32_t(arc.DWs(0)))));
  const uint32_t pairs = block + uint32_t(int32_t(arc.DWs(1)));
  arc.SetA(1, pairs);
  arc.SetDB(0, fx::Byte(base, object + kVariant));
  // The variant is a byte offset and is not scaled by the pair size: variants 0, 2 and 6 select
  // pairs 0, 1 and 3. An odd variant would straddle two pairs.
  const uint32_t pair = pairs + arc.DW(0);
  int16_t dx = int8_t(fx::Byte(base, pair));
  const int16_t dy = int8_t(fx::Byte(base, pair + 1));
  if (fx::Byte(base, owner + kFlip) != 0) dx = int16_t(-dx);
  arc.SetDW(1, uint16_t(dx));
  arc.SetDW(2, uint16_t(dy));
  // The position is set outright, so the jitter has to be added after this call.
  vela::Store16(base, object + kX, uint16_t(Word(base, owner + kX) + uint16_t(dx)));
  vela::Store16(base, object + kY, uint16_t(Word(base, owner + kY) + uint16_t(dy)));
}

PPC_FUNC(PlayerEffect_BlinkThunk) {
  objects::CallOnly<0x50>(ctx, base, addr::PlayerEffect_BlinkThunk, addr::PlayerEffect_Blink);
}

// dx and dy from bits 0 to 2 and 3 to 5 of one random byte.
PPC_FUNC(PlayerEffect_RandomJitter) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::PlayerEffect_RandomJitter);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  // The copy is taken before D0 is cut down to bits 0 to 2, or dy's bits would be lost. For a
  // random byte 0x2B, dx is table entry 3 and dy entry 5.
  arc.SetDW(1, arc.DW(0));
  arc.SetDW(0, arc.DW(0) & 7);
  arc.SetDW(2, uint16_t(int16_t(int8_t(fx::Byte(base, GA(kJitter) + arc.DW(0))))));
  arc.SetDB(1, uint8_t(arc.DB(1) >> 3));
  arc.SetDW(1, arc.DW(1) & 7);
  arc.SetDW(3, uint16_t(int16_t(int8_t(fx::Byte(base, GA(kJitter) + arc.DW(1))))));
}

PPC_FUNC(PlayerEffect_Init) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::PlayerEffect_Init);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  call(addr::PlayerEffect_StartVariantAnim);
  const uint32_t owner = fx::Linked(base, object);
  vela::Store8(base, object + kFlip, fx::Byte(base, owner + kFlip));
  // This is the reference for FollowOwner's first difference; a stale value would make the effect
  // jump.
  vela::Store16(base, object + kOwnerX, Word(base, owner + kX));
  vela::Store16(base, object + kOwnerY, Word(base, owner + kY));
  vela::Store8(base, object + kCounter, kLife);
  vela::Store8(base, object + kLayer, 0);
  call(addr::PlayerEffect_PlaceAtOwnerOffset);
  Jitter(call, base, arc, object);
}

PPC_FUNC(PlayerEffect_InitFixedOffset) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::PlayerEffect_InitFixedOffset);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  const uint32_t owner = fx::Linked(base, object);
  // A pair is two words, so fighter 2 reads dx at byte 4 and dy at byte 6; other fighters use
  // bytes 0 and 2.
  const uint16_t pair = fx::Byte(base, owner + kFighterId) == kSecondPairFighter ? 4 : 0;
  arc.SetDW(1, pair);
  const uint8_t facing = fx::Byte(base, owner + kFlip);
  vela::Store8(base, object + kFlip, facing);
  uint16_t dx = Word(base, GA(kFixedOffsets) + pair);
  if (facing != 0) dx = uint16_t(-dx);
  arc.SetDW(0, dx);
  vela::Store16(base, object + kX, uint16_t(Word(base, owner + kX) + dx));
  vela::Store16(base, object + kY, uint16_t(Word(base, owner + kY) + Word(base, GA(kFixedOffsets) + 2 + pair)));
  vela::Store8(base, object + kCounter, kLife);
  vela::Store8(base, object + kLayer, 0);
  Jitter(call, base, arc, object);
  vela::Store8(base, object + kBlink, kBlinkSteps);
  // D0 is loaded after Jitter, whose random call overwrites it.
  arc.SetDW(0, kFixedEntry);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(PlayerEffect_FlipAndRestart) {
  using namespace player_effect_detail;
  Caller call(ctx, base, addr::PlayerEffect_FlipAndRestart);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  vela::Store8(base, object + kFlip, fx::Byte(base, object + kFlip) ^ 1);
  // The jitter is added to the present position, not to the owner's, so the effect shifts from
  // where it last stood.
  Jitter(call, base, arc, object);
  vela::Store8(base, object + kBlink, kBlinkSteps);
  arc.SetA(0, vela::Load32(base, GA(kRestartFrame)));
  call(addr::CurObj_StartFrame);
}

}  // namespace guest
