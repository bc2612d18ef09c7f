// Scene objects whose animations come from the row of pointer slots that the start-up data builders fill:
// the gate on the scene step, the palette-line copy, the frame starters, the third layer's scroll follower,
// the objects that turn round every 64 frames and the positioned animation.
#include "guest/arcade/core/machine.h"
#include "guest/objects/assists/assist_object.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace objects::assists::scene {

using arcade::Size;

// Object fields (from A6).
constexpr uint32_t kState = 0x02, kX = 0x08, kY = 0x0C, kLayer = 0x10, kFacingGiven = 0x11, kFacing = 0x12;
constexpr uint32_t kImageLow = 0x15, kTurnCount = 0x1A, kPlane = 0x25;
constexpr uint8_t kTurnPeriod = 64, kFixedOnScreen = 0xFF;
// Work RAM fields (from A5).
constexpr uint32_t kEntryWord = 0x16, kLayer3X = 0x38, kLayer3Y = 0x3A, kRuleWord = 0x380, kSceneStep = 0x497;

constexpr uint32_t kPaletteRegion = 0x83E09CE8u;
constexpr uint32_t kPositionedAnimBaseTable = 0x83A33364u, kPositionedAnimPlaceTable = 0x83A33370u;
constexpr uint32_t kPositionedAnimSlot = 0x83B47A54u;
// The two tables hold six entries each, up to the routine table that follows them.

uint32_t Object(uint8_t* base) { return Arc(base).A(6); }
uint32_t WorkRam(uint8_t* base) { return Arc(base).A(5); }
uint8_t SceneStep(uint8_t* base) { return vela::Load8(base, WorkRam(base) + kSceneStep); }

// A frame starter: the state moves on, the row's fields are stored, and the frame its slot names starts.
struct FrameStarter {
  uint32_t self;
  uint32_t slot;
  int16_t layer = -1;               // draw-layer selector +0x10, or -1 where it is left alone
  bool facing_from_given = false;   // +0x12 = +0x11
  bool facing_cleared = false;      // +0x12 = 0
  bool turn_countdown = false;      // +0x1A = 64
};

inline constexpr FrameStarter kFrameStarters[] = {
    {addr::SceneObj_StartFrameA, 0x83B47A1Cu},
    {addr::SceneObj_StartFrameB, 0x83B47A20u},
    {addr::SceneObj_StartFrameC, 0x83B47A24u, 0},
    {addr::SceneObj_StartFrameD, 0x83B47A28u, 6},
    {addr::SceneObj_StartFrameE, 0x83B47A2Cu, 6},
    {addr::SceneObj_StartFrameF, 0x83B47A30u, 6, true},
    {addr::SceneObj_StartFrameG, 0x83B47A34u, 6, false, false, true},
    {addr::SceneObj_StartFrameH, 0x83B47A38u, 4, false, true, true},
    {addr::SceneObj_StartFrameI, 0x83B47A4Cu, 0, false, false, true},
};

