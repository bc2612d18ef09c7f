// The flying pieces: six small object types that launch from fixed screen places (from small position and
// velocity tables indexed by the facing or the variant), fly or animate for a while and then blink out, hide
// and launch again, or repeat their animation. Each type has a state dispatcher, a main state that runs its
// sub-state and then moves and draws the piece, and the sub-state routines.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace flying_pieces_detail {

// Offsets from the current object in A6, apart from kFrameCounter, which is added to A5.
// Neighbouring fields are bytes and words mixed, so the access size matters.
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kLayer = 0x10;
inline constexpr uint32_t kDirection = 0x11, kShade = 0x13, kImage = 0x14, kShadeWord = 0x16;
// kCounter has two uses: a flyer counts its frames of flight in it, while for a bouncer
// Piece_HideThenBounce counts launches in it.
inline constexpr uint32_t kFrameTimer = 0x18, kCounter = 0x1A, kVariant = 0x21;
inline constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelerationX = 0x40, kAccelerationY = 0x42;
// The same three bytes are not shared between the kinds: kBlink belongs to the flyers, kHold and
// kHidden to the bouncer.
inline constexpr uint32_t kBlink = 0x80, kHold = 0x81, kHidden = 0x82;
inline constexpr uint32_t kFrameCounter = 0x1C;  // work RAM byte

inline constexpr uint16_t kGravity = 0x40, kBouncerGravity = 0x30;
// Counts of calls, one per run of the sub-state routine. A flyer gets 20 in flight and 20
// blinking, 40 in all; kHideSteps is counted to below zero, so it lasts 31 calls.
inline constexpr uint8_t kFlight = 20, kBlinkSteps = 20, kHideSteps = 30;
inline constexpr uint16_t kFixedX = 0x00CF, kFixedY = 0x005A, kFixedVelocityX = 0x0300, kFixedVelocityY = 0x0600;
inline constexpr uint16_t kPlacedShade = 0x000F;
inline constexpr uint8_t kSetVariant = 2;

// A launch's tables (game data): x, y and, for the flyers, the two velocities (four words each for the
// subtypes, two for the sets and facings).
struct PlaceTables {
  // Guest addresses before GA is applied. A zero velocity_x means the set has no velocities, and
  // Place then reads neither velocity table.
  uint32_t x, y, velocity_x, velocity_y;
};
inline constexpr PlaceTables kSubtypeTables{0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u};
// Entry 1 serves variant 2 and entry 0 the other variants; the facing then picks the word inside
// the chosen tables.
inline constexpr PlaceTables kSetTables[2] = {{0x83A339DCu, 0x83A339D8u, 0x83A339D4u, 0x83A339D0u},
                                              {0x83A339ECu, 0x83A339E8u, 0x83A339E4u, 0x83A339E0u}};
inline constexpr PlaceTables kFacingATables{0x83A33A00u, 0x83A339F8u, 0x83C19CCCu, 0x83A339F0u};
inline constexpr PlaceTables kFacingBTables{0x83A33A20u, 0x83A33A18u, 0x83A33A10u, 0x83A33A08u};
inline constexpr PlaceTables kPlacedTables{0x83A33A2Cu, 0x83A33A28u, 0, 0};
inline constexpr uint32_t kHoldTimes = 0x83A33A30u;

// Which counters a launch starts: the blinking flyer's flight and blink, or the hiding bouncer's hold and
// hidden flag; the placed prop none.
enum class Kind : uint8_t { Flyer, Bouncer, Placed };

// Clears what an earlier flight may have left behind, since the same object can be launched
// repeatedly. The bouncer's kCounter is deliberately untouched here: clearing it would lose the
// count of launches still to come.
void BeginLaunch(uint8_t* base, uint32_t object, Kind kind) {
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, 0);
  // Zero is even, so the FlyBlink main state draws the piece on every frame until the blink
  // starts.
  if (kind == Kind::Flyer) vela::Store8(base, object + kBlink, 0);
  if (kind == Kind::Bouncer) {
    vela::Store8(base, object + kHold, 0);
    // Piece_RiseUntilFalling sets this flag to 1; without the reset a relaunched bouncer would
    // stay undrawn.
    vela::Store8(base, object + kHidden, 0);
  }
}

// The place (and velocity) of entry `index` (signed); an entry outside the tables reads the data around
// them, as the arcade program does.
void Place(uint8_t* base, uint32_t object, const PlaceTables& tables, int32_t index) {
  // The doubling is unsigned and wraps, which makes negative entries work: index -1 becomes
  // 0xFFFFFFFE, and adding it to a table address gives the word just before the table.
  const uint32_t at = 2u * uint32_t(index);
  vela::Store16(base, object + kX, vela::Load16(base, GA(tables.x) + at));
  vela::Store16(base, object + kY, vela::Load16(base, GA(tables.y) + at));
  // The test is on the raw address, ahead of GA, so kPlacedTables leaves both velocity words of
  // the object as they were.
  if (tables.velocity_x == 0) return;
  vela::Store16(base, object + kVelocityX, vela::Load16(base, GA(tables.velocity_x) + at));
  vela::Store16(base, object + kVelocityY, vela::Load16(base, GA(tables.velocity_y) + at));
}

