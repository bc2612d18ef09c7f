// The three background plane objects: the fixed objects' run order, the state, sub-state, step and mode
// dispatchers through the game's jump tables, the per-frame updates that write the planes' scroll words,
// plane 2 following the players in y within the stage's limits, and the rising plane.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/planes.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace fight_frame_planes {

namespace p = arcade::fight_frame::plane;

// One dispatcher of a plane object: the byte it reads, its jump table and what it does first.
enum class Kind : uint8_t {
  Clearing,      // D0 = 0, then D0.b = the byte
  Keeping,       // only D0.b = the byte
  CopyX,         // plane 2's x direction into +0x24, then clearing
  GatedCopyY,    // nothing while work RAM +0x58E is set; else plane 2's y direction into +0x25, then clearing
};
// byte is an offset inside the object, while table is the guest address of the jump table that the
// byte selects from.
struct Dispatcher {
  uint32_t self;
  uint32_t byte;
  uint32_t table;
  Kind kind;
};

// The three sub-state dispatchers read the same byte but go through different tables, so they
// cannot stand in for one another.
constexpr Dispatcher kDispatchSubStateA{addr::BgPlane_DispatchSubStateA, p::kSubState, 0x83A320CCu, Kind::Keeping};
// Plane 2 is the source of the camera directions, so its own mode dispatchers have no direction to
// copy and just clear D0.
constexpr Dispatcher kPlane2XMode{addr::BgPlane2_DispatchXMode, p::kModeX, 0x83A320DCu, Kind::Clearing};
constexpr Dispatcher kPlane1XMode{addr::BgPlane1_DispatchXMode, p::kModeX, 0x83A320E4u, Kind::CopyX};
constexpr Dispatcher kDispatchSubStateB{addr::BgPlane_DispatchSubStateB, p::kSubState, 0x83A320F4u, Kind::Keeping};
constexpr Dispatcher kPlane3XMode{addr::BgPlane3_DispatchXMode, p::kModeX, 0x83A32104u, Kind::CopyX};
constexpr Dispatcher kPlane3YMode{addr::BgPlane3_DispatchYMode, p::kModeY, 0x83A3210Cu, Kind::GatedCopyY};
constexpr Dispatcher kPlane2YMode{addr::BgPlane2_DispatchYMode, p::kModeY, 0x83A3212Cu, Kind::Clearing};
constexpr Dispatcher kDispatchStep{addr::BgPlane_DispatchStep, p::kStep, 0x83A32134u, Kind::Keeping};
constexpr Dispatcher kDispatchSubStateC{addr::BgPlane_DispatchSubStateC, p::kSubState, 0x83A32140u, Kind::Keeping};
constexpr Dispatcher kPlane1YMode{addr::BgPlane1_DispatchYMode, p::kModeY, 0x83A32150u, Kind::GatedCopyY};
constexpr Dispatcher kPlane3State{addr::BgPlane3_DispatchState, p::kState, 0x83A32178u, Kind::Clearing};
constexpr Dispatcher kPlane2State{addr::BgPlane2_DispatchState, p::kState, 0x83A32180u, Kind::Clearing};
constexpr Dispatcher kPlane1State{addr::BgPlane1_DispatchState, p::kState, 0x83A32188u, Kind::Clearing};

// Runs the handler chosen by one byte of the object in A6. The direction is copied before the
// handler runs, so a handler that works out its own, such as BgPlane_FollowCameraXA, overrides the
// copy.
void Dispatch(vela::PPCContext& ctx, uint8_t* base, const Dispatcher& d) {
  Caller call(ctx, base, d.self);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (d.kind == Kind::GatedCopyY) {
    const uint16_t gate = vela::Load16(base, ram + p::kNoFollowY);
    arcade::SetResultFlags(arc, gate, arcade::Size::Word);
    // With the gate set, no handler runs and the direction keeps its old value.
    if (gate != 0) {
      call(addr::DebugOutputSink);
      return;
    }
    vela::Store8(base, object + p::kDirectionY, vela::Load8(base, ram + p::kCameraDirectionY));
  } else if (d.kind == Kind::CopyX) {
    vela::Store8(base, object + p::kDirectionX, vela::Load8(base, ram + p::kCameraDirectionX));
  }
  // Just the low byte is loaded next, so without this clear D0's upper 24 bits would reach the
  // handler unchanged, as they do for Keeping. RunParallax is one routine that uses D0's upper
  // half.
  if (d.kind != Kind::Keeping) arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, object + d.byte));
  arcade::DispatchAt(call, base, d.table, arcade::ByteSelectorOffset(arc));
}