void StartFrame(vela::PPCContext& ctx, uint8_t* base, const FrameStarter& s) {
  Caller call(ctx, base, s.self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Object(base);
  arcade::NextState(base, object + kState);
  if (s.layer >= 0) vela::Store8(base, object + kLayer, uint8_t(s.layer));
  if (s.facing_from_given) vela::Store8(base, object + kFacing, vela::Load8(base, object + kFacingGiven));
  if (s.facing_cleared) vela::Store8(base, object + kFacing, 0);
  if (s.turn_countdown) vela::Store8(base, object + kTurnCount, kTurnPeriod);
  assist::StartFrameAt(call, base, s.slot);
}

// The turn countdown: one step down; at 0 the drawn facing flips and the countdown starts over.
void CountDownTurn(uint8_t* base) {
  Arc arc(base);
  const uint32_t object = Object(base);
  const uint8_t old = vela::Load8(base, object + kTurnCount);
  const uint8_t now = uint8_t(old - 1);
  vela::Store8(base, object + kTurnCount, now);
  arc.SetFA(int8_t(old));
  arc.SetFR(int8_t(now));
  if (now != 0) return;
  vela::Store8(base, object + kTurnCount, kTurnPeriod);
  vela::Store8(base, object + kFacing, uint8_t(vela::Load8(base, object + kFacing) ^ 1));
}

// Index into the positioned animation's tables (six entries): the rule word; one past them reads the data
// after the tables, as the arcade program does.
uint16_t RuleIndex(uint8_t* base) { return vela::Load16(base, WorkRam(base) + kRuleWord); }

// The positioned animation's entry: half the work RAM word +0x16 plus the base entry of the rule set, then
// the animation of that entry restarted from the slot's offset list.
void StartPositionedEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint16_t rule = RuleIndex(base);
  arc.SetDW(0, uint16_t(vela::Load16(base, WorkRam(base) + kEntryWord) >> 1));
  arc.SetDW(1, vela::Load16(base, GA(kPositionedAnimBaseTable) + uint32_t(int32_t(int16_t(rule)))));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(1)));
  arc.SetA(0, vela::Load32(base, GA(kPositionedAnimSlot)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace objects::assists::scene

PPC_FUNC(SceneObj_WaitStep2) {
  using namespace objects::assists::scene;
  Arc arc(base);
  const int32_t step = int8_t(SceneStep(base));
  arc.SetFA(step);
  arc.SetFR(step - 2);
  if (step == 2) arcade::NextState(base, Object(base) + kState);
}

PPC_FUNC(SceneObj_CopyPaletteLines) {
  using namespace objects::assists::scene;
  Caller call(ctx, base, addr::SceneObj_CopyPaletteLines);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::NextState(base, Object(base) + kState);
  constexpr struct {
    uint32_t from, to;
  } kCopies[] = {{0x220, 0x200}, {0x840, 0x820}, {0xC40, 0xC20}};
  for (const auto& copy : kCopies) {
    const uint32_t region = vela::Load32(base, GA(kPaletteRegion)) & 0xFFFFFF00u;
    arc.SetA(1, region + copy.to);
    arc.SetA(0, region + copy.from);
    call(addr::Arcade_CopyLongs8);
  }
}

#define PUGIL_SCENE_FRAME_STARTER(name, index)                           \
  PPC_FUNC(name) {                                                       \
    using namespace objects::assists::scene;                             \
    static_assert(kFrameStarters[index].self == addr::name);             \
    StartFrame(ctx, base, kFrameStarters[index]);                        \
  }
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameA, 0)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameB, 1)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameC, 2)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameD, 3)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameE, 4)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameF, 5)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameG, 6)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameH, 7)
PUGIL_SCENE_FRAME_STARTER(SceneObj_StartFrameI, 8)
#undef PUGIL_SCENE_FRAME_STARTER

PPC_FUNC(SceneObj_AnimateLayer3Scroll) {
  using namespace objects::assists::scene;
  Caller call(ctx, base, addr::SceneObj_AnimateLayer3Scroll);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  // The layer's place follows the image shown this frame: image 0 the rest place, 2 the far place, any
  // other the raised place.
  arc.SetDW(2, 0x0400);
  arc.SetDW(1, 0x0500);
  const uint8_t image = vela::Load8(base, Object(base) + kImageLow);
  arcade::SetResultFlags(arc, image, Size::Byte);
  if (image != 0) {
    arc.SetDW(2, 0x0400);
    arc.SetDW(1, 0x0700);
    arcade::SetCompareFlags(arc, image, 2, Size::Byte, false);
    if (image == 2) arc.SetDW(2, 0x0600);
  }
  vela::Store16(base, WorkRam(base) + kLayer3X, arc.DW(2));
  vela::Store16(base, WorkRam(base) + kLayer3Y, arc.DW(1));
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(SceneObj_AnimateAndTurnEvery64) {
  using namespace objects::assists::scene;
  Caller call(ctx, base, addr::SceneObj_AnimateAndTurnEvery64);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_StepAnimation);
  CountDownTurn(base);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(SceneObj_TurnEvery64AndAnimate) {
  using namespace objects::assists::scene;
  Caller call(ctx, base, addr::SceneObj_TurnEvery64AndAnimate);
  StackFrame<0x60> frame(ctx, base);
  CountDownTurn(base);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(SceneObj_StartPositionedAnim) {
  using namespace objects::assists::scene;
  Caller call(ctx, base, addr::SceneObj_StartPositionedAnim);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = Object(base);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, 0);
  const uint16_t place = uint16_t(2 * RuleIndex(base));
  arc.SetDW(1, place);
  const uint32_t at = GA(kPositionedAnimPlaceTable) + uint32_t(int32_t(int16_t(place)));  // a signed offset
  vela::Store16(base, object + kX, vela::Load16(base, at));
  vela::Store16(base, object + kY, vela::Load16(base, at + 2));
  vela::Store8(base, object + kPlane, kFixedOnScreen);
  StartPositionedEntry(call, base);
}

PPC_FUNC(SceneObj_RunPositionedAnim) {
  using namespace objects::assists::scene;
  Caller call(ctx, base, addr::SceneObj_RunPositionedAnim);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t step = SceneStep(base);
  arcade::SetResultFlags(arc, step, Size::Byte);
  if (step != 0) {
    call(addr::CurObj_StepAnimation);
  } else {
    // Held on the entry's first frame while the scene step is 0.
    StartPositionedEntry(call, base);
  }
  call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
