// Stage props of the scene: the view bob that moves the plane-4 view up and down in a loop, and the entry and
// waiting routines that place a prop, give it its first frame and move it on at a scene step.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace view_bob_detail {

// Byte offsets into the object record that arc.A(6) points to; the work RAM offsets further down
// are added to arc.A(5) instead.
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kLayer = 0x10;
inline constexpr uint32_t kFacing = 0x12, kShade = 0x13, kShadeWord = 0x16, kFrameTimer = 0x18;
inline constexpr uint32_t kCountdown = 0x1A, kVariant = 0x21, kPlane = 0x25, kLook = 0x46;
inline constexpr uint32_t kSpeed = 0x80, kAcceleration = 0x84, kTarget = 0x88, kTargetLow = 0x89;

// Work RAM: the 16.16 y of the plane-4 view, the layer word kept equal to its whole part, the view of plane 0
// and the scene step.
inline constexpr uint32_t kViewY = 0x100C, kLayerY = 0x3A, kCameraX = 0xF88, kCameraY = 0xF8C;
inline constexpr uint32_t kSceneStep = 0x497;

// The bob: -0.625 pixels per step at the start, +0.0625 added after each move, a rest of 30 steps.
inline constexpr uint32_t kStartSpeed = 0xFFFF6000u, kStartAcceleration = 0x00001000u;
inline constexpr uint8_t kRest = 30;

// Game data: frames and frame lists, the two colours of the screen-placed prop.
inline constexpr uint32_t kFrameEx = 0x83B477B4u, kFrameList = 0x83B477B8u, kStepOneFrame = 0x83B477D0u;
inline constexpr uint32_t kVariant7Frame = 0x83B477E0u, kOtherFrame = 0x83B477E4u;
inline constexpr uint32_t kPlacedFrames[2] = {0x83B3D748u, 0x83B3D74Cu};
inline constexpr uint32_t kColours = 0x83A332A4u;  // two colours

inline constexpr uint8_t kLongFirstFrameVariant = 8, kVariant7 = 7;
inline constexpr uint16_t kLongFirstFrame = 128;
inline constexpr uint16_t kFixedX = 1216, kFixedY = 1872, kStepOneX = 1208;
inline constexpr uint8_t kFixedEntry = 3, kFirstVariant = 2;

// The two self-placing props: their place and frame.
struct SelfPlaced {
  uint16_t x, y;
  uint32_t frame;
};
inline constexpr SelfPlaced kSelfPlacedA{248, 64, 0x83B477E8u}, kSelfPlacedB{192, 192, 0x83B477ECu};

// Writes one word at each offset and leaves the bytes after it as they were, so a fraction kept
// below the whole part survives the placing.
void Place(uint8_t* base, uint32_t object, uint16_t x, uint16_t y) {
  vela::Store16(base, object + kX, x);
  vela::Store16(base, object + kY, y);
}

// The scene-step test: a byte compare of the step with `step`; true when they are equal.
bool AtSceneStep(Arc& arc, uint8_t* base, uint8_t step) {
  // The match is for equality alone: with the scene step already at 2, a wait for step 1 returns
  // false and goes on waiting. The compare also leaves its result in the emulated flags, and the
  // return value is read back from there.
  const uint8_t now = vela::Load8(base, arc.A(5) + kSceneStep);
  arcade::SetCompareFlags(arc, now, step, arcade::Size::Byte, false);
  return arcade::Equal(arc);
}

// Shared body of StageProp_SelfPlaceA and StageProp_SelfPlaceB. `self` is the address of the
// routine that was entered and `place` holds what differs between the two.
void SelfPlace(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const SelfPlaced& place) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // State 0 marks a prop not yet set up. Storing 2 at once makes the block run a single time, so
  // later calls neither move the prop back nor restart its frame.
  if (vela::Load8(base, object + kState) == 0) {
    vela::Store8(base, object + kState, 2);
    vela::Store8(base, object + kPlane, 0xFF);
    vela::Store8(base, object + kLayer, 2);
    Place(base, object, place.x, place.y);
    objects::props::StartFrom(call, arc, base, place.frame, addr::CurObj_StartFrame);
  }
  // Runs on each call, the set-up one included, so the prop is already placed and has its frame
  // when this dispatch is made.
  call(addr::CurObj_DispatchByte22);
}

}  // namespace view_bob_detail

PUGIL_OBJECT_DISPATCHER(objects::props::kPropDispatchers, CurObj_DispatchByte2_3294, 6)