// The dispatchers find their object through A6, so it is set again before each call.
void Run(Caller& call, Arc& arc, uint32_t object, uint32_t dispatcher) {
  arc.SetA(6, object);
  call(dispatcher);
}

uint16_t W(const uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
void SetW(uint8_t* base, uint32_t at, uint32_t v) { vela::Store16(base, at, uint16_t(v)); }

// The y word plus the work RAM offset word, into the scroll y word.
void WriteScrollY(uint8_t* base, uint32_t ram, uint32_t object, uint32_t offset, uint32_t scroll) {
  // The sum wraps to 16 bits. The offset affects the scroll word alone; the object's y stays as it
  // was.
  SetW(base, ram + scroll, W(base, ram + offset) + W(base, object + p::kY));
}

constexpr uint16_t kScroll2Shift = 0xC0;
// The range of 128 divided by 8 gives follow targets from 0 to 16.
constexpr uint16_t kLowestPlayerY = 40, kHighestPlayerY = 168;
constexpr uint32_t kPlayerLiftedY = 0x163;  // player byte: counts with the lowest y
constexpr int16_t kFollowStep = 2;
// The two marks are separate: at 0x180 the risen flag is set while the plane keeps moving, and at
// 0x200 the movement ends.
constexpr uint16_t kRisenAt = 0x180, kRiseEndsAt = 0x200;
constexpr uint16_t kRiseSound = 0x196, kRiseSoundParameter = 0x78;
constexpr uint32_t kRiseSoundPlace = 0x00071010u;
// Counted in calls of BgPlane_CountDownToRise.
constexpr uint8_t kRiseWait = 30;

}  // namespace fight_frame_planes

PPC_FUNC(BgPlane_DispatchSubStateA) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kDispatchSubStateA); }
PPC_FUNC(BgPlane2_DispatchXMode) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane2XMode); }
PPC_FUNC(BgPlane1_DispatchXMode) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane1XMode); }
PPC_FUNC(BgPlane_DispatchSubStateB) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kDispatchSubStateB); }
PPC_FUNC(BgPlane3_DispatchXMode) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane3XMode); }
PPC_FUNC(BgPlane3_DispatchYMode) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane3YMode); }
PPC_FUNC(BgPlane2_DispatchYMode) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane2YMode); }
PPC_FUNC(BgPlane_DispatchStep) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kDispatchStep); }
PPC_FUNC(BgPlane_DispatchSubStateC) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kDispatchSubStateC); }
PPC_FUNC(BgPlane1_DispatchYMode) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane1YMode); }
PPC_FUNC(BgPlane3_DispatchState) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane3State); }
PPC_FUNC(BgPlane2_DispatchState) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane2State); }
PPC_FUNC(BgPlane1_DispatchState) { fight_frame_planes::Dispatch(ctx, base, fight_frame_planes::kPlane1State); }

// Runs plane 2 before the others because they read the camera's position, move and direction,
// which must already be this frame's. A nonzero mode runs planes 1 and 3 right here; zero leaves
// them to Fight_RunFixedObjectsRest, which puts another fixed object in front.
PPC_FUNC(Fight_RunFixedObjects) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::Fight_RunFixedObjects);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  arc.SetDL(0, 4);
  call(addr::DebugOutputSink);
  // Read before plane 2 runs, so a change made by its handlers does not affect the branch until
  // the next call.
  const uint8_t mode = vela::Load8(base, ram + p::kMode);
  arcade::SetResultFlags(arc, mode, arcade::Size::Byte);
  d::Run(call, arc, ram + p::kPlane2, addr::BgPlane2_DispatchState);
  if (mode == 0) {
    call.Tail(addr::Fight_RunFixedObjectsRest);
    return;
  }
  d::Run(call, arc, ram + p::kPlane1, addr::BgPlane1_DispatchState);
  d::Run(call, arc, ram + p::kPlane3, addr::BgPlane3_DispatchState);
}

PPC_FUNC(Fight_RunFixedObjectsRest) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::Fight_RunFixedObjectsRest);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  call(addr::FixedObject1080_Run);
  d::Run(call, arc, ram + p::kPlane1, addr::BgPlane1_DispatchState);
  d::Run(call, arc, ram + p::kPlane3, addr::BgPlane3_DispatchState);
  const uint16_t stage = d::W(base, ram + p::kStage);
  arcade::SetCompareFlags(arc, stage, p::kStageWideY, arcade::Size::Word, false);
  // Done after plane 3 has run, so on this stage the camera's y replaces whatever its handlers put
  // in that field.
  if (stage == p::kStageWideY) d::SetW(base, ram + p::kPlane3 + p::kStage12Y, d::W(base, ram + p::kCameraY));
}