// The launch's end: the accelerations, the flyer's flight counter, and entry `entry` of the animation list
// in A0.
void EndLaunch(Caller& call, Arc& arc, uint8_t* base, uint32_t object, uint16_t gravity, Kind kind, uint8_t entry) {
  vela::Store16(base, object + kAccelerationY, gravity);
  vela::Store16(base, object + kAccelerationX, 0);
  // Only flyers get a flight time. A bouncer's counter must survive from launch to launch, or
  // Piece_HideThenBounce would never see it run out.
  if (kind == Kind::Flyer) vela::Store8(base, object + kCounter, kFlight);
  arc.SetDB(0, entry);
  call(addr::CurObj_StartAnimationFromList);
}

// The launches by facing alone: one place table, and the counters and gravity of their kind.
struct FacingLaunch {
  uint32_t self;
  // A reference, not a copy: it has to name tables that outlive the launch, as the constexpr ones
  // above do.
  const PlaceTables& tables;
  Kind kind;
  uint16_t gravity;
};

// The direction byte is read as signed, so 0 and 1 pick the first and second word, while 0xFF
// becomes -1 and not 255.
int32_t FacingIndex(uint8_t* base, uint32_t object) { return int8_t(vela::Load8(base, object + kDirection)); }

// A0 is not loaded here, so it must already hold the animation list when the routine is entered;
// the variant is used directly as the entry number.
void RunFacingLaunch(vela::PPCContext& ctx, uint8_t* base, const FacingLaunch& launch) {
  Caller call(ctx, base, launch.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  BeginLaunch(base, object, launch.kind);
  Place(base, object, launch.tables, FacingIndex(base, object));
  EndLaunch(call, arc, base, object, launch.gravity, launch.kind, vela::Load8(base, object + kVariant));
}

// The top bit of the image word marks the last frame of an animation; the two animation sub-states
// below wait for it.
bool LastFrame(uint8_t* base, uint32_t object) { return (vela::Load16(base, object + kImage) & 0x8000) != 0; }

// The main states: the sub-state routine of their two-entry table, then how they move and draw.
enum class Main : uint8_t { FlyBlink, AnimFlicker, Flicker };
struct MainState {
  uint32_t self, table;
  Main kind;
};
// The order is tied to the indices given to PUGIL_PIECE_MAIN_STATE below; its static_assert stops
// the build if an entry moves without its index.
inline constexpr MainState kMainStates[] = {
    {addr::Piece_FlyBlink33A40, 0x83A33A40u, Main::FlyBlink},
    {addr::Piece_FlyBlink33A48, 0x83A33A48u, Main::FlyBlink},
    {addr::Piece_FlyBlink33A50, 0x83A33A50u, Main::FlyBlink},
    {addr::Piece_AnimFlicker33A58, 0x83A33A58u, Main::AnimFlicker},
    {addr::Piece_FlyBlink33A60, 0x83A33A60u, Main::FlyBlink},
    {addr::Piece_Flicker33A68, 0x83A33A68u, Main::Flicker},
};

// The sub-state runs first, so a blink count or hidden flag it changes already decides this
// frame's drawing. Moving and drawing still follow on the frame in which the sub-state advances
// the main state.
void RunMainState(vela::PPCContext& ctx, uint8_t* base, const MainState& m) {
  Caller call(ctx, base, m.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, {kSubState, m.table, 2});
  const uint32_t object = arc.A(6);
  const bool odd_frame = (vela::Load8(base, arc.A(5) + kFrameCounter) & 1) != 0;
  switch (m.kind) {
    case Main::FlyBlink:
      call(addr::CurObj_AccelerateAndMove);
      // The low bit of the blink count decides: 20 is drawn, 19 skipped, 18 drawn, and so on down
      // to 0, which is drawn.
      if ((vela::Load8(base, object + kBlink) & 1) == 0) call(addr::CurObj_CullAndDispatch);
      break;
    case Main::AnimFlicker:
      // This kind does not move the piece itself; Piece_RiseUntilFalling makes its own move call.
      // Adding one here would move such a piece twice a frame.
      call(addr::CurObj_StepAnimation);
      if (odd_frame && vela::Load8(base, object + kHidden) == 0) call(addr::CurObj_CullAndDispatch);
      break;
    // Neither movement nor animation is stepped here; Piece_AnimRandomHold and Piece_AnimRestart
    // step the animation themselves.
    case Main::Flicker:
      if (odd_frame) call(addr::CurObj_CullAndDispatch);
      break;
  }
}

}  // namespace flying_pieces_detail