PPC_FUNC(ScrollBob_Restart) {
  using namespace view_bob_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Sub-state 0 makes ScrollBob_Update move the view again; while it is non-zero that routine only
  // calls ScrollBob_Wait.
  vela::Store8(base, object + kSubState, 0);
  vela::Store8(base, object + kTargetLow, vela::Load8(base, arc.A(5) + kLayerY));
  // ScrollBob_Update changes the stored speed with each move, so a new cycle has to put the start
  // value back.
  vela::Store32(base, object + kSpeed, kStartSpeed);
  vela::Store32(base, object + kAcceleration, kStartAcceleration);
}

// Runs once per step during the rest. When the countdown ends it restarts the bob, and the first
// move follows on the next call of ScrollBob_Update.
PPC_FUNC(ScrollBob_Wait) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::ScrollBob_Wait);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::props::CountDown(arc, base, object + kCountdown, arcade::Size::Byte)) call(addr::ScrollBob_Restart);
}

// One step of the bob. Sub-state 0 moves the view, and any other value hands the step to the rest
// countdown. The view y, the layer word and the speed change together here, so an early return
// between them would leave the layer out of line with the view.
PPC_FUNC(ScrollBob_Update) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::ScrollBob_Update);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t ram = arc.A(5);
  const uint8_t sub_state = vela::Load8(base, object + kSubState);
  arcade::SetResultFlags(arc, sub_state, arcade::Size::Byte);
  if (sub_state != 0) {
    call(addr::ScrollBob_Wait);
    return;
  }
  arc.SetDL(0, vela::Load32(base, object + kSpeed));
  // The position takes the old speed before the acceleration is added, so the first move is the
  // full -0.625. The sum wraps at 32 bits, which is how 0xFFFF6000 acts as a negative number. From
  // 100.0, ten moves lead to 96.5625 with the speed at 0, and then the view turns back, unless the
  // target test ends the move earlier.
  vela::Store32(base, ram + kViewY, vela::Load32(base, ram + kViewY) + arc.DL(0));
  arc.SetDL(0, vela::Load32(base, object + kAcceleration));
  vela::Store32(base, object + kSpeed, vela::Load32(base, object + kSpeed) + arc.DL(0));
  // The word at kViewY is the upper half of the 16.16 value, so the fraction is dropped: 99.375 is
  // 0x00636000 and gives 99.
  vela::Store16(base, ram + kLayerY, vela::Load16(base, ram + kViewY));
  const uint16_t target = vela::Load16(base, object + kTarget);
  arc.SetDL(0, target);
  // Unsigned: the layer word past the target (below it as a height, or wrapped) ends the move.
  if (vela::Load16(base, ram + kLayerY) <= target) return;
  // The overshoot is cut off by setting both copies to the target. Shifting it left by 16 also
  // clears the fraction, so no remainder is carried from one cycle into the next.
  vela::Store16(base, ram + kLayerY, target);
  arc.SetDL(0, uint32_t(target) << 16);
  vela::Store32(base, ram + kViewY, arc.DL(0));
  // From here the sub-state is no longer 0, so the countdown loaded on the next line is what the
  // following calls work on.
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kCountdown, kRest);
}

// Moves the state on and loads the first cycle through the same routine that ends a rest. The view
// itself does not move in this step.
PPC_FUNC(ScrollBob_Enter) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::ScrollBob_Enter);
  StackFrame<0x60> frame(ctx, base);
  arcade::NextState(base, Arc(base).A(6) + kState);
  call(addr::ScrollBob_Restart);
}

// Advances the state and starts one frame, without going on to cull and dispatch as
// StageProp_EnterByVariant does.
PPC_FUNC(StageProp_EnterFrameEx) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::StageProp_EnterFrameEx);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::NextState(base, arc.A(6) + kState);
  objects::props::StartFrom(call, arc, base, kFrameEx, addr::CurObj_StartFrameEx);
}