// Both modes have to run before the scroll words are written, or the screen position would lag one
// call behind the object.
PPC_FUNC(BgPlane1_Update) {
  Caller call(ctx, base, addr::BgPlane1_Update);
  call(addr::BgPlane1_DispatchXMode);
  call(addr::BgPlane1_DispatchYMode);
  call.Tail(addr::BgPlane1_WriteScroll);
}

// Copies plane 1's position to its scroll words, with the y offset added. BgPlane1_Start also ends
// here, so a newly started plane has valid scroll words at once.
PPC_FUNC(BgPlane1_WriteScroll) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane1_WriteScroll);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  d::SetW(base, ram + p::kScroll1X, d::W(base, object + p::kX));
  d::WriteScrollY(base, ram, object, p::kOffsetY1, p::kScroll1Y);
  const uint16_t stage = d::W(base, ram + p::kStage);
  arcade::SetCompareFlags(arc, stage, p::kStageScroll1Note, arcade::Size::Word, false);
  if (stage == p::kStageScroll1Note) call(addr::DebugOutputSink);
}

// Updates the camera plane and writes its scroll words even while it is held.
PPC_FUNC(BgPlane2_Update) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane2_Update);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  // The follow handlers return without writing a move when the camera rests. Without these zeros
  // the parallax planes would go on applying the previous move.
  d::SetW(base, object + p::kMoveX, 0);
  d::SetW(base, object + p::kMoveY, 0);
  if (vela::Load8(base, object + p::kHold) == 0) {
    call(addr::BgPlane2_DispatchXMode);
    call(addr::BgPlane2_DispatchYMode);
  }
  uint16_t x = d::W(base, object + p::kX);
  // In mode 0 the scroll x is shifted while the object's x stays unchanged: 0x1C0 is written as
  // 0x100.
  if (vela::Load8(base, ram + p::kMode) == 0) x = uint16_t(x - d::kScroll2Shift);
  arc.SetDW(0, x);
  d::SetW(base, ram + p::kScroll2X, x);
  d::WriteScrollY(base, ram, object, p::kOffsetY2, p::kScroll2Y);
}

// Unlike plane 2, the mode handlers run even under hold, and hold blocks just the scroll words. It
// is read after the handlers, so a hold set by them takes effect in the same call.
PPC_FUNC(BgPlane3_Update) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane3_Update);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  call(addr::BgPlane3_DispatchXMode);
  call(addr::BgPlane3_DispatchYMode);
  const uint8_t hold = vela::Load8(base, object + p::kHold);
  arcade::SetResultFlags(arc, hold, arcade::Size::Byte);
  if (hold != 0) return;
  d::SetW(base, ram + p::kScroll3X, d::W(base, object + p::kX));
  d::WriteScrollY(base, ram, object, p::kOffsetY3, p::kScroll3Y);
}

PPC_FUNC(BgPlane1_Start) {
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane1_Start);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + p::kSubState);
  arc.SetDL(0, 0);
  for (const uint32_t field : {p::kEdgeX, p::kEdgeY, p::kDirectionX, p::kDirectionY}) vela::Store8(base, object + field, 0);
  call.Tail(addr::BgPlane1_WriteScroll);
}

