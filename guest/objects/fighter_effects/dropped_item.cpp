// The dropped item (type 0x28): an item knocked out of a fighter's hands flies off, falls, bounces once and
// lands beside its two companions, then waits until its owner walks over it; an item its owner cannot take
// back bounces along for 256 steps and disappears.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace dropped_item_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;

// Moves a knocked-out item and the two companions it makes on landing, all one object type told
// apart by the variant byte. DroppedItem_Init gives an object its animation and, for the item, its
// launch. DroppedItem_Run then steps the item through the table on its sub-state byte, or hands an
// object whose expiry byte is set to DroppedItem_BounceAndExpire. The item holds 16-bit links to
// its owner and to both companions, through which the pick-up advances the companions and writes
// the owner's fields. A companion link of 0 means there is none, so the landing has to settle both
// links before a pick-up reads them.
constexpr uint8_t kItemType = 0x28;
constexpr uint32_t kSubState = 0x03, kLayer = 0x10, kVelocityX = 0x3C, kVelocityY = 0x3E;
constexpr uint32_t kAccelerationX = 0x40, kAccelerationY = 0x42, kOwnerSideCopy = 0x46;
// The second link is a word at 0x80 and 0x81 and the expiry byte follows directly at 0x82, so a
// wider link would overwrite it.
constexpr uint32_t kFirstCompanion = 0x2A, kSecondCompanion = 0x80, kExpires = 0x82;
constexpr uint8_t kItem = 0, kFirst = 1, kSecond = 2;
constexpr uint16_t kFloor = 40, kBounceFloor = 41, kBounceVelocity = 0x1C0;
constexpr uint16_t kLaunchX = 0x380, kLaunchY = 0x400, kGravity = 0x40, kLife = 0x100;
constexpr uint16_t kSide0Palette = 1, kSide1Palette = 0x10;
constexpr uint16_t kEdge = 24, kViewWidth = 384;
constexpr uint16_t kReachX = 0x18, kReachY = 0x10;
constexpr uint32_t kLinkedRuleBit = 30;
// The owner's fields.
constexpr uint32_t kOwnerState = 0x02, kOwnerSubState = 0x03, kOwnerSide = 0x381;
constexpr uint32_t kVersion1 = 0x382, kVersion2 = 0x3B6, kData = 0x34, kItemHeld = 0x14C, kHits = 0x162;
// Work RAM.
constexpr uint32_t kFrameCounter = 0x1C, kViewLeft = 0xF88;
// Game data and sound.
constexpr uint32_t kAnimations = 0x83B48748u, kDataTables = 0x83B3D744u;
// Byte offsets into a table of 32-bit pointers: 0x2C is entry 11 and 0x70 is entry 28.
constexpr uint16_t kOwnData = 0x2C, kOtherVersionData = 0x70;
constexpr uint32_t kSoundPair = 0x01A901A8u;
constexpr uint16_t kSoundParameter = 0x90;
// AddToSubState moves the sub-state on by 2 for each entry, so the three steps answer to 0, 2 and
// 4.
constexpr objects::StateTable kItemSteps{kSubState, 0x83A33558u, 3};

using fx::SetWord;
using fx::Word;

// D1 and D3 are overwritten, so a caller must not keep values in them across this.
void Sound(Caller& call, Arc& arc) {
  arc.SetDL(1, kSoundPair);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_PlayFacingSideCh1);
}