using objects::props::kPropDispatchers;

// The number is the position in kPropDispatchers, so inserting or reordering entries there means
// renumbering these lines. The last of the eight selects by the variant byte at 0x21, the others
// by the state byte.
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_39A8, 22)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3A70, 23)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3A80, 24)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3A90, 25)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3AA0, 26)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3AB0, 27)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3AC0, 28)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchVariant_3AD0, 29)

#define PUGIL_PIECE_MAIN_STATE(name, index)                                 \
  PPC_FUNC(name) {                                                          \
    using flying_pieces_detail::kMainStates;                                \
    static_assert(kMainStates[index].self == addr::name);                   \
    flying_pieces_detail::RunMainState(ctx, base, kMainStates[index]);      \
  }
PUGIL_PIECE_MAIN_STATE(Piece_FlyBlink33A40, 0)
PUGIL_PIECE_MAIN_STATE(Piece_FlyBlink33A48, 1)
PUGIL_PIECE_MAIN_STATE(Piece_FlyBlink33A50, 2)
PUGIL_PIECE_MAIN_STATE(Piece_AnimFlicker33A58, 3)
PUGIL_PIECE_MAIN_STATE(Piece_FlyBlink33A60, 4)
PUGIL_PIECE_MAIN_STATE(Piece_Flicker33A68, 5)
#undef PUGIL_PIECE_MAIN_STATE

PPC_FUNC(Piece_LaunchBySubtype) {
  using namespace flying_pieces_detail;
  Caller call(ctx, base, addr::Piece_LaunchBySubtype);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  BeginLaunch(base, object, Kind::Flyer);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  // Variants 0 and 2 share the first entry, 3 to 5 take the next ones.
  const uint8_t k = variant == 0 ? 0 : uint8_t(variant - 2);
  // The cast back to signed matters for variant 1: 1 - 2 is stored as 0xFF and becomes entry -1,
  // the word before each table. Variant 5 gives entry 3, the last of the four.
  Place(base, object, kSubtypeTables, int8_t(k));
  EndLaunch(call, arc, base, object, kGravity, Kind::Flyer, variant);
}

PPC_FUNC(Piece_LaunchFixed) {
  using namespace flying_pieces_detail;
  Caller call(ctx, base, addr::Piece_LaunchFixed);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  BeginLaunch(base, object, Kind::Flyer);
  vela::Store16(base, object + kX, kFixedX);
  vela::Store16(base, object + kY, kFixedY);
  const bool facing = vela::Load8(base, object + kDirection) != 0;
  // Direction 0 flies with the negated speed, 0xFD00 as a word; any other direction keeps 0x0300.
  vela::Store16(base, object + kVelocityX, facing ? kFixedVelocityX : uint16_t(-kFixedVelocityX));
  vela::Store16(base, object + kVelocityY, kFixedVelocityY);
  EndLaunch(call, arc, base, object, kGravity, Kind::Flyer, vela::Load8(base, object + kVariant));
}

PPC_FUNC(Piece_LaunchByFacingSet) {
  using namespace flying_pieces_detail;
  Caller call(ctx, base, addr::Piece_LaunchByFacingSet);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  BeginLaunch(base, object, Kind::Flyer);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  const PlaceTables& tables = kSetTables[variant == kSetVariant ? 1 : 0];
  arc.SetA(0, GA(tables.x));
  arc.SetA(1, GA(tables.y));
  arc.SetA(2, GA(tables.velocity_x));
  arc.SetA(3, GA(tables.velocity_y));
  const int32_t facing = FacingIndex(base, object);
  Place(base, object, tables, facing);
  // Variant 2 has one animation for both facings. The others take the next entry when the facing
  // is not 0: variant 0 plays entry 0 or 1.
  const uint8_t entry = variant != kSetVariant && facing != 0 ? uint8_t(variant + 1) : variant;
  EndLaunch(call, arc, base, object, kGravity, Kind::Flyer, entry);
}

PPC_FUNC(Piece_LaunchByFacingA) {
  using namespace flying_pieces_detail;
  // The one launch of the Bouncer kind, with the weaker gravity 0x30; its counter must hold the
  // number of launches before the first one.
  RunFacingLaunch(ctx, base, {addr::Piece_LaunchByFacingA, kFacingATables, Kind::Bouncer, kBouncerGravity});
}

PPC_FUNC(Piece_LaunchByFacingB) {
  using namespace flying_pieces_detail;
  RunFacingLaunch(ctx, base, {addr::Piece_LaunchByFacingB, kFacingBTables, Kind::Flyer, kGravity});
}