PPC_FUNC(StageProp_EnterByVariant) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::StageProp_EnterByVariant);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  // The list begins with variant 2, so variant 2 takes entry 0 and variant 8 takes entry 6. A
  // variant below 2 would wrap, with 1 giving 255, so such a variant must not come here.
  arc.SetDB(0, uint8_t(variant - kFirstVariant));
  objects::props::StartFrom(call, arc, base, kFrameList, addr::CurObj_StartAnimationFromList);
  // Stored after the animation start so that 128 replaces whatever timer the start has set; before
  // it, the value could be lost.
  if (variant == kLongFirstFrameVariant) vela::Store16(base, object + kFrameTimer, kLongFirstFrame);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(StageProp_EnterFixedPlace) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::StageProp_EnterFixedPlace);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  // StageProp_EnterScreenPlaced stores 1 here together with a shade word; this prop clears the
  // byte and leaves the word alone.
  vela::Store8(base, object + kShade, 0);
  Place(base, object, kFixedX, kFixedY);
  // The entry is fixed at 3, whatever the variant; through StageProp_EnterByVariant the same entry
  // of this list belongs to variant 5.
  arc.SetDL(0, kFixedEntry);
  objects::props::StartFrom(call, arc, base, kFrameList, addr::CurObj_StartAnimationFromList);
  call(addr::CurObj_CullAndDispatch);
}

// Until scene step 1 the prop is only culled and dispatched. At that step it moves to x 1208,
// which is 8 less than the place StageProp_EnterFixedPlace gives, and changes its frame. The
// sub-state advances, not the state.
PPC_FUNC(StageProp_AwaitSceneStep1) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::StageProp_AwaitSceneStep1);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (AtSceneStep(arc, base, 1)) {
    arcade::NextState(base, object + kSubState);
    Place(base, object, kStepOneX, kFixedY);
    objects::props::StartFrom(call, arc, base, kStepOneFrame, addr::CurObj_StartFrame);
  }
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(StageProp_AwaitSceneStep2) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::StageProp_AwaitSceneStep2);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Only the sub-state advances here; place and frame stay as they are.
  if (AtSceneStep(arc, base, 2)) arcade::NextState(base, arc.A(6) + kSubState);
  call(addr::CurObj_CullAndDispatchThunk);
}

PPC_FUNC(StageProp_EnterByVariant7) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::StageProp_EnterByVariant7);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, 0);
  // Variant 7 has a frame of its own and all other variants share one, so no variant can index
  // past the data.
  const bool seven = vela::Load8(base, object + kVariant) == kVariant7;
  objects::props::StartFrom(call, arc, base, seven ? kVariant7Frame : kOtherFrame, addr::CurObj_StartFrame);
}

PPC_FUNC(StageProp_EnterScreenPlaced) {
  using namespace view_bob_detail;
  Caller call(ctx, base, addr::StageProp_EnterScreenPlaced);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t ram = arc.A(5);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, 0);
  // The spawn list's position is taken relative to the view.
  arc.SetDW(0, vela::Load16(base, ram + kCameraX));
  // The sum is kept to 16 bits, so a position left of the view works too: 0xFFF0 (-16) with the
  // view at 512 gives 496. This must happen once only, since a second pass would add the view
  // again.
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kX) + arc.DW(0)));
  arc.SetDW(0, vela::Load16(base, ram + kCameraY));
  vela::Store16(base, object + kY, uint16_t(vela::Load16(base, object + kY) + arc.DW(0)));
  vela::Store8(base, object + kShade, 1);
  const uint8_t look = vela::Load8(base, object + kLook);
  // Loading the whole of D0 clears its upper bits. The look is then doubled because each colour is
  // a word: look 1 reads at offset 2.
  arc.SetDL(0, look);
  vela::Store8(base, object + kFacing, look);
  arc.SetDW(0, uint16_t(look * 2u));
  // Two colours: a look past them reads the data after them, as the arcade program does.
  vela::Store16(base, object + kShadeWord, vela::Load16(base, GA(kColours) + arc.DW(0)));
  // The test is on the low byte of the doubled look, not on the look itself. Look 0 takes the
  // first frame, and so does 128, whose double is 256; the others take the second.
  arcade::SetResultFlags(arc, arc.DB(0), arcade::Size::Byte);
  objects::props::StartFrom(call, arc, base, kPlacedFrames[arcade::Equal(arc) ? 0 : 1], addr::CurObj_StartFrame);
}

PPC_FUNC(StageProp_SelfPlaceA) {
  view_bob_detail::SelfPlace(ctx, base, addr::StageProp_SelfPlaceA, view_bob_detail::kSelfPlacedA);
}

PPC_FUNC(StageProp_SelfPlaceB) {
  view_bob_detail::SelfPlace(ctx, base, addr::StageProp_SelfPlaceB, view_bob_detail::kSelfPlacedB);
}

}  // namespace guest