void StartEntry(Caller& call, uint8_t* base, Arc& arc, uint32_t entry) {
  arc.SetDL(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

void AddToSubState(uint8_t* base, uint32_t object) {
  vela::Store8(base, object + kSubState, uint8_t(fx::Byte(base, object + kSubState) + 2));
}

// Height grows upward, and the compare is unsigned: 0 to 39 count as below. The restart heights 40
// and 41 do not, so an object just put back on the floor is not taken as landed again until it has
// moved down.
bool BelowFloor(uint8_t* base, uint32_t object) { return Word(base, object + kY) < kFloor; }

// A companion beside the landed item: its link goes into the item's word `link`.
uint32_t Companion(Caller& call, uint8_t* base, Arc& arc, uint32_t item, uint8_t variant, uint32_t link) {
  const uint32_t companion = fx::TakeObject(call, base, arc, kItemType);
  if (companion == 0) return 0;
  vela::Store8(base, companion + kVariant, variant);
  SetWord(base, companion + kX, Word(base, item + kX));
  SetWord(base, companion + kY, Word(base, item + kY));
  // Only the low 16 bits of the address are kept; AdvanceCompanion adds the work RAM base again.
  SetWord(base, item + link, uint16_t(companion));
  return companion;
}

// Clears a companion's expiry byte unless the rule bit says to keep it.
void UnlessRuleKeeps(Caller& call, uint8_t* base, uint32_t companion) {
  if (call(addr::RuleFlags_TestBit, {kLinkedRuleBit}) == 0) vela::Store8(base, companion + kExpires, 0);
}

// A companion's link word names it once it was made; 0 when none was free at the landing.
void AdvanceCompanion(uint8_t* base, uint32_t item, uint32_t link) {
  const uint16_t offset = Word(base, item + link);
  if (offset == 0) return;
  fx::AddToState(base, vela::Load32(base, GA(fx::kWorkRamBaseWord)) + offset);
}

}  // namespace dropped_item_detail

// Moving the state on keeps this setup from being repeated. The item alone gets motion, a life, a
// palette and a sound; a companion stays where the landing put it and only starts an animation,
// entry 2 for the first and 3 or 4 for the second.
PPC_FUNC(DroppedItem_Init) {
  using namespace dropped_item_detail;
  Caller call(ctx, base, addr::DroppedItem_Init);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  const uint8_t variant = fx::Byte(base, object + kVariant);
  uint32_t entry = 2;
  if (variant == kItem) {
    vela::Store8(base, object + kLayer, 2);
    const bool flipped = fx::Byte(base, object + kFlip) != 0;
    // The flip mirrors the launch: 0x380 one way, -0x380 (stored as 0xFC80) the other.
    SetWord(base, object + kVelocityX, flipped ? uint16_t(-kLaunchX) : kLaunchX);
    SetWord(base, object + kAccelerationX, 0);
    SetWord(base, object + kVelocityY, kLaunchY);
    SetWord(base, object + kAccelerationY, kGravity);
    const uint32_t owner = fx::Linked(base, object);
    // The life is set for the item whether or not it will expire; only DroppedItem_BounceAndExpire
    // counts it down.
    SetWord(base, object + kCounter, kLife);
    fx::OverridePalette(base, object, fx::Byte(base, owner + kOwnerSide) != 0 ? kSide1Palette : kSide0Palette);
    Sound(call, arc);
    entry = 0;
  } else if (variant == kSecond) {
    // The side comes from the copy made at the landing, because Companion writes no owner link
    // into the new object.
    entry = fx::Byte(base, object + kOwnerSideCopy) != 0 ? 4 : 3;
  }
  StartEntry(call, base, arc, entry);
}

// The life is lowered before it is tested, so a life of 0x100 gives 255 moving steps and the 256th
// frees the object. After the free the routine must return at once, as the object is no longer its
// own to move or draw.
PPC_FUNC(DroppedItem_BounceAndExpire) {
  using namespace dropped_item_detail;
  Caller call(ctx, base, addr::DroppedItem_BounceAndExpire);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  const uint16_t life = uint16_t(Word(base, object + kCounter) - 1);
  SetWord(base, object + kCounter, life);
  if (life == 0) {
    call(addr::Obj_Free);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (BelowFloor(base, object)) {
    // The fall is turned round and halved: a velocity of -0x200 becomes 0x100. The cast to a
    // signed word before the shift keeps the sign of the result.
    SetWord(base, object + kVelocityY, uint16_t(int16_t(-int16_t(Word(base, object + kVelocityY))) >> 1));
    SetWord(base, object + kY, kBounceFloor);
  }
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

// One step in four, spread over the pool by the runner's count: the owner, standing, within 24 across and
// 16 up or down takes the item back.
PPC_FUNC(DroppedItem_AwaitPickUp) {
  using namespace dropped_item_detail;
  Caller call(ctx, base, addr::DroppedItem_AwaitPickUp);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  // D7 is the runner's count, so objects at neighbouring counts do their test on different frames.
  // A skipped step costs nothing visible here, since DroppedItem_Run still calls
  // CurObj_CullAndDispatch afterwards.
  arc.SetDB(0, uint8_t(fx::Byte(base, ram + kFrameCounter) + arc.DB(7)));
  if ((arc.DB(0) & 3) != 0) return;
  const uint32_t owner = fx::Linked(base, object);
  if (fx::Byte(base, owner + kOwnerState) != 2 || fx::Byte(base, owner + kOwnerSubState) != 0) return;
  // Adding the reach first lets one unsigned compare cover both sides: a distance of -24 gives 0
  // and +24 gives 48, both accepted, while -25 wraps to 0xFFFF and is refused. The height test
  // below works alike with 16.
  arc.SetDW(0, uint16_t(Word(base, object + kX) - Word(base, owner + kX) + kReachX));
  if (arc.DW(0) > 2 * kReachX) return;
  arc.SetDW(0, uint16_t(Word(base, object + kY) - Word(base, owner + kY) + kReachY));
  if (arc.DW(0) > 2 * kReachY) return;
  fx::AddToState(base, object);
  // The companions leave their present state together with the item; a link of 0 is passed over,
  // so a landing that found too few free objects can still be picked up.
  AdvanceCompanion(base, object, kFirstCompanion);
  AdvanceCompanion(base, object, kSecondCompanion);
  vela::Store8(base, owner + kHits, 0);
  vela::Store8(base, owner + kItemHeld, 1);
  // Both owner bytes must be non-zero to choose the pointer at 0x70; if either is 0, the one at
  // 0x2C is used.
  const bool other_version = fx::Byte(base, owner + kVersion1) != 0 && fx::Byte(base, owner + kVersion2) != 0;
  const uint16_t data = other_version ? kOtherVersionData : kOwnData;
  arc.SetDW(0, data);
  vela::Store32(base, owner + kData, vela::Load32(base, vela::Load32(base, GA(kDataTables)) + data));
  Sound(call, arc);
}

// Stops sideways flight within 24 of the view's edges, but neither moves the item back nor touches
// its fall, so it drops straight down from there. With the view's left at 100, x 123 gives -1 and
// x 460 gives 0 on the right, and both stop; 124 to 459 fly on. The differences are read as signed
// words, so they hold when the coordinates wrap.
PPC_FUNC(DroppedItem_StopAtViewEdge) {
  using namespace dropped_item_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t x = Word(base, object + kX), left = Word(base, arc.A(5) + kViewLeft);
  const bool past_left = int16_t(uint16_t(x - kEdge - left)) < 0;
  const bool past_right = int16_t(uint16_t(x + kEdge - uint16_t(left + kViewWidth))) >= 0;
  if (past_left || past_right) SetWord(base, object + kVelocityX, 0);
}

// The first contact puts the item exactly on the floor and throws it up again with a fixed
// velocity, whatever its falling speed was. The sideways velocity is kept, and the next sub-state
// takes over on the following step.
PPC_FUNC(DroppedItem_FirstFall) {
  using namespace dropped_item_detail;
  Caller call(ctx, base, addr::DroppedItem_FirstFall);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::DroppedItem_StopAtViewEdge);
  if (BelowFloor(base, object)) {
    AddToSubState(base, object);
    SetWord(base, object + kY, kFloor);
    SetWord(base, object + kVelocityY, kBounceVelocity);
  }
  call(addr::CurObj_StepAnimation);
}

// The landing makes the two companions. Their links are cleared first, so that a companion no record was
// free for is not named by a link the record's previous user left.
PPC_FUNC(DroppedItem_SecondFall) {
  using namespace dropped_item_detail;
  Caller call(ctx, base, addr::DroppedItem_SecondFall);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t item = arc.A(6);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::DroppedItem_StopAtViewEdge);
  if (!BelowFloor(base, item)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  AddToSubState(base, item);
  SetWord(base, item + kFirstCompanion, 0);
  SetWord(base, item + kSecondCompanion, 0);
  // The second companion is tried only when the first was made, so a lone second one cannot occur.
  // With a single free object the second link stays 0.
  if (const uint32_t first = Companion(call, base, arc, item, kFirst, kFirstCompanion); first != 0) {
    vela::Store8(base, first + kFlip, fx::Byte(base, item + kFlip));
    UnlessRuleKeeps(call, base, first);
    if (const uint32_t second = Companion(call, base, arc, item, kSecond, kSecondCompanion); second != 0) {
      vela::Store8(base, second + kOwnerSideCopy, fx::Byte(base, fx::Linked(base, item) + kOwnerSide));
      UnlessRuleKeeps(call, base, second);
    }
  }
  // The landed animation replaces the flying one, so CurObj_StepAnimation is not called in this
  // step.
  StartEntry(call, base, arc, 1);
}

// The expiry byte is tested before the variant, so it overrides the item's steps and the
// companions alike; that path does its own animation and display and must not reach the call at
// the end. The first companion's animation is not stepped, while the second's is.
PPC_FUNC(DroppedItem_Run) {
  using namespace dropped_item_detail;
  Caller call(ctx, base, addr::DroppedItem_Run);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  if (fx::Byte(base, object + kExpires) != 0) {
    call(addr::DroppedItem_BounceAndExpire);
    return;
  }
  const uint8_t variant = fx::Byte(base, object + kVariant);
  if (variant == kItem) {
    objects::Dispatch(call, base, kItemSteps);
  } else if (variant == kSecond) {
    call(addr::CurObj_StepAnimation);
  }
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