PPC_FUNC(Piece_PlaceByFacing) {
  using namespace flying_pieces_detail;
  Caller call(ctx, base, addr::Piece_PlaceByFacing);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // EndLaunch is not used, because a placed piece needs no acceleration or flight counter; it only
  // starts its animation.
  BeginLaunch(base, object, Kind::Placed);
  const int32_t facing = FacingIndex(base, object);
  Place(base, object, kPlacedTables, facing);
  // With facing 0 the shade byte and word keep whatever they held before.
  if (facing != 0) {
    vela::Store8(base, object + kShade, 1);
    vela::Store16(base, object + kShadeWord, kPlacedShade);
  }
  arc.SetDB(0, vela::Load8(base, object + kVariant));
  call(addr::CurObj_StartAnimationFromList);  // the list A0 held on entry
}

PPC_FUNC(Piece_CountDownThenBlink) {
  using namespace flying_pieces_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!objects::props::CountDown(arc, base, object + kCounter, arcade::Size::Byte)) return;
  arcade::NextState(base, object + kSubState);
  // Set in the same call that advances the sub-state, so that Piece_BlinkThenAdvance starts from a
  // full count of 20.
  vela::Store8(base, object + kBlink, kBlinkSteps);
}

PPC_FUNC(Piece_BlinkThenAdvance) {
  using namespace flying_pieces_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!objects::props::CountDown(arc, base, object + kBlink, arcade::Size::Byte)) return;
  arcade::NextState(base, object + kState);
  // The next main state may dispatch on this byte too, so it is returned to the first entry.
  vela::Store8(base, object + kSubState, 0);
}

PPC_FUNC(Piece_RiseUntilFalling) {
  using namespace flying_pieces_detail;
  Caller call(ctx, base, addr::Piece_RiseUntilFalling);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  call(addr::CurObj_AccelerateAndMove);
  // A positive vertical speed is upward. A speed of exactly 0 still counts as rising, so the
  // change comes on the first negative value.
  if (int16_t(vela::Load16(base, object + kVelocityY)) >= 0) return;
  arcade::NextState(base, object + kSubState);
  // The draw follows this routine in the AnimFlicker main state, so the piece vanishes on this
  // very frame.
  vela::Store8(base, object + kHidden, 1);
  vela::Store8(base, object + kHold, kHideSteps);
}

PPC_FUNC(Piece_HideThenBounce) {
  using namespace flying_pieces_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The result is ignored because the wait ends below zero, not at it: from 30, the 30th call
  // leaves 0 and the 31st leaves 0xFF, which passes the sign test.
  objects::props::CountDown(arc, base, object + kHold, arcade::Size::Byte);
  if (int8_t(vela::Load8(base, object + kHold)) >= 0) return;
  // Steps back to the launch state first; the +4 below overrides that when no launches remain.
  // From state 4 this gives 2 to launch again, or 2 + 4 = 6 to leave. A counter of 3 allows three
  // launches in all.
  vela::Store8(base, object + kState, uint8_t(vela::Load8(base, object + kState) - 2));
  vela::Store8(base, object + kSubState, 0);
  if (!objects::props::CountDown(arc, base, object + kCounter, arcade::Size::Byte)) return;
  vela::Store8(base, object + kState, uint8_t(vela::Load8(base, object + kState) + 4));
}

PPC_FUNC(Piece_AnimRandomHold) {
  using namespace flying_pieces_detail;
  Caller call(ctx, base, addr::Piece_AnimRandomHold);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (LastFrame(base, object)) {
    arcade::NextState(base, object + kSubState);
    call(addr::CurObj_StartFrame);
    call(addr::Arcade_RandomByte);
    // The mask keeps an even byte offset from 0 to 14, one of eight words: a random 0x37 gives 6,
    // the fourth word. It also clears the upper byte of D0.w, which is used whole as the offset.
    arc.SetDW(0, uint16_t(arc.DW(0) & 0x0E));
    // Written after CurObj_StartFrame so that the random time is the one in force when the
    // animation is stepped below.
    vela::Store16(base, object + kFrameTimer, vela::Load16(base, GA(kHoldTimes) + arc.DW(0)));
  }
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(Piece_AnimRestart) {
  using namespace flying_pieces_detail;
  Caller call(ctx, base, addr::Piece_AnimRestart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (LastFrame(base, object)) {
    // Goes back to the sub-state before this one, so the hold and the restart alternate for as
    // long as the main state lasts.
    vela::Store8(base, object + kSubState, uint8_t(vela::Load8(base, object + kSubState) - 2));
    arc.SetDB(0, vela::Load8(base, object + kVariant));
    // A0 is not loaded here either; the restart uses the list it holds on entry. The step below
    // then runs on the restarted animation in the same frame.
    call(addr::CurObj_StartAnimationFromList);
  }
  call(addr::CurObj_StepAnimation);
}

}  // namespace guest
