// The carrier assist: it takes a cargo object (type 45) 16 pixels above itself, sinks with it to the height
// 112, hovers there bobbing by 2 pixels every 10 frames and releases the cargo at the sixth bob.
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"

namespace guest {

namespace objects::assists::carrier {

using namespace assist;

constexpr uint32_t kActive = 0x00, kLayer = 0x10, kType = 0x20, kCargoLink = kOwner, kBobsLeft = 0x80;
constexpr uint32_t kReleased = 0x80;  // the cargo's byte: 0 held, 1 released
constexpr uint32_t kPlayerSlot = 0x2C4;
constexpr uint8_t kCargoType = 45, kBobPeriod = 10, kBobs = 6;
constexpr uint16_t kCargoAbove = 16, kHoverHeight = 112, kSinkStep = 2, kBobStep = 2;
constexpr uint32_t kPaletteSlot = 0x83B47A50u, kPaletteLine = 0x3A0;  // line 29
constexpr uint32_t kFramePointer = 0x83C19CA0u;

// The cargo, or 0 when the creation state found no free record (the link is then 0: no object lies at
// work RAM offset 0).
uint32_t Cargo(uint8_t* base) {
  const uint16_t link = ObjectWord(base, kCargoLink);
  return link == 0 ? 0 : WorkRam(base) + link;
}

}  // namespace objects::assists::carrier

PPC_FUNC(CarrierAssist_Create) {
  using namespace objects::assists::carrier;
  Caller call(ctx, base, addr::CarrierAssist_Create);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t carrier = Object(base);
  AdvanceState(base, kState);
  vela::Store8(base, carrier + kLayer, 6);
  call(addr::Obj_AllocFromList6D8);
  if (arc.FR() != 0) {
    const uint32_t cargo = arc.A(4);
    const uint16_t link = uint16_t(cargo);
    vela::Store8(base, cargo + kActive, 1);
    vela::Store8(base, cargo + kType, kCargoType);
    vela::Store8(base, cargo + kReleased, 0);
    SetObjectWord(base, kCargoLink, link);
    arc.SetA(0, FeaturedPlayer(base));
    vela::Store16(base, arc.A(0) + kPlayerSlot, link);
    vela::Store16(base, cargo + kX, ObjectWord(base, kX));
    vela::Store16(base, cargo + kY, uint16_t(ObjectWord(base, kY) + kCargoAbove));
    vela::Store8(base, cargo + kFacing, vela::Load8(base, carrier + kFacing));
  } else {
    SetObjectWord(base, kCargoLink, 0);  // no cargo: the later states leave it alone
  }
  MergeAssistPalette(call, base, kPaletteSlot, kPaletteLine);
  StartFrameAt(call, base, kFramePointer);
}

PPC_FUNC(CarrierAssist_Descend) {
  using namespace objects::assists::carrier;
  Arc arc(base);
  const uint32_t carrier = Object(base);
  if (ObjectWord(base, kY) <= kHoverHeight) {
    AdvanceState(base, kSubState);
    vela::Store8(base, carrier + kTimer, kBobPeriod);
    vela::Store8(base, carrier + kBobsLeft, kBobs);
    return;
  }
  SetObjectWord(base, kY, uint16_t(ObjectWord(base, kY) - kSinkStep));
  const uint32_t cargo = Cargo(base);
  if (cargo == 0) return;
  arc.SetA(4, cargo);
  vela::Store16(base, cargo + kY, uint16_t(vela::Load16(base, cargo + kY) - kSinkStep));
}

PPC_FUNC(CarrierAssist_HoverAndRelease) {
  using namespace objects::assists::carrier;
  Arc arc(base);
  const uint32_t carrier = Object(base);
  const uint8_t timer = uint8_t(vela::Load8(base, carrier + kTimer) - 1);
  vela::Store8(base, carrier + kTimer, timer);
  if (timer != 0) return;
  vela::Store8(base, carrier + kTimer, kBobPeriod);
  SetObjectWord(base, kY, uint16_t(ObjectWord(base, kY) ^ kBobStep));
  const uint32_t cargo = Cargo(base);
  if (cargo == 0) return;
  arc.SetA(4, cargo);
  if (vela::Load8(base, cargo + kReleased) != 0) return;
  vela::Store16(base, cargo + kY, uint16_t(ObjectWord(base, kY) + kCargoAbove));
  const uint8_t left = uint8_t(vela::Load8(base, carrier + kBobsLeft) - 1);
  vela::Store8(base, carrier + kBobsLeft, left);
  if (left != 0) return;
  vela::Store8(base, cargo + kReleased, 1);
}

}  // namespace guest