// Moves y by at most 2 per call towards a target taken from the players' heights, within the
// stage's limits, and records the real move. Player y values of 40 and 120 give the target (120 -
// 40) >> 3 = 10; from an old y of 5 the distance 5 is cut to 2 and y becomes 7.
PPC_FUNC(BgPlane_FollowPlayersY) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  namespace wr = arcade::work_ram;
  Caller call(ctx, base, addr::BgPlane_FollowPlayersY);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  // When following is blocked, y, direction and move are left alone, so the move remains the 0 set
  // by BgPlane2_Update.
  if (vela::Load8(base, ram + p::kPlane3 + p::kHold) != 0 || vela::Load8(base, ram + p::kCatchInProgress) != 0 ||
      d::W(base, ram + p::kNoFollowY) != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  auto player_y = [&](uint32_t player) {
    // A player with the lifted byte set counts as 40, so the other player's y decides the target
    // unless it is smaller.
    return vela::Load8(base, ram + player + d::kPlayerLiftedY) != 0 ? d::kLowestPlayerY
                                                                    : d::W(base, ram + player + wr::object::kY);
  };
  const uint16_t a = player_y(wr::kPlayerSide0), b = player_y(wr::kPlayerSide1);
  uint16_t t = b >= a ? b : a;
  if (t >= d::kHighestPlayerY) t = d::kHighestPlayerY;
  t = uint16_t(uint16_t(t - d::kLowestPlayerY) >> 3);
  const uint16_t old_y = d::W(base, object + p::kY);
  arc.SetDW(0, uint16_t(t - old_y));
  arc.SetDW(2, old_y);
  if (arc.DWs(0) >= 0) {
    vela::Store8(base, object + p::kDirectionY, p::kTowardsHigherY);
    // Distances of 0, 1 and 2 are used as they are, so the target is reached exactly and not
    // overshot.
    if (arc.DWs(0) >= d::kFollowStep + 1) arc.SetDL(0, uint32_t(d::kFollowStep));
    const uint16_t y = uint16_t(old_y + arc.DW(0));
    d::SetW(base, object + p::kY, y);
    arc.SetDW(1, d::W(base, ram + p::kHighY));
    if (arc.DW(1) <= y) {
      d::SetW(base, object + p::kY, arc.DW(1));
      // The move is shortened with the position: from 15 with a step of 2 and a limit of 16, y is
      // 16 and the move is 1.
      arc.SetDW(1, uint16_t(arc.DW(1) - old_y));
      d::SetW(base, object + p::kMoveY, arc.DW(1));
    } else {
      d::SetW(base, object + p::kMoveY, arc.DW(0));
    }
    return;
  }
  vela::Store8(base, object + p::kDirectionY, p::kTowardsLowerY);
  // Stores -2 as a full long, so D0's upper half becomes 0xFFFF as well; shorter distances set
  // just the low word.
  if (arc.DWs(0) <= -(d::kFollowStep + 1)) arc.SetDL(0, uint32_t(-int32_t(d::kFollowStep)));
  const uint16_t y = uint16_t(old_y + arc.DW(0));
  d::SetW(base, object + p::kY, y);
  arc.SetDW(1, d::W(base, ram + p::kLowY));
  // Compared through a signed difference, unlike the unsigned test at the high limit. Landing
  // exactly on the limit takes the other branch with the same result.
  if (int16_t(uint16_t(arc.DW(1) - y)) < 0) {
    d::SetW(base, object + p::kMoveY, arc.DW(0));
  } else {
    d::SetW(base, object + p::kY, arc.DW(1));
    arc.SetDW(1, uint16_t(arc.DW(1) - old_y));
    d::SetW(base, object + p::kMoveY, arc.DW(1));
  }
}

// One call of the accelerating rise. The new velocity is stored before it is applied, so the first
// call after the countdown already moves by one acceleration step.
PPC_FUNC(BgPlane_Rise) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane_Rise);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  const uint16_t velocity = uint16_t(d::W(base, object + p::kRiseVelocity) + d::W(base, object + p::kRiseAcceleration));
  d::SetW(base, object + p::kRiseVelocity, velocity);
  // Velocity counts 1/256 pixel and y counts 1/65536, hence the factor 256: 0x180 adds 0x18000,
  // one and a half pixels. Sign extension comes first so that a negative velocity would subtract.
  vela::Store32(base, object + p::kY,
                vela::Load32(base, object + p::kY) + uint32_t(int32_t(int16_t(velocity))) * 256u);
  const uint16_t y = d::W(base, object + p::kY);
  // BgPlane_WaitForRise reads this flag and skips a further rise once it is set.
  if (vela::Load8(base, ram + p::kRisen) == 0 && y >= d::kRisenAt) vela::Store8(base, ram + p::kRisen, 1);
  if (y < d::kRiseEndsAt) return;
  // The sound request takes its arguments from D1 to D3, so the registers are saved around it.
  // BgPlane_FinishRise still needs the object in A6.
  call(addr::SaveArcadeRegisters);
  arc.SetDW(1, d::kRiseSound);
  arc.SetDW(3, d::kRiseSoundParameter);
  arc.SetDL(2, d::kRiseSoundPlace);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
  call(addr::SpawnObjectType36Once);
  call.Tail(addr::BgPlane_FinishRise);
}

// Goes straight to the finished position if the rise is to be skipped or has already happened.
// Otherwise it advances the step and loads the countdown that BgPlane_CountDownToRise works off.
PPC_FUNC(BgPlane_WaitForRise) {
  namespace d = fight_frame_planes;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane_WaitForRise);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (d::W(base, ram + p::kRiseAtOnce) != 0 || vela::Load8(base, ram + p::kRisen) != 0) {
    call.Tail(addr::BgPlane_FinishRise);
    return;
  }
  arcade::NextState(base, object + p::kStep);
  vela::Store8(base, object + p::kRiseCountdown, d::kRiseWait);
}

}  // namespace guest
